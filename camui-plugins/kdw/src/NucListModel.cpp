// The NUC store's list, its name operations and its transfers.
#include "NucListModel.h"

#include "FileTime.h"
#include "KdwCameraModel.h"
#include "NucInfoModel.h"

#include "kdw/kdwNames.h"
#include "kdw/kdwSDK.hpp"

#include <QFileInfo>
#include <QUrl>

namespace {

// Keeps the rows of the NUC store in step with the camera. refresh() empties them, runs List() on
// a pool thread and inserts the result on the GUI thread, while deleteNuc() and renameNuc() call
// the SDK first and then patch the one row without a new listing. A transfer runs on its own
// worker thread: startTransfer() creates the worker, and finishedTransferWorker() collects its
// outcome, gives up the worker and lists again after a successful upload. Listing, deleting and
// transfers all report the store's free space through setFreeSpace().
tyx::TSharedPtr<tyx::cam::IKDWController> ControllerOf(const QObject* object) {
    const KdwCameraModel* camera = FindKdwCameraModel(object);
    return camera ? camera->controller() : tyx::TSharedPtr<tyx::cam::IKDWController>();
}

// The local path of a URL; a text that is no file URL counts as a path itself.
QString LocalPathOf(const QString& urlOrPath) {
    const QUrl url(urlOrPath);
    return url.isLocalFile() ? url.toLocalFile() : urlOrPath;
}

} // namespace

NucListModel::NucListModel(QObject* parent) : QAbstractListModel(parent) {}

NucListModel::~NucListModel() {
    // The thread would otherwise run to the end of the copy, however long the link takes.
    if (m_worker) {
        m_worker->abort();
        // The worker is a child of this model, and Qt ends the program when a QThread is destroyed
        // while it still runs, so the thread must have ended before the children are deleted.
        m_worker->wait();
    }
}

// The local controller reference ends with this call, so the returned pointer alone keeps nothing
// alive. refresh() and startTransfer() therefore hand the controller to their threads together
// with the handle.
void* NucListModel::handle() const {
    const tyx::TSharedPtr<tyx::cam::IKDWController> controller = ControllerOf(this);
    return controller ? controller->sdk() : nullptr;
}

QString NucListModel::freeSpaceString() const {
    return NucByteSizeText(m_freeSpace);
}

// Works only on its argument and a local result, because it runs on a pool thread. A failed
// listing gives no entries, but the free space is still asked for.
NucListModel::Settings NucListModel::List(void* handle) {
    Settings settings;
    tyx::TArray<kdwSDirEntry> entries;
    if (kdwListNUCs(handle, entries) == 0) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const kdwSDirEntry& listed = entries[i];
            NucEntry entry;
            entry.name = QString::fromUtf8(listed.name.c_str(), qsizetype(listed.name.length()));
            entry.size = listed.size;
            entry.date = FileTimeToDateTime(listed.timeLastModified);
            kdwSNUCInfo info{};
            if (kdwQueryNUCBasicInfo(handle, listed.name.c_str(), &info) == 0) {
                entry.width = info.windowWidth;
                entry.height = info.windowHeight;
                // The description and the time conversion must both succeed. If only the
                // conversion fails, width and height are filled but infoOk stays false, and
                // infoAt() gives null for the row.
                entry.infoOk = kdwClocksToMilliseconds(handle, info.integrationWidth, &entry.intTime) == 0;
            }
            settings.entries.append(entry);
        }
    }
    unsigned long long bytes = 0;
    settings.freeSpaceOk = kdwGetNUCFreeSpace(handle, &bytes) == 0;
    settings.freeSpace = settings.freeSpaceOk ? bytes : 0;
    return settings;
}

void NucListModel::refresh() {
    if (m_refreshing)
        return;
    m_refreshing = true;
    emit refreshingChanged();
    // The last row of the range is inclusive: 3 rows are removed as 0 to 2. An empty model would
    // give 0 to -1, which is no valid range.
    if (!m_rows.isEmpty()) {
        beginRemoveRows(QModelIndex(), 0, int(m_rows.size()) - 1);
        m_rows.clear();
        endRemoveRows();
    }
    // The job holds the controller, and so the handle it lent, until it ends; never the model.
    tyx::TSharedPtr<tyx::cam::IKDWController> controller = ControllerOf(this);
    void* const sdk = controller ? controller->sdk() : nullptr;
    m_read.start(
        [controller, sdk]() mutable {
            Settings settings = List(sdk);
            // Drops the job's reference as soon as the reads are done, not when the finished job
            // is destroyed. This assignment is why the lambda is mutable.
            controller = tyx::TSharedPtr<tyx::cam::IKDWController>();
            return settings;
        },
        [this](const Settings& settings) {
            // The rows were emptied before the job started, and a rename appends only after
            // finding its old row, so the model is still empty here and inserting from row 0
            // matches the whole assignment.
            if (!settings.entries.isEmpty()) {
                beginInsertRows(QModelIndex(), 0, int(settings.entries.size()) - 1);
                m_rows = settings.entries;
                endInsertRows();
            }
            // After a failed read the last known figure stays, instead of a misleading 0.
            if (settings.freeSpaceOk)
                setFreeSpace(settings.freeSpace);
            m_refreshing = false;
            emit refreshingChanged();
        });
}

void NucListModel::setFreeSpace(std::uint64_t bytes) {
    if (bytes == m_freeSpace)
        return;
    m_freeSpace = bytes;
    emit freeSpaceChanged();
}

void NucListModel::deleteNuc(const QString& name) {
    void* const sdk = handle();
    // The row goes only after the camera has confirmed the deletion. The free space is read again
    // in either case.
    if (kdwDeleteNUC(sdk, name.toUtf8().constData()) == 0) {
        for (int row = 0; row < m_rows.size(); ++row) {
            if (m_rows[row].name == name) {
                beginRemoveRows(QModelIndex(), row, row);
                m_rows.remove(row);
                endRemoveRows();
                break;
            }
        }
    }
    unsigned long long bytes = 0;
    if (kdwGetNUCFreeSpace(sdk, &bytes) == 0)
        setFreeSpace(bytes);
}

void NucListModel::renameNuc(const QString& oldName, const QString& newName) {
    if (kdwRenameNUC(handle(), oldName.toUtf8().constData(), newName.toUtf8().constData()) != 0)
        return;
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].name != oldName)
            continue;
        // The renamed row moves to the end: renaming A to D in A, B, C leaves B, C after the
        // removal and then inserts D at row 2. The copy is taken first because the removal
        // destroys the element.
        NucEntry renamed = m_rows[row];
        renamed.name = newName;
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.remove(row);
        endRemoveRows();
        beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size()));
        m_rows.append(renamed);
        endInsertRows();
        return;
    }
}

void NucListModel::uploadNuc(const QString& url) {
    const QUrl parsed(url);
    // The name in the store is the last path segment with its percent escapes decoded, so my%20nuc
    // becomes "my nuc".
    startTransfer(true, LocalPathOf(url), parsed.fileName(QUrl::FullyDecoded));
}

void NucListModel::downloadNuc(const QString& name, const QString& url) {
    startTransfer(false, LocalPathOf(url), name);
}

void NucListModel::startTransfer(bool upload, const QString& localPath, const QString& nucName) {
    // m_worker doubles as the busy flag, since transferring() only tests it for null. It must be
    // set before transferringChanged is emitted.
    if (m_worker)
        return;
    m_progress = 0;
    emit progressChanged();
    m_transferUpload = upload;
    const tyx::TSharedPtr<tyx::cam::IKDWController> controller = ControllerOf(this);
    m_worker = new NucTransferWorker(upload, localPath, nucName, controller ? controller->sdk() : nullptr,
                                     controller, this);
    emit transferringChanged();
    // Connected before start(), so that the end of a very short transfer is not missed.
    connect(m_worker, &NucTransferWorker::progressChanged, this,
            &NucListModel::progressChangedTransferWorker);
    connect(m_worker, &QThread::finished, this, &NucListModel::finishedTransferWorker);
    m_worker->start();
}

void NucListModel::abort() {
    // Only a request: m_worker stays set until the thread has finished, so new transfers are
    // refused until then.
    if (m_worker)
        m_worker->abort();
}

void NucListModel::progressChangedTransferWorker(int value) {
    if (value == m_progress)
        return;
    m_progress = value;
    emit progressChanged();
}

void NucListModel::finishedTransferWorker() {
    NucTransferWorker* const worker = m_worker;
    if (!worker)
        return;
    m_transferOk = worker->ok();
    const bool refreshAfter = worker->upload() && m_transferOk;
    if (worker->freeSpaceValid())
        setFreeSpace(worker->freeSpace());
    worker->deleteLater();
    // Cleared before the signal, so that handlers already read transferring() as false and may
    // start the next transfer. The worker's results were read out above.
    m_worker = nullptr;
    emit transferringChanged();
    if (refreshAfter)
        refresh();
}

QString NucListModel::nameAt(int index) const {
    return index >= 0 && index < m_rows.size() ? m_rows[index].name : QString();
}

NucInfoModel* NucListModel::infoAt(int index) const {
    if (index < 0 || index >= m_rows.size() || !m_rows[index].infoOk)
        return nullptr;
    const NucEntry& entry = m_rows[index];
    // The UTF-8 temporary lives until the constructor returns, which is enough because the read
    // works on its own copy of the name. The date goes back to file-time ticks.
    return new NucInfoModel(handle(), entry.name.toUtf8().constData(), entry.size,
                            DateTimeToFileTime(entry.date), nullptr);
}

bool NucListModel::nucExists(const QString& name) const {
    return kdwNUCExists(handle(), name.toUtf8().constData()) == 0;
}

bool NucListModel::isFactoryNuc(const QString& name) const {
    bool factory = false;
    // A failed call counts as "not a factory NUC".
    return kdwIsFactoryNUC(handle(), name.toUtf8().constData(), &factory) == 0 && factory;
}

bool NucListModel::nucNameValid(const QString& name) const {
    return kdwIsValidFileName(name.toUtf8().constData()) == 0;
}

uint NucListModel::guessNucSize() const {
    void* const sdk = handle();
    unsigned short x = 0, y = 0, width = 0, height = 0;
    unsigned int size = 0;
    // The size is only asked for once the window has been read; a failure of either call gives 0.
    if (kdwGetWindow(sdk, 0, &x, &y, &width, &height) != 0 || kdwGuessNUCSize(sdk, width, height, &size) != 0)
        return 0;
    return size;
}

qulonglong NucListModel::localFileSize(const QString& fname) const {
    const QFileInfo info(LocalPathOf(fname));
    return info.exists() ? qulonglong(info.size()) : 0;
}

int NucListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant NucListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const NucEntry& entry = m_rows[index.row()];
    switch (role) {
    case SizeRole:
        return entry.size;
    case DateRole:
        return entry.date;
    case WidthRole:
        return entry.width;
    case HeightRole:
        return entry.height;
    case IntTimeRole:
        return entry.intTime;
    case InfoOkRole:
        return entry.infoOk;
    case IndexRole:
        return index.row();
    // NameRole and Qt::DisplayRole end up here, as does any role not listed above.
    default:
        return entry.name;
    }
}

QHash<int, QByteArray> NucListModel::roleNames() const {
    return {{NameRole, "name"},     {SizeRole, "size"},       {DateRole, "date"},     {WidthRole, "width"},
            {HeightRole, "height"}, {IntTimeRole, "intTime"}, {InfoOkRole, "infoOk"}, {IndexRole, "index"}};
}

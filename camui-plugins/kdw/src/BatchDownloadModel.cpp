// The batch download: its list and options on the GUI thread, and the task that downloads,
// converts and reports on the pool.
#include "BatchDownloadModel.h"

#include "KdwCameraModel.h"
#include "SsdMovieFileInfoModel.h"
#include "SsdTabModel.h"

#include "kdw/kdwSDK.h"
#include "tyx/FileSystem.h"
#include "tyx/Path.h"
#include "tyx/file/ZdqToQfmov.h"
#include "tyxui/InvokeEvent.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <limits>

namespace {

constexpr int kModelInvokeType = IInvokeEvent::FirstType;

// The recorder's states in which a movie plays or is loaded.
constexpr unsigned char kPlaying = 4, kPaused = 6, kMovieLoaded = 10;

// The output file of an entry: its output name made a single file name of the folder (so that no
// name leaves it), with the extension added unless it is there.
QByteArray OutputPath(const QByteArray& directory, const QString& outFile, const char* extension) {
    const QByteArray name = outFile.toUtf8();
    const tyx::CString safe = tyx::path::MakeSafeFilename(tyx::CString(name.constData()));
    const tyx::CString file = tyx::path::MakeFilename(safe, extension);
    return QByteArray(tyx::path::MakePath(tyx::CString(directory.constData()), file, '/').c_str());
}

bool Exists(const QByteArray& path) {
    return tyx::fileSystem()->FileExists(tyx::CString(path.constData()));
}

} // namespace

BatchDownloadModel::BatchDownloadModel(SsdTabModel* parent)
    : QObject(parent), m_ssdTabModel(parent),
      m_outputDir(QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                      .toString()) {
    m_entries = new ObjectListModel(false, this);
    m_log = new StringListModel(this);
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &BatchDownloadModel::finishedWatcher);
}

BatchDownloadModel::~BatchDownloadModel() {
    m_cancel = true;
    m_watcher.disconnect(this);
    m_watcher.waitForFinished();
}

int BatchDownloadModel::currentEntryFileNumber() const {
    if (!m_downloading)
        return -1;
    const int at = m_entries->indexOf(m_currentEntry);
    return at < 0 ? -1 : at + 1;
}

#define TYX_KDW_BATCH_OPTIONS(X)                                                                             \
    X(setOutputDir, const QString&, m_outputDir, outputDirChanged)                                           \
    X(setConvertToQfmov, bool, m_convertToQfmov, convertToQfmovChanged)                                      \
    X(setKeepZdqFile, bool, m_keepZdqFile, keepZdqFileChanged)                                               \
    X(setAddCalFile, bool, m_addCalFile, addCalFileChanged)                                                  \
    X(setCalFilename, const QString&, m_calFilename, calFilenameChanged)
#define X(setter, type, member, signal)                                                                      \
    void BatchDownloadModel::setter(type value) {                                                            \
        if (member == value)                                                                                 \
            return;                                                                                          \
        member = value;                                                                                      \
        emit signal();                                                                                       \
    }
TYX_KDW_BATCH_OPTIONS(X)
#undef X

void BatchDownloadModel::setCurrentEntry(BatchDownloadEntry* entry) {
    if (m_currentEntry == entry)
        return;
    m_currentEntry = entry;
    emit currentEntryChanged();
    emit currentEntryFileNumberChanged();
}

void BatchDownloadModel::setProgressValue(double progress) {
    if (m_progress == progress)
        return;
    m_progress = progress;
    emit progressChanged();
}

void BatchDownloadModel::cancel() {
    if (m_downloading)
        m_cancel = true;
}

void BatchDownloadModel::removeAll() {
    if (m_downloading)
        return;
    QList<QObject*> gone;
    for (int i = 0; i < m_entries->size(); ++i)
        gone.append(m_entries->at(i));
    m_entries->removeAll();
    setCurrentEntry(nullptr);
    for (QObject* entry : gone)
        entry->deleteLater();
}

void BatchDownloadModel::resetAllStatusOnEntries() {
    for (int i = 0; i < m_entries->size(); ++i)
        if (auto* entry = qobject_cast<BatchDownloadEntry*>(m_entries->at(i)))
            entry->setStatus(BatchDownloadEntry::STATUS_NOT_STARTED);
}

void BatchDownloadModel::remove(BatchDownloadEntry* ent) {
    if (m_downloading || !ent || !m_entries->remove(ent))
        return;
    if (m_currentEntry == ent)
        setCurrentEntry(nullptr);
    ent->deleteLater();
    checkAndSetDuplicateOutputs();
}

BatchDownloadEntry* BatchDownloadModel::add(SsdMovieFileInfoModel* info) {
    if (m_downloading || !info)
        return nullptr;
    auto* entry = new BatchDownloadEntry(info->index(), info->info(), this);
    m_entries->append(entry);
    checkAndSetDuplicateOutputs();
    return entry;
}

bool BatchDownloadModel::checkAndSetDuplicateOutputs() {
    QList<BatchDownloadEntry*> all;
    for (int i = 0; i < m_entries->size(); ++i)
        if (auto* entry = qobject_cast<BatchDownloadEntry*>(m_entries->at(i)))
            all.append(entry);
    QList<bool> duplicate(all.size(), false);
    bool found = false;
    for (int i = 0; i < all.size(); ++i)
        for (int j = i + 1; j < all.size(); ++j)
            if (!all[i]->outFile().isEmpty() && all[i]->outFile() == all[j]->outFile()) {
                duplicate[i] = duplicate[j] = true;
                found = true;
            }
    for (int i = 0; i < all.size(); ++i)
        all[i]->setHasDuplicateOutputName(duplicate[i]);
    return found;
}

void BatchDownloadModel::generateResultsForDisplay() {
    int succeeded = 0, failed = 0, notStarted = 0;
    for (int i = 0; i < m_entries->size(); ++i) {
        const auto* entry = qobject_cast<BatchDownloadEntry*>(m_entries->at(i));
        if (!entry)
            continue;
        succeeded += entry->status() == BatchDownloadEntry::STATUS_SUCCEEDED;
        failed += entry->status() == BatchDownloadEntry::STATUS_FAILED;
        notStarted += entry->status() == BatchDownloadEntry::STATUS_NOT_STARTED;
    }
    m_itemsSucceeded = succeeded;
    m_itemsFailed = failed;
    m_itemsNotStarted = notStarted;
    emit resultReportingChanged();
}

QString BatchDownloadModel::urlToLocalFile(const QString& url) const {
    return QDir::toNativeSeparators(QUrl(url).toLocalFile());
}

bool BatchDownloadModel::event(QEvent* event) {
    if (IInvokeEvent::isInvokeType(event->type())) {
        static_cast<IInvokeEvent*>(event)->invoke();
        event->accept();
        return true;
    }
    return QObject::event(event);
}

void BatchDownloadModel::postCurrentEntry(BatchDownloadEntry* entry) {
    PostInvokeEvent(this, kModelInvokeType,
                    [this, target = QPointer<BatchDownloadEntry>(entry)] { setCurrentEntry(target); });
}

void BatchDownloadModel::postProgress(double progress) {
    PostInvokeEvent(this, kModelInvokeType, [this, progress] { setProgressValue(progress); });
}

void BatchDownloadModel::postLog(const QString& line) {
    PostInvokeEvent(this, kModelInvokeType, [this, line] { m_log->append(line); });
}

// Starting ----------------------------------------------------------------------------------------

void BatchDownloadModel::start() {
    if (m_downloading || m_entries->isEmpty())
        return;
    if (m_progress != 0.0) {
        m_progress = 0.0;
        emit progressChanged();
    }
    m_downloading = true;
    emit downloadingChanged();
    emit currentEntryFileNumberChanged();
    m_log->setStringList({});
    generateResultsForDisplay();
    m_cancel = false;

    QList<SItem> items;
    for (int i = 0; i < m_entries->size(); ++i) {
        auto* entry = qobject_cast<BatchDownloadEntry*>(m_entries->at(i));
        if (!entry)
            continue;
        entry->setProgress(0.0);
        entry->setStatus(BatchDownloadEntry::STATUS_NOT_STARTED);
        SItem item;
        item.entry = entry;
        item.index = entry->index();
        item.file = entry->file();
        item.outFile = entry->outFile();
        item.width = entry->width();
        item.height = entry->height();
        item.rangeType = entry->rangeType();
        item.startFrame = entry->startFrame();
        item.endFrame = entry->endFrame();
        item.totalFrames = entry->totalFrames();
        item.startTime = entry->startTime();
        item.endTime = entry->endTime();
        items.append(item);
    }
    SOptions options;
    const QString dir =
        m_outputDir.startsWith(QStringLiteral("file:")) ? QUrl(m_outputDir).toLocalFile() : m_outputDir;
    options.outputDir = dir.toUtf8();
    options.convertToQfmov = m_convertToQfmov;
    options.keepZdqFile = m_keepZdqFile;
    if (m_addCalFile)
        options.calPath = QUrl(m_calFilename).toLocalFile().toUtf8();

    KdwCameraModel* camera = m_ssdTabModel ? m_ssdTabModel->cameraModel() : nullptr;
    const tyx::TSharedPtr<tyx::cam::IKDWController> controller =
        camera ? camera->controller() : tyx::TSharedPtr<tyx::cam::IKDWController>();
    m_watcher.setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [this, controller, items, options] {
        RunBatch(controller, items, options);
    }));
}

void BatchDownloadModel::finishedWatcher() {
    generateResultsForDisplay();
    if (m_downloading) {
        m_downloading = false;
        emit downloadingChanged();
        emit currentEntryFileNumberChanged();
    }
    emit doneDownloading();
}

// The batch task ----------------------------------------------------------------------------------

int BatchDownloadModel::progress(int stage, std::uint32_t current, std::uint32_t total) {
    if (BatchDownloadEntry* entry = m_taskEntry.load()) {
        const int before = m_taskStage.exchange(stage);
        if (stage == 1 && before != 1)
            entry->postStatus(BatchDownloadEntry::STATUS_GRABBING_DROPPED_FRAMES);
        else if (stage != 1 && before == 1)
            entry->postStatus(BatchDownloadEntry::STATUS_DOWNLOADING);
        entry->postProgress(total == 0 ? 0.0 : double(current) / double(total));
    }
    return m_cancel.load() ? -1 : 0;
}

void BatchDownloadModel::RunBatch(const tyx::TSharedPtr<tyx::cam::IKDWController>& controller,
                                  const QList<SItem>& items, const SOptions& options) {
    void* h = controller ? controller->sdk() : nullptr;
    unsigned char state = 0;
    if (h && kdwGetSsdState(h, &state) == 0 &&
        (state == kPlaying || state == kPaused || state == kMovieLoaded)) {
        kdwSsdStopBuffer(h);
        kdwSsdUnload(h);
    }
    SSavedWindow saved;
    const int total = int(items.size());
    for (int done = 0; done < total; ++done) {
        const SItem& item = items[done];
        BatchDownloadEntry* entry = item.entry;
        m_taskEntry = entry;
        m_taskStage = 0;
        postCurrentEntry(entry);
        if (entry) {
            entry->postProgress(0.0);
            entry->postStatus(BatchDownloadEntry::STATUS_LOADING);
        }
        postLog(QStringLiteral("Processing movie: %1").arg(item.file));
        const bool ok = entry && controller && RunItem(*controller, item, options, saved);
        if (entry && !ok) {
            if (!m_cancel.load())
                postLog(QStringLiteral("Failed to extract file"));
            entry->postStatus(BatchDownloadEntry::STATUS_FAILED);
        } else if (entry) {
            entry->postStatus(BatchDownloadEntry::STATUS_SUCCEEDED);
        }
        if (entry)
            entry->postProgress(1.0);
        postProgress(double(done + 1) / double(total));
        if (m_cancel.load()) {
            postLog(QStringLiteral("Extract canceled"));
            break;
        }
    }
    m_taskEntry = nullptr;
    if (saved.saved && controller)
        controller->SetWindow(saved.x, saved.y, saved.width, saved.height);
}

bool BatchDownloadModel::RunItem(tyx::cam::IKDWController& controller, const SItem& item,
                                 const SOptions& options, SSavedWindow& saved) {
    BatchDownloadEntry* entry = item.entry;
    const QByteArray zdqPath = OutputPath(options.outputDir, item.outFile, ".zdq");
    const QByteArray qfmovPath = OutputPath(options.outputDir, item.outFile, ".qfmov");
    // A file already there is someone's data: the entry fails rather than replace it.
    QList<QByteArray> outputs{zdqPath};
    if (options.convertToQfmov)
        outputs.append(qfmovPath);
    for (const QByteArray& path : outputs) {
        if (Exists(path)) {
            postLog(QStringLiteral("Output file already exists: %1").arg(QString::fromUtf8(path)));
            return false;
        }
    }
    std::uint16_t x = 0, y = 0, width = 0, height = 0;
    if (!controller.GetWindow(x, y, width, height))
        return false;
    if (item.width != width || item.height != height) {
        if (!saved.saved) {
            saved = {true, x, y, width, height};
        }
        if (!controller.SetWindow(0, 0, std::uint16_t(item.width), std::uint16_t(item.height)))
            return false;
    }
    void* h = controller.sdk();
    if (kdwSsdLoadMovie(h, item.index) != 0) {
        postLog(QStringLiteral("Failed to load movie."));
        return false;
    }
    const auto progress =
        tyx::cam::IKDWController::DownloadProgress::FromMember<BatchDownloadModel,
                                                               &BatchDownloadModel::progress>(this);
    const tyx::CString path(zdqPath.constData());
    // The frame fields allow an end one past the last frame (a reset range ends there); the
    // last frame is the most the recording has.
    const auto last = [&item](qulonglong frame) {
        const qulonglong limit = item.totalFrames > 0 ? item.totalFrames - 1 : 0;
        const qulonglong clamped = frame >= item.totalFrames ? limit : frame;
        return unsigned(std::min<qulonglong>(clamped, std::numeric_limits<unsigned>::max()));
    };
    bool downloaded = false, attempted = true;
    switch (item.rangeType) {
    case BatchDownloadEntry::RANGE_FRAMES:
        entry->postStatus(BatchDownloadEntry::STATUS_DOWNLOADING);
        downloaded =
            controller.DownloadSsdMovie(path, progress, unsigned(item.startFrame), last(item.endFrame));
        break;
    case BatchDownloadEntry::RANGE_IRIG: {
        const tyx::CDateTime start = IrigTimeToDateTime(item.startTime),
                             end = IrigTimeToDateTime(item.endTime);
        entry->postStatus(BatchDownloadEntry::STATUS_FINDING_FRAME_RANGE);
        postLog(QStringLiteral("Scanning movie for frames in irig time range %1 to %2")
                    .arg(DateTimeToIrigString(item.startTime), DateTimeToIrigString(item.endTime)));
        unsigned first = 0, lastFound = 0;
        if (!item.startTime.isValid() || !item.endTime.isValid() ||
            !controller.FindSsdFrameLimitsForTime(start, end, first, lastFound)) {
            postLog(QStringLiteral("Failed to find frame range."));
            attempted = false;
            break;
        }
        entry->postStatus(BatchDownloadEntry::STATUS_DOWNLOADING);
        downloaded = controller.DownloadSsdMovie(path, progress, first, lastFound);
        break;
    }
    case BatchDownloadEntry::RANGE_ENTIRE_FILE:
        entry->postStatus(BatchDownloadEntry::STATUS_DOWNLOADING);
        downloaded = controller.DownloadSsdMovie(path, progress, 0u, tyx::cam::IKDWController::kLastFrame);
        break;
    }
    if (attempted && !downloaded)
        postLog(QStringLiteral("Failed to download movie."));
    bool ok = downloaded;
    if (kdwSsdStopBuffer(h) != 0 || kdwSsdUnload(h) != 0) {
        postLog(QStringLiteral("Failed to unload movie."));
        ok = false;
    }
    if (!ok)
        return false;
    if (options.convertToQfmov) {
        entry->postStatus(BatchDownloadEntry::STATUS_CONVERTING);
        postLog(QStringLiteral("Converting to qfmov."));
        if (!Convert(item, options, zdqPath, qfmovPath)) {
            postLog(QStringLiteral("Failed to convert to qfmov."));
            return false;
        }
    }
    return true;
}

bool BatchDownloadModel::Convert(const SItem& item, const SOptions& options, const QByteArray& zdqPath,
                                 const QByteArray& qfmovPath) {
    BatchDownloadEntry* entry = item.entry;
    entry->postProgress(0.0);
    return ConvertMovie(
        zdqPath, qfmovPath, options.calPath, options.keepZdqFile,
        [entry](double progress) { entry->postProgress(progress); }, m_cancel);
}

bool BatchDownloadModel::ConvertMovie(const QByteArray& zdqPath, const QByteArray& qfmovPath,
                                      const QByteArray& calPath, bool keepZdq,
                                      const std::function<void(double)>& progress,
                                      const std::atomic<bool>& cancel) {
    tyx::file::SZdqToQfmovOptions convert;
    convert.calPackPath = tyx::CString(calPath.constData());
    convert.progress = tyx::delegate<void(unsigned, unsigned)>::FromLamda(
        [&progress](unsigned frame, unsigned frames) { progress(double(frame) / double(frames)); });
    convert.cancelled = tyx::delegate<bool()>::FromLamda([&cancel] { return cancel.load(); });
    const tyx::CString zdq(zdqPath.constData()), qfmov(qfmovPath.constData());
    const tyx::file::SZdqToQfmovResult result = tyx::file::ConvertZdqToQfmov(zdq, qfmov, convert);
    if (!result) {
        // What was written of the qfmov file is not a movie; the Zdq file stays as the copy.
        if (result.status != tyx::file::EZdqToQfmov::eCantCreate)
            tyx::fileSystem()->RemoveFile(qfmov);
        return false;
    }
    if (!keepZdq)
        tyx::fileSystem()->RemoveFile(zdq);
    return true;
}

// The camera's state store: the save and load jobs, the listing with the current state's name,
// the name operations and the transfers.
#include "CameraStateModel.h"

#include "CameraStateEntry.h"
#include "ControllerTask.h"
#include "FileTime.h"
#include "KdwCameraModel.h"

#include "kdw/kdwNames.h"
#include "kdw/kdwSDK.hpp"

#include <QDebug>
#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <cstring>

namespace {

using Controller = tyx::TSharedPtr<tyx::cam::IKDWController>;

const QString kHardDefaults = QStringLiteral("Hard Defaults");
const QString kFactoryDefaults = QStringLiteral("Factory Defaults");

// A text the SDK wrote into buffer, up to its terminating zero (or the buffer's end), as UTF-8.
QString BufferText(const char* buffer, std::size_t size) {
    // strnlen stops at size, so a buffer the SDK filled without a terminating zero gives size
    // bytes rather than a read past its end.
    return QString::fromUtf8(buffer, qsizetype(strnlen(buffer, size)));
}

} // namespace

CameraStateModel::CameraStateModel(QObject* parent) : QObject(parent) {
    // Both watchers are connected before any job can be started on them. The name read below does
    // not use them: it goes through m_currentNameRead with its own callback.
    connect(&m_entriesWatcher, &QFutureWatcherBase::finished, this,
            &CameraStateModel::finishedEntriesWatcher);
    connect(&m_saveLoadWatcher, &QFutureWatcherBase::finished, this,
            &CameraStateModel::finishedSaveLoadWatcher);
    getInitialStateName();
}

CameraStateModel::~CameraStateModel() {
    // Pool jobs hold the controller, not the model: they end on their own and their results are
    // dropped with the watchers (the name reads' watchers are children of the model).
    m_entriesWatcher.disconnect();
    m_saveLoadWatcher.disconnect();
    // Without the abort the thread would run to the end of the copy, however long the link takes.
    if (m_worker) {
        m_worker->abort();
        // The worker is a child of this model, and Qt ends the program when a running QThread is
        // destroyed, so the thread must have returned before the base class deletes the children.
        m_worker->wait();
    }
}

Controller CameraStateModel::controller() const {
    return KdwControllerOf(this);
}

// The reference taken here ends on return, so the pointer is good only while something else holds
// the controller. That is enough for a direct call on the GUI thread; jobs and transfers carry
// their own reference.
void* CameraStateModel::handle() const {
    const Controller held = controller();
    return held ? held->sdk() : nullptr;
}

void CameraStateModel::setLoading(bool loading) {
    // finishedSaveLoadWatcher also passes false after a save, when nothing was loading; this check
    // keeps that call silent.
    if (loading == m_loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

// A refused request is dropped, not queued. The flag goes up before the job is handed to the pool,
// so a second click in the same event loop turn is already refused, and it comes down only in
// finishedSaveLoadWatcher.
template <class Job> void CameraStateModel::startJob(EJob kind, Job job) {
    if (m_saving || m_loading || m_transferring)
        return;
    if (kind == EJob::Save) {
        m_saving = true;
        emit savingChanged();
    } else {
        setLoading(true);
    }
    // The job holds the controller, and so the handle it lent, until it ends; never the model.
    m_saveLoadWatcher.setFuture(QtConcurrent::run(QThreadPool::globalInstance(),
                                                  [held = controller(), job = std::move(job)]() mutable {
                                                      // This failure record is what comes back without a
                                                      // controller. The job still finishes normally then,
                                                      // so the saving or loading flag is cleared as usual.
                                                      NameResult result(QString(), false);
                                                      if (held)
                                                          result = job(*held);
                                                      // Releases the controller before the result is
                                                      // handed over, so this job no longer keeps it alive
                                                      // when the finish slot runs. If the job throws, the
                                                      // reference goes with the lambda instead.
                                                      held = Controller();
                                                      return result;
                                                  }));
}

void CameraStateModel::saveState() {
    if (!m_canSaveState)
        return;
    // The name is captured on the GUI thread, as the job may not read the model. On success the
    // same name and true come back, so nothing changes in the view; a failure only turns
    // canSaveState off.
    startJob(EJob::Save,
             [shown = NameResult(m_currentStateName, m_canSaveState)](tyx::cam::IKDWController& c) {
                 return kdwSaveState(c.sdk()) == 0 ? shown : NameResult(QString(), false);
             });
}

void CameraStateModel::saveStateAs(const QString& name) {
    if (name == kHardDefaults || name == kFactoryDefaults)
        return;
    startJob(EJob::Save, [name](tyx::cam::IKDWController& c) {
        // The temporary UTF-8 array lives until the end of the full expression, so the pointer
        // stays valid for the whole SDK call.
        return kdwSaveStateAs(c.sdk(), name.toUtf8().constData()) == 0 ? NameResult(name, true)
                                                                       : NameResult(QString(), false);
    });
}

void CameraStateModel::loadState(const QString& name) {
    startJob(EJob::Load, [name](tyx::cam::IKDWController& c) {
        // The controller's load calls report success as true, whereas the kdw functions report it
        // as 0.
        return c.LoadState(name.toUtf8().constData()) ? NameResult(name, true) : NameResult(QString(), false);
    });
}

void CameraStateModel::loadFactoryDefaults() {
    startJob(EJob::Load, [](tyx::cam::IKDWController& c) {
        // The false on success is deliberate in effect: the defaults' name is shown, but
        // saveState() returns at once until a state with an ordinary name is loaded or saved.
        return c.LoadFactoryDefaults() ? NameResult(kFactoryDefaults, false) : NameResult(QString(), false);
    });
}

void CameraStateModel::saveFactoryDefaults() {
    startJob(EJob::Save, [](tyx::cam::IKDWController& c) {
        // A successful save of the factory defaults also makes them the shown state, with the same
        // record as loading them.
        return kdwSaveFactoryDefaults(c.sdk()) == 0 ? NameResult(kFactoryDefaults, false)
                                                    : NameResult(QString(), false);
    });
}

void CameraStateModel::loadHardDefaults() {
    startJob(EJob::Load, [](tyx::cam::IKDWController& c) {
        return c.LoadHardDefaults() ? NameResult(kHardDefaults, false) : NameResult(QString(), false);
    });
}

void CameraStateModel::finishedSaveLoadWatcher() {
    NameResult result(QString(), false);
    try {
        // result() rethrows what the job threw; the record then keeps its initial value, an empty
        // name and false.
        result = m_saveLoadWatcher.result();
    } catch (...) {
        // A job that threw counts as a failed one.
    }
    if (m_saving) {
        m_saving = false;
        emit savingChanged();
    }
    setLoading(false);
    const auto& [name, canSave] = result;
    // With "Night" shown, a failed load delivers an empty name and false: "Night" stays and only
    // canSaveState changes.
    if (!name.isEmpty() && name != m_currentStateName) {
        m_currentStateName = name;
        emit currentStateNameChanged();
    }
    if (canSave != m_canSaveState) {
        m_canSaveState = canSave;
        emit canSaveStateChanged();
    }
}

CameraStateModel::NameResult CameraStateModel::CurrentName(void* handle, bool log) {
    char buffer[kNameSize] = {};
    QString name;
    if (kdwGetStateName(handle, buffer, kNameSize) == 0)
        name = BufferText(buffer, sizeof buffer);
    // The buffer is what the rule looks at, also when the read failed and left it partly written.
    buffer[kNameSize - 1] = '\0';
    bool factory = false;
    kdwIsFactoryDefaultState(handle, &factory);
    // This may differ from name: after a failed read name is empty, while text holds whatever the
    // call left in the buffer.
    const QString text = BufferText(buffer, sizeof buffer);
    // Every condition must hold, and here 0 means a valid name. "FACTORY DEFAULTS" is refused
    // because case is ignored, and "Night" is refused when the SDK flags the state as factory
    // default.
    const bool canSave = text.compare(kHardDefaults, Qt::CaseInsensitive) != 0 &&
                         text.compare(kFactoryDefaults, Qt::CaseInsensitive) != 0 &&
                         kdwIsValidStateName(buffer) == 0 && !factory;
    if (log)
        qDebug().noquote() << QStringLiteral("Current state name is: ") + name;
    return NameResult(name, canSave);
}

void CameraStateModel::getInitialStateName() {
    startCurrentNameJob(false);
}

void CameraStateModel::startCurrentNameJob(bool log) {
    m_currentNameRead.start(ControllerTask(this, [log](void* handle) { return CurrentName(handle, log); }),
                            [this](const NameResult& result) { finishedGetCurrentStateNameWatcher(result); });
}

// Unlike the end of a save or load, this takes an empty name as it is, so a failed read clears the
// shown name. Both signals go out even when the values are equal.
void CameraStateModel::finishedGetCurrentStateNameWatcher(const NameResult& result) {
    // A job that threw gives the default record: a camera without a name.
    m_currentStateName = std::get<0>(result);
    m_canSaveState = std::get<1>(result);
    emit currentStateNameChanged();
    emit canSaveStateChanged();
}

QList<CameraStateModel::CameraState> CameraStateModel::List(void* handle) {
    QList<CameraState> states;
    tyx::TArray<kdwSDirEntry> entries;
    // A failed listing looks the same as an empty store to finishedEntriesWatcher, which clears
    // the rows in both cases.
    if (kdwListStates(handle, entries) != 0)
        return states;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const kdwSDirEntry& entry = entries[i];
        states.append({QString::fromUtf8(entry.name.c_str(), qsizetype(entry.name.length())),
                       FileTimeToDateTime(entry.timeLastModified)});
    }
    return states;
}

void CameraStateModel::refresh() {
    // A call during a listing skips the name read as well, not just the second listing.
    if (m_entriesWatcher.isRunning())
        return;
    m_refreshing = true;
    emit refreshingChanged();
    startCurrentNameJob(true);
    m_entriesWatcher.setFuture(QtConcurrent::run(
        QThreadPool::globalInstance(), ControllerTask(this, [](void* handle) { return List(handle); })));
}

void CameraStateModel::finishedEntriesWatcher() {
    QList<CameraState> states;
    try {
        states = m_entriesWatcher.result();
    } catch (...) {
        // A listing that threw lists nothing.
    }
    // All rows are replaced and the owning list disposes of the old ones, so no CameraStateEntry
    // pointer may be kept across a refresh.
    m_entries.removeAll();
    for (const CameraState& state : states)
        m_entries.append(new CameraStateEntry(state.name, state.date));
    // Goes true after the first listing, even a failed one, and is not reset.
    if (!m_hasRefreshed) {
        m_hasRefreshed = true;
        emit hasRefreshedChanged();
    }
    // Falls only once the new rows are in place, so a listener on refreshingChanged finds the
    // finished list.
    m_refreshing = false;
    emit refreshingChanged();
}

void CameraStateModel::deleteState(const QString& name) {
    if (kdwDeleteState(handle(), name.toUtf8().constData()) != 0)
        return;
    for (CameraStateEntry* entry : m_entries.toList<CameraStateEntry>()) {
        if (entry->name() == name) {
            // The owning list disposes of the entry here, so it must not be touched afterwards;
            // the loop ends at the first match.
            m_entries.remove(entry);
            return;
        }
    }
}

void CameraStateModel::renameState(const QString& oldName, const QString& newName) {
    if (kdwRenameState(handle(), oldName.toUtf8().constData(), newName.toUtf8().constData()) != 0)
        return;
    for (CameraStateEntry* entry : m_entries.toList<CameraStateEntry>()) {
        if (entry->name() == oldName) {
            // An entry's name is const, so renaming replaces the row. The date has to be read
            // before remove() disposes of the old entry. Renaming A to D in A, B, C gives B, C, D
            // until the next refresh.
            m_entries.append(new CameraStateEntry(newName, entry->date()));
            m_entries.remove(entry);
            return;
        }
    }
}

bool CameraStateModel::stateExists(const QString& name) const {
    // Any result other than 0, a failed query included, reads as "does not exist".
    return kdwStateExists(handle(), name.toUtf8().constData()) == 0;
}

bool CameraStateModel::stateNameValid(const QString& name) const {
    return kdwIsValidFileName(name.toUtf8().constData()) == 0;
}

void CameraStateModel::uploadState(const QString& url) {
    startTransfer(true, url, QString());
}

void CameraStateModel::downloadState(const QString& name, const QString& url) {
    startTransfer(false, url, name);
}

void CameraStateModel::startTransfer(bool upload, const QString& url, const QString& name) {
    if (m_transferring)
        return;
    m_progress = 0;
    emit progressChanged();
    // transferUpload has no signal of its own and is announced by transferringChanged, so it is
    // set before that signal.
    m_transferUpload = upload;
    m_transferring = true;
    emit transferringChanged();
    Controller held = controller();
    // Read before held is moved: the order in which arguments are evaluated is unspecified, so
    // held->sdk() inside the call could meet an already emptied pointer.
    void* const sdk = held ? held->sdk() : nullptr;
    m_worker =
        new CameraStateTransferWorker(this, sdk, upload, QUrl(url).toLocalFile(), name, std::move(held));
    connect(m_worker, &CameraStateTransferWorker::progressChanged, this,
            &CameraStateModel::progressChangedTransferWorker);
    connect(m_worker, &QThread::finished, this, &CameraStateModel::finishedTransferWorker);
    m_worker->start(QThread::InheritPriority);
}

void CameraStateModel::abort() {
    // Only raises a request. transferring stays true until the thread has ended and
    // finishedTransferWorker has run.
    if (m_worker)
        m_worker->abort();
}

void CameraStateModel::progressChangedTransferWorker(int value) {
    if (value == m_progress)
        return;
    m_progress = value;
    emit progressChanged();
}

void CameraStateModel::finishedTransferWorker() {
    if (!m_worker)
        return;
    // The results are taken from the worker first, and transferOk is set before
    // transferringChanged announces it.
    m_transferOk = m_worker->ok();
    const bool upload = m_worker->upload();
    // Deferred, because this slot is handling the worker's own signal. Clearing m_worker keeps
    // abort() and the destructor away from the dying object.
    m_worker->deleteLater();
    m_worker = nullptr;
    m_transferring = false;
    emit transferringChanged();
    // Only an upload adds to the camera's store; a download leaves the listing as it was.
    if (upload && m_transferOk)
        refresh();
}

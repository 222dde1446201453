// The batch apply's queue and its run on the global thread pool.
#include "tyxir/usercal/UserCalibrationBatchApplyModel.h"

#include "tyxir/usercal/UserCalibrationModel.h"
#include "tyxir/usercal/internal/BatchApplySnapshot.h"

#include "tyxui/InvokeEvent.h"

#include <QJSEngine>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace {

constexpr int kModelEventType = 1000;

// The default file step. It takes the cancel flag but does not look at it, so a file that has
// begun runs until applyToImagerFile returns and a cancel takes effect between files.
bool ApplySnapshot(const QString& url, const SBatchApplySnapshot& snapshot, const std::atomic<bool>&) {
    return UserCalibrationModel::applyToImagerFile(url, snapshot.cal, snapshot.hasCal, snapshot.nucLoaded,
                                                   snapshot.nucFiles);
}

} // namespace

UserCalibrationBatchApplyModel::UserCalibrationBatchApplyModel(QObject* parent)
    : QObject(parent), m_step(&ApplySnapshot) {
    // The list is a member of this model, not an object of its own on the heap, so a QML engine
    // that gets hold of it must not garbage-collect it.
    QJSEngine::setObjectOwnership(&m_entries, QJSEngine::CppOwnership);
    // A change of the queue makes the counts of the last run meaningless, so they start again from
    // the new number of entries.
    connect(this, &UserCalibrationBatchApplyModel::entriesChanged, this,
            &UserCalibrationBatchApplyModel::resetReporting);
    connect(&m_watcher, &QFutureWatcher<void>::finished, this,
            &UserCalibrationBatchApplyModel::finishedWatcher);
}

UserCalibrationBatchApplyModel::~UserCalibrationBatchApplyModel() {
    // The task posts to this model and its entries until it returns; what it posted and has not
    // run yet goes with the QObject base.
    m_cancel.exchange(true);
    // run works through this and hands m_cancel to the step by reference, so the members may not
    // be destroyed before it has returned.
    m_watcher.waitForFinished();
}

void UserCalibrationBatchApplyModel::setProgress(double progress) {
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit reportingChanged();
}

void UserCalibrationBatchApplyModel::setApplying(bool applying) {
    if (applying == m_applying)
        return;
    m_applying = applying;
    emit applyingChanged();
}

// An empty function brings the default step back. start gives the task its own copy of m_step, so
// a step set during a run counts from the next run on.
void UserCalibrationBatchApplyModel::setFileStep(FileStep step) {
    m_step = step ? std::move(step) : FileStep(&ApplySnapshot);
}

// Refused during a run, with an empty queue, or when the parent is not the calibration model whose
// data is to be applied.
void UserCalibrationBatchApplyModel::start() {
    auto* owner = qobject_cast<UserCalibrationModel*>(parent());
    if (m_applying || m_entries.isEmpty() || !owner)
        return;
    m_numNotStarted = m_numFailed = m_numSucceeded = 0;
    setProgress(0.0);
    setApplying(true);
    // Cleared before the task is launched: a flag left set by the previous run would end this one
    // after its first file.
    m_cancel.exchange(false);

    std::vector<SJob> jobs;
    for (UserCalibrationBatchApplyEntry* entry : m_entries.toList<UserCalibrationBatchApplyEntry>()) {
        entry->setStatus(UserCalibrationBatchApplyEntry::STATUS_NOT_STARTED);
        // The path is copied here, on the model's thread, so the task does not have to read the
        // entry.
        jobs.push_back({entry, entry->file()});
    }
    // The calibration model lives on this thread and may be edited while the task runs: the task
    // gets a copy of its own.
    auto snapshot = std::make_shared<SBatchApplySnapshot>();
    snapshot->cal = owner->cal();
    snapshot->hasCal = owner->hasCal();
    snapshot->nucLoaded = owner->nucLoadedSlots();
    snapshot->nucFiles = owner->nucFileSlots();
    m_watcher.setFuture(QtConcurrent::run(
        QThreadPool::globalInstance(), &UserCalibrationBatchApplyModel::run, this, std::move(jobs),
        std::shared_ptr<const SBatchApplySnapshot>(std::move(snapshot)), m_step));
}

// Only raises the flag, which run reads after each file. With five files and a cancel during the
// second, run stops at 2 attempted, 3 not started and progress 0.4, and those three entries keep
// STATUS_NOT_STARTED.
void UserCalibrationBatchApplyModel::cancel() {
    if (m_applying)
        m_cancel.exchange(true);
}

void UserCalibrationBatchApplyModel::removeAll() {
    if (m_applying)
        return;
    m_entries.removeAll();
    emit entriesChanged();
}

void UserCalibrationBatchApplyModel::remove(int index) {
    if (m_applying || !m_entries.removeAt(index))
        return;
    emit entriesChanged();
}

// Returns null during a run. The entry's parent is this model, so what its postStatus posts
// arrives in event below.
UserCalibrationBatchApplyEntry* UserCalibrationBatchApplyModel::add(QString file) {
    if (m_applying)
        return nullptr;
    auto* entry = new UserCalibrationBatchApplyEntry(this, std::move(file));
    m_entries.push_back(entry);
    emit entriesChanged();
    return entry;
}

void UserCalibrationBatchApplyModel::addMultiple(QStringList fileList) {
    if (m_applying)
        return;
    QList<QObject*> added;
    added.reserve(fileList.size());
    for (QString& file : fileList)
        added.push_back(new UserCalibrationBatchApplyEntry(this, std::move(file)));
    // The files go in as one batch with one signal, so the counts are reset once and not per file.
    m_entries.append(added);
    emit entriesChanged();
}

// Runs the jobs that Post and the entries' postStatus queued; other events take the usual way.
bool UserCalibrationBatchApplyModel::event(QEvent* e) {
    return TryInvoke(e) || QObject::event(e);
}

void UserCalibrationBatchApplyModel::finishedWatcher() {
    setApplying(false);
}

void UserCalibrationBatchApplyModel::resetReporting() {
    m_numNotStarted = m_entries.size();
    m_numFailed = m_numSucceeded = m_numAttempted = 0;
    // Written directly, not through setProgress, so that one reportingChanged covers the counts
    // and the progress together.
    m_progress = 0.0;
    emit reportingChanged();
}

// Moves a job from the task's thread to the model's. run changes the model's counts and the
// entries' status in such jobs alone.
template <typename F> void UserCalibrationBatchApplyModel::Post(F&& job) {
    PostInvokeEvent(this, kModelEventType, std::forward<F>(job));
}

// On a thread of the global pool. The counts are the task's own and reach the model as values.
void UserCalibrationBatchApplyModel::run(std::vector<SJob> jobs,
                                         std::shared_ptr<const SBatchApplySnapshot> snapshot, FileStep step) {
    const int n = static_cast<int>(jobs.size());
    Post([this, n] {
        m_numAttempted = 0;
        m_numNotStarted = n;
        emit reportingChanged();
    });
    int succeeded = 0, failed = 0;
    for (int k = 0; k < n; ++k) {
        const QPointer<UserCalibrationBatchApplyEntry>& entry = jobs[std::size_t(k)].entry;
        // The job holds a copy of the guarded pointer and tests it when it runs, since the entry
        // may be gone by then.
        Post([entry] {
            if (entry)
                entry->setStatus(UserCalibrationBatchApplyEntry::STATUS_APPLYING);
        });
        const bool ok = step(jobs[std::size_t(k)].file, *snapshot, m_cancel);
        (ok ? succeeded : failed) += 1;
        const int attempted = k + 1;
        // The counts are captured by value because the loop may be several files further on when
        // this job runs.
        Post([this, entry, ok, succeeded, failed, attempted, n] {
            if (entry)
                entry->setStatus(ok ? UserCalibrationBatchApplyEntry::STATUS_SUCCEEDED
                                    : UserCalibrationBatchApplyEntry::STATUS_FAILED);
            m_numSucceeded = succeeded;
            m_numFailed = failed;
            m_numAttempted = attempted;
            m_numNotStarted = n - attempted;
            // n is at least 1 inside the loop, so the division is defined.
            m_progress = static_cast<double>(attempted) / n;
            emit reportingChanged();
        });
        if (m_cancel.load())
            break;
    }
}

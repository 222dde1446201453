/*
 * Runs a list of recordings through extraction one after another on a pool thread, while the list,
 * log, counts and progress stay on the model's thread. start() copies each entry into a job and
 * launches run(), which reports back only through posted events that event() executes in order.
 * The atomics m_cancel and m_taskEntry are the direct link between the two threads: one asks the
 * task to stop, the other tells the progress callback which entry is being worked on. While
 * m_extracting is set, entries can be neither added nor removed, because the jobs hold raw
 * pointers to them. The flag falls when the future watcher reports the end of the task.
 */
#include "tyxir/collections/BatchExtractModel.h"

#include "tyxir/collections/internal/BatchExtractStep.h"

#include "tyxmat/MatInterface.h"
#include "tyxui/InvokeEvent.h"

#include <QJSEngine>
#include <QStandardPaths>
#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

using tyx::ir::collections::ExtractRecording;
using tyx::ir::collections::JobOf;
using tyx::ir::collections::SBatchExtractJob;

namespace {

constexpr int kModelEventType = 1000;
// Open mode of a recorder movie for reading.
constexpr unsigned kOpenForReading = 2;
const QString kBatchMatScheme = QStringLiteral("mat://");
const QString kFileScheme = QStringLiteral("file:");

} // namespace

BatchExtractModel::BatchExtractModel(QObject* parent)
    : QObject(parent), m_outputDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)),
      m_entries(true) {
    // The two lists are members, not heap objects, so the QML engine must never take ownership and
    // delete them.
    QJSEngine::setObjectOwnership(&m_entries, QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(&m_log, QJSEngine::CppOwnership);
    // ExtractRecording works with a copy of these options, and the callback goes with it, so it is
    // called on the task's thread.
    m_options.progress = [this](unsigned done, unsigned total) { return extractionProgress(done, total); };
    connect(&m_watcher, &QFutureWatcher<void>::finished, this, &BatchExtractModel::finishedWatcher);
}

BatchExtractModel::~BatchExtractModel() {
    // The task uses the members until it returns; what it posted goes with the QObject base.
    m_cancel = true;
    // Without the wait the pool thread would go on using members that are already destroyed. The
    // cancel flag set before it keeps the wait short: the task stops at the next progress call or
    // after the current entry.
    m_watcher.waitForFinished();
}

void BatchExtractModel::setOutputDir(const QString& dir) {
    if (dir == m_outputDir)
        return;
    m_outputDir = dir;
    emit outputDirChanged();
}

// Counts from 1, so the first entry of the list gives 1. It is -1 outside a batch and while
// m_currentEntry is not in the list.
int BatchExtractModel::currentEntryFileNumber() const {
    if (!m_extracting)
        return -1;
    const int index = m_entries.indexOf(m_currentEntry);
    return index < 0 ? -1 : index + 1;
}

void BatchExtractModel::start() {
    if (m_extracting || m_entries.size() == 0)
        return;
    setProgress(0);
    m_extracting = true;
    emit extractingChanged();
    m_log.removeAll();
    // Must be cleared before the task starts; a flag left from a canceled batch would end the new
    // one after its first entry.
    m_cancel = false;
    generateResultsForDisplay();
    std::vector<SBatchExtractJob> jobs;
    for (BatchExtractEntry* entry : m_entries.toList<BatchExtractEntry>()) {
        entry->setProgress(0);
        entry->setStatus(BatchExtractEntry::STATUS_NOT_STARTED);
        // Taken here on the GUI thread, so edits made during the batch do not reach the running
        // task.
        jobs.push_back(JobOf(*entry));
    }
    const QString folder =
        m_outputDir.startsWith(kFileScheme) ? QUrl(m_outputDir).toLocalFile() : m_outputDir;
    m_watcher.setFuture(QtConcurrent::run(QThreadPool::globalInstance(), &BatchExtractModel::run, this,
                                          std::move(jobs), folder.toUtf8().toStdString()));
}

// Only raises the flag and returns at once; extracting stays true until the task has really ended.
// Entries not yet reached keep STATUS_NOT_STARTED.
void BatchExtractModel::cancel() {
    if (m_extracting)
        m_cancel = true;
}

void BatchExtractModel::removeAll() {
    if (m_extracting)
        return;
    m_entries.removeAll();
}

void BatchExtractModel::resetAllStatusOnEntries() {
    for (BatchExtractEntry* entry : m_entries.toList<BatchExtractEntry>())
        entry->setStatus(BatchExtractEntry::STATUS_NOT_STARTED);
}

// The names are checked again because removing one of two colliding entries frees the other.
void BatchExtractModel::remove(BatchExtractEntry* ent) {
    if (m_extracting)
        return;
    m_entries.remove(ent);
    checkAndSetDuplicateOutputs();
}

// Returns null while a batch runs. The model becomes the entry's parent, which the entry's posted
// updates rely on to be delivered.
BatchExtractEntry* BatchExtractModel::add(QString file) {
    if (m_extracting)
        return nullptr;
    auto* entry = new BatchExtractEntry(this, std::move(file));
    m_entries.push_back(entry);
    checkAndSetDuplicateOutputs();
    return entry;
}

bool BatchExtractModel::checkAndSetDuplicateOutputs() {
    const QList<BatchExtractEntry*> list = m_entries.toList<BatchExtractEntry>();
    // All flags are cleared first, since the pair loop below only ever sets them.
    for (BatchExtractEntry* entry : list)
        entry->setHasDuplicateOutputName(false);
    bool collided = false;
    for (qsizetype i = 0; i < list.size(); ++i) {
        for (qsizetype j = i + 1; j < list.size(); ++j) {
            const QString& name = list[i]->outFile();
            // Empty names never collide, and the comparison is exact, including case. For "a",
            // "b", "a" the first and third entries are flagged and the result is true.
            if (name.isEmpty() || name != list[j]->outFile())
                continue;
            list[i]->setHasDuplicateOutputName(true);
            list[j]->setHasDuplicateOutputName(true);
            collided = true;
        }
    }
    return collided;
}

void BatchExtractModel::generateResultsForDisplay() {
    int succeeded = 0, failed = 0, notStarted = 0;
    for (const BatchExtractEntry* entry : m_entries.toList<BatchExtractEntry>()) {
        // Each comparison adds 0 or 1. An entry that is still extracting counts in none of the
        // three.
        succeeded += entry->status() == BatchExtractEntry::STATUS_SUCCEEDED;
        failed += entry->status() == BatchExtractEntry::STATUS_FAILED;
        notStarted += entry->status() == BatchExtractEntry::STATUS_NOT_STARTED;
    }
    m_itemsSucceeded = succeeded;
    m_itemsFailed = failed;
    m_itemsNotStarted = notStarted;
    emit resultReportingChanged();
}

// Executes the closures posted by the task, both the model's own and those its entries post to
// their parent. Without this override no status, progress or log line from the task would arrive.
bool BatchExtractModel::event(QEvent* e) {
    return TryInvoke(e) || QObject::event(e);
}

void BatchExtractModel::finishedWatcher() {
    if (!m_extracting)
        return;
    m_extracting = false;
    emit extractingChanged();
    // The position reads -1 once the batch is over.
    emit currentEntryFileNumberChanged();
}

void BatchExtractModel::setProgress(double progress) {
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit progressChanged();
}

// Callable from the task's thread: the line is copied into the event and appended to the list on
// the model's thread.
void BatchExtractModel::postLog(const QString& line) {
    PostInvokeEvent(this, kModelEventType, [this, line] { m_log.push_back(line); });
}

// Runs on the task's thread during an extraction. 50 of 200 frames posts 0.25, and a total of 0
// posts 0 instead of dividing by it. Returning true asks the extraction to stop.
bool BatchExtractModel::extractionProgress(unsigned done, unsigned total) {
    if (BatchExtractEntry* entry = m_taskEntry.load())
        entry->postProgress(total ? static_cast<double>(done) / total : 0.0);
    return m_cancel.load();
}

// On a thread of the global pool.
void BatchExtractModel::run(std::vector<SBatchExtractJob> jobs, std::string folder) {
    const std::size_t n = jobs.size();
    for (std::size_t k = 1; k <= n; ++k) {
        SBatchExtractJob& job = jobs[k - 1];
        BatchExtractEntry* entry = job.entry;
        m_options.firstFrame = 0;
        m_options.lastFrame = 0xFFFFFFFFu;
        PostInvokeEvent(this, kModelEventType, [this, entry] {
            if (m_currentEntry != entry) {
                m_currentEntry = entry;
                emit currentEntryChanged();
            }
            // On the model's thread, after the change it reports.
            emit currentEntryFileNumberChanged();
        });
        entry->postProgress(0);
        entry->postStatus(BatchExtractEntry::STATUS_EXTRACTING);
        postLog(QStringLiteral("Processing file: %1").arg(job.file));
        // Set before the extraction so that its progress calls find their entry, and cleared after
        // it.
        m_taskEntry = entry;

        tyx::TSharedPtr<tyx::file::IImagerFile> source;
        if (job.file.startsWith(kBatchMatScheme))
            source = tyx::file::imagerFileFactory().Open(
                tyx::mat::instance(), tyx::CString(job.file.toUtf8().constData()), kOpenForReading);
        if (!source) {
            entry->postStatus(BatchExtractEntry::STATUS_FAILED);
            postLog(QStringLiteral("Failed to open file"));
        } else {
            const QString failure = ExtractRecording(*source, job, folder, m_options);
            // Lets go of the recording before the result is announced.
            source.reset();
            entry->postStatus(failure.isEmpty() ? BatchExtractEntry::STATUS_SUCCEEDED
                                                : BatchExtractEntry::STATUS_FAILED);
            if (!failure.isEmpty())
                postLog(failure);
        }
        m_taskEntry = nullptr;
        // Marks the entry as dealt with, whether it succeeded or failed.
        entry->postProgress(1.0);
        // Counts finished entries, not frames: after the second of four the batch stands at 0.5.
        const double overall = static_cast<double>(k) / static_cast<double>(n);
        PostInvokeEvent(this, kModelEventType, [this, overall] { setProgress(overall); });
        // Checked after the entry's result is posted, so the interrupted entry still gets a final
        // status. A cancel during the last entry is logged too.
        if (m_cancel.load()) {
            postLog(QStringLiteral("Extract canceled"));
            break;
        }
    }
    // Posted after every status change of the run, so the counts see them all.
    PostInvokeEvent(this, kModelEventType, [this] { generateResultsForDisplay(); });
}

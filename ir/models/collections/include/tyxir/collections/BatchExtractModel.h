#pragma once
// BatchExtractModel: a queue of recorder movies ("mat://" URLs), each a BatchExtractEntry,
// extracted one after the other into one output folder by a single task on the global thread
// pool, with the entries' statuses and progress, the overall progress, a log and result counts.
//
// What one entry extracts (the output is outputDir + "/" + outFile, plus the extension of the
// extracted movie when outFile has none; an existing output file is never overwritten, the
// entry fails instead):
// - RANGE_ENTIRE_FILE: every frame.
// - RANGE_FRAMES: startFrame to endFrame inclusive, endFrame clamped to the movie's last frame.
// - RANGE_IRIG: the frames whose time of day lies within [startTime, endTime]. A frame's time is
//   the one its frame information record carries, else spread linearly from the movie's start
//   time (first frame) to its end time (last frame). The recorder's times rise with the frame
//   number, so the frames from the first to the last one inside the range are extracted. No frame
//   inside the range fails the entry.
// An entry whose extraction is cancelled or fails leaves no output file behind.
//
// The lists cannot change while extracting (add answers null, remove and removeAll do nothing).
// The task reads a copy of each entry's settings taken by start() and changes the models only
// through invoke events posted to the model, which run on its thread in posting order; cancel()
// sets an atomic flag that the task reads after each entry and the extraction after each frame.
// Destroying the model while extracting cancels and waits for the task.
#include "tyx/cam/ui/IrigTime.h"
#include "tyxir/Export.h"
#include "tyxir/collections/BatchExtractEntry.h"

#include "tyx/file/ImagerFile.h"
#include "tyxui/ObjectListModel.h"
#include "tyxui/StringListModel.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <string>
#include <vector>

namespace tyx::ir::collections {
struct SBatchExtractJob;
}

class TYXIR_EXPORT BatchExtractModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString outputDir READ outputDir WRITE setOutputDir NOTIFY outputDirChanged)
    Q_PROPERTY(ObjectListModel* entries READ entries CONSTANT)
    Q_PROPERTY(StringListModel* log READ log CONSTANT)
    Q_PROPERTY(bool extracting READ extracting NOTIFY extractingChanged)
    Q_PROPERTY(BatchExtractEntry* currentEntry READ currentEntry NOTIFY currentEntryChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(int itemsSucceeded READ itemsSucceeded NOTIFY resultReportingChanged)
    Q_PROPERTY(int itemsFailed READ itemsFailed NOTIFY resultReportingChanged)
    Q_PROPERTY(int itemsNotStarted READ itemsNotStarted NOTIFY resultReportingChanged)
    Q_PROPERTY(int currentEntryFileNumber READ currentEntryFileNumber NOTIFY currentEntryFileNumberChanged)

public:
    explicit BatchExtractModel(QObject* parent = nullptr);
    ~BatchExtractModel() override;

    QString outputDir() const { return m_outputDir; }
    void setOutputDir(const QString& dir);
    ObjectListModel* entries() { return &m_entries; }
    StringListModel* log() { return &m_log; }
    bool extracting() const { return m_extracting; }
    BatchExtractEntry* currentEntry() const { return m_currentEntry.data(); }
    double progress() const { return m_progress; }
    int itemsSucceeded() const { return m_itemsSucceeded; }
    int itemsFailed() const { return m_itemsFailed; }
    int itemsNotStarted() const { return m_itemsNotStarted; }
    // -1 when not extracting, else the 1-based position of currentEntry (-1 when not listed).
    int currentEntryFileNumber() const;

    Q_INVOKABLE void start();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void removeAll();
    Q_INVOKABLE void resetAllStatusOnEntries();
    Q_INVOKABLE void remove(BatchExtractEntry* ent);
    Q_INVOKABLE BatchExtractEntry* add(QString file);
    // Clears every flag, then flags both entries of each pair with equal, non-empty output names;
    // true when a pair collided.
    Q_INVOKABLE bool checkAndSetDuplicateOutputs();
    Q_INVOKABLE void generateResultsForDisplay();

    bool event(QEvent* e) override;

signals:
    void outputDirChanged();
    void extractingChanged();
    void currentEntryChanged();
    void progressChanged();
    void resultReportingChanged();
    void currentEntryFileNumberChanged();

private slots:
    void finishedWatcher();

private:
    void run(std::vector<tyx::ir::collections::SBatchExtractJob> jobs, std::string folder);
    bool extractionProgress(unsigned done, unsigned total);
    void postLog(const QString& line);
    void setProgress(double progress);

    QString m_outputDir;
    ObjectListModel m_entries;
    StringListModel m_log;
    bool m_extracting = false;
    // Null once the entry is removed after the batch.
    QPointer<BatchExtractEntry> m_currentEntry;
    double m_progress = 0;
    QFutureWatcher<void> m_watcher;
    tyx::file::IImagerFile::SExtractOptions m_options;
    std::atomic<bool> m_cancel{false};
    // The entry the task works on, for the progress callback on the task's thread.
    std::atomic<BatchExtractEntry*> m_taskEntry{nullptr};
    int m_itemsSucceeded = 0;
    int m_itemsFailed = 0;
    int m_itemsNotStarted = 0;
};

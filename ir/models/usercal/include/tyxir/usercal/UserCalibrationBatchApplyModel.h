#pragma once
// UserCalibrationBatchApplyModel, the editor's application of its calibration to many imagery
// files at once: a queue of UserCalibrationBatchApplyEntry, applied one file after the other by a
// single task on the global thread pool. A child of the calibration model, on the GUI thread.
//
// start() takes a snapshot of the editor's calibration, has-cal flag and NUC slots; the task
// writes that snapshot into every file and changes the entries, counts and progress only through
// invoke events posted to this model, which run here in posting order. The queue cannot change
// while applying (add answers null, the others do nothing). cancel() sets an atomic flag that the
// task reads after each file; the file in progress completes. Destroying the model while applying
// cancels and waits for the task.
#include "tyxir/Export.h"
#include "tyxir/usercal/UserCalibrationBatchApplyEntry.h"

#include "tyxui/ObjectListModel.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

struct SBatchApplySnapshot;

class TYXIR_EXPORT UserCalibrationBatchApplyModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ObjectListModel* entries READ entries NOTIFY entriesChanged)
    Q_PROPERTY(bool applying READ applying NOTIFY applyingChanged)
    Q_PROPERTY(double progress READ progress NOTIFY reportingChanged)
    Q_PROPERTY(int numNotStarted READ numNotStarted NOTIFY reportingChanged)
    Q_PROPERTY(int numFailed READ numFailed NOTIFY reportingChanged)
    Q_PROPERTY(int numSucceeded READ numSucceeded NOTIFY reportingChanged)
    Q_PROPERTY(int numAttempted READ numAttempted NOTIFY reportingChanged)

public:
    // The task's step for one file: the snapshot written into the imagery file at url, true on
    // success. The cancel flag is the model's; the editor's own step does not read it.
    using FileStep = std::function<bool(const QString& url, const SBatchApplySnapshot& snapshot,
                                        const std::atomic<bool>& cancel)>;

    explicit UserCalibrationBatchApplyModel(QObject* parent = nullptr);
    ~UserCalibrationBatchApplyModel() override;

    ObjectListModel* entries() { return &m_entries; }
    bool applying() const { return m_applying; }
    double progress() const { return m_progress; }
    int numNotStarted() const { return m_numNotStarted; }
    int numFailed() const { return m_numFailed; }
    int numSucceeded() const { return m_numSucceeded; }
    int numAttempted() const { return m_numAttempted; }
    // Store and signal a value that differs.
    void setProgress(double progress);
    void setApplying(bool applying);
    // The step of later runs in place of UserCalibrationModel::applyToImagerFile; a run keeps the
    // step it started with.
    void setFileStep(FileStep step);

    // Nothing while applying, with an empty queue or without a calibration model as parent.
    Q_INVOKABLE void start();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void removeAll();
    Q_INVOKABLE void remove(int index);
    Q_INVOKABLE UserCalibrationBatchApplyEntry* add(QString file);
    Q_INVOKABLE void addMultiple(QStringList fileList);

    // Invoke events (types 1000 to 2000) run here; every other event goes to QObject.
    bool event(QEvent* e) override;

public slots:
    void finishedWatcher();
    void resetReporting();

signals:
    void entriesChanged();
    void applyingChanged();
    void reportingChanged();

private:
    struct SJob {
        QPointer<UserCalibrationBatchApplyEntry> entry;
        QString file;
    };
    void run(std::vector<SJob> jobs, std::shared_ptr<const SBatchApplySnapshot> snapshot, FileStep step);
    // Runs on this model's thread, after what the task posted before.
    template <typename F> void Post(F&& job);

    ObjectListModel m_entries{true, this};
    bool m_applying = false;
    double m_progress = 0.0;
    int m_numNotStarted = 0;
    int m_numFailed = 0;
    int m_numSucceeded = 0;
    int m_numAttempted = 0;
    FileStep m_step;
    std::atomic<bool> m_cancel{false};
    QFutureWatcher<void> m_watcher;
};

#pragma once
// tyx::ir::CRecordWorker, the object on a recorder's worker thread on which its recording jobs
// run one after another, in the order they were posted: a job that waits for the end of an
// acquisition holds back the ones behind it. The recorder makes it, moves it to its thread and
// deletes it after the thread has finished.
#include <QObject>

class QTimer;

namespace tyx::ir {

class CRecorder;

class CRecordWorker : public QObject {
    Q_OBJECT
public:
    explicit CRecordWorker(CRecorder* recorder);
    ~CRecordWorker() override;

    // Post a job: the record (or, with periodic options, the periodic recording) after Start, the
    // record that the start trigger began on the acquisition thread, and the end of a periodic
    // recording.
    void Start();
    void Triggered();
    void Stop();
    // Prepares a buffer prepared for another frame size anew once the running job has left it.
    void Reprepare();
    // Posted last by the recorder: stops the periodic timer on its own thread and ends the
    // thread's event loop once every job before it has run.
    void Shutdown();

    bool event(QEvent* event) override;

    CRecorder* recorder() const { return m_recorder; }

public slots:
    // One sample of a periodic recording.
    void tick();

private:
    void Post(void (CRecordWorker::*job)());
    void StartJob();
    void PeriodicStartJob();
    void TriggeredJob();
    void StopJob();
    void ReprepareJob();
    void ShutdownJob();
    // Names and makes the record's file; with acquire the acquisition is started here (to disk)
    // or before the file is made (to memory). The file is finished when it was made.
    void RecordOnce(bool acquire);
    void BeginAcquire();
    void WriteQueued(bool acquire);

    CRecorder* m_recorder;
    QTimer* m_timer = nullptr;
    bool m_preparedAtStart = false;
    bool m_periodicRunning = false; // from the periodic start job to its stop job
};

} // namespace tyx::ir

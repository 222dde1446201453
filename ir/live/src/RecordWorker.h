#pragma once
// tyx::ir::CRecordWorker, the object on a recorder's worker thread on which its recording jobs
// run one after another. The recorder makes it, moves it to its thread and deletes it after the
// thread has finished.
#include <QObject>

namespace tyx::ir {

class CRecorder;

class CRecordWorker : public QObject {
public:
    explicit CRecordWorker(CRecorder* recorder) : m_recorder(recorder) {}

    // The job of a record that the start trigger began on the acquisition thread, and the stop
    // job of a periodic recording. The jobs come with the record files; until then a triggered
    // record ends by its end test, and the caller gives it back with FiniRecord.
    void Triggered() {}
    void Stop() {}

    CRecorder* recorder() const { return m_recorder; }

private:
    CRecorder* m_recorder;
};

} // namespace tyx::ir

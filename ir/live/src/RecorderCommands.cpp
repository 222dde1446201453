// The recording commands of the GUI thread and the record worker's reports back to the recorder.
#include "tyx/ir/Recorder.h"

#include "RecordWorker.h"

namespace tyx::ir {

void CRecorder::Start() {
    m_status.status = SRecordStatus::STARTING;
    m_recording.store(true);
    m_worker->Start();
}

void CRecorder::Stop() {
    if (recordOptions().periodic)
        m_worker->Stop();
    else
        m_stopRequested.store(true);
}

// The acquisition ends with its signal, so a record to memory that waits for it goes on to the
// file (an acquisition that only ended its state would leave that wait without end).
void CRecorder::Abort() {
    if (recordOptions().periodic)
        m_worker->Stop();
    m_abortRequested.store(true);
    EndAcquisitionFromOutside();
}

void CRecorder::RecordStarted() {
    m_recording.store(true);
    if (m_listener)
        m_listener->RecordStarted();
}

void CRecorder::RecordFinished() {
    const bool rearm = m_autoRearm.load();
    if (!rearm)
        Disarm();
    m_status.status = SRecordStatus::DONE;
    m_recording.store(false);
    if (m_listener)
        m_listener->RecordFinished();
    if (rearm)
        m_startCode.store(m_lastStartCode.load());
}

void CRecorder::TriggerStart() {
    if (m_listener)
        m_listener->TriggerStart();
}

} // namespace tyx::ir

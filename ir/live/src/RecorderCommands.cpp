// The recording commands of the GUI thread and the record worker's reports back to the recorder.
#include "tyx/ir/Recorder.h"
#include "tyx/ir/internal/RecorderPrivate.h"

#include "RecordWorker.h"

namespace tyx::ir {

void CRecorder::Start() {
    d->m_status.status = SRecordStatus::STARTING;
    d->m_recording.store(true);
    d->m_worker->Start();
}

void CRecorder::Stop() {
    if (recordOptions().periodic)
        d->m_worker->Stop();
    else
        d->m_stopRequested.store(true);
}

// The acquisition ends with its signal, so a record to memory that waits for it goes on to the
// file (an acquisition that only ended its state would leave that wait without end).
void CRecorder::Abort() {
    if (recordOptions().periodic)
        d->m_worker->Stop();
    d->m_abortRequested.store(true);
    EndAcquisitionFromOutside();
}

void CRecorder::RecordStarted() {
    d->m_recording.store(true);
    if (d->m_listener)
        d->m_listener->RecordStarted();
}

void CRecorder::RecordFinished() {
    // A recording is done once its files are on the disk, or have failed to get there.
    WaitForFilesWritten();
    const bool rearm = d->m_autoRearm.load();
    if (!rearm)
        Disarm();
    d->m_status.status = SRecordStatus::DONE;
    d->m_recording.store(false);
    if (d->m_listener)
        d->m_listener->RecordFinished();
    if (rearm)
        d->m_startCode.store(d->m_lastStartCode.load());
}

void CRecorder::TriggerStart() {
    if (d->m_listener)
        d->m_listener->TriggerStart();
}

} // namespace tyx::ir

// The record worker's jobs: a record after Start, a record that the start trigger began, a
// periodic recording with its samples, and its end.
#include "RecordWorker.h"

#include "tyx/DateTime.h"
#include "tyx/ir/Recorder.h"
#include "tyx/ir/internal/RecorderPrivate.h"
#include "tyxui/InvokeEvent.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <mutex>

namespace tyx::ir {

namespace {

constexpr int kJobEvent = 1000;

} // namespace

CRecordWorker::CRecordWorker(CRecorder* recorder) : m_recorder(recorder) {}

CRecordWorker::~CRecordWorker() {
    delete m_timer;
}

// Without an application object posted events are never delivered: a job is then not posted at
// all, so none piles up to be destroyed unrun with the worker.
void CRecordWorker::Post(void (CRecordWorker::*job)()) {
    if (!QCoreApplication::instance())
        return;
    PostInvokeEvent(this, kJobEvent, [this, job] { (this->*job)(); });
}

void CRecordWorker::Start() {
    Post(m_recorder->recordOptions().periodic ? &CRecordWorker::PeriodicStartJob : &CRecordWorker::StartJob);
}

void CRecordWorker::Triggered() {
    Post(&CRecordWorker::TriggeredJob);
}

void CRecordWorker::Stop() {
    Post(&CRecordWorker::StopJob);
}

void CRecordWorker::Shutdown() {
    Post(&CRecordWorker::ShutdownJob);
}

void CRecordWorker::Reprepare() {
    Post(&CRecordWorker::ReprepareJob);
}

void CRecordWorker::ReprepareJob() {
    std::lock_guard<std::mutex> job(m_recorder->d->m_jobLock);
    m_recorder->ReprepareForFrameSize();
}

bool CRecordWorker::event(QEvent* event) {
    if (TryInvoke(event))
        return true;
    return QObject::event(event);
}

// Starts the acquisition unless the recorder was disconnected or the record aborted meanwhile:
// either the disconnect or abort sees the started acquisition and ends it, or this sees its flag.
void CRecordWorker::BeginAcquire() {
    CRecorder& r = *m_recorder;
    r.StartAcquire();
    if (!r.d->m_connected.load() || r.d->m_abortRequested.load())
        r.EndAcquisitionFromOutside();
}

// A record to disk once its file is made: the writer runs while the frames come. A writer that
// ended early (abort, failed write) leaves no acquisition running into the buffer that the record
// then gives back.
void CRecordWorker::WriteQueued(bool acquire) {
    CRecorder& r = *m_recorder;
    if (acquire)
        BeginAcquire();
    r.WriteToFileFromQueue();
    r.EndAcquisitionFromOutside();
    r.WaitForAcquireDone();
}

void CRecordWorker::RecordOnce(bool acquire) {
    CRecorder& r = *m_recorder;
    const CRecorder::SFileNameOptions names = r.d->m_fileNameOptions;
    if (r.d->m_recordMode == ERecordMode::ToDisk) {
        if (r.StartFile(r.GetFilename(names), names.useOverwriteProtection)) {
            WriteQueued(acquire);
            r.FinishFile();
        } else if (!acquire) {
            // The trigger started this acquisition: it ends before the recording does.
            r.EndAcquisitionFromOutside();
        }
        return;
    }
    if (acquire)
        BeginAcquire();
    r.WaitForAcquireDone();
    if (r.StartFile(r.GetFilename(names), names.useOverwriteProtection)) {
        r.WriteToFileFromMemory();
        r.FinishFile();
    }
}

void CRecordWorker::StartJob() {
    CRecorder& r = *m_recorder;
    {
        std::lock_guard<std::mutex> job(r.d->m_jobLock);
        const bool prepared = r.d->m_prepareState.load() != 0;
        r.RecordStarted();
        if (r.d->m_connected.load() && (prepared || r.PrepareEx(false))) {
            r.InitRecordSet();
            r.InitRecord();
            RecordOnce(true);
            r.FiniRecord();
            r.FiniRecordSet();
            if (!prepared)
                r.UnprepareEx();
        }
    }
    r.RecordFinished();
}

void CRecordWorker::TriggeredJob() {
    CRecorder& r = *m_recorder;
    {
        std::lock_guard<std::mutex> job(r.d->m_jobLock);
        r.RecordStarted();
        if (r.d->m_connected.load())
            RecordOnce(false);
        else
            r.EndAcquisitionFromOutside();
        r.FiniRecord();
        r.FiniRecordSet();
    }
    r.RecordFinished();
}

void CRecordWorker::PeriodicStartJob() {
    CRecorder& r = *m_recorder;
    if (!m_timer) {
        m_timer = new QTimer;
        connect(m_timer, &QTimer::timeout, this, &CRecordWorker::tick);
    }
    bool running = false;
    {
        std::lock_guard<std::mutex> job(r.d->m_jobLock);
        m_preparedAtStart = r.d->m_prepareState.load() != 0;
        r.RecordStarted();
        if (r.d->m_connected.load() && (m_preparedAtStart || r.PrepareEx(false))) {
            r.InitRecordSet();
            const CRecorder::SFileNameOptions names = r.d->m_fileNameOptions;
            running = !r.d->m_recordOptions.periodicSingleFile ||
                      r.StartFile(r.GetFilename(names), names.useOverwriteProtection);
            if (!running) {
                r.FiniRecordSet();
                // The buffer this recording prepared goes with it.
                if (!m_preparedAtStart)
                    r.UnprepareEx();
            }
        }
    }
    if (!running) {
        r.RecordFinished();
        return;
    }
    m_periodicRunning = true;
    const STimeSpan& span = r.d->m_recordOptions.periodicTimeSpan;
    // Summed in 32 bits, wrapping as unsigned.
    const std::uint32_t ms = static_cast<std::uint32_t>(span.hours) * 3600000u +
                             static_cast<std::uint32_t>(span.minutes) * 60000u +
                             static_cast<std::uint32_t>(span.seconds) * 1000u +
                             static_cast<std::uint32_t>(span.milliseconds);
    m_timer->setSingleShot(false);
    m_timer->start(static_cast<int>(std::min<std::uint32_t>(ms, INT32_MAX)));
    tick();
}

void CRecordWorker::tick() {
    CRecorder& r = *m_recorder;
    if (!m_periodicRunning)
        return;
    const CRecorder::SRecordOptions& o = r.d->m_recordOptions;
    const std::uint64_t done = r.d->m_status.periodicSamplesAcquired.load();
    // A tick that came behind the last sample, before the stop job, takes nothing.
    if (!o.periodicManualStop && done >= o.periodicNumSamples)
        return;
    const bool last = !o.periodicManualStop && done + 1 >= o.periodicNumSamples;
    {
        std::lock_guard<std::mutex> job(r.d->m_jobLock);
        // A disconnect freed the buffer; its stop job is on the way.
        if (!r.d->m_connected.load() || r.d->m_prepareState.load() == 0)
            return;
        const CRecorder::SFileNameOptions names = r.d->m_fileNameOptions;
        const bool single = o.periodicSingleFile;
        r.InitRecord();
        if (o.mode == ERecordMode::ToMemory) {
            BeginAcquire();
            r.WaitForAcquireDone();
            const bool made = single || r.StartFile(r.GetFilename(names), names.useOverwriteProtection);
            if (made)
                r.WriteToFileFromMemory();
            if (last)
                r.d->m_status.status = SRecordStatus::STOPPING;
            if (!single && made)
                r.FinishFile();
        } else {
            const bool made = single || r.StartFile(r.GetFilename(names), names.useOverwriteProtection);
            if (made)
                WriteQueued(true);
            if (last)
                r.d->m_status.status = SRecordStatus::STOPPING;
            if (!single && made)
                r.FinishFile();
        }
        r.FiniRecord();
        r.d->m_status.periodicSamplesAcquired = done + 1;
    }
    if (last) {
        m_timer->stop();
        Stop();
    } else {
        r.d->m_status.status = SRecordStatus::WAITING;
    }
}

void CRecordWorker::StopJob() {
    CRecorder& r = *m_recorder;
    if (m_timer)
        m_timer->stop();
    if (!m_periodicRunning)
        return;
    m_periodicRunning = false;
    {
        std::lock_guard<std::mutex> job(r.d->m_jobLock);
        if (r.d->m_recordOptions.periodicSingleFile)
            r.FinishFile();
        if (!m_preparedAtStart)
            r.UnprepareEx();
        r.FiniRecordSet();
    }
    r.RecordFinished();
}

void CRecordWorker::ShutdownJob() {
    delete m_timer;
    m_timer = nullptr;
    thread()->quit();
}

} // namespace tyx::ir

#include "tyx/ir/Recorder.h"
#include "tyx/ir/internal/RecorderPrivate.h"

#include "RecordFile.h"
#include "RecordWorker.h"
#include "RecordWriteOut.h"
#include "RecorderGeometry.h"
#include "tyx/Log.h"
#include "tyx/Thread.h"
#include "tyx/ir/RecordMemoryLimit.h"

#include <QCoreApplication>
#include <QThread>

namespace tyx::ir {

namespace {

tyx::CDateTime FromTicks(std::int64_t ticks) {
    return tyx::CDateTime().SetTimestamp(ticks, 0);
}

template <class T> T Get(const std::atomic<T>& cell) {
    return cell.load(std::memory_order_relaxed);
}

} // namespace

CRecorder::SPrivate::SPrivate(tyx::reduce::CReduceObjectArray* reduceObjects, IRecordListener* listener,
                              std::uint32_t (*tick)())
    : m_reduceObjects(reduceObjects), m_listener(listener), m_tick(tick),
      m_writeOut(std::make_unique<CRecordWriteOut>()) {}

CRecorder::SPrivate::~SPrivate() = default;

CRecorder::CRecorder(tyx::reduce::CReduceObjectArray* reduceObjects, IRecordListener* listener)
    : d(std::make_unique<SPrivate>(reduceObjects, listener, &tyx::CThread::GetTick)) {
    d->m_worker = new CRecordWorker(this);
    d->m_workerThread = new QThread;
    d->m_worker->moveToThread(d->m_workerThread);
    d->m_workerThread->start(QThread::InheritPriority);
    CPreallocator& preallocator = CPreallocator::instance();
    preallocator.AddState(&d->m_spareBlock);
    preallocator.AddState(&d->m_sparePretriggerTable);
    preallocator.AddState(&d->m_spareAcquireTable);
}

CRecorder::~CRecorder() {
    // The running job leaves the buffer first; the jobs still queued then find the recorder
    // disconnected, and the worker's last job ends its thread. Without an application object
    // posted jobs are never delivered, and the thread's loop is simply ended.
    Disconnect();
    if (QCoreApplication::instance())
        d->m_worker->Shutdown();
    else
        d->m_workerThread->quit();
    d->m_workerThread->wait();
    CPreallocator& preallocator = CPreallocator::instance();
    preallocator.RemoveState(&d->m_spareAcquireTable);
    preallocator.RemoveState(&d->m_sparePretriggerTable);
    preallocator.RemoveState(&d->m_spareBlock);
    // The worker goes once its thread has ended; a deferred delete would wait for an event loop
    // that a finished thread no longer runs.
    delete d->m_worker;
    delete d->m_workerThread;
    FinishFile();
    WaitForFilesWritten();
    // A ring a record still held and a buffer the record claimed go with the recorder.
    SetupPretriggerBuffer(false, 0, 0, 0);
    LockAcquireBuffers();
    if (d->m_acquireBuffer.load())
        FreeAcquireBuffer();
    d->m_prepareState.store(0);
    UnlockAcquireBuffers();
}

void CRecorder::SetBufferFrameSize(unsigned int frameSize) {
    d->m_frameSize.store(frameSize);
    // The spare block the acquisition thread takes when a buffer grows has the block size of this
    // frame size.
    CPreallocator::instance().SetSize(&d->m_spareBlock, SlotGeometry(frameSize).blockSize, 0);
    RebuildPretrigger(pretriggerOptions());
    // A running job may still read the buffer (a file writer): it is replaced between jobs, here
    // when none runs, else by a job of the record worker after the running one (the camera's
    // thread that reports the size change never waits for a job). A job that holds the buffer
    // claimed replaces it itself when it gives it back (FiniRecord).
    std::unique_lock<std::mutex> job(d->m_jobLock, std::try_to_lock);
    if (job.owns_lock())
        ReprepareForFrameSize();
    else if (d->m_worker)
        d->m_worker->Reprepare();
}

bool CRecorder::ReprepareForFrameSize() {
    LockAcquireBuffers();
    const SRecordBufferState* layout = d->m_acquireBuffer.load();
    const std::uint32_t frameSize = d->m_frameSize.load();
    if (d->m_prepareState.load() != 1 || !layout || layout->frameSize == frameSize) {
        UnlockAcquireBuffers();
        return true;
    }
    // Slots of the old size would refuse every larger frame (and waste room on smaller ones).
    const unsigned int oldSize = layout->frameSize;
    const bool strict = d->m_preparedStrict;
    FreeAcquireBuffer();
    d->m_prepareState.store(0);
    UnlockAcquireBuffers();
    if (PrepareEx(strict))
        return true;
    tyx::logger().WriteLine("CRecorder: the record buffer prepared for frames of %u bytes could not be "
                            "prepared again for frames of %u bytes; the recorder is not prepared",
                            oldSize, frameSize);
    return false;
}

bool CRecorder::Connect(unsigned short width, unsigned short height, unsigned short framesPerPacket,
                        tyx::SGuid pixelType, unsigned int frameSize, const tyx::CString& sourceFilter) {
    Disconnect();
    SetFrameSize(width, height, framesPerPacket, pixelType, frameSize, sourceFilter);
    d->m_connected.store(true);
    return true;
}

CRecorder::GeometryPtr CRecorder::LoadGeometry() const {
    while (d->m_geometryLock.exchange(true, std::memory_order_acquire))
        QThread::yieldCurrentThread();
    GeometryPtr g = d->m_geometry;
    d->m_geometryLock.store(false, std::memory_order_release);
    return g;
}

void CRecorder::StoreGeometry(GeometryPtr geometry) {
    while (d->m_geometryLock.exchange(true, std::memory_order_acquire))
        QThread::yieldCurrentThread();
    d->m_geometry.swap(geometry);
    d->m_geometryLock.store(false, std::memory_order_release);
    // The old geometry goes when its last packet lets it go.
}

// A record under way ends as an abort does: the file writer stops, the acquisition ends and the
// record worker, which may be waiting for that end, wakes.
void CRecorder::EndRecordForGeometry() {
    if (d->m_acquireState.load() == 0)
        return;
    d->m_abortRequested.store(true);
    EndAcquisitionFromOutside();
}

bool CRecorder::EndAcquisitionFromOutside() {
    // Counted before the state is taken: the end signal may come long after the exchange (the
    // packet in flight goes first), and a record that was given back meanwhile would let the next
    // record begin and take this signal as its own end.
    d->m_outsideEnds.fetch_add(1);
    const bool running = d->m_acquireState.exchange(0) != 0;
    while (d->m_intakeBusy.load())
        QThread::yieldCurrentThread();
    if (running)
        AcquireDone();
    d->m_outsideEnds.fetch_sub(1);
    return running;
}

void CRecorder::SetFrameSize(unsigned short width, unsigned short height, unsigned short framesPerPacket,
                             tyx::SGuid pixelType, unsigned int frameSize, const tyx::CString& sourceFilter) {
    EndRecordForGeometry();
    auto g = std::make_shared<SGeometry>();
    g->width = width;
    g->height = height;
    g->framesPerPacket = framesPerPacket;
    const GeometryPtr old = LoadGeometry();
    const tyx::reduce::CFilterFactory& filters = tyx::reduce::filterFactory();
    if (old && old->triggerFilter && old->copyFilter && old->pixelType == pixelType &&
        old->copyFilter->GetName() == filters.GetFilterName(pixelType, sourceFilter)) {
        g->triggerFilter = old->triggerFilter;
        g->copyFilter = old->copyFilter;
    } else {
        g->triggerFilter = filters.Create(pixelType, sourceFilter);
        g->copyFilter = filters.Create(pixelType, sourceFilter);
    }
    g->pixelType = pixelType;
    g->frameSize = frameSize;
    StoreGeometry(std::move(g));
    SetBufferFrameSize(frameSize);
}

void CRecorder::Disconnect() {
    if (recordOptions().periodic)
        d->m_worker->Stop();
    d->m_abortRequested.store(true);
    // No packet begins a record once the one in flight has seen the recorder disconnected.
    d->m_connected.store(false);
    while (d->m_intakeBusy.load())
        QThread::yieldCurrentThread();
    // A record to memory whose worker waits for the acquisition's end is woken.
    EndAcquisitionFromOutside();
    // The running job leaves the buffers before they are freed: a file writer may still read them.
    std::lock_guard<std::mutex> job(d->m_jobLock);
    {
        // A record still reading the ring releases it when it gives it back (FiniRecord).
        std::lock_guard<std::mutex> setup(d->m_ringSetupLock);
        if (StopRingUnlessHeld())
            SetupPretriggerBuffer(false, 0, 0, 0);
        else
            d->m_ringRebuildPending = true;
    }
    LockAcquireBuffers();
    if (d->m_prepareState.load() == 1) {
        FreeAcquireBuffer();
        d->m_prepareState.store(0);
    }
    UnlockAcquireBuffers();
    d->m_startCode.store(0);
    d->m_stopCode.store(0);
    d->m_lastStartCode.store(0);
    d->m_armed.store(false);
    StoreGeometry(nullptr);
}

bool CRecorder::GetTriggerFields(tyx::TArray<tyx::CString>& names) const {
    const GeometryPtr g = LoadGeometry();
    if (!d->m_connected.load() || !g || !g->triggerFilter)
        return false;
    return g->triggerFilter->GetTriggerFields(g->pixelType, names);
}

CRecorder::SRecordOptions CRecorder::recordOptions() const {
    std::lock_guard<std::mutex> lock(d->m_optionsLock);
    return d->m_recordOptions;
}

CRecorder::SPretriggerOptions CRecorder::pretriggerOptions() const {
    std::lock_guard<std::mutex> lock(d->m_optionsLock);
    return d->m_pretriggerOptions;
}

CRecorder::SPretriggerOptions CRecorder::posttriggerOptions() const {
    std::lock_guard<std::mutex> lock(d->m_optionsLock);
    return d->m_posttriggerOptions;
}

CRecorder::SFileNameOptions CRecorder::fileNameOptions() const {
    std::lock_guard<std::mutex> lock(d->m_optionsLock);
    return d->m_fileNameOptions;
}

// The buffer lock orders the change before any prepare that follows, and keeps it out while a
// prepare or a triggered claim is under way.
void CRecorder::setRecordOptions(const SRecordOptions& options) {
    LockAcquireBuffers();
    if (d->m_prepareState.load() == 0) {
        std::lock_guard<std::mutex> lock(d->m_optionsLock);
        d->m_recordOptions = options;
    }
    UnlockAcquireBuffers();
}

void CRecorder::setPosttriggerOptions(const SPretriggerOptions& options) {
    LockAcquireBuffers();
    if (d->m_prepareState.load() == 0) {
        std::lock_guard<std::mutex> lock(d->m_optionsLock);
        d->m_posttriggerOptions = options;
    }
    UnlockAcquireBuffers();
}

void CRecorder::setFileNameOptions(const SFileNameOptions& options) {
    LockAcquireBuffers();
    if (d->m_prepareState.load() == 0) {
        std::lock_guard<std::mutex> lock(d->m_optionsLock);
        d->m_fileNameOptions = options;
    }
    UnlockAcquireBuffers();
}

void CRecorder::setPretriggerOptions(const SPretriggerOptions& options) {
    if (!options.equals(pretriggerOptions()))
        RebuildPretrigger(options);
    std::lock_guard<std::mutex> lock(d->m_optionsLock);
    d->m_pretriggerOptions = options;
}

unsigned int CRecorder::count() const {
    return d->m_listener ? d->m_listener->LoadRecordCount() : 0;
}

void CRecorder::setCount(unsigned int count) {
    if (d->m_listener)
        d->m_listener->SaveRecordCount(count);
}

CRecorder::SRecordStatus CRecorder::recordStatus() {
    const SStatusCells& c = d->m_status;
    SRecordStatus s;
    s.status = Get(c.status);
    s.periodicPretriggerFrames = Get(c.periodicPretriggerFrames);
    s.periodicPosttriggerFrames = Get(c.periodicPosttriggerFrames);
    s.periodicFramesAcquired = Get(c.periodicFramesAcquired);
    s.periodicDroppedFrames = Get(c.periodicDroppedFrames);
    s.periodicFramesWritten = Get(c.periodicFramesWritten);
    s.queueSize = Get(c.queueSize);
    s.queueFrames = d->m_queued.load();
    s.periodicPretriggerDuration = Get(c.periodicPretriggerDuration);
    s.periodicPosttriggerDuration = Get(c.periodicPosttriggerDuration);
    s.periodicStartTime = FromTicks(Get(c.periodicStartTime));
    s.periodicEndTime = FromTicks(Get(c.periodicEndTime));
    s.periodicStartCameraTime = FromTicks(Get(c.periodicStartCameraTime));
    s.periodicEndCameraTime = FromTicks(Get(c.periodicEndCameraTime));
    s.periodicDuration = Get(c.periodicDuration);
    s.periodicSamplesAcquired = Get(c.periodicSamplesAcquired);
    s.pretriggerFrames = Get(c.pretriggerFrames);
    s.posttriggerFrames = Get(c.posttriggerFrames);
    s.framesAcquired = Get(c.framesAcquired);
    s.droppedFrames = Get(c.droppedFrames);
    s.framesTooLarge = Get(c.framesTooLarge);
    s.framesWritten = Get(c.framesWritten);
    s.startTime = FromTicks(Get(c.startTime));
    s.endTime = FromTicks(Get(c.endTime));
    s.startCameraTime = FromTicks(Get(c.startCameraTime));
    s.endCameraTime = FromTicks(Get(c.endCameraTime));
    s.pretriggerDuration = Get(c.pretriggerDuration);
    s.posttriggerDuration = Get(c.posttriggerDuration);
    s.duration = Get(c.duration);
    s.memoryLimitExceeded = Get(c.memoryLimitExceeded);
    s.unableToWriteFramesToFile = Get(c.unableToWriteFramesToFile);
    {
        std::lock_guard<std::mutex> lock(c.filenameLock);
        if (!Get(c.filenameCleared))
            s.filename = c.filename;
    }
    s.writeRate = Get(c.writeRate);
    s.periodic = Get(c.periodic);
    s.periodicManualStop = Get(c.periodicManualStop);
    s.periodicNumSamples = Get(c.periodicNumSamples);
    s.memoryUsed = Get(c.memoryUsed);
    s.queueUsed = Get(c.queueUsed);
    s.posttriggerEnabled = Get(c.posttriggerEnabled);
    return s;
}

void CRecorder::LockAcquireBuffers() {
    std::uint32_t expected = 0;
    while (!d->m_bufferLock.compare_exchange_weak(expected, 1, std::memory_order_acquire)) {
        expected = 0;
        QThread::yieldCurrentThread();
    }
}

void CRecorder::UnlockAcquireBuffers() {
    d->m_bufferLock.exchange(0, std::memory_order_release);
}

bool CRecorder::PrepareEx(bool strict) {
    LockAcquireBuffers();
    if (d->m_prepareState.load() != 0) {
        UnlockAcquireBuffers();
        return false;
    }
    // The options change only while nothing is prepared, under this lock.
    const SPretriggerOptions& post = d->m_posttriggerOptions;
    std::uint64_t postFrames = 0;
    if (post.enabled) {
        if (post.recordType == EPretriggerRecordType::NumFrames)
            postFrames = post.numFrames;
        else
            postFrames = FramesForSpan(post.useFrameRateLimiter ? post.frameRate : d->m_frameRate.load(),
                                       post.timeSpan.toMilliseconds());
    }
    d->m_posttriggerTargetFrames = post.numFrames;

    const SRecordOptions& options = d->m_recordOptions;
    bool ok = true;
    unsigned long long asked = 0, got = 0;
    if (options.mode == ERecordMode::ToDisk) {
        d->m_recordTargetFrames = options.numFrames;
        // A queue of 384 MiB of frames, 512 MiB with the post-trigger phase. Without a frame size
        // there is nothing to divide it into.
        const std::uint32_t frameSize = d->m_frameSize.load();
        if (frameSize == 0) {
            ok = false;
        } else {
            asked = (402653184ull + (post.enabled ? 134217728ull : 0)) / frameSize;
            ok = PrepareAcquireBuffer(frameSize, asked, got, true);
        }
    } else if (options.mode == ERecordMode::ToMemory) {
        std::uint64_t frames = options.numFrames;
        if (options.type == ERecordType::TimeSpan)
            frames =
                FramesForSpan(options.useAcquisitionRate ? options.acquisitionRate : d->m_frameRate.load(),
                              options.timeSpanMS());
        d->m_recordTargetFrames = frames;
        asked = frames + postFrames;
        ok = PrepareAcquireBuffer(d->m_frameSize, asked, got, false);
    }
    if (ok && strict && got < asked) {
        FreeAcquireBuffer();
        ok = false;
    }
    if (ok) {
        d->m_preparedStrict = strict;
        d->m_prepareState.store(1);
    }
    UnlockAcquireBuffers();
    return ok;
}

bool CRecorder::Unprepare() {
    if (!d->m_connected || d->m_recording || d->m_acquireState.load() != 0)
        return false;
    return UnprepareEx();
}

bool CRecorder::UnprepareEx() {
    LockAcquireBuffers();
    if (d->m_prepareState.load() != 1) {
        UnlockAcquireBuffers();
        return false;
    }
    FreeAcquireBuffer();
    d->m_prepareState.store(0);
    UnlockAcquireBuffers();
    return true;
}

SPretriggerStatus CRecorder::pretriggerStatus() const {
    const SPretriggerOptions options = pretriggerOptions();
    SPretriggerStatus s;
    s.enabled = options.enabled;
    const std::uint32_t state = d->m_ring.state.load();
    s.active = state == 1 || state == 2;
    s.recordType = options.recordType;
    s.numFrames = options.numFrames;
    s.framesStored = d->m_ringShown.stored.load(std::memory_order_relaxed);
    const STimeSpan& span = options.timeSpan;
    // Summed in 32 bits, wrapping as unsigned.
    s.timeSpanMs = static_cast<std::uint32_t>(span.hours) * 3600000u +
                   static_cast<std::uint32_t>(span.minutes) * 60000u +
                   static_cast<std::uint32_t>(span.seconds) * 1000u +
                   static_cast<std::uint32_t>(span.milliseconds);
    s.durationStoredMs =
        static_cast<std::uint32_t>(d->m_ringShown.span.load(std::memory_order_relaxed) / 100);
    s.full = s.recordType == EPretriggerRecordType::TimeSpan ? s.durationStoredMs >= s.timeSpanMs
                                                             : s.framesStored >= s.numFrames;
    s.memoryLimitExceeded = d->m_ringShown.memoryLimitExceeded.load(std::memory_order_relaxed);
    s.memoryUsed = d->m_ringShown.memoryUsed.load(std::memory_order_relaxed);
    return s;
}

std::uint64_t CRecorder::GuessMaxFramesPossible() const {
    return d->m_frameSize == 0 ? 0 : CRecordMemoryLimit::instance().usable() / d->m_frameSize;
}

std::uint64_t CRecorder::TotalMaxFramesPossible() const {
    return d->m_frameSize == 0 ? 0 : CRecordMemoryLimit::instance().limit() / d->m_frameSize;
}

// The accessors of the state that the public header names only.
bool CRecorder::isConnected() const {
    return d->m_connected.load();
}

bool CRecorder::autoRearm() const {
    return d->m_autoRearm.load();
}

void CRecorder::setAutoRearm(bool on) {
    d->m_autoRearm.store(on);
}

bool CRecorder::isArmed() const {
    return d->m_armed.load();
}

std::uint32_t CRecorder::startTriggerCode() const {
    return d->m_startCode.load();
}

std::uint32_t CRecorder::stopTriggerCode() const {
    return d->m_stopCode.load();
}

std::uint32_t CRecorder::lastStartTriggerCode() const {
    return d->m_lastStartCode.load();
}

void CRecorder::StartAcquire() {
    d->m_acquireState.store(1);
}

bool CRecorder::isRecording() const {
    return d->m_recording.load();
}

float CRecorder::frameRate() const {
    return d->m_frameRate.load(std::memory_order_relaxed);
}

unsigned int CRecorder::frameSize() const {
    return d->m_frameSize.load(std::memory_order_relaxed);
}

bool CRecorder::isPrepared() const {
    return d->m_prepareState.load() != 0;
}

std::uint32_t CRecorder::Tick() const {
    return d->m_tick();
}

} // namespace tyx::ir

#include "tyx/ir/Recorder.h"

#include "RecorderGeometry.h"
#include "tyx/ir/RecordMemoryLimit.h"

#include <QThread>

namespace tyx::ir {

CRecorder::CRecorder(tyx::reduce::CReduceObjectArray* reduceObjects, IRecordListener* listener)
    : m_reduceObjects(reduceObjects), m_listener(listener) {
    CPreallocator& preallocator = CPreallocator::instance();
    preallocator.AddState(&m_spareBlock);
    preallocator.AddState(&m_sparePretriggerTable);
    preallocator.AddState(&m_spareAcquireTable);
}

CRecorder::~CRecorder() {
    CPreallocator& preallocator = CPreallocator::instance();
    preallocator.RemoveState(&m_spareAcquireTable);
    preallocator.RemoveState(&m_sparePretriggerTable);
    preallocator.RemoveState(&m_spareBlock);
    SetupPretriggerBuffer(false, 0, 0, 0);
    LockAcquireBuffers();
    if (m_acquireBuffer.load())
        FreeAcquireBuffer();
    m_prepareState.store(0);
    UnlockAcquireBuffers();
}

void CRecorder::SetBufferFrameSize(unsigned int frameSize) {
    m_frameSize = frameSize;
    // The spare block the acquisition thread takes when a buffer grows has the block size of this
    // frame size.
    CPreallocator::instance().SetSize(&m_spareBlock, SlotGeometry(frameSize).blockSize, 0);
    RebuildPretrigger(m_pretriggerOptions);
}

void CRecorder::setRecordOptions(const SRecordOptions& options) {
    if (m_prepareState.load() == 0)
        m_recordOptions = options;
}

void CRecorder::setPosttriggerOptions(const SPretriggerOptions& options) {
    if (m_prepareState.load() == 0)
        m_posttriggerOptions = options;
}

void CRecorder::setFileNameOptions(const SFileNameOptions& options) {
    if (m_prepareState.load() == 0)
        m_fileNameOptions = options;
}

void CRecorder::setPretriggerOptions(const SPretriggerOptions& options) {
    if (!options.equals(m_pretriggerOptions))
        RebuildPretrigger(options);
    m_pretriggerOptions = options;
}

CRecorder::SRecordStatus CRecorder::recordStatus() {
    m_status.queueFrames = m_queued.load();
    const SRecordBufferState* layout = m_acquireBuffer.load(std::memory_order_acquire);
    m_status.memoryUsed =
        layout ? std::uint64_t{m_framesPerBlock} * layout->blockCount * m_bufferSlotSize : 0;
    return m_status;
}

void CRecorder::LockAcquireBuffers() {
    std::uint32_t expected = 0;
    while (!m_bufferLock.compare_exchange_weak(expected, 1, std::memory_order_acquire)) {
        expected = 0;
        QThread::yieldCurrentThread();
    }
}

void CRecorder::UnlockAcquireBuffers() {
    m_bufferLock.exchange(0, std::memory_order_release);
}

bool CRecorder::PrepareEx(bool strict) {
    LockAcquireBuffers();
    if (m_prepareState.load() != 0) {
        UnlockAcquireBuffers();
        return false;
    }
    const SPretriggerOptions& post = m_posttriggerOptions;
    std::uint64_t postFrames = 0;
    if (post.enabled) {
        if (post.recordType == EPretriggerRecordType::NumFrames)
            postFrames = post.numFrames;
        else
            postFrames = FramesForSpan(post.useFrameRateLimiter ? post.frameRate : m_frameRate,
                                       post.timeSpan.toMilliseconds());
    }
    m_posttriggerTargetFrames = post.numFrames;

    const SRecordOptions& options = m_recordOptions;
    bool ok = true;
    unsigned long long asked = 0, got = 0;
    if (options.mode == ERecordMode::ToDisk) {
        m_recordTargetFrames = options.numFrames;
        // A queue of 384 MiB of frames, 512 MiB with the post-trigger phase. Without a frame size
        // there is nothing to divide it into.
        if (m_frameSize == 0) {
            ok = false;
        } else {
            asked = (402653184ull + (post.enabled ? 134217728ull : 0)) / m_frameSize;
            ok = PrepareAcquireBuffer(m_frameSize, asked, got, true);
        }
    } else if (options.mode == ERecordMode::ToMemory) {
        std::uint64_t frames = options.numFrames;
        if (options.type == ERecordType::TimeSpan)
            frames = FramesForSpan(options.useAcquisitionRate ? options.acquisitionRate : m_frameRate,
                                   options.timeSpanMS());
        m_recordTargetFrames = frames;
        asked = frames + postFrames;
        ok = PrepareAcquireBuffer(m_frameSize, asked, got, false);
    }
    if (ok && strict && got < asked) {
        FreeAcquireBuffer();
        ok = false;
    }
    if (ok)
        m_prepareState.store(1);
    UnlockAcquireBuffers();
    return ok;
}

bool CRecorder::Unprepare() {
    if (!m_connected || m_recording || m_acquireState.load() != 0)
        return false;
    return UnprepareEx();
}

bool CRecorder::UnprepareEx() {
    LockAcquireBuffers();
    if (m_prepareState.load() != 1) {
        UnlockAcquireBuffers();
        return false;
    }
    FreeAcquireBuffer();
    m_prepareState.store(0);
    UnlockAcquireBuffers();
    return true;
}

SPretriggerStatus CRecorder::pretriggerStatus() const {
    SPretriggerStatus s;
    s.enabled = m_pretriggerOptions.enabled;
    s.active = m_ring.state.load() != 0;
    s.recordType = m_pretriggerOptions.recordType;
    s.numFrames = m_pretriggerOptions.numFrames;
    s.framesStored = m_ring.stored;
    const STimeSpan& span = m_pretriggerOptions.timeSpan;
    // Summed in 32 bits, wrapping as unsigned.
    s.timeSpanMs = static_cast<std::uint32_t>(span.hours) * 3600000u +
                   static_cast<std::uint32_t>(span.minutes) * 60000u +
                   static_cast<std::uint32_t>(span.seconds) * 1000u +
                   static_cast<std::uint32_t>(span.milliseconds);
    s.durationStoredMs = static_cast<std::uint32_t>(m_ring.storedSpan / 100);
    s.full = s.recordType == EPretriggerRecordType::TimeSpan ? s.durationStoredMs >= s.timeSpanMs
                                                             : s.framesStored >= s.numFrames;
    s.memoryLimitExceeded = m_ring.memoryLimitExceeded;
    s.memoryUsed = m_ring.slotSize * m_ring.framesPerBlock * (m_ring.absorbed ? 0 : m_ring.blockCount);
    return s;
}

std::uint64_t CRecorder::GuessMaxFramesPossible() const {
    return m_frameSize == 0 ? 0 : CRecordMemoryLimit::instance().usable() / m_frameSize;
}

std::uint64_t CRecorder::TotalMaxFramesPossible() const {
    return m_frameSize == 0 ? 0 : CRecordMemoryLimit::instance().limit() / m_frameSize;
}

} // namespace tyx::ir

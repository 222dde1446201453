// The frame intake: GotFrame with the rate measurement, the frame stamps, the idle packet (start
// trigger, acquisition queue, pre-trigger ring), the record and post-trigger phases and the
// display decision; and the record steps that the record worker and the start trigger run.
#include "tyx/ir/Recorder.h"
#include "tyx/ir/internal/RecorderPrivate.h"

#include "RecordWorker.h"
#include "tyx/DateTime.h"
#include "tyx/Log.h"

#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tyx::ir {

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;

template <class T, class U> void Add(std::atomic<T>& cell, U value) {
    cell.store(static_cast<T>(cell.load(kRelaxed) + value), kRelaxed);
}

// A non-negative single-precision value truncated to 64 bits; one that is not finite, negative or
// beyond 64 bits counts as 0.
std::uint64_t Truncate(float value) {
    if (!std::isfinite(value) || !(value >= 0.0f) || value >= 18446744073709551616.0f)
        return 0;
    return static_cast<std::uint64_t>(value);
}

std::uint32_t ToU32(std::int64_t value) {
    return value <= 0 ? 0 : value >= 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<std::uint32_t>(value);
}

std::int64_t NowTicks() {
    return tyx::CDateTime::NewNow().ticks();
}

void PutStamp(unsigned char* slot, std::uint32_t frameSize, std::uint64_t stamp) {
    std::memcpy(slot + frameSize, &stamp, sizeof stamp);
}

// A flag raised for a scope (sequentially consistent), lowered on every way out of it.
struct SRaised {
    std::atomic<bool>& flag;
    explicit SRaised(std::atomic<bool>& raised) : flag(raised) { flag.store(true); }
    ~SRaised() { flag.store(false); }
    SRaised(const SRaised&) = delete;
    SRaised& operator=(const SRaised&) = delete;
};

} // namespace

bool CRecorder::SRateWindow::Add(std::uint32_t now, std::uint32_t n, float& rate) {
    if (reset) {
        *this = SRateWindow();
        reset = false;
        lastTick = now;
        return false;
    }
    framesSince += n;
    // Ticks wrap at 32 bits; the unsigned difference is the elapsed time across the wrap too.
    const std::uint32_t e = now - lastTick;
    if (e == 0)
        return false;
    sumIntervals -= intervals[index];
    sumFrames -= counts[index];
    intervals[index] = e;
    counts[index] = framesSince;
    sumIntervals += e;
    sumFrames += framesSince;
    index = (index + 1) % 16;
    rate = 1000.0f / (static_cast<float>(sumIntervals) / static_cast<float>(sumFrames));
    framesSince = 0;
    lastTick = now;
    return true;
}

void CRecorder::MeasureRate(std::uint32_t now, std::uint32_t n) {
    float instant = 0.0f;
    if (!d->m_rateWindow.Add(now, n, instant))
        return;
    const float previous = d->m_frameRate.load(kRelaxed);
    d->m_frameRate.store(previous == 0.0f ? instant : 0.75f * instant + 0.25f * previous, kRelaxed);
}

bool CRecorder::GotFrame(void* data, unsigned int size) {
    // Announced before the acquisition state is read (both sequentially consistent), so a thread
    // that ends the acquisition and then finds the flag clear knows no packet still records.
    const SRaised busy(d->m_intakeBusy);
    // The geometry this packet is taken in; a change on another thread affects the next packet.
    const GeometryPtr geometry = LoadGeometry();
    if (!geometry || !d->m_connected.load())
        return true;
    const SGeometry& g = *geometry;
    const std::uint32_t n = g.framesPerPacket ? g.framesPerPacket : 1;
    const std::uint32_t now = Tick();
    MeasureRate(now, n);

    // The frame period in 10 µs units from the measured rate; none while the rate is 0.
    const float q = 100000.0f / d->m_frameRate.load(kRelaxed);
    d->m_runningStamp += Truncate(static_cast<float>(n) * q);
    const std::uint64_t period = Truncate(q);
    const std::uint64_t base = d->m_runningStamp;

    switch (d->m_acquireState.load()) {
    case 0:
        return IdlePacket(g, data, size, n, base, period, now);
    case 1:
        if (!BeginRecord(now))
            return true;
        return AcquirePacket(g, data, size, n, base, period, now);
    default:
        return AcquirePacket(g, data, size, n, base, period, now);
    }
}

bool CRecorder::IdlePacket(const SGeometry& g, void* data, unsigned int size, std::uint32_t n,
                           std::uint64_t base, std::uint64_t period, std::uint32_t now) {
    const std::uint32_t code = d->m_startCode.load();
    if (code != 0 && Fires(g, code, data, size)) {
        LockAcquireBuffers();
        std::uint32_t prepared = 1;
        const bool claimed = d->m_prepareState.compare_exchange_strong(prepared, 2);
        UnlockAcquireBuffers();
        d->m_startCode.store(0);
        d->m_lastStartCode.store(code);
        if (claimed) {
            // The record's state is set before the acquisition is, so an abort meanwhile finds
            // nothing to end and no waiter sees a half-initialised record.
            InitRecordSet();
            InitRecord();
            d->m_acquireState.store(1);
            // The packet that fired is the record's first; it is measured and stamped once. The
            // job is posted after it, so the recording begins at RECORDING; an abort meanwhile
            // still leaves the job to give the buffer back.
            const bool begun = BeginRecord(now);
            d->m_worker->Triggered();
            if (!begun)
                return true;
            return AcquirePacket(g, data, size, n, base, period, now);
        }
        if (d->m_listener)
            d->m_listener->TriggerStart();
    }

    d->m_feeding.store(true);
    if ((d->m_feedQueue.load() & 1) && g.triggerFilter) {
        for (std::uint32_t i = 0; i < n; ++i) {
            void* buffer = nullptr;
            std::uint32_t bytes = 0;
            if (!d->m_acquireQueue.GetWriteBuffer(&buffer, &bytes, true))
                continue;
            const bool stored = g.triggerFilter->StoreFrame(data, size, g.pixelType, g.width, g.height,
                                                            g.framesPerPacket, i, buffer, bytes);
            d->m_acquireQueue.ReleaseBuffer(buffer, stored);
        }
    }
    d->m_feeding.store(false);
    StorePretrigger(g, data, size, n, base, period, now);
    return true;
}

void CRecorder::StorePretrigger(const SGeometry& g, void* data, unsigned int size, std::uint32_t n,
                                std::uint64_t base, std::uint64_t period, std::uint32_t now) {
    SPretriggerRing& r = d->m_ring;
    std::uint32_t running = 1;
    if (!r.state.compare_exchange_strong(running, 2))
        return;
    if (r.deadTime != 0) {
        r.elapsed += now - r.lastTick;
        r.lastTick = now;
        if (r.elapsed < r.deadTime) {
            r.state.store(1);
            return;
        }
        r.elapsed %= r.deadTime;
    }
    if (r.capacity == 0 || !r.stamps || !g.triggerFilter) {
        r.state.store(1);
        return;
    }

    auto store = [&](std::uint32_t i) {
        unsigned char* slot = RingSlot(r.writeIndex);
        if (!g.triggerFilter->StoreFrame(data, size, g.pixelType, g.width, g.height, g.framesPerPacket, i,
                                         slot, r.frameSize))
            return false;
        const std::uint64_t stamp = base + i * period;
        PutStamp(slot, r.frameSize, stamp);
        r.stamps[r.writeIndex] = stamp;
        r.writeIndex = r.writeIndex + 1 == r.capacity ? 0 : r.writeIndex + 1;
        return true;
    };

    if (r.spanLimit != 0) {
        const bool room = r.stored + n <= r.capacity - r.framesPerBlock || ExpandPretriggerBuffer();
        for (std::uint32_t i = 0; room && i < n; ++i) {
            // A packet of more frames than the ring has free slots overwrites its oldest frames.
            const bool full = r.stored == r.capacity;
            if (!store(i))
                continue;
            if (full)
                r.oldest = r.oldest + 1 == r.capacity ? 0 : r.oldest + 1;
            else
                ++r.stored;
        }
        if (room) {
            const std::uint64_t newest = r.stamps[r.writeIndex == 0 ? r.capacity - 1 : r.writeIndex - 1];
            while (r.stored > 3 && newest - r.stamps[(r.oldest + 1) % r.capacity] > r.spanLimit) {
                r.oldest = (r.oldest + 1) % r.capacity;
                --r.stored;
            }
        }
    } else {
        if (r.allowed < r.target && r.stored + n > r.allowed && ExpandPretriggerBuffer())
            r.allowed = std::min<std::uint64_t>(r.allowed + r.framesPerBlock, r.target);
        for (std::uint32_t i = 0; i < n; ++i) {
            if (!store(i))
                continue;
            if (r.stored == r.allowed)
                r.oldest = r.oldest + 1 == r.capacity ? 0 : r.oldest + 1;
            r.stored = std::min<std::uint64_t>(r.stored + 1, r.allowed);
        }
    }
    r.storedSpan = r.stored ? r.stamps[(r.oldest + r.stored - 1) % r.capacity] - r.stamps[r.oldest] : 0;
    PublishRing();
    r.state.store(1);
}

// State 1: the record's first packet. The pre-trigger ring's frames become the head of the queue
// when the ring is running and its slots are those of the acquisition buffer.
bool CRecorder::BeginRecord(std::uint32_t now) {
    SPretriggerRing& r = d->m_ring;
    // Raised before the layout is loaded: the buffer is not freed under this step.
    const SRaised inBuffer(d->m_intakeInBuffer);
    SRecordBufferState* layout = d->m_acquireBuffer.load();
    const bool ringMode = layout && layout->ring;
    std::uint64_t stored = 0, span = 0, head = 0;
    d->m_recordHeadOffset = 0;
    std::uint32_t running = 1;
    d->m_pretriggerTaken = r.state.compare_exchange_strong(running, 2);
    if (d->m_pretriggerTaken && ringMode &&
        (r.slotSize != layout->slotSize || r.blockSize != layout->blockSize)) {
        // A ring of another frame size cannot be the head of this queue: it is left running.
        r.state.store(1);
        d->m_pretriggerTaken = false;
    }
    if (d->m_pretriggerTaken) {
        r.headOffset = r.framesPerBlock ? r.oldest % r.framesPerBlock : 0;
        d->m_recordHeadOffset = r.headOffset;
        stored = r.stored;
        span = r.storedSpan;
        head = r.capacity;
        if (ringMode) {
            r.oldest -= r.headOffset;
            d->m_readIndex = r.headOffset;
            d->m_writeIndex = r.headOffset + stored;
            d->m_queued.store(stored);
        }
        r.state.store(3); // held: the ring takes no frames and is not rebuilt while the record runs
    }
    if (layout) {
        layout->headFrames = head;
        layout->totalFrames = head + layout->frameCapacity;
        d->m_status.queueSize = layout->totalFrames;
    }
    d->m_status.pretriggerFrames = stored;
    d->m_status.pretriggerDuration = static_cast<std::uint32_t>(span / 100);
    Add(d->m_status.periodicPretriggerFrames, stored);
    Add(d->m_status.periodicPretriggerDuration, static_cast<std::uint32_t>(span / 100));

    d->m_lastAcquireTick = now;
    d->m_recordStartStamp = d->m_runningStamp;
    d->m_status.status = SRecordStatus::RECORDING;
    std::uint32_t requested = 1;
    // An abort or a geometry change may have ended the record meanwhile.
    return d->m_acquireState.compare_exchange_strong(requested, 2);
}

CRecorder::EStore CRecorder::StoreRecordFrame(const SGeometry& g, void* data, unsigned int size,
                                              std::uint32_t i, std::uint64_t stamp,
                                              SRecordBufferState*& layout) {
    unsigned char* slot = nullptr;
    if (!layout->ring) {
        if (d->m_writeIndex >= layout->frameCapacity && !ExpandAcquireBuffer(layout, 0)) {
            d->m_status.memoryLimitExceeded = true;
            return EStore::Full;
        }
        slot = BufferSlot(layout, d->m_writeIndex);
    } else {
        if (d->m_queued.load(std::memory_order_acquire) >= layout->totalFrames - layout->framesPerBlock &&
            !ExpandAcquireBuffer(layout, static_cast<long>(d->m_queued.load(std::memory_order_acquire)))) {
            d->m_status.memoryLimitExceeded = true;
            return EStore::Skipped;
        }
        slot = QueueSlot(layout, d->m_writeIndex);
    }
    if (g.frameSize > layout->frameSize) {
        // A buffer prepared for smaller frames (a size change that met a record under way): the
        // frame is counted and the first of each record logged, never dropped unseen.
        if (d->m_status.framesTooLarge.load(kRelaxed) == 0)
            tyx::logger().WriteLine(
                "CRecorder: frames of %u bytes do not fit the record buffer's slots of %u "
                "bytes and are not recorded",
                g.frameSize, layout->frameSize);
        Add(d->m_status.framesTooLarge, 1);
        return EStore::Skipped;
    }
    if (!g.copyFilter || !g.copyFilter->StoreFrame(data, size, g.pixelType, g.width, g.height,
                                                   g.framesPerPacket, i, slot, layout->frameSize))
        return EStore::Skipped;
    PutStamp(slot, layout->frameSize, stamp);
    if (!layout->ring) {
        ++d->m_writeIndex;
    } else {
        d->m_writeIndex = d->m_writeIndex + 1 == layout->totalFrames ? 0 : d->m_writeIndex + 1;
        d->m_queued.fetch_add(1, std::memory_order_release);
    }
    return EStore::Stored;
}

bool CRecorder::EndTestMet() const {
    switch (d->m_recordType) {
    case ERecordType::TimeSpan:
        return d->m_recordTimeSpan <= d->m_status.duration.load(kRelaxed);
    case ERecordType::NumFrames:
        return d->m_status.framesAcquired.load(kRelaxed) >= d->m_recordTargetFrames;
    default:
        return false;
    }
}

void CRecorder::EndRecord() {
    d->m_status.status = SRecordStatus::WRITING;
    d->m_acquireState.store(0);
    // Signalled in both modes: a writer from the queue that waits for the end is woken as well.
    AcquireDone();
}

bool CRecorder::AcquirePacket(const SGeometry& g, void* data, unsigned int size, std::uint32_t n,
                              std::uint64_t base, std::uint64_t period, std::uint32_t now) {
    const std::uint32_t e = now - d->m_lastAcquireTick;
    d->m_lastAcquireTick = now;
    Add(d->m_status.duration, e);
    Add(d->m_status.periodicDuration, e);
    // Raised before the layout is loaded: the buffer is not freed under this step.
    const SRaised inBuffer(d->m_intakeInBuffer);
    SRecordBufferState* layout = d->m_acquireBuffer.load();
    bool ended = false;

    if (d->m_stopRequested.load()) {
        // The post-trigger phase.
        if (d->m_posttriggerDeadTime != 0) {
            d->m_posttriggerElapsed += e;
            if (d->m_posttriggerElapsed < d->m_posttriggerDeadTime) {
                Add(d->m_status.posttriggerDuration, e);
                Add(d->m_status.periodicPosttriggerDuration, e);
                return ShowPacket(e);
            }
            d->m_posttriggerElapsed %= d->m_posttriggerDeadTime;
        }
        Add(d->m_status.posttriggerDuration, e);
        Add(d->m_status.periodicPosttriggerDuration, e);
        for (std::uint32_t i = 0; layout && i < n && !ended; ++i) {
            const EStore stored = StoreRecordFrame(g, data, size, i, base + i * period, layout);
            if (stored == EStore::Full) {
                ended = true;
                break;
            }
            if (stored == EStore::Stored) {
                Add(d->m_status.posttriggerFrames, 1);
                Add(d->m_status.periodicPosttriggerFrames, 1);
            }
            ended = PosttriggerIsDone();
        }
        if (!layout)
            ended = PosttriggerIsDone();
    } else {
        bool skip = false;
        if (d->m_useAcquisitionRate && d->m_acquireDeadTime != 0) {
            d->m_acquireElapsed += e;
            if (d->m_acquireElapsed < d->m_acquireDeadTime)
                skip = true;
            else
                d->m_acquireElapsed %= d->m_acquireDeadTime;
        }
        bool met = false;
        for (std::uint32_t i = 0; !skip && layout && i < n; ++i) {
            const EStore stored = StoreRecordFrame(g, data, size, i, base + i * period, layout);
            if (stored == EStore::Full) {
                ended = true;
                break;
            }
            if (stored == EStore::Stored) {
                Add(d->m_status.framesAcquired, 1);
                Add(d->m_status.periodicFramesAcquired, 1);
            }
            if ((met = EndTestMet()))
                break; // the rest of the packet is not stored
        }
        if (!ended && (skip || !layout))
            met = EndTestMet();
        if (!ended && met) {
            if (d->m_posttriggerEnabled)
                d->m_stopRequested.store(true);
            else
                ended = true;
        }
        if (!ended && !met && Fires(g, d->m_stopCode.load(), data, size)) {
            if (d->m_posttriggerEnabled)
                d->m_stopRequested.store(true);
            else
                ended = true;
        }
    }
    if (ended) {
        EndRecord();
        return false;
    }
    return ShowPacket(e);
}

bool CRecorder::ShowPacket(std::uint32_t e) {
    if (!d->m_useDisplay)
        return false;
    if (!d->m_useDisplayRate || d->m_displayDeadTime == 0)
        return true;
    d->m_displayElapsed += e;
    if (d->m_displayElapsed < d->m_displayDeadTime)
        return false;
    d->m_displayElapsed %= d->m_displayDeadTime;
    return true;
}

bool CRecorder::IsDone() const {
    switch (d->m_recordType) {
    case ERecordType::TimeSpan:
    case ERecordType::NumFrames:
        return EndTestMet();
    default:
        return false;
    }
}

bool CRecorder::PosttriggerIsDone() const {
    if (!d->m_posttriggerEnabled)
        return true;
    if (d->m_posttriggerType == EPretriggerRecordType::NumFrames)
        return d->m_status.posttriggerFrames.load(kRelaxed) >= d->m_posttriggerTargetFrames;
    return d->m_status.posttriggerDuration.load(kRelaxed) >= d->m_posttriggerTimeSpan;
}

// The record, post-trigger and file-name options change only while nothing is prepared, and a
// record runs only on a prepared buffer: the steps read them without the options lock.
void CRecorder::InitRecordSet() {
    SStatusCells& c = d->m_status;
    c.filenameCleared = true;
    c.periodic = d->m_recordOptions.periodic;
    c.periodicManualStop = d->m_recordOptions.periodicManualStop;
    c.periodicNumSamples = d->m_recordOptions.periodicNumSamples;
    c.periodicPretriggerFrames = 0;
    c.periodicPosttriggerFrames = 0;
    c.periodicFramesAcquired = 0;
    c.periodicDroppedFrames = 0;
    c.periodicFramesWritten = 0;
    c.periodicStartTime = NowTicks();
    c.periodicDuration = 0;
    c.periodicPretriggerDuration = 0;
    c.periodicPosttriggerDuration = 0;
    c.periodicSamplesAcquired = 0;
    c.periodicEndCameraTime = 0;
    c.periodicEndTime = 0;
    c.unableToWriteFramesToFile = false;
    c.posttriggerEnabled = d->m_posttriggerOptions.enabled;
}

void CRecorder::InitRecord() {
    const SRecordOptions& o = d->m_recordOptions;
    const SPretriggerOptions& post = d->m_posttriggerOptions;
    d->m_writeIndex = 0;
    d->m_queued.store(0);
    d->m_readIndex = 0;
    d->m_acquireElapsed = 0;
    d->m_displayElapsed = 0;
    d->m_acquireDeadTime = ToU32(o.acquireDeadTime());
    d->m_displayDeadTime = ToU32(o.displayDeadTime());
    d->m_recordTimeSpan = static_cast<std::uint64_t>(std::max<std::int64_t>(o.timeSpanMS(), 0));
    d->m_recordMode = o.mode;
    d->m_recordType = o.type;
    d->m_useAcquisitionRate = o.useAcquisitionRate;
    d->m_useDisplay = o.useDisplay;
    d->m_useDisplayRate = o.useDisplayRate;
    d->m_posttriggerEnabled = post.enabled;
    d->m_posttriggerType = post.recordType;

    SStatusCells& c = d->m_status;
    c.duration = 0;
    c.framesAcquired = 0;
    c.droppedFrames = 0;
    c.framesTooLarge = 0;
    c.framesWritten = 0;
    c.pretriggerDuration = 0;
    c.pretriggerFrames = 0;
    c.posttriggerFrames = 0;
    c.startTime = NowTicks();
    c.endTime = 0;
    c.startCameraTime = 0;
    c.endCameraTime = 0;
    d->m_posttriggerDeadTime = post.deadTime();
    d->m_posttriggerTimeSpan =
        static_cast<std::uint64_t>(std::max<std::int64_t>(post.timeSpan.toMilliseconds(), 0));
    d->m_posttriggerElapsed = 0;
    c.posttriggerDuration = 0;
    d->m_stopRequested.store(false);
    d->m_abortRequested.store(false);
    std::lock_guard<std::mutex> lock(d->m_acquireDoneLock);
    d->m_acquireDone = false;
}

void CRecorder::FiniRecord() {
    d->m_status.endTime = NowTicks();
    bool rebuild = false;
    {
        std::lock_guard<std::mutex> setup(d->m_ringSetupLock);
        if (d->m_ring.state.load() == 3) {
            d->m_ring.state.store(0);
            if (d->m_ringRebuildPending) {
                d->m_ringRebuildPending = false;
                if (d->m_connected.load())
                    rebuild = true;
                else
                    SetupPretriggerBuffer(false, 0, 0, 0);
            } else {
                EnablePretrigger();
            }
        }
    }
    if (rebuild)
        RebuildPretrigger(pretriggerOptions());
    d->m_pretriggerTaken = false;
    // The claimed buffer goes back last: the start trigger may claim it again at once, and the
    // record it begins must find this one's state settled. An end from outside that is still
    // waiting for its packet signals first, so its signal is spent here with this record's.
    while (d->m_outsideEnds.load() != 0)
        QThread::yieldCurrentThread();
    {
        // The record's end signal is spent: a wait for the next record waits for that one.
        std::lock_guard<std::mutex> lock(d->m_acquireDoneLock);
        d->m_acquireDone = false;
    }
    std::uint32_t claimed = 2;
    // A frame-size change during the record found the buffer claimed: it is sized anew now.
    if (d->m_prepareState.compare_exchange_strong(claimed, 1))
        ReprepareForFrameSize();
}

void CRecorder::FiniRecordSet() {
    d->m_status.periodicEndTime = NowTicks();
}

void CRecorder::AcquireDone() {
    std::lock_guard<std::mutex> lock(d->m_acquireDoneLock);
    d->m_acquireDone = true;
    d->m_acquireDoneCondition.notify_all();
}

void CRecorder::WaitForAcquireDone() {
    std::unique_lock<std::mutex> lock(d->m_acquireDoneLock);
    if (d->m_acquireDone)
        return;
    d->m_acquireDoneCondition.wait(lock, [this] { return d->m_acquireDone; });
    d->m_acquireDone = false;
}

} // namespace tyx::ir

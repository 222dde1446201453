#pragma once
// Test access to the recorder's buffer members: sets the frame geometry the live source would
// give, and plays the parts of the frame intake that fill the pre-trigger ring and hand it to a
// record, so the buffers can be driven without a camera.
#include "tyx/ir/RecordMemoryLimit.h"
#include "tyx/ir/Recorder.h"
#include "tyx/ir/internal/RecorderPrivate.h"

#include <cstring>
#include <string>
#include <vector>

namespace tyx::ir {

struct SRecorderProbe {
    using Ring = CRecorder::SPretriggerRing;

    static void Connect(CRecorder& r, unsigned int frameSize, float rate) {
        r.d->m_frameRate = rate;
        r.d->m_connected = true;
        r.SetBufferFrameSize(frameSize);
    }
    static Ring& ring(CRecorder& r) { return r.d->m_ring; }
    // Stores one frame of frameSize bytes (no copy filter) into the prepared buffer as the record
    // phase does; true when it was stored.
    static bool StoreRecordFrame(CRecorder& r, unsigned int frameSize) {
        CRecorder::SGeometry g;
        g.frameSize = frameSize;
        SRecordBufferState* layout = r.d->m_acquireBuffer.load();
        std::vector<unsigned char> data(frameSize);
        return r.StoreRecordFrame(g, data.data(), frameSize, 0, 0, layout) == CRecorder::EStore::Stored;
    }
    static SRecordBufferState* layout(const CRecorder& r) { return r.d->m_acquireBuffer.load(); }
    static std::uint64_t lockedBytes(const CRecorder& r) { return r.d->m_lockedBytes; }
    // The slot geometry of the prepared buffer; 0 while none is.
    static std::uint64_t blockSize(const CRecorder& r) { return layout(r) ? layout(r)->blockSize : 0; }
    static std::uint32_t framesPerBlock(const CRecorder& r) {
        return layout(r) ? layout(r)->framesPerBlock : 0;
    }
    static std::uint64_t slotSize(const CRecorder& r) { return layout(r) ? layout(r)->slotSize : 0; }
    static CRecorder::SStatusCells& status(CRecorder& r) { return r.d->m_status; }
    static std::uint64_t& writeIndex(CRecorder& r) { return r.d->m_writeIndex; }
    static std::uint64_t& readIndex(CRecorder& r) { return r.d->m_readIndex; }
    static std::atomic<std::uint64_t>& queued(CRecorder& r) { return r.d->m_queued; }
    static void setRecording(CRecorder& r, bool on) { r.d->m_recording = on; }
    static CPreallocator::SState& spareBlock(CRecorder& r) { return r.d->m_spareBlock; }
    // The intake's millisecond tick, which the intake tests step themselves.
    static void setTick(CRecorder& r, std::uint32_t (*tick)()) { r.d->m_tick = tick; }
    static std::atomic<std::uint8_t>& feedQueue(CRecorder& r) { return r.d->m_feedQueue; }
    static CBufferQueue& acquireQueue(CRecorder& r) { return r.d->m_acquireQueue; }
    static std::uint32_t acquireState(const CRecorder& r) { return r.d->m_acquireState.load(); }
    static std::uint32_t prepareState(const CRecorder& r) { return r.d->m_prepareState.load(); }
    static bool stopRequested(const CRecorder& r) { return r.d->m_stopRequested.load(); }
    static void requestStop(CRecorder& r) { r.d->m_stopRequested.store(true); }
    static void clearStop(CRecorder& r) { r.d->m_stopRequested.store(false); }
    static bool abortRequested(const CRecorder& r) { return r.d->m_abortRequested.load(); }
    static bool acquireDone(CRecorder& r) {
        std::lock_guard<std::mutex> lock(r.d->m_acquireDoneLock);
        return r.d->m_acquireDone;
    }
    // The header-field triggers as last set, before arming resolves them.
    struct STrigger {
        std::string field;
        bool invert = false;
        bool enabled = false;
        bool operator==(const STrigger&) const = default;
    };
    static STrigger startTrigger(const CRecorder& r) {
        return {r.d->m_startField.c_str(), r.d->m_startInvert, r.d->m_startEnabled};
    }
    static STrigger stopTrigger(const CRecorder& r) {
        return {r.d->m_stopField.c_str(), r.d->m_stopInvert, r.d->m_stopEnabled};
    }

    // Stores one frame into the ring as an idle packet of a ring sized by frame count does: grows
    // when it may, overwrites the oldest frame when full. The frame's first bytes carry seq.
    static void StoreIdleFrame(CRecorder& r, std::uint64_t seq, std::uint64_t stamp) {
        Ring& g = r.d->m_ring;
        if (g.allowed < g.target && g.stored + 1 > g.allowed && r.ExpandPretriggerBuffer())
            g.allowed = std::min(g.allowed + g.framesPerBlock, g.target);
        unsigned char* slot = r.RingSlot(g.writeIndex);
        std::memcpy(slot, &seq, sizeof seq);
        std::memcpy(slot + g.slotSize - 8, &stamp, sizeof stamp);
        g.stamps[g.writeIndex] = stamp;
        g.writeIndex = (g.writeIndex + 1) % g.capacity;
        if (g.stored == g.allowed)
            g.oldest = (g.oldest + 1) % g.capacity;
        g.stored = std::min(g.stored + 1, g.allowed);
    }

    // A record to disk takes the ring over: its frames become the first queue entries.
    static void TakeRingIntoQueue(CRecorder& r) {
        Ring& g = r.d->m_ring;
        r.DisablePretrigger();
        g.headOffset = g.framesPerBlock ? g.oldest % g.framesPerBlock : 0;
        g.oldest -= g.headOffset;
        r.d->m_recordHeadOffset = g.headOffset;
        r.d->m_readIndex = g.headOffset;
        r.d->m_writeIndex = g.headOffset + g.stored;
        r.d->m_queued.store(g.stored);
        r.d->m_status.pretriggerFrames = g.stored;
        r.d->m_status.framesAcquired = 0;
        r.d->m_status.posttriggerFrames = 0;
        SRecordBufferState* layout = r.d->m_acquireBuffer.load();
        layout->headFrames = g.capacity;
        layout->totalFrames = layout->headFrames + layout->frameCapacity;
        r.d->m_status.queueSize = layout->totalFrames;
    }

    // The budget admits exactly `blocks` more blocks of `bytes` beside what is reserved now.
    static void LimitBudget(std::uint64_t blocks, std::uint64_t bytes) {
        CRecordMemoryLimit& budget = CRecordMemoryLimit::instance();
        const std::uint64_t want = budget.reserved() + blocks * bytes;
        const std::uint64_t mib = (want + (1u << 20) - 1) >> 20;
        budget.setLimitGiB((static_cast<double>(mib) + 0.5) / 1024.0);
    }
    static void UnlimitBudget() { CRecordMemoryLimit::instance().setLimitGiB(1e12); }
};

} // namespace tyx::ir

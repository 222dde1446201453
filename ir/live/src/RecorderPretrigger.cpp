// The pre-trigger ring: sizing it from the options, setting it up, growing it, and turning it off
// and on around a record.
#include "tyx/ir/Recorder.h"
#include "tyx/ir/internal/RecorderPrivate.h"

#include "RecorderGeometry.h"
#include "tyx/Memory.h"
#include "tyx/ir/RecordMemoryLimit.h"

#include <QThread>

#include <cstring>

namespace tyx::ir {

namespace {

// Turns a running ring off, waiting while the acquisition thread is storing into it (state 2). A
// ring held by a record (3) is turned off too: only the recorder's end and tests that play the
// intake's parts set a ring up under a record.
void StopRing(std::atomic<std::uint32_t>& state) {
    for (;;) {
        std::uint32_t expected = state.load();
        if (expected == 0)
            return;
        // State 2 is never swapped out. A weak exchange may also fail for no reason or because the
        // state has just changed, and both cases go round again with a fresh load.
        if (expected != 2 && state.compare_exchange_weak(expected, 0))
            return;
        QThread::yieldCurrentThread();
    }
}

} // namespace

// Copies the ring's figures into atomics that can be read without stopping the ring. The stores
// are relaxed and separate, so a reader may see a new frame count beside an old span.
void CRecorder::PublishRing() {
    const SPretriggerRing& r = d->m_ring;
    d->m_ringShown.stored.store(r.stored, std::memory_order_relaxed);
    d->m_ringShown.span.store(r.storedSpan, std::memory_order_relaxed);
    d->m_ringShown.memoryLimitExceeded.store(r.memoryLimitExceeded, std::memory_order_relaxed);
    d->m_ringShown.memoryUsed.store(r.slotSize * r.framesPerBlock * (r.absorbed ? 0 : r.blockCount),
                                    std::memory_order_relaxed);
}

// Unlike StopRing, this leaves a ring in state 3 alone and returns false. A ring that is already
// off counts as stopped, and state 2 is waited out.
bool CRecorder::StopRingUnlessHeld() {
    for (;;) {
        std::uint32_t expected = d->m_ring.state.load();
        if (expected == 3)
            return false;
        if (expected == 0 || (expected == 1 && d->m_ring.state.compare_exchange_weak(expected, 0)))
            return true;
        QThread::yieldCurrentThread();
    }
}

void CRecorder::RebuildPretrigger(const SPretriggerOptions& o) {
    std::lock_guard<std::mutex> setup(d->m_ringSetupLock);
    if (!StopRingUnlessHeld()) {
        // A record reads the ring as its queue head; it is rebuilt when the record gives it back.
        d->m_ringRebuildPending = true;
        return;
    }
    const std::uint32_t frameSize = d->m_frameSize.load();
    if (o.recordType == EPretriggerRecordType::TimeSpan) {
        const std::int64_t ms = o.timeSpan.toMilliseconds();
        std::uint64_t frames = FramesForSpan(o.useFrameRateLimiter ? o.frameRate : d->m_frameRate.load(), ms);
        // A very short span or a zero rate still asks for one frame.
        if (frames < 1)
            frames = 1;
        const unsigned int deadTime = o.useFrameRateLimiter ? o.deadTime() : 0;
        // The limit set below is in units of 10 microseconds, so 250 ms becomes 25000; a span of
        // zero or less gives 0.
        SetupPretriggerBuffer(o.enabled, frames, frameSize, deadTime);
        // Stored after the setup, which clears it.
        d->m_ring.spanLimit = ms > 0 ? static_cast<std::uint64_t>(ms) * 100 : 0;
    } else {
        // The span limit stays at the 0 left by the setup, so here the frame count alone sets the
        // size.
        SetupPretriggerBuffer(o.enabled, o.numFrames, frameSize, o.deadTime());
    }
}

// Gives back everything the ring holds and zeroes it; blocks the acquisition buffer took over are
// the buffer's to free.
void CRecorder::ReleasePretrigger() {
    SPretriggerRing& r = d->m_ring;
    if (!r.absorbed) {
        // blockCount must equal the number of blocks really present, since it drives both the
        // frees and the budget given back. The setup corrects it before it releases a partly built
        // ring.
        for (std::uint64_t i = 0; i < r.blockCount; ++i)
            tyx::virtFree(r.blocks[i], r.blockSize);
        CRecordMemoryLimit::instance().UnreserveMemory(r.blockSize * r.blockCount);
    }
    if (r.blocks)
        tyx::virtFree(r.blocks, r.tableSize);
    if (r.lockedBytes)
        tyx::lockFree(r.lockedBytes);
    delete[] r.stamps;
    // With the counts and pointers cleared, a second release finds nothing to free. The state is
    // not touched here, so the ring has to be stopped beforehand.
    r.blockSize = 0;
    r.blockCount = 0;
    r.framesPerBlock = 0;
    r.capacity = 0;
    r.allowed = 0;
    r.target = 0;
    r.stored = 0;
    r.frameSize = 0;
    r.slotSize = 0;
    r.blocks = nullptr;
    r.tableSize = 0;
    r.stamps = nullptr;
    r.lockedBytes = 0;
    r.writeIndex = 0;
    r.deadTime = 0;
    r.elapsed = 0;
    r.spanLimit = 0;
    r.storedSpan = 0;
    r.oldest = 0;
    r.headOffset = 0;
    r.memoryLimitExceeded = false;
    r.absorbed = false;
    PublishRing();
}

// Returns true for a disabled ring, and also for one that got fewer blocks than wanted but at
// least two; memoryLimitExceeded tells the latter apart.
bool CRecorder::SetupPretriggerBuffer(bool enabled, unsigned long long frames, unsigned int frameSize,
                                      unsigned int deadTime) {
    SPretriggerRing& r = d->m_ring;
    StopRing(r.state);
    ReleasePretrigger();
    r.lastTick = Tick();
    if (!enabled)
        return true;

    const SSlotGeometry g = SlotGeometry(frameSize);
    // One block more than the frames need. If 100 frames at 16 per block take 7 blocks, 8 are
    // requested and the capacity is 128, while allowed stays 100.
    const std::uint64_t wanted = BlocksFor(frames, g.framesPerBlock) + 1;
    r.frameSize = frameSize;
    r.slotSize = g.slotSize;
    r.blockSize = g.blockSize;
    r.framesPerBlock = g.framesPerBlock;
    r.blockCount = wanted;
    r.capacity = wanted * g.framesPerBlock;
    // target keeps the requested count even if allowed is lowered below, so EnablePretrigger can
    // ask for the full size again.
    r.allowed = r.target = frames;
    r.lockedBytes = (g.blockSize + 8) * wanted;
    r.deadTime = deadTime;
    tyx::lockAlloc(r.lockedBytes);
    r.tableSize = wanted * 8;
    r.blocks = static_cast<void**>(tyx::virtAlloc(r.tableSize));
    if (!r.blocks) {
        // No block exists yet, so the release must neither walk the null table nor give back
        // budget.
        r.blockCount = 0;
        ReleasePretrigger();
        return false;
    }

    const std::uint64_t present = AllocateBlocks(r.blocks, wanted, g.blockSize);
    if (present < wanted) {
        r.blockCount = present;
        // A single block would leave allowed at 0, because one block is always held back.
        if (present < 2) {
            ReleasePretrigger();
            // Set after the release, which clears the flag, and then published again.
            r.memoryLimitExceeded = true;
            PublishRing();
            return false;
        }
        const std::uint64_t missing = wanted - present;
        // With 5 of 8 blocks present at 16 frames each, the capacity is 80 and allowed is 64.
        // tableSize keeps its value, as the table was allocated for all 8 entries.
        r.capacity = present * g.framesPerBlock;
        r.allowed = r.capacity - g.framesPerBlock;
        tyx::lockFree((g.blockSize + 8) * missing);
        r.lockedBytes -= (g.blockSize + 8) * missing;
        r.memoryLimitExceeded = true;
    }
    r.stamps = new std::uint64_t[r.capacity]();
    ResyncTableStream(&d->m_sparePretriggerTable, r.blockCount);
    r.stored = 0;
    r.writeIndex = 0;
    r.storedSpan = 0;
    r.oldest = 0;
    r.headOffset = 0;
    PublishRing();
    // Stored last, because the ring may be written to from this point on and everything above must
    // be in place.
    r.state.store(1);
    return true;
}

// Adds one block and keeps the stored frames. On failure the ring's blocks, table and stamps stay
// as they were, and only the memory flag changes. allowed is not raised here.
bool CRecorder::ExpandPretriggerBuffer() {
    SPretriggerRing& r = d->m_ring;
    CRecordMemoryLimit& budget = CRecordMemoryLimit::instance();
    if (!budget.TryReserveMemory(r.blockSize)) {
        r.memoryLimitExceeded = true;
        PublishRing();
        return false;
    }
    CPreallocator& preallocator = CPreallocator::instance();
    const std::uint64_t n = r.blockCount;
    const std::uint64_t fpb = r.framesPerBlock;
    auto* table = static_cast<void**>(preallocator.Alloc(&d->m_sparePretriggerTable, (n + 1) * 8));
    void* block = table ? preallocator.Alloc(&d->m_spareBlock, r.blockSize) : nullptr;
    if (!block) {
        // Undoes the reservation made above, since the block it was meant for was not obtained.
        budget.UnreserveMemory(r.blockSize);
        if (table)
            tyx::virtFree(table, (n + 1) * 8);
        ResyncTableStream(&d->m_sparePretriggerTable, n);
        r.memoryLimitExceeded = true;
        PublishRing();
        return false;
    }
    // The block holding the oldest frame comes first, the new block last.
    const std::uint64_t k = r.oldest / fpb;
    // With 4 blocks of 16 frames and the oldest frame at 37, k is 2 and the new order is 2, 3, 0,
    // 1, new. Only pointers move; the frames stay where they are.
    std::memcpy(table, r.blocks + k, (n - k) * sizeof(void*));
    std::memcpy(table + (n - k), r.blocks, k * sizeof(void*));
    table[n] = block;

    const std::uint64_t shift = k * fpb;
    auto* stamps = new std::uint64_t[r.capacity + fpb]();
    // The stamps are rotated by the same whole blocks, so each one keeps matching its frame's
    // slot.
    std::memcpy(stamps, r.stamps + shift, (r.capacity - shift) * sizeof(std::uint64_t));
    std::memcpy(stamps + (r.capacity - shift), r.stamps, shift * sizeof(std::uint64_t));
    delete[] r.stamps;
    tyx::virtFree(r.blocks, r.tableSize);
    r.stamps = stamps;
    r.blocks = table;
    r.tableSize = (n + 1) * 8;

    r.blockCount = n + 1;
    r.capacity += fpb;
    // Continuing the example with 40 frames stored, oldest goes from 37 to 5 and writeIndex from
    // 13 to 45, which is the same slot in the moved block. This relies on the newest frames not
    // having wrapped into the oldest frame's block, which the block held back ensures.
    r.oldest %= fpb;
    r.writeIndex = (r.oldest + r.stored) % r.capacity;
    tyx::lockAlloc(r.blockSize);
    r.lockedBytes += r.blockSize;
    r.memoryLimitExceeded = false;
    PublishRing();
    return true;
}

void CRecorder::EnablePretrigger() {
    SPretriggerRing& r = d->m_ring;
    if (r.state.load() != 0)
        return;
    if (r.absorbed) {
        // The acquisition buffer owns the ring's old blocks: take fresh ones for the same target.
        const std::uint64_t target = r.target;
        // Copied out first, because the setup's release zeroes these fields before it would use
        // them.
        const std::uint32_t frameSize = r.frameSize;
        const std::uint32_t deadTime = r.deadTime;
        const std::uint64_t spanLimit = r.spanLimit;
        if (SetupPretriggerBuffer(true, target, frameSize, deadTime))
            r.spanLimit = spanLimit;
        return;
    }
    // The blocks are reused, but frames stored before the ring was turned off are dropped.
    r.stored = 0;
    r.writeIndex = 0;
    r.storedSpan = 0;
    r.oldest = 0;
    r.headOffset = 0;
    PublishRing();
    r.state.store(1);
}

// Returns whether the ring was on. The blocks stay allocated, so EnablePretrigger can restart
// without a new setup unless they were absorbed.
bool CRecorder::DisablePretrigger() {
    if (d->m_ring.state.load() == 0)
        return false;
    StopRing(d->m_ring.state);
    return true;
}

} // namespace tyx::ir

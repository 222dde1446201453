// The acquisition buffer: preparing, growing and freeing it, and the queue addressing.
#include "tyx/ir/Recorder.h"
#include "tyx/ir/internal/RecorderPrivate.h"

#include "RecorderGeometry.h"
#include "tyx/Memory.h"
#include "tyx/ir/RecordMemoryLimit.h"

#include <QThread>

#include <cstring>

namespace tyx::ir {

std::uint64_t AllocateBlocks(void** table, std::uint64_t wanted, std::uint64_t blockSize) {
    CRecordMemoryLimit& budget = CRecordMemoryLimit::instance();
    std::uint64_t present = 0;
    for (; present < wanted; ++present) {
        if (!budget.TryReserveMemory(blockSize))
            break;
        void* block = tyx::virtAlloc(blockSize);
        if (!block) {
            budget.UnreserveMemory(blockSize);
            break;
        }
        table[present] = block;
    }
    return present;
}

unsigned char* CRecorder::BufferSlot(const SRecordBufferState* layout, std::uint64_t k) const {
    return static_cast<unsigned char*>(layout->blocks[k / layout->framesPerBlock]) +
           (k % layout->framesPerBlock) * layout->slotSize;
}

unsigned char* CRecorder::RingSlot(std::uint64_t k) const {
    return static_cast<unsigned char*>(d->m_ring.blocks[k / d->m_ring.framesPerBlock]) +
           (k % d->m_ring.framesPerBlock) * d->m_ring.slotSize;
}

unsigned char* CRecorder::QueueSlot(const SRecordBufferState* layout, std::uint64_t position) const {
    if (layout->headFrames == 0)
        return BufferSlot(layout, position % layout->frameCapacity);
    const std::uint64_t p = position % layout->totalFrames;
    if (p < layout->headFrames)
        return RingSlot((p + d->m_ring.oldest) % d->m_ring.capacity);
    return BufferSlot(layout, p - layout->headFrames);
}

// Brings a table stream back to one pointer more than the table now holds, after a growth took a
// table that does not fit (a failed growth, or one that absorbed the pre-trigger ring).
void CRecorder::ResyncTableStream(CPreallocator::SState* stream, std::uint64_t blocks) {
    CPreallocator::instance().SetSize(stream, (blocks + 1) * 8, 8);
}

bool CRecorder::PrepareAcquireBuffer(unsigned int frameSize, unsigned long long frames,
                                     unsigned long long& got, bool ring) {
    const SSlotGeometry g = SlotGeometry(frameSize);
    const std::uint64_t wanted = BlocksFor(frames, g.framesPerBlock);
    auto* layout = new SRecordBufferState{.blocks = nullptr,
                                          .blockCount = static_cast<std::uint32_t>(wanted),
                                          .frameCapacity = g.framesPerBlock * wanted,
                                          .tableSize = wanted * 8,
                                          .headFrames = 0,
                                          .totalFrames = g.framesPerBlock * wanted,
                                          .frameSize = frameSize,
                                          .slotSize = g.slotSize,
                                          .blockSize = g.blockSize,
                                          .framesPerBlock = g.framesPerBlock,
                                          .ring = ring};
    d->m_lockedBytes = g.blockSize * wanted + layout->tableSize;
    d->m_writeIndex = 0;

    auto fail = [&](std::uint64_t present) {
        CRecordMemoryLimit& budget = CRecordMemoryLimit::instance();
        for (std::uint64_t i = 0; i < present; ++i) {
            tyx::virtFree(layout->blocks[i], g.blockSize);
            budget.UnreserveMemory(g.blockSize);
        }
        if (layout->blocks)
            tyx::virtFree(layout->blocks, layout->tableSize);
        tyx::lockFree(d->m_lockedBytes);
        d->m_lockedBytes = 0;
        delete layout;
        got = 0;
        return false;
    };

    tyx::lockAlloc(d->m_lockedBytes);
    layout->blocks = static_cast<void**>(tyx::virtAlloc(layout->tableSize));
    if (!layout->blocks)
        return fail(0);

    const std::uint64_t present = AllocateBlocks(layout->blocks, wanted, g.blockSize);
    // A buffer that needs one block and has it is whole; a partial buffer needs two blocks.
    if (present < wanted && present < 2)
        return fail(present);
    if (present == wanted) {
        d->m_status.memoryLimitExceeded = false;
    } else {
        const std::uint64_t missing = wanted - present;
        layout->blockCount = static_cast<std::uint32_t>(present);
        layout->frameCapacity = g.framesPerBlock * present;
        layout->totalFrames = layout->frameCapacity;
        tyx::lockFree(g.blockSize * missing);
        d->m_lockedBytes -= g.blockSize * missing;
        d->m_status.memoryLimitExceeded = true;
    }
    d->m_queued.store(0);
    d->m_readIndex = 0;
    d->m_status.queueSize = layout->frameCapacity;
    d->m_status.queueUsed = ring;
    d->m_status.memoryUsed = layout->frameCapacity * g.slotSize;
    d->m_acquireBuffer.exchange(layout, std::memory_order_acq_rel);
    ResyncTableStream(&d->m_spareAcquireTable, layout->blockCount);
    got = layout->frameCapacity;
    return true;
}

bool CRecorder::PrepareAcquireBuffer(unsigned int frameSize, unsigned long long frames, bool ring) {
    unsigned long long got = 0;
    if (!PrepareAcquireBuffer(frameSize, frames, got, ring))
        return false;
    if (got < frames) {
        FreeAcquireBuffer();
        return false;
    }
    return true;
}

void CRecorder::FreeAcquireBuffer() {
    CRecordMemoryLimit& budget = CRecordMemoryLimit::instance();
    // A packet whose record step loaded the layout before it was taken out may still store into
    // it (the step holds no lock): nothing is freed or reset before that step has ended. The
    // exchange and the flag's load are sequentially consistent, as the intake's raise and load
    // are, so a step that was not seen here loads no layout.
    SRecordBufferState* layout = d->m_acquireBuffer.exchange(nullptr);
    while (d->m_intakeInBuffer.load())
        QThread::yieldCurrentThread();
    // The layout owns every block in its table: blocks it took over from the pre-trigger ring
    // came with their reservation, and the ring no longer frees them.
    if (layout) {
        for (std::uint32_t i = 0; i < layout->blockCount; ++i) {
            tyx::virtFree(layout->blocks[i], layout->blockSize);
            budget.UnreserveMemory(layout->blockSize);
        }
        d->m_retired.push_back(layout);
    }
    for (std::size_t i = 0; i < d->m_retired.size(); ++i) {
        tyx::virtFree(d->m_retired[i]->blocks, d->m_retired[i]->tableSize);
        delete d->m_retired[i];
    }
    d->m_retired.clear();
    if (d->m_lockedBytes)
        tyx::lockFree(d->m_lockedBytes);
    d->m_lockedBytes = 0;
    d->m_writeIndex = 0;
    d->m_queued.store(0);
    d->m_readIndex = 0;
    d->m_status.memoryUsed = 0;
}

bool CRecorder::ExpandAcquireBuffer(SRecordBufferState*& layout, long unread) {
    CRecordMemoryLimit& budget = CRecordMemoryLimit::instance();
    const std::uint64_t blockSize = layout->blockSize;
    if (!budget.TryReserveMemory(blockSize))
        return false;
    CPreallocator& preallocator = CPreallocator::instance();
    const std::uint64_t fpb = layout->framesPerBlock;

    if (!layout->ring) {
        const std::uint64_t n = layout->blockCount;
        auto* table = static_cast<void**>(preallocator.Alloc(&d->m_spareAcquireTable, (n + 1) * 8));
        void* block = table ? preallocator.Alloc(&d->m_spareBlock, blockSize) : nullptr;
        if (!block) {
            budget.UnreserveMemory(blockSize);
            if (table)
                tyx::virtFree(table, (n + 1) * 8);
            ResyncTableStream(&d->m_spareAcquireTable, n);
            return false;
        }
        std::memcpy(table, layout->blocks, n * sizeof(void*));
        table[n] = block;
        tyx::virtFree(layout->blocks, layout->tableSize);
        layout->blocks = table;
        layout->tableSize = (n + 1) * 8;
        layout->blockCount = static_cast<std::uint32_t>(n + 1);
        layout->frameCapacity += fpb;
        layout->totalFrames += fpb;
        d->m_status.queueSize = layout->frameCapacity + layout->headFrames;
        d->m_status.memoryUsed = layout->frameCapacity * layout->slotSize;
        tyx::lockAlloc(blockSize);
        d->m_lockedBytes += blockSize;
        return true;
    }

    // Ring mode. While the old layout still has head frames, the new one takes the pre-trigger
    // ring's blocks into its own table: the ring is off while a record holds it, and it gets fresh
    // blocks when it is enabled again (no block is ever owned by both).
    const SRecordBufferState* old = layout;
    const bool absorb = old->headFrames > 0 && !d->m_ring.absorbed && d->m_ring.framesPerBlock == fpb &&
                        d->m_ring.blockSize == blockSize;
    const std::uint64_t ringBlocks = absorb ? d->m_ring.blockCount : 0;
    const std::uint64_t oldBlocks = ringBlocks + old->blockCount;
    const std::uint64_t newBlocks = oldBlocks + 1;
    // The spare table is one pointer larger than the old layout's own; a table that also takes the
    // ring's blocks is made here.
    auto* table = static_cast<void**>(absorb ? tyx::virtAlloc(newBlocks * 8)
                                             : preallocator.Alloc(&d->m_spareAcquireTable, newBlocks * 8));
    void* block = table ? preallocator.Alloc(&d->m_spareBlock, blockSize) : nullptr;
    if (!block) {
        budget.UnreserveMemory(blockSize);
        if (table)
            tyx::virtFree(table, newBlocks * 8);
        ResyncTableStream(&d->m_spareAcquireTable, old->blockCount);
        return false;
    }

    // Unwrapped write position and oldest unread position, counted from the record's start.
    const std::uint64_t w = d->m_recordHeadOffset + d->m_status.framesAcquired +
                            d->m_status.pretriggerFrames + d->m_status.posttriggerFrames;
    const std::uint64_t u = w - static_cast<std::uint64_t>(unread);
    const std::uint64_t newCapacity = newBlocks * fpb;
    const std::uint64_t oldFirst = (u % old->totalFrames) / fpb;
    const std::uint64_t newFirst = (u % newCapacity) / fpb;
    const std::uint64_t ringFirst = ringBlocks ? d->m_ring.oldest / fpb : 0;
    for (std::uint64_t j = 0; j < oldBlocks; ++j) {
        const std::uint64_t k = (j + oldFirst) % oldBlocks; // old queue block
        void* source =
            k < ringBlocks ? d->m_ring.blocks[(k + ringFirst) % ringBlocks] : old->blocks[k - ringBlocks];
        table[(j + newFirst) % newBlocks] = source;
    }
    table[(oldBlocks + newFirst) % newBlocks] = block;

    auto* fresh = new SRecordBufferState(*old);
    fresh->blocks = table;
    fresh->blockCount = static_cast<std::uint32_t>(newBlocks);
    fresh->frameCapacity = newCapacity;
    fresh->tableSize = newBlocks * 8;
    fresh->headFrames = 0;
    fresh->totalFrames = newCapacity;
    if (absorb) {
        // The ring's blocks and their reservation now belong to the buffer; its table stays
        // readable for a writer still on the old layout until the ring is rebuilt.
        d->m_ring.absorbed = true;
        const std::uint64_t moved = d->m_ring.blockSize * ringBlocks;
        d->m_ring.lockedBytes -= moved;
        d->m_lockedBytes += moved;
        ResyncTableStream(&d->m_spareAcquireTable, newBlocks);
        PublishRing();
    }
    d->m_retired.push_back(layout);
    d->m_acquireBuffer.exchange(fresh, std::memory_order_acq_rel);
    layout = fresh;
    d->m_writeIndex = ((w % fresh->totalFrames) / fpb) * fpb + (d->m_writeIndex % fpb);
    d->m_status.queueSize = newCapacity;
    d->m_status.memoryUsed = newCapacity * fresh->slotSize;
    tyx::lockAlloc(blockSize);
    d->m_lockedBytes += blockSize;
    return true;
}

} // namespace tyx::ir

#pragma once
// tyx::ir::CRecorder, the recorder of a live source: keeps the frames of a record in large memory
// blocks counted against the process-wide record memory budget, and the latest frames before a
// record in a pre-trigger ring.
//
// Every stored frame occupies one slot: the raw frame's bytes followed by its 64-bit time stamp
// (10 µs units). Memory comes in blocks of 32 MiB rounded down to whole slots; a slot larger than
// 32 MiB gets a block of its own. The acquisition buffer grows while frames arrive (recording to
// memory) or serves as a ring queue between the camera and the file writer (recording to disk),
// whose first positions may lie in the pre-trigger ring (queue addressing, QueueSlot).
//
// Threads: the GUI and record worker threads prepare and free the acquisition buffer under the
// buffer lock (a spin flag); the camera's acquisition thread grows both buffers with blocks and
// tables that the preallocator made in the background, and waits for no mutex. A replaced layout
// stays valid until the buffer is freed, so a file writer may still map its read index through it.
// The pre-trigger ring's state doubles as its lock: 2 while the acquisition thread stores into it.
#include "tyx/Array.h"
#include "tyx/ir/Preallocator.h"
#include "tyx/ir/RealtimeListener.h"
#include "tyx/ir/RecordBufferState.h"
#include "tyx/ir/RecordOptions.h"
#include "tyx/ir/RecordStatus.h"
#include "tyxir/Export.h"

#include <atomic>
#include <cstdint>

namespace tyx::reduce {
class CReduceObjectArray;
}

namespace tyx::ir {

class TYXIR_EXPORT CRecorder {
public:
    using ERecordMode = tyx::ir::ERecordMode;
    using ERecordType = tyx::ir::ERecordType;
    using EPretriggerRecordType = tyx::ir::EPretriggerRecordType;
    using EPretriggerLimitType = tyx::ir::EPretriggerLimitType;
    using SRecordOptions = tyx::ir::SRecordOptions;
    using SPretriggerOptions = tyx::ir::SPretriggerOptions;
    using SFileNameOptions = tyx::ir::SFileNameOptions;
    using SRecordStatus = tyx::ir::SRecordStatus;
    using SPretriggerStatus = tyx::ir::SPretriggerStatus;

    // Bytes of memory per block before rounding down to whole slots.
    static constexpr std::uint64_t kBlockBytes = 33554432;

    // The listener may be null: every call to it is then skipped.
    CRecorder(tyx::reduce::CReduceObjectArray* reduceObjects, IRecordListener* listener);
    ~CRecorder();
    CRecorder(const CRecorder&) = delete;
    CRecorder& operator=(const CRecorder&) = delete;

    SRecordOptions recordOptions() const { return m_recordOptions; }
    SPretriggerOptions pretriggerOptions() const { return m_pretriggerOptions; }
    SPretriggerOptions posttriggerOptions() const { return m_posttriggerOptions; }
    SFileNameOptions fileNameOptions() const { return m_fileNameOptions; }
    // Accepted only while no buffer is prepared.
    void setRecordOptions(const SRecordOptions& options);
    void setPosttriggerOptions(const SPretriggerOptions& options);
    void setFileNameOptions(const SFileNameOptions& options);
    // Rebuilds the pre-trigger ring when the options differ; accepted in every state.
    void setPretriggerOptions(const SPretriggerOptions& options);

    // The measured camera rate in frames per second, and the raw frame's bytes.
    float frameRate() const { return m_frameRate; }
    unsigned int frameSize() const { return m_frameSize; }
    // A copy, with the queued frames and the buffer's memory refreshed.
    SRecordStatus recordStatus();

    // The acquisition buffer for the current options: strict refuses a buffer that got fewer
    // frames than asked for; a buffer of fewer than two blocks (when it needs more) is refused
    // always. False when a buffer is already prepared.
    bool Prepare() { return PrepareEx(true); }
    bool PrepareEx(bool strict);
    // Frees a prepared buffer; refused while disconnected, recording or acquiring.
    bool Unprepare();
    // The same without those three tests.
    bool UnprepareEx();
    bool isPrepared() const { return m_prepareState.load() != 0; }
    void LockAcquireBuffers();
    void UnlockAcquireBuffers();

    // Called with the buffer lock held. got is the frame capacity obtained.
    bool PrepareAcquireBuffer(unsigned int frameSize, unsigned long long frames, unsigned long long& got,
                              bool ring);
    // The same, freeing the buffer and answering false when fewer than frames were obtained.
    bool PrepareAcquireBuffer(unsigned int frameSize, unsigned long long frames, bool ring);
    void FreeAcquireBuffer();
    // One block more, on the acquisition thread; unread is the number of queued frames (ring
    // mode). In ring mode layout is replaced by the new layout. False, changing nothing, when the
    // budget refuses the block or no table or block can be had.
    bool ExpandAcquireBuffer(SRecordBufferState*& layout, long unread);

    bool SetupPretriggerBuffer(bool enabled, unsigned long long frames, unsigned int frameSize,
                               unsigned int deadTime);
    bool ExpandPretriggerBuffer();
    void EnablePretrigger();
    bool DisablePretrigger();

    SPretriggerStatus pretriggerStatus() const;
    // Frames that the memory left to recording would still hold, and that the whole budget holds.
    std::uint64_t GuessMaxFramesPossible() const;
    std::uint64_t TotalMaxFramesPossible() const;

    // The slot of queue position p in the layout: below its head frames in the pre-trigger ring,
    // then in its blocks.
    unsigned char* QueueSlot(const SRecordBufferState* layout, std::uint64_t position) const;

private:
    friend struct SRecorderProbe; // the tests reach the buffer members through it

    // The pre-trigger ring; its state is the lock of the rest.
    struct SPretriggerRing {
        std::atomic<std::uint32_t> state{0}; // 0 off, 1 taking frames, 2 busy storing
        std::uint64_t blockSize = 0;
        std::uint64_t blockCount = 0;
        std::uint32_t framesPerBlock = 0;
        std::uint64_t capacity = 0;
        std::uint64_t allowed = 0; // the most frames it may hold now
        std::uint64_t target = 0;  // what it was asked to hold
        std::uint64_t stored = 0;
        std::uint32_t frameSize = 0;
        std::uint64_t slotSize = 0;
        void** blocks = nullptr;
        std::uint64_t tableSize = 0;     // bytes the block table was allocated with
        std::uint64_t* stamps = nullptr; // one per slot, mirroring the slots' stamps
        std::uint64_t lockedBytes = 0;
        std::uint64_t writeIndex = 0;
        std::uint32_t deadTime = 0; // ms
        std::uint32_t lastTick = 0;
        std::uint32_t elapsed = 0;    // ms
        std::uint64_t spanLimit = 0;  // 10 µs units; 0 when sized by frame count
        std::uint64_t storedSpan = 0; // 10 µs units, newest stamp − oldest
        std::uint64_t oldest = 0;
        std::uint64_t headOffset = 0;
        bool memoryLimitExceeded = false;
        // A ring-mode growth took the blocks (and their reservation) into the acquisition buffer;
        // the table still maps them for a writer on an older layout, but the ring no longer owns
        // them and gets fresh blocks before it takes frames again.
        bool absorbed = false;
    };

    void SetBufferFrameSize(unsigned int frameSize);
    void RebuildPretrigger(const SPretriggerOptions& options);
    void ReleasePretrigger();
    void ResyncTableStream(CPreallocator::SState* stream, std::uint64_t blocks);
    unsigned char* RingSlot(std::uint64_t k) const;
    unsigned char* BufferSlot(const SRecordBufferState* layout, std::uint64_t k) const;

    tyx::reduce::CReduceObjectArray* m_reduceObjects;
    IRecordListener* m_listener;
    SRecordOptions m_recordOptions;
    SRecordStatus m_status;
    SPretriggerOptions m_pretriggerOptions;
    SPretriggerOptions m_posttriggerOptions;
    SFileNameOptions m_fileNameOptions;
    bool m_recording = false;

    // The acquisition buffer.
    std::atomic<SRecordBufferState*> m_acquireBuffer{nullptr};
    tyx::TArray<SRecordBufferState*> m_retired;
    std::uint64_t m_blockSize = 0;
    std::uint32_t m_framesPerBlock = 0;
    std::uint32_t m_bufferFrameSize = 0;
    std::uint64_t m_bufferSlotSize = 0;
    std::uint64_t m_lockedBytes = 0;
    std::uint64_t m_writeIndex = 0;
    bool m_ringMode = false;
    std::atomic<std::uint64_t> m_queued{0};
    std::uint64_t m_readIndex = 0;
    std::atomic<std::uint32_t> m_acquireState{0}; // 0 idle, 1 start requested, 2 acquiring
    std::uint64_t m_recordTargetFrames = 0;

    SPretriggerRing m_ring;
    std::uint64_t m_posttriggerTargetFrames = 0;

    CPreallocator::SState m_spareBlock;
    CPreallocator::SState m_sparePretriggerTable;
    CPreallocator::SState m_spareAcquireTable;

    std::atomic<std::uint32_t> m_prepareState{0}; // 0 not prepared, 1 prepared, 2 claimed
    bool m_connected = false;
    float m_frameRate = 0.0f;
    std::uint32_t m_frameSize = 0;
    std::atomic<std::uint32_t> m_bufferLock{0};
};

} // namespace tyx::ir

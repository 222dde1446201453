#pragma once
// tyx::ir::CPreallocator, the one background service of the process that keeps memory blocks
// ready for the camera threads. For each registered allocation stream it makes the next block in
// advance, so that growing a recording buffer on a camera's acquisition thread takes a finished
// block instead of calling the system allocator. It also keeps a few spare buffer-state records.
//
// Calling order for a stream: a zero SState, AddState, SetSize, then Alloc as often as needed, and
// RemoveState before the SState is destroyed. A block from Alloc belongs to the caller, who
// releases it with tyx::virtFree and its size; successive blocks of a stream grow by its step.
//
// Alloc and SetSize take only the stream's spin flag, never a mutex, so the acquisition thread
// waits at most for the few instructions a holder keeps the flag (or for the block the thread is
// making for that very stream). Requests to the thread are counted in one atomic that the thread
// waits on, so a request made while the thread goes to sleep is never lost.
#include "tyx/ir/RecordBufferState.h"
#include "tyxir/Export.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace tyx::ir {

class TYXIR_EXPORT CPreallocator {
public:
    // One allocation stream, owned by its user. All zeros: no block, nothing to prepare.
    struct SState {
        std::atomic<std::uint8_t> spin{0};         // 0 free, 1 held
        std::atomic<void*> pending{nullptr};       // a block ready to hand out
        std::atomic<std::uint64_t> size{0};        // bytes of the next block; 0 prepares nothing
        std::atomic<std::uint64_t> step{0};        // added to size for every block made
        std::atomic<std::uint64_t> pendingSize{0}; // bytes the pending block was made with
    };

    // Built on the first call from any thread; its thread starts then and ends at process exit.
    static CPreallocator& instance();
    ~CPreallocator();
    CPreallocator(const CPreallocator&) = delete;
    CPreallocator& operator=(const CPreallocator&) = delete;

    void AddState(SState* state);
    // Unregisters the stream and releases its pending block; the state must not be used again.
    void RemoveState(SState* state);
    // A new size drops a pending block of the old size; the same size keeps it, whatever the step.
    void SetSize(SState* state, std::size_t size, std::size_t step);
    // The pending block, or one made at once on the caller's thread; null when that failed.
    void* Alloc(SState* state);
    // The pending block when it was made with exactly size bytes, else one of that size made at
    // once (a pending block of another size stays). For callers whose stream may have been
    // resized meanwhile by another thread: the block they get always has the size they need.
    void* Alloc(SState* state, std::size_t size);
    // A buffer-state record the caller owns (and deletes); a spare one is not zero-filled.
    SRecordBufferState* AllocBufferState();

private:
    static constexpr std::size_t kSpares = 8;

    CPreallocator();
    void ThreadProc();
    void Sweep();
    void Request();
    static void Lock(SState* state);
    static void Unlock(SState* state);

    std::mutex m_listLock; // guards m_states; the thread holds it for a whole sweep
    std::vector<SState*> m_states;
    // Refill requests not yet served; -1 ends the thread. The thread sleeps on it (atomic wait).
    std::atomic<std::int32_t> m_requests{0};
    std::mutex m_spareLock; // guards the spare stack; its count is also read without the lock
    SRecordBufferState* m_spares[kSpares] = {};
    std::atomic<std::uint64_t> m_spareCount{0};
    std::thread m_thread;
};

} // namespace tyx::ir

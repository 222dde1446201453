#include "tyx/ir/Preallocator.h"

#include "tyx/Memory.h"

#include <QThread>

#include <algorithm>
#include <unistd.h>

namespace tyx::ir {

namespace {

// Writes one byte of every page, so that the thread that later fills the block takes no
// first-touch page faults.
void TouchPages(void* block, std::uint64_t bytes) {
    static const long page = std::max(::sysconf(_SC_PAGESIZE), 1L);
    auto* p = static_cast<volatile unsigned char*>(block);
    for (std::uint64_t offset = 0; offset < bytes; offset += static_cast<std::uint64_t>(page))
        p[offset] = 0;
}

} // namespace

CPreallocator& CPreallocator::instance() {
    static CPreallocator preallocator;
    return preallocator;
}

CPreallocator::CPreallocator() : m_thread([this] { ThreadProc(); }) {}

CPreallocator::~CPreallocator() {
    // Pending blocks of streams still registered, and the spare records, stay: the process ends.
    m_requests.exchange(-1);
    m_requests.notify_all();
    m_thread.join();
}

void CPreallocator::Lock(SState* state) {
    std::uint8_t expected = 0;
    while (!state->spin.compare_exchange_weak(expected, 1, std::memory_order_acquire)) {
        expected = 0;
        QThread::yieldCurrentThread();
    }
}

void CPreallocator::Unlock(SState* state) {
    state->spin.exchange(0, std::memory_order_release);
}

void CPreallocator::Request() {
    // A request after the end was asked for must not revive the counter: the thread is leaving.
    std::int32_t n = m_requests.load();
    while (n >= 0 && !m_requests.compare_exchange_weak(n, n + 1)) {
    }
    m_requests.notify_one();
}

void CPreallocator::ThreadProc() {
    std::unique_lock<std::mutex> list(m_listLock);
    for (;;) {
        std::int32_t n = m_requests.load();
        while (n <= 0) {
            if (n < 0)
                return;
            // The wait returns at once when the counter is no longer n, so a request made between
            // the look and the sleep is served.
            list.unlock();
            m_requests.wait(n);
            list.lock();
            n = m_requests.load();
        }
        m_requests.fetch_sub(1);
        Sweep();
        if (m_spareCount.load() >= kSpares)
            continue;
        // The spare lock is taken only without the list lock, and released after it is taken
        // again.
        list.unlock();
        std::unique_lock<std::mutex> spare(m_spareLock);
        for (std::uint64_t n = m_spareCount.load(); n < kSpares; n = m_spareCount.load()) {
            m_spares[n] = new SRecordBufferState;
            m_spareCount.store(n + 1);
        }
        list.lock();
        spare.unlock();
    }
}

void CPreallocator::Sweep() {
    for (SState* state : m_states) {
        if (state->pending.load(std::memory_order_acquire) || state->size.load() == 0)
            continue;
        Lock(state);
        const std::uint64_t size = state->size.load();
        if (size != 0 && !state->pending.load(std::memory_order_relaxed)) {
            void* block = tyx::virtAlloc(size);
            // A failed block leaves nothing pending; the size still grows and a later sweep tries
            // again.
            if (block) {
                TouchPages(block, size);
                state->pendingSize.store(size);
                state->pending.store(block, std::memory_order_release);
            }
            state->size.store(size + state->step.load());
        }
        Unlock(state);
    }
}

void CPreallocator::AddState(SState* state) {
    std::lock_guard<std::mutex> list(m_listLock);
    m_states.push_back(state);
    Request();
}

void CPreallocator::RemoveState(SState* state) {
    {
        std::lock_guard<std::mutex> list(m_listLock);
        m_states.erase(std::remove(m_states.begin(), m_states.end(), state), m_states.end());
    }
    if (void* block = state->pending.load(std::memory_order_acquire))
        tyx::virtFree(block, state->pendingSize.load());
}

void CPreallocator::SetSize(SState* state, std::size_t size, std::size_t step) {
    Lock(state);
    void* block = state->pending.load(std::memory_order_relaxed);
    if (size != state->size.load() && block) {
        tyx::virtFree(block, state->pendingSize.load());
        state->pending.store(nullptr, std::memory_order_relaxed);
    }
    state->size.store(size);
    state->step.store(step);
    Request();
    Unlock(state);
}

void* CPreallocator::Alloc(SState* state) {
    Lock(state);
    void* block = state->pending.exchange(nullptr, std::memory_order_acq_rel);
    if (block) {
        // The thread grew size when it made this block; it now makes the next one.
        Request();
    } else {
        const std::uint64_t size = state->size.load();
        block = tyx::virtAlloc(size);
        state->size.store(size + state->step.load());
    }
    Unlock(state);
    return block;
}

void* CPreallocator::Alloc(SState* state, std::size_t size) {
    Lock(state);
    void* block = state->pending.load(std::memory_order_acquire);
    if (block && state->pendingSize.load() == size) {
        state->pending.store(nullptr, std::memory_order_relaxed);
        Request();
    } else {
        block = tyx::virtAlloc(size);
    }
    Unlock(state);
    return block;
}

SRecordBufferState* CPreallocator::AllocBufferState() {
    std::lock_guard<std::mutex> spare(m_spareLock);
    if (const std::uint64_t n = m_spareCount.load(); n > 0) {
        SRecordBufferState* record = m_spares[n - 1];
        m_spareCount.store(n - 1);
        Request();
        return record;
    }
    return new SRecordBufferState{};
}

} // namespace tyx::ir

#pragma once
// Replacement malloc, calloc, realloc, aligned_alloc and posix_memalign that count every heap
// allocation of the program, for tests that show a path allocates nothing: operator new, the
// system's arrays (tyx::Alloc) and Qt all take their memory through them. Each forwards to the C
// library's own allocator, whose free releases what they give. Include it in one source file of a
// test program only: it defines the replacements, which a program may have once. Under a
// sanitizer, which brings its own allocator, only operator new is counted.
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace tyx::test {
// Heap allocations made since the program started (reallocations that may move included).
inline std::atomic<long> g_heapAllocations{0};
// Those of them made by threads while their t_countedThread was true: for a test whose subject runs
// on threads it knows (a task arena's, marked by an observer of the arena) while other threads of
// the process allocate on their own. A thread a library starts does its start-up allocations
// whenever the scheduler first runs it, which on a busy machine may be in the middle of what the
// test counts. Initial-exec, so that reading the flag inside malloc calls nothing.
inline std::atomic<long> g_countedThreadAllocations{0};
[[gnu::tls_model("initial-exec")]] inline thread_local bool t_countedThread = false;

inline void CountAllocation() {
    g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
    if (t_countedThread)
        g_countedThreadAllocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace tyx::test

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

[[gnu::noinline]] void* operator new(std::size_t size) {
    tyx::test::CountAllocation();
    if (void* p = std::malloc(size != 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}

#else

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

void* malloc(std::size_t size) noexcept {
    tyx::test::CountAllocation();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    tyx::test::CountAllocation();
    return __libc_calloc(count, size);
}

void* realloc(void* p, std::size_t size) noexcept {
    tyx::test::CountAllocation();
    return __libc_realloc(p, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    tyx::test::CountAllocation();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    tyx::test::CountAllocation();
    void* p = __libc_memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}
}

#endif

#pragma once
// A replacement global operator new that counts every allocation of the program, for tests that
// show a path allocates nothing. Include it in one source file of a test program only: it defines
// the replacement, which a program may have once.
#include <atomic>
#include <cstdlib>
#include <new>

namespace tyx::test {
// Allocations made through operator new since the program started.
inline std::atomic<long> g_allocations{0};
} // namespace tyx::test

// The library's own operator delete frees what malloc gave. Kept out of line, so that the compiler
// does not take the pair for malloc and delete.
[[gnu::noinline]] void* operator new(std::size_t size) {
    tyx::test::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size != 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}

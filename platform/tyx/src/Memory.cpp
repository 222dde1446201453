#include "tyx/Memory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

namespace tyx {

void* Alloc(std::size_t bytes) {
    return std::malloc(bytes == 0 ? 1 : bytes);
}

void* Realloc(void* block, std::size_t bytes) {
    return std::realloc(block, bytes == 0 ? 1 : bytes);
}

void Free(void* block) {
    std::free(block);
}

namespace {
constexpr std::size_t kLargePageBytes = std::size_t{2} << 20;
}

void* virtAlloc(std::size_t bytes) {
    if (bytes == 0)
        return nullptr;
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    // Blocks of several megabytes (frame queues) are streamed through whole: large pages spare
    // them a page fault per 4 KiB on first use and most of the TLB misses after. A kernel without
    // them refuses the advice, which changes nothing else.
    if (bytes >= kLargePageBytes)
        ::madvise(p, bytes, MADV_HUGEPAGE);
    return p;
}

void virtFree(void* block, std::size_t bytes) {
    if (block && bytes)
        ::munmap(block, bytes);
}

namespace {
std::atomic<std::size_t> g_lockedBytes{0};
}

bool lockAlloc(std::size_t bytes) {
    g_lockedBytes.fetch_add(bytes, std::memory_order_relaxed);
    return true;
}

void lockFree(std::size_t bytes) {
    std::size_t current = g_lockedBytes.load(std::memory_order_relaxed);
    while (!g_lockedBytes.compare_exchange_weak(current, current > bytes ? current - bytes : 0,
                                                std::memory_order_relaxed))
        ;
}

std::size_t lockedBytes() {
    return g_lockedBytes.load(std::memory_order_relaxed);
}

} // namespace tyx

extern "C" {

void* tyxAlloc(size_t bytes) {
    return tyx::Alloc(bytes);
}

char* tyxStrDup(const char* text) {
    if (!text)
        return nullptr;
    const size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(tyx::Alloc(n));
    if (copy)
        std::memcpy(copy, text, n);
    return copy;
}

void tyxFree(void* block) {
    tyx::Free(block);
}
}

#pragma once
// Raw allocation of the core library. Every block comes from the C heap; a null answer means the
// request could not be met, and a failed Realloc keeps the old block untouched.
#include <cstddef>

namespace tyx {

void* Alloc(std::size_t bytes);
void* Realloc(void* block, std::size_t bytes); // null block allocates
void Free(void* block);                        // null is accepted

// Page-granular blocks; freed with the size they were allocated with.
void* virtAlloc(std::size_t bytes);
void virtFree(void* block, std::size_t bytes);

// The locked-memory allowance: callers that keep large blocks resident (acquisition buffers)
// announce their bytes with lockAlloc and give them back with lockFree; lockedBytes answers the
// sum still announced. The count never goes below 0. Safe from any thread.
bool lockAlloc(std::size_t bytes);
void lockFree(std::size_t bytes);
std::size_t lockedBytes();

} // namespace tyx

extern "C" {
// Allocation for C callers; released with tyxFree.
void* tyxAlloc(size_t bytes);
char* tyxStrDup(const char* text);
void tyxFree(void* block);
}

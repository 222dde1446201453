#pragma once
// Raw allocation of the core library. Every block comes from the C heap; a null answer means the
// request could not be met, and a failed Realloc keeps the old block untouched.
#include "tyx/Export.h"
#include <cstddef>

namespace tyx {

TYX_EXPORT void* Alloc(std::size_t bytes);
TYX_EXPORT void* Realloc(void* block, std::size_t bytes); // null block allocates
TYX_EXPORT void Free(void* block);                        // null is accepted

// Page-granular blocks; freed with the size they were allocated with.
TYX_EXPORT void* virtAlloc(std::size_t bytes);
TYX_EXPORT void virtFree(void* block, std::size_t bytes);

// The locked-memory allowance: callers that keep large blocks resident (acquisition buffers)
// announce their bytes with lockAlloc and give them back with lockFree; lockedBytes answers the
// sum still announced. The count never goes below 0. Safe from any thread.
TYX_EXPORT bool lockAlloc(std::size_t bytes);
TYX_EXPORT void lockFree(std::size_t bytes);
TYX_EXPORT std::size_t lockedBytes();

} // namespace tyx

extern "C" {
// Allocation for C callers; released with tyxFree.
TYX_EXPORT void* tyxAlloc(size_t bytes);
TYX_EXPORT char* tyxStrDup(const char* text);
TYX_EXPORT void tyxFree(void* block);
}

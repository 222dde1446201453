// The SDK's allocation pair over the C heap: the tool carries the NUC-file code without the SDK
// library, and that code hands out tables allocated with malloc.
#include "kdw/kdwRegistry.h"

#include <cstdlib>

extern "C" void* kdwAlloc(uint32_t size) {
    return std::malloc(size ? size : 1);
}

extern "C" void kdwFree(void* p) {
    std::free(p);
}

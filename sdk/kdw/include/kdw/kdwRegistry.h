#pragma once
// Creating, finding and destroying SDK handles, and the allocation and error-text helpers, for C
// callers. An SDK handle is a token of the registry: it is valid from the factory's answer until
// kdwDestroy and is never handed out again in the process, so a stale handle answers 0xFFFFFFFF
// from every function instead of reaching a camera created later.
#include "kdw/Export.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct resSResTree;

// A handle over an open resource-tree connection, which stays the caller's: destroying the handle
// leaves it open. ".system.ready" must read true (else that read's code, or 0xFFFFFFFF when it
// reads false); then the detector constants are read, and their failure is answered unless bit 0
// of flags is set. *out is the new handle with 0 and NULL otherwise; a NULL out answers 0xFFFFFFFF.
KDWSDK_EXPORT uint32_t kdwCreateResTree(void** out, struct resSResTree* tree);
KDWSDK_EXPORT uint32_t kdwCreateResTreeEx(void** out, struct resSResTree* tree, uint32_t flags);

// Unregisters the handle at once (later calls with it answer 0xFFFFFFFF); the back-end is deleted
// when the last call in progress on it returns. Always 0, also for NULL and unknown handles.
KDWSDK_EXPORT uint32_t kdwDestroy(void* handle);

// The first registered resource-tree handle over tree, or NULL.
KDWSDK_EXPORT void* kdwFromResTree(struct resSResTree* tree);
// The tree below a resource-tree handle; NULL for other handles and unknown ones.
KDWSDK_EXPORT struct resSResTree* kdwGetResTree(void* handle);

// Plain heap blocks (also the lookup tables of kdwSCalInfo), released with kdwFree.
KDWSDK_EXPORT void* kdwAlloc(uint32_t size);
KDWSDK_EXPORT void kdwFree(void* p);

// The static text of a result code: "reserrOk", "reserrFailed" for 0xFFFFFFFF (-1), ...,
// "reserrUnknown" for codes without one.
KDWSDK_EXPORT const char* kdwErrorToString(int32_t code);

#ifdef __cplusplus
}
#endif

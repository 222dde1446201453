#pragma once
// Enumerated values over a resource tree for C callers: a node that holds the text of an
// enumeration, read and written through a caller's conversion functions (the kdw...Enum and
// kdw...Text pairs of kdwEnums.h fit them).
#include "kdw/Export.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Reads the node's text (tree is a resSResTree*) and converts it with toValue: 0 and the value in
// *out, the tree's code when the read fails, -1 with *out untouched when toValue answers -1 (or an
// argument is NULL).
KDWSDK_EXPORT int resGetEnum(void* tree, const char* path, uint8_t* out, int (*toValue)(const char*));

// Writes the text toText gives for value (with the notify flag set) and answers the write's code;
// -1 without writing when toText answers NULL (or an argument is NULL).
KDWSDK_EXPORT int resSetEnum(void* tree, const char* path, int value, const char* (*toText)(int));

#ifdef __cplusplus
}
#endif

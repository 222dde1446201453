#pragma once
// The resource-tree nodes of a factory calibration, for callers that read them themselves: the path
// of a calibration's field, and a string node read into a caller's buffer.
#include "kdw/Export.h"

#include <cstdint>

struct resSResTree;

// Writes ".system.calib.cals." tag "." field into buffer and answers buffer. Paths are at most 511
// characters: a tag and field that would make a longer one (or a NULL tag or field) leave buffer
// empty, so that a buffer of 512 bytes always suffices. A NULL buffer answers NULL.
KDWSDK_EXPORT char* _kdwResourceForCal(char* buffer, const char* tag, const char* field);

// Reads the string node path of tree into buffer: the text with its terminator only when its length
// plus one is less than size, else 0xFFFFFFFF with buffer untouched; a failed read answers the
// tree's code. A NULL tree or path gives 0xFFFFFFFF.
KDWSDK_EXPORT std::uint32_t _kdwGetString(resSResTree* tree, const char* path, char* buffer, int size);

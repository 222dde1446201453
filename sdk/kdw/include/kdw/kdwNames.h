#pragma once
// The name rules of the camera's stores and the filter-name table. Usable from C and C++.
//
// The rules examine bytes up to the NUL, and only byte 32 counts as a blank; each answers 0 when the
// text passes and 0xFFFFFFFF when it does not, also for NULL. A file name (a state name is one) is
// non-empty, does not begin with a blank and holds none of / \ : * ? " < > |. A camera file path
// is non-empty, not blanks only and holds none of : * ? " < > |; its slashes separate its parts.
// kdwIsValidCalTag writes whether the tag is a valid file name and always answers 0.
//
// kdwGetFilterName gives the constant text of a filter id of the fixed table (ids 0 to 63; every
// other id "I AM ERROR"); the caller neither changes nor frees it. kdwGetFilterNameEx asks the
// camera whether it keeps filter information (its code is answered when that fails); with it, the
// camera's name of the id modulo 256 is the answer, without it the fixed text of the id's low 8 bits,
// copied with its NUL only when size exceeds its length plus one, else 0xFFFFFFFF with the buffer
// untouched.
#include "kdw/Export.h"

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

KDWSDK_EXPORT uint32_t kdwIsValidFileName(const char* name);
KDWSDK_EXPORT uint32_t kdwIsValidStateName(const char* name);
KDWSDK_EXPORT uint32_t kdwIsValidFilePath(const char* path);
KDWSDK_EXPORT uint32_t kdwIsValidCalTag(const char* tag, bool* valid);

KDWSDK_EXPORT const char* kdwGetFilterName(uint8_t id);
KDWSDK_EXPORT uint32_t kdwGetFilterNameEx(void* handle, int id, char* buffer, int size);

#ifdef __cplusplus
}
#endif

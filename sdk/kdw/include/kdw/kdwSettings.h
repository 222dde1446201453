#pragma once
// The setting functions with logic of their own in the C layer: whether a camera has more than one
// gain level and the names of its levels, and the header mode of the transport the camera is
// attached by. Usable from C and C++.
//
// kdwGetHasFPAGainLevels writes false before it looks the handle up, so an unregistered handle
// (0xFFFFFFFF) and a failing count both leave false. The gain-level names depend on the readout
// type, read on every call: readout types 10, 16, 17 and 18 have "High" and "Low", 19 and 20 "High",
// "Med" and "Low", all others none (2, not supported); a level outside its row gives 166. A name is
// copied only when size is greater than its length plus one, compared signed, else 0xFFFFFFFF with
// the buffer untouched.
//
// kdwGetHeaderMode and kdwSetHeaderMode read whether the transport-layer type is available and
// then the type, each through its own dispatch function, and use the header mode of that transport
// (0 GigE, 1 CameraLink, 3 CoaXPress). Without a transport-layer type, or for any other type, the
// getter reports mode 0 (header line and image) with 0 and the setter answers 2 (not supported).
#include "kdw/Export.h"

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

KDWSDK_EXPORT uint32_t kdwGetHasFPAGainLevels(void* handle, bool* has);
KDWSDK_EXPORT uint32_t kdwGetGainLevelsAreNamed(void* handle, bool* named);
KDWSDK_EXPORT uint32_t kdwGetGainLevelName(void* handle, uint8_t level, char* buffer, int size);

KDWSDK_EXPORT uint32_t kdwGetHeaderMode(void* handle, uint8_t* mode);
KDWSDK_EXPORT uint32_t kdwSetHeaderMode(void* handle, uint8_t mode);

#ifdef __cplusplus
}
#endif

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
//
// kdwGetNUCPreset reduces the NUC preset flags (kdwGetNUCPresets) to one preset: exactly one set
// flag is answered as it is; none set writes preset 0's flag alone, two or more the lowest set one
// alone (kdwSetNUCPresets), and that preset is answered. A failing read or write is answered with
// the preset unwritten. kdwSetNUCPreset sets the one flag of a preset 0 to 3; a preset above 3
// answers 2 (not supported) before the handle is looked up. Each step is an exported call with a
// look-up of its own, so another thread may change the flags between the read and the write.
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

KDWSDK_EXPORT uint32_t kdwGetNUCPreset(void* handle, uint8_t* preset);
KDWSDK_EXPORT uint32_t kdwSetNUCPreset(void* handle, uint8_t preset);

#ifdef __cplusplus
}
#endif

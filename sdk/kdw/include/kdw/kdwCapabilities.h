#pragma once
// What a connected camera offers, from its board type, camera type and main application version,
// and the constant overlay palette. Usable from C and C++.
//
// The functions that take a handle read the codes they need through the dispatch functions
// (kdwGetCameraType, kdwGetBoardType, kdwGetMainAppVersion, kdwGetFocusPresent), each a registry
// look-up of its own, in the order given here; the first failing read's code is the answer and the
// output stays untouched. A version counts as "3.4 or later" when its major number is above 3, or
// 3 with a minor number of at least 4; the build number is never looked at.
#include "kdw/Export.h"
#include "kdw/kdwTypes.h"

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Temperature sensors by camera type: front panel and air gap on all but 7, chassis on 7 alone,
// internal on none of 7, 11, 12, 15, 16 and 17. Each reads the camera type only.
KDWSDK_EXPORT uint32_t kdwGetHasFrontPanelTemperature(void* handle, bool* has);
KDWSDK_EXPORT uint32_t kdwGetHasAirGapTemperature(void* handle, bool* has);
KDWSDK_EXPORT uint32_t kdwGetHasInternalTemperature(void* handle, bool* has);
KDWSDK_EXPORT uint32_t kdwGetHasChassisTemperature(void* handle, bool* has);
// Camera types 7 and 20 have one; otherwise boards 3 and 4 answer with kdwGetFocusPresent (its
// code included), every other board false.
KDWSDK_EXPORT uint32_t kdwGetHasLensTemperature(void* handle, bool* has);
// Board type, version, camera type: board 3 at 3.4 or later, or camera type 20.
KDWSDK_EXPORT uint32_t kdwGetTriLevelSyncSourceAvailable(void* handle, bool* available);

// One board-type read on one reference: update rate and temporal filter on board 0 alone, bilinear
// zoom on every board but 3. The flag means nothing unless the answer is 0.
KDWSDK_EXPORT uint32_t kdwGetVideoUpdateRateAvailable(void* handle, bool* available);
KDWSDK_EXPORT uint32_t kdwGetVideoTemporalFilterAvailable(void* handle, bool* available);
KDWSDK_EXPORT uint32_t kdwGetVideoZoomBilinearAvailable(void* handle, bool* available);
// Board 3 at 3.4 or later; the version is read on every board.
KDWSDK_EXPORT uint32_t kdwIsXRefresh(void* handle, bool* xRefresh);
// Board type, then kdwIsXRefresh: false on board 4 and on an X-refresh camera.
KDWSDK_EXPORT uint32_t kdwGetVideoPositionWritable(void* handle, bool* writable);
// No camera has a video margin: both answer 166 without looking at the handle.
KDWSDK_EXPORT uint32_t kdwGetVideoMargin(void* handle);
KDWSDK_EXPORT uint32_t kdwSetVideoMargin(void* handle);

// Board type, then version (on every board): false on board 4 and on board 3 at 3.4 or later.
KDWSDK_EXPORT uint32_t kdwGetVideoOverlayTextColorsAvailable(void* handle, bool* available);
// One look-up, then the lens control type: lens states for types 1 (QYJ) and 2 (Drosk) alone.
KDWSDK_EXPORT uint32_t kdwGetHasLensStatesFunctionality(void* handle, bool* has);
// One look-up, then the board type: the method can be chosen on every board but 2.
KDWSDK_EXPORT uint32_t kdwGetBadPixelCorrectionMethodAvailable(void* handle, bool* available);

// Fills palette[0..255] with the overlay palette and answers 0; the handle is not looked at.
KDWSDK_EXPORT uint32_t kdwGetVideoOverlayPalette(void* handle, kdwSRGB* palette);
KDWSDK_EXPORT void _kdwSetRGB(kdwSRGB* color, unsigned char red, unsigned char green, unsigned char blue);

#ifdef __cplusplus
}
#endif

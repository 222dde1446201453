#pragma once
/* Flat C functions over the camera finder (tyx::cam::CCameraFinder). A handle is a finder that
 * tyxcamCameraFinder_Alloc makes and tyxcamCameraFinder_Free releases. Calling order: Alloc,
 * optionally the switches, Find (blocks until the search has ended; Cancel may come from another
 * thread meanwhile), then size and at; further searches may follow; finally Free. No exception
 * leaves these functions: a failure answers null, false or nothing. */
#include "tyx/cam/CameraInfoC.h"
#include "tyx/cam/Export.h"

#ifdef __cplusplus
#include <cstdint>
namespace tyx::cam {
class CCameraFinder;
}
typedef tyx::cam::CCameraFinder tyxcamCameraFinder;
extern "C" {
#else
#include <stdbool.h>
#include <stdint.h>
typedef struct tyxcamCameraFinder tyxcamCameraFinder;
#endif

/* A new finder; null only when it cannot be made. */
TYXCAM_EXPORT tyxcamCameraFinder* tyxcamCameraFinder_Alloc(void);
/* Destroys the finder and its results; null is ignored. */
TYXCAM_EXPORT void tyxcamCameraFinder_Free(tyxcamCameraFinder* finder);
/* Searches with the camera types named in cameraNames, separated by "\n" (null or "" for every
 * type), over the interfaces that kinds selects (1 command, 2 video, 4 both, 8 emulators only).
 * True when a camera was found; false also when the search could not run. */
TYXCAM_EXPORT bool tyxcamCameraFinder_Find(tyxcamCameraFinder* finder, const char* cameraNames,
                                           unsigned kinds);
TYXCAM_EXPORT void tyxcamCameraFinder_Cancel(tyxcamCameraFinder* finder);
/* The number of results of the last search. */
TYXCAM_EXPORT uint32_t tyxcamCameraFinder_size(tyxcamCameraFinder* finder);
/* A new copy of result index, released with tyxcamCameraInfo_Free; null past the end or when the
 * copy cannot be made. */
TYXCAM_EXPORT tyxcamCameraInfo* tyxcamCameraFinder_at(tyxcamCameraFinder* finder, uint32_t index);
/* The process-wide switches; they take no handle. */
TYXCAM_EXPORT bool tyxcamCameraFinder_enableEmulators(void);
TYXCAM_EXPORT void tyxcamCameraFinder_setEnableEmulators(bool on);
TYXCAM_EXPORT bool tyxcamCameraFinder_enableAutomationCameras(void);
TYXCAM_EXPORT void tyxcamCameraFinder_setEnableAutomationCameras(bool on);

#ifdef __cplusplus
}
#endif

#pragma once
/* Flat C functions over camera descriptions (tyx::cam::SCameraInfo), for callers that cannot use
 * the class. A handle is a description that these functions allocate; every handle is released
 * with tyxcamCameraInfo_Free. No exception leaves these functions: a failure answers null or
 * false. */
#include "tyx/cam/Export.h"

#ifdef __cplusplus
namespace tyx::cam {
struct SCameraInfo;
}
typedef tyx::cam::SCameraInfo tyxcamCameraInfo;
extern "C" {
#else
#include <stdbool.h>
typedef struct tyxcamCameraInfo tyxcamCameraInfo;
#endif

/* A new default description; null when it cannot be made. */
TYXCAM_EXPORT tyxcamCameraInfo* tyxcamCameraInfo_Alloc(void);
/* Destroys and frees a description; null is ignored. */
TYXCAM_EXPORT void tyxcamCameraInfo_Free(tyxcamCameraInfo* info);
/* A new copy; null for a null handle or when the copy cannot be made. */
TYXCAM_EXPORT tyxcamCameraInfo* tyxcamCameraInfo_Clone(const tyxcamCameraInfo* info);
/* A new copy of the identity text, released with tyxFree; null for a null handle. */
TYXCAM_EXPORT char* tyxcamCameraInfo_identity(const tyxcamCameraInfo* info);
/* Saves the description as XML at path through the default file system; true on success. */
TYXCAM_EXPORT bool tyxcamCameraInfo_Save(const tyxcamCameraInfo* info, const char* path);
/* Loads the description at path into the existing record; false, with the record unchanged,
 * when the file cannot be read or is not a description. */
TYXCAM_EXPORT bool tyxcamCameraInfo_Load(tyxcamCameraInfo* info, const char* path);

#ifdef __cplusplus
}
#endif

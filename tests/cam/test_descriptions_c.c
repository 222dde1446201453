/* A C caller of the camera-description functions: proves the header and the exported names work
 * from C. Answers 0 on success, otherwise the number of the first check that failed. */
#include "tyx/cam/CameraInfoC.h"

#include <string.h>

/* The core library's release function for C callers (its header is C++). */
void tyxFree(void* block);

int RunCameraInfoFromC(const char* path, const char* missingPath) {
    tyxcamCameraInfo* info = tyxcamCameraInfo_Alloc();
    if (!info)
        return 1;
    char* identity = tyxcamCameraInfo_identity(info);
    if (!identity || strcmp(identity, "Unknown") != 0)
        return 2;
    tyxFree(identity);
    if (!tyxcamCameraInfo_Save(info, path))
        return 3;
    tyxcamCameraInfo* clone = tyxcamCameraInfo_Clone(info);
    if (!clone || clone == info)
        return 4;
    if (!tyxcamCameraInfo_Load(clone, path))
        return 5;
    if (tyxcamCameraInfo_Load(clone, missingPath))
        return 6;
    if (tyxcamCameraInfo_Clone(NULL) || tyxcamCameraInfo_identity(NULL))
        return 7;
    if (tyxcamCameraInfo_Save(NULL, path) || tyxcamCameraInfo_Load(NULL, path) ||
        tyxcamCameraInfo_Load(info, NULL))
        return 8;
    tyxcamCameraInfo_Free(clone);
    tyxcamCameraInfo_Free(info);
    tyxcamCameraInfo_Free(NULL);
    return 0;
}

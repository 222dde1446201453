/* A C caller of the camera-finder functions: proves the header and the exported names work from
 * C. Answers 0 on success, otherwise the number of the first check that failed. The discovery
 * test plug-in is loaded by the caller; its cameras are listed in plugins/DiscoveryPlugin.cpp. */
#include "tyx/cam/CameraFinderC.h"

#include <stddef.h>

int RunCameraFinderFromC(void) {
    tyxcamCameraFinder* finder = tyxcamCameraFinder_Alloc();
    if (!finder)
        return 1;
    /* Every camera type: six cameras while emulators are off. */
    if (!tyxcamCameraFinder_Find(finder, NULL, 3) || tyxcamCameraFinder_size(finder) != 6)
        return 2;
    if (!tyxcamCameraFinder_Find(finder, "", 3) || tyxcamCameraFinder_size(finder) != 6)
        return 3;
    /* Two types joined by a line feed. */
    if (!tyxcamCameraFinder_Find(finder, "TestSolo\nTestCooled", 3) || tyxcamCameraFinder_size(finder) != 4)
        return 4;
    tyxcamCameraInfo* last = tyxcamCameraFinder_at(finder, 3);
    if (!last)
        return 5;
    tyxcamCameraInfo_Free(last);
    if (tyxcamCameraFinder_at(finder, 4) != NULL || tyxcamCameraFinder_at(finder, 0xFFFFFFFFu) != NULL)
        return 6;
    /* No registered type of that name: nothing, and the previous results are gone. */
    if (tyxcamCameraFinder_Find(finder, "Nope", 3) || tyxcamCameraFinder_size(finder) != 0)
        return 7;
    /* A cancel before the search does not stop it. */
    tyxcamCameraFinder_Cancel(finder);
    if (!tyxcamCameraFinder_Find(finder, "TestSolo", 3) || tyxcamCameraFinder_size(finder) != 3)
        return 8;
    /* The switches are process-wide and take no handle. */
    tyxcamCameraFinder_setEnableEmulators(true);
    if (!tyxcamCameraFinder_enableEmulators())
        return 9;
    if (!tyxcamCameraFinder_Find(finder, NULL, 3) || tyxcamCameraFinder_size(finder) != 7)
        return 10;
    tyxcamCameraFinder_setEnableEmulators(false);
    tyxcamCameraFinder_setEnableAutomationCameras(false);
    if (tyxcamCameraFinder_enableAutomationCameras())
        return 11;
    tyxcamCameraFinder_setEnableAutomationCameras(true);
    tyxcamCameraFinder_Free(finder);
    tyxcamCameraFinder_Free(NULL);
    return 0;
}

/* A C caller of the camera and controller functions: proves the headers and the exported names
 * work from C. Each function answers 0 on success, otherwise the number of the first check that
 * failed. The caller has loaded the emulated test camera plug-in and switched emulators on. */
#include "tyx/cam/CameraC.h"
#include "tyx/cam/CameraFinderC.h"
#include "tyx/cam/ControllerC.h"

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

void tyxFree(void* block);

enum { kWidth = 320, kHeight = 256, kFrameBytes = kWidth * kHeight * 2 };

int RunFreeNullFromC(void) {
    tyxcamCamera_Free(NULL);
    tyxcamController_Free(NULL);
    tyxcamgicGenICam_Free(NULL);
    tyxcamCameraInfo_Free(NULL);
    tyxcamCamera_BufferFree(NULL);
    tyxcamCamera_UnitsFree(NULL);
    tyxcamCamera_ObjectParametersFree(NULL);
    tyxcamControllerDataModeArray_Free(NULL);
    tyxcamControllerSequencingModeArray_Free(NULL);
    tyxcamControllerWindowSizeArray_Free(NULL);
    tyxcamControllerFactoryCalibrationArray_Free(NULL);
    tyxcamControllerDoubleArray_Free(NULL);
    return 0;
}

static tyxcamCameraInfo* FindEmu(void) {
    tyxcamCameraInfo* info = NULL;
    tyxcamCameraFinder* finder = tyxcamCameraFinder_Alloc();
    if (!finder)
        return NULL;
    tyxcamCameraFinder_setEnableEmulators(true);
    if (tyxcamCameraFinder_Find(finder, "TestEmuCamera", 7) && tyxcamCameraFinder_size(finder) == 1)
        info = tyxcamCameraFinder_at(finder, 0);
    tyxcamCameraFinder_Free(finder);
    return info;
}

int RunCameraFromC(void) {
    tyxcamCamera* camera = tyxcamCamera_Alloc();
    if (!camera)
        return 1;
    /* Not connected: no comm device, an empty controller box that every forwarder refuses. */
    if (tyxcamCamera_isConnected(camera) || tyxcamCamera_commId(camera) != 0xFFFFFFFFu)
        return 2;
    tyxcamController* empty = tyxcamCamera_controller(camera);
    uint8_t presets = 0;
    if (!empty || tyxcamController_GetNumberOfPresets(empty, &presets) ||
        tyxcamController_uniqueIdentity(empty))
        return 3;
    tyxcamController_Free(empty);
    if (tyxcamController_GetNumberOfPresets(NULL, &presets))
        return 4;

    tyxcamCameraInfo* info = FindEmu();
    if (!info)
        return 5;
    tyxcamCamera_setCameraInfo(camera, info);
    tyxcamCameraInfo_Free(info);

    /* The command channel only: nothing streams. */
    tyxcamCamera_setTimeout(camera, 0);
    if (!tyxcamCamera_Connect(camera, false) || !tyxcamCamera_isConnected(camera))
        return 6;
    if (tyxcamCamera_GrabFrame(camera, -1))
        return 7;

    /* Both channels, streaming. */
    tyxcamCamera_setTimeout(camera, 3000);
    if (!tyxcamCamera_Connect(camera, true))
        return 8;
    uint16_t width = 0, height = 0;
    tyxcamGuid pixelType;
    uint32_t tap = 99;
    if (!tyxcamCamera_GetFrameSize(camera, &width, &height, &pixelType, &tap) || width != kWidth ||
        height != kHeight || tap != 0)
        return 9;
    width = height = 0;
    if (!tyxcamCamera_GetImageSize(camera, &width, &height) || width != kWidth || height != kHeight)
        return 10;

    tyxcamController* controller = tyxcamCamera_controller(camera);
    if (!controller || !tyxcamController_GetNumberOfPresets(controller, &presets) || presets != 4)
        return 11;
    if (!tyxcamController_SetFrameRate(controller, 0, 500.0, true))
        return 12;
    double rate = 0.0;
    if (!tyxcamController_GetFrameRate(controller, 0, &rate) || rate != 500.0)
        return 13;
    char* identity = tyxcamController_uniqueIdentity(controller);
    if (!identity || strcmp(identity, "Emu0") != 0)
        return 14;
    tyxFree(identity);
    /* The base's one data mode; index past the end answers 0. */
    tyxcamControllerDataModeArray* modes = NULL;
    if (!tyxcamController_GetDataModes(controller, &modes) ||
        tyxcamControllerDataModeArray_size(modes) != 1 || tyxcamControllerDataModeArray_at(modes, 0) != 0 ||
        tyxcamControllerDataModeArray_at(modes, 1) != 0)
        return 15;
    tyxcamControllerDataModeArray_Free(modes);
    /* No window sizes and no integration times: false and a null array. */
    tyxcamControllerWindowSizeArray* sizes = (tyxcamControllerWindowSizeArray*)&sizes;
    if (tyxcamController_GetWindowSizes(controller, &sizes) || sizes != NULL)
        return 16;
    tyxcamControllerDoubleArray* times = (tyxcamControllerDoubleArray*)&times;
    if (tyxcamController_GetIntegrationTimes(controller, &times) || times != NULL)
        return 17;
    tyxcamControllerDoubleArray* rates = NULL;
    if (!tyxcamController_GetFrameRates(controller, 0, &rates) ||
        tyxcamControllerDoubleArray_size(rates) != 4 || tyxcamControllerDoubleArray_at(rates, 2) != 100.0 ||
        tyxcamControllerDoubleArray_at(rates, 4) != 0.0)
        return 18;
    tyxcamControllerDoubleArray_Free(rates);
    int32_t geometry = 5;
    if (!tyxcamController_GetTapGeometry(controller, "CameraLink", &geometry) || geometry != 0)
        return 19;

    /* Grabs: a processed frame, then a raw one copied at an offset. */
    if (!tyxcamCamera_GrabFrame(camera, -1) || !tyxcamCamera_hasGrabbedFrame(camera) ||
        tyxcamCamera_isSuperframe(camera))
        return 20;
    if (tyxcamCamera_width(camera) != kWidth || tyxcamCamera_height(camera) != kHeight ||
        tyxcamCamera_numPixels(camera) != (uint32_t)kWidth * kHeight || tyxcamCamera_dataType(camera) != 3)
        return 21;
    tyxcamBuffer* original = tyxcamCamera_original(camera);
    if (!original || !tyxcamCamera_BufferData(original) ||
        tyxcamCamera_BufferSize(original) != kWidth * kHeight || tyxcamCamera_BufferDataType(original) != 3)
        return 22;
    tyxcamCamera_BufferFree(original);
    unsigned char* memory = (unsigned char*)malloc(kFrameBytes + 16);
    if (!memory)
        return 23;
    const int copied = tyxcamCamera_GrabFrameRaw(camera, memory, 16, kFrameBytes, -1);
    const int wrongSize = tyxcamCamera_GrabFrameRaw(camera, memory, 0, kFrameBytes - 1, -1);
    free(memory);
    if (!copied || wrongSize)
        return 24;
    /* 300 is tested as the byte 44: no such sub-frame. */
    tyxcamBuffer* sub = tyxcamCamera_subframe(camera, 300);
    if (!sub || tyxcamCamera_BufferData(sub) != NULL)
        return 25;
    tyxcamCamera_BufferFree(sub);
    /* No object parameters on this camera. */
    if (tyxcamCamera_objectParameters(camera) != NULL)
        return 26;
    void* data = NULL;
    uint32_t size = 0;
    if (!tyxcamCamera_SaveInfoFileMem(camera, &data, &size, 0) || !data || size == 0)
        return 27;
    tyxFree(data);

    tyxcamCamera_Disconnect(camera);
    if (tyxcamCamera_isConnected(camera) || tyxcamCamera_commId(camera) != 0xFFFFFFFFu)
        return 28;
    /* The controller box outlives the connection and the camera. */
    tyxcamCamera_Free(camera);
    presets = 0;
    if (!tyxcamController_GetNumberOfPresets(controller, &presets) || presets != 4)
        return 29;
    tyxcamController_Free(controller);
    return 0;
}

#pragma once
/* Flat C functions over the camera object (tyx::cam::CCamera), for programs and script bindings
 * that cannot use the class.
 *
 * A handle is made by tyxcamCamera_Alloc and deleted by tyxcamCamera_Free; every other function
 * needs a valid handle. Boxes hand shared objects out: a box holds one reference of its own, so
 * the object lives at least as long as the box. Controller boxes are released with
 * tyxcamController_Free (ControllerC.h), GenICam boxes with tyxcamgicGenICam_Free, buffer boxes
 * with tyxcamCamera_BufferFree and object-parameter boxes with
 * tyxcamCamera_ObjectParametersFree; tyxcamCamera_units arrays with tyxcamCamera_UnitsFree.
 *
 * No exception leaves these functions: an exception is logged and the function answers false,
 * null, 0 or nothing. Presets pass as int, narrowed to a signed 8-bit value (-1 any preset, -2 a
 * superframe). */
#include "tyx/cam/CameraInfoC.h"
#include "tyx/cam/Export.h"

#ifdef __cplusplus
#include <cstdint>
extern "C" {
#else
#include <stdbool.h>
#include <stdint.h>
#endif

typedef struct tyxcamCamera tyxcamCamera;
/* A box of tyx::TSharedPtr<tyx::cam::IController>. */
typedef struct tyxcamController tyxcamController;
/* A box of tyx::TSharedPtr<tyx::cam::gic::IGenICam>. */
typedef struct tyxcamGenICam tyxcamGenICam;
/* A box of tyx::TSharedPtr<tyx::ITypedBuffer>. */
typedef struct tyxcamBuffer tyxcamBuffer;
/* A box of tyx::TSharedPtr<tyx::reduce::CObjectParametersReduceObject>. */
typedef struct tyxcamObjectParameters tyxcamObjectParameters;
/* A tyx::TArray<tyx::EUnit>. */
typedef struct tyxcamUnits tyxcamUnits;
/* The layout of tyx::SGuid. */
typedef struct tyxcamGuid {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
} tyxcamGuid;

/* Life and connection. */
TYXCAM_EXPORT tyxcamCamera* tyxcamCamera_Alloc(void);
TYXCAM_EXPORT void tyxcamCamera_Free(tyxcamCamera* camera);
/* Connects from the stored description; with video it also opens the video channel and starts
 * continuous acquisition. */
TYXCAM_EXPORT bool tyxcamCamera_Connect(tyxcamCamera* camera, bool video);
TYXCAM_EXPORT void tyxcamCamera_Disconnect(tyxcamCamera* camera);
TYXCAM_EXPORT bool tyxcamCamera_isConnected(tyxcamCamera* camera);
/* A new copy of the description (tyxcamCameraInfo_Free). */
TYXCAM_EXPORT tyxcamCameraInfo* tyxcamCamera_cameraInfo(tyxcamCamera* camera);
TYXCAM_EXPORT void tyxcamCamera_setCameraInfo(tyxcamCamera* camera, const tyxcamCameraInfo* info);
TYXCAM_EXPORT bool tyxcamCamera_SaveCameraInfo(tyxcamCamera* camera, const char* path);
TYXCAM_EXPORT bool tyxcamCamera_LoadCameraInfo(tyxcamCamera* camera, const char* path);
/* A box of the controller; the box is empty when the camera is not connected. */
TYXCAM_EXPORT tyxcamController* tyxcamCamera_controller(tyxcamCamera* camera);
TYXCAM_EXPORT tyxcamGenICam* tyxcamCamera_genICam(tyxcamCamera* camera);
/* Releases a GenICam box (also declared with the GenICam facade); null is ignored. */
TYXCAM_EXPORT void tyxcamgicGenICam_Free(void* handle);
/* 0xFFFFFFFF without a comm device. */
TYXCAM_EXPORT uint32_t tyxcamCamera_commId(tyxcamCamera* camera);
/* The comm device's resource tree (a resSResTree*); null without one. */
TYXCAM_EXPORT void* tyxcamCamera_resTree(tyxcamCamera* camera);
TYXCAM_EXPORT uint32_t tyxcamCamera_timeout(tyxcamCamera* camera);
TYXCAM_EXPORT void tyxcamCamera_setTimeout(tyxcamCamera* camera, uint32_t ms);

/* Geometry, units and frames. */
TYXCAM_EXPORT bool tyxcamCamera_GetFrameSize(tyxcamCamera* camera, uint16_t* width, uint16_t* height,
                                             tyxcamGuid* pixelType, uint32_t* tap);
TYXCAM_EXPORT bool tyxcamCamera_GetImageSize(tyxcamCamera* camera, uint16_t* width, uint16_t* height);
TYXCAM_EXPORT tyxcamUnits* tyxcamCamera_units(tyxcamCamera* camera);
TYXCAM_EXPORT uint32_t tyxcamCamera_UnitsSize(const tyxcamUnits* units);
/* The unit at index; 12 (no unit) past the end. */
TYXCAM_EXPORT int32_t tyxcamCamera_UnitsAt(const tyxcamUnits* units, uint32_t index);
TYXCAM_EXPORT void tyxcamCamera_UnitsFree(tyxcamUnits* units);
TYXCAM_EXPORT bool tyxcamCamera_SetUnit(tyxcamCamera* camera, int32_t unit, int32_t tempType);
TYXCAM_EXPORT void tyxcamCamera_GetUnit(tyxcamCamera* camera, int32_t* unit, int32_t* tempType);
TYXCAM_EXPORT bool tyxcamCamera_StartAcquire(tyxcamCamera* camera);
TYXCAM_EXPORT void tyxcamCamera_EndAcquire(tyxcamCamera* camera);
TYXCAM_EXPORT void tyxcamCamera_Flush(tyxcamCamera* camera);
/* Copies the next raw frame of preset to base + offset when it has exactly size bytes. */
TYXCAM_EXPORT bool tyxcamCamera_GrabFrameRaw(tyxcamCamera* camera, void* base, uint64_t offset, uint32_t size,
                                             int preset);
TYXCAM_EXPORT bool tyxcamCamera_GrabFrame(tyxcamCamera* camera, int preset);
TYXCAM_EXPORT bool tyxcamCamera_LoadFrame(tyxcamCamera* camera, void* base, uint64_t offset, uint32_t size);
TYXCAM_EXPORT bool tyxcamCamera_UpdateFrame(tyxcamCamera* camera);
TYXCAM_EXPORT tyxcamBuffer* tyxcamCamera_original(tyxcamCamera* camera);
TYXCAM_EXPORT tyxcamBuffer* tyxcamCamera_adjusted(tyxcamCamera* camera);
TYXCAM_EXPORT tyxcamBuffer* tyxcamCamera_final(tyxcamCamera* camera);
TYXCAM_EXPORT tyxcamBuffer* tyxcamCamera_status(tyxcamCamera* camera);
TYXCAM_EXPORT tyxcamBuffer* tyxcamCamera_subframeMap(tyxcamCamera* camera);
/* Empty box when n, as an unsigned byte, is not below the number of presets. */
TYXCAM_EXPORT tyxcamBuffer* tyxcamCamera_subframe(tyxcamCamera* camera, int n);
/* Reading a buffer box: its data (null for an empty box), sample type and sample count. */
TYXCAM_EXPORT void* tyxcamCamera_BufferData(tyxcamBuffer* buffer);
TYXCAM_EXPORT int32_t tyxcamCamera_BufferDataType(const tyxcamBuffer* buffer);
TYXCAM_EXPORT uint32_t tyxcamCamera_BufferSize(const tyxcamBuffer* buffer);
TYXCAM_EXPORT void tyxcamCamera_BufferFree(tyxcamBuffer* buffer);
TYXCAM_EXPORT uint8_t tyxcamCamera_preset(tyxcamCamera* camera);
TYXCAM_EXPORT uint16_t tyxcamCamera_width(tyxcamCamera* camera);
TYXCAM_EXPORT uint16_t tyxcamCamera_height(tyxcamCamera* camera);
TYXCAM_EXPORT uint32_t tyxcamCamera_numPixels(tyxcamCamera* camera);
TYXCAM_EXPORT bool tyxcamCamera_hasGrabbedFrame(tyxcamCamera* camera);
TYXCAM_EXPORT bool tyxcamCamera_isSuperframe(tyxcamCamera* camera);
TYXCAM_EXPORT int32_t tyxcamCamera_dataType(tyxcamCamera* camera);
/* The hook answers a heap-allocated tyx::TSharedPtr<tyx::ITypedBuffer> that the camera takes
 * over; null restores the library's allocation. */
TYXCAM_EXPORT void tyxcamCamera_setAllocator(tyxcamCamera* camera,
                                             void* (*hook)(int32_t dataType, uint32_t count));

/* Reduce objects, ROIs, object parameters and info files. */
TYXCAM_EXPORT void* tyxcamCamera_reduceObjects(tyxcamCamera* camera);
TYXCAM_EXPORT void* tyxcamCamera_rois(tyxcamCamera* camera);
TYXCAM_EXPORT bool tyxcamCamera_canChangeObjectParameters(tyxcamCamera* camera);
/* Null when there are no object parameters. */
TYXCAM_EXPORT tyxcamObjectParameters* tyxcamCamera_objectParameters(tyxcamCamera* camera);
TYXCAM_EXPORT void tyxcamCamera_setObjectParameters(tyxcamCamera* camera,
                                                    const tyxcamObjectParameters* parameters);
TYXCAM_EXPORT void tyxcamCamera_ObjectParametersFree(tyxcamObjectParameters* parameters);
TYXCAM_EXPORT void tyxcamCamera_ResetObjectParameters(tyxcamCamera* camera);
TYXCAM_EXPORT bool tyxcamCamera_SaveInfoFile(tyxcamCamera* camera, const char* path, uint32_t flags);
/* On success *data is a block from tyxAlloc (released with tyxFree) of *size bytes; on failure
 * null and 0. */
TYXCAM_EXPORT bool tyxcamCamera_SaveInfoFileMem(tyxcamCamera* camera, void** data, uint32_t* size,
                                                uint32_t flags);

/* Notifications. */
TYXCAM_EXPORT void tyxcamCamera_SetFrameSizeChangedCallback(tyxcamCamera* camera, void (*callback)(void*),
                                                            void* context);
TYXCAM_EXPORT void tyxcamCamera_SetReduceObjectsChangedCallback(tyxcamCamera* camera,
                                                                void (*callback)(bool, void*), void* context);
TYXCAM_EXPORT void tyxcamCamera_SetAvailablePresetsChangedCallback(tyxcamCamera* camera,
                                                                   void (*callback)(void*), void* context);
TYXCAM_EXPORT void tyxcamCamera_FireFrameSizeChanged(tyxcamCamera* camera);
TYXCAM_EXPORT void tyxcamCamera_FireAvailablePresetsChanged(tyxcamCamera* camera);
TYXCAM_EXPORT void tyxcamCamera_FireReduceObjectsChanged(tyxcamCamera* camera, bool flag);

#ifdef __cplusplus
}
#endif

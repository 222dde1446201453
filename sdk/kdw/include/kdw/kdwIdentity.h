#pragma once
// Camera identity: the model table gModels, the display names of the identity codes and the
// capabilities derived from the codes. Usable from C and C++.
//
// Name functions copy their text by the rule of _kdwCopyString: 0 when the text, its terminator and
// one byte more fit into size, else 0xFFFFFFFF with the buffer untouched. A code without a name gives
// "Unk(<code>)". Functions that take a handle read the codes they need through the dispatch functions
// (kdwGetCameraType, kdwGetCameraSubtype, kdwGetPleoraBoardType, kdwGetBoardType), each a registry
// look-up of its own, and answer the first failing code with their outputs untouched.
#include "kdw/Export.h"

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// One model. In gModels, rows are in the order of the product data; a look-up by camera type and
// subtype sees the first matching row. The terminating row is all zero (modelName NULL).
typedef struct kdwSModelInfo {
    uint8_t boardType;
    uint8_t cameraType;
    uint8_t detectorType;
    uint8_t readoutType;
    uint8_t subtype;
    uint8_t pleoraBoardType;
    uint8_t variant; // 0 CameraLink, 1 CoaXpress
    uint8_t lowCost;
    uint8_t automation;
    uint8_t filterWheel;
    const char* modelName;
    const char* subtypeName;
    const char* partNumber;
    double bandLow; // micrometres
    double bandHigh;
} kdwSModelInfo;

// 555 models and the terminating row.
KDWSDK_EXPORT extern const kdwSModelInfo gModels[556];

// The first row of gModels.
KDWSDK_EXPORT const kdwSModelInfo* kdwGetModelInfoTable(void);

KDWSDK_EXPORT uint32_t kdwGetCameraTypeName(uint8_t cameraType, char* buffer, int32_t size);
// The subtype name of the first row with this camera type and subtype.
KDWSDK_EXPORT uint32_t kdwGetCameraSubtypeName(uint8_t cameraType, uint8_t subtype, char* buffer,
                                               int32_t size);
KDWSDK_EXPORT uint32_t kdwGetDetectorTypeName(uint8_t detectorType, char* buffer, int32_t size);
KDWSDK_EXPORT uint32_t kdwGetReadoutName(uint8_t readoutType, char* buffer, int32_t size);
KDWSDK_EXPORT uint32_t kdwGetVariantName(uint8_t variant, char* buffer, int32_t size);
KDWSDK_EXPORT uint32_t kdwGetPleoraBoardTypeName(uint8_t pleoraBoardType, char* buffer, int32_t size);

// The flags and band of the first row with the camera's type and subtype; 0xFFFFFFFF when there is
// none.
KDWSDK_EXPORT uint32_t kdwGetIsLowCostEx(uint8_t cameraType, uint8_t subtype, bool* lowCost);
KDWSDK_EXPORT uint32_t kdwGetIsLowCost(void* handle, bool* lowCost);
KDWSDK_EXPORT uint32_t kdwGetIsAutomation(void* handle, bool* automation);
KDWSDK_EXPORT uint32_t kdwGetBandpass(void* handle, double* low, double* high);
// The part number of the row with the camera's type, subtype and Pleora board type; "unknown" when
// there is none (with size at least 9, else 0xFFFFFFFF).
KDWSDK_EXPORT uint32_t kdwGetCameraPartNumber(void* handle, char* buffer, int32_t size);

// From the board type: genlock below 3, JZV at 3, one preset at 6 and four otherwise.
KDWSDK_EXPORT uint32_t kdwGetGenlockAvailable(void* handle, bool* available);
KDWSDK_EXPORT uint32_t kdwIsJZV(void* handle, bool* jzv);
KDWSDK_EXPORT uint32_t kdwGetNumPresets(void* handle, uint8_t* count);

#ifdef __cplusplus
}
#endif

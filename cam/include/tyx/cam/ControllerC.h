#pragma once
/* Flat C functions over a camera's controller (tyx::cam::IController), for callers that cannot use
 * the class.
 *
 * A controller box comes from tyxcamCamera_controller and is released with tyxcamController_Free;
 * it keeps the controller alive after the camera has gone. Every forwarder takes the box first,
 * then the operation's arguments (references become pointers, enumerations pass as their 32-bit
 * values, presets as unsigned 8-bit values) and answers the operation's bool. A null box, a box
 * that holds no controller, and an operation that raised an exception all answer false (the
 * exception is logged).
 *
 * Array handles are heap arrays that the list functions make and the caller owns; each element
 * kind has its accessors and its release function (null is accepted). The arrays of doubles
 * (frame rates, superframe rates, integration times) are read and released with the
 * tyxcamControllerDoubleArray_ functions. Strings handed out are new copies released with
 * tyxFree. */
#include "tyx/cam/CameraC.h"
#include "tyx/cam/Export.h"

#ifdef __cplusplus
#include <cstdint>
extern "C" {
#else
#include <stdbool.h>
#include <stdint.h>
#endif

typedef struct tyxcamControllerDataModeArray tyxcamControllerDataModeArray;
typedef struct tyxcamControllerSequencingModeArray tyxcamControllerSequencingModeArray;
typedef struct tyxcamControllerWindowSizeArray tyxcamControllerWindowSizeArray;
typedef struct tyxcamControllerFactoryCalibrationArray tyxcamControllerFactoryCalibrationArray;
typedef struct tyxcamControllerDoubleArray tyxcamControllerDoubleArray;

/* The forwarders: X(name, parameters, arguments). The parameter list starts with the box. */
#define TYX_CAM_CONTROLLER_C_FORWARDERS(X)                                                                   \
    X(GetNumFramesPerPacket, (tyxcamController * c, uint16_t * frames), (c, frames))                         \
    X(GetPacketSize, (tyxcamController * c, uint16_t * width, uint16_t * height), (c, width, height))        \
    X(GetFrameSize, (tyxcamController * c, uint16_t * width, uint16_t * height), (c, width, height))         \
    X(GetPixelType, (tyxcamController * c, tyxcamGuid * pixelType), (c, pixelType))                          \
    X(GetImageSize, (tyxcamController * c, uint16_t * width, uint16_t * height), (c, width, height))         \
    X(GetDataMode, (tyxcamController * c, int32_t * mode), (c, mode))                                        \
    X(SetDataMode, (tyxcamController * c, int32_t mode), (c, mode))                                          \
    X(GetDataBits, (tyxcamController * c, uint8_t * bits), (c, bits))                                        \
    X(GetBandpass, (tyxcamController * c, double* low, double* high), (c, low, high))                        \
    X(GetIsFactoryCalibrated, (tyxcamController * c, bool* value), (c, value))                               \
    X(GetActiveFactoryCalibration, (tyxcamController * c, uint8_t preset, int* index), (c, preset, index))   \
    X(SetActiveFactoryCalibration, (tyxcamController * c, uint8_t preset, int index, bool apply),            \
      (c, preset, index, apply))                                                                             \
    X(GetFactoryCalibrationType, (tyxcamController * c, int32_t * type), (c, type))                          \
    X(GetFactoryCalibrationRange, (tyxcamController * c, uint8_t preset, float* minTemp, float* maxTemp),    \
      (c, preset, minTemp, maxTemp))                                                                         \
    X(GetFactoryCalibrationRangeForIntTime,                                                                  \
      (tyxcamController * c, uint8_t preset, float intTime, float* minTemp, float* maxTemp),                 \
      (c, preset, intTime, minTemp, maxTemp))                                                                \
    X(GetFactoryCalibrationIntTimeForTemp,                                                                   \
      (tyxcamController * c, uint8_t preset, float temp, float* intTime), (c, preset, temp, intTime))        \
    X(GetFactoryCalibrationIntTimeForMinTemp,                                                                \
      (tyxcamController * c, uint8_t preset, float temp, float* intTime), (c, preset, temp, intTime))        \
    X(GetFactoryCalibrationIntTimeForMaxTemp,                                                                \
      (tyxcamController * c, uint8_t preset, float temp, float* intTime), (c, preset, temp, intTime))        \
    X(GetFactoryCalibrationTempForIntTime,                                                                   \
      (tyxcamController * c, uint8_t preset, float intTime, float* temp), (c, preset, intTime, temp))        \
    X(SetWindowSizeIndex, (tyxcamController * c, int index), (c, index))                                     \
    X(GetWindowSizeIndex, (tyxcamController * c, int* index), (c, index))                                    \
    X(GetCanWindow, (tyxcamController * c, bool* can), (c, can))                                             \
    X(GetCanWindowCustom, (tyxcamController * c, bool* can), (c, can))                                       \
    X(GetWindow, (tyxcamController * c, uint16_t * x, uint16_t * y, uint16_t * width, uint16_t * height),    \
      (c, x, y, width, height))                                                                              \
    X(SetWindow, (tyxcamController * c, uint16_t x, uint16_t y, uint16_t width, uint16_t height),            \
      (c, x, y, width, height))                                                                              \
    X(GetWindowLimits,                                                                                       \
      (tyxcamController * c, uint16_t * minWidth, uint16_t * maxWidth, uint16_t * minHeight,                 \
       uint16_t * maxHeight, uint16_t * xIncrement, uint16_t * yIncrement),                                  \
      (c, minWidth, maxWidth, minHeight, maxHeight, xIncrement, yIncrement))                                 \
    X(SetFrameRateIndex, (tyxcamController * c, uint8_t preset, int index), (c, preset, index))              \
    X(GetFrameRateIndex, (tyxcamController * c, uint8_t preset, int* index), (c, preset, index))             \
    X(GetCanSetFrameRate, (tyxcamController * c, bool* can), (c, can))                                       \
    X(GetCanSetCustomFrameRate, (tyxcamController * c, bool* can), (c, can))                                 \
    X(GetFrameRate, (tyxcamController * c, uint8_t preset, double* rate), (c, preset, rate))                 \
    X(SetFrameRate, (tyxcamController * c, uint8_t preset, double rate, bool apply),                         \
      (c, preset, rate, apply))                                                                              \
    X(GetMaxFrameRate, (tyxcamController * c, uint8_t preset, double* rate, bool current),                   \
      (c, preset, rate, current))                                                                            \
    X(GetMinFrameRate, (tyxcamController * c, double* rate), (c, rate))                                      \
    X(GetSequencingMode, (tyxcamController * c, int32_t * mode), (c, mode))                                  \
    X(SetSequencingMode, (tyxcamController * c, int32_t mode), (c, mode))                                    \
    X(GetSequencingType, (tyxcamController * c, int32_t * type), (c, type))                                  \
    X(GetAvailablePresets, (tyxcamController * c, bool* available, int count), (c, available, count))        \
    X(GetNumAvailablePresets, (tyxcamController * c, uint8_t * count), (c, count))                           \
    X(SetNumAvailablePresets, (tyxcamController * c, uint8_t count), (c, count))                             \
    X(GetNumberOfPresets, (tyxcamController * c, uint8_t * count), (c, count))                               \
    X(SetPresetOrder, (tyxcamController * c, const uint8_t* order, int count), (c, order, count))            \
    X(GetPresetOrder, (tyxcamController * c, uint8_t * order, int count), (c, order, count))                 \
    X(SetSubframesEnabled, (tyxcamController * c, const bool* enabled, int count), (c, enabled, count))      \
    X(GetSubframesEnabled, (tyxcamController * c, bool* enabled, int count), (c, enabled, count))            \
    X(GetSubframeEnabled, (tyxcamController * c, uint8_t preset, bool* enabled), (c, preset, enabled))       \
    X(SetSubframeEnabled, (tyxcamController * c, uint8_t preset, bool enabled), (c, preset, enabled))        \
    X(SetDwellCounts, (tyxcamController * c, const uint32_t* counts, int count), (c, counts, count))         \
    X(GetDwellCounts, (tyxcamController * c, uint32_t * counts, int count), (c, counts, count))              \
    X(GetDwellCount, (tyxcamController * c, uint8_t preset, uint32_t * count), (c, preset, count))           \
    X(SetDwellCount, (tyxcamController * c, uint8_t preset, uint32_t count), (c, preset, count))             \
    X(SetSuperframeRateIndex, (tyxcamController * c, int index), (c, index))                                 \
    X(GetSuperframeRateIndex, (tyxcamController * c, int* index), (c, index))                                \
    X(GetCanSetSuperframeRate, (tyxcamController * c, bool* can), (c, can))                                  \
    X(GetCanSetCustomSuperframeRate, (tyxcamController * c, bool* can), (c, can))                            \
    X(GetSuperframeRate, (tyxcamController * c, double* rate), (c, rate))                                    \
    X(SetSuperframeRate, (tyxcamController * c, double rate, bool apply), (c, rate, apply))                  \
    X(GetMaxSuperframeRate, (tyxcamController * c, double* rate, bool current), (c, rate, current))          \
    X(GetMinSuperframeRate, (tyxcamController * c, double* rate), (c, rate))                                 \
    X(GetMaxIntegrationTime, (tyxcamController * c, double* time), (c, time))                                \
    X(GetMinIntegrationTime, (tyxcamController * c, double* time), (c, time))                                \
    X(GetOptimizedPresetSequencingSupported, (tyxcamController * c, bool* value), (c, value))                \
    X(SaveState, (tyxcamController * c), (c))                                                                \
    X(GetHasFixedIntegrationTimes, (tyxcamController * c, bool* value), (c, value))                          \
    X(GetIntegrationTimeIndex, (tyxcamController * c, uint8_t preset, int* index), (c, preset, index))       \
    X(SetIntegrationTimeIndex, (tyxcamController * c, uint8_t preset, int index, bool apply),                \
      (c, preset, index, apply))                                                                             \
    X(GetIntegrationTime, (tyxcamController * c, uint8_t preset, double* time), (c, preset, time))           \
    X(SetIntegrationTime, (tyxcamController * c, uint8_t preset, double time, bool apply),                   \
      (c, preset, time, apply))                                                                              \
    X(GetCanSetIntegrationTime, (tyxcamController * c, bool* can), (c, can))                                 \
    X(GetAutoIntegrationTimeSupported, (tyxcamController * c, bool* value), (c, value))                      \
    X(GetVideoPreset, (tyxcamController * c, uint8_t * preset), (c, preset))                                 \
    X(SetVideoPreset, (tyxcamController * c, uint8_t preset), (c, preset))                                   \
    X(GetCanSetVideoPreset, (tyxcamController * c, bool* can), (c, can))                                     \
    X(GetActivePreset, (tyxcamController * c, uint8_t * preset), (c, preset))                                \
    X(SetActivePreset, (tyxcamController * c, uint8_t preset), (c, preset))                                  \
    X(GetCanSetActivePreset, (tyxcamController * c, bool* can), (c, can))                                    \
    X(GetCanDoCorrectionUpdate, (tyxcamController * c, bool* can), (c, can))                                 \
    X(GetCanDoExternalCorrectionUpdate, (tyxcamController * c, bool* can), (c, can))                         \
    X(GetCanDoInternalCorrectionUpdate, (tyxcamController * c, bool* can), (c, can))                         \
    X(UpdateCorrection, (tyxcamController * c, bool option), (c, option))                                    \
    X(GetCanDoAutomaticCorrectionUpdate, (tyxcamController * c, bool* can), (c, can))                        \
    X(GetAutomaticCorrectionUpdateEnabled, (tyxcamController * c, bool* enabled), (c, enabled))              \
    X(SetAutomaticCorrectionUpdateEnabled, (tyxcamController * c, bool enabled), (c, enabled))               \
    X(AutoFocus, (tyxcamController * c), (c))

#define TYX_CAM_CONTROLLER_C_DECLARE(name, params, args) TYXCAM_EXPORT bool tyxcamController_##name params;
TYX_CAM_CONTROLLER_C_FORWARDERS(TYX_CAM_CONTROLLER_C_DECLARE)
#undef TYX_CAM_CONTROLLER_C_DECLARE

/* Releases the box's reference; the last one destroys the controller. Null is ignored. */
TYXCAM_EXPORT void tyxcamController_Free(tyxcamController* c);
/* A new copy of the controller's identity (tyxFree); null for a null box. */
TYXCAM_EXPORT char* tyxcamController_uniqueIdentity(tyxcamController* c);
/* The tap geometry for a link type (a zero-terminated text). The controller starts from the value
 * *geometry holds, so a controller that gives none leaves it unchanged. */
TYXCAM_EXPORT bool tyxcamController_GetTapGeometry(tyxcamController* c, const char* linkType,
                                                   int32_t* geometry);

/* List functions: on true the caller owns *array; on false *array is null. */
TYXCAM_EXPORT bool tyxcamController_GetDataModes(tyxcamController* c, tyxcamControllerDataModeArray** array);
TYXCAM_EXPORT bool tyxcamController_GetFactoryCalibrations(tyxcamController* c,
                                                           tyxcamControllerFactoryCalibrationArray** array);
TYXCAM_EXPORT bool tyxcamController_GetWindowSizes(tyxcamController* c,
                                                   tyxcamControllerWindowSizeArray** array);
TYXCAM_EXPORT bool tyxcamController_GetFrameRates(tyxcamController* c, uint8_t preset,
                                                  tyxcamControllerDoubleArray** array);
TYXCAM_EXPORT bool tyxcamController_GetSequencingModes(tyxcamController* c,
                                                       tyxcamControllerSequencingModeArray** array);
TYXCAM_EXPORT bool tyxcamController_GetSuperframeRates(tyxcamController* c,
                                                       tyxcamControllerDoubleArray** array);
TYXCAM_EXPORT bool tyxcamController_GetIntegrationTimes(tyxcamController* c,
                                                        tyxcamControllerDoubleArray** array);

/* Accessors answer 0, 0.0 or a new empty string for an index past the end or a null array. */
TYXCAM_EXPORT uint32_t tyxcamControllerDataModeArray_size(const tyxcamControllerDataModeArray* array);
TYXCAM_EXPORT int32_t tyxcamControllerDataModeArray_at(const tyxcamControllerDataModeArray* array,
                                                       uint32_t index);
TYXCAM_EXPORT void tyxcamControllerDataModeArray_Free(tyxcamControllerDataModeArray* array);

TYXCAM_EXPORT uint32_t
tyxcamControllerSequencingModeArray_size(const tyxcamControllerSequencingModeArray* array);
TYXCAM_EXPORT int32_t tyxcamControllerSequencingModeArray_at(const tyxcamControllerSequencingModeArray* array,
                                                             uint32_t index);
TYXCAM_EXPORT void tyxcamControllerSequencingModeArray_Free(tyxcamControllerSequencingModeArray* array);

TYXCAM_EXPORT uint32_t tyxcamControllerWindowSizeArray_size(const tyxcamControllerWindowSizeArray* array);
TYXCAM_EXPORT uint16_t tyxcamControllerWindowSizeArray_width(const tyxcamControllerWindowSizeArray* array,
                                                             uint32_t index);
TYXCAM_EXPORT uint16_t tyxcamControllerWindowSizeArray_height(const tyxcamControllerWindowSizeArray* array,
                                                              uint32_t index);
TYXCAM_EXPORT void tyxcamControllerWindowSizeArray_Free(tyxcamControllerWindowSizeArray* array);

TYXCAM_EXPORT uint32_t
tyxcamControllerFactoryCalibrationArray_size(const tyxcamControllerFactoryCalibrationArray* array);
TYXCAM_EXPORT char*
tyxcamControllerFactoryCalibrationArray_name(const tyxcamControllerFactoryCalibrationArray* array,
                                             uint32_t index);
TYXCAM_EXPORT char*
tyxcamControllerFactoryCalibrationArray_lens(const tyxcamControllerFactoryCalibrationArray* array,
                                             uint32_t index);
TYXCAM_EXPORT char*
tyxcamControllerFactoryCalibrationArray_filter(const tyxcamControllerFactoryCalibrationArray* array,
                                               uint32_t index);
TYXCAM_EXPORT char*
tyxcamControllerFactoryCalibrationArray_lensFilter(const tyxcamControllerFactoryCalibrationArray* array,
                                                   uint32_t index);
TYXCAM_EXPORT float
tyxcamControllerFactoryCalibrationArray_minTemp(const tyxcamControllerFactoryCalibrationArray* array,
                                                uint32_t index);
TYXCAM_EXPORT float
tyxcamControllerFactoryCalibrationArray_maxTemp(const tyxcamControllerFactoryCalibrationArray* array,
                                                uint32_t index);
TYXCAM_EXPORT void
tyxcamControllerFactoryCalibrationArray_Free(tyxcamControllerFactoryCalibrationArray* array);

TYXCAM_EXPORT uint32_t tyxcamControllerDoubleArray_size(const tyxcamControllerDoubleArray* array);
TYXCAM_EXPORT double tyxcamControllerDoubleArray_at(const tyxcamControllerDoubleArray* array, uint32_t index);
TYXCAM_EXPORT void tyxcamControllerDoubleArray_Free(tyxcamControllerDoubleArray* array);

#ifdef __cplusplus
}
#endif

#pragma once
/* Flat C functions over the Osmira controller (tyx::cam::IOsmiraController), for programs written
 * against C: identity and versions, synchronisation, lens, focus and filter wheel, NUCs, tables and
 * channels, detector and link settings, frame rate, flip, image statistics, WiFi, the
 * low-frequency generator and IRIG.
 *
 * A handle is an opaque heap record made by tyxcamosmiraOsmiraController_FromController from a
 * controller box (tyx::TSharedPtr<tyx::cam::IController>, what tyxcamCamera_controller hands out)
 * and released with tyxcamosmiraOsmiraController_Free. It holds one more reference to the
 * controller, so the controller outlives the box; a handle made from a controller of another
 * family holds no controller, and every operation on it answers false.
 *
 * One function per operation of the interface, in its order, named after the operation: the
 * handle first, then the operation's arguments. A reference becomes a pointer, which must not be
 * null; enumerations travel as their 32-bit values; a text output (char**) receives a copy of the
 * text when the operation answers true, to be released with tyxFree (tyx/Memory.h), and null when
 * it answers false. GetTableIntegration answers in double precision. No exception leaves these
 * functions: an operation that raised one answers false (the exception is logged). */
#include "tyx/cam/CameraC.h"
#include "tyx/cam/Export.h"

#ifdef __cplusplus
#include "tyx/SharedPtr.h"
#include "tyx/cam/Controller.h"

#include <cstdint>
/* The controller box the handle functions take. */
typedef tyx::TSharedPtr<tyx::cam::IController> tyxcamosmiraControllerBox;
#define TYXCAM_OSMIRA_C_FUNCTION TYXCAM_PLUGIN_ENTRY
extern "C" {
#else
#include <stdbool.h>
#include <stdint.h>
/* The controller box the handle functions take: the camera C interface's controller box. */
typedef struct tyxcamController tyxcamosmiraControllerBox;
#define TYXCAM_OSMIRA_C_FUNCTION extern
#endif

/* True when the box holds an Osmira controller; nothing is kept. */
TYXCAM_OSMIRA_C_FUNCTION bool tyxcamosmiraIsOsmiraController(const tyxcamosmiraControllerBox* controller);
/* A new handle (never null short of memory exhaustion): the box's Osmira controller with one more
 * reference, or no controller for a null box, an empty box or a controller of another family. */
TYXCAM_OSMIRA_C_FUNCTION void*
tyxcamosmiraOsmiraController_FromController(const tyxcamosmiraControllerBox* controller);
/* Releases the handle's reference (the last one destroys the controller through the destroy
 * function it was made with) and the handle; null is ignored. */
TYXCAM_OSMIRA_C_FUNCTION void tyxcamosmiraOsmiraController_Free(void* handle);

/* The operations: X(name, parameters, arguments), the handle first. */
#define TYX_CAM_OSMIRA_CONTROLLER_C_FUNCTIONS(X)                                                             \
    X(GetNucId, (void* handle, const char* name, uint32_t* id), (handle, name, id))                          \
    X(GetSerialNumber, (void* handle, char** serial), (handle, serial))                                      \
    X(GetCameraName, (void* handle, char** name), (handle, name))                                            \
    X(GetSWVersion, (void* handle, char** version), (handle, version))                                       \
    X(GetFPGA1HW, (void* handle, char** version), (handle, version))                                         \
    X(GetFPGA2HW, (void* handle, char** version), (handle, version))                                         \
    X(GetFPGAMotorsHW, (void* handle, char** version), (handle, version))                                    \
    X(GetFPGADigitiHW, (void* handle, char** version), (handle, version))                                    \
    X(TryAutoSelectRangeConfFromCamera, (void* handle), (handle))                                            \
    X(SetAutoSelectRangeConfFromCameraEnable, (void* handle, bool enable), (handle, enable))                 \
    X(IsAutoSelectRangeConfFromCameraEnable, (void* handle, bool* enable), (handle, enable))                 \
    X(SetSynchronizeFilter, (void* handle, bool enable), (handle, enable))                                   \
    X(GetSynchronizeFilter, (void* handle, bool* enable), (handle, enable))                                  \
    X(GetAutoSelectionResult, (void* handle, int32_t* warning), (handle, warning))                           \
    X(StartAutoExposure, (void* handle), (handle))                                                           \
    X(GetSyncInError, (void* handle, char** error), (handle, error))                                         \
    X(GetFrameSyncSource, (void* handle, int32_t* source), (handle, source))                                 \
    X(SetFrameSyncSource, (void* handle, int32_t source), (handle, source))                                  \
    X(GetSyncOutSource, (void* handle, int32_t* source), (handle, source))                                   \
    X(SetSyncOutSource, (void* handle, int32_t source), (handle, source))                                    \
    X(GetSyncInDelay, (void* handle, double* delay), (handle, delay))                                        \
    X(SetSyncInDelay, (void* handle, double delay), (handle, delay))                                         \
    X(GetSyncOutInvert, (void* handle, bool* invert), (handle, invert))                                      \
    X(SetSyncOutInvert, (void* handle, bool invert), (handle, invert))                                       \
    X(GetSyncInMeasuredFrameRate, (void* handle, double* rate), (handle, rate))                              \
    X(GetSyncImpedance, (void* handle, int32_t* impedance), (handle, impedance))                             \
    X(SetSyncImpedance, (void* handle, int32_t impedance), (handle, impedance))                              \
    X(GetLensId, (void* handle, int32_t* id), (handle, id))                                                  \
    X(GetLensTemperature, (void* handle, double* temperature), (handle, temperature))                        \
    X(GetWheelTemperature, (void* handle, double* temperature), (handle, temperature))                       \
    X(GetFanTemperature1, (void* handle, char** temperature), (handle, temperature))                         \
    X(GetFanTemperature2, (void* handle, char** temperature), (handle, temperature))                         \
    X(GetRemoteAction, (void* handle, int32_t* action), (handle, action))                                    \
    X(SetRemoteAction, (void* handle, int32_t action), (handle, action))                                     \
    X(GetLCDOrientationLocked, (void* handle, bool* locked), (handle, locked))                               \
    X(SetLCDOrientationLocked, (void* handle, bool locked), (handle, locked))                                \
    X(GetFocusAvailable, (void* handle, bool* available), (handle, available))                               \
    X(GetAutoFocusAvailable, (void* handle, bool* available), (handle, available))                           \
    X(GetFocusSpeed, (void* handle, int32_t* speed), (handle, speed))                                        \
    X(SetFocusSpeed, (void* handle, int32_t speed), (handle, speed))                                         \
    X(DoAutoFocus, (void* handle), (handle))                                                                 \
    X(GetFilterCount, (void* handle, uint8_t* count), (handle, count))                                       \
    X(GetCurrentFilter, (void* handle, uint8_t* slot), (handle, slot))                                       \
    X(SetCurrentFilter, (void* handle, uint8_t slot), (handle, slot))                                        \
    X(GetFilterWheelStatus, (void* handle, char** status), (handle, status))                                 \
    X(GetFilterName, (void* handle, uint8_t slot, char** first, char** second),                              \
      (handle, slot, first, second))                                                                         \
    X(SetFilterName, (void* handle, uint8_t slot, const char* first, const char* second),                    \
      (handle, slot, first, second))                                                                         \
    X(GetFilterId, (void* handle, uint8_t slot, uint8_t* id), (handle, slot, id))                            \
    X(GetLensName, (void* handle, char** name), (handle, name))                                              \
    X(GetLensImageRotation, (void* handle, bool* rotation), (handle, rotation))                              \
    X(GetNucCount, (void* handle, uint32_t* count), (handle, count))                                         \
    X(GetNucName, (void* handle, uint32_t nuc, char** name), (handle, nuc, name))                            \
    X(GetNucCalibRange,                                                                                      \
      (void* handle, uint32_t nuc, uint32_t* type, uint32_t* dlMin, uint32_t* dlMax, float* tempMin,         \
       float* tempMax),                                                                                      \
      (handle, nuc, type, dlMin, dlMax, tempMin, tempMax))                                                   \
    X(GetNucCalibParam,                                                                                      \
      (void* handle, uint32_t nuc, uint32_t* type, float* logIntercept, float* logSlope, float* offsetDl,    \
       float* offsetIt, float* streamOffset, float* transmissionOpt, float* streamP2),                       \
      (handle, nuc, type, logIntercept, logSlope, offsetDl, offsetIt, streamOffset, transmissionOpt,         \
       streamP2))                                                                                            \
    X(GetNucCameraLinkMode, (void* handle, uint32_t nuc, int32_t* mode), (handle, nuc, mode))                \
    X(GetNucFilterId, (void* handle, uint32_t nuc, uint8_t* id), (handle, nuc, id))                          \
    X(GetNucFilterName, (void* handle, uint32_t nuc, char** name), (handle, nuc, name))                      \
    X(GetNucLabel, (void* handle, uint32_t nuc, char** label), (handle, nuc, label))                         \
    X(GetNucLensId, (void* handle, uint32_t nuc, int32_t* id), (handle, nuc, id))                            \
    X(GetNucLensName, (void* handle, uint32_t nuc, char** name), (handle, nuc, name))                        \
    X(GetNucIntegrationMode, (void* handle, uint32_t nuc, int32_t* mode), (handle, nuc, mode))               \
    X(DoNucOnePoint, (void* handle), (handle))                                                               \
    X(DoNucTwoPointSourceOne, (void* handle), (handle))                                                      \
    X(DoNucTwoPointSourceTwo, (void* handle), (handle))                                                      \
    X(GetNucDone, (void* handle, bool* done), (handle, done))                                                \
    X(DoNucRestore, (void* handle), (handle))                                                                \
    X(ResetNucStep, (void* handle), (handle))                                                                \
    X(GetNucStep, (void* handle, int32_t* step), (handle, step))                                             \
    X(GetMainChannel, (void* handle, uint8_t* channel), (handle, channel))                                   \
    X(SetMainChannel, (void* handle, uint8_t channel), (handle, channel))                                    \
    X(SetChannelCount, (void* handle, uint8_t count), (handle, count))                                       \
    X(GetChannelCount, (void* handle, uint8_t* count), (handle, count))                                      \
    X(GetChannelCountMax, (void* handle, uint8_t* count), (handle, count))                                   \
    X(GetChannelTable, (void* handle, uint8_t channel, uint8_t* table), (handle, channel, table))            \
    X(SetChannelTable, (void* handle, uint8_t channel, uint8_t table), (handle, channel, table))             \
    X(SetChannelTableEx, (void* handle, uint8_t channel, uint8_t table), (handle, channel, table))           \
    X(CommitChannelTable, (void* handle), (handle))                                                          \
    X(GetTableNuc, (void* handle, uint8_t table, char** name), (handle, table, name))                        \
    X(SetTableNuc, (void* handle, uint8_t table, const char* name), (handle, table, name))                   \
    X(GetTableIntegration, (void* handle, uint8_t table, double* time), (handle, table, time))               \
    X(SetTableIntegration, (void* handle, uint8_t table, double time), (handle, table, time))                \
    X(GetPresetNucName, (void* handle, uint8_t preset, char** name), (handle, preset, name))                 \
    X(LoadNuc, (void* handle, uint8_t preset, const char* name), (handle, preset, name))                     \
    X(GetDetectorManufacturer, (void* handle, char** manufacturer), (handle, manufacturer))                  \
    X(GetDetectorName, (void* handle, char** name), (handle, name))                                          \
    X(GetPixelClock, (void* handle, double* clock), (handle, clock))                                         \
    X(GetFPATemp, (void* handle, char** temperature), (handle, temperature))                                 \
    X(GetCameraLinkMode, (void* handle, int32_t* mode), (handle, mode))                                      \
    X(SetCameraLinkMode, (void* handle, int32_t mode), (handle, mode))                                       \
    X(SetIntegrationMode, (void* handle, int32_t mode), (handle, mode))                                      \
    X(GetIntegrationMode, (void* handle, int32_t* mode), (handle, mode))                                     \
    X(SetNumFramesPerPacket, (void* handle, uint16_t frames), (handle, frames))                              \
    X(SetFrameRate, (void* handle, double rate), (handle, rate))                                             \
    X(GetMaxFrameRate, (void* handle, double* rate), (handle, rate))                                         \
    X(GetFrameRate, (void* handle, double* rate), (handle, rate))                                            \
    X(SetAdaptFrameRate, (void* handle, bool adapt), (handle, adapt))                                        \
    X(GetAdaptFrameRate, (void* handle, bool* adapt), (handle, adapt))                                       \
    X(GetFlip, (void* handle, bool* horizontal, bool* vertical), (handle, horizontal, vertical))             \
    X(SetFlip, (void* handle, bool horizontal, bool vertical), (handle, horizontal, vertical))               \
    X(GetStatMaxDL, (void* handle, int32_t* value), (handle, value))                                         \
    X(GetStatMinDL, (void* handle, int32_t* value), (handle, value))                                         \
    X(GetStatAvgDL, (void* handle, int32_t* value), (handle, value))                                         \
    X(GetStatStdDevDL, (void* handle, int32_t* value), (handle, value))                                      \
    X(SetRecordingState, (void* handle, bool recording), (handle, recording))                                \
    X(SayHello, (void* handle, bool present), (handle, present))                                             \
    X(GetWifiUseDHCP, (void* handle, bool* dhcp), (handle, dhcp))                                            \
    X(SetWifiUseDHCP, (void* handle, bool dhcp), (handle, dhcp))                                             \
    X(GetWifiAdHocAddress, (void* handle, char** address), (handle, address))                                \
    X(SetWifiAdHocAddress, (void* handle, const char* address), (handle, address))                           \
    X(GetWifiAuthentication, (void* handle, int32_t* authentication), (handle, authentication))              \
    X(SetWifiAuthentication, (void* handle, int32_t authentication), (handle, authentication))               \
    X(GetWifiEncryption, (void* handle, int32_t* encryption), (handle, encryption))                          \
    X(SetWifiEncryption, (void* handle, int32_t encryption), (handle, encryption))                           \
    X(GetWifiGateway, (void* handle, char** gateway), (handle, gateway))                                     \
    X(SetWifiGateway, (void* handle, const char* gateway), (handle, gateway))                                \
    X(GetWifiInfraAddress, (void* handle, char** address), (handle, address))                                \
    X(SetWifiInfraAddress, (void* handle, const char* address), (handle, address))                           \
    X(GetWifiKey, (void* handle, char** key), (handle, key))                                                 \
    X(SetWifiKey, (void* handle, const char* key), (handle, key))                                            \
    X(GetWifiMode, (void* handle, int32_t* mode), (handle, mode))                                            \
    X(SetWifiMode, (void* handle, int32_t mode), (handle, mode))                                             \
    X(GetWifiNetmask, (void* handle, char** netmask), (handle, netmask))                                     \
    X(SetWifiNetmask, (void* handle, const char* netmask), (handle, netmask))                                \
    X(GetWifiReconnect, (void* handle, bool* reconnect), (handle, reconnect))                                \
    X(SetWifiReconnect, (void* handle, bool reconnect), (handle, reconnect))                                 \
    X(GetWifiSSID, (void* handle, char** ssid), (handle, ssid))                                              \
    X(SetWifiSSID, (void* handle, const char* ssid), (handle, ssid))                                         \
    X(GetWifiEnable, (void* handle, bool* enable), (handle, enable))                                         \
    X(SetWifiEnable, (void* handle, bool enable), (handle, enable))                                          \
    X(GetBypassPowerButton, (void* handle, bool* bypass), (handle, bypass))                                  \
    X(SetBypassPowerButton, (void* handle, bool bypass), (handle, bypass))                                   \
    X(GetLFGActivation, (void* handle, bool* active), (handle, active))                                      \
    X(SetLFGActivation, (void* handle, bool active), (handle, active))                                       \
    X(GetLFGFrequency, (void* handle, double* frequency), (handle, frequency))                               \
    X(SetLFGFrequency, (void* handle, double frequency), (handle, frequency))                                \
    X(GetLFGPhase, (void* handle, double* phase), (handle, phase))                                           \
    X(SetLFGPhase, (void* handle, double phase), (handle, phase))                                            \
    X(GetLFGSignal, (void* handle, int32_t* signal), (handle, signal))                                       \
    X(SetLFGSignal, (void* handle, int32_t signal), (handle, signal))                                        \
    X(GetIRIGEnable, (void* handle, bool* enable), (handle, enable))                                         \
    X(SetIRIGEnable, (void* handle, bool enable), (handle, enable))

#define TYX_CAM_OSMIRA_C_DECLARE(name, params, args)                                                         \
    TYXCAM_OSMIRA_C_FUNCTION bool tyxcamosmiraOsmiraController_##name params;
TYX_CAM_OSMIRA_CONTROLLER_C_FUNCTIONS(TYX_CAM_OSMIRA_C_DECLARE)
#undef TYX_CAM_OSMIRA_C_DECLARE

#ifdef __cplusplus
}
#endif

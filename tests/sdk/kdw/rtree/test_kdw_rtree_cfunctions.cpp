// The C functions of the acquisition settings, clock and timing maths, identity, temperatures,
// clocks, synchronisation and frame-rate bounds, each once on a handle that kdwCreateResTreeEx made
// over a camera tree the test server serves over TCP: every one reaches the resource-tree
// back-end and answers 0 (a setter writes back what its getter read).
#include "CameraTree.h"
#include "TestTransports.h"

#include "kdw/kdwRegistry.h"
#include "kdw/kdwSDK.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct SCFunction {
    const char* name;
    std::uint32_t (*call)(void* handle);
};

const SCFunction kFunctions[] = {
    {"kdwGetWindow",
     [](void* h) -> std::uint32_t {
         unsigned short xOffset{};
         unsigned short yOffset{};
         unsigned short width{};
         unsigned short height{};
         return kdwGetWindow(h, 1, &xOffset, &yOffset, &width, &height);
     }},
    {"kdwSetWindow",
     [](void* h) -> std::uint32_t {
         unsigned short xOffset{};
         unsigned short yOffset{};
         unsigned short width{};
         unsigned short height{};
         if (const std::uint32_t code = kdwGetWindow(h, 1, &xOffset, &yOffset, &width, &height))
             return code;
         return kdwSetWindow(h, 1, xOffset, yOffset, width, height);
     }},
    {"kdwGetWindowLimits",
     [](void* h) -> std::uint32_t {
         unsigned short minimumWidth{};
         unsigned short maximumWidth{};
         unsigned short minimumHeight{};
         unsigned short maximumHeight{};
         unsigned short xIncrement{};
         unsigned short yIncrement{};
         return kdwGetWindowLimits(h, &minimumWidth, &maximumWidth, &minimumHeight, &maximumHeight,
                                   &xIncrement, &yIncrement);
     }},
    {"kdwGetIntegrationWidth",
     [](void* h) -> std::uint32_t {
         unsigned int clocks{};
         return kdwGetIntegrationWidth(h, 1, &clocks);
     }},
    {"kdwSetIntegrationWidth",
     [](void* h) -> std::uint32_t {
         unsigned int clocks{};
         if (const std::uint32_t code = kdwGetIntegrationWidth(h, 1, &clocks))
             return code;
         return kdwSetIntegrationWidth(h, 1, clocks);
     }},
    {"kdwGetIntegrationTime",
     [](void* h) -> std::uint32_t {
         double milliseconds{};
         return kdwGetIntegrationTime(h, 1, &milliseconds);
     }},
    {"kdwSetIntegrationTime",
     [](void* h) -> std::uint32_t {
         double milliseconds{};
         if (const std::uint32_t code = kdwGetIntegrationTime(h, 1, &milliseconds))
             return code;
         return kdwSetIntegrationTime(h, 1, milliseconds);
     }},
    {"kdwGetFrameWidth",
     [](void* h) -> std::uint32_t {
         unsigned int clocks{};
         return kdwGetFrameWidth(h, 1, &clocks);
     }},
    {"kdwSetFrameWidth",
     [](void* h) -> std::uint32_t {
         unsigned int clocks{};
         if (const std::uint32_t code = kdwGetFrameWidth(h, 1, &clocks))
             return code;
         return kdwSetFrameWidth(h, 1, clocks);
     }},
    {"kdwGetFrameRate",
     [](void* h) -> std::uint32_t {
         double hertz{};
         return kdwGetFrameRate(h, 1, &hertz);
     }},
    {"kdwSetFrameRate",
     [](void* h) -> std::uint32_t {
         double hertz{};
         if (const std::uint32_t code = kdwGetFrameRate(h, 1, &hertz))
             return code;
         return kdwSetFrameRate(h, 1, hertz);
     }},
    {"kdwGetPresetSequencingMode",
     [](void* h) -> std::uint32_t {
         unsigned char mode{};
         return kdwGetPresetSequencingMode(h, &mode);
     }},
    {"kdwSetPresetSequencingMode",
     [](void* h) -> std::uint32_t {
         unsigned char mode{};
         if (const std::uint32_t code = kdwGetPresetSequencingMode(h, &mode))
             return code;
         return kdwSetPresetSequencingMode(h, mode);
     }},
    {"kdwGetSuperframeWidth",
     [](void* h) -> std::uint32_t {
         unsigned int clocks{};
         return kdwGetSuperframeWidth(h, &clocks);
     }},
    {"kdwSetSuperframeWidth",
     [](void* h) -> std::uint32_t {
         unsigned int clocks{};
         if (const std::uint32_t code = kdwGetSuperframeWidth(h, &clocks))
             return code;
         return kdwSetSuperframeWidth(h, clocks);
     }},
    {"kdwGetSuperframeRate",
     [](void* h) -> std::uint32_t {
         double hertz{};
         return kdwGetSuperframeRate(h, &hertz);
     }},
    {"kdwSetSuperframeRate",
     [](void* h) -> std::uint32_t {
         double hertz{};
         if (const std::uint32_t code = kdwGetSuperframeRate(h, &hertz))
             return code;
         return kdwSetSuperframeRate(h, hertz);
     }},
    {"kdwGetActivePreset",
     [](void* h) -> std::uint32_t {
         unsigned char preset{};
         return kdwGetActivePreset(h, &preset);
     }},
    {"kdwSetActivePreset",
     [](void* h) -> std::uint32_t {
         unsigned char preset{};
         if (const std::uint32_t code = kdwGetActivePreset(h, &preset))
             return code;
         return kdwSetActivePreset(h, 1);
     }},
    {"kdwGetInvertEnabled",
     [](void* h) -> std::uint32_t {
         bool value{};
         return kdwGetInvertEnabled(h, &value);
     }},
    {"kdwSetInvertEnabled",
     [](void* h) -> std::uint32_t {
         bool value{};
         if (const std::uint32_t code = kdwGetInvertEnabled(h, &value))
             return code;
         return kdwSetInvertEnabled(h, value);
     }},
    {"kdwGetRevertEnabled",
     [](void* h) -> std::uint32_t {
         bool value{};
         return kdwGetRevertEnabled(h, &value);
     }},
    {"kdwSetRevertEnabled",
     [](void* h) -> std::uint32_t {
         bool value{};
         if (const std::uint32_t code = kdwGetRevertEnabled(h, &value))
             return code;
         return kdwSetRevertEnabled(h, value);
     }},
    {"kdwGetCameraSN",
     [](void* h) -> std::uint32_t {
         char buffer[257] = {};
         return kdwGetCameraSN(h, buffer, sizeof buffer);
     }},
    {"kdwSetCameraSN",
     [](void* h) -> std::uint32_t {
         char buffer[257] = {};
         if (const std::uint32_t code = kdwGetCameraSN(h, buffer, sizeof buffer))
             return code;
         return kdwSetCameraSN(h, buffer);
     }},
    {"kdwGetCameraModel",
     [](void* h) -> std::uint32_t {
         char buffer[257] = {};
         return kdwGetCameraModel(h, buffer, sizeof buffer);
     }},
    {"kdwSetCameraModel",
     [](void* h) -> std::uint32_t {
         char buffer[257] = {};
         if (const std::uint32_t code = kdwGetCameraModel(h, buffer, sizeof buffer))
             return code;
         return kdwSetCameraModel(h, buffer);
     }},
    {"kdwGetCameraType",
     [](void* h) -> std::uint32_t {
         unsigned char cameraType{};
         return kdwGetCameraType(h, &cameraType);
     }},
    {"kdwSetCameraType",
     [](void* h) -> std::uint32_t {
         unsigned char cameraType{};
         if (const std::uint32_t code = kdwGetCameraType(h, &cameraType))
             return code;
         return kdwSetCameraType(h, cameraType);
     }},
    {"kdwGetCameraSubtype",
     [](void* h) -> std::uint32_t {
         unsigned char subtype{};
         return kdwGetCameraSubtype(h, &subtype);
     }},
    {"kdwSetCameraSubtype",
     [](void* h) -> std::uint32_t {
         unsigned char subtype{};
         if (const std::uint32_t code = kdwGetCameraSubtype(h, &subtype))
             return code;
         return kdwSetCameraSubtype(h, subtype);
     }},
    {"kdwGetDetectorType",
     [](void* h) -> std::uint32_t {
         unsigned char detectorType{};
         return kdwGetDetectorType(h, &detectorType);
     }},
    {"kdwSetDetectorType",
     [](void* h) -> std::uint32_t {
         unsigned char detectorType{};
         if (const std::uint32_t code = kdwGetDetectorType(h, &detectorType))
             return code;
         return kdwSetDetectorType(h, detectorType);
     }},
    {"kdwGetReadout",
     [](void* h) -> std::uint32_t {
         unsigned char readoutType{};
         return kdwGetReadout(h, &readoutType);
     }},
    {"kdwSetReadout",
     [](void* h) -> std::uint32_t {
         unsigned char readoutType{};
         if (const std::uint32_t code = kdwGetReadout(h, &readoutType))
             return code;
         return kdwSetReadout(h, readoutType);
     }},
    {"kdwGetVariant",
     [](void* h) -> std::uint32_t {
         unsigned char variant{};
         return kdwGetVariant(h, &variant);
     }},
    {"kdwSetVariant",
     [](void* h) -> std::uint32_t {
         unsigned char variant{};
         if (const std::uint32_t code = kdwGetVariant(h, &variant))
             return code;
         return kdwSetVariant(h, variant);
     }},
    {"kdwGetDigitalGain",
     [](void* h) -> std::uint32_t {
         float gain{};
         return kdwGetDigitalGain(h, 1, &gain);
     }},
    {"kdwSetDigitalGain",
     [](void* h) -> std::uint32_t {
         float gain{};
         if (const std::uint32_t code = kdwGetDigitalGain(h, 1, &gain))
             return code;
         return kdwSetDigitalGain(h, 1, gain);
     }},
    {"kdwGetDigitalOffset",
     [](void* h) -> std::uint32_t {
         float offset{};
         return kdwGetDigitalOffset(h, 1, &offset);
     }},
    {"kdwSetDigitalOffset",
     [](void* h) -> std::uint32_t {
         float offset{};
         if (const std::uint32_t code = kdwGetDigitalOffset(h, 1, &offset))
             return code;
         return kdwSetDigitalOffset(h, 1, offset);
     }},
    {"kdwGetDwellCount",
     [](void* h) -> std::uint32_t {
         unsigned int count{};
         return kdwGetDwellCount(h, 1, &count);
     }},
    {"kdwSetDwellCount",
     [](void* h) -> std::uint32_t {
         unsigned int count{};
         if (const std::uint32_t code = kdwGetDwellCount(h, 1, &count))
             return code;
         return kdwSetDwellCount(h, 1, count);
     }},
    {"kdwGetDwellCounts",
     [](void* h) -> std::uint32_t {
         unsigned int preset0{};
         unsigned int preset1{};
         unsigned int preset2{};
         unsigned int preset3{};
         return kdwGetDwellCounts(h, &preset0, &preset1, &preset2, &preset3);
     }},
    {"kdwSetDwellCounts",
     [](void* h) -> std::uint32_t {
         unsigned int preset0{};
         unsigned int preset1{};
         unsigned int preset2{};
         unsigned int preset3{};
         if (const std::uint32_t code = kdwGetDwellCounts(h, &preset0, &preset1, &preset2, &preset3))
             return code;
         return kdwSetDwellCounts(h, preset0, preset1, preset2, preset3);
     }},
    {"kdwGetSubframeEnabled",
     [](void* h) -> std::uint32_t {
         bool value{};
         return kdwGetSubframeEnabled(h, 1, &value);
     }},
    {"kdwSetSubframeEnabled",
     [](void* h) -> std::uint32_t {
         bool value{};
         if (const std::uint32_t code = kdwGetSubframeEnabled(h, 1, &value))
             return code;
         return kdwSetSubframeEnabled(h, 1, value);
     }},
    {"kdwGetSubframesEnabled",
     [](void* h) -> std::uint32_t {
         bool preset0{};
         bool preset1{};
         bool preset2{};
         bool preset3{};
         return kdwGetSubframesEnabled(h, &preset0, &preset1, &preset2, &preset3);
     }},
    {"kdwSetSubframesEnabled",
     [](void* h) -> std::uint32_t {
         bool preset0{};
         bool preset1{};
         bool preset2{};
         bool preset3{};
         if (const std::uint32_t code = kdwGetSubframesEnabled(h, &preset0, &preset1, &preset2, &preset3))
             return code;
         return kdwSetSubframesEnabled(h, preset0, preset1, preset2, preset3);
     }},
    {"kdwGetFPAColdTemperature",
     [](void* h) -> std::uint32_t {
         float kelvin{};
         return kdwGetFPAColdTemperature(h, &kelvin);
     }},
    {"kdwSetFPAColdTemperature",
     [](void* h) -> std::uint32_t {
         float kelvin{};
         if (const std::uint32_t code = kdwGetFPAColdTemperature(h, &kelvin))
             return code;
         return kdwSetFPAColdTemperature(h, kelvin);
     }},
    {"kdwGetFPATemperature",
     [](void* h) -> std::uint32_t {
         float kelvin{};
         return kdwGetFPATemperature(h, &kelvin);
     }},
    {"kdwGetBoardTemperatures",
     [](void* h) -> std::uint32_t {
         float digitizerBoard{};
         float powerBoard{};
         return kdwGetBoardTemperatures(h, &digitizerBoard, &powerBoard);
     }},
    {"kdwGetVqTemperatures",
     [](void* h) -> std::uint32_t {
         float frontPanel{};
         float airGap{};
         float internal{};
         return kdwGetVqTemperatures(h, &frontPanel, &airGap, &internal);
     }},
    {"kdwGetYxTemperatures",
     [](void* h) -> std::uint32_t {
         float frontPanel{};
         float airGap{};
         return kdwGetYxTemperatures(h, &frontPanel, &airGap);
     }},
    {"kdwGetTzTemperatures",
     [](void* h) -> std::uint32_t {
         float chassis{};
         return kdwGetTzTemperatures(h, &chassis);
     }},
    {"kdwGetLensTemperature",
     [](void* h) -> std::uint32_t {
         float value{};
         return kdwGetLensTemperature(h, &value);
     }},
    {"kdwGetRealTimeClock",
     [](void* h) -> std::uint32_t {
         unsigned char year{};
         unsigned char month{};
         unsigned char day{};
         unsigned char hour{};
         unsigned char minute{};
         unsigned char second{};
         return kdwGetRealTimeClock(h, &year, &month, &day, &hour, &minute, &second);
     }},
    {"kdwSetRealTimeClock",
     [](void* h) -> std::uint32_t {
         unsigned char year{};
         unsigned char month{};
         unsigned char day{};
         unsigned char hour{};
         unsigned char minute{};
         unsigned char second{};
         if (const std::uint32_t code = kdwGetRealTimeClock(h, &year, &month, &day, &hour, &minute, &second))
             return code;
         return kdwSetRealTimeClock(h, year, month, day, hour, minute, second);
     }},
    {"kdwGetIRIGTime",
     [](void* h) -> std::uint32_t {
         unsigned short year{};
         unsigned short dayOfYear{};
         unsigned char hour{};
         unsigned char minute{};
         unsigned char second{};
         unsigned short millisecond{};
         unsigned short microsecond{};
         return kdwGetIRIGTime(h, &year, &dayOfYear, &hour, &minute, &second, &millisecond, &microsecond);
     }},
    {"kdwSetIRIGTime",
     [](void* h) -> std::uint32_t {
         unsigned short year{};
         unsigned short dayOfYear{};
         unsigned char hour{};
         unsigned char minute{};
         unsigned char second{};
         unsigned short millisecond{};
         unsigned short microsecond{};
         if (const std::uint32_t code =
                 kdwGetIRIGTime(h, &year, &dayOfYear, &hour, &minute, &second, &millisecond, &microsecond))
             return code;
         return kdwSetIRIGTime(h, year, dayOfYear, hour, minute, second, millisecond, microsecond);
     }},
    {"kdwGetIRIGLocked",
     [](void* h) -> std::uint32_t {
         bool value{};
         return kdwGetIRIGLocked(h, &value);
     }},
    {"kdwGetFrameSyncMode",
     [](void* h) -> std::uint32_t {
         unsigned char value{};
         return kdwGetFrameSyncMode(h, &value);
     }},
    {"kdwSetFrameSyncMode",
     [](void* h) -> std::uint32_t {
         unsigned char value{};
         if (const std::uint32_t code = kdwGetFrameSyncMode(h, &value))
             return code;
         return kdwSetFrameSyncMode(h, value);
     }},
    {"kdwGetFrameSyncSource",
     [](void* h) -> std::uint32_t {
         unsigned char value{};
         return kdwGetFrameSyncSource(h, &value);
     }},
    {"kdwSetFrameSyncSource",
     [](void* h) -> std::uint32_t {
         unsigned char value{};
         if (const std::uint32_t code = kdwGetFrameSyncSource(h, &value))
             return code;
         return kdwSetFrameSyncSource(h, value);
     }},
    {"kdwGetFrameSyncPolarity",
     [](void* h) -> std::uint32_t {
         unsigned char value{};
         return kdwGetFrameSyncPolarity(h, &value);
     }},
    {"kdwSetFrameSyncPolarity",
     [](void* h) -> std::uint32_t {
         unsigned char value{};
         if (const std::uint32_t code = kdwGetFrameSyncPolarity(h, &value))
             return code;
         return kdwSetFrameSyncPolarity(h, value);
     }},
    {"kdwGetFrameSyncDelay",
     [](void* h) -> std::uint32_t {
         float microseconds{};
         return kdwGetFrameSyncDelay(h, &microseconds);
     }},
    {"kdwSetFrameSyncDelay",
     [](void* h) -> std::uint32_t {
         float microseconds{};
         if (const std::uint32_t code = kdwGetFrameSyncDelay(h, &microseconds))
             return code;
         return kdwSetFrameSyncDelay(h, microseconds);
     }},
    {"kdwGetSupportedGainLevels",
     [](void* h) -> std::uint32_t {
         unsigned char count{};
         return kdwGetSupportedGainLevels(h, &count);
     }},
    {"kdwGetGainLevel",
     [](void* h) -> std::uint32_t {
         unsigned char level{};
         return kdwGetGainLevel(h, &level);
     }},
    {"kdwSetGainLevel",
     [](void* h) -> std::uint32_t {
         unsigned char level{};
         if (const std::uint32_t code = kdwGetGainLevel(h, &level))
             return code;
         return kdwSetGainLevel(h, level);
     }},
    {"kdwGetTriggerSource",
     [](void* h) -> std::uint32_t {
         unsigned char value{};
         return kdwGetTriggerSource(h, &value);
     }},
    {"kdwSetTriggerSource",
     [](void* h) -> std::uint32_t {
         unsigned char value{};
         if (const std::uint32_t code = kdwGetTriggerSource(h, &value))
             return code;
         return kdwSetTriggerSource(h, value);
     }},
    {"kdwGetTriggerPolarity",
     [](void* h) -> std::uint32_t {
         unsigned char value{};
         return kdwGetTriggerPolarity(h, &value);
     }},
    {"kdwSetTriggerPolarity",
     [](void* h) -> std::uint32_t {
         unsigned char value{};
         if (const std::uint32_t code = kdwGetTriggerPolarity(h, &value))
             return code;
         return kdwSetTriggerPolarity(h, value);
     }},
    {"kdwGetTriggerDelay",
     [](void* h) -> std::uint32_t {
         float microseconds{};
         return kdwGetTriggerDelay(h, &microseconds);
     }},
    {"kdwSetTriggerDelay",
     [](void* h) -> std::uint32_t {
         float microseconds{};
         if (const std::uint32_t code = kdwGetTriggerDelay(h, &microseconds))
             return code;
         return kdwSetTriggerDelay(h, microseconds);
     }},
    {"kdwGetSequenceCount",
     [](void* h) -> std::uint32_t {
         unsigned int value{};
         return kdwGetSequenceCount(h, &value);
     }},
    {"kdwSetSequenceCount",
     [](void* h) -> std::uint32_t {
         unsigned int value{};
         if (const std::uint32_t code = kdwGetSequenceCount(h, &value))
             return code;
         return kdwSetSequenceCount(h, value);
     }},
    {"kdwGetInternalTriggerWidth",
     [](void* h) -> std::uint32_t {
         unsigned int cameraClockCounts{};
         return kdwGetInternalTriggerWidth(h, &cameraClockCounts);
     }},
    {"kdwSetInternalTriggerWidth",
     [](void* h) -> std::uint32_t {
         unsigned int cameraClockCounts{};
         if (const std::uint32_t code = kdwGetInternalTriggerWidth(h, &cameraClockCounts))
             return code;
         return kdwSetInternalTriggerWidth(h, cameraClockCounts);
     }},
    {"kdwGetInternalTriggerRate",
     [](void* h) -> std::uint32_t {
         double hertz{};
         return kdwGetInternalTriggerRate(h, &hertz);
     }},
    {"kdwSetInternalTriggerRate",
     [](void* h) -> std::uint32_t {
         double hertz{};
         if (const std::uint32_t code = kdwGetInternalTriggerRate(h, &hertz))
             return code;
         return kdwSetInternalTriggerRate(h, hertz);
     }},
    {"kdwGetTriggerMode",
     [](
         void* h) -> std::
                      uint32_t {
                          unsigned char value{};
                          return kdwGetTriggerMode(h, &value);
                      }},
    {"kdwSetTriggerMode",
     [](
         void* h) -> std::
                      uint32_t {
                          unsigned char value{};
                          if (const std::uint32_t code = kdwGetTriggerMode(h, &value))
                              return code;
                          return kdwSetTriggerMode(h, value);
                      }},
    {"kdwRearmTrigger", [](void* h) -> std::uint32_t { return kdwRearmTrigger(h); }},
    {"kdwSoftwareTrigger", [](void* h) -> std::uint32_t { return kdwSoftwareTrigger(h); }},
    {"kdwGetIRIGTriggerTime",
     [](
         void* h) -> std::
                      uint32_t {
                          unsigned short dayOfYear{};
                          unsigned char hour{};
                          unsigned char minute{};
                          unsigned char second{};
                          unsigned short millisecond{};
                          unsigned short microsecond{};
                          return kdwGetIRIGTriggerTime(h, &dayOfYear, &hour, &minute, &second, &millisecond,
                                                       &microsecond);
                      }},
    {"kdwSetIRIGTriggerTime",
     [](
         void* h) -> std::
                      uint32_t {
                          unsigned short dayOfYear{};
                          unsigned char hour{};
                          unsigned char minute{};
                          unsigned char second{};
                          unsigned short millisecond{};
                          unsigned short microsecond{};
                          if (const std::uint32_t code = kdwGetIRIGTriggerTime(
                                  h, &dayOfYear, &hour, &minute, &second, &millisecond, &microsecond))
                              return code;
                          return kdwSetIRIGTriggerTime(h, dayOfYear, hour, minute, second, millisecond,
                                                       microsecond);
                      }},
    {"kdwGetIntegrateOutPolarity",
     [](
         void* h) -> std::
                      uint32_t {
                          unsigned char polarity{};
                          return kdwGetIntegrateOutPolarity(h, &polarity);
                      }},
    {"kdwSetIntegrateOutPolarity",
     [](
         void* h) -> std::
                      uint32_t {
                          unsigned char polarity{};
                          if (const std::uint32_t code = kdwGetIntegrateOutPolarity(h, &polarity))
                              return code;
                          return kdwSetIntegrateOutPolarity(h, polarity);
                      }},
    {"kdwGetIRIGLatchSource",
     [](
         void* h) -> std::
                      uint32_t {
                          unsigned char value{};
                          return kdwGetIRIGLatchSource(h, &value);
                      }},
    {"kdwSetIRIGLatchSource",
     [](
         void* h) -> std::
                      uint32_t {
                          unsigned char value{};
                          if (const std::uint32_t code = kdwGetIRIGLatchSource(h, &value))
                              return code;
                          return kdwSetIRIGLatchSource(h, value);
                      }},
    {"kdwGetSaturationCountThreshold",
     [](
         void* h) -> std::
                      uint32_t {
                          unsigned short detectorCounts{};
                          return kdwGetSaturationCountThreshold(h, 1, &detectorCounts);
                      }},
    {"kdwSetSaturationCountThreshold",
     [](
         void* h) -> std::
                      uint32_t {
                          unsigned short detectorCounts{};
                          if (const std::uint32_t code =
                                  kdwGetSaturationCountThreshold(h, 1, &detectorCounts))
                              return code;
                          return kdwSetSaturationCountThreshold(h, 1, detectorCounts);
                      }},
    {"kdwGetSaturationPixelThreshold",
     [](
         void* h) -> std::
                      uint32_t {
                          unsigned int pixels{};
                          return kdwGetSaturationPixelThreshold(h, 1, &pixels);
                      }},
    {"kdwSetSaturationPixelThreshold",
     [](
         void* h) -> std::
                      uint32_t {
                          unsigned int pixels{};
                          if (const std::uint32_t code = kdwGetSaturationPixelThreshold(h, 1, &pixels))
                              return code;
                          return kdwSetSaturationPixelThreshold(h, 1, pixels);
                      }},
    {"kdwGetSaturatedPixels",
     [](
         void* h) -> std::
                      uint32_t {
                          unsigned int value{};
                          return kdwGetSaturatedPixels(h, 1, &value);
                      }},
    {"kdwGetSaturatedFlag",
     [](
         void* h) -> std::
                      uint32_t {
                          bool value{};
                          return kdwGetSaturatedFlag(h, &value);
                      }},
    {"kdwGetSyncOutSource",
     [](
         void* h) -> std::
                      uint32_t {
                          unsigned char value{};
                          return kdwGetSyncOutSource(h, &value);
                      }},
    {"kdwSetSyncOutSource",
     [](
         void* h) -> std::
                      uint32_t {
                          unsigned char value{};
                          if (const std::uint32_t code = kdwGetSyncOutSource(h, &value))
                              return code;
                          return kdwSetSyncOutSource(h, value);
                      }},
    {"kdwGetSyncOutDelay",
     [](
         void* h) -> std::
                      uint32_t {
                          float microseconds{};
                          return kdwGetSyncOutDelay(h, 1, &microseconds);
                      }},
    {"kdwSetSyncOutDelay",
     [](
         void* h) -> std::
                      uint32_t {
                          float microseconds{};
                          if (const std::uint32_t code = kdwGetSyncOutDelay(h, 1, &microseconds))
                              return code;
                          return kdwSetSyncOutDelay(h, 1, microseconds);
                      }},
    {"kdwGetSyncOutPolarity",
     [](
         void* h) -> std::
                      uint32_t {
                          unsigned char polarity{};
                          return kdwGetSyncOutPolarity(h, &polarity);
                      }},
    {"kdwSetSyncOutPolarity",
     [](
         void* h) -> std::
                      uint32_t {
                          unsigned char polarity{};
                          if (const std::uint32_t code = kdwGetSyncOutPolarity(h, &polarity))
                              return code;
                          return kdwSetSyncOutPolarity(h, polarity);
                      }},
    {"kdwGetFlagTemperature",
     [](
         void* h) -> std::
                      uint32_t {
                          float celsius{};
                          return kdwGetFlagTemperature(h, &celsius);
                      }},
    {"kdwClocksToHertz",
     [](
         void* h) -> std::
                      uint32_t {
                          double hz = 0;
                          return kdwClocksToHertz(h, 200000, &hz);
                      }},
    {"kdwHertzToClocks",
     [](
         void* h) -> std::
                      uint32_t {
                          unsigned int clocks = 0;
                          return kdwHertzToClocks(h, 60.0, &clocks);
                      }},
    {"kdwSnapHertz",
     [](
         void* h) -> std::
                      uint32_t {
                          double hz = 0;
                          return kdwSnapHertz(h, 60.0, &hz);
                      }},
    {"kdwClocksToMilliseconds",
     [](
         void* h) -> std::
                      uint32_t {
                          double ms = 0;
                          return kdwClocksToMilliseconds(h, 5000, &ms);
                      }},
    {"kdwMillisecondsToClocks",
     [](
         void* h) -> std::
                      uint32_t {
                          unsigned int clocks = 0;
                          return kdwMillisecondsToClocks(h, 0.5, &clocks);
                      }},
    {"kdwSnapMilliseconds",
     [](
         void* h) -> std::
                      uint32_t {
                          double ms = 0;
                          return kdwSnapMilliseconds(h, 0.5, &ms);
                      }},
    {"kdwGetMinFrameWidth",
     [](
         void* h) -> std::
                      uint32_t {
                          unsigned int width{};
                          return kdwGetMinFrameWidth(h, &width);
                      }},
    {"kdwGetMaxFrameWidth",
     [](
         void* h) -> std::
                      uint32_t {
                          unsigned int width{};
                          return kdwGetMaxFrameWidth(h, &width);
                      }},
    {"kdwGetMinIntWidth",
     [](
         void* h) -> std::
                      uint32_t {
                          unsigned int width{};
                          return kdwGetMinIntWidth(h, &width);
                      }},
    {"kdwGetMaxIntWidth",
     [](
         void* h) -> std::
                      uint32_t {
                          unsigned int width{};
                          return kdwGetMaxIntWidth(h, &width);
                      }},
    {"kdwCalcDataWidth",
     [](
         void* h) -> std::
                      uint32_t {
                          unsigned int width = 0;
                          return kdwCalcDataWidth(h, &width, 640, 512);
                      }},
    {"kdwCalcMinFrameWidth",
     [](
         void* h) -> std::
                      uint32_t {
                          unsigned int width = 0;
                          return kdwCalcMinFrameWidth(h, &width, 640, 512);
                      }},
    {"kdwCalcMinFrameWidthEx",
     [](
         void* h) -> std::
                      uint32_t {
                          unsigned int width = 0;
                          return kdwCalcMinFrameWidthEx(h, &width, 640, 512, 10000, true);
                      }},
    {"kdwCalcMinSuperframeWidth",
     [](
         void* h) -> std::
                      uint32_t {
                          unsigned int width = 0;
                          unsigned int integration[4] = {10000, 10001, 10002, 10003};
                          bool enabled[4] = {false, true, false, true};
                          return kdwCalcMinSuperframeWidth(h, &width, 640, 512, integration, enabled, true);
                      }},
    {"kdwCalcMaxIntWidth",
     [](
         void* h) -> std::
                      uint32_t {
                          unsigned int width = 0;
                          return kdwCalcMaxIntWidth(h, &width, 200000);
                      }},
    {"kdwIsITR",
     [](
         void* h) -> std::
                      uint32_t {
                          bool itr = false;
                          return kdwIsITR(h, 640, 512, 10000, 200000, &itr);
                      }},
    {"kdwNeedITR",
     [](
         void* h) -> std::
                      uint32_t {
                          bool need = false;
                          return kdwNeedITR(h, 1, 0, &need);
                      }},
    {"kdwNeedITREx",
     [](
         void* h) -> std::
                      uint32_t {
                          bool need{};
                          return kdwNeedITREx(h, &need);
                      }},
    {"kdwBoundSuperframeRate", [](void* h) -> std::uint32_t { return kdwBoundSuperframeRate(h, false); }},
    {"kdwBoundFrameRate", [](void* h) -> std::uint32_t { return kdwBoundFrameRate(h, 1, false); }},
    {"kdwBoundFrameRates", [](void* h) -> std::uint32_t { return kdwBoundFrameRates(h); }},
};

TEST(RTreeCFunctions, EachOnceOverTCP) {
    tyx::test::CTempDir dir("kdw-rtree-c");
    const std::string file = dir.file("camera.resdb");
    ASSERT_EQ(0, tyx::res::test::CTreeFixture::Write(file, kdw::test::CameraTreeNodes()));
    tyx::res::test::CTransportFixture transport;
    resSResTree* tree = nullptr;
    ASSERT_EQ(0, transport.Open(tyx::res::test::ETransport::TCP, file, dir.path(), &tree));
    void* handle = nullptr;
    ASSERT_EQ(0u, kdwCreateResTreeEx(&handle, tree, 0));
    for (const SCFunction& f : kFunctions)
        EXPECT_EQ(0u, f.call(handle)) << f.name;
    // The answers are the camera's: a rate read back through the C layer.
    double hertz = 0;
    ASSERT_EQ(0u, kdwSetFrameRate(handle, 2, 60.0));
    ASSERT_EQ(0u, kdwGetFrameRate(handle, 2, &hertz));
    EXPECT_DOUBLE_EQ(10000000.0 / 166667.0, hertz);
    EXPECT_EQ(0u, kdwDestroy(handle));
    transport.Close();
}

} // namespace

// The C functions of the acquisition settings, clock and timing maths, identity, temperatures,
// clocks, synchronisation, frame-rate bounds, the video output, its AGC and overlay and the
// on-camera recorder, each once on a handle that kdwCreateResTreeEx made over a camera tree the test
// server serves over TCP: every one reaches the resource-tree back-end and answers 0 (a setter
// writes back what its getter read).
#include "CameraTree.h"
#include "TestTransports.h"

#include "kdw/kdwRegistry.h"
#include "kdw/kdwSDK.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>

namespace {

// The overloads below that take a preset pass this one, for reads and writes alike. The closing
// check of the test works on preset 2 instead, so its rate is not the one the table has just
// written back.
constexpr unsigned char kPreset = 1;

// A getter with only outputs, or with the preset first.
template <class... A> std::uint32_t ReadOutputs(void* h, std::uint32_t (*get)(void*, A*...)) {
    // The output types are deduced from the getter's own signature: a getter taking (void*,
    // double*, bool*) gives a tuple of double and bool. The braces set the members to zero, so no
    // getter is handed uninitialised memory.
    std::tuple<A...> v{};
    // std::apply passes the tuple's members by reference, so the addresses taken here point into
    // v, which outlives the call. The values are dropped afterwards; what counts is the returned
    // code.
    return std::apply([&](A&... x) { return get(h, &x...); }, v);
}
// The compiler picks between the two overloads by the second parameter. A plain unsigned char is
// no pointer, so the overload above cannot match it; an unsigned char* is an output and cannot
// match this one. A getter that delivers a preset number is therefore not mistaken for one that
// expects a preset.
template <class... A> std::uint32_t ReadOutputs(void* h, std::uint32_t (*get)(void*, unsigned char, A*...)) {
    // The preset is not part of the deduced pack, so the tuple holds just the outputs that follow
    // it: (void*, unsigned char, double*) gives a tuple with a single double.
    std::tuple<A...> v{};
    // The preset goes in by value ahead of the output pointers, in the order the function type
    // above demands.
    return std::apply([&](A&... x) { return get(h, kPreset, &x...); }, v);
}

// The setter given what the getter read.
template <class... A>
std::uint32_t RoundTrip(void* h, std::uint32_t (*get)(void*, A*...), std::uint32_t (*set)(void*, A...)) {
    // The pack is deduced from both functions and has to come out the same: the setter must take
    // by value, in the same order, exactly the types the getter delivers through pointers. A pair
    // that differs, say unsigned int* against double, does not compile and needs a KDW_CALL row of
    // its own.
    std::tuple<A...> v{};
    // A failing getter ends the round trip with its own code. Going on would write the zeroes of
    // the fresh tuple to the camera, and a setter that accepted them would hide the failed read.
    if (const std::uint32_t code = std::apply([&](A&... x) { return get(h, &x...); }, v))
        return code;
    // Giving back what was just read spares the table a suitable value for every setting: a range
    // or a mode the camera reported itself is the most likely one for it to accept.
    return std::apply([&](A&... x) { return set(h, x...); }, v);
}
// The same round trip for settings kept per preset. The getter decides which overload applies: its
// second parameter must be a plain unsigned char. A setter whose single value is an unsigned char
// therefore still goes to the overload above when its getter takes an unsigned char*.
template <class... A>
std::uint32_t RoundTrip(void* h, std::uint32_t (*get)(void*, unsigned char, A*...),
                        std::uint32_t (*set)(void*, unsigned char, A...)) {
    // Filled by the getter and read by the setter, so one tuple has to serve both calls. It holds
    // the values without the preset.
    std::tuple<A...> v{};
    // The condition declares the code and tests it in one go: 0 is success and falls through to
    // the setter, anything else is returned unchanged.
    if (const std::uint32_t code = std::apply([&](A&... x) { return get(h, kPreset, &x...); }, v))
        return code;
    // The same preset as in the read, so a value goes back to the preset it came from and does not
    // overwrite the setting of another one.
    return std::apply([&](A&... x) { return set(h, kPreset, x...); }, v);
}

// One row of the table. Functions with quite different parameter lists fit into a single array
// because the row's lambda hides the list and leaves a common shape: a handle in, a code out.
struct SCFunction {
    // Comes from the macros as a string literal, so it stays valid for the whole run. It is
    // printed when the row fails, since the loop in the test has no other way to tell which
    // function it was calling.
    const char* name;
    // A plain function pointer, not a std::function. The lambdas convert to it because they
    // capture nothing; a row that captured a local variable would not compile. The answer 0 means
    // success.
    std::uint32_t (*call)(void* handle);
};

// For functions whose parameters after the handle, and after a preset if there is one, are all
// output pointers. The name is used twice: as text for the failure message and as the function
// from which ReadOutputs deduces its types. It therefore has to name exactly one function, since
// an overloaded name would leave nothing to deduce from.
#define KDW_READ(f)                                                                                          \
    SCFunction {                                                                                             \
#f, [](void* h) { return ReadOutputs(h, f); }                                                        \
    }
// The row carries the setter's name, so a getter that fails inside the round trip is reported
// under it as well. The table puts a KDW_READ row for the getter just before; when both rows fail,
// look at the read first, and when only this one fails, at the write.
#define KDW_ROUND_TRIP(get, set)                                                                             \
    SCFunction {                                                                                             \
#set, [](void* h) { return RoundTrip(h, get, set); }                                                 \
    }
// A call of its own; the locals it may deliver into.
#define KDW_CALL(f, expression)                                                                              \
    SCFunction {                                                                                             \
#f, [](void* h) -> std::uint32_t {                                                                   \
            [[maybe_unused]] double hz = 0;                                                                  \
            [[maybe_unused]] unsigned int clocks = 0;                                                        \
            [[maybe_unused]] bool flag = false;                                                              \
            [[maybe_unused]] char text[257] = {};                                                            \
            [[maybe_unused]] unsigned int integration[4] = {10000, 10001, 10002, 10003};                     \
            [[maybe_unused]] bool enabled[4] = {false, true, false, true};                                   \
            [[maybe_unused]] kdwSSsdMovieInfo movie{};                                                       \
            return expression;                                                                               \
        }       \
    }

// The rows run from top to bottom on one handle, so what a row writes is there for the rows after
// it. A getter with plain outputs takes KDW_READ, a setter that mirrors its getter KDW_ROUND_TRIP,
// and calls with strings, buffer sizes or fixed inputs take KDW_CALL. The fixed inputs fit
// together: at the 10 MHz clock used in the closing check, 200000 clocks are a frame of 20 ms or
// 50 Hz, and 5000 clocks are the 0.5 ms given to the functions that convert the other way.
const SCFunction kFunctions[] = {
    KDW_READ(kdwGetWindow),
    KDW_ROUND_TRIP(kdwGetWindow, kdwSetWindow),
    KDW_READ(kdwGetWindowLimits),
    KDW_READ(kdwGetIntegrationWidth),
    KDW_ROUND_TRIP(kdwGetIntegrationWidth, kdwSetIntegrationWidth),
    KDW_READ(kdwGetIntegrationTime),
    KDW_ROUND_TRIP(kdwGetIntegrationTime, kdwSetIntegrationTime),
    KDW_READ(kdwGetFrameWidth),
    KDW_ROUND_TRIP(kdwGetFrameWidth, kdwSetFrameWidth),
    KDW_READ(kdwGetFrameRate),
    KDW_ROUND_TRIP(kdwGetFrameRate, kdwSetFrameRate),
    KDW_READ(kdwGetPresetSequencingMode),
    KDW_ROUND_TRIP(kdwGetPresetSequencingMode, kdwSetPresetSequencingMode),
    KDW_READ(kdwGetSuperframeWidth),
    KDW_ROUND_TRIP(kdwGetSuperframeWidth, kdwSetSuperframeWidth),
    KDW_READ(kdwGetSuperframeRate),
    KDW_ROUND_TRIP(kdwGetSuperframeRate, kdwSetSuperframeRate),
    KDW_READ(kdwGetActivePreset),
    KDW_ROUND_TRIP(kdwGetActivePreset, kdwSetActivePreset),
    KDW_READ(kdwGetInvertEnabled),
    KDW_ROUND_TRIP(kdwGetInvertEnabled, kdwSetInvertEnabled),
    KDW_READ(kdwGetRevertEnabled),
    KDW_ROUND_TRIP(kdwGetRevertEnabled, kdwSetRevertEnabled),
    KDW_CALL(kdwGetCameraSN, kdwGetCameraSN(h, text, sizeof text)),
    KDW_CALL(kdwSetCameraSN, kdwSetCameraSN(h, "SN-7")),
    KDW_CALL(kdwGetCameraModel, kdwGetCameraModel(h, text, sizeof text)),
    KDW_CALL(kdwSetCameraModel, kdwSetCameraModel(h, "Model 7")),
    KDW_READ(kdwGetCameraType),
    KDW_ROUND_TRIP(kdwGetCameraType, kdwSetCameraType),
    KDW_READ(kdwGetCameraSubtype),
    KDW_ROUND_TRIP(kdwGetCameraSubtype, kdwSetCameraSubtype),
    KDW_READ(kdwGetDetectorType),
    KDW_ROUND_TRIP(kdwGetDetectorType, kdwSetDetectorType),
    KDW_READ(kdwGetReadout),
    KDW_ROUND_TRIP(kdwGetReadout, kdwSetReadout),
    KDW_READ(kdwGetVariant),
    KDW_ROUND_TRIP(kdwGetVariant, kdwSetVariant),
    KDW_READ(kdwGetDigitalGain),
    KDW_ROUND_TRIP(kdwGetDigitalGain, kdwSetDigitalGain),
    KDW_READ(kdwGetDigitalOffset),
    KDW_ROUND_TRIP(kdwGetDigitalOffset, kdwSetDigitalOffset),
    KDW_READ(kdwGetDwellCount),
    KDW_ROUND_TRIP(kdwGetDwellCount, kdwSetDwellCount),
    KDW_READ(kdwGetDwellCounts),
    KDW_ROUND_TRIP(kdwGetDwellCounts, kdwSetDwellCounts),
    KDW_READ(kdwGetSubframeEnabled),
    KDW_ROUND_TRIP(kdwGetSubframeEnabled, kdwSetSubframeEnabled),
    KDW_READ(kdwGetSubframesEnabled),
    KDW_ROUND_TRIP(kdwGetSubframesEnabled, kdwSetSubframesEnabled),
    KDW_READ(kdwGetFPAColdTemperature),
    KDW_ROUND_TRIP(kdwGetFPAColdTemperature, kdwSetFPAColdTemperature),
    KDW_READ(kdwGetFPATemperature),
    KDW_READ(kdwGetBoardTemperatures),
    KDW_READ(kdwGetVqTemperatures),
    KDW_READ(kdwGetYxTemperatures),
    KDW_READ(kdwGetTzTemperatures),
    KDW_READ(kdwGetLensTemperature),
    KDW_READ(kdwGetRealTimeClock),
    KDW_ROUND_TRIP(kdwGetRealTimeClock, kdwSetRealTimeClock),
    KDW_READ(kdwGetIRIGTime),
    KDW_ROUND_TRIP(kdwGetIRIGTime, kdwSetIRIGTime),
    KDW_READ(kdwGetIRIGLocked),
    KDW_READ(kdwGetFrameSyncMode),
    KDW_ROUND_TRIP(kdwGetFrameSyncMode, kdwSetFrameSyncMode),
    KDW_READ(kdwGetFrameSyncSource),
    KDW_ROUND_TRIP(kdwGetFrameSyncSource, kdwSetFrameSyncSource),
    KDW_READ(kdwGetFrameSyncPolarity),
    KDW_ROUND_TRIP(kdwGetFrameSyncPolarity, kdwSetFrameSyncPolarity),
    KDW_READ(kdwGetFrameSyncDelay),
    KDW_ROUND_TRIP(kdwGetFrameSyncDelay, kdwSetFrameSyncDelay),
    KDW_READ(kdwGetSupportedGainLevels),
    KDW_READ(kdwGetGainLevel),
    KDW_ROUND_TRIP(kdwGetGainLevel, kdwSetGainLevel),
    KDW_READ(kdwGetTriggerSource),
    KDW_ROUND_TRIP(kdwGetTriggerSource, kdwSetTriggerSource),
    KDW_READ(kdwGetTriggerPolarity),
    KDW_ROUND_TRIP(kdwGetTriggerPolarity, kdwSetTriggerPolarity),
    KDW_READ(kdwGetTriggerDelay),
    KDW_ROUND_TRIP(kdwGetTriggerDelay, kdwSetTriggerDelay),
    KDW_READ(kdwGetSequenceCount),
    KDW_ROUND_TRIP(kdwGetSequenceCount, kdwSetSequenceCount),
    KDW_READ(kdwGetInternalTriggerWidth),
    KDW_ROUND_TRIP(kdwGetInternalTriggerWidth, kdwSetInternalTriggerWidth),
    KDW_READ(kdwGetInternalTriggerRate),
    KDW_ROUND_TRIP(kdwGetInternalTriggerRate, kdwSetInternalTriggerRate),
    KDW_READ(kdwGetTriggerMode),
    KDW_ROUND_TRIP(kdwGetTriggerMode, kdwSetTriggerMode),
    KDW_CALL(kdwRearmTrigger, kdwRearmTrigger(h)),
    KDW_CALL(kdwSoftwareTrigger, kdwSoftwareTrigger(h)),
    KDW_READ(kdwGetIRIGTriggerTime),
    KDW_ROUND_TRIP(kdwGetIRIGTriggerTime, kdwSetIRIGTriggerTime),
    KDW_READ(kdwGetIntegrateOutPolarity),
    KDW_ROUND_TRIP(kdwGetIntegrateOutPolarity, kdwSetIntegrateOutPolarity),
    KDW_READ(kdwGetIRIGLatchSource),
    KDW_ROUND_TRIP(kdwGetIRIGLatchSource, kdwSetIRIGLatchSource),
    KDW_READ(kdwGetSaturationCountThreshold),
    KDW_ROUND_TRIP(kdwGetSaturationCountThreshold, kdwSetSaturationCountThreshold),
    KDW_READ(kdwGetSaturationPixelThreshold),
    KDW_ROUND_TRIP(kdwGetSaturationPixelThreshold, kdwSetSaturationPixelThreshold),
    KDW_READ(kdwGetSaturatedPixels),
    KDW_READ(kdwGetSaturatedFlag),
    KDW_READ(kdwGetSyncOutSource),
    KDW_ROUND_TRIP(kdwGetSyncOutSource, kdwSetSyncOutSource),
    KDW_READ(kdwGetSyncOutDelay),
    KDW_ROUND_TRIP(kdwGetSyncOutDelay, kdwSetSyncOutDelay),
    KDW_READ(kdwGetSyncOutPolarity),
    KDW_ROUND_TRIP(kdwGetSyncOutPolarity, kdwSetSyncOutPolarity),
    KDW_READ(kdwGetFlagTemperature),
    KDW_CALL(kdwClocksToHertz, kdwClocksToHertz(h, 200000, &hz)),
    KDW_CALL(kdwHertzToClocks, kdwHertzToClocks(h, 60.0, &clocks)),
    KDW_CALL(kdwSnapHertz, kdwSnapHertz(h, 60.0, &hz)),
    KDW_CALL(kdwClocksToMilliseconds, kdwClocksToMilliseconds(h, 5000, &hz)),
    KDW_CALL(kdwMillisecondsToClocks, kdwMillisecondsToClocks(h, 0.5, &clocks)),
    KDW_CALL(kdwSnapMilliseconds, kdwSnapMilliseconds(h, 0.5, &hz)),
    KDW_READ(kdwGetMinFrameWidth),
    KDW_READ(kdwGetMaxFrameWidth),
    KDW_READ(kdwGetMinIntWidth),
    KDW_READ(kdwGetMaxIntWidth),
    KDW_CALL(kdwCalcDataWidth, kdwCalcDataWidth(h, &clocks, 640, 512)),
    KDW_CALL(kdwCalcMinFrameWidth, kdwCalcMinFrameWidth(h, &clocks, 640, 512)),
    KDW_CALL(kdwCalcMinFrameWidthEx, kdwCalcMinFrameWidthEx(h, &clocks, 640, 512, 10000, true)),
    KDW_CALL(kdwCalcMinSuperframeWidth,
             kdwCalcMinSuperframeWidth(h, &clocks, 640, 512, integration, enabled, true)),
    KDW_CALL(kdwCalcMaxIntWidth, kdwCalcMaxIntWidth(h, &clocks, 200000)),
    KDW_CALL(kdwIsITR, kdwIsITR(h, 640, 512, 10000, 200000, &flag)),
    KDW_CALL(kdwNeedITR, kdwNeedITR(h, 1, 0, &flag)),
    KDW_READ(kdwNeedITREx),
    KDW_CALL(kdwBoundSuperframeRate, kdwBoundSuperframeRate(h, false)),
    KDW_CALL(kdwBoundFrameRate, kdwBoundFrameRate(h, 1, false)),
    KDW_CALL(kdwBoundFrameRates, kdwBoundFrameRates(h)),
    // The video output, its AGC and the overlay. The format's getter asks the board type first,
    // which this back-end does not offer yet, so only its setter is here.
    KDW_READ(kdwGetVideoPreset),
    KDW_ROUND_TRIP(kdwGetVideoPreset, kdwSetVideoPreset),
    KDW_CALL(kdwSetVideoFormat, kdwSetVideoFormat(h, 1)),
    KDW_READ(kdwGetVideoUpdateRate),
    KDW_ROUND_TRIP(kdwGetVideoUpdateRate, kdwSetVideoUpdateRate),
    KDW_READ(kdwGetVideoPosition),
    KDW_ROUND_TRIP(kdwGetVideoPosition, kdwSetVideoPosition),
    KDW_READ(kdwGetVideoTemporalFilter),
    KDW_ROUND_TRIP(kdwGetVideoTemporalFilter, kdwSetVideoTemporalFilter),
    KDW_READ(kdwGetVideoTemporalFilterThreshold),
    KDW_ROUND_TRIP(kdwGetVideoTemporalFilterThreshold, kdwSetVideoTemporalFilterThreshold),
    KDW_READ(kdwGetVideoZoomFactor),
    KDW_ROUND_TRIP(kdwGetVideoZoomFactor, kdwSetVideoZoomFactor),
    KDW_READ(kdwGetVideoZoomBilinear),
    KDW_ROUND_TRIP(kdwGetVideoZoomBilinear, kdwSetVideoZoomBilinear),
    KDW_READ(kdwGetVideoOffset),
    KDW_ROUND_TRIP(kdwGetVideoOffset, kdwSetVideoOffset),
    KDW_READ(kdwGetVideoBrightness),
    KDW_ROUND_TRIP(kdwGetVideoBrightness, kdwSetVideoBrightness),
    KDW_READ(kdwGetVideoContrast),
    KDW_ROUND_TRIP(kdwGetVideoContrast, kdwSetVideoContrast),
    KDW_READ(kdwGetVideoAGCMethod),
    KDW_ROUND_TRIP(kdwGetVideoAGCMethod, kdwSetVideoAGCMethod),
    KDW_READ(kdwGetVideoAGCDampeningEnabled),
    KDW_ROUND_TRIP(kdwGetVideoAGCDampeningEnabled, kdwSetVideoAGCDampeningEnabled),
    KDW_READ(kdwGetVideoAGCDampening),
    KDW_ROUND_TRIP(kdwGetVideoAGCDampening, kdwSetVideoAGCDampening),
    KDW_READ(kdwGetVideoAGCFilterRateEnabled),
    KDW_ROUND_TRIP(kdwGetVideoAGCFilterRateEnabled, kdwSetVideoAGCFilterRateEnabled),
    KDW_READ(kdwGetVideoAGCFilterRate),
    KDW_ROUND_TRIP(kdwGetVideoAGCFilterRate, kdwSetVideoAGCFilterRate),
    KDW_READ(kdwGetVideoAGCPlateauP),
    KDW_ROUND_TRIP(kdwGetVideoAGCPlateauP, kdwSetVideoAGCPlateauP),
    KDW_READ(kdwGetVideoAGCManual),
    KDW_ROUND_TRIP(kdwGetVideoAGCManual, kdwSetVideoAGCManual),
    KDW_READ(kdwGetVideoAGCManualLow),
    KDW_ROUND_TRIP(kdwGetVideoAGCManualLow, kdwSetVideoAGCManualLow),
    KDW_READ(kdwGetVideoAGCManualHigh),
    KDW_ROUND_TRIP(kdwGetVideoAGCManualHigh, kdwSetVideoAGCManualHigh),
    KDW_READ(kdwGetVideoAGCDDESharpness),
    KDW_ROUND_TRIP(kdwGetVideoAGCDDESharpness, kdwSetVideoAGCDDESharpness),
    KDW_READ(kdwGetVideoAGCDDEThreshold),
    KDW_ROUND_TRIP(kdwGetVideoAGCDDEThreshold, kdwSetVideoAGCDDEThreshold),
    KDW_READ(kdwGetVideoAGCROIEnabled),
    KDW_ROUND_TRIP(kdwGetVideoAGCROIEnabled, kdwSetVideoAGCROIEnabled),
    KDW_READ(kdwGetVideoAGCROIShowWhenEnabled),
    KDW_ROUND_TRIP(kdwGetVideoAGCROIShowWhenEnabled, kdwSetVideoAGCROIShowWhenEnabled),
    KDW_READ(kdwGetVideoAGCROI),
    KDW_ROUND_TRIP(kdwGetVideoAGCROI, kdwSetVideoAGCROI),
    KDW_READ(kdwGetVideoOverlayEnabled),
    KDW_ROUND_TRIP(kdwGetVideoOverlayEnabled, kdwSetVideoOverlayEnabled),
    KDW_READ(kdwGetVideoOverlayShowDate),
    KDW_ROUND_TRIP(kdwGetVideoOverlayShowDate, kdwSetVideoOverlayShowDate),
    KDW_READ(kdwGetVideoOverlayShowTime),
    KDW_ROUND_TRIP(kdwGetVideoOverlayShowTime, kdwSetVideoOverlayShowTime),
    KDW_READ(kdwGetVideoOverlayShowLogo),
    KDW_ROUND_TRIP(kdwGetVideoOverlayShowLogo, kdwSetVideoOverlayShowLogo),
    KDW_READ(kdwGetVideoOverlayShowFOV),
    KDW_ROUND_TRIP(kdwGetVideoOverlayShowFOV, kdwSetVideoOverlayShowFOV),
    KDW_READ(kdwGetVideoOverlayShowZoom),
    KDW_ROUND_TRIP(kdwGetVideoOverlayShowZoom, kdwSetVideoOverlayShowZoom),
    KDW_READ(kdwGetVideoOverlayShowFocus),
    KDW_ROUND_TRIP(kdwGetVideoOverlayShowFocus, kdwSetVideoOverlayShowFocus),
    KDW_READ(kdwGetVideoOverlayShowLensTemp),
    KDW_ROUND_TRIP(kdwGetVideoOverlayShowLensTemp, kdwSetVideoOverlayShowLensTemp),
    KDW_READ(kdwGetVideoOverlayShowAirGapTemp),
    KDW_ROUND_TRIP(kdwGetVideoOverlayShowAirGapTemp, kdwSetVideoOverlayShowAirGapTemp),
    KDW_READ(kdwGetVideoOverlayShowInternalTemp),
    KDW_ROUND_TRIP(kdwGetVideoOverlayShowInternalTemp, kdwSetVideoOverlayShowInternalTemp),
    KDW_READ(kdwGetVideoOverlayShowChassisTemp),
    KDW_ROUND_TRIP(kdwGetVideoOverlayShowChassisTemp, kdwSetVideoOverlayShowChassisTemp),
    KDW_READ(kdwGetVideoOverlayShowFrontPanelTemp),
    KDW_ROUND_TRIP(kdwGetVideoOverlayShowFrontPanelTemp, kdwSetVideoOverlayShowFrontPanelTemp),
    KDW_READ(kdwGetVideoOverlayShowAGCROI),
    KDW_ROUND_TRIP(kdwGetVideoOverlayShowAGCROI, kdwSetVideoOverlayShowAGCROI),
    KDW_READ(kdwGetVideoOverlayShowFocusROI),
    KDW_ROUND_TRIP(kdwGetVideoOverlayShowFocusROI, kdwSetVideoOverlayShowFocusROI),
    KDW_READ(kdwGetVideoOverlayShowFlag),
    KDW_ROUND_TRIP(kdwGetVideoOverlayShowFlag, kdwSetVideoOverlayShowFlag),
    KDW_READ(kdwGetVideoOverlayShowPalette),
    KDW_ROUND_TRIP(kdwGetVideoOverlayShowPalette, kdwSetVideoOverlayShowPalette),
    KDW_READ(kdwGetVideoOverlayShowIRIG),
    KDW_ROUND_TRIP(kdwGetVideoOverlayShowIRIG, kdwSetVideoOverlayShowIRIG),
    KDW_READ(kdwGetVideoOverlayShowFrameRate),
    KDW_ROUND_TRIP(kdwGetVideoOverlayShowFrameRate, kdwSetVideoOverlayShowFrameRate),
    KDW_READ(kdwGetVideoOverlayShowPreset),
    KDW_ROUND_TRIP(kdwGetVideoOverlayShowPreset, kdwSetVideoOverlayShowPreset),
    KDW_READ(kdwGetVideoOverlayShowHourMeter),
    KDW_ROUND_TRIP(kdwGetVideoOverlayShowHourMeter, kdwSetVideoOverlayShowHourMeter),
    KDW_READ(kdwGetVideoOverlayShowMessage),
    KDW_ROUND_TRIP(kdwGetVideoOverlayShowMessage, kdwSetVideoOverlayShowMessage),
    KDW_READ(kdwGetVideoOverlayShowCameraInfo),
    KDW_ROUND_TRIP(kdwGetVideoOverlayShowCameraInfo, kdwSetVideoOverlayShowCameraInfo),
    KDW_READ(kdwGetVideoOverlayShowStateName),
    KDW_ROUND_TRIP(kdwGetVideoOverlayShowStateName, kdwSetVideoOverlayShowStateName),
    KDW_CALL(kdwVideoOverlayClearMessage, kdwVideoOverlayClearMessage(h)),
    KDW_CALL(kdwVideoOverlayClear, kdwVideoOverlayClear(h)),
    KDW_CALL(kdwVideoOverlayUseDefaults, kdwVideoOverlayUseDefaults(h)),
    KDW_READ(kdwGetVideoOverlayTextColor),
    KDW_ROUND_TRIP(kdwGetVideoOverlayTextColor, kdwSetVideoOverlayTextColor),
    KDW_READ(kdwGetVideoOverlayTextBackground),
    KDW_ROUND_TRIP(kdwGetVideoOverlayTextBackground, kdwSetVideoOverlayTextBackground),
    KDW_READ(kdwGetVideoOverlayAGCROIColor),
    KDW_ROUND_TRIP(kdwGetVideoOverlayAGCROIColor, kdwSetVideoOverlayAGCROIColor),
    KDW_READ(kdwGetVideoOverlayFocusROIColor),
    KDW_ROUND_TRIP(kdwGetVideoOverlayFocusROIColor, kdwSetVideoOverlayFocusROIColor),
    KDW_READ(kdwGetVideoOverlayUserDefinedFieldAvailable),
    KDW_READ(kdwGetVideoOverlayShowUserDefinedField),
    KDW_ROUND_TRIP(kdwGetVideoOverlayShowUserDefinedField, kdwSetVideoOverlayShowUserDefinedField),
    KDW_CALL(kdwGetVideoOverlayUserDefinedFieldText,
             kdwGetVideoOverlayUserDefinedFieldText(h, text, sizeof text)),
    KDW_CALL(kdwSetVideoOverlayUserDefinedFieldText, kdwSetVideoOverlayUserDefinedFieldText(h, "Line 7")),
    // The on-camera recorder.
    KDW_READ(kdwGetSsdPresent),
    KDW_READ(kdwGetSsdState),
    KDW_READ(kdwGetSsdDrivePresent),
    KDW_READ(kdwGetSsdDriveRecognized),
    KDW_CALL(kdwSsdArm, kdwSsdArm(h)),
    KDW_CALL(kdwSsdDisarm, kdwSsdDisarm(h)),
    KDW_CALL(kdwSsdTrigger, kdwSsdTrigger(h)),
    KDW_CALL(kdwSsdSaveBuffer, kdwSsdSaveBuffer(h)),
    KDW_CALL(kdwSsdFormatDrive, kdwSsdFormatDrive(h)),
    KDW_CALL(kdwSsdPlayBuffer, kdwSsdPlayBuffer(h)),
    KDW_CALL(kdwSsdPauseBuffer, kdwSsdPauseBuffer(h)),
    KDW_CALL(kdwSsdResumeBuffer, kdwSsdResumeBuffer(h)),
    KDW_CALL(kdwSsdStopBuffer, kdwSsdStopBuffer(h)),
    KDW_CALL(kdwSsdSkipForward, kdwSsdSkipForward(h)),
    KDW_CALL(kdwSsdSkipBackward, kdwSsdSkipBackward(h)),
    KDW_CALL(kdwSsdRecordPause, kdwSsdRecordPause(h)),
    KDW_CALL(kdwSsdRecordStop, kdwSsdRecordStop(h)),
    KDW_CALL(kdwSsdRecordResume, kdwSsdRecordResume(h)),
    KDW_CALL(kdwSsdUnload, kdwSsdUnload(h)),
    KDW_CALL(kdwSsdAutoDownloadStart, kdwSsdAutoDownloadStart(h)),
    KDW_CALL(kdwSsdAutoDownloadDone, kdwSsdAutoDownloadDone(h)),
    KDW_CALL(kdwGetSsdSaveName, kdwGetSsdSaveName(h, text, sizeof text)),
    KDW_CALL(kdwSetSsdSaveName, kdwSetSsdSaveName(h, "take-2")),
    KDW_READ(kdwGetSsdMaxNumFrames),
    KDW_READ(kdwGetSsdMaxNumFramesDisk),
    KDW_READ(kdwGetSsdNumFrames),
    KDW_ROUND_TRIP(kdwGetSsdNumFrames, kdwSetSsdNumFrames),
    KDW_READ(kdwGetSsdNumFramesAcquired),
    KDW_READ(kdwGetSsdPretriggerFrames),
    KDW_ROUND_TRIP(kdwGetSsdPretriggerFrames, kdwSetSsdPretriggerFrames),
    KDW_READ(kdwGetSsdPlaybackWidth),
    KDW_ROUND_TRIP(kdwGetSsdPlaybackWidth, kdwSetSsdPlaybackWidth),
    KDW_READ(kdwGetSsdPlaybackRate),
    KDW_ROUND_TRIP(kdwGetSsdPlaybackRate, kdwSetSsdPlaybackRate),
    KDW_READ(kdwGetSsdLoopPlayback),
    KDW_ROUND_TRIP(kdwGetSsdLoopPlayback, kdwSetSsdLoopPlayback),
    KDW_READ(kdwGetSsdPlaybackFrame),
    KDW_READ(kdwGetSsdStartFrame),
    KDW_ROUND_TRIP(kdwGetSsdStartFrame, kdwSetSsdStartFrame),
    KDW_READ(kdwGetSsdEndFrame),
    KDW_ROUND_TRIP(kdwGetSsdEndFrame, kdwSetSsdEndFrame),
    KDW_READ(kdwGetSsdAutoSave),
    KDW_ROUND_TRIP(kdwGetSsdAutoSave, kdwSetSsdAutoSave),
    KDW_READ(kdwGetSsdAutoPlay),
    KDW_ROUND_TRIP(kdwGetSsdAutoPlay, kdwSetSsdAutoPlay),
    KDW_READ(kdwGetSsdAutoRearm),
    KDW_ROUND_TRIP(kdwGetSsdAutoRearm, kdwSetSsdAutoRearm),
    KDW_READ(kdwGetSsdAutoDownload),
    KDW_ROUND_TRIP(kdwGetSsdAutoDownload, kdwSetSsdAutoDownload),
    KDW_READ(kdwGetSsdRecordDuration),
    KDW_ROUND_TRIP(kdwGetSsdRecordDuration, kdwSetSsdRecordDuration),
    KDW_READ(kdwGetSsdRecordGated),
    KDW_ROUND_TRIP(kdwGetSsdRecordGated, kdwSetSsdRecordGated),
    KDW_READ(kdwGetSsdRecordMode),
    KDW_ROUND_TRIP(kdwGetSsdRecordMode, kdwSetSsdRecordMode),
    KDW_READ(kdwGetSsdRecordType),
    KDW_ROUND_TRIP(kdwGetSsdRecordType, kdwSetSsdRecordType),
    KDW_CALL(kdwSsdSkipToFrame, kdwSsdSkipToFrame(h, 12)),
    KDW_CALL(kdwSsdLoadMovie, kdwSsdLoadMovie(h, -1)),
    KDW_CALL(kdwSsdSaveInfoFile, kdwSsdSaveInfoFile(h, "/tmp/ssd.info")),
    KDW_READ(kdwGetSsdRecordModeAvailable),
    KDW_READ(kdwGetSsdMovieLoaded),
    KDW_READ(kdwGetSsdMovieCount),
    KDW_CALL(kdwGetSsdMovieInfo, kdwGetSsdMovieInfo(h, 0, &movie)),
    KDW_READ(kdwGetSsdDriveSpaceTotal),
    KDW_READ(kdwGetSsdDriveSpaceUsed),
    KDW_READ(kdwGetSsdDriveSpaceFree),
};

// A single test shares one server and one handle among all rows, because starting a server for
// each function would cost far more than the calls. The price is that the rows are not
// independent: the state of the tree and of the handle's cache carries over from one to the next.
TEST(RTreeCFunctions, EachOnceOverTCP) {
    // Declared before the transport so that it is destroyed after it: objects go in reverse order,
    // and the directory holds the database that the transport has open.
    tyx::test::CTempDir dir("kdw-rtree-c");
    const std::string file = dir.file("camera.resdb");
    // The database has to be written in full before the transport is opened, because the server is
    // given its file name. A failure ends the test here, as nothing below can work without the
    // tree.
    ASSERT_EQ(0, tyx::res::test::CTreeFixture::Write(file, kdw::test::OutputTreeNodes()));
    tyx::res::test::CTransportFixture transport;
    // Set by the transport's Open. It starts as null, and the fatal assertion on Open keeps a tree
    // that was not opened from reaching kdwCreateResTreeEx.
    resSResTree* tree = nullptr;
    ASSERT_EQ(0, transport.Open(tyx::res::test::ETransport::TCP, file, dir.path(), &tree));
    void* handle = nullptr;
    // The handle is built over the tree that is already connected, so the C functions below have
    // no connection of their own to make. This has to be fatal too: without a handle every row
    // would fail and bury the real cause.
    ASSERT_EQ(0u, kdwCreateResTreeEx(&handle, tree, 0));
    // The check in the loop is not fatal on purpose, so one failing function does not keep the
    // later rows from running, and a single run lists all failures by name.
    for (const SCFunction& f : kFunctions)
        EXPECT_EQ(0u, f.call(handle)) << f.name;
    // The answers are the camera's: a rate read back through the C layer.
    double hertz = 0;
    // Frame times are whole clocks: 10000000 / 60 is 166666.67, which becomes 166667. The rate
    // stored is thus not quite the one asked for.
    ASSERT_EQ(0u, kdwSetFrameRate(handle, 2, 60.0));
    // Read from the preset just written. Success alone would not show that the value had reached
    // the camera's settings, hence the comparison that follows.
    ASSERT_EQ(0u, kdwGetFrameRate(handle, 2, &hertz));
    // 10000000 / 166667 is about 59.99988 Hz. Comparing with 60.0 would fail, because
    // EXPECT_DOUBLE_EQ allows only a few units in the last place, and so would a back-end that
    // handed back the requested number without rounding it to clocks.
    EXPECT_DOUBLE_EQ(10000000.0 / 166667.0, hertz);
    // The handle is destroyed while the connection it was created over is still open, so that
    // whatever the back-end does with the tree on the way out still finds it. The code is checked
    // because kdwDestroy reports failure like the other calls.
    EXPECT_EQ(0u, kdwDestroy(handle));
    // Comes last, after the handle that uses the tree is gone. Closing explicitly fixes that order
    // in the test itself and does not leave it to the end of the scope.
    transport.Close();
}

} // namespace

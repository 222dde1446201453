// The timing steps over a back-end object: each reads the settings it needs through the object's
// own operations (so an override changes every step built on it) and returns the first error.
#include "kdw/internal/Timing.h"
#include "kdw/kdwIdentity.h"
#include "timing/ThroughClocks.h"

namespace kdw::timing {
namespace {

constexpr unsigned char kSuperframing = 2;

bool HasLowCostFloor(unsigned char cameraType) {
    return cameraType == 11 || cameraType == 16;
}

// The first step of every window computation: no readout channels fail before the camera is
// asked, then the readout type is read.
std::uint32_t ReadReadout(IKDWSDK& sdk, const SFpaConstants& constants, unsigned char* readout) {
    if (constants.readoutChannels == 0)
        return kNoReadoutChannels;
    return sdk.GetReadout(readout);
}

} // namespace

std::uint32_t SnapHertz(IKDWSDK& sdk, double hertz, double* snapped) {
    return ThroughClocks([&](unsigned int* clocks) { return sdk.HertzToClocks(hertz, clocks); },
                         [&](unsigned int clocks) { return sdk.ClocksToHertz(clocks, snapped); });
}

// The same round trip for times: at 1 MHz, 0.0014 ms is 1.4 clocks, which rounds to 1 and comes
// back as 0.001 ms.
std::uint32_t SnapMilliseconds(IKDWSDK& sdk, double milliseconds, double* snapped) {
    return ThroughClocks([&](unsigned int* clocks) { return sdk.MillisecondsToClocks(milliseconds, clocks); },
                         [&](unsigned int clocks) { return sdk.ClocksToMilliseconds(clocks, snapped); });
}

std::uint32_t CalcDataWidth(IKDWSDK& sdk, const SFpaConstants& constants, unsigned int* width,
                            unsigned short windowWidth, unsigned short windowHeight) {
    unsigned char readout = 0;
    if (const std::uint32_t result = ReadReadout(sdk, constants, &readout))
        return result;
    return DataWidth(constants, readout, windowWidth, windowHeight, width);
}

// Covers the readout, the dead widths and the pipeline delay only. Integration time and the
// low-cost floor enter in CalcMinFrameWidthEx.
std::uint32_t CalcMinFrameWidth(IKDWSDK& sdk, const SFpaConstants& constants, unsigned int* width,
                                unsigned short windowWidth, unsigned short windowHeight) {
    unsigned char readout = 0;
    if (const std::uint32_t result = ReadReadout(sdk, constants, &readout))
        return result;
    return MinFrameWidth(constants, readout, windowWidth, windowHeight, width);
}

// Computes the arithmetic minimum first, then raises it to a rate floor for low-cost models. The
// width is already written when the camera type and subtype are queried, so after an error from
// those queries it holds a value without the floor; use it only when the result is 0.
std::uint32_t CalcMinFrameWidthEx(IKDWSDK& sdk, const SFpaConstants& constants, unsigned int* width,
                                  unsigned short windowWidth, unsigned short windowHeight,
                                  unsigned int integrationWidth, bool itr) {
    unsigned char readout = 0;
    if (const std::uint32_t result = ReadReadout(sdk, constants, &readout))
        return result;
    if (const std::uint32_t result =
            MinFrameWidthEx(constants, readout, windowWidth, windowHeight, integrationWidth, itr, width))
        return result;
    unsigned char cameraType = 0;
    if (const std::uint32_t result = sdk.GetCameraType(&cameraType))
        return result;
    if (!HasLowCostFloor(cameraType))
        return 0;
    unsigned char subtype = 0;
    if (const std::uint32_t result = sdk.GetCameraSubtype(&subtype))
        return result;
    bool lowCost = false;
    if (kdwGetIsLowCostEx(cameraType, subtype, &lowCost) != 0 || !lowCost)
        return 0; // a model missing from the table has no floor
    unsigned int floor = 0;
    // The floor depends on the effective width, so a full readout is judged by the full readout
    // width even when the window is narrower. Example: an effective width of 320 selects 240 Hz,
    // which at 1 MHz is 4167 clocks; a computed width of 3000 is raised to 4167, while 5000 stays.
    if (const std::uint32_t result =
            sdk.HertzToClocks(LowCostFloorHertz(EffectiveWidth(readout, windowWidth)), &floor))
        return result;
    if (*width < floor)
        *width = floor;
    return 0;
}

// A superframe holds one frame per enabled preset, so its minimum is the sum of their minimum
// frame widths, each with its own integration width but all with the same window. With presets 0
// and 2 enabled, needing 4000 and 5000 clocks, the result is 9000. Both arrays are indexed by
// preset and must hold four entries.
std::uint32_t CalcMinSuperframeWidth(IKDWSDK& sdk, unsigned int* width, unsigned short windowWidth,
                                     unsigned short windowHeight, const unsigned int* integrationWidths,
                                     const bool* enabled, bool itr) {
    bool any = false;
    for (int i = 0; i < 4; ++i)
        any = any || enabled[i];
    // With no subframe enabled the sum would be 0, so the minimum of a single frame with preset
    // 0's integration width is used instead.
    if (!any)
        return sdk.CalcMinFrameWidthEx(width, windowWidth, windowHeight, integrationWidths[0], itr);
    // Four 32-bit terms can pass 32 bits. The 64-bit sum holds them exactly and is clamped at the
    // end, where a wrapped sum would report a far too short superframe.
    std::uint64_t sum = 0;
    for (int i = 0; i < 4; ++i) {
        if (!enabled[i])
            continue;
        unsigned int term = 0;
        if (const std::uint32_t result =
                sdk.CalcMinFrameWidthEx(&term, windowWidth, windowHeight, integrationWidths[i], itr))
            return result;
        sum += term;
    }
    *width = sum > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned int>(sum);
    return 0;
}

// The comparison behind this is strict: if readout, integration and dead widths add up to 5000
// clocks, a frame of 5000 gives false and one of 5001 gives true.
std::uint32_t IsITR(IKDWSDK& sdk, const SFpaConstants& constants, unsigned short windowWidth,
                    unsigned short windowHeight, unsigned int integrationWidth, unsigned int frameWidth,
                    bool* isITR) {
    unsigned char readout = 0;
    if (const std::uint32_t result = ReadReadout(sdk, constants, &readout))
        return result;
    return IsITR(constants, readout, windowWidth, windowHeight, integrationWidth, frameWidth, isITR);
}

std::uint32_t NeedITREx(IKDWSDK& sdk, bool* need) {
    unsigned char mode = 0, sync = 0;
    if (const std::uint32_t result = sdk.GetPresetSequencingMode(&mode))
        return result;
    if (const std::uint32_t result = sdk.GetFrameSyncMode(&sync))
        return result;
    *need = NeedITR(mode, sync);
    return 0;
}

// Only ever lengthens the frame, which lowers its rate. With a minimum of 10000 clocks, a frame of
// 8000 is rewritten as 10000 and one of 12000 is left alone without a write.
std::uint32_t BoundFrameRate(IKDWSDK& sdk, unsigned char preset, bool itr) {
    unsigned short x = 0, y = 0, width = 0, height = 0;
    unsigned int integration = 0, frame = 0, minimum = 0;
    if (const std::uint32_t result = sdk.GetWindow(preset, &x, &y, &width, &height))
        return result;
    if (const std::uint32_t result = sdk.GetIntegrationWidth(preset, &integration))
        return result;
    if (const std::uint32_t result = sdk.GetFrameWidth(preset, &frame))
        return result;
    if (const std::uint32_t result = sdk.CalcMinFrameWidthEx(&minimum, width, height, integration, itr))
        return result;
    if (frame >= minimum)
        return 0;
    return sdk.SetFrameWidth(preset, minimum);
}

// Does for the whole superframe what BoundFrameRate does for one preset: reads everything first,
// then writes the width only if it is below the minimum.
std::uint32_t BoundSuperframeRate(IKDWSDK& sdk, bool itr) {
    bool enabled[4] = {false, false, false, false};
    if (const std::uint32_t result =
            sdk.GetSubframesEnabled(&enabled[0], &enabled[1], &enabled[2], &enabled[3]))
        return result;
    unsigned char reference = 0;
    // One window stands for all subframes, taken from the first enabled preset: flags of false,
    // false, true, true select preset 2.
    while (reference < 4 && !enabled[reference])
        ++reference;
    // No preset is enabled, and 4 is not a preset index. Preset 0 matches the fallback in
    // CalcMinSuperframeWidth, which then uses integration width 0.
    if (reference == 4)
        reference = 0;
    unsigned short x = 0, y = 0, width = 0, height = 0;
    if (const std::uint32_t result = sdk.GetWindow(reference, &x, &y, &width, &height))
        return result;
    unsigned int integration[4] = {0, 0, 0, 0};
    // All four widths are read, enabled or not, because the calculation indexes the array by
    // preset number.
    for (unsigned char p = 0; p < 4; ++p) {
        if (const std::uint32_t result = sdk.GetIntegrationWidth(p, &integration[p]))
            return result;
    }
    unsigned int superframe = 0, minimum = 0;
    if (const std::uint32_t result = sdk.GetSuperframeWidth(&superframe))
        return result;
    if (const std::uint32_t result =
            sdk.CalcMinSuperframeWidth(&minimum, width, height, integration, enabled, itr))
        return result;
    if (superframe >= minimum)
        return 0;
    return sdk.SetSuperframeWidth(minimum);
}

std::uint32_t BoundFrameRates(IKDWSDK& sdk) {
    unsigned char mode = 0, sync = 0;
    if (const std::uint32_t result = sdk.GetPresetSequencingMode(&mode))
        return result;
    if (const std::uint32_t result = sdk.GetFrameSyncMode(&sync))
        return result;
    // Decided once from the two modes, so every preset is bounded under the same assumption about
    // overlap.
    const bool itr = NeedITR(mode, sync);
    if (mode == kSuperframing)
        return sdk.BoundSuperframeRate(itr);
    // Outside superframing each preset has its own frame width, and all four are bounded,
    // including those not in use. A failure stops the loop, and presets already lengthened keep
    // their new width.
    for (unsigned char p = 0; p < 4; ++p) {
        if (const std::uint32_t result = sdk.BoundFrameRate(p, itr))
            return result;
    }
    return 0;
}

} // namespace kdw::timing

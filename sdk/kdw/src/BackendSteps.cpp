// The steps both back-ends share: the plain bias operations, the manual AGC pair, the header-mode
// switches and the board-type defaults of the transport settings.
#include "kdw/internal/BackendSteps.h"
#include "kdw/internal/Status.h"

#include <iterator>

namespace kdw::backend {

namespace {

using kdw::internal::kNotSupported;

// The highest board type with transport defaults.
constexpr unsigned char kLastDefaultBoard = 6;

// One write of a header-mode change: which switch, and the value it gets.
struct SSwitchStep {
    bool headerOnly; // false: header disabled
    bool on;
};

// Per mode, the switch that must go off comes first, so that the camera never sees both set.
constexpr SSwitchStep kModeSteps[3][2] = {
    {{false, false}, {true, false}}, // 0: header line and image
    {{false, false}, {true, true}},  // 1: header line only
    {{true, false}, {false, true}},  // 2: image only
};

} // namespace

std::uint32_t GetFPABias(IKDWSDK& sdk, float* bias) {
    return sdk.GetFPABiasEx(0, bias);
}

std::uint32_t SetFPABias(IKDWSDK& sdk, float bias) {
    return sdk.SetFPABiasEx(0, bias);
}

std::uint32_t GetFPABiasLimits(IKDWSDK& sdk, float* min, float* max) {
    return sdk.GetFPABiasLimitsEx(0, min, max);
}

std::uint32_t GetVideoAGCManual(IKDWSDK& sdk, unsigned short* low, unsigned short* high) {
    if (const std::uint32_t result = sdk.GetVideoAGCManualLow(low))
        return result;
    return sdk.GetVideoAGCManualHigh(high);
}

std::uint32_t SetVideoAGCManual(IKDWSDK& sdk, unsigned short low, unsigned short high) {
    if (const std::uint32_t result = sdk.SetVideoAGCManualLow(low))
        return result;
    return sdk.SetVideoAGCManualHigh(high);
}

std::uint32_t ReadHeaderSwitches(IHeaderSwitches& switches, unsigned char* mode) {
    bool headerOnly = false;
    bool headerDisabled = false;
    if (const std::uint32_t result = switches.GetHeaderOnly(&headerOnly))
        return result;
    if (const std::uint32_t result = switches.GetHeaderDisabled(&headerDisabled))
        return result;
    if (headerOnly && headerDisabled)
        return kNotSupported;
    *mode = headerDisabled ? 2 : headerOnly ? 1 : 0;
    return 0;
}

std::uint32_t WriteHeaderSwitches(IHeaderSwitches& switches, unsigned char mode) {
    if (mode >= std::size(kModeSteps))
        return kNotSupported;
    for (const SSwitchStep& step : kModeSteps[mode]) {
        const std::uint32_t result =
            step.headerOnly ? switches.SetHeaderOnly(step.on) : switches.SetHeaderDisabled(step.on);
        if (result != 0)
            return result;
    }
    return 0;
}

std::uint32_t CameraLinkTypeForBoard(unsigned char boardType, unsigned char* cameraLinkType) {
    if (boardType > kLastDefaultBoard)
        return kNotSupported;
    *cameraLinkType = boardType % 2; // 0 Base, 1 Full
    return 0;
}

std::uint32_t CoaXPressLinkCountForBoard(unsigned char boardType, unsigned char* links) {
    if (boardType > kLastDefaultBoard)
        return kNotSupported;
    *links = static_cast<unsigned char>(1 + boardType % 2);
    return 0;
}

} // namespace kdw::backend

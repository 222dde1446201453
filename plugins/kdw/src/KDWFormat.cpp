// The controller's frame format and windows: what a Kdw frame looks like (sizes by header mode,
// pixel and data type, tap geometry, band), the standard window sizes of the sensor, and the
// writing of a window to every preset.
//
// The window is one for all four presets; the frame format is read from preset 0. A window write
// holds the acquisition paused, so no frame of a half-written configuration reaches the
// consumers, and SetWindow then raises each preset's frame width (or the superframe width) to
// what the new window needs, by the rule of the sequencing mode.
//
// A window increment of 0 from the camera counts as 1: every size is a multiple of it, and the
// centring never divides by it.
#include "KDWController.h"
#include "KDWPause.h"
#include "KDWPixelTypes.h"
#include "KDWSequencing.h"
#include "KDWValueNames.h"

#include "kdw/kdwIdentity.h"
#include "kdw/kdwSDK.h"
#include "kdw/kdwSettings.h"

#include <optional>
#include <span>

namespace tyx::cam {

namespace {

using kdw::EWhen;
using kdw::kCameraPresetSequencing;
using kdw::kCameraSinglePreset;
using kdw::kCameraSuperframing;
using kdw::Raise;
using kdw::SChange;
using kdw::Succeeded;

// kdwGetHeaderMode: the header line precedes the image, comes alone, or is absent.
constexpr unsigned char kHeaderOnly = 1;
constexpr unsigned char kNoHeader = 2;
// The camera type of the cameras whose frames are "KDW-RS".
constexpr std::uint8_t kCameraTypeRS = 7;
constexpr std::uint8_t kDataBits = 14;
// kdwGetCameraLinkType of a Full CameraLink, and the CoaXPress links that take two taps.
constexpr unsigned char kCameraLinkFull = 1;
constexpr unsigned char kCoaXPressTwoLinks = 2;
// The small windows that the Brakka and Zandor boards show zoomed by 2.
constexpr std::uint16_t kZoomBelowWidth = 321;
constexpr std::uint16_t kZoomBelowHeight = 257;

constexpr SChange kWindowNames[] = {{"Window", EWhen::always}, {"WindowSizeIndex", EWhen::always}};

struct SLimits {
    std::uint16_t minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0, xIncrement = 0, yIncrement = 0;
};

struct SSize {
    std::uint16_t width, height;
};

// Which standard sizes a sensor of one width offers; the first row of the width whose condition
// holds gives the candidates.
enum class ESizeRule : std::uint8_t {
    smallBoardLowCost, // a board of the small-board group and a low-cost model
    sensorHeight1024,  // the sensor is 1024 high
    minimumWidth640,   // the camera takes no window narrower than 640
    otherwise,
};

struct SSizeRow {
    std::uint16_t sensorWidth;
    ESizeRule rule;
    std::span<const SSize> candidates;
};

constexpr SSize k1280LowCost[] = {{1280, 720}, {640, 360}, {320, 180}};
constexpr SSize k1280x1024[] = {{1280, 1024}, {1280, 720}, {640, 512}, {640, 360},
                                {320, 256},   {320, 180},  {160, 128}, {160, 90}};
constexpr SSize k1280[] = {{1280, 720}, {640, 512}, {640, 360}, {320, 256}, {320, 180}, {160, 90}};
constexpr SSize k1344[] = {{1344, 784}, {1280, 720}, {640, 512}, {640, 360},
                           {320, 256},  {320, 180},  {160, 90}};
constexpr SSize k640LowCost[] = {{640, 512}, {320, 256}, {160, 128}};
constexpr SSize k640FullWidth[] = {{640, 512}, {640, 256}, {640, 128}, {640, 64}};
constexpr SSize k640[] = {{640, 512}, {320, 256}, {160, 128}, {80, 64}};
constexpr SSize k1024LowCost[] = {{1024, 1024}, {512, 512}, {256, 256}};
constexpr SSize k1024[] = {{1024, 1024}, {640, 512}, {512, 512}, {320, 256},
                           {256, 256},   {128, 128}, {64, 64}};

constexpr SSizeRow kStandardSizes[] = {
    {1280, ESizeRule::smallBoardLowCost, k1280LowCost},
    {1280, ESizeRule::sensorHeight1024, k1280x1024},
    {1280, ESizeRule::otherwise, k1280},
    {1344, ESizeRule::otherwise, k1344},
    {640, ESizeRule::smallBoardLowCost, k640LowCost},
    {640, ESizeRule::minimumWidth640, k640FullWidth},
    {640, ESizeRule::otherwise, k640},
    {1024, ESizeRule::smallBoardLowCost, k1024LowCost},
    {1024, ESizeRule::otherwise, k1024},
};

std::uint16_t Step(std::uint16_t increment) {
    return increment == 0 ? 1 : increment;
}

bool ReadLimits(void* sdk, SLimits& l) {
    return Succeeded(kdwGetWindowLimits(sdk, &l.minWidth, &l.maxWidth, &l.minHeight, &l.maxHeight,
                                        &l.xIncrement, &l.yIncrement));
}

// Appends the size when the camera can take it: within the limits and a multiple of both
// increments. Candidates are distinct, so nothing is checked for duplicates.
void AddSizeIfPossible(tyx::TArray<IController::SWindowSize>& sizes, SSize size, const SLimits& limits) {
    if (size.width < limits.minWidth || size.width > limits.maxWidth || size.height < limits.minHeight ||
        size.height > limits.maxHeight || size.width % Step(limits.xIncrement) != 0 ||
        size.height % Step(limits.yIncrement) != 0)
        return;
    sizes.Add(IController::SWindowSize(size.width, size.height));
}

// An offset centring length within span, rounded down to a multiple of the increment; 0 for a
// length wider than the span (limits that changed between two reads).
std::uint16_t Centred(std::uint16_t span, std::uint16_t length, std::uint16_t increment) {
    if (length >= span)
        return 0;
    const int step = Step(increment);
    const int offset = (static_cast<int>(span) - static_cast<int>(length)) / 2;
    return static_cast<std::uint16_t>(offset / step * step);
}

} // namespace

// ---- Frame format -------------------------------------------------------------------------------

bool CKDWController::ReadFrameFormat(SWindowSize& window, unsigned char& headerMode) {
    return ReadPresetWindow(0, window) && Succeeded(kdwGetHeaderMode(mSdk, &headerMode));
}

bool CKDWController::GetImageSize(std::uint16_t& width, std::uint16_t& height) {
    SWindowSize window;
    unsigned char mode = 0;
    if (!ReadFrameFormat(window, mode))
        return false;
    width = window.width;
    height = mode == kHeaderOnly ? 0 : window.height;
    return true;
}

bool CKDWController::GetFrameSize(std::uint16_t& width, std::uint16_t& height) {
    SWindowSize window;
    unsigned char mode = 0;
    if (!ReadFrameFormat(window, mode))
        return false;
    width = window.width;
    if (mode == kHeaderOnly)
        height = 1;
    else if (mode == kNoHeader)
        height = window.height;
    else
        height = static_cast<std::uint16_t>(window.height + 1);
    return true;
}

bool CKDWController::GetNumFramesPerPacket(std::uint16_t& frames) {
    frames = 1;
    return true;
}

bool CKDWController::GetPacketSize(std::uint16_t& width, std::uint16_t& height) {
    std::uint16_t frames = 0;
    if (!GetFrameSize(width, height) || !GetNumFramesPerPacket(frames))
        return false;
    height = static_cast<std::uint16_t>(height * frames);
    return true;
}

bool CKDWController::GetPixelType(tyx::SGuid& pixelType) {
    unsigned char mode = 0;
    if (!Succeeded(kdwGetHeaderMode(mSdk, &mode)))
        return false;
    pixelType = mode == kNoHeader ? tyx::pixelGrayscale : HeaderLinePixelType();
    return true;
}

tyx::SGuid CKDWController::HeaderLinePixelType() const {
    return mCameraType == kCameraTypeRS ? guidKDWRS : guidKDWSC;
}

bool CKDWController::GetDataType(tyx::EDataType& dataType) {
    dataType = tyx::UInt16;
    return true;
}

bool CKDWController::GetDataBits(std::uint8_t& bits) {
    bits = kDataBits;
    return true;
}

bool CKDWController::GetTapGeometry(tyx::CString interfaceName, ETapGeometry& geometry) {
    geometry = tap1X_1Y;
    unsigned char value = 0;
    if (interfaceName == "CameraLink") {
        if (Succeeded(kdwGetCameraLinkType(mSdk, &value)) && value == kCameraLinkFull)
            geometry = tap1X4_1Y;
    } else if (interfaceName == "CoaXPress") {
        if (Succeeded(kdwGetCoaXPressLinkCount(mSdk, &value)) && value == kCoaXPressTwoLinks)
            geometry = tap1X2_1Y;
    }
    return true;
}

bool CKDWController::GetBandpass(double& low, double& high) {
    return Succeeded(kdwGetBandpass(mSdk, &low, &high));
}

// ---- Windows ------------------------------------------------------------------------------------

bool CKDWController::GetWindowLimits(std::uint16_t& minWidth, std::uint16_t& maxWidth,
                                     std::uint16_t& minHeight, std::uint16_t& maxHeight,
                                     std::uint16_t& xIncrement, std::uint16_t& yIncrement) {
    return Succeeded(
        kdwGetWindowLimits(mSdk, &minWidth, &maxWidth, &minHeight, &maxHeight, &xIncrement, &yIncrement));
}

bool CKDWController::GetWindow(std::uint16_t& x, std::uint16_t& y, std::uint16_t& width,
                               std::uint16_t& height) {
    return Succeeded(kdwGetWindow(mSdk, 0, &x, &y, &width, &height));
}

bool CKDWController::GetCanWindowCustom(bool& can) {
    can = !(IsBrakkaOrMollox() && IsLowCost());
    return true;
}

bool CKDWController::GetCanWindowCustomOffset(bool& can) {
    can = !IsBrakkaOrMollox();
    return true;
}

bool CKDWController::GetWindowSizes(tyx::TArray<SWindowSize>& sizes) {
    sizes.clear();
    SLimits limits;
    if (!ReadLimits(mSdk, limits))
        return false;
    // Asked only of sensors that have a low-cost row, and once.
    std::optional<bool> smallBoardLowCost;
    auto holds = [&](ESizeRule rule) {
        switch (rule) {
        case ESizeRule::smallBoardLowCost:
            if (!smallBoardLowCost)
                smallBoardLowCost = IsBrakkaOrMollox() && IsLowCost();
            return *smallBoardLowCost;
        case ESizeRule::sensorHeight1024:
            return limits.maxHeight == 1024;
        case ESizeRule::minimumWidth640:
            return limits.minWidth == 640;
        case ESizeRule::otherwise:
            return true;
        }
        return false;
    };
    for (const SSizeRow& row : kStandardSizes) {
        if (row.sensorWidth != limits.maxWidth || !holds(row.rule))
            continue;
        for (SSize size : row.candidates)
            AddSizeIfPossible(sizes, size, limits);
        return true;
    }
    return false;
}

bool CKDWController::GetWindowSizeIndex(int& index) {
    tyx::TArray<SWindowSize> sizes;
    SWindowSize window;
    if (!GetWindowSizes(sizes) || !ReadPresetWindow(0, window))
        return false;
    index = -1;
    for (int i = 0; i < static_cast<int>(sizes.size()); ++i) {
        if (sizes[i].width == window.width && sizes[i].height == window.height) {
            index = i;
            break;
        }
    }
    return true;
}

bool CKDWController::SetWindowSizeIndex(int index) {
    SLimits limits;
    tyx::TArray<SWindowSize> sizes;
    if (!ReadLimits(mSdk, limits) || !GetWindowSizes(sizes) || index < 0 ||
        index >= static_cast<int>(sizes.size()))
        return false;
    const SWindowSize size = sizes[index];
    return SetWindow(Centred(limits.maxWidth, size.width, limits.xIncrement),
                     Centred(limits.maxHeight, size.height, limits.yIncrement), size.width, size.height);
}

bool CKDWController::WriteWindowToPresets(std::uint16_t x, std::uint16_t y, std::uint16_t width,
                                          std::uint16_t height) {
    for (int p = 0; p < kPresets; ++p)
        if (!Succeeded(kdwSetWindow(mSdk, static_cast<unsigned char>(p), x, y, width, height)))
            return false;
    return true;
}

bool CKDWController::KeepTimingForWindow(SWindowSize window, bool (&frameRaised)[kPresets],
                                         bool& superframeRaised) {
    unsigned char mode = 0;
    if (!Succeeded(kdwGetPresetSequencingMode(mSdk, &mode)))
        return false;
    if (mode == kCameraSinglePreset || mode == kCameraPresetSequencing) {
        bool flag = false;
        const EWidthRule rule = mode == kCameraSinglePreset ? EWidthRule::noiseReduction
                                                            : EWidthRule::integrationSyncOrNoiseReduction;
        if (!ReadWidthRule(rule, flag))
            return false;
        for (int p = 0; p < kPresets; ++p) {
            const auto preset = static_cast<std::uint8_t>(p);
            unsigned int integration = 0, frame = 0, minimum = 0;
            if (!Succeeded(kdwGetIntegrationWidth(mSdk, preset, &integration)) ||
                !Succeeded(kdwGetFrameWidth(mSdk, preset, &frame)) ||
                !MinimumWidth(flag, window, &integration, nullptr, minimum) ||
                !RaiseFrameWidth(preset, frame, minimum, frameRaised[p]))
                return false;
        }
        return true;
    }
    if (mode != kCameraSuperframing)
        return false;
    bool flag = false;
    unsigned int integration[kPresets] = {}, superframe = 0, minimum = 0;
    bool enabled[kPresets] = {};
    return ReadWidthRule(EWidthRule::integrationSync, flag) && ReadIntegrationWidths(integration) &&
           ReadSubframes(enabled) && Succeeded(kdwGetSuperframeWidth(mSdk, &superframe)) &&
           MinimumWidth(flag, window, integration, enabled, minimum) &&
           RaiseSuperframeWidth(superframe, minimum, superframeRaised);
}

bool CKDWController::SetWindow(std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height) {
    const kdw::CPausedAcquisition paused(mDevice);
    if (!WriteWindowToPresets(x, y, width, height))
        return false;
    if (IsBrakka()) {
        // A failing zoom leaves the window as good as written.
        const unsigned char zoom = width < kZoomBelowWidth && height < kZoomBelowHeight ? 2 : 1;
        kdwSetVideoZoomFactor(mSdk, zoom);
    }
    bool frameRaised[kPresets] = {};
    bool superframeRaised = false;
    if (!KeepTimingForWindow(SWindowSize(width, height), frameRaised, superframeRaised))
        return false;

    ReduceObjectsChanged(false);
    FrameSizeChanged();
    Raise(*this, kWindowNames, -1, false, false);
    for (int p = 0; p < kPresets; ++p)
        Raise(*this, kdw::kFrameTimingNames, p, frameRaised[p], false);
    Raise(*this, kdw::kSuperframeTimingNames, -1, superframeRaised, false);
    return true;
}

bool CKDWController::setWindow(int x, int y, int width, int height) {
    // A window the SDK's 16-bit fields cannot hold is refused before anything is written.
    for (int value : {x, y, width, height})
        if (value < 0 || value > 0xFFFF)
            return false;
    const kdw::CPausedAcquisition paused(mDevice);
    if (!WriteWindowToPresets(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y),
                              static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height)))
        return false;
    ReduceObjectsChanged(false);
    FrameSizeChanged();
    return true;
}

} // namespace tyx::cam

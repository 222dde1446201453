// The HalvikSeries controller's frame geometry, channels and data modes. Outside screen mode the
// frame is the IR image of 16-bit counts with the camera's header lines below it; in screen mode
// it is the camera's rendered display in 24-bit colour, of the infrared (or, on Nurvo models,
// fusion) channel or of the visual channel.
#include "ControllerAnswers.h"
#include "HalvikSeriesController.h"

namespace tyx::cam {

namespace {

// The data modes this controller offers.
constexpr IController::EDataMode kHalvikInfraredMode = IController::EDataMode(0);
constexpr IController::EDataMode kHalvikVisibleMode = IController::EDataMode(2);
constexpr IController::EDataMode kScreenMode = IController::EDataMode(3);

} // namespace

bool CHalvikSeriesController::HasVisualModelCode() const {
    return modelCode == 19 || modelCode == 20 || modelCode == 22;
}

bool CHalvikSeriesController::getVisibleSupported() const {
    return getScreenSupported() && (pextal || newPextal || newHalvik || nurvo || HasVisualModelCode());
}

std::uint32_t CHalvikSeriesController::GetHeaderSize() const {
    return screen ? 0 : headerLines;
}

bool CHalvikSeriesController::GetImageSize(std::uint16_t& width, std::uint16_t& height) {
    if (!screen) {
        width = static_cast<std::uint16_t>(irWidth);
        height = static_cast<std::uint16_t>(irHeight);
        return true;
    }
    // The screen is landscape for a landscape detector and portrait for a square or portrait one.
    const bool landscape = irWidth > irHeight;
    width = (newHalvik && irWidth == 640) || HasVisualModelCode() ? 640 : landscape ? 320 : 240;
    height = (newHalvik && irHeight == 480) || HasVisualModelCode() ? 480 : landscape ? 240 : 320;
    return true;
}

bool CHalvikSeriesController::GetFrameSize(std::uint16_t& width, std::uint16_t& height) {
    std::uint16_t w = 0;
    std::uint16_t h = 0;
    if (!GetImageSize(w, h))
        return false;
    width = w;
    height = static_cast<std::uint16_t>(h + GetHeaderSize());
    return true;
}

bool CHalvikSeriesController::GetWindowSizes(tyx::TArray<SWindowSize>& sizes) {
    std::uint16_t w = 0;
    std::uint16_t h = 0;
    if (!GetImageSize(w, h))
        return false;
    corvath::SingleWindow(w, h, sizes);
    return true;
}

bool CHalvikSeriesController::GetPixelType(tyx::SGuid& pixelType) {
    pixelType = videoFormat.pixelType;
    return true;
}

bool CHalvikSeriesController::GetDataType(tyx::EDataType& dataType) {
    dataType = screen ? tyx::RGB24 : tyx::UInt16;
    return true;
}

bool CHalvikSeriesController::GetDataBits(std::uint8_t& bits) {
    tyx::EDataType type{};
    return GetDataType(type) && corvath::DataBitsOf(type, bits);
}

bool CHalvikSeriesController::GetBandpass(double& low, double& high) {
    low = 8.0;
    high = 12.0;
    return true;
}

bool CHalvikSeriesController::GetAvailablePresets(bool* available, int count) {
    return corvath::SinglePresetAvailable(available, count);
}

// ---- channels and screen ----

const char* CHalvikSeriesController::InfraredChannel() const {
    return nurvo ? "FUSION" : "IR";
}

void CHalvikSeriesController::WriteChannel(const char* channel) {
    // The channel switches when committed; neither write's result is looked at.
    SetStringResource(".image.services.channel.active", channel);
    SetBoolResource(".image.services.channel.commit", true);
}

void CHalvikSeriesController::setScreen(bool on) {
    if (screen == on)
        return;
    screen = on;
    FrameSizeChanged();
}

void CHalvikSeriesController::setVisible(bool on) {
    if (visible == on)
        return;
    visible = on;
    WriteChannel(on ? "VISUAL" : InfraredChannel());
}

// ---- data modes ----

bool CHalvikSeriesController::GetDataModes(tyx::TArray<EDataMode>& modes) {
    modes.clear();
    modes.push_back(kHalvikInfraredMode);
    if (getScreenSupported())
        modes.push_back(kScreenMode);
    if (getVisibleSupported())
        modes.push_back(kHalvikVisibleMode);
    return true;
}

bool CHalvikSeriesController::GetDataMode(EDataMode& mode) {
    if (!screen)
        mode = kHalvikInfraredMode;
    else
        mode = getVisibleSupported() && visible ? kHalvikVisibleMode : kScreenMode;
    return true;
}

// Each change sets the channel first, then the screen flag (FrameSizeChanged when it moves),
// then announces new reduce objects.
bool CHalvikSeriesController::SetDataMode(EDataMode mode) {
    if (mode == kScreenMode) {
        if (!getScreenSupported() || (screen && !visible))
            return false;
        setVisible(false);
        setScreen(true);
    } else if (mode == kHalvikVisibleMode) {
        if (!getScreenSupported() || !getVisibleSupported() || (screen && visible))
            return false;
        setVisible(true);
        setScreen(true);
    } else if (mode == kHalvikInfraredMode) {
        if (!screen)
            return false;
        if (getVisibleSupported())
            setVisible(false);
        setScreen(false);
    } else {
        return false;
    }
    ReduceObjectsChanged(true);
    return true;
}

} // namespace tyx::cam

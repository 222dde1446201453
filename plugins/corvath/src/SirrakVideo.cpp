// The Sirrak controller's frame geometry, data modes, video setup and frame rates.
//
// Mode 0 is the infrared image of 16-bit counts with the header lines below it; modes 2 (visual)
// and 3 (fusion) are the camera's 640 x 480 colour picture, offered over RTSP only. The rate is
// no resource-tree value: it lives in the transport's device or in the camera's GenICam map and
// is read anew at every question.
#include "ControllerAnswers.h"
#include "CorvathPixelTypes.h"
#include "CorvathRates.h"
#include "SirrakController.h"

#include "tyx/cam/GenICam.h"

#include <cstdlib>

namespace tyx::cam {

namespace {

constexpr IController::EDataMode kSirrakInfraredMode = IController::EDataMode(0);
constexpr IController::EDataMode kSirrakVisibleMode = IController::EDataMode(2);
constexpr IController::EDataMode kFusionMode = IController::EDataMode(3);

// The colour picture of modes 2 and 3.
constexpr std::uint16_t kScreenWidth = 640;
constexpr std::uint16_t kScreenHeight = 480;

// What every rate question answers when the transport cannot tell.
constexpr double kSirrakUnknownRate = 5.0;

constexpr const char kSirrakFrameRate[] = "/FrameRate";
constexpr const char kSirrakPureGevRate[] = "/genicam/ImageStreamControl/IRFrameRate";
constexpr const char kSirrakRateFeature[] = "IRFrameRate";

// Rates in Hz, highest first.
constexpr double kRtspRates[] = {30, 15, 9};
constexpr double kOtherRates[] = {60, 30, 15, 7.5, 3.75};

// The entries of the "IRFrameRate" enumeration: a rate chooses the first entry whose threshold
// it reaches (7 Hz, not 7.5, takes "Rate7Hz") and which the camera's enumeration has.
struct SRateEntry {
    const char* name;
    double rate;
    double threshold;
};
constexpr SRateEntry kRateEntries[] = {
    {"Rate60Hz", 60, 60}, {"Rate30Hz", 30, 30},    {"Rate15Hz", 15, 15},
    {"Rate7Hz", 7.5, 7},  {"Rate4Hz", 3.75, 3.75},
};

// How far a format's width and height may lie from the wanted frame.
constexpr int kSirrakSizeTolerance = 11;

bool SirrakNear(int a, int b) {
    return std::abs(a - b) <= kSirrakSizeTolerance;
}

bool SirrakStreamsRate(const tyx::CString& transport) {
    return transport.Equals("VURKRTSP") || transport.Equals("VURKUSB");
}

bool GigEVision(const tyx::CString& transport) {
    return transport.Equals("GigE-Vision") || transport.Equals("QvdGenTL");
}

tyx::TSharedPtr<gic::IEnum> RateFeature(IDevice& device) {
    tyx::TSharedPtr<gic::IGenICam> genicam = device.GetGenICam(true);
    if (!genicam)
        return {};
    try {
        return genicam->TryGetEnum(kSirrakRateFeature);
    } catch (...) {
        return {};
    }
}

double GigERate(IDevice& device) {
    tyx::TSharedPtr<gic::IEnum> feature = RateFeature(device);
    if (!feature)
        return kSirrakUnknownRate;
    try {
        const tyx::CString entry = feature->valueString();
        for (const SRateEntry& e : kRateEntries)
            if (entry.Equals(e.name))
                return e.rate;
    } catch (...) {
    }
    return kSirrakUnknownRate;
}

void SetGigERate(IDevice& device, double rate) {
    tyx::TSharedPtr<gic::IEnum> feature = RateFeature(device);
    if (!feature)
        return;
    try {
        for (const SRateEntry& e : kRateEntries)
            if (rate >= e.threshold && feature->entry(e.name)) {
                feature->setValueString(e.name);
                return;
            }
    } catch (...) {
        // The next question reads the rate anew.
    }
}

} // namespace

// ---- geometry and type ----

std::uint32_t CSirrakController::GetHeaderSize() const {
    return dataMode == kSirrakInfraredMode ? static_cast<std::uint32_t>(headerLines) : 0;
}

bool CSirrakController::GetImageSize(std::uint16_t& width, std::uint16_t& height) {
    if (dataMode == kSirrakInfraredMode) {
        width = static_cast<std::uint16_t>(irWidth);
        height = static_cast<std::uint16_t>(irHeight);
        return true;
    }
    if (dataMode == kSirrakVisibleMode || dataMode == kFusionMode) {
        width = kScreenWidth;
        height = kScreenHeight;
        return true;
    }
    return false;
}

bool CSirrakController::GetFrameSize(std::uint16_t& width, std::uint16_t& height) {
    std::uint16_t w = 0;
    std::uint16_t h = 0;
    if (!GetImageSize(w, h))
        return false;
    width = w;
    height = static_cast<std::uint16_t>(h + GetHeaderSize());
    return true;
}

bool CSirrakController::GetWindowSizes(tyx::TArray<SWindowSize>& sizes) {
    std::uint16_t w = 0;
    std::uint16_t h = 0;
    if (!GetImageSize(w, h))
        return false;
    corvath::SingleWindow(w, h, sizes);
    return true;
}

bool CSirrakController::GetPixelType(tyx::SGuid& pixelType) {
    pixelType = videoFormat.pixelType;
    return true;
}

bool CSirrakController::GetDataType(tyx::EDataType& dataType) {
    dataType = dataMode == kSirrakInfraredMode ? tyx::UInt16 : tyx::RGB24;
    return true;
}

bool CSirrakController::GetDataBits(std::uint8_t& bits) {
    tyx::EDataType type{};
    return GetDataType(type) && corvath::DataBitsOf(type, bits);
}

bool CSirrakController::GetBandpass(double& low, double& high) {
    low = 8.0;
    high = 12.0;
    return true;
}

bool CSirrakController::GetAvailablePresets(bool* available, int count) {
    return corvath::SinglePresetAvailable(available, count);
}

// ---- data modes ----

bool CSirrakController::getScreenSupported() const {
    return device && device->interfaceName.Equals("VURKRTSP");
}

bool CSirrakController::getVisibleSupported() const {
    return getScreenSupported();
}

bool CSirrakController::GetDataModes(tyx::TArray<EDataMode>& modes) {
    modes.clear();
    modes.push_back(kSirrakInfraredMode);
    if (getScreenSupported()) {
        modes.push_back(kFusionMode);
        modes.push_back(kSirrakVisibleMode);
    }
    return true;
}

bool CSirrakController::GetDataMode(EDataMode& mode) {
    mode = dataMode;
    return true;
}

// The mode is not checked against GetDataModes: the camera's channel switches all the same.
bool CSirrakController::SetDataMode(EDataMode mode) {
    if (mode == dataMode)
        return true;
    if (mode == kFusionMode) {
        SetStringResource(".image.services.channel.active", "FUSION");
        SetLongResource(".image.sysimg.fusion.fusionData.fusionMode", 3);
    } else if (mode == kSirrakVisibleMode) {
        SetStringResource(".image.services.channel.active", "VISUAL");
    } else if (mode == kSirrakInfraredMode) {
        SetStringResource(".image.services.channel.active", "IR");
    } else {
        return false;
    }
    SetBoolResource(".image.services.channel.commit", true);
    dataMode = mode;
    FrameSizeChanged();
    ReduceObjectsChanged(true);
    return true;
}

// ---- video ----

bool CSirrakController::SetupVideo(tyx::TSharedPtr<tyx::cam::IDevice> videoDevice) {
    std::uint16_t wantedWidth = 0;
    std::uint16_t wantedHeight = 0;
    if (!GetPacketSize(wantedWidth, wantedHeight) || !videoDevice)
        return false;
    tyx::TArray<IDevice::SFormat> formats;
    if (!videoDevice->EnumFormats(formats) || formats.empty())
        return false;
    const bool infrared = dataMode == kSirrakInfraredMode;
    for (const IDevice::SFormat& format : formats) {
        const bool near = SirrakNear(format.width, wantedWidth) && SirrakNear(format.height, wantedHeight);
        if (infrared && format.pixelType == guidMJLSIR && near) {
            videoFormat = format;
            return videoDevice->SetFrameSize(format.width, format.height, guidMJLSIR, ETapGeometry(0));
        }
        if (infrared && format.pixelType == tyx::pixelGrayscale) {
            // Plain samples of whatever size: the device is told the frame the controller answers.
            videoFormat = IDevice::SFormat(wantedWidth, wantedHeight, guidTessilGIGE);
            return videoDevice->SetFrameSize(wantedWidth, wantedHeight, tyx::pixelGrayscale, ETapGeometry(0));
        }
        if (!infrared && format.pixelType == guidMJPGScreen && near) {
            videoFormat = format;
            return videoDevice->SetFrameSize(format.width, format.height, guidMJPGScreen, ETapGeometry(0));
        }
    }
    return false;
}

// ---- frame rates ----

bool CSirrakController::GetFrameRates(std::uint8_t, tyx::TArray<double>& rates) {
    rates.clear();
    const bool rtsp = device && device->secondInterfaceName.Equals("VURKRTSP");
    if (rtsp)
        for (double rate : kRtspRates)
            rates.push_back(rate);
    else
        for (double rate : kOtherRates)
            rates.push_back(rate);
    return true;
}

bool CSirrakController::GetCanSetFrameRate(bool& can) {
    can = true;
    return true;
}

double CSirrakController::getFrameRate() {
    if (!device)
        return kSirrakUnknownRate;
    tyx::CVariant value;
    const tyx::CString& transport = device->interfaceName;
    if (SirrakStreamsRate(transport))
        return device->properties.get(kSirrakFrameRate, value) ? value.ToFlt64() : kSirrakUnknownRate;
    if (transport.Equals("PureGEV"))
        return device->properties.get(kSirrakPureGevRate, value)
                   ? corvath::EnumValueToRate(value.ToString(), false)
                   : kSirrakUnknownRate;
    if (GigEVision(transport))
        return GigERate(*device);
    return kSirrakUnknownRate;
}

// The writes are not checked: the next question reads the rate anew. The names are raised in
// any case, so a view asks again.
void CSirrakController::setFrameRate(double rate) {
    if (device) {
        const tyx::CString& transport = device->interfaceName;
        if (SirrakStreamsRate(transport))
            device->properties.set(kSirrakFrameRate, tyx::CVariant(rate));
        else if (transport.Equals("PureGEV"))
            device->properties.set(kSirrakPureGevRate, tyx::CVariant(corvath::RateToEnumValue(rate, false)));
        else if (GigEVision(transport))
            SetGigERate(*device, rate);
    }
    FirePerPresetValueChanged(0, "FrameRateIndex");
    FirePerPresetValueChanged(0, "FrameRate");
}

bool CSirrakController::GetFrameRate(std::uint8_t, double& rate) {
    rate = getFrameRate();
    return true;
}

bool CSirrakController::GetFrameRateIndex(std::uint8_t preset, int& index) {
    return corvath::CurrentFrameRateIndex(*this, preset, index);
}

bool CSirrakController::SetFrameRateIndex(std::uint8_t preset, int index) {
    return corvath::SelectFrameRateAt(*this, preset, index, [this](double rate) { setFrameRate(rate); });
}

} // namespace tyx::cam

// The HalvikSeries controller's frame rates and video setup.
//
// The rate is no resource-tree value: it is a property of the transport's device ("/FrameRate"
// over RTSP and USB, the rate text of the "PureGEV" transport's GenICam-style path), and the list
// offered depends on the transport and the model. SetupVideo takes the device's first format
// within 11 pixels of the frame the controller answers (image with header lines, or the screen)
// and reports the family's pixel type for it, while the device is told the format's own type.
#include "ControllerAnswers.h"
#include "CorvathPixelTypes.h"
#include "CorvathRates.h"
#include "HalvikSeriesController.h"

#include <cstdlib>

namespace tyx::cam {

namespace {

// Rates in Hz, highest first.
constexpr double kStreamRates[] = {5, 2.5, 1, 0.5, 0.1};
constexpr double kUsbFastRates[] = {30, 15, 7.5};
constexpr double kUsbCode21Rates[] = {7.5, 3.75};
constexpr double kUsbRates[] = {10, 5, 2, 1};
constexpr double kUsbNurvoRates[] = {15, 7.5, 3.75};

// What every rate question answers when the device cannot tell.
constexpr double kHalvikUnknownRate = 5.0;
// The rate the newer USB cameras start streaming at.
constexpr double kUsbInitialRate = 30.0;

constexpr const char kHalvikFrameRate[] = "/FrameRate";
constexpr const char kHalvikPureGevRate[] = "/genicam/ImageStreamControl/IRFrameRate";
constexpr const char kUseInitialRate[] = "/UseInitialFrameRate";
constexpr const char kInitialRate[] = "/InitialFrameRate";

// How far a format's width and height may lie from the wanted frame.
constexpr int kHalvikSizeTolerance = 11;

template <std::size_t N> void Fill(tyx::TArray<double>& rates, const double (&list)[N]) {
    for (double rate : list)
        rates.push_back(rate);
}

bool HalvikStreamsRate(const tyx::CString& transport) {
    return transport.Equals("VURKRTSP") || transport.Equals("VURKUSB");
}

// The pixel type the controller reports for a device format that the mode takes, or false when
// the mode does not take it.
bool ReportedType(bool screen, const tyx::SGuid& format, tyx::SGuid& reported) {
    struct SMap {
        const tyx::SGuid& format;
        const tyx::SGuid& reported;
    };
    static const SMap kInfrared[] = {
        {guidMJLSIR, guidMJLSIR},
        {guidF7M2, guidTessilF7M0},
        {guidF7M0, guidTessilF7M0},
    };
    static const SMap kScreen[] = {
        {guidBGR8, guidTessilBGR8},       {guidF7M3, guidF7M3},
        {guidYUY2, guidTessilYUY2},       {guidUYVY, guidTessilUYVY},
        {guidMJPGScreen, guidMJPGScreen},
    };
    auto find = [&](const auto& table) {
        for (const SMap& m : table)
            if (m.format == format) {
                reported = m.reported;
                return true;
            }
        return false;
    };
    return screen ? find(kScreen) : find(kInfrared);
}

bool HalvikNear(int a, int b) {
    return std::abs(a - b) <= kHalvikSizeTolerance;
}

} // namespace

// ---- frame rates ----

bool CHalvikSeriesController::GetFrameRates(std::uint8_t, tyx::TArray<double>& rates) {
    rates.clear();
    if (!usb)
        Fill(rates, kStreamRates);
    else if (HasVisualModelCode())
        Fill(rates, kUsbFastRates);
    else if (modelCode == 21)
        Fill(rates, kUsbCode21Rates);
    else if (pextal || newHalvik)
        Fill(rates, kUsbFastRates);
    else if (!nurvo && !newPextal)
        Fill(rates, kUsbRates);
    else
        Fill(rates, kUsbNurvoRates);
    return true;
}

bool CHalvikSeriesController::GetCanSetFrameRate(bool& can) {
    can = true;
    return true;
}

double CHalvikSeriesController::getFrameRate() {
    if (!device)
        return kHalvikUnknownRate;
    tyx::CVariant value;
    const tyx::CString& transport = device->interfaceName;
    if (HalvikStreamsRate(transport))
        return device->properties.get(kHalvikFrameRate, value) ? value.ToFlt64() : kHalvikUnknownRate;
    if (transport.Equals("PureGEV"))
        return device->properties.get(kHalvikPureGevRate, value)
                   ? corvath::EnumValueToRate(value.ToString(), false)
                   : kHalvikUnknownRate;
    return kHalvikUnknownRate;
}

// The writes are not checked: the next question reads the rate anew. The names are raised in
// any case, so a view asks again.
void CHalvikSeriesController::setFrameRate(double rate) {
    if (device) {
        const tyx::CString& transport = device->interfaceName;
        if (HalvikStreamsRate(transport))
            device->properties.set(kHalvikFrameRate, tyx::CVariant(rate));
        else if (transport.Equals("PureGEV"))
            device->properties.set(kHalvikPureGevRate, tyx::CVariant(corvath::RateToEnumValue(rate, false)));
    }
    FirePerPresetValueChanged(0, "FrameRateIndex");
    FirePerPresetValueChanged(0, "FrameRate");
}

bool CHalvikSeriesController::GetFrameRate(std::uint8_t, double& rate) {
    rate = getFrameRate();
    return true;
}

// The first listed rate the current one reaches; the list's length when it is below them all.
bool CHalvikSeriesController::GetFrameRateIndex(std::uint8_t preset, int& index) {
    return corvath::CurrentFrameRateIndex(*this, preset, index);
}

bool CHalvikSeriesController::SetFrameRateIndex(std::uint8_t preset, int index) {
    return corvath::SelectFrameRateAt(*this, preset, index, [this](double rate) { setFrameRate(rate); });
}

// ---- video ----

bool CHalvikSeriesController::SetupVideo(tyx::TSharedPtr<tyx::cam::IDevice> videoDevice) {
    std::uint16_t wantedWidth = 0;
    std::uint16_t wantedHeight = 0;
    if (!GetPacketSize(wantedWidth, wantedHeight) || !videoDevice)
        return false;
    tyx::TArray<IDevice::SFormat> formats;
    if (!videoDevice->EnumFormats(formats))
        return false;
    // The newer USB cameras start at the full rate; the results are not looked at.
    if (videoDevice->interfaceName.Equals("VURKUSB") && (newHalvik || pextal)) {
        videoDevice->properties.set(kUseInitialRate, tyx::CVariant(true));
        videoDevice->properties.set(kInitialRate, tyx::CVariant(kUsbInitialRate));
    }
    for (const IDevice::SFormat& format : formats) {
        tyx::SGuid reported;
        if (!ReportedType(screen, format.pixelType, reported) || !HalvikNear(format.width, wantedWidth) ||
            !HalvikNear(format.height, wantedHeight))
            continue;
        videoFormat = IDevice::SFormat(format.width, format.height, reported);
        return videoDevice->SetFrameSize(format.width, format.height, format.pixelType, ETapGeometry(0));
    }
    return false;
}

} // namespace tyx::cam

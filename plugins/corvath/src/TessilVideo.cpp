// The Tessil controller's frame rates, windows, data modes and video formats.
//
// The rate is read and written through the transport that carries the video, never through the
// resource tree: a device property over RTSP and USB, a GenICam feature (or, on the "PureGEV"
// transport, its device-property path) over GigE Vision. A window's packing factor multiplies
// the camera's own rate; over USB it is also the number of frames per transfer.
#include "ControllerAnswers.h"
#include "CorvathPixelTypes.h"
#include "CorvathRates.h"
#include "TessilController.h"

#include "tyx/cam/GenICam.h"

#include <charconv>
#include <cmath>

namespace tyx::cam {

namespace {

// Base frame rates in Hz, highest first, by class and transport.
constexpr double kFastRates[] = {60, 30, 15, 9, 7, 4};
// Used by class 3 when it is not on USB and by the classes UpdateFrameRates does not name. Like
// the other lists it must stay in falling order, since GetFrameRateIndex stops at the first rate
// that is low enough.
constexpr double kSlowRates[] = {10, 5, 2.5, 1, 0.5, 0.1};
constexpr double kTessilVgaRates[] = {50, 25, 12.5, 6.25, 3.125};
constexpr double kVgaUsbRates[] = {25, 12.5, 6.25};
constexpr double kGasUsbRates[] = {30, 15, 7.5};

// The rate every question answers when the transport cannot tell.
constexpr double kTessilUnknownRate = 5.0;

// The switch is a boolean and the fields count is a text. GetWindowSizeIndex needs both to tell
// which window the camera uses.
constexpr const char kWindowing[] = ".image.flow.detector.windowing";
constexpr const char kWindowingFields[] = ".image.flow.detector.windowingFields";
constexpr const char kPacking[] = "/Packing";
constexpr const char kTessilFrameRate[] = "/FrameRate";
// Two spellings of one feature. Reading takes the first that answers; writing turns to the second
// only when the first is refused.
constexpr const char* const kPureGevRatePaths[] = {"/genicam/ImageStreamControl/IRFrameRate",
                                                   "/genicam/Root/ImageStreamControl/IRFrameRate"};
constexpr const char kTessilRateFeature[] = "IRFrameRate";

// The windows of the 640-wide models with windowing: index, size, fields text and the value
// SetWindowSizeIndex writes to "/Packing" (0 for the full window, which the connection writes as
// its packing factor 1).
struct SWindowRow {
    // Height times packing is 480 in each row: 480 x 1, 240 x 2, 120 x 4. A new row should keep to
    // that.
    std::uint16_t height;
    unsigned char packing;
    const char* fields;
    unsigned char packingProperty;
};
// The row number is the window index. BuildWindowList copies the rows in this order and
// SetWindowSizeIndex looks them up by the same index, so the order must also match kFieldsByIndex.
constexpr SWindowRow kWindows[] = {
    {480, 1, nullptr, 0},
    {240, 2, "2", 2},
    {120, 4, "4", 4},
};
// The fields texts a camera may report, by window index; 8 fields has no window of its own.
constexpr unsigned kFieldsByIndex[] = {0, 2, 4, 8};

// In pixels or lines, inclusive. With 484 lines expected, heights from 473 to 495 pass.
constexpr int kTolerance = 11;

// Appends without clearing and keeps the order of the list. A base rate of 50 Hz with packing 4
// becomes 200 Hz.
template <std::size_t N> void Fill(tyx::TArray<double>& rates, const double (&list)[N], double packing) {
    for (double rate : list)
        rates.push_back(rate * packing);
}

bool TessilNear(int a, int b) {
    return std::abs(a - b) <= kTolerance;
}

enum class ETransportKind { none, streamProperty, pureGev, genicam, other };

// Sorts the connection by its interface name. A missing device and an unknown name get different
// kinds, yet getFrameRate answers both with kTessilUnknownRate.
ETransportKind KindOf(const tyx::TSharedPtr<IDevice>& device) {
    if (!device)
        return ETransportKind::none;
    const tyx::CString& name = device->interfaceName;
    if (name.Equals("VURKRTSP") || name.Equals("VURKUSB"))
        return ETransportKind::streamProperty;
    if (name.Equals("PureGEV"))
        return ETransportKind::pureGev;
    if (name.Equals("QvdGenTL") || name.Equals("GigE-Vision"))
        return ETransportKind::genicam;
    return ETransportKind::other;
}

} // namespace

// ---- frame rates ----

unsigned char CTessilController::CurrentPacking() const {
    // An index outside the list counts as unpacked. BuildWindowList fills the list with 1, 2 or 4,
    // so setFrameRate can divide by the result.
    if (windowSizeIndex < 0 || windowSizeIndex >= static_cast<int>(windowPacking.size()))
        return 1;
    return windowPacking[windowSizeIndex];
}

// Rebuilds the offered rates from modelClass, uvc and the current window. A change to one of these
// leaves the list stale until this runs again. Class 2 off USB with the 120-line window (packing
// 4) gets 200, 100, 50, 25 and 12.5 Hz.
void CTessilController::UpdateFrameRates() {
    frameRates.clear();
    const double packing = CurrentPacking();
    switch (modelClass) {
    case 0:
        Fill(frameRates, kFastRates, packing);
        break;
    case 2:
        if (uvc)
            Fill(frameRates, kVgaUsbRates, packing);
        else
            Fill(frameRates, kTessilVgaRates, packing);
        break;
    case 3:
        if (uvc)
            Fill(frameRates, kGasUsbRates, packing);
        else
            Fill(frameRates, kSlowRates, packing);
        break;
    default:
        Fill(frameRates, kSlowRates, packing);
        break;
    }
    FireValueChanged("FrameRates");
}

// Answers the rate of the windowed images, which is the device's own rate times the packing: 25 Hz
// at the device with packing 4 gives 100 Hz. The fallback rate is returned as it is, without the
// packing.
double CTessilController::getFrameRate() {
    const double packing = CurrentPacking();
    tyx::CVariant value;
    switch (KindOf(device)) {
    case ETransportKind::streamProperty:
        if (!device->properties.get(kTessilFrameRate, value))
            return kTessilUnknownRate;
        return value.ToFlt64() * packing;
    case ETransportKind::pureGev:
        // The property holds an enumeration text here, not a number, so it goes through
        // EnumValueToRate before the packing is applied.
        for (const char* path : kPureGevRatePaths)
            if (device->properties.get(path, value))
                return corvath::EnumValueToRate(value.ToString(), VgaRates()) * packing;
        return kTessilUnknownRate;
    case ETransportKind::genicam: {
        tyx::TSharedPtr<gic::IGenICam> genicam = device->GetGenICam(true);
        tyx::CString text;
        if (!genicam || !genicam->TryGetEnumValueString(kTessilRateFeature, text))
            return kTessilUnknownRate;
        return corvath::EnumValueToRate(text, VgaRates()) * packing;
    }
    // Takes in the kind for a null device too, so the cases above may use the pointer unchecked.
    default:
        return kTessilUnknownRate;
    }
}

// Write failures are not reported: the next question reads the rate anew.
void CTessilController::setFrameRate(double rate) {
    if (!device)
        return;
    // The inverse of getFrameRate: callers pass the rate with packing included, the device wants
    // its own. 200 Hz with packing 4 is written as 50 Hz.
    const double deviceRate = rate / CurrentPacking();
    const tyx::CString text = corvath::RateToEnumValue(deviceRate, VgaRates());
    switch (KindOf(device)) {
    // This transport takes the rate as a number; the two GigE Vision kinds below take the
    // enumeration text.
    case ETransportKind::streamProperty:
        device->properties.set(kTessilFrameRate, tyx::CVariant(deviceRate));
        break;
    case ETransportKind::pureGev:
        if (!device->properties.set(kPureGevRatePaths[0], tyx::CVariant(text)))
            device->properties.set(kPureGevRatePaths[1], tyx::CVariant(text));
        break;
    case ETransportKind::genicam:
        if (tyx::TSharedPtr<gic::IGenICam> genicam = device->GetGenICam(true))
            genicam->TrySetEnumValueString(kTessilRateFeature, text.c_str());
        break;
    default:
        break;
    }
    // Fired after every attempt, including one the device refused, so that listeners ask again and
    // show the rate really in force.
    FirePerPresetValueChanged(0, "FrameRateIndex");
    FirePerPresetValueChanged(0, "FrameRate");
}

bool CTessilController::GetFrameRates(std::uint8_t, tyx::TArray<double>& rates) {
    rates = frameRates;
    return true;
}

// The preset is ignored, as there is one rate for the camera. The listed rates already include the
// packing, which setFrameRate divides out again.
bool CTessilController::SetFrameRateIndex(std::uint8_t, int index) {
    if (index < 0 || index >= static_cast<int>(frameRates.size()))
        return false;
    setFrameRate(frameRates[index]);
    return true;
}

// The first rate at most the current one (with 0.01 Hz to spare), else the slowest.
bool CTessilController::GetFrameRateIndex(std::uint8_t, int& index) {
    if (frameRates.empty())
        return false;
    const double current = getFrameRate();
    // The answer if no listed rate is low enough, as when the camera runs slower than the last
    // entry.
    index = static_cast<int>(frameRates.size()) - 1;
    // With 50, 25, 12.5, 6.25 and 3.125 listed, a current rate of 20 gives index 2 (12.5 Hz). A
    // reading of 49.995 still gives index 0, because 50 is within the 0.01 Hz margin.
    for (std::size_t i = 0; i < frameRates.size(); ++i)
        if (frameRates[i] <= current + 0.01) {
            index = static_cast<int>(i);
            break;
        }
    return true;
}

bool CTessilController::GetCanSetFrameRate(bool& can) {
    can = true;
    return true;
}

bool CTessilController::GetFrameRate(std::uint8_t, double& rate) {
    rate = getFrameRate();
    return true;
}

// ---- windows ----

void CTessilController::BuildWindowList() {
    // windowSizes and windowPacking run in parallel: each size pushed needs its packing pushed
    // too, as one index reads both.
    windowSizes.clear();
    windowPacking.clear();
    canWindow = false;
    windowSizeIndex = 0;
    // Classes other than 2 have a single fixed window and never get canWindow.
    if (modelClass != 2) {
        windowSizes.push_back(SWindowSize(320, 240));
        windowPacking.push_back(1);
        return;
    }
    if (uvc) {
        // Windowed frames do not fit the USB transfers: the camera is switched back to the full
        // detector.
        bool on = false;
        if (GetBoolResource(kWindowing, on) && on)
            SetBoolResource(kWindowing, false);
        windowSizes.push_back(SWindowSize(640, 480));
        windowPacking.push_back(1);
        return;
    }
    bool offered = false;
    // The capability may be a node with an "enabled" child or a plain value, so the child is
    // preferred where it exists.
    const char* caps = VerifyResource(".caps.config.image.flow.detector.windowing.enabled")
                           ? ".caps.config.image.flow.detector.windowing.enabled"
                           : ".caps.config.image.flow.detector.windowing";
    canWindow = GetBoolResource(caps, offered) && offered;
    for (const SWindowRow& row : kWindows) {
        windowSizes.push_back(SWindowSize(640, row.height));
        windowPacking.push_back(row.packing);
        // Without windowing the list ends after the first row, the full 480 lines.
        if (!canWindow)
            break;
    }
    // A camera left in a windowing the list has no window for (8 fields) keeps the full window.
    int index = 0;
    // Must come after the loop and after canWindow is set: GetWindowSizeIndex answers 0 when
    // canWindow is false and checks its result against the list's length.
    if (GetWindowSizeIndex(index))
        windowSizeIndex = index;
    // Written after windowSizeIndex is settled, because CurrentPacking reads it. This brings the
    // connection in step with the window the camera was found in.
    if (device->properties.exists(kPacking))
        device->properties.set(kPacking, tyx::CVariant(CurrentPacking()));
}

bool CTessilController::GetWindowSizes(tyx::TArray<SWindowSize>& sizes) {
    sizes = windowSizes;
    return !windowSizes.empty();
}

bool CTessilController::GetCanWindow(bool& can) {
    can = canWindow;
    return true;
}

// False as well for a fields count that names no window of the list (8 fields on a camera whose
// list ends at 4), so that no caller indexes past the windows.
bool CTessilController::GetWindowSizeIndex(int& index) {
    // No resource is read here, so the answer does not depend on the camera having the windowing
    // nodes.
    if (!canWindow) {
        index = 0;
        return true;
    }
    bool on = false;
    tyx::CString fields;
    if (!GetBoolResource(kWindowing, on) || !GetStringResource(kWindowingFields, fields))
        return false;
    int found = 0;
    // With the switch off the index stays 0, whatever fields count the camera still reports.
    if (on) {
        unsigned count = 0;
        const char* text = fields.c_str();
        const char* end = text + fields.length();
        // The whole text must be a number: "4" passes, while an empty text or "4 lines" is
        // refused.
        const auto parsed = std::from_chars(text, end, count);
        if (parsed.ec != std::errc() || parsed.ptr != end)
            return false;
        found = -1;
        // Starts at 1 so that a count of 0 with windowing switched on is refused and not taken for
        // the full window.
        for (int i = 1; i < static_cast<int>(std::size(kFieldsByIndex)); ++i)
            if (kFieldsByIndex[i] == count)
                found = i;
        if (found < 0)
            return false;
    }
    // A count of 8 finds index 3, but a list of three windows ends at index 2.
    if (found >= static_cast<int>(windowSizes.size()))
        return false;
    index = found;
    return true;
}

// Changes the camera first and the controller's own state last. A refused resource write returns
// before the index, the rates or the listeners are touched.
bool CTessilController::SetWindowSizeIndex(int index) {
    if (!canWindow)
        return index == 0;
    // Checked against both arrays, since the index is later used on windowSizes as well as on
    // kWindows.
    if (index < 0 || index >= static_cast<int>(windowSizes.size()) ||
        index >= static_cast<int>(std::size(kWindows)))
        return false;
    const SWindowRow& row = kWindows[index];
    // Row 0 has a null fields text, so the full window only clears the switch and must not reach
    // the branch that writes fields.
    if (index == 0) {
        if (!SetBoolResource(kWindowing, false))
            return false;
    } else if (!SetStringResource(kWindowingFields, row.fields) || !SetBoolResource(kWindowing, true) ||
               !SetStringResource(kWindowingFields, row.fields)) {
        return false;
    }
    if (device)
        device->properties.set(kPacking, tyx::CVariant(row.packingProperty));
    // Has to precede UpdateFrameRates and FrameChanged: the rates and the frame size are both
    // worked out from this index.
    windowSizeIndex = index;
    UpdateFrameRates();
    FrameChanged();
    FireValueChanged("Window");
    FireValueChanged("WindowSizeIndex");
    return true;
}

// ---- geometry ----

int CTessilController::GetHeaderSize() const {
    // Tested first, as screen video has no header lines on any model or transport.
    if (screen)
        return 0;
    // Comes before the transport test below, so class 2 over GigE Vision gets 3 lines: a full
    // window is then 640 x 483.
    if (modelClass == 2 && gev)
        return 3;
    if (rtsp || uvc)
        return 4;
    // What remains, such as classes 0 and 3 over GigE Vision, where a 320 x 240 image makes a
    // frame of 246 lines.
    return 6;
}

bool CTessilController::GetImageSize(std::uint16_t& width, std::uint16_t& height) {
    if (screen) {
        // The screen size does not follow the infrared window; only class 3 over USB has the
        // smaller screen.
        const bool small = modelClass == 3 && uvc;
        width = small ? 320 : 640;
        height = small ? 240 : 480;
        return true;
    }
    if (windowSizeIndex < 0 || windowSizeIndex >= static_cast<int>(windowSizes.size()))
        return false;
    width = windowSizes[windowSizeIndex].width;
    height = windowSizes[windowSizeIndex].height;
    return true;
}

bool CTessilController::GetFrameSize(std::uint16_t& width, std::uint16_t& height) {
    if (!GetImageSize(width, height))
        return false;
    height = static_cast<std::uint16_t>(height + GetHeaderSize());
    return true;
}

// The 640-wide USB cameras send a whole frame with four header lines in every transfer.
bool CTessilController::GetPacketSize(std::uint16_t& width, std::uint16_t& height) {
    // Does not consult the window list, so it answers even while that list is empty. Screen video
    // falls through to GetFrameSize, which adds no lines.
    if (!screen && modelClass == 2 && uvc) {
        width = 640;
        height = 484;
        return true;
    }
    return GetFrameSize(width, height);
}

bool CTessilController::GetNumFramesPerPacket(std::uint16_t& frames) {
    // BuildWindowList gives USB cameras only windows of packing 1, so with its list this is 1 as
    // well.
    frames = uvc ? CurrentPacking() : 1;
    return true;
}

bool CTessilController::GetPixelType(tyx::SGuid& pixelType) {
    // The type SetupVideo stored, which is the reported type and can differ from the one the
    // device was set to.
    pixelType = videoFormat.pixelType;
    return true;
}

bool CTessilController::GetDataType(tyx::EDataType& dataType) {
    dataType = screen ? tyx::RGB24 : tyx::UInt16;
    return true;
}

bool CTessilController::GetDataBits(std::uint8_t& bits) {
    tyx::EDataType type = tyx::UInt16;
    GetDataType(type);
    return corvath::DataBitsOf(type, bits);
}

// ---- data modes ----

void CTessilController::FrameChanged() {
    // Call this after the state has changed: the reduce records take their header line count and
    // data type from the current mode.
    FrameSizeChanged();
    ReduceObjectsChanged(true);
}

bool CTessilController::GetDataModes(tyx::TArray<EDataMode>& modes) {
    modes.clear();
    modes.push_back(EDataMode(0));
    if (getScreenSupported())
        modes.push_back(EDataMode(3));
    return true;
}

bool CTessilController::GetDataMode(EDataMode& mode) {
    mode = EDataMode(screen ? 3 : 0);
    return true;
}

// Asking for the mode already active returns false, as does mode 3 on a camera without screen
// support.
bool CTessilController::SetDataMode(EDataMode mode) {
    const bool toScreen = mode == 3 && getScreenSupported() && !screen;
    const bool toInfrared = mode == 0 && screen;
    if (!toScreen && !toInfrared)
        return false;
    // Exactly one of the two flags is true here, so toScreen alone gives the new state.
    screen = toScreen;
    FrameChanged();
    return true;
}

// Unlike SetDataMode it does not ask getScreenSupported; an unchanged value raises no events.
void CTessilController::setScreen(bool on) {
    if (on == screen)
        return;
    screen = on;
    FrameChanged();
}

// ---- video formats ----

namespace {

// The pixel type reported for a format the mode takes; false when the mode does not take it.
bool Accepts(bool screen, bool gasUsb, const tyx::SGuid& format, tyx::SGuid& reported) {
    if (screen && gasUsb) {
        // Set before the test, so the caller may use it only when the answer is true.
        reported = guidTessilYUY2;
        return format == guidYUY2;
    }
    if (screen) {
        if (format == guidYUY2)
            reported = guidTessilYUY2;
        else if (format == guidUYVY)
            reported = guidTessilUYVY;
        else if (format == guidBGR8)
            reported = guidTessilBGR8;
        else if (format == guidF7M3)
            reported = guidF7M3;
        else
            return false;
        return true;
    }
    // YUY2 is taken for infrared here as well as for the screen above. SetupVideo tells the two
    // apart by the height.
    if (gasUsb) {
        reported = guidTessilFNM0;
        return format == guidF7M0 || format == guidYUY2;
    }
    reported = guidTessilF7M0;
    return format == guidF7M2 || format == guidF7M0;
}

} // namespace

// Picks the device format for the current mode. Callers of GetPixelType see the reported type,
// while the device is set to its own type.
bool CTessilController::SetupVideo(tyx::TSharedPtr<tyx::cam::IDevice> videoDevice) {
    if (!videoDevice)
        return false;
    const ETapGeometry tap = static_cast<ETapGeometry>(0);
    // Over GigE Vision no formats are enumerated: the computed packet size is requested directly.
    if (gev) {
        if (!GetPacketSize(videoFormat.width, videoFormat.height))
            return false;
        videoFormat.pixelType = guidTessilGIGE;
        return videoDevice->SetFrameSize(videoFormat.width, videoFormat.height, videoFormat.pixelType, tap);
    }
    std::uint16_t packetWidth = 0, packetHeight = 0, imageWidth = 0, imageHeight = 0;
    tyx::TArray<IDevice::SFormat> formats;
    if (!GetPacketSize(packetWidth, packetHeight) || !GetImageSize(imageWidth, imageHeight) ||
        !videoDevice->EnumFormats(formats) || formats.empty())
        return false;
    const bool gasUsb = modelClass == 3 && uvc;
    // The first match in the device's order wins.
    for (const IDevice::SFormat& format : formats) {
        tyx::SGuid reported;
        if (!Accepts(screen, gasUsb, format.pixelType, reported))
            continue;
        bool fits = false;
        // Screen video must have exactly the image height, infrared must have more because of its
        // header lines: 320 x 240 is the screen, 320 x 244 is infrared.
        if (screen && gasUsb)
            fits = format.width == imageWidth && format.height == imageHeight;
        else if (gasUsb)
            fits = format.width == imageWidth && format.height > imageHeight;
        else
            fits = TessilNear(format.width, packetWidth) && TessilNear(format.height, packetHeight);
        if (!fits)
            continue;
        // Keeps the device's own size, which may differ from the computed packet within the
        // tolerance.
        videoFormat = IDevice::SFormat(format.width, format.height, reported);
        return videoDevice->SetFrameSize(format.width, format.height, format.pixelType, tap);
    }
    return false;
}

} // namespace tyx::cam

// The Sirrak controller: connection with its stream preparation, single-node access and the
// calibration cases (geometry, data modes, video setup and frame rates in SirrakVideo.cpp).
#include "SirrakController.h"

#include "DualFovLens.h"
#include "ModelCatalogue.h"
#include "ResourceAccess.h"

#include "tyx/Log.h"
#include "tyx/cam/GenICam.h"

#include <cstdarg>

namespace tyx::cam {

namespace cat = catalogue;
namespace res = corvath;

namespace {

// The fusion alignment the aligned-fusion model keeps across restarts.
constexpr const char kAlignMode[] = "user+persistent";
// The camera header below each image: 1920 bytes of 16-bit samples, as lines of the IR width.
constexpr int kHeaderBytes = 1920;

bool IsSirrakHardwareType(const tyx::CString& text) {
    for (const char* code : cat::kSirrakHardwareTypes)
        if (text.compare(code) == 0)
            return true;
    return false;
}

} // namespace

CSirrakController::CSirrakController() = default;

CSirrakController::~CSirrakController() {
    Disconnect();
}

void CSirrakController::Log(const char* format, ...) const {
    tyx::CLog& log = tyx::logger();
    if (!log.verbose())
        return;
    va_list args;
    va_start(args, format);
    const tyx::CString text = tyx::CString::FromFormatV(format, args);
    va_end(args);
    log.WriteLine("CSirrakController::%s", text.c_str());
}

resSResTree* CSirrakController::Tree() const {
    return device ? resTree : nullptr;
}

bool CSirrakController::IsAlignedFusionModel() const {
    return hwType.compare(cat::kSirrakHardware2) == 0;
}

// ---- connection ----

bool CSirrakController::Connect(tyx::TSharedPtr<tyx::cam::IDevice> newDevice, tyx::cam::SCameraInfo info) {
    const tyx::CString name = info.identity;
    device.reset();
    device = newDevice;
    resTree = device ? device->GetResTree() : nullptr;
    if (!resTree) {
        Log("Connect(%s): Failed to open resource tree.", name.c_str());
        device.reset();
        return false;
    }

    tyx::CString text;
    if (GetStringResource(".version.product.name", text)) {
        modelText = text;
        tyx::CString hwtype;
        if (GetStringResource(".version.hwtype", hwtype)) {
            if (!IsSirrakHardwareType(hwtype)) {
                Log("Connect(%s): Unrecognized hwtype: %s.", name.c_str(), hwtype.c_str());
                device.reset();
                return false;
            }
            hwType = hwtype;
        }
        identity = modelText;
        tyx::CString serial;
        if (GetStringResource(".version.product.serial", serial)) {
            identity += " ";
            identity += serial;
        }
    }

    // An unreadable width or height reads as 0, as the tree answers it. A width of 0 or less
    // gives no header line count, so the count keeps its value.
    int width = 0;
    int height = 0;
    const bool widthRead = GetLongResource(".image.framegrab.ir.geom.width", width);
    irWidth = width;
    if (widthRead) {
        const bool heightRead = GetLongResource(".image.framegrab.ir.geom.height", height);
        irHeight = height;
        if (heightRead && irWidth > 0)
            headerLines = (kHeaderBytes + irWidth - 1) / irWidth;
    }

    GetStringResource(".version.product.name", productName);
    GetStringResource(".version.product.article", articleNumber);
    GetStringResource(".version.product.serial", serialNumber);

    if (!ReloadCalibrations()) {
        Log("Connect(%s): ReloadCalibrations failed.", name.c_str());
        Disconnect();
        return false;
    }

    bool dual = false;
    EFovState state = fovWide;
    if (GetDualFovLensSupported(dual) && dual && GetDualFovLensState(state))
        lastFovState = state;

    tyx::CString channel("IR");
    GetStringResource(".image.state.channel", channel);
    if (!channel.Equals("IR"))
        WriteChannel("IR");
    dataMode = EDataMode(0);

    if (IsAlignedFusionModel()) {
        tyx::CString align;
        if (GetStringResource(".image.fusion.alignMode", align) && !align.Equals(kAlignMode))
            SetStringResource(".image.fusion.alignMode", kAlignMode);
    }

    if (!PrepareStream(name.c_str())) {
        // Like every other failure after the tree was taken: the cases go and "Connected" is
        // raised, so no view keeps showing a camera that is not connected.
        Disconnect();
        return false;
    }

    if (device->interfaceName.Equals("VURKRTSP")) {
        // The stream starts at 30 Hz; the results are not looked at.
        device->properties.set("/UseInitialFrameRate", tyx::CVariant(true));
        device->properties.set("/InitialFrameRate", tyx::CVariant(30.0));
    }

    FireValueChanged("Connected");
    return true;
}

bool CSirrakController::PrepareStream(const char* name) {
    tyx::TSharedPtr<gic::IGenICam> genicam = device->GetGenICam(true);
    if (!genicam)
        return true;
    const char* step = "Failed to set PixelFormat to Mono16.";
    try {
        if (tyx::TSharedPtr<gic::IEnum> format = genicam->TryGetEnum("PixelFormat"))
            format->setValueString("Mono16");
        step = "Failed to set ImageCompressionMode to Off.";
        if (tyx::TSharedPtr<gic::IEnum> compression = genicam->TryGetEnum("ImageCompressionMode"))
            compression->setValueString("Off");
        step = "Failed to expand height to include footer.";
        if (tyx::TSharedPtr<gic::IInteger> featureHeight = genicam->TryGetInteger("Height")) {
            const std::int64_t maximum = featureHeight->maxValue();
            // Only a maximum above the image leaves room for header lines; otherwise the height
            // and the count stand as they are.
            if (maximum > irHeight) {
                headerLines = static_cast<int>(maximum - irHeight);
                featureHeight->setValue(maximum);
            }
        }
    } catch (...) {
        Log("Connect(%s): %s", name, step);
        return false;
    }
    return true;
}

void CSirrakController::Disconnect() {
    cases.clear();
    device.reset();
    FireValueChanged("Connected");
}

bool CSirrakController::connected() {
    return static_cast<bool>(device);
}

tyx::CString CSirrakController::uniqueIdentity() {
    return identity;
}

void CSirrakController::WriteChannel(const char* channel) {
    // The channel switches when committed; neither write's result is looked at.
    SetStringResource(".image.services.channel.active", channel);
    SetBoolResource(".image.services.channel.commit", true);
}

bool CSirrakController::GetDualFovLensSupported(bool& supported) {
    return res::DualFovLensSupported(Tree(), supported);
}

bool CSirrakController::GetDualFovLensState(EFovState& state) {
    return res::DualFovLensState(Tree(), state);
}

// ---- resource access ----

bool CSirrakController::GetStringResource(const char* path, tyx::CString& value) {
    return res::GetStringResource(Tree(), path, value);
}
bool CSirrakController::GetLongResource(const char* path, int& value) {
    return res::GetLongResource(Tree(), path, value);
}
bool CSirrakController::GetBoolResource(const char* path, bool& value) {
    return res::GetBoolResource(Tree(), path, value);
}
bool CSirrakController::GetDoubleResource(const char* path, double& value) {
    return res::GetDoubleResource(Tree(), path, value);
}
bool CSirrakController::SetStringResource(const char* path, const char* value, bool notify) {
    return res::SetStringResource(Tree(), path, value, notify);
}
bool CSirrakController::SetLongResource(const char* path, int value, bool notify) {
    return res::SetLongResource(Tree(), path, value, notify);
}
bool CSirrakController::SetBoolResource(const char* path, bool value, bool notify) {
    return res::SetBoolResource(Tree(), path, value, notify);
}
bool CSirrakController::SetDoubleResource(const char* path, double value, bool notify) {
    return res::SetDoubleResource(Tree(), path, value, notify);
}
bool CSirrakController::ResourceExists(const char* path) {
    return res::VerifyResource(Tree(), path);
}
bool CSirrakController::GetChildren(const char* path, tyx::TArray<tyx::CString>& names) {
    return res::GetChildren(Tree(), path, names);
}
bool CSirrakController::GetStringResourceAllowedValues(const char* path, tyx::TArray<tyx::CString>& values) {
    return res::GetStringResourceAllowedValues(Tree(), path, values);
}

// ---- calibration cases ----

bool CSirrakController::ReloadCalibrations() {
    corvath::SCaseLoaderVariant variant;
    // A query piece without digits is case 0, as strtol reads it.
    variant.piecesAsStrtol = true;
    // The names print the range as the format does, -0.00 included.
    variant.avoidNegativeZero = false;
    variant.caseReadFailed = [this](int) { Log("ReloadCalibrations: Failed to get calibration."); };
    return corvath::LoadCalibrationCases(Tree(), variant, cases, activeCase);
}

void CSirrakController::setActiveCase(int n) {
    activeCase = n;
    // The write results are not looked at: the camera's answer shows at the next reload.
    SetStringResource(".image.services.range.caseIndex", tyx::CString::FromInt(n).c_str());
    SetBoolResource(".image.services.range.commit", true);
    ReduceObjectsChanged(false);
    FirePerPresetValueChanged(0, "ActiveFactoryCalibration");
}

bool CSirrakController::GetIsFactoryCalibrated(bool& calibrated) {
    calibrated = true;
    return true;
}

// The list holds enabled cases only, so a case's position among the enabled ones is its position
// in the list.
bool CSirrakController::GetFactoryCalibrations(tyx::TArray<SFactoryCalibration>& calibrations) {
    calibrations.clear();
    for (const SCase& c : cases)
        if (c.enabled)
            calibrations.push_back(corvath::FactoryCalibrationOf(c));
    return true;
}

bool CSirrakController::GetActiveFactoryCalibration(std::uint8_t, int& index) {
    index = activeCase;
    int position = 0;
    for (const SCase& c : cases) {
        if (!c.enabled)
            continue;
        if (c.number == activeCase) {
            index = position;
            return true;
        }
        ++position;
    }
    return false;
}

bool CSirrakController::SetActiveFactoryCalibration(std::uint8_t, int index, bool) {
    int position = index;
    int enabled = 0;
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (cases[i].enabled && enabled++ == index) {
            position = static_cast<int>(i);
            break;
        }
    if (position < 0 || position >= static_cast<int>(cases.size()))
        return false;
    setActiveCase(cases[position].number);
    return true;
}

} // namespace tyx::cam

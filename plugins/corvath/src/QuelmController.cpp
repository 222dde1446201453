// The Quelm controller: its code tables, connection over the resource tree or the GenICam feature
// map, the offered window sizes and frame rates, and disconnection.
#include "QuelmController.h"

#include "CorvathLog.h"
#include "ModelCatalogue.h"
#include "QuelmFeatures.h"
#include "ResourceAccess.h"

#include "restree/ResTree.h"
#include "tyx/cam/CameraRegistry.h"

#include <cstdarg>

namespace tyx::cam {

namespace cat = catalogue;
namespace res = corvath;

namespace {

// The codes of the camera's "IRFrameRate" and "IRWindowing" entries; a code not listed is the
// camera's default (60 Hz, the full frame).
struct SRateCode {
    int code;
    double hertz;
};
constexpr SRateCode kRateCodes[] = {{1, 30.0}, {2, 15.0},  {3, 9.0},   {4, 7.5},
                                    {5, 3.75}, {6, 120.0}, {7, 240.0}, {8, 480.0}};
constexpr double kDefaultRate = 60.0;

struct SWindowingCode {
    int code;
    std::uint16_t width, height;
    unsigned char packing;
};
constexpr SWindowingCode kWindowingCodes[] = {{0, 1024, 768, 1}, {1, 1024, 384, 2}, {2, 1024, 192, 4}};

const SWindowingCode& Windowing(int code) {
    for (const SWindowingCode& row : kWindowingCodes)
        if (row.code == code)
            return row;
    return kWindowingCodes[0];
}

// The default lists: every window mode of a camera that can window; the rates of a tree camera
// (whose codes the controller does not use) and of a GenICam camera without working environments.
constexpr double kTreeRates[] = {30.0, 15.0, 10.0};
constexpr SRateCode kGenICamRates[] = {{6, 120.0}, {0, 60.0}, {1, 30.0}};

// The bit of "CameraCapabilities" that says the camera can window; a camera without the feature
// offers everything.
constexpr std::int64_t kCapabilityWindowing = 8;
constexpr std::int64_t kAllCapabilities = 255;

} // namespace

double IRFrameRateToHertz(int code) {
    for (const SRateCode& row : kRateCodes)
        if (row.code == code)
            return row.hertz;
    return kDefaultRate;
}

IController::SWindowSize IRWindowingToSize(int code) {
    const SWindowingCode& row = Windowing(code);
    return IController::SWindowSize(row.width, row.height);
}

unsigned char IRWindowingToPacking(int code) {
    return Windowing(code).packing;
}

CQuelmController::CQuelmController() = default;

CQuelmController::~CQuelmController() {
    Disconnect();
}

void CQuelmController::Log(const char* format, ...) const {
    va_list args;
    va_start(args, format);
    LogInV("Connect", format, args);
    va_end(args);
}

void CQuelmController::LogIn(const char* operation, const char* format, ...) const {
    va_list args;
    va_start(args, format);
    LogInV(operation, format, args);
    va_end(args);
}

void CQuelmController::LogInV(const char* operation, const char* format, va_list args) const {
    tyx::CString head("CQuelmController::");
    head += operation;
    head += "(";
    head += logName;
    head += "): ";
    corvath::WriteVerboseLineV(head, format, args);
}

// ---- connection ----

void CQuelmController::Drop() {
    cases.clear();
    workEnvironments.clear();
    TakeFrameInfo(nullptr);
    resTree = nullptr;
    featureMap.reset();
    device.reset();
}

bool CQuelmController::Connect(tyx::TSharedPtr<tyx::cam::IDevice> newDevice, tyx::cam::SCameraInfo info) {
    logName = info.identity;
    // Nothing of an earlier connection is kept: the channel is chosen afresh, and the camera's
    // codes start at 0 (the resource-tree steps do not read them).
    Drop();
    activeCase = 0;
    irWindowing = 0;
    irFrameRate = 0;
    canWindow = false;
    device = newDevice;
    try {
        if (device)
            resTree = device->GetResTree();
        if (device && !resTree)
            featureMap = device->GetGenICam(false);
    } catch (...) {
        resTree = nullptr;
        featureMap.reset();
    }
    if (!resTree && !featureMap) {
        Log("Failed to open genicam and resource tree.");
        Drop();
        return false;
    }
    identity = cat::kQuelmModelText;
    // Whatever the failure, the controller is left unconnected.
    switch (resTree ? ConnectOverResTree() : ConnectOverGenICam()) {
    case EStep::ok:
        break;
    case EStep::drop:
        Drop();
        return false;
    case EStep::disconnect:
        Disconnect();
        return false;
    }
    FireValueChanged("Connected");
    return true;
}

void CQuelmController::TakeModelTexts(const tyx::CString& name, const tyx::CString& serial,
                                      bool serialOptional) {
    productName = name;
    serialNumber = serial;
    modelText = productName;
    if (modelText.StartsWithNoCase("Vurk "))
        modelText = modelText.Mid(5);
    if (modelText.Contains("Quelm", true)) {
        modelText = cat::kQuelmModelText;
        identity = cat::kQuelmModelText;
    }
    if (!serialOptional || !serialNumber.IsEmpty()) {
        identity += " ";
        identity += serialNumber;
    }
}

CQuelmController::EStep CQuelmController::ConnectOverResTree() {
    tyx::CString hwtype, segment, name, serial;
    if (!res::GetStringResource(resTree, ".version.hwtype", hwtype) ||
        !res::GetStringResource(resTree, ".caps.config.segment", segment) ||
        !res::GetStringResource(resTree, ".version.product.name", name) ||
        !res::GetStringResource(resTree, ".version.product.serial", serial)) {
        Log("Failed to read hwtype, segment, name, or serial.");
        return EStep::drop;
    }
    if (!hwtype.EqualsNoCase(cat::kQuelmHardwareType)) {
        Log("Unrecognized hwtype %s.", hwtype.c_str());
        return EStep::drop;
    }
    if (!segment.EqualsNoCase("scientific") && !cameras()->enableAutomationCameras()) {
        Log("Error segment is not scientific.");
        return EStep::drop;
    }
    TakeModelTexts(name, serial, true);

    // The lens, the case query and the lists of lenses and filters, then every enabled case of
    // the query; the camera's active case is not read in this mode.
    corvath::SCaseLoaderVariant variant;
    variant.descriptionRequired = true;
    variant.piecesAsStrtol = true;
    variant.readActiveCase = false;
    int unused = 0;
    if (!corvath::LoadCalibrationCases(resTree, variant, cases, unused))
        return EStep::drop;

    dataMode = 0;
    tyx::CString channel;
    if (res::GetStringResource(resTree, ".image.services.channel.active", channel) &&
        !channel.Equals("FUSION")) {
        // The camera takes a channel change on the commit; neither result is looked at.
        res::SetStringResource(resTree, ".image.services.channel.active", "FUSION");
        res::SetBoolResource(resTree, ".image.services.channel.commit", true);
    }
    canWindow = false;
    UpdateWindowSizes();
    UpdateFrameRates();
    return EStep::ok;
}

CQuelmController::EStep CQuelmController::ConnectOverGenICam() {
    gic::IGenICam& map = *featureMap;
    tyx::CString segment;
    try {
        const TSharedPtr<gic::IString> serialFeature = map.TryGetString("CameraSerialNumber");
        const TSharedPtr<gic::IString> nameFeature = map.TryGetString("CameraName");
        const TSharedPtr<gic::IString> segmentFeature = map.TryGetString("Segment");
        if (!serialFeature || !nameFeature || !segmentFeature) {
            Log("serial, model, or segment registers are missing.");
            return EStep::drop;
        }
        productName = nameFeature->value();
        serialNumber = serialFeature->value();
        segment = segmentFeature->value();
    } catch (...) {
        Log("Failed to read serial, model, or segment register.");
        return EStep::drop;
    }
    if (!segment.EqualsNoCase("scientific") && !cameras()->enableAutomationCameras()) {
        Log("Error segment is not scientific.");
        return EStep::drop;
    }
    TakeModelTexts(productName, serialNumber, false);

    if (!ReadGenICamCases())
        return EStep::disconnect;
    if (!GetActiveCase(activeCase) || !GetIRWindowing(irWindowing) || !GetIRFrameRate(irFrameRate)) {
        Log("Failed to read active calibration.");
        return EStep::disconnect;
    }
    if (!ReadWorkEnvironments())
        return EStep::disconnect;

    std::int64_t capabilities = kAllCapabilities;
    try {
        if (const TSharedPtr<gic::IInteger> feature = map.TryGetInteger("CameraCapabilities"))
            capabilities = feature->value();
    } catch (...) {
        capabilities = 0;
    }
    canWindow = (capabilities & kCapabilityWindowing) != 0;
    UpdateWindowSizes();
    UpdateFrameRates();
    return EStep::ok;
}

bool CQuelmController::ReadGenICamCases() {
    gic::IGenICam& map = *featureMap;
    cases.clear();
    try {
        const TSharedPtr<gic::IInteger> count = map.TryGetInteger("NumCases");
        const TSharedPtr<gic::IFloat> low = map.TryGetFloat("QueryCaseLowLimit");
        const TSharedPtr<gic::IFloat> high = map.TryGetFloat("QueryCaseHighLimit");
        const TSharedPtr<gic::IBoolean> enabled = map.TryGetBoolean("QueryCaseEnabled");
        const TSharedPtr<gic::IInteger> query = map.TryGetInteger("QueryCase");
        const TSharedPtr<gic::IString> description = map.TryGetString("QueryCaseDescription");
        const TSharedPtr<gic::IString> lens = map.TryGetString("QueryCaseLens");
        if (!count || !low || !high || !enabled || !query || !description) {
            Log("Missing calibration registers.");
            return false;
        }
        const std::int64_t n = count->value();
        for (std::int64_t i = 0; i < n; ++i) {
            query->setValue(i);
            SCase c;
            c.minTemp = low->value();
            c.maxTemp = high->value();
            try {
                c.enabled = enabled->value();
            } catch (...) {
                // A camera that cannot tell offers the case.
                c.enabled = true;
            }
            if (lens)
                c.lens = lens->value();
            c.description = description->value();
            c.number = static_cast<int>(i);
            c.name = corvath::CaseName(c.lens, c.filter, c.minTemp, c.maxTemp, true);
            cases.push_back(c);
        }
    } catch (...) {
        Log("Failed to read calibration gisters.");
        return false;
    }
    return true;
}

bool CQuelmController::ReadWorkEnvironments() {
    gic::IGenICam& map = *featureMap;
    workEnvironments.clear();
    try {
        const TSharedPtr<gic::IInteger> count = map.TryGetInteger("NumWE");
        const TSharedPtr<gic::IInteger> query = map.TryGetInteger("QueryWE");
        const TSharedPtr<gic::IInteger> caseNumber = map.TryGetInteger("QueryWECase");
        const TSharedPtr<gic::IInteger> rate = map.TryGetInteger("QueryWERate");
        const TSharedPtr<gic::IInteger> windowing = map.TryGetInteger("QueryWEWindowing");
        const TSharedPtr<gic::IString> description = map.TryGetString("QueryWEDescription");
        // Without the whole set the camera offers no working environments.
        if (!count || !query || !caseNumber || !rate || !windowing || !description)
            return true;
        const std::int64_t m = count->value();
        for (std::int64_t j = 0; j < m; ++j) {
            query->setValue(j);
            SWorkEnv env;
            env.caseNumber = static_cast<std::int32_t>(caseNumber->value());
            env.rateCode = static_cast<std::int32_t>(rate->value());
            env.windowingCode = static_cast<std::int32_t>(windowing->value());
            env.description = description->value();
            workEnvironments.push_back(env);
        }
    } catch (...) {
        Log("Failed to read work env registers.");
        return false;
    }
    return true;
}

void CQuelmController::Disconnect() {
    cases.clear();
    workEnvironments.clear();
    TakeFrameInfo(nullptr);
    // The handle is the device's; it is forgotten, not closed.
    resTree = nullptr;
    featureMap.reset();
    device.reset();
    FireValueChanged("Connected");
}

bool CQuelmController::connected() {
    return static_cast<bool>(device);
}

tyx::CString CQuelmController::uniqueIdentity() {
    return identity;
}

// ---- channel helpers ----

bool CQuelmController::GetActiveCase(int& number) {
    if (resTree) {
        tyx::CString path;
        // A path too short to hold a number, or without one, is as unreadable as a failed read.
        return res::GetStringResource(resTree, ".image.ccase.ccase", path) &&
               corvath::ParseActiveCase(path, number);
    }
    if (!featureMap)
        return true;
    try {
        const TSharedPtr<gic::IInteger> feature = featureMap->TryGetInteger("CurrentCase");
        if (!feature)
            return false;
        number = static_cast<int>(feature->value());
        return true;
    } catch (...) {
        return false;
    }
}

bool CQuelmController::GetIRWindowing(int& code) {
    std::int64_t value = 0;
    if (!corvath::GetEnumFeature(featureMap.get(), "IRWindowing", value))
        return false;
    code = static_cast<int>(value);
    return true;
}

bool CQuelmController::GetIRFrameRate(int& code) {
    std::int64_t value = 0;
    if (!corvath::GetEnumFeature(featureMap.get(), "IRFrameRate", value))
        return false;
    code = static_cast<int>(value);
    return true;
}

bool CQuelmController::GetLongResource(const char* path, int& value) {
    return res::GetLongResource(resTree, path, value);
}

bool CQuelmController::GetDoubleResource(const char* path, double& value) {
    return res::GetDoubleResource(resTree, path, value);
}

// ---- offered window sizes and frame rates ----

void CQuelmController::UpdateWindowSizes() {
    {
        // GetReduceObjects reads the lists beside a change on another thread.
        std::lock_guard<std::mutex> lock(stateLock);
        if (!canWindow) {
            windowSizes.clear();
            windowPacking.clear();
            windowingCodes.clear();
            windowSizes.push_back(IRWindowingToSize(0));
            windowPacking.push_back(IRWindowingToPacking(0));
            windowingCodes.push_back(0);
            windowSizeIndex = 0;
        } else if (!workEnvironments.empty()) {
            windowSizes.clear();
            windowPacking.clear();
            windowingCodes.clear();
            // The active case's windowing codes, ascending, each once.
            tyx::TArray<int> codes;
            for (const SWorkEnv& env : workEnvironments) {
                if (env.caseNumber != activeCase)
                    continue;
                std::size_t at = 0;
                while (at < codes.size() && codes[at] < env.windowingCode)
                    ++at;
                if (at < codes.size() && codes[at] == env.windowingCode)
                    continue;
                codes.insert(at, env.windowingCode);
            }
            for (std::size_t i = 0; i < codes.size(); ++i) {
                windowSizes.push_back(IRWindowingToSize(codes[i]));
                windowPacking.push_back(IRWindowingToPacking(codes[i]));
                windowingCodes.push_back(codes[i]);
                if (codes[i] == irWindowing)
                    windowSizeIndex = static_cast<int>(i);
            }
        } else {
            windowSizes.clear();
            windowPacking.clear();
            windowingCodes.clear();
            for (const SWindowingCode& row : kWindowingCodes) {
                windowSizes.push_back(IController::SWindowSize(row.width, row.height));
                windowPacking.push_back(row.packing);
                windowingCodes.push_back(row.code);
            }
            windowSizeIndex = 0;
        }
    }
    FireValueChanged("WindowSizes");
    FireValueChanged("Window");
    FireValueChanged("WindowSizeIndex");
}

void CQuelmController::UpdateFrameRates() {
    frameRates.clear();
    frameRateCodes.clear();
    if (!workEnvironments.empty()) {
        for (const SWorkEnv& env : workEnvironments) {
            if (env.caseNumber != activeCase || env.windowingCode != irWindowing)
                continue;
            const double hz = IRFrameRateToHertz(env.rateCode);
            // Ascending; a rate equal to one listed goes behind it.
            std::size_t at = 0;
            while (at < frameRates.size() && frameRates[at] <= hz)
                ++at;
            frameRates.insert(at, hz);
            frameRateCodes.insert(at, env.rateCode);
        }
        for (std::size_t i = frameRateCodes.size(); i-- > 0;)
            if (frameRateCodes[i] == irFrameRate) {
                frameRateIndex = static_cast<int>(i);
                break;
            }
    } else if (resTree) {
        for (const double hz : kTreeRates) {
            frameRates.push_back(hz);
            frameRateCodes.push_back(0);
        }
        frameRateIndex = 0;
    } else {
        for (const SRateCode& row : kGenICamRates) {
            frameRates.push_back(row.hertz);
            frameRateCodes.push_back(row.code);
        }
        frameRateIndex = 0;
    }
    FirePerPresetValueChanged(0, "FrameRates");
    FirePerPresetValueChanged(0, "FrameRateIndex");
    FirePerPresetValueChanged(0, "FrameRate");
}

} // namespace tyx::cam

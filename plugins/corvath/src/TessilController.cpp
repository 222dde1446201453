// The Tessil controller: connection, model table, calibration cases and camera operations (frame
// rates, windows and video formats in TessilVideo.cpp, the reduce records in TessilReduce.cpp).
#include "TessilController.h"

#include "CameraOperations.h"
#include "CorvathDetection.h"
#include "ModelCatalogue.h"
#include "ResourceAccess.h"

#include "tyx/Log.h"
#include "tyx/cam/CameraRegistry.h"

#include <cstdarg>
#include <iterator>

namespace tyx::cam {

namespace cat = catalogue;
namespace res = corvath;

namespace {

// Rows of the controller table (0-based). Row 5's pattern is the identity of a camera whose name
// cannot be read. Row 7, the family's own model, matches by the catalogue's pattern, which
// detection shares, and stores the family's name; with a GenICam node the camera is the
// automation variant of row 5 instead: row 6's model text and class 0.
constexpr int kRow5 = 4;
constexpr int kRow6 = 5;
constexpr int kOwnModelRow = 6;
constexpr const char kOwnModelText[] = "Tessil";

constexpr const char* const kInputNodes[] = {".power.settings.diginFunc1", ".power.settings.diginFunc2"};
constexpr const char* const kOutputNodes[] = {".power.settings.digoutFunc1", ".power.settings.digoutFunc2"};
constexpr int kInputActions = 5;
constexpr int kOutputSelections = 6;

constexpr const char kExtendedInfo[] = ".image.sysimg.basicImgData.extendedImageInfo.";

tyx::CString ExtendedInfoNode(const char* leaf) {
    tyx::CString node(kExtendedInfo);
    node += leaf;
    return node;
}

} // namespace

CTessilController::CTessilController() = default;

CTessilController::~CTessilController() {
    Disconnect();
}

resSResTree* CTessilController::Tree() const {
    return device ? resTree : nullptr;
}

void CTessilController::Log(const char* format, ...) const {
    tyx::CLog& log = tyx::logger();
    if (!log.verbose())
        return;
    va_list args;
    va_start(args, format);
    const tyx::CString text = tyx::CString::FromFormatV(format, args);
    va_end(args);
    log.WriteLine("CTessilController::%s", text.c_str());
}

// ---- connection ----

void CTessilController::ApplyModelTable(const tyx::CString& name) {
    const cat::STessilControllerRow* row = MatchModel(name, cat::kTessilControllerModels);
    if (!row) {
        modelText = name;
        return;
    }
    const auto index = row - std::begin(cat::kTessilControllerModels);
    modelText = row->model;
    modelClass = row->modelClass;
    if (index == kOwnModelRow) {
        if (VerifyResource(".gcam")) {
            modelText = cat::kTessilControllerModels[kRow6].model;
            modelClass = cat::kTessilControllerModels[kRow6].modelClass;
        } else {
            modelText = kOwnModelText;
        }
    }
    if (index == cat::kTessilControllerHollexRow)
        device->properties.set(kGasImagingDeviceProperty, tyx::CVariant(true));
}

bool CTessilController::Connect(tyx::TSharedPtr<tyx::cam::IDevice> newDevice, tyx::cam::SCameraInfo info) {
    const tyx::CString name = info.identity;
    logName = name;
    device.reset();
    device = newDevice;
    if (!device) {
        Log("Connect(%s): Failed to open resource tree.", name.c_str());
        return false;
    }
    resTree = device->GetResTree();
    if (!resTree) {
        Log("Connect(%s): Failed to open resource tree.", name.c_str());
        device.reset();
        return false;
    }
    identity = cat::kTessilControllerModels[kRow5].pattern;
    const tyx::CString& transport = device->interfaceName;
    rtsp = transport.Equals("VURKRTSP");
    uvc = transport.Equals("VURKUSB");
    gev = transport.Equals("QvdGenTL") || transport.Equals("GigE-Vision");

    if (!cameras()->enableAutomationCameras()) {
        tyx::CString segment;
        if (GetStringResource(".caps.config.segment", segment) && segment.Contains("AUTOMATION", false)) {
            Log("Connect(%s): Skipping automation camera.", name.c_str());
            device.reset();
            return false;
        }
    }

    tyx::CString text;
    if (GetStringResource(".version.product.name", text)) {
        ApplyModelTable(text);
        identity = modelText;
        tyx::CString serial;
        if (GetStringResource(".version.product.serial", serial)) {
            identity += " ";
            identity += serial;
        }
    }
    GetStringResource(".version.product.name", productName);
    GetStringResource(".version.product.article", articleNumber);
    GetStringResource(".version.product.serial", serialNumber);

    if (rtsp && !VerifyResource(".rtp.frequency")) {
        Log("Connect(%s): Error: RTSP not ready.", name.c_str());
        Disconnect();
        return false;
    }
    if (!ReloadCalibrations()) {
        Log("Connect(%s): ReloadCalibrations failed.", name.c_str());
        Disconnect();
        return false;
    }
    if (modelClass == 3 && !LoadUserTables(name)) {
        Disconnect();
        return false;
    }

    BuildWindowList();
    UpdateFrameRates();
    FireValueChanged("Connected");
    return true;
}

void CTessilController::Disconnect() {
    cases.clear();
    device.reset();
    FireValueChanged("Connected");
}

bool CTessilController::connected() {
    return static_cast<bool>(device);
}

tyx::CString CTessilController::uniqueIdentity() {
    return identity;
}

// ---- resource access ----

bool CTessilController::GetStringResource(const char* path, tyx::CString& value) {
    return res::GetStringResource(Tree(), path, value);
}
bool CTessilController::SetStringResource(const char* path, const char* text) {
    return res::SetStringResource(Tree(), path, text);
}
bool CTessilController::GetDoubleResource(const char* path, double& value) {
    return res::GetDoubleResource(Tree(), path, value);
}
bool CTessilController::SetDoubleResource(const char* path, double value) {
    return res::SetDoubleResource(Tree(), path, value);
}
bool CTessilController::GetBoolResource(const char* path, bool& value) {
    return res::GetBoolResource(Tree(), path, value);
}
bool CTessilController::SetBoolResource(const char* path, bool value) {
    return res::SetBoolResource(Tree(), path, value);
}
bool CTessilController::GetLongResource(const char* path, int& value) {
    return res::GetLongResource(Tree(), path, value);
}
bool CTessilController::SetLongResource(const char* path, int value) {
    return res::SetLongResource(Tree(), path, value);
}
bool CTessilController::VerifyResource(const char* path) {
    return res::VerifyResource(Tree(), path);
}
bool CTessilController::GetChildren(const char* path, tyx::TArray<tyx::CString>& names) {
    return res::GetChildren(Tree(), path, names);
}

// ---- calibration cases ----

double CTessilController::DontBeStuipd(double x) {
    return corvath::DontBeStuipd(x);
}

bool CTessilController::ReloadCalibrations() {
    corvath::SCaseLoaderVariant variant;
    variant.caseReadFailed = [this](int number) {
        Log("ReloadCalibrations(%s): Failed to get calibration case %d.", logName.c_str(), number);
    };
    return corvath::LoadCalibrationCases(Tree(), variant, cases, activeCase);
}

// A table node is a branch (its range and data set lie below it) or, on cameras that give it a
// value, a readable text; the first index that is neither ends the count.
bool CTessilController::LoadUserTables(const tyx::CString& name) {
    const auto node = [](int table, const char* leaf) {
        tyx::CString path = tyx::CString::FromFormat(".calib.detector.iTimeScaling.userTable.%d", table);
        if (leaf) {
            path += ".";
            path += leaf;
        }
        return path;
    };
    int count = 0;
    for (;; ++count) {
        const tyx::CString table = node(count, nullptr);
        tyx::CString text;
        tyx::TArray<tyx::CString> children;
        if (!GetStringResource(table.c_str(), text) && !GetChildren(table.c_str(), children))
            break;
    }
    struct STable {
        double minTemp = 0, maxTemp = 0;
    };
    tyx::TArray<STable> tables;
    for (int i = 0; i < count; ++i) {
        STable t;
        tyx::CString dataSet;
        if (!GetDoubleResource(node(i, "TMin").c_str(), t.minTemp) ||
            !GetDoubleResource(node(i, "TMax").c_str(), t.maxTemp) ||
            !GetStringResource(node(i, "ds").c_str(), dataSet)) {
            Log("Connect(%s): Error: Failed to get calibration table.", name.c_str());
            return false;
        }
        tables.push_back(t);
    }
    const tyx::TArray<SCase> factory = cases;
    cases.clear();
    for (const STable& t : tables) {
        const SCase* match = nullptr;
        for (const SCase& c : factory)
            if (c.minTemp - 1.0 <= t.minTemp && t.maxTemp <= c.maxTemp + 1.0) {
                match = &c;
                break;
            }
        if (!match)
            return false;
        SCase c = *match;
        c.minTemp = t.minTemp;
        c.maxTemp = t.maxTemp;
        c.name = corvath::CaseName(c.lens, c.filter, c.minTemp, c.maxTemp, true);
        cases.push_back(c);
    }
    if (!GetLongResource(".image.services.TMax.arrayIndex", activeCase)) {
        Log("Connect(%s): Error: Failed to get active calibration.", name.c_str());
        return false;
    }
    return true;
}

int CTessilController::CasePosition(int number) const {
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (cases[i].number == number)
            return static_cast<int>(i);
    return -1;
}

void CTessilController::setActiveCase(int n) {
    // Classes 0 to 2 switch by case number, class 3 by position in its user tables.
    const int position = modelClass == 3 ? n : CasePosition(n);
    if (position < 0 || position >= static_cast<int>(cases.size()))
        return;
    activeCase = n;
    const SCase& c = cases[position];
    if (modelClass == 3) {
        if (rtsp && device)
            device->properties.set("/Paused", tyx::CVariant(true));
        SetBoolResource(".image.state.freeze.set", true);
        SetDoubleResource(".image.services.TMax.TMin", c.minTemp);
        SetDoubleResource(".image.services.TMax.TMax", c.maxTemp);
        SetLongResource(".image.services.TMax.arrayIndex", n);
        SetBoolResource(".image.services.TMax.commit", true);
        SetStringResource(".image.services.range.caseIndex", tyx::CString::FromInt(c.number).c_str());
        SetBoolResource(".image.services.range.commit", true);
        SetBoolResource(".image.state.live.set", true);
        if (rtsp && device)
            device->properties.set("/Paused", tyx::CVariant(false));
    } else {
        SetStringResource(".image.services.range.caseIndex", tyx::CString::FromInt(n).c_str());
        SetBoolResource(".image.services.range.commit", true);
    }
    ReduceObjectsChanged(true);
    FirePerPresetValueChanged(0, "ActiveFactoryCalibration");
}

bool CTessilController::GetIsFactoryCalibrated(bool& calibrated) {
    calibrated = true;
    return true;
}

bool CTessilController::GetFactoryCalibrations(tyx::TArray<SFactoryCalibration>& calibrations) {
    calibrations.clear();
    for (const SCase& c : cases)
        if (c.enabled)
            calibrations.push_back(corvath::FactoryCalibrationOf(c));
    return true;
}

bool CTessilController::GetActiveFactoryCalibration(std::uint8_t, int& index) {
    index = activeCase;
    if (modelClass == 3)
        return activeCase >= 0 && activeCase < static_cast<int>(cases.size());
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

bool CTessilController::SetActiveFactoryCalibration(std::uint8_t, int index, bool) {
    int position = index;
    int enabled = 0;
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (cases[i].enabled && enabled++ == index) {
            position = static_cast<int>(i);
            break;
        }
    if (position < 0 || position >= static_cast<int>(cases.size()))
        return false;
    setActiveCase(modelClass == 3 ? position : cases[position].number);
    return true;
}

// ---- correction and bandpass ----

bool CTessilController::GetBandpass(double& low, double& high) {
    low = 8.0;
    high = 12.0;
    return true;
}

bool CTessilController::GetCanDoCorrectionUpdate(bool& can) {
    can = true;
    return true;
}
bool CTessilController::GetCanDoInternalCorrectionUpdate(bool& can) {
    can = true;
    return true;
}
bool CTessilController::GetCanDoAutomaticCorrectionUpdate(bool& can) {
    can = true;
    return true;
}

bool CTessilController::UpdateCorrection(bool internal) {
    return internal && corvath::ShutterCorrection(Tree());
}

bool CTessilController::GetAutomaticCorrectionUpdateEnabled(bool& enabled) {
    return GetBoolResource(".tcomp.services.autoNuc.active", enabled);
}

bool CTessilController::SetAutomaticCorrectionUpdateEnabled(bool enabled) {
    return SetBoolResource(".tcomp.services.autoNuc.active", enabled);
}

// ---- focus ----

bool CTessilController::GetFocusNearFarSupported(bool& supported) {
    supported = true;
    return true;
}
bool CTessilController::GetFocusPlusMinusSupported(bool& supported) {
    supported = true;
    return true;
}
bool CTessilController::GetCanAutoFocus(bool& can) {
    can = true;
    return true;
}

// The 640-pixel-wide models drive the motor to its end; the others run it at a speed.
bool CTessilController::FocusNear() {
    if (modelClass != 2)
        return SetLongResource(".system.focus.speed", -50);
    int end = 0;
    return GetLongResource(".system.focus.motor.maxPos", end) &&
           SetLongResource(".system.focus.position", end);
}

bool CTessilController::FocusFar() {
    if (modelClass != 2)
        return SetLongResource(".system.focus.speed", 50);
    int end = 0;
    return GetLongResource(".system.focus.motor.minPos", end) &&
           SetLongResource(".system.focus.position", end);
}

bool CTessilController::FocusPlus() {
    return SetLongResource(".system.focus.speed", 20);
}
bool CTessilController::FocusMinus() {
    return SetLongResource(".system.focus.speed", -20);
}
bool CTessilController::FocusStop() {
    return SetLongResource(".system.focus.speed", 0);
}
bool CTessilController::AutoFocus() {
    return SetBoolResource(".system.focus.autofull", true);
}

// ---- noise reduction and graphics ----

bool CTessilController::GetNoiseReductionSupported(bool& supported) {
    supported = true;
    return true;
}

bool CTessilController::GetSupportedNoiseReductions(tyx::TArray<ENoiseReduction>& values) {
    values.clear();
    values.push_back(noiseReductionOff);
    values.push_back(noiseReductionOn);
    return true;
}

bool CTessilController::GetNoiseReduction(ENoiseReduction& value) {
    bool on = false;
    if (!GetBoolResource(".image.flow.digitalFilter.globEnabled", on))
        return false;
    value = on ? noiseReductionOn : noiseReductionOff;
    return true;
}

bool CTessilController::SetNoiseReduction(ENoiseReduction value) {
    return SetBoolResource(".image.flow.digitalFilter.globEnabled", value != noiseReductionOff);
}

bool CTessilController::GetShowGraphicsSupported(bool& supported) {
    supported = modelClass == 3 && uvc;
    return true;
}

bool CTessilController::GetShowGraphics(bool& shown) {
    if (!(modelClass == 3 && uvc)) {
        shown = false;
        return true;
    }
    bool hidden = false;
    if (!GetBoolResource(".gui.system.hideGraphics", hidden))
        return false;
    shown = !hidden;
    return true;
}

bool CTessilController::SetShowGraphics(bool shown) {
    return SetBoolResource(".gui.system.hideGraphics", !shown);
}

// ---- digital inputs and outputs ----

bool CTessilController::GetNumInputs(int& count) {
    count = modelClass == 3 ? 0 : 2;
    return true;
}

bool CTessilController::GetNumOutputs(int& count) {
    count = modelClass == 3 ? 0 : 2;
    return true;
}

bool CTessilController::GetSupportedInputActions(int, tyx::TArray<EInputAction>& values) {
    values.clear();
    for (int a = 0; a < kInputActions; ++a)
        values.push_back(static_cast<EInputAction>(a));
    return true;
}

bool CTessilController::GetSupportedOutputSelections(int, tyx::TArray<EOutputSelection>& values) {
    values.clear();
    for (int s = 0; s < kOutputSelections; ++s)
        values.push_back(static_cast<EOutputSelection>(s));
    return true;
}

bool CTessilController::SetInputAction(int input, EInputAction action) {
    if (input < 0 || input > 1 || action < 0 || action >= kInputActions)
        return false;
    return SetStringResource(kInputNodes[input], CameraText(action));
}

bool CTessilController::SetOutputSelection(int output, EOutputSelection selection) {
    if (output < 0 || output > 1 || selection < 0 || selection >= kOutputSelections)
        return false;
    return SetStringResource(kOutputNodes[output], CameraText(selection));
}

bool CTessilController::GetInputAction(int input, EInputAction& action) {
    if (input < 0 || input > 1)
        return false;
    tyx::CString text;
    if (!GetStringResource(kInputNodes[input], text))
        return false;
    action = inputNothing;
    for (int a = 0; a < kInputActions; ++a)
        if (text.Equals(CameraText(static_cast<EInputAction>(a))))
            action = static_cast<EInputAction>(a);
    return true;
}

bool CTessilController::GetOutputSelection(int output, EOutputSelection& selection) {
    if (output < 0 || output > 1)
        return false;
    tyx::CString text;
    if (!GetStringResource(kOutputNodes[output], text))
        return false;
    selection = outputNotUsed;
    for (int s = 0; s < kOutputSelections; ++s)
        if (text.Equals(CameraText(static_cast<EOutputSelection>(s))))
            selection = static_cast<EOutputSelection>(s);
    return true;
}

// ---- field of view and geometry ----

bool CTessilController::GetFocalLen(double& value) {
    value = 0;
    return GetDoubleResource(modelClass == 3 ? "image.flow.lens.focLen" : "image.flow.lensInt.focLen", value);
}

bool CTessilController::GetDetectorWidth(int& value) {
    return GetLongResource("image.flow.detector.geom.width", value);
}
bool CTessilController::GetDetectorHeight(int& value) {
    return GetLongResource("image.flow.detector.geom.height", value);
}
bool CTessilController::GetDetectorPitch(double& value) {
    return GetDoubleResource("image.flow.detector.geom.pitch", value);
}
bool CTessilController::GetIRresWidth(int& value) {
    return GetLongResource("image.framegrab.ir.geom.width", value);
}
bool CTessilController::GetIRresHeight(int& value) {
    return GetLongResource("image.framegrab.ir.geom.height", value);
}

bool CTessilController::GetCanCalculateIFOV(bool& can) {
    can = true;
    return true;
}

// The heights need only be readable: both outputs carry the value computed from the widths.
bool CTessilController::CalculateIFOV(double& horizontal, double& vertical) {
    horizontal = 0;
    vertical = 0;
    double focal = 0, pitch = 0;
    int detectorWidth = 0, detectorHeight = 0, irWidth = 0, irHeight = 0;
    if (!GetFocalLen(focal) || !GetDetectorWidth(detectorWidth) || !GetDetectorHeight(detectorHeight) ||
        !GetDetectorPitch(pitch) || !GetIRresWidth(irWidth) || !GetIRresHeight(irHeight))
        return false;
    horizontal = vertical = corvath::IfovMicroradians(detectorWidth, irWidth, pitch, focal);
    return true;
}

// ---- housekeeping ----

bool CTessilController::GetAperatureTemperature(double& value) {
    return GetDoubleResource(ExtendedInfoNode("ts00Temp").c_str(), value);
}
bool CTessilController::GetFrontTemperature(double& value) {
    return GetDoubleResource(ExtendedInfoNode("ts01Temp").c_str(), value);
}
bool CTessilController::GetLensTemperature(double& value) {
    return GetDoubleResource(ExtendedInfoNode("ts02Temp").c_str(), value);
}
bool CTessilController::GetShutterTemperature(double& value) {
    return GetDoubleResource(ExtendedInfoNode("ts03Temp").c_str(), value);
}
bool CTessilController::GetFPATemperature(double& value) {
    return GetDoubleResource(ExtendedInfoNode("ts04Temp").c_str(), value);
}
bool CTessilController::GetIntegrationTime(double& value) {
    return GetDoubleResource(ExtendedInfoNode("dp00Data").c_str(), value);
}

double CTessilController::GetIntegrationTime(int preset) {
    if (preset != 0)
        return 0;
    double seconds = 0;
    return GetIntegrationTime(seconds) ? seconds * 1000 : 0;
}

// ---- keypad ----

using corvath::EKeypadKey;

int CTessilController::ButtonUp() {
    return corvath::StrokeKey(Tree(), EKeypadKey::up);
}
int CTessilController::ButtonUpPress() {
    return corvath::PressKey(Tree(), EKeypadKey::up);
}
int CTessilController::ButtonUpRelease() {
    return corvath::ReleaseKey(Tree(), EKeypadKey::up);
}
int CTessilController::ButtonDown() {
    return corvath::StrokeKey(Tree(), EKeypadKey::down);
}
int CTessilController::ButtonDownPress() {
    return corvath::PressKey(Tree(), EKeypadKey::down);
}
int CTessilController::ButtonDownRelease() {
    return corvath::ReleaseKey(Tree(), EKeypadKey::down);
}
int CTessilController::ButtonLeft() {
    return corvath::StrokeKey(Tree(), EKeypadKey::left);
}
int CTessilController::ButtonLeftPress() {
    return corvath::PressKey(Tree(), EKeypadKey::left);
}
int CTessilController::ButtonLeftRelease() {
    return corvath::ReleaseKey(Tree(), EKeypadKey::left);
}
int CTessilController::ButtonRight() {
    return corvath::StrokeKey(Tree(), EKeypadKey::right);
}
int CTessilController::ButtonRightPress() {
    return corvath::PressKey(Tree(), EKeypadKey::right);
}
int CTessilController::ButtonRightRelease() {
    return corvath::ReleaseKey(Tree(), EKeypadKey::right);
}
int CTessilController::ButtonEnter() {
    return corvath::StrokeKey(Tree(), EKeypadKey::enter);
}
int CTessilController::ButtonMenu() {
    return corvath::StrokeKey(Tree(), EKeypadKey::menu);
}
int CTessilController::ButtonUser1() {
    return corvath::StrokeKey(Tree(), EKeypadKey::user1);
}
int CTessilController::ButtonUser2() {
    return corvath::StrokeKey(Tree(), EKeypadKey::user2);
}
int CTessilController::ButtonAutoManual() {
    return corvath::StrokeKey(Tree(), EKeypadKey::autoManual);
}
int CTessilController::ButtonSave() {
    return corvath::StrokeKey(Tree(), EKeypadKey::save);
}

} // namespace tyx::cam

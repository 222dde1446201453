// The bodies of the Setup tab's camera and controller doubles of KdwUiSetupDoubles.h, compiled once for the
// test programs.
#include "KdwUiSetupDoubles.h"

namespace tyx::cam::test {

// The header gives this macro name a declaration as its expansion and undefines it after use,
// which is what allows a different expansion here. The base call is qualified so that it does not
// dispatch back to the override.
#define TYX_KDW_UI_SYNC_GETTER(operation, type, member)                                                      \
    std::uint32_t CSetupCamera::operation(type* out) {                                                       \
        return Put(CKDWSDKMock::operation(out), out, member);                                                \
    }
TYX_KDW_UI_SYNC_VALUES(TYX_KDW_UI_SYNC_GETTER)
#undef TYX_KDW_UI_SYNC_GETTER

CSetupCamera::CSetupCamera() = default;

CSetupCamera::~CSetupCamera() = default;

CSetupController::CSetupController() = default;

CSetupController::~CSetupController() = default;

// The base receives the preset as given, while the scripted delay is picked modulo 4 to stay
// inside the array: preset 5 reads syncOutDelay[1].
std::uint32_t CSetupCamera::GetSyncOutDelay(unsigned char preset, float* out) {
    return Put(CKDWSDKMock::GetSyncOutDelay(preset, out), out, syncOutDelay[preset % 4]);
}

std::uint32_t CSetupCamera::GetIRIGTriggerTime(unsigned short* day, unsigned char* hour,
                                               unsigned char* minute, unsigned char* second,
                                               unsigned short* millisecond, unsigned short* microsecond) {
    const std::uint32_t result =
        CKDWSDKMock::GetIRIGTriggerTime(day, hour, minute, second, millisecond, microsecond);
    // The script keeps all six fields as unsigned short, but hour, minute and second go out as
    // unsigned char, so a scripted value above 255 wraps: 300 would arrive as 44.
    if (result == 0) {
        *day = triggerTime[0];
        *hour = static_cast<unsigned char>(triggerTime[1]);
        *minute = static_cast<unsigned char>(triggerTime[2]);
        *second = static_cast<unsigned char>(triggerTime[3]);
        *millisecond = triggerTime[4];
        *microsecond = triggerTime[5];
    }
    return result;
}

std::uint32_t CSetupCamera::GetMainAppVersion(unsigned short* major, unsigned short* minor,
                                              unsigned short* build) {
    const std::uint32_t result = CKDWSDKMock::GetMainAppVersion(major, minor, build);
    if (result == 0) {
        *major = version[0];
        *minor = version[1];
        *build = version[2];
    }
    return result;
}

std::uint32_t CSetupCamera::SnapHertz(double hertz, double* snapped) {
    // The lookup needs the very double used as the key, with no tolerance. With snaps holding 60
    // to 59.94, a request for 60 gives 59.94, while 60.001 finds no entry and comes back as
    // 60.001.
    const auto found = snaps.find(hertz);
    return Put(CKDWSDKMock::SnapHertz(hertz, snapped), snapped, found == snaps.end() ? hertz : found->second);
}

// Returns a copy made under the lock, so a test can walk the entries while other threads go on
// adding calls.
std::vector<std::string> CSetupController::log() const {
    std::lock_guard lock(m_logLock);
    return m_log;
}

// Filters a copy taken by log(), so the lock is not held during the search. The match is on
// leading characters: "GetFrameRate" also finds GetFrameRates and GetFrameRateIndex, whereas
// "GetFrameRate(" finds that operation alone. An empty prefix matches every entry.
std::vector<std::string> CSetupController::log(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& entry : log()) {
        if (entry.compare(0, prefix.size(), prefix) == 0)
            found.push_back(entry);
    }
    return found;
}

// Enter logs a call before it waits at the gate, so clearing while a call is held there removes
// that call's entry too.
void CSetupController::clearLog() {
    std::lock_guard lock(m_logLock);
    m_log.clear();
}

// The return value is the answer itself, with no room for a failure, so Enter's result is dropped:
// naming IsLowCost in failures has no effect, though the call is still logged and gated.
bool CSetupController::IsLowCost() {
    Enter("IsLowCost");
    return lowCost;
}

bool CSetupController::GetWindowSizes(TArray<SWindowSize>& sizes) {
    if (!Enter("GetWindowSizes"))
        return false;
    // Clearing first keeps a list the caller reuses from growing with each call. It comes after
    // the failure test, so a failed call leaves the list as it was.
    sizes.clear();
    for (const SWindowSize& size : windowSizes)
        sizes.Add(size);
    return true;
}

// Like the other setters here, this one only logs and reports success or failure. The scripted
// value stays put: after SetWindowSizeIndex(2), GetWindowSizeIndex still answers windowSizeIndex
// until the test changes that member.
bool CSetupController::SetWindowSizeIndex(int index) {
    return Enter("SetWindowSizeIndex", index);
}

// Answer takes the scripted member by reference and reads it after Enter has returned. A value
// changed while the call waits at the gate is therefore the one delivered.
bool CSetupController::GetWindowSizeIndex(int& index) {
    return Answer(Enter("GetWindowSizeIndex"), index, windowSizeIndex);
}

bool CSetupController::GetCanWindowCustom(bool& can) {
    return Answer(Enter("GetCanWindowCustom"), can, canWindowCustom);
}

bool CSetupController::GetCanWindowCustomOffset(bool& can) {
    return Answer(Enter("GetCanWindowCustomOffset"), can, canWindowCustomOffset);
}

bool CSetupController::GetWindow(std::uint16_t& x, std::uint16_t& y, std::uint16_t& width,
                                 std::uint16_t& height) {
    if (!Enter("GetWindow"))
        return false;
    x = window[0];
    y = window[1];
    width = window[2];
    height = window[3];
    return true;
}

// The arguments are not checked against limits, so a window outside them still succeeds and shows
// up in the log as requested.
bool CSetupController::SetWindow(std::uint16_t x, std::uint16_t y, std::uint16_t width,
                                 std::uint16_t height) {
    return Enter("SetWindow", x, y, width, height);
}

bool CSetupController::GetWindowLimits(std::uint16_t& minWidth, std::uint16_t& maxWidth,
                                       std::uint16_t& minHeight, std::uint16_t& maxHeight,
                                       std::uint16_t& xIncrement, std::uint16_t& yIncrement) {
    if (!Enter("GetWindowLimits"))
        return false;
    // The order follows the limits array: both widths, both heights, then the increments. The
    // defaults give widths 16 to 640, heights 8 to 512 and increments 16 and 4.
    minWidth = limits[0];
    maxWidth = limits[1];
    minHeight = limits[2];
    maxHeight = limits[3];
    xIncrement = limits[4];
    yIncrement = limits[5];
    return true;
}

bool CSetupController::GetIsFactoryCalibrated(bool& calibrated) {
    return Answer(Enter("GetIsFactoryCalibrated"), calibrated, factoryCalibrated);
}

bool CSetupController::GetFactoryCalibrations(TArray<SFactoryCalibration>& list) {
    if (!Enter("GetFactoryCalibrations"))
        return false;
    list.clear();
    for (const std::string& name : calibrations) {
        // Only the name is scripted; the other fields keep what a default-constructed
        // SFactoryCalibration holds.
        SFactoryCalibration calibration;
        calibration.name = name.c_str();
        list.Add(calibration);
    }
    return true;
}

// The cast to int matters for the log, as a stream prints a std::uint8_t as a character and not as
// a number. The log keeps the preset as passed while the script is indexed modulo 4: preset 6 is
// logged as 6 and reads presets[2].
bool CSetupController::GetActiveFactoryCalibration(std::uint8_t preset, int& index) {
    return Answer(Enter("GetActiveFactoryCalibration", int(preset)), index,
                  presets[preset % 4].activeFactoryCalibration);
}

// Booleans are logged as 1 or 0, so preset 1, index 2 with apply true gives
// "SetActiveFactoryCalibration(1,2,1)".
bool CSetupController::SetActiveFactoryCalibration(std::uint8_t preset, int index, bool apply) {
    return Enter("SetActiveFactoryCalibration", int(preset), index, apply);
}

bool CSetupController::GetSequencingMode(ESequencingMode& mode) {
    return Answer(Enter("GetSequencingMode"), mode, sequencingMode);
}

bool CSetupController::GetSequencingModes(TArray<ESequencingMode>& modes) {
    if (!Enter("GetSequencingModes"))
        return false;
    modes.clear();
    for (ESequencingMode mode : sequencingModes)
        modes.Add(mode);
    return true;
}

// The mode is logged as its number, so a test must compare with the enumerator's integer value.
bool CSetupController::SetSequencingMode(ESequencingMode mode) {
    return Enter("SetSequencingMode", int(mode));
}

bool CSetupController::GetSuperframeRate(double& rate) {
    return Answer(Enter("GetSuperframeRate"), rate, superframeRate);
}

bool CSetupController::GetSuperframeRates(TArray<double>& rates) {
    return Rates(Enter("GetSuperframeRates"), rates, superframeRates);
}

bool CSetupController::GetSuperframeRateIndex(int& index) {
    return Answer(Enter("GetSuperframeRateIndex"), index, superframeRateIndex);
}

bool CSetupController::SetSuperframeRateIndex(int index) {
    return Enter("SetSuperframeRateIndex", index);
}

// The log stream prints doubles with its default six significant digits: 59.94005994 with apply
// true is logged as "SetSuperframeRate(59.9401,1)", and 100.0 as 100. Rates that differ only
// beyond those digits look the same in the log.
bool CSetupController::SetSuperframeRate(double rate, bool apply) {
    return Enter("SetSuperframeRate", rate, apply);
}

bool CSetupController::SetActivePreset(std::uint8_t preset) {
    return Enter("SetActivePreset", int(preset));
}

// Changes neither the active preset nor the camera double's videoPreset; a test that expects the
// camera to follow must script it there.
bool CSetupController::SetVideoPreset(std::uint8_t preset) {
    return Enter("SetVideoPreset", int(preset));
}

bool CSetupController::GetIntegrationTime(std::uint8_t preset, double& time) {
    return Answer(Enter("GetIntegrationTime", int(preset)), time, presets[preset % 4].integrationTime);
}

bool CSetupController::SetIntegrationTime(std::uint8_t preset, double time, bool apply) {
    return Enter("SetIntegrationTime", int(preset), time, apply);
}

bool CSetupController::GetFrameRate(std::uint8_t preset, double& rate) {
    return Answer(Enter("GetFrameRate", int(preset)), rate, presets[preset % 4].frameRate);
}

bool CSetupController::SetFrameRate(std::uint8_t preset, double rate, bool apply) {
    return Enter("SetFrameRate", int(preset), rate, apply);
}

// The list belongs to the preset, while GetSuperframeRates reads one list shared by all presets.
// Both go through Rates.
bool CSetupController::GetFrameRates(std::uint8_t preset, TArray<double>& rates) {
    return Rates(Enter("GetFrameRates", int(preset)), rates, presets[preset % 4].frameRates);
}

bool CSetupController::GetFrameRateIndex(std::uint8_t preset, int& index) {
    return Answer(Enter("GetFrameRateIndex", int(preset)), index, presets[preset % 4].frameRateIndex);
}

// The index is not checked against the preset's frameRates, and neither frameRateIndex nor
// frameRate moves with it.
bool CSetupController::SetFrameRateIndex(std::uint8_t preset, int index) {
    return Enter("SetFrameRateIndex", int(preset), index);
}

bool CSetupController::GetSubframeEnabled(std::uint8_t preset, bool& enabled) {
    return Answer(Enter("GetSubframeEnabled", int(preset)), enabled, presets[preset % 4].subframeEnabled);
}

bool CSetupController::SetSubframeEnabled(std::uint8_t preset, bool enabled) {
    return Enter("SetSubframeEnabled", int(preset), enabled);
}

bool CSetupController::GetDwellCount(std::uint8_t preset, std::uint32_t& count) {
    return Answer(Enter("GetDwellCount", int(preset)), count, presets[preset % 4].dwellCount);
}

bool CSetupController::SetDwellCount(std::uint8_t preset, std::uint32_t count) {
    return Enter("SetDwellCount", int(preset), count);
}

// Takes Enter's result as succeeds, so the call is already logged and past the gate when the
// copying starts. An empty script is still a success and gives an empty list, which differs from a
// failure, where the caller's list is untouched.
bool CSetupController::Rates(bool succeeds, TArray<double>& rates, const std::vector<double>& scripted) {
    if (!succeeds)
        return false;
    rates.clear();
    for (double rate : scripted)
        rates.Add(rate);
    return true;
}

} // namespace tyx::cam::test

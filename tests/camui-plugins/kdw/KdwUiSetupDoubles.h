#pragma once
// Doubles of the Setup tab's tests, derived from those of KdwUiDoubles.h:
// - CSetupCamera, the mock camera with the board type, application version, video and GigE
//   presets, the sync and trigger values and the rate snapping scripted;
// - CSetupController, the controller double with the window sizes and window, factory
//   calibrations, sequencing modes, superframe rates and each preset's timing scripted. Every
//   IController operation it answers is logged with its arguments ("SetWindow(0,0,320,256)");
//   an operation named in failures answers false and writes nothing, and its gate holds every
//   call of one operation until it is opened.
#include "KdwUiFixture.h"

#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tyx::cam::test {

// The sync and trigger values the camera answers: (operation, type, member).
#define TYX_KDW_UI_SYNC_VALUES(V)                                                                            \
    V(GetFrameSyncMode, unsigned char, frameSyncMode)                                                        \
    V(GetFrameSyncSource, unsigned char, frameSyncSource)                                                    \
    V(GetFrameSyncPolarity, unsigned char, frameSyncPolarity)                                                \
    V(GetFrameSyncDelay, float, frameSyncDelay)                                                              \
    V(GetTriggerMode, unsigned char, triggerMode)                                                            \
    V(GetTriggerSource, unsigned char, triggerSource)                                                        \
    V(GetTriggerPolarity, unsigned char, triggerPolarity)                                                    \
    V(GetTriggerDelay, float, triggerDelay)                                                                  \
    V(GetSequenceCount, unsigned int, sequenceCount)                                                         \
    V(GetInternalTriggerRate, double, internalTriggerRate)                                                   \
    V(GetSyncOutPolarity, unsigned char, syncOutPolarity)                                                    \
    V(GetSyncOutSource, unsigned char, syncOutSource)                                                        \
    V(GetVideoPreset, unsigned char, videoPreset)                                                            \
    V(GetGigEPreset, unsigned char, gigEPreset)                                                              \
    V(GetBoardType, unsigned char, boardType)

class CSetupCamera : public CKdwUiCamera {
public:
#define TYX_KDW_UI_SYNC_MEMBER(operation, type, member) type member{};
    TYX_KDW_UI_SYNC_VALUES(TYX_KDW_UI_SYNC_MEMBER)
#undef TYX_KDW_UI_SYNC_MEMBER
    float syncOutDelay[4] = {};
    unsigned short triggerTime[6] = {}; // day, hour, minute, second, millisecond, microsecond
    unsigned short version[3] = {3, 0, 0};
    // Rates kdwSnapHertz replaces; any other comes back unchanged.
    std::map<double, double> snaps;

#define TYX_KDW_UI_SYNC_GETTER(operation, type, member)                                                      \
    std::uint32_t operation(type* out) override {                                                            \
        return Put(CKDWSDKMock::operation(out), out, member);                                                \
    }
    TYX_KDW_UI_SYNC_VALUES(TYX_KDW_UI_SYNC_GETTER)
#undef TYX_KDW_UI_SYNC_GETTER

    std::uint32_t GetSyncOutDelay(unsigned char preset, float* out) override {
        return Put(CKDWSDKMock::GetSyncOutDelay(preset, out), out, syncOutDelay[preset % 4]);
    }
    std::uint32_t GetIRIGTriggerTime(unsigned short* day, unsigned char* hour, unsigned char* minute,
                                     unsigned char* second, unsigned short* millisecond,
                                     unsigned short* microsecond) override {
        const std::uint32_t result =
            CKDWSDKMock::GetIRIGTriggerTime(day, hour, minute, second, millisecond, microsecond);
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
    std::uint32_t GetMainAppVersion(unsigned short* major, unsigned short* minor,
                                    unsigned short* build) override {
        const std::uint32_t result = CKDWSDKMock::GetMainAppVersion(major, minor, build);
        if (result == 0) {
            *major = version[0];
            *minor = version[1];
            *build = version[2];
        }
        return result;
    }
    std::uint32_t SnapHertz(double hertz, double* snapped) override {
        const auto found = snaps.find(hertz);
        return Put(CKDWSDKMock::SnapHertz(hertz, snapped), snapped,
                   found == snaps.end() ? hertz : found->second);
    }
};
#undef TYX_KDW_UI_SYNC_VALUES

class CSetupController : public CKdwUiController {
public:
    using ESequencingMode = IController::ESequencingMode;

    struct SPreset {
        double integrationTime = 0.0;
        double frameRate = 0.0;
        std::vector<double> frameRates;
        int frameRateIndex = -1;
        bool subframeEnabled = false;
        std::uint32_t dwellCount = 0;
        int activeFactoryCalibration = -1;
    };

    std::vector<SWindowSize> windowSizes;
    int windowSizeIndex = -1;
    bool canWindowCustom = false;
    bool canWindowCustomOffset = false;
    // x, y, width, height
    std::uint16_t window[4] = {0, 0, 640, 512};
    // minimum and maximum width, minimum and maximum height, x and y increment
    std::uint16_t limits[6] = {16, 640, 8, 512, 16, 4};
    bool lowCost = false;
    bool factoryCalibrated = false;
    std::vector<std::string> calibrations;
    ESequencingMode sequencingMode = seqSinglePreset;
    std::vector<ESequencingMode> sequencingModes = {seqSinglePreset};
    double superframeRate = 0.0;
    std::vector<double> superframeRates;
    int superframeRateIndex = -1;
    SPreset presets[4];
    std::set<std::string> failures;
    CCallGate gate;

    // The operations answered so far, with their arguments, oldest first.
    std::vector<std::string> log() const {
        std::lock_guard lock(m_logLock);
        return m_log;
    }
    // Those whose name starts with prefix.
    std::vector<std::string> log(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& entry : log()) {
            if (entry.compare(0, prefix.size(), prefix) == 0)
                found.push_back(entry);
        }
        return found;
    }
    void clearLog() {
        std::lock_guard lock(m_logLock);
        m_log.clear();
    }

    bool IsLowCost() override {
        Enter("IsLowCost");
        return lowCost;
    }
    bool GetWindowSizes(TArray<SWindowSize>& sizes) override {
        if (!Enter("GetWindowSizes"))
            return false;
        sizes.clear();
        for (const SWindowSize& size : windowSizes)
            sizes.Add(size);
        return true;
    }
    bool SetWindowSizeIndex(int index) override { return Enter("SetWindowSizeIndex", index); }
    bool GetWindowSizeIndex(int& index) override {
        return Answer(Enter("GetWindowSizeIndex"), index, windowSizeIndex);
    }
    bool GetCanWindowCustom(bool& can) override {
        return Answer(Enter("GetCanWindowCustom"), can, canWindowCustom);
    }
    bool GetCanWindowCustomOffset(bool& can) override {
        return Answer(Enter("GetCanWindowCustomOffset"), can, canWindowCustomOffset);
    }
    bool GetWindow(std::uint16_t& x, std::uint16_t& y, std::uint16_t& width, std::uint16_t& height) override {
        if (!Enter("GetWindow"))
            return false;
        x = window[0];
        y = window[1];
        width = window[2];
        height = window[3];
        return true;
    }
    bool SetWindow(std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height) override {
        return Enter("SetWindow", x, y, width, height);
    }
    bool GetWindowLimits(std::uint16_t& minWidth, std::uint16_t& maxWidth, std::uint16_t& minHeight,
                         std::uint16_t& maxHeight, std::uint16_t& xIncrement,
                         std::uint16_t& yIncrement) override {
        if (!Enter("GetWindowLimits"))
            return false;
        minWidth = limits[0];
        maxWidth = limits[1];
        minHeight = limits[2];
        maxHeight = limits[3];
        xIncrement = limits[4];
        yIncrement = limits[5];
        return true;
    }
    bool GetIsFactoryCalibrated(bool& calibrated) override {
        return Answer(Enter("GetIsFactoryCalibrated"), calibrated, factoryCalibrated);
    }
    bool GetFactoryCalibrations(TArray<SFactoryCalibration>& list) override {
        if (!Enter("GetFactoryCalibrations"))
            return false;
        list.clear();
        for (const std::string& name : calibrations) {
            SFactoryCalibration calibration;
            calibration.name = name.c_str();
            list.Add(calibration);
        }
        return true;
    }
    bool GetActiveFactoryCalibration(std::uint8_t preset, int& index) override {
        return Answer(Enter("GetActiveFactoryCalibration", int(preset)), index,
                      presets[preset % 4].activeFactoryCalibration);
    }
    bool SetActiveFactoryCalibration(std::uint8_t preset, int index, bool apply) override {
        return Enter("SetActiveFactoryCalibration", int(preset), index, apply);
    }
    bool GetSequencingMode(ESequencingMode& mode) override {
        return Answer(Enter("GetSequencingMode"), mode, sequencingMode);
    }
    bool GetSequencingModes(TArray<ESequencingMode>& modes) override {
        if (!Enter("GetSequencingModes"))
            return false;
        modes.clear();
        for (ESequencingMode mode : sequencingModes)
            modes.Add(mode);
        return true;
    }
    bool SetSequencingMode(ESequencingMode mode) override { return Enter("SetSequencingMode", int(mode)); }
    bool GetSuperframeRate(double& rate) override {
        return Answer(Enter("GetSuperframeRate"), rate, superframeRate);
    }
    bool GetSuperframeRates(TArray<double>& rates) override {
        return Rates(Enter("GetSuperframeRates"), rates, superframeRates);
    }
    bool GetSuperframeRateIndex(int& index) override {
        return Answer(Enter("GetSuperframeRateIndex"), index, superframeRateIndex);
    }
    bool SetSuperframeRateIndex(int index) override { return Enter("SetSuperframeRateIndex", index); }
    bool SetSuperframeRate(double rate, bool apply) override {
        return Enter("SetSuperframeRate", rate, apply);
    }
    bool SetActivePreset(std::uint8_t preset) override { return Enter("SetActivePreset", int(preset)); }
    bool SetVideoPreset(std::uint8_t preset) override { return Enter("SetVideoPreset", int(preset)); }

    bool GetIntegrationTime(std::uint8_t preset, double& time) override {
        return Answer(Enter("GetIntegrationTime", int(preset)), time, presets[preset % 4].integrationTime);
    }
    bool SetIntegrationTime(std::uint8_t preset, double time, bool apply) override {
        return Enter("SetIntegrationTime", int(preset), time, apply);
    }
    bool GetFrameRate(std::uint8_t preset, double& rate) override {
        return Answer(Enter("GetFrameRate", int(preset)), rate, presets[preset % 4].frameRate);
    }
    bool SetFrameRate(std::uint8_t preset, double rate, bool apply) override {
        return Enter("SetFrameRate", int(preset), rate, apply);
    }
    bool GetFrameRates(std::uint8_t preset, TArray<double>& rates) override {
        return Rates(Enter("GetFrameRates", int(preset)), rates, presets[preset % 4].frameRates);
    }
    bool GetFrameRateIndex(std::uint8_t preset, int& index) override {
        return Answer(Enter("GetFrameRateIndex", int(preset)), index, presets[preset % 4].frameRateIndex);
    }
    bool SetFrameRateIndex(std::uint8_t preset, int index) override {
        return Enter("SetFrameRateIndex", int(preset), index);
    }
    bool GetSubframeEnabled(std::uint8_t preset, bool& enabled) override {
        return Answer(Enter("GetSubframeEnabled", int(preset)), enabled, presets[preset % 4].subframeEnabled);
    }
    bool SetSubframeEnabled(std::uint8_t preset, bool enabled) override {
        return Enter("SetSubframeEnabled", int(preset), enabled);
    }
    bool GetDwellCount(std::uint8_t preset, std::uint32_t& count) override {
        return Answer(Enter("GetDwellCount", int(preset)), count, presets[preset % 4].dwellCount);
    }
    bool SetDwellCount(std::uint8_t preset, std::uint32_t count) override {
        return Enter("SetDwellCount", int(preset), count);
    }

private:
    // Logs the call, waits at the gate when it is armed for it, and answers whether it succeeds.
    template <class... A> bool Enter(const std::string& operation, const A&... arguments) {
        std::ostringstream entry;
        entry << operation << '(';
        [[maybe_unused]] const char* separator = "";
        ((entry << separator << arguments, separator = ","), ...);
        entry << ')';
        {
            std::lock_guard lock(m_logLock);
            m_log.push_back(entry.str());
        }
        gate.Pass(operation);
        return failures.count(operation) == 0;
    }
    template <class T, class U> static bool Answer(bool succeeds, T& out, const U& value) {
        if (succeeds)
            out = T(value);
        return succeeds;
    }
    static bool Rates(bool succeeds, TArray<double>& rates, const std::vector<double>& scripted) {
        if (!succeeds)
            return false;
        rates.clear();
        for (double rate : scripted)
            rates.Add(rate);
        return true;
    }

    mutable std::mutex m_logLock;
    std::vector<std::string> m_log;
};

using SSetupFixture = TUiFixture<CSetupCamera, CSetupController>;

} // namespace tyx::cam::test

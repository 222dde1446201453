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
    CSetupCamera();
    ~CSetupCamera() override;
#define TYX_KDW_UI_SYNC_MEMBER(operation, type, member) type member{};
    TYX_KDW_UI_SYNC_VALUES(TYX_KDW_UI_SYNC_MEMBER)
#undef TYX_KDW_UI_SYNC_MEMBER
    float syncOutDelay[4] = {};
    unsigned short triggerTime[6] = {}; // day, hour, minute, second, millisecond, microsecond
    unsigned short version[3] = {3, 0, 0};
    // Rates kdwSnapHertz replaces; any other comes back unchanged.
    std::map<double, double> snaps;

#define TYX_KDW_UI_SYNC_GETTER(operation, type, member) std::uint32_t operation(type* out) override;
    TYX_KDW_UI_SYNC_VALUES(TYX_KDW_UI_SYNC_GETTER)
#undef TYX_KDW_UI_SYNC_GETTER

    std::uint32_t GetSyncOutDelay(unsigned char preset, float* out) override;
    std::uint32_t GetIRIGTriggerTime(unsigned short* day, unsigned char* hour, unsigned char* minute,
                                     unsigned char* second, unsigned short* millisecond,
                                     unsigned short* microsecond) override;
    std::uint32_t GetMainAppVersion(unsigned short* major, unsigned short* minor,
                                    unsigned short* build) override;
    std::uint32_t SnapHertz(double hertz, double* snapped) override;
};

class CSetupController : public CKdwUiController {
public:
    CSetupController();
    ~CSetupController() override;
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
    std::vector<std::string> log() const;
    // Those whose name starts with prefix.
    std::vector<std::string> log(const std::string& prefix) const;
    void clearLog();

    bool IsLowCost() override;
    bool GetWindowSizes(TArray<SWindowSize>& sizes) override;
    bool SetWindowSizeIndex(int index) override;
    bool GetWindowSizeIndex(int& index) override;
    bool GetCanWindowCustom(bool& can) override;
    bool GetCanWindowCustomOffset(bool& can) override;
    bool GetWindow(std::uint16_t& x, std::uint16_t& y, std::uint16_t& width, std::uint16_t& height) override;
    bool SetWindow(std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height) override;
    bool GetWindowLimits(std::uint16_t& minWidth, std::uint16_t& maxWidth, std::uint16_t& minHeight,
                         std::uint16_t& maxHeight, std::uint16_t& xIncrement,
                         std::uint16_t& yIncrement) override;
    bool GetIsFactoryCalibrated(bool& calibrated) override;
    bool GetFactoryCalibrations(TArray<SFactoryCalibration>& list) override;
    bool GetActiveFactoryCalibration(std::uint8_t preset, int& index) override;
    bool SetActiveFactoryCalibration(std::uint8_t preset, int index, bool apply) override;
    bool GetSequencingMode(ESequencingMode& mode) override;
    bool GetSequencingModes(TArray<ESequencingMode>& modes) override;
    bool SetSequencingMode(ESequencingMode mode) override;
    bool GetSuperframeRate(double& rate) override;
    bool GetSuperframeRates(TArray<double>& rates) override;
    bool GetSuperframeRateIndex(int& index) override;
    bool SetSuperframeRateIndex(int index) override;
    bool SetSuperframeRate(double rate, bool apply) override;
    bool SetActivePreset(std::uint8_t preset) override;
    bool SetVideoPreset(std::uint8_t preset) override;

    bool GetIntegrationTime(std::uint8_t preset, double& time) override;
    bool SetIntegrationTime(std::uint8_t preset, double time, bool apply) override;
    bool GetFrameRate(std::uint8_t preset, double& rate) override;
    bool SetFrameRate(std::uint8_t preset, double rate, bool apply) override;
    bool GetFrameRates(std::uint8_t preset, TArray<double>& rates) override;
    bool GetFrameRateIndex(std::uint8_t preset, int& index) override;
    bool SetFrameRateIndex(std::uint8_t preset, int index) override;
    bool GetSubframeEnabled(std::uint8_t preset, bool& enabled) override;
    bool SetSubframeEnabled(std::uint8_t preset, bool enabled) override;
    bool GetDwellCount(std::uint8_t preset, std::uint32_t& count) override;
    bool SetDwellCount(std::uint8_t preset, std::uint32_t count) override;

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
    static bool Rates(bool succeeds, TArray<double>& rates, const std::vector<double>& scripted);

    mutable std::mutex m_logLock;
    std::vector<std::string> m_log;
};

using SSetupFixture = TUiFixture<CSetupCamera, CSetupController>;

} // namespace tyx::cam::test

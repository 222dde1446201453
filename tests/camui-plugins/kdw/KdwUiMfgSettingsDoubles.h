#pragma once
// CMfgSettingsCamera, the mock camera of the manufacturing tab's settings sections: every value those
// sections read is scripted (the table below, the groups and the cooler of CPanelCamera, the named
// voltages, the filter slots and the filter-id names), an operation named in failures answers 1
// and writes nothing (CKdwUiCamera), and the gate holds every call of one operation until it is
// opened. The voltage writes are kept with their names. SMfgSettingsFixture is the camera model over it,
// and Refreshed() (KdwUiFixture.h) runs one read of a model to its end.
#include "KdwUiPanelDoubles.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tyx::cam::test {

// The single values the camera answers: (operation, type, member).
#define TYX_KDW_UI_MFG_VALUES(V)                                                                             \
    V(GetNUCType, unsigned char, nucType)                                                                    \
    V(GetNUCSource, unsigned char, nucSource)                                                                \
    V(GetNUCNumFrames, unsigned char, nucNumFrames)                                                          \
    V(GetNUCUseFactoryBadPixels, bool, useFactoryBadPixels)                                                  \
    V(GetShowBadPixels, bool, showBadPixels)                                                                 \
    V(GetDigitalOutputNUCEnabled, bool, digitalOutputNuc)                                                    \
    V(GetVideoOutputNUCEnabled, bool, videoOutputNuc)                                                        \
    V(GetVideoAGCDDEThreshold, unsigned short, ddeThreshold)                                                 \
    V(MfgGetClockPhaseShift, unsigned int, clockPhaseShift)                                                  \
    V(GetFilterInfoAvailable, bool, filterInfoAvailable)                                                     \
    V(GetMfgOverrideRoicConfig, bool, roicOverride)                                                          \
    V(GetMfgHasExtraLSync, bool, extraLSync)                                                                 \
    V(GetMfgLineDeadWidth, unsigned int, lineDeadWidth)                                                      \
    V(GetMfgPreIntDeadWidth, unsigned int, preIntWidth)                                                      \
    V(GetMfgPostIntDeadWidth, unsigned int, postIntWidth)                                                    \
    V(GetMfgPreDeadRows, unsigned int, preDeadRows)                                                          \
    V(GetMfgPostDeadRows, unsigned int, postDeadRows)                                                        \
    V(GetClockFrequency, unsigned int, clockHz)

class CMfgSettingsCamera : public CPanelCamera {
public:
    CMfgSettingsCamera();
    ~CMfgSettingsCamera() override;
#define TYX_KDW_UI_MFG_MEMBER(operation, type, member) type member{};
    TYX_KDW_UI_MFG_VALUES(TYX_KDW_UI_MFG_MEMBER)
#undef TYX_KDW_UI_MFG_MEMBER
    // gain minimum and maximum, A/D minimum and maximum, detect bad pixels
    float gains[2] = {};
    unsigned short ads[2] = {};
    bool detectBadPixels = false;
    // twinkler detection, frames, delta
    bool twinklerDetect = false;
    unsigned int twinklerFrames = 0;
    unsigned short twinklerDelta = 0;
    // flag maximum temperature, stable delta, stable count, timeout
    float flagMaxTemp = 0.0f, stableDelta = 0.0f;
    unsigned char stableCount = 0;
    unsigned int flagTimeout = 0;
    // the cooler's P, I, D and offset
    float coolerSetup[4] = {};

    // One named voltage; the names in the camera's order.
    struct SVoltage {
        std::string displayName;
        float volts = 0.0f;
        bool editable = false;
        float minimum = 0.0f, maximum = 0.0f;
    };
    std::vector<std::string> voltageNames;
    std::map<std::string, SVoltage> voltages;
    // The voltage writes the camera answered, name and value, in order.
    std::vector<std::pair<std::string, float>> voltageWrites;

    // The slot whose id read fails (-1: none), and the camera's names of the filter ids.
    int failingSlot = -1;
    std::map<unsigned, std::string> filterInfoNames;
    // The buffer sizes the filter-id names were read with.
    std::vector<int> filterNameSizes;

#define TYX_KDW_UI_MFG_GETTER(operation, type, member) std::uint32_t operation(type* out) override;
    TYX_KDW_UI_MFG_VALUES(TYX_KDW_UI_MFG_GETTER)
#undef TYX_KDW_UI_MFG_GETTER

    std::uint32_t GetNUCSetup(float* gainMin, float* gainMax, unsigned short* adMin, unsigned short* adMax,
                              bool* detect) override;
    std::uint32_t GetTwinklerSetup(bool* detect, unsigned int* frames, unsigned short* delta) override;
    std::uint32_t GetNUCFlagConfig(float* maxTemp, float* delta, unsigned char* count,
                                   unsigned int* timeout) override;
    std::uint32_t MfgGetCoolerSetup(float* p, float* i, float* d, float* offset) override;

    std::uint32_t ListVoltages(tyx::TArray<tyx::CString>& names) override;
    std::uint32_t GetVoltageDisplayName(const char* name, char* buffer, int size) override;
    std::uint32_t GetVoltage(const char* name, float* volts) override;
    std::uint32_t GetVoltageEditable(const char* name, bool* editable) override;
    std::uint32_t GetVoltageLimits(const char* name, float* minimum, float* maximum) override;
    std::uint32_t SetVoltage(const char* name, float volts) override;

    std::uint32_t GetFilterIDInSlot(unsigned char slot, unsigned char* id) override;
    std::uint32_t SetFilterIDInSlot(unsigned char slot, unsigned char id) override;
    std::uint32_t GetFilterInfoName(unsigned int id, char* buffer, int size) override;
};

struct SMfgSettingsFixture : TUiFixture<CMfgSettingsCamera, CPanelController> {};

} // namespace tyx::cam::test

#pragma once
// CPanelCamera, the mock camera of the Setup tab's flag, cooler, filter-wheel and video-output
// panels: every value those panels read is scripted (see the table; the board type and version,
// which choose the zoom factors offered, come from CSetupCamera), an operation named in failures
// answers 1 and writes nothing (CKdwUiCamera), and the gate holds every call of one operation
// until it is opened. SPanelFixture is the camera model over it.
#include "KdwUiSetupDoubles.h"

#include <sstream>
#include <string>
#include <vector>

namespace tyx::cam::test {

// The values the camera answers: (operation, type, member).
#define TYX_KDW_UI_PANEL_VALUES(V)                                                                           \
    V(GetFlagPresent, bool, flagPresent)                                                                     \
    V(GetFlagTemperatureControlled, bool, flagCooled)                                                        \
    V(GetFlagState, unsigned char, flagState)                                                                \
    V(GetFlagCoolerEnabled, bool, flagCoolerEnabled)                                                         \
    V(GetFlagTemperature, float, flagTemperature)                                                            \
    V(GetFlagDesiredTemperature, float, flagDesiredTemperature)                                              \
    V(MfgGetCoolerType, unsigned char, coolerType)                                                           \
    V(MfgGetCoolerPowerEnabled, bool, coolerPower)                                                           \
    V(MfgGetCoolerSetpoint, float, coolerSetpoint)                                                           \
    V(GetFPATemperature, float, fpaTemperature)                                                              \
    V(GetVideoFormat, unsigned char, videoFormat)                                                            \
    V(GetVideoPosition, unsigned char, videoPosition)                                                        \
    V(GetVideoZoomFactor, unsigned char, videoZoomFactor)                                                    \
    V(GetLegacyVFPGA, bool, legacyVideo)                                                                     \
    V(GetNumFilters, unsigned char, numFilters)                                                              \
    V(GetCurrentFilterID, unsigned char, currentFilterID)

class CPanelCamera : public CSetupCamera {
public:
    CPanelCamera();
    ~CPanelCamera() override;
#define TYX_KDW_UI_PANEL_MEMBER(operation, type, member) type member{};
    TYX_KDW_UI_PANEL_VALUES(TYX_KDW_UI_PANEL_MEMBER)
#undef TYX_KDW_UI_PANEL_MEMBER
    float frontPanel = 0.0f, airGap = 0.0f, internal = 0.0f;
    short videoOffset[2] = {};
    unsigned char filterIDs[4] = {};

#define TYX_KDW_UI_PANEL_GETTER(operation, type, member) std::uint32_t operation(type* out) override;
    TYX_KDW_UI_PANEL_VALUES(TYX_KDW_UI_PANEL_GETTER)
#undef TYX_KDW_UI_PANEL_GETTER

    std::uint32_t GetVqTemperatures(float* front, float* gap, float* inside) override;

    std::uint32_t GetVideoOffset(short* x, short* y) override;

    std::uint32_t GetFilterIDs(unsigned char* id0, unsigned char* id1, unsigned char* id2,
                               unsigned char* id3) override;
};

// The controller double with its capability record configured from the camera as scripted.
class CPanelController : public CKdwUiController {
public:
    CPanelController();
    ~CPanelController() override;
};

struct SPanelFixture : TUiFixture<CPanelCamera, CPanelController> {};

} // namespace tyx::cam::test

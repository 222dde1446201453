#pragma once
// The camera family of the camera panel's tests: the camera kind "KDW-SC" (which also claims GigE
// Vision devices, for the IP settings tool's tests) and a second kind, each with a controller
// class of its own, defined in the camera test plug-in libtyxcamTestPanel, which the UI test
// plug-ins link, as a family's UI plug-in links its camera plug-in. Connecting a controller
// raises "Connected", as the families' controllers do.
#include "tyx/cam/BuiltIn.h"
#include "tyx/cam/Export.h"

namespace tyx::cam::test {

class TYXCAM_PLUGIN_EXPORT CPanelController : public CGenericController {
public:
    ~CPanelController() override;
    bool Connect(TSharedPtr<IDevice> device, SCameraInfo description) override;
    void Disconnect() override;
};

class TYXCAM_PLUGIN_EXPORT CPanelKdwController : public CPanelController {
public:
    static constexpr const char* kName = "TestPanelKdwController";
    ~CPanelKdwController() override;
};

class TYXCAM_PLUGIN_EXPORT CPanelOtherController : public CPanelController {
public:
    static constexpr const char* kName = "TestPanelOtherController";
    ~CPanelOtherController() override;
};

inline constexpr const char kPanelInterface[] = "TestPanelNet";
inline constexpr const char kPanelKdwKind[] = "KDW-SC";
inline constexpr const char kPanelOtherKind[] = "TestPanelOther";
inline constexpr const char kGigEVisionBaseType[] = "GigE-Vision";

} // namespace tyx::cam::test

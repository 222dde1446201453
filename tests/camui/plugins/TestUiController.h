#pragma once
// The camera family of the UI test plug-ins: a controller class of its own, defined in the camera
// test plug-in libtyxcamTestUiCamera, which the accepting UI test plug-in links, as a family's UI
// plug-in links its camera plug-in.
#include "tyx/cam/BuiltIn.h"
#include "tyx/cam/Export.h"

namespace tyx::cam::test {

class TYXCAM_PLUGIN_EXPORT CTestUiController : public CGenericController {
public:
    static constexpr const char* kName = "TestUiController";
    ~CTestUiController() override;
};

// The names the camera test plug-in registers.
inline constexpr const char kTestUiInterface[] = "TestUiInterface";
inline constexpr const char kTestUiCamera[] = "TestUiCamera";
inline constexpr const char kTestUiBaseType[] = "TestUiBase";

} // namespace tyx::cam::test

// The camera plug-in of the UI test family: an interface with an icon the UI library has, a camera
// kind with one supported base type and an icon it lacks, and the family's controller.
#include "TestUiController.h"
#include "tyx/cam/Export.h"

#include "tyx/cam/Camera.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/Interface.h"

namespace tyx::cam::test {

CTestUiController::~CTestUiController() = default;

namespace {

class CTestUiInterface : public IInterface {
public:
    CTestUiInterface() {
        icon = "USB";
        name = kTestUiInterface;
        displayName = "Test UI interface";
        description = "Finds nothing.";
        baseType = kTestUiBaseType;
        comm = true;
        isEmulator = true;
    }
    using IInterface::FindDevices;
    TSharedPtr<IDevice> CreateDevice() override { return {}; }
    bool FindDevices(delegate<void(SDeviceInfo)> found, CEvent& cancel) override { return true; }
};

class CTestUiCamera : public ICamera {
public:
    CTestUiCamera() {
        icon = "TestUiCameraIcon";
        name = kTestUiCamera;
        displayName = "Test UI camera";
        description = "Claims nothing.";
        controllerName = CTestUiController::kName;
        supportedBaseDeviceTypes.push_back(kTestUiBaseType);
        defaultInfo.name = name;
    }
    bool Find(SCameraInfo& info, SDeviceInfo& device) override { return false; }
};

} // namespace
} // namespace tyx::cam::test

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    using namespace tyx::cam;
    return interfaceFactory()->Register<test::CTestUiInterface>(test::kTestUiInterface) &&
           cameraFactory()->Register<test::CTestUiCamera>(test::kTestUiCamera) &&
           controllerFactory()->Register<test::CTestUiController>(test::CTestUiController::kName);
}

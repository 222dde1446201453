// The camera plug-in of the camera panel's tests: an interface that finds one device, whose
// command channel opens, and the kinds "KDW-SC" and "TestPanelOther". "KDW-SC" claims the
// interface's devices and GigE Vision devices; the other kind claims none, so that a search
// finds one camera of the panel's start-up kind.
#include "PanelCamera.h"

#include "tyx/cam/Camera.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/Interface.h"

namespace tyx::cam::test {

// Defined here and not in the header, so that the classes' virtual tables and type information
// belong to this library, and the dynamic_cast in a UI plug-in that links it meets the same types.
CPanelController::~CPanelController() = default;
CPanelKdwController::~CPanelKdwController() = default;
CPanelOtherController::~CPanelOtherController() = default;

bool CPanelController::Connect(TSharedPtr<IDevice> device, SCameraInfo description) {
    // The base class connects first, so a listener that reads the connection when "Connected" is
    // raised finds the new state. A failed connect raises nothing.
    if (!CGenericController::Connect(device, description))
        return false;
    FireValueChanged("Connected");
    return true;
}

// Raises the same name as connecting does, so listeners must read the state to tell the two apart.
void CPanelController::Disconnect() {
    CGenericController::Disconnect();
    FireValueChanged("Connected");
}

namespace {

class CPanelDevice : public CDeviceBase {
public:
    // Closes while the object is still a CPanelDevice; in the base destructor, virtual calls would
    // no longer reach this class.
    ~CPanelDevice() override { Close(); }

protected:
    bool OpenComm(const SDeviceInfo&, std::uint32_t) override { return true; }
};

class CPanelInterface : public IInterface {
public:
    CPanelInterface() {
        icon = "Ethernet";
        name = kPanelInterface;
        displayName = "Test panel network";
        description = "Finds one camera of the panel tests.";
        baseType = kPanelInterface;
        comm = true;
        // Copies name and baseType, so it must follow their assignment.
        defaultDevice.interfaceName = name;
        defaultDevice.baseType = baseType;
    }
    using IInterface::FindDevices;
    TSharedPtr<IDevice> CreateDevice() override { return TSharedPtr<IDevice>(new CPanelDevice); }
    // Calls found at most once, before returning; a search cancelled beforehand finds nothing yet
    // still returns true.
    bool FindDevices(delegate<void(SDeviceInfo)> found, CEvent& cancel) override {
        if (!cancel.signaled()) {
            SDeviceInfo device = defaultDevice;
            device.deviceName = "panel-camera-1";
            found(device);
        }
        return true;
    }
};

class CPanelKind : public ICamera {
public:
    CPanelKind(const char* kindName, const char* shown, const char* controller, bool claims)
        : m_claims(claims) {
        icon = "Ethernet";
        name = kindName;
        displayName = shown;
        description = "A camera kind of the panel tests";
        controllerName = controller;
        // Both kinds support the test interface; Find decides which of them takes a device.
        supportedBaseDeviceTypes.push_back(kPanelInterface);
        if (claims)
            supportedBaseDeviceTypes.push_back(kGigEVisionBaseType);
        defaultInfo.name = name;
        defaultInfo.controller = controllerName;
    }
    // A refusal leaves info untouched. Otherwise the defaults are copied first, since they would
    // overwrite the fields set after them; identity and serial both become "panel-camera-1" for
    // the test device.
    bool Find(SCameraInfo& info, SDeviceInfo& device) override {
        if (!m_claims)
            return false;
        info = defaultInfo;
        info.comm = device;
        info.identity = device.deviceName;
        info.serial = device.deviceName;
        return true;
    }

private:
    bool m_claims;
};

class CKdwKind : public CPanelKind {
public:
    CKdwKind() : CPanelKind(kPanelKdwKind, "KDW-SC camera", CPanelKdwController::kName, true) {}
};

class COtherKind : public CPanelKind {
public:
    COtherKind() : CPanelKind(kPanelOtherKind, "Other camera", CPanelOtherController::kName, false) {}
};

} // namespace
} // namespace tyx::cam::test

// Stops at the first registration that fails and returns false. The controllers are registered
// under the same kName constants that the kinds put into controllerName, so the two must stay
// equal.
TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    using namespace tyx::cam;
    return interfaceFactory()->Register<test::CPanelInterface>(test::kPanelInterface) &&
           cameraFactory()->Register<test::CKdwKind>(test::kPanelKdwKind) &&
           cameraFactory()->Register<test::COtherKind>(test::kPanelOtherKind) &&
           controllerFactory()->Register<test::CPanelKdwController>(test::CPanelKdwController::kName) &&
           controllerFactory()->Register<test::CPanelOtherController>(test::CPanelOtherController::kName);
}

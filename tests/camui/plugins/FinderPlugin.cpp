// The camera test plug-in of the finder and stand-alone model tests.
//
// Interfaces (registration order), all with command devices:
//   a, B          report two devices each, out of name order ("a2", "a1"; "B9", "B1"), every
//                 device and the default device with the parameters "Control" (ResTree 0,
//                 Serial 1, Gencam 2) and "BaudRate" (9600, 115200)
//   TestFindEmu   an emulator that reports nothing
//   TestLink      reports nothing; its devices open unless the device is named "Refuse"
//   TestNoDevice  reports nothing and creates no device
//   TestLocked    an emulator with video too, reporting "Locked1"
//   TestSlow      while slow searches are armed, blocks until its cancel event is signalled
//                 (10 s at most); otherwise reports nothing
// Camera kinds, claiming nothing, for the base type "TestLink": TestAccept (its controller
// connects), TestRefuse (its controller refuses) and TestOrphan (names a controller that is not
// registered); TestLockedCamera, which claims every TestLocked device as a camera that cannot be
// connected; TestSlowCamera, for the base type "TestSlow", so that camera searches visit it. The
// controllers wait at Connect while the gate is held (5 s at most).
// Tests reach the counters, the gate and the slow switch through the C functions at the end.
#include "ControlMethods.h"
#include "tyx/cam/BuiltIn.h"
#include "tyx/cam/Camera.h"
#include "tyx/cam/Device.h"
#include "tyx/cam/Export.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/Interface.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

using namespace tyx;
using namespace tyx::cam;

enum ECounter {
    countOpen,
    countClose,
    countConnect,
    countDisconnect,
    countSlow,
    countCancelled,
    counterCount
};
const char* const kCounterNames[counterCount] = {"open",       "close", "connect",
                                                 "disconnect", "slow",  "cancelled"};
std::atomic<int> g_counters[counterCount];
std::atomic<bool> g_slow{false};

std::mutex g_gateLock;
std::condition_variable g_gateChanged;
bool g_gateHeld = false;

void PassGate() {
    std::unique_lock<std::mutex> lock(g_gateLock);
    g_gateChanged.wait_for(lock, std::chrono::seconds(5), [] { return !g_gateHeld; });
}

using tyx::cam::test::ControlMethods;

CVariant BaudRates() {
    CVariant rates;
    rates.AddEnum("9600", 9600);
    rates.AddEnum("115200", 115200);
    return rates;
}

SDeviceInfo MakeDevice(const IInterface& transport, const char* deviceName) {
    SDeviceInfo info;
    info.interfaceName = transport.name;
    info.deviceName = deviceName;
    info.baseType = transport.baseType;
    info.params.Add(
        CParameters::CEntry("Control", "Control method", "", CParameters::Custom, ControlMethods()));
    info.params.Add(CParameters::CEntry("BaudRate", "Baud rate", "", CParameters::Custom, BaudRates()));
    return info;
}

class CLinkDevice : public CDeviceBase {
public:
    ~CLinkDevice() override { Close(); }

protected:
    bool OpenComm(const SDeviceInfo& info, std::uint32_t) override {
        g_counters[countOpen].fetch_add(1);
        return !info.deviceName.Equals("Refuse");
    }
    void CloseComm() override { g_counters[countClose].fetch_add(1); }
};

class CFinderInterface : public IInterface {
public:
    CFinderInterface(const char* interfaceName, std::initializer_list<const char*> devices)
        : m_devices(devices) {
        name = interfaceName;
        displayName = interfaceName;
        baseType = interfaceName;
        comm = true;
        defaultDevice = MakeDevice(*this, "Default");
    }
    using IInterface::FindDevices;
    TSharedPtr<IDevice> CreateDevice() override { return {}; }
    bool FindDevices(delegate<void(SDeviceInfo)> found, CEvent& cancel) override {
        for (const char* device : m_devices) {
            if (!cancel.signaled())
                found(MakeDevice(*this, device));
        }
        return true;
    }

private:
    std::vector<const char*> m_devices;
};

class CInterfaceA : public CFinderInterface {
public:
    CInterfaceA() : CFinderInterface("a", {"a2", "a1"}) {}
};

class CInterfaceB : public CFinderInterface {
public:
    CInterfaceB() : CFinderInterface("B", {"B9", "B1"}) {}
};

class CEmulatorInterface : public CFinderInterface {
public:
    CEmulatorInterface() : CFinderInterface("TestFindEmu", {}) { isEmulator = true; }
};

class CLinkInterface : public CFinderInterface {
public:
    CLinkInterface() : CFinderInterface("TestLink", {}) {}
    TSharedPtr<IDevice> CreateDevice() override { return TSharedPtr<IDevice>(new CLinkDevice); }
};

class CNoDeviceInterface : public CFinderInterface {
public:
    CNoDeviceInterface() : CFinderInterface("TestNoDevice", {}) {}
};

// An emulator with command and video devices whose one device, "Locked1", TestLockedCamera
// claims as a camera that cannot be connected.
class CLockedInterface : public CFinderInterface {
public:
    CLockedInterface() : CFinderInterface("TestLocked", {"Locked1"}) {
        video = true;
        isEmulator = true;
    }
};

class CSlowInterface : public CFinderInterface {
public:
    CSlowInterface() : CFinderInterface("TestSlow", {}) {}
    bool FindDevices(delegate<void(SDeviceInfo)>, CEvent& cancel) override {
        if (!g_slow.load())
            return true;
        g_counters[countSlow].fetch_add(1);
        if (cancel.Wait(10000))
            g_counters[countCancelled].fetch_add(1);
        return true;
    }
};

class CKind : public ICamera {
public:
    CKind(const char* kindName, const char* controller, const char* baseType = "TestLink") {
        name = kindName;
        displayName = CString(kindName) + " shown";
        description = "A camera kind of the finder test plug-in";
        controllerName = controller;
        supportedBaseDeviceTypes.push_back(baseType);
        defaultInfo.name = name;
        defaultInfo.controller = controllerName;
    }
    bool Find(SCameraInfo&, SDeviceInfo&) override { return false; }
};

class CAcceptKind : public CKind {
public:
    CAcceptKind() : CKind("TestAccept", "TestAcceptController") {}
};

class CRefuseKind : public CKind {
public:
    CRefuseKind() : CKind("TestRefuse", "TestRefuseController") {}
};

class COrphanKind : public CKind {
public:
    COrphanKind() : CKind("TestOrphan", "TestMissingController") {}
};

template <bool answer> class CGatedController : public CGenericController {
public:
    bool Connect(TSharedPtr<IDevice> device, SCameraInfo description) override {
        g_counters[countConnect].fetch_add(1);
        PassGate();
        if (!answer)
            return false;
        return CGenericController::Connect(device, description);
    }
    void Disconnect() override {
        g_counters[countDisconnect].fetch_add(1);
        CGenericController::Disconnect();
    }
};

// Makes the camera search visit TestSlow.
class CSlowKind : public CKind {
public:
    CSlowKind() : CKind("TestSlowCamera", "TestAcceptController", "TestSlow") {}
};

class CLockedKind : public CKind {
public:
    CLockedKind() : CKind("TestLockedCamera", "TestAcceptController", "TestLocked") {}
    bool Find(SCameraInfo& info, SDeviceInfo& device) override {
        info = defaultInfo;
        info.comm = device;
        info.video = device;
        info.identity = device.deviceName;
        info.canConnect = false;
        info.errorSummary = "Locked";
        info.errorMessage = "The camera is locked by another program.";
        return true;
    }
};

using CAcceptController = CGatedController<true>;
using CRefuseController = CGatedController<false>;

} // namespace

// The count of one event ("open", "close", "connect", "disconnect", "slow", "cancelled") since
// the last reset, -1 for another name.
TYXCAM_PLUGIN_ENTRY int tyxcamTestFinders_Count(const char* what) {
    for (int i = 0; i < counterCount; ++i) {
        if (what && std::strcmp(what, kCounterNames[i]) == 0)
            return g_counters[i].load();
    }
    return -1;
}

TYXCAM_PLUGIN_ENTRY void tyxcamTestFinders_Reset() {
    for (auto& counter : g_counters)
        counter.store(0);
}

// Holds the controllers at Connect (on != 0) or lets them pass.
TYXCAM_PLUGIN_ENTRY void tyxcamTestFinders_Hold(int on) {
    {
        std::lock_guard<std::mutex> lock(g_gateLock);
        g_gateHeld = on != 0;
    }
    g_gateChanged.notify_all();
}

TYXCAM_PLUGIN_ENTRY void tyxcamTestFinders_SetSlow(int on) {
    g_slow.store(on != 0);
}

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    IInterfaceFactory* transports = interfaceFactory();
    ICameraFactory* kinds = cameraFactory();
    CControllerFactory* controllers = controllerFactory();
    return transports->Register<CInterfaceA>("a") && transports->Register<CInterfaceB>("B") &&
           transports->Register<CEmulatorInterface>("TestFindEmu") &&
           transports->Register<CLinkInterface>("TestLink") &&
           transports->Register<CNoDeviceInterface>("TestNoDevice") &&
           transports->Register<CSlowInterface>("TestSlow") &&
           transports->Register<CLockedInterface>("TestLocked") &&
           kinds->Register<CAcceptKind>("TestAccept") && kinds->Register<CRefuseKind>("TestRefuse") &&
           kinds->Register<COrphanKind>("TestOrphan") && kinds->Register<CSlowKind>("TestSlowCamera") &&
           kinds->Register<CLockedKind>("TestLockedCamera") &&
           controllers->Register<CAcceptController>("TestAcceptController") &&
           controllers->Register<CRefuseController>("TestRefuseController");
}

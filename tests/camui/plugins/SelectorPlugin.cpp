// The camera test plug-in of the custom camera selector tests.
//
// Interfaces (registration order); each default device is named "Default" and carries the
// parameter "Address", every device found carries "Address" and "Port":
//   beta, alpha   command and video, reporting "zulu" then "able" (out of name order)
//   line          command only, reporting "port1"
//   emu           an emulator with command and video that reports nothing
//   wait          command only, its default device without parameters; while the gate is held
//                 its search blocks until the gate opens (10 s at most), otherwise it reports
//                 nothing
// Camera kinds: KindAlpha (base type "alpha"), KindWide ("alpha", "beta", "line"), KindNone (no
// base type at all).
// Tests hold and open the gate and see the searches inside it through the C functions at the end.
#include "tyx/cam/Camera.h"
#include "tyx/cam/Export.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/Interface.h"

#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <vector>

namespace {

using namespace tyx;
using namespace tyx::cam;

std::mutex g_gateLock;
std::condition_variable g_gateChanged;
bool g_gateHeld = false;
int g_waiting = 0; // searches of "wait" inside the gate

SDeviceInfo MakeDevice(const IInterface& transport, const char* deviceName, bool found) {
    SDeviceInfo info;
    info.interfaceName = transport.name;
    info.deviceName = deviceName;
    info.baseType = transport.baseType;
    info.params.Add(
        CParameters::CEntry("Address", "Address", "", CParameters::CustomSelect, CVariant(CString("0"))));
    if (found)
        info.params.Add(CParameters::CEntry("Port", "Port", "", CParameters::Custom, CVariant(7)));
    return info;
}

class CSelectorInterface : public IInterface {
public:
    CSelectorInterface(const char* interfaceName, bool carriesVideo,
                       std::initializer_list<const char*> devices)
        : m_devices(devices) {
        name = interfaceName;
        displayName = CString(interfaceName) + " shown";
        description = CString(interfaceName) + " described";
        baseType = interfaceName;
        comm = true;
        video = carriesVideo;
        defaultDevice = MakeDevice(*this, "Default", false);
    }
    using IInterface::FindDevices;
    TSharedPtr<IDevice> CreateDevice() override { return {}; }
    bool FindDevices(delegate<void(SDeviceInfo)> found, CEvent& cancel) override {
        for (const char* device : m_devices) {
            if (!cancel.signaled())
                found(MakeDevice(*this, device, true));
        }
        return true;
    }

private:
    std::vector<const char*> m_devices;
};

class CBeta : public CSelectorInterface {
public:
    CBeta() : CSelectorInterface("beta", true, {"zulu", "able"}) {}
};

class CAlpha : public CSelectorInterface {
public:
    CAlpha() : CSelectorInterface("alpha", true, {"zulu", "able"}) {}
};

class CLine : public CSelectorInterface {
public:
    CLine() : CSelectorInterface("line", false, {"port1"}) {}
};

class CEmu : public CSelectorInterface {
public:
    CEmu() : CSelectorInterface("emu", true, {}) { isEmulator = true; }
};

class CWait : public CSelectorInterface {
public:
    CWait() : CSelectorInterface("wait", false, {}) { defaultDevice.params = CParameters(); }
    bool FindDevices(delegate<void(SDeviceInfo)>, CEvent&) override {
        std::unique_lock<std::mutex> lock(g_gateLock);
        ++g_waiting;
        g_gateChanged.wait_for(lock, std::chrono::seconds(10), [] { return !g_gateHeld; });
        --g_waiting;
        return true;
    }
};

class CKind : public ICamera {
public:
    CKind(const char* kindName, std::initializer_list<const char*> baseTypes) {
        name = kindName;
        displayName = CString(kindName) + " shown";
        description = "A camera kind of the selector test plug-in";
        controllerName = CString(kindName) + "Controller";
        for (const char* baseType : baseTypes)
            supportedBaseDeviceTypes.push_back(baseType);
        defaultInfo.name = name;
        defaultInfo.displayName = displayName;
        defaultInfo.controller = controllerName;
        defaultInfo.identity = CString(kindName) + " camera";
    }
    bool Find(SCameraInfo&, SDeviceInfo&) override { return false; }
};

class CKindAlpha : public CKind {
public:
    CKindAlpha() : CKind("KindAlpha", {"alpha"}) {}
};

class CKindWide : public CKind {
public:
    CKindWide() : CKind("KindWide", {"alpha", "beta", "line"}) {}
};

class CKindNone : public CKind {
public:
    CKindNone() : CKind("KindNone", {}) {}
};

} // namespace

// Holds the search of "wait" (on != 0) or lets it end.
TYXCAM_PLUGIN_ENTRY void tyxcamTestSelector_Hold(int on) {
    {
        std::lock_guard<std::mutex> lock(g_gateLock);
        g_gateHeld = on != 0;
    }
    g_gateChanged.notify_all();
}

// The number of searches of "wait" that are inside the gate now.
TYXCAM_PLUGIN_ENTRY int tyxcamTestSelector_Waiting() {
    std::lock_guard<std::mutex> lock(g_gateLock);
    return g_waiting;
}

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    IInterfaceFactory* transports = interfaceFactory();
    ICameraFactory* kinds = cameraFactory();
    return transports->Register<CBeta>("beta") && transports->Register<CAlpha>("alpha") &&
           transports->Register<CLine>("line") && transports->Register<CEmu>("emu") &&
           transports->Register<CWait>("wait") && kinds->Register<CKindAlpha>("KindAlpha") &&
           kinds->Register<CKindWide>("KindWide") && kinds->Register<CKindNone>("KindNone");
}

// The discovery test plug-in: three interfaces and five camera types.
//
// Interfaces (registration order), with the devices they report and each device's "Model":
//   TestComm   command only, base type "TestComm":            C1 Solo, C2 FamA, C3 FamB, C4 Unknown
//   TestVideo  video only, an emulator, base type "TestVideo": V1 Cooled
//   TestBoth   command and video, base type "TestBoth", from two threads of its own:
//              B1 Solo, B2 Unknown on one; B3 Cooled, B4 Solo on the other
// Camera types (registration order):
//   TestGreedy  lists no base type (would claim anything if it were asked)
//   TestSolo    stand-alone; TestComm, TestBoth; claims Solo
//   TestFamA    family "TestFamily"; TestComm; claims FamA, and FamB under the name "TestFamB"
//   TestFamB    family "TestFamily"; TestComm; claims FamB
//   TestCooled  cooled; TestBoth, TestVideo; claims Cooled
// Every interface honours the cancel event before each report and counts its searches, which
// tests read through tyxcamTestDiscovery_Calls.
#include "tyx/Thread.h"
#include "tyx/cam/Camera.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/Interface.h"

#include <atomic>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

using namespace tyx;
using namespace tyx::cam;

struct SDevice {
    const char* name;
    const char* model;
};

enum EInterface { interfaceComm, interfaceVideo, interfaceBoth, interfaceCount };
const char* const kInterfaceNames[interfaceCount] = {"TestComm", "TestVideo", "TestBoth"};
std::atomic<int> g_calls[interfaceCount];

SDeviceInfo MakeDevice(const IInterface& transport, const SDevice& device) {
    SDeviceInfo info;
    info.interfaceName = transport.name;
    info.deviceName = device.name;
    info.baseType = transport.baseType;
    info.icon = transport.icon;
    info.params.Add(CParameters::CEntry("Model", "Model", "The model the device reports", CParameters::Never,
                                        CVariant(device.model)));
    return info;
}

void Report(const IInterface& transport, std::initializer_list<SDevice> devices,
            const delegate<void(SDeviceInfo)>& found, CEvent& cancel) {
    for (const SDevice& device : devices) {
        if (cancel.signaled())
            return;
        found(MakeDevice(transport, device));
    }
}

class CTestInterface : public IInterface {
public:
    CTestInterface(EInterface which, bool hasComm, bool hasVideo) : m_which(which) {
        name = kInterfaceNames[which];
        displayName = name;
        baseType = name;
        comm = hasComm;
        video = hasVideo;
        defaultDevice.interfaceName = name;
        defaultDevice.deviceName = "Default";
        defaultDevice.baseType = baseType;
    }
    using IInterface::FindDevices;
    TSharedPtr<IDevice> CreateDevice() override { return {}; }
    bool FindDevices(delegate<void(SDeviceInfo)> found, CEvent& cancel) override {
        g_calls[m_which].fetch_add(1);
        Search(found, cancel);
        return true;
    }

protected:
    virtual void Search(const delegate<void(SDeviceInfo)>& found, CEvent& cancel) = 0;

private:
    EInterface m_which;
};

class CCommInterface : public CTestInterface {
public:
    CCommInterface() : CTestInterface(interfaceComm, true, false) {}

protected:
    void Search(const delegate<void(SDeviceInfo)>& found, CEvent& cancel) override {
        Report(*this, {{"C1", "Solo"}, {"C2", "FamA"}, {"C3", "FamB"}, {"C4", "Unknown"}}, found, cancel);
    }
};

class CVideoInterface : public CTestInterface {
public:
    CVideoInterface() : CTestInterface(interfaceVideo, false, true) {
        icon = "Emulator";
        isEmulator = true;
    }

protected:
    void Search(const delegate<void(SDeviceInfo)>& found, CEvent& cancel) override {
        Report(*this, {{"V1", "Cooled"}}, found, cancel);
    }
};

// Reports from two threads of its own at once, and returns when both have ended.
class CBothInterface : public CTestInterface {
public:
    CBothInterface() : CTestInterface(interfaceBoth, true, true) {}

protected:
    void Search(const delegate<void(SDeviceInfo)>& found, CEvent& cancel) override {
        CThread first;
        CThread second;
        CEvent* cancelEvent = &cancel;
        first.Create(delegate<void()>::FromLamda([this, found, cancelEvent]() {
            Report(*this, {{"B1", "Solo"}, {"B2", "Unknown"}}, found, *cancelEvent);
        }));
        second.Create(delegate<void()>::FromLamda([this, found, cancelEvent]() {
            Report(*this, {{"B3", "Cooled"}, {"B4", "Solo"}}, found, *cancelEvent);
        }));
        first.Join();
        second.Join();
    }
};

struct SClaim {
    const char* model;
    const char* asName; // the type name the claimed camera is reported under
};

// Claims the devices whose model is in its table.
class CTestCamera : public ICamera {
public:
    CTestCamera(const char* typeName, const char* family, std::initializer_list<const char*> baseTypes,
                std::initializer_list<SClaim> claims)
        : m_claims(claims) {
        name = typeName;
        displayName = typeName;
        description = "A camera type of the discovery test plug-in";
        controllerName = "Generic";
        filterName = "Generic";
        infoReaderName = "Generic";
        familyName = family;
        for (const char* baseType : baseTypes)
            supportedBaseDeviceTypes.push_back(baseType);
        defaultInfo.name = name;
        defaultInfo.displayName = displayName;
        defaultInfo.controller = controllerName;
        defaultInfo.baseModel = "TestModel";
        defaultInfo.width = 640;
        defaultInfo.height = 480;
    }

    bool Find(SCameraInfo& info, SDeviceInfo& device) override {
        const CString model = device.params["Model"].value().ToString();
        for (const SClaim& claim : m_claims) {
            if (claim.model && !model.Equals(claim.model))
                continue;
            info = defaultInfo;
            info.name = claim.asName ? claim.asName : name.c_str();
            info.displayName = info.name;
            info.comm = device;
            info.video = device;
            info.identity = device.deviceName;
            info.serial = device.deviceName;
            info.model = model;
            return true;
        }
        return false;
    }

private:
    std::vector<SClaim> m_claims;
};

class CGreedyCamera : public CTestCamera {
public:
    CGreedyCamera() : CTestCamera("TestGreedy", "", {}, {{nullptr, nullptr}}) {}
};

class CSoloCamera : public CTestCamera {
public:
    CSoloCamera() : CTestCamera("TestSolo", "", {"TestComm", "TestBoth"}, {{"Solo", nullptr}}) {}
};

class CFamACamera : public CTestCamera {
public:
    CFamACamera()
        : CTestCamera("TestFamA", "TestFamily", {"TestComm"}, {{"FamA", nullptr}, {"FamB", "TestFamB"}}) {}
};

class CFamBCamera : public CTestCamera {
public:
    CFamBCamera() : CTestCamera("TestFamB", "TestFamily", {"TestComm"}, {{"FamB", nullptr}}) {}
};

class CCooledCamera : public CTestCamera {
public:
    CCooledCamera() : CTestCamera("TestCooled", "", {"TestBoth", "TestVideo"}, {{"Cooled", nullptr}}) {
        isCooled = true;
    }
};

} // namespace

// The number of FindDevices calls an interface of this plug-in has had, -1 for another name.
TYXCAM_PLUGIN_ENTRY int tyxcamTestDiscovery_Calls(const char* interfaceName) {
    for (int i = 0; i < interfaceCount; ++i) {
        if (interfaceName && std::strcmp(interfaceName, kInterfaceNames[i]) == 0)
            return g_calls[i].load();
    }
    return -1;
}

TYXCAM_PLUGIN_ENTRY void tyxcamTestDiscovery_ResetCalls() {
    for (auto& calls : g_calls)
        calls.store(0);
}

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    IInterfaceFactory* transports = interfaceFactory();
    ICameraFactory* types = cameraFactory();
    return transports->Register<CCommInterface>("TestComm") &&
           transports->Register<CVideoInterface>("TestVideo") &&
           transports->Register<CBothInterface>("TestBoth") && types->Register<CGreedyCamera>("TestGreedy") &&
           types->Register<CSoloCamera>("TestSolo") && types->Register<CFamACamera>("TestFamA") &&
           types->Register<CFamBCamera>("TestFamB") && types->Register<CCooledCamera>("TestCooled");
}

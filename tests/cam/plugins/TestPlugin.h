#pragma once
// Small registrable types for the test plug-ins. Each type takes its names from a traits record,
// so that every plug-in registers classes of its own (the registry's destroy functions check the
// class of what they delete).
#include "tyx/cam/BuiltIn.h"
#include "tyx/cam/Camera.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/Interface.h"

namespace tyx::cam::test {

// A command interface that finds nothing.
template <class Names> class TQuietInterface : public IInterface {
public:
    TQuietInterface() {
        name = Names::kInterface;
        displayName = Names::kInterface;
        baseType = Names::kInterface;
        comm = true;
        defaultDevice.interfaceName = name;
        defaultDevice.deviceName = "Default";
        defaultDevice.baseType = baseType;
    }
    using IInterface::FindDevices;
    TSharedPtr<IDevice> CreateDevice() override { return {}; }
    bool FindDevices(delegate<void(SDeviceInfo)> found, CEvent& cancel) override { return true; }
};

// A camera type that claims nothing.
template <class Names> class TQuietCamera : public ICamera {
public:
    TQuietCamera() {
        name = Names::kCamera;
        displayName = Names::kCamera;
        controllerName = "Generic";
        defaultInfo.name = name;
    }
    bool Find(SCameraInfo& info, SDeviceInfo& device) override { return false; }
};

// The generic controller under a plug-in's own class.
template <class Names> class TQuietController : public CGenericController {};

} // namespace tyx::cam::test

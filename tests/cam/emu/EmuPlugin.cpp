// The emulated test camera plug-in: the interface "TestEmu" (an emulator, hidden until emulators
// are switched on) that reports one device, the camera type "TestEmuCamera" that recognises it,
// and the controller "TestEmuController". It exists to drive the camera framework without
// hardware; it is built into the build tree only and never installed.
#include "EmuBadPixels.h"
#include "EmuController.h"
#include "EmuDevice.h"
#include "EmuNames.h"

#include "tyx/cam/Camera.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/Interface.h"

namespace {

using namespace tyx;
using namespace tyx::cam;
using namespace tyx::cam::test::emu;

SDeviceInfo EmuDeviceInfo() {
    SDeviceInfo info;
    info.interfaceName = kInterfaceName;
    info.deviceName = kDeviceName;
    info.baseType = kInterfaceName;
    info.icon = "Emulator";
    info.params.Add(CParameters::CEntry(kModelParameter, "Model", "The model the device reports",
                                        CParameters::Never, CVariant(kModel)));
    return info;
}

class CEmuInterface final : public IInterface {
public:
    CEmuInterface() {
        icon = "Emulator";
        name = kInterfaceName;
        displayName = "Test emulator";
        description = "An emulated camera that draws test patterns";
        baseType = kInterfaceName;
        comm = true;
        video = true;
        isEmulator = true;
        defaultDevice = EmuDeviceInfo();
    }

    using IInterface::FindDevices;
    TSharedPtr<IDevice> CreateDevice() override { return TSharedPtr<IDevice>(new CEmuDevice); }
    bool FindDevices(delegate<void(SDeviceInfo)> found, CEvent& cancel) override {
        if (!cancel.Wait(0))
            found(EmuDeviceInfo());
        return true;
    }
};

class CEmuCamera final : public ICamera {
public:
    CEmuCamera() {
        icon = "Emulator";
        name = kCameraName;
        displayName = "Test emulated camera";
        description = "The emulated camera of the framework tests";
        controllerName = kControllerName;
        filterName = "Generic";
        infoReaderName = "Generic";
        supportedBaseDeviceTypes.push_back(kInterfaceName);
        defaultInfo.icon = icon;
        defaultInfo.name = name;
        defaultInfo.displayName = displayName;
        defaultInfo.controller = controllerName;
        defaultInfo.filter = filterName;
        defaultInfo.infoReader = infoReaderName;
        defaultInfo.baseModel = kModel;
        defaultInfo.model = kModel;
        defaultInfo.dataType = tyx::UInt16;
        defaultInfo.pixelType = tyx::pixelUInt16;
        defaultInfo.adBits = kDataBits;
        defaultInfo.adBitsShift = 0;
        defaultInfo.adBitsMask = kSampleMask;
        defaultInfo.width = kWidth;
        defaultInfo.height = kHeight;
    }

    bool Find(SCameraInfo& info, SDeviceInfo& device) override {
        if (!device.params[kModelParameter].value().ToString().Equals(kModel))
            return false;
        info = defaultInfo;
        info.comm = device;
        info.video = device;
        info.identity = device.deviceName;
        info.serial = device.deviceName;
        return true;
    }
};

} // namespace

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    return interfaceFactory()->Register<CEmuInterface>(kInterfaceName) &&
           cameraFactory()->Register<CEmuCamera>(kCameraName) &&
           controllerFactory()->Register<CEmuController>(kControllerName);
}

// Makes every emulated camera vanish (true) and come back (false).
TYXCAM_PLUGIN_ENTRY void tyxcamTestEmu_SetVanished(bool vanished) {
    tyx::cam::test::emu::EmuVanished() = vanished;
}

// The bad-pixel state every emulated controller answers from, for tests to set and read.
TYXCAM_PLUGIN_ENTRY tyx::cam::test::emu::CEmuBadPixels* tyxcamTestEmu_BadPixels() {
    return &tyx::cam::test::emu::EmuBadPixelState();
}

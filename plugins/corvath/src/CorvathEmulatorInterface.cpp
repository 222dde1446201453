// The emulator transport and its one device description.
#include "CorvathEmulatorInterface.h"

#include "CorvathEmulatorDevice.h"

namespace tyx::cam {

namespace {

struct SEmulatorParameter {
    const char* name;
    const char* displayName;
    const char* description;
    const char* value;
};

// The camera information the default device shows; the Quelm camera type reads "Model".
const SEmulatorParameter kParameters[] = {
    {"Model", "Model Name", "Model name listed in the camera info.", "VURK Quelm"},
    {"Vender", "Vender", "Vender listed in the camera info.", "VURK ZDQ-US"},
    {"Manufacturer", "Manufacturer Name", "Manufacturer name listed in the camera info.", "VURK ZDQ-US"},
    {"SerialNumber", "Serial Number", "Serial number listed in the camera info.", "Emulator"},
    {"UserDefinedName", "User Defind Name", "User defined name listed in the camera info.", "Emulator"},
};

} // namespace

CCorvathEmulatorInterface::CCorvathEmulatorInterface() {
    icon = "Emulator";
    name = "CorvathEmu";
    displayName = "Corvath Emulator";
    description = "Corvath platform camera emulator.";
    baseType = "CorvathEmu";
    sortOrder = 100;
    comm = true;
    video = true;
    isEmulator = true;
    defaultDevice.interfaceName = "CorvathEmu";
    defaultDevice.deviceName = "Default";
    defaultDevice.icon = "Emulator";
    for (const SEmulatorParameter& parameter : kParameters)
        defaultDevice.params.Add(CParameters::CEntry(parameter.name, parameter.displayName,
                                                     parameter.description, CParameters::Never,
                                                     tyx::CVariant(parameter.value)));
}

tyx::TSharedPtr<IDevice> CCorvathEmulatorInterface::CreateDevice() {
    return tyx::TSharedPtr<IDevice>(new CCorvathEmulatorDevice);
}

bool CCorvathEmulatorInterface::FindDevices(tyx::delegate<void(SDeviceInfo)> found, tyx::CEvent& cancel) {
    found(defaultDevice);
    return true;
}

} // namespace tyx::cam

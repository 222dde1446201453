// The emulator transport "KDWEmu": see KDWEmulatorInterface.h.
#include "KDWEmulatorInterface.h"

#include "KDWEmulatorDevice.h"
#include "KDWModelTable.h"

namespace tyx::cam {

namespace {

// Keeps one template device, filled in by the constructor, and describes the emulated cameras as
// copies of it. FindDevices goes through the model table and changes only the name and the model
// number of each copy, while CreateDevice makes the object that can later open such a description.
// The constructor and the search walk the same table, so the enumeration value a device carries is
// its index there.
constexpr const char* kName = "KDWEmu";
constexpr const char* kIcon = "Emulator";
constexpr const char* kModelParameter = "Model";

} // namespace

CKDWEmulatorInterface::CKDWEmulatorInterface() {
    name = kName;
    displayName = "KDW Emulator";
    description = "KDW platform camera emulator.";
    baseType = kName;
    sortOrder = 100;
    comm = true;
    video = true;
    isEmulator = true;
    icon = kIcon;
    defaultDevice.interfaceName = kName;
    defaultDevice.deviceName = "Default";
    defaultDevice.icon = kIcon;
    tyx::CVariant model;
    for (std::size_t i = 0; i < kKDWEmulatorModelCount; ++i)
        model.AddEnum(kKDWEmulatorModels[i], static_cast<long long>(i));
    model.setEnumValue(0);
    defaultDevice.params.Add(CParameters::CEntry(kModelParameter, kModelParameter, "Camera model to emulate.",
                                                 CParameters::Custom, model));
}

tyx::TSharedPtr<IDevice> CKDWEmulatorInterface::CreateDevice() {
    return tyx::TSharedPtr<IDevice>(new CKDWEmulatorDevice);
}

bool CKDWEmulatorInterface::FindDevices(tyx::delegate<void(SDeviceInfo)> found, tyx::CEvent&) {
    for (std::size_t i = 0; i < kKDWEmulatorModelCount; ++i) {
        SDeviceInfo device = defaultDevice;
        tyx::CString deviceName(kKDWEmulatorModels[i]);
        deviceName += " Emulator";
        device.deviceName = deviceName;
        // Relies on the constructor having added the parameter under this same constant. For i = 2
        // the copy then carries enumeration value 2.
        const std::uint32_t index = device.params.IndexFromName(kModelParameter);
        device.params[index].setValue(tyx::CVariant(static_cast<int>(i)));
        found(device);
    }
    return true;
}

} // namespace tyx::cam

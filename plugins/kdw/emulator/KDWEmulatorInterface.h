#pragma once
// tyx::cam::CKDWEmulatorInterface, the emulator transport "KDWEmu": it reports one device per
// emulated Kdw model and makes the emulated camera devices (KDWEmulatorDevice.h) that open them.
//
// Every reported device is a copy of the default device with the name "<model> Emulator" and
// its "Model" enumeration set to the model's number, 0 to 4 in the order of the catalogue's
// emulated models (kKDWEmulatorModels), which is the order of the device's databases. The search
// reports the five at once on the calling thread, whatever the cancel event says. The interface
// is an emulator: the interface registry lists it only while emulators are enabled.
#include "tyx/cam/Interface.h"

namespace tyx::cam {

class CKDWEmulatorInterface : public IInterface {
public:
    using IInterface::FindDevices;
    CKDWEmulatorInterface();
    // A new emulated camera, not opened.
    tyx::TSharedPtr<IDevice> CreateDevice() override;
    bool FindDevices(tyx::delegate<void(SDeviceInfo)> found, tyx::CEvent& cancel) override;
};

} // namespace tyx::cam

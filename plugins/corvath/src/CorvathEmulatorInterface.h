#pragma once
// tyx::cam::CCorvathEmulatorInterface, the transport "CorvathEmu": one emulated Quelm camera,
// reported as the device "Default", listed only while emulators are switched on.
#include "tyx/cam/Interface.h"

namespace tyx::cam {

class CCorvathEmulatorInterface : public IInterface {
public:
    CCorvathEmulatorInterface();

    // A new CCorvathEmulatorDevice, deleted through its virtual destructor.
    tyx::TSharedPtr<IDevice> CreateDevice() override;
    // Reports the default device once, at once; there is nothing to cancel.
    bool FindDevices(tyx::delegate<void(SDeviceInfo)> found, tyx::CEvent& cancel) override;
    using IInterface::FindDevices;
};

} // namespace tyx::cam

#pragma once
// tyx::cam::CQvdGenTLInterface ("QvdGenTL"): every camera that the plug-in's producer sees. GigE
// Vision cameras outside their adapter's subnets are moved onto a free address first.
#include "tyx/cam/Interface.h"

namespace tyx::cam {

class CQvdGenTLInterface : public IInterface {
public:
    // How long forced cameras are given before the device list is read again.
    static constexpr int kForceWaitMs = 1000;

    CQvdGenTLInterface();
    ~CQvdGenTLInterface() override;

    tyx::TSharedPtr<IDevice> CreateDevice() override;
    using IInterface::FindDevices;
    // Scans every interface of the producer, then reports the devices in the order found; always
    // true. The cancel event is not consulted: a search runs to its end.
    bool FindDevices(tyx::delegate<void(SDeviceInfo)> found, tyx::CEvent& cancel) override;
};

} // namespace tyx::cam

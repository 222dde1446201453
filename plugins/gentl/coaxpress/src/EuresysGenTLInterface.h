#pragma once
// tyx::cam::CEuresysGenTLInterface ("EuresysGenTL"): every GenTL device of the CoaXPress grabber's
// producer, as one device each.
#include "tyx/cam/Interface.h"

namespace tyx::cam {

class CEuresysGenTLInterface : public IInterface {
public:
    CEuresysGenTLInterface();
    ~CEuresysGenTLInterface() override;

    // Empty, after a log line, when the producer cannot be loaded.
    tyx::TSharedPtr<IDevice> CreateDevice() override;
    using IInterface::FindDevices;
    // Always true; the cancel event is not consulted.
    bool FindDevices(tyx::delegate<void(SDeviceInfo)> found, tyx::CEvent& cancel) override;
};

} // namespace tyx::cam

#pragma once
// tyx::cam::CGenTLInterface ("GenTL"): the producers that "GENICAM_GENTL64_PATH" names, filtered
// by the two wildcard lists and the built-in list, and every device of every interface they see.
#include "tyx/Array.h"
#include "tyx/String.h"
#include "tyx/cam/Interface.h"

namespace tyx::cam {

class CGenTLInterface : public IInterface {
public:
    CGenTLInterface();
    ~CGenTLInterface() override;

    tyx::TSharedPtr<IDevice> CreateDevice() override;
    using IInterface::FindDevices;
    // Scans every producer, then reports the devices in the order found; always true. The cancel
    // event is not consulted.
    bool FindDevices(tyx::delegate<void(SDeviceInfo)> found, tyx::CEvent& cancel) override;
};

// The paths of the producers to scan, in search order.
tyx::TArray<tyx::CString> EnumCti();

} // namespace tyx::cam

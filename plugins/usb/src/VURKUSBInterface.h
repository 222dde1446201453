#pragma once
// tyx::cam::CVURKUSBInterface ("VURKUSB"): the maker's USB Video Class cameras on the bus, each
// named by the serial number its resource tree reports, and the device that opens one of them.
#include "tyx/cam/Interface.h"

namespace tyx::cam {

class CVURKUSBInterface : public IInterface {
public:
    CVURKUSBInterface();
    tyx::TSharedPtr<IDevice> CreateDevice() override;
    using IInterface::FindDevices;
    // Reports every camera that answered the scan, in bus order; always true. The scan cannot be
    // cancelled part-way: it is bounded by the cameras' tunnel time-outs.
    bool FindDevices(tyx::delegate<void(SDeviceInfo)> found, tyx::CEvent& cancel) override;
};

// The entry's registrations: the pixel types, then the interface (false when its name is taken).
bool RegisterUsbPlugin();

} // namespace tyx::cam

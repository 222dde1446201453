#pragma once
// tyx::cam::CVURKRTSPInterface ("VURKRTSP"): the maker's network cameras that stream over RTSP
// and RTP and keep their settings in a resource tree, found by DNS service discovery.
#include "tyx/cam/Interface.h"

namespace tyx::cam {

class CVURKRTSPInterface : public IInterface {
public:
    CVURKRTSPInterface();

    // A new CVURKRTSPDevice.
    tyx::TSharedPtr<IDevice> CreateDevice() override;
    using IInterface::FindDevices;
    // One discovery run; reports every camera that passes the checks, in the order found, and
    // answers true. The cancel event is not consulted: a run lasts the browse window plus one
    // short look at each camera's tree.
    bool FindDevices(tyx::delegate<void(SDeviceInfo)> found, tyx::CEvent& cancel) override;
};

} // namespace tyx::cam

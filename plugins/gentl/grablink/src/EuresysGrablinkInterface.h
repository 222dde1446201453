#pragma once
// tyx::cam::CEuresysGrablinkInterface ("EuresysGrablink"): every camera connector of every
// CameraLink grabber that the grabber's GenTL producer lists, as one device each.
#include "tyx/cam/Interface.h"

namespace tyx::cam {

class CEuresysGrablinkInterface : public IInterface {
public:
    CEuresysGrablinkInterface();
    ~CEuresysGrablinkInterface() override;

    // Empty, after a log line, when the producer or the serial library cannot be loaded.
    tyx::TSharedPtr<IDevice> CreateDevice() override;
    using IInterface::FindDevices;
    // Always true; the cancel event is not consulted.
    bool FindDevices(tyx::delegate<void(SDeviceInfo)> found, tyx::CEvent& cancel) override;
};

} // namespace tyx::cam

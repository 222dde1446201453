#pragma once
// tyx::cam::CVURKRNDISInterface ("VURKRNDIS"): a camera that presents itself as a USB network
// adapter and answers its resource tree at a fixed address on that link. One device is reported
// when a link with the camera adapter prefix is present.
#include "RndisLink.h"
#include "tyx/cam/Interface.h"

namespace tyx::cam {

class CVURKRNDISInterface : public IInterface {
public:
    // The camera's address on the link.
    static constexpr const char* kCameraAddress = "192.168.0.2";

    CVURKRNDISInterface();

    // A new CVURKRNDISDevice.
    tyx::TSharedPtr<IDevice> CreateDevice() override;
    using IInterface::FindDevices;
    // Reports at most one device, named after the first matching link; always true. The cancel
    // event is not consulted.
    bool FindDevices(tyx::delegate<void(SDeviceInfo)> found, tyx::CEvent& cancel) override;

    // The description of the camera on the link of that name.
    SDeviceInfo Describe(const std::string& linkName) const;

private:
    SAdapterPrefix m_prefix;
};

} // namespace tyx::cam

#pragma once
// tyx::cam::CGevInterface ("GigE-Vision"): every GigE Vision camera that answers discovery on any
// adapter. A camera outside its adapter's subnet is moved to a free address of that subnet first.
#include "tyx/cam/Interface.h"
#include "tyx/gev/GevDiscovery.h"

#include <string>
#include <vector>

namespace tyx::cam {

class CGevInterface : public IInterface {
public:
    CGevInterface();
    ~CGevInterface() override;

    tyx::TSharedPtr<IDevice> CreateDevice() override;
    using IInterface::FindDevices;
    // Reports the cameras in the order found; always true. The cancel event is not consulted.
    bool FindDevices(tyx::delegate<void(SDeviceInfo)> found, tyx::CEvent& cancel) override;

    // The description of one camera, as FindDevices reports it.
    SDeviceInfo Describe(const gev_camera_t& camera) const;

protected:
    // The network's by default, a test's own in tests.
    virtual void DiscoverCameras(std::vector<gev_camera_t>& cameras);
    virtual bool FindFreeAddress(std::string& address, const std::string& adapterIp);
    virtual bool ForceIP(const std::string& mac, const std::string& ip, const std::string& mask,
                         const std::string& gateway);
};

} // namespace tyx::cam

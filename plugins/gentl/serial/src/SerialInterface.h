#pragma once
// tyx::cam::CSerialInterface ("Serial"): the serial ports of the system, one control-only device
// each.
#include "SerialPorts.h"

#include "tyx/cam/Interface.h"

#include <string>

namespace tyx::cam {

class CSerialInterface : public IInterface {
public:
    CSerialInterface();
    ~CSerialInterface() override;

    tyx::TSharedPtr<IDevice> CreateDevice() override;
    using IInterface::FindDevices;
    // One device per port of EnumCommPorts, named by its path; always true, the cancel event is
    // not consulted.
    bool FindDevices(tyx::delegate<void(SDeviceInfo)> found, tyx::CEvent& cancel) override;

    // The folders EnumCommPorts looks in (the system's unless changed).
    void setPortFolders(std::string devFolder, std::string classFolder);

private:
    std::string mDevFolder = kDeviceFolder;
    std::string mClassFolder = kTtyClassFolder;
};

} // namespace tyx::cam

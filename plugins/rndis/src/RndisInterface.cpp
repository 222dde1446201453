// CVURKRNDISInterface: the description of the transport and the search for the camera link.
#include "RndisInterface.h"

#include "LogCaught.h"
#include "RndisDevice.h"
#include "tyx/Log.h"

#include <exception>
#include <ifaddrs.h>

namespace tyx::cam {

CVURKRNDISInterface::CVURKRNDISInterface() : m_prefix(AdapterPrefixSetting()) {
    icon = "USB";
    name = "VURKRNDIS";
    displayName = "USB (VURK RNDIS)";
    description = "Ethernet over USB interface for Corvath cameras.";
    baseType = "VURKRNDIS";
    sortOrder = 100;
    comm = true;
    video = false;
    isEmulator = false;
    defaultDevice.interfaceName = "VURKRNDIS";
    defaultDevice.deviceName = "Default";
    defaultDevice.baseType = "VURKRNDIS";
    defaultDevice.icon = "USB";
    defaultDevice.params.Add(CParameters::CEntry("IP", "IP Address", "IP Address of the camera.",
                                                 CParameters::CustomSelect, tyx::CVariant("")));
}

tyx::TSharedPtr<IDevice> CVURKRNDISInterface::CreateDevice() {
    try {
        return tyx::TSharedPtr<IDevice>(new CVURKRNDISDevice());
    } catch (const std::exception& e) {
        tyx::logger().WriteLine("CVURKRNDISInterface::CreateDevice: %s", e.what());
    }
    return {};
}

SDeviceInfo CVURKRNDISInterface::Describe(const std::string& linkName) const {
    SDeviceInfo info = defaultDevice;
    info.deviceName = linkName.c_str();
    info.params["IP"].setValue(tyx::CVariant(kCameraAddress));
    return info;
}

bool CVURKRNDISInterface::FindDevices(tyx::delegate<void(SDeviceInfo)> found, tyx::CEvent&) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return true;
    std::optional<std::string> link;
    try {
        link = FindCameraLink(list, m_prefix);
    } catch (...) {
        LogCaught("CVURKRNDISInterface::FindDevices");
    }
    freeifaddrs(list);
    if (link) {
        try {
            found(Describe(*link));
        } catch (...) {
            LogCaught("CVURKRNDISInterface::FindDevices");
        }
    }
    return true;
}

} // namespace tyx::cam

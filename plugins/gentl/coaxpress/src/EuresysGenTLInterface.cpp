// CEuresysGenTLInterface: the description of the transport and the search over the grabber's
// producer.
#include "EuresysGenTLInterface.h"

#include "CoaxPaths.h"
#include "DeviceParameters.h"
#include "EuresysGenTLDevice.h"

#include "tyx/Log.h"
#include "tyx/gentl/SharedGenTL.h"

#include <exception>

namespace tyx::cam {

using namespace tyx::gentl;

CEuresysGenTLInterface::CEuresysGenTLInterface() {
    icon = "FrameGrabber";
    name = "EuresysGenTL";
    displayName = "CoaXPress (Euresys Coaxlink)";
    description = "Euresys CoaXPress Frame Grabber interface.";
    baseType = "CoaXPress";
    sortOrder = 100;
    comm = true;
    video = true;
    isEmulator = false;
    defaultDevice.interfaceName = "EuresysGenTL";
    defaultDevice.deviceName = "Default";
    defaultDevice.baseType = "CoaXPress";
    defaultDevice.icon = "CoaXPress";
    AddParameterRows(defaultDevice, kConnectorRows);
}

CEuresysGenTLInterface::~CEuresysGenTLInterface() = default;

tyx::TSharedPtr<IDevice> CEuresysGenTLInterface::CreateDevice() {
    try {
        return tyx::TSharedPtr<IDevice>(new CEuresysGenTLDevice());
    } catch (const std::exception& e) {
        tyx::logger().WriteLine("CEuresysGenTLInterface::CreateDevice: Caught exception: %s", e.what());
    }
    return tyx::TSharedPtr<IDevice>();
}

bool CEuresysGenTLInterface::FindDevices(tyx::delegate<void(SDeviceInfo)> found, tyx::CEvent&) {
    // Neither a producer that cannot be loaded nor an interface that cannot be opened is reported:
    // the search just finds less.
    try {
        // The handles close before the holder, which may unload the producer.
        SharedGenTL holder(GetGenTLLibraryPath());
        CGenTL& gentl = *holder.gentl();
        unique_tl_handle tl = gentl.tlOpen();
        const std::uint32_t count = gentl.tlGetNumInterfaces(tl);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::string interfaceID = gentl.tlGetInterfaceID(tl, i);
            try {
                unique_if_handle iface = gentl.tlOpenInterface(tl, interfaceID);
                const std::uint32_t devices = gentl.ifGetNumDevices(iface);
                for (std::uint32_t j = 0; j < devices; ++j) {
                    const std::string deviceID = gentl.ifGetDeviceID(iface, j);
                    SDeviceInfo info = defaultDevice;
                    info.deviceName = (interfaceID + " " + deviceID).c_str();
                    info.params["InterfaceIndex"].setValue(tyx::CVariant(i));
                    SetTextParameter(info, "InterfaceID", interfaceID);
                    info.params["DeviceIndex"].setValue(tyx::CVariant(j));
                    SetTextParameter(info, "DeviceID", deviceID);
                    found(info);
                }
            } catch (...) {
            }
        }
    } catch (...) {
    }
    return true;
}

} // namespace tyx::cam

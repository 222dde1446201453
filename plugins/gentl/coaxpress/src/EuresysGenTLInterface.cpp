// CEuresysGenTLInterface: the description of the transport and the search over the grabber's
// producer.
#include "EuresysGenTLInterface.h"

#include "CoaxPaths.h"
#include "ConnectorScan.h"
#include "DeviceParameters.h"
#include "EuresysGenTLDevice.h"

#include "tyx/Log.h"

#include <exception>

namespace tyx::cam {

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
    // Neither a producer that cannot be loaded nor an interface that cannot be opened is
    // reported: the search just finds less.
    SConnectorScan scan;
    scan.producer = GetGenTLLibraryPath();
    scan.prototype = &defaultDevice;
    scan.interfaceFailed = nullptr;
    scan.scanFailed = nullptr;
    ScanConnectors(scan, found);
    return true;
}

} // namespace tyx::cam

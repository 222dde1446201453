// CEuresysGrablinkInterface: the description of the transport and the search over the grabber's
// producer.
#include "EuresysGrablinkInterface.h"

#include "ConnectorScan.h"
#include "DeviceParameters.h"
#include "EuresysGrablinkDevice.h"
#include "GrablinkPaths.h"

#include "tyx/Log.h"

#include <exception>

namespace tyx::cam {

namespace {

constexpr SEnumRow kTapGeometries[] = {{"1X-1Y", tap1X_1Y}, {"1X4-1Y", tap1X4_1Y}, {"1X2-1Y", tap1X2_1Y}};

} // namespace

CEuresysGrablinkInterface::CEuresysGrablinkInterface() {
    icon = "FrameGrabber";
    name = "EuresysGrablink";
    displayName = "CameraLink (Euresys Grablink)";
    description = "Euresys CameraLink Frame Grabber interface.";
    baseType = "CameraLink";
    sortOrder = 100;
    comm = true;
    video = true;
    isEmulator = false;
    defaultDevice.interfaceName = "EuresysGrablink";
    defaultDevice.deviceName = "Default";
    defaultDevice.baseType = "CameraLink";
    defaultDevice.icon = "CameraLink";
    AddParameterRows(defaultDevice, kConnectorRows);
    defaultDevice.params.Add(CParameters::CEntry("BaudRate", "Baud Rate", "Data rate in bits per second.",
                                                 CParameters::Custom, Enumeration(kBaudRateRows, 38400)));
    defaultDevice.params.Add(CParameters::CEntry("Control", "Control", "Control method.", CParameters::Custom,
                                                 Enumeration(kControlRows, 1)));
    defaultDevice.params.Add(CParameters::CEntry(
        "TapGeometry", "Tap Geometry", "Controls how the image is assembled from one or multiple taps.",
        CParameters::Custom, Enumeration(kTapGeometries, tap1X_1Y)));
}

CEuresysGrablinkInterface::~CEuresysGrablinkInterface() = default;

tyx::TSharedPtr<IDevice> CEuresysGrablinkInterface::CreateDevice() {
    try {
        return tyx::TSharedPtr<IDevice>(new CEuresysGrablinkDevice());
    } catch (const std::exception& e) {
        tyx::logger().WriteLine("CEuresysGrablinkInterface::CreateDevice: Caught exception: %s", e.what());
    }
    return tyx::TSharedPtr<IDevice>();
}

bool CEuresysGrablinkInterface::FindDevices(tyx::delegate<void(SDeviceInfo)> found, tyx::CEvent&) {
    SConnectorScan scan;
    scan.producer = GetGenTLLibraryPath();
    scan.prototype = &defaultDevice;
    scan.interfaceFailed =
        "CEuresysGrablinkInterface::FindDevices: Caught exception while scanning for devices: %s";
    scan.scanFailed =
        "CEuresysGrablinkInterface::FindDevices: Caught exception while scanning for interfaces: %s";
    ScanConnectors(scan, found);
    return true;
}

} // namespace tyx::cam

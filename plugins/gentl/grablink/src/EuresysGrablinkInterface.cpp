// CEuresysGrablinkInterface: the description of the transport and the search over the grabber's
// producer.
#include "EuresysGrablinkInterface.h"

#include "DeviceParameters.h"
#include "EuresysGrablinkDevice.h"
#include "GrablinkPaths.h"

#include "tyx/Log.h"
#include "tyx/gentl/SharedGenTL.h"

#include <exception>
#include <vector>

namespace tyx::cam {

namespace {

using namespace tyx::gentl;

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
                    info.params["InterfaceID"].setValue(tyx::CVariant(interfaceID.c_str()));
                    info.params["DeviceIndex"].setValue(tyx::CVariant(j));
                    info.params["DeviceID"].setValue(tyx::CVariant(deviceID.c_str()));
                    found(info);
                }
            } catch (const std::exception& e) {
                tyx::logger().WriteLine(
                    "CEuresysGrablinkInterface::FindDevices: Caught exception while scanning for devices: %s",
                    e.what());
            }
        }
    } catch (const std::exception& e) {
        tyx::logger().WriteLine(
            "CEuresysGrablinkInterface::FindDevices: Caught exception while scanning for interfaces: %s",
            e.what());
    }
    return true;
}

} // namespace tyx::cam

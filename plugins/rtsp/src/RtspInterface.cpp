// CVURKRTSPInterface: the description of the transport and the search by discovery.
#include "RtspInterface.h"

#include "LogCaught.h"
#include "RtspDevice.h"
#include "RtspDiscovery.h"
#include "tyx/Log.h"

#include <exception>

namespace tyx::cam {

namespace {

// One row of kParameters. The constructor turns each row into a CEntry of defaultDevice, and
// FindDevices later looks entries up by name, so renaming a row means changing the lookup there
// too.
struct SParameterRow {
    const char* name;
    const char* displayName;
    const char* description;
};

// The parameters of the default device, in order; both are texts that a found device fills and a
// device entered by hand is given (level CustomSelect, 2).
constexpr SParameterRow kParameters[] = {
    {"IP", "IP Address", "IP address of the connected camera."},
    {"Name", "Name", "Name of the device."},
};

} // namespace

CVURKRTSPInterface::CVURKRTSPInterface() {
    icon = "Ethernet";
    name = "VURKRTSP";
    displayName = "Ethernet (VURK RTSP)";
    description = "Interface for VURK Ethernet RTP cameras.";
    baseType = "VURKRTSP";
    sortOrder = 100;
    comm = true;
    video = true;
    isEmulator = false;
    defaultDevice.interfaceName = "VURKRTSP";
    defaultDevice.deviceName = "Default";
    defaultDevice.baseType = "VURKRTSP";
    defaultDevice.icon = "Ethernet";
    for (const SParameterRow& row : kParameters)
        defaultDevice.params.Add(CParameters::CEntry(row.name, row.displayName, row.description,
                                                     CParameters::CustomSelect, tyx::CVariant("")));
}

// A std::exception thrown while the device is built is logged and becomes an empty pointer, so the
// caller has to test the result.
tyx::TSharedPtr<IDevice> CVURKRTSPInterface::CreateDevice() {
    try {
        return tyx::TSharedPtr<IDevice>(new CVURKRTSPDevice());
    } catch (const std::exception& e) {
        tyx::logger().WriteLine("CVURKRTSPInterface::CreateDevice: %s", e.what());
    }
    return {};
}

bool CVURKRTSPInterface::FindDevices(tyx::delegate<void(SDeviceInfo)> found, tyx::CEvent&) {
    tyx::TArray<priv::SCaptureDevice> cameras;
    // A search that throws is logged only; cameras already in the array by then are still reported
    // below.
    try {
        priv::FindCaptureDevices(cameras, true);
    } catch (...) {
        LogCaught("CVURKRTSPInterface::FindDevices");
    }
    for (const priv::SCaptureDevice& camera : cameras) {
        // The try sits inside the loop so that an exception for one camera, including one thrown
        // by found, does not keep the later ones from being reported.
        try {
            // Starting from the defaults carries over interfaceName, baseType and icon; "Default"
            // gives way to the address as the device name.
            SDeviceInfo info = defaultDevice;
            const tyx::CString address = priv::DottedAddress(camera.ip);
            info.deviceName = address;
            info.params["IP"].setValue(tyx::CVariant(address));
            info.params["Name"].setValue(tyx::CVariant(camera.name));
            found(info);
        } catch (...) {
            LogCaught("CVURKRTSPInterface::FindDevices");
        }
    }
    // True even after a logged failure, so no call of found can mean either no cameras or a failed
    // search.
    return true;
}

} // namespace tyx::cam

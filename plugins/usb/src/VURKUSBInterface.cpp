// The USB interface: its description, discovery by serial number, and the entry's registrations.
#include "VURKUSBInterface.h"

#include "CaptureDevices.h"
#include "UsbPixelTypes.h"
#include "VURKUSBDevice.h"

#include "tyx/Log.h"
#include "tyx/cam/Factories.h"

#include <cstdio>

namespace tyx::cam {

CVURKUSBInterface::CVURKUSBInterface() {
    icon = "USB";
    name = "VURKUSB";
    displayName = "USB Video (VURK USB)";
    description = "Interface for VURK USB Video Class cameras.";
    baseType = "VURKUSB";
    sortOrder = 100;
    comm = true;
    video = true;
    isEmulator = false;
    defaultDevice.interfaceName = "VURKUSB";
    defaultDevice.deviceName = "Default";
    defaultDevice.baseType = "VURKUSB";
    defaultDevice.icon = "USB";
    // FindDevices fills this entry for each camera, and CVURKUSBDevice::Open reads the serial back
    // under the same key, so "SN" must stay the same in all three places.
    defaultDevice.params.Add(CParameters::CEntry("SN", "Serial Number",
                                                 "Serial number of the connected camera.",
                                                 CParameters::CustomSelect, tyx::CVariant(tyx::CString())));
}

tyx::TSharedPtr<IDevice> CVURKUSBInterface::CreateDevice() {
    return tyx::TSharedPtr<IDevice>(new CVURKUSBDeviceLinux);
}

bool CVURKUSBInterface::FindDevices(tyx::delegate<void(SDeviceInfo)> found, tyx::CEvent&) {
    tyx::TArray<priv::SCaptureDevice> cameras;
    // A scan that fails reports no camera and still counts as a completed search.
    if (!priv::FindCaptureDevices(cameras))
        return true;
    tyx::TArray<SDeviceInfo> devices;
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        // Starting from the default device keeps its interface name, base type and icon; only the
        // name and serial differ. A camera with serial 12345 becomes "IRCAM 12345".
        SDeviceInfo info = defaultDevice;
        tyx::CString deviceName("IRCAM ");
        deviceName += cameras[i].serial;
        info.deviceName = deviceName;
        info.params["SN"].setValue(tyx::CVariant(cameras[i].serial));
        devices.Add(info);
    }
    // Reporting waits until the whole list is built, so the receiver's code does not run between
    // the scan and the copying.
    for (std::size_t i = 0; i < devices.size(); ++i)
        found(devices[i]);
    return true;
}

bool RegisterUsbPlugin() {
    if (tyx::logger().verbose())
        tyx::logger().WriteLine("VURK USB Video Class Plugin loaded");
    priv::RegisterUsbPixelTypes();
    // The result speaks for the interface alone; the pixel types stay registered even when this
    // returns false.
    return interfaceFactory()->Register<CVURKUSBInterface>("VURKUSB");
}

} // namespace tyx::cam

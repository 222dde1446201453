// CQvdGenTLInterface: the description of the transport and the search over the plug-in's producer.
#include "QvdGenTLInterface.h"

#include "DeviceParameters.h"
#include "IPConfiguration.h"
#include "QvdGenTLDevice.h"
#include "QvdSharedGenTL.h"
#include "ValuePointer.h"

#include "tyx/Log.h"
#include "tyx/gentl/GenTLGenICam.h"

#include <chrono>
#include <exception>
#include <thread>
#include <vector>

namespace tyx::cam {

namespace {

using namespace tyx::gentl;

// The parameters of the default device, in order; "Control" follows them.
constexpr SParameterRow kParameters[] = {
    {"InterfaceIndex", "Interface Index", "Index of the GenTL interface.", CParameters::CustomSelect, true},
    {"InterfaceID", "Interface ID", "GenTL ID of the interface.", CParameters::CustomSelect, false},
    {"DeviceIndex", "Device Index", "Index of the GenTL device.", CParameters::CustomSelect, true},
    {"DeviceID", "Device ID", "GenTL ID of the device.", CParameters::CustomSelect, false},
    {"Model", "Model Name", "Model name listed in the camera info.", CParameters::Never, false},
    {"Vender", "Vender", "Vender listed in the camera info.", CParameters::Never, false},
    {"SerialNumber", "Serial Number", "Serial number listed in the camera info.", CParameters::Never, false},
    {"TLType", "Transport Layer Type", "GenTL Transport Layer Type.", CParameters::Never, false},
    {"GevInterfaceMACAddress", "NIC MAC Address (GEV)", "MAC Address of the network interface.",
     CParameters::Never, false},
    {"GevDeviceMACAddress", "Camera MAC Address (GEV)", "MAC Address of the camera.", CParameters::Never,
     false},
    {"IP", "IP Address", "IP address of the connected camera.", CParameters::Always, false},
};

// The devices of one open interface, GigE Vision cameras moved into their adapter's subnet first;
// raises what the producer and the interface map raise.
void ScanInterface(CGenTL& gentl, IF_HANDLE iface, const std::string& interfaceID, std::uint32_t i,
                   const SDeviceInfo& defaults, std::vector<SDeviceInfo>& devices) {
    const std::string tlType = ReadInfoText([&](std::int32_t* t, void* b, std::size_t* s) {
        gentl.ifGetInfo(iface, INTERFACE_INFO_TLTYPE, t, b, s);
    });
    GenTLGenICam map(&gentl, iface);
    const bool gev = tlType == TLTypeGEVName;
    gentl.ifUpdateDeviceList(iface, GENTL_INFINITE);
    std::uint32_t count = gentl.ifGetNumDevices(iface);
    if (gev && count != 0) {
        bool forced = false;
        for (std::uint32_t k = 0; k < count; ++k) {
            map.SetIntegerValue("DeviceSelector", k);
            forced |= ConfigureIPAddress(map);
        }
        if (forced) {
            std::this_thread::sleep_for(std::chrono::milliseconds(CQvdGenTLInterface::kForceWaitMs));
            gentl.ifUpdateDeviceList(iface, GENTL_INFINITE);
            count = gentl.ifGetNumDevices(iface);
        }
    }
    for (std::uint32_t j = 0; j < count; ++j) {
        const std::string deviceID = gentl.ifGetDeviceID(iface, j);
        const auto devText = [&](DEVICE_INFO_CMD cmd) {
            return ReadInfoText([&](std::int32_t* t, void* b, std::size_t* s) {
                gentl.ifGetDeviceInfo(iface, deviceID.c_str(), cmd, t, b, s);
            });
        };
        const std::string vendor = devText(DEVICE_INFO_VENDOR), model = devText(DEVICE_INFO_MODEL),
                          serial = devText(DEVICE_INFO_SERIAL_NUMBER);
        SDeviceInfo info = defaults;
        info.deviceName = (interfaceID + " " + deviceID).c_str();
        SetTextParameter(info, "TLType", tlType);
        info.params["InterfaceIndex"].setValue(tyx::CVariant(i));
        SetTextParameter(info, "InterfaceID", interfaceID);
        info.params["DeviceIndex"].setValue(tyx::CVariant(j));
        SetTextParameter(info, "DeviceID", deviceID);
        if (gev) {
            map.SetIntegerValue("DeviceSelector", j);
            SetTextParameter(info, "GevInterfaceMACAddress",
                             GevMacToString(map.GetIntegerValue("GevInterfaceMACAddress")).c_str());
            SetTextParameter(info, "GevDeviceMACAddress",
                             GevMacToString(map.GetIntegerValue("GevDeviceMACAddress")).c_str());
            SetTextParameter(info, "IP", GevIPToString(map.GetIntegerValue("GevDeviceIPAddress")).c_str());
        }
        SetTextParameter(info, "Model", model);
        SetTextParameter(info, "Vender", vendor);
        SetTextParameter(info, "SerialNumber", serial);
        if (gev && tyx::logger().verbose())
            tyx::logger().WriteLine("CQvdGenTLInterface::FindDevices: Found device %s %s with IP %s",
                                    vendor.c_str(), model.c_str(),
                                    info.params["IP"].value().ToString().c_str());
        devices.push_back(std::move(info));
    }
}

} // namespace

CQvdGenTLInterface::CQvdGenTLInterface() {
    icon = "Ethernet";
    name = "QvdGenTL";
    displayName = "QVD GenTL";
    description = "Pellisk GenTL frame grabber.";
    baseType = "QvdGenTL";
    sortOrder = 100;
    comm = true;
    video = true;
    defaultDevice.interfaceName = "QvdGenTL";
    defaultDevice.deviceName = "Default";
    defaultDevice.baseType = "QvdGenTL";
    defaultDevice.icon = icon;
    AddDeviceParameters(defaultDevice, kParameters);
}

CQvdGenTLInterface::~CQvdGenTLInterface() = default;

tyx::TSharedPtr<IDevice> CQvdGenTLInterface::CreateDevice() {
    return tyx::TSharedPtr<IDevice>(new CQvdGenTLDevice());
}

bool CQvdGenTLInterface::FindDevices(tyx::delegate<void(SDeviceInfo)> found, tyx::CEvent&) {
    std::vector<SDeviceInfo> devices;
    {
        // The handles close before the holder, which may unload the producer.
        SharedGenTL holder;
        CGenTL& gentl = *SharedGenTL::get();
        try {
            unique_tl_handle tl = gentl.tlOpen();
            gentl.tlUpdateInterfaceList(tl, GENTL_INFINITE);
            const std::uint32_t count = gentl.tlGetNumInterfaces(tl);
            for (std::uint32_t i = 0; i < count; ++i) {
                const std::string interfaceID = gentl.tlGetInterfaceID(tl, i);
                try {
                    unique_if_handle iface = gentl.tlOpenInterface(tl, interfaceID);
                    ScanInterface(gentl, iface, interfaceID, i, defaultDevice, devices);
                } catch (const std::exception& e) {
                    tyx::logger().WriteLine(
                        "CQvdGenTLInterface::FindDevices: Caught exception while scanning for devices: %s",
                        e.what());
                }
            }
        } catch (const std::exception& e) {
            tyx::logger().WriteLine(
                "CQvdGenTLInterface::FindDevices: Caught exception while scanning for interfaces: %s",
                e.what());
        }
    }
    for (SDeviceInfo& info : devices)
        found(std::move(info));
    return true;
}

} // namespace tyx::cam

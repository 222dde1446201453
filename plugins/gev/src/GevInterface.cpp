// CGevInterface: the description of the transport and the search by discovery.
#include "GevInterface.h"

#include "GevDevice.h"

#include "LogCaught.h"
#include "dns/AddressHelpers.h"
#include "tyx/Log.h"

#include <exception>

namespace tyx::cam {

namespace {

// Turns the answers of a discovery into device descriptions and creates the devices. The
// constructor fills defaultDevice from a table of text parameters, and Describe copies that device
// and sets the values by name, so the names in both places must stay the same. FindDevices first
// collects all descriptions, moving cameras to a reachable subnet on the way, and only then calls
// the receiver. Discovery, the search for a free address and the forcing of one are virtual, so a
// derived class can replace them.
struct SParameterRow {
    const char* name;
    const char* displayName;
    const char* description;
    CParameters::EEditLevel level;
};

// The text parameters of the default device, in order; "Control" follows them.
constexpr SParameterRow kParameters[] = {
    {"IP", "IP Address", "IP address of the connected camera.", CParameters::Always},
    {"MACAddress", "Camera MAC Address", "MAC address of the connected camera.", CParameters::CustomSelect},
    {"AdapterMAC", "PC NIC MAC Address", "MAC address of the network card used to connect to the camera.",
     CParameters::CustomSelect},
    {"SubnetMask", "Subnet Mask", "Subnet mask of the camera's IP.", CParameters::CustomSelect},
    {"Gateway", "Gateway", "Gateway IP address.", CParameters::CustomSelect},
    {"Model", "Model Name", "Model name listed in the camera info.", CParameters::Never},
    {"Vender", "Vender", "Vender listed in the camera info.", CParameters::Never},
    {"Manufacturer", "Manufacturer Name", "Manufacturer name listed in the camera info.", CParameters::Never},
    {"SerialNumber", "Serial Number", "Serial number listed in the camera info.", CParameters::Never},
    {"UserDefinedName", "User Defind Name", "User defined name listed in the camera info.",
     CParameters::Never},
};

void SetText(SDeviceInfo& info, const char* name, const std::string& value) {
    info.params[name].setValue(tyx::CVariant(value.c_str()));
}

} // namespace

CGevInterface::CGevInterface() {
    icon = "Ethernet";
    name = "GigE-Vision";
    displayName = "GigE Vision";
    description = "Gigabit Ethernet (GigE Vision) interface.";
    baseType = "GigE-Vision";
    sortOrder = 100;
    comm = true;
    video = true;
    isEmulator = false;
    defaultDevice.interfaceName = "GigE-Vision";
    defaultDevice.deviceName = "Default";
    defaultDevice.baseType = "GigE-Vision";
    defaultDevice.icon = "Ethernet";
    for (const SParameterRow& row : kParameters)
        defaultDevice.params.Add(
            CParameters::CEntry(row.name, row.displayName, row.description, row.level, tyx::CVariant("")));
    tyx::CVariant control;
    control.AddEnum("ResTree", 0);
    control.AddEnum("Gen<i>cam", 2);
    // Chosen after both entries exist. The number is an entry's value, not its position: 0 is
    // ResTree, while the second entry has the value 2.
    control.setEnumValue(0);
    defaultDevice.params.Add(
        CParameters::CEntry("Control", "Control", "Control method.", CParameters::Custom, control));
}

CGevInterface::~CGevInterface() = default;

tyx::TSharedPtr<IDevice> CGevInterface::CreateDevice() {
    try {
        // An exception from the constructor is logged and becomes an empty pointer, so the caller
        // has to test the result.
        return tyx::TSharedPtr<IDevice>(new CGevDevice());
    } catch (const std::exception& e) {
        tyx::logger().WriteLine("CGevInterface::CreateDevice: %s", e.what());
    }
    return {};
}

void CGevInterface::DiscoverCameras(std::vector<gev_camera_t>& cameras) {
    gevDiscover(cameras);
}

bool CGevInterface::FindFreeAddress(std::string& address, const std::string& adapterIp) {
    char text[16] = {};
    if (!FindUnusedAddress(text, adapterIp.c_str()))
        return false;
    address = text;
    return true;
}

bool CGevInterface::ForceIP(const std::string& mac, const std::string& ip, const std::string& mask,
                            const std::string& gateway) {
    // True means that the adapters could be listed and the command was tried on each; it does not
    // tell whether the camera took the address.
    return gevSetIP(mac, ip, mask, gateway);
}

SDeviceInfo CGevInterface::Describe(const gev_camera_t& camera) const {
    // Starting from the copy carries over the interface name, the icon, the Control choice and the
    // edit level of each parameter; only the name and the text values are replaced.
    SDeviceInfo info = defaultDevice;
    // Both MAC addresses go into the name, so one camera seen through two adapters gives two
    // distinct names.
    info.deviceName = (camera.mac + " " + camera.adapterMac).c_str();
    SetText(info, "IP", IPToString(camera.currentIp));
    SetText(info, "MACAddress", camera.mac);
    SetText(info, "AdapterMAC", camera.adapterMac);
    SetText(info, "SubnetMask", IPToString(camera.subnetMask));
    SetText(info, "Gateway", IPToString(camera.defaultGateway));
    SetText(info, "Model", camera.modelName);
    SetText(info, "Vender", camera.manufacturerName);
    SetText(info, "Manufacturer", camera.manufacturerInfo);
    SetText(info, "SerialNumber", camera.serialNumber);
    SetText(info, "UserDefinedName", camera.userDefinedName);
    return info;
}

bool CGevInterface::FindDevices(tyx::delegate<void(SDeviceInfo)> found, tyx::CEvent&) {
    // Declared outside the try block, so cameras described before an exception are still reported
    // below.
    std::vector<SDeviceInfo> devices;
    try {
        std::vector<gev_camera_t> cameras;
        DiscoverCameras(cameras);
        for (gev_camera_t& camera : cameras) {
            if (!OnSameSubnet(camera.currentIp, camera.adapterIp)) {
                const std::string adapterIp = IPToString(camera.adapterIp);
                std::string address;
                if (FindFreeAddress(address, adapterIp)) {
                    const std::string mask = GetSubnetMask(address);
                    ForceIP(camera.mac, address, mask, IPToString(camera.defaultGateway));
                    // The description takes the values just sent, as no second discovery reads
                    // them back. Both must be set before Describe, which takes its texts from the
                    // camera record.
                    camera.currentIp = StringToIP(address);
                    camera.subnetMask = StringToIP(mask);
                    if (tyx::logger().verbose())
                        tyx::logger().WriteLine("CGevInterface::FindDevices: Setting IP Address to: %s, "
                                                "subnet: %s, adapterIP: %s",
                                                address.c_str(), mask.c_str(), adapterIp.c_str());
                }
            }
            devices.push_back(Describe(camera));
        }
    } catch (const std::exception& e) {
        tyx::logger().WriteLine("CGevInterface::FindDevices: %s", e.what());
    } catch (...) {
        tyx::logger().WriteLine("CGevInterface::FindDevices: unknown exception.");
    }
    for (SDeviceInfo& info : devices) {
        // Caught for each device, so a receiver that throws for one camera still gets the others.
        try {
            found(std::move(info));
        } catch (...) {
            tyx::cam::LogCaught("CGevInterface::FindDevices");
        }
    }
    return true;
}

} // namespace tyx::cam

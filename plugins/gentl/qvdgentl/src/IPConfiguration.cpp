// ConfigureIPAddress and the address formatters.
#include "IPConfiguration.h"

#include "dns/AddressHelpers.h"

#include <cstdint>
#include <exception>

namespace tyx::cam {

namespace {

std::uint32_t Low32(std::int64_t value) {
    return static_cast<std::uint32_t>(value);
}

bool SameSubnet(std::uint32_t a, std::uint32_t b, std::uint32_t mask) {
    return (a & mask) == (b & mask);
}

// Whether the camera's address lies in one of the adapter's subnets; raises what the map raises.
// Every subnet is visited, so a selector is left at its maximum.
bool InsideAdapterSubnet(GenTLGenICam& iface, std::uint32_t camera) {
    if (iface.Exists("GevInterfaceSubnetSelector")) {
        std::int64_t first = 0, last = 0;
        iface.GetIntegerRange("GevInterfaceSubnetSelector", first, last);
        bool inside = false;
        for (std::int64_t subnet = first; subnet <= last; ++subnet) {
            iface.SetIntegerValue("GevInterfaceSubnetSelector", subnet);
            const std::uint32_t address = Low32(iface.GetIntegerValue("GevInterfaceSubnetIPAddress"));
            const std::uint32_t mask = Low32(iface.GetIntegerValue("GevInterfaceSubnetMask"));
            inside |= SameSubnet(address, camera, mask);
        }
        return inside;
    }
    if (iface.Exists("GevInterfaceIPAddress")) {
        const std::uint32_t address = Low32(iface.GetIntegerValue("GevInterfaceIPAddress"));
        const std::uint32_t mask = Low32(iface.GetIntegerValue("GevInterfaceSubnetMask"));
        return SameSubnet(address, camera, mask);
    }
    // Nothing to compare with: the camera is treated as inside and left alone.
    return true;
}

bool ForceIntoSubnet(GenTLGenICam& iface) {
    if (iface.Exists("GevDeviceAutoForceIP")) {
        iface.ExecuteCommand("GevDeviceAutoForceIP", false);
        return true;
    }
    if (!iface.Exists("GevDeviceForceIP"))
        return false;
    const tyx::CString subnet = GevIPToString(iface.GetIntegerValue("GevInterfaceSubnetIPAddress"));
    const std::string chosen = FindUnusedAddress(std::string(subnet.c_str()));
    if (chosen.empty())
        return false;
    std::uint32_t helperOrder = 0;
    if (!StringToIP(chosen.c_str(), helperOrder))
        return false;
    // The helpers keep the first octet in the lowest byte, the features in the most significant.
    const std::uint32_t address = __builtin_bswap32(helperOrder);
    if (iface.Exists("GevInterfaceSubnetSelector"))
        iface.SetIntegerValue("GevInterfaceSubnetSelector", 0);
    if (iface.Exists("GevInterfaceGatewaySelector"))
        iface.SetIntegerValue("GevInterfaceGatewaySelector", 0);
    iface.SetIntegerValue("GevDeviceForceSubnetMask", iface.GetIntegerValue("GevInterfaceSubnetMask"));
    iface.SetIntegerValue("GevDeviceForceGateway", iface.GetIntegerValue("GevInterfaceGateway"));
    iface.SetIntegerValue("GevDeviceForceIPAddress", address);
    iface.ExecuteCommand("GevDeviceForceIP", false);
    return true;
}

} // namespace

bool ConfigureIPAddress(GenTLGenICam& iface) {
    const std::uint32_t camera = Low32(iface.GetIntegerValue("GevDeviceIPAddress"));
    if (InsideAdapterSubnet(iface, camera))
        return false;
    try {
        return ForceIntoSubnet(iface);
    } catch (const std::exception&) {
        return false;
    }
}

tyx::CString GevMacToString(long long mac) {
    const auto byte = [mac](int shift) { return static_cast<unsigned>((mac >> shift) & 0xFF); };
    return tyx::CString::FromFormat("%02X:%02X:%02X:%02X:%02X:%02X", byte(40), byte(32), byte(24), byte(16),
                                    byte(8), byte(0));
}

tyx::CString GevIPToString(long long ip) {
    const auto byte = [ip](int shift) { return static_cast<int>((ip >> shift) & 0xFF); };
    return tyx::CString::FromFormat("%d.%d.%d.%d", byte(24), byte(16), byte(8), byte(0));
}

} // namespace tyx::cam

// CGenTLInterface: the description of the transport and the device search over every producer.
#include "GenTLInterface.h"

#include "DeviceParameters.h"
#include "GenTLDevice.h"
#include "ProducerCache.h"
#include "ValuePointer.h"

#include "tyx/Log.h"
#include "tyx/Path.h"
#include "tyx/Sync.h"
#include "tyx/gentl/GenTLGenICam.h"

#include <exception>
#include <memory>

namespace tyx::cam {

namespace {

using namespace tyx::gentl;

// The parameters of the default device, in order; "Control" follows them.
constexpr SParameterRow kParameters[] = {
    {"TLName", "Transport Layer Filename", "Filename of the cti file.", CParameters::Never, false},
    {"TLPath", "Transport Layer Path", "Path to the cti file.", CParameters::CustomSelect, false},
    {"TLVendor", "Transport Layer Vendor", "GenTL Transport Layer Vendor.", CParameters::Never, false},
    {"TLModel", "Transport Layer Model", "GenTL Transport Layer Model.", CParameters::Never, false},
    {"TLVersion", "Transport Layer Version", "GenTL Transport Layer Version.", CParameters::Never, false},
    {"TLDisplayName", "Transport Layer Name", "GenTL Transport Layer Name.", CParameters::Never, false},
    {"IFDisplayName", "Interface Name", "GenTL Interface Name.", CParameters::Never, false},
    {"InterfaceIndex", "Interface Index", "Index of the GenTL interface.", CParameters::CustomSelect, true},
    {"InterfaceID", "Interface ID", "GenTL ID of the interface.", CParameters::CustomSelect, false},
    {"DeviceIndex", "Device Index", "Index of the GenTL device.", CParameters::CustomSelect, true},
    {"DeviceID", "Device ID", "GenTL ID of the device.", CParameters::CustomSelect, false},
    {"DevDisplayName", "Device Name", "GenTL Device Name..", CParameters::Never, false},
    {"Model", "Model Name", "Model name listed in the camera info.", CParameters::Never, false},
    {"Vender", "Vender", "Vender listed in the camera info.", CParameters::Never, false},
    {"SerialNumber", "Serial Number", "Serial number listed in the camera info.", CParameters::Never, false},
    {"TLType", "Transport Layer Type", "GenTL Transport Layer Type.", CParameters::Never, false},
};

struct STypeRow {
    const char* tlType;
    const char* baseType;
    const char* icon;
};

// Base type and icon by the interface's transport-layer type; any other type keeps the default.
constexpr STypeRow kTypes[] = {
    {"GEV", "GigE-Vision", "Ethernet"},
    {"CL", "CameraLink", "CameraLink"},
    {"CXP", "CoaXPress", "CoaXPress"},
};

} // namespace

CGenTLInterface::CGenTLInterface() {
    icon = "Ethernet";
    name = "GenTL";
    displayName = "GenTL";
    description = "Generic Transport Layour frame grabber.";
    baseType = "CoaXPress";
    sortOrder = 100;
    comm = true;
    video = true;
    defaultDevice.interfaceName = "GenTL";
    defaultDevice.deviceName = "Default";
    defaultDevice.baseType = "GenTL";
    defaultDevice.icon = "Ethernet";
    AddDeviceParameters(defaultDevice, kParameters);
    isEmulator = false;
}

CGenTLInterface::~CGenTLInterface() = default;

tyx::TSharedPtr<IDevice> CGenTLInterface::CreateDevice() {
    return tyx::TSharedPtr<IDevice>(new CGenTLDevice());
}

bool CGenTLInterface::FindDevices(tyx::delegate<void(SDeviceInfo)> found, tyx::CEvent&) {
    const tyx::TArray<tyx::CString> paths = EnumCti();
    std::vector<SDeviceInfo> devices;
    const bool verbose = tyx::logger().verbose();
    for (const tyx::CString& path : paths) {
        if (verbose)
            tyx::logger().WriteLine("CGenTLInterface::FindDevices: Loading cti \"%s\".", path.c_str());
        try {
            SharedGenTL holder(path.c_str());
            CGenTL& gentl = *holder.gentl();
            unique_tl_handle tl = gentl.tlOpen();
            const auto tlText = [&](TL_INFO_CMD cmd) {
                return ReadInfoText(
                    [&](std::int32_t* t, void* b, std::size_t* s) { gentl.tlGetInfo(tl, cmd, t, b, s); });
            };
            const std::string vendor = tlText(TL_INFO_VENDOR), model = tlText(TL_INFO_MODEL),
                              version = tlText(TL_INFO_VERSION), display = tlText(TL_INFO_DISPLAYNAME);
            // Producers of one vendor scan one at a time across processes.
            tyx::CProcessNamedMutex named(vendor.c_str());
            named.Lock();
            gentl.tlUpdateInterfaceList(tl, GENTL_INFINITE);
            const std::uint32_t count = gentl.tlGetNumInterfaces(tl);
            for (std::uint32_t i = 0; i < count; ++i) {
                const std::string interfaceID = gentl.tlGetInterfaceID(tl, i);
                try {
                    unique_if_handle iface = gentl.tlOpenInterface(tl, interfaceID);
                    const auto ifText = [&](INTERFACE_INFO_CMD cmd) {
                        return ReadInfoText([&](std::int32_t* t, void* b, std::size_t* s) {
                            gentl.ifGetInfo(iface, cmd, t, b, s);
                        });
                    };
                    const std::string tlType = ifText(INTERFACE_INFO_TLTYPE);
                    const std::string ifDisplay = ifText(INTERFACE_INFO_DISPLAYNAME);
                    // Kept while the interface is scanned; a producer whose interface has no
                    // usable map is not asked for its devices.
                    GenTLGenICam map(&gentl, iface);
                    gentl.ifUpdateDeviceList(iface, GENTL_INFINITE);
                    const std::uint32_t deviceCount = gentl.ifGetNumDevices(iface);
                    for (std::uint32_t j = 0; j < deviceCount; ++j) {
                        const std::string deviceID = gentl.ifGetDeviceID(iface, j);
                        const auto devText = [&](DEVICE_INFO_CMD cmd) {
                            return ReadInfoText([&](std::int32_t* t, void* b, std::size_t* s) {
                                gentl.ifGetDeviceInfo(iface, deviceID.c_str(), cmd, t, b, s);
                            });
                        };
                        SDeviceInfo info = defaultDevice;
                        for (const STypeRow& row : kTypes) {
                            if (tlType == row.tlType) {
                                info.baseType = row.baseType;
                                info.icon = row.icon;
                            }
                        }
                        info.deviceName = (interfaceID + " " + deviceID).c_str();
                        SetTextParameter(info, "TLName", tyx::path::GetFilename(path, '/').c_str());
                        SetTextParameter(info, "TLPath", path.c_str());
                        SetTextParameter(info, "TLType", tlType);
                        SetTextParameter(info, "TLVendor", vendor);
                        SetTextParameter(info, "TLModel", model);
                        SetTextParameter(info, "TLVersion", version);
                        SetTextParameter(info, "TLDisplayName", display);
                        SetTextParameter(info, "IFDisplayName", ifDisplay);
                        SetTextParameter(info, "DevDisplayName", devText(DEVICE_INFO_DISPLAYNAME));
                        info.params["InterfaceIndex"].setValue(tyx::CVariant(i));
                        info.params["DeviceIndex"].setValue(tyx::CVariant(j));
                        SetTextParameter(info, "InterfaceID", interfaceID);
                        SetTextParameter(info, "DeviceID", deviceID);
                        SetTextParameter(info, "Model", devText(DEVICE_INFO_MODEL));
                        SetTextParameter(info, "Vender", devText(DEVICE_INFO_VENDOR));
                        SetTextParameter(info, "SerialNumber", devText(DEVICE_INFO_SERIAL_NUMBER));
                        devices.push_back(std::move(info));
                    }
                } catch (const std::exception& e) {
                    tyx::logger().WriteLine(
                        "CGenTLInterface::FindDevices: Caught exception while scanning for devices: %s",
                        e.what());
                }
            }
        } catch (const std::exception& e) {
            tyx::logger().WriteLine(
                "CGenTLInterface::FindDevices: Caught exception while scanning for interfaces: %s", e.what());
        }
    }
    for (SDeviceInfo& info : devices)
        found(std::move(info));
    return true;
}

} // namespace tyx::cam

// The search of the frame-grabber interfaces over the grabber's producer.
#include "ConnectorScan.h"

#include "DeviceParameters.h"

#include "LogCaught.h"
#include "tyx/Log.h"
#include "tyx/gentl/SharedGenTL.h"

#include <exception>

namespace tyx::cam {

using namespace tyx::gentl;

namespace {

void Report(const char* format, const std::exception& e) {
    if (format)
        tyx::logger().WriteLine(format, e.what());
}

} // namespace

void ScanConnectors(const SConnectorScan& scan, tyx::delegate<void(SDeviceInfo)> found) {
    try {
        // The handles close before the holder, which may unload the producer.
        SharedGenTL holder(scan.producer);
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
                    SDeviceInfo info = *scan.prototype;
                    info.deviceName = (interfaceID + " " + deviceID).c_str();
                    info.params["InterfaceIndex"].setValue(tyx::CVariant(i));
                    SetTextParameter(info, "InterfaceID", interfaceID);
                    info.params["DeviceIndex"].setValue(tyx::CVariant(j));
                    SetTextParameter(info, "DeviceID", deviceID);
                    found(info);
                }
            } catch (const std::exception& e) {
                Report(scan.interfaceFailed, e);
            }
        }
    } catch (const std::exception& e) {
        Report(scan.scanFailed, e);
    } catch (...) {
        tyx::cam::LogCaught("ScanConnectors");
    }
}

} // namespace tyx::cam

// The scan and the apply as the pool threads run them, over the camera framework's registries:
// the GigE Vision transports that are registered, the camera kinds the tool serves, and each
// camera's control device opened for GenICam control only.
#include "CamNetSetupModel.h"

#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/Device.h"
#include "tyx/cam/GenICam.h"
#include "tyx/cam/InterfaceRegistry.h"

#include <cstdint>

namespace cam = tyx::cam;

namespace {

// Searched in this order, those that the interface registry has.
constexpr const char* kInterfaceNames[] = {"PureGEV", "QvdGenTL", "GigE-Vision"};
// A kind that no plug-in registers is not asked.
constexpr const char* kCameraTypes[] = {"KDW-A", "KDW-SC", "KDW-RS", "KDW-X", "Zandor"};
// Control channel only: the video bit (2) is clear.
constexpr std::uint32_t kOpenFlags = 17;
// The value of the parameter "Control" that selects the GenICam feature map.
constexpr const char kGenICamControl[] = "Gen<i>cam";

// A device of the camera's control transport, opened for GenICam control; empty when it cannot
// be made or opened. Releasing the last reference closes it.
tyx::TSharedPtr<cam::IDevice> OpenControl(cam::SDeviceInfo comm) {
    const tyx::TSharedPtr<cam::IInterface> transport = cam::interfaces()->getByName(comm.interfaceName);
    if (!transport)
        return {};
    tyx::TSharedPtr<cam::IDevice> device = transport->CreateDevice();
    if (!device)
        return {};
    if (comm.params.Exists("Control")) {
        tyx::CVariant control = comm.params["Control"].value();
        if (control.setEnumName(kGenICamControl))
            comm.params["Control"].setValue(control);
    }
    if (!device->Open(comm, kOpenFlags))
        return {};
    return device;
}

} // namespace

QStringList CamNetSetupModel::ScanInterfaces() {
    QStringList names;
    for (const char* name : kInterfaceNames)
        if (cam::interfaces()->getByName(name))
            names.append(QString::fromLatin1(name));
    return names;
}

QList<CamNetSetupModel::SIpSettings> CamNetSetupModel::DoScan() {
    QList<SIpSettings> found;
    try {
        cam::CInterfaces* registry = cam::interfaces();
        tyx::TArray<tyx::CString> interfaceNames;
        for (const QString& name : ScanInterfaces())
            interfaceNames.push_back(name.toLatin1().constData());
        tyx::TArray<tyx::CString> cameraTypes;
        for (const char* name : kCameraTypes)
            cameraTypes.push_back(name);
        registry->setEnableEmulators(false);
        tyx::TArray<cam::SDeviceInfo> devices;
        registry->FindDevices(devices, interfaceNames, cam::kindComm);
        tyx::TArray<cam::SCameraInfo> cameras;
        cam::cameras()->Find(cameras, devices, cameraTypes);
        for (const cam::SCameraInfo& camera : cameras) {
            try {
                const tyx::TSharedPtr<cam::IDevice> device = OpenControl(camera.comm);
                if (!device)
                    continue;
                const tyx::TSharedPtr<cam::gic::IGenICam> map = device->GetGenICam(false);
                if (!map)
                    continue;
                SIpSettings entry;
                entry.camera = camera;
                if (ReadSettings(*map, entry))
                    found.append(entry);
            } catch (...) {
                // A camera that raises while it is asked is left out, as one that cannot be read.
            }
        }
    } catch (...) {
        // A registry that raises ends the scan with what it found.
    }
    return found;
}

bool CamNetSetupModel::DoApply(SIpSettings settings) {
    try {
        // With a persistent address the device is opened there: one that finds the camera
        // elsewhere forces that address on it first.
        if (!settings.dhcpEnabled)
            settings.camera.comm.params["IP"].setValue(
                tyx::CVariant(settings.ipAddress.toUtf8().constData()));
        const tyx::TSharedPtr<cam::IDevice> device = OpenControl(settings.camera.comm);
        if (!device)
            return false;
        const tyx::TSharedPtr<cam::gic::IGenICam> map = device->GetGenICam(false);
        return map && WriteSettings(*map, settings);
    } catch (...) {
        return false;
    }
}

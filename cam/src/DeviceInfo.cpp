#include "tyx/cam/DeviceInfo.h"

#include "InfoStore.h"
#include "tyx/ConfigStore.h"

namespace tyx::cam {

bool SDeviceInfo::Save(IConfigStore& store) const {
    store.SetString("InterfaceName", interfaceName);
    store.SetString("DeviceName", deviceName);
    store.SetString("BaseType", baseType);
    store.SetString("Icon", icon);
    internal::SaveConnectionState(store, *this);
    internal::SaveChild(store, "Params", [&] { params.Save(store); });
    return true;
}

bool SDeviceInfo::Load(IConfigStore& store) {
    interfaceName = store.GetString("InterfaceName", interfaceName);
    deviceName = store.GetString("DeviceName", deviceName);
    baseType = store.GetString("BaseType", baseType);
    icon = store.GetString("Icon", icon);
    internal::LoadConnectionState(store, *this);
    // A missing parameter node reads as one without parameters.
    internal::LoadChild(
        store, "Params", [&] { params.Load(store); }, [&] { params.RemoveAll(); });
    return true;
}

} // namespace tyx::cam

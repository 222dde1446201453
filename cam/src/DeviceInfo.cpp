#include "tyx/cam/DeviceInfo.h"

#include "tyx/ConfigStore.h"

namespace tyx::cam {

bool SDeviceInfo::Save(IConfigStore& store) const {
    store.SetString("InterfaceName", interfaceName);
    store.SetString("DeviceName", deviceName);
    store.SetString("BaseType", baseType);
    store.SetString("Icon", icon);
    store.SetBool("CanConnect", canConnect);
    store.SetString("ErrorSummary", errorSummary);
    store.SetString("ErrorMessage", errorMessage);
    store.cdin("Params");
    params.Save(store);
    store.cdout();
    return true;
}

bool SDeviceInfo::Load(IConfigStore& store) {
    interfaceName = store.GetString("InterfaceName", interfaceName);
    deviceName = store.GetString("DeviceName", deviceName);
    baseType = store.GetString("BaseType", baseType);
    icon = store.GetString("Icon", icon);
    canConnect = store.GetBool("CanConnect", canConnect);
    errorSummary = store.GetString("ErrorSummary", errorSummary);
    errorMessage = store.GetString("ErrorMessage", errorMessage);
    if (store.HasNode("Params") && store.cdinNode("Params")) {
        params.Load(store);
        store.cdout();
    } else {
        params.RemoveAll();
    }
    return true;
}

} // namespace tyx::cam

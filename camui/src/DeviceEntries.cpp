// The default entries of the interfaces and the devices found, in the order the lists show them.
#include "DeviceEntries.h"

#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/ui/DeviceFinderModel.h"

#include <algorithm>

namespace tyx::cam::ui {

QList<DeviceInfo*> DeviceEntries(const TArray<SDeviceInfo>& found, bool emulators,
                                 const std::function<bool(const IInterface&)>& wanted) {
    QList<DeviceInfo*> list;
    CInterfaces* registry = tyx::cam::interfaces();
    const int count = registry->count();
    for (int i = 0; i < count; ++i) {
        TSharedPtr<IInterface> transport = registry->getByIndex(i);
        if (!transport || (!emulators && transport->isEmulator) || !wanted(*transport))
            continue;
        list.append(new DeviceInfo(transport->defaultDevice, CParameters::CustomSelect));
    }
    for (const SDeviceInfo& device : found)
        list.append(new DeviceInfo(device, CParameters::Custom));
    std::stable_sort(list.begin(), list.end(), [](const DeviceInfo* a, const DeviceInfo* b) {
        return DeviceFinderModel::ComesBefore(*a, *b);
    });
    return list;
}

} // namespace tyx::cam::ui

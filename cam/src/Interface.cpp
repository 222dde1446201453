// The interface contract's convenience search, which collects the reported descriptions.
#include "tyx/cam/Interface.h"

#include <mutex>

namespace tyx::cam {

IInterface::~IInterface() = default;

bool IInterface::FindDevices(TArray<SDeviceInfo>& devices, CEvent& cancel) {
    devices.clear();
    // The interface may report from several threads of its own; the lock keeps the appends apart.
    std::mutex lock;
    auto collect = [&devices, &lock](SDeviceInfo info) {
        std::lock_guard<std::mutex> guard(lock);
        devices.Add(info);
    };
    return FindDevices(delegate<void(SDeviceInfo)>::FromLamda(collect), cancel);
}

} // namespace tyx::cam

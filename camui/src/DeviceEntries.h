#pragma once
// The entries of a device search, shared by the device finder and the custom camera selector: a
// default entry (level CustomSelect, "not found") for every interface of the registry that
// `wanted` accepts, emulators only while `emulators` is set, then a wrapper of every device
// found (level Custom), sorted with DeviceFinderModel::ComesBefore. The caller owns the wrappers.
#include "tyx/Array.h"
#include "tyx/cam/DeviceInfo.h"
#include "tyx/cam/ui/DeviceInfo.h"

#include <QList>

#include <functional>

namespace tyx::cam {
class IInterface;
}

namespace tyx::cam::ui {

QList<DeviceInfo*> DeviceEntries(const tyx::TArray<tyx::cam::SDeviceInfo>& found, bool emulators,
                                 const std::function<bool(const tyx::cam::IInterface&)>& wanted);

} // namespace tyx::cam::ui

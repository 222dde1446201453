#pragma once
// tyx::cam::IInterface, one transport or device source of a plug-in (a GigE Vision network, a
// GenTL producer, serial ports, an emulator): what it is, which devices it reaches, and a new
// unopened device for one of them.
//
// An instance is made when the interface registry is built and lives until the process ends; the
// derived constructor sets the data members and nothing changes them afterwards.
#include "tyx/Array.h"
#include "tyx/Delegate.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/Sync.h"
#include "tyx/cam/Device.h"
#include "tyx/cam/DeviceInfo.h"
#include "tyx/cam/Export.h"

#include <cstdint>

namespace tyx::cam {

class TYXCAM_EXPORT IInterface {
public:
    virtual ~IInterface();

    // A new, unopened device of this transport.
    virtual tyx::TSharedPtr<IDevice> CreateDevice() = 0;
    // Calls found once per reachable device with its description, possibly from threads of the
    // interface's own; returns early when cancel is signalled. The answer tells whether the search
    // ran. Several searches may call it at once: an interface tolerates that or serialises itself.
    virtual bool FindDevices(tyx::delegate<void(SDeviceInfo)> found, tyx::CEvent& cancel) = 0;

    // Empties devices, then collects every description the virtual FindDevices reports (under a
    // lock, so reports may come from several threads) and answers what the virtual answers. A
    // description that cannot be appended is dropped. Derived classes bring this form back into
    // scope with `using IInterface::FindDevices;`.
    bool FindDevices(tyx::TArray<SDeviceInfo>& devices, tyx::CEvent& cancel);

    // Icon name shown with the transport (such as "USB" or "Emulator").
    tyx::CString icon;
    // Registry name: the key of every lookup and the interface name stored in device descriptions.
    tyx::CString name;
    tyx::CString displayName;
    // One-line description.
    tyx::CString description;
    // Base device type; camera types list the base types they accept.
    tyx::CString baseType;
    // Ordering key offered to user interfaces; the registry keeps registration order.
    std::int32_t sortOrder = 100;
    // The transport offers command (control) devices.
    bool comm = false;
    // The transport offers video devices.
    bool video = false;
    // The description offered for a device entered by hand.
    SDeviceInfo defaultDevice;
    // Emulators are hidden unless they are switched on.
    bool isEmulator = false;
};

} // namespace tyx::cam

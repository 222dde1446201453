#pragma once
// tyx::cam::SDeviceInfo, the description of one device that an interface (transport) found or
// that the user entered by hand: which interface reaches it, its name, its base type and the
// parameters that say how to reach it.
#include "tyx/String.h"
#include "tyx/cam/Export.h"
#include "tyx/cam/Parameters.h"

namespace tyx {
class IConfigStore;
}

namespace tyx::cam {

struct TYXCAM_EXPORT SDeviceInfo {
    CString interfaceName; // registry name of the interface that reaches the device
    CString deviceName;    // the device's name within its interface
    CString baseType;      // the interface's base device type; camera types choose devices by it
    CString icon;
    CParameters params;
    bool canConnect = true; // false when the device was found but cannot be connected
    CString errorSummary;
    CString errorMessage;

    // The keys "InterfaceName", "DeviceName", "BaseType", "Icon", "CanConnect", "ErrorSummary",
    // "ErrorMessage" and the node "Params" (the parameter list) at the store's current node.
    // Load reads every key with the field's current value as its default; a missing "Params"
    // node gives an empty parameter list. Both answer true.
    bool Save(IConfigStore& store) const;
    bool Load(IConfigStore& store);
};

} // namespace tyx::cam

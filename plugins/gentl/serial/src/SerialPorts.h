#pragma once
// The serial ports of the system: the device nodes of the usual Linux serial drivers (USB
// adapters "ttyUSB*", modems "ttyACM*", on-board UARTs "ttyS*" and "ttyAMA*") that have a driver
// behind them, which the kernel shows as "<class folder>/<name>/device". A "ttyS*" node without a
// device is a placeholder of the legacy driver and is left out.
#include "tyx/Array.h"
#include "tyx/String.h"

namespace tyx::cam {

inline constexpr const char kDeviceFolder[] = "/dev";
inline constexpr const char kTtyClassFolder[] = "/sys/class/tty";

// Appends "<devFolder>/<name>" of every such node, in name order; an unreadable folder adds
// nothing. Always true.
bool EnumCommPorts(tyx::TArray<tyx::CString>& ports, const char* devFolder = kDeviceFolder,
                   const char* classFolder = kTtyClassFolder);

} // namespace tyx::cam

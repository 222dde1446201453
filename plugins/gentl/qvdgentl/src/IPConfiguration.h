#pragma once
// Moving a GigE Vision camera that lies outside every subnet of its network adapter onto a free
// address of that adapter's subnet, through the producer's interface features, and the text forms
// of the interface features' MAC and IPv4 integers (first octet in the most significant byte).
#include "tyx/String.h"
#include "tyx/gentl/GenTLGenICam.h"

namespace tyx::cam {

// On an interface feature map whose "DeviceSelector" points at the camera: true when a force
// command has just been executed (the caller waits 1000 ms and refreshes its device list before it
// uses the camera again), false when nothing was done. Errors of reading the camera's address and
// of the subnet test leave the function; once the camera is known to lie outside, an error of a
// force step answers false.
bool ConfigureIPAddress(GenTLGenICam& iface);

// "%02X:%02X:%02X:%02X:%02X:%02X" of bits 47-40 ... 7-0.
tyx::CString GevMacToString(long long mac);
// "%d.%d.%d.%d" of bits 31-24 ... 7-0.
tyx::CString GevIPToString(long long ip);

} // namespace tyx::cam

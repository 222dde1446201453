#pragma once
// Kdw camera detection: the routine that the four Kdw camera families share and the two identity
// readers it uses.
//
// KDWFind decides how a device's camera is reached (its resource tree over a TCP connection of
// its own to "IP", the resource tree or GenICam map of a device created from the reporting
// interface and opened for control only, or GenCP after a pause when a serial or CameraLink
// camera did not answer), identifies it through the model table (KDWModelTable.h), and sets the
// entries "Control", "TapGeometry" and "HasHeader" (and, for GenCP, "BaudRate") that the later
// connection reads, each only in the parameter lists that have it. Every refusal is a false
// answer; a GenCP retry that fails puts "Control" and "BaudRate" back as they were, so a refused
// device does not keep GenCP at 9600 baud for the next family or connection.
//
// The functions keep no state; the device object, the connection and the feature map live within
// one call, so calls for different devices run at once.
#include "tyx/SharedPtr.h"
#include "tyx/cam/CameraInfo.h"
#include "tyx/cam/DeviceInfo.h"
#include "tyx/cam/GenICam.h"

#include <cstdint>

namespace tyx::cam {

// The open flags of detection: the control side only, and for the GenCP reopen the same without
// the resource tree's bit.
inline constexpr std::uint32_t kKDWFindOpenFlags = 0x131;
inline constexpr std::uint32_t kKDWFindGenCPOpenFlags = 0x31;
// The pause between closing a serial device and reopening it for GenCP, in milliseconds.
inline constexpr std::uint32_t kKDWGenCPPauseMs = 250;

// Identity over an open resource tree that the caller owns and closes.
bool KDWFind(void* resTree, bool isCoaXPress, SCameraInfo& info, bool& multiTap);
// Identity over a GenICam feature map.
bool KDWFind(tyx::TSharedPtr<gic::IGenICam> genicam, bool isCoaXPress, SCameraInfo& info, bool& multiTap);
// The whole detection of one device; info starts as the family's template with both device
// descriptions copies of device.
bool KDWFind(SCameraInfo& info, SDeviceInfo& device);

} // namespace tyx::cam

// The registers of the fake GigE Vision camera of aravis-tools (arv-fake-gv-camera-0.8) that the
// stream probes and the receive benchmark write, from the camera's device description.
#pragma once

#include <cstdint>

namespace tyx::test::fakegv {

constexpr std::uint32_t kRegWidth = 0x100;
constexpr std::uint32_t kRegHeight = 0x104;
constexpr std::uint32_t kRegAcquisitionCommand = 0x124; // 1 starts, 0 stops
constexpr std::uint32_t kRegPixelFormat = 0x128;
constexpr std::uint32_t kRegAcquisitionMode = 0x12C; // 1: continuous
constexpr std::uint32_t kRegFramePeriodUs = 0x138;   // microseconds between frames

} // namespace tyx::test::fakegv

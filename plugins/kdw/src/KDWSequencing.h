#pragma once
// The camera's sequencing modes, as kdwGetPresetSequencingMode reports them, and the SDK's answer
// of a call that succeeded, which the controller's sources share.
#include <cstdint>

namespace tyx::cam::kdw {

inline constexpr unsigned char kCameraSinglePreset = 0;
inline constexpr unsigned char kCameraPresetSequencing = 1;
inline constexpr unsigned char kCameraSuperframing = 2;

inline bool Succeeded(std::uint32_t code) {
    return code == 0;
}

} // namespace tyx::cam::kdw

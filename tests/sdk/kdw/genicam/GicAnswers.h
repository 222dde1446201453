#pragma once
// The answers of the back-end that its white-box tests look for, and the values an output holds
// before a call that must leave it alone.
#include <cstdint>

namespace kdw::test {

// A failed call, a setting the camera does not support, a name it does not know, an invalid store
// or file.
inline constexpr std::uint32_t kFailed = 0xFFFFFFFFu;
inline constexpr std::uint32_t kNotSupported = 2;
inline constexpr std::uint32_t kNotFound = 160;
inline constexpr std::uint32_t kInvalid = 166;

// What a reading or a byte holds before a call that must not write it.
inline constexpr float kUntouchedReading = -999.0f;
inline constexpr unsigned char kUntouchedByte = 0xEE;

} // namespace kdw::test

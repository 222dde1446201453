#pragma once
// The answers that the SDK's dispatch and back-ends share (0 is success; the others pass to the
// caller unchanged).
#include <cstdint>

namespace kdw::internal {

// The handle is not registered, or the call failed in a way no other answer names.
inline constexpr std::uint32_t kFailed = 0xFFFFFFFFu;
// The camera or the back-end has no such setting.
inline constexpr std::uint32_t kNotSupported = 2;
// An argument is out of the range the operation takes.
inline constexpr std::uint32_t kInvalidArgument = 166;

} // namespace kdw::internal

#pragma once
// The one version rule of the capability functions, and the board-type-then-version read that
// several of them start with.
#include "kdw/kdwSDK.h"

#include <cstdint>

namespace kdw {

// Major above 3, or 3 with a minor number of at least 4; the build number never counts.
constexpr bool IsVersion34OrLater(unsigned short major, unsigned short minor) {
    return major > 3 || (major == 3 && minor >= 4);
}

// kdwGetBoardType, then kdwGetMainAppVersion (on every board type), each resolving the handle on
// its own; the first failing read's code, with the outputs then not to be used.
inline std::uint32_t ReadBoardTypeAndVersion(void* handle, unsigned char& board, bool& version34) {
    std::uint32_t result = kdwGetBoardType(handle, &board);
    if (result != 0)
        return result;
    unsigned short major = 0, minor = 0, build = 0;
    result = kdwGetMainAppVersion(handle, &major, &minor, &build);
    if (result == 0)
        version34 = IsVersion34OrLater(major, minor);
    return result;
}

} // namespace kdw

// The NUC preset as one index over the four NUC preset flags, each step an exported call of its
// own.
#include "kdw/internal/Status.h"
#include "kdw/kdwSDK.h"
#include "kdw/kdwSettings.h"

#include <algorithm>
#include <iterator>

namespace {

using kdw::internal::kNotSupported;
constexpr unsigned char kPresets = 4;

} // namespace

extern "C" {

uint32_t kdwGetNUCPreset(void* handle, uint8_t* preset) {
    bool flags[kPresets] = {};
    if (const std::uint32_t result = kdwGetNUCPresets(handle, &flags[0], &flags[1], &flags[2], &flags[3]))
        return result;
    const auto set = std::count(std::begin(flags), std::end(flags), true);
    // No flag set: preset 0; several: the lowest set one. Either is written back alone.
    const auto first =
        static_cast<uint8_t>(set == 0 ? 0 : std::find(std::begin(flags), std::end(flags), true) - flags);
    if (set != 1) {
        if (const std::uint32_t result = kdwSetNUCPreset(handle, first))
            return result;
    }
    *preset = first;
    return 0;
}

uint32_t kdwSetNUCPreset(void* handle, uint8_t preset) {
    if (preset >= kPresets)
        return kNotSupported;
    return kdwSetNUCPresets(handle, preset == 0, preset == 1, preset == 2, preset == 3);
}

} // extern "C"

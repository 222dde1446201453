#pragma once
// The two steps of a NUC correction over per-pixel tables, shared by the conversion context and
// the free ApplyNUC: gain and offset with the optional clamp, then the bad-pixel substitution.
#include <algorithm>
#include <cstdint>

namespace tyx::reduce::detail {

// store(i, gain[i] · src[i] + offset[i]) for count pixels; a null table leaves its term out; with
// clamp the value is limited to [clampMin, clampMax] first.
template <class T, class Store>
void CorrectGainOffset(const T* src, std::uint32_t count, const float* gain, const std::int16_t* offset,
                       bool clamp, double clampMin, double clampMax, Store&& store) {
    for (std::uint32_t i = 0; i < count; ++i) {
        double v = double(src[i]);
        if (gain)
            v *= double(gain[i]);
        if (offset)
            v += double(offset[i]);
        if (clamp)
            v = std::clamp(v, clampMin, clampMax);
        store(i, v);
    }
}

// Every bad pixel takes the value of its substitute, unless that one is itself bad or outside the
// frame.
template <class T>
void SubstituteBadPixels(T* dst, std::uint32_t count, const std::uint8_t* map, const std::uint32_t* subs) {
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t s = subs[i];
        if (map[i] && s < count && s != i && !map[s])
            dst[i] = dst[s];
    }
}

} // namespace tyx::reduce::detail

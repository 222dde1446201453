// Abatement of one superframe with per-preset correction tables.
#include "tyx/reduce/Abate.h"

#include "TypedDispatch.h"

#include <algorithm>

namespace tyx::reduce {

bool Abate(tyx::EDataType type, const void* const subframes[kAbatePresets], std::uint32_t count, void* out,
           std::uint8_t* presetMap, const bool present[kAbatePresets],
           const std::uint8_t order[CAbateCfgReduceObject::kPresetCount],
           const std::uint16_t low[CAbateCfgReduceObject::kPresetCount],
           const std::uint16_t high[CAbateCfgReduceObject::kPresetCount], EAbateMode,
           const float* const gains[kAbatePresets], const std::int16_t* const offsets[kAbatePresets],
           const std::uint32_t* const substitutions[kAbatePresets], bool clamp, double clampMin,
           double clampMax) {
    if (!subframes || !out || !present || !order || !low || !high)
        return false;
    // The walk: the slots' presets first, then present presets that no slot names.
    unsigned walk[kAbatePresets];
    unsigned n = 0;
    bool taken[kAbatePresets] = {};
    auto take = [&](unsigned p) {
        if (p < kAbatePresets && !taken[p] && present[p] && subframes[p]) {
            taken[p] = true;
            walk[n++] = p;
        }
    };
    for (unsigned k = 0; k < CAbateCfgReduceObject::kPresetCount; ++k)
        take(order[k]);
    for (unsigned p = 0; p < kAbatePresets; ++p)
        take(p);
    if (n == 0)
        return false;
    return detail::DispatchScalar(type, [&](auto zero) {
        using T = decltype(zero);
        T* dst = static_cast<T*>(out);
        auto corrected = [&](unsigned p, std::uint32_t i) {
            double v = double(static_cast<const T*>(subframes[p])[i]);
            if (gains && gains[p])
                v *= double(gains[p][i]);
            if (offsets && offsets[p])
                v += double(offsets[p][i]);
            if (clamp)
                v = std::clamp(v, clampMin, clampMax);
            return v;
        };
        for (std::uint32_t i = 0; i < count; ++i) {
            unsigned chosen = walk[n - 1];
            for (unsigned k = 0; k < n; ++k) {
                const unsigned p = walk[k];
                const double v = double(static_cast<const T*>(subframes[p])[i]);
                if (v >= double(low[p]) && v <= double(high[p])) {
                    chosen = p;
                    break;
                }
            }
            std::uint32_t source = i;
            if (substitutions && substitutions[chosen] && substitutions[chosen][i] < count)
                source = substitutions[chosen][i];
            dst[i] = detail::StoreSample<T>(corrected(chosen, source));
            if (presetMap)
                presetMap[i] = static_cast<std::uint8_t>(chosen);
        }
    });
}

} // namespace tyx::reduce

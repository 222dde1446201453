#include "tyx/reduce/ApplyNuc.h"

#include "TypedDispatch.h"

#include <algorithm>

namespace tyx::reduce {

bool ApplyNUC(float* out, const tyx::STypedData& in, std::uint32_t count, const float* gain,
              const std::int16_t* offset, const std::uint8_t* badPixels, const std::uint32_t* substitutions,
              bool clamp, double clampMin, double clampMax) {
    if (out == nullptr || !in.valid())
        return false;
    const bool limit = clamp && (gain != nullptr || offset != nullptr);
    const bool dispatched = detail::DispatchScalar(in.type, [&](auto zero) {
        using T = decltype(zero);
        const T* src = in.as<const T>();
        for (std::uint32_t i = 0; i < count; ++i) {
            double v = double(src[i]);
            if (gain)
                v *= double(gain[i]);
            if (offset)
                v += double(offset[i]);
            if (limit)
                v = std::clamp(v, clampMin, clampMax);
            out[i] = static_cast<float>(v);
        }
    });
    if (!dispatched)
        return false;
    if (badPixels && substitutions) {
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t s = substitutions[i];
            // A substitute that is itself bad, or out of the frame, leaves the pixel alone.
            if (badPixels[i] && s < count && s != i && !badPixels[s])
                out[i] = out[s];
        }
    }
    return true;
}

} // namespace tyx::reduce

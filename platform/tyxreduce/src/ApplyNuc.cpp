#include "tyx/reduce/ApplyNuc.h"

#include "NucCorrection.h"
#include "TypedDispatch.h"

namespace tyx::reduce {

bool ApplyNUC(float* out, const tyx::STypedData& in, std::uint32_t count, const float* gain,
              const std::int16_t* offset, const std::uint8_t* badPixels, const std::uint32_t* substitutions,
              bool clamp, double clampMin, double clampMax) {
    if (out == nullptr || !in.valid())
        return false;
    const bool limit = clamp && (gain != nullptr || offset != nullptr);
    const bool dispatched = detail::DispatchScalar(in.type, [&](auto zero) {
        using T = decltype(zero);
        detail::CorrectGainOffset(in.as<const T>(), count, gain, offset, limit, clampMin, clampMax,
                                  [out](std::uint32_t i, double v) { out[i] = static_cast<float>(v); });
    });
    if (!dispatched)
        return false;
    if (badPixels && substitutions)
        detail::SubstituteBadPixels(out, count, badPixels, substitutions);
    return true;
}

} // namespace tyx::reduce

// One loop per sample type, without a per-pixel dispatch, so that each vectorises.
#include "tyxir/export/ScaleArray.h"

#include "tyx/SampleType.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace {

// Converting a floating-point value outside 0..65535 (or NaN) to u16 is undefined, so the
// product is held to the range first; the comparison is false for NaN, which gives 0.
template <class P> inline std::uint16_t ToUInt16(P product) {
    if (!(product > P(0)))
        return 0;
    if (product >= P(65535))
        return 65535;
    return static_cast<std::uint16_t>(product);
}

template <class T, class P>
void Scale(std::uint16_t* destination, const T* source, unsigned int count, P factor) {
    for (unsigned int i = 0; i < count; ++i)
        destination[i] = ToUInt16(static_cast<P>(source[i]) * factor);
}

} // namespace

void ScaleArray(unsigned short* destination, tyx::STypedData source, unsigned int count, float factor) {
    if (!destination || count == 0)
        return;
    const bool scaled =
        source.data && tyx::VisitSampleType<tyx::ScalarSampleTypes>(source.type, [&](auto type) {
            using T = typename decltype(type)::type;
            const T* samples = static_cast<const T*>(source.data);
            if constexpr (std::is_same_v<T, double> || std::is_same_v<T, std::uint64_t>)
                Scale(destination, samples, count, static_cast<double>(factor));
            else
                Scale(destination, samples, count, factor);
        });
    // Colour or missing samples: zeros rather than whatever the buffer held.
    if (!scaled)
        std::memset(destination, 0, std::size_t(count) * sizeof(unsigned short));
}

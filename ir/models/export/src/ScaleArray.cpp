// One loop per sample type, without a per-pixel dispatch, so that each vectorises. Single-precision
// samples, the usual export, have a loop of their own written with SSE2 instructions: the
// compiler's own loop holds each product to the range with compares and masks and narrows to 16
// bits through a long shuffle, which made it several times slower than copying the frame.
#include "tyxir/export/ScaleArray.h"

#include "tyx/SampleType.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// The same results as Scale<float, float>, eight samples at a time. max(p, 0) answers its second
// operand, 0, when p is NaN, as the scalar rule does; -0 and negatives give 0 as well; min(…, 65535)
// holds the top, infinity included, so the truncating conversion never sees a value out of
// range. SSE2 narrows 32-bit lanes to 16 bits only with signed saturation, so the values are moved
// down by 32768 into the signed range, narrowed (exactly, nothing saturates) and moved back up by
// flipping the top bit.
void ScaleFloat(std::uint16_t* destination, const float* source, unsigned int count, float factor) {
    const __m128 f = _mm_set1_ps(factor);
    const __m128 zero = _mm_setzero_ps();
    const __m128 top = _mm_set1_ps(65535.0f);
    const __m128i bias32 = _mm_set1_epi32(32768);
    const __m128i bias16 = _mm_set1_epi16(static_cast<short>(0x8000));
    unsigned int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128 a = _mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_loadu_ps(source + i), f), zero), top);
        const __m128 b = _mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_loadu_ps(source + i + 4), f), zero), top);
        const __m128i ia = _mm_sub_epi32(_mm_cvttps_epi32(a), bias32);
        const __m128i ib = _mm_sub_epi32(_mm_cvttps_epi32(b), bias32);
        const __m128i packed = _mm_xor_si128(_mm_packs_epi32(ia, ib), bias16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), packed);
    }
    Scale(destination + i, source + i, count - i, factor);
}
#else
void ScaleFloat(std::uint16_t* destination, const float* source, unsigned int count, float factor) {
    Scale(destination, source, count, factor);
}
#endif

} // namespace

void ScaleArray(unsigned short* destination, tyx::STypedData source, unsigned int count, float factor) {
    if (!destination || count == 0)
        return;
    const bool scaled =
        source.data && tyx::VisitSampleType<tyx::ScalarSampleTypes>(source.type, [&](auto type) {
            using T = typename decltype(type)::type;
            const T* samples = static_cast<const T*>(source.data);
            if constexpr (std::is_same_v<T, float>)
                ScaleFloat(destination, samples, count, factor);
            else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, std::uint64_t>)
                Scale(destination, samples, count, static_cast<double>(factor));
            else
                Scale(destination, samples, count, factor);
        });
    // Colour or missing samples: zeros rather than whatever the buffer held.
    if (!scaled)
        std::memset(destination, 0, std::size_t(count) * sizeof(unsigned short));
}

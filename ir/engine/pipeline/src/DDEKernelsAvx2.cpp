// Compiled with -mavx2 (and without FMA): nothing here may be reached on a processor without it,
// and nothing here is an inline function or template another file could share, so the linker can
// never pick an AVX2 copy for code that runs elsewhere.
#include "DDEKernelsAvx2.h"

#include <immintrin.h>

#include <type_traits>

namespace tyx::ir::detail {
namespace {

// Four samples widened to double; a float NaN stays NaN, a count is never one.
__m256d LoadFour(const float* p) {
    return _mm256_cvtps_pd(_mm_loadu_ps(p));
}
__m256d LoadFour(const std::uint16_t* p) {
    return _mm256_cvtepi32_pd(_mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}

// Four samples widened, a NaN taking nanValue; counts are never NaN and go as they are.
template <class T> __m256d LoadFourSamples(const T* p, __m256d nanValue) {
    const __m256d v = LoadFour(p);
    if constexpr (std::is_floating_point_v<T>)
        return _mm256_blendv_pd(v, nanValue, _mm256_cmp_pd(v, v, _CMP_UNORD_Q));
    else
        return v;
}

template <class T> std::size_t WidenSamples(const T* src, std::size_t n, double nanValue, double* row) {
    const __m256d vnan = _mm256_set1_pd(nanValue);
    std::size_t k = 0;
    for (; k + 4 <= n; k += 4)
        _mm256_storeu_pd(row + k, LoadFourSamples(src + k, vnan));
    return k;
}

// Four indexes as DetailIndexes's plain loop rounds them: 1 more than the integer part when the
// fraction is at least 0.5, 0 below 0.5 (NaN included), 255 at or above 255. mapped holds the
// four indexes of the pixels' bins. From 0.5 up, the integer part of x + 0.5 is that index: where
// the sum is inexact it has left the binade of x, which happens only where x is within 0.5 below
// a power of two, and there the fraction of x is at least 0.5 and the sum rounds to no more than
// the next integer; below 255.5 the sum is held to 255.
template <class T>
__m128i FourIndexes(const T* frame, const double* baseLayer, __m128i mapped, __m256d low, __m256d steps,
                    __m256d gain) {
    const __m256d half = _mm256_set1_pd(0.5), top = _mm256_set1_pd(255.0);
    const __m256d sample = LoadFourSamples(frame, low);
    const __m256d detailSteps =
        _mm256_mul_pd(_mm256_mul_pd(_mm256_sub_pd(sample, _mm256_loadu_pd(baseLayer)), steps), gain);
    const __m256d x = _mm256_add_pd(_mm256_cvtepi32_pd(mapped), detailSteps);
    // VMINPD(s, top) is "s < top ? s : top": a NaN sum takes 255, and the mask then takes it to 0.
    const __m256d held = _mm256_min_pd(_mm256_add_pd(x, half), top);
    return _mm256_cvttpd_epi32(_mm256_and_pd(_mm256_cmp_pd(x, half, _CMP_GE_OQ), held));
}

template <class T>
std::size_t DetailIndexes(std::uint8_t* image, const T* frame, const double* baseLayer,
                          const std::uint16_t* bins, const std::uint8_t* indexMap, std::size_t begin,
                          std::size_t end, double low, double steps, double gain) {
    const __m256d vlow = _mm256_set1_pd(low), vsteps = _mm256_set1_pd(steps), vgain = _mm256_set1_pd(gain);
    std::size_t k = begin;
    for (; k + 8 <= end; k += 8) {
        // The eight mapped indexes (at most 255) by plain loads inserted into a vector: they run
        // beside the vector work, where a gather would hold it up.
        const std::uint16_t* b = bins + k;
        const __m256i mapped = _mm256_setr_epi32(
            int(indexMap[b[0]]), int(indexMap[b[1]]), int(indexMap[b[2]]), int(indexMap[b[3]]),
            int(indexMap[b[4]]), int(indexMap[b[5]]), int(indexMap[b[6]]), int(indexMap[b[7]]));
        const __m128i low4 =
            FourIndexes(frame + k, baseLayer + k, _mm256_castsi256_si128(mapped), vlow, vsteps, vgain);
        const __m128i high4 = FourIndexes(frame + k + 4, baseLayer + k + 4,
                                          _mm256_extracti128_si256(mapped, 1), vlow, vsteps, vgain);
        // Indexes 0 to 255 pack into bytes unchanged.
        const __m128i words = _mm_packs_epi32(low4, high4);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(image + k), _mm_packus_epi16(words, words));
    }
    return k;
}

} // namespace

std::size_t BoxMeansAvx2(const double* const* taps, std::uint32_t count, std::size_t first, std::size_t end,
                         double* dst) noexcept {
    const __m256d size = _mm256_set1_pd(double(count));
    std::size_t k = first;
    // Four vectors at once, so that their chains of additions overlap rather than wait on each other.
    for (; k + 16 <= end; k += 16) {
        __m256d s0 = _mm256_setzero_pd(), s1 = s0, s2 = s0, s3 = s0;
        for (std::uint32_t j = 0; j < count; ++j) {
            const double* p = taps[j] + k;
            s0 = _mm256_add_pd(s0, _mm256_loadu_pd(p));
            s1 = _mm256_add_pd(s1, _mm256_loadu_pd(p + 4));
            s2 = _mm256_add_pd(s2, _mm256_loadu_pd(p + 8));
            s3 = _mm256_add_pd(s3, _mm256_loadu_pd(p + 12));
        }
        _mm256_storeu_pd(dst + k, _mm256_div_pd(s0, size));
        _mm256_storeu_pd(dst + k + 4, _mm256_div_pd(s1, size));
        _mm256_storeu_pd(dst + k + 8, _mm256_div_pd(s2, size));
        _mm256_storeu_pd(dst + k + 12, _mm256_div_pd(s3, size));
    }
    for (; k + 4 <= end; k += 4) {
        __m256d s = _mm256_setzero_pd();
        for (std::uint32_t j = 0; j < count; ++j)
            s = _mm256_add_pd(s, _mm256_loadu_pd(taps[j] + k));
        _mm256_storeu_pd(dst + k, _mm256_div_pd(s, size));
    }
    return k;
}

std::size_t WidenSamplesAvx2(const float* src, std::size_t n, double nanValue, double* row) noexcept {
    return WidenSamples(src, n, nanValue, row);
}
std::size_t WidenSamplesAvx2(const std::uint16_t* src, std::size_t n, double nanValue, double* row) noexcept {
    return WidenSamples(src, n, nanValue, row);
}

std::size_t DetailIndexesAvx2(std::uint8_t* image, const float* frame, const double* baseLayer,
                              const std::uint16_t* bins, const std::uint8_t* indexMap, std::size_t begin,
                              std::size_t end, double low, double steps, double gain) noexcept {
    return DetailIndexes(image, frame, baseLayer, bins, indexMap, begin, end, low, steps, gain);
}
std::size_t DetailIndexesAvx2(std::uint8_t* image, const std::uint16_t* frame, const double* baseLayer,
                              const std::uint16_t* bins, const std::uint8_t* indexMap, std::size_t begin,
                              std::size_t end, double low, double steps, double gain) noexcept {
    return DetailIndexes(image, frame, baseLayer, bins, indexMap, begin, end, low, steps, gain);
}

} // namespace tyx::ir::detail

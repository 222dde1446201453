// Compiled with -mavx2 (and without FMA): nothing here may be reached on a processor without it,
// and nothing here is an inline function or template another file could share, so the linker can
// never pick an AVX2 copy for code that runs elsewhere.
#include "BinsAvx2.h"

#include <immintrin.h>

#include <limits>

namespace tyx::ir::detail {
namespace {

__m256d LoadFour(const float* p) {
    return _mm256_cvtps_pd(_mm_loadu_ps(p));
}
__m256d LoadFour(const double* p) {
    return _mm256_loadu_pd(p);
}

template <class T>
std::size_t LinearBins(const T* values, std::size_t n, double a, double b, double factor, double top,
                       std::uint16_t* out) {
    const __m256d va = _mm256_set1_pd(a), vb = _mm256_set1_pd(b), vfactor = _mm256_set1_pd(factor);
    const __m256d vzero = _mm256_setzero_pd(), vinf = _mm256_set1_pd(std::numeric_limits<double>::infinity());
    const __m256d vtop = _mm256_set1_pd(top);
    // VMAXPD(a, v) is "a > v ? a : v" and VMINPD(b, m) "b < m ? b : m", as their SSE2 forms, so a
    // NaN is held to a and then replaced by a as well.
    auto fourBins = [&](std::size_t at) {
        const __m256d v = LoadFour(values + at);
        const __m256d nan = _mm256_cmp_pd(v, v, _CMP_UNORD_Q);
        const __m256d clamped = _mm256_min_pd(vb, _mm256_max_pd(va, v));
        const __m256d y = _mm256_blendv_pd(clamped, va, nan);
        const __m256d p = _mm256_mul_pd(_mm256_sub_pd(y, va), vfactor);
        const __m256d valid =
            _mm256_and_pd(_mm256_cmp_pd(p, vzero, _CMP_GE_OQ), _mm256_cmp_pd(p, vinf, _CMP_LT_OQ));
        return _mm256_cvttpd_epi32(_mm256_and_pd(valid, _mm256_min_pd(vtop, p)));
    };
    // Eight bins (0 to 65535) as 16-bit words in one store: moved down by 32768 they fit the signed
    // saturating pack, and moved back up after it.
    const __m128i half = _mm_set1_epi32(32768), back = _mm_set1_epi16(-32768);
    std::size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m128i low = _mm_sub_epi32(fourBins(k), half), high = _mm_sub_epi32(fourBins(k + 4), half);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                         _mm_xor_si128(_mm_packs_epi32(low, high), back));
    }
    return k;
}

} // namespace

std::size_t LinearBinsAvx2(const float* values, std::size_t n, double a, double b, double factor, double top,
                           std::uint16_t* out) noexcept {
    return LinearBins(values, n, a, b, factor, top, out);
}
std::size_t LinearBinsAvx2(const double* values, std::size_t n, double a, double b, double factor, double top,
                           std::uint16_t* out) noexcept {
    return LinearBins(values, n, a, b, factor, top, out);
}

} // namespace tyx::ir::detail

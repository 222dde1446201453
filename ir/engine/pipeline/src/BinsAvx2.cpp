// Compiled with -mavx2 (and without FMA): nothing here may be reached on a processor without it,
// and nothing here is an inline function or template another file could share, so the linker can
// never pick an AVX2 copy for code that runs elsewhere.
#include "BinsAvx2.h"

#include <immintrin.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <type_traits>

namespace tyx::ir::detail {
namespace {

__m256d LoadFour(const float* p) {
    return _mm256_cvtps_pd(_mm_loadu_ps(p));
}
__m256d LoadFour(const double* p) {
    return _mm256_loadu_pd(p);
}

// Lowers first and raises last to the least and the greatest of eight bins held as unsigned
// words, lane by lane.
void WidenSpan(__m128i least, __m128i most, std::uint32_t& first, std::uint32_t& last) {
    alignas(16) std::uint16_t leastWords[8], mostWords[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(leastWords), least);
    _mm_store_si128(reinterpret_cast<__m128i*>(mostWords), most);
    for (int j = 0; j < 8; ++j) {
        first = std::min(first, std::uint32_t(leastWords[j]));
        last = std::max(last, std::uint32_t(mostWords[j]));
    }
}

// The frame histogram's count of CountFloatBinsAvx2: q = (value - lo) / step, 0 when q is below 0
// or not a number, bins - 1 when it is bins or more, else q truncated; lane j of each eight is
// counted into table j.
class CFrameCounter {
public:
    explicit CFrameCounter(const SFrameBins& frame)
        : m_lo(_mm256_set1_ps(frame.lo)), m_step(_mm256_set1_ps(frame.step)),
          m_bins(_mm256_set1_ps(float(frame.bins))), m_last(_mm256_set1_epi32(int(frame.bins - 1u))) {
        for (int j = 0; j < 8; ++j)
            m_tables[j] = frame.tables + std::size_t(j) * frame.bins;
    }

    void Count(__m256 values) {
        const __m256 q = _mm256_div_ps(_mm256_sub_ps(values, m_lo), m_step);
        const __m256i inside = _mm256_castps_si256(_mm256_cmp_ps(q, _mm256_setzero_ps(), _CMP_GE_OQ));
        const __m256i past = _mm256_castps_si256(_mm256_cmp_ps(q, m_bins, _CMP_GE_OQ));
        const __m256i held = _mm256_blendv_epi8(_mm256_cvttps_epi32(q), m_last, past);
        alignas(32) std::uint32_t b[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(b), _mm256_and_si256(inside, held));
        for (int j = 0; j < 8; ++j)
            ++m_tables[j][b[j]];
    }

private:
    __m256 m_lo, m_step, m_bins;
    __m256i m_last;
    std::uint16_t* m_tables[8];
};

// ++histogram[bin] for each of the eight 16-bit bins of words, taken from the vector by two 64-bit
// moves rather than loaded back from where they were stored.
void CountWords(std::uint32_t* histogram, __m128i words) {
    const std::uint64_t low = std::uint64_t(_mm_cvtsi128_si64(words));
    const std::uint64_t high = std::uint64_t(_mm_extract_epi64(words, 1));
    for (int j = 0; j < 4; ++j)
        ++histogram[(low >> (16 * j)) & 0xFFFF];
    for (int j = 0; j < 4; ++j)
        ++histogram[(high >> (16 * j)) & 0xFFFF];
}

// Eight bins a time of fourBins(values, k) and fourBins(values, k + 4) in out, each held to 0 to
// 65535 (a negative one and the integer indefinite taking 0).
// With kCount, each bin is also counted in histogram and first and last are lowered and raised to
// the least and the greatest bin, in the same loop: each eight are counted in the next turn of the
// loop, so that their increments wait on nothing the turn finds. With kFrame (float values only),
// each value's bin of frame is counted as well.
template <bool kCount, bool kFrame = false, class T, class FourBins>
std::size_t BinWords(const T* values, std::size_t n, FourBins fourBins, std::uint16_t* out,
                     std::uint32_t* histogram = nullptr, std::uint32_t* first = nullptr,
                     std::uint32_t* last = nullptr, const SFrameBins* frame = nullptr) {
    static_assert(!kFrame || std::is_same_v<T, float>);
    std::optional<CFrameCounter> counter;
    if constexpr (kFrame)
        counter.emplace(*frame);
    // Eight bins as 16-bit words in one store by the unsigned saturating pack.
    __m128i least = _mm_set1_epi16(-1), most = _mm_setzero_si128();
    __m128i pending = _mm_setzero_si128(); // the last eight bins, still to count
    std::size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m128i bins = _mm_packus_epi32(fourBins(k), fourBins(k + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), bins);
        if constexpr (kCount) {
            least = _mm_min_epu16(least, bins);
            most = _mm_max_epu16(most, bins);
            if (k > 0)
                CountWords(histogram, pending);
            pending = bins;
        }
        if constexpr (kFrame)
            counter->Count(_mm256_loadu_ps(values + k));
    }
    if (kCount && k > 0) {
        CountWords(histogram, pending);
        WidenSpan(least, most, *first, *last);
    }
    return k;
}

// The bins of the linear rescaled axis (LinearBinsAvx2), counted as BinWords counts them.
template <bool kCount, bool kFrame = false, class T>
std::size_t LinearBins(const T* values, std::size_t n, double a, double b, double factor, double top,
                       std::uint16_t* out, std::uint32_t* histogram = nullptr, std::uint32_t* first = nullptr,
                       std::uint32_t* last = nullptr, const SFrameBins* frame = nullptr) {
    const __m256d va = _mm256_set1_pd(a), vb = _mm256_set1_pd(b), vfactor = _mm256_set1_pd(factor);
    const __m256d vinf = _mm256_set1_pd(std::numeric_limits<double>::infinity());
    const __m256d vtop = _mm256_set1_pd(top);
    // VMAXPD(v, a) is "v > a ? v : a", so a NaN takes a, and VMINPD(b, m) is "b < m ? b : m": the
    // clamp of the rule, but for a value equal to an end, which may come out as the end with the
    // other sign of zero and so gives the same bin. Then min(top, p) where p is below infinity
    // (not a NaN), else 0, is truncated; a p below 0 (of a falling factor) becomes a negative
    // number or the integer indefinite, which BinWords's pack takes to 0, as the rule does.
    auto fourBins = [&](std::size_t at) {
        const __m256d y = _mm256_min_pd(vb, _mm256_max_pd(LoadFour(values + at), va));
        const __m256d p = _mm256_mul_pd(_mm256_sub_pd(y, va), vfactor);
        return _mm256_cvttpd_epi32(_mm256_and_pd(_mm256_cmp_pd(p, vinf, _CMP_LT_OQ), _mm256_min_pd(vtop, p)));
    };
    return BinWords<kCount, kFrame>(values, n, fourBins, out, histogram, first, last, frame);
}

} // namespace

std::size_t CountFloatBinsAvx2(const float* values, std::size_t n, float lo, float step, std::uint32_t bins,
                               std::uint16_t* tables) noexcept {
    CFrameCounter counter({lo, step, bins, tables});
    std::size_t k = 0;
    for (; k + 8 <= n; k += 8)
        counter.Count(_mm256_loadu_ps(values + k));
    return k;
}

namespace {

// The plateau equaliser's float bins; with kFrame each value's bin of the frame histogram as well,
// counted as CountFloatBinsAvx2 counts it, in the same loop.
template <bool kFrame>
std::size_t FloatLinearBins(const float* values, std::size_t n, float lo, float hi, float factor,
                            std::uint32_t top, std::uint16_t* bins, std::uint32_t* histogram,
                            std::uint32_t& first, std::uint32_t& last, const SFrameBins* frame = nullptr) {
    const __m256 vlo = _mm256_set1_ps(lo), vhi = _mm256_set1_ps(hi), vfactor = _mm256_set1_ps(factor);
    const __m256 vzero = _mm256_setzero_ps(), vlimit = _mm256_set1_ps(2147483648.0f);
    const __m256i vtop = _mm256_set1_epi32(int(top));
    std::optional<CFrameCounter> counter;
    if constexpr (kFrame)
        counter.emplace(*frame);
    __m128i least = _mm_set1_epi16(-1), most = _mm_setzero_si128();
    alignas(32) std::uint32_t b[8];
    std::size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m256 x = _mm256_loadu_ps(values + k);
        const __m256 nan = _mm256_cmp_ps(x, x, _CMP_UNORD_Q);
        // VMAXPS(lo, x) is "lo > x ? lo : x" and VMINPS(hi, m) is "hi < m ? hi : m".
        const __m256 clamped = _mm256_min_ps(vhi, _mm256_max_ps(vlo, x));
        const __m256 y = _mm256_blendv_ps(clamped, vlo, nan);
        const __m256 p = _mm256_mul_ps(_mm256_sub_ps(y, vlo), vfactor);
        const __m256i inside = _mm256_castps_si256(
            _mm256_and_ps(_mm256_cmp_ps(p, vzero, _CMP_GE_OQ), _mm256_cmp_ps(p, vlimit, _CMP_LT_OQ)));
        const __m256i t = _mm256_cvttps_epi32(p);
        const __m256i held = _mm256_blendv_epi8(t, vtop, _mm256_cmpgt_epi32(t, vtop));
        const __m256i bin = _mm256_and_si256(inside, held);
        _mm256_store_si256(reinterpret_cast<__m256i*>(b), bin);
        // The eight bins (0 to 65535) as 16-bit words in one store by the unsigned saturating pack.
        const __m128i words = _mm_packus_epi32(_mm256_castsi256_si128(bin), _mm256_extracti128_si256(bin, 1));
        least = _mm_min_epu16(least, words);
        most = _mm_max_epu16(most, words);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bins + k), words);
        for (int j = 0; j < 8; ++j)
            ++histogram[b[j]];
        if constexpr (kFrame)
            counter->Count(x);
    }
    if (k > 0)
        WidenSpan(least, most, first, last);
    return k;
}

} // namespace

std::size_t FloatLinearBinsAvx2(const float* values, std::size_t n, float lo, float hi, float factor,
                                std::uint32_t top, std::uint16_t* bins, std::uint32_t* histogram,
                                std::uint32_t& first, std::uint32_t& last) noexcept {
    return FloatLinearBins<false>(values, n, lo, hi, factor, top, bins, histogram, first, last);
}

std::size_t FloatLinearBinsAvx2(const float* values, std::size_t n, float lo, float hi, float factor,
                                std::uint32_t top, std::uint16_t* bins, std::uint32_t* histogram,
                                std::uint32_t& first, std::uint32_t& last, const SFrameBins& frame) noexcept {
    return FloatLinearBins<true>(values, n, lo, hi, factor, top, bins, histogram, first, last, &frame);
}

namespace {

// The linear renderer's indexes; with kFrame each value's bin of the frame histogram as well, in
// the same loop.
template <bool kFrame>
std::size_t FloatLinearIndexes(const float* values, std::size_t n, double a, double gain, std::uint8_t* out,
                               const SFrameBins* frame = nullptr) {
    std::optional<CFrameCounter> counter;
    if constexpr (kFrame)
        counter.emplace(*frame);
    const __m256d va = _mm256_set1_pd(a), vgain = _mm256_set1_pd(gain), vzero = _mm256_setzero_pd();
    const __m256d vtop = _mm256_set1_pd(255.0);
    // Four values widened to double straight from memory. VMAXPD(p, 0) is "p > 0 ? p : 0", so
    // that any p not above 0 (a NaN too) becomes +0, and VMINPD(m, 255), "m < 255 ? m : 255",
    // holds the rest to 255: the indexes of the rule.
    auto fourIndexes = [&](const float* four) {
        const __m256d p = _mm256_mul_pd(_mm256_sub_pd(_mm256_cvtps_pd(_mm_loadu_ps(four)), va), vgain);
        return _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(p, vzero), vtop));
    };
    std::size_t k = 0;
    // Sixteen indexes to a store, and eight for what remains.
    for (; k + 16 <= n; k += 16) {
        const __m128i low = _mm_packs_epi32(fourIndexes(values + k), fourIndexes(values + k + 4));
        const __m128i high = _mm_packs_epi32(fourIndexes(values + k + 8), fourIndexes(values + k + 12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(low, high));
        if constexpr (kFrame) {
            counter->Count(_mm256_loadu_ps(values + k));
            counter->Count(_mm256_loadu_ps(values + k + 8));
        }
    }
    for (; k + 8 <= n; k += 8) {
        const __m128i words = _mm_packs_epi32(fourIndexes(values + k), fourIndexes(values + k + 4));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(words, words));
        if constexpr (kFrame)
            counter->Count(_mm256_loadu_ps(values + k));
    }
    return k;
}

} // namespace

std::size_t FloatLinearIndexesAvx2(const float* values, std::size_t n, double a, double gain,
                                   std::uint8_t* out) noexcept {
    return FloatLinearIndexes<false>(values, n, a, gain, out);
}

std::size_t FloatLinearIndexesAvx2(const float* values, std::size_t n, double a, double gain,
                                   std::uint8_t* out, const SFrameBins& frame) noexcept {
    return FloatLinearIndexes<true>(values, n, a, gain, out, &frame);
}

std::size_t LinearBinsAvx2(const float* values, std::size_t n, double a, double b, double factor, double top,
                           std::uint16_t* out) noexcept {
    return LinearBins<false>(values, n, a, b, factor, top, out);
}
std::size_t LinearBinsAvx2(const double* values, std::size_t n, double a, double b, double factor, double top,
                           std::uint16_t* out) noexcept {
    return LinearBins<false>(values, n, a, b, factor, top, out);
}
std::size_t LinearBinsAvx2(const float* values, std::size_t n, double a, double b, double factor, double top,
                           std::uint16_t* out, std::uint32_t* histogram, std::uint32_t& first,
                           std::uint32_t& last) noexcept {
    return LinearBins<true>(values, n, a, b, factor, top, out, histogram, &first, &last);
}
std::size_t LinearBinsAvx2(const double* values, std::size_t n, double a, double b, double factor, double top,
                           std::uint16_t* out, std::uint32_t* histogram, std::uint32_t& first,
                           std::uint32_t& last) noexcept {
    return LinearBins<true>(values, n, a, b, factor, top, out, histogram, &first, &last);
}

std::size_t DirectBinsAvx2(const double* values, std::size_t n, double lower, double upper,
                           std::uint16_t* out, std::uint32_t* histogram, std::uint32_t& first,
                           std::uint32_t& last) noexcept {
    const __m256d vlower = _mm256_set1_pd(lower), vupper = _mm256_set1_pd(upper);
    // VMINPD(upper, t) is "upper < t ? upper : t"; a truncated value below lower takes lower, as
    // does a NaN. With lower at most upper, VMAXPD(m, lower), "m > lower ? m : lower", does both:
    // VMINPD passes a NaN on.
    if (lower <= upper) {
        auto fourBins = [&](std::size_t at) {
            const __m256d t =
                _mm256_round_pd(_mm256_loadu_pd(values + at), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
            return _mm256_cvttpd_epi32(_mm256_max_pd(_mm256_min_pd(vupper, t), vlower));
        };
        return BinWords<true>(values, n, fourBins, out, histogram, &first, &last);
    }
    auto fourBins = [&](std::size_t at) {
        const __m256d v = _mm256_loadu_pd(values + at);
        const __m256d t = _mm256_round_pd(v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const __m256d held =
            _mm256_blendv_pd(_mm256_min_pd(vupper, t), vlower, _mm256_cmp_pd(t, vlower, _CMP_LT_OQ));
        return _mm256_cvttpd_epi32(_mm256_blendv_pd(held, vlower, _mm256_cmp_pd(v, v, _CMP_UNORD_Q)));
    };
    return BinWords<true>(values, n, fourBins, out, histogram, &first, &last);
}

std::size_t LinearBinsAvx2(const float* values, std::size_t n, double a, double b, double factor, double top,
                           std::uint16_t* out, std::uint32_t* histogram, std::uint32_t& first,
                           std::uint32_t& last, const SFrameBins& frame) noexcept {
    return LinearBins<true, true>(values, n, a, b, factor, top, out, histogram, &first, &last, &frame);
}

} // namespace tyx::ir::detail

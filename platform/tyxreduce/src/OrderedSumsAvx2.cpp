// The ordered sums' vector loops four doubles at a time, for processors with AVX2.
#include "OrderedSumsRows.h"

#include <immintrin.h>

namespace tyx::reduce::detail {

namespace {

typedef double SDoubles4 __attribute__((vector_size(32)));
typedef std::int64_t SMask4 __attribute__((vector_size(32)));
typedef float SFloats4 __attribute__((vector_size(16)));
typedef std::uint8_t SBytes4 __attribute__((vector_size(4)));

} // namespace

// Four pixels at a time; the mask and status bytes widen to lane masks in one instruction each
// (the vector extension's conversion would move them one by one).
void KeepFloatRowAvx2(const float* samples, const std::uint8_t* mask, const std::uint8_t* status,
                      std::uint8_t excluded, std::uint32_t count, double* out) {
    const __m256d nan = _mm256_set1_pd(std::numeric_limits<double>::quiet_NaN());
    const __m256i zero = _mm256_setzero_si256(), flags = _mm256_set1_epi64x(excluded);
    const auto lanes = [](const std::uint8_t* bytes) {
        std::int32_t four;
        std::memcpy(&four, bytes, sizeof four);
        return _mm256_cvtepu8_epi64(_mm_cvtsi32_si128(four));
    };
    std::uint32_t x = 0;
    for (; x + 4 <= count; x += 4) {
        const __m256d v = _mm256_cvtps_pd(_mm_loadu_ps(samples + x));
        // All ones in a lane left out.
        __m256i out4 = zero;
        if (mask)
            out4 = _mm256_cmpeq_epi64(lanes(mask + x), zero);
        if (status)
            out4 = _mm256_or_si256(
                out4, _mm256_xor_si256(_mm256_cmpeq_epi64(_mm256_and_si256(lanes(status + x), flags), zero),
                                       _mm256_cmpeq_epi64(zero, zero)));
        _mm256_storeu_pd(out + x, _mm256_blendv_pd(v, nan, _mm256_castsi256_pd(out4)));
    }
    KeepFloatRowLanes<SDoubles4, SMask4, SFloats4, SBytes4>(
        samples + x, mask ? mask + x : nullptr, status ? status + x : nullptr, excluded, count - x, out + x);
}

std::uint64_t ApproxRowSumsAvx2(const double* values, std::uint32_t count, double shift,
                                double approx[kSumKinds]) {
    return ApproxRowSumsLanes<SDoubles4, SMask4>(values, count, shift, approx);
}

void RowQuantaAvx2(const double* values, std::uint32_t count, double shift, const double ulp[kSumKinds],
                   SRowQuanta quanta[kSumKinds]) {
    RowQuantaLanes<SDoubles4, SMask4>(values, count, shift, ulp, quanta);
}

} // namespace tyx::reduce::detail

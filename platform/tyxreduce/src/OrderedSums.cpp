// The region sums of whole rows counted in ulps (see OrderedSums.h): the plain vector loops, the
// choice of the AVX2 ones, the ties and the checked step from one row to the next.
#include "OrderedSums.h"

#include "OrderedSumsRows.h"

#include <bit>
#include <cmath>

namespace tyx::reduce::detail {

namespace {

typedef double SDoubles2 __attribute__((vector_size(16)));
typedef std::int64_t SMask2 __attribute__((vector_size(16)));
typedef float SFloats2 __attribute__((vector_size(8)));
typedef std::uint8_t SBytes2 __attribute__((vector_size(2)));

bool HasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

const bool kAvx2 = HasAvx2();

} // namespace

void KeepFloatRow(const float* samples, const std::uint8_t* mask, const std::uint8_t* status,
                  std::uint8_t excluded, std::uint32_t count, double* out) {
    if (kAvx2)
        KeepFloatRowAvx2(samples, mask, status, excluded, count, out);
    else
        KeepFloatRowLanes<SDoubles2, SMask2, SFloats2, SBytes2>(samples, mask, status, excluded, count, out);
}

std::uint64_t ApproxRowSums(const double* values, std::uint32_t count, double shift,
                            double approx[kSumKinds]) {
    return kAvx2 ? ApproxRowSumsAvx2(values, count, shift, approx)
                 : ApproxRowSumsLanes<SDoubles2, SMask2>(values, count, shift, approx);
}

void RowQuanta(const double* values, std::uint32_t count, double shift, const double ulp[kSumKinds],
               SRowQuanta quanta[kSumKinds]) {
    if (kAvx2)
        RowQuantaAvx2(values, count, shift, ulp, quanta);
    else
        RowQuantaLanes<SDoubles2, SMask2>(values, count, shift, ulp, quanta);
}

double BinadeUlp(double estimate) {
    if (!std::isnormal(estimate))
        return 0.0;
    // |estimate| lies in [2^(e - 1023), 2^(e - 1022)) for its biased exponent e; the binade's ulp
    // is 2^(e - 1075), a normal double for e > 52 and a subnormal one below.
    const std::uint64_t e = (std::bit_cast<std::uint64_t>(estimate) >> 52) & 0x7ff;
    return std::bit_cast<double>(e > 52 ? (e - 52) << 52 : std::uint64_t(1) << (e - 1));
}

void CountTies(const double* values, std::uint32_t count, double shift, int kind, double ulp,
               SRowQuanta& quanta) {
    const double inverse = 1.0 / ulp;
    // The ulps added and whether s / u is odd, for an even and an odd s / u at the row's start; a
    // tie takes the neighbour that makes s / u even, so after the first tie both agree.
    std::int64_t total[2] = {0, 0};
    std::int64_t odd[2] = {0, 1};
    for (std::uint32_t i = 0; i < count; ++i) {
        const double v = values[i];
        if (v != v)
            continue;
        const double d = v - shift;
        const double a = kind == kSumOfValues ? v : kind == kSumOfDifferences ? d : d * d;
        const double x = a * inverse;
        const double q = (x + kRoundingShift) - kRoundingShift;
        const double off = x - q;
        const std::int64_t even = static_cast<std::int64_t>(q);
        for (int p = 0; p < 2; ++p) {
            if (off == 0.5 || off == -0.5) {
                // q is the even neighbour; the odd one lies on the other side of x.
                total[p] += odd[p] ? even + (off > 0 ? 1 : -1) : even;
                odd[p] = 0;
            } else {
                total[p] += even;
                odd[p] ^= even & 1;
            }
        }
    }
    quanta.tieTotal[0] = total[0];
    quanta.tieTotal[1] = total[1];
}

} // namespace tyx::reduce::detail

#pragma once
// The vector loops of the ordered sums, written once over a vector of doubles and the matching
// vector of lane masks (the compiler's vector extension), so that a plain and an AVX2 translation
// unit each build them for their own register width. Everything here is a template: the two units
// never share a compiled body.
#include "OrderedSums.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace tyx::reduce::detail {

// Adding and taking away 1.5 * 2^52 rounds a double of magnitude up to 2^51 to the nearest whole
// number, ties to even, in the default rounding mode (the fp contract stays off, so nothing fuses
// or folds the two).
constexpr double kRoundingShift = 0x1.8p52;

// A pixel's addend of one of the sums; a pixel left out (NaN) adds +0.
template <class D, class M> struct SAddends {
    D of[kSumKinds];

    SAddends(D v, double shift) {
        const M kept = v == v;
        const D zero = {}, d = v - shift;
        of[kSumOfValues] = kept ? v : zero;
        of[kSumOfDifferences] = kept ? d : zero;
        of[kSumOfSquares] = kept ? d * d : zero;
    }
};

// values[i, i + lanes), NaN (left out) past end.
template <class D> D LoadLanes(const double* values, std::uint32_t i, std::uint32_t end) {
    constexpr std::uint32_t kLanes = sizeof(D) / sizeof(double);
    D v;
    if (i + kLanes <= end) {
        std::memcpy(&v, values + i, sizeof v);
        return v;
    }
    double padded[kLanes];
    for (std::uint32_t l = 0; l < kLanes; ++l)
        padded[l] = i + l < end ? values[i + l] : std::numeric_limits<double>::quiet_NaN();
    std::memcpy(&v, padded, sizeof v);
    return v;
}

template <class V> auto LaneSum(V v) {
    auto sum = v[0];
    for (std::uint32_t l = 1; l < sizeof(V) / sizeof(v[0]); ++l)
        sum += v[l];
    return sum;
}

template <class D, class M>
std::uint64_t ApproxRowSumsLanes(const double* values, std::uint32_t count, double shift,
                                 double approx[kSumKinds]) {
    constexpr std::uint32_t kLanes = sizeof(D) / sizeof(double);
    D sums[kSumKinds] = {};
    M kept = {};
    for (std::uint32_t i = 0; i < count; i += kLanes) {
        const D v = LoadLanes<D>(values, i, count);
        const SAddends<D, M> a(v, shift);
        kept -= v == v;
        for (int k = 0; k < kSumKinds; ++k)
            sums[k] += a.of[k];
    }
    for (int k = 0; k < kSumKinds; ++k)
        approx[k] += LaneSum(sums[k]);
    return static_cast<std::uint64_t>(LaneSum(kept));
}

// KeepFloatRow over vectors: F holds as many floats and B as many bytes as D holds doubles.
template <class D, class M, class F, class B>
void KeepFloatRowLanes(const float* samples, const std::uint8_t* mask, const std::uint8_t* status,
                       std::uint8_t excluded, std::uint32_t count, double* out) {
    constexpr std::uint32_t kLanes = sizeof(D) / sizeof(double);
    const D nan = D{} + std::numeric_limits<double>::quiet_NaN();
    std::uint32_t x = 0;
    for (; x + kLanes <= count; x += kLanes) {
        F f;
        std::memcpy(&f, samples + x, sizeof f);
        const D v = __builtin_convertvector(f, D);
        M kept = v == v || v != v; // all lanes
        B bytes;
        if (mask) {
            std::memcpy(&bytes, mask + x, sizeof bytes);
            kept &= __builtin_convertvector(bytes, M) != 0;
        }
        if (status) {
            std::memcpy(&bytes, status + x, sizeof bytes);
            kept &= (__builtin_convertvector(bytes, M) & excluded) == 0;
        }
        const D row = kept ? v : nan;
        std::memcpy(out + x, &row, sizeof row);
    }
    for (; x < count; ++x) {
        const bool kept = (!mask || mask[x]) && (!status || !(status[x] & excluded));
        out[x] = kept ? double(samples[x]) : std::numeric_limits<double>::quiet_NaN();
    }
}

// The ties of one sum's row counted one pixel after another, for either parity of s / u at the
// row's start (OrderedSums.cpp).
void CountTies(const double* values, std::uint32_t count, double shift, int kind, double ulp,
               SRowQuanta& quanta);

// The loops built for AVX2 (OrderedSumsAvx2.cpp), run only where the processor has it.
void KeepFloatRowAvx2(const float* samples, const std::uint8_t* mask, const std::uint8_t* status,
                      std::uint8_t excluded, std::uint32_t count, double* out);
std::uint64_t ApproxRowSumsAvx2(const double* values, std::uint32_t count, double shift,
                                double approx[kSumKinds]);
void RowQuantaAvx2(const double* values, std::uint32_t count, double shift, const double ulp[kSumKinds],
                   SRowQuanta quanta[kSumKinds]);

// Pixels per block: the running count is known exactly at each block's start, and inside a block
// it lies between the start plus the block's negative ulps and the start plus its positive ones.
constexpr std::uint32_t kQuantaBlock = 64;

template <class D, class M>
void RowQuantaLanes(const double* values, std::uint32_t count, double shift, const double ulp[kSumKinds],
                    SRowQuanta quanta[kSumKinds]) {
    constexpr std::uint32_t kLanes = sizeof(D) / sizeof(double);
    const D zero = {};
    D inverse[kSumKinds];
    for (int k = 0; k < kSumKinds; ++k)
        inverse[k] = zero + (ulp[k] > 0 ? 1.0 / ulp[k] : std::numeric_limits<double>::quiet_NaN());
    // The running count and its bounds, and the sums of the positive and of the negative counts.
    // kRoundingShift rounds an addend's count x = a / u (exact, u a power of two) right while |x|
    // is below 2^51; a larger one comes out at least 2^51 in magnitude, and so does the sum of its
    // sign, since adding counts of one sign never shrinks that sum. So the row is usable when both
    // sums stay below 2^51 (a NaN or an infinity fails that as well): every count was then
    // rounded right, and every sum of counts here, in whatever order, is exact.
    // A block gathers the sum of the counts and the sum of their magnitudes (half their sum and
    // difference are the positive and the negative sums, exactly).
    double run[kSumKinds] = {}, low[kSumKinds] = {}, high[kSumKinds] = {};
    double positive[kSumKinds] = {}, negative[kSumKinds] = {};
    M ties[kSumKinds] = {};
    const M magnitudeBits = zero < 0.0; // all zeros: no sign bit
    const M signBit = magnitudeBits | std::numeric_limits<std::int64_t>::min();
    const auto magnitude = [&](D v) {
        M bits;
        std::memcpy(&bits, &v, sizeof bits);
        bits &= ~signBit;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    };
    for (std::uint32_t from = 0; from < count; from += kQuantaBlock) {
        const std::uint32_t end = std::min(count, from + kQuantaBlock);
        D sum[kSumKinds] = {}, magnitudes[kSumKinds] = {};
        for (std::uint32_t i = from; i < end; i += kLanes) {
            const SAddends<D, M> a(LoadLanes<D>(values, i, end), shift);
            for (int k = 0; k < kSumKinds; ++k) {
                const D x = a.of[k] * inverse[k];
                const D q = (x + kRoundingShift) - kRoundingShift;
                ties[k] -= magnitude(x - q) == 0.5;
                sum[k] += q;
                magnitudes[k] += magnitude(q);
            }
        }
        for (int k = 0; k < kSumKinds; ++k) {
            const double blockSum = LaneSum(sum[k]), blockMagnitude = LaneSum(magnitudes[k]);
            const double blockUp = (blockMagnitude + blockSum) * 0.5;
            const double blockDown = (blockSum - blockMagnitude) * 0.5;
            low[k] = std::min(low[k], run[k] + blockDown);
            high[k] = std::max(high[k], run[k] + blockUp);
            run[k] += blockUp + blockDown;
            positive[k] += blockUp;
            negative[k] += blockDown;
        }
    }
    for (int k = 0; k < kSumKinds; ++k) {
        SRowQuanta& q = quanta[k];
        q.total = run[k];
        q.low = low[k];
        q.high = high[k];
        q.ties = LaneSum(ties[k]);
        q.usable = ulp[k] > 0 && positive[k] < 0x1p51 && negative[k] > -0x1p51;
        if (q.usable && q.ties)
            CountTies(values, count, shift, k, ulp[k], q);
    }
}

} // namespace tyx::reduce::detail

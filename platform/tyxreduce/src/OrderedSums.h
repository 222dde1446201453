#pragma once
// The region sums of a run of rows without the one-add-after-another walk, answering the bits that
// walk answers.
//
// The walk adds each pixel's three addends (v, d = v - shift, d * d; +0 for a pixel left out) to
// three doubles in pixel order. While a running sum s stays inside one binade, 2^52 u <= |s| <
// 2^53 u for the binade's ulp u, s is a whole multiple of u and the rounded s + a is s + q u, with q
// the whole number nearest a / u; at a tie the rounding picks the q that makes s / u + q even. So a
// row adds a whole number of ulps that can be counted in any order, once the binade is guessed:
// - RowQuanta counts them per row, in parallel, with a guessed ulp, and bounds how far the running
//   sum strays inside the row (so that it can be checked to stay in the binade). Only the first
//   tie of a row depends on the parity of s / u at the row's start (after a tie s / u is even),
//   so a row with ties carries the count for either parity.
// - StepSum then takes the rows in order from the exact sum: it answers false, and the caller walks
//   the row pixel by pixel, unless the sum lies in the guessed binade and provably stays in it.
// The exact answer never depends on the guess; only how many rows the walk takes does.
#include <cmath>
#include <cstdint>

namespace tyx::reduce::detail {

// What one row adds to one of the three sums, in ulps of the binade guessed for it.
struct SRowQuanta {
    double total = 0; // the ulps the row adds when it holds no tie
    double low = 0;   // every running count inside the row lies in [low, high] (ties aside)
    double high = 0;
    std::int64_t ties = 0;             // pixels whose addend lies half-way between two ulps
    std::int64_t tieTotal[2] = {0, 0}; // the ulps added, with ties, for s / u even and odd
    bool usable = false;               // false when an addend lies out of the exact range
};

// The three sums of one row: the pixel's value, its difference from the shift and that
// difference squared.
enum { kSumOfValues, kSumOfDifferences, kSumOfSquares, kSumKinds };

// values holds a row's samples as doubles, NaN for a pixel left out (a NaN sample is left out
// anyway). Adds the row's three addends to approx[], in any order: an estimate of the sums, to
// guess the binade of each row from. Answers how many pixels were not left out.
std::uint64_t ApproxRowSums(const double* values, std::uint32_t count, double shift,
                            double approx[kSumKinds]);

// Float samples of a row as doubles, NaN where the mask byte is zero or the status excludes the
// pixel (mask and status may each be null: every pixel in, none excluded).
void KeepFloatRow(const float* samples, const std::uint8_t* mask, const std::uint8_t* status,
                  std::uint8_t excluded, std::uint32_t count, double* out);

// The ulp of the binade an estimate of a running sum lies in, or 0 when there is none to count in
// (a zero, subnormal or non-finite estimate).
double BinadeUlp(double estimate);

// Counts the row's addends of each sum in ulps of ulp[kind] (0: no count, the row is not usable).
void RowQuanta(const double* values, std::uint32_t count, double shift, const double ulp[kSumKinds],
               SRowQuanta quanta[kSumKinds]);

// The sum after the row, from the exact sum before it: true and sum advanced when the row's count
// applies (the sum in the binade of ulp and every running sum inside the row kept in it), false
// with sum unchanged otherwise. inverse is 1 / ulp.
inline bool StepSum(double& sum, double ulp, double inverse, const SRowQuanta& quanta) {
    const double magnitude = std::fabs(sum);
    if (!quanta.usable || !(magnitude >= ulp * 0x1p52 && magnitude < ulp * 0x1p53))
        return false;
    // sum = m ulp exactly, 2^52 <= |m| < 2^53. Every running count inside the row keeps two ulps
    // from the binade's ends, so every exact sum (within half an ulp of a running one) lies inside
    // the binade, where rounding is to whole ulps.
    const std::int64_t m = static_cast<std::int64_t>(sum * inverse);
    constexpr std::int64_t kInner = (std::int64_t(1) << 52) + 2, kOuter = (std::int64_t(1) << 53) - 2;
    // Each tie moves the later running counts by at most one ulp from those bounded.
    const std::int64_t low = static_cast<std::int64_t>(quanta.low) - quanta.ties;
    const std::int64_t high = static_cast<std::int64_t>(quanta.high) + quanta.ties;
    const bool inside =
        m > 0 ? m + low >= kInner && m + high <= kOuter : m + high <= -kInner && m + low >= -kOuter;
    if (!inside)
        return false;
    const std::int64_t total = quanta.ties ? quanta.tieTotal[m & 1] : static_cast<std::int64_t>(quanta.total);
    sum = static_cast<double>(m + total) * ulp;
    return true;
}

} // namespace tyx::reduce::detail

#pragma once
// The region walk's three sums (values, values less the shift, and their squares) taken over a
// frame's later pixels with the bits of the one walk that adds them in pixel order, but shared
// out over threads.
//
// The rule a reader would get wrong: rounding is not the obstacle it looks. While a running sum S
// stays inside one binade [2^k, 2^(k+1)) (of either sign), every sum it takes lies on the grid
// U = 2^(k-52), and S + x rounds to S + RNE(x / U) * U, where RNE rounds to the nearest integer,
// unless x / U lies exactly half-way between two integers (then the parity of S / U decides). So
// a block of pixels shifts S by the integer sum of its terms rounded to U, whatever S is, as long
// as S stays in the binade throughout and the block holds no half-way term; with half-way terms,
// the shift depends on S only through the parity of S / U, so a block is rounded for both
// parities. Each thread rounds its blocks' terms to the grid of the binade its sums are estimated
// to be in; one walk then applies the blocks in pixel order, checking each against the exact sum
// before it, and adds up any block that does not fit (a binade crossed or guessed wrong, an
// infinity) term by term, as the one walk would. The figures are therefore those of the one walk,
// always; only the time depends on the guesses.
#include "TypedDispatch.h"
#include "tyx/ByteRuns.h"
#include "tyx/reduce/PixelStatus.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace tyx::reduce::detail {

// Pixels per block: a block that does not fit costs this many dependent additions at the end.
constexpr std::uint32_t kSumBlockPixels = 128;

// What a thread finds of one block, per sum: the terms rounded to the grid of binade k, added up
// in units of that grid, and bounds between which every partial sum of the block lies (the sums
// of the positive and of the negative rounded terms); usable is false where the block cannot be
// applied whole. A block with half-way terms (halfway) moves by what the parity of the sum before
// it decides: rounded and its bounds hold what it does after a sum even in grid steps, odd what it
// does after an odd one.
struct SBlockSums {
    struct SMove {
        double rounded, up, down;
    };
    double rounded[3];
    double up[3], down[3];
    SMove odd[3];
    std::int16_t binade[3];
    bool usable[3];
    bool halfway[3];
};

// The three terms a pixel adds; a pixel left out (excluded, or NaN) adds +0 to each.
struct STerms {
    double x[3];
};

inline STerms PixelTerms(double v, bool in, double shift) {
    const double d = v - shift;
    return {{in ? v : 0.0, in ? d : 0.0, in ? d * d : 0.0}};
}

// Whether pixel i of a run counts in the sums: inside the region, not excluded, not NaN.
template <bool kMasked, bool kStatus>
inline bool Counted(double v, const std::uint8_t* status, const std::uint8_t* mask, std::uint32_t i) {
    return (!kMasked || mask[i]) && (!kStatus || !(status[i] & kStatusExcluded)) && v == v;
}

// Binades whose grid and whose scale to that grid are both normal doubles.
constexpr int kLowestBinade = -970;
constexpr int kHighestBinade = 1023;

// 2^e for e a normal exponent.
inline double Pow2(int e) {
    const std::uint64_t bits = std::uint64_t(e + 1023) << 52;
    double p;
    std::memcpy(&p, &bits, sizeof p);
    return p;
}

// The binade k of a normal finite value (2^k <= |v| < 2^(k+1)); a value outside the usable
// binades (zero, subnormal, infinite, NaN or too small for the grid) answers kNoBinade.
constexpr int kNoBinade = -32768;
inline int BinadeOf(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const int k = int((bits >> 52) & 0x7FF) - 1023;
    return k < kLowestBinade || k > kHighestBinade ? kNoBinade : k;
}

// Four lanes, handled as one (the compiler's vector extension); vectors are passed by reference
// only, since their calling convention differs between the plain and the AVX2 form.
typedef double SDoubles __attribute__((vector_size(32)));
typedef std::int64_t SLongs __attribute__((vector_size(32)));
typedef std::int32_t SInts4 __attribute__((vector_size(16)));

// Four lanes loaded from memory and widened, built element by element (16-bit words through
// 32-bit integers), the form the compiler turns into one widening load.
template <class T> [[gnu::always_inline]] inline void LoadDoubles(const T* p, SDoubles& v) {
    if constexpr (std::is_integral_v<T>) {
        const SInts4 w = {p[0], p[1], p[2], p[3]};
        v = SDoubles{double(w[0]), double(w[1]), double(w[2]), double(w[3])};
    } else {
        v = SDoubles{double(p[0]), double(p[1]), double(p[2]), double(p[3])};
    }
}

[[gnu::always_inline]] inline void LoadLongs(const std::uint8_t* p, SLongs& v) {
    v = SLongs{p[0], p[1], p[2], p[3]};
}

// The sample types whose samples load four at a time in one step.
template <class Read> struct SWideLoad : std::false_type {};
template <> struct SWideLoad<SPlainReader<float>> : std::true_type { using type = float; };
template <> struct SWideLoad<SPlainReader<double>> : std::true_type { using type = double; };
template <> struct SWideLoad<SPlainReader<std::uint16_t>> : std::true_type { using type = std::uint16_t; };
template <> struct SWideLoad<SPlainReader<std::int16_t>> : std::true_type { using type = std::int16_t; };

// Samples i to i + 3 as doubles.
template <class Read>
[[gnu::always_inline]] inline void LoadFour(Read read, const void* data, std::size_t i, SDoubles& v) {
    if constexpr (SWideLoad<Read>::value)
        LoadDoubles(static_cast<const typename SWideLoad<Read>::type*>(data) + i, v);
    else
        v = SDoubles{read(data, i), read(data, i + 1), read(data, i + 2), read(data, i + 3)};
}

// The pixels of a run in one row: count samples from sample from, their status bytes (when
// kStatus) and mask bytes (when kMasked; a pixel whose mask byte is zero is outside the region
// and adds +0, as one left out does).
struct SRun {
    const void* data;
    std::size_t from;
    std::uint32_t count;
    const std::uint8_t* status;
    const std::uint8_t* mask;
};

// The three terms of pixels i to i + 3 of a run, as lanes.
template <bool kMasked, bool kStatus, class Read>
[[gnu::always_inline]] inline void FourTerms(const SRun& run, Read read, std::uint32_t i, double shift,
                                             SDoubles (&x)[3]) {
    const SDoubles zero = {0, 0, 0, 0};
    SDoubles v;
    LoadFour(read, run.data, run.from + i, v);
    SLongs in = v == v;
    if constexpr (kStatus) {
        SLongs s;
        LoadLongs(run.status + i, s);
        in &= (s & kStatusExcluded) == 0;
    }
    if constexpr (kMasked) {
        SLongs m;
        LoadLongs(run.mask + i, m);
        in &= m != 0;
    }
    const SDoubles d = v - shift;
    x[0] = in ? v : zero;
    x[1] = in ? d : zero;
    x[2] = in ? d * d : zero;
}

// Walks a run four pixels at a time, handing take their three terms as lanes (lanes past the end
// hold +0).
template <bool kMasked, bool kStatus, class Read, class Take>
[[gnu::always_inline]] inline void ForEachTerms(const SRun& run, Read read, double shift, Take&& take) {
    std::uint32_t i = 0;
    for (; i + 4 <= run.count; i += 4) {
        SDoubles x[3];
        FourTerms<kMasked, kStatus>(run, read, i, shift, x);
        take(x);
    }
    for (; i < run.count; ++i) {
        const double v = read(run.data, run.from + i);
        const STerms t = PixelTerms(v, Counted<kMasked, kStatus>(v, run.status, run.mask, i), shift);
        const SDoubles x[3] = {{t.x[0], 0, 0, 0}, {t.x[1], 0, 0, 0}, {t.x[2], 0, 0, 0}};
        take(x);
    }
}

[[gnu::always_inline]] inline double LaneSum(const SDoubles& v) {
    return (v[0] + v[1]) + (v[2] + v[3]);
}

// The plain sums of a run's terms, in whatever order: estimates only.
template <bool kMasked, bool kStatus, class Read>
[[gnu::always_inline]] inline void AddTermsRoughly(const SRun& run, Read read, double shift,
                                                   std::array<double, 3>& sums) {
    SDoubles plain[3] = {};
    ForEachTerms<kMasked, kStatus>(
        run, read, shift, [&](const SDoubles(&x)[3]) __attribute__((always_inline)) {
            for (int q = 0; q < 3; ++q)
                plain[q] += x[q];
        });
    for (int q = 0; q < 3; ++q)
        sums[q] += LaneSum(plain[q]);
}

// The moves of a block whose sum q has half-way terms, from the rounded sum and bounds the lanes
// found with each half-way term rounded to even on its own. A half-way term lies exactly between
// two grid steps and rounds to the one that leaves the running sum even in grid steps, so what it
// adds depends on the sum's parity there, which follows from the parity of the sum before the
// block and of the steps taken since. The block's steps are walked once more for their parities,
// for either parity of the sum before it; each half-way term moves the sum by at most one step
// more or less than on its own, which widens the bounds by the count of them.
template <bool kMasked, bool kStatus, class Read>
[[gnu::always_inline]] inline void ResolveHalfway(const SRun& run, Read read, double shift, int q,
                                                  double scale, SBlockSums& out) {
    constexpr double kRound = 6755399441055744.0; // 1.5 * 2^52
    std::int64_t correction[2] = {0, 0};
    std::int64_t parity[2] = {0, 1};
    std::int64_t halfway = 0;
    // The parities of the steps taken since the last half-way term, lane by lane: between two
    // half-way terms only their sum's parity counts, whatever the order.
    SLongs odd = {0, 0, 0, 0};
    ForEachTerms<kMasked, kStatus>(
        run, read, shift, [&](const SDoubles(&x)[3]) __attribute__((always_inline)) {
            const SDoubles y = x[q] * scale;
            const SDoubles shifted = y + kRound;
            const SDoubles r = shifted - kRound;
            const SDoubles fraction = y - r;
            // The step's parity is the lowest bit of y + 1.5 * 2^52, which holds 2^51 + the step.
            SLongs bits;
            std::memcpy(&bits, &shifted, sizeof bits);
            const SLongs ties = (fraction == 0.5) | (fraction == -0.5);
            std::uint64_t lanes[4];
            std::memcpy(lanes, &ties, sizeof lanes);
            if ((lanes[0] | lanes[1] | lanes[2] | lanes[3]) == 0) {
                odd ^= bits & 1;
                return;
            }
            const std::int64_t since = (odd[0] ^ odd[1] ^ odd[2] ^ odd[3]) & 1;
            odd = SLongs{0, 0, 0, 0};
            parity[0] ^= since;
            parity[1] ^= since;
            for (int l = 0; l < 4; ++l) {
                const std::int64_t step = std::int64_t(r[l]);
                if (!ties[l]) {
                    parity[0] ^= step & 1;
                    parity[1] ^= step & 1;
                    continue;
                }
                // Between below and below + 1: the one that makes the sum even; on its own it took the
                // even one of the two, step.
                ++halfway;
                const std::int64_t below = fraction[l] > 0.0 ? step : step - 1;
                for (int p = 0; p < 2; ++p) {
                    const std::int64_t taken = ((parity[p] ^ below) & 1) == 0 ? below : below + 1;
                    correction[p] += taken - step;
                    parity[p] = 0;
                }
            }
        });
    const double rounded = out.rounded[q], up = out.up[q] + double(halfway),
                 down = out.down[q] - double(halfway);
    out.rounded[q] = rounded + double(correction[0]);
    out.up[q] = up;
    out.down[q] = down;
    out.odd[q] = {rounded + double(correction[1]), up, down};
}

// GCC takes the lane vectors below for uninitialised where a reader fills them one lane at a time
// (doubles, say) in the AVX2 form; every lane is set before it is read.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// The block's terms rounded to the grids of the binades the estimates lie in; the estimates then
// advance by the block's rounded sums. An estimate outside the usable binades (a sum at zero, say)
// rounds on the grid of binade 0 for the estimate's sake alone: rounding to any grid leaves each
// term within half a step of itself.
template <bool kMasked, bool kStatus, class Read>
[[gnu::always_inline]] inline void RoundBlock(const SRun& run, Read read, double shift,
                                              std::array<double, 3>& estimate, SBlockSums& out) {
    // 1.5 * 2^52: adding and taking it away rounds any |y| <= 2^51 to the nearest integer.
    constexpr double kRound = 6755399441055744.0;
    constexpr double kMostMoved = 1125899906842624.0; // 2^50
    bool gridded[3] = {};
    double steps[3] = {};
    for (int q = 0; q < 3; ++q) {
        const int k = BinadeOf(estimate[q]);
        gridded[q] = k != kNoBinade;
        const int binade = gridded[q] ? k : 0;
        out.binade[q] = std::int16_t(binade);
        steps[q] = Pow2(52 - binade);
    }
    if constexpr (kMasked) {
        // A run wholly outside the region adds +0 terms only: nothing moves, nothing lies half-way,
        // and the block is usable wherever its estimate has a grid, as the lanes below would find.
        if (!tyx::AnyByteSet(run.mask, run.count)) {
            for (int q = 0; q < 3; ++q) {
                out.up[q] = out.down[q] = out.rounded[q] = 0.0;
                out.usable[q] = gridded[q];
                out.halfway[q] = false;
                estimate[q] += out.rounded[q] * Pow2(out.binade[q] - 52);
            }
            return;
        }
    }
    const SDoubles scale[3] = {{steps[0], steps[0], steps[0], steps[0]},
                               {steps[1], steps[1], steps[1], steps[1]},
                               {steps[2], steps[2], steps[2], steps[2]}};
    SDoubles up[3] = {}, down[3] = {}, halfway[3] = {};
    const SLongs kMagnitude = {INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX};
    const SDoubles zero = {0, 0, 0, 0};
    ForEachTerms<kMasked, kStatus>(
        run, read, shift, [&](const SDoubles(&x)[3]) __attribute__((always_inline)) {
            for (int q = 0; q < 3; ++q) {
                const SDoubles y = x[q] * scale[q];
                const SDoubles r = (y + kRound) - kRound;
                // The squares are never negative: their rounded terms all go up. A NaN term (an
                // infinity less itself) is kept in up.
                if (q == 2) {
                    up[q] += r;
                } else {
                    up[q] += zero > r ? zero : r;
                    down[q] += zero < r ? zero : r;
                }
                SLongs fraction;
                const SDoubles f = y - r;
                std::memcpy(&fraction, &f, sizeof fraction);
                fraction &= kMagnitude;
                SDoubles size;
                std::memcpy(&size, &fraction, sizeof size);
                halfway[q] = halfway[q] > size ? halfway[q] : size;
            }
        });
    for (int q = 0; q < 3; ++q) {
        const SDoubles& h = halfway[q];
        const double u = LaneSum(up[q]), d = LaneSum(down[q]);
        out.up[q] = u;
        out.down[q] = d;
        out.rounded[q] = u + d;
        // Movements up to 2^50 each way keep every partial sum of the rounded terms exact (and
        // rule out terms the rounding trick cannot take, infinities and NaN among them); a
        // fraction of exactly one half is a half-way term.
        const double most = std::max(std::max(h[0], h[1]), std::max(h[2], h[3]));
        out.usable[q] = gridded[q] && u <= kMostMoved && d >= -kMostMoved && most <= 0.5;
        out.halfway[q] = out.usable[q] && most == 0.5;
        if (out.halfway[q])
            ResolveHalfway<kMasked, kStatus>(run, read, shift, q, steps[q], out);
        estimate[q] += out.rounded[q] * Pow2(out.binade[q] - 52);
    }
}

#pragma GCC diagnostic pop

// Joins the blocks of a band into one when, for a sum, each of them is usable in the same binade
// without half-way terms: every partial sum of the band then lies between the band's sums of
// positive and of negative rounded terms. A sum whose blocks differ is marked unusable in the
// band.
inline SBlockSums JoinBlocks(const SBlockSums* blocks, std::size_t count) {
    constexpr double kMostMoved = 1125899906842624.0; // 2^50
    SBlockSums band = {};
    for (int q = 0; q < 3; ++q) {
        bool usable = count != 0;
        double up = 0.0, down = 0.0;
        for (std::size_t i = 0; i < count && usable; ++i) {
            usable =
                blocks[i].usable[q] && !blocks[i].halfway[q] && blocks[i].binade[q] == blocks[0].binade[q];
            up += blocks[i].up[q];
            down += blocks[i].down[q];
        }
        band.usable[q] = usable && up <= kMostMoved && down >= -kMostMoved;
        band.binade[q] = count ? blocks[0].binade[q] : 0;
        band.up[q] = up;
        band.down[q] = down;
        band.rounded[q] = up + down;
    }
    return band;
}

// Adds the terms of sum q of a run to sum one after the other, as the one walk does.
template <bool kMasked, bool kStatus, class Read>
double AddTermsInOrder(const SRun& run, Read read, double shift, int q, double sum) {
    for (std::uint32_t i = 0; i < run.count; ++i) {
        const double v = read(run.data, run.from + i);
        sum += PixelTerms(v, Counted<kMasked, kStatus>(v, run.status, run.mask, i), shift).x[q];
    }
    return sum;
}

// Applies one block to the exact sum before it when the block fits: the sum lies in the binade
// the block was rounded for, and every partial sum of the block stays at least one grid step
// inside that binade, on the same side of zero. Answers false, leaving the sum, when the block
// must be added term by term.
inline bool ApplyBlock(double& sum, const SBlockSums& b, int q) {
    if (!b.usable[q] || BinadeOf(sum) != b.binade[q])
        return false;
    const int k = b.binade[q];
    constexpr double kLow = 4503599627370497.0;  // 2^52 + 1
    constexpr double kHigh = 9007199254740991.0; // 2^53 - 1
    // The sum in grid steps, and the lowest and highest the block's partial sums can reach (exact
    // below 2^53; a highest beyond the limit stays beyond it when rounded).
    const double units = sum * Pow2(52 - k);
    const bool odd = b.halfway[q] && (std::int64_t(units) & 1) != 0;
    const SBlockSums::SMove move = odd ? b.odd[q] : SBlockSums::SMove{b.rounded[q], b.up[q], b.down[q]};
    const double lowest = units + move.down, highest = units + move.up;
    const bool inside =
        units > 0.0 ? lowest >= kLow && highest <= kHigh : highest <= -kLow && lowest >= -kHigh;
    if (!inside)
        return false;
    sum += move.rounded * Pow2(k - 52);
    return true;
}

} // namespace tyx::reduce::detail

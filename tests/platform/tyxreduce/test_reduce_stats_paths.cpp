// The frame form of GetStats walks rows through a seeded loop once the first plain pixel is
// known; the sample form takes one sample at a time through the per-pixel step. Given the same
// pixels in row order both must answer the same figures bit for bit: a table of frames compares
// them. Large frames given parts to share out answer the same again, whatever order and however
// many threads run the parts: the sums go by rows in lanes, a fixed order of the pixels alone.
#include "tyx/ByteRuns.h"
#include "tyx/reduce/Roi.h"
#include "tyx/reduce/RoiMeasure.h"
#include "tyx/reduce/Stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tyx::reduce;
using tyx::STypedData;

// SmallSpotWithHoles: a disc too small a share of the rows for the sums to go in blocks, with a hole
// every ninth pixel, and below it rows holding only a pixel near either end. StaggeredRuns: one run
// of columns per row with holes, starting and ending at every place within an eight, some rows
// shorter than an eight and some empty.
enum EMask {
    NoMask,
    FullMask,
    RandomMask,
    SpotMask,
    RowsFromThree,
    FullRowsWithHoles,
    SmallSpotWithHoles,
    StaggeredRuns
};
// ScatteredExclusions: segmentation marks everywhere, and in every third row one excluded pixel,
// at a place that moves along the row and reaches both ends; the other rows exclude none.
enum EStatus { NoStatus, RandomStatus, FirstRowsExcluded, MarksOnly, ScatteredExclusions };
// How the samples are drawn: the common spread, or values that drive the shared-out sums to the
// cases where rounding is hard to reproduce out of order.
enum EValues {
    SpreadValues,       // -40 to 400
    WideIntegers,       // up to 2^41: the sums' ulps grow past 1 and a value often lies half-way
    AroundZero,         // both signs, drifting from below zero to above: the sums fall and come back to
                        // zero, crossing binades
    NearPowers,         // 2^30 plus a fine grid: every row's sums cross a power of two, with ties
    HugeSpikes,         // small values, and now and then 2^60 to 2^64 or 2^500 of either sign
    FloatSpikes,        // small values, and now and then 2^40 to 2^44 of either sign, all finite as
                        // floats: once a row holds one, its sums round by the order of its terms
    Subnormals,         // subnormal and tiny values: sums start subnormal and grow into the normals
    MostlyZeros,        // zeros of both signs with a few small values between
    FullRange,          // integers over their type's whole range
    Excursions,         // zeros but for a pair in each row that lifts the sum, just below 2^40, a few
                        // ulps over it and back: rounded in the binade above, the row adds other bits
    NegativeExcursions, // the same below zero
    HalfBinadeSteps,    // zeros but for a pair in each row that lifts the sum, 2^40, by half its
                        // binade and an ulp and takes the half away again
    HalfwayTerms,       // 1 + 2^-36 or 1 + 3 * 2^-36: while the sum lies in [2^17, 2^18) every term
                        // lies half-way between two of its steps
    SceneRamp,          // a ramp from 20 to 70 with a ripple and a hot spot, as a camera sees a
                        // scene: in floats, the squares' terms often lie half-way
    RowRecords,         // the spread, and in every row a new highest and a new lowest value, each
                        // many times along the row, its first places often excluded by the status
};

struct SCase {
    const char* name;
    tyx::EDataType type;
    std::uint32_t width, height, maskStride;
    EMask mask;
    EStatus status;
    bool withNans;
    // Floats only: some samples are +inf or -inf; all samples are at least -0 and the lower rows
    // hold zeros of both signs, the minimum; the first sample is NaN.
    bool withInfinities = false;
    bool nonNegative = false;
    bool nanFirst = false;
    EValues values = SpreadValues;
    // The pixels outside the mask lie beyond every region pixel, above or below by turns, further
    // out from row to row: only the region's own pixels may reach its extremes.
    bool outsideBeyond = false;
    // The pixels outside the mask are NaN: none may reach the figures or the sums.
    bool nanOutside = false;
};

const SCase kCases[] = {
    {"float, whole frame", tyx::Flt32, 37, 23, 37, NoMask, NoStatus, false},
    {"float, NaNs and status", tyx::Flt32, 41, 19, 41, NoMask, RandomStatus, true},
    {"float, full mask, wider stride", tyx::Flt32, 29, 17, 35, FullMask, NoStatus, true},
    {"float, sparse mask and status", tyx::Flt32, 53, 31, 56, RandomMask, RandomStatus, true},
    {"float, spot mask, first rows excluded", tyx::Flt32, 64, 40, 64, SpotMask, FirstRowsExcluded, false},
    {"float, region starts on row three", tyx::Flt32, 30, 12, 30, RowsFromThree, MarksOnly, true},
    {"uint16, whole frame, status", tyx::UInt16, 80, 20, 80, NoMask, RandomStatus, false},
    {"uint16, spot mask", tyx::UInt16, 33, 33, 40, SpotMask, NoStatus, false},
    {"int16, sparse mask, first rows excluded", tyx::Int16, 45, 15, 45, RandomMask, FirstRowsExcluded, false},
    {"double, sparse mask, marks only", tyx::Flt64, 27, 9, 27, RandomMask, MarksOnly, true},
    {"float, wide frame, infinities", tyx::Flt32, 643, 21, 643, NoMask, RandomStatus, true, true},
    {"float, full mask, zeros of both signs lowest", tyx::Flt32, 67, 25, 70, FullMask, NoStatus, false, false,
     true},
    {"float, full mask, zeros lowest, status", tyx::Flt32, 66, 25, 66, FullMask, RandomStatus, true, false,
     true},
    {"float, full rows with holes, infinities", tyx::Flt32, 50, 30, 52, FullRowsWithHoles, RandomStatus, true,
     true},
    {"float, first sample NaN, full mask", tyx::Flt32, 31, 13, 31, FullMask, NoStatus, true, false, false,
     true},
    {"double, whole frame, infinities, first NaN", tyx::Flt64, 39, 14, 39, NoMask, MarksOnly, true, true,
     false, true},
    {"uint16, full mask, status", tyx::UInt16, 641, 9, 641, FullMask, RandomStatus, false},
    {"float, records in every row, status", tyx::Flt32, 203, 24, 203, NoMask, RandomStatus, true, false,
     false, false, RowRecords},
    {"float, full mask, records in every row", tyx::Flt32, 77, 19, 80, FullMask, MarksOnly, false, false,
     false, false, RowRecords},
    {"float, full mask, scattered exclusions", tyx::Flt32, 61, 40, 64, FullMask, ScatteredExclusions, true,
     false, false, false, RowRecords},
    {"float, scattered exclusions, records in every row", tyx::Flt32, 37, 45, 37, NoMask, ScatteredExclusions,
     false, false, false, false, RowRecords},
    {"float, spot mask, records in every row, scattered exclusions", tyx::Flt32, 90, 40, 96, SpotMask,
     ScatteredExclusions, true, true, false, false, RowRecords},
    {"float, rows with holes, zeros of both signs lowest", tyx::Flt32, 75, 30, 75, FullRowsWithHoles,
     MarksOnly, true, false, true},
    {"uint16, full mask, scattered exclusions", tyx::UInt16, 45, 30, 45, FullMask, ScatteredExclusions,
     false},
    {"float, whole frame, infinities of both signs, marks only", tyx::Flt32, 203, 24, 203, NoMask, MarksOnly,
     false, true},
    {"float, staggered runs, NaNs under and outside the mask, status", tyx::Flt32, 83, 40, 88, StaggeredRuns,
     RandomStatus, true, true, false, false, SpreadValues, false, true},
    {"float, staggered runs, records in every row, scattered exclusions", tyx::Flt32, 150, 60, 150,
     StaggeredRuns, ScatteredExclusions, true, false, false, false, RowRecords},
    {"float, staggered runs, zeros of both signs lowest", tyx::Flt32, 90, 40, 90, StaggeredRuns, MarksOnly,
     false, false, true},
    {"float, staggered runs, the outside beyond, no status", tyx::Flt32, 77, 36, 80, StaggeredRuns, NoStatus,
     true, false, false, false, SpreadValues, true},
};

// Frames of many parts' worth of rows: the region's later rows are then shared out.
const SCase kLargeCases[] = {
    {"float, NaNs and status", tyx::Flt32, 320, 256, 320, NoMask, RandomStatus, true},
    {"float, full mask, wider stride, infinities", tyx::Flt32, 257, 300, 260, FullMask, RandomStatus, true,
     true},
    {"float, sparse mask and status", tyx::Flt32, 300, 250, 304, RandomMask, RandomStatus, true},
    {"float, spot mask, first rows excluded", tyx::Flt32, 400, 220, 400, SpotMask, FirstRowsExcluded, true},
    {"float, full rows with holes", tyx::Flt32, 199, 400, 201, FullRowsWithHoles, RandomStatus, true, true},
    {"float, zeros of both signs lowest, status", tyx::Flt32, 310, 260, 310, FullMask, RandomStatus, true,
     false, true},
    {"float, first sample NaN", tyx::Flt32, 640, 120, 640, NoMask, NoStatus, true, false, false, true},
    {"float, rows wider than a part", tyx::Flt32, 40000, 3, 40000, FullMask, RandomStatus, true},
    // Cut rows whose runs count their region pixels and add up their columns in several blocks.
    {"float, cut rows of many blocks of columns", tyx::Flt32, 70001, 3, 70004, RandomMask, RandomStatus,
     true},
    {"float, more rows than parts, uneven parts", tyx::Flt32, 4100, 47, 4100, FullRowsWithHoles, RandomStatus,
     true},
    {"float, small spot with holes, status, infinities", tyx::Flt32, 400, 220, 404, SmallSpotWithHoles,
     RandomStatus, true, true},
    {"float, small spot with holes, zeros of both signs lowest", tyx::Flt32, 400, 220, 400,
     SmallSpotWithHoles, MarksOnly, true, false, true},
    {"double, small spot with holes, first rows excluded", tyx::Flt64, 333, 260, 333, SmallSpotWithHoles,
     FirstRowsExcluded, true},
    {"uint16, small spot with holes", tyx::UInt16, 640, 200, 640, SmallSpotWithHoles, NoStatus, false},
    {"uint16, full mask, status", tyx::UInt16, 640, 128, 640, FullMask, RandomStatus, false},
    {"double, whole frame, marks only", tyx::Flt64, 333, 222, 333, NoMask, MarksOnly, true, true},
    {"float, records in every row, status", tyx::Flt32, 331, 260, 331, NoMask, RandomStatus, true, false,
     false, false, RowRecords},
    {"float, full mask, scattered exclusions, records in every row", tyx::Flt32, 320, 256, 320, FullMask,
     ScatteredExclusions, true, false, false, false, RowRecords},
    {"float, sparse mask, records in every row, status", tyx::Flt32, 333, 240, 336, RandomMask, RandomStatus,
     true, true, false, false, RowRecords},
    {"float, spot mask, scene ramp, the outside beyond", tyx::Flt32, 300, 200, 304, SpotMask, RandomStatus,
     true, false, false, false, SceneRamp, true},
    {"double, rows with holes, scene ramp, the outside beyond", tyx::Flt64, 200, 150, 200, FullRowsWithHoles,
     MarksOnly, false, false, false, false, SceneRamp, true},
    {"float, spot mask, records in every row, scattered exclusions", tyx::Flt32, 400, 220, 400, SpotMask,
     ScatteredExclusions, true, false, false, false, RowRecords},
    {"float, full mask, zeros of both signs lowest, wide rows", tyx::Flt32, 700, 130, 700, FullMask, NoStatus,
     false, false, true},
    {"float, staggered runs, scene ramp, NaNs outside", tyx::Flt32, 333, 260, 336, StaggeredRuns,
     RandomStatus, true, true, false, false, SceneRamp, false, true},
};

// Frames whose values stress the shared-out sums, each against the sample form.
const SCase kSumCases[] = {
    {"double, wide integers", tyx::Flt64, 320, 256, 320, NoMask, NoStatus, false, false, false, false,
     WideIntegers},
    {"double, wide integers, sparse mask, status, NaNs", tyx::Flt64, 300, 250, 304, RandomMask, RandomStatus,
     true, false, false, false, WideIntegers},
    {"double, around zero", tyx::Flt64, 320, 256, 320, NoMask, RandomStatus, false, false, false, false,
     AroundZero},
    {"double, around zero, small spot with holes", tyx::Flt64, 320, 256, 320, SmallSpotWithHoles,
     RandomStatus, true, false, false, false, AroundZero},
    {"float, a camera's scene, small spot with holes", tyx::Flt32, 640, 256, 640, SmallSpotWithHoles,
     RandomStatus, false, false, false, false, SceneRamp},
    {"float, around zero, NaNs, full mask", tyx::Flt32, 257, 300, 260, FullMask, RandomStatus, true, false,
     false, false, AroundZero},
    {"double, near powers of two", tyx::Flt64, 333, 222, 333, NoMask, NoStatus, false, false, false, false,
     NearPowers},
    {"double, near powers of two, rows with holes", tyx::Flt64, 199, 400, 201, FullRowsWithHoles,
     RandomStatus, true, false, false, false, NearPowers},
    {"float, near powers of two", tyx::Flt32, 640, 128, 640, NoMask, MarksOnly, false, false, false, false,
     NearPowers},
    {"double, huge spikes", tyx::Flt64, 320, 256, 320, NoMask, RandomStatus, false, false, false, false,
     HugeSpikes},
    {"float, huge spikes, infinities", tyx::Flt32, 320, 256, 320, SpotMask, RandomStatus, true, true, false,
     false, HugeSpikes},
    {"double, subnormals", tyx::Flt64, 320, 256, 320, NoMask, NoStatus, false, false, false, false,
     Subnormals},
    {"double, mostly zeros", tyx::Flt64, 320, 256, 320, NoMask, NoStatus, false, false, false, false,
     MostlyZeros},
    {"float, mostly zeros, NaNs, status", tyx::Flt32, 300, 250, 300, FullMask, RandomStatus, true, false,
     false, false, MostlyZeros},
    {"double, wide integers, rows wider than a part", tyx::Flt64, 40000, 4, 40000, NoMask, RandomStatus,
     false, false, false, false, WideIntegers},
    {"double, excursions over a power of two", tyx::Flt64, 320, 256, 320, NoMask, NoStatus, false, false,
     false, false, Excursions},
    {"double, excursions below minus a power of two", tyx::Flt64, 300, 250, 300, FullMask, RandomStatus,
     false, false, false, false, NegativeExcursions},
    {"double, steps of half a binade", tyx::Flt64, 320, 256, 320, NoMask, NoStatus, false, false, false,
     false, HalfBinadeSteps},
    {"int16, full range", tyx::Int16, 320, 256, 320, NoMask, RandomStatus, false, false, false, false,
     FullRange},
    {"uint16, full range, sparse mask", tyx::UInt16, 640, 128, 640, RandomMask, NoStatus, false, false, false,
     false, FullRange},
    {"double, every term half-way in a binade", tyx::Flt64, 640, 512, 640, NoMask, NoStatus, false, false,
     false, false, HalfwayTerms},
    {"float, a camera's scene, full mask, status", tyx::Flt32, 640, 256, 640, FullMask, RandomStatus, false,
     false, false, false, SceneRamp},
    {"float, a camera's scene, wide rows, marks only", tyx::Flt32, 700, 200, 700, NoMask, MarksOnly, false,
     false, false, false, SceneRamp},
    // Whole rows without exclusions: the floats of a camera's scene sum exactly in doubles in any
    // order, these do not.
    {"float, spikes, whole frame, marks only", tyx::Flt32, 700, 200, 700, NoMask, MarksOnly, false, false,
     false, false, FloatSpikes},
    // Rows the mask cuts take their sums beside their extremes: their order must hold there too.
    {"float, spikes, staggered runs", tyx::Flt32, 700, 200, 704, StaggeredRuns, NoStatus, false, false, false,
     false, FloatSpikes},
    {"float, spikes, staggered runs, status", tyx::Flt32, 640, 256, 640, StaggeredRuns, RandomStatus, true,
     false, false, false, FloatSpikes},
};

std::uint8_t MaskByte(const SCase& c, std::uint32_t x, std::uint32_t y, std::mt19937& random) {
    switch (c.mask) {
    case RandomMask:
        return random() % 4 == 0 ? std::uint8_t(1 + random() % 3) : 0;
    case SpotMask: {
        const double dx = double(x) - c.width / 2.0, dy = double(y) - c.height / 2.0;
        return dx * dx + dy * dy < double(c.width * c.width) / 9.0 ? 1 : 0;
    }
    case SmallSpotWithHoles: {
        const double dx = double(x) - c.width / 2.0, dy = double(y) - c.height / 2.0;
        const double r = c.height / 5.0;
        if (dx * dx + dy * dy < r * r)
            return x % 9 != 4 ? 1 : 0;
        return y > c.height * 3 / 4 && y % 4 == 0 && (x == 3 || x + 4 == c.width) ? 1 : 0;
    }
    case RowsFromThree:
        return y >= 3 && x % 5 != 0 ? 1 : 0;
    case FullRowsWithHoles:
        return y % 3 != 1 || x % 7 != 3 ? 1 : 0;
    case StaggeredRuns: {
        if (y % 6 == 5)
            return 0;
        const std::uint32_t from = 1 + (y * 5) % 19;
        const std::uint32_t end = y % 6 == 4 ? from + y % 9 : c.width - 1 - (y * 3) % 13;
        return x >= from && x < end && x % 11 != y % 11 ? 1 : 0;
    }
    default:
        return 1;
    }
}

std::uint8_t StatusByte(const SCase& c, std::uint32_t x, std::uint32_t y, std::mt19937& random) {
    switch (c.status) {
    case ScatteredExclusions:
        return y % 3 == 0 && x == (y / 3 * 37) % c.width ? kStatusOverRange | 0x08 : 0x10;
    case RandomStatus:
        return std::uint8_t(random() % 16);
    case FirstRowsExcluded:
        return y < c.height / 2 ? kStatusBadPixel : 0;
    case MarksOnly:
        return 0x18;
    default:
        return 0;
    }
}

// A value drawn as the case's values say (the spread for SpreadValues and FullRange), for a
// sample at position (0 to 1) in the frame.
double DrawValue(EValues values, double position, std::mt19937& random) {
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    // A uniform value in [0, 2^n).
    const auto bits = [&](int n) {
        const std::uint64_t high = random();
        return std::ldexp(double(high << 32 | random()), n - 64);
    };
    switch (values) {
    case WideIntegers:
        return std::floor(bits(41));
    case AroundZero:
        return unit(random) * std::ldexp(1.0, int(random() % 4) - 1) + 4.0 * (position - 0.5);
    case NearPowers:
        return 0x1p30 + std::floor(bits(20)) * 0x1p-10;
    case HugeSpikes: {
        const unsigned pick = random() % 600;
        const double sign = random() % 2 ? 1.0 : -1.0;
        return pick == 0  ? sign * 0x1p500
               : pick < 4 ? sign * std::ldexp(1.0 + random() % 16, 60)
                          : unit(random) + 50.0;
    }
    case FloatSpikes: {
        const double sign = random() % 2 ? 1.0 : -1.0;
        return random() % 150 == 0 ? sign * std::ldexp(1.0 + random() % 16, 40) : unit(random) + 50.0;
    }
    case Subnormals:
        return std::floor(bits(20)) * 0x1p-1074 * (random() % 3 == 0 ? 0x1p60 : 1.0);
    case MostlyZeros:
        return random() % 50 == 0 ? unit(random) : random() % 2 ? 0.0 : -0.0;
    case HalfwayTerms:
        return 1.0 + (random() % 2 ? 3.0 : 1.0) * 0x1p-36;
    case SceneRamp:
        return 20.0 + 50.0 * position + 7.0 * std::sin(97.0 * position) +
               60.0 * std::exp(-(position - 0.4) * (position - 0.4) / 0.001);
    default:
        return std::uniform_real_distribution<double>(-40.0, 400.0)(random);
    }
}

// Excursions: the first sample seeds the sum at 2^40 - 1000; row y lifts it at a place that
// moves along the row (across any blocks the sums are gathered in) by 1000 and three halves of
// the ulp above 2^40 (a tie there) and takes 1000 away on the next pixel. Half-binade steps seed
// 2^40 and lift it by 2^39 and its ulp, 2^51 + 1 ulps at once.
template <class T> std::vector<T> ExcursionSamples(const SCase& c) {
    const double sign = c.values == NegativeExcursions ? -1.0 : 1.0;
    const bool half = c.values == HalfBinadeSteps;
    const double seed = half ? 0x1p40 : 0x1p40 - 1000.0, step = half ? 0x1p39 : 1000.0;
    const double lift = half ? step + 0x1p-12 : step + 3 * 0x1p-13;
    std::vector<T> samples(std::size_t(c.width) * c.height, T(0));
    samples[0] = T(sign * seed);
    for (std::uint32_t y = 1; y < c.height; ++y) {
        const std::size_t x = (std::size_t(y) * 7) % (c.width - 1);
        samples[std::size_t(y) * c.width + x] = T(sign * lift);
        samples[std::size_t(y) * c.width + x + 1] = T(sign * -step);
    }
    return samples;
}

// Sample i of the frame as the given type; values straddle zero so that signs and -0 occur.
template <class T> std::vector<T> Samples(const SCase& c, std::mt19937& random) {
    if (c.values == Excursions || c.values == NegativeExcursions || c.values == HalfBinadeSteps)
        return ExcursionSamples<T>(c);
    std::vector<T> samples(std::size_t(c.width) * c.height);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        T& s = samples[i];
        double v = DrawValue(c.values, double(i) / double(samples.size()), random);
        if constexpr (std::is_floating_point_v<T>) {
            const unsigned pick = random() % 23;
            // Zeros from the middle row on, so that a later row brings the lowest value.
            if (c.nonNegative) {
                const bool lower = i / c.width >= c.height / 2;
                v = !lower                 ? std::fabs(v) + 1.0
                    : std::fabs(v) >= 40.0 ? std::fabs(v)
                    : random() % 2         ? 0.0
                                           : -0.0;
            }
            if (pick == 0 && c.withNans)
                v = std::nan("");
            else if (pick == 1 && (!c.nonNegative || i / c.width >= c.height / 2))
                v = -0.0;
            else if (pick == 2 && c.withInfinities)
                v = std::numeric_limits<double>::infinity();
            else if (pick == 3 && c.withInfinities)
                v = -std::numeric_limits<double>::infinity();
            // In the lower rows -0 comes first and +0 soon after, before any other zero of its
            // fourth or eighth neighbour: the first zero in row order is -0.
            const std::size_t x = i % c.width;
            if (c.nonNegative && i / c.width >= c.height / 2 && x <= 8)
                v = x == 1 ? -0.0 : x == 8 ? 0.0 : std::fabs(v) + 1.0;
            s = T(v);
        } else if (c.values == FullRange) {
            s = T(std::uniform_int_distribution<int>(std::numeric_limits<T>::lowest(),
                                                     std::numeric_limits<T>::max())(random));
        } else {
            s = T(std::llround(std::fabs(v)));
        }
    }
    if constexpr (std::is_floating_point_v<T>) {
        if (c.nanFirst)
            samples[0] = T(std::nan(""));
    }
    if (c.values == RowRecords) {
        // Every 29th pixel from a place that moves with the row holds the row's highest, every
        // 31st its lowest.
        for (std::uint32_t y = 0; y < c.height; ++y)
            for (std::uint32_t x = 0; x < c.width; ++x) {
                T& s = samples[std::size_t(y) * c.width + x];
                if (x % 29 == (y * 5) % 29)
                    s = T(1000.0 + y);
                else if (x % 31 == (y * 7) % 31)
                    s = T(-1000.0 - y);
            }
    }
    return samples;
}

template <class T>
std::vector<T> Gather(const std::vector<T>& frame, const std::vector<std::uint32_t>& indices) {
    std::vector<T> values;
    for (std::uint32_t i : indices)
        values.push_back(frame[i]);
    return values;
}

template <class T> bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

void ExpectSameFigures(const CStats& frame, const CStats& list) {
    EXPECT_TRUE(SameBits(frame.mean, list.mean));
    EXPECT_TRUE(SameBits(frame.sum, list.sum));
    EXPECT_TRUE(SameBits(frame.stdDev, list.stdDev));
    EXPECT_TRUE(SameBits(frame.minValue, list.minValue));
    EXPECT_TRUE(SameBits(frame.maxValue, list.maxValue));
    EXPECT_TRUE(SameBits(frame.rawMinValue, list.rawMinValue));
    EXPECT_TRUE(SameBits(frame.rawMaxValue, list.rawMaxValue));
    EXPECT_TRUE(SameBits(frame.centerValue, list.centerValue));
    EXPECT_EQ(frame.minPos, list.minPos);
    EXPECT_EQ(frame.maxPos, list.maxPos);
    EXPECT_EQ(frame.numPixels, list.numPixels);
    EXPECT_EQ(frame.numRawPixels, list.numRawPixels);
    EXPECT_EQ(frame.centerX, list.centerX);
    EXPECT_EQ(frame.centerY, list.centerY);
    EXPECT_EQ(frame.centerValid, list.centerValid);
    EXPECT_EQ(frame.left, list.left);
    EXPECT_EQ(frame.top, list.top);
    EXPECT_EQ(frame.right, list.right);
    EXPECT_EQ(frame.bottom, list.bottom);
    EXPECT_EQ(frame.lineExtent[0], list.lineExtent[0]);
    EXPECT_EQ(frame.lineExtent[1], list.lineExtent[1]);
}

// Runs the parts one after another, the first first.
void PartsInOrder(std::uint32_t count, const std::function<void(std::uint32_t)>& body) {
    for (std::uint32_t p = 0; p < count; ++p)
        body(p);
}

// Runs the parts one after another, the last first: the rows' sums are all taken before those of
// the first rows.
void PartsBackwards(std::uint32_t count, const std::function<void(std::uint32_t)>& body) {
    for (std::uint32_t p = count; p-- > 0;)
        body(p);
}

// Runs the other even parts, then the first, then the odd ones: a walk that takes the parts in turn
// meets every other one done before it and the others not yet begun.
void PartsEvenFirst(std::uint32_t count, const std::function<void(std::uint32_t)>& body) {
    for (std::uint32_t p = 2; p < count; p += 2)
        body(p);
    body(0);
    for (std::uint32_t p = 1; p < count; p += 2)
        body(p);
}

// Runs the parts on seven threads, each taking the next part not yet taken.
void PartsOnSevenThreads(std::uint32_t count, const std::function<void(std::uint32_t)>& body) {
    std::atomic<std::uint32_t> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 7; ++t)
        threads.emplace_back([&] {
            for (std::uint32_t p = next++; p < count; p = next++)
                body(p);
        });
    for (std::thread& thread : threads)
        thread.join();
}

template <class T> void CompareForms(const SCase& c, bool withParts = false) {
    std::mt19937 random(c.width * 131u + c.height);
    std::vector<T> frame = Samples<T>(c, random);
    std::vector<std::uint8_t> mask(std::size_t(c.maskStride) * c.height, 0);
    std::vector<std::uint8_t> status(std::size_t(c.width) * c.height);
    std::vector<std::uint32_t> indices;
    for (std::uint32_t y = 0; y < c.height; ++y) {
        for (std::uint32_t x = 0; x < c.width; ++x) {
            const std::uint8_t m = MaskByte(c, x, y, random);
            mask[std::size_t(y) * c.maskStride + x] = m;
            status[std::size_t(y) * c.width + x] = StatusByte(c, x, y, random);
            if (c.mask == NoMask || m)
                indices.push_back(y * c.width + x);
        }
    }
    if (c.outsideBeyond) {
        for (std::uint32_t y = 0; y < c.height; ++y)
            for (std::uint32_t x = 0; x < c.width; ++x)
                if (!mask[std::size_t(y) * c.maskStride + x])
                    frame[std::size_t(y) * c.width + x] = T(x % 2 ? 1e6 + y : -1e6 - y);
    }
    if constexpr (std::is_floating_point_v<T>) {
        if (c.nanOutside) {
            for (std::uint32_t y = 0; y < c.height; ++y)
                for (std::uint32_t x = 0; x < c.width; ++x)
                    if (!mask[std::size_t(y) * c.maskStride + x])
                        frame[std::size_t(y) * c.width + x] = T(std::nan(""));
        }
    }
    const std::uint8_t* maskData = c.mask == NoMask ? nullptr : mask.data();
    const std::uint8_t* statusData = c.status == NoStatus ? nullptr : status.data();
    std::vector<T> values = Gather(frame, indices);

    CStats byFrame, byList;
    const bool frameOk = GetStats(STypedData(frame.data(), c.type), c.width, c.height, maskData, c.maskStride,
                                  statusData, byFrame);
    const bool listOk = GetStats(STypedData(values.data(), c.type), nullptr, indices.data(),
                                 std::uint32_t(indices.size()), statusData, c.width, c.height, byList);
    ASSERT_TRUE(frameOk);
    ASSERT_EQ(frameOk, listOk);
    ExpectSameFigures(byFrame, byList);
    // Status bytes that exclude no pixel give the figures of the walk without status.
    if (statusData && std::none_of(status.begin(), status.end(),
                                   [](std::uint8_t b) { return (b & kStatusExcluded) != 0; })) {
        CStats withoutStatus;
        EXPECT_TRUE(GetStats(STypedData(frame.data(), c.type), c.width, c.height, maskData, c.maskStride,
                             nullptr, withoutStatus));
        ExpectSameFigures(withoutStatus, byList);
    }
    if (maskData) {
        // Started at the mask's first row holding a set byte and stopped after its last, as a mask's
        // maker tells them.
        const auto anySet = [&](std::uint32_t y) {
            return tyx::AnyByteSet(maskData + std::size_t(y) * c.maskStride, c.width);
        };
        std::uint32_t firstRow = 0, endRow = c.height;
        while (firstRow < c.height && !anySet(firstRow))
            ++firstRow;
        while (endRow > firstRow && !anySet(endRow - 1))
            --endRow;
        CStats fromFirst;
        EXPECT_TRUE(GetStats(STypedData(frame.data(), c.type), c.width, c.height, maskData, c.maskStride,
                             statusData, fromFirst,
                             withParts ? FStatsParts(PartsOnSevenThreads) : FStatsParts(), firstRow, endRow));
        ExpectSameFigures(fromFirst, byList);
    }
    if (!withParts)
        return;
    for (const FStatsParts& parts : {FStatsParts(PartsInOrder), FStatsParts(PartsBackwards),
                                     FStatsParts(PartsEvenFirst), FStatsParts(PartsOnSevenThreads)}) {
        CStats byParts;
        EXPECT_TRUE(GetStats(STypedData(frame.data(), c.type), c.width, c.height, maskData, c.maskStride,
                             statusData, byParts, parts));
        ExpectSameFigures(byParts, byList);
    }
}

template <class Cases> void CompareCases(const Cases& cases, bool withParts) {
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        switch (c.type) {
        case tyx::Flt32:
            CompareForms<float>(c, withParts);
            break;
        case tyx::Flt64:
            CompareForms<double>(c, withParts);
            break;
        case tyx::UInt16:
            CompareForms<std::uint16_t>(c, withParts);
            break;
        case tyx::Int16:
            CompareForms<std::int16_t>(c, withParts);
            break;
        default:
            FAIL() << "no sample type for the case";
        }
    }
}

TEST(ReduceStatsPaths, FrameFormMatchesTheSampleFormBitForBit) {
    CompareCases(kCases, false);
}

TEST(ReduceStatsPaths, SharedOutFrameFormMatchesTheSampleFormBitForBit) {
    CompareCases(kLargeCases, true);
}

// Shared out, the sums must still answer the sample form's bits on frames made to show any change
// of order: ties, sums crossing binades or zero, spikes, subnormals, zeros of both signs.
TEST(ReduceStatsPaths, SharedOutSumsMatchTheOneWalkOnHardValues) {
    CompareCases(kSumCases, true);
}

// Isotherm masks of float frames: each byte as the comparison of the sample, widened to double,
// with the limits says, for limits that fall between floats, on them, beyond the float range,
// infinite or NaN, over random samples with NaNs and infinities among them.
TEST(ReduceStatsPaths, FloatIsothermMaskMatchesTheDoubleComparison) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    const double between = double(1.5f) + std::ldexp(1.0, -40); // above 1.5f, below its next float
    const struct {
        const char* name;
        double lo, hi;
    } limits[] = {
        {"limits on floats", -3.25, 7.5},
        {"limits between floats", -between, between},
        {"limits just past floats", std::nextafter(double(-2.0f), -10.0), std::nextafter(double(2.0f), 10.0)},
        {"a band of one float", 1.5, 1.5},
        {"a band between two floats", double(1.5f) + 1e-12, double(1.5f) + 2e-12},
        {"limits beyond the float range", -1e300, 1e300},
        {"limits beyond the float range, above it", 1e300, 1e301},
        {"infinite limits", -std::numeric_limits<double>::infinity(),
         std::numeric_limits<double>::infinity()},
        {"largest floats", -double(std::numeric_limits<float>::max()),
         double(std::numeric_limits<float>::max())},
        {"NaN low limit", kNan, 5.0},
        {"NaN high limit", -5.0, kNan},
        {"empty band", 4.0, -4.0},
    };
    // Rows of two blocks of 32 samples, one of 16 and three more: each width of the mask's loops.
    constexpr std::uint32_t width = 83, height = 9, stride = 86;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-8.0f, 8.0f);
    std::vector<float> frame(std::size_t(width) * height);
    const float specials[] = {
        std::numeric_limits<float>::quiet_NaN(), kInf,  -kInf, 1.5f,  -1.5f,  std::nextafter(1.5f, 2.0f),
        std::numeric_limits<float>::max(),       -0.0f, 2.0f,  -2.0f, -3.25f, 7.5f};
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = i % 5 == 0 ? specials[(i / 5) % std::size(specials)] : value(random);
    for (const auto& l : limits) {
        for (const bool inverted : {false, true}) {
            SCOPED_TRACE(std::string(l.name) + (inverted ? ", inverted" : ""));
            std::vector<std::uint8_t> mask(std::size_t(stride) * height, 0xAA);
            std::uint32_t firstMarked = 0, endMarked = 0;
            ASSERT_TRUE(UpdateIsothermBitmask(STypedData(frame.data(), tyx::Flt32), width, height,
                                              mask.data(), stride, l.lo, l.hi, inverted, &firstMarked,
                                              &endMarked));
            std::uint32_t firstSet = height, endSet = 0;
            for (std::uint32_t y = height; y-- > 0;)
                if (std::find(mask.begin() + std::ptrdiff_t(y) * stride,
                              mask.begin() + std::ptrdiff_t(y) * stride + width,
                              1) != mask.begin() + std::ptrdiff_t(y) * stride + width) {
                    firstSet = y;
                    endSet = std::max(endSet, y + 1);
                }
            EXPECT_EQ(firstMarked, firstSet);
            EXPECT_EQ(endMarked, endSet);
            for (std::uint32_t y = 0; y < height; ++y) {
                for (std::uint32_t x = 0; x < stride; ++x) {
                    const std::uint8_t got = mask[std::size_t(y) * stride + x];
                    if (x >= width) {
                        EXPECT_EQ(got, 0xAA) << "padding at " << x << "," << y;
                        continue;
                    }
                    const double v = frame[std::size_t(y) * width + x];
                    const bool in = v >= l.lo && v <= l.hi;
                    EXPECT_EQ(got, (in != inverted) ? 1 : 0) << "sample " << v << " at " << x << "," << y;
                }
            }
        }
    }
}

// The image region is measured without reading its mask: frame after frame, with NaNs, infinities,
// zeros of both signs lowest and pixels excluded here and there or in whole rows, on one thread and
// shared out, its figures are those of the frame taken through its mask.
TEST(ReduceStatsPaths, ImageRegionMatchesTheWalkThroughItsMask) {
    constexpr std::uint32_t width = 203, height = 150;
    SRoi roi;
    roi.type = ROI_IMAGE;
    roi.SetImageSize(width, height);
    ASSERT_TRUE(MaskFitsFrame(roi, width, height));
    std::mt19937 random(11);
    const EStatus statuses[] = {RandomStatus, ScatteredExclusions, FirstRowsExcluded, MarksOnly};
    for (int frame = 0; frame < 8; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        SCase c{"",
                tyx::Flt32,
                width,
                height,
                width,
                FullMask,
                statuses[frame % 4],
                true,
                frame % 3 == 1,
                frame % 3 == 2,
                frame == 5,
                frame < 4 ? SpreadValues : RowRecords};
        const std::vector<float> samples = Samples<float>(c, random);
        std::vector<std::uint8_t> status(std::size_t(width) * height);
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x)
                status[std::size_t(y) * width + x] = StatusByte(c, x, y, random);
        const STypedData data(const_cast<float*>(samples.data()), tyx::Flt32);
        for (const FStatsParts& parts : {FStatsParts(), FStatsParts(PartsOnSevenThreads)}) {
            CStats byMask;
            ASSERT_TRUE(
                GetStats(data, width, height, roi.bitmask, roi.bitmaskStride, status.data(), byMask, parts));
            ASSERT_TRUE(MaskStats(data, width, height, status.data(), roi, parts));
            ExpectSameFigures(roi.stats, byMask);
        }
    }
}

} // namespace

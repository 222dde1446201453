#pragma once
// The loops of the region statistics that run on lane vectors: a float row's extremes and counts,
// and the lane sums of a run (SumTerms.h). They are built apart from the rest, with the compiler's
// straight-line vectoriser, which turns their lanes built element by element into widening loads.
// Each runs in a form built for AVX2 where the processor has it.
#include "SumTerms.h"

#include <array>
#include <cstdint>
#include <type_traits>

namespace tyx::reduce::detail {

// A frame as the statistics walk it: samples, an optional mask with its stride, optional status.
struct SFrame {
    const void* data;
    std::uint32_t width, height;
    const std::uint8_t* mask;
    std::uint32_t maskStride;
    const std::uint8_t* status;
};

// The run of pixels of row r from column x on (count of them).
template <bool kMasked, bool kStatus>
SRun RunOf(const SFrame& f, std::uint32_t r, std::uint32_t x, std::uint32_t count) {
    const std::size_t from = std::size_t(r) * f.width + x;
    return {f.data, from, count, kStatus ? f.status + from : nullptr,
            kMasked ? f.mask + std::size_t(r) * f.maskStride + x : nullptr};
}

// One extreme of a row with the first x that reached it, or -1 where the row did not beat the
// value it started from.
struct SRowExtreme {
    double value;
    std::int32_t at = -1;

    // Takes a candidate by the order better (less, or greater): a strictly better one replaces,
    // as does an equal one that comes first (zeros of both signs are equal).
    template <class Better> void Take(double v, std::int32_t x, Better better) {
        if (x >= 0 && (better(v, value) || (v == value && at >= 0 && x < at))) {
            value = v;
            at = x;
        }
    }
};

// What a walk over a row gathers: the four extremes with their first x (each a float value or an
// infinity in the lanes, so comparing them as floats compares them as doubles) and how many
// samples are kept and not NaN.
struct SRowFigures {
    SRowExtreme rawMin, rawMax, min, max;
    std::uint64_t plain = 0;
    // Of a walk with a mask: how many samples lie in it, and the sum of their columns from the
    // first sample walked.
    std::uint64_t inside = 0, columns = 0;
};

// The sample types whose runs' lane sums are built for AVX2 (RunSums); the others take the same
// lanes in Stats.cpp's own build.
template <class Read>
constexpr bool kWideSums =
    std::is_same_v<Read, SPlainReader<float>> || std::is_same_v<Read, SPlainReader<double>> ||
    std::is_same_v<Read, SPlainReader<std::uint16_t>> || std::is_same_v<Read, SPlainReader<std::int16_t>>;

// The figures of a float row, eight samples at a time, folded into figures. Answers how many
// samples it took, a multiple of eight; the caller takes the rest.
template <bool kStatus>
std::uint32_t FloatRowFigures(const float* row, const std::uint8_t* status, std::uint32_t width,
                              SRowFigures& figures);

// FloatRowFigures of the samples of a run of a row whose mask byte is non-zero (plain counts those
// that are also kept and not NaN), and in the same pass the run's lane sums by the shift, of all
// width samples, as RunLaneSums<true, kStatus> takes them, and how many of the taken samples lie
// in the mask with the sum of their columns in the run (figures' inside and columns). The run
// starts at a column divisible by kSumLanes.
template <bool kStatus>
std::uint32_t FloatMaskedRowFiguresAndSums(const float* row, const std::uint8_t* mask,
                                           const std::uint8_t* status, std::uint32_t width, double shift,
                                           SRowFigures& figures, std::array<double, 3>& sums);

// The figures and the lane sums of a float row of which every pixel lies in the region and none
// is excluded, in one pass over its samples. The row's raw and plain extremes are then reached by
// the same samples, so one search finds the first x of both. Answers false, with figures and sums
// left as they were, where the sums come out NaN: a NaN sample makes them so (as infinities of both
// signs in one lane may), and the caller then takes the row by FloatRowFigures and the lane sums
// that leave NaNs out. Otherwise every sample of the row is plain: figures take the first taken
// samples (a multiple of eight), as FloatRowFigures does, and sums are RunLaneSums' of the row.
bool FloatPlainRowFiguresAndSums(const float* row, std::uint32_t width, double shift, SRowFigures& figures,
                                 std::array<double, 3>& sums, std::uint32_t& taken);

// The isotherm mask bytes of float samples, 32 at a time where the processor has AVX2: byte x is
// 1 where low <= samples[x] <= high (NaN lies outside), swapped by flip (0 or 1). Answers how many
// it wrote, a multiple of 32 (none without AVX2), and ORs the bytes written into any.
std::uint32_t FloatBandRowWide(const float* samples, std::uint8_t* row, std::uint32_t width, float low,
                               float high, std::uint8_t flip, std::uint8_t& any);

// How a row of a region lies: cut by the mask (a zero mask byte among its width), or wholly in
// the region, with or without a status byte that excludes its pixel. Without a mask every row is
// whole; without status none excludes. One pass over both rows, 32 bytes at a time where the
// processor has AVX2, that stops at the first zero mask byte.
enum class ERowShape { Cut, Whole, WholeExcluding };

template <bool kMasked, bool kStatus>
ERowShape RowShape(const std::uint8_t* mask, const std::uint8_t* status, std::uint32_t width);

// RunLaneSums of a run of one of the kWideSums types.
template <bool kMasked, bool kStatus, bool kEvery, class Read>
std::array<double, 3> RunSums(const SRun& run, Read read, double shift);

} // namespace tyx::reduce::detail

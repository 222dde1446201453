#pragma once
// The four-lane bins of float and double samples on the linear rescaled axis of the equalising
// renderers, the plateau equaliser's eight-lane float bins and the eight-lane bin counts of the
// scale stage's frame histogram, built for processors with AVX2 (BinsAvx2.cpp is compiled for it
// alone and called only where the processor has it). Internal to the pipeline library.
#include <cstddef>
#include <cstdint>

namespace tyx::ir::detail {

// Whether the functions below, the detail-enhancing renderer's loops of DDEKernelsAvx2.h and the
// colouring of ColourAvx2.h and the segmentation marks of float frames may be called: the processor
// has AVX2 and the paths are not turned off.
bool UseAvx2Bins() noexcept;
// Turns the AVX2 paths off (false) or back on where the processor has AVX2, so that both paths can
// be compared on the same frames.
void SetAvx2Bins(bool on) noexcept;

// Counts the bins of values[k], for k from 0 to a multiple of 8 at most n, which it returns, into
// eight tables of bins words laid one after the other, lane j of each eight into table j, so that
// neighbours of the same bin do not wait on each other's stores. A table takes at most one value
// in eight: n below 8 * 65536 cannot make a count wrap. The bin is that of the plain rule, from the
// same float operations: q = (value - lo) / step, 0 when q is below 0 or not a number, bins - 1
// when it is bins or more, else q truncated.
std::size_t CountFloatBinsAvx2(const float* values, std::size_t n, float lo, float step, std::uint32_t bins,
                               std::uint16_t* tables) noexcept;
// The plateau equaliser's bins of float values on the linear axis, eight at a time, for k from 0
// to a multiple of 8 at most n, which it returns: bins[k] and one count in histogram each, first
// and last lowered and raised to the least and the greatest bin (left as they are when it returns
// 0). The same float operations as the four-lane loop: a NaN takes lo, others are held to lo..hi,
// (y - lo) * factor is truncated and held to 0..top (at most 65535), 0 outside the 32-bit range.
std::size_t FloatLinearBinsAvx2(const float* values, std::size_t n, float lo, float hi, float factor,
                                std::uint32_t top, std::uint16_t* bins, std::uint32_t* histogram,
                                std::uint32_t& first, std::uint32_t& last) noexcept;
// The frame histogram's bins of CountFloatBinsAvx2: its range's start and bin width, the bin count
// and the eight word tables the bins are counted into.
struct SFrameBins {
    float lo = 0.0f, step = 0.0f;
    std::uint32_t bins = 0;
    std::uint16_t* tables = nullptr;
};
// The same bins and counts, and each value's bin of frame counted into frame's tables as
// CountFloatBinsAvx2 counts it (n below 8 * 65536), in the same pass over the values.
std::size_t FloatLinearBinsAvx2(const float* values, std::size_t n, float lo, float hi, float factor,
                                std::uint32_t top, std::uint16_t* bins, std::uint32_t* histogram,
                                std::uint32_t& first, std::uint32_t& last, const SFrameBins& frame) noexcept;
// The linear renderer's palette indexes of float values, sixteen or eight at a time, for k from 0
// to a multiple of 8 at most n, which it returns: p = (the value widened to double - a) * gain, and
// out[k] = min(p, 255) truncated where p is above 0, else 0 (a NaN p too). p comes from the same
// IEEE operations in the same order as in its two-lane loop, so the indexes are the same bit for
// bit.
std::size_t FloatLinearIndexesAvx2(const float* values, std::size_t n, double a, double gain,
                                   std::uint8_t* out) noexcept;
// The same, and each value's bin of frame counted into frame's tables as CountFloatBinsAvx2 counts
// it (n below 8 * 65536), in the same pass over the values.
std::size_t FloatLinearIndexesAvx2(const float* values, std::size_t n, double a, double gain,
                                   std::uint8_t* out, const SFrameBins& frame) noexcept;
// out[k] = the bin of values[k] on the linear rescaled axis from a to b (a <= b, top at most 65535)
// for k from 0 to a multiple of 8 at most n, which it returns: the value widened to double, a NaN
// taking a, others held to a..b, (y - a) * factor held to 0..top and truncated, 0 when it is negative,
// not a number or infinite: the bins of SBinning::Bin, from its IEEE operations in its order but for
// the clamp, which may give a value equal to an end as the end with the other sign of zero, of the
// same bin.
std::size_t LinearBinsAvx2(const float* values, std::size_t n, double a, double b, double factor, double top,
                           std::uint16_t* out) noexcept;
std::size_t LinearBinsAvx2(const double* values, std::size_t n, double a, double b, double factor, double top,
                           std::uint16_t* out) noexcept;
// The same bins of float or double values, each also counted in histogram, with first and last
// lowered and raised to the least and the greatest bin (left as they are when it returns 0).
std::size_t LinearBinsAvx2(const float* values, std::size_t n, double a, double b, double factor, double top,
                           std::uint16_t* out, std::uint32_t* histogram, std::uint32_t& first,
                           std::uint32_t& last) noexcept;
std::size_t LinearBinsAvx2(const double* values, std::size_t n, double a, double b, double factor, double top,
                           std::uint16_t* out, std::uint32_t* histogram, std::uint32_t& first,
                           std::uint32_t& last) noexcept;

// The same, and each value's bin of frame counted into frame's tables as CountFloatBinsAvx2 counts
// it (n below 8 * 65536), in the same pass over the values.
std::size_t LinearBinsAvx2(const float* values, std::size_t n, double a, double b, double factor, double top,
                           std::uint16_t* out, std::uint32_t* histogram, std::uint32_t& first,
                           std::uint32_t& last, const SFrameBins& frame) noexcept;

// out[k] = the bin of values[k] by the direct rule (lower and upper whole numbers 0 to 65535) for
// k from 0 to a multiple of 8 at most n, which it returns, each counted in histogram, with first
// and last lowered and raised to the least and the greatest bin (left as they are when it returns
// 0): a NaN takes lower, others are truncated and held to lower..upper, so the bins are those of
// SBinning::Bin.
std::size_t DirectBinsAvx2(const double* values, std::size_t n, double lower, double upper,
                           std::uint16_t* out, std::uint32_t* histogram, std::uint32_t& first,
                           std::uint32_t& last) noexcept;

} // namespace tyx::ir::detail

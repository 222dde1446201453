#pragma once
// The four-lane bins of float and double samples on the linear rescaled axis of the equalising renderers,
// built for processors with AVX2 (BinsAvx2.cpp is compiled for it alone and called only where the
// processor has it). Internal to the pipeline library.
#include <cstddef>
#include <cstdint>

namespace tyx::ir::detail {

// Whether LinearBinsAvx2 and the detail-enhancing renderer's loops of DDEKernelsAvx2.h may be
// called: the processor has AVX2 and the paths are not turned off.
bool UseAvx2Bins() noexcept;
// Turns the AVX2 paths off (false) or back on where the processor has AVX2, so that both paths can
// be compared on the same frames.
void SetAvx2Bins(bool on) noexcept;

// out[k] = the bin of values[k] on the linear rescaled axis from a to b (a <= b, top at most 65535)
// for k from 0 to a multiple of 8 at most n, which it returns: the value widened to double, a NaN
// taking a, others held to a..b, (y - a) * factor held to 0..top and truncated, 0 when it is negative,
// not a number or infinite. The same IEEE operations as SBinning::Bin in the same order, so the
// bins are the same bit for bit.
std::size_t LinearBinsAvx2(const float* values, std::size_t n, double a, double b, double factor, double top,
                           std::uint16_t* out) noexcept;
std::size_t LinearBinsAvx2(const double* values, std::size_t n, double a, double b, double factor, double top,
                           std::uint16_t* out) noexcept;

} // namespace tyx::ir::detail

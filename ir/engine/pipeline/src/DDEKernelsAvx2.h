#pragma once
// The four-lane loops of the detail-enhancing renderer, built for processors with AVX2
// (DDEKernelsAvx2.cpp is compiled for it alone and called only where UseAvx2Bins() of BinsAvx2.h
// holds). Each lane does the IEEE operations of the plain loop in the same order, so the results
// are the same bit for bit; no fused multiply-add is used. Each returns where it stopped, at most
// end (or n): the caller finishes the rest with the plain loop. Internal to the pipeline library.
#include <cstddef>
#include <cstdint>

namespace tyx::ir::detail {

// dst[k] = (0 + taps[0][k] + taps[1][k] + ... + taps[count - 1][k]) / count, added in that order,
// for k from first on while four are left.
std::size_t BoxMeansAvx2(const double* const* taps, std::uint32_t count, std::size_t first, std::size_t end,
                         double* dst) noexcept;

// row[k] = double(src[k]), a NaN taking nanValue, for k from 0 on while four are left.
std::size_t WidenSamplesAvx2(const float* src, std::size_t n, double nanValue, double* row) noexcept;
std::size_t WidenSamplesAvx2(const std::uint16_t* src, std::size_t n, double nanValue, double* row) noexcept;

// The palette indexes of pixels begin to end while eight are left, as DetailIndexes
// (Equalisation.h) finds them: indexMap[bins[k]] + (sample - baseLayer[k]) * steps * gain,
// rounded half away from zero and held within 0 to 255; a NaN sample counts as low. indexMap
// holds the map's entries (at most 255) as bytes.
std::size_t DetailIndexesAvx2(std::uint8_t* image, const float* frame, const double* baseLayer,
                              const std::uint16_t* bins, const std::uint8_t* indexMap, std::size_t begin,
                              std::size_t end, double low, double steps, double gain) noexcept;
std::size_t DetailIndexesAvx2(std::uint8_t* image, const std::uint16_t* frame, const double* baseLayer,
                              const std::uint16_t* bins, const std::uint8_t* indexMap, std::size_t begin,
                              std::size_t end, double low, double steps, double gain) noexcept;

} // namespace tyx::ir::detail

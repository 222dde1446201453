#pragma once
// UpdateHistogram in its two passes: first the range, the bins' centre values and cleared counts;
// then the count of the pixels into the bins, which reads the image and writes the counts alone.
// Between them the centres are final, so that work which needs only them may run while the pixels
// are counted. Internal to the pipeline library.
#include "tyx/TypedBuffer.h"

#include <cstdint>

namespace tyx::ir::detail {

// What the count pass needs: whether pixels remain to be counted (not when the image has none to
// count, or when every bin already holds them all), and the range's start and bin width.
struct SHistogramRange {
    bool count = false;
    float lo = 0.0f, step = 0.0f;
};

// The first and second pass over a whole image of any element type UpdateHistogram takes, its range
// the counted pixels' own; the same arrays as UpdateHistogram gives once both have run.
SHistogramRange PrepareHistogram(tyx::STypedData image, std::uint32_t width, std::uint32_t height,
                                 std::uint32_t* counts, float* values, std::uint16_t bins);
void CountHistogram(const SHistogramRange& range, tyx::STypedData image, std::uint32_t width,
                    std::uint32_t height, std::uint32_t* counts, std::uint16_t bins);

} // namespace tyx::ir::detail

#pragma once
// Correction acquisitions made from given per-pixel averages and spans, for the tests, the probe
// and the benchmark of the NUC operations.
#include "tyx/ir/AcquireBuffers.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tyx::ir::test {

using AcquisitionPtr = std::unique_ptr<CCorrectionAcquireBuffer>;

inline AcquisitionPtr MakeAcquisition(std::uint16_t width, std::uint16_t height,
                                      const std::vector<double>& average,
                                      const std::vector<std::uint16_t>& span = {}, std::uint8_t preset = 0,
                                      std::uint32_t frames = 1) {
    AcquisitionPtr a(new CCorrectionAcquireBuffer);
    const std::uint32_t n = std::uint32_t{width} * height;
    a->preset = preset;
    a->width = width;
    a->height = height;
    a->numPixels = n;
    a->numFrames = frames;
    a->sum = new std::uint64_t[n]();
    a->min = new std::uint16_t[n]();
    a->max = new std::uint16_t[n]();
    a->span = new std::uint16_t[n]();
    a->average = new double[n]();
    for (std::uint32_t i = 0; i < n && i < average.size(); ++i)
        a->average[i] = average[i];
    for (std::uint32_t i = 0; i < n && i < span.size(); ++i)
        a->span[i] = span[i];
    return a;
}

inline AcquisitionPtr Uniform(std::uint16_t width, std::uint16_t height, double value,
                              std::uint8_t preset = 0) {
    return MakeAcquisition(width, height, std::vector<double>(std::size_t{width} * height, value), {},
                           preset);
}

} // namespace tyx::ir::test

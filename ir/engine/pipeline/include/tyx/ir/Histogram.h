#pragma once
// UpdateHistogram: pixel counts per bin and the value at the centre of each bin, over a whole
// image or the pixels that a mask selects, between the given range or the counted pixels' own
// minimum and maximum.
#include "tyx/TypedBuffer.h"

#include <cstdint>

// Inner member for one element type T; V is the value type of the centre array.
template <class T, class V>
void UpdateHistogram(const T* image, std::uint32_t width, std::uint32_t height, const std::uint8_t* mask,
                     std::uint32_t maskStride, std::uint32_t* counts, V* values, bool useRange, double min,
                     double max, std::uint16_t bins);

// Dispatches on the image's element type; UInt64, RGB and unknown types leave the arrays as they
// are, and so do an image without pixels and a mask that selects none.
template <class V>
void UpdateHistogram(tyx::STypedData image, std::uint32_t width, std::uint32_t height,
                     const std::uint8_t* mask, std::uint32_t maskStride, std::uint32_t* counts, V* values,
                     bool useRange, double min, double max, std::uint16_t bins);

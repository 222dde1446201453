#pragma once
// GetThickProfileData: the thick profile of an area ROI, one statistic of the ROI's pixels per
// image column (horizontal) or row (vertical) that holds at least one of them. `values` gets the
// statistics in column (row) order, `length` the numbers 1, 2, ... of the samples, so an empty
// column leaves no gap. Sums are taken in double in row-major order of the pixels and only the
// samples are rounded to V; a sample's standard deviation is the corrected two-pass one,
// sqrt((Q - S * S / n) / (n - 1)) over the deviations from its mean (NaN for one pixel).
//
// Preconditions of the frame forms: `data` holds width x height samples, and a given mask holds
// at least (height - 1) x maskStride + width bytes with maskStride >= width (a null mask takes
// every pixel). A statistic above 4 leaves both lists empty.
#include "tyx/TypedBuffer.h"
#include "tyxir/Export.h"
#include "tyxir/plots/LineProfileData.h"

#include <QList>

#include <cstdint>

// The profile of a frame of samples T through the mask.
template <class T, class V>
TYXIR_EXPORT void GetThickProfileData(const T* data, std::uint32_t width, std::uint32_t height,
                                      const std::uint8_t* mask, std::uint32_t maskStride, QList<V>& values,
                                      QList<V>& length, EThickProfileType type, EThickProfileStat stat);

// Dispatches on the frame's sample type; UInt64, the RGB types and a frame without samples leave
// both lists as they were.
template <class V>
TYXIR_EXPORT void GetThickProfileData(tyx::STypedData data, std::uint32_t width, std::uint32_t height,
                                      const std::uint8_t* mask, std::uint32_t maskStride, QList<V>& values,
                                      QList<V>& length, EThickProfileType type, EThickProfileStat stat);

// The profile of an ROI's own converted pixels: value roiValues[j] at pixel roiIndices[j]
// (y x width + x), in array order. A statistic above 4 leaves the lists as they were; an index
// outside the width x height frame (the pixels of an older frame size) leaves them empty.
template <class T, class V>
TYXIR_EXPORT void GetThickProfileData(const T* roiValues, const unsigned int* roiIndices, std::uint32_t count,
                                      std::uint32_t width, std::uint32_t height, QList<V>& values,
                                      QList<V>& length, EThickProfileType type, EThickProfileStat stat);

// The distances in cm that replace the sample numbers of a thick profile when the pixel size is
// known: n samples spread evenly over the n pixels they stand for, the first at 0 and the last at
// n x pixelSize. A single sample sits at 0.
TYXIR_EXPORT void ThickProfileDistances(QList<float>& length, double pixelSize);

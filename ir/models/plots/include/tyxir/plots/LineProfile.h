#pragma once
// GetLineProfileData: the profile of a line or multi-line ROI, one value per sample point, the
// points and their runs as SRoi::GetLineProfilePoints gives them (one run per segment, both end
// pixels included). A point outside the frame gives 0.
//
// `length` holds the 1-based sample numbers, or with lengthValid the distance of each sample from
// the start in cm: a segment of m samples and length L (tyx::reduce::SegmentLength between its
// first and last point, pixel sizes ihFov x distance and ivFov x distance) puts its samples at
// d + L x i / m, d being the length of the segments before it. Runs that reach past the points
// are cut at the last point, so every list entry belongs to a point.
#include "tyx/TypedBuffer.h"
#include "tyx/Types.h"
#include "tyxir/Export.h"

#include <QList>

#include <cstdint>

// The profile over a frame of samples T; the mask is accepted and not used, since the samples are
// the line's points whatever the mask says. Without points both lists but `values` keep their
// contents.
template <class T, class V>
TYXIR_EXPORT void
GetLineProfileData(const T* data, std::uint32_t width, std::uint32_t height, const std::uint8_t* mask,
                   std::uint32_t maskStride, const tyx::SPoint* points, std::uint32_t numPoints,
                   const unsigned int* counts, std::uint32_t numCounts, QList<V>& values, QList<V>& length,
                   bool lengthValid, double ihFov, double ivFov, double distance);

// Dispatches on the frame's sample type; UInt64, the RGB types and a frame without samples leave
// both lists as they were.
template <class V>
TYXIR_EXPORT void
GetLineProfileData(tyx::STypedData data, std::uint32_t width, std::uint32_t height, const std::uint8_t* mask,
                   std::uint32_t maskStride, const tyx::SPoint* points, std::uint32_t numPoints,
                   const unsigned int* counts, std::uint32_t numCounts, QList<V>& values, QList<V>& length,
                   bool lengthValid, double ihFov, double ivFov, double distance);

// The profile over an ROI's own converted pixels: the value of a point is roiValues[j] of the
// first j whose roiIndices[j] is the point's y x width + x, or 0. Without segments only `values`
// is emptied.
template <class T, class V>
TYXIR_EXPORT void GetLineProfileData(const T* roiValues, const unsigned int* roiIndices, std::uint32_t count,
                                     std::uint32_t width, std::uint32_t height, const tyx::SPoint* points,
                                     std::uint32_t numPoints, const unsigned int* counts,
                                     std::uint32_t numCounts, QList<V>& values, QList<V>& length,
                                     bool lengthValid, double ihFov, double ivFov, double distance);

#pragma once
// Per-pixel statistics over a masked region of a frame or over a list of samples, isotherm masks
// and the copying of listed pixels.
//
// Status bytes (one per pixel, from the conversion): bit 0 the value lies below the calibrated
// range, bit 1 above it, bit 2 the pixel is bad (replaced). The plain figures of CStats leave
// out pixels with any of these bits; the raw figures take every pixel of the region. Bits 3 and
// up (segmentation marks) never exclude a pixel.
#include "tyx/TypedBuffer.h"
#include "tyx/Types.h"
#include "tyx/reduce/Export.h"
#include "tyx/reduce/PixelStatus.h"

#include <cstdint>
#include <functional>

namespace tyx::reduce {

class TYXREDUCE_EXPORT CStats {
public:
    // Plain figures (bad and saturated pixels left out). The standard deviation is that of the
    // population. Positions are 0-based pixel coordinates of the first minimum and maximum in
    // row order; (-1, -1) when no pixel was taken.
    double mean = 0.0;
    double sum = 0.0;
    double stdDev = 0.0;
    double minValue = 0.0;
    double maxValue = 0.0;
    tyx::SPoint minPos{-1, -1};
    tyx::SPoint maxPos{-1, -1};
    // Raw figures: over every pixel of the region.
    double rawMinValue = 0.0;
    double rawMaxValue = 0.0;
    // Pixels taken into the plain figures, and pixels of the region.
    std::uint32_t numPixels = 0;
    std::uint32_t numRawPixels = 0;
    // Filled by the callers from the field of view: cm², cm, value x cm².
    double area = 0.0;
    double length = 0.0;
    double intensity = 0.0;
    // The value at the region's centre: the region pixel nearest to the mean position of its
    // pixels; centerValid is 0 when the region is empty.
    double centerValue = 0.0;
    bool fovValid = false;
    float centerX = 0.0f;
    float centerY = 0.0f;
    std::uint8_t centerValid = 0;
    double pixelArea = 0.0;
    // The bounding box of the region's pixels (inclusive); all -1 for an empty region.
    std::int32_t left = -1;
    std::int32_t top = -1;
    std::int32_t right = -1;
    std::int32_t bottom = -1;
    // Width and height of that box in pixels (0 for an empty region): the extents of a line.
    std::int32_t lineExtent[2] = {0, 0};

    void Clear() { *this = CStats(); }
};

// Statistics of the pixels of data (width x height samples, rows one after the other) whose mask
// byte at y * maskStride + x is non-zero; every pixel when mask is null. status may be null (no
// pixel excluded). RGB samples count as the mean of their channels. The fields filled by the
// callers (area, length, intensity, pixelArea, fovValid) are left as they were. False, with the
// figures cleared, for an empty or untyped frame or a region without pixels.
//
// The sums behind sum, mean and stdDev are added in a fixed order of the pixels: each row's pixels
// in eight lanes by column (column modulo 8), the lanes added pairwise, then the rows in order. The
// figures are therefore the same on every machine and for every way of sharing the work out.
//
// parts, when given, runs body(part) once for every part from 0 to count - 1, in any order and
// possibly at the same time on several threads, and returns when every call has returned; a body
// may itself call parts again. A large region's work is then shared out, with the same figures as
// without.
//
// With a mask, firstRow may tell that the mask rows before it hold no byte but 0, and endRow that
// those at or after it do (as its maker found while it wrote them): the walk then starts at
// firstRow and stops before endRow, with the same figures, and the later rows' parts share out
// only the rows before endRow.
using FStatsParts =
    std::function<void(std::uint32_t count, const std::function<void(std::uint32_t part)>& body)>;
TYXREDUCE_EXPORT bool GetStats(const tyx::STypedData& data, std::uint32_t width, std::uint32_t height,
                               const std::uint8_t* mask, std::uint32_t maskStride, const std::uint8_t* status,
                               CStats& stats, const FStatsParts& parts = {}, std::uint32_t firstRow = 0,
                               std::uint32_t endRow = 0xFFFFFFFFu);

// The same over count samples: values[i] (Flt32 or any other sample type) with the flags
// valueStatus[i] belongs to frame pixel indices[i] (y * width + x); frameStatus (per frame
// pixel) may also exclude it. Either status may be null. Samples whose index lies outside the
// frame are passed over. The sums take the samples by the same lanes, a row's lanes added when the
// samples move to another row: samples of a region's pixels in row order give the frame form's
// figures bit for bit.
TYXREDUCE_EXPORT bool GetStats(const tyx::STypedData& values, const std::uint8_t* valueStatus,
                               const std::uint32_t* indices, std::uint32_t count,
                               const std::uint8_t* frameStatus, std::uint32_t width, std::uint32_t height,
                               CStats& stats);

// Rebuilds an isotherm mask: byte y * maskStride + x is 1 when min <= value <= max, else 0; with
// inverted the two answers swap (the pixels outside the band). NaN values lie outside the band.
// False for an untyped frame, a null mask or a stride below the width. firstMarked, when given,
// gets the first row holding a 1 (height for none) once the mask is rebuilt, and endMarked one
// past the last (0 for none).
TYXREDUCE_EXPORT bool UpdateIsothermBitmask(const tyx::STypedData& data, std::uint32_t width,
                                            std::uint32_t height, std::uint8_t* mask,
                                            std::uint32_t maskStride, double min, double max, bool inverted,
                                            std::uint32_t* firstMarked = nullptr,
                                            std::uint32_t* endMarked = nullptr);

// Copies the listed pixels of source (and their status bytes, when both are given) into
// destination, converting each sample to destination's type. False for untyped data, and for an
// index at or past sourcePixels (nothing is written past the first bad index).
TYXREDUCE_EXPORT bool GetImageData(const tyx::STypedData& source, const std::uint8_t* sourceStatus,
                                   const tyx::STypedData& destination, std::uint8_t* destinationStatus,
                                   const std::uint32_t* indices, std::uint32_t count,
                                   std::uint32_t sourcePixels = 0xFFFFFFFFu);

} // namespace tyx::reduce

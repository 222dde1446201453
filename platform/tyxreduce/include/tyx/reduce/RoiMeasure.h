#pragma once
// The measurement of one region over a frame, shared by every layer that shows region figures:
// the value statistics (over the region's mask, or over its own converted samples), the size of a
// pixel at the object distance from the field of view, the region's area and area-weighted
// intensity, and the length of line and multi-line regions.
//
// Lengths scale each axis by the pixel size of that axis (x by the horizontal size, y by the
// vertical one), so that they stay right on cameras whose pixels are not square.
#include "tyx/TypedBuffer.h"
#include "tyx/reduce/Export.h"
#include "tyx/reduce/Roi.h"
#include "tyx/reduce/Stats.h"

#include <cstdint>

namespace tyx::reduce {

class CReduceObjectArray;

// What the size of a pixel depends on: the frame's field of view and object parameters.
struct TYXREDUCE_EXPORT SPixelGeometry {
    bool valid = false;    // field of view and object parameters both present and marked valid
    double ihFov = 0.0;    // horizontal IFOV, rad
    double ivFov = 0.0;    // vertical IFOV, rad
    double distance = 0.0; // the object parameters' distance, m
};

// The geometry from the records that belong to no preset. It takes no lock: a caller whose
// records another thread may rewrite holds the read lock around the call.
TYXREDUCE_EXPORT SPixelGeometry GetPixelGeometry(const CReduceObjectArray& objects);

// The edge lengths of one pixel of roi in cm (d * 100 * IFOV, d the region's own distance when it
// has one, else the frame's), and from them stats' pixelArea, area (numPixels * pixelArea) and
// intensity (pixelArea * sum) with length 0 and fovValid true. Without a valid geometry all of
// these are 0, fovValid false, and the answer false.
TYXREDUCE_EXPORT bool SetRoiArea(const SPixelGeometry& geometry, const SRoi& roi, CStats& stats,
                                 double& horizontalSize, double& verticalSize);

// The length in cm of a line region (from the extents of its pixels in stats) or of a
// multi-line region (segment by segment from its points); 0 for every other kind. An extent of a
// single pixel, or a segment step not clearly above one pixel, adds nothing.
TYXREDUCE_EXPORT double RoiLength(const SRoi& roi, const CStats& stats, double horizontalSize,
                                  double verticalSize);

// The length in cm of one segment from (x0, y0) to (x1, y1), with the pixel sizes above: each
// axis counts the pixels it spans (|to - from| + 1, rounded to single precision), and a count not
// clearly above one pixel adds nothing. The direction does not matter. Multi-line regions and
// the line profiles measure their segments with it.
TYXREDUCE_EXPORT double SegmentLength(double x0, double y0, double x1, double y1, double horizontalSize,
                                      double verticalSize);

// Whether roi's mask, in its own storage, is sized to a width x height frame (one byte per pixel,
// rows at bitmask + y * bitmaskStride), so that every frame pixel can be read and written.
TYXREDUCE_EXPORT bool MaskFitsFrame(const SRoi& roi, std::uint32_t width, std::uint32_t height);
// The same, sizing the mask to the frame first when it does not fit. False when there is no mask
// to be had (an empty frame): the mask must then be neither read nor written.
TYXREDUCE_EXPORT bool FitMaskToFrame(SRoi& roi, std::uint32_t width, std::uint32_t height);

// roi's statistics over frame (width x height samples) inside its mask (sized to the frame
// first), with the per-pixel status (may be null) leaving out saturated and bad pixels; cleared,
// and false, without a frame. firstRow and endRow as for GetStats.
TYXREDUCE_EXPORT bool MaskStats(const tyx::STypedData& frame, std::uint32_t width, std::uint32_t height,
                                const std::uint8_t* status, SRoi& roi, const FStatsParts& parts = {},
                                std::uint32_t firstRow = 0, std::uint32_t endRow = 0xFFFFFFFFu);

// roi's statistics: over its own converted samples (roiIndices, roiValues, roiStatus, with the
// centre from GetCenter) when ownObjParApplied, else as MaskStats.
TYXREDUCE_EXPORT void RoiStats(const tyx::STypedData& frame, std::uint32_t width, std::uint32_t height,
                               const std::uint8_t* status, SRoi& roi, const FStatsParts& parts = {});

// Statistics, area, intensity and length of a region that is not an isotherm.
TYXREDUCE_EXPORT void MeasureRoi(const tyx::STypedData& frame, std::uint32_t width, std::uint32_t height,
                                 const std::uint8_t* status, const SPixelGeometry& geometry, SRoi& roi,
                                 const FStatsParts& parts = {});
// Statistics over the mask, area and intensity of an isotherm (whose mask is built already);
// its length is 0. firstRow and endRow as for GetStats.
TYXREDUCE_EXPORT void MeasureIsotherm(const tyx::STypedData& frame, std::uint32_t width, std::uint32_t height,
                                      const std::uint8_t* status, const SPixelGeometry& geometry, SRoi& roi,
                                      const FStatsParts& parts = {}, std::uint32_t firstRow = 0,
                                      std::uint32_t endRow = 0xFFFFFFFFu);

} // namespace tyx::reduce

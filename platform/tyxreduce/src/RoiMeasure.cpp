/*
 * Measures regions on a frame: pixel statistics first, then physical area and length from the
 * camera's field of view and the object distance. MeasureRoi is the path for ordinary regions and
 * MeasureIsotherm the one for isotherms, which can be limited to a band of rows and get no length.
 * Both write into the region's own stats, and the order matters, since the area is computed from
 * the pixel count and sum that the statistics step leaves there. Before a mask is used it is
 * checked against the frame size and redrawn if it does not fit.
 */
#include "tyx/reduce/RoiMeasure.h"

#include "tyx/reduce/FOVReduceObject.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/ReduceObject.h"

#include <algorithm>
#include <cmath>

namespace tyx::reduce {
namespace {

// Microradians per radian.
constexpr double kMicro = 1000000.0;

// An extent of a single pixel adds nothing to a length.
double LineExtent(std::int32_t extent) {
    // The extent counts both end pixels, so a horizontal line with extents 10 and 1 measures ten
    // pixel widths and no height.
    return extent == 1 ? 0.0 : double(extent);
}

// One segment of a multi-line: the pixel count along one axis, rounded to single precision; a
// count that is not clearly above one pixel adds nothing.
double SegmentExtent(double from, double to) {
    // Works on the unrounded points: from 2.0 to 5.0 gives 4.0, while equal coordinates give 1.0
    // and so 0.
    const float e = float(std::fabs(to - from) + 1.0);
    return e > 1.0001f ? double(e) : 0.0;
}

} // namespace

SPixelGeometry GetPixelGeometry(const CReduceObjectArray& objects) {
    SPixelGeometry g;
    auto fov = objects.GetObjectByType<CFOVReduceObject>(IReduceObject::kNoPreset);
    auto parameters = objects.GetObjectByType<CObjectParametersReduceObject>(IReduceObject::kNoPreset);
    // Both objects must be present and valid, because a size needs the viewing angle as well as
    // the distance. The angles are turned from microradians into radians here, which SetRoiArea
    // expects.
    if (fov && fov->valid && parameters && parameters->valid) {
        g.valid = true;
        g.ihFov = fov->ihFov / kMicro;
        g.ivFov = fov->ivFov / kMicro;
        g.distance = double(parameters->distance);
    }
    return g;
}

// Expects numPixels and sum in stats to be filled already. The length is reset to 0 in every case
// and left for the caller to set. Without valid geometry all sizes become 0, so no values of an
// earlier frame remain.
bool SetRoiArea(const SPixelGeometry& geometry, const SRoi& roi, CStats& stats, double& horizontalSize,
                double& verticalSize) {
    stats.length = 0.0;
    if (!geometry.valid) {
        horizontalSize = verticalSize = 0.0;
        stats.pixelArea = stats.area = stats.intensity = 0.0;
        stats.fovValid = false;
        return false;
    }
    // A region with a distance of its own overrides the one for the whole scene.
    const double d = roi.useDistance ? roi.distance : geometry.distance;
    // d in m, the IFOV in rad: the sizes are in cm.
    horizontalSize = d * 100.0 * geometry.ihFov;
    verticalSize = d * 100.0 * geometry.ivFov;
    stats.pixelArea = verticalSize * horizontalSize;
    // At 2 m and 0.001 rad a pixel is 2 * 100 * 0.001 = 0.2 cm wide and high, so its area is 0.04
    // square cm and 25 pixels cover 1 square cm.
    stats.area = double(stats.numPixels) * stats.pixelArea;
    stats.intensity = stats.pixelArea * stats.sum;
    stats.fovValid = true;
    return true;
}

// A plain line takes its extents from stats, a multi-line sums its segments from the points, and
// other shapes have length 0. Extents of 4 and 3 with pixels of 1 cm give sqrt(16 + 9) = 5 cm.
double RoiLength(const SRoi& roi, const CStats& stats, double horizontalSize, double verticalSize) {
    if (roi.type == ROI_LINE) {
        const double a = LineExtent(stats.lineExtent[0]) * horizontalSize;
        const double b = LineExtent(stats.lineExtent[1]) * verticalSize;
        return std::sqrt(a * a + b * b);
    }
    double length = 0.0;
    if (roi.type == ROI_MULTI_LINE && roi.points.size() >= 2) {
        for (std::size_t i = 1; i < roi.points.size(); ++i) {
            const SRoiPoint& p = roi.points[i - 1];
            const SRoiPoint& q = roi.points[i];
            length += SegmentLength(p.x, p.y, q.x, q.y, horizontalSize, verticalSize);
        }
    }
    return length;
}

double SegmentLength(double x0, double y0, double x1, double y1, double horizontalSize, double verticalSize) {
    const double ex = SegmentExtent(x0, x1) * horizontalSize;
    const double ey = SegmentExtent(y0, y1) * verticalSize;
    return std::sqrt(ex * ex + ey * ey);
}

// Guards the reads of the mask. The last row needs only width bytes, not a full stride, hence
// (height - 1) * stride + width.
bool MaskFitsFrame(const SRoi& roi, std::uint32_t width, std::uint32_t height) {
    // Only the region's own storage has a known size.
    return width > 0 && height > 0 && roi.bitmask && roi.bitmask == roi.bitmaskStorage.data() &&
           roi.bitmaskWidth == std::int32_t(width) && roi.bitmaskHeight == std::int32_t(height) &&
           roi.bitmaskStride >= width &&
           roi.bitmaskStorage.size() >= std::size_t(height - 1) * roi.bitmaskStride + width;
}

// Redraws the mask only if it does not fit, then checks again, so true means that it can be read
// for this frame size.
bool FitMaskToFrame(SRoi& roi, std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0)
        return false;
    if (MaskFitsFrame(roi, width, height))
        return true;
    roi.SetImageSize(width, height);
    return MaskFitsFrame(roi, width, height);
}

bool MaskStats(const tyx::STypedData& frame, std::uint32_t width, std::uint32_t height,
               const std::uint8_t* status, SRoi& roi, const FStatsParts& parts, std::uint32_t firstRow,
               std::uint32_t endRow) {
    if (!frame.valid() || !FitMaskToFrame(roi, width, height)) {
        // Nothing to measure; the caller's size fields are set afterwards.
        roi.stats.Clear();
        return false;
    }
    // The image region holds every pixel, as its mask does: its rows are taken whole without
    // reading the mask.
    const std::uint8_t* mask = roi.type == ROI_IMAGE ? nullptr : roi.bitmask;
    // The mask pointer and stride must be taken after FitMaskToFrame, which may have replaced the
    // storage.
    GetStats(frame, width, height, mask, roi.bitmaskStride, status, roi.stats, parts, firstRow, endRow);
    return true;
}

void RoiStats(const tyx::STypedData& frame, std::uint32_t width, std::uint32_t height,
              const std::uint8_t* status, SRoi& roi, const FStatsParts& parts) {
    if (!roi.ownObjParApplied) {
        MaskStats(frame, width, height, status, roi, parts);
        return;
    }
    // Samples converted with the region's own emissivity or distance.
    const auto count = std::uint32_t(
        std::min<std::uint64_t>({roi.roiValues.size(), roi.roiIndices.size(), std::uint64_t(0xFFFFFFFFu)}));
    // The status bytes are used only if they reach as far as the samples; count is already cut to
    // the shorter of values and indices, so 100 values with 90 indices give 90.
    const std::uint8_t* sampleStatus = roi.roiStatus.size() >= count ? roi.roiStatus.data() : nullptr;
    GetStats(tyx::STypedData(roi.roiValues.data(), tyx::Flt32), sampleStatus, roi.roiIndices.data(), count,
             status, width, height, roi.stats);
    // The centre is copied from what the region already holds, so GetCenter has to have run for
    // these samples before.
    roi.stats.centerValue = roi.centerValue;
    roi.stats.centerValid = roi.centerValid;
    roi.stats.centerX = float(roi.centerPos[0]);
    roi.stats.centerY = float(roi.centerPos[1]);
}

void MeasureRoi(const tyx::STypedData& frame, std::uint32_t width, std::uint32_t height,
                const std::uint8_t* status, const SPixelGeometry& geometry, SRoi& roi,
                const FStatsParts& parts) {
    RoiStats(frame, width, height, status, roi, parts);
    double sh = 0.0, sv = 0.0;
    // SetRoiArea comes first because it supplies the pixel sizes and resets the length to 0, which
    // would wipe out a length set earlier.
    if (SetRoiArea(geometry, roi, roi.stats, sh, sv))
        roi.stats.length = RoiLength(roi, roi.stats, sh, sv);
}

void MeasureIsotherm(const tyx::STypedData& frame, std::uint32_t width, std::uint32_t height,
                     const std::uint8_t* status, const SPixelGeometry& geometry, SRoi& roi,
                     const FStatsParts& parts, std::uint32_t firstRow, std::uint32_t endRow) {
    // Goes straight to the mask statistics, without the branch in RoiStats for samples converted
    // with the region's own parameters.
    MaskStats(frame, width, height, status, roi, parts, firstRow, endRow);
    double sh = 0.0, sv = 0.0;
    SetRoiArea(geometry, roi, roi.stats, sh, sv);
}

} // namespace tyx::reduce

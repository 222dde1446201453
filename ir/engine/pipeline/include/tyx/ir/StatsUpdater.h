#pragma once
// tyx::ir::CStatsUpdater, the statistics stage: once per frame it computes the value statistics
// of every region that is not an isotherm (isotherms get theirs from the isotherm updater) and,
// when the frame carries a valid field of view and object parameters, the size of a pixel at the
// object distance, each region's area, the length of line regions and the area-weighted
// intensity. Region 0's raw minimum and maximum feed the value isotherms that follow the image.
//
// Used on the pipeline's thread only; it keeps no state between calls, and takes the read lock
// of the frame's reduce objects only while it fetches the field of view and object parameters.
#include "tyx/ImageData.h"
#include "tyx/String.h"
#include "tyx/Types.h"
#include "tyx/reduce/Roi.h"
#include "tyxir/Export.h"

#include <cstdint>

namespace tyx::ir {

class TYXIR_EXPORT CStatsUpdater {
public:
    CStatsUpdater(tyx::SImageData* imageData, tyx::reduce::CRoiList* rois);

    // Statistics of every region but the isotherms, in list order.
    void Update();
    // The same for region index; nothing for an isotherm or an index past the list.
    void Update(unsigned int index);

    // Writes the statistics of every region (isotherms included) as a text table to path; a path
    // that cannot be opened writes nothing.
    void Dump(tyx::CString path);

private:
    tyx::SImageData* m_imageData;
    tyx::reduce::CRoiList* m_rois;
};

// What the size of a pixel depends on, fetched once per update from the frame's reduce objects.
struct TYXIR_EXPORT SFrameGeometry {
    bool valid = false;     // field of view and object parameters both present and marked valid
    double ihFov = 0.0;     // horizontal IFOV, rad
    double ivFov = 0.0;     // vertical IFOV, rad
    double distance = 0.0;  // the object parameters' distance, m
};
TYXIR_EXPORT SFrameGeometry GetFrameGeometry(tyx::SImageData& imageData);

// The edge lengths of one pixel of roi in cm (d * 100 * IFOV, d the region's own distance when it
// has one, else the frame's), and from them stats' pixelArea, area (numPixels * pixelArea) and
// intensity (pixelArea * sum) with length 0 and fovValid true. Without a valid geometry all of
// these are 0, fovValid false, and the answer false.
TYXIR_EXPORT bool SetRoiArea(const SFrameGeometry& geometry, const tyx::reduce::SRoi& roi,
                             tyx::reduce::CStats& stats, double& horizontalSize, double& verticalSize);

// Whether roi's mask, in its own storage, is sized to a width x height frame (one byte per pixel,
// rows at bitmask + y * bitmaskStride), so that every frame pixel can be read and written.
TYXIR_EXPORT bool MaskFitsFrame(const tyx::reduce::SRoi& roi, std::uint32_t width, std::uint32_t height);
// The same, sizing the mask to the frame first when it does not fit. False when there is no mask
// to be had (an empty frame): the mask must then be neither read nor written.
TYXIR_EXPORT bool FitMaskToFrame(tyx::reduce::SRoi& roi, std::uint32_t width, std::uint32_t height);
// roi's statistics over the frame's final data inside its mask (sized to the frame first), with
// the per-pixel status leaving out saturated and bad pixels; cleared, and false, without a frame.
TYXIR_EXPORT bool MaskStats(tyx::SImageData& imageData, tyx::reduce::SRoi& roi);

// The value in the number format of its unit: radiance "%0.4e", temperature and object signal
// "%0.2f", counts and every other unit "%0.1f" (always with a '.' as decimal mark).
TYXIR_EXPORT tyx::CString FormatDouble(tyx::EUnit unit, double value);

} // namespace tyx::ir

#pragma once
// tyx::ir::CStatsUpdater, the statistics stage: once per frame it computes the value statistics
// of every region that is not an isotherm (isotherms get theirs from the isotherm updater) and,
// when the frame carries a valid field of view and object parameters, the size of a pixel at the
// object distance, each region's area, the length of line regions and the area-weighted
// intensity. Region 0's raw minimum and maximum feed the value isotherms that follow the image.
//
// Used on the pipeline's thread only; it keeps no state between calls, and takes the read lock
// of the frame's reduce objects only while it fetches the field of view and object parameters.
#include "tyx/String.h"
#include "tyx/Types.h"
#include "tyx/ir/ImageData.h"
#include "tyx/reduce/Roi.h"
#include "tyx/reduce/RoiMeasure.h"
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

// The size of a pixel's inputs from the frame's reduce objects, read under their read lock.
TYXIR_EXPORT tyx::reduce::SPixelGeometry GetFrameGeometry(tyx::SImageData& imageData);

// roi's statistics over the frame's final data (its own samples when ownObjParApplied, else its
// mask, sized to the frame first), with the per-pixel status leaving out saturated and bad pixels
// when it covers the frame, then its area, intensity and, for a line or multi-line, its length.
// An isotherm gets the statistics over its mask and its area, with length 0; where its mask rows
// before firstRow and from endRow on are known to hold no byte but 0, its walk goes over the rows
// between alone. Without a frame the statistics are cleared.
TYXIR_EXPORT void MeasureRoi(tyx::SImageData& imageData, const tyx::reduce::SPixelGeometry& geometry,
                             tyx::reduce::SRoi& roi, std::uint32_t firstRow = 0,
                             std::uint32_t endRow = 0xFFFFFFFFu);

// The value in the number format of its unit: radiance "%0.4e", temperature and object signal
// "%0.2f", counts and every other unit "%0.1f" (always with a '.' as decimal mark).
TYXIR_EXPORT tyx::CString FormatDouble(tyx::EUnit unit, double value);

} // namespace tyx::ir

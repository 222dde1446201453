#pragma once
// tyx::ir::CIsothermUpdater keeps the isotherm regions (type 7) of a document's region list up to
// date: per frame it rebuilds each isotherm's mask, the band limits that follow the image, the
// limits' positions on the current scale and the region's statistics and area; across a change
// of output unit it carries the limits of value isotherms from the old unit to the new one
// through the reducer's base unit.
//
// Kind 0, index isotherm: the band is a range of palette indexes of the scale updater's
// palette-index image. Kind 1, value isotherm: the band is a range of frame values kept per
// isotherm unit.
//
// Used on the pipeline's thread only; it takes no lock.
#include "tyx/ir/ImageData.h"
#include "tyx/ir/Reducer.h"
#include "tyx/ir/ScaleUpdater.h"
#include "tyx/ir/StatsUpdater.h"
#include "tyx/reduce/IsothermCarryOver.h"
#include "tyx/reduce/Roi.h"
#include "tyx/reduce/Units.h"
#include "tyxir/Export.h"

#include <cstdint>

namespace tyx::ir {

class TYXIR_EXPORT CIsothermUpdater {
public:
    enum UpdateScope : std::uint32_t {
        UpdateAll = 0,       // every isotherm
        UpdateIndexOnly = 1, // index isotherms (after a change of the scale settings)
        UpdateValueOnly = 2, // value isotherms
    };

    CIsothermUpdater(tyx::SImageData* imageData, tyx::reduce::CRoiList* rois, CScaleUpdater* scale,
                     CReducer* reducer);

    // Refreshes the isotherms in scope: mask, limits that follow the image, unset flag of the
    // current unit, positions on the scale, statistics and area.
    void Update(UpdateScope scope);
    // Refreshes the one isotherm at index, of either kind (mask, statistics, area); its unset
    // flag and scaled limits stay. Another type of region, or an index past the list: nothing.
    void Update(unsigned int index);

    // Around a change of output unit: PreChangeUnit with the old isotherm unit records the value
    // isotherms' limits in the base unit, PostChangeUnit with the new one (after the frame was
    // converted again) gives every value isotherm without limits in the new unit its limits.
    void PreChangeUnit(tyx::reduce::EIsothermUnit oldUnit);
    void PostChangeUnit(tyx::reduce::EIsothermUnit newUnit);

    // Marks every unit of every isotherm as holding no limits.
    void Reset();

private:
    tyx::reduce::EIsothermUnit FrameUnit() const;
    // The rows of a mask that may hold a set byte: none before first, none from end on.
    struct SMarkedRows {
        std::uint32_t first = 0, end = 0xFFFFFFFFu;
    };
    // The limits that follow the image and the mask of one isotherm, in the frame's unit u.
    // Answers the rows that may hold a set byte (all of them where that is not known).
    SMarkedRows BuildMask(tyx::reduce::SRoi& roi, tyx::reduce::EIsothermUnit u);
    // Statistics over the mask (whose rows outside marked hold no byte but 0), pixel area and
    // area.
    void MeasureRoi(tyx::reduce::SRoi& roi, const tyx::reduce::SPixelGeometry& geometry, SMarkedRows marked);

    tyx::SImageData* m_imageData;
    tyx::reduce::CRoiList* m_rois;
    CScaleUpdater* m_scale;
    CReducer* m_reducer;
    tyx::reduce::CIsothermCarryOver m_unitChange;
};

// A position on the 257-entry scale (0 at entry 0, 256 at entry 256, linear between entries and
// with the mean step outside) into a value, and back. Both answer a finite number for a finite
// argument, also on a scale with equal neighbours or of zero width.
TYXIR_EXPORT double ScaleToValue(double position, const double* scale);
TYXIR_EXPORT double ValueToScale(double value, const double* scale);

} // namespace tyx::ir

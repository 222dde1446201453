#pragma once
// The value of one ROI statistic symbol, read from whichever copy of the ROI a thread may read:
// a worker reads the record its pipeline rewrites, the GUI thread the copy its ROI model holds.
// Both go through this one switch, so the two threads cannot disagree on what a statistic means.
// Roi provides stats(), type(), useEmissivity(), emissivity(), useDistance(), distance(),
// isothermMin() and isothermMax().
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/Roi.h"
#include "tyx/reduce/Stats.h"
#include "tyxir/mfl/MeasSymbol.h"
#include "tyxir/mfl/MeasVar.h"

#include <cstdint>

namespace mfl {

// The statistics that ReadRoiStatistic may answer from the frame's object parameters (emiss and
// dist of an ROI without figures of its own); no other reads them.
constexpr bool RoiStatisticReadsParameters(std::uint32_t stat) {
    return stat == 10 || stat == 11;
}

// Writes statistic `stat` (its number in the language) of roi into value. False when the figure
// cannot be read now (an object parameter of a frame without any, an area without a field of
// view), value then untouched; false with value Undefined for a number outside the language.
// parameters are the frame's object parameters, null when the frame has none.
template <class Roi>
inline bool ReadRoiStatistic(const Roi& roi, std::uint32_t stat,
                             const tyx::reduce::CObjectParametersReduceObject* parameters, SMeasVar& value) {
    const tyx::reduce::CStats& s = roi.stats();
    // Isotherm and whole-image ROIs carry no object parameters of their own.
    const auto ownsParameters = [&] {
        const auto type = std::uint32_t(roi.type());
        return type != tyx::reduce::ROI_ISOTHERM && type != tyx::reduce::ROI_IMAGE;
    };
    double v = 0.0;
    switch (stat) {
    case 0: // mean, value
        v = s.mean;
        break;
    case 1: // min
        v = s.minValue;
        break;
    case 2: // minx
        v = s.minPos.x;
        break;
    case 3: // miny
        v = s.minPos.y;
        break;
    case 4: // max
        v = s.maxValue;
        break;
    case 5: // maxx
        v = s.maxPos.x;
        break;
    case 6: // maxy
        v = s.maxPos.y;
        break;
    case 7: // sum
        v = s.sum;
        break;
    case 8: // stddev
        v = s.stdDev;
        break;
    case 9: // numpixels
        v = s.numPixels;
        break;
    case 10: // emiss
        if (ownsParameters() && roi.useEmissivity())
            v = roi.emissivity();
        else if (parameters)
            v = double(parameters->emissivity);
        else
            return false;
        break;
    case 11: // dist
        if (ownsParameters() && roi.useDistance())
            v = roi.distance();
        else if (parameters)
            v = double(parameters->distance);
        else
            return false;
        break;
    case 12: // area
        if (!s.fovValid)
            return false;
        v = s.area;
        break;
    case 13: // pixelarea
        if (!s.fovValid)
            return false;
        v = s.pixelArea;
        break;
    case 14: // isomin
        v = roi.isothermMin();
        break;
    case 15: // isomax
        v = roi.isothermMax();
        break;
    case 16: // x
    case 20: // centerx
        v = s.centerX;
        break;
    case 17: // y
    case 21: // centery
        v = s.centerY;
        break;
    case 18: // length
        if (!s.fovValid)
            return false;
        v = s.length;
        break;
    case 19: // center
        v = s.centerValue;
        break;
    default:
        static_assert(kRoiStatCount == 22, "every statistic of the language has its case");
        value = SMeasVar::undefined();
        return false;
    }
    value = SMeasVar::number(v);
    return true;
}

} // namespace mfl

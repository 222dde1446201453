#include "tyx/ir/DataRange.h"

#include <cmath>

namespace tyx::ir {

using tyx::reduce::EIsothermUnit;

void DataRange::Reset() {
    for (unsigned int i = 0; i < kUnits; ++i) {
        unset[i] = true;
        minimum[i] = 0.0;
        maximum[i] = 0.0;
    }
    scaledMin = 0.0;
    scaledMax = 1.0;
    basePresetMin = 0;
    basePresetMax = 0;
    baseMin = 0.0f;
    baseMax = 0.0f;
    hasBase = false;
}

bool DataRange::GetRange(EIsothermUnit unit, double& min, double& max) const {
    return GetUnitRange(unset, minimum, maximum, unit, min, max);
}

bool DataRange::IsSet(EIsothermUnit unit) const {
    if (!Valid(unit))
        return false;
    if (!unset[unit])
        return true;
    if (tyx::reduce::IsTemperatureIsothermUnit(unit))
        for (unsigned int u = tyx::reduce::IsoCelsius; u <= tyx::reduce::IsoRankine; ++u)
            if (!unset[u])
                return true;
    return false;
}

void DataRange::SetRange(EIsothermUnit unit, double min, double max, bool invalidateOthers) {
    if (!Valid(unit))
        return;
    if (minimum[unit] == min && maximum[unit] == max)
        return;
    minimum[unit] = min;
    maximum[unit] = max;
    unset[unit] = false;
    if (invalidateOthers)
        for (unsigned int u = 0; u < kUnits; ++u)
            if (u != unit)
                unset[u] = true;
}

void DataRange::Store(EIsothermUnit unit, double min, double max) {
    if (!Valid(unit) || (minimum[unit] == min && maximum[unit] == max))
        return;
    minimum[unit] = min;
    maximum[unit] = max;
    unset[unit] = false;
}

bool DataRange::UpdateScaled(EIsothermUnit unit, double imageMin, double imageMax) {
    double min = 0, max = 0;
    if (!GetRange(unit, min, max))
        return false;
    const double span = imageMax - imageMin;
    if (span == 0.0 || !std::isfinite(span)) {
        // A uniform image has no width to measure a fraction against; keep finite fractions.
        scaledMin = 0.0;
        scaledMax = 1.0;
        return true;
    }
    scaledMin = (min - imageMin) / span;
    scaledMax = (max - imageMin) / span;
    return true;
}

void DataRange::SetRangeFromScaled(EIsothermUnit unit, double imageMin, double imageMax) {
    if (!Valid(unit))
        return;
    const double span = imageMax - imageMin;
    minimum[unit] = scaledMin * span + imageMin;
    maximum[unit] = scaledMax * span + imageMin;
    unset[unit] = false;
}

} // namespace tyx::ir

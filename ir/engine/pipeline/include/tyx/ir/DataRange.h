#pragma once
// tyx::ir::DataRange: a value range kept once per isotherm unit, with the four temperature scales
// derived from one another, and the same range as fractions of the image's value range so that
// it can be rebuilt in a unit that holds nothing. The unit-change operations take the pipeline
// as a template argument (anything with the pipeline's conversion operations will do).
#include "tyx/Math.h"
#include "tyx/TypedBuffer.h"
#include "tyx/reduce/IsothermCarryOver.h"
#include "tyx/reduce/Units.h"
#include "tyxir/Export.h"

#include <cstdint>

namespace tyx::ir {

// The bounds of one unit from per-unit arrays, shared with the camera object's isotherms.
using tyx::reduce::GetUnitRange;

class TYXIR_EXPORT DataRange {
public:
    static constexpr unsigned int kUnits = tyx::reduce::kIsothermUnitCount;

    bool unset[kUnits];
    double minimum[kUnits];
    double maximum[kUnits];
    double scaledMin;
    double scaledMax;
    std::uint8_t basePresetMin;
    std::uint8_t basePresetMax;
    float baseMin;
    float baseMax;
    bool hasBase;

    DataRange() { Reset(); }
    void Reset();

    // The bounds of the unit; true when they are real. A temperature unit without a value of its
    // own answers the first set temperature unit converted to its scale. A unit outside 0 to 7
    // answers false and 0 to 0.
    bool GetRange(tyx::reduce::EIsothermUnit unit, double& min, double& max) const;
    bool IsSet(tyx::reduce::EIsothermUnit unit) const;
    void SetRange(tyx::reduce::EIsothermUnit unit, double min, double max, bool invalidateOthers);

    void GetScaled(double& min, double& max) const {
        min = scaledMin;
        max = scaledMax;
    }
    void SetScaled(double min, double max) {
        scaledMin = min;
        scaledMax = max;
    }
    // Recomputes the fractions from the unit's range within [imageMin, imageMax]. An image range
    // of zero width gives the fractions 0 and 1 (the range then spans the whole image).
    bool UpdateScaled(tyx::reduce::EIsothermUnit unit, double imageMin, double imageMax);
    void SetRangeFromScaled(tyx::reduce::EIsothermUnit unit, double imageMin, double imageMax);

    template <class TPipeline> bool SetRangeFromBase(TPipeline& pipeline, tyx::reduce::EIsothermUnit unit);
    template <class TPipeline> void PreChangeUnit(TPipeline& pipeline, tyx::reduce::EIsothermUnit oldUnit);
    template <class TPipeline> void PostChangeUnit(TPipeline& pipeline, tyx::reduce::EIsothermUnit newUnit);

private:
    static bool Valid(tyx::reduce::EIsothermUnit unit) { return unsigned(unit) < kUnits; }
    // Stores the bounds and marks the unit set, unless they equal the stored ones already.
    void Store(tyx::reduce::EIsothermUnit unit, double min, double max);
};

template <class TPipeline>
bool DataRange::SetRangeFromBase(TPipeline& pipeline, tyx::reduce::EIsothermUnit unit) {
    if (!Valid(unit))
        return false;
    const auto base =
        tyx::reduce::DataUnitToIsothermUnit(pipeline.baseUnit(), pipeline.baseTemperatureType());
    double min = 0, max = 0;
    if (!GetRange(base, min, max))
        return false;
    float outMin = float(min), outMax = float(max);
    unsigned char presetOut = 0;
    pipeline.BaseToOutput(float(min), outMin, presetOut, 255);
    pipeline.BaseToOutput(float(max), outMax, presetOut, 255);
    Store(unit, double(outMin), double(outMax));
    return true;
}

template <class TPipeline>
void DataRange::PreChangeUnit(TPipeline& pipeline, tyx::reduce::EIsothermUnit oldUnit) {
    double min = 0, max = 0;
    if (!pipeline.isReversable() || !GetRange(oldUnit, min, max)) {
        hasBase = false;
        return;
    }
    unsigned char presetOut = 0;
    basePresetMin = pipeline.GuessPresetFromOutput(float(min));
    basePresetMax = pipeline.GuessPresetFromOutput(float(max));
    // A failed conversion leaves the bound as it was given, never an unconverted leftover.
    baseMin = float(min);
    baseMax = float(max);
    pipeline.OutputToBase(float(min), baseMin, presetOut, basePresetMin);
    pipeline.OutputToBase(float(max), baseMax, presetOut, basePresetMax);
    hasBase = true;
}

template <class TPipeline>
void DataRange::PostChangeUnit(TPipeline& pipeline, tyx::reduce::EIsothermUnit newUnit) {
    if (!Valid(newUnit) || IsSet(newUnit))
        return;
    if (hasBase) {
        float outMin = baseMin, outMax = baseMax;
        unsigned char presetOut = 0;
        pipeline.BaseToOutput(baseMin, outMin, presetOut, basePresetMin);
        pipeline.BaseToOutput(baseMax, outMax, presetOut, basePresetMax);
        Store(newUnit, double(outMin), double(outMax));
        return;
    }
    if (SetRangeFromBase(pipeline, newUnit))
        return;
    double imageMin = 0, imageMax = 0;
    tyx::MinMax(pipeline.final(), std::uint32_t(pipeline.width()) * std::uint32_t(pipeline.height()),
                imageMin, imageMax);
    SetRangeFromScaled(newUnit, imageMin, imageMax);
}

} // namespace tyx::ir

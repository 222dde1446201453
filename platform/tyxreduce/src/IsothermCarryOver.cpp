#include "tyx/reduce/IsothermCarryOver.h"

#include "tyx/Math.h"
#include "tyx/reduce/ConvertContext.h"

namespace tyx::reduce {

bool GetUnitRange(const bool* unset, const double* minimum, const double* maximum, EIsothermUnit unit,
                  double& min, double& max) {
    if (unsigned(unit) >= kIsothermUnitCount) {
        min = max = 0.0;
        return false;
    }
    if (IsTemperatureIsothermUnit(unit) && unset[unit]) {
        for (unsigned int u = IsoCelsius; u <= IsoRankine; ++u) {
            if (unset[u])
                continue;
            const auto from = IsotherUnitToTempType(EIsothermUnit(u));
            const auto to = IsotherUnitToTempType(unit);
            min = minimum[u];
            max = maximum[u];
            tyx::CMath::ConvertTemperature(&min, 1, from, to);
            tyx::CMath::ConvertTemperature(&max, 1, from, to);
            return true;
        }
    }
    min = minimum[unit];
    max = maximum[unit];
    return !unset[unit];
}

bool CConvertContextConversion::isReversable() {
    return m_context.isReversable();
}

unsigned char CConvertContextConversion::GuessPresetFromOutput(float value) {
    return m_context.GuessPresetFromOutput(value);
}

bool CConvertContextConversion::OutputToBase(float value, float& out, unsigned char& presetOut,
                                             unsigned char presetIn) {
    return m_context.ConvertBack(value, out, presetOut, presetIn);
}

bool CConvertContextConversion::BaseToOutput(float value, float& out, unsigned char& presetOut,
                                             unsigned char presetIn) {
    return m_context.Convert(value, out, presetOut, presetIn);
}

namespace {

bool IsValueIsotherm(const SRoiPtr& roi) {
    return roi && roi->type == ROI_ISOTHERM && roi->isoKind == 1;
}

} // namespace

void CIsothermCarryOver::Record(const CRoiList& rois, EIsothermUnit oldUnit,
                                IIsothermConversion& conversion) {
    m_records.clear();
    if (oldUnit >= kIsothermUnitCount)
        return;
    const bool reversible = conversion.isReversable();
    for (const SRoiPtr& roi : rois) {
        if (!IsValueIsotherm(roi))
            continue;
        SRecord& record = m_records[roi.get()];
        record = SRecord();
        if (!reversible)
            continue;

        // The limits in the old unit; a temperature scale without limits borrows those of the
        // first scale that has them.
        double limits[2] = {0.0, 0.0};
        if (!GetUnitRange(roi->isoDirty, roi->isoMin, roi->isoMax, oldUnit, limits[0], limits[1]))
            continue;

        const float minOut = float(limits[0]), maxOut = float(limits[1]);
        const unsigned char minGuess = conversion.GuessPresetFromOutput(minOut);
        const unsigned char maxGuess = conversion.GuessPresetFromOutput(maxOut);
        record.valid = conversion.OutputToBase(minOut, record.minBase, record.minPreset, minGuess) &&
                       conversion.OutputToBase(maxOut, record.maxBase, record.maxPreset, maxGuess);
    }
}

bool CIsothermCarryOver::Restore(SRoi& roi, EIsothermUnit newUnit, IIsothermConversion& conversion) const {
    if (newUnit >= kIsothermUnitCount)
        return false;
    const auto it = m_records.find(&roi);
    if (it == m_records.end() || !it->second.valid)
        return false;
    const SRecord& record = it->second;
    float minOut = 0.0f, maxOut = 0.0f;
    unsigned char preset = 0;
    if (!conversion.BaseToOutput(record.minBase, minOut, preset, record.minPreset) ||
        !conversion.BaseToOutput(record.maxBase, maxOut, preset, record.maxPreset))
        return false;
    roi.isoMin[newUnit] = double(minOut);
    roi.isoMax[newUnit] = double(maxOut);
    roi.isoDirty[newUnit] = false;
    return true;
}

} // namespace tyx::reduce

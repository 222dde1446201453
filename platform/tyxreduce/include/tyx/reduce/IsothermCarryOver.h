#pragma once
// The carry-over of value isotherms' limits across a change of output unit: before the change
// each value isotherm's limits in the old unit are taken back to the base unit (the source's
// own), and after it they are brought forward into the new unit, so that the band stays at the
// same signal. A region whose limits could not be taken back or brought forward is left to the
// caller, which derives them from the image instead.
#include "tyx/reduce/Export.h"
#include "tyx/reduce/Roi.h"
#include "tyx/reduce/Units.h"

#include <cstdint>
#include <unordered_map>

namespace tyx::reduce {

class CConvertContext;

// The bounds of unit from arrays of one entry per isotherm unit (unset, minimum, maximum); true
// when they are real. A temperature unit without a value of its own answers the first set one of
// the four temperature units, converted to its scale. A unit outside 0 to 7 answers false and
// 0 to 0.
TYXREDUCE_EXPORT bool GetUnitRange(const bool* unset, const double* minimum, const double* maximum,
                                   EIsothermUnit unit, double& min, double& max);

// The single-value conversion between the output unit and the base unit that the carry-over goes
// through (a filter chain after the conversion, when there is one, included).
class TYXREDUCE_EXPORT IIsothermConversion {
public:
    // Whether OutputToBase undoes BaseToOutput for the output unit.
    virtual bool isReversable() = 0;
    virtual unsigned char GuessPresetFromOutput(float value) = 0;
    virtual bool OutputToBase(float value, float& out, unsigned char& presetOut, unsigned char presetIn) = 0;
    virtual bool BaseToOutput(float value, float& out, unsigned char& presetOut, unsigned char presetIn) = 0;

protected:
    ~IIsothermConversion() = default;
};

// The conversion of a conversion context alone.
class TYXREDUCE_EXPORT CConvertContextConversion final : public IIsothermConversion {
public:
    explicit CConvertContextConversion(CConvertContext& context) : m_context(context) {}
    bool isReversable() override;
    unsigned char GuessPresetFromOutput(float value) override;
    bool OutputToBase(float value, float& out, unsigned char& presetOut, unsigned char presetIn) override;
    bool BaseToOutput(float value, float& out, unsigned char& presetOut, unsigned char presetIn) override;

private:
    CConvertContext& m_context;
};

class TYXREDUCE_EXPORT CIsothermCarryOver {
public:
    // Records the limits of every value isotherm of rois in oldUnit in the base unit (none when
    // oldUnit is not an isotherm unit), replacing what was recorded before.
    void Record(const CRoiList& rois, EIsothermUnit oldUnit, IIsothermConversion& conversion);
    // Gives roi its recorded limits in newUnit and marks them set; false (roi unchanged) when
    // nothing converted was recorded for it or the conversion into newUnit fails.
    bool Restore(SRoi& roi, EIsothermUnit newUnit, IIsothermConversion& conversion) const;
    void Clear() { m_records.clear(); }

private:
    // What carries one value isotherm's limits.
    struct SRecord {
        std::uint8_t minPreset = 0;
        std::uint8_t maxPreset = 0;
        float minBase = 0.0f; // the lower limit in the base unit
        float maxBase = 0.0f;
        bool valid = false; // the record holds converted limits
    };

    std::unordered_map<const SRoi*, SRecord> m_records;
};

} // namespace tyx::reduce

#pragma once
// The hyper-calibration conversion of cameras that carry their factory calibration per NUC as a
// block of numbers (calibration type, linear counts range, calibrated temperature range and seven
// coefficients): counts (DL) to temperature at a known integration time, and the integration time
// at which a temperature gives a wanted count. The model is written down in
// docs/formats/hypercal-model.md; a caller may give another (a straight line in tests).
//
// Units: integration times in µs, temperatures in the scale the caller names (Celsius where the
// camera controllers use it), counts as the camera's 16-bit values.
#include "tyx/SharedPtr.h"
#include "tyx/TempType.h"
#include "tyx/reduce/Export.h"
#include "tyx/reduce/Planck.h"

#include <cstdint>

namespace tyx::reduce {

// The numbers SetHyperCal was given.
struct TYXREDUCE_EXPORT SHyperCal {
    std::int32_t calType = 0;
    double logIntercept = 0.0;
    double logSlope = 0.0;
    double dlOffset = 0.0;
    double intTimeOffset = 0.0; // µs
    double streamOffset = 0.0;
    double opticsTrans = 1.0;
    std::uint16_t dlMin = 0;
    std::uint16_t dlMax = 65535;
    double tempMin = 0.0; // K
    double tempMax = 0.0; // K
    double streamP2 = 0.0;
    double intTime = 0.0;        // µs
    double referenceTime = 75.0; // µs: the integration time the response was fitted at
};

// The relation between counts, temperature and integration time. Each answer is NaN where the
// model has none (counts at or below the offsets, a temperature without radiance).
class TYXREDUCE_EXPORT IHyperCalModel {
public:
    virtual ~IHyperCalModel();
    // The counts of a blackbody at kelvin seen with the integration time intTimeUs.
    virtual double Counts(const SHyperCal& cal, double kelvin, double intTimeUs) const = 0;
    // The temperature (K) that gives counts at intTimeUs.
    virtual double Kelvin(const SHyperCal& cal, double counts, double intTimeUs) const = 0;
    // The integration time (µs) at which kelvin gives counts.
    virtual double IntTime(const SHyperCal& cal, double kelvin, double counts) const = 0;
};

// The model of hypercal-model.md: in-band Planck radiance over kBandLow to kBandHigh µm, scaled
// by transmission and integration time, through the log-quadratic detector response.
class TYXREDUCE_EXPORT CPlanckHyperCalModel : public IHyperCalModel {
public:
    static constexpr double kBandLow = 3.0;  // µm
    static constexpr double kBandHigh = 5.0; // µm

    CPlanckHyperCalModel();
    double Counts(const SHyperCal& cal, double kelvin, double intTimeUs) const override;
    double Kelvin(const SHyperCal& cal, double counts, double intTimeUs) const override;
    double IntTime(const SHyperCal& cal, double kelvin, double counts) const override;

    // The shared instance every conversion uses unless it is given another.
    static TSharedPtr<const IHyperCalModel> Shared();

private:
    TSharedPtr<const CPlanckTable> m_table;
};

// A straight line for tests: counts = dlAtZero + dlPerKelvinMs · (kelvin − kelvinAtZero) ·
// intTimeUs / 1000, the calibration block aside.
class TYXREDUCE_EXPORT CLinearHyperCalModel : public IHyperCalModel {
public:
    CLinearHyperCalModel(double dlAtZero, double dlPerKelvinMs, double kelvinAtZero)
        : m_dl0(dlAtZero), m_gain(dlPerKelvinMs), m_k0(kelvinAtZero) {}
    double Counts(const SHyperCal& cal, double kelvin, double intTimeUs) const override;
    double Kelvin(const SHyperCal& cal, double counts, double intTimeUs) const override;
    double IntTime(const SHyperCal& cal, double kelvin, double counts) const override;

private:
    double m_dl0, m_gain, m_k0;
};

class TYXREDUCE_EXPORT CHyperCalConv {
public:
    // A conversion over model; the Planck model when model is empty.
    explicit CHyperCalConv(TSharedPtr<const IHyperCalModel> model = {});

    // Loads the calibration block of one NUC and the integration time of the frames (µs; 0 when
    // only TempDLToIT is wanted). referenceTime is the model's fitting integration time (µs).
    // False, and nothing loaded, for a negative integration time or a reference time that is not
    // positive.
    bool SetHyperCal(std::int32_t calType, float logIntercept, float logSlope, float dlOffset,
                     float intTimeOffset, float streamOffset, float opticsTrans, std::uint16_t dlMin,
                     std::uint16_t dlMax, float tempMin, float tempMax, float streamP2, float intTimeUs,
                     double referenceTime);
    const SHyperCal& hyperCal() const { return m_cal; }

    // The temperature of every count first to last, in scale type, into table[first … last]
    // (table indexed by the count). Counts the model has no temperature for get NaN; mask
    // (may be null, indexed like table) leaves the counts whose byte is non-zero untouched.
    // False when nothing is loaded, first > last or table is null.
    bool DLToTemp(std::uint16_t first, std::uint16_t last, float* table, const std::uint8_t* mask,
                  tyx::ETempType type) const;
    // The integration time (µs) at which temp (in scale type) gives the count dl; false when
    // nothing is loaded or the model has no such time (intTime then untouched).
    bool TempDLToIT(double temp, tyx::ETempType type, double dl, float& intTimeUs) const;

private:
    TSharedPtr<const IHyperCalModel> m_model;
    SHyperCal m_cal;
    bool m_loaded = false;
};

} // namespace tyx::reduce

// The hyper-calibration conversion and its two models (docs/formats/hypercal-model.md).
//
// The detector response is log-quadratic in u = ln(signal): ln(d) = a + b·u + p2·u², where d is
// the count above the offsets. Its inverse takes the root on the rising branch (b + 2·p2·u > 0),
// written as 2·(ln d − a) / (b + √D) so that p2 = 0 needs no case of its own and a small p2 loses
// no digits.
#include "tyx/reduce/HyperCalConv.h"

#include <cmath>
#include <limits>

namespace tyx::reduce {

namespace {

// Stands for "no value" in all conversions here. It compares unequal even to itself, so test it
// with std::isnan, not ==.
constexpr double kNoHyperCalValue = std::numeric_limits<double>::quiet_NaN();
// The model's radiance unit: µW/(sr·cm²), so that the fitted coefficients stay near 1.
constexpr double kMicro = 1e6;
constexpr double kZeroCelsius = 273.15;

// Types without a case of their own count as kelvin. 212 °F gives 180 * 5 / 9 + 273.15 = 373.15 K.
double ToKelvin(double value, tyx::ETempType type) {
    switch (type) {
    case tyx::eTempCelsius:
        return value + kZeroCelsius;
    case tyx::eTempFahrenheit:
        return (value - 32.0) * 5.0 / 9.0 + kZeroCelsius;
    case tyx::eTempRankine:
        return value * 5.0 / 9.0;
    default:
        return value;
    }
}

// The exact reverse of ToKelvin; change both together.
double FromKelvin(double kelvin, tyx::ETempType type) {
    switch (type) {
    case tyx::eTempCelsius:
        return kelvin - kZeroCelsius;
    case tyx::eTempFahrenheit:
        return (kelvin - kZeroCelsius) * 9.0 / 5.0 + 32.0;
    case tyx::eTempRankine:
        return kelvin * 9.0 / 5.0;
    default:
        return kelvin;
    }
}

// ln(signal) of a count on the rising branch of the response; NaN where there is none.
double LogSignal(const SHyperCal& cal, double counts) {
    const double d = counts - cal.dlOffset - cal.streamOffset;
    // Written as !(d > 0) rather than d <= 0, so that NaN is caught too; the tests below do the
    // same.
    if (!(d > 0.0))
        return kNoHyperCalValue;
    const double y = std::log(d);
    const double b = cal.logSlope;
    // A negative value means that the curve never reaches this count, for example above the peak
    // when p2 is negative.
    const double disc = b * b - 4.0 * cal.streamP2 * (cal.logIntercept - y);
    if (!(disc >= 0.0))
        return kNoHyperCalValue;
    const double den = b + std::sqrt(disc);
    if (!(den > 0.0))
        return kNoHyperCalValue;
    // With a = 1, b = 1, p2 = 0.5 and y = 2.5, disc is 4 and den 3, so u = 2 * 1.5 / 3 = 1;
    // putting it back gives 1 + 1 + 0.5 = 2.5.
    return 2.0 * (y - cal.logIntercept) / den;
}

} // namespace

IHyperCalModel::~IHyperCalModel() = default;

CPlanckHyperCalModel::CPlanckHyperCalModel() : m_table(CPlanckTable::ForBand(kBandLow, kBandHigh)) {}

// One model for all converters, built on first use; it is const, so sharing it needs no copies.
TSharedPtr<const IHyperCalModel> CPlanckHyperCalModel::Shared() {
    static const TSharedPtr<const IHyperCalModel> model(new CPlanckHyperCalModel());
    return model;
}

// The forward direction: temperature to radiance, radiance and exposure to signal, signal to
// counts. Kelvin and IntTime undo these steps, so a change to the formula has to be made in all
// three.
double CPlanckHyperCalModel::Counts(const SHyperCal& cal, double kelvin, double intTimeUs) const {
    const double radiance = m_table->Radiance(kelvin) * kMicro;
    const double signal = cal.opticsTrans * radiance * (intTimeUs + cal.intTimeOffset) / cal.referenceTime;
    // The logarithm below needs a positive signal. Radiance is tested on its own because two
    // negative factors would also give a positive product.
    if (!(radiance > 0.0) || !(signal > 0.0))
        return kNoHyperCalValue;
    const double u = std::log(signal);
    // The quadratic in nested form, a + u * (b + u * p2), with both offsets that LogSignal takes
    // off added back.
    return std::exp(cal.logIntercept + u * (cal.logSlope + u * cal.streamP2)) + cal.dlOffset +
           cal.streamOffset;
}

double CPlanckHyperCalModel::Kelvin(const SHyperCal& cal, double counts, double intTimeUs) const {
    // Tested before it is used as a divisor; an integration time that cancels the offset would
    // make it zero.
    const double exposure = cal.opticsTrans * (intTimeUs + cal.intTimeOffset);
    const double u = LogSignal(cal, counts);
    if (!(exposure > 0.0) || std::isnan(u))
        return kNoHyperCalValue;
    const double radiance = std::exp(u) * cal.referenceTime / exposure / kMicro;
    bool inRange = false;
    const double kelvin = m_table->Temperature(radiance, &inRange);
    // A radiance outside the table gives no value instead of one from the table's edge.
    return inRange ? kelvin : kNoHyperCalValue;
}

// Solves the signal formula for the time, so the offset that Counts adds comes off at the end.
double CPlanckHyperCalModel::IntTime(const SHyperCal& cal, double kelvin, double counts) const {
    const double radiance = m_table->Radiance(kelvin) * kMicro;
    const double u = LogSignal(cal, counts);
    if (!(radiance > 0.0) || !(cal.opticsTrans > 0.0) || std::isnan(u))
        return kNoHyperCalValue;
    return std::exp(u) * cal.referenceTime / (cal.opticsTrans * radiance) - cal.intTimeOffset;
}

double CLinearHyperCalModel::Counts(const SHyperCal&, double kelvin, double intTimeUs) const {
    // The gain is per kelvin and millisecond, hence the division: gain 2, 10 K above m_k0 and 5000
    // µs give 2 * 10 * 5 = 100 counts above m_dl0.
    return m_dl0 + m_gain * (kelvin - m_k0) * intTimeUs / 1000.0;
}

double CLinearHyperCalModel::Kelvin(const SHyperCal&, double counts, double intTimeUs) const {
    const double slope = m_gain * intTimeUs / 1000.0;
    // At zero gain or time all temperatures give the same count, so there is nothing to solve for.
    return slope != 0.0 ? m_k0 + (counts - m_dl0) / slope : kNoHyperCalValue;
}

double CLinearHyperCalModel::IntTime(const SHyperCal&, double kelvin, double counts) const {
    const double perMs = m_gain * (kelvin - m_k0);
    // At m_k0 itself the count does not depend on time, so no time can be given.
    return perMs != 0.0 ? (counts - m_dl0) / perMs * 1000.0 : kNoHyperCalValue;
}

// Without a model of its own the converter uses the shared Planck one, so m_model need not be
// tested later.
CHyperCalConv::CHyperCalConv(TSharedPtr<const IHyperCalModel> model)
    : m_model(model ? model : CPlanckHyperCalModel::Shared()) {}

bool CHyperCalConv::SetHyperCal(std::int32_t calType, float logIntercept, float logSlope, float dlOffset,
                                float intTimeOffset, float streamOffset, float opticsTrans,
                                std::uint16_t dlMin, std::uint16_t dlMax, float tempMin, float tempMax,
                                float streamP2, float intTimeUs, double referenceTime) {
    // Refuses NaN as well. A zero integration time may be stored, but the reference time is a
    // divisor. On refusal an earlier calibration stays in force.
    if (!(intTimeUs >= 0.0f) || !(referenceTime > 0.0))
        return false;
    m_cal = SHyperCal{calType, logIntercept, logSlope, dlOffset, intTimeOffset, streamOffset, opticsTrans,
                      dlMin,   dlMax,        tempMin,  tempMax,  streamP2,      intTimeUs,    referenceTime};
    m_loaded = true;
    return true;
}

bool CHyperCalConv::DLToTemp(std::uint16_t first, std::uint16_t last, float* table, const std::uint8_t* mask,
                             tyx::ETempType type) const {
    if (!m_loaded || !table || first > last)
        return false;
    // The counter is wider than last on purpose: a 16-bit one would wrap from 65535 to 0 and never
    // end the loop.
    for (unsigned dl = first; dl <= last; ++dl) {
        // Mask and table are indexed by the count itself, not from first, so both must reach up to
        // last. A nonzero mask byte leaves its table entry untouched.
        if (mask && mask[dl])
            continue;
        const double kelvin = m_model->Kelvin(m_cal, double(dl), m_cal.intTime);
        table[dl] = static_cast<float>(std::isnan(kelvin) ? kNoHyperCalValue : FromKelvin(kelvin, type));
    }
    return true;
}

// Finds the integration time at which temp would read dl. The stored integration time plays no
// part.
bool CHyperCalConv::TempDLToIT(double temp, tyx::ETempType type, double dl, float& intTimeUs) const {
    if (!m_loaded)
        return false;
    const double time = m_model->IntTime(m_cal, ToKelvin(temp, type), dl);
    // Catches the model's NaN and an overflow to infinity alike, leaving intTimeUs unchanged.
    if (!std::isfinite(time))
        return false;
    intTimeUs = static_cast<float>(time);
    return true;
}

} // namespace tyx::reduce

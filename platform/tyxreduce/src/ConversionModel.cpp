// The linear, the Planck and the R, B, F conversion models.
#include "tyx/reduce/ConversionModel.h"

#include "tyx/RCalFile.h"

#include <cmath>
#include <limits>

namespace tyx::reduce {

namespace {
constexpr double kNoConversion = std::numeric_limits<double>::quiet_NaN();
}

IConversionModel::~IConversionModel() = default;

// ---- linear -------------------------------------------------------------------------------

void CLinearConversionModel::SetPreset(unsigned preset, const SPreset& p) {
    if (preset < kPresetCount)
        m_presets[preset] = p;
}

bool CLinearConversionModel::HasPreset(unsigned preset) const {
    return preset < kPresetCount && m_presets[preset].valid;
}

double CLinearConversionModel::CountsToRadiance(unsigned preset, double counts) const {
    if (!HasPreset(preset))
        return kNoConversion;
    return m_presets[preset].gain * counts + m_presets[preset].offset;
}

double CLinearConversionModel::RadianceToCounts(unsigned preset, double radiance) const {
    if (!HasPreset(preset) || m_presets[preset].gain == 0.0)
        return kNoConversion;
    return (radiance - m_presets[preset].offset) / m_presets[preset].gain;
}

double CLinearConversionModel::TemperatureToRadiance(unsigned preset, double kelvin) const {
    if (!HasPreset(preset) || m_presets[preset].kelvinPerRadiance == 0.0)
        return kNoConversion;
    return (kelvin - m_presets[preset].kelvinAtZero) / m_presets[preset].kelvinPerRadiance;
}

double CLinearConversionModel::RadianceToTemperature(unsigned preset, double radiance) const {
    if (!HasPreset(preset))
        return kNoConversion;
    return m_presets[preset].kelvinPerRadiance * radiance + m_presets[preset].kelvinAtZero;
}

bool CLinearConversionModel::Range(unsigned preset, SConversionRange& range) const {
    if (!HasPreset(preset))
        return false;
    range = m_presets[preset].range;
    return true;
}

// ---- Planck -------------------------------------------------------------------------------

double CPlanckConversionModel::Fit(const SEntry& e, double counts) const {
    const double c = counts - e.p.background;
    const auto& k = e.p.coeffs;
    switch (e.p.fit) {
    case FitExponential:
        return k[0] * std::exp(k[1] * c);
    case FitProportional:
        return k[0] * c;
    default: {
        double sum = 0.0;
        for (std::size_t i = k.size(); i-- > 0;)
            sum = sum * c + k[i];
        return sum;
    }
    }
}

bool CPlanckConversionModel::SetPreset(unsigned preset, const SPreset& p) {
    if (preset >= kPresetCount)
        return false;
    SEntry& e = m_presets[preset];
    e = SEntry();
    const std::size_t need = p.fit == FitExponential ? 2 : 1;
    if (!p.valid || p.coeffs.size() < need || p.coeffs.size() > 8 || !(p.bandLow > 0.0) ||
        !(p.bandHigh > p.bandLow))
        return false;
    for (double k : p.coeffs)
        if (!std::isfinite(k))
            return false;
    SEntry candidate;
    candidate.p = p;
    candidate.table = CPlanckTable::ForBand(p.bandLow, p.bandHigh);
    SConversionRange& r = candidate.p.range;
    if (!(r.kelvinMax > r.kelvinMin) || r.kelvinMin <= 0.0) {
        // No temperature range: the whole table.
        r.kelvinMin = candidate.table->minKelvin();
        r.kelvinMax = candidate.table->maxKelvin();
    }
    // The fit must rise through the counts range, or the inverse is not unique.
    if (!(r.countsMax > r.countsMin))
        return false;
    constexpr int kProbes = 64;
    double previous = Fit(candidate, r.countsMin);
    for (int i = 1; i <= kProbes; ++i) {
        const double v = Fit(candidate, r.countsMin + (r.countsMax - r.countsMin) * i / kProbes);
        if (!(v > previous))
            return false;
        previous = v;
    }
    e = candidate;
    return true;
}

bool CPlanckConversionModel::HasPreset(unsigned preset) const {
    return preset < kPresetCount && m_presets[preset].p.valid && m_presets[preset].table;
}

double CPlanckConversionModel::CountsToRadiance(unsigned preset, double counts) const {
    if (!HasPreset(preset))
        return kNoConversion;
    return Fit(m_presets[preset], counts);
}

double CPlanckConversionModel::RadianceToCounts(unsigned preset, double radiance) const {
    if (!HasPreset(preset) || std::isnan(radiance))
        return kNoConversion;
    const SEntry& e = m_presets[preset];
    const double span = e.p.range.countsMax - e.p.range.countsMin;
    // Bracket within the counts range widened by its own span on each side, then bisect with
    // secant steps; the fit rises there (checked when the preset was set).
    double lo = e.p.range.countsMin - span, hi = e.p.range.countsMax + span;
    double flo = Fit(e, lo) - radiance, fhi = Fit(e, hi) - radiance;
    if (e.p.fit == FitProportional || (e.p.fit == FitPolynomial && e.p.coeffs.size() == 2)) {
        const double k1 = e.p.fit == FitProportional ? e.p.coeffs[0] : e.p.coeffs[1];
        const double k0 = e.p.fit == FitProportional ? 0.0 : e.p.coeffs[0];
        return k1 != 0.0 ? (radiance - k0) / k1 + e.p.background : kNoConversion;
    }
    if (flo > 0.0 || fhi < 0.0) {
        // Outside the bracket: carry the end slope on.
        const bool below = flo > 0.0;
        const double x = below ? lo : hi;
        const double d = (Fit(e, x + 1e-3 * span) - Fit(e, x - 1e-3 * span)) / (2e-3 * span);
        return d > 0.0 ? x + (radiance - Fit(e, x)) / d : kNoConversion;
    }
    for (int i = 0; i < 200 && hi - lo > 1e-9 * (1.0 + std::fabs(hi)); ++i) {
        double x = lo - flo * (hi - lo) / (fhi - flo);
        if (!(x > lo && x < hi) || (i % 3) == 2)
            x = 0.5 * (lo + hi);
        const double f = Fit(e, x) - radiance;
        if (f == 0.0)
            return x;
        if (f < 0.0) {
            lo = x;
            flo = f;
        } else {
            hi = x;
            fhi = f;
        }
    }
    return 0.5 * (lo + hi);
}

double CPlanckConversionModel::TemperatureToRadiance(unsigned preset, double kelvin) const {
    if (!HasPreset(preset))
        return kNoConversion;
    return m_presets[preset].table->Radiance(kelvin);
}

double CPlanckConversionModel::RadianceToTemperature(unsigned preset, double radiance) const {
    if (!HasPreset(preset))
        return kNoConversion;
    return m_presets[preset].table->Temperature(radiance);
}

bool CPlanckConversionModel::Range(unsigned preset, SConversionRange& range) const {
    if (!HasPreset(preset))
        return false;
    range = m_presets[preset].p.range;
    return true;
}

TSharedPtr<CPlanckConversionModel> CPlanckConversionModel::FromCalibration(const tyx::CRCalFile& cal) {
    TSharedPtr<CPlanckConversionModel> model(new CPlanckConversionModel);
    double low = 0.0, high = 0.0;
    if (!cal.GetBandpass(low, high))
        return TSharedPtr<CPlanckConversionModel>();
    bool any = false;
    for (unsigned p = 0; p < cal.pageCount() && p < kPresetCount; ++p) {
        const auto page = cal.page(p);
        SPreset pr;
        pr.valid = true;
        const int order = page->activeOrder();
        pr.fit = order == -2 ? FitExponential : order == -1 ? FitProportional : FitPolynomial;
        for (double k : page->activeCoeffs())
            pr.coeffs.push_back(k);
        pr.background = page->backgroundType == tyx::CRCalFile::BackgroundValue ? page->backgroundValue : 0.0;
        pr.bandLow = low;
        pr.bandHigh = high;
        pr.range.countsMin = page->rangeMinCounts;
        pr.range.countsMax = page->rangeMaxCounts;
        pr.range.kelvinMin = page->rangeMinTemperature;
        pr.range.kelvinMax = page->rangeMaxTemperature;
        any = model->SetPreset(p, pr) || any;
    }
    return any ? model : TSharedPtr<CPlanckConversionModel>();
}

// ---- R, B, F ------------------------------------------------------------------------------

double CRbfConversionModel::Fit(const SPreset& p, double counts) {
    // Horner's rule over the counts above the background.
    const double c = counts - p.background;
    double sum = 0.0;
    for (auto k = p.coeffs.rbegin(); k != p.coeffs.rend(); ++k)
        sum = sum * c + *k;
    return sum;
}

bool CRbfConversionModel::SetPreset(unsigned preset, const SPreset& p) {
    if (preset >= kPresetCount)
        return false;
    m_presets[preset] = SPreset();
    if (!p.valid || p.coeffs.size() < 2 || p.coeffs.size() > 8 || !(p.r > 0.0) || !(p.b > 0.0) ||
        !std::isfinite(p.f) || !(p.range.countsMax > p.range.countsMin))
        return false;
    for (double k : p.coeffs)
        if (!std::isfinite(k))
            return false;
    // The fit must rise through the counts range, or the inverse is not unique.
    constexpr int kProbes = 64;
    double previous = Fit(p, p.range.countsMin);
    for (int i = 1; i <= kProbes; ++i) {
        const double v = Fit(p, p.range.countsMin + (p.range.countsMax - p.range.countsMin) * i / kProbes);
        if (!(v > previous))
            return false;
        previous = v;
    }
    m_presets[preset] = p;
    return true;
}

bool CRbfConversionModel::HasPreset(unsigned preset) const {
    return preset < kPresetCount && m_presets[preset].valid;
}

double CRbfConversionModel::CountsToRadiance(unsigned preset, double counts) const {
    return HasPreset(preset) ? Fit(m_presets[preset], counts) : kNoConversion;
}

double CRbfConversionModel::RadianceToCounts(unsigned preset, double radiance) const {
    if (!HasPreset(preset) || std::isnan(radiance))
        return kNoConversion;
    const SPreset& p = m_presets[preset];
    if (p.coeffs.size() == 2)
        return p.coeffs[1] != 0.0 ? (radiance - p.coeffs[0]) / p.coeffs[1] + p.background : kNoConversion;
    // Bisection within the counts range widened by its own span on each side, where the fit is
    // taken to rise as it does through the range; beyond, the nearer end.
    const double span = p.range.countsMax - p.range.countsMin;
    double lo = p.range.countsMin - span, hi = p.range.countsMax + span;
    if (Fit(p, lo) >= radiance)
        return lo;
    if (Fit(p, hi) <= radiance)
        return hi;
    for (int i = 0; i < 200 && hi - lo > 1e-9 * (1.0 + std::fabs(hi)); ++i) {
        const double mid = 0.5 * (lo + hi);
        (Fit(p, mid) < radiance ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

double CRbfConversionModel::TemperatureToRadiance(unsigned preset, double kelvin) const {
    if (!HasPreset(preset) || !(kelvin > 0.0))
        return kNoConversion;
    const SPreset& p = m_presets[preset];
    const double denominator = std::exp(p.b / kelvin) - p.f;
    return denominator > 0.0 ? p.r / denominator : kNoConversion;
}

double CRbfConversionModel::RadianceToTemperature(unsigned preset, double radiance) const {
    if (!HasPreset(preset) || !(radiance > 0.0))
        return kNoConversion;
    const SPreset& p = m_presets[preset];
    const double argument = p.r / radiance + p.f;
    return argument > 1.0 ? p.b / std::log(argument) : kNoConversion;
}

bool CRbfConversionModel::Range(unsigned preset, SConversionRange& range) const {
    if (!HasPreset(preset))
        return false;
    range = m_presets[preset].range;
    return true;
}

} // namespace tyx::reduce

#pragma once
// Blackbody radiance integrated over a camera's spectral band, and its inverse. Wavelengths are
// in µm, temperatures in K, radiance in W/(sr·cm²).
#include "tyx/SharedPtr.h"
#include "tyx/reduce/Export.h"

#include <cstdint>
#include <vector>

namespace tyx::reduce {

// First and second radiation constants for spectral radiance per µm: c1 = 2hc² in
// W·µm⁴/(m²·sr), c2 = hc/k in µm·K.
constexpr double kPlanckC1 = 1.191042972e8;
constexpr double kPlanckC2 = 14387.7688;

// Spectral radiance of a blackbody at the wavelength, W/(sr·cm²·µm); 0 for a temperature or a
// wavelength that is not positive.
TYXREDUCE_EXPORT double PlanckSpectralRadiance(double wavelength, double kelvin);
// Radiance of a blackbody within [low, high], W/(sr·cm²), by Gauss-Legendre quadrature; 0 when
// the band is empty or the temperature not positive.
TYXREDUCE_EXPORT double BandRadiance(double kelvin, double low, double high);
// Its derivative by temperature, W/(sr·cm²·K).
TYXREDUCE_EXPORT double BandRadianceDerivative(double kelvin, double low, double high);

// Band radiance tabulated once over a temperature range, inverted by interpolation. Between two
// nodes the radiance is the cubic Hermite curve through their values and slopes, so both
// directions agree with each other exactly and with the integral to well below 1e-5 relative.
class TYXREDUCE_EXPORT CPlanckTable {
public:
    // The table of a band over [minKelvin, maxKelvin] with nodes every stepKelvin.
    CPlanckTable(double low, double high, double minKelvin = 150.0, double maxKelvin = 2500.0,
                 double stepKelvin = 1.0);

    double low() const { return m_low; }
    double high() const { return m_high; }
    double minKelvin() const { return m_minK; }
    double maxKelvin() const { return m_minK + m_step * double(m_radiance.size() - 1); }
    double minRadiance() const { return m_radiance.front(); }
    double maxRadiance() const { return m_radiance.back(); }

    // Radiance of a temperature; outside the table the end slopes carry on linearly.
    double Radiance(double kelvin) const;
    // Temperature of a radiance; outside the table the end slopes carry on linearly, and
    // inRange tells whether it lay within.
    double Temperature(double radiance, bool* inRange = nullptr) const;

    // A shared table of a band over the default range; one is computed per band and process.
    static TSharedPtr<const CPlanckTable> ForBand(double low, double high);

private:
    double m_low, m_high, m_minK, m_step;
    std::vector<double> m_radiance; // at node i: minK + i * step
    std::vector<double> m_slope;    // dL/dT at node i
};

} // namespace tyx::reduce

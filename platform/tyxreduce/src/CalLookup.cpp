// Fit and look-up-table conversions of a user calibration page.
#include "tyx/reduce/CalLookup.h"

#include "tyx/Math.h"

#include <cmath>

namespace tyx::reduce {

namespace {

// y at x by linear interpolation in the rising table xs; false outside it unless clamped.
bool Interpolate(const double* xs, const double* ys, unsigned n, double x, bool clamp, double& y) {
    if (!xs || !ys || n < 2 || !std::isfinite(x))
        return false;
    if (x <= xs[0] || x >= xs[n - 1]) {
        if (!clamp && x != xs[0] && x != xs[n - 1])
            return false;
        y = x <= xs[0] ? ys[0] : ys[n - 1];
        return true;
    }
    unsigned lo = 0, hi = n - 1;
    while (hi - lo > 1) {
        const unsigned mid = lo + (hi - lo) / 2;
        (xs[mid] <= x ? lo : hi) = mid;
    }
    const double span = xs[hi] - xs[lo];
    y = span > 0.0 ? ys[lo] + (x - xs[lo]) / span * (ys[hi] - ys[lo]) : ys[lo];
    return true;
}

} // namespace

double ToRadiance(double counts, const TArray<double>& c, int order, double background, double tpFactor) {
    if (order == -1)
        return c.size() >= 2 ? c[0] + tpFactor * c[1] * (counts - background) : NAN;
    if (order == -2)
        return c.size() >= 2 ? tpFactor * (c[0] + c[1] * (counts - background)) : NAN;
    if (order < 1 || order > 4 || c.size() < std::size_t(order) + 1)
        return NAN;
    double sum = 0.0;
    for (std::size_t i = c.size(); i-- > 0;)
        sum = sum * counts + c[i];
    return tpFactor * sum;
}

bool ToTemperatureLookup(double& temperature, double radiance, const double* lookupRadiance,
                         const double* lookupTemperature, unsigned lookupCount, bool clamp, double factor,
                         ETempType scale) {
    double kelvin = NAN;
    if (!(factor > 0.0) ||
        !Interpolate(lookupRadiance, lookupTemperature, lookupCount, radiance / factor, clamp, kelvin)) {
        temperature = NAN;
        return false;
    }
    CMath::ConvertTemperature(&kelvin, 1, eTempKelvin, scale);
    temperature = kelvin;
    return true;
}

bool ToTemperatureLookup(double* destination, const double* source, unsigned count,
                         const double* lookupRadiance, const double* lookupTemperature, unsigned lookupCount,
                         bool clamp, double factor, ETempType scale) {
    bool all = true;
    for (unsigned i = 0; i < count; ++i) {
        double t = NAN;
        all = ToTemperatureLookup(t, source[i], lookupRadiance, lookupTemperature, lookupCount, clamp, factor,
                                  scale) &&
              all;
        destination[i] = t;
    }
    return all;
}

bool ToRadianceLookup(double& radiance, double temperature, const double* lookupRadiance,
                      const double* lookupTemperature, unsigned lookupCount, bool clamp, double factor,
                      ETempType scale) {
    double kelvin = temperature;
    CMath::ConvertTemperature(&kelvin, 1, scale, eTempKelvin);
    double blackbody = NAN;
    if (!(factor > 0.0) ||
        !Interpolate(lookupTemperature, lookupRadiance, lookupCount, kelvin, clamp, blackbody)) {
        radiance = NAN;
        return false;
    }
    radiance = blackbody * factor;
    return true;
}

} // namespace tyx::reduce

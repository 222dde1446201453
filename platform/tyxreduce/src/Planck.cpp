// Band radiance by Gauss-Legendre quadrature and its tabulated inverse.
#include "tyx/reduce/Planck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <numbers>

namespace tyx::reduce {

namespace {

// Computes the thermal radiance of a wavelength band and turns such a radiance back into a
// temperature. The band functions integrate the spectral formula with a quadrature rule that is
// built on first use and then shared. CPlanckTable calls them once per temperature node for
// radiance and slope; its Radiance interpolates between the nodes, and its Temperature inverts
// that same interpolation, so the two agree with each other. ForBand hands out shared tables from
// a small cache guarded by a mutex.
constexpr int kNodes = 48;

// Nodes and weights on [-1, 1], found once by Newton's method on the Legendre polynomial.
struct SGaussLegendre {
    std::array<double, kNodes> x{};
    std::array<double, kNodes> w{};
    SGaussLegendre() {
        for (int i = 0; i < kNodes; ++i) {
            // A close estimate of the i-th root, counted downwards from near 1, so that Newton's
            // method settles on a different root for each i.
            double z = std::cos(std::numbers::pi * (i + 0.75) / (kNodes + 0.5));
            double dp = 1.0;
            for (int iteration = 0; iteration < 100; ++iteration) {
                // The three-term recurrence: after the loop p0 holds the polynomial of degree
                // kNodes at z and p1 the one a degree lower, from which the derivative follows.
                double p0 = 1.0, p1 = 0.0;
                for (int k = 1; k <= kNodes; ++k) {
                    const double p2 = p1;
                    p1 = p0;
                    p0 = ((2.0 * k - 1.0) * z * p1 - (k - 1.0) * p2) / k;
                }
                dp = kNodes * (z * p0 - p1) / (z * z - 1.0);
                const double dz = p0 / dp;
                z -= dz;
                if (std::fabs(dz) < 1e-15)
                    break;
            }
            x[i] = z;
            w[i] = 2.0 / ((1.0 - z * z) * dp * dp);
        }
    }
};

const SGaussLegendre& Quadrature() {
    static const SGaussLegendre q;
    return q;
}

// W/(m²·sr·µm) to W/(cm²·sr·µm).
constexpr double kPerSquareCm = 1e-4;

// Integrates f over [low, high] in panels of at most 1 µm so that wide bands keep the accuracy.
template <class F> double Integrate(double low, double high, F&& f) {
    // Written as a negation so that a NaN limit gives 0 as well as an empty or reversed band.
    if (!(high > low))
        return 0.0;
    const auto& q = Quadrature();
    // A band from 8 to 14 gets 6 panels of width 1; one from 3 to 5.5 gets 3 panels of about 0.83.
    const int panels = std::max(1, static_cast<int>(std::ceil(high - low)));
    const double width = (high - low) / panels;
    double sum = 0.0;
    for (int p = 0; p < panels; ++p) {
        const double a = low + p * width;
        const double half = width * 0.5;
        const double mid = a + half;
        double s = 0.0;
        for (int i = 0; i < kNodes; ++i)
            s += q.w[i] * f(mid + half * q.x[i]);
        sum += s * half;
    }
    return sum;
}

} // namespace

// Wavelengths are in µm. expm1 keeps its precision where the exponent is small, at long
// wavelengths or high temperatures, where exp(x) - 1 would lose digits.
double PlanckSpectralRadiance(double wavelength, double kelvin) {
    if (!(kelvin > 0.0) || !(wavelength > 0.0))
        return 0.0;
    const double l5 = std::pow(wavelength, 5.0);
    return kPlanckC1 / (l5 * std::expm1(kPlanckC2 / (wavelength * kelvin))) * kPerSquareCm;
}

double BandRadiance(double kelvin, double low, double high) {
    if (!(kelvin > 0.0) || !(low > 0.0))
        return 0.0;
    return Integrate(low, high, [kelvin](double l) { return PlanckSpectralRadiance(l, kelvin); });
}

double BandRadianceDerivative(double kelvin, double low, double high) {
    if (!(kelvin > 0.0) || !(low > 0.0))
        return 0.0;
    return Integrate(low, high, [kelvin](double l) {
        const double x = kPlanckC2 / (l * kelvin);
        const double e = std::exp(x);
        const double em1 = std::expm1(x);
        // d/dT of c1 / (l^5 (e^x - 1)) with x = c2 / (l T).
        return kPlanckC1 / std::pow(l, 5.0) * e * x / (kelvin * em1 * em1) * kPerSquareCm;
    });
}

CPlanckTable::CPlanckTable(double low, double high, double minKelvin, double maxKelvin, double stepKelvin)
    : m_low(low), m_high(high), m_minK(minKelvin), m_step(stepKelvin > 0.0 ? stepKelvin : 1.0) {
    if (!(m_minK > 0.0))
        m_minK = 1.0;
    // One more node than intervals, and at least two nodes so that an interval exists. From 200 to
    // 300.5 in steps of 1 this is 101 + 1 = 102 nodes, the last at 301, so the range is rounded up
    // to a whole step.
    const auto count =
        static_cast<std::size_t>(std::max(2.0, std::ceil((maxKelvin - m_minK) / m_step) + 1.0));
    m_radiance.resize(count);
    m_slope.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = m_minK + m_step * double(i);
        m_radiance[i] = BandRadiance(t, low, high);
        m_slope[i] = BandRadianceDerivative(t, low, high);
    }
}

// Outside the nodes the curve continues as a straight line with the end slope. The negated test
// sends a NaN down the first branch, before it could be converted to an index.
double CPlanckTable::Radiance(double kelvin) const {
    const double u = (kelvin - m_minK) / m_step;
    const std::size_t last = m_radiance.size() - 1;
    if (!(u >= 0.0))
        return m_radiance[0] + m_slope[0] * (kelvin - m_minK);
    // The last node itself is handled here, so i + 1 below stays within the table.
    if (u >= double(last))
        return m_radiance[last] + m_slope[last] * (kelvin - maxKelvin());
    const auto i = static_cast<std::size_t>(u);
    const double s = u - double(i);
    const double s2 = s * s, s3 = s2 * s;
    // Cubic Hermite weights. The slopes are per kelvin while s runs from 0 to 1 across a step,
    // hence the factor m_step. At s = 0.5 the weights are 0.5, 0.125, 0.5 and -0.125.
    const double h00 = 2.0 * s3 - 3.0 * s2 + 1.0, h10 = s3 - 2.0 * s2 + s;
    const double h01 = -2.0 * s3 + 3.0 * s2, h11 = s3 - s2;
    return h00 * m_radiance[i] + h10 * m_step * m_slope[i] + h01 * m_radiance[i + 1] +
           h11 * m_step * m_slope[i + 1];
}

double CPlanckTable::Temperature(double radiance, bool* inRange) const {
    const std::size_t last = m_radiance.size() - 1;
    if (std::isnan(radiance)) {
        if (inRange)
            *inRange = false;
        return radiance;
    }
    // Both ends are solved directly by inverting the straight lines of Radiance. Only a radiance
    // exactly on an end node counts as in range here.
    if (radiance <= m_radiance[0] || radiance >= m_radiance[last]) {
        const bool below = radiance <= m_radiance[0];
        if (inRange)
            *inRange = radiance == m_radiance[below ? 0 : last];
        const std::size_t i = below ? 0 : last;
        // The floor avoids a division by zero where the slope has vanished.
        const double slope = m_slope[i] > 0.0 ? m_slope[i] : 1e-30;
        return (below ? m_minK : maxKelvin()) + (radiance - m_radiance[i]) / slope;
    }
    if (inRange)
        *inRange = true;
    // The radiance rises strictly with the temperature: find the node interval, then solve
    // the interval's cubic by safeguarded Newton steps.
    const auto it = std::upper_bound(m_radiance.begin(), m_radiance.end(), radiance);
    // The radiance lies strictly between the first and last nodes, so the first larger node is
    // neither the first nor past the end, and both i and i + 1 are valid.
    const auto i = static_cast<std::size_t>(it - m_radiance.begin()) - 1;
    const double t0 = m_minK + m_step * double(i);
    const double l0 = m_radiance[i], l1 = m_radiance[i + 1];
    // Starts from the straight line between the two nodes. lo and hi bracket the root, and each
    // pass moves one of them to s.
    double s = (radiance - l0) / (l1 - l0), lo = 0.0, hi = 1.0;
    for (int iteration = 0; iteration < 30; ++iteration) {
        const double f = Radiance(t0 + s * m_step) - radiance;
        if (f > 0.0)
            hi = s;
        else
            lo = s;
        const double s2 = s * s;
        // The derivative of the interval's cubic with respect to s, so the Newton step is in
        // fractions of a step and not in kelvin.
        const double d = (6.0 * s2 - 6.0 * s) * l0 + (3.0 * s2 - 4.0 * s + 1.0) * m_step * m_slope[i] +
                         (-6.0 * s2 + 6.0 * s) * l1 + (3.0 * s2 - 2.0 * s) * m_step * m_slope[i + 1];
        double next = d > 0.0 ? s - f / d : 0.5 * (lo + hi);
        // A step that leaves the bracket, or is NaN, is replaced by halving the bracket, so the
        // search cannot run off.
        if (!(next > lo && next < hi))
            next = 0.5 * (lo + hi);
        if (std::fabs(next - s) < 1e-13) {
            s = next;
            break;
        }
        s = next;
    }
    return t0 + s * m_step;
}

// Limits are matched exactly, so bands that differ in the last bit get separate tables. The lock
// is held while a table is built: a second caller waits and does not compute the same band again.
TSharedPtr<const CPlanckTable> CPlanckTable::ForBand(double low, double high) {
    struct SEntry {
        double low, high;
        TSharedPtr<const CPlanckTable> table;
    };
    static std::mutex lock;
    static std::vector<SEntry> cache;
    std::lock_guard<std::mutex> guard(lock);
    for (const auto& e : cache)
        if (e.low == low && e.high == high)
            return e.table;
    // A handful of bands per process; when many were asked for, the oldest entry is replaced.
    static std::size_t oldest = 0;
    SEntry entry{low, high, TSharedPtr<const CPlanckTable>(new CPlanckTable(low, high))};
    if (cache.size() < 32) {
        cache.push_back(entry);
    } else {
        // A replaced table lives on for callers that still hold its shared pointer. The index then
        // moves round the 32 slots in the order they were filled.
        cache[oldest] = entry;
        oldest = (oldest + 1) % cache.size();
    }
    return entry.table;
}

} // namespace tyx::reduce

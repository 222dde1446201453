// The user calibration: pages of points, fits, the spectral response, the native file and the
// exchange form.
#include "tyx/RCalFile.h"

#include "CalFileIO.h"
#include "tyx/SAFFile.h"
#include "tyx/XMLFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace tyx {

namespace {

constexpr char kRCalMagic[8] = {'T', 'Y', 'X', 'R', 'C', 'A', 'L', '1'};
// Save writes this number and Decode hands it to Unwrap. It belongs to the field order that
// PutPage, Save and Decode share.
constexpr std::uint32_t kRCalVersion = 1;
constexpr double kC1 = 1.191042972e8; // 2hc², W·µm⁴/(m²·sr)
constexpr double kC2 = 14387.7688;    // hc/k, µm·K
constexpr std::size_t kMaxLookup = 100000;
constexpr std::size_t kMaxSamples = 1u << 20;
constexpr unsigned kMaxPoints = 1u << 16;

// Planck's law for a blackbody, per µm of wavelength. The negated comparisons also send NaN to the
// 0 result.
double SpectralRadiance(double wavelength, double kelvin) {
    if (!(kelvin > 0.0) || !(wavelength > 0.0))
        return 0.0;
    // The factor 1e-4 turns W/m² into W/cm². At 10 µm and 300 K the exponent is about 4.80 and the
    // result about 9.9e-4 W/(cm²·sr·µm). expm1 keeps its precision where the exponent is small, at
    // long wavelengths and high temperatures.
    return kC1 / (std::pow(wavelength, 5.0) * std::expm1(kC2 / (wavelength * kelvin))) * 1e-4;
}

// Linear interpolation in a sorted table; 0 outside.
double Interpolate(const TArray<double>& x, const TArray<double>& y, double at) {
    const std::size_t n = std::min(x.size(), y.size());
    if (n == 0 || at < x[0] || at > x[n - 1])
        return 0.0;
    // Finds the first sample not below the position, so the position lies between samples i - 1
    // and i. With x = {8, 10}, y = {0.4, 0.8} and a position of 9, t is 0.5 and the result 0.6.
    // The wavelengths must rise strictly, or the division below could be by zero.
    const double* it = std::lower_bound(x.begin(), x.begin() + n, at);
    const std::size_t i = static_cast<std::size_t>(it - x.begin());
    if (i == 0)
        return y[0];
    const double t = (at - x[i - 1]) / (x[i] - x[i - 1]);
    return y[i - 1] + t * (y[i] - y[i - 1]);
}

// Solves the normal equations of a least-squares polynomial; false when they are singular.
bool PolyFit(const std::vector<double>& x, const std::vector<double>& y, unsigned terms,
             TArray<double>& out) {
    // Fewer points than coefficients leave the polynomial undetermined. GetNumCoeffsForOrder gives
    // 0 for an order it does not know, and that ends here too.
    if (terms == 0 || x.size() < terms)
        return false;
    // The fit runs on x / scale, which lies in -1 … 1. Counts in the thousands raised to high
    // powers would otherwise put sums of very different size in one matrix and lose precision.
    double scale = 0.0;
    for (double v : x)
        scale = std::max(scale, std::fabs(v));
    if (scale == 0.0)
        scale = 1.0;
    // One row per coefficient, stored row after row, with the right-hand side as an extra last
    // column.
    std::vector<double> a(terms * (terms + 1), 0.0);
    for (std::size_t k = 0; k < x.size(); ++k) {
        const double u = x[k] / scale;
        // The matrix needs sums of powers up to 2 * terms - 2, since entry (r, c) is the sum of u
        // to the power r + c.
        std::vector<double> powers(2 * terms, 1.0);
        for (unsigned i = 1; i < 2 * terms; ++i)
            powers[i] = powers[i - 1] * u;
        for (unsigned r = 0; r < terms; ++r) {
            for (unsigned c = 0; c < terms; ++c)
                a[r * (terms + 1) + c] += powers[r + c];
            a[r * (terms + 1) + terms] += powers[r] * y[k];
        }
    }
    // Gauss-Jordan elimination: each column is cleared above and below its pivot, so the matrix
    // ends up diagonal and needs no back substitution. Taking the largest remaining entry as pivot
    // limits rounding errors.
    for (unsigned c = 0; c < terms; ++c) {
        unsigned pivot = c;
        for (unsigned r = c + 1; r < terms; ++r)
            if (std::fabs(a[r * (terms + 1) + c]) > std::fabs(a[pivot * (terms + 1) + c]))
                pivot = r;
        // Happens when too few x values differ. Two points at x = 5 with two terms give a matrix
        // of four 2s, and nothing is left for the second pivot.
        if (std::fabs(a[pivot * (terms + 1) + c]) < 1e-300)
            return false;
        for (unsigned k = 0; k <= terms; ++k)
            std::swap(a[c * (terms + 1) + k], a[pivot * (terms + 1) + k]);
        for (unsigned r = 0; r < terms; ++r) {
            if (r == c)
                continue;
            const double f = a[r * (terms + 1) + c] / a[c * (terms + 1) + c];
            for (unsigned k = c; k <= terms; ++k)
                a[r * (terms + 1) + k] -= f * a[c * (terms + 1) + k];
        }
    }
    out.clear();
    // Undoes the scaling: coefficient i belongs to (x / scale) to the power i and is divided by
    // that power of scale. With a scale of 100, a fitted 3 for the square becomes 3e-4.
    double s = 1.0;
    for (unsigned i = 0; i < terms; ++i) {
        const double v = a[i * (terms + 1) + terms] / a[i * (terms + 1) + i] / s;
        if (!std::isfinite(v))
            return false;
        out.push_back(v);
        s *= scale;
    }
    return true;
}

// Horner's scheme, with coefficients from the constant upwards. {2, 3} at 4 gives 3 first and then
// 3 * 4 + 2 = 14. No coefficients give 0, so callers that need to tell a missing fit apart check
// the size first.
double EvalPoly(const TArray<double>& k, double x) {
    double sum = 0.0;
    for (std::size_t i = k.size(); i-- > 0;)
        sum = sum * x + k[i];
    return sum;
}

// Both arrays must have the same length. The result is negative when the fit is worse than the
// plain mean, and 1 when the values do not vary, as there is then no variation to explain.
double RSquared(const std::vector<double>& y, const std::vector<double>& fit) {
    if (y.empty())
        return 0.0;
    double mean = 0.0;
    for (double v : y)
        mean += v;
    mean /= double(y.size());
    double total = 0.0, residual = 0.0;
    for (std::size_t i = 0; i < y.size(); ++i) {
        total += (y[i] - mean) * (y[i] - mean);
        residual += (y[i] - fit[i]) * (y[i] - fit[i]);
    }
    return total > 0.0 ? 1.0 - residual / total : 1.0;
}

// A least-squares polynomial of terms coefficients with its R²; out and r2 are written only on
// success.
bool FitPolynomial(const std::vector<double>& x, const std::vector<double>& y, unsigned terms,
                   TArray<double>& out, double& r2) {
    // PolyFit clears and partly fills its output before it can fail, so it works on a local array
    // here to keep out as it was.
    TArray<double> k;
    if (!PolyFit(x, y, terms, k))
        return false;
    std::vector<double> fit;
    for (double v : x)
        fit.push_back(EvalPoly(k, v));
    out = k;
    r2 = RSquared(y, fit);
    return true;
}

// Counts to radiance by order: 1 … 4 polynomial, -1 proportional, -2 exponential. out and r2
// are written only on success.
bool FitCounts(int order, const std::vector<double>& counts, const std::vector<double>& radiance,
               TArray<double>& out, double& r2) {
    TArray<double> k;
    // Fits a straight line to the logarithm of the radiance: ln L = a + b * c becomes L = exp(a) *
    // exp(b * c), stored as {exp(a), b}. This needs positive radiances and weighs relative errors
    // rather than absolute ones.
    if (order == -2) {
        std::vector<double> logs;
        for (double l : radiance) {
            if (!(l > 0.0))
                return false;
            logs.push_back(std::log(l));
        }
        TArray<double> lk;
        if (!PolyFit(counts, logs, 2, lk))
            return false;
        k.push_back(std::exp(lk[0]));
        k.push_back(lk[1]);
    } else if (order == -1) {
        // Least squares for a line through the origin. Counts {1, 2} with radiances {2, 4} give
        // sums of 10 and 5, and so a slope of 2.
        double sxy = 0.0, sxx = 0.0;
        for (std::size_t i = 0; i < counts.size(); ++i) {
            sxy += counts[i] * radiance[i];
            sxx += counts[i] * counts[i];
        }
        // Reached without points or with counts that are all zero, where there is nothing to
        // divide by.
        if (!(sxx > 0.0))
            return false;
        k.push_back(sxy / sxx);
    } else if (order >= 1 && order <= 4) {
        if (!PolyFit(counts, radiance, CRCalFile::GetNumCoeffsForOrder(order), k))
            return false;
    } else {
        return false;
    }
    // R² is taken on the radiances for the exponential as well, not on their logarithms, so that
    // the orders can be compared with one another.
    std::vector<double> fitted;
    for (double c : counts)
        fitted.push_back(order == -2 ? k[0] * std::exp(k[1] * c) : order == -1 ? k[0] * c : EvalPoly(k, c));
    out = k;
    r2 = RSquared(radiance, fitted);
    return true;
}

// A response file: lines "wavelength value" (µm, 0 … 1), "#" comments.
std::int32_t ReadResponse(const CString& path, TArray<double>& x, TArray<double>& y, unsigned columns,
                          TArray<double>* third) {
    IFileSystem* fs = fileSystem();
    if (!fs || !fs->FileExists(path))
        return CRCalFile::NotFound;
    std::vector<std::uint8_t> bytes;
    if (!calio::ReadFile(fs, path, bytes))
        return CRCalFile::ReadFailed;
    // Rows gather in local arrays, so the caller's arrays keep their content whenever the file is
    // refused.
    TArray<double> xs, ys, zs;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        const std::size_t hash = line.find('#');
        if (hash != std::string_view::npos)
            line = line.substr(0, hash);
        double v[3] = {};
        unsigned got = 0;
        // Spaces, tabs, commas and semicolons separate numbers equally, and skipping the carriage
        // return lets files with Windows line ends through. Text behind the last wanted column is
        // not looked at.
        const char* p = line.data();
        const char* e = line.data() + line.size();
        while (got < columns) {
            while (p < e && (*p == ' ' || *p == '\t' || *p == ',' || *p == ';' || *p == '\r'))
                ++p;
            if (p >= e)
                break;
            const auto r = std::from_chars(p, e, v[got]);
            if (r.ec != std::errc())
                return CRCalFile::ReadFailed;
            p = r.ptr;
            ++got;
        }
        // Blank lines and lines with only a comment are skipped, while a line with some but not
        // all of its columns refuses the file.
        if (got == 0)
            continue;
        if (got < columns || xs.size() >= kMaxSamples)
            return CRCalFile::ReadFailed;
        xs.push_back(v[0]);
        ys.push_back(v[1]);
        zs.push_back(v[2]);
    }
    // Interpolation and integration both need at least one interval.
    if (xs.size() < 2)
        return CRCalFile::NotEnoughValues;
    // The first offending row decides the status, and within a row a negative value is reported
    // before one above 1. The third column stays 0 when two are read, and has no upper limit when
    // it is present.
    for (std::size_t i = 0; i < xs.size(); ++i) {
        if (xs[i] < 0.0 || ys[i] < 0.0 || zs[i] < 0.0)
            return CRCalFile::HasNegativeValues;
        if (ys[i] > 1.0)
            return CRCalFile::HasValuesGreaterThanOne;
        // Equal neighbours have a status of their own, while a falling wavelength counts as an
        // unreadable file. Interpolate depends on this order.
        if (i && xs[i] <= xs[i - 1])
            return xs[i] == xs[i - 1] ? CRCalFile::HasDuplicateWavelengths : CRCalFile::ReadFailed;
    }
    x = xs;
    y = ys;
    if (third)
        *third = zs;
    return CRCalFile::Okay;
}

// Gives the shortest text that reads back as the same double, so an exported value loses nothing.
std::string Num(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The whole text must be the number, without spaces around it. On failure v may already hold a
// number read from the start of the text, so use it only after true.
bool ParseNum(const CString& text, double& v) {
    const auto s = text.view();
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

CString Text(const std::string& s) {
    return CString(s.data(), static_cast<long long>(s.size()));
}

void PutTags(calio::CByteWriter& w, const TArray<SNameValuePair>& tags) {
    w.U32(static_cast<std::uint32_t>(tags.size()));
    for (const auto& t : tags) {
        w.Str(t.name);
        w.Str(t.value);
    }
}

// Reads what PutTags wrote: the count, then name and value in turn. The loop also watches the
// reader's state, so broken data does not keep adding tags.
bool GetTags(calio::CByteReader& r, TArray<SNameValuePair>& tags) {
    const std::uint32_t n = r.Count(8, kMaxPoints);
    tags.clear();
    for (std::uint32_t i = 0; i < n && r.ok(); ++i) {
        SNameValuePair p;
        p.name = r.Str();
        p.value = r.Str();
        tags.push_back(p);
    }
    return r.ok();
}

} // namespace

// ---- free curve helpers -------------------------------------------------------------------

void Planck(const TArray<double>& x, TArray<double>& y, double temperature, double emissivity) {
    // y is cleared before x is read, so the two must be different arrays. PolyCurve asks for the
    // same.
    y.clear();
    for (double l : x)
        y.push_back(emissivity * SpectralRadiance(l, temperature));
}

void PolyCurve(const TArray<double>& x, TArray<double>& y, const TArray<double>& coeffs) {
    y.clear();
    for (double v : x)
        y.push_back(EvalPoly(coeffs, v));
}

double PolyValue(double x, const TArray<double>& coeffs) {
    return EvalPoly(coeffs, x);
}

void XAxis(TArray<double>& x, double start, double end, unsigned n) {
    x.clear();
    if (n == 0)
        return;
    if (n == 1) {
        x.push_back(start);
        return;
    }
    // Each position is computed from its index, not by adding steps, so rounding does not build
    // up. From 8 to 12 with n = 5 the positions are 8, 9, 10, 11 and 12.
    for (unsigned i = 0; i < n; ++i)
        x.push_back(start + (end - start) * double(i) / double(n - 1));
}

// ---- points -------------------------------------------------------------------------------

void CRCalFile::SCalPoint::setEmissivity(double e, bool update) {
    // With update false only the field changes, which lets a caller set several values and run the
    // page's Update once. A point outside a page has no m_page and is just stored. The other
    // setters follow the same rule.
    emissivity = e;
    if (update && m_page)
        m_page->Update(true);
}

void CRCalFile::SCalPoint::setTemperature(double t, bool update) {
    temperature = t;
    if (update && m_page)
        m_page->Update(true);
}

void CRCalFile::SCalPoint::setMeasurement(double c, bool update) {
    // The counts do not enter the point's radiance, but they do enter the fit, so the page needs a
    // refit here too.
    counts = c;
    if (update && m_page)
        m_page->Update(true);
}

void CRCalFile::SCalPoint::setEnabled(bool e, bool update) {
    // A disabled point stays on the page and still gets its radiance, but leaves the fit and the
    // automatic range.
    enabled = e;
    if (update && m_page)
        m_page->Update(true);
}

void CRCalFile::SCalPoint::SetReflectedRadianceNone(bool update) {
    reflType = ReflNone;
    if (update && m_page)
        m_page->Update(true);
}

void CRCalFile::SCalPoint::SetReflectedRadianceConstant(double constant, bool update) {
    reflType = ReflConstant;
    reflConstant = constant;
    if (update && m_page)
        m_page->Update(true);
}

void CRCalFile::SCalPoint::SetReflectedRadianceCalculate(double t, double e, bool update) {
    reflType = ReflCalculate;
    reflTemperature = t;
    reflEmissivity = e;
    if (update && m_page)
        m_page->Update(true);
}

// ---- pages --------------------------------------------------------------------------------

unsigned CRCalFile::SCalPage::enabledPointCount() const {
    unsigned n = 0;
    for (const auto& p : m_points)
        n += p->enabled ? 1 : 0;
    return n;
}

TSharedPtr<CRCalFile::SCalPoint> CRCalFile::SCalPage::AddPoint(double temperature, double emissivity,
                                                               double counts, EReflectedRadianceType reflType,
                                                               double reflEmissivity, double reflTemperature,
                                                               double reflConstant, bool enabled) {
    // Fills the point and computes its radiance but does not refit. Call Update(true) once after
    // the last point has been added.
    TSharedPtr<SCalPoint> p(new SCalPoint);
    p->temperature = temperature;
    p->emissivity = emissivity;
    p->counts = counts;
    p->reflType = reflType;
    p->reflEmissivity = reflEmissivity;
    p->reflTemperature = reflTemperature;
    p->reflConstant = reflConstant;
    p->enabled = enabled;
    p->m_page = this;
    // CalcRadianceEx takes the reflected temperature before the reflected emissivity, the reverse
    // of this method's own parameters. Without a calibration the radiance stays as constructed
    // until Update runs on an attached page.
    if (m_cal)
        p->radiance = m_cal->CalcRadianceEx(temperature, emissivity, reflType, reflTemperature,
                                            reflEmissivity, reflConstant);
    m_points.push_back(p);
    return p;
}

bool CRCalFile::SCalPage::RemovePoint(const TSharedPtr<SCalPoint>& point) {
    // Looks for the same object, not for equal values, so two points with identical data are told
    // apart.
    for (std::size_t i = 0; i < m_points.size(); ++i)
        if (m_points[i].get() == point.get())
            return RemovePointAt(static_cast<unsigned>(i));
    return false;
}

bool CRCalFile::SCalPage::RemovePointAt(unsigned i) {
    if (i >= m_points.size())
        return false;
    // The caller may still hold the point. Without this its setters would go on refitting a page
    // it no longer belongs to, or one that is gone. The page itself is not refitted here.
    m_points[i]->m_page = nullptr;
    m_points.remove(i);
    return true;
}

void CRCalFile::SCalPage::GetMeasurement(TArray<double>& values, bool all) const {
    // These are the counts as measured; the background that Update subtracts for the fit is still
    // in them.
    values.clear();
    for (const auto& p : m_points)
        if (all || p->enabled)
            values.push_back(p->counts);
}

// Gives the radiances as last computed, which can lag behind the fields when a setter ran with
// update false.
void CRCalFile::SCalPage::GetRadiance(TArray<double>& values, bool all) const {
    values.clear();
    for (const auto& p : m_points)
        if (all || p->enabled)
            values.push_back(p->radiance);
}

void CRCalFile::SCalPage::GetTemperature(TArray<double>& values, bool all) const {
    values.clear();
    for (const auto& p : m_points)
        if (all || p->enabled)
            values.push_back(p->temperature);
}

void CRCalFile::SCalPage::Update(bool refit) {
    // Radiances are refreshed for disabled points too, but only enabled ones go into the two
    // arrays, which stay parallel.
    std::vector<double> counts, radiance;
    for (auto& p : m_points) {
        if (m_cal)
            p->radiance = m_cal->CalcRadianceEx(p->temperature, p->emissivity, p->reflType,
                                                p->reflTemperature, p->reflEmissivity, p->reflConstant);
        if (p->enabled) {
            // Only a constant background is subtracted here; with the other background types the
            // counts enter the fit unchanged.
            const double background = backgroundType == BackgroundValue ? backgroundValue : 0.0;
            counts.push_back(p->counts - background);
            radiance.push_back(p->radiance);
        }
    }
    // The range covers the enabled points and uses counts before background subtraction. Without
    // enabled points the former range stays.
    if (autoRange && !counts.empty()) {
        bool first = true;
        for (const auto& p : m_points) {
            if (!p->enabled)
                continue;
            // Starting from the first enabled point, not from zero, keeps 0 out of the range when
            // no point lies there.
            if (first) {
                rangeMinTemperature = rangeMaxTemperature = p->temperature;
                rangeMinRadiance = rangeMaxRadiance = p->radiance;
                rangeMinCounts = rangeMaxCounts = p->counts;
                first = false;
            }
            rangeMinTemperature = std::min(rangeMinTemperature, p->temperature);
            rangeMaxTemperature = std::max(rangeMaxTemperature, p->temperature);
            rangeMinRadiance = std::min(rangeMinRadiance, p->radiance);
            rangeMaxRadiance = std::max(rangeMaxRadiance, p->radiance);
            rangeMinCounts = std::min(rangeMinCounts, p->counts);
            rangeMaxCounts = std::max(rangeMaxCounts, p->counts);
        }
    }
    if (!refit)
        return;
    // Counts to radiance.
    coeffs.clear();
    // FitCounts leaves its outputs alone when it fails, so they are emptied first. A page whose
    // points cannot be fitted then has no coefficients and an R² of 0 instead of stale ones.
    coeffR2 = 0.0;
    FitCounts(order, counts, radiance, coeffs, coeffR2);
    BuildLookup();
}

// The look-up table of radiance by temperature, and the temperature fit over it.
void CRCalFile::SCalPage::BuildLookup() {
    // Emptied before the settings are checked, so settings that cannot be used leave no table and
    // GetLookup returns false.
    lookupRadiance.clear();
    lookupTemperature.clear();
    tempCoeffs.clear();
    tempCoeffR2 = 0.0;
    if (m_cal && lookupIncrement > 0.0 && lookupEnd > lookupStart && lookupStart > 0.0 &&
        (lookupEnd - lookupStart) / lookupIncrement < double(kMaxLookup)) {
        std::vector<double> ls, ts;
        // The small margin keeps the last row when the added steps overshoot the end by rounding.
        // From 280 to 300 in steps of 5 there are 5 rows. Each row integrates over the whole
        // response, so the cost is rows times samples.
        for (double t = lookupStart; t <= lookupEnd + 1e-9; t += lookupIncrement) {
            const double l = m_cal->CalcRadiance(t, lookupEmissivity);
            lookupTemperature.push_back(t);
            lookupRadiance.push_back(l);
            ls.push_back(l);
            ts.push_back(t);
        }
        // Radiance is the variable here and temperature the result, so the coefficients turn a
        // radiance straight into a temperature.
        if (tempOrder >= 1 && tempOrder <= 6)
            FitPolynomial(ls, ts, GetNumCoeffsForOrder(tempOrder), tempCoeffs, tempCoeffR2);
    }
}

bool CRCalFile::SCalPage::GetCoefficients(TArray<double>& out) const {
    // The output is overwritten even when there are no coefficients and the result is false.
    out = activeCoeffs();
    return out.size() != 0;
}

bool CRCalFile::SCalPage::GetReverseCoefficients(TArray<double>& out) const {
    // Swaps the axes and fits counts over radiance anew, since a polynomial has no simple inverse.
    // The proportional and exponential orders are refused.
    const int o = activeOrder();
    if (o < 1 || o > 4)
        return false;
    std::vector<double> counts, radiance;
    for (const auto& p : m_points) {
        if (p->enabled) {
            counts.push_back(p->counts);
            radiance.push_back(p->radiance);
        }
    }
    double r2 = 0.0;
    // The result is an approximation of its own, so running counts through both sets of
    // coefficients need not return exactly the starting value. RadianceToCounts inverts the actual
    // fit.
    return FitPolynomial(radiance, counts, GetNumCoeffsForOrder(o), out, r2);
}

bool CRCalFile::SCalPage::CalcCoeffsForOrder(int fitOrder, TArray<double>& out, double& r2) const {
    // Tries an order without touching the page. The points and background are taken as in Update,
    // so for the page's own order it agrees with coeffs as long as the radiances are current.
    std::vector<double> counts, radiance;
    const double background = backgroundType == BackgroundValue ? backgroundValue : 0.0;
    for (const auto& p : m_points) {
        if (p->enabled) {
            counts.push_back(p->counts - background);
            radiance.push_back(p->radiance);
        }
    }
    return FitCounts(fitOrder, counts, radiance, out, r2);
}

bool CRCalFile::SCalPage::CalcTempCoeffsForOrder(int fitOrder, TArray<double>& out, double& r2) const {
    if (fitOrder < 1 || fitOrder > 6)
        return false;
    // Fits over the calibration points, whereas tempCoeffs are fitted over the rows of the look-up
    // table, so the two can differ for the same order.
    std::vector<double> radiance, temperature;
    for (const auto& p : m_points) {
        if (p->enabled) {
            radiance.push_back(p->radiance);
            temperature.push_back(p->temperature);
        }
    }
    return FitPolynomial(radiance, temperature, GetNumCoeffsForOrder(fitOrder), out, r2);
}

void CRCalFile::SCalPage::SetLookup(double start, double end, double increment, double emissivity) {
    // Takes the settings as they are. BuildLookup does the checking, and an increment of 0 or an
    // end below the start shows as an empty table.
    lookupStart = start;
    lookupEnd = end;
    lookupIncrement = increment;
    lookupEmissivity = emissivity;
    BuildLookup();
}

void CRCalFile::SCalPage::SetAutoRange() {
    // Update(false) refreshes radiances and range but leaves the coefficients and the look-up
    // table alone.
    autoRange = true;
    Update(false);
}

void CRCalFile::SCalPage::SetManualRange(double minTemperature, double maxTemperature, double minRadiance,
                                         double maxRadiance, double minCounts, double maxCounts) {
    // With autoRange off, Update does not touch these limits, and they hold until SetAutoRange is
    // called.
    autoRange = false;
    rangeMinTemperature = minTemperature;
    rangeMaxTemperature = maxTemperature;
    rangeMinRadiance = minRadiance;
    rangeMaxRadiance = maxRadiance;
    rangeMinCounts = minCounts;
    rangeMaxCounts = maxCounts;
}

bool CRCalFile::SCalPage::setPolyOrder(int fitOrder) {
    // Order 0 is not allowed. True means that the order was accepted, not that the fit worked:
    // with too few points the coefficients are empty afterwards.
    if (fitOrder != -2 && fitOrder != -1 && (fitOrder < 1 || fitOrder > 4))
        return false;
    order = fitOrder;
    Update(true);
    return true;
}

bool CRCalFile::SCalPage::setTempPolyOrder(int fitOrder) {
    if (fitOrder < 1 || fitOrder > 6)
        return false;
    tempOrder = fitOrder;
    // The temperature fit hangs on the look-up table alone, so the counts fit need not be
    // repeated.
    BuildLookup();
    return true;
}

double CRCalFile::SCalPage::CountsToRadiance(double counts) const {
    const TArray<double>& k = activeCoeffs();
    const int o = activeOrder();
    // The coefficients were fitted to counts without background, so it has to come off here as
    // well. With a background of 100 and coefficients {2, 0.5}, 300 counts give 2 + 0.5 * 200 =
    // 102.
    const double c = counts - (backgroundType == BackgroundValue ? backgroundValue : 0.0);
    if (o == -2)
        return k.size() >= 2 ? k[0] * std::exp(k[1] * c) : NAN;
    // A missing fit gives NaN, so that it cannot be mistaken for a radiance of 0.
    if (o == -1)
        return k.size() >= 1 ? k[0] * c : NAN;
    return k.size() ? EvalPoly(k, c) : NAN;
}

double CRCalFile::SCalPage::RadianceToCounts(double radiance) const {
    // Bisection over a wide bracket around the calibrated counts; the fit rises with counts.
    const double span = std::max(1.0, rangeMaxCounts - rangeMinCounts);
    // Counts from 1000 to 3000 give a span of 2000 and a bracket from -7000 to 11000. The minimum
    // span of 1 keeps the bracket open when the range is a single value.
    double lo = rangeMinCounts - 4 * span, hi = rangeMaxCounts + 4 * span;
    // Gives up when the radiance lies outside the bracket or the fit falls with counts. A missing
    // fit ends here too, since comparisons with NaN are false.
    if (!(CountsToRadiance(lo) <= radiance && CountsToRadiance(hi) >= radiance))
        return NAN;
    // The limit on the rounds matters for very large counts, where neighbouring doubles lie
    // further apart than 1e-9 and the width could not get below it.
    for (int i = 0; i < 200 && hi - lo > 1e-9; ++i) {
        const double mid = 0.5 * (lo + hi);
        (CountsToRadiance(mid) < radiance ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

double CRCalFile::SCalPage::RadianceToTemperature(double radiance) const {
    // Inverts the spectral integral of the calibration for a blackbody. The page's temperature
    // coefficients are not used.
    return m_cal ? m_cal->CalcTemperature(radiance) : NAN;
}

// ---- the calibration ----------------------------------------------------------------------

CRCalFile::CRCalFile() = default;
CRCalFile::~CRCalFile() = default;
// A member-wise copy would share the pages with the other calibration and leave their m_cal
// pointing at it.
CRCalFile::CRCalFile(const CRCalFile& other) {
    CopyFrom(other);
}

CRCalFile& CRCalFile::operator=(const CRCalFile& other) {
    // CopyFrom empties the lists before it reads the source, so assigning an object to itself
    // would lose its pages.
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void CRCalFile::CopyFrom(const CRCalFile& o) {
    // Members are copied by name, so a new one has to be added to this list too, or copies,
    // Extract and loading will drop it.
    bandpassOverride = o.bandpassOverride;
    bandpassLow = o.bandpassLow;
    bandpassHigh = o.bandpassHigh;
    slantRange = o.slantRange;
    slantRangeValid = o.slantRangeValid;
    fovHorizontal = o.fovHorizontal;
    fovVertical = o.fovVertical;
    fovValid = o.fovValid;
    tophatStart = o.tophatStart;
    tophatEnd = o.tophatEnd;
    tophatIncrement = o.tophatIncrement;
    responsePath = o.responsePath;
    responseStatus = o.responseStatus;
    modtranPath = o.modtranPath;
    modtranStatus = o.modtranStatus;
    tags = o.tags;
    m_responseType = o.m_responseType;
    m_responseX = o.m_responseX;
    m_responseY = o.m_responseY;
    m_modtranX = o.m_modtranX;
    m_modtranTrans = o.m_modtranTrans;
    m_modtranPath = o.m_modtranPath;
    m_modtranFlags = o.m_modtranFlags;
    // The entries are copied one by one rather than shared, so switching a response on or off in
    // the copy leaves the source alone.
    m_additional.clear();
    for (const auto& r : o.m_additional)
        m_additional.push_back(TSharedPtr<SResponseFile>(new SResponseFile(*r)));
    // Pages and points are deep copies that point at this calibration.
    m_pages.clear();
    for (const auto& p : o.m_pages) {
        // Copying the page copies its pointers to the source's points. They are dropped and
        // replaced by copies, or editing a point here would change the other calibration and refit
        // its page.
        TSharedPtr<SCalPage> page(new SCalPage(*p));
        page->m_points.clear();
        page->m_cal = this;
        for (const auto& pt : p->m_points) {
            TSharedPtr<SCalPoint> copy(new SCalPoint(*pt));
            copy->m_page = page.get();
            page->m_points.push_back(copy);
        }
        m_pages.push_back(page);
    }
}

void CRCalFile::Renumber() {
    // Run after a change to the list, so that a page's index equals its position and its m_cal
    // points here.
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        m_pages[i]->m_index = static_cast<int>(i);
        m_pages[i]->m_cal = this;
    }
}

// Assigning a new object keeps the defaults in one place, the class itself. Pages, tags and
// responses go with it.
void CRCalFile::DefaultCal() {
    *this = CRCalFile();
}

TSharedPtr<CRCalFile::SCalPage> CRCalFile::AddPage() {
    // Returns a null pointer when the limit is reached, so callers that have not checked the count
    // must test for it.
    if (m_pages.size() >= kMaxPages)
        return TSharedPtr<SCalPage>();
    TSharedPtr<SCalPage> page(new SCalPage);
    m_pages.push_back(page);
    Renumber();
    return page;
}

bool CRCalFile::RemovePageAt(unsigned i) {
    if (i >= m_pages.size())
        return false;
    // The caller may still hold the page, which must not go on using a calibration it has left.
    // The pages behind it move down by one, so their indexes change.
    m_pages[i]->m_cal = nullptr;
    m_pages.remove(i);
    Renumber();
    return true;
}

bool CRCalFile::Extract(CRCalFile& out, int page) const {
    if (page < 0 || static_cast<unsigned>(page) >= m_pages.size())
        return false;
    // Works on a copy, so out stays as it was for a bad index. For page 2 of 5 the loops remove
    // pages 4 and 3 and then page 0 twice, leaving the wanted page at index 0 with all
    // calibration-wide settings.
    CRCalFile copy(*this);
    while (copy.m_pages.size() > static_cast<std::size_t>(page) + 1)
        copy.RemovePageAt(static_cast<unsigned>(copy.m_pages.size() - 1));
    while (copy.m_pages.size() > 1)
        copy.RemovePageAt(0);
    out = copy;
    return true;
}

bool CRCalFile::ImportPreset(const CRCalFile& source, int sourcePage, int destPage) {
    if (sourcePage < 0 || static_cast<unsigned>(sourcePage) >= source.m_pages.size() || destPage < 0 ||
        destPage >= kMaxPages)
        return false;
    // Taking the page through an extracted copy leaves the source unchanged, and lets a
    // calibration import from itself.
    CRCalFile one;
    if (!source.Extract(one, sourcePage))
        return false;
    // Fills a gap with blank pages: importing to page 3 of an empty calibration creates four. The
    // loop ends because destPage was checked against kMaxPages above.
    while (m_pages.size() <= static_cast<std::size_t>(destPage))
        AddPage();
    TSharedPtr<SCalPage> page = one.m_pages[0];
    // Moves the page over from the temporary calibration. Its m_cal would otherwise still point
    // there after the end of this method.
    page->m_cal = this;
    page->m_index = destPage;
    for (auto& pt : page->m_points)
        pt->m_page = page.get();
    m_pages[destPage]->m_cal = nullptr;
    m_pages[destPage] = page;
    one.m_pages.clear();
    // The page comes as it was fitted; the caller refits when the responses differ.
    return true;
}

// ---- values -------------------------------------------------------------------------------

bool CRCalFile::GetFOV(double& h, double& v) const {
    // Both values are written even when they are not valid, so the result has to be checked before
    // they are used.
    h = fovHorizontal;
    v = fovVertical;
    return fovValid;
}

bool CRCalFile::GetFOV(double& h, double& v, bool& valid) const {
    valid = GetFOV(h, v);
    return valid;
}

void CRCalFile::SetFOV(double h, double v, bool valid) {
    fovHorizontal = h;
    fovVertical = v;
    fovValid = valid;
}

bool CRCalFile::GetTPFact(unsigned page, double& factor) const {
    if (page >= m_pages.size() || !m_pages[page]->tpFactValid)
        return false;
    factor = m_pages[page]->tpFact;
    return true;
}

bool CRCalFile::GetRange(unsigned page, double& minTemperature, double& maxTemperature) const {
    // Without enabled points the stored limits mean nothing, so the outputs are left alone.
    if (page >= m_pages.size() || m_pages[page]->enabledPointCount() == 0)
        return false;
    minTemperature = m_pages[page]->rangeMinTemperature;
    maxTemperature = m_pages[page]->rangeMaxTemperature;
    return true;
}

bool CRCalFile::GetBandpass(double& low, double& high) const {
    // An override goes first, then the ends of a loaded response, then the tophat. The limits are
    // written even when the result is false.
    if (bandpassOverride) {
        low = bandpassLow;
        high = bandpassHigh;
    } else if (m_responseType == ResponseFile && m_responseX.size() >= 2) {
        low = m_responseX[0];
        high = m_responseX[m_responseX.size() - 1];
    } else {
        low = tophatStart;
        high = tophatEnd;
    }
    return high > low && low > 0.0;
}

std::int32_t CRCalFile::SetSpectralResponseTophat(double start, double end, double increment) {
    // The negated comparisons refuse NaN as well. The limit on the number of steps bounds the
    // samples that each radiance integral has to visit.
    if (!(start > 0.0) || !(end > start) || !(increment > 0.0) ||
        (end - start) / increment > double(kMaxSamples))
        return NotEnoughValues;
    tophatStart = start;
    tophatEnd = end;
    tophatIncrement = increment;
    m_responseType = ResponseTophat;
    // The radiance of a point is an integral over the response, so a new response makes the points
    // and fits of all pages out of date.
    for (auto& p : m_pages)
        p->Update(true);
    return Okay;
}

std::int32_t CRCalFile::SetSpectralResponseFile(const CString& path) {
    responsePath = path;
    TArray<double> x, y;
    responseStatus = ReadResponse(path, x, y, 2, nullptr);
    // The type changes even when the file cannot be read. Samples from an earlier file then stay
    // in use, and without any GetSpectralResponse falls back on the tophat. responsePath and
    // responseStatus keep the failed attempt.
    m_responseType = ResponseFile;
    if (responseStatus == Okay) {
        m_responseX = x;
        m_responseY = y;
        for (auto& p : m_pages)
            p->Update(true);
    }
    return responseStatus;
}

std::int32_t CRCalFile::SetModtranFile(const CString& path, std::uint32_t flags) {
    // The pages are not refitted here. Run their Update afterwards when the flags make the
    // transmission count in the response.
    modtranPath = path;
    m_modtranFlags = flags;
    TArray<double> x, trans, thermal;
    // Lines "wavelength total-transmission path-thermal-radiance".
    modtranStatus = ReadResponse(path, x, trans, 3, &thermal);
    if (modtranStatus == Okay) {
        m_modtranX = x;
        m_modtranTrans = trans;
        m_modtranPath = thermal;
    }
    return modtranStatus;
}

std::int32_t CRCalFile::AddAdditionalResponse(const CString& path, bool enable) {
    TSharedPtr<SResponseFile> r(new SResponseFile);
    r->path = path;
    r->enabled = enable;
    r->status = ReadResponse(path, r->wavelengths, r->values, 2, nullptr);
    // A file that cannot be read is not kept, in contrast to the main response, so the status
    // returned is the only trace of it. The pages keep their radiances until their next Update.
    if (r->status == Okay)
        m_additional.push_back(r);
    return r->status;
}

int CRCalFile::indexOf(const TSharedPtr<SResponseFile>& response) const {
    for (std::size_t i = 0; i < m_additional.size(); ++i)
        if (m_additional[i].get() == response.get())
            return static_cast<int>(i);
    return -1;
}

bool CRCalFile::RemoveAdditionalResponse(unsigned i) {
    if (i >= m_additional.size())
        return false;
    m_additional.remove(i);
    return true;
}

void CRCalFile::SetAdditionalResponseEnabled(unsigned i, bool enabled) {
    if (i < m_additional.size())
        m_additional[i]->enabled = enabled;
}

void CRCalFile::GetSpectralResponse(TArray<double>& x, TArray<double>& y) const {
    // A loaded response is used with its own samples. Otherwise the tophat is laid out as samples
    // of 1.
    x.clear();
    y.clear();
    if (m_responseType == ResponseFile && m_responseX.size() >= 2) {
        x = m_responseX;
        y = m_responseY;
        return;
    }
    // The margin keeps a step that falls just short through rounding: 40 steps computed as
    // 39.9999999999 still count as 40 and give 41 samples.
    const auto n = static_cast<unsigned>(std::floor((tophatEnd - tophatStart) / tophatIncrement + 1e-9)) + 1;
    // The axis ends on the last whole step and not at tophatEnd. From 8 to 12 in steps of 1.5 the
    // samples are 8, 9.5 and 11.
    XAxis(x, tophatStart, tophatStart + tophatIncrement * (n - 1),
          std::max(2u, std::min<unsigned>(n, kMaxSamples)));
    for (std::size_t i = 0; i < x.size(); ++i)
        y.push_back(1.0);
}

void CRCalFile::GetFinalSpectralResponse(TArray<double>& x, TArray<double>& y) const {
    GetSpectralResponse(x, y);
    // The samples of the main response set the grid, and the other curves are interpolated onto it
    // and multiplied in. Outside its own table a curve counts as 0 and so blocks that part of the
    // band.
    for (std::size_t i = 0; i < x.size(); ++i) {
        // Samples outside the override are set to 0 but stay in place, so both arrays keep their
        // length.
        if (bandpassOverride && (x[i] < bandpassLow || x[i] > bandpassHigh))
            y[i] = 0.0;
        for (const auto& r : m_additional)
            if (r->enabled)
                y[i] *= Interpolate(r->wavelengths, r->values, x[i]);
        if ((m_modtranFlags & ModtranTotalTrans) && m_modtranX.size() >= 2)
            y[i] *= Interpolate(m_modtranX, m_modtranTrans, x[i]);
    }
}

void CRCalFile::GetFinalPlanck(TArray<double>& x, TArray<double>& y, double temperature,
                               double emissivity) const {
    // The response is fetched first because it also supplies the wavelengths for the Planck curve.
    // Both arrays therefore match sample by sample.
    TArray<double> r;
    GetFinalSpectralResponse(x, r);
    Planck(x, y, temperature, emissivity);
    for (std::size_t i = 0; i < y.size(); ++i)
        y[i] *= r[i];
}

void CRCalFile::GetModtranPathTherml(TArray<double>& x, TArray<double>& y) const {
    x = m_modtranX;
    y = m_modtranPath;
}

void CRCalFile::GetModtranTotalTrans(TArray<double>& x, TArray<double>& y) const {
    x = m_modtranX;
    y = m_modtranTrans;
}

bool CRCalFile::GetAdditionalResponse(unsigned index, TArray<double>& x, TArray<double>& y) const {
    if (index >= m_additional.size())
        return false;
    x = m_additional[index]->wavelengths;
    y = m_additional[index]->values;
    return true;
}

bool CRCalFile::GetLookup(unsigned page, TArray<double>& radiance, TArray<double>& temperature) const {
    if (page >= m_pages.size())
        return false;
    // Element i of one array belongs to element i of the other. Both come back empty when the
    // look-up settings could not be used.
    radiance = m_pages[page]->lookupRadiance;
    temperature = m_pages[page]->lookupTemperature;
    return radiance.size() != 0;
}

bool CRCalFile::GetCoefficients(unsigned page, TArray<double>& c) const {
    if (page >= m_pages.size())
        return false;
    c = m_pages[page]->activeCoeffs();
    return c.size() != 0;
}

bool CRCalFile::GetTempCoefficients(unsigned page, TArray<double>& c) const {
    if (page >= m_pages.size())
        return false;
    const SCalPage& p = *m_pages[page];
    // An enabled override hides the fitted values, even when the override is empty and the result
    // is therefore false.
    c = p.overrideTempCoeffs ? p.overrideTempCoeffValues : p.tempCoeffs;
    return c.size() != 0;
}

bool CRCalFile::SetBackgroundType(unsigned page, std::int32_t type) {
    // Checked before the cast, so backgroundType cannot hold a number outside the enumeration. The
    // fit stays based on the old background until Update runs on the page, and the same goes for
    // SetBackgroundValue.
    if (page >= m_pages.size() || type < BackgroundNone || type > BackgroundFile)
        return false;
    m_pages[page]->backgroundType = static_cast<EBackgroundType>(type);
    return true;
}

bool CRCalFile::SetBackgroundValue(unsigned page, double value) {
    if (page >= m_pages.size())
        return false;
    m_pages[page]->backgroundValue = value;
    return true;
}

bool CRCalFile::ClearBackgroundFiles(unsigned page) {
    if (page >= m_pages.size())
        return false;
    // Drops the samples only; backgroundType keeps its setting.
    m_pages[page]->backgroundFile.clear();
    return true;
}

bool CRCalFile::AddBackgroundFile(unsigned page, unsigned width, unsigned height,
                                  const TSharedPtr<ITypedBuffer>& frame) {
    // The product is formed in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and could not be
    // compared with the frame's size.
    if (page >= m_pages.size() || !frame || width == 0 || height == 0 ||
        std::uint64_t(width) * height != frame->size())
        return false;
    TArray<float> values;
    // Samples are converted to float one by one, so the frame may have any type that
    // GetSampleAsDouble reads. Storing them does not select BackgroundFile; SetBackgroundType does
    // that.
    const STypedData data = frame->typedData();
    for (std::uint32_t i = 0; i < frame->size(); ++i)
        values.push_back(static_cast<float>(GetSampleAsDouble(data, i)));
    m_pages[page]->backgroundFile = values;
    return true;
}

bool CRCalFile::GetOverrideCoefficients(unsigned page, int& order, TArray<double>& coeffs) const {
    if (page >= m_pages.size())
        return false;
    // Gives the stored override whether or not it is enabled.
    order = m_pages[page]->overrideOrder;
    coeffs = m_pages[page]->overrideCoeffValues;
    return true;
}

bool CRCalFile::SetOverrideCoefficients(unsigned page, int order, const TArray<double>& coeffs, bool enable) {
    if (page >= m_pages.size())
        return false;
    SCalPage& p = *m_pages[page];
    // Nothing is checked here, but Decode refuses more than 7 values and orders other than -2, -1
    // and 0 … 4. Keep to these, or a saved calibration cannot be loaded again.
    p.overrideOrder = order;
    p.overrideCoeffValues = coeffs;
    p.overrideCoeffs = enable;
    return true;
}

double CRCalFile::CalcRadiance(double temperature, double emissivity) const {
    // Integrates Planck curve times response over the band, which gives W/(cm²·sr). A temperature
    // of 0 or below gives 0.
    TArray<double> x, y;
    GetFinalPlanck(x, y, temperature, emissivity);
    // Trapezoids over the response's own samples.
    double sum = 0.0;
    // Samples at 8 and 10 µm with values 1e-3 and 3e-3 add 0.5 * 4e-3 * 2 = 4e-3. Uneven spacing
    // is fine, since each interval uses its own width.
    for (std::size_t i = 1; i < x.size(); ++i)
        sum += 0.5 * (y[i] + y[i - 1]) * (x[i] - x[i - 1]);
    return sum;
}

double CRCalFile::CalcRadianceEx(double temperature, double emissivity, EReflectedRadianceType reflType,
                                 double reflTemperature, double reflEmissivity, double reflConstant) const {
    // An opaque surface reflects the share it does not emit: with an emissivity of 0.9, a tenth of
    // the surroundings' radiance is added. A constant is added as it stands, without that factor.
    double l = CalcRadiance(temperature, emissivity);
    if (reflType == ReflConstant)
        l += reflConstant;
    else if (reflType == ReflCalculate)
        l += CalcRadiance(reflTemperature, reflEmissivity * (1.0 - emissivity));
    return l;
}

double CRCalFile::CalcTemperature(double radiance) const {
    if (!(radiance > 0.0))
        return NAN;
    // Halves the interval from 1 to 10000 K, which works because band radiance rises with
    // temperature. A radiance above that of the upper end, or a response that is 0 throughout,
    // gives NaN.
    double lo = 1.0, hi = 10000.0;
    if (CalcRadiance(hi, 1.0) < radiance)
        return NAN;
    // About 37 halvings bring 10000 K below 1e-7. Each of them integrates over the whole response,
    // which makes this costly to run per pixel.
    for (int i = 0; i < 80 && hi - lo > 1e-7; ++i) {
        const double mid = 0.5 * (lo + hi);
        (CalcRadiance(mid, 1.0) < radiance ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

unsigned CRCalFile::GetNumCoeffsForOrder(int order) {
    if (order == -1)
        return 1;
    if (order == -2)
        return 2;
    // A polynomial has one coefficient more than its order. Orders 5 and 6 occur only in
    // temperature fits, and 0 stands for an unknown order, which PolyFit refuses.
    return order >= 1 && order <= 6 ? static_cast<unsigned>(order) + 1 : 0;
}

bool CRCalFile::SameTemperature(const SCalPoint& a, const SCalPoint& b) {
    return a.temperature == b.temperature;
}
bool CRCalFile::SameEmissivity(const SCalPoint& a, const SCalPoint& b) {
    return a.emissivity == b.emissivity;
}
bool CRCalFile::SameReflectedRadiance(const SCalPoint& a, const SCalPoint& b) {
    // Only the fields that the type uses are compared, so left-over values from another setting do
    // not make two points differ.
    if (a.reflType != b.reflType)
        return false;
    if (a.reflType == ReflConstant)
        return a.reflConstant == b.reflConstant;
    if (a.reflType == ReflCalculate)
        return a.reflTemperature == b.reflTemperature && a.reflEmissivity == b.reflEmissivity;
    return true;
}

// ---- native file --------------------------------------------------------------------------

namespace {

void PutPage(calio::CByteWriter& w, const CRCalFile::SCalPage& p) {
    // The order of these writes is the file layout, and Decode reads the fields back in the same
    // order. Change both together.
    w.I32(p.order);
    w.Array(p.coeffs);
    w.F64(p.coeffR2);
    w.I32(p.tempOrder);
    w.Array(p.tempCoeffs);
    w.F64(p.tempCoeffR2);
    w.Bool(p.overrideCoeffs);
    w.I32(p.overrideOrder);
    w.Array(p.overrideCoeffValues);
    w.Bool(p.overrideTempCoeffs);
    w.I32(p.overrideTempOrder);
    w.Array(p.overrideTempCoeffValues);
    for (double v : {p.lookupStart, p.lookupEnd, p.lookupIncrement, p.lookupEmissivity})
        w.F64(v);
    w.Array(p.lookupRadiance);
    w.Array(p.lookupTemperature);
    w.Bool(p.autoRange);
    for (double v :
         {p.rangeMinTemperature, p.rangeMaxTemperature, p.rangeMinRadiance, p.rangeMaxRadiance,
          p.rangeMinCounts, p.rangeMaxCounts, p.checkCounts, p.checkRadiance, p.checkTemperature, p.tpFact})
        w.F64(v);
    w.Bool(p.tpFactValid);
    w.I32(p.backgroundType);
    w.F64(p.backgroundValue);
    w.Array(p.backgroundFile);
    PutTags(w, p.tags);
    w.U32(p.pointCount());
    for (unsigned i = 0; i < p.pointCount(); ++i) {
        // Decode expects these 61 bytes in the same order: 7 doubles, the type and the flag.
        const auto& pt = *p.point(i);
        for (double v : {pt.temperature, pt.emissivity, pt.counts})
            w.F64(v);
        w.I32(pt.reflType);
        for (double v : {pt.reflEmissivity, pt.reflTemperature, pt.reflConstant, pt.radiance})
            w.F64(v);
        w.Bool(pt.enabled);
    }
}

// Order 0 is not valid. The override order, which may be 0 when none was chosen, is tested for
// that separately by its caller.
bool ValidOrder(int order, int highest) {
    return order == -1 || order == -2 || (order >= 1 && order <= highest);
}

} // namespace

bool CRCalFile::Save(TSharedPtr<IFile> file, std::uint32_t) const {
    if (!file)
        return false;
    // The content is built in memory first, because Wrap needs the whole payload to put the header
    // on it. The flags have no effect.
    calio::CByteWriter w;
    for (double v : {bandpassLow, bandpassHigh, slantRange, fovHorizontal, fovVertical, tophatStart,
                     tophatEnd, tophatIncrement})
        w.F64(v);
    w.Bool(bandpassOverride);
    w.Bool(slantRangeValid);
    w.Bool(fovValid);
    w.Str(responsePath);
    w.I32(responseStatus);
    w.Str(modtranPath);
    w.I32(modtranStatus);
    PutTags(w, tags);
    w.I32(m_responseType);
    w.Array(m_responseX);
    w.Array(m_responseY);
    w.Array(m_modtranX);
    w.Array(m_modtranTrans);
    w.Array(m_modtranPath);
    w.U32(m_modtranFlags);
    w.U32(static_cast<std::uint32_t>(m_additional.size()));
    for (const auto& r : m_additional) {
        w.Str(r->path);
        w.Bool(r->enabled);
        w.I32(r->status);
        w.Array(r->wavelengths);
        w.Array(r->values);
    }
    w.U32(static_cast<std::uint32_t>(m_pages.size()));
    for (const auto& p : m_pages)
        PutPage(w, *p);
    return calio::WriteAll(*file, calio::Wrap(kRCalMagic, kRCalVersion, w.data()));
}

bool CRCalFile::Save(IFileSystem* fs, const CString& path, std::uint32_t flags) const {
    // Made in memory and then replacing the file whole: a failed write keeps the previous file.
    const TSharedPtr<CMemFile> bytes = CMemFile::Create();
    return fs && Save(bytes, flags) && SaveFileSafely(fs, path, bytes->data(), bytes->size());
}

bool CRCalFile::Decode(const std::uint8_t* data, std::size_t size) {
    std::uint32_t version = 0;
    const std::uint8_t* payload = nullptr;
    std::size_t bytes = 0;
    if (!calio::Unwrap(data, size, kRCalMagic, kRCalVersion, version, payload, bytes))
        return false;
    calio::CByteReader r(payload, bytes);
    // Everything is read into a separate calibration that replaces this one at the very end, so a
    // refused file changes nothing.
    CRCalFile c;
    c.bandpassLow = r.F64();
    c.bandpassHigh = r.F64();
    c.slantRange = r.F64();
    c.fovHorizontal = r.F64();
    c.fovVertical = r.F64();
    c.tophatStart = r.F64();
    c.tophatEnd = r.F64();
    c.tophatIncrement = r.F64();
    c.bandpassOverride = r.Bool();
    c.slantRangeValid = r.Bool();
    c.fovValid = r.Bool();
    c.responsePath = r.Str();
    c.responseStatus = r.I32();
    c.modtranPath = r.Str();
    c.modtranStatus = r.I32();
    GetTags(r, c.tags);
    c.m_responseType = r.I32();
    r.Array(c.m_responseX);
    // The values are read against the number of wavelengths, because both arrays are later walked
    // with one index.
    r.Array(c.m_responseY, c.m_responseX.size());
    r.Array(c.m_modtranX);
    r.Array(c.m_modtranTrans, c.m_modtranX.size());
    r.Array(c.m_modtranPath, c.m_modtranX.size());
    c.m_modtranFlags = r.U32();
    const std::uint32_t responses = r.Count(14, 64);
    for (std::uint32_t i = 0; i < responses && r.ok(); ++i) {
        TSharedPtr<SResponseFile> f(new SResponseFile);
        f->path = r.Str();
        f->enabled = r.Bool();
        f->status = r.I32();
        r.Array(f->wavelengths);
        r.Array(f->values, f->wavelengths.size());
        c.m_additional.push_back(f);
    }
    const std::uint32_t pages = r.Count(64, kMaxPages);
    for (std::uint32_t i = 0; i < pages && r.ok(); ++i) {
        // Gives the page its index and its m_cal at once. The count was read with kMaxPages as its
        // limit, the number at which AddPage would return null.
        TSharedPtr<SCalPage> p = c.AddPage();
        p->order = r.I32();
        r.Array(p->coeffs);
        p->coeffR2 = r.F64();
        p->tempOrder = r.I32();
        r.Array(p->tempCoeffs);
        p->tempCoeffR2 = r.F64();
        p->overrideCoeffs = r.Bool();
        p->overrideOrder = r.I32();
        r.Array(p->overrideCoeffValues);
        p->overrideTempCoeffs = r.Bool();
        p->overrideTempOrder = r.I32();
        r.Array(p->overrideTempCoeffValues);
        p->lookupStart = r.F64();
        p->lookupEnd = r.F64();
        p->lookupIncrement = r.F64();
        p->lookupEmissivity = r.F64();
        r.Array(p->lookupRadiance);
        r.Array(p->lookupTemperature, p->lookupRadiance.size());
        p->autoRange = r.Bool();
        for (double* v : {&p->rangeMinTemperature, &p->rangeMaxTemperature, &p->rangeMinRadiance,
                          &p->rangeMaxRadiance, &p->rangeMinCounts, &p->rangeMaxCounts, &p->checkCounts,
                          &p->checkRadiance, &p->checkTemperature, &p->tpFact})
            *v = r.F64();
        p->tpFactValid = r.Bool();
        p->backgroundType = static_cast<EBackgroundType>(r.I32());
        p->backgroundValue = r.F64();
        r.Array(p->backgroundFile);
        GetTags(r, p->tags);
        // A point takes 8 doubles, an int and a flag.
        const std::uint32_t points = r.Count(8 * 7 + 4 + 1, kMaxPoints);
        for (std::uint32_t k = 0; k < points && r.ok(); ++k) {
            // Initialisers in a declaration run from left to right, which keeps the file's order.
            // Passing these reads straight to AddPoint would leave their order to the compiler.
            const double t = r.F64(), e = r.F64(), counts = r.F64();
            const std::int32_t type = r.I32();
            const double re = r.F64(), rt = r.F64(), rc = r.F64(), l = r.F64();
            const bool enabled = r.Bool();
            // Fail only marks the reader. The point is still added, but the loop stops and the
            // calibration being built is thrown away at the end.
            if (type < ReflNone || type > ReflCalculate)
                r.Fail();
            auto pt =
                p->AddPoint(t, e, counts, static_cast<EReflectedRadianceType>(type), re, rt, rc, enabled);
            // AddPoint has just computed a radiance. The stored one replaces it, so the page comes
            // back with the numbers it was fitted on.
            pt->radiance = l;
        }
        // An override order of 0 is one never chosen.
        if (!ValidOrder(p->order, 4) || (p->overrideOrder != 0 && !ValidOrder(p->overrideOrder, 4)) ||
            p->tempOrder < 1 || p->tempOrder > 6 || p->overrideTempOrder < 0 || p->overrideTempOrder > 6 ||
            p->coeffs.size() > 7 || p->overrideCoeffValues.size() > 7 || p->tempCoeffs.size() > 7 ||
            p->overrideTempCoeffValues.size() > 7 || p->backgroundType < BackgroundNone ||
            p->backgroundType > BackgroundFile)
            r.Fail();
    }
    // Bytes left over behind the last page also refuse the file, since they mean that the layout
    // was not the expected one.
    if (!r.ok() || !r.atEnd() || c.m_responseType < ResponseTophat || c.m_responseType > ResponseFile)
        return false;
    *this = c;
    return true;
}

bool CRCalFile::Load(TSharedPtr<IFile> file, std::uint32_t) {
    std::vector<std::uint8_t> bytes;
    // Reads from the current position of the file to its end, so the calibration has to be the
    // last thing in it.
    return file && calio::ReadRest(*file, bytes) && Decode(bytes.data(), bytes.size());
}

bool CRCalFile::Load(IFileSystem* fs, const CString& path, std::uint32_t) {
    std::vector<std::uint8_t> bytes;
    return calio::ReadFile(fs, path, bytes) && Decode(bytes.data(), bytes.size());
}

bool CRCalFile::IsRCalFile(IFileSystem* fs, const CString& path) {
    if (!fs)
        return false;
    TSharedPtr<IFile> file = fs->OpenFile(path, FILE_READ | FILE_OPEN_EXISTING);
    if (!file)
        return false;
    std::uint8_t head[8] = {};
    // Looks at the first 8 bytes only. A true result tells the kind of file, not that Load will
    // succeed.
    return file->Read(head, 8) == 8 && calio::HasMagic(head, 8, kRCalMagic);
}

// ---- exchange form ------------------------------------------------------------------------

bool CRCalFile::Export(IFileSystem* fs, const CString& path, bool templateOnly) const {
    // Writes named text values for exchange with other programs. Response samples, overrides and
    // look-up tables are left out, so only Save keeps a calibration complete.
    CSAFFile saf;
    saf.New(true);
    auto add = [&](const std::string& name, const std::string& value) {
        saf.AddTag(Text(name), Text(value));
    };
    add("BANDLO", Num(tophatStart));
    add("BANDHI", Num(tophatEnd));
    if (slantRangeValid)
        add("SLTRNG", Num(slantRange));
    if (fovValid) {
        add("IHFOV", Num(fovHorizontal));
        add("IVFOV", Num(fovVertical));
    }
    if (bandpassOverride) {
        add("SBPLO", Num(bandpassLow));
        add("SBPUP", Num(bandpassHigh));
    }
    add("NPAGES", std::to_string(m_pages.size()));
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        const SCalPage& p = *m_pages[i];
        // Appended rather than "_" + text: GCC 12 at -O3 reports a false overlap (-Wrestrict)
        // for a literal prepended to a temporary string.
        std::string s(1, '_');
        // The suffix ties a tag to its page: the second coefficient of page 0 is named COEF1_0.
        // Import takes it apart again.
        s += std::to_string(i);
        if (p.tpFactValid)
            add("TPFACT" + s, Num(p.tpFact));
        add("ORDER" + s, std::to_string(p.order));
        for (std::size_t k = 0; k < p.coeffs.size(); ++k)
            add("COEF" + std::to_string(k) + s, Num(p.coeffs[k]));
        add("TMIN" + s, Num(p.rangeMinTemperature));
        add("TMAX" + s, Num(p.rangeMaxTemperature));
        if (p.backgroundType == BackgroundValue)
            add("BKGND" + s, Num(p.backgroundValue));
        if (!templateOnly)
            for (unsigned k = 0; k < p.pointCount(); ++k) {
                const SCalPoint& pt = *p.point(k);
                // Eight fields in a set order: temperature, emissivity, counts, reflection type,
                // reflected emissivity, reflected temperature, reflected constant and the enabled
                // flag. A line could read PT0_1 with 300,0.95,1200,0,1,300,0,1.
                add("PT" + std::to_string(k) + s, Num(pt.temperature) + "," + Num(pt.emissivity) + "," +
                                                      Num(pt.counts) + "," + std::to_string(pt.reflType) +
                                                      "," + Num(pt.reflEmissivity) + "," +
                                                      Num(pt.reflTemperature) + "," + Num(pt.reflConstant) +
                                                      "," + (pt.enabled ? "1" : "0"));
            }
        for (const auto& t : p.tags)
            saf.AddTag(Text(t.name.str() + s), t.value);
    }
    for (const auto& t : tags)
        saf.AddTag(t.name, t.value);
    if (!saf.Save(fs, path, true))
        return false;
    // Beside "x.cal" the include file "x.inc" carries the calibration's own tags.
    const std::string p = path.str();
    // Only these two spellings of the ending produce the include file, whose own ending is in
    // small letters in both cases. When writing it fails the result is false, although the main
    // file is already in place.
    if (p.size() > 4 &&
        (p.compare(p.size() - 4, 4, ".cal") == 0 || p.compare(p.size() - 4, 4, ".CAL") == 0)) {
        CSAFFile inc;
        for (const auto& t : tags)
            inc.AddTag(t.name, t.value);
        return inc.Save(fs, Text(p.substr(0, p.size() - 4) + ".inc"), true);
    }
    return true;
}

bool CRCalFile::Import(IFileSystem* fs, const CString& path) {
    CSAFFile saf;
    const std::string p = path.str();
    const bool include =
        p.size() > 4 && (p.compare(p.size() - 4, 4, ".inc") == 0 || p.compare(p.size() - 4, 4, ".INC") == 0);
    if (include) {
        // An include file: the calibration beside it first, when there is one, then its tags.
        CSAFFile cal, inc;
        const CString calPath = Text(p.substr(0, p.size() - 4) + ".cal");
        // A missing calibration file is accepted, and the include file then stands alone. One that
        // exists but cannot be read ends the import.
        if (fs && fs->FileExists(calPath) && !cal.Load(fs, calPath))
            return false;
        if (!inc.Load(fs, path))
            return false;
        saf = cal;
        for (const auto& t : inc.tags())
            saf.AddTag(t.name, t.value);
    } else if (!saf.Load(fs, path)) {
        return false;
    }
    // Collects the result apart from this object, which is replaced only when the whole file has
    // been accepted.
    CRCalFile c;
    double v = 0.0;
    CString text;
    // A tag that is absent and one that is not a number look alike to the caller, and the default
    // stays in both cases.
    auto get = [&](const char* name, double& out) {
        return saf.Find(CString(name), text) && ParseNum(text, out);
    };
    if (get("BANDLO", v))
        c.tophatStart = v;
    if (get("BANDHI", v))
        c.tophatEnd = v;
    // Checked with the defaults filled in for missing tags, so a file with just one limit must
    // still give a rising band.
    if (!(c.tophatStart > 0.0) || !(c.tophatEnd > c.tophatStart))
        return false;
    if (get("SLTRNG", v)) {
        c.slantRange = v;
        c.slantRangeValid = true;
    }
    // Either of the two tags is enough to make the field of view valid, and the other side then
    // keeps its default. The bandpass override below works the same way.
    if (get("IHFOV", v)) {
        c.fovHorizontal = v;
        c.fovValid = true;
    }
    if (get("IVFOV", v)) {
        c.fovVertical = v;
        c.fovValid = true;
    }
    if (get("SBPLO", v)) {
        c.bandpassLow = v;
        c.bandpassOverride = true;
    }
    if (get("SBPUP", v)) {
        c.bandpassHigh = v;
        c.bandpassOverride = true;
    }
    double pages = 0.0;
    // Accepts whole numbers up to kMaxPages, so AddPage below cannot run into its limit.
    if (get("NPAGES", pages) && !(pages >= 0.0 && pages <= kMaxPages && pages == std::floor(pages)))
        return false;
    for (int i = 0; i < int(pages); ++i)
        c.AddPage();
    // These tags have been dealt with above. Without the list they would be kept as free tags too,
    // and Export would write them twice.
    const TArray<CString> known = [] {
        TArray<CString> k;
        for (const char* n : {"BANDLO", "BANDHI", "SLTRNG", "IHFOV", "IVFOV", "SBPLO", "SBPUP", "NPAGES"})
            k.push_back(CString(n));
        return k;
    }();
    for (const auto& t : saf.tags()) {
        const std::string name = t.name.str();
        bool isKnown = false;
        for (const auto& k : known)
            isKnown = isKnown || t.name.EqualsNoCase(k);
        if (isKnown)
            continue;
        // Per-page tags end in "_<page>".
        const std::size_t us = name.rfind('_');
        int page = -1;
        // Takes exactly one digit after the last underscore: COEF1_0 belongs to page 0, while a
        // name ending in _12 is treated as a general tag.
        if (us != std::string::npos && us + 2 == name.size() && name[us + 1] >= '0' && name[us + 1] <= '9')
            page = name[us + 1] - '0';
        // A tag for a page that does not exist keeps its full name among the calibration's own
        // tags, so it is not lost.
        if (page < 0 || page >= int(c.m_pages.size())) {
            c.tags.push_back(t);
            continue;
        }
        SCalPage& pg = *c.m_pages[page];
        const std::string base = name.substr(0, us);
        double value = 0.0;
        // A known name with a value that is not a number falls through to the last branch and is
        // kept as a tag of the page.
        const bool number = ParseNum(t.value, value);
        if (base == "TPFACT" && number) {
            pg.tpFact = value;
            pg.tpFactValid = true;
        } else if (base == "ORDER" && number) {
            if (!ValidOrder(int(value), 4))
                return false;
            pg.order = int(value);
        } else if (base.rfind("COEF", 0) == 0 && base.size() == 5 && number) {
            // The subtraction is unsigned, so characters below '0' become huge numbers and the one
            // test refuses them along with letters and digits above 6.
            const unsigned k = unsigned(base[4] - '0');
            if (k > 6)
                return false;
            // Coefficients may come in any order. COEF2 before COEF0 leaves zeros at 0 and 1 until
            // their own tags are read.
            while (pg.coeffs.size() <= k)
                pg.coeffs.push_back(0.0);
            pg.coeffs[k] = value;
        } else if (base == "TMIN" && number) {
            pg.rangeMinTemperature = value;
        } else if (base == "TMAX" && number) {
            pg.rangeMaxTemperature = value;
        } else if (base == "BKGND" && number) {
            pg.backgroundType = BackgroundValue;
            pg.backgroundValue = value;
        } else if (base.rfind("PT", 0) == 0 && base.size() > 2) {
            double f[8] = {};
            std::string_view rest = t.value.view();
            for (int k = 0; k < 8; ++k) {
                // The first seven fields end at a comma and the eighth takes the rest. A missing
                // field lacks its comma, and a ninth one stops the number from reaching the end,
                // so both refuse the import.
                const std::size_t comma = k < 7 ? rest.find(',') : rest.size();
                if (comma == std::string_view::npos)
                    return false;
                const auto r = std::from_chars(rest.data(), rest.data() + comma, f[k]);
                if (r.ec != std::errc() || r.ptr != rest.data() + comma)
                    return false;
                // Behind the last field there is no comma to step over, and the limit keeps substr
                // from throwing on a start beyond the end.
                rest = rest.substr(std::min(rest.size(), comma + 1));
            }
            const int type = int(f[3]);
            if (type < ReflNone || type > ReflCalculate || pg.pointCount() >= kMaxPoints)
                return false;
            // The number in the tag's name is not used, so points get the order in which their
            // tags appear.
            pg.AddPoint(f[0], f[1], f[2], static_cast<EReflectedRadianceType>(type), f[4], f[5], f[6],
                        f[7] != 0.0);
        } else {
            pg.tags.push_back(SNameValuePair{Text(base), t.value});
        }
    }
    // The imported fit stands as it was written; the ranges and radiances follow the points.
    for (auto& pg : c.m_pages) {
        // Update(true) is needed for the radiances and the look-up table, but it also replaces the
        // coefficients, so the imported ones are set aside and put back afterwards.
        const TArray<double> coeffs = pg->coeffs;
        const bool haveRange = pg->rangeMaxTemperature > pg->rangeMinTemperature;
        // With a range from the file, the automatic range is off during Update, which would
        // otherwise overwrite TMIN and TMAX.
        pg->autoRange = !haveRange;
        pg->Update(true);
        if (coeffs.size())
            pg->coeffs = coeffs;
        // The automatic range is on from here, so the next Update takes the range from the points
        // again.
        pg->autoRange = true;
    }
    *this = c;
    return true;
}

bool operator==(const CRCalFile& a, const CRCalFile& b) {
    // Equal when both serialise to the same bytes.
    auto bytes = [](const CRCalFile& c) {
        TSharedPtr<CMemFile> m = CMemFile::Create();
        // Paths, statuses, tags and stored look-up tables are part of these bytes, so two
        // calibrations that compute the same values can still be unequal.
        c.Save(TSharedPtr<IFile>(m));
        return std::vector<std::uint8_t>(m->data(), m->data() + m->size());
    };
    return bytes(a) == bytes(b);
}

} // namespace tyx

// The NUC arithmetic. All of it is in double precision; every mean is the plain mean over all
// pixels (bad ones included), summed in pixel order.
#include "tyx/ir/Nuc.h"

#include "tyx/NormFile.h"

#include <cmath>
#include <memory>

namespace tyx::ir {
namespace {

// Response ratios beyond these get the neutral gain instead of an extreme one.
constexpr double kRatioLow = 0.01;
constexpr double kRatioHigh = 100.0;

// Detection codes while a map is built; every non-zero code becomes 1 at the end.
enum ECode : std::uint8_t { kGood = 0, kFound = 1, kExisting = 2, kFactory = 3 };

// An offset truncated toward zero; values beyond 16 bits saturate rather than wrap into an
// offset of the opposite sign.
std::int16_t ToOffset(double value) {
    if (!(value == value))
        return 0;
    if (value <= -32768.0)
        return -32768;
    if (value >= 32767.0)
        return 32767;
    return static_cast<std::int16_t>(value);
}

template <class Value> double Mean(std::uint32_t n, Value value) {
    double sum = 0.0;
    for (std::uint32_t i = 0; i < n; ++i)
        sum += value(i);
    return n ? sum / n : 0.0;
}

bool Usable(const CCorrectionAcquireBuffer* x, std::uint32_t n) {
    return !x || (x->numPixels == n && x->average && x->span);
}

// The response ratios r = d / D, d = B - A per pixel, D their mean. False, leaving r, when D is
// 0 or not finite: the two scenes tell nothing about the gains then.
bool Ratios(const CCorrectionAcquireBuffer& a, const CCorrectionAcquireBuffer& b, std::uint32_t n,
            double* r) {
    for (std::uint32_t i = 0; i < n; ++i)
        r[i] = b.average[i] - a.average[i];
    const double d = Mean(n, [&](std::uint32_t i) { return r[i]; });
    if (d == 0.0 || !std::isfinite(d))
        return false;
    for (std::uint32_t i = 0; i < n; ++i)
        r[i] /= d;
    return true;
}

struct SCriteria {
    const SBadPixelSettings& s;
    SBadPixelResults& res;
    const CCorrectionAcquireBuffer* a;
    const CCorrectionAcquireBuffer* b;
    const CCorrectionAcquireBuffer* t;
    const double* ratios; // null: no gain criteria

    // The criteria of one pixel in their fixed order; true when any of them hits.
    bool Apply(std::uint32_t i) const {
        bool hit = false;
        if (ratios && s.detectGainBadPixels) {
            const double r = ratios[i];
            if (r > 1.0 / s.gainMin) {
                hit = true;
                ++res.numPixelsBelowGainMin;
            }
            if (r < 1.0 / s.gainMax) {
                hit = true;
                ++res.numPixelsAboveGainMax;
            }
            if (r > kRatioHigh || r < kRatioLow)
                hit = true;
        }
        if (s.detectADBadPixels) {
            const double lo = s.adMin, hi = s.adMax;
            if (a && a->average[i] < lo) {
                hit = true;
                ++res.numPixelsBelowADMinSrc1;
            }
            if (a && a->average[i] > hi) {
                hit = true;
                ++res.numPixelsAboveADMaxSrc1;
            }
            if (b && b->average[i] < lo) {
                hit = true;
                ++res.numPixelsBelowADMinSrc2;
            }
            if (b && b->average[i] > hi) {
                hit = true;
                ++res.numPixelsAboveADMaxSrc2;
            }
        }
        if (s.detectTwinklingPixels) {
            const std::uint16_t delta = s.twinklingPixelDelta;
            if ((a && a->span[i] > delta) || (b && b->span[i] > delta) || (t && t->span[i] > delta)) {
                hit = true;
                ++res.numTwinklingPixels;
            }
        }
        return hit;
    }
};

void ClearCriterionCounters(SBadPixelResults& r) {
    r.numBadPixels = r.numPixelsAboveGainMax = r.numPixelsBelowGainMin = 0;
    r.numPixelsAboveADMaxSrc1 = r.numPixelsBelowADMinSrc1 = 0;
    r.numPixelsAboveADMaxSrc2 = r.numPixelsBelowADMinSrc2 = 0;
    r.numTwinklingPixels = 0;
}

// Factory entries over everything else, the split of the final map by source, codes to 1 and the
// substitution table. Entries outside the image are skipped: a column past the width would
// otherwise land in the next row.
void FinishMap(std::uint8_t* map, std::uint32_t* substitutions, std::uint16_t width, std::uint16_t height,
               SBadPixelResults& results, const BadPixelList& factory) {
    results.numFactoryBadPixels = results.numExistingBadPixels = results.numNewBadPixels = 0;
    for (const auto& p : factory)
        if (p.x < width && p.y < height)
            map[std::uint32_t{p.y} * width + p.x] = kFactory;
    const std::uint32_t n = std::uint32_t{width} * height;
    for (std::uint32_t i = 0; i < n; ++i) {
        switch (map[i]) {
        case kFound:
            ++results.numNewBadPixels;
            break;
        case kExisting:
            ++results.numExistingBadPixels;
            break;
        case kFactory:
            ++results.numFactoryBadPixels;
            break;
        default:
            continue;
        }
        ++results.numBadPixels;
        map[i] = kFound;
    }
    tyx::CNormFile::SetupBPSubs(map, substitutions, width, height);
}

} // namespace

void OnePointNUC(const CCorrectionAcquireBuffer& a, float* gain, std::int16_t* offset, std::uint8_t* map,
                 std::uint32_t* substitutions) {
    const std::uint32_t n = a.numPixels;
    if (!Usable(&a, n))
        return;
    for (std::uint32_t i = 0; i < n; ++i) {
        map[i] = kGood;
        gain[i] = 1.0f;
    }
    const double m = Mean(n, [&](std::uint32_t i) { return a.average[i]; });
    for (std::uint32_t i = 0; i < n; ++i)
        offset[i] = ToOffset(m - a.average[i]);
    tyx::CNormFile::SetupBPSubs(map, substitutions, a.width, a.height);
}

void OffsetUpdate(const CCorrectionAcquireBuffer& a, const float* gain, std::int16_t* offset) {
    const std::uint32_t n = a.numPixels;
    if (!Usable(&a, n))
        return;
    const std::unique_ptr<double[]> v(new double[n]);
    for (std::uint32_t i = 0; i < n; ++i)
        v[i] = static_cast<double>(gain[i]) * a.average[i] + offset[i];
    const double m = Mean(n, [&](std::uint32_t i) { return v[i]; });
    for (std::uint32_t i = 0; i < n; ++i)
        offset[i] = ToOffset(m - v[i] + offset[i]);
}

void TwoPointNUC(const CCorrectionAcquireBuffer& a, const CCorrectionAcquireBuffer& b,
                 const CCorrectionAcquireBuffer* t, float* gain, std::int16_t* offset, std::uint8_t* map,
                 std::uint32_t* substitutions, const SBadPixelSettings& settings, SBadPixelResults& results,
                 const std::uint8_t* existing, const BadPixelList& factory) {
    const std::uint32_t n = a.numPixels;
    if (!Usable(&a, n) || !Usable(&b, n) || !Usable(t, n))
        return;
    ClearCriterionCounters(results);
    // One scratch array: pixel i's ratio, once used, is replaced by its corrected value.
    const std::unique_ptr<double[]> scratch(new double[n]);
    double* const r = scratch.get();
    double* const v = scratch.get();
    const bool haveRatios = Ratios(a, b, n, r);
    const SCriteria criteria{settings, results, &a, &b, t, haveRatios ? r : nullptr};
    for (std::uint32_t i = 0; i < n; ++i) {
        map[i] = criteria.Apply(i) ? kFound : kGood;
        if (!haveRatios) {
            // No usable ratio at all: unit gains, offsets that flatten A.
            gain[i] = 1.0f;
            v[i] = a.average[i];
        } else if (r[i] >= kRatioLow && r[i] <= kRatioHigh) {
            gain[i] = static_cast<float>(1.0 / r[i]);
            v[i] = static_cast<double>(gain[i]) * a.average[i];
        } else {
            gain[i] = 1.0f;
            v[i] = 0.0;
        }
        if (existing && existing[i])
            map[i] = kExisting;
    }
    FinishMap(map, substitutions, a.width, a.height, results, factory);
    const double m = Mean(n, [&](std::uint32_t i) { return v[i]; });
    for (std::uint32_t i = 0; i < n; ++i)
        offset[i] = ToOffset(m - v[i]);
}

void BadPixelDetection(const CCorrectionAcquireBuffer* a, const CCorrectionAcquireBuffer* b,
                       const CCorrectionAcquireBuffer* t, std::uint8_t* map, std::uint32_t* substitutions,
                       std::uint16_t width, std::uint16_t height, const SBadPixelSettings& settings,
                       SBadPixelResults& results, const std::uint8_t* existing, const BadPixelList& factory) {
    const std::uint32_t n = std::uint32_t{width} * height;
    if (!Usable(a, n) || !Usable(b, n) || !Usable(t, n))
        return;
    ClearCriterionCounters(results);
    std::unique_ptr<double[]> r;
    if (a && b && settings.detectGainBadPixels)
        r.reset(new double[n]);
    const bool haveRatios = r && Ratios(*a, *b, n, r.get());
    const SCriteria criteria{settings, results, a, b, t, haveRatios ? r.get() : nullptr};
    for (std::uint32_t i = 0; i < n; ++i) {
        map[i] = criteria.Apply(i) ? kFound : kGood;
        if (existing && existing[i])
            map[i] = kExisting;
    }
    FinishMap(map, substitutions, width, height, results, factory);
}

} // namespace tyx::ir

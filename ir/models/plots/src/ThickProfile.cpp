#include "tyxir/plots/ThickProfile.h"

#include "ProfileSampleTypes.h"

#include <cmath>
#include <type_traits>
#include <vector>

namespace {

// The working state of one bin: the accumulator, the pixel count and, for the standard deviation,
// the sums of the deviations from the bin's mean and of their squares.
struct SBin {
    double acc = 0.0;
    std::uint32_t count = 0;
    double dev = 0.0;
    double sq = 0.0;
};

// The values of the bins that took pixels, numbered from 1 in length.
template <class V>
void Finish(const std::vector<SBin>& b, EThickProfileStat stat, QList<V>& values, QList<V>& length) {
    std::uint32_t k = 0;
    for (const SBin& s : b) {
        const std::uint32_t n = s.count;
        if (n == 0)
            continue;
        double r = s.acc;
        if (stat == eThickProfileMean)
            r = s.acc / double(n);
        else if (stat == eThickProfileStdDev)
            r = std::sqrt((s.sq - (s.dev * s.dev) / double(n)) / double(std::uint32_t(n - 1u)));
        values.append(V(r));
        ++k;
        length.append(V(k));
    }
}

// Runs the statistic over the pixels that `visit` hands to its callable as (bin, value); visit is
// called once per pass, so it must give the same pixels in the same order each time. The
// statistic is chosen outside the pixel loops.
template <class V, class Visit>
void Profile(std::uint32_t bins, EThickProfileStat stat, Visit&& visit, QList<V>& values, QList<V>& length) {
    std::vector<SBin> b(bins);
    switch (stat) {
    case eThickProfileMin:
        visit(b, [](SBin& s, double v) {
            if (s.count == 0 || s.acc > v)
                s.acc = v;
            ++s.count;
        });
        break;
    case eThickProfileMax:
        visit(b, [](SBin& s, double v) {
            if (s.count == 0 || v > s.acc)
                s.acc = v;
            ++s.count;
        });
        break;
    default:
        visit(b, [](SBin& s, double v) {
            s.acc += v;
            ++s.count;
        });
        break;
    }
    if (stat == eThickProfileStdDev) {
        // The accumulators become the bins' means.
        for (SBin& s : b)
            if (s.count != 0)
                s.acc = s.acc / double(s.count);
        visit(b, [](SBin& s, double v) {
            const double d = v - s.acc;
            s.dev += d;
            s.sq += d * d;
        });
    }
    Finish(b, stat, values, length);
}

// 32-bit unsigned samples go through 64 bits so that values from 2^31 on stay positive; every
// other type converts by value.
template <class T> double ToDouble(T v) {
    if constexpr (std::is_same_v<T, unsigned int>)
        return double(std::uint64_t(v));
    else
        return double(v);
}

} // namespace

template <class T, class V>
void GetThickProfileData(const T* data, std::uint32_t width, std::uint32_t height, const std::uint8_t* mask,
                         std::uint32_t maskStride, QList<V>& values, QList<V>& length, EThickProfileType type,
                         EThickProfileStat stat) {
    values.clear();
    length.clear();
    if (std::uint32_t(stat) > eThickProfileStdDev || width == 0 || height == 0)
        return;
    const bool horizontal = type == eThickProfileHorizontal;
    if (!horizontal && stat == eThickProfileStdDev) {
        // A row is one bin, so both passes of the standard deviation run over the row while it is
        // in the cache, and two rows go side by side so that their sums do not wait on each other:
        // each bin still gets the same additions in the same order as two passes over the frame.
        std::vector<SBin> bins(height);
        auto keep = [](const std::uint8_t* m, std::uint32_t x) { return !m || m[x] != 0; };
        std::uint32_t y = 0;
        for (; y < height; y += 2) {
            const bool pair = y + 1 < height;
            const T* r0 = data + y * width;
            const T* r1 = pair ? r0 + width : r0;
            const std::uint8_t* m0 = mask ? mask + y * maskStride : nullptr;
            const std::uint8_t* m1 = mask && pair ? m0 + maskStride : m0;
            SBin s0, s1;
            for (std::uint32_t x = 0; x < width; ++x) {
                if (keep(m0, x)) {
                    s0.acc += ToDouble(r0[x]);
                    ++s0.count;
                }
                if (keep(m1, x)) {
                    s1.acc += ToDouble(r1[x]);
                    ++s1.count;
                }
            }
            if (s0.count != 0)
                s0.acc = s0.acc / double(s0.count);
            if (s1.count != 0)
                s1.acc = s1.acc / double(s1.count);
            for (std::uint32_t x = 0; x < width; ++x) {
                if (keep(m0, x)) {
                    const double d = ToDouble(r0[x]) - s0.acc;
                    s0.dev += d;
                    s0.sq += d * d;
                }
                if (keep(m1, x)) {
                    const double d = ToDouble(r1[x]) - s1.acc;
                    s1.dev += d;
                    s1.sq += d * d;
                }
            }
            bins[y] = s0;
            if (pair)
                bins[y + 1] = s1;
        }
        Finish(bins, stat, values, length);
        return;
    }
    auto visit = [&](std::vector<SBin>& bins, auto&& f) {
        for (std::uint32_t y = 0; y < height; ++y) {
            const T* row = data + y * width;
            const std::uint8_t* m = mask ? mask + y * maskStride : nullptr;
            if (horizontal) {
                for (std::uint32_t x = 0; x < width; ++x)
                    if (!m || m[x] != 0)
                        f(bins[x], ToDouble(row[x]));
            } else {
                // A row is one bin: kept in a local while the row runs, the same additions in
                // the same order without a store between two of them.
                SBin local = bins[y];
                for (std::uint32_t x = 0; x < width; ++x)
                    if (!m || m[x] != 0)
                        f(local, ToDouble(row[x]));
                bins[y] = local;
            }
        }
    };
    Profile(horizontal ? width : height, stat, visit, values, length);
}

template <class V>
void GetThickProfileData(tyx::STypedData data, std::uint32_t width, std::uint32_t height,
                         const std::uint8_t* mask, std::uint32_t maskStride, QList<V>& values,
                         QList<V>& length, EThickProfileType type, EThickProfileStat stat) {
    if (data.data == nullptr)
        return;
    auto run = [&](auto* samples) {
        GetThickProfileData(samples, width, height, mask, maskStride, values, length, type, stat);
    };
    // UInt64 and the RGB types have no profile.
    VisitProfileSamples(data.data, data.type, run);
}

template <class T, class V>
void GetThickProfileData(const T* roiValues, const unsigned int* roiIndices, std::uint32_t count,
                         std::uint32_t width, std::uint32_t height, QList<V>& values, QList<V>& length,
                         EThickProfileType type, EThickProfileStat stat) {
    if (std::uint32_t(stat) > eThickProfileStdDev)
        return;
    values.clear();
    length.clear();
    const std::uint64_t pixels = std::uint64_t(width) * height;
    for (std::uint32_t j = 0; j < count; ++j)
        if (roiIndices[j] >= pixels)
            return;
    if (pixels == 0)
        return;
    const bool horizontal = type == eThickProfileHorizontal;
    auto visit = [&](std::vector<SBin>& bins, auto&& f) {
        for (std::uint32_t j = 0; j < count; ++j) {
            const unsigned int k = roiIndices[j];
            f(bins[horizontal ? k % width : k / width], double(roiValues[j]));
        }
    };
    Profile(horizontal ? width : height, stat, visit, values, length);
}

void ThickProfileDistances(QList<float>& length, double pixelSize) {
    const qsizetype n = length.size();
    if (n == 1) {
        length[0] = 0.0f;
        return;
    }
    for (qsizetype i = 0; i < n; ++i)
        length[i] = float(double(i) * pixelSize * double(n) / double(n - 1));
}

#define TYX_THICK_PROFILE_INSTANCE(T)                                                                        \
    template void GetThickProfileData<T, float>(const T*, std::uint32_t, std::uint32_t, const std::uint8_t*, \
                                                std::uint32_t, QList<float>&, QList<float>&,                 \
                                                EThickProfileType, EThickProfileStat);
TYX_THICK_PROFILE_INSTANCE(signed char)
TYX_THICK_PROFILE_INSTANCE(unsigned char)
TYX_THICK_PROFILE_INSTANCE(short)
TYX_THICK_PROFILE_INSTANCE(unsigned short)
TYX_THICK_PROFILE_INSTANCE(int)
TYX_THICK_PROFILE_INSTANCE(unsigned int)
TYX_THICK_PROFILE_INSTANCE(long long)
TYX_THICK_PROFILE_INSTANCE(float)
TYX_THICK_PROFILE_INSTANCE(double)
#undef TYX_THICK_PROFILE_INSTANCE

template void GetThickProfileData<float>(tyx::STypedData, std::uint32_t, std::uint32_t, const std::uint8_t*,
                                         std::uint32_t, QList<float>&, QList<float>&, EThickProfileType,
                                         EThickProfileStat);
template void GetThickProfileData<float, float>(const float*, const unsigned int*, std::uint32_t,
                                                std::uint32_t, std::uint32_t, QList<float>&, QList<float>&,
                                                EThickProfileType, EThickProfileStat);

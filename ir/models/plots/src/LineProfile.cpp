#include "tyxir/plots/LineProfile.h"

#include "ProfileSampleTypes.h"

#include "tyx/reduce/RoiMeasure.h"

#include <algorithm>

namespace {

// The X list of a profile whose values are in place: sample numbers, or distances segment by
// segment.
template <class V>
void FillLength(const tyx::SPoint* points, std::uint32_t numPoints, const unsigned int* counts,
                std::uint32_t numCounts, qsizetype numValues, QList<V>& length, bool lengthValid,
                double ihFov, double ivFov, double distance) {
    if (!lengthValid) {
        length.resize(numValues);
        for (qsizetype i = 0; i < numValues; ++i)
            length[i] = V(i + 1);
        return;
    }
    length.clear();
    const double horizontalSize = ihFov * distance;
    const double verticalSize = ivFov * distance;
    std::uint32_t p = 0;
    double d = 0.0;
    for (std::uint32_t s = 0; s < numCounts && p < numPoints; ++s) {
        const std::uint32_t m = std::min(counts[s], numPoints - p);
        if (m == 0)
            continue;
        const tyx::SPoint& a = points[p];
        const tyx::SPoint& b = points[p + m - 1];
        const double l = tyx::reduce::SegmentLength(a.x, a.y, b.x, b.y, horizontalSize, verticalSize);
        for (std::uint32_t i = 0; i < m; ++i)
            length.append(V(d + l * double(i) / double(m)));
        d += l;
        p += m;
    }
}

} // namespace

template <class T, class V>
void GetLineProfileData(const T* data, std::uint32_t width, std::uint32_t height, const std::uint8_t*,
                        std::uint32_t, const tyx::SPoint* points, std::uint32_t numPoints,
                        const unsigned int* counts, std::uint32_t numCounts, QList<V>& values,
                        QList<V>& length, bool lengthValid, double ihFov, double ivFov, double distance) {
    values.clear();
    if (numPoints == 0)
        return;
    for (std::uint32_t i = 0; i < numPoints; ++i) {
        const auto x = std::uint32_t(points[i].x), y = std::uint32_t(points[i].y);
        values.append(x < width && y < height ? V(data[std::size_t(y) * width + x]) : V(0));
    }
    FillLength(points, numPoints, counts, numCounts, values.size(), length, lengthValid, ihFov, ivFov,
               distance);
}

template <class V>
void GetLineProfileData(tyx::STypedData data, std::uint32_t width, std::uint32_t height,
                        const std::uint8_t* mask, std::uint32_t maskStride, const tyx::SPoint* points,
                        std::uint32_t numPoints, const unsigned int* counts, std::uint32_t numCounts,
                        QList<V>& values, QList<V>& length, bool lengthValid, double ihFov, double ivFov,
                        double distance) {
    if (data.data == nullptr)
        return;
    auto run = [&](auto* samples) {
        GetLineProfileData(samples, width, height, mask, maskStride, points, numPoints, counts, numCounts,
                           values, length, lengthValid, ihFov, ivFov, distance);
    };
    // UInt64 and the RGB types have no profile.
    VisitProfileSamples(data.data, data.type, run);
}

template <class T, class V>
void GetLineProfileData(const T* roiValues, const unsigned int* roiIndices, std::uint32_t count,
                        std::uint32_t width, std::uint32_t, const tyx::SPoint* points,
                        std::uint32_t numPoints, const unsigned int* counts, std::uint32_t numCounts,
                        QList<V>& values, QList<V>& length, bool lengthValid, double ihFov, double ivFov,
                        double distance) {
    values.clear();
    if (numCounts == 0)
        return;
    for (std::uint32_t i = 0; i < numPoints; ++i) {
        // Compared, never used as an index: no bounds test is needed.
        const std::uint32_t k = std::uint32_t(points[i].y) * width + std::uint32_t(points[i].x);
        V v = V(0);
        for (std::uint32_t j = 0; j < count; ++j) {
            if (roiIndices[j] == k) {
                v = V(roiValues[j]);
                break;
            }
        }
        values.append(v);
    }
    FillLength(points, numPoints, counts, numCounts, values.size(), length, lengthValid, ihFov, ivFov,
               distance);
}

#define TYX_LINE_PROFILE_INSTANCE(T)                                                                         \
    template void GetLineProfileData<T, float>(const T*, std::uint32_t, std::uint32_t, const std::uint8_t*,  \
                                               std::uint32_t, const tyx::SPoint*, std::uint32_t,             \
                                               const unsigned int*, std::uint32_t, QList<float>&,            \
                                               QList<float>&, bool, double, double, double);
TYX_LINE_PROFILE_INSTANCE(signed char)
TYX_LINE_PROFILE_INSTANCE(unsigned char)
TYX_LINE_PROFILE_INSTANCE(short)
TYX_LINE_PROFILE_INSTANCE(unsigned short)
TYX_LINE_PROFILE_INSTANCE(int)
TYX_LINE_PROFILE_INSTANCE(unsigned int)
TYX_LINE_PROFILE_INSTANCE(long long)
TYX_LINE_PROFILE_INSTANCE(float)
TYX_LINE_PROFILE_INSTANCE(double)
#undef TYX_LINE_PROFILE_INSTANCE

template void GetLineProfileData<float>(tyx::STypedData, std::uint32_t, std::uint32_t, const std::uint8_t*,
                                        std::uint32_t, const tyx::SPoint*, std::uint32_t, const unsigned int*,
                                        std::uint32_t, QList<float>&, QList<float>&, bool, double, double,
                                        double);
template void GetLineProfileData<float, float>(const float*, const unsigned int*, std::uint32_t,
                                               std::uint32_t, std::uint32_t, const tyx::SPoint*,
                                               std::uint32_t, const unsigned int*, std::uint32_t,
                                               QList<float>&, QList<float>&, bool, double, double, double);

#include "tyx/ir/Histogram.h"

#include <cmath>
#include <cstddef>
#include <type_traits>

namespace {

template <class T> float AsFloat(T v) {
    return float(v);
}

} // namespace

template <class T, class V>
void UpdateHistogram(const T* image, std::uint32_t width, std::uint32_t height, const std::uint8_t* mask,
                     std::uint32_t maskStride, std::uint32_t* counts, V* values, bool useRange, double min,
                     double max, std::uint16_t bins) {
    if (!image || !counts || !values || bins == 0 || width == 0 || height == 0)
        return;
    auto counted = [&](std::uint32_t r, std::uint32_t c) {
        return !mask || mask[std::size_t(r) * maskStride + c] != 0;
    };

    float lo = 0.0f, hi = 0.0f;
    std::uint64_t n = 0;
    if (useRange) {
        lo = float(min);
        hi = float(max);
        for (std::uint32_t r = 0; r < height; ++r)
            for (std::uint32_t c = 0; c < width; ++c)
                n += counted(r, c) ? 1 : 0;
    } else {
        // The range starts at the first counted pixel that is a number, so that a leading NaN
        // does not leave the range undefined.
        bool started = false;
        for (std::uint32_t r = 0; r < height; ++r) {
            for (std::uint32_t c = 0; c < width; ++c) {
                if (!counted(r, c))
                    continue;
                ++n;
                const float v = AsFloat(image[std::size_t(r) * width + c]);
                if (!started) {
                    if (std::isnan(v))
                        continue;
                    lo = hi = v;
                    started = true;
                    continue;
                }
                if (v > hi)
                    hi = v;
                if (v < lo)
                    lo = v;
            }
        }
    }
    if (n == 0)
        return;

    const float step = (hi - lo) / float(bins);
    for (std::uint32_t i = 0; i < bins; ++i) {
        counts[i] = 0;
        values[i] = V(float(i) * step + lo + 0.5f * step);
    }
    if (step == 0.0f || !std::isfinite(step)) {
        // Every counted value is the same (or the range is unusable): each bin holds them all.
        for (std::uint32_t i = 0; i < bins; ++i)
            counts[i] = std::uint32_t(n);
        return;
    }
    for (std::uint32_t r = 0; r < height; ++r) {
        for (std::uint32_t c = 0; c < width; ++c) {
            if (!counted(r, c))
                continue;
            const T raw = image[std::size_t(r) * width + c];
            double q;
            if constexpr (std::is_same_v<T, double>)
                q = (raw - double(lo)) / double(step);
            else
                q = double((AsFloat(raw) - lo) / step);
            // Negative and NaN positions go to the first bin, positions past the end to the last.
            std::uint32_t b;
            if (!(q >= 0.0))
                b = 0;
            else if (q >= double(bins))
                b = bins - 1u;
            else
                b = std::uint32_t(q);
            ++counts[b];
        }
    }
}

template <class V>
void UpdateHistogram(tyx::STypedData image, std::uint32_t width, std::uint32_t height,
                     const std::uint8_t* mask, std::uint32_t maskStride, std::uint32_t* counts, V* values,
                     bool useRange, double min, double max, std::uint16_t bins) {
    switch (image.type) {
    case tyx::Int8:
        return UpdateHistogram<std::int8_t, V>(image.as<std::int8_t>(), width, height, mask, maskStride,
                                               counts, values, useRange, min, max, bins);
    case tyx::UInt8:
        return UpdateHistogram<std::uint8_t, V>(image.as<std::uint8_t>(), width, height, mask, maskStride,
                                                counts, values, useRange, min, max, bins);
    case tyx::Int16:
        return UpdateHistogram<std::int16_t, V>(image.as<std::int16_t>(), width, height, mask, maskStride,
                                                counts, values, useRange, min, max, bins);
    case tyx::UInt16:
        return UpdateHistogram<std::uint16_t, V>(image.as<std::uint16_t>(), width, height, mask, maskStride,
                                                 counts, values, useRange, min, max, bins);
    case tyx::Int32:
        return UpdateHistogram<std::int32_t, V>(image.as<std::int32_t>(), width, height, mask, maskStride,
                                                counts, values, useRange, min, max, bins);
    case tyx::UInt32:
        return UpdateHistogram<std::uint32_t, V>(image.as<std::uint32_t>(), width, height, mask, maskStride,
                                                 counts, values, useRange, min, max, bins);
    case tyx::Int64:
        return UpdateHistogram<std::int64_t, V>(image.as<std::int64_t>(), width, height, mask, maskStride,
                                                counts, values, useRange, min, max, bins);
    case tyx::Flt32:
        return UpdateHistogram<float, V>(image.as<float>(), width, height, mask, maskStride, counts, values,
                                         useRange, min, max, bins);
    case tyx::Flt64:
        return UpdateHistogram<double, V>(image.as<double>(), width, height, mask, maskStride, counts, values,
                                          useRange, min, max, bins);
    default:
        return;
    }
}

template void UpdateHistogram<float>(tyx::STypedData, std::uint32_t, std::uint32_t, const std::uint8_t*,
                                     std::uint32_t, std::uint32_t*, float*, bool, double, double,
                                     std::uint16_t);
#define TYX_HISTOGRAM_MEMBER(T)                                                                              \
    template void UpdateHistogram<T, float>(const T*, std::uint32_t, std::uint32_t, const std::uint8_t*,     \
                                            std::uint32_t, std::uint32_t*, float*, bool, double, double,     \
                                            std::uint16_t);
TYX_HISTOGRAM_MEMBER(std::int8_t)
TYX_HISTOGRAM_MEMBER(std::uint8_t)
TYX_HISTOGRAM_MEMBER(std::int16_t)
TYX_HISTOGRAM_MEMBER(std::uint16_t)
TYX_HISTOGRAM_MEMBER(std::int32_t)
TYX_HISTOGRAM_MEMBER(std::uint32_t)
TYX_HISTOGRAM_MEMBER(std::int64_t)
TYX_HISTOGRAM_MEMBER(float)
TYX_HISTOGRAM_MEMBER(double)
#undef TYX_HISTOGRAM_MEMBER

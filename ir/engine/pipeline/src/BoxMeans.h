#pragma once
// The two passes of the separable box mean of the detail-enhancing renderer: means along a row,
// then means down the columns of row means. Each mean adds its samples one by one from the
// lowest coordinate up, starting from 0, and divides by their count; pixels are independent of
// each other, so several go at once, each lane with the same additions in the same order.
// Where wide is set (only where UseAvx2Bins() of BinsAvx2.h holds), four lanes of AVX2 go first.
// Internal to the pipeline library.
#include "DDEKernelsAvx2.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace tyx::ir::detail {

// Two doubles handled at once; each lane does exactly the IEEE operation of the scalar code.
using TPair = double __attribute__((vector_size(16)));
inline TPair LoadPair(const double* p) {
    TPair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void StorePair(double* p, TPair v) {
    std::memcpy(p, &v, sizeof v);
}

// dst[k] = the mean of taps[0][k] to taps[count - 1][k], added from the first tap on, for k from
// first on while two are left; returns where it stopped. Four pairs go at once, so that their
// chains of additions overlap rather than wait on each other.
inline std::size_t PairMeans(const double* const* taps, std::uint32_t count, std::size_t first,
                             std::size_t end, double* dst) {
    const TPair size = {double(count), double(count)};
    std::size_t k = first;
    for (; k + 8 <= end; k += 8) {
        TPair s0 = {0.0, 0.0}, s1 = s0, s2 = s0, s3 = s0;
        for (std::uint32_t j = 0; j < count; ++j) {
            const double* p = taps[j] + k;
            s0 += LoadPair(p);
            s1 += LoadPair(p + 2);
            s2 += LoadPair(p + 4);
            s3 += LoadPair(p + 6);
        }
        StorePair(dst + k, s0 / size);
        StorePair(dst + k + 2, s1 / size);
        StorePair(dst + k + 4, s2 / size);
        StorePair(dst + k + 6, s3 / size);
    }
    for (; k + 2 <= end; k += 2) {
        TPair s = {0.0, 0.0};
        for (std::uint32_t j = 0; j < count; ++j)
            s += LoadPair(taps[j] + k);
        StorePair(dst + k, s / size);
    }
    return k;
}

// dst[x] = the mean of the samples of src within radius R of x along the row (clipped at its
// ends), a NaN sample counting as nanValue; row holds width doubles of scratch.
template <int R, class T>
void RowMeans(const T* src, std::uint32_t width, double nanValue, double* row, double* dst,
              bool wide = false) {
    constexpr int r = R;
    std::uint32_t widened = 0;
    if constexpr (std::is_same_v<T, float> || std::is_same_v<T, std::uint16_t>)
        if (wide)
            widened = std::uint32_t(WidenSamplesAvx2(src, width, nanValue, row));
    for (std::uint32_t x = widened; x < width; ++x) {
        const double v = double(src[x]);
        row[x] = std::isnan(v) ? nanValue : v;
    }
    auto edge = [&](std::uint32_t x) {
        const std::uint32_t x0 = x >= std::uint32_t(r) ? x - r : 0,
                            x1 = std::min<std::uint32_t>(width - 1, x + r);
        double s = 0;
        for (std::uint32_t i = x0; i <= x1; ++i)
            s += row[i];
        dst[x] = s / double(x1 - x0 + 1);
    };
    if (width <= 2u * std::uint32_t(r)) {
        for (std::uint32_t x = 0; x < width; ++x)
            edge(x);
        return;
    }
    for (std::uint32_t x = 0; x < std::uint32_t(r); ++x)
        edge(x);
    // Inside the row every window is full: the mean of x + r takes the taps row + i at x.
    constexpr std::uint32_t count = 2 * std::uint32_t(r) + 1;
    const double* taps[count];
    for (std::uint32_t i = 0; i < count; ++i)
        taps[i] = row + i;
    const std::size_t inner = width - 2 * std::uint32_t(r);
    const std::size_t done = wide ? BoxMeansAvx2(taps, count, 0, inner, dst + r) : 0;
    std::uint32_t x = std::uint32_t(r) + std::uint32_t(PairMeans(taps, count, done, inner, dst + r));
    for (; x < width; ++x)
        edge(x);
}

// dst[x] = the mean of src[0][x] to src[count - 1][x], added from the first row down.
inline void ColumnMeans(const double* const* src, std::uint32_t count, std::uint32_t width, double* dst,
                        bool wide = false) {
    std::size_t x = PairMeans(src, count, wide ? BoxMeansAvx2(src, count, 0, width, dst) : 0, width, dst);
    for (; x < width; ++x) {
        double s = 0;
        for (std::uint32_t j = 0; j < count; ++j)
            s += src[j][x];
        dst[x] = s / double(count);
    }
}

} // namespace tyx::ir::detail

#pragma once
// The two passes of the separable box mean of the detail-enhancing renderer: means along a row,
// then means down the columns of row means. Each mean adds its samples one by one from the
// lowest coordinate up, starting from 0, and divides by their count; pixels are independent of
// each other, so several go at once, each lane with the same additions in the same order.
// Internal to the pipeline library.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// dst[x] = the mean of the samples of src within radius r of x along the row (clipped at its
// ends), a NaN sample counting as nanValue; row holds width doubles of scratch.
template <class T>
void RowMeans(const T* src, std::uint32_t width, int r, double nanValue, double* row, double* dst) {
    for (std::uint32_t x = 0; x < width; ++x) {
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
    // Inside the row every window is full. Four pairs go at once, so that their chains of
    // additions overlap rather than wait on each other.
    const TPair size = {double(2 * r + 1), double(2 * r + 1)};
    const std::uint32_t end = width - std::uint32_t(r);
    std::uint32_t x = std::uint32_t(r);
    for (; x + 8 <= end; x += 8) {
        TPair s0 = {0.0, 0.0}, s1 = s0, s2 = s0, s3 = s0;
        for (int i = -r; i <= r; ++i) {
            const double* p = row + x + i;
            s0 += LoadPair(p);
            s1 += LoadPair(p + 2);
            s2 += LoadPair(p + 4);
            s3 += LoadPair(p + 6);
        }
        StorePair(dst + x, s0 / size);
        StorePair(dst + x + 2, s1 / size);
        StorePair(dst + x + 4, s2 / size);
        StorePair(dst + x + 6, s3 / size);
    }
    for (; x + 2 <= end; x += 2) {
        TPair s = {0.0, 0.0};
        for (int i = -r; i <= r; ++i)
            s += LoadPair(row + x + i);
        StorePair(dst + x, s / size);
    }
    for (; x < width; ++x)
        edge(x);
}

// dst[x] = the mean of src[0][x] to src[count - 1][x], added from the first row down.
inline void ColumnMeans(const double* const* src, std::uint32_t count, std::uint32_t width, double* dst) {
    const TPair size = {double(count), double(count)};
    std::uint32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        TPair s0 = {0.0, 0.0}, s1 = s0, s2 = s0, s3 = s0;
        for (std::uint32_t j = 0; j < count; ++j) {
            const double* p = src[j] + x;
            s0 += LoadPair(p);
            s1 += LoadPair(p + 2);
            s2 += LoadPair(p + 4);
            s3 += LoadPair(p + 6);
        }
        StorePair(dst + x, s0 / size);
        StorePair(dst + x + 2, s1 / size);
        StorePair(dst + x + 4, s2 / size);
        StorePair(dst + x + 6, s3 / size);
    }
    for (; x + 2 <= width; x += 2) {
        TPair s = {0.0, 0.0};
        for (std::uint32_t j = 0; j < count; ++j)
            s += LoadPair(src[j] + x);
        StorePair(dst + x, s / size);
    }
    for (; x < width; ++x) {
        double s = 0;
        for (std::uint32_t j = 0; j < count; ++j)
            s += src[j][x];
        dst[x] = s / double(count);
    }
}

} // namespace tyx::ir::detail

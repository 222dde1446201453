#include "tyx/ir/DDERenderer.h"

#include "Bands.h"
#include "Equalisation.h"
#include "tyx/ir/PERenderer.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

namespace tyx::ir {
namespace {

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

} // namespace

bool CDDERenderer::Init() {
    Fini();
    m_topBin = TopBinForADBits(m_adBits);
    m_histogram.assign(m_topBin + 1, 0);
    m_indexMap.assign(m_topBin + 1, 0);
    return true;
}

void CDDERenderer::Fini() {
    m_histogram = {};
    m_indexMap = {};
    m_base = {};
    m_rowSums = {};
    m_bins = {};
    m_threadCounts = {};
}

template <class T>
void CDDERenderer::Render(std::uint8_t* out, const T* data, std::uint32_t width, std::uint32_t height,
                          const tyx::TArray<float>& values, tyx::TArray<unsigned char>& indexes, bool direct,
                          bool useRange, double lo, double hi, double* scale) {
    const std::size_t n = std::size_t(width) * height;
    if (!useRange) {
        detail::FrameValueRange(data, n, lo, hi);
    } else if (direct) {
        lo = std::max(lo, double(std::numeric_limits<T>::lowest()));
        hi = std::min(hi, double(std::numeric_limits<T>::max()));
    }

    // Base layer: a separable box mean; NaN pixels count as the low end so that one NaN does not
    // spread over its neighbours. Every mean adds its samples one by one from the lowest
    // coordinate up, starting from 0, and divides by their count.
    m_base.resize(n);
    m_rowSums.resize(n);
    m_bins.resize(n);
    constexpr int r = kBaseRadius;
    // Every pixel of a layer depends only on the frame (or the row layer), so rows run in
    // parallel without changing a result. Each chunk of rows keeps one row of samples.
    auto rows = [height, width](auto&& body) {
        tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, height, 16),
                          [&](const tbb::blocked_range<std::uint32_t>& range) {
                              std::vector<double> row(width);
                              for (std::uint32_t y = range.begin(); y != range.end(); ++y)
                                  body(y, row.data());
                          });
    };
    const double nanValue = lo;
    rows([&](std::uint32_t y, double* row) {
        const T* src = data + std::size_t(y) * width;
        for (std::uint32_t x = 0; x < width; ++x) {
            const double v = double(src[x]);
            row[x] = std::isnan(v) ? nanValue : v;
        }
        double* dst = m_rowSums.data() + std::size_t(y) * width;
        auto edge = [&](std::uint32_t x) {
            const std::uint32_t x0 = x >= std::uint32_t(r) ? x - r : 0,
                                x1 = std::min<std::uint32_t>(width - 1, x + r);
            double s = 0;
            for (std::uint32_t i = x0; i <= x1; ++i)
                s += row[i];
            dst[x] = s / double(x1 - x0 + 1);
        };
        if (width <= 2u * r) {
            for (std::uint32_t x = 0; x < width; ++x)
                edge(x);
            return;
        }
        for (std::uint32_t x = 0; x < std::uint32_t(r); ++x)
            edge(x);
        // Inside the row every window is full and pixels are independent of each other, so two
        // pixels go at a time, each with the same additions in the same order.
        const TPair size = {double(2 * r + 1), double(2 * r + 1)};
        std::uint32_t x = r;
        for (; x + 2 <= width - r; x += 2) {
            TPair s = {0.0, 0.0};
#pragma GCC unroll 8
            for (int i = -r; i <= r; ++i)
                s += LoadPair(row + x + i);
            StorePair(dst + x, s / size);
        }
        for (; x < width; ++x)
            edge(x);
    });

    detail::SBinning binning;
    binning.Setup(direct, m_useLog, m_topBin, lo, hi, m_fixedScaleSet, m_fixedScale);
    // Counts add up the same in any order: each thread counts the bins of its rows into its own
    // table as soon as it has found them.
    detail::CThreadCounts tables(m_threadCounts, std::uint32_t(m_histogram.size()), 1);
    rows([&](std::uint32_t y, double*) {
        const std::uint32_t y0 = y >= std::uint32_t(r) ? y - r : 0,
                            y1 = std::min<std::uint32_t>(height - 1, y + r);
        // Each pixel adds the rows of its column from the top down; two pixels go at a time.
        const double* src[2 * r + 1];
        const std::uint32_t count = y1 - y0 + 1;
        for (std::uint32_t j = 0; j < count; ++j)
            src[j] = m_rowSums.data() + std::size_t(y0 + j) * width;
        double* dst = m_base.data() + std::size_t(y) * width;
        const TPair size = {double(count), double(count)};
        std::uint32_t x = 0;
        if (count == 2 * r + 1) {
            for (; x + 2 <= width; x += 2) {
                TPair s = {0.0, 0.0};
#pragma GCC unroll 8
                for (int j = 0; j < 2 * r + 1; ++j)
                    s += LoadPair(src[j] + x);
                StorePair(dst + x, s / size);
            }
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
        std::uint16_t* const bins = m_bins.data() + std::size_t(y) * width;
        binning.BinMany(dst, width, bins);
        std::uint32_t* __restrict counts = tables.Local();
        for (x = 0; x < width; ++x)
            ++counts[bins[x]];
    });
    tables.MergeInto(m_histogram.data());
    detail::PlateauEqualise(m_histogram.data(), m_indexMap.data(), m_topBin + 1, m_plateau, m_numColors);

    // Detail in palette steps of the linear range; a range without width has no steps.
    const double span = hi - lo;
    const double stepsPerValue = span > 0.0 && std::isfinite(span) ? 255.0 / span : 0.0;
    const double strength = double(m_s);
    // Bands of rows in a fixed split: each finds its indexes and then, while they are in its
    // cache, its part of the scale, the parts merged in image order.
    const std::size_t bandRows = detail::RowBandRows(width, height);
    std::vector<detail::SScalePart> scaleParts(scale ? detail::RowBandCount(width, height) : 0);
    detail::ForEachRowBand(width, height, [&](std::size_t firstRow, std::size_t endRow) {
        const std::size_t begin = firstRow * width, end = endRow * width;
        detail::DetailIndexes(out, data, m_base.data(), m_bins.data(), m_indexMap.data(), begin, end,
                              nanValue, stepsPerValue, strength);
        if (!scale)
            return;
        detail::SScalePart& part = scaleParts[bandRows == 0 ? 0 : firstRow / bandRows];
        part.Start(lo, hi);
        for (std::size_t k = begin; k < end; ++k)
            part.Take(double(data[k]), out[k]);
    });
    if (scale)
        detail::MergeScaleParts(scale, scaleParts, lo, hi);
    indexes.resize(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        indexes.data()[i] = std::uint8_t(m_indexMap[binning.Bin(double(values.data()[i]))] & 0xFF);
}

void CDDERenderer::BuildPaletteIndexes(std::uint8_t* out, tyx::STypedData image, std::uint32_t width,
                                       std::uint32_t height, const tyx::TArray<float>& values,
                                       tyx::TArray<unsigned char>& indexes, bool useRange, double lo,
                                       double hi, double* scale, tyx::EUnit) {
    const std::size_t n = std::size_t(width) * height;
    if (m_histogram.empty() || !detail::IsEqualisedType(image.type) || (n > 0 && (!out || !image.data)))
        return;
    detail::DispatchEqualisedType(image, [&](const auto* data, bool direct) {
        Render(out, data, width, height, values, indexes, direct, useRange, lo, hi, scale);
    });
}

} // namespace tyx::ir

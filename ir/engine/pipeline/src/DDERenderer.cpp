#include "tyx/ir/DDERenderer.h"

#include "Equalisation.h"
#include "tyx/ir/PERenderer.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include <limits>

namespace tyx::ir {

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
}

template <class T>
void CDDERenderer::Render(std::uint8_t* out, const T* data, std::uint32_t width, std::uint32_t height,
                          const tyx::TArray<float>& values, tyx::TArray<unsigned char>& indexes, bool direct,
                          bool useRange, double lo, double hi, double* scale) {
    const std::size_t n = std::size_t(width) * height;
    if (!useRange) {
        bool any = false;
        for (std::size_t k = 0; k < n; ++k) {
            const double v = double(data[k]);
            if (std::isnan(v))
                continue;
            lo = any ? std::min(lo, v) : v;
            hi = any ? std::max(hi, v) : v;
            any = true;
        }
    } else if (direct) {
        lo = std::max(lo, double(std::numeric_limits<T>::lowest()));
        hi = std::min(hi, double(std::numeric_limits<T>::max()));
    }

    // Base layer: a separable box mean; NaN pixels count as the low end so that one NaN does not
    // spread over its neighbours.
    auto sample = [&](std::size_t k) {
        const double v = double(data[k]);
        return std::isnan(v) ? lo : v;
    };
    m_base.resize(n);
    m_rowSums.resize(n);
    const int r = kBaseRadius;
    // Every pixel of a layer depends only on the frame (or the row layer), so rows run in
    // parallel without changing a result.
    auto rows = [height](auto&& body) {
        tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, height, 16),
                          [&](const tbb::blocked_range<std::uint32_t>& r) {
                              for (std::uint32_t y = r.begin(); y != r.end(); ++y)
                                  body(y);
                          });
    };
    rows([&](std::uint32_t y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t x0 = x >= std::uint32_t(r) ? x - r : 0,
                                x1 = std::min<std::uint32_t>(width - 1, x + r);
            double s = 0;
            for (std::uint32_t i = x0; i <= x1; ++i)
                s += sample(std::size_t(y) * width + i);
            m_rowSums[std::size_t(y) * width + x] = s / double(x1 - x0 + 1);
        }
    });
    rows([&](std::uint32_t y) {
        const std::uint32_t y0 = y >= std::uint32_t(r) ? y - r : 0,
                            y1 = std::min<std::uint32_t>(height - 1, y + r);
        for (std::uint32_t x = 0; x < width; ++x) {
            double s = 0;
            for (std::uint32_t j = y0; j <= y1; ++j)
                s += m_rowSums[std::size_t(j) * width + x];
            m_base[std::size_t(y) * width + x] = s / double(y1 - y0 + 1);
        }
    });

    detail::SBinning binning;
    binning.Setup(direct, m_useLog, m_topBin, lo, hi, m_fixedScaleSet, m_fixedScale);
    std::fill(m_histogram.begin(), m_histogram.end(), 0u);
    for (std::size_t k = 0; k < n; ++k)
        ++m_histogram[binning.Bin(m_base[k])];
    detail::PlateauEqualise(m_histogram.data(), m_indexMap.data(), m_topBin + 1, m_plateau, m_numColors);

    // Detail in palette steps of the linear range; a range without width has no steps.
    const double span = hi - lo;
    const double stepsPerValue = span > 0.0 && std::isfinite(span) ? 255.0 / span : 0.0;
    rows([&](std::uint32_t y) {
        for (std::size_t k = std::size_t(y) * width; k < std::size_t(y + 1) * width; ++k) {
            const double base = double(m_indexMap[binning.Bin(m_base[k])]);
            const double detailSteps = (sample(k) - m_base[k]) * stepsPerValue * double(m_s);
            const double index = std::round(base + detailSteps);
            out[k] = std::uint8_t(std::isnan(index) ? 0.0 : std::clamp(index, 0.0, 255.0));
        }
    });
    if (scale)
        detail::CollectScale(scale, out, n, lo, hi, [&](std::size_t k) { return double(data[k]); });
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

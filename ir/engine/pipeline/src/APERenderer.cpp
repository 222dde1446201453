#include "tyx/ir/APERenderer.h"

#include "Bands.h"
#include "Equalisation.h"
#include "tyx/ir/PERenderer.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace tyx::ir {

bool CAPERenderer::Init() {
    Fini();
    m_topBin = TopBinForADBits(m_adBits);
    m_histogram.assign(m_topBin + 1, 0);
    m_indexMap.assign(m_topBin + 1, 0);
    return true;
}

void CAPERenderer::Fini() {
    m_histogram = {};
    m_indexMap = {};
    m_bins = {};
    m_threadCounts = {};
}

template <class T>
void CAPERenderer::Render(std::uint8_t* out, const T* data, std::uint32_t width, std::uint32_t height,
                          const tyx::TArray<float>& values, tyx::TArray<unsigned char>& indexes, bool direct,
                          bool useRange, double lo, double hi, double* scale) {
    const std::size_t n = std::size_t(width) * height;
    const std::uint32_t bins = m_topBin + 1;
    if (!useRange) {
        detail::FrameValueRange(data, n, lo, hi);
    } else if (direct) {
        // A range beyond the element type means the type's own limits.
        lo = std::max(lo, double(std::numeric_limits<T>::lowest()));
        hi = std::min(hi, double(std::numeric_limits<T>::max()));
    }
    detail::SBinning binning;
    binning.Setup(direct, m_useLog, m_topBin, lo, hi, m_fixedScaleSet, m_fixedScale);

    m_bins.resize(n);
    // Counts add up the same in any order: each thread bins its bands and counts them into its
    // own table. The bins of a band are found first and counted afterwards, so that the binning
    // loop carries no stores into the table and the counting loop no arithmetic.
    detail::CThreadCounts tables(m_threadCounts, bins, 1);
    detail::ForEachBand(n, [&](std::size_t, std::size_t begin, std::size_t end) {
        std::uint16_t* __restrict pixelBins = m_bins.data();
        binning.BinMany(data + begin, end - begin, pixelBins + begin);
        std::uint32_t* __restrict counts = tables.Local();
        for (std::size_t k = begin; k < end; ++k)
            ++counts[pixelBins[k]];
    });
    tables.MergeInto(m_histogram.data());
    detail::PlateauEqualise(m_histogram.data(), m_indexMap.data(), bins, m_plateau, m_numColors);

    // Every pixel's index depends only on its own bin; plain pointers keep the stores into the
    // index image from reloading them.
    const std::uint32_t* const indexMap = m_indexMap.data();
    const std::uint16_t* const pixelBins = m_bins.data();
    std::uint8_t* const image = out;
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 1u << 14),
                      [=](const tbb::blocked_range<std::size_t>& r) {
                          for (std::size_t k = r.begin(); k != r.end(); ++k)
                              image[k] = std::uint8_t(indexMap[pixelBins[k]] & 0xFF);
                      });
    if (scale)
        detail::CollectScale(scale, out, n, lo, hi, [&](std::size_t k) { return double(data[k]); });
    indexes.resize(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        indexes.data()[i] = std::uint8_t(m_indexMap[binning.Bin(double(values.data()[i]))] & 0xFF);
}

void CAPERenderer::BuildPaletteIndexes(std::uint8_t* out, tyx::STypedData image, std::uint32_t width,
                                       std::uint32_t height, const tyx::TArray<float>& values,
                                       tyx::TArray<unsigned char>& indexes, bool useRange, double lo,
                                       double hi, double* scale) {
    const std::size_t n = std::size_t(width) * height;
    if (m_histogram.empty() || !detail::IsEqualisedType(image.type) || (n > 0 && (!out || !image.data)))
        return;
    detail::DispatchEqualisedType(image, [&](const auto* data, bool direct) {
        Render(out, data, width, height, values, indexes, direct, useRange, lo, hi, scale);
    });
}

} // namespace tyx::ir

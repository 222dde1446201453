#include "tyx/ir/APERenderer.h"

#include "Equalisation.h"
#include "tyx/ir/PERenderer.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include <limits>

namespace tyx::ir {

bool CAPERenderer::Init() {
    Fini();
    m_topBin = TopBinForADBits(m_adBits);
    m_histogram.assign(m_topBin + 1, 0);
    m_indexMap.assign(m_topBin + 1, 0);
    m_tileHistograms.assign(std::size_t(kTiles) * (m_topBin + 1), 0);
    return true;
}

void CAPERenderer::Fini() {
    m_histogram = {};
    m_indexMap = {};
    m_tileHistograms = {};
    m_bins = {};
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
    const std::size_t rowsPerTile = height / kTiles;
    tbb::parallel_for(tbb::blocked_range<unsigned int>(0, kTiles, 1),
                      [&](const tbb::blocked_range<unsigned int>& r) {
                          for (unsigned int tile = r.begin(); tile != r.end(); ++tile) {
                              // The tables are left zero by the merge below (and by Init).
                              std::uint32_t* h = m_tileHistograms.data() + std::size_t(tile) * bins;
                              const std::size_t rowBegin = tile * rowsPerTile;
                              const std::size_t rowEnd = tile + 1 == kTiles ? height : rowBegin + rowsPerTile;
                              for (std::size_t k = rowBegin * width; k < rowEnd * width; ++k) {
                                  const std::uint32_t b = binning.Bin(double(data[k]));
                                  m_bins[k] = std::uint16_t(b);
                                  ++h[b];
                              }
                          }
                      });
    // Counts add up the same in any order: the bins are merged in blocks on the threads, each
    // tile's table cleared for the next frame as it is read.
    std::uint32_t* const histogram = m_histogram.data();
    std::uint32_t* const tiles = m_tileHistograms.data();
    tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, bins, 4096),
                      [&](const tbb::blocked_range<std::uint32_t>& r) {
                          for (std::uint32_t i = r.begin(); i != r.end(); ++i)
                              histogram[i] = 0;
                          for (unsigned int tile = 0; tile < kTiles; ++tile) {
                              std::uint32_t* const h = tiles + std::size_t(tile) * bins;
                              for (std::uint32_t i = r.begin(); i != r.end(); ++i) {
                                  histogram[i] += h[i];
                                  h[i] = 0;
                              }
                          }
                      });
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

#include "tyx/ir/DDERenderer.h"

#include "Bands.h"
#include "BinsAvx2.h"
#include "BoxMeans.h"
#include "DDEKernelsAvx2.h"
#include "Equalisation.h"
#include "HistogramPasses.h"
#include "tyx/ir/PERenderer.h"

#include <algorithm>

#include <cstring>
#include <limits>
#include <span>
#include <type_traits>
#include <vector>

namespace tyx::ir {
namespace {

// Calls body(part, firstRow, endRow) for each of parts even parts of height rows, one per thread
// of the pipeline (static partition): the parts need rows beyond their ends only once, and no
// thread waits for a last band. Nothing found per part depends on how many parts there are.
template <class Body> void ForEachRowPart(std::size_t parts, std::size_t height, Body&& body) {
    RunParts(parts,
             [&](std::size_t part) { body(part, height * part / parts, height * (part + 1) / parts); });
}

// ++counts[bins[k]] for k from 0 to n, and the span of the bins counted joined into span. Not
// inlined into the part's loop, where the compiler takes a store to the table as one that may
// change the pointers and reloads them for every pixel.
__attribute__((noinline)) void CountBins(const std::uint16_t* __restrict bins, std::size_t n,
                                         std::uint32_t* __restrict counts, detail::SBinSpan& span) {
    for (std::size_t k = 0; k < n; ++k)
        ++counts[bins[k]];
    std::uint16_t least = 0xFFFF, most = 0;
    for (std::size_t k = 0; k < n; ++k) {
        least = bins[k] < least ? bins[k] : least;
        most = bins[k] > most ? bins[k] : most;
    }
    if (n > 0)
        span = span.Joined({least, std::uint32_t(most) + 1});
}

// Pixels of one block of rows of the second walk: the block's samples, base layer and bins (about
// 240 KB of Flt32 frames) stay in a core's second-level cache while it is walked, and the scale
// part each block takes costs little beside them.
constexpr std::size_t kBlockPixels = 16384;

} // namespace

bool CDDERenderer::Init() {
    Fini();
    m_topBin = TopBinForADBits(m_adBits);
    m_histogram.assign(m_topBin + 1, 0);
    m_indexMap.assign(m_topBin + 1, 0);
    m_byteMap.assign(m_topBin + 1, 0);
    m_countedFirst = m_countedEnd = 0;
    // The map's entries are taken as their own until a frame has laid them out.
    m_mapFirst = m_mapTail = 0;
    m_mapEnd = m_topBin + 1;
    return true;
}

void CDDERenderer::Fini() {
    m_histogram = {};
    m_indexMap = {};
    m_byteMap = {};
    m_base = {};
    m_rowSums = {};
    m_bins = {};
    m_threadCounts = {};
    m_countedFirst = m_countedEnd = m_mapFirst = m_mapEnd = m_mapTail = 0;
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
    m_bins.resize(n);
    constexpr int r = kBaseRadius;
    constexpr std::uint32_t window = 2 * r + 1;
    const double nanValue = lo;
    detail::SBinning binning;
    binning.Setup(direct, m_useLog, m_topBin, lo, hi, m_fixedScaleSet, m_fixedScale);
    // Every pixel of a layer depends only on the frame (or the row layer), so parts of rows run in
    // parallel without changing a result: one part per thread, which finds the rows of a window
    // beyond its ends only once. Each part keeps the row means of the last rows it needs in its
    // own ring of rows (row i in slot i % window), so that they are still in the cache when the
    // column means read them; it bins its base pixels as soon as it has found them and counts
    // them into its thread's table (counts add up the same in any order).
    const std::size_t parts =
        std::clamp<std::size_t>(std::size_t(CrewThreads()), 1, std::max<std::size_t>(height, 1));
    // Each part's ring is followed by the samples of one row with NaN replaced.
    m_rowSums.resize(parts * (window + 1) * width);
    detail::CThreadCounts tables(m_threadCounts, std::uint32_t(m_histogram.size()), 1);
    // Where the processor has AVX2, the means, the bins of the linear axis and the indexes take
    // four pixels to a vector.
    const bool wide = detail::UseAvx2Bins();
    const bool wideBins =
        wide && !binning.direct && !binning.logAxis && binning.a <= binning.b && binning.top <= 0xFFFFu;
    const bool wideDirect = wide && binning.direct && binning.top <= 0xFFFFu;
    // The frame histogram handed in counts the samples of each block of the second walk once the
    // block's indexes are found, while the samples are in the cache, and is finished after it.
    detail::CFrameHistogramCount* frame = nullptr;
    if constexpr (std::is_same_v<T, float>)
        frame = wide ? m_frameCount : nullptr;
    ForEachRowPart(parts, height, [&](std::size_t part, std::size_t firstRow, std::size_t endRow) {
        double* const ring = m_rowSums.data() + part * (window + 1) * width;
        double* const samples = ring + window * width;
        auto rowOf = [&](std::size_t i) { return ring + (i % window) * width; };
        std::size_t next = firstRow >= std::size_t(r) ? firstRow - r : 0; // the next row to find
        std::uint32_t* __restrict counts = tables.Local();
        detail::SBinSpan counted;
        for (std::size_t y = firstRow; y < endRow; ++y) {
            const std::size_t y0 = y >= std::size_t(r) ? y - r : 0,
                              y1 = std::min<std::size_t>(height - 1, y + r);
            for (; next <= y1; ++next)
                detail::RowMeans<r>(data + next * width, width, nanValue, samples, rowOf(next), wide);
            const double* src[window];
            const std::uint32_t count = std::uint32_t(y1 - y0 + 1);
            for (std::uint32_t j = 0; j < count; ++j)
                src[j] = rowOf(y0 + j);
            double* dst = m_base.data() + y * width;
            detail::ColumnMeans(src, count, width, dst, wide);
            std::uint16_t* const bins = m_bins.data() + y * width;
            // The AVX2 bins are counted in the loop that finds them; the rest after it.
            std::size_t binned = 0;
            if (wideBins || wideDirect) {
                std::uint32_t least = 0xFFFFFFFFu, most = 0;
                binned = wideBins ? detail::LinearBinsAvx2(dst, width, binning.a, binning.b, binning.factor,
                                                           double(binning.top), bins, counts, least, most)
                                  : detail::DirectBinsAvx2(dst, width, binning.lower, binning.upper, bins,
                                                           counts, least, most);
                if (binned > 0)
                    counted = counted.Joined({least, most + 1});
            }
            binning.BinMany(dst + binned, width - binned, bins + binned);
            CountBins(bins + binned, width - binned, counts, counted);
        }
        tables.Counted(counted);
    });
    // The clipped sums of the blocks of bins are found as the blocks are merged. Merging and
    // equalising walk the frame's bins only: below them the map is 0 and above them the index
    // PlateauEqualise returns, as a walk over every bin finds, and those entries are written only
    // where the last frame left other values.
    detail::SBinSpan held{m_countedFirst, m_countedEnd};
    std::vector<std::uint64_t>& starts = m_blockStarts;
    const detail::SBinSpan counted = tables.MergeInto(m_histogram.data(), held, m_plateau, starts);
    m_countedFirst = held.first;
    m_countedEnd = held.end;
    // Each block of the map is copied to bytes on its thread as soon as it is written.
    std::uint8_t* const byteMap = m_byteMap.data();
    const std::uint32_t* const indexMap = m_indexMap.data();
    const std::uint32_t tail = detail::PlateauEqualise(
        m_histogram.data(), m_indexMap.data(), counted, m_plateau, m_numColors, starts,
        [byteMap, indexMap](std::uint32_t, std::uint32_t first, std::uint32_t last) {
            detail::CopyIndexBytes(indexMap, byteMap, first, last);
        });
    detail::FillMap(m_indexMap.data(), m_topBin + 1, 0, counted.first, 0u, m_mapFirst, m_mapEnd, m_mapTail);
    detail::FillMap(m_indexMap.data(), m_topBin + 1, counted.end, m_topBin + 1, tail, m_mapFirst, m_mapEnd,
                    m_mapTail);
    m_mapFirst = counted.first;
    m_mapEnd = counted.end;
    m_mapTail = tail;

    // Detail in palette steps of the linear range; a range without width has no steps.
    const double span = hi - lo;
    const double stepsPerValue = span > 0.0 && std::isfinite(span) ? 255.0 / span : 0.0;
    const double strength = double(m_s);
    // Each part of rows goes through its rows in blocks from its last to its first: the rows it
    // found last are still in its cache, so they are read before the first ones push them out.
    // Each block finds its indexes and then, while both are in the cache, its own part of the
    // scale; the blocks' parts merge in image order.
    const std::size_t blockRows = std::max<std::size_t>(1, kBlockPixels / std::max<std::uint32_t>(width, 1));
    const std::size_t blocksPerPart = ((height + parts - 1) / parts + blockRows - 1) / blockRows;
    const std::size_t blockCount = scale ? parts * blocksPerPart : 0;
    const std::span<detail::SScalePart> scaleParts(
        detail::PieceFigures<detail::SScalePart>(m_blockFigures, blockCount), blockCount);
    // Each part's blocks joined; a part without rows changes nothing.
    const std::size_t topCount = scale ? parts : 0;
    const std::span<detail::SScalePart> partTops(
        detail::PieceFigures<detail::SScalePart>(m_partFigures, topCount), topCount);
    for (detail::SScalePart& part : partTops)
        part.Start(lo, hi);
    ForEachRowPart(parts, height, [&](std::size_t partIndex, std::size_t firstRow, std::size_t endRow) {
        const std::size_t blocks = (endRow - firstRow + blockRows - 1) / blockRows;
        for (std::size_t block = blocks; block-- > 0;) {
            const std::size_t begin = (firstRow + block * blockRows) * width,
                              end = std::min(endRow, firstRow + (block + 1) * blockRows) * width;
            std::size_t done = begin;
            if constexpr (std::is_same_v<T, float> || std::is_same_v<T, std::uint16_t>)
                if (wide)
                    done =
                        detail::DetailIndexesAvx2(out, data, m_base.data(), m_bins.data(), m_byteMap.data(),
                                                  begin, end, nanValue, stepsPerValue, strength);
            detail::DetailIndexes(out, data, m_base.data(), m_bins.data(), m_indexMap.data(), done, end,
                                  nanValue, stepsPerValue, strength);
            if constexpr (std::is_same_v<T, float>)
                if (frame)
                    frame->Count(data + begin, end - begin);
            if (!scale)
                continue;
            detail::SScalePart& part = scaleParts[partIndex * blocksPerPart + block];
            part.Start(lo, hi);
            part.TakeMany(data + begin, out + begin, end - begin);
        }
        if (!scale || blocks == 0)
            return;
        // The part's blocks join in image order on the part's thread, so that only one part per
        // thread is left to merge.
        detail::SScalePart* const first = &scaleParts[partIndex * blocksPerPart];
        for (std::size_t block = 1; block < blocks; ++block)
            first->Join(first[block]);
        partTops[partIndex] = *first;
    });
    if (frame)
        frame->Finish();
    if (scale)
        detail::MergeScaleParts(scale, partTops, lo, hi);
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

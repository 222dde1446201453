#include "tyx/ir/APERenderer.h"

#include "Bands.h"
#include "BinsAvx2.h"
#include "Equalisation.h"
#include "HistogramPasses.h"
#include "tyx/CpuFeatures.h"
#include "tyx/ir/PERenderer.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

namespace tyx::ir {

namespace detail {
namespace {

std::atomic<bool>& Avx2BinsFlag() noexcept {
    static std::atomic<bool> flag{HasAvx2()};
    return flag;
}

} // namespace

bool UseAvx2Bins() noexcept {
    return Avx2BinsFlag().load(std::memory_order_relaxed);
}

void SetAvx2Bins(bool on) noexcept {
    Avx2BinsFlag().store(on && HasAvx2(), std::memory_order_relaxed);
}

} // namespace detail

CAPERenderer::CAPERenderer() = default;
CAPERenderer::~CAPERenderer() = default;

bool CAPERenderer::Init() {
    Fini();
    m_topBin = TopBinForADBits(m_adBits);
    m_histogram.assign(m_topBin + 1, 0);
    m_indexMap.assign(m_topBin + 1, 0);
    m_byteMap.assign(m_topBin + 1, 0);
    m_countedFirst = m_countedEnd = 0;
    return true;
}

void CAPERenderer::Fini() {
    m_histogram = {};
    m_indexMap = {};
    m_bins = {};
    m_threadCounts = {};
    m_byteMap = {};
    m_countedFirst = m_countedEnd = 0;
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

    // A frame given by its counts is binned once per distinct count.
    bool byCount = false;
    if constexpr (std::is_same_v<T, float>)
        byCount = !binning.direct && m_byCountSamples && m_byCountValues;
    if (!byCount)
        m_bins.resize(n);
    // Counts add up the same in any order: each thread bins its pieces and counts them into its
    // own table. The per-value rule finds a piece's bins first and counts them afterwards, so that
    // its binning loop carries no stores into the table and the counting loop no arithmetic; the
    // vector loop counts each eight bins as it stores them. Each piece tells the span of its bins,
    // so that merging and equalising walk the frame's bins only.
    detail::CThreadCounts tables(m_threadCounts, bins, 1);
    // Float frames on the linear axis take four values to a vector where the processor has AVX2.
    bool wide = false;
    if constexpr (std::is_same_v<T, float>)
        wide = !binning.direct && !binning.logAxis && binning.a <= binning.b && binning.top <= 0xFFFFu &&
               detail::UseAvx2Bins();
    // The frame histogram handed in is counted in the vector loop's pass, or per count.
    detail::CFrameHistogramCount* const frame = wide ? m_frameCount : nullptr;
    if (byCount) {
        // Bins of at most 16 bits (the top bin is at most 65535): a block's counts are binned at once.
        detail::CountBinsByCount(
            detail::FrameCountsIn(m_byCountStore, m_ownFrameCounts), m_byCountSamples, m_byCountValues, n,
            tables, frame, [binning](float value) { return binning.Bin(double(value)); },
            [binning, wide](const float* values, std::size_t count, std::uint16_t* bins) {
                // Eight at a time where the processor has AVX2, with the same IEEE operations.
                const std::size_t k = wide ? detail::LinearBinsAvx2(values, count, binning.a, binning.b,
                                                                    binning.factor, double(binning.top), bins)
                                           : 0;
                binning.BinMany(values + k, count - k, bins + k);
            });
    } else {
        detail::ForEachPiece(n, [&](std::size_t, std::size_t begin, std::size_t end) {
            std::uint16_t* __restrict pixelBins = m_bins.data();
            std::uint32_t* __restrict counts = tables.Local();
            // The vector loop finds the span of its bins as it goes; the rest of the piece is binned,
            // counted and spanned after it.
            std::uint32_t least = 0xFFFFFFFFu, most = 0;
            std::size_t from = begin;
            if constexpr (std::is_same_v<T, float>) {
                if (frame) {
                    from += detail::LinearBinsAvx2(data + begin, end - begin, binning.a, binning.b,
                                                   binning.factor, double(binning.top), pixelBins + begin,
                                                   counts, least, most, frame->Bins(end - begin));
                    frame->Piece(data, from, end);
                } else if (wide) {
                    from += detail::LinearBinsAvx2(data + begin, end - begin, binning.a, binning.b,
                                                   binning.factor, double(binning.top), pixelBins + begin,
                                                   counts, least, most);
                }
            }
            binning.BinMany(data + from, end - from, pixelBins + from);
            for (std::size_t k = from; k < end; ++k)
                ++counts[pixelBins[k]];
            for (std::size_t k = from; k < end; ++k) {
                least = pixelBins[k] < least ? pixelBins[k] : least;
                most = pixelBins[k] > most ? pixelBins[k] : most;
            }
            if (begin < end)
                tables.Counted({least, most + 1});
        });
    }
    detail::SBinSpan held{m_countedFirst, m_countedEnd};
    std::vector<std::uint64_t>& start = m_blockStarts;
    const detail::SBinSpan span =
        tables.MergeInto(m_histogram.data(), held, m_plateau, start, nullptr, frame);
    m_countedFirst = held.first;
    m_countedEnd = held.end;
    // The map is written over the frame's bins only; the bins around them map to 0 and above.
    // Where the bins rise with the values, the highest value of each index lies in its last
    // counted bin, and the indexes shown are those of the counted bins.
    const bool lastBinsOnly = scale && binning.Rising() && !byCount;
    std::optional<detail::CIndexWords> words;
    if (lastBinsOnly)
        words.emplace(span, bins, m_indexWords, m_indexBlockLast);
    // Every pixel's index depends only on its own bin: the low bytes of the map, the palette
    // indexes themselves, are a quarter of the table for the look-ups to keep in the cache. They
    // (or the indexes as words) are written block by block as the map is.
    std::uint8_t* const byteMap = m_byteMap.data();
    const std::uint32_t above = detail::PlateauEqualise(
        m_histogram.data(), m_indexMap.data(), span, m_plateau, m_numColors, start,
        [&](std::uint32_t block, std::uint32_t first, std::uint32_t last) {
            if (words) {
                words->Block(block, m_histogram.data(), m_indexMap.data(), first, last);
                return;
            }
            detail::CopyIndexBytes(m_indexMap.data(), byteMap, first, last);
        });
    if (words)
        words->Finish();
    auto indexOfBin = [&](std::uint32_t bin) {
        return bin < span.first ? 0u : (bin >= span.end ? above : m_indexMap[bin]);
    };

    // Each piece takes its part of the scale while its indexes are hot; merged in piece order the
    // parts give the entries of one walk over the frame.
    if (byCount) {
        detail::CFrameCounts& counts = detail::FrameCountsIn(m_byCountStore, m_ownFrameCounts);
        const std::uint16_t* const countBins = counts.Bins();
        const float* const countValues = m_byCountValues;
        detail::SScalePart whole;
        whole.Start(lo, hi);
        counts.IndexesAndHighest([byteMap, countBins](std::uint32_t c) { return byteMap[countBins[c]]; },
                                 [countValues](std::uint32_t c) { return double(countValues[c]); },
                                 scale ? whole.top : nullptr, whole.filled, m_pieceFigures, m_byCountSamples,
                                 n);
        counts.WriteIndexes(out, m_byCountSamples, n, m_indexPieces);
        if (scale)
            detail::MergeScaleParts(scale, std::span<const detail::SScalePart>(&whole, 1), lo, hi);
    }
    const std::size_t partCount = scale && !byCount ? detail::PieceCount(n) : 0;
    const std::span<detail::SScalePart> scaleParts(
        detail::PieceFigures<detail::SScalePart>(m_pieceFigures, partCount), partCount);
    const std::size_t pieces = scaleParts.size(), binCount = span.Size();
    detail::CIndexPieces* const indexPieces = m_indexPieces;
    if (!byCount) {
        detail::ForEachPiece(n, [&](std::size_t piece, std::size_t begin, std::size_t end) {
            const std::uint8_t* __restrict map = byteMap;
            const std::uint16_t* __restrict pixelBins = m_bins.data() + begin;
            std::uint8_t* __restrict image = out + begin;
            if (words) {
                detail::SScalePart& part = scaleParts[piece];
                part.Start(lo, hi);
                // Each piece also marks the indexes of its share of the counted bins.
                detail::MarkFilledIndexes(m_histogram.data(), words->Words(), words->First(), span.first,
                                          binCount, piece, pieces, part.filled);
                detail::HighestPerIndexInLastBins(image, data + begin, pixelBins, *words, end - begin,
                                                  part.top);
            } else {
                for (std::size_t k = 0; k < end - begin; ++k)
                    image[k] = map[pixelBins[k]];
                if (scale) {
                    detail::SScalePart& part = scaleParts[piece];
                    part.Start(lo, hi);
                    part.TakeMany(data + begin, image, end - begin);
                }
            }
            if (indexPieces)
                indexPieces->Piece(begin, end);
        });
    }
    if (indexPieces && !byCount)
        indexPieces->Done();
    if (scale && !byCount)
        detail::MergeScaleParts(scale, scaleParts, lo, hi);
    indexes.resize(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        indexes.data()[i] = std::uint8_t(indexOfBin(binning.Bin(double(values.data()[i]))) & 0xFF);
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

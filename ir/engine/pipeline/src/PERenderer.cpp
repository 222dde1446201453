#include "tyx/ir/PERenderer.h"

#include "Bands.h"
#include "BinsAvx2.h"
#include "Equalisation.h"
#include "HistogramPasses.h"

#include "ImageTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tyx::ir {
namespace {

// Truncation toward zero that saturates at the 64-bit limits; NaN gives 0.
std::int64_t TruncToInt64(double v) {
    if (std::isnan(v))
        return 0;
    if (v >= 9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(v);
}

// Bin of a rescaled product: truncated toward zero, 0 for a product that is not a number, is
// infinite, negative or outside the 32-bit range, and never above the top bin.
std::uint32_t ProductToBin(double p, std::uint32_t top) {
    if (!(p >= 0.0) || p >= 2147483648.0)
        return 0;
    const auto t = std::uint32_t(std::int32_t(p));
    return std::min(t, top);
}

// The bin of a float value on the linear axis: a NaN takes lo, others are held to lo..hi (ties keep
// the value), and the product (y - lo) * factor, in float, is binned by ProductToBin.
std::uint32_t FloatLinearBin(float x, float lo, float hi, float factor, std::uint32_t top) {
    const float y = std::isnan(x) ? lo : std::min(std::max(x, lo), hi);
    return ProductToBin(double(float((y - lo) * factor)), top);
}

template <class T> T ShiftRight(T v, std::uint16_t shift) {
    if (shift == 0)
        return v;
    if (shift >= sizeof(T) * 8)
        return v < 0 ? T(-1) : T(0);
    return T(v >> shift);
}

// Fills the 257-entry scale after the pixels have raised their entries: empty entries repeat
// the one before them.
void FillScaleGaps(double* scale, const bool* filled) {
    for (int j = 1; j < 256; ++j)
        if (!filled[j])
            scale[j] = scale[j - 1];
}

#if defined(__SSE2__)
// FloatLinearBin of four float values at a time, each lane with the float arithmetic of the plain
// rule: a NaN takes lo, others are clamped to lo..hi (ties keep the value), the product
// (y - lo) * factor is truncated and held to 0..top, 0 outside the 32-bit range.
struct SFourFloatLinearBins {
    __m128 lo, hi, factor, zero = _mm_setzero_ps(), limit = _mm_set1_ps(2147483648.0f);
    __m128i top;

    SFourFloatLinearBins(float low, float high, float scaleFactor, std::uint32_t topBin)
        : lo(_mm_set1_ps(low)), hi(_mm_set1_ps(high)), factor(_mm_set1_ps(scaleFactor)),
          top(_mm_set1_epi32(int(topBin))) {}

    // The bins of data[0] to data[3] as 32-bit lanes.
    __m128i Bins(const float* data) const {
        const __m128 x = _mm_loadu_ps(data);
        const __m128 nan = _mm_cmpunord_ps(x, x);
        // MAXPS(lo, x) is "lo > x ? lo : x" and MINPS(hi, m) is "hi < m ? hi : m".
        const __m128 clamped = _mm_min_ps(hi, _mm_max_ps(lo, x));
        const __m128 y = _mm_or_ps(_mm_and_ps(nan, lo), _mm_andnot_ps(nan, clamped));
        const __m128 p = _mm_mul_ps(_mm_sub_ps(y, lo), factor);
        const __m128i inside = _mm_castps_si128(_mm_and_ps(_mm_cmpge_ps(p, zero), _mm_cmplt_ps(p, limit)));
        const __m128i t = _mm_cvttps_epi32(p);
        const __m128i above = _mm_cmpgt_epi32(t, top);
        const __m128i held = _mm_or_si128(_mm_and_si128(above, top), _mm_andnot_si128(above, t));
        return _mm_and_si128(inside, held);
    }
};

// The four bins (0 to 65535) of 32-bit lanes as 16-bit words in one store: moved down by 32768
// they fit the signed saturating pack, and moved back up after it.
inline void StoreFourBinWords(std::uint16_t* to, __m128i bins) {
    const __m128i shifted = _mm_sub_epi32(bins, _mm_set1_epi32(32768));
    const __m128i words = _mm_xor_si128(_mm_packs_epi32(shifted, shifted), _mm_set1_epi16(-32768));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), words);
}

// Bins of n float values on the linear axis, four at a time, with the float arithmetic of the
// plain per-value rule: a NaN takes lo, others are clamped to lo..hi (ties keep the value), the
// product (y - lo) * factor is truncated and held to 0..top, 0 outside the 32-bit range. Returns
// the span of the bins counted. With frame (where the processor has AVX2) the values are also
// counted into the frame histogram in the same pass.
detail::SBinSpan FloatLinearBins(const float* data, std::size_t n, float lo, float hi, float factor,
                                 std::uint32_t top, std::uint16_t* bins, std::uint32_t* histogram,
                                 detail::CFrameHistogramCount* frame) {
    const SFourFloatLinearBins four(lo, hi, factor, top);
    const __m128i half = _mm_set1_epi32(32768), back = _mm_set1_epi16(-32768);
    std::uint32_t first = 0xFFFFFFFFu, last = 0;
    std::size_t start = 0;
    if (frame) {
        start = detail::FloatLinearBinsAvx2(data, n, lo, hi, factor, top, bins, histogram, first, last,
                                            frame->Bins(n));
        frame->Piece(data, start, n);
    } else if (detail::UseAvx2Bins()) {
        start = detail::FloatLinearBinsAvx2(data, n, lo, hi, factor, top, bins, histogram, first, last);
    }
    // The least and the greatest bin less 32768, as signed words.
    __m128i least = _mm_set1_epi16(0x7FFF), most = _mm_set1_epi16(-32768);
    alignas(16) std::uint32_t b[4];
    std::size_t k = start;
    for (; k + 4 <= n; k += 4) {
        const __m128i bin = four.Bins(data + k);
        _mm_store_si128(reinterpret_cast<__m128i*>(b), bin);
        // The four bins (0 to 65535) as 16-bit words in one store: moved down by 32768 they fit
        // the signed saturating pack, and moved back up after it. Both halves of the pack hold
        // the four, so that the signed least and greatest take no other words.
        const __m128i shifted = _mm_sub_epi32(bin, half);
        const __m128i signedWords = _mm_packs_epi32(shifted, shifted);
        least = _mm_min_epi16(least, signedWords);
        most = _mm_max_epi16(most, signedWords);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(bins + k), _mm_xor_si128(signedWords, back));
        for (int j = 0; j < 4; ++j)
            ++histogram[b[j]];
    }
    alignas(16) std::int16_t leastWords[8], mostWords[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(leastWords), least);
    _mm_store_si128(reinterpret_cast<__m128i*>(mostWords), most);
    for (int j = 0; k >= start + 4 && j < 8; ++j) {
        first = std::min(first, std::uint32_t(leastWords[j] + 32768));
        last = std::max(last, std::uint32_t(mostWords[j] + 32768));
    }
    for (; k < n; ++k) {
        const std::uint32_t bin = FloatLinearBin(data[k], lo, hi, factor, top);
        bins[k] = std::uint16_t(bin);
        ++histogram[bin];
        first = std::min(first, bin);
        last = std::max(last, bin);
    }
    return n == 0 ? detail::SBinSpan{} : detail::SBinSpan{first, last + 1};
}
#endif

// The palette index of each of n pixels from its bin, and the first of the highest values of
// each index (entry index + 1, starting from what highest holds) in pixel order. Neighbouring
// pixels mostly share their index: the highest value of the current run stays in a register and
// goes back to its entry when the index changes.
template <class T>
void HighestPerIndexInOrder(std::uint8_t* image, const T* data, const std::uint16_t* bins,
                            const std::uint8_t* indexMap, std::size_t n, float* highest, bool* filled) {
    std::uint32_t run = 256;
    float runHighest = 0.0f;
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint8_t index = indexMap[bins[k]];
        image[k] = index;
        if (index != run) {
            if (run != 256)
                highest[run + 1] = runHighest;
            run = index;
            runHighest = highest[index + 1];
            filled[index + 1] = true;
        }
        const float value = float(data[k]);
        runHighest = value > runHighest ? value : runHighest;
    }
    if (run != 256)
        highest[run + 1] = runHighest;
}

// The same without branches: pixel k goes to table k % 4, so that pixels of one index wait on
// each other only every fourth pixel, and the tables are merged in order; the four indexes go to
// the image in one store. False when the tables cannot be merged (MergeWays), and the caller
// takes the walk in order. Which indexes the pixels show is left to the caller (the histogram
// tells).
template <class T>
bool HighestPerIndexFourWays(std::uint8_t* __restrict image, const T* __restrict data,
                             const std::uint16_t* __restrict bins, const std::uint8_t* __restrict indexMap,
                             std::size_t n, float* highest) {
    float tables[4][257];
    for (auto& table : tables)
        std::copy(highest, highest + 257, table);
    std::size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        std::uint32_t word = 0;
        for (int j = 0; j < 4; ++j) {
            const std::uint32_t index = indexMap[bins[k + j]];
            word |= index << (8 * j);
            const float value = float(data[k + j]);
            float& top = tables[j][index + 1];
            top = value > top ? value : top;
        }
        // The image's bytes in memory order, whatever the machine's byte order.
        std::uint8_t bytes[4] = {std::uint8_t(word), std::uint8_t(word >> 8), std::uint8_t(word >> 16),
                                 std::uint8_t(word >> 24)};
        std::memcpy(image + k, bytes, sizeof bytes);
    }
    for (; k < n; ++k) {
        const std::uint32_t entry = std::uint32_t(indexMap[bins[k]]) + 1;
        image[k] = std::uint8_t(entry - 1);
        const float value = float(data[k]);
        float& top = tables[0][entry];
        top = value > top ? value : top;
    }
    return detail::MergeWays(tables, highest);
}

// The plateau map of a histogram of bins 0 to top whose counts all lie in span: cumulative[i] the
// running sum of the counts clipped at the plateau before bin i (32-bit, wrapping), indexMap[i]
// that sum as a share of the sum before the top bin in colour indexes, in float; words, when given,
// the map's indexes as words with the last counted bin of each index marked, or else bytes, when
// given, the low bytes of the map. Only the span's entries are written (and cumulative[top + 1],
// the whole sum): below the span the running sum is 0 and the map 0, above it the running sum is
// the whole sum and the map the returned index.
// The sum before the top bin is the whole sum less the top bin, known from the blocks' totals,
// so the running sums, the map and its bytes come out of one walk over the bins, block by block
// on the pipeline's threads. start holds the exact 64-bit clipped sums before each block of the
// span and the whole sum last (ClippedBlockStarts<std::uint64_t>): the 32-bit running sums are
// their low words.
std::uint32_t BuildPlateauIndexMap(const std::uint32_t* histogram, std::uint32_t top, detail::SBinSpan span,
                                   const std::vector<std::uint64_t>& start, std::uint32_t plateau,
                                   std::uint32_t numColors, std::uint32_t* cumulative,
                                   std::uint32_t* indexMap, std::uint8_t* bytes, detail::CIndexWords* words) {
    const std::uint32_t bins = top + 1, blocks = detail::BinBlockCount(span.Size());
    const std::uint32_t divisor = std::uint32_t(start[blocks] - std::min(histogram[top], plateau));
    // The colour count is at most 256 indexes; more would not fit the 8-bit image.
    const std::uint32_t colors = std::min<std::uint32_t>(std::max<std::uint32_t>(numColors, 1), 256);
    const float factor = divisor == 0 ? 0.0f : float(colors) / float(divisor);
    // Below 2^31 no running sum wraps, each converts to float as a signed integer does, and each
    // product is at most about the colour count: the signed conversions, which vectorise, give the
    // same numbers as the unsigned ones.
    const bool small = start[blocks] < (std::uint64_t(1) << 31);
    const std::int32_t lastIndex = std::int32_t(colors) - 1;
    auto smallIndex = [factor, lastIndex](std::uint32_t running) {
        const std::int32_t index = std::int32_t(float(std::int32_t(running)) * factor);
        return std::uint32_t(index > lastIndex ? lastIndex : index);
    };
    auto largeIndex = [factor, colors](std::uint32_t running) {
        const float product = float(running) * factor;
        const std::uint32_t index = product >= 4294967296.0f ? colors : std::uint32_t(product);
        return index >= colors ? colors - 1 : index;
    };
    // Each block writes and reads only its own running sums, first to last - 1.
    cumulative[bins] = std::uint32_t(start[blocks]);
    RunParts(blocks, [&](std::size_t part) {
        const std::uint32_t block = std::uint32_t(part);
        const auto [first, last] = span.Block(block);
        // Locals that the tables' stores cannot alias, so that nothing is fetched again per bin.
        std::uint32_t* __restrict const sums = cumulative;
        std::uint32_t* __restrict const map = indexMap;
        const std::uint32_t* __restrict const counts = histogram;
        const std::uint32_t clip = plateau;
        std::uint32_t running = std::uint32_t(start[block]);
        for (std::uint32_t i = first; i < last; ++i) {
            sums[i] = running;
            running += std::min(counts[i], clip);
        }
        if (divisor == 0) {
            // Without a sum every bin maps to index 0.
            std::fill(map + first, map + last, 0u);
        } else if (small) {
            for (std::uint32_t i = first; i < last; ++i)
                map[i] = smallIndex(sums[i]);
        } else {
            for (std::uint32_t i = first; i < last; ++i)
                map[i] = largeIndex(sums[i]);
        }
        if (words) {
            words->Block(block, counts, map, first, last);
        } else if (bytes) {
            detail::CopyIndexBytes(map, bytes, first, last);
        }
    });
    if (words)
        words->Finish();
    const std::uint32_t whole = std::uint32_t(start[blocks]);
    return divisor == 0 ? 0u : (small ? smallIndex(whole) : largeIndex(whole));
}

} // namespace

std::uint32_t TopBinForADBits(std::uint16_t bits) {
    if (bits >= 8 && bits <= 16)
        return (1u << bits) - 1u;
    return 255u;
}

CPERenderer::CPERenderer() = default;

CPERenderer::~CPERenderer() {
    Fini();
}

bool CPERenderer::Init() {
    Fini();
    m_numColors = 256;
    m_topBin = TopBinForADBits(m_adBits);
    m_numBins = m_topBin + 1;
    m_histogramBytes = 4 * m_numBins;
    m_indexMap = new std::uint32_t[m_numBins];
    m_histogram = new std::uint32_t[m_numBins];
    m_cumulative = new std::uint32_t[m_numBins + 1];
    // One byte more than the bins, which IndexesByKey reads past the last.
    m_byteMap.assign(m_numBins + 1, 0);
    // Neither table holds anything known yet.
    m_countedFirst = m_mapFirst = 0;
    m_countedEnd = m_mapEnd = m_numBins;
    m_mapTail = 0;
    return true;
}

void CPERenderer::Fini() {
    delete[] m_indexMap;
    delete[] m_histogram;
    delete[] m_cumulative;
    delete[] m_binBuffer;
    m_indexMap = m_histogram = m_cumulative = nullptr;
    m_binBuffer = nullptr;
    m_binBufferPixels = 0;
    m_threadCounts = {};
    m_byteMap = {};
    m_countedFirst = m_countedEnd = m_mapFirst = m_mapEnd = m_mapTail = 0;
}

void CPERenderer::setBitShift(std::uint16_t shift) {
    if (m_shift == shift)
        return;
    m_shift = shift;
    changed();
}

void CPERenderer::setP(std::uint32_t p) {
    if (m_plateau == p)
        return;
    m_plateau = p;
    changed();
}

void CPERenderer::setUseLog(bool useLog) {
    if (m_logAxis == useLog)
        return;
    m_logAxis = useLog;
    useLogChanged();
}

detail::SBinSpan CPERenderer::CountBinsByCount(std::size_t n, float lo, float hi, float factor,
                                               std::uint32_t top, std::vector<std::uint64_t>& start) {
    detail::CFrameCounts& counts = detail::FrameCountsIn(m_byCountStore, m_ownFrameCounts);
    detail::CThreadCounts tables(m_threadCounts, top + 1, 1);
    detail::CFrameHistogramCount* const frame = detail::UseAvx2Bins() ? m_frameCount : nullptr;
    const auto binOf = [lo, hi, factor, top](float value) {
        return FloatLinearBin(value, lo, hi, factor, top);
    };
#if defined(__SSE2__)
    // The bins of a block of counts four at a time, as 16-bit words (top is at most 65535).
    const SFourFloatLinearBins four(lo, hi, factor, top);
    const auto binMany = [four, binOf](const float* values, std::size_t count, std::uint16_t* bins) {
        std::size_t k = 0;
        for (; k + 4 <= count; k += 4)
            StoreFourBinWords(bins + k, four.Bins(values + k));
        for (; k < count; ++k)
            bins[k] = std::uint16_t(binOf(values[k]));
    };
    detail::CountBinsByCount(counts, m_byCountSamples, m_byCountValues, n, tables, frame, binOf, binMany);
#else
    detail::CountBinsByCount(counts, m_byCountSamples, m_byCountValues, n, tables, frame, binOf);
#endif
    detail::SBinSpan held{m_countedFirst, m_countedEnd};
    const detail::SBinSpan span = tables.MergeInto(m_histogram, held, m_plateau, start, nullptr, frame);
    m_countedFirst = held.first;
    m_countedEnd = held.end;
    return span;
}

template <class T>
void CPERenderer::BuildPaletteIndexesDirect(std::uint8_t* image, const T* data, std::uint32_t width,
                                            std::uint32_t height, const tyx::TArray<float>& values,
                                            tyx::TArray<unsigned char>& valueIndexes, bool useRange,
                                            double low, double high, double* scale) {
    const std::size_t n = std::size_t(width) * height;
    const std::int64_t top = m_topBin;
    std::memset(m_histogram, 0, m_histogramBytes);

    const std::int64_t lo = TruncToInt64(low);
    const std::int64_t hi = TruncToInt64(high);
    std::int64_t lower = 0, upper = top;
    if (useRange) {
        lower = std::min(lo, top);
        upper = std::min(hi, top);
    }
    // Bins run from 0 to T: values below 0 (signed types) have no place of their own and join
    // bin 0.
    auto clampBin = [top](std::int64_t b) { return std::uint32_t(std::clamp<std::int64_t>(b, 0, top)); };
    const std::uint16_t shift = m_shift;
    const detail::SBinSpan all{0, m_numBins};
    std::vector<std::uint64_t>& start = m_blockStarts;
    if (detail::BandCount(n) > 1) {
        // Counts add up the same in any order: each thread counts its pieces into its own table,
        // and the merge sets every bin of the histogram.
        detail::CThreadCounts tables(m_threadCounts, std::uint32_t(top) + 1, 1);
        detail::ForEachPiece(n, [&, shift, lower, upper](std::size_t, std::size_t begin, std::size_t end) {
            std::uint32_t* __restrict counts = tables.Local();
            const T* __restrict samples = data;
            for (std::size_t k = begin; k < end; ++k) {
                const std::int64_t v = ShiftRight(samples[k], shift);
                ++counts[clampBin(v < lower ? lower : std::min(v, upper))];
            }
        });
        tables.MergeInto(m_histogram, m_plateau, start);
    } else {
        std::memset(m_histogram, 0, m_histogramBytes);
        for (std::size_t k = 0; k < n; ++k) {
            const std::int64_t v = ShiftRight(data[k], shift);
            ++m_histogram[clampBin(v < lower ? lower : std::min(v, upper))];
        }
        detail::ClippedBlockStarts<std::uint64_t>(m_histogram, all, m_plateau, start);
    }
    // The map's low bytes, the palette indexes, go to a table a quarter of its size for the
    // per-pixel look-ups to keep in the cache.
    BuildPlateauIndexMap(m_histogram, m_topBin, all, start, m_plateau, m_numColors, m_cumulative, m_indexMap,
                         m_byteMap.data(), nullptr);
    m_countedFirst = m_mapFirst = 0;
    m_countedEnd = m_mapEnd = m_numBins;

    double lowEnd = double(lo), highEnd = double(hi);
    if (useRange) {
        lowEnd = low;
        highEnd = high;
    } else if (scale && n > 0) {
        // The least and greatest of integers are the same however the frame is split.
        struct SEnds {
            T least, greatest;
        };
        const std::size_t pieces = detail::PieceCount(n);
        const std::span<SEnds> ends(detail::PieceFigures<SEnds>(m_pieceEnds, pieces), pieces);
        std::fill(ends.begin(), ends.end(), SEnds{data[0], data[0]});
        detail::ForEachPiece(n, [&](std::size_t piece, std::size_t begin, std::size_t end) {
            T mn = data[begin], mx = data[begin];
            for (std::size_t k = begin; k < end; ++k) {
                mn = std::min(mn, data[k]);
                mx = std::max(mx, data[k]);
            }
            ends[piece] = {mn, mx};
        });
        T mn = data[0], mx = data[0];
        for (const auto& [least, greatest] : ends) {
            mn = std::min(mn, least);
            mx = std::max(mx, greatest);
        }
        lowEnd = double(mn);
        highEnd = double(mx);
    }

    bool filled[257] = {};
    if (scale) {
        for (int j = 0; j < 256; ++j)
            scale[j] = lowEnd;
        scale[256] = highEnd;
        filled[0] = filled[256] = true;
    }
    // Each piece keeps its highest value per index above the starting entries; integer samples
    // are exact in double, so the greatest of the pieces' is the entry of one walk in order.
    struct SPart {
        double highest[257];
        bool filled[257];
    };
    const std::size_t pieces = scale ? detail::PieceCount(n) : 0;
    const std::span<SPart> parts(detail::PieceFigures<SPart>(m_pieceFigures, pieces), pieces);
    const std::uint8_t* indexMap = m_byteMap.data();
    detail::ForEachPiece(n, [&, shift](std::size_t piece, std::size_t begin, std::size_t end) {
        // Locals that the byte stores cannot alias, so that nothing is fetched again per pixel.
        std::uint8_t* __restrict out = image;
        const T* __restrict samples = data;
        const std::uint8_t* __restrict map = indexMap;
        if (!scale) {
            for (std::size_t k = begin; k < end; ++k)
                out[k] = map[clampBin(ShiftRight(samples[k], shift))];
            return;
        }
        SPart& part = parts[piece];
        std::copy(scale, scale + 257, part.highest);
        std::fill(std::begin(part.filled), std::end(part.filled), false);
        double* __restrict highest = part.highest;
        bool* __restrict shown = part.filled;
        for (std::size_t k = begin; k < end; ++k) {
            const std::uint8_t index = map[clampBin(ShiftRight(samples[k], shift))];
            out[k] = index;
            const double value = double(samples[k]);
            // A branch rather than a select: most pixels raise nothing, and a store each pixel
            // would chain neighbours of one index through memory.
            if (value > highest[index + 1])
                highest[index + 1] = value;
            shown[index + 1] = true;
        }
    });
    if (scale) {
        for (const SPart& part : parts)
            for (int j = 0; j < 257; ++j) {
                if (part.highest[j] > scale[j])
                    scale[j] = part.highest[j];
                filled[j] = filled[j] || part.filled[j];
            }
        FillScaleGaps(scale, filled);
    }

    valueIndexes.resize(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        valueIndexes.data()[i] =
            std::uint8_t(m_indexMap[clampBin(TruncToInt64(double(values.data()[i])))] & 0xFF);
}

template <class T>
void CPERenderer::BuildPaletteIndexesRescaled(std::uint8_t* image, const T* data, std::uint32_t width,
                                              std::uint32_t height, const tyx::TArray<float>& values,
                                              tyx::TArray<unsigned char>& valueIndexes, bool useRange,
                                              double low, double high, double* scale) {
    // R: the type in which range, clamping and differences are formed.
    using R = std::conditional_t<std::is_same_v<T, float>, float,
                                 std::conditional_t<std::is_same_v<T, double>, double, std::int64_t>>;
    const std::size_t n = std::size_t(width) * height;
    const std::uint32_t top = m_topBin;
    const double numerator = double(top) - 1.0;

    auto fromDouble = [](double v) -> R {
        if constexpr (std::is_same_v<R, std::int64_t>)
            return TruncToInt64(v);
        else
            return R(v);
    };
    auto isNan = [](R v) {
        if constexpr (std::is_same_v<R, std::int64_t>)
            return false;
        else
            return std::isnan(v);
    };

    R lo = fromDouble(low), hi = fromDouble(high);
    if (!useRange && n > 0) {
        // A NaN never becomes an end, not even as the first element.
        std::size_t first = 0;
        while (first < n && isNan(R(data[first])))
            ++first;
        if (first < n) {
            lo = hi = R(data[first]);
            for (std::size_t k = first + 1; k < n; ++k) {
                const R v = R(data[k]);
                if (v < lo)
                    lo = v;
                if (v > hi)
                    hi = v;
            }
        }
    }

    // The log axis works on natural logarithms; floats keep single precision, the others double.
    using L = std::conditional_t<std::is_same_v<T, float>, float, double>;
    const bool logAxis = m_logAxis;
    float factor = 0.0f;
    L aLog = 0, bLog = 0;
    if (logAxis) {
        aLog = L(std::log(double(lo)));
        bLog = L(std::log(double(hi)));
        const double diff = double(L(bLog - aLog));
        factor = diff != 0.0 && std::isfinite(diff) ? float(numerator / diff) : 0.0f;
    } else if (m_fixedScaleSet) {
        factor = m_fixedScale;
    } else {
        const double diff = std::is_same_v<R, float> ? double(R(hi - lo)) : double(hi) - double(lo);
        factor = diff != 0.0 && std::isfinite(diff) ? float(numerator / diff) : 0.0f;
    }

    // Bin of one value of the variant's own type.
    auto binOf = [&](R x) -> std::uint32_t {
        if (logAxis) {
            L lx = L(std::log(double(x)));
            L y = std::isnan(lx) ? aLog : std::min(std::max(lx, aLog), bLog);
            if constexpr (std::is_same_v<L, float>)
                return ProductToBin(double(float((y - aLog) * factor)), top);
            else
                return ProductToBin((y - aLog) * double(factor), top);
        }
        if constexpr (std::is_same_v<R, std::int64_t>) {
            const R y = std::min(std::max(x, lo), hi);
            return ProductToBin(double(float(y - lo) * factor), top);
        } else if constexpr (std::is_same_v<R, float>) {
            return FloatLinearBin(x, lo, hi, factor, top);
        } else {
            const double y = std::isnan(x) ? lo : std::min(std::max(x, lo), hi);
            return ProductToBin((y - lo) * double(factor), top);
        }
    };

    if (m_binBufferPixels != n || !m_binBuffer) {
        delete[] m_binBuffer;
        m_binBuffer = nullptr;
        m_binBufferPixels = 0;
        m_binBuffer = new std::uint16_t[n == 0 ? 1 : n];
        m_binBufferPixels = std::uint32_t(n);
    }
    // The bins the frame's pixels fall in: the whole table unless the count by pieces finds them.
    detail::SBinSpan span{0, top + 1};
    // The clipped running sums before the span's blocks, found with the merge where there is one.
    std::vector<std::uint64_t>& start = m_blockStarts;
    bool binned = false;
    // A frame given by its counts is binned once per distinct count.
    bool byCount = false;
    if constexpr (std::is_same_v<T, float>) {
        if (!logAxis && m_byCountSamples && m_byCountValues) {
            span = CountBinsByCount(n, lo, hi, factor, top, start);
            binned = byCount = true;
        }
    }
#if defined(__SSE2__)
    if constexpr (std::is_same_v<T, float>) {
        if (!logAxis && !byCount) {
            // Counts add up the same in any order: each thread fills its own table over its pieces
            // and tells the span of its bins, so that merging and the map walk those bins only.
            // The frame histogram handed in is counted in the same pass, where the processor has AVX2.
            detail::CThreadCounts tables(m_threadCounts, top + 1, 1);
            std::uint16_t* binBuffer = m_binBuffer;
            detail::CFrameHistogramCount* frame = detail::UseAvx2Bins() ? m_frameCount : nullptr;
            detail::ForEachPiece(n, [&](std::size_t, std::size_t begin, std::size_t end) {
                const detail::SBinSpan counted = FloatLinearBins(
                    data + begin, end - begin, lo, hi, factor, top, binBuffer + begin, tables.Local(), frame);
                tables.Counted(counted);
            });
            detail::SBinSpan held{m_countedFirst, m_countedEnd};
            span = tables.MergeInto(m_histogram, held, m_plateau, start, nullptr, frame);
            m_countedFirst = held.first;
            m_countedEnd = held.end;
            binned = true;
        }
    }
#endif
    if (!binned) {
        // The count by pieces sets every bin itself; the plain one counts into a cleared table.
        std::memset(m_histogram, 0, m_histogramBytes);
        for (std::size_t k = 0; k < n; ++k) {
            const std::uint32_t b = binOf(R(data[k]));
            m_binBuffer[k] = std::uint16_t(b);
            ++m_histogram[b];
        }
        m_countedFirst = 0;
        m_countedEnd = top + 1;
        detail::ClippedBlockStarts<std::uint64_t>(m_histogram, span, m_plateau, start);
    }
    // The low bytes of the index map, the palette indexes themselves: a quarter of the table for
    // the per-pixel look-ups to keep in the cache, written over the frame's bins. The map's
    // entries around them change only where the last frame left other values.
    // On the linear axis the bins rise with the values, NaN aside (it takes the low end's bin and is
    // never a highest value), when the factor is a number of at least 0 and no product reaches
    // 2^31, past which a bin would drop back to 0. The highest values per index then come from the
    // last counted bin of each index alone.
    const bool risingBins = binned && !byCount && scale && lo <= hi && std::isfinite(lo) &&
                            std::isfinite(hi) && std::isfinite(factor) && factor >= 0.0f &&
                            double(float((hi - lo) * factor)) < 2147483648.0;
    std::optional<detail::CIndexWords> words;
    if (risingBins)
        words.emplace(span, top + 1, m_indexWords, m_indexBlockLast);
    const std::uint32_t tail =
        BuildPlateauIndexMap(m_histogram, top, span, start, m_plateau, m_numColors, m_cumulative, m_indexMap,
                             m_byteMap.data(), words ? &*words : nullptr);
    detail::FillMap(m_indexMap, top + 1, 0, span.first, 0u, m_mapFirst, m_mapEnd, m_mapTail);
    detail::FillMap(m_indexMap, top + 1, span.end, top + 1, tail, m_mapFirst, m_mapEnd, m_mapTail);
    m_mapFirst = span.first;
    m_mapEnd = span.end;
    m_mapTail = tail;

    bool filled[257] = {};
    const double lowEnd = double(lo), highEnd = double(hi);
    if (scale) {
        for (int j = 0; j < 256; ++j)
            scale[j] = lowEnd;
        scale[256] = highEnd;
        filled[0] = filled[256] = true;
    }
    const std::uint8_t* indexMap = m_byteMap.data();
    const std::uint16_t* binBuffer = m_binBuffer;
    if (byCount) {
        // Float values and the float low end compare in float exactly as their doubles do.
        float highest[257];
        for (int j = 0; j < 257; ++j)
            highest[j] = float(scale ? scale[j] : 0.0);
        detail::CFrameCounts& counts = detail::FrameCountsIn(m_byCountStore, m_ownFrameCounts);
        const std::uint16_t* const countBins = counts.Bins();
        const float* const values = m_byCountValues;
        counts.IndexesAndHighest([indexMap, countBins](std::uint32_t c) { return indexMap[countBins[c]]; },
                                 [values](std::uint32_t c) { return values[c]; }, scale ? highest : nullptr,
                                 filled, m_pieceFigures, m_byCountSamples, n);
        counts.WriteIndexes(image, m_byCountSamples, n, m_indexPieces);
        if (scale)
            for (int j = 1; j < 256; ++j)
                scale[j] = double(highest[j]);
    } else if (scale && std::is_same_v<R, float>) {
        // Float values and the float low end compare in float exactly as their doubles do, so
        // the highest value of each index is kept in float without a branch and widened after.
        // Each piece keeps the first of its highest values per index above the starting entry;
        // merged in piece order with the same strict comparison they give the entries of one walk
        // over the frame.
        struct SPart {
            float highest[257];
            bool filled[257];
        };
        float start[257];
        for (int j = 0; j < 257; ++j)
            start[j] = float(scale[j]);
        const std::size_t pieceCount = detail::PieceCount(n);
        const std::span<SPart> parts(detail::PieceFigures<SPart>(m_pieceFigures, pieceCount), pieceCount);
        // The indexes the frame shows come from the histogram: each piece marks its share of the bins.
        const std::size_t pieces = parts.size(), binCount = span.Size();
        const std::uint32_t* histogram = m_histogram;
        detail::CIndexPieces* const indexPieces = m_indexPieces;
        detail::ForEachPiece(n, [&](std::size_t piece, std::size_t begin, std::size_t end) {
            SPart& part = parts[piece];
            std::copy(std::begin(start), std::end(start), part.highest);
            std::fill(std::begin(part.filled), std::end(part.filled), false);
            if (words) {
                detail::MarkFilledIndexes(histogram, words->Words(), words->First(), span.first, binCount,
                                          piece, pieces, part.filled);
                detail::HighestPerIndexInLastBins(image + begin, data + begin, binBuffer + begin, *words,
                                                  end - begin, part.highest);
            } else {
                detail::MarkFilledIndexes(histogram, indexMap, 0, span.first, binCount, piece, pieces,
                                          part.filled);
                if (!HighestPerIndexFourWays(image + begin, data + begin, binBuffer + begin, indexMap,
                                             end - begin, part.highest))
                    HighestPerIndexInOrder(image + begin, data + begin, binBuffer + begin, indexMap,
                                           end - begin, part.highest, part.filled);
            }
            if (indexPieces)
                indexPieces->Piece(begin, end);
        });
        if (indexPieces)
            indexPieces->Done();
        float highest[257];
        std::copy(std::begin(start), std::end(start), highest);
        for (const SPart& part : parts)
            for (int j = 0; j < 257; ++j) {
                if (part.highest[j] > highest[j])
                    highest[j] = part.highest[j];
                filled[j] = filled[j] || part.filled[j];
            }
        for (int j = 1; j < 256; ++j)
            scale[j] = double(highest[j]);
    } else if (scale) {
        for (std::size_t k = 0; k < n; ++k) {
            const std::uint8_t index = std::uint8_t(indexMap[binBuffer[k]] & 0xFF);
            image[k] = index;
            const double value = double(R(data[k]));
            if (value > scale[index + 1])
                scale[index + 1] = value;
            filled[index + 1] = true;
        }
    } else {
        detail::IndexesByKey(image, binBuffer, indexMap, n, m_indexPieces);
    }
    if (scale) {
        scale[0] = lowEnd;
        scale[256] = highEnd;
        FillScaleGaps(scale, filled);
    }

    valueIndexes.resize(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const float v = values.data()[i];
        R x;
        if constexpr (std::is_same_v<R, std::int64_t>)
            x = logAxis ? R(0) : TruncToInt64(double(v));
        else
            x = R(v);
        std::uint32_t b;
        if constexpr (std::is_same_v<R, std::int64_t>) {
            if (logAxis) {
                const double lx = std::log(double(v));
                const double y = std::isnan(lx) ? aLog : std::min(std::max(lx, double(aLog)), double(bLog));
                b = ProductToBin((y - aLog) * double(factor), top);
            } else {
                b = binOf(x);
            }
        } else {
            b = binOf(x);
        }
        valueIndexes.data()[i] = std::uint8_t(m_indexMap[b] & 0xFF);
    }
}

void CPERenderer::BuildPaletteIndexes(std::uint8_t* image, tyx::STypedData data, std::uint32_t width,
                                      std::uint32_t height, const tyx::TArray<float>& values,
                                      tyx::TArray<unsigned char>& valueIndexes, bool useRange, double low,
                                      double high, double* scale) {
    if (!m_histogram || (!data.data && std::size_t(width) * height > 0) ||
        (!image && std::size_t(width) * height > 0))
        return;
    detail::VisitImage(data, [&](const auto* samples) {
        using T = std::remove_cv_t<std::remove_pointer_t<decltype(samples)>>;
        // 8 to 32-bit integers index the histogram by value; wider and floating types are rescaled.
        if constexpr (std::is_integral_v<T> && sizeof(T) <= 4)
            BuildPaletteIndexesDirect(image, samples, width, height, values, valueIndexes, useRange, low,
                                      high, scale);
        else
            BuildPaletteIndexesRescaled(image, samples, width, height, values, valueIndexes, useRange, low,
                                        high, scale);
    });
}

} // namespace tyx::ir

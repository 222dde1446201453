#include "tyx/ir/Histogram.h"

#include "Bands.h"
#include "BinsAvx2.h"
#include "HistogramPasses.h"
#include "ImageTypes.h"

#include <oneapi/tbb/enumerable_thread_specific.h>

#include <vector>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

template <class T> float AsFloat(T v) {
    return float(v);
}

// Bin of a position in bin widths: negative and NaN positions go to the first bin, positions past
// the end to the last. A float position gives the same bin as its double.
template <class Q> std::uint32_t PositionToBin(Q q, std::uint32_t bins) {
    if (!(q >= Q(0)))
        return 0;
    if (q >= Q(bins))
        return bins - 1u;
    return std::uint32_t(q);
}

#if defined(__SSE2__)
// PositionToBin((value - lo) / step, bins) of four float values at a time, each lane with the float
// operations and comparisons of the plain rule: a NaN position fails both, and its lane is cleared.
struct SFourPositionBins {
    __m128 lo, step, zero = _mm_setzero_ps(), end;
    __m128i last;

    SFourPositionBins(float low, float binStep, std::uint32_t bins)
        : lo(_mm_set1_ps(low)), step(_mm_set1_ps(binStep)), end(_mm_set1_ps(float(bins))),
          last(_mm_set1_epi32(int(bins - 1u))) {}

    // The bins of values[0] to values[3] into b.
    void Bins(const float* values, std::uint32_t* b) const {
        const __m128 q = _mm_div_ps(_mm_sub_ps(_mm_loadu_ps(values), lo), step);
        const __m128i inside = _mm_castps_si128(_mm_cmpge_ps(q, zero));
        const __m128i past = _mm_castps_si128(_mm_cmpge_ps(q, end));
        const __m128i t = _mm_cvttps_epi32(q);
        const __m128i clamped = _mm_or_si128(_mm_and_si128(past, last), _mm_andnot_si128(past, t));
        _mm_store_si128(reinterpret_cast<__m128i*>(b), _mm_and_si128(inside, clamped));
    }
};
#endif

// The calling thread's eight word tables of bins words each, zero between the counts that use them.
std::uint16_t* ThreadWordTables(std::uint32_t bins) {
    thread_local std::vector<std::uint16_t> words;
    if (words.size() < 8 * std::size_t(bins))
        words.assign(8 * std::size_t(bins), 0);
    return words.data();
}

// Adds the eight word tables to counts and clears them.
void MoveWordTables(std::uint16_t* words, std::uint32_t* counts, std::uint32_t bins) {
    for (std::uint32_t i = 0; i < bins; ++i) {
        std::uint32_t c = 0;
        for (std::size_t j = 0; j < 8; ++j) {
            c += words[j * bins + i];
            words[j * bins + i] = 0;
        }
        counts[i] += c;
    }
}

#if defined(__SSE2__)
// Range of an unmasked float frame whose first number is image[first], four lanes at a time in
// four pairs of vectors, so that each pair waits on its last step only every fourth vector.
// MAXPS(v, hi) is exactly "v > hi ? v : hi" and MINPS(v, lo) "v < lo ? v : lo", so NaNs are
// skipped as in the plain loop. The lanes can only disagree with the plain loop on which zero
// (+0 or -0) of a tie wins, so a zero end is found again by the plain loop.
bool FloatRangeFast(const float* image, std::size_t first, std::size_t n, float& lo, float& hi) {
    constexpr int kPairs = 4;
    __m128 los[kPairs], his[kPairs];
    for (int j = 0; j < kPairs; ++j)
        los[j] = his[j] = _mm_set1_ps(image[first]);
    std::size_t k = first + 1;
    for (; k + 4 * kPairs <= n; k += 4 * kPairs)
        for (int j = 0; j < kPairs; ++j) {
            const __m128 v = _mm_loadu_ps(image + k + 4 * j);
            his[j] = _mm_max_ps(v, his[j]);
            los[j] = _mm_min_ps(v, los[j]);
        }
    for (; k + 4 <= n; k += 4) {
        const __m128 v = _mm_loadu_ps(image + k);
        his[0] = _mm_max_ps(v, his[0]);
        los[0] = _mm_min_ps(v, los[0]);
    }
    // The pairs hold numbers only: they start from one and a NaN never replaces one.
    const __m128 vhi = _mm_max_ps(_mm_max_ps(his[0], his[1]), _mm_max_ps(his[2], his[3]));
    const __m128 vlo = _mm_min_ps(_mm_min_ps(los[0], los[1]), _mm_min_ps(los[2], los[3]));
    float l[4], h[4];
    _mm_storeu_ps(l, vlo);
    _mm_storeu_ps(h, vhi);
    lo = l[0];
    hi = h[0];
    for (int j = 1; j < 4; ++j) {
        if (h[j] > hi)
            hi = h[j];
        if (l[j] < lo)
            lo = l[j];
    }
    for (; k < n; ++k) {
        const float v = image[k];
        if (v > hi)
            hi = v;
        if (v < lo)
            lo = v;
    }
    return lo != 0.0f && hi != 0.0f;
}

// Range of the numbers of an unmasked float frame of n pixels, piece by piece on the pipeline's
// threads. Without a zero end the least and the greatest number are the same whichever piece finds
// them; a zero end (+0 or -0, whichever comes first) is left to the plain loop (false). A frame of
// NaNs gives 0 to 0 and true.
bool FloatRangeBanded(const float* image, std::size_t n, float& lo, float& hi) {
    struct SPart {
        bool any = false;
        float lo = 0.0f, hi = 0.0f;
    };
    // Kept by the calling thread (the scale stage's) from frame to frame; named through a
    // reference, as a thread_local named in a loop's body would be that of the thread running the
    // part.
    thread_local std::vector<SPart> keptParts;
    std::vector<SPart>& parts = keptParts;
    parts.assign(tyx::ir::detail::PieceCount(n), SPart{});
    tyx::ir::detail::ForEachPiece(n, [&](std::size_t piece, std::size_t begin, std::size_t end) {
        std::size_t first = begin;
        while (first < end && std::isnan(image[first]))
            ++first;
        SPart& part = parts[piece];
        if (first == end)
            return;
        part.any = true;
        FloatRangeFast(image, first, end, part.lo, part.hi);
    });
    bool any = false;
    lo = hi = 0.0f;
    for (const SPart& part : parts) {
        if (!part.any)
            continue;
        lo = !any || part.lo < lo ? part.lo : lo;
        hi = !any || part.hi > hi ? part.hi : hi;
        any = true;
    }
    return !any || (lo != 0.0f && hi != 0.0f);
}

// Bins of an unmasked float frame, with the same float arithmetic and the same clamping as the
// plain loop: eight at a time into eight word tables where the processor has AVX2, else four at a
// time into four tables. Several tables keep repeated bins, the rule in a smooth frame, from
// waiting on each other's stores. The thread's tables are kept from piece to piece and cleared as
// they are summed, so that no piece allocates or clears them again.
void CountFloatBinsFast(const float* image, std::size_t n, float lo, float step, std::uint32_t* counts,
                        std::uint32_t bins) {
    std::size_t k = 0;
    if (tyx::ir::detail::UseAvx2Bins()) {
        // Each table takes one value in eight: a share of fewer than 8 * 65536 values cannot make a
        // word wrap.
        constexpr std::size_t kShare = 8 * 65535;
        std::uint16_t* const w = ThreadWordTables(bins);
        while (n - k >= 8) {
            k += tyx::ir::detail::CountFloatBinsAvx2(image + k, std::min(n - k, kShare), lo, step, bins, w);
            MoveWordTables(w, counts, bins);
        }
        for (; k < n; ++k)
            ++counts[PositionToBin((image[k] - lo) / step, bins)];
        return;
    }
    constexpr std::size_t kTables = 4;
    thread_local std::vector<std::uint32_t> tables;
    if (tables.size() < kTables * bins)
        tables.assign(kTables * bins, 0u);
    std::uint32_t* const partial = tables.data();
    const SFourPositionBins four(lo, step, bins);
    alignas(16) std::uint32_t b[4];
    for (; k + 4 <= n; k += 4) {
        four.Bins(image + k, b);
        ++partial[b[0]];
        ++partial[bins + b[1]];
        ++partial[2 * bins + b[2]];
        ++partial[3 * bins + b[3]];
    }
    for (; k < n; ++k) {
        ++partial[PositionToBin((image[k] - lo) / step, bins)];
    }
    for (std::uint32_t i = 0; i < bins; ++i) {
        counts[i] += partial[i] + partial[bins + i] + partial[2 * bins + i] + partial[3 * bins + i];
        partial[i] = partial[bins + i] = partial[2 * bins + i] = partial[3 * bins + i] = 0;
    }
}
#endif

} // namespace

namespace tyx::ir::detail {

// The centres of the bins over lo to hi and the counts cleared, for n counted pixels; each bin
// holds them all where the bins have no width.
template <class V>
SHistogramRange HistogramOverRange(float lo, float hi, std::uint64_t n, std::uint32_t* counts, V* values,
                                   std::uint16_t bins);

template <class T, class V>
SHistogramRange PrepareHistogram(const T* image, std::uint32_t width, std::uint32_t height,
                                 const std::uint8_t* mask, std::uint32_t maskStride, std::uint32_t* counts,
                                 V* values, bool useRange, double min, double max, std::uint16_t bins) {
    if (!image || !counts || !values || bins == 0 || width == 0 || height == 0)
        return {};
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
        bool found = false;
#if defined(__SSE2__)
        if constexpr (std::is_same_v<T, float>) {
            if (!mask) {
                // Unmasked float frames: every pixel counts; a frame of NaNs only keeps 0 to 0.
                const std::size_t total = std::size_t(width) * height;
                found = FloatRangeBanded(image, total, lo, hi);
                n = found ? total : 0;
                lo = found ? lo : 0.0f;
                hi = found ? hi : 0.0f;
            }
        }
#endif
        if (!found) {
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
    }
    return HistogramOverRange(lo, hi, n, counts, values, bins);
}

template <class V>
SHistogramRange HistogramOverRange(float lo, float hi, std::uint64_t n, std::uint32_t* counts, V* values,
                                   std::uint16_t bins) {
    if (n == 0)
        return {};

    const float step = (hi - lo) / float(bins);
    for (std::uint32_t i = 0; i < bins; ++i) {
        counts[i] = 0;
        values[i] = V(float(i) * step + lo + 0.5f * step);
    }
    if (step == 0.0f || !std::isfinite(step)) {
        // Every counted value is the same (or the range is unusable): each bin holds them all.
        for (std::uint32_t i = 0; i < bins; ++i)
            counts[i] = std::uint32_t(n);
        return {};
    }
    return {true, lo, step};
}

template <class T>
void CountHistogram(const SHistogramRange& range, const T* image, std::uint32_t width, std::uint32_t height,
                    const std::uint8_t* mask, std::uint32_t maskStride, std::uint32_t* counts,
                    std::uint16_t bins) {
    if (!range.count)
        return;
    const float lo = range.lo, step = range.step;
#if defined(__SSE2__)
    if constexpr (std::is_same_v<T, float>) {
        if (!mask) {
            // Counts add up the same in any order: each thread fills its own table over its pieces.
            tbb::enumerable_thread_specific<std::vector<std::uint32_t>> tables(
                [bins] { return std::vector<std::uint32_t>(bins, 0u); });
            ForEachPiece(std::size_t(width) * height, [&](std::size_t, std::size_t begin, std::size_t end) {
                CountFloatBinsFast(image + begin, end - begin, lo, step, tables.local().data(), bins);
            });
            for (const std::vector<std::uint32_t>& table : tables)
                for (std::uint32_t i = 0; i < bins; ++i)
                    counts[i] += table[i];
            return;
        }
    }
#endif
    for (std::uint32_t r = 0; r < height; ++r) {
        for (std::uint32_t c = 0; c < width; ++c) {
            if (mask && mask[std::size_t(r) * maskStride + c] == 0)
                continue;
            const T raw = image[std::size_t(r) * width + c];
            double q;
            if constexpr (std::is_same_v<T, double>)
                q = (raw - double(lo)) / double(step);
            else
                q = double((AsFloat(raw) - lo) / step);
            ++counts[PositionToBin(q, bins)];
        }
    }
}

SHistogramRange PrepareHistogram(tyx::STypedData image, std::uint32_t width, std::uint32_t height,
                                 std::uint32_t* counts, float* values, std::uint16_t bins) {
    SHistogramRange range;
    VisitImage(image, [&](const auto* data) {
        range = PrepareHistogram(data, width, height, nullptr, 0, counts, values, false, 0.0, 0.0, bins);
    });
    return range;
}

SHistogramRange PrepareFloatHistogram(std::uint32_t width, std::uint32_t height, float lo, float hi,
                                      std::uint32_t* counts, float* values, std::uint16_t bins) {
    if (!counts || !values || bins == 0 || width == 0 || height == 0)
        return {};
    return HistogramOverRange(lo, hi, std::uint64_t(width) * height, counts, values, bins);
}

void CountHistogram(const SHistogramRange& range, tyx::STypedData image, std::uint32_t width,
                    std::uint32_t height, std::uint32_t* counts, std::uint16_t bins) {
    VisitImage(image, [&](const auto* data) {
        CountHistogram(range, data, width, height, nullptr, 0, counts, bins);
    });
}

// A word of a table takes at most one value in eight: fewer than 8 * 65536 values cannot make it wrap.
constexpr std::size_t kWordTableRoom = 8 * 65535;

CFrameHistogramCount::CFrameHistogramCount(std::uint16_t bins) : m_bins(bins) {}

void CFrameHistogramCount::Begin(const SHistogramRange& range, std::uint32_t* counts) {
    m_range = range;
    m_counts = counts;
    m_counted = false;
    const std::size_t slots = std::size_t(CrewThreads());
    while (m_tables.size() < slots)
        m_tables.push_back(SThreadTables{std::vector<std::uint16_t>(8 * std::size_t(m_bins), 0),
                                         kWordTableRoom, std::vector<std::uint32_t>(m_bins, 0u)});
}

CFrameHistogramCount::SThreadTables& CFrameHistogramCount::Local() {
    SThreadTables& tables = m_tables[SlotIn(m_tables.size())];
    tables.used = true;
    return tables;
}

void CFrameHistogramCount::MakeRoom(SThreadTables& tables, std::size_t n) const {
    if (n > tables.room) {
        MoveWordTables(tables.words.data(), tables.counts.data(), m_bins);
        tables.room = kWordTableRoom;
    }
}

SFrameBins CFrameHistogramCount::Bins(std::size_t n) {
    SThreadTables& tables = Local();
    MakeRoom(tables, n);
    tables.room -= std::min(n, tables.room);
    return {m_range.lo, m_range.step, m_bins, tables.words.data()};
}

void CFrameHistogramCount::Count(const float* values, std::size_t n) {
    SThreadTables& tables = Local();
    std::size_t k = 0;
    while (n - k >= 8) {
        const std::size_t take = std::min(n - k, kWordTableRoom);
        MakeRoom(tables, take);
        const std::size_t done =
            CountFloatBinsAvx2(values + k, take, m_range.lo, m_range.step, m_bins, tables.words.data());
        if (done == 0)
            break;
        tables.room -= done;
        k += done;
    }
    Piece(values, k, n);
}

void CFrameHistogramCount::Piece(const float* values, std::size_t first, std::size_t end) {
    std::uint32_t* const counts = Local().counts.data();
    const float lo = m_range.lo, step = m_range.step;
    for (std::size_t k = first; k < end; ++k)
        ++counts[PositionToBin((values[k] - lo) / step, m_bins)];
}

void CFrameHistogramCount::Add(const float* values, const std::uint32_t* times, std::size_t first,
                               std::size_t end) {
    // Neighbouring values mostly share a bin: the pixels of a run of them are added at once.
    // The bin count as a local, which the stores into the counts cannot alias.
    std::uint32_t* __restrict const counts = Local().counts.data();
    const float lo = m_range.lo, step = m_range.step;
    const std::uint32_t bins = m_bins;
    std::uint32_t run = 0, runPixels = 0;
    const auto take = [&](std::uint32_t bin, std::uint32_t pixels) {
        if (bin != run) {
            counts[run] += runPixels;
            run = bin;
            runPixels = 0;
        }
        runPixels += pixels;
    };
    std::size_t k = first;
#if defined(__SSE2__)
    // Four values binned at a time, so that the divisions, the slowest part of the walk, overlap.
    // The bins of counts the frame does not show are found and left.
    const SFourPositionBins four(lo, step, bins);
    alignas(16) std::uint32_t b[4];
    // Counts the frame does not show add no pixels to the bin they take, so they need no test:
    // whether they are shown is as good as random where few counts are, and the walk stays free
    // of its mispredictions.
    for (; k + 4 <= end; k += 4) {
        four.Bins(values + k, b);
        for (int j = 0; j < 4; ++j)
            take(b[j], times[k + j]);
    }
#endif
    for (; k < end; ++k)
        if (times[k] != 0)
            take(PositionToBin((values[k] - lo) / step, bins), times[k]);
    counts[run] += runPixels;
}

// Counts add up the same in any order: the bins go in blocks to the pipeline's threads, each
// adding its block of every thread's tables, so that the merge does not wait on one thread
// reading every other thread's tables from their caches.
constexpr std::uint32_t kFinishBlock = 64;

void CFrameHistogramCount::Finish() {
    RunParts(FinishParts(), [&](std::size_t part) { FinishPart(part); });
    Finished();
}

std::size_t CFrameHistogramCount::FinishParts() const {
    return (m_bins + kFinishBlock - 1) / kFinishBlock;
}

void CFrameHistogramCount::FinishPart(std::size_t part) {
    const std::uint32_t bins = m_bins;
    const std::uint32_t first = std::uint32_t(part) * kFinishBlock;
    const std::uint32_t last = std::min(bins, first + kFinishBlock);
    for (SThreadTables& tables : m_tables) {
        if (!tables.used)
            continue;
        std::uint32_t* const counts = tables.counts.data();
        // Word tables that took no value since they were last cleared hold only zeros (a
        // frame counted per count adds to the counts alone): they are neither read nor
        // written, so that their lines stay in their own thread's cache.
        if (tables.room == kWordTableRoom) {
            for (std::uint32_t i = first; i < last; ++i) {
                m_counts[i] += counts[i];
                counts[i] = 0;
            }
            continue;
        }
        std::uint16_t* const words = tables.words.data();
        for (std::uint32_t i = first; i < last; ++i) {
            std::uint32_t c = counts[i];
            counts[i] = 0;
            for (std::size_t j = 0; j < 8; ++j) {
                c += words[j * bins + i];
                words[j * bins + i] = 0;
            }
            m_counts[i] += c;
        }
    }
}

void CFrameHistogramCount::Finished() {
    for (SThreadTables& tables : m_tables) {
        tables.used = false;
        tables.room = kWordTableRoom;
    }
    m_counted = true;
}

} // namespace tyx::ir::detail

template <class T, class V>
void UpdateHistogram(const T* image, std::uint32_t width, std::uint32_t height, const std::uint8_t* mask,
                     std::uint32_t maskStride, std::uint32_t* counts, V* values, bool useRange, double min,
                     double max, std::uint16_t bins) {
    const tyx::ir::detail::SHistogramRange range = tyx::ir::detail::PrepareHistogram(
        image, width, height, mask, maskStride, counts, values, useRange, min, max, bins);
    tyx::ir::detail::CountHistogram(range, image, width, height, mask, maskStride, counts, bins);
}

template <class V>
void UpdateHistogram(tyx::STypedData image, std::uint32_t width, std::uint32_t height,
                     const std::uint8_t* mask, std::uint32_t maskStride, std::uint32_t* counts, V* values,
                     bool useRange, double min, double max, std::uint16_t bins) {
    tyx::ir::detail::VisitImage(image, [&](const auto* data) {
        using T = std::remove_cv_t<std::remove_pointer_t<decltype(data)>>;
        UpdateHistogram<T, V>(data, width, height, mask, maskStride, counts, values, useRange, min, max,
                              bins);
    });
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

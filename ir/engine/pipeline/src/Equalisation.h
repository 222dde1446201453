#pragma once
// Shared steps of the equalising renderers (APE, DDE): the value-to-bin rule of a frame and the
// plateau-clipped cumulative map of a histogram, and (with PE) the frame taken per count where its
// values are a function of its counts. Internal to the pipeline library.
#include "Bands.h"
#include "HistogramPasses.h"
#include "ImageTypes.h"

#include "tyx/DataType.h"
#include "tyx/TypedBuffer.h"

#include "tyx/ir/Crew.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tyx::ir::detail {

// Direct types (8 to 32-bit integers) use the value itself as the bin; Int64, Flt32 and Flt64
// are stretched from the range onto bins 0 to T - 1 by a factor.
inline bool IsDirectType(tyx::EDataType t) {
    return t >= tyx::Int8 && t <= tyx::UInt32;
}
inline bool IsEqualisedType(tyx::EDataType t) {
    return tyx::IsSampleTypeIn<ImageSampleTypes>(t);
}

#if defined(__SSE2__)
// The floats p[0] and p[1] widened to two doubles. The eight bytes are copied rather than read
// through a double pointer, as a float frame is aligned for floats only.
inline __m128d LoadTwoFloats(const float* p) {
    double pair;
    std::memcpy(&pair, p, sizeof pair);
    return _mm_cvtps_pd(_mm_castpd_ps(_mm_set_sd(pair)));
}
#endif

struct SBinning {
    bool direct = true;
    bool logAxis = false;
    std::uint32_t top = 255;
    double lower = 0, upper = 255; // direct: bin bounds within 0 to T
    double a = 0, b = 0;           // rescaled: working range (logarithms on the log axis)
    double factor = 0;

    // Sets up the rule; fixedSet/fixed give a caller's factor for the linear rescaled axis. A
    // range of zero or undefined width gives the factor 0 (every value in bin 0).
    void Setup(bool isDirect, bool useLog, std::uint32_t topBin, double lo, double hi, bool fixedSet,
               float fixed) {
        direct = isDirect;
        logAxis = useLog && !isDirect;
        top = topBin;
        if (direct) {
            lower = std::clamp(std::trunc(std::isnan(lo) ? 0.0 : lo), 0.0, double(top));
            upper = std::clamp(std::trunc(std::isnan(hi) ? double(top) : hi), 0.0, double(top));
            return;
        }
        a = logAxis ? std::log(lo) : lo;
        b = logAxis ? std::log(hi) : hi;
        const double diff = b - a;
        if (!logAxis && fixedSet)
            factor = double(fixed);
        else
            factor = (diff > 0.0 && std::isfinite(diff)) ? double(float((double(top) - 1.0) / diff)) : 0.0;
    }

    // Whether the bins rise with the values, NaN aside (it takes the lowest bin of its own): on the
    // linear rescaled axis when no product can pass the finite range, past which a bin drops to 0.
    // The direct rule truncates and clamps, which rise too.
    bool Rising() const {
        if (direct)
            return true;
        return !logAxis && std::isfinite(a) && std::isfinite(b) && a <= b && std::isfinite(factor) &&
               factor >= 0.0 && std::isfinite((b - a) * factor);
    }

    // The clamps are written out on values (the same comparisons as std::clamp and std::min),
    // so that the per-pixel loops keep them in registers.
    std::uint32_t Bin(double x) const {
        if (direct) {
            if (std::isnan(x))
                return std::uint32_t(lower);
            const double t = std::trunc(x);
            return std::uint32_t(t < lower ? lower : (upper < t ? upper : t));
        }
        double v = logAxis ? std::log(x) : x;
        if (std::isnan(v) || !(a <= b))
            v = a;
        else
            v = v < a ? a : (b < v ? b : v);
        const double p = (v - a) * factor;
        if (!(p >= 0.0) || !std::isfinite(p))
            return 0;
        const double topBin = double(top);
        return std::uint32_t(topBin < p ? topBin : p);
    }

    // out[k] = Bin(values[k]) for n values. On the linear rescaled axis two values go at a time,
    // each lane with the comparisons and the IEEE operations of Bin: MAXPD(a, v) is
    // "a > v ? a : v" and MINPD(b, m) "b < m ? b : m", and a NaN takes a.
    template <class T> void BinMany(const T* values, std::size_t n, std::uint16_t* out) const {
        std::size_t k = 0;
#if defined(__SSE2__)
        if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
            if (!direct && !logAxis && a <= b) {
                const __m128d va = _mm_set1_pd(a), vb = _mm_set1_pd(b), vfactor = _mm_set1_pd(factor);
                const __m128d vzero = _mm_setzero_pd(),
                              vinf = _mm_set1_pd(std::numeric_limits<double>::infinity());
                const __m128d vtop = _mm_set1_pd(double(top));
                auto twoBins = [&](std::size_t at) {
                    __m128d v;
                    if constexpr (std::is_same_v<T, float>)
                        v = LoadTwoFloats(values + at);
                    else
                        v = _mm_loadu_pd(values + at);
                    const __m128d nan = _mm_cmpunord_pd(v, v);
                    const __m128d clamped = _mm_min_pd(vb, _mm_max_pd(va, v));
                    const __m128d y = _mm_or_pd(_mm_and_pd(nan, va), _mm_andnot_pd(nan, clamped));
                    const __m128d p = _mm_mul_pd(_mm_sub_pd(y, va), vfactor);
                    const __m128d valid = _mm_and_pd(_mm_cmpge_pd(p, vzero), _mm_cmplt_pd(p, vinf));
                    const __m128d held = _mm_and_pd(valid, _mm_min_pd(vtop, p));
                    return _mm_cvttpd_epi32(held);
                };
                // Four bins (0 to 65535) as 16-bit words in one store: moved down by 32768 they
                // fit the signed saturating pack, and moved back up after it. Higher top bins keep
                // the low words of their bins, two at a time.
                const __m128i half = _mm_set1_epi32(32768), back = _mm_set1_epi16(-32768);
                for (; top <= 0xFFFFu && k + 4 <= n; k += 4) {
                    const __m128i four = _mm_unpacklo_epi64(twoBins(k), twoBins(k + 2));
                    const __m128i words =
                        _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(four, half), _mm_setzero_si128()), back);
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), words);
                }
                for (; k + 2 <= n; k += 2) {
                    const __m128i t = twoBins(k);
                    out[k] = std::uint16_t(_mm_cvtsi128_si32(t));
                    out[k + 1] = std::uint16_t(_mm_cvtsi128_si32(_mm_srli_si128(t, 4)));
                }
            }
        }
#endif
        for (; k < n; ++k)
            out[k] = std::uint16_t(Bin(double(values[k])));
    }
};

// Bins handled by one task of the histogram steps below: few enough that the span a frame's
// samples fill, as a rule some thousands of bins, goes to several threads. The steps give the same
// figures for any block size.
constexpr std::uint32_t kBinBlock = 1024;

// How many blocks of kBinBlock bins the bins make, and the bins first to last of one.
inline std::uint32_t BinBlockCount(std::uint32_t bins) {
    return (bins + kBinBlock - 1) / kBinBlock;
}
inline std::pair<std::uint32_t, std::uint32_t> BinBlock(std::uint32_t bins, std::uint32_t block) {
    return {block * kBinBlock, std::min(bins, block * kBinBlock + kBinBlock)};
}

// The bins first to end - 1 of a table, outside which every count of a frame is 0. A frame's
// samples mostly fill a small part of the 65536 bins, so the per-frame walks over the bins keep
// to the span and leave the bins around it as the span says they are.
struct SBinSpan {
    std::uint32_t first = 0, end = 0;

    bool Empty() const { return first >= end; }
    std::uint32_t Size() const { return Empty() ? 0u : end - first; }
    // The smallest span holding both.
    SBinSpan Joined(SBinSpan other) const {
        if (other.Empty())
            return *this;
        if (Empty())
            return other;
        return {std::min(first, other.first), std::max(end, other.end)};
    }
    // Block b of the span's bins, as BinBlock numbers them from the span's first bin.
    std::pair<std::uint32_t, std::uint32_t> Block(std::uint32_t b) const {
        const auto [from, to] = BinBlock(Size(), b);
        return {first + from, first + to};
    }
};

// Sets table[i] = value for the bins of [from, to) outside the span keep (or all of them).
template <class V> void FillOutside(V* table, std::uint32_t from, std::uint32_t to, SBinSpan keep, V value) {
    if (keep.Empty() || keep.end <= from || to <= keep.first) {
        std::fill(table + from, table + std::max(from, to), value);
        return;
    }
    std::fill(table + from, table + std::max(from, keep.first), value);
    std::fill(table + std::min(to, keep.end), table + to, value);
}

// Sets the entries of map in [from, to) to value, leaving those that the map's layout (0 below
// held.first, values of their own up to held.end, held.tail from there to bins) says hold it.
inline void FillMap(std::uint32_t* map, std::uint32_t bins, std::uint32_t from, std::uint32_t to,
                    std::uint32_t value, std::uint32_t heldFirst, std::uint32_t heldEnd,
                    std::uint32_t heldTail) {
    const struct {
        std::uint32_t first, end;
        bool holds;
    } parts[] = {{0, heldFirst, value == 0}, {heldFirst, heldEnd, false}, {heldEnd, bins, value == heldTail}};
    for (const auto& part : parts) {
        const std::uint32_t first = std::max(from, part.first), end = std::min(to, part.end);
        if (!part.holds && first < end)
            std::fill(map + first, map + end, value);
    }
}

// The running sum of the bins clipped at the plateau before each block of the span's bins (and,
// last, the whole sum), in S. S's additions give the same sums in any grouping (64-bit totals, or
// 32-bit ones that wrap), so the blocks find their own totals on the pipeline's threads.
// start keeps its storage, so that a caller that keeps it allocates nothing for frames of one span.
template <class S>
void ClippedBlockStarts(const std::uint32_t* histogram, SBinSpan span, std::uint32_t plateau,
                        std::vector<S>& start) {
    const std::uint32_t blocks = BinBlockCount(span.Size());
    start.assign(std::size_t(blocks) + 1, S(0));
    RunParts(blocks, [&](std::size_t part) {
        const std::uint32_t block = std::uint32_t(part);
        const auto [first, last] = span.Block(block);
        S sum = 0;
        for (std::uint32_t i = first; i < last; ++i)
            sum += std::min(histogram[i], plateau);
        start[block + 1] = sum;
    });
    for (std::uint32_t block = 0; block < blocks; ++block)
        start[block + 1] += start[block];
}

// Count tables of the threads of the current arena, kept in storage from frame to frame: storage
// is sized once (slots x parts x bins, all zero, and after them each slot's mark, span and the
// span left to clear), so that no frame allocates, faults in or zeroes tables it does not use. A
// thread counts into the table of its own arena slot, which no other thread holds at the same
// time. A merge only reads the tables: each thread clears what the last merge read of its tables
// when it takes them again, so that their lines stay in its own cache, and the threads that merge
// neither take them over nor leave the counting thread to fetch them back one count at a time.
class CThreadCounts {
public:
    // With resume, the tables and marks of storage are taken as an earlier holder of the same
    // layout left them, with what its threads counted and told still to merge.
    CThreadCounts(std::vector<std::uint32_t>& storage, std::uint32_t bins, std::uint32_t parts,
                  bool resume = false)
        : m_storage(storage), m_bins(bins), m_parts(parts), m_slots(std::uint32_t(CrewThreads())) {
        const std::size_t tables = std::size_t(m_slots) * parts * bins;
        const std::size_t size = tables + kMarks * std::size_t(m_slots);
        if (m_storage.size() != size) {
            m_storage.assign(size, 0u);
            resume = false;
        }
        m_marks = m_storage.data() + tables;
        if (!resume)
            std::fill(m_marks, m_marks + 3 * std::size_t(m_slots), 0u);
    }

    // Whether storage has the layout of tables of bins entries, parts to a slot, for the threads
    // of the current arena.
    static bool Fits(const std::vector<std::uint32_t>& storage, std::uint32_t bins, std::uint32_t parts) {
        const std::size_t slotCount = std::size_t(CrewThreads());
        return storage.size() == slotCount * parts * bins + kMarks * slotCount;
    }

    // The calling thread's tables (parts tables of bins entries, one after the other). A thread
    // outside any arena runs alone (a frame of one band) and takes the first slot.
    std::uint32_t* Local() {
        const std::uint32_t slot = Slot();
        std::uint32_t* const tables = m_storage.data() + std::size_t(slot) * m_parts * m_bins;
        const SBinSpan left = LeftOf(slot);
        if (!left.Empty()) {
            for (std::uint32_t part = 0; part < m_parts; ++part)
                std::fill(tables + std::size_t(part) * m_bins + left.first,
                          tables + std::size_t(part) * m_bins + left.end, 0u);
            SetLeft(slot, {});
        }
        m_marks[slot] = 1;
        return tables;
    }

    // Tells that the calling thread's tables count nothing outside the span counted (or the spans
    // it told before); MergeInto(histogram, held, plateau, start) walks only the spans told.
    void Counted(SBinSpan counted) {
        const std::uint32_t slot = Slot();
        SetSpan(slot, SpanOf(slot).Joined(counted));
    }

    // histogram[i] = the sum of entry i of every used table (which its thread clears when it takes
    // its tables again), and the running sums of the merged counts clipped at the plateau before
    // each block of kBinBlock bins (and, last, the whole sum), as ClippedBlockStarts finds them.
    // Counts add up the same in any order, so blocks of bins go to the pipeline's threads, and each
    // block's total is added while its counts are at hand, so the histogram is not walked again.
    void MergeInto(std::uint32_t* histogram, std::uint32_t plateau, std::vector<std::uint64_t>& start) {
        MergeWithStarts(histogram, SBinSpan{0, m_bins}, false, plateau, start);
        Unmark();
    }

    // The same when every thread told the spans it counted: only the bins of their joined span
    // are summed, and start holds the clipped running sums before each block of the span
    // (ClippedBlockStarts<std::uint64_t> over it). held is the span outside which the histogram
    // holds only zeros; the bins of it outside the new span are cleared, and it becomes the new
    // span, which is returned. onBlock(block, first, last), when given, runs on each block's
    // thread once the block's bins are merged. frame's count (CFrameHistogramCount::Finish), when
    // given, is finished in more parts of the same loop: both merges then take one hand-off to the
    // threads.
    template <class OnBlock = std::nullptr_t>
    SBinSpan MergeInto(std::uint32_t* histogram, SBinSpan& held, std::uint32_t plateau,
                       std::vector<std::uint64_t>& start, OnBlock onBlock = nullptr,
                       CFrameHistogramCount* frame = nullptr) {
        const SBinSpan span = Told();
        MergeWithStarts(histogram, span, true, plateau, start, onBlock, frame);
        return Held(histogram, span, held);
    }

private:
    // Merges the span and finds the clipped running sums before its blocks (MergeInto's start),
    // in start's storage, which is kept for the widest span; then onBlock, when given, on each
    // block, and frame's Finish, when given, in parts of the same loop.
    template <class OnBlock = std::nullptr_t>
    void MergeWithStarts(std::uint32_t* histogram, SBinSpan span, bool told, std::uint32_t plateau,
                         std::vector<std::uint64_t>& start, OnBlock onBlock = nullptr,
                         CFrameHistogramCount* frame = nullptr) {
        start.reserve(std::size_t(BinBlockCount(m_bins)) + 1);
        start.assign(std::size_t(BinBlockCount(span.Size())) + 1, 0);
        MergeSpan(
            histogram, span, told,
            [&](std::uint32_t block, std::uint32_t first, std::uint32_t last) {
                std::uint64_t sum = 0;
                for (std::uint32_t i = first; i < last; ++i)
                    sum += std::min(histogram[i], plateau);
                start[block + 1] = sum;
                if constexpr (!std::is_same_v<OnBlock, std::nullptr_t>)
                    onBlock(block, first, last);
            },
            frame);
        for (std::size_t block = 1; block < start.size(); ++block)
            start[block] += start[block - 1];
    }

    bool Used(std::uint32_t slot) const { return m_marks[slot] != 0; }
    SBinSpan SpanOf(std::uint32_t slot) const {
        return {m_marks[m_slots + 2 * slot], m_marks[m_slots + 2 * slot + 1]};
    }
    void SetSpan(std::uint32_t slot, SBinSpan span) {
        m_marks[m_slots + 2 * slot] = span.first;
        m_marks[m_slots + 2 * slot + 1] = span.end;
    }
    // The entries of the slot's tables that a merge read and left to the slot to clear.
    SBinSpan LeftOf(std::uint32_t slot) const {
        return {m_marks[3 * m_slots + 2 * slot], m_marks[3 * m_slots + 2 * slot + 1]};
    }
    void SetLeft(std::uint32_t slot, SBinSpan span) {
        m_marks[3 * m_slots + 2 * slot] = span.first;
        m_marks[3 * m_slots + 2 * slot + 1] = span.end;
    }
    void Unmark() { std::fill(m_marks, m_marks + 3 * std::size_t(m_slots), 0u); }

    // The join of the spans the used slots told.
    SBinSpan Told() const {
        SBinSpan span;
        for (std::uint32_t slot = 0; slot < m_slots; ++slot)
            if (Used(slot))
                span = span.Joined(SpanOf(slot));
        return span;
    }

    // After a merge of span: the bins of held outside it are cleared, held becomes the span, and
    // no slot has counted since.
    SBinSpan Held(std::uint32_t* histogram, SBinSpan span, SBinSpan& held) {
        if (!held.Empty())
            FillOutside(histogram, held.first, held.end, span, 0u);
        held = span;
        Unmark();
        return span;
    }

    std::uint32_t Slot() const { return std::uint32_t(SlotIn(m_slots)); }

    // Merges the span's blocks on the pipeline's threads; then(block, first, last) runs on each
    // merged block. With told, each table is read and cleared only over the span its thread told,
    // outside which it holds only zeros, so that the entries a thread never counted are neither
    // read nor written by the threads that merge. The parts of frame's Finish, when given, follow
    // the blocks in the same loop.
    template <class Then>
    void MergeSpan(std::uint32_t* histogram, SBinSpan span, bool told, Then then,
                   CFrameHistogramCount* frame) {
        const std::size_t blocks = BinBlockCount(span.Size());
        RunParts(blocks + (frame ? frame->FinishParts() : 0), [&](std::size_t part) {
            if (part >= blocks) {
                frame->FinishPart(part - blocks);
                return;
            }
            const std::uint32_t block = std::uint32_t(part);
            const auto [first, last] = span.Block(block);
            // The first table read sets the block's bins (zero outside its span), the others add
            // to them, so that the bins are neither cleared nor walked once more for it.
            bool set = false;
            for (std::uint32_t slot = 0; slot < m_slots; ++slot) {
                if (!Used(slot))
                    continue;
                const SBinSpan tableSpan = told ? SpanOf(slot) : SBinSpan{0, m_bins};
                const std::uint32_t from = std::clamp(tableSpan.first, first, last);
                const std::uint32_t to = std::clamp(tableSpan.end, from, last);
                for (std::uint32_t part = 0; part < m_parts; ++part) {
                    const std::uint32_t* counts =
                        m_storage.data() + (std::size_t(slot) * m_parts + part) * m_bins;
                    if (set) {
                        for (std::uint32_t i = from; i < to; ++i)
                            histogram[i] += counts[i];
                        continue;
                    }
                    std::fill(histogram + first, histogram + from, 0u);
                    std::copy(counts + from, counts + to, histogram + from);
                    std::fill(histogram + to, histogram + last, 0u);
                    set = true;
                }
            }
            if (!set)
                std::fill(histogram + first, histogram + last, 0u);
            then(block, first, last);
        });
        if (frame)
            frame->Finished();
        // Each used slot took its tables with nothing left to clear (Local), so what it holds now
        // lies within what this merge read.
        for (std::uint32_t slot = 0; slot < m_slots; ++slot)
            if (Used(slot))
                SetLeft(slot, told ? SpanOf(slot) : SBinSpan{0, m_bins});
    }

    std::vector<std::uint32_t>& m_storage;
    std::uint32_t m_bins, m_parts, m_slots;
    // After the tables: per slot whether it counted, then per slot its span (first and end), outside
    // which its tables hold only zeros (with the span left), then per slot the span left to clear
    // (first and end), which the layout keeps through holders that do not resume.
    static constexpr std::size_t kMarks = 5;
    std::uint32_t* m_marks = nullptr;
};

// bytes[i] = map[i] for the bins first to last of a map whose entries are at most 255. Locals the
// byte stores cannot alias, so that the map's storage is not fetched again per bin and the copy
// goes many bins at a time.
inline void CopyIndexBytes(const std::uint32_t* map, std::uint8_t* bytes, std::uint32_t first,
                           std::uint32_t last) {
    std::uint8_t* __restrict const to = bytes;
    const std::uint32_t* __restrict const from = map;
    for (std::uint32_t i = first; i < last; ++i)
        to[i] = std::uint8_t(from[i] & 0xFF);
}

// Clips every bin of the span at the plateau and maps each to the share of clipped counts up to
// and including it, spread over numColors indexes; the bins outside the span hold no counts.
// Only the span's entries of the map are written: below the span every bin maps to 0, above it to
// the returned index (colors - 1, or 0 without counts, when every bin maps to 0).
// The running count of a bin is the integer sum of the clipped counts before it, so blocks of bins
// find their first running count from the blocks' totals and go to the pipeline's threads.
// start holds the running clipped sums before each block of the span and the whole sum last, as
// ClippedBlockStarts<std::uint64_t> finds them. onBlock(block, first, last), when given, is called
// on each block's thread once its entries of the map are written.
template <class OnBlock = std::nullptr_t>
std::uint32_t PlateauEqualise(const std::uint32_t* histogram, std::uint32_t* indexMap, SBinSpan span,
                              std::uint32_t plateau, std::uint32_t numColors,
                              const std::vector<std::uint64_t>& start, OnBlock onBlock = nullptr) {
    const std::uint32_t blocks = BinBlockCount(span.Size());
    const std::uint64_t total = start[blocks];
    if (total == 0) {
        std::fill(indexMap + span.first, indexMap + std::max(span.first, span.end), 0u);
        if constexpr (!std::is_same_v<OnBlock, std::nullptr_t>)
            for (std::uint32_t block = 0; block < blocks; ++block) {
                const auto [first, last] = span.Block(block);
                onBlock(block, first, last);
            }
        return 0;
    }
    const std::uint32_t colors = std::clamp<std::uint32_t>(numColors, 1, 256);
    // The occupied share of the bins below and at i, as an index 0 to colors - 1: the quotient
    // running * (colors - 1) / total. Running only grows, so within a block the quotient is found
    // by stepping it up from the block's first one rather than by a division per bin; the products
    // stay below 2^56 (total is at most 2^48).
    RunParts(blocks, [&](std::size_t part) {
        const std::uint32_t block = std::uint32_t(part);
        const auto [first, last] = span.Block(block);
        // Locals the map's stores cannot change, so that nothing is fetched again per bin.
        const std::uint32_t* __restrict counts = histogram;
        std::uint32_t* __restrict map = indexMap;
        const std::uint32_t clip = plateau;
        const std::uint64_t steps = colors - 1, sum = total;
        std::uint64_t running = start[block];
        std::uint64_t index = running * steps / sum;
        // (index + 1) * sum, kept as index steps up.
        std::uint64_t next = (index + 1) * sum;
        for (std::uint32_t i = first; i < last; ++i) {
            running += std::min(counts[i], clip);
            const std::uint64_t target = running * steps;
            for (; next <= target; next += sum)
                ++index;
            map[i] = std::uint32_t(index);
        }
        if constexpr (!std::is_same_v<OnBlock, std::nullptr_t>)
            onBlock(block, first, last);
    });
    return colors - 1;
}

// The same, finding the clipped sums of the span's blocks first.
template <class OnBlock = std::nullptr_t>
std::uint32_t PlateauEqualise(const std::uint32_t* histogram, std::uint32_t* indexMap, SBinSpan span,
                              std::uint32_t plateau, std::uint32_t numColors, OnBlock onBlock = nullptr) {
    std::vector<std::uint64_t> start;
    ClippedBlockStarts<std::uint64_t>(histogram, span, plateau, start);
    return PlateauEqualise(histogram, indexMap, span, plateau, numColors, start, onBlock);
}

// The same over all bins: every entry of the map is written. No counts: every bin maps to 0.
inline void PlateauEqualise(const std::uint32_t* histogram, std::uint32_t* indexMap, std::uint32_t bins,
                            std::uint32_t plateau, std::uint32_t numColors) {
    PlateauEqualise(histogram, indexMap, SBinSpan{0, bins}, plateau, numColors);
}

// The palette index of x: x rounded half away from zero and held within 0 to 255, NaN giving 0;
// the same as std::round followed by the clamp, without the library call. Inside (0, 255) the
// integer part is exact and so is the fraction x - trunc(x).
inline std::uint8_t RoundToIndex(double x) {
    if (!(x > 0.0))
        return 0;
    if (x >= 255.0)
        return 255;
    const int whole = int(x);
    return std::uint8_t(whole + (x - double(whole) >= 0.5 ? 1 : 0));
}

// The palette indexes of pixels begin to end: the equalised index of each pixel's bin plus its
// detail in palette steps, (sample - base) * steps * gain, rounded as RoundToIndex does; a NaN
// sample counts as low. Float frames go two pixels at a time, each lane with the IEEE operations
// of the plain loop: the rounding adds 1 to the integer part when the fraction is at least 0.5,
// and the lanes at or below 0 (NaN included) or at or above 255 take 0 and 255.
template <class T>
inline void DetailIndexes(std::uint8_t* __restrict image, const T* __restrict frame,
                          const double* __restrict baseLayer, const std::uint16_t* __restrict bins,
                          const std::uint32_t* __restrict indexMap, std::size_t begin, std::size_t end,
                          double low, double steps, double gain) {
    std::size_t k = begin;
#if defined(__SSE2__)
    if constexpr (std::is_same_v<T, float>) {
        const __m128d vlow = _mm_set1_pd(low), vsteps = _mm_set1_pd(steps), vgain = _mm_set1_pd(gain);
        const __m128d vzero = _mm_setzero_pd(), vhalf = _mm_set1_pd(0.5), vone = _mm_set1_pd(1.0);
        const __m128d vtop = _mm_set1_pd(255.0);
        for (; k + 2 <= end; k += 2) {
            const __m128d v = LoadTwoFloats(frame + k);
            const __m128d nan = _mm_cmpunord_pd(v, v);
            const __m128d sample = _mm_or_pd(_mm_and_pd(nan, vlow), _mm_andnot_pd(nan, v));
            const __m128d base =
                _mm_cvtepi32_pd(_mm_set_epi32(0, 0, int(indexMap[bins[k + 1]]), int(indexMap[bins[k]])));
            const __m128d detailSteps =
                _mm_mul_pd(_mm_mul_pd(_mm_sub_pd(sample, _mm_loadu_pd(baseLayer + k)), vsteps), vgain);
            const __m128d x = _mm_add_pd(base, detailSteps);
            const __m128d whole = _mm_cvtepi32_pd(_mm_cvttpd_epi32(x));
            const __m128d up = _mm_and_pd(_mm_cmpge_pd(_mm_sub_pd(x, whole), vhalf), vone);
            const __m128d inside = _mm_and_pd(_mm_cmpgt_pd(x, vzero), _mm_add_pd(whole, up));
            const __m128d high = _mm_cmpge_pd(x, vtop);
            const __m128d index = _mm_or_pd(_mm_and_pd(high, vtop), _mm_andnot_pd(high, inside));
            const __m128i i = _mm_cvttpd_epi32(index);
            image[k] = std::uint8_t(_mm_cvtsi128_si32(i));
            image[k + 1] = std::uint8_t(_mm_cvtsi128_si32(_mm_srli_si128(i, 4)));
        }
    }
#endif
    for (; k < end; ++k) {
        const double v = double(frame[k]);
        const double sample = std::isnan(v) ? low : v;
        const double base = double(indexMap[bins[k]]);
        const double detailSteps = (sample - baseLayer[k]) * steps * gain;
        image[k] = RoundToIndex(base + detailSteps);
    }
}

// The highest value per scale entry from the N tables of an N-way walk (pixel k in table k % N),
// merged with the strict comparison of the walk in order, into merged. Values that compare equal
// are the same number but for the zeros, so only a zero entry can depend on which table saw it
// first: when the tables hold zeros of both signs there, false, merged left as it was, and the
// caller walks the pixels in order.
template <class V, std::size_t N> bool MergeWays(const V (&tables)[N][257], V* merged) {
    V out[257];
    for (int e = 0; e < 257; ++e) {
        V top = tables[0][e];
        for (std::size_t j = 1; j < N; ++j)
            top = tables[j][e] > top ? tables[j][e] : top;
        if (top == V(0))
            for (std::size_t j = 0; j < N; ++j)
                if (tables[j][e] == V(0) && std::signbit(tables[j][e]) != std::signbit(top))
                    return false;
        out[e] = top;
    }
    std::copy(std::begin(out), std::end(out), merged);
    return true;
}

// No bin: above every bin of a 16-bit table.
constexpr std::uint32_t kNoBin = 0xFFFFFFFFu;

// The palette index of each bin of a span as a word: the index in the low byte, and kLastOfIndex
// where the bin is the last counted bin of its index. Where the bins rise with the values (a value
// of a lower bin is lower, equal values share a bin, a NaN never counts), the first of an index's
// highest values lies in that bin, so one look-up gives a pixel both its index and whether its
// value is to be compared.
constexpr std::uint16_t kLastOfIndex = 0x100;

class CIndexWords {
public:
    // The words of a span of a table of bins bins, in the caller's storage: sized for the whole
    // table and kept, so that spans moving over the table from frame to frame allocate nothing.
    CIndexWords(SBinSpan span, std::uint32_t bins, std::vector<std::uint16_t>& words,
                std::vector<std::array<std::uint32_t, 257>>& blockLast)
        : m_first(span.first), m_words(words), m_blockLast(blockLast) {
        const std::size_t size = std::max<std::uint32_t>(std::max(span.Size(), bins), 1);
        if (m_words.size() < size)
            m_words.resize(size);
        m_blockLast.reserve(BinBlockCount(std::max(span.Size(), bins)));
        m_blockLast.resize(BinBlockCount(span.Size()));
    }

    // The words of the span's bins first to last, block b of the span (BinBlock's numbering), from
    // the index map, noting the block's last counted bin of each index. Each block writes only its
    // own entries, so the blocks go to the pipeline's threads.
    void Block(std::uint32_t b, const std::uint32_t* __restrict histogram,
               const std::uint32_t* __restrict indexMap, std::uint32_t first, std::uint32_t last) {
        std::uint16_t* __restrict words = m_words.data();
        // Entry 256 takes the bins without a count, so that the walk stores without a branch.
        std::array<std::uint32_t, 257>& lastOf = m_blockLast[b];
        lastOf.fill(kNoBin);
        for (std::uint32_t i = first; i < last; ++i) {
            const std::uint32_t index = indexMap[i] & 0xFF;
            words[i - m_first] = std::uint16_t(index);
            lastOf[histogram[i] != 0 ? index : 256u] = i;
        }
    }

    // After every block: marks the last counted bin of each index, the last block's that counted
    // one.
    void Finish() {
        std::uint32_t lastBins[256];
        std::fill(std::begin(lastBins), std::end(lastBins), kNoBin);
        for (const std::array<std::uint32_t, 257>& lastOf : m_blockLast)
            for (int j = 0; j < 256; ++j)
                lastBins[j] = lastOf[j] != kNoBin ? lastOf[j] : lastBins[j];
        for (const std::uint32_t bin : lastBins)
            if (bin != kNoBin)
                m_words[bin - m_first] |= kLastOfIndex;
    }

    // The words, from the span's first bin on.
    const std::uint16_t* Words() const { return m_words.data(); }
    std::uint32_t First() const { return m_first; }

private:
    std::uint32_t m_first;
    std::vector<std::uint16_t>& m_words;
    std::vector<std::array<std::uint32_t, 257>>& m_blockLast;
};

// A pixel shows index i exactly when its bin is counted and maps to i, so the indexes a frame shows
// come from the histogram. Of the bins [first, first + count), piece of pieces marks its share:
// filled[index + 1] is set for each of them with a count, the index the low byte of map[b - mapFirst].
template <class M>
void MarkFilledIndexes(const std::uint32_t* __restrict histogram, const M* __restrict map,
                       std::size_t mapFirst, std::size_t first, std::size_t count, std::size_t piece,
                       std::size_t pieces, bool* __restrict filled) {
    const std::size_t end = first + count * (piece + 1) / pieces;
    for (std::size_t b = first + count * piece / pieces; b < end; ++b)
        filled[std::uint8_t(map[b - mapFirst]) + 1] |= histogram[b] != 0;
}

// The palette index of each of n pixels from its bin's word (image[k] = the low byte of
// words[bins[k] - words.First()]), and in highest[index + 1] the first of each index's highest
// values in pixel order, above what it held: only the pixels of the bins marked kLastOfIndex, a
// small share of a frame, are compared.
template <class V, class T>
void HighestPerIndexInLastBins(std::uint8_t* __restrict image, const T* __restrict data,
                               const std::uint16_t* __restrict bins, const CIndexWords& words, std::size_t n,
                               V* __restrict highest) {
    const std::uint16_t* __restrict word = words.Words();
    const std::uint32_t first = words.First();
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint16_t w = word[bins[k] - first];
        const std::uint8_t index = std::uint8_t(w);
        image[k] = index;
        if (w & kLastOfIndex) [[unlikely]] {
            const V value = V(data[k]);
            V& top = highest[index + 1];
            top = value > top ? value : top;
        }
    }
}

// count value-initialised figures of the trivial type X in store, which keeps its storage from
// frame to frame, so that a loop's per-piece figures allocate nothing once a count was reached.
template <class X> X* PieceFigures(std::vector<std::byte>& store, std::size_t count) {
    static_assert(std::is_trivially_copyable_v<X> && std::is_trivially_destructible_v<X>);
    static_assert(alignof(X) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    if (store.size() < count * sizeof(X))
        store.resize(count * sizeof(X));
    X* const figures = reinterpret_cast<X*>(store.data());
    for (std::size_t i = 0; i < count; ++i)
        new (figures + i) X{};
    return std::launder(figures);
}

// The type a scale's ways keep values of T in: floats where the samples widen to them exactly
// (floats and counts of up to 16 bits: widening to float or to double keeps their order).
template <class T>
using ScaleWayValue =
    std::conditional_t<std::is_same_v<T, float> || (std::is_integral_v<T> && sizeof(T) <= 2), float, double>;

// The eight ways of a walk for the 257-entry scale, each a table that keeps the first of its
// largest values per entry from -infinity up, so that pixels of one index, which often lie a few
// pixels apart, wait on each other's stores only in every eighth pixel; low[e] tells whether a
// value not above -infinity (NaN or -infinity) showed entry e. Pixel index i is entry i + 1.
template <class V> struct SScaleWays {
    static constexpr std::size_t kWays = 8;
    static_assert(kWays == sizeof(std::uint64_t));
    static constexpr V kLowest = -std::numeric_limits<V>::infinity();
    V tables[kWays][257];
    bool low[257];

    void Start() {
        for (auto& table : tables)
            std::fill(std::begin(table), std::end(table), kLowest);
        std::fill(std::begin(low), std::end(low), false);
    }
    // v into way j; a value not above -infinity leaves the way as it was and marks nothing.
    void TakeAbove(std::size_t j, std::uint8_t index, V v) {
        V& t = (tables[j] + 1)[index];
        t = v > t ? v : t;
    }
    // TakeAbove(j, indexes[j], V(data[j])) for the eight ways, whatever the values: a value not
    // above -infinity leaves every table as it was. Returns whether any of the eight was such a
    // value (never for counts), so that the caller can mark low where it showed. The indexes come
    // in one load and the samples in two, widened to floats four at a time where they are counts.
    template <class T> bool TakeEightAbove(const T* data, const std::uint8_t* indexes) {
        std::uint64_t eight;
        std::memcpy(&eight, indexes, sizeof eight);
#if defined(__SSE2__)
        if constexpr (std::is_same_v<V, float> &&
                      (std::is_same_v<T, float> || std::is_same_v<T, std::uint16_t>)) {
            __m128 low4, high4;
            if constexpr (std::is_same_v<T, float>) {
                low4 = _mm_loadu_ps(data);
                high4 = _mm_loadu_ps(data + 4);
            } else {
                const __m128i counts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
                low4 = _mm_cvtepi32_ps(_mm_unpacklo_epi16(counts, _mm_setzero_si128()));
                high4 = _mm_cvtepi32_ps(_mm_unpackhi_epi16(counts, _mm_setzero_si128()));
            }
            TakeAbove(0, std::uint8_t(eight), _mm_cvtss_f32(low4));
            TakeAbove(1, std::uint8_t(eight >> 8), _mm_cvtss_f32(_mm_shuffle_ps(low4, low4, 1)));
            TakeAbove(2, std::uint8_t(eight >> 16), _mm_cvtss_f32(_mm_shuffle_ps(low4, low4, 2)));
            TakeAbove(3, std::uint8_t(eight >> 24), _mm_cvtss_f32(_mm_shuffle_ps(low4, low4, 3)));
            TakeAbove(4, std::uint8_t(eight >> 32), _mm_cvtss_f32(high4));
            TakeAbove(5, std::uint8_t(eight >> 40), _mm_cvtss_f32(_mm_shuffle_ps(high4, high4, 1)));
            TakeAbove(6, std::uint8_t(eight >> 48), _mm_cvtss_f32(_mm_shuffle_ps(high4, high4, 2)));
            TakeAbove(7, std::uint8_t(eight >> 56), _mm_cvtss_f32(_mm_shuffle_ps(high4, high4, 3)));
            if constexpr (std::is_same_v<T, float>) {
                const __m128 lowest = _mm_set1_ps(kLowest);
                return _mm_movemask_ps(
                           _mm_or_ps(_mm_cmpngt_ps(low4, lowest), _mm_cmpngt_ps(high4, lowest))) != 0;
            }
            return false;
        }
#endif
        bool notAbove = false;
        for (std::size_t j = 0; j < kWays; ++j) {
            const V v = V(data[j]);
            TakeAbove(j, std::uint8_t(eight >> (8 * j)), v);
            notAbove |= !(v > kLowest);
        }
        return notAbove;
    }
    // TakeAbove, and low marked where v is not above -infinity.
    void Take(std::size_t j, std::uint8_t index, V v) {
        TakeAbove(j, index, v);
        if (!(v > kLowest)) [[unlikely]]
            low[index + 1] = true;
    }
};

// One part of the image's walk for the 257-entry scale: per entry the first of the part's
// largest values above the starting entry, as one walk over the part would keep it, and whether
// any pixel showed it.
struct SScalePart {
    double top[257];
    bool filled[257];

    void Start(double lowEnd, double highEnd) {
        for (int j = 0; j < 256; ++j)
            top[j] = lowEnd;
        top[256] = highEnd;
        std::fill(std::begin(filled), std::end(filled), false);
    }
    void Take(double v, std::uint8_t index) {
        const int e = index + 1;
        if (v > top[e])
            top[e] = v;
        filled[e] = true;
    }
    // Takes the entries of the part that follows this one in image order, with the strict
    // comparison of the walk: the first of the largest values stays, as in one walk over both.
    void Join(const SScalePart& later) {
        for (int e = 0; e < 257; ++e) {
            if (later.top[e] > top[e])
                top[e] = later.top[e];
            filled[e] = filled[e] || later.filled[e];
        }
    }

    // Take(double(data[k]), indexes[k]) for k from 0 to n, in that order: pixel k goes to way
    // k % 8 without a branch. Pixels go in runs of kRun, taken with one maximum per pixel alone; a
    // run in which a value not above -infinity showed is looked over again while it is in the
    // cache, for the entries those values showed. The ways merge as MergeWays does, and where that
    // cannot tell, the pixels are walked in order; the first of the largest values then replaces
    // an entry only when it is greater, as in one walk.
    template <class T>
    void TakeMany(const T* __restrict data, const std::uint8_t* __restrict indexes, std::size_t n) {
        using V = ScaleWayValue<T>;
        constexpr std::size_t kWays = SScaleWays<V>::kWays;
        SScaleWays<V> ways;
        ways.Start();
        constexpr std::size_t kRun = 512;
        std::size_t k = 0;
        while (k + kWays <= n) {
            const std::size_t runBegin = k, runEnd = k + std::min(kRun, (n - k) / kWays * kWays);
            bool notAbove = false;
            for (; k < runEnd; k += kWays)
                notAbove |= ways.TakeEightAbove(data + k, indexes + k);
            if (notAbove) [[unlikely]]
                for (std::size_t i = runBegin; i < runEnd; ++i)
                    if (!(V(data[i]) > SScaleWays<V>::kLowest))
                        ways.low[indexes[i] + 1] = true;
        }
        for (; k < n; ++k)
            ways.Take(0, indexes[k], V(data[k]));
        V merged[257];
        if (!MergeWays(ways.tables, merged)) {
            for (std::size_t i = 0; i < n; ++i)
                Take(double(data[i]), indexes[i]);
            return;
        }
        for (int e = 0; e < 257; ++e) {
            const double m = double(merged[e]);
            top[e] = m > top[e] ? m : top[e];
            filled[e] = filled[e] || ways.low[e] || merged[e] > SScaleWays<V>::kLowest;
        }
    }
};

// The 257-entry scale from parts of the image taken in image order: merging them with the same
// strict comparison gives exactly the entries of one walk over the whole image.
inline void MergeScaleParts(double* scale, std::span<const SScalePart> parts, double lowEnd, double highEnd) {
    bool filled[257] = {};
    for (int j = 0; j < 256; ++j)
        scale[j] = lowEnd;
    scale[256] = highEnd;
    for (const SScalePart& part : parts)
        for (int e = 0; e < 257; ++e) {
            if (part.top[e] > scale[e])
                scale[e] = part.top[e];
            filled[e] = filled[e] || part.filled[e];
        }
    scale[0] = lowEnd;
    scale[256] = highEnd;
    for (int j = 1; j < 256; ++j)
        if (!filled[j])
            scale[j] = scale[j - 1];
}

// image[k] = map[keys[k]] for the n pixels, by pieces on the pipeline's threads, each piece handed
// on to pieces (when given) as soon as it is written. The map holds one byte more after the entry
// of the greatest key, which is read but never used.
inline void IndexesByKey(std::uint8_t* image, const std::uint16_t* keys, const std::uint8_t* map,
                         std::size_t n, CIndexPieces* pieces) {
    ForEachPiece(n, [&](std::size_t, std::size_t begin, std::size_t end) {
        // Locals that the byte stores cannot alias, so that nothing is fetched again per pixel.
        std::uint8_t* __restrict out = image + begin;
        const std::uint16_t* __restrict piece = keys + begin;
        const std::uint8_t* __restrict table = map;
        const std::size_t size = end - begin;
        std::size_t k = 0;
#if defined(__SSE2__)
        // Sixteen indexes to a store, each look-up a load straight into a vector lane, so that the
        // look-ups take neither shifts nor merges of their own. A lane takes the two map bytes
        // from the key on (the entry and the one after it): the even pixels go to the words of
        // one register and the odd ones to those of another, and the entries' low bytes are put
        // together after. Two registers also make two short chains of inserts rather than one.
        const auto pair = [table](std::uint16_t key) {
            std::uint16_t bytes;
            std::memcpy(&bytes, table + key, sizeof bytes);
            return int(bytes);
        };
        const __m128i low = _mm_set1_epi16(0xFF);
        for (; k + 16 <= size; k += 16) {
            __m128i even = _mm_cvtsi32_si128(table[piece[k]]);
            __m128i odd = _mm_cvtsi32_si128(table[piece[k + 1]]);
            even = _mm_insert_epi16(even, pair(piece[k + 2]), 1);
            odd = _mm_insert_epi16(odd, pair(piece[k + 3]), 1);
            even = _mm_insert_epi16(even, pair(piece[k + 4]), 2);
            odd = _mm_insert_epi16(odd, pair(piece[k + 5]), 2);
            even = _mm_insert_epi16(even, pair(piece[k + 6]), 3);
            odd = _mm_insert_epi16(odd, pair(piece[k + 7]), 3);
            even = _mm_insert_epi16(even, pair(piece[k + 8]), 4);
            odd = _mm_insert_epi16(odd, pair(piece[k + 9]), 4);
            even = _mm_insert_epi16(even, pair(piece[k + 10]), 5);
            odd = _mm_insert_epi16(odd, pair(piece[k + 11]), 5);
            even = _mm_insert_epi16(even, pair(piece[k + 12]), 6);
            odd = _mm_insert_epi16(odd, pair(piece[k + 13]), 6);
            even = _mm_insert_epi16(even, pair(piece[k + 14]), 7);
            odd = _mm_insert_epi16(odd, pair(piece[k + 15]), 7);
            const __m128i indexes = _mm_or_si128(_mm_and_si128(even, low), _mm_slli_epi16(odd, 8));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), indexes);
        }
#else
        // Four indexes to a store: the image's lines have mostly left the caches since the last
        // frame, and a store per byte would hold the look-ups up behind them. Two fours at a time,
        // each put together in a word of its own, so that their two short chains of shifts run
        // side by side, where one word of eight would make the look-ups wait on one long chain.
        if constexpr (std::endian::native == std::endian::little) {
            const auto four = [&](std::size_t at) {
                return std::uint32_t(table[piece[at]]) | std::uint32_t(table[piece[at + 1]]) << 8 |
                       std::uint32_t(table[piece[at + 2]]) << 16 | std::uint32_t(table[piece[at + 3]]) << 24;
            };
            for (; k + 8 <= size; k += 8) {
                const std::uint32_t low = four(k), high = four(k + 4);
                std::memcpy(out + k, &low, sizeof low);
                std::memcpy(out + k + 4, &high, sizeof high);
            }
        }
#endif
        for (; k < size; ++k)
            out[k] = table[piece[k]];
        if (pieces)
            pieces->Piece(begin, end);
    });
    if (pieces)
        pieces->Done();
}

// A frame whose every value is a table entry picked by the pixel's 16-bit count, taken once per
// distinct count rather than per pixel: the frame's pixels of each count, and per count it shows
// the bin and the palette index its renderer gives it. The storage is kept from frame to frame,
// so that frames after the first allocate nothing.
class CFrameCounts {
public:
    static constexpr std::uint32_t kCounts = 65536;

    // Counts the n samples. By pieces on the pipeline's threads: neighbouring pixels into the two
    // lanes of their thread's tables in turn, so that neighbours of one count do not wait on each
    // other's stores, and each thread tells the span of its counts, so that the merge walks those
    // alone. Where the same samples were counted along (below) and that may be taken, only their
    // counts are merged.
    void Count(const std::uint16_t* samples, std::size_t n) {
        // Samples counted ahead (CountAhead) are not counted again.
        if (m_ahead == SAlong{samples, n}) {
            m_ahead = {};
            return;
        }
        // Samples counted along by an earlier stage of the frame are merged alone.
        const bool along =
            m_alongTaken && m_along == SAlong{samples, n} && CThreadCounts::Fits(m_tables, kCounts, kLanes);
        MergeLeft();
        if (along)
            return;
        CThreadCounts lanes(m_tables, kCounts, kLanes);
        ForEachPiece(n, [&](std::size_t, std::size_t begin, std::size_t end) {
            const std::uint16_t* __restrict piece = samples + begin;
            const std::size_t size = end - begin;
            if (size == 0)
                return;
            std::uint16_t least = 0xFFFF, most = 0;
            for (std::size_t k = 0; k < size; ++k) {
                least = piece[k] < least ? piece[k] : least;
                most = piece[k] > most ? piece[k] : most;
            }
            std::uint32_t* __restrict tables = lanes.Local();
            std::size_t k = 0;
            // Four samples to a load, taken apart in registers, so that the counts' loads and stores
            // have the memory ports nearly to themselves (which lane takes which sample does not
            // change the counts, whatever the byte order).
            for (; k + 4 <= size; k += 4) {
                std::uint64_t four;
                std::memcpy(&four, piece + k, sizeof four);
                ++tables[four & 0xFFFFu];
                ++tables[kCounts + ((four >> 16) & 0xFFFFu)];
                ++tables[(four >> 32) & 0xFFFFu];
                ++tables[kCounts + (four >> 48)];
            }
            for (; k < size; ++k)
                ++tables[piece[k]];
            lanes.Counted({least, std::uint32_t(most) + 1});
        });
        MergeTables(lanes);
    }

    // Counting along: an earlier stage of the frame counts the n samples of the frame at samples
    // as it reads them, between StartAlong and EndAlong, piece by piece on the pipeline's threads:
    // AlongTable() gives the calling thread its two lane tables, which neighbouring samples take in
    // turn, and AlongCounted the span of a piece's samples. EndAlong tells whether every sample was
    // counted; Count of the same samples then merges those counts where TakeCountsAlong allows it.
    // Counts left unmerged are cleared by the next Count or StartAlong.
    void StartAlong() {
        MergeLeft();
        // Lays the tables out for the current arena's threads, none of them marked as counted.
        const CThreadCounts fresh(m_tables, kCounts, kLanes);
        m_alongLeft = true;
    }
    std::uint32_t* AlongTable() { return CThreadCounts(m_tables, kCounts, kLanes, true).Local(); }
    void AlongCounted(std::uint32_t least, std::uint32_t end) {
        CThreadCounts(m_tables, kCounts, kLanes, true).Counted({least, end});
    }
    void EndAlong(const std::uint16_t* samples, std::size_t n, bool whole) {
        m_along = whole ? SAlong{samples, n} : SAlong{};
    }
    // Whether Count may take the counts along (the stage that counted them handed them to this
    // frame's).
    void TakeCountsAlong(bool take) { m_alongTaken = take; }

    // Counts the samples ahead of the renderer, whose Count of the same samples then keeps these
    // counts; ForgetAhead makes the next Count count again. With values, the merge of the counts
    // also finds their ValueRange(values), block by block on the threads that merge them.
    void CountAhead(const std::uint16_t* samples, std::size_t n, const float* values = nullptr) {
        m_ahead = {};
        m_rangeWanted = values;
        Count(samples, n);
        m_rangeWanted = nullptr;
        m_ahead = {samples, n};
    }
    void ForgetAhead() {
        m_ahead = {};
        m_range = {};
    }

    // The least and greatest number among values[c] of the counts c the frame shows, as a walk
    // over the pixels finds them; false where either is a zero, whose sign would depend on which
    // pixel comes first, and for a frame of NaNs true with 0 to 0.
    bool ValueRange(const float* values, float& lo, float& hi) const {
        SValueRange range;
        if (m_range.found && m_range.values == values)
            range = m_range;
        else
            TakeValueRange(range, values, m_span.first, m_span.end);
        lo = range.lo;
        hi = range.hi;
        return !range.any || (lo != 0.0f && hi != 0.0f);
    }

    // The span of the counts the frame shows, outside which Pixels() holds zeros; the pixels of
    // each count.
    SBinSpan Span() const { return m_span; }
    const std::uint32_t* Pixels() const { return m_pixels.data(); }
    // The bin of each count the frame shows, for the renderer to set.
    std::uint16_t* Bins() { return m_bins.data(); }

    // Calls body(block, first, last) for the blocks of kBinBlock counts of the span, on the
    // pipeline's threads.
    template <class Body> void ForEachBlock(Body&& body) const {
        RunParts(BinBlockCount(m_span.Size()), [&](std::size_t block) {
            const auto [first, last] = m_span.Block(std::uint32_t(block));
            body(block, first, last);
        });
    }

    // The palette index indexOf(c) of each count c the frame shows; with highest, also the first
    // of the highest values valueOf(c) (of type V) of each index in pixel order above what highest
    // holds (entry index + 1), filled set for the indexes shown. Values that compare equal are the
    // same number but for the zeros, so the counts' order gives pixel order's figures unless an
    // index ends at zero with zeros of both signs: then samples, the frame's n counts, are walked
    // in order. store keeps the blocks' figures from frame to frame.
    template <class V, class IndexOf, class ValueOf>
    void IndexesAndHighest(IndexOf indexOf, ValueOf valueOf, V* highest, bool* filled,
                           std::vector<std::byte>& store, const std::uint16_t* samples, std::size_t n) {
        struct SPart {
            V highest[257];
            bool filled[257];
            // Per entry: 1 where a +0 was seen, 2 where a -0 was.
            std::uint8_t zeros[257];
        };
        const std::size_t partCount = highest ? BinBlockCount(m_span.Size()) : 0;
        const std::span<SPart> parts(PieceFigures<SPart>(store, partCount), partCount);
        const std::uint32_t* const pixels = m_pixels.data();
        std::uint8_t* const indexes = m_indexes.data();
        ForEachBlock([&](std::size_t block, std::uint32_t first, std::uint32_t last) {
            // Copies of the rules that the index stores cannot alias, so that what they read stays
            // in registers.
            const IndexOf indexOfCount = indexOf;
            const ValueOf valueOfCount = valueOf;
            std::uint8_t* __restrict out = indexes;
            const std::uint32_t* __restrict shown = pixels;
            if (!highest) {
                for (std::uint32_t c = first; c < last; ++c)
                    if (shown[c] != 0)
                        out[c] = std::uint8_t(indexOfCount(c));
                return;
            }
            SPart& part = parts[block];
            std::copy(highest, highest + 257, part.highest);
            // Neighbouring counts mostly share their index: the highest value of the current run
            // stays in a register and goes back to its entry when the index changes, with the
            // same comparisons in the same order.
            std::uint32_t run = 256;
            V runTop = V(0);
            for (std::uint32_t c = first; c < last; ++c) {
                if (shown[c] == 0)
                    continue;
                const std::uint8_t index = std::uint8_t(indexOfCount(c));
                out[c] = index;
                if (index != run) {
                    if (run != 256)
                        part.highest[run + 1] = runTop;
                    run = index;
                    runTop = part.highest[index + 1];
                    part.filled[index + 1] = true;
                }
                const V value = valueOfCount(c);
                runTop = value > runTop ? value : runTop;
                if (value == V(0)) [[unlikely]]
                    part.zeros[index + 1] |= std::signbit(value) ? 2 : 1;
            }
            if (run != 256)
                part.highest[run + 1] = runTop;
        });
        if (!highest)
            return;
        // The blocks' figures are merged in block order into locals, which nothing else can
        // reach, with the comparison of the walk written as a choice of values: the merge takes
        // no branch per entry and goes many entries at a time.
        V merged[257];
        bool shown[257] = {};
        std::uint8_t zeros[257] = {};
        std::copy(highest, highest + 257, merged);
        for (const SPart& part : parts)
            for (int j = 0; j < 257; ++j) {
                merged[j] = part.highest[j] > merged[j] ? part.highest[j] : merged[j];
                shown[j] |= part.filled[j];
                zeros[j] |= part.zeros[j];
            }
        for (int j = 0; j < 257; ++j)
            filled[j] = filled[j] || shown[j];
        bool inOrder = false;
        for (int j = 0; j < 257; ++j)
            inOrder = inOrder || (zeros[j] == 3 && merged[j] == V(0));
        if (!inOrder) {
            std::copy(std::begin(merged), std::end(merged), highest);
            return;
        }
        for (std::size_t k = 0; k < n; ++k) {
            const V value = valueOf(samples[k]);
            V& top = highest[std::size_t(indexes[samples[k]]) + 1];
            top = value > top ? value : top;
        }
    }

    // image[k] = the index of the count samples[k] for the frame's n pixels, handed on piece by piece.
    void WriteIndexes(std::uint8_t* image, const std::uint16_t* samples, std::size_t n,
                      CIndexPieces* pieces) const {
        IndexesByKey(image, samples, m_indexes.data(), n, pieces);
    }

private:
    static constexpr std::uint32_t kLanes = 2;
    // The least and greatest number among the values of the counts shown, as ValueRange finds them,
    // of the values' table, and whether the last merge found them.
    struct SValueRange {
        const float* values = nullptr;
        float lo = 0.0f, hi = 0.0f;
        bool any = false, found = false;
    };
    // Takes the values of the counts first to last - 1 that the frame shows into range, in order:
    // the first of the least and of the greatest numbers stays.
    void TakeValueRange(SValueRange& range, const float* values, std::uint32_t first,
                        std::uint32_t last) const {
        const std::uint32_t* const pixels = m_pixels.data();
        float lo = range.lo, hi = range.hi;
        bool any = range.any;
        std::uint32_t c = first;
#if defined(__SSE2__)
        // Four counts at a time without a branch, each lane keeping the least and greatest of its
        // counts shown. Numbers that compare equal are the same number but for the zeros, so the
        // lanes' figures are those of the walk in order unless an end is a zero: then the counts
        // are walked in order.
        const __m128 inf = _mm_set1_ps(std::numeric_limits<float>::infinity());
        __m128 least = inf, greatest = _mm_sub_ps(_mm_setzero_ps(), inf), taken = _mm_setzero_ps();
        for (; c + 4 <= last; c += 4) {
            const __m128 v = _mm_loadu_ps(values + c);
            const __m128i times = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + c));
            const __m128 none = _mm_castsi128_ps(_mm_cmpeq_epi32(times, _mm_setzero_si128()));
            const __m128 shown = _mm_andnot_ps(none, _mm_cmpord_ps(v, v));
            least = _mm_or_ps(_mm_and_ps(shown, _mm_min_ps(v, least)), _mm_andnot_ps(shown, least));
            greatest = _mm_or_ps(_mm_and_ps(shown, _mm_max_ps(v, greatest)), _mm_andnot_ps(shown, greatest));
            taken = _mm_or_ps(taken, shown);
        }
        if (_mm_movemask_ps(taken) != 0) {
            alignas(16) float leastLanes[4], greatestLanes[4];
            _mm_store_ps(leastLanes, least);
            _mm_store_ps(greatestLanes, greatest);
            const int lanes = _mm_movemask_ps(taken);
            for (int j = 0; j < 4; ++j) {
                if (!(lanes & (1 << j)))
                    continue;
                lo = !any || leastLanes[j] < lo ? leastLanes[j] : lo;
                hi = !any || greatestLanes[j] > hi ? greatestLanes[j] : hi;
                any = true;
            }
            if (lo == 0.0f || hi == 0.0f) {
                lo = range.lo;
                hi = range.hi;
                any = range.any;
                c = first;
            }
        }
#endif
        for (; c < last; ++c) {
            const float v = values[c];
            if (pixels[c] == 0 || std::isnan(v))
                continue;
            lo = !any || v < lo ? v : lo;
            hi = !any || v > hi ? v : hi;
            any = true;
        }
        range.lo = lo;
        range.hi = hi;
        range.any = any;
    }
    // Merges the tables into the pixels of each count. Where CountAhead asked for it, each merged
    // block's value range is taken on its thread, and the blocks' ranges are taken after in block
    // order with the same comparisons, which gives the range of one walk over the counts.
    void MergeTables(CThreadCounts& lanes) {
        m_range = {};
        if (!m_rangeWanted) {
            lanes.MergeInto(m_pixels.data(), m_span, 0xFFFFFFFFu, m_starts);
            return;
        }
        std::array<SValueRange, kCounts / kBinBlock> blocks{};
        const float* const values = m_rangeWanted;
        m_range.values = values;
        lanes.MergeInto(m_pixels.data(), m_span, 0xFFFFFFFFu, m_starts,
                        [&](std::uint32_t block, std::uint32_t first, std::uint32_t last) {
                            TakeValueRange(blocks[block], values, first, last);
                        });
        for (const SValueRange& block : blocks) {
            if (!block.any)
                continue;
            m_range.lo = !m_range.any || block.lo < m_range.lo ? block.lo : m_range.lo;
            m_range.hi = !m_range.any || block.hi > m_range.hi ? block.hi : m_range.hi;
            m_range.any = true;
        }
        m_range.found = true;
    }
    // The samples counted along, when all of them were.
    struct SAlong {
        const std::uint16_t* samples = nullptr;
        std::size_t n = 0;
        bool operator==(const SAlong&) const = default;
    };

    // Merges what the tables hold (counts along not merged yet) into the pixels of each count,
    // clearing the tables; the storage of the counts is made with the first call.
    void MergeLeft() {
        if (m_pixels.size() != kCounts) {
            m_pixels.assign(kCounts, 0u);
            m_bins.assign(kCounts, 0);
            // One byte more than the counts, which IndexesByKey reads past the last.
            m_indexes.assign(kCounts + 1, 0);
            m_span = {};
        }
        m_along = {};
        if (!m_alongLeft)
            return;
        CThreadCounts lanes(m_tables, kCounts, kLanes, true);
        MergeTables(lanes);
        m_alongLeft = false;
    }

    std::vector<std::uint32_t> m_tables, m_pixels;
    std::vector<std::uint16_t> m_bins;
    std::vector<std::uint8_t> m_indexes;
    std::vector<std::uint64_t> m_starts;
    SBinSpan m_span;
    SAlong m_along, m_ahead;
    // The values whose range the merges are to find (during CountAhead), and what the last found.
    const float* m_rangeWanted = nullptr;
    SValueRange m_range;
    // Whether the tables may hold counts along not merged yet, and whether Count may take them.
    bool m_alongLeft = false;
    bool m_alongTaken = false;
};

// The store a renderer takes a frame per count in: the one handed in, else its own, made on first use.
inline CFrameCounts& FrameCountsIn(CFrameCounts* handed, std::unique_ptr<CFrameCounts>& own) {
    if (handed)
        return *handed;
    if (!own)
        own = std::make_unique<CFrameCounts>();
    return *own;
}

// Counts the frame's n samples into counts, then bins each count the frame shows by its value
// (binOf(values[c])) and adds its pixels to its bin in the threads' tables and, when given, to the
// frame histogram, in blocks of counts on the pipeline's threads: the tables and the frame
// histogram then hold what counting each pixel would give (the frame histogram still to Finish).
// Neighbouring counts mostly share a bin: the pixels of a run of them are added at once.
// binMany(values, k, bins), when given, sets bins[j] = binOf(values[j]) for k values at once (bins
// of at most 16 bits): each block's counts are then binned first, those the frame does not show
// as well, so that the binning carries no branches, and walked after.
template <class BinOf, class BinMany = std::nullptr_t>
void CountBinsByCount(CFrameCounts& counts, const std::uint16_t* samples, const float* values, std::size_t n,
                      CThreadCounts& tables, CFrameHistogramCount* frame, BinOf binOf,
                      BinMany binMany = nullptr) {
    counts.Count(samples, n);
    const std::uint32_t* const pixels = counts.Pixels();
    std::uint16_t* const bins = counts.Bins();
    counts.ForEachBlock([&](std::size_t, std::uint32_t first, std::uint32_t last) {
        constexpr bool kBinnedFirst = !std::is_same_v<BinMany, std::nullptr_t>;
        if constexpr (kBinnedFirst)
            binMany(values + first, std::size_t(last - first), bins + first);
        // A copy of the rule that the stores into the tables cannot alias, so that what it reads
        // stays in registers.
        const BinOf binOfValue = binOf;
        std::uint32_t* __restrict const histogram = tables.Local();
        std::uint16_t* __restrict const countBins = bins;
        std::uint32_t least = kNoBin, most = 0, run = kNoBin, runPixels = 0;
        for (std::uint32_t c = first; c < last; ++c) {
            const std::uint32_t times = pixels[c];
            if (times == 0)
                continue;
            std::uint32_t bin;
            if constexpr (kBinnedFirst) {
                bin = countBins[c];
            } else {
                bin = binOfValue(values[c]);
                countBins[c] = std::uint16_t(bin);
            }
            if (bin != run) {
                if (run != kNoBin)
                    histogram[run] += runPixels;
                run = bin;
                runPixels = 0;
                least = std::min(least, bin);
                most = std::max(most, bin);
            }
            runPixels += times;
        }
        if (run != kNoBin) {
            histogram[run] += runPixels;
            tables.Counted({least, most + 1});
        }
        if (frame)
            frame->Add(values, pixels, first, last);
    });
}

// The 257-entry scale from an index image: entry 0 the low end, entry i + 1 the largest value
// shown with index i (the entry before it when none is), entry 256 the high end.
// The image is walked in a fixed number of parts at once, merged in image order.
template <class GetValue>
void CollectScale(double* scale, const std::uint8_t* image, std::size_t n, double lowEnd, double highEnd,
                  GetValue value) {
    constexpr std::size_t kParts = 16;
    std::vector<SScalePart> parts(kParts);
    RunParts(kParts, [&](std::size_t p) {
        SScalePart& part = parts[p];
        part.Start(lowEnd, highEnd);
        const std::size_t end = n / kParts * (p + 1) + (p + 1 == kParts ? n % kParts : 0);
        for (std::size_t k = n / kParts * p; k < end; ++k)
            part.Take(value(k), image[k]);
    });
    MergeScaleParts(scale, std::span<const SScalePart>(parts), lowEnd, highEnd);
}

// Calls render(data, direct) with the frame's elements as their own type; direct tells whether
// the type uses the value itself as the bin. Types that are not equalised call nothing.
template <class Render> void DispatchEqualisedType(const tyx::STypedData& image, Render&& render) {
    VisitImage(image, [&](const auto* data) {
        using T = std::remove_cv_t<std::remove_pointer_t<decltype(data)>>;
        render(data, std::is_integral_v<T> && sizeof(T) <= 4); // as IsDirectType
    });
}

} // namespace tyx::ir::detail

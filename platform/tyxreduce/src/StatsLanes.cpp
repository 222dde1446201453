// The lane loops of the region statistics (StatsLanes.h).
#include "StatsLanes.h"

#include "tyx/ByteRuns.h"
#include "tyx/CpuFeatures.h"
#include "tyx/MaskBytes.h"
#include "tyx/reduce/PixelStatus.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace tyx::reduce::detail {

namespace {

#if defined(__x86_64__) || defined(__i386__)
template <class Body> [[gnu::target("avx2")]] void RunWithAvx2(const Body& body) {
    body();
}
#endif

// Runs body, a lambda always inlined, inside a function built for AVX2 where the processor has it,
// so that its lane vectors take four doubles or eight floats to an instruction; else as it is.
// The lanes' arithmetic is the same IEEE arithmetic either way.
template <class Body> void RunOnWidestLanes(const Body& body) {
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx2 = HasAvx2();
    if (avx2) {
        RunWithAvx2(body);
        return;
    }
#endif
    body();
}

#if defined(__x86_64__) || defined(__i386__)
// acc + x, rounded once as the addition rounds it (x times 1 is exact), on the multiply-add units:
// the lane sums' loops are bound by the adding units, and the multiply-add units beside them
// take a share of their additions. Called only where the processor has the fused multiply-add.
[[gnu::target("avx2,fma")]] inline void AddOnFma(SDoubles& acc, const SDoubles& x) {
    acc = SDoubles(_mm256_fmadd_pd(__m256d(x), _mm256_set1_pd(1.0), __m256d(acc)));
}

// v - shift by the same rule.
[[gnu::target("avx2,fma")]] inline void LessOnFma(SDoubles& d, const SDoubles& v, double shift) {
    d = SDoubles(_mm256_fmadd_pd(__m256d(v), _mm256_set1_pd(1.0), _mm256_set1_pd(-shift)));
}

// Runs body inside a function built for AVX2 and the fused multiply-add, every call in it
// inlined, so that AddOnFma and LessOnFma become single instructions in its loops.
template <class Body> [[gnu::target("avx2,fma"), gnu::flatten]] void RunWithAvx2Fma(const Body& body) {
    body();
}
#endif

// Runs body(kFma), a lambda always inlined, built for AVX2 and the fused multiply-add where the
// processor has both (kFma true), else as RunOnWidestLanes does (kFma false). The lanes'
// arithmetic is the same IEEE arithmetic either way.
template <class Body> void RunOnWidestLanesWithFma(const Body& body) {
#if defined(__x86_64__) || defined(__i386__)
    static const bool fma = HasAvx2() && HasFma();
    if (fma) {
        RunWithAvx2Fma([&]() __attribute__((always_inline)) { body(std::true_type()); });
        return;
    }
#endif
    RunOnWidestLanes([&]() __attribute__((always_inline)) { body(std::false_type()); });
}

// acc += x and d = v - shift, on the multiply-add units with kFma.
template <bool kFma> [[gnu::always_inline]] inline void Add(SDoubles& acc, const SDoubles& x) {
#if defined(__x86_64__) || defined(__i386__)
    if constexpr (kFma) {
        AddOnFma(acc, x);
        return;
    }
#endif
    acc += x;
}

template <bool kFma> [[gnu::always_inline]] inline void Less(SDoubles& d, const SDoubles& v, double shift) {
#if defined(__x86_64__) || defined(__i386__)
    if constexpr (kFma) {
        LessOnFma(d, v, shift);
        return;
    }
#endif
    d = v - shift;
}

constexpr auto kLess = [](double a, double b) { return a < b; };
constexpr auto kGreater = [](double a, double b) { return a > b; };

// Eight floats handled as one (the compiler's vector extension: one AVX register, or two SSE
// registers) and a lane mask of all ones or all zeros per lane; comparisons and selections act
// lane by lane as the scalar forms do. Vectors are passed by reference only, since their calling
// convention differs between the plain and the AVX2 form.
typedef float SFloats __attribute__((vector_size(32)));
typedef std::int32_t SLaneMask __attribute__((vector_size(32)));

// Whether any lane of a mask is set.
[[gnu::always_inline]] inline bool AnyLane(const SLaneMask& m) {
    std::uint64_t words[4];
    std::memcpy(words, &m, sizeof words);
    return (words[0] | words[1] | words[2] | words[3]) != 0;
}

// The first x below end (a multiple of 8) where the sample equals value, lies in the mask (with
// kMasked) and, with kKept, is kept; -1 where none does. Sixty-four samples to one test, then the
// lanes of the first eight with a match one by one.
template <bool kMasked, bool kStatus, bool kKept>
[[gnu::always_inline]] inline std::int32_t FirstEqual(const float* row, const std::uint8_t* mask,
                                                      const std::uint8_t* status, std::uint32_t end,
                                                      float value) {
    const auto kept = [&](std::uint32_t x) {
        return (!kMasked || mask[x]) && (!kKept || !kStatus || !(status[x] & kStatusExcluded));
    };
    // Vectors pass by reference only (SFloats).
    const auto matches = [&](std::uint32_t x, SLaneMask& m) {
        SFloats v;
        std::memcpy(&v, row + x, sizeof v);
        m = v == value;
    };
    const auto firstIn = [&](std::uint32_t x) -> std::int32_t {
        for (std::uint32_t j = x; j < x + 8; ++j)
            if (row[j] == value && kept(j))
                return static_cast<std::int32_t>(j);
        return -1;
    };
    std::uint32_t x = 0;
    for (; x + 64 <= end; x += 64) {
        SLaneMask m[8];
        for (int k = 0; k < 8; ++k)
            matches(x + 8 * k, m[k]);
        const SLaneMask any = ((m[0] | m[1]) | (m[2] | m[3])) | ((m[4] | m[5]) | (m[6] | m[7]));
        if (!AnyLane(any))
            continue;
        for (std::uint32_t block = x; block < x + 64; block += 8) {
            const std::int32_t at = firstIn(block);
            if (at >= 0)
                return at;
        }
    }
    for (; x < end; x += 8) {
        const std::int32_t at = firstIn(x);
        if (at >= 0)
            return at;
    }
    return -1;
}

// Takes into extreme the walk's answer over the first end samples, given the least (kBelow) or
// the greatest value reached by any of them from the extreme's value made a float: the walk
// replaces only on a value strictly beyond, so where that value lies beyond the start, the
// first sample equal to it (zeros of both signs are equal) is where the walk took it, and
// nothing after replaced it.
template <bool kMasked, bool kStatus, bool kKept, bool kBelow>
[[gnu::always_inline]] inline void TakeReached(SRowExtreme& extreme, float reached, float start,
                                               const float* row, const std::uint8_t* mask,
                                               const std::uint8_t* status, std::uint32_t end) {
    if (!(kBelow ? reached < start : reached > start))
        return;
    const std::int32_t x = FirstEqual<kMasked, kStatus, kKept>(row, mask, status, end, reached);
    if (x < 0)
        return;
    if (kBelow)
        extreme.Take(double(row[x]), x, kLess);
    else
        extreme.Take(double(row[x]), x, kGreater);
}

// The three sums of a float run by the lane rule, given the lanes of its whole eights below x
// (lanes 0 to 3 and 4 to 7 of the values, the values less the shift and their squares): the
// samples from x to width go to their lanes one at a time, as in RunLaneSums, each where
// counts(i, v) says so, and the lanes then add up. The lanes go to memory for this, so that the
// loops before keep theirs in registers.
template <class Counts>
[[gnu::always_inline]] inline std::array<double, 3>
FinishLaneSums(const SDoubles& value0, const SDoubles& value1, const SDoubles& less0, const SDoubles& less1,
               const SDoubles& square0, const SDoubles& square1, const float* row, std::uint32_t x,
               std::uint32_t width, double shift, Counts counts) {
    double lanes[3][kSumLanes];
    std::memcpy(lanes[0], &value0, sizeof value0);
    std::memcpy(lanes[0] + 4, &value1, sizeof value1);
    std::memcpy(lanes[1], &less0, sizeof less0);
    std::memcpy(lanes[1] + 4, &less1, sizeof less1);
    std::memcpy(lanes[2], &square0, sizeof square0);
    std::memcpy(lanes[2] + 4, &square1, sizeof square1);
    for (std::uint32_t i = x; i < width; ++i) {
        const double v = double(row[i]);
        const STerms t = PixelTerms(v, counts(i, v), shift);
        for (int q = 0; q < 3; ++q)
            lanes[q][i % kSumLanes] += t.x[q];
    }
    std::array<double, 3> sums;
    for (int q = 0; q < 3; ++q) {
        const double* l = lanes[q];
        sums[q] = ((l[0] + l[1]) + (l[2] + l[3])) + ((l[4] + l[5]) + (l[6] + l[7]));
    }
    return sums;
}

// The figures of float samples, eight at a time, folded into figures. Answers how many samples it
// took, a multiple of eight. The status lanes are built element by element from memory, the form the
// compiler turns into one widening load. The lanes keep only the extremes' values, by the walk's
// comparisons (an excluded pixel enters the plain extremes as an infinity, which never replaces
// one, and a NaN never replaces); where a row reaches beyond where it started, the first sample
// of the value reached is looked for after the loop, a cheaper pass than the loop. The loop then
// carries one operation per extreme from sample to sample, and its registers hold its figures
// (with the first x of each extreme kept in lanes as well they did not, and the loop waited on
// the stack every step). With kMasked only the samples whose mask byte is non-zero take part: the
// others enter every extreme as an infinity and count nowhere, and the same pass takes the lane
// sums of all width samples by the shift, as RunLaneSums<kMasked, kStatus> takes them: the
// same terms into the same lanes in the same order, the rest after the whole eights one by one.
constexpr std::uint32_t kColumnBlock = 1u << 15;

template <bool kMasked, bool kStatus>
[[gnu::always_inline]] inline std::uint32_t
FloatRowFiguresBody(const float* row, const std::uint8_t* mask, const std::uint8_t* status,
                    std::uint32_t width, SRowFigures& figures, double shift = 0.0,
                    std::array<double, 3>* sums = nullptr) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const SLaneMask none = SLaneMask{} - 1;
    const float rawMinStart = static_cast<float>(figures.rawMin.value);
    const float rawMaxStart = static_cast<float>(figures.rawMax.value);
    const float minStart = static_cast<float>(figures.min.value);
    const float maxStart = static_cast<float>(figures.max.value);
    SFloats rawMin = SFloats{} + rawMinStart, rawMax = SFloats{} + rawMaxStart;
    SFloats min = SFloats{} + minStart, max = SFloats{} + maxStart;
    // Minus the number of counted samples, per lane.
    SLaneMask counted = {};
    // The sums' lanes 0 to 3 and 4 to 7 of the values, the values less the shift and their squares.
    SDoubles value0 = {}, value1 = {}, less0 = {}, less1 = {}, square0 = {}, square1 = {};
    const SDoubles zero = {};
    // With kMasked, per lane of a block of kColumnBlock samples: minus the number of samples in the
    // mask so far, and the sum of that after each step. A sample in the mask at step i of n adds
    // n - i to the latter, so the steps of the lane's samples add up to n times their count less
    // it, without a column in a register; the sums stay far below 2^31.
    SLaneMask inside = {}, running = {};
    std::uint32_t blockStart = 0;
    const auto foldColumns = [&](std::uint32_t end) {
        const std::uint64_t steps = (end - blockStart) / 8;
        std::uint64_t count = 0, columns = 0;
        for (int l = 0; l < 8; ++l) {
            const std::uint64_t n = std::uint64_t(-std::int64_t(inside[l]));
            const std::uint64_t stepSum = steps * n - std::uint64_t(-std::int64_t(running[l]));
            count += n;
            columns += (blockStart + std::uint64_t(l)) * n + 8 * stepSum;
        }
        figures.inside += count;
        figures.columns += columns;
        inside = running = SLaneMask{};
        blockStart = end;
    };
    std::uint32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        SFloats v;
        std::memcpy(&v, row + x, sizeof v);
        SLaneMask kept = none;
        if constexpr (kMasked) {
            if (x - blockStart == kColumnBlock)
                foldColumns(x);
            const std::uint8_t* m = mask + x;
            const SLaneMask in = SLaneMask{m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7]} != 0;
            kept = in;
            inside += in;
            running += inside;
            const SFloats rawLow = in ? v : kInf, rawHigh = in ? v : -kInf;
            rawMin = rawLow < rawMin ? rawLow : rawMin;
            rawMax = rawHigh > rawMax ? rawHigh : rawMax;
        } else {
            rawMin = v < rawMin ? v : rawMin;
            rawMax = v > rawMax ? v : rawMax;
        }
        if constexpr (kStatus) {
            const std::uint8_t* s = status + x;
            const SLaneMask bytes = {s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]};
            kept &= (bytes & kStatusExcluded) == 0;
        }
        const SFloats low = kept ? v : kInf, high = kept ? v : -kInf;
        min = low < min ? low : min;
        max = high > max ? high : max;
        const SLaneMask plain = kept & (v == v);
        counted += plain;
        if constexpr (kMasked) {
            // A sample adds its terms where it counts, else +0, as RunLaneSums takes it.
            const SLongs in0 = {plain[0], plain[1], plain[2], plain[3]};
            const SLongs in1 = {plain[4], plain[5], plain[6], plain[7]};
            SDoubles a, b;
            LoadDoubles(row + x, a);
            LoadDoubles(row + x + 4, b);
            const SDoubles da = a - shift, db = b - shift;
            value0 += in0 ? a : zero;
            less0 += in0 ? da : zero;
            square0 += in0 ? da * da : zero;
            value1 += in1 ? b : zero;
            less1 += in1 ? db : zero;
            square1 += in1 ? db * db : zero;
        }
    }
    float reached[4] = {rawMinStart, rawMaxStart, minStart, maxStart};
    std::int64_t lanes = 0;
    for (int l = 0; l < 8; ++l) {
        reached[0] = rawMin[l] < reached[0] ? rawMin[l] : reached[0];
        reached[1] = rawMax[l] > reached[1] ? rawMax[l] : reached[1];
        reached[2] = min[l] < reached[2] ? min[l] : reached[2];
        reached[3] = max[l] > reached[3] ? max[l] : reached[3];
        lanes -= counted[l];
    }
    TakeReached<kMasked, kStatus, false, true>(figures.rawMin, reached[0], rawMinStart, row, mask, status, x);
    TakeReached<kMasked, kStatus, false, false>(figures.rawMax, reached[1], rawMaxStart, row, mask, status,
                                                x);
    TakeReached<kMasked, kStatus, true, true>(figures.min, reached[2], minStart, row, mask, status, x);
    TakeReached<kMasked, kStatus, true, false>(figures.max, reached[3], maxStart, row, mask, status, x);
    figures.plain += std::uint64_t(lanes);
    if constexpr (kMasked) {
        foldColumns(x);
        *sums = FinishLaneSums(
            value0, value1, less0, less1, square0, square1, row, x, width, shift,
            [&](std::uint32_t i, double v) { return Counted<kMasked, kStatus>(v, status, mask, i); });
    }
    return x;
}

// FloatPlainRowFiguresAndSums: the extremes of the row's samples in lanes, as FloatRowFiguresBody
// takes them without a mask or status, and the lane sums of RunLaneSums with kEvery, each eight
// samples loaded once for both. The extremes' lanes start from the infinities: a row reaches
// beyond a start exactly when its own extreme does, and the raw and the plain extreme, whatever
// their starts, then share the first x of that value. The sums' loop is bound by its additions,
// and the extremes take two operations beside them. The extremes go by blocks of kBlock samples:
// each lane keeps the first block that brought its extreme (a later block replaces only when
// strictly beyond), so the first sample of the row's extreme lies in the first of the blocks of
// the lanes that reached it, and the search for it reads that block alone.
constexpr std::uint32_t kBlock = 64;

template <bool kFma>
[[gnu::always_inline]] inline bool FloatPlainRowBody(const float* row, std::uint32_t width, double shift,
                                                     SRowFigures& figures, std::array<double, 3>& sums,
                                                     std::uint32_t& taken) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    SFloats low = SFloats{} + kInf, high = SFloats{} - kInf;
    // Per lane, the block that brought its extreme (-1 for none yet), and the block under way.
    SLaneMask lowAt = SLaneMask{} - 1, highAt = SLaneMask{} - 1, block = {};
    // Lanes 0 to 3 and 4 to 7 of the values, the values less the shift and their squares.
    SDoubles value0 = {}, value1 = {}, less0 = {}, less1 = {}, square0 = {}, square1 = {};
    const std::uint32_t whole = width / kSumLanes * kSumLanes;
    std::uint32_t x = 0;
    while (x < whole) {
        const std::uint32_t end = std::min(whole, x + kBlock);
        SFloats blockLow = SFloats{} + kInf, blockHigh = SFloats{} - kInf;
        for (; x < end; x += kSumLanes) {
            SFloats v;
            std::memcpy(&v, row + x, sizeof v);
            blockLow = v < blockLow ? v : blockLow;
            blockHigh = v > blockHigh ? v : blockHigh;
            SDoubles a, b;
            LoadDoubles(row + x, a);
            LoadDoubles(row + x + 4, b);
            // Five of the eight subtractions and additions go to the multiply-add units, which
            // also take the two multiplications: the two kinds of unit then share the work evenly.
            SDoubles da, db;
            Less<kFma>(da, a, shift);
            Less<kFma>(db, b, shift);
            Add<kFma>(value0, a);
            Add<kFma>(less0, da);
            square0 += da * da;
            Add<kFma>(value1, b);
            less1 += db;
            square1 += db * db;
        }
        const SLaneMask lower = blockLow<low, higher = blockHigh> high;
        lowAt = lower ? block : lowAt;
        low = lower ? blockLow : low;
        highAt = higher ? block : highAt;
        high = higher ? blockHigh : high;
        block += 1;
    }
    // The rest of the row goes to its lanes one sample at a time, as in RunLaneSums, every sample
    // taken as it is: a NaN among them makes the sums NaN as well.
    const std::array<double, 3> rowSums =
        FinishLaneSums(value0, value1, less0, less1, square0, square1, row, x, width, shift,
                       [](std::uint32_t, double) { return true; });
    // Only a NaN sample, or infinities of both signs in one lane, make the values' sum NaN.
    if (rowSums[0] != rowSums[0])
        return false;
    const auto takeFirst = [&](const SFloats& lanesReached, const SLaneMask& at, SRowExtreme& raw,
                               SRowExtreme& plain, auto better) {
        float reached = lanesReached[0];
        for (int l = 1; l < 8; ++l)
            reached = better(lanesReached[l], reached) ? lanesReached[l] : reached;
        const bool beyondRaw = better(reached, static_cast<float>(raw.value));
        const bool beyondPlain = better(reached, static_cast<float>(plain.value));
        if (!beyondRaw && !beyondPlain)
            return;
        std::int32_t first = -1;
        for (int l = 0; l < 8; ++l) {
            if (lanesReached[l] == reached && (first < 0 || at[l] < first))
                first = at[l];
        }
        const std::uint32_t from = std::uint32_t(first) * kBlock;
        const std::int32_t in = FirstEqual<false, false, false>(
            row + from, nullptr, nullptr, std::min(whole, from + kBlock) - from, reached);
        if (in < 0)
            return;
        const std::int32_t found = std::int32_t(from) + in;
        if (beyondRaw)
            raw.Take(double(row[found]), found, better);
        if (beyondPlain)
            plain.Take(double(row[found]), found, better);
    };
    takeFirst(low, lowAt, figures.rawMin, figures.min, kLess);
    takeFirst(high, highAt, figures.rawMax, figures.max, kGreater);
    figures.plain += x;
    sums = rowSums;
    taken = x;
    return true;
}

#if defined(__x86_64__) || defined(__i386__)
// FloatBandRowWide's loop: the comparisons' lane masks narrowed to bytes in the samples' order.
[[gnu::target("avx2")]] std::uint32_t FloatBandRowAvx2(const float* samples, std::uint8_t* row,
                                                       std::uint32_t width, float low, float high,
                                                       std::uint8_t flip, std::uint8_t& any) {
    const __m256 lows = _mm256_set1_ps(low), highs = _mm256_set1_ps(high);
    const __m256i ones = _mm256_set1_epi8(1), flips = _mm256_set1_epi8(char(flip));
    __m256i anyBytes = _mm256_setzero_si256();
    std::uint32_t x = 0;
    for (; x + 32 <= width; x += 32) {
        __m256i inside[4];
        for (int q = 0; q < 4; ++q) {
            const __m256 v = _mm256_loadu_ps(samples + x + 8 * q);
            inside[q] = _mm256_castps_si256(
                _mm256_and_ps(_mm256_cmp_ps(v, lows, _CMP_GE_OQ), _mm256_cmp_ps(v, highs, _CMP_LE_OQ)));
        }
        const __m256i marked = _mm256_xor_si256(_mm256_and_si256(tyx::MaskBytes(inside), ones), flips);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), marked);
        anyBytes = _mm256_or_si256(anyBytes, marked);
    }
    if (!_mm256_testz_si256(anyBytes, anyBytes))
        any = 1;
    return x;
}
#endif

// RowShape's bytes from x on, one at a time.
template <bool kMasked, bool kStatus>
[[gnu::always_inline]] inline ERowShape RowShapeRest(const std::uint8_t* mask, const std::uint8_t* status,
                                                     std::uint32_t x, std::uint32_t width, bool excluding) {
    for (; x < width; ++x) {
        if (kMasked && !mask[x])
            return ERowShape::Cut;
        if (kStatus && (status[x] & kStatusExcluded))
            excluding = true;
    }
    return excluding ? ERowShape::WholeExcluding : ERowShape::Whole;
}

#if defined(__x86_64__) || defined(__i386__)
// 32 bytes from p.
[[gnu::target("avx2")]] inline __m256i Load32(const std::uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Whether any of 32 bytes is 0.
[[gnu::target("avx2")]] inline bool AnyZeroByte(__m256i bytes) {
    return _mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_setzero_si256())) != 0;
}

// RowShape 128 bytes to a test (the least of the mask bytes, 0 where one is 0, and the OR of the
// status bytes), then 32 at a time.
template <bool kMasked, bool kStatus>
[[gnu::target("avx2")]] ERowShape RowShapeAvx2(const std::uint8_t* mask, const std::uint8_t* status,
                                               std::uint32_t width) {
    __m256i flags = _mm256_setzero_si256();
    std::uint32_t x = 0;
    for (; x + 128 <= width; x += 128) {
        if constexpr (kMasked) {
            const __m256i least =
                _mm256_min_epu8(_mm256_min_epu8(Load32(mask + x), Load32(mask + x + 32)),
                                _mm256_min_epu8(Load32(mask + x + 64), Load32(mask + x + 96)));
            if (AnyZeroByte(least))
                return ERowShape::Cut;
        }
        if constexpr (kStatus) {
            const __m256i low = _mm256_or_si256(Load32(status + x), Load32(status + x + 32));
            const __m256i high = _mm256_or_si256(Load32(status + x + 64), Load32(status + x + 96));
            flags = _mm256_or_si256(flags, _mm256_or_si256(low, high));
        }
    }
    for (; x + 32 <= width; x += 32) {
        if (kMasked && AnyZeroByte(Load32(mask + x)))
            return ERowShape::Cut;
        if constexpr (kStatus)
            flags = _mm256_or_si256(flags, Load32(status + x));
    }
    const bool excluding = kStatus && !_mm256_testz_si256(flags, _mm256_set1_epi8(char(kStatusExcluded)));
    return RowShapeRest<kMasked, kStatus>(mask, status, x, width, excluding);
}
#endif

} // namespace

template <bool kMasked, bool kStatus>
ERowShape RowShape(const std::uint8_t* mask, const std::uint8_t* status, std::uint32_t width) {
    if constexpr (!kMasked && !kStatus)
        return ERowShape::Whole;
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx2 = HasAvx2();
    if (avx2)
        return RowShapeAvx2<kMasked, kStatus>(mask, status, width);
#endif
    if (kMasked && std::memchr(mask, 0, width))
        return ERowShape::Cut;
    return kStatus && (OrOfBytes(status, width) & kStatusExcluded) ? ERowShape::WholeExcluding
                                                                   : ERowShape::Whole;
}

template ERowShape RowShape<false, false>(const std::uint8_t*, const std::uint8_t*, std::uint32_t);
template ERowShape RowShape<false, true>(const std::uint8_t*, const std::uint8_t*, std::uint32_t);
template ERowShape RowShape<true, false>(const std::uint8_t*, const std::uint8_t*, std::uint32_t);
template ERowShape RowShape<true, true>(const std::uint8_t*, const std::uint8_t*, std::uint32_t);

std::uint32_t FloatBandRowWide(const float* samples, std::uint8_t* row, std::uint32_t width, float low,
                               float high, std::uint8_t flip, std::uint8_t& any) {
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx2 = HasAvx2();
    if (avx2)
        return FloatBandRowAvx2(samples, row, width, low, high, flip, any);
#endif
    return 0;
}

bool FloatPlainRowFiguresAndSums(const float* row, std::uint32_t width, double shift, SRowFigures& figures,
                                 std::array<double, 3>& sums, std::uint32_t& taken) {
    bool plain = false;
    RunOnWidestLanesWithFma([&](auto fma) __attribute__((always_inline)) {
        plain = FloatPlainRowBody<decltype(fma)::value>(row, width, shift, figures, sums, taken);
    });
    return plain;
}

template <bool kStatus>
std::uint32_t FloatRowFigures(const float* row, const std::uint8_t* status, std::uint32_t width,
                              SRowFigures& figures) {
    std::uint32_t taken = 0;
    RunOnWidestLanes([&]() __attribute__((always_inline)) {
        taken = FloatRowFiguresBody<false, kStatus>(row, nullptr, status, width, figures);
    });
    return taken;
}

template <bool kStatus>
std::uint32_t FloatMaskedRowFiguresAndSums(const float* row, const std::uint8_t* mask,
                                           const std::uint8_t* status, std::uint32_t width, double shift,
                                           SRowFigures& figures, std::array<double, 3>& sums) {
    std::uint32_t taken = 0;
    RunOnWidestLanes([&]() __attribute__((always_inline)) {
        taken = FloatRowFiguresBody<true, kStatus>(row, mask, status, width, figures, shift, &sums);
    });
    return taken;
}

template <bool kMasked, bool kStatus, bool kEvery, class Read>
std::array<double, 3> RunSums(const SRun& run, Read read, double shift) {
    std::array<double, 3> sums{};
    RunOnWidestLanes([&]() __attribute__((always_inline)) {
        sums = RunLaneSums<kMasked, kStatus, kEvery>(run, read, shift);
    });
    return sums;
}

#define TYX_REDUCE_LANES(kMasked, kStatus, kEvery, T)                                                        \
    template std::array<double, 3> RunSums<kMasked, kStatus, kEvery, SPlainReader<T>>(                       \
        const SRun&, SPlainReader<T>, double);
#define TYX_REDUCE_LANES_OF(T)                                                                               \
    TYX_REDUCE_LANES(false, false, false, T)                                                                 \
    TYX_REDUCE_LANES(false, true, false, T)                                                                  \
    TYX_REDUCE_LANES(true, false, false, T)                                                                  \
    TYX_REDUCE_LANES(true, true, false, T)                                                                   \
    TYX_REDUCE_LANES(false, false, true, T)
TYX_REDUCE_LANES_OF(float)
TYX_REDUCE_LANES_OF(double)
TYX_REDUCE_LANES_OF(std::uint16_t)
TYX_REDUCE_LANES_OF(std::int16_t)
#undef TYX_REDUCE_LANES_OF
#undef TYX_REDUCE_LANES

template std::uint32_t FloatRowFigures<false>(const float*, const std::uint8_t*, std::uint32_t, SRowFigures&);
template std::uint32_t FloatRowFigures<true>(const float*, const std::uint8_t*, std::uint32_t, SRowFigures&);
template std::uint32_t FloatMaskedRowFiguresAndSums<false>(const float*, const std::uint8_t*,
                                                           const std::uint8_t*, std::uint32_t, double,
                                                           SRowFigures&, std::array<double, 3>&);
template std::uint32_t FloatMaskedRowFiguresAndSums<true>(const float*, const std::uint8_t*,
                                                          const std::uint8_t*, std::uint32_t, double,
                                                          SRowFigures&, std::array<double, 3>&);

} // namespace tyx::reduce::detail

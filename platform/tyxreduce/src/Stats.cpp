// Region statistics, isotherm masks and listed-pixel copies.
#include "tyx/reduce/Stats.h"

#include "StatsLanes.h"
#include "SumTerms.h"
#include "TypedDispatch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tyx::reduce {

namespace {

using detail::FloatRowFigures;
using detail::RunOf;
using detail::SFrame;
using detail::SRowExtreme;
using detail::SRowFigures;

// The first x at or after from whose mask byte is non-zero, or width. Runs of zero bytes (the
// outside of a sparse region) are passed over many at a time.
[[gnu::always_inline]] inline std::uint32_t NextInMask(const std::uint8_t* row, std::uint32_t from,
                                                       std::uint32_t width) {
    std::uint32_t x = from;
    if (x < width && row[x])
        return x;
        // Long runs (the rows outside a region) go 32 bytes at a time, in registers.
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; x + 32 <= width; x += 32) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + 16));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(low, high), zero)) != 0xFFFF)
            break;
    }
#else
    for (; x + 32 <= width; x += 32) {
        std::uint64_t words[4];
        std::memcpy(words, row + x, sizeof words);
        if (words[0] | words[1] | words[2] | words[3])
            break;
    }
#endif
    for (; x + 8 <= width; x += 8) {
        std::uint64_t word;
        std::memcpy(&word, row + x, sizeof word);
        if (word)
            break;
    }
    while (x < width && !row[x])
        ++x;
    return x;
}

// One past the last x before end whose mask byte is non-zero, or 0. Runs of zero bytes (the
// outside of a region to the right of it) are passed over a word at a time.
[[gnu::always_inline]] inline std::uint32_t EndOfMask(const std::uint8_t* row, std::uint32_t end) {
    std::uint32_t x = end;
    for (; x >= 8; x -= 8) {
        std::uint64_t word;
        std::memcpy(&word, row + x - 8, sizeof word);
        if (word)
            break;
    }
    while (x > 0 && !row[x - 1])
        --x;
    return x;
}

// The plain extremes: the first minimum and maximum in row order, with their pixels.
struct SPlainExtremes {
    double min = 0, max = 0;
    SPoint minPos{-1, -1}, maxPos{-1, -1};

    void Take(std::int32_t x, std::int32_t y, double v) {
        if (v < min) {
            min = v;
            minPos = SPoint(x, y);
        }
        if (v > max) {
            max = v;
            maxPos = SPoint(x, y);
        }
    }
};

// The columns [first, end) of a row that hold its region pixels, first == end for none.
struct SSpan {
    std::uint32_t first = 0, end = 0;
};

// Gathers the figures but the sums pixel by pixel in one pass: the extremes with the first pixel
// of each, the box, the counts and the coordinate sums. The three sums come apart, by the lane
// order of SumTerms.h, from the shift this finds: the first plain value, which keeps the deviation
// accurate for values far from zero.
class CAccumulator {
public:
    // Takes one pixel of the region. With kSeeded the caller knows the figures already hold a
    // plain pixel (Seeded()), so the first-pixel cases drop out of the per-pixel work.
    template <bool kSeeded = false> void Add(std::int32_t x, std::int32_t y, double v, bool excluded) {
        if (!kSeeded && m_raw == 0) {
            m_rawMin = m_rawMax = v;
            m_left = m_right = x;
            m_top = m_bottom = y;
        } else {
            if (v < m_rawMin)
                m_rawMin = v;
            if (v > m_rawMax)
                m_rawMax = v;
            m_left = x < m_left ? x : m_left;
            m_right = x > m_right ? x : m_right;
            m_top = y < m_top ? y : m_top;
            m_bottom = y > m_bottom ? y : m_bottom;
        }
        ++m_raw;
        m_sumX += x;
        m_sumY += y;
        if (excluded || std::isnan(v))
            return;
        if (!kSeeded && m_plain == 0) {
            // The first plain pixel seeds the extremes; taking it then changes neither.
            m_shift = v;
            m_fig.min = m_fig.max = v;
            m_fig.minPos = m_fig.maxPos = SPoint(x, y);
        }
        m_fig.Take(x, y, v);
        ++m_plain;
    }

    // True once a plain pixel was taken (and so a pixel of the region).
    bool Seeded() const { return m_plain != 0; }

    // Takes the pixel count, the plain count and the coordinate sums back to those of before,
    // keeping the figures: the pixels taken since are then taken again by a seeded row step.
    void CountFrom(const CAccumulator& before) {
        m_raw = before.m_raw;
        m_plain = before.m_plain;
        m_sumX = before.m_sumX;
        m_sumY = before.m_sumY;
    }

    // Takes the pixels of row y whose mask byte is non-zero, a row the mask cuts, once the figures
    // are seeded, and answers the columns they lie in. The figures live in locals for the pixel
    // loop; the box, the pixel count and the coordinate sums are gathered per row, which gives the
    // same integers as per pixel. A float row also gets its lane sums by the shift in the same
    // pass (RowSums' of its columns), into sums; for other samples the caller takes the sums.
    template <bool kStatus, class Read>
    [[gnu::always_inline]] SSpan AddSeededPartRow(const void* data, Read read, std::size_t rowStart,
                                                  std::uint32_t width, std::int32_t y,
                                                  const std::uint8_t* maskRow, const std::uint8_t* statusRow,
                                                  double shift, std::array<double, 3>& sums) {
        std::uint32_t x = NextInMask(maskRow, 0, width);
        if (x >= width)
            return {};
        const std::int32_t first = static_cast<std::int32_t>(x);
        std::int32_t last = first;
        std::uint64_t raw = 0, plain = 0;
        std::int64_t sumX = 0;
        double rawMin = m_rawMin, rawMax = m_rawMax;
        SPlainExtremes fig = m_fig;
        if constexpr (std::is_same_v<Read, detail::SPlainReader<float>>) {
            // Float rows take the whole eights from the first region pixel's eight to the last
            // region pixel in lanes, as AddSeededWholeRow takes a whole row, with the lane sums of
            // the run from that eight to the last region pixel, which also counts the run's region
            // pixels and adds up their columns; the rest goes pixel by pixel.
            const std::uint32_t from = x / 8 * 8;
            const std::uint32_t span = EndOfMask(maskRow, width) - from;
            const auto at = [&](std::int32_t lane) {
                return read(data, rowStart + from + std::uint32_t(lane));
            };
            SRowFigures lanes;
            lanes.rawMin.value = rawMin;
            lanes.rawMax.value = rawMax;
            lanes.min.value = fig.min;
            lanes.max.value = fig.max;
            const std::uint32_t taken =
                from + detail::FloatMaskedRowFiguresAndSums<kStatus>(
                           static_cast<const float*>(data) + rowStart + from, maskRow + from,
                           kStatus ? statusRow + from : nullptr, span, shift, lanes, sums);
            if (lanes.rawMin.at >= 0)
                rawMin = at(lanes.rawMin.at);
            if (lanes.rawMax.at >= 0)
                rawMax = at(lanes.rawMax.at);
            if (lanes.min.at >= 0) {
                fig.min = at(lanes.min.at);
                fig.minPos = SPoint(std::int32_t(from) + lanes.min.at, y);
            }
            if (lanes.max.at >= 0) {
                fig.max = at(lanes.max.at);
                fig.maxPos = SPoint(std::int32_t(from) + lanes.max.at, y);
            }
            plain += lanes.plain;
            raw += lanes.inside;
            sumX += std::int64_t(lanes.columns + lanes.inside * from);
            if (x < taken) {
                // The mask byte at x is set, so the last set one before taken lies at or after it.
                last = static_cast<std::int32_t>(EndOfMask(maskRow, taken)) - 1;
                x = NextInMask(maskRow, taken, width);
            }
        }
        for (; x < width; x = NextInMask(maskRow, x + 1, width)) {
            const std::int32_t xi = static_cast<std::int32_t>(x);
            const double v = read(data, rowStart + x);
            if (v < rawMin)
                rawMin = v;
            if (v > rawMax)
                rawMax = v;
            last = xi;
            ++raw;
            sumX += xi;
            if ((kStatus && (statusRow[x] & kStatusExcluded)) || std::isnan(v))
                continue;
            fig.Take(xi, y, v);
            ++plain;
        }
        m_fig = fig;
        m_rawMin = rawMin;
        m_rawMax = rawMax;
        m_left = first < m_left ? first : m_left;
        m_right = last > m_right ? last : m_right;
        m_top = y < m_top ? y : m_top;
        m_bottom = y > m_bottom ? y : m_bottom;
        m_raw += raw;
        m_plain += plain;
        m_sumX += sumX;
        m_sumY += std::int64_t(y) * std::int64_t(raw);
        return {std::uint32_t(first), std::uint32_t(last) + 1};
    }

    // Takes the pixels of row y, every one of which lies in the region, once the figures are
    // seeded, without branches. It finds the row's extremes, eight float pixels at a time, with
    // the first x that reached each, the pixel the one-by-one walk keeps: ties never replace, so
    // among equal values (zeros of both signs alike) the first wins, and an excluded pixel enters
    // the plain extremes as an infinity, which never replaces one. Answers whether every pixel of
    // the row is plain (kept and not NaN). A float row walked without status whose pixels are all
    // plain also gets its lane sums by the shift in the same pass: they go to sums and summed is
    // set. Otherwise summed is cleared and the caller takes the sums.
    template <bool kStatus, class Read>
    [[gnu::always_inline]] bool AddSeededWholeRow(const void* data, Read read, std::size_t rowStart,
                                                  std::uint32_t width, std::int32_t y,
                                                  const std::uint8_t* statusRow, double shift,
                                                  std::array<double, 3>& sums, bool& summed) {
        constexpr double kInf = std::numeric_limits<double>::infinity();
        const auto kept = [&](std::uint32_t x) { return !kStatus || !(statusRow[x] & kStatusExcluded); };
        const auto at = [&](std::uint32_t x) { return read(data, rowStart + x); };
        constexpr bool kFloat = std::is_same_v<Read, detail::SPlainReader<float>>;
        SRowFigures row;
        row.rawMin.value = m_rawMin;
        row.rawMax.value = m_rawMax;
        row.min.value = m_fig.min;
        row.max.value = m_fig.max;
        std::uint32_t x = 0;
        summed = false;
        if constexpr (kFloat) {
            const float* samples = static_cast<const float*>(data) + rowStart;
            if constexpr (!kStatus)
                summed = detail::FloatPlainRowFiguresAndSums(samples, width, shift, row, sums, x);
            if (!summed)
                x = FloatRowFigures<kStatus>(samples, statusRow, width, row);
        }
        for (; x < width; ++x) {
            const double v = at(x);
            const std::int32_t xi = static_cast<std::int32_t>(x);
            const auto take = [&](SRowExtreme& e, double value, bool better) {
                e.value = better ? value : e.value;
                e.at = better ? xi : e.at;
            };
            take(row.rawMin, v, v < row.rawMin.value);
            take(row.rawMax, v, v > row.rawMax.value);
            const double low = kept(x) ? v : kInf, high = kept(x) ? v : -kInf;
            take(row.min, low, low < row.min.value);
            take(row.max, high, high > row.max.value);
            row.plain += kept(x) && v == v ? 1 : 0;
        }
        // The value kept is the one of the first pixel that reached it (of either zero's sign).
        if (row.rawMin.at >= 0)
            m_rawMin = at(std::uint32_t(row.rawMin.at));
        if (row.rawMax.at >= 0)
            m_rawMax = at(std::uint32_t(row.rawMax.at));
        if (row.min.at >= 0) {
            m_fig.min = at(std::uint32_t(row.min.at));
            m_fig.minPos = SPoint(row.min.at, y);
        }
        if (row.max.at >= 0) {
            m_fig.max = at(std::uint32_t(row.max.at));
            m_fig.maxPos = SPoint(row.max.at, y);
        }

        const std::int32_t last = static_cast<std::int32_t>(width) - 1;
        m_left = 0;
        m_right = last > m_right ? last : m_right;
        m_top = y < m_top ? y : m_top;
        m_bottom = y > m_bottom ? y : m_bottom;
        m_raw += width;
        m_plain += row.plain;
        m_sumX += std::int64_t(width) * (std::int64_t(width) - 1) / 2;
        m_sumY += std::int64_t(y) * std::int64_t(width);
        return row.plain == width;
    }

    // A copy of these seeded figures for a part of the later rows: the same extremes, box and
    // shift, with no pixels counted yet.
    CAccumulator PartStart() const {
        CAccumulator part = *this;
        part.m_raw = part.m_plain = 0;
        part.m_sumX = part.m_sumY = 0;
        return part;
    }

    // Takes what a part of the later rows gathered, parts taken in row order: an extreme replaces
    // only when strictly beyond, as in the walk over every row, so the first pixel of each extreme
    // in row order is kept.
    void MergeRest(const CAccumulator& part) {
        if (part.m_rawMin < m_rawMin)
            m_rawMin = part.m_rawMin;
        if (part.m_rawMax > m_rawMax)
            m_rawMax = part.m_rawMax;
        if (part.m_fig.min < m_fig.min) {
            m_fig.min = part.m_fig.min;
            m_fig.minPos = part.m_fig.minPos;
        }
        if (part.m_fig.max > m_fig.max) {
            m_fig.max = part.m_fig.max;
            m_fig.maxPos = part.m_fig.maxPos;
        }
        m_left = part.m_left < m_left ? part.m_left : m_left;
        m_right = part.m_right > m_right ? part.m_right : m_right;
        m_top = part.m_top < m_top ? part.m_top : m_top;
        m_bottom = part.m_bottom > m_bottom ? part.m_bottom : m_bottom;
        m_raw += part.m_raw;
        m_plain += part.m_plain;
        m_sumX += part.m_sumX;
        m_sumY += part.m_sumY;
    }

    // The three sums (values, values less the shift, their squares) and the shift.
    void SetSums(const std::array<double, 3>& sums) { m_sums = sums; }
    double Shift() const { return m_shift; }

    // The centre pixel the caller should look up, or false for an empty region.
    bool Centre(std::int32_t& x, std::int32_t& y) const {
        if (m_raw == 0)
            return false;
        x = static_cast<std::int32_t>(std::floor(double(m_sumX) / double(m_raw) + 0.5));
        y = static_cast<std::int32_t>(std::floor(double(m_sumY) / double(m_raw) + 0.5));
        return true;
    }

    bool Finish(CStats& stats) const {
        // Callers' fields survive.
        const double area = stats.area, length = stats.length, intensity = stats.intensity;
        const double pixelArea = stats.pixelArea;
        const bool fovValid = stats.fovValid;
        stats.Clear();
        stats.area = area;
        stats.length = length;
        stats.intensity = intensity;
        stats.pixelArea = pixelArea;
        stats.fovValid = fovValid;
        if (m_raw == 0)
            return false;
        stats.numRawPixels = static_cast<std::uint32_t>(m_raw);
        stats.rawMinValue = m_rawMin;
        stats.rawMaxValue = m_rawMax;
        stats.left = m_left;
        stats.top = m_top;
        stats.right = m_right;
        stats.bottom = m_bottom;
        stats.lineExtent[0] = m_right - m_left + 1;
        stats.lineExtent[1] = m_bottom - m_top + 1;
        stats.numPixels = static_cast<std::uint32_t>(m_plain);
        if (m_plain) {
            const double n = double(m_plain);
            stats.sum = m_sums[0];
            stats.mean = m_sums[0] / n;
            const double meanD = m_sums[1] / n;
            const double variance = m_sums[2] / n - meanD * meanD;
            stats.stdDev = variance > 0.0 ? std::sqrt(variance) : 0.0;
            stats.minValue = m_fig.min;
            stats.maxValue = m_fig.max;
            stats.minPos = m_fig.minPos;
            stats.maxPos = m_fig.maxPos;
        }
        return true;
    }

private:
    std::uint64_t m_raw = 0, m_plain = 0;
    double m_rawMin = 0, m_rawMax = 0, m_shift = 0;
    SPlainExtremes m_fig;
    std::array<double, 3> m_sums{};
    std::int64_t m_sumX = 0, m_sumY = 0;
    std::int32_t m_left = -1, m_top = -1, m_right = -1, m_bottom = -1;
};

void ClearKeepingCallers(CStats& stats) {
    CAccumulator().Finish(stats);
}

// The later rows (after the seeding one) go out in up to kParts parts of rows as even as whole
// rows make them, each of at least kPartPixels pixels (or one row). The parts are shared out over
// the threads in even contiguous runs, so a count that many thread counts divide (1, 2, 3, 5, 6,
// 10, 15, 30) gives every thread the same share of the rows, and others (4, 8, 16) nearly so;
// fewer, larger parts left threads idle while others took two. Each part costs a little beside
// its rows (its first rows look again for the extremes they reach beyond the seeding figures, and
// its figures merge afterwards), which on one thread is all a part adds, so parts stay few.
constexpr std::uint32_t kParts = 30;
constexpr std::uint32_t kPartPixels = 4096;

// How many parts rows later rows of width pixels go out in (at least one).
std::uint32_t PartCount(std::uint32_t rows, std::uint32_t width) {
    const std::uint32_t least = width >= kPartPixels ? 1 : kPartPixels / width;
    return std::clamp(rows / least, std::uint32_t(1), kParts);
}

// The lane sums of columns [span.first, span.end) of row r, from the lane boundary at or before
// the span's first column: the columns before it lie outside the region and add +0. kEvery as for
// RunLaneSums.
template <bool kMasked, bool kStatus, bool kEvery = false, class Read>
std::array<double, 3> RowSums(const SFrame& f, Read read, std::uint32_t r, SSpan span, double shift) {
    const std::uint32_t from = span.first / detail::kSumLanes * detail::kSumLanes;
    const detail::SRun run = RunOf<kMasked, kStatus>(f, r, from, span.end - from);
    if constexpr (detail::kWideSums<Read>)
        return detail::RunSums<kMasked, kStatus, kEvery>(run, read, shift);
    else
        return detail::RunLaneSums<kMasked, kStatus, kEvery>(run, read, shift);
}

// Takes the region pixels of the frame in row order: the general step walks the rows up to the
// pixel that brings the first plain one, and the seeding row is then taken again whole by the
// seeded row step, from the counts it started with, as are the rows after it. A seeded step lets
// no pixel already taken replace an extreme (it replaces only on a value strictly beyond), so
// taking the pixels up to the seeding one twice changes no figure but the counts, which start
// again. With parts, the rows after the seeding one are shared out over bands of rows, merged in
// row order afterwards; the figures come out the same as by the one walk. Each row's lane sums
// are taken as soon as its pixels are, while they are in the cache, and the rows' sums are added
// in row order at the end. With a mask, rows before firstRow and from endRow on hold no mask byte
// but 0, and the walk goes over the rows between alone.
template <bool kMasked, bool kStatus, class Read>
void GatherFrame(const SFrame& f, Read read, CAccumulator& acc, const FStatsParts& parts,
                 std::uint32_t firstRow, std::uint32_t endRow) {
    std::uint32_t y = 0;
    if (kMasked && firstRow != 0)
        y = std::min(firstRow, f.height);
    const std::uint32_t end = kMasked ? std::min(endRow, f.height) : f.height;
    bool seeded = false;
    for (; y < end && !seeded; ++y) {
        const std::uint8_t* maskRow = kMasked ? f.mask + std::size_t(y) * f.maskStride : nullptr;
        const std::size_t rowStart = std::size_t(y) * f.width;
        const std::uint8_t* statusRow = kStatus ? f.status + rowStart : nullptr;
        const CAccumulator before = acc;
        // Runs of pixels outside the mask are passed over a word at a time.
        for (std::uint32_t x = kMasked ? NextInMask(maskRow, 0, f.width) : 0; x < f.width && !seeded;
             x = kMasked ? NextInMask(maskRow, x + 1, f.width) : x + 1) {
            acc.Add(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), read(f.data, rowStart + x),
                    kStatus && (statusRow[x] & kStatusExcluded));
            seeded = acc.Seeded();
        }
        if (seeded)
            acc.CountFrom(before);
    }
    // Without a plain pixel there is nothing to sum; rows before the seeding one hold none. The
    // seeding row is y - 1.
    if (!seeded)
        return;
    const double shift = acc.Shift();
    // The rows' sums and the parts' figures are the calling thread's, kept from frame to frame, so
    // that a frame of a size measured before allocates nothing. Each is named through a reference,
    // as a thread_local named in a loop's body would be that of the thread running the part. No
    // part calls this function again, and a crew loop's caller waits without taking other loops'
    // parts, so a thread never uses them twice at once.
    thread_local std::vector<std::array<double, 3>> keptRowSums;
    std::vector<std::array<double, 3>>& rowSums = keptRowSums;
    rowSums.assign(f.height, std::array<double, 3>{});
    // A row wholly in the region is walked as a row of a frame without a mask, and then, when its
    // status bytes exclude none of its pixels, as one without status: the figures and sums are
    // the same, and the loops read neither.
    const auto wholeRow = [&](auto withStatus, CAccumulator& a, std::uint32_t r) {
        constexpr bool kRowStatus = decltype(withStatus)::value;
        const std::size_t rowStart = std::size_t(r) * f.width;
        bool summed = false;
        const bool everyPlain = a.template AddSeededWholeRow<kRowStatus>(
            f.data, read, rowStart, f.width, static_cast<std::int32_t>(r),
            kRowStatus ? f.status + rowStart : nullptr, shift, rowSums[r], summed);
        if (summed)
            return;
        // A row of plain pixels alone adds every pixel's terms as they are.
        rowSums[r] = everyPlain ? RowSums<false, false, true>(f, read, r, SSpan{0, f.width}, shift)
                                : RowSums<false, kRowStatus>(f, read, r, SSpan{0, f.width}, shift);
    };
    // A row the mask cuts keeps both mask and status (a region's cut rows mostly hold a few
    // pixels, for which the status test would cost more than it saves).
    const auto seededRow = [&](CAccumulator& a, std::uint32_t r) {
        const std::size_t rowStart = std::size_t(r) * f.width;
        const std::uint8_t* statusRow = kStatus ? f.status + rowStart : nullptr;
        const std::uint8_t* maskRow = kMasked ? f.mask + std::size_t(r) * f.maskStride : nullptr;
        const detail::ERowShape shape = detail::RowShape<kMasked, kStatus>(maskRow, statusRow, f.width);
        if (kMasked && shape == detail::ERowShape::Cut) {
            const SSpan span = a.template AddSeededPartRow<kStatus>(f.data, read, rowStart, f.width,
                                                                    static_cast<std::int32_t>(r), maskRow,
                                                                    statusRow, shift, rowSums[r]);
            if constexpr (!std::is_same_v<Read, detail::SPlainReader<float>>)
                if (span.first < span.end)
                    rowSums[r] = RowSums<true, kStatus>(f, read, r, span, shift);
        } else if (kStatus && shape == detail::ERowShape::WholeExcluding) {
            wholeRow(std::bool_constant<kStatus>(), a, r);
        } else {
            wholeRow(std::false_type(), a, r);
        }
    };
    const auto seededRows = [&](CAccumulator& a, std::uint32_t from, std::uint32_t to) {
        for (std::uint32_t r = from; r < to; ++r)
            seededRow(a, r);
    };
    // The seeding row, from the counts it started with.
    seededRow(acc, y - 1);
    const std::uint32_t rows = end - y;
    const std::uint32_t restParts = PartCount(rows, f.width);
    if (!parts || restParts < 2) {
        seededRows(acc, y, end);
    } else {
        thread_local std::vector<CAccumulator> keptRest;
        std::vector<CAccumulator>& rest = keptRest;
        // At most kParts, whichever row brought the first plain pixel.
        rest.reserve(kParts);
        // Part q's first row.
        const auto first = [&](std::uint32_t q) {
            return y + std::uint32_t(std::uint64_t(rows) * q / restParts);
        };
        rest.assign(restParts, acc.PartStart());
        const auto body = [&](std::uint32_t q) { seededRows(rest[q], first(q), first(q + 1)); };
        // Handed over by reference, which the function wrapper holds without allocating.
        parts(restParts, std::cref(body));
        for (const CAccumulator& part : rest)
            acc.MergeRest(part);
    }
    std::array<double, 3> sums{};
    for (const std::array<double, 3>& row : rowSums)
        for (int q = 0; q < 3; ++q)
            sums[q] += row[q];
    acc.SetSums(sums);
}

} // namespace

bool GetStats(const STypedData& data, std::uint32_t width, std::uint32_t height, const std::uint8_t* mask,
              std::uint32_t maskStride, const std::uint8_t* status, CStats& stats, const FStatsParts& parts,
              std::uint32_t firstRow, std::uint32_t endRow) {
    if (!data.valid() || width == 0 || height == 0 || (mask && maskStride < width)) {
        ClearKeepingCallers(stats);
        return false;
    }
    bool ok = false;
    detail::DispatchSamples(data.type, [&](auto read) {
        const SFrame frame{data.data, width, height, mask, maskStride, status};
        CAccumulator acc;
        // One loop per combination of mask and status, so that no pixel asks about them.
        if (mask && status)
            GatherFrame<true, true>(frame, read, acc, parts, firstRow, endRow);
        else if (mask)
            GatherFrame<true, false>(frame, read, acc, parts, firstRow, endRow);
        else if (status)
            GatherFrame<false, true>(frame, read, acc, parts, 0, height);
        else
            GatherFrame<false, false>(frame, read, acc, parts, 0, height);
        ok = acc.Finish(stats);
        std::int32_t cx = 0, cy = 0;
        if (ok && acc.Centre(cx, cy)) {
            stats.centerX = static_cast<float>(cx);
            stats.centerY = static_cast<float>(cy);
            const bool inside = !mask || mask[std::size_t(cy) * maskStride + std::uint32_t(cx)];
            stats.centerValid = inside ? 1 : 0;
            if (inside)
                stats.centerValue = read(data.data, std::size_t(cy) * width + std::uint32_t(cx));
        }
    });
    return ok;
}

bool GetStats(const STypedData& values, const std::uint8_t* valueStatus, const std::uint32_t* indices,
              std::uint32_t count, const std::uint8_t* frameStatus, std::uint32_t width, std::uint32_t height,
              CStats& stats) {
    const std::uint64_t pixels = std::uint64_t(width) * height;
    if (!values.valid() || !indices || pixels == 0) {
        ClearKeepingCallers(stats);
        return false;
    }
    bool ok = false;
    detail::DispatchSamples(values.type, [&](auto read) {
        CAccumulator acc;
        const auto excludedAt = [&](std::uint32_t i, std::uint32_t index) {
            return (valueStatus && (valueStatus[i] & kStatusExcluded)) ||
                   (frameStatus && (frameStatus[index] & kStatusExcluded));
        };
        // The general step until the first plain sample seeds the figures, then the seeded one.
        const auto take = [&](auto seeded, CAccumulator& a, std::uint32_t i) {
            const std::uint32_t index = indices[i];
            if (index >= pixels)
                return;
            a.template Add<decltype(seeded)::value>(static_cast<std::int32_t>(index % width),
                                                    static_cast<std::int32_t>(index / width),
                                                    read(values.data, i), excludedAt(i, index));
        };
        std::uint32_t i = 0;
        for (; i < count && !acc.Seeded(); ++i)
            take(std::false_type(), acc, i);
        CAccumulator seeded = acc;
        for (; i < count; ++i)
            take(std::true_type(), seeded, i);
        acc = seeded;
        // The sums by the frame's lane order, from the shift the seeding found: samples before the
        // seeding one are not plain and add nothing.
        if (acc.Seeded()) {
            detail::CLaneSums sums;
            const double shift = acc.Shift();
            for (std::uint32_t k = 0; k < count; ++k) {
                const std::uint32_t index = indices[k];
                if (index >= pixels)
                    continue;
                const double v = read(values.data, k);
                if (excludedAt(k, index) || std::isnan(v))
                    continue;
                sums.Take(index / width, index % width, detail::PixelTerms(v, true, shift));
            }
            acc.SetSums(sums.Finish());
        }
        ok = acc.Finish(stats);
        std::int32_t cx = 0, cy = 0;
        if (ok && acc.Centre(cx, cy)) {
            stats.centerX = static_cast<float>(cx);
            stats.centerY = static_cast<float>(cy);
            const std::uint32_t centre = std::uint32_t(cy) * width + std::uint32_t(cx);
            for (std::uint32_t i = 0; i < count; ++i) {
                if (indices[i] == centre) {
                    stats.centerValue = read(values.data, i);
                    stats.centerValid = 1;
                    break;
                }
            }
        }
    });
    return ok;
}

namespace {

template <class Read> struct IsPlainReader : std::false_type {};
template <class T> struct IsPlainReader<detail::SPlainReader<T>> : std::true_type { using type = T; };

// One mask row of plain samples: 1 inside [lo, hi] (NaN lies outside), swapped when inverted.
// Answers the OR of the row's bytes. The row and the samples never overlap, which lets the
// compiler take many pixels at once.
template <class T>
std::uint8_t MarkBandRow(const T* __restrict samples, std::uint8_t* __restrict row, std::uint32_t width,
                         double lo, double hi, std::uint8_t flip) {
    std::uint8_t any = 0;
    for (std::uint32_t x = 0; x < width; ++x) {
        const double v = static_cast<double>(samples[x]);
        const std::uint8_t in = std::uint8_t(std::uint8_t((v >= lo) & (v <= hi)) ^ flip);
        row[x] = in;
        any |= in;
    }
    return any;
}

// The least float at or above v (NaN stays NaN): a float f is at least v exactly when f is at least
// this float, so float samples compare with it without widening to double.
float FloatAtOrAbove(double v) {
    constexpr float kMax = std::numeric_limits<float>::max();
    if (v > double(kMax))
        return std::numeric_limits<float>::infinity();
    if (v < -double(kMax))
        return v == -std::numeric_limits<double>::infinity() ? -std::numeric_limits<float>::infinity()
                                                             : -kMax;
    float f = static_cast<float>(v);
    if (static_cast<double>(f) < v)
        f = std::nextafter(f, std::numeric_limits<float>::infinity());
    return f;
}

// The greatest float at or below v (NaN stays NaN).
float FloatAtOrBelow(double v) {
    constexpr float kMax = std::numeric_limits<float>::max();
    if (v < -double(kMax))
        return -std::numeric_limits<float>::infinity();
    if (v > double(kMax))
        return v == std::numeric_limits<double>::infinity() ? std::numeric_limits<float>::infinity() : kMax;
    float f = static_cast<float>(v);
    if (static_cast<double>(f) > v)
        f = std::nextafter(f, -std::numeric_limits<float>::infinity());
    return f;
}

// Float samples against the limits made floats (FloatAtOrAbove of the low limit, FloatAtOrBelow
// of the high one, found once for the frame): the same bytes as the double comparison, 32 at a
// time where the processor has AVX2 (FloatBandRowWide), then sixteen at a time, the comparisons'
// lane masks narrowed to bytes by saturating packs (all ones stays all ones), which take a
// fraction of the shuffles a narrowing of the 0 or 1 words would.
std::uint8_t MarkFloatBandRow(const float* __restrict samples, std::uint8_t* __restrict row,
                              std::uint32_t width, float low, float high, std::uint8_t flip) {
    std::uint8_t any = 0;
    std::uint32_t x = detail::FloatBandRowWide(samples, row, width, low, high, flip, any);
#if defined(__SSE2__)
    const __m128 lows = _mm_set1_ps(low), highs = _mm_set1_ps(high);
    const __m128i ones = _mm_set1_epi8(1), flips = _mm_set1_epi8(char(flip));
    __m128i anyBytes = _mm_setzero_si128();
    for (; x + 16 <= width; x += 16) {
        __m128i inside[4];
        for (int q = 0; q < 4; ++q) {
            const __m128 v = _mm_loadu_ps(samples + x + 4 * q);
            inside[q] = _mm_castps_si128(_mm_and_ps(_mm_cmpge_ps(v, lows), _mm_cmple_ps(v, highs)));
        }
        const __m128i bytes =
            _mm_packs_epi16(_mm_packs_epi32(inside[0], inside[1]), _mm_packs_epi32(inside[2], inside[3]));
        const __m128i marked = _mm_xor_si128(_mm_and_si128(bytes, ones), flips);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), marked);
        anyBytes = _mm_or_si128(anyBytes, marked);
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(anyBytes, _mm_setzero_si128())) != 0xFFFF)
        any = 1;
#endif
    for (; x < width; ++x) {
        const float v = samples[x];
        const std::uint8_t in = std::uint8_t(std::uint8_t((v >= low) & (v <= high)) ^ flip);
        row[x] = in;
        any |= in;
    }
    return any;
}

} // namespace

bool UpdateIsothermBitmask(const STypedData& data, std::uint32_t width, std::uint32_t height,
                           std::uint8_t* mask, std::uint32_t maskStride, double min, double max,
                           bool inverted, std::uint32_t* firstMarked, std::uint32_t* endMarked) {
    if (!data.valid() || !mask || maskStride < width)
        return false;
    // Locals for the loop: the mask bytes may alias anything, so figures read through references
    // would be fetched again after every store.
    const void* samples = data.data;
    const double lo = min, hi = max;
    const std::uint8_t flip = inverted ? 1 : 0;
    const float low = FloatAtOrAbove(lo), high = FloatAtOrBelow(hi);
    std::uint32_t first = height, last = 0;
    const bool marked = detail::DispatchSamples(data.type, [=, &first, &last](auto read) {
        for (std::uint32_t y = 0; y < height; ++y) {
            std::uint8_t* row = mask + std::size_t(y) * maskStride;
            const std::size_t rowStart = std::size_t(y) * width;
            std::uint8_t any = 0;
            if constexpr (IsPlainReader<decltype(read)>::value) {
                using T = typename IsPlainReader<decltype(read)>::type;
                if constexpr (std::is_same_v<T, float>)
                    any = MarkFloatBandRow(static_cast<const float*>(samples) + rowStart, row, width, low,
                                           high, flip);
                else
                    any = MarkBandRow(static_cast<const T*>(samples) + rowStart, row, width, lo, hi, flip);
            } else {
                for (std::uint32_t x = 0; x < width; ++x) {
                    const double v = read(samples, rowStart + x);
                    // 1 inside the band (NaN lies outside), swapped when inverted.
                    const std::uint8_t in = std::uint8_t(std::uint8_t((v >= lo) & (v <= hi)) ^ flip);
                    row[x] = in;
                    any |= in;
                }
            }
            if (any && first == height)
                first = y;
            if (any)
                last = y + 1;
        }
    });
    if (marked && firstMarked)
        *firstMarked = first;
    if (marked && endMarked)
        *endMarked = last;
    return marked;
}

namespace {

template <class T> void WriteSample(void* p, std::size_t i, double v) {
    if constexpr (std::is_floating_point_v<T>) {
        static_cast<T*>(p)[i] = static_cast<T>(v);
    } else {
        // Integers saturate at their type's limits; NaN becomes 0.
        if (std::isnan(v))
            v = 0.0;
        const double lo = static_cast<double>(std::numeric_limits<T>::min());
        const double hi = static_cast<double>(std::numeric_limits<T>::max());
        static_cast<T*>(p)[i] = v <= lo   ? std::numeric_limits<T>::min()
                                : v >= hi ? std::numeric_limits<T>::max()
                                          : static_cast<T>(std::llround(v));
    }
}

using WriteFunction = void (*)(void*, std::size_t, double);

// Colour destinations have no writer: a value cannot be split into channels.
WriteFunction WriterOf(EDataType type) {
    WriteFunction write = nullptr;
    VisitSampleType<ScalarSampleTypes>(type,
                                       [&](auto tag) { write = &WriteSample<typename decltype(tag)::type>; });
    return write;
}

} // namespace

bool GetImageData(const STypedData& source, const std::uint8_t* sourceStatus, const STypedData& destination,
                  std::uint8_t* destinationStatus, const std::uint32_t* indices, std::uint32_t count,
                  std::uint32_t sourcePixels) {
    if (!source.valid() || !destination.valid() || (count && !indices))
        return false;
    // Same types copy the bytes, so colour samples pass unchanged.
    if (source.type == destination.type) {
        const std::size_t size = source.sampleSize();
        for (std::uint32_t i = 0; i < count; ++i) {
            if (indices[i] >= sourcePixels)
                return false;
            std::memcpy(static_cast<std::uint8_t*>(destination.data) + std::size_t(i) * size,
                        static_cast<const std::uint8_t*>(source.data) + std::size_t(indices[i]) * size, size);
            if (sourceStatus && destinationStatus)
                destinationStatus[i] = sourceStatus[indices[i]];
        }
        return true;
    }
    const WriteFunction write = WriterOf(destination.type);
    if (!write)
        return false;
    bool ok = true;
    detail::DispatchSamples(source.type, [&](auto read) {
        for (std::uint32_t i = 0; i < count; ++i) {
            if (indices[i] >= sourcePixels) {
                ok = false;
                return;
            }
            write(destination.data, i, read(source.data, indices[i]));
            if (sourceStatus && destinationStatus)
                destinationStatus[i] = sourceStatus[indices[i]];
        }
    });
    return ok;
}

} // namespace tyx::reduce

// Region statistics, isotherm masks and listed-pixel copies.
#include "tyx/reduce/Stats.h"

#include "OrderedSums.h"
#include "StatsLanes.h"
#include "TypedDispatch.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace tyx::reduce {

namespace {

using detail::FloatRowFigures;
using detail::RoughRun;
using detail::RunOf;
using detail::SFrame;
using detail::SRowExtreme;
using detail::SRowFigures;
using detail::SumRows;

// The first x at or after from whose mask byte is non-zero, or width. Runs of zero bytes (the
// outside of a sparse region) are passed over many at a time.
inline std::uint32_t NextInMask(const std::uint8_t* row, std::uint32_t from, std::uint32_t width) {
    std::uint32_t x = from;
    if (x < width && row[x])
        return x;
    // Long runs (the rows outside a region) go four words at a time.
    for (; x + 32 <= width; x += 32) {
        std::uint64_t words[4];
        std::memcpy(words, row + x, sizeof words);
        if (words[0] | words[1] | words[2] | words[3])
            break;
    }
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

// The first x at or after from whose mask byte is zero, or width: the end of the run of region
// pixels from from.
// Long runs go a word at a time, until a word holds a zero byte.
inline std::uint32_t EndOfRun(const std::uint8_t* row, std::uint32_t from, std::uint32_t width) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
    std::uint32_t x = from;
    for (; x + 8 <= width; x += 8) {
        std::uint64_t word;
        std::memcpy(&word, row + x, sizeof word);
        if ((word - kOnes) & ~word & kHighs)
            break;
    }
    while (x < width && row[x])
        ++x;
    return x;
}

// The plain figures: the first minimum and maximum in row order and the sums, which take the
// pixels one after the other in the order they come.
struct SPlainFigures {
    double min = 0, max = 0, sum = 0, sumD = 0, sumD2 = 0;
    SPoint minPos{-1, -1}, maxPos{-1, -1};

    void Take(std::int32_t x, std::int32_t y, double v, double shift) {
        TakeExtremes(x, y, v);
        TakeSums(v, shift);
    }
    void TakeExtremes(std::int32_t x, std::int32_t y, double v) {
        if (v < min) {
            min = v;
            minPos = SPoint(x, y);
        }
        if (v > max) {
            max = v;
            maxPos = SPoint(x, y);
        }
    }
    void TakeSums(double v, double shift) {
        sum += v;
        const double d = v - shift;
        sumD += d;
        sumD2 += d * d;
    }
};

// What a walk over seeded rows gathers: everything, only the three sums (the one chain that must
// take the pixels in order), or everything but the sums (which any part of the rows may gather
// on its own and merge in row order).
// With kRough, a walk that leaves the sums out also takes rough sums of the terms (estimates, in
// any order) of where the sums will about stand.
enum EWork : unsigned { kSums = 1, kRest = 2, kAll = kSums | kRest, kRough = 4 };

// Gathers the figures pixel by pixel in one pass. The deviation comes from sums of the values
// shifted by the first plain value, which keeps it accurate for values far from zero.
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
        m_fig.Take(x, y, v, m_shift);
        ++m_plain;
    }

    // True once a plain pixel was taken (and so a pixel of the region).
    bool Seeded() const { return m_plain != 0; }

    // Takes the pixels of row y whose mask byte is non-zero (every pixel without kMasked) once the
    // figures are seeded. The figures live in locals for the pixel loop; the box, the pixel count
    // and the coordinate sums are gathered per row, which gives the same integers as per pixel.
    template <bool kMasked, bool kStatus, unsigned kWork = kAll, class Read>
    void AddSeededRow(const void* data, Read read, std::size_t rowStart, std::uint32_t width, std::int32_t y,
                      const std::uint8_t* maskRow, const std::uint8_t* statusRow) {
        if (!kMasked || !std::memchr(maskRow, 0, width)) {
            AddSeededWholeRow<kStatus, kWork>(data, read, rowStart, width, y, statusRow);
            return;
        }
        std::uint32_t x = kMasked ? NextInMask(maskRow, 0, width) : 0;
        if (x >= width)
            return;
        if constexpr (kWork == kSums) {
            // The sums alone, the one walk's chain: run after run of the row's region pixels, each
            // run without a branch per pixel.
            while (x < width) {
                const std::uint32_t end = EndOfRun(maskRow, x, width);
                AddSumsInOrder<kStatus>(data, read, rowStart, x, end, statusRow);
                x = NextInMask(maskRow, end, width);
            }
            return;
        }
        if constexpr ((kWork & kRough) != 0)
            RoughRun<kMasked, kStatus>({data, rowStart, width, statusRow, maskRow}, read, m_shift, m_rough);
        const std::int32_t first = static_cast<std::int32_t>(x);
        std::int32_t last = first;
        std::uint64_t raw = 0, plain = 0;
        std::int64_t sumX = 0;
        double rawMin = m_rawMin, rawMax = m_rawMax;
        SPlainFigures fig = m_fig;
        const double shift = m_shift;
        for (; x < width; x = kMasked ? NextInMask(maskRow, x + 1, width) : x + 1) {
            const std::int32_t xi = static_cast<std::int32_t>(x);
            const double v = read(data, rowStart + x);
            if constexpr ((kWork & kRest) != 0) {
                if (v < rawMin)
                    rawMin = v;
                if (v > rawMax)
                    rawMax = v;
                last = xi;
                ++raw;
                sumX += xi;
            }
            if ((kStatus && (statusRow[x] & kStatusExcluded)) || std::isnan(v))
                continue;
            if constexpr ((kWork & kRest) != 0) {
                fig.TakeExtremes(xi, y, v);
                ++plain;
            }
            if constexpr ((kWork & kSums) != 0)
                fig.TakeSums(v, shift);
        }
        m_fig = fig;
        if constexpr ((kWork & kRest) == 0)
            return;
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
    }

    // Adds the terms of count pixels to the three sums, one pixel after the other: terms(k) gives
    // the k-th pixel's.
    template <class Terms> void AddTermsInTurn(std::size_t count, Terms terms) {
        double sum = m_fig.sum, sumD = m_fig.sumD, sumD2 = m_fig.sumD2;
        for (std::size_t k = 0; k < count; ++k) {
            const detail::STerms t = terms(k);
            sum += t.x[0];
            sumD += t.x[1];
            sumD2 += t.x[2];
        }
        m_fig.sum = sum;
        m_fig.sumD = sumD;
        m_fig.sumD2 = sumD2;
    }

    // The three sums over pixels [from, to) of a row, every one in the region, pixel after pixel
    // in row order, a pixel left out (excluded, NaN) adding +0, which changes no sum (a sum that
    // starts at +0 never becomes -0); answers how many pixels they took.
    template <bool kStatus, class Read>
    std::uint64_t AddSumsInOrder(const void* data, Read read, std::size_t rowStart, std::uint32_t from,
                                 std::uint32_t to, const std::uint8_t* statusRow) {
        const double shift = m_shift;
        std::uint64_t plain = 0;
        AddTermsInTurn(to - from, [&](std::size_t k) {
            const std::uint32_t i = from + std::uint32_t(k);
            const double v = read(data, rowStart + i);
            const bool in = detail::Counted<false, kStatus>(v, statusRow, nullptr, i);
            plain += in ? 1 : 0;
            return detail::PixelTerms(v, in, shift);
        });
        return plain;
    }

    // The three sums over values that all count, one after the other in the order given: the
    // terms of the walk over their rows, whose pixels left out add +0 and so change nothing.
    template <class Packed> void AddCountedSums(const Packed* values, std::size_t count) {
        const double shift = m_shift;
        AddTermsInTurn(count,
                       [&](std::size_t k) { return detail::PixelTerms(double(values[k]), true, shift); });
    }

    // AddSeededRow for a row whose every pixel lies in the region, in two walks without
    // branches. The first finds the row's extremes, eight float pixels at a time, with the first x
    // that reached each, the pixel the one-by-one walk keeps: ties never replace, so among equal
    // values (zeros of both signs alike) the first wins, and an excluded pixel enters the plain
    // extremes as an infinity, which never replaces one. Without the sums it also counts the
    // pixels and takes the rough sums along. The second takes the three sums pixel after pixel in
    // row order, a pixel left out adding +0, which changes no sum (a sum that starts at +0 never
    // becomes -0).
    template <bool kStatus, unsigned kWork = kAll, class Read>
    void AddSeededWholeRow(const void* data, Read read, std::size_t rowStart, std::uint32_t width,
                           std::int32_t y, const std::uint8_t* statusRow) {
        constexpr double kInf = std::numeric_limits<double>::infinity();
        const auto kept = [&](std::uint32_t x) { return !kStatus || !(statusRow[x] & kStatusExcluded); };
        const auto at = [&](std::uint32_t x) { return read(data, rowStart + x); };
        // The three sums pixel after pixel in row order; answers how many pixels they took.
        const auto addSums = [&] {
            return AddSumsInOrder<kStatus>(data, read, rowStart, 0, width, statusRow);
        };
        if constexpr (kWork == kSums) {
            addSums();
            return;
        }
        constexpr bool kFloat = std::is_same_v<Read, detail::SPlainReader<float>>;
        constexpr bool kRoughSums = (kWork & kRough) != 0;
        SRowFigures row;
        row.rawMin.value = m_rawMin;
        row.rawMax.value = m_rawMax;
        row.min.value = m_fig.min;
        row.max.value = m_fig.max;
        std::uint32_t x = 0;
        if constexpr (kFloat)
            x = FloatRowFigures<kStatus, kRoughSums>(static_cast<const float*>(data) + rowStart, statusRow,
                                                     width, m_shift, row);
        else if constexpr (kRoughSums)
            RoughRun<false, kStatus>({data, rowStart, width, statusRow, nullptr}, read, m_shift, m_rough);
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
            const bool in = kept(x) && v == v;
            row.plain += in ? 1 : 0;
            if constexpr (kFloat && kRoughSums) {
                const detail::STerms t = detail::PixelTerms(v, in, m_shift);
                for (int q = 0; q < 3; ++q)
                    row.rough[q] += t.x[q];
            }
        }
        for (int q = 0; q < 3; ++q)
            m_rough[q] += row.rough[q];
        const std::uint64_t plain = (kWork & kSums) != 0 ? addSums() : row.plain;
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
        m_plain += plain;
        m_sumX += std::int64_t(width) * (std::int64_t(width) - 1) / 2;
        m_sumY += std::int64_t(y) * std::int64_t(width);
    }

    // A copy of these seeded figures for a part of the later rows: the same extremes, box and
    // shift, with no pixels counted and nothing summed yet.
    CAccumulator PartStart() const {
        CAccumulator part = *this;
        part.m_raw = part.m_plain = 0;
        part.m_sumX = part.m_sumY = 0;
        part.m_fig.sum = part.m_fig.sumD = part.m_fig.sumD2 = 0.0;
        part.m_rough = {0.0, 0.0, 0.0};
        return part;
    }

    // Takes what a part of the later rows gathered without its sums (kRest), parts taken in row
    // order: an extreme replaces only when strictly beyond, as in the walk over every row, so the
    // first pixel of each extreme in row order is kept.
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

    // Takes the sums of the later rows, gathered in row order by one walk (kSums) from these
    // figures' own sums.
    void TakeSums(const CAccumulator& chain) {
        m_fig.sum = chain.m_fig.sum;
        m_fig.sumD = chain.m_fig.sumD;
        m_fig.sumD2 = chain.m_fig.sumD2;
    }

    // The three sums (values, values less the shift, their squares) and the shift.
    void GetSums(double (&sums)[3]) const {
        sums[0] = m_fig.sum;
        sums[1] = m_fig.sumD;
        sums[2] = m_fig.sumD2;
    }
    void SetSums(const double (&sums)[3]) {
        m_fig.sum = sums[0];
        m_fig.sumD = sums[1];
        m_fig.sumD2 = sums[2];
    }
    double Shift() const { return m_shift; }
    // The rough sums of the terms that walks with kRough took.
    const std::array<double, 3>& Rough() const { return m_rough; }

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
            stats.sum = m_fig.sum;
            stats.mean = m_fig.sum / n;
            const double meanD = m_fig.sumD / n;
            const double variance = m_fig.sumD2 / n - meanD * meanD;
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
    SPlainFigures m_fig;
    std::array<double, 3> m_rough{};
    std::int64_t m_sumX = 0, m_sumY = 0;
    std::int32_t m_left = -1, m_top = -1, m_right = -1, m_bottom = -1;
};

void ClearKeepingCallers(CStats& stats) {
    CAccumulator().Finish(stats);
}

// Later rows (after the seeding one) of one part of the work: at least this many pixels, so
// that handing a part to another thread pays for itself.
constexpr std::uint32_t kPartPixels = 32768;

// Whether a region fills at least an eighth of rows [from, height), judged by every eighth row;
// the count stops as soon as it reaches that eighth. The mask was mostly just written by other
// threads, and rows eight apart defeat the hardware's fetching ahead, so each row's lines are asked
// for two judged rows before the count reaches them: a sparse region's whole count then takes
// about half as long.
bool DenseRegion(const SFrame& f, std::uint32_t from) {
    const std::uint64_t sampled = from < f.height ? (f.height - from + 7) / 8 : 0;
    const std::uint64_t pixels = sampled * f.width;
    std::uint64_t inside = 0;
    const auto fetch = [&](std::uint32_t r) {
        if (r >= f.height)
            return;
        const std::uint8_t* row = f.mask + std::size_t(r) * f.maskStride;
        for (std::uint32_t x = 0; x < f.width; x += 64)
            __builtin_prefetch(row + x);
    };
    fetch(from);
    fetch(from + 8);
    for (std::uint32_t r = from; r < f.height; r += 8) {
        if (inside * 8 >= pixels)
            return true;
        fetch(r + 16);
        const std::uint8_t* row = f.mask + std::size_t(r) * f.maskStride;
        std::uint32_t n = 0;
        for (std::uint32_t x = 0; x < f.width; ++x)
            n += row[x] != 0;
        inside += n;
    }
    return inside * 8 >= pixels;
}

// The bands of rows not yet taken, [front, back): the walk takes them from the front, the
// rounding from the back, until the two meet. Which side takes a band changes only the time, so
// the split follows however fast each side goes on the threads it has.
class CBandClaims {
public:
    explicit CBandClaims(std::uint32_t count) : m_bands(std::uint64_t(count) << 32) {}

    // The front band, or false once every band is taken.
    bool TakeFront(std::uint32_t& band) {
        std::uint64_t bands = m_bands.load();
        while (std::uint32_t(bands) < std::uint32_t(bands >> 32)) {
            if (m_bands.compare_exchange_weak(bands, bands + 1)) {
                band = std::uint32_t(bands);
                return true;
            }
        }
        return false;
    }

    // The back band, or false once every band is taken.
    bool TakeBack(std::uint32_t& band) {
        std::uint64_t bands = m_bands.load();
        while (std::uint32_t(bands) < std::uint32_t(bands >> 32)) {
            const std::uint32_t back = std::uint32_t(bands >> 32) - 1;
            if (m_bands.compare_exchange_weak(bands, (std::uint64_t(back) << 32) | std::uint32_t(bands))) {
                band = back;
                return true;
            }
        }
        return false;
    }

    // The bands the walk took, once both sides are done: every band before the first rounded one.
    std::uint32_t Front() const { return std::uint32_t(m_bands.load()); }

private:
    std::atomic<std::uint64_t> m_bands;
};

// ShareOutRows with blocks: see there.
template <bool kMasked, bool kStatus, class Read, class SeededRows>
void RoundBesideWalk(const SFrame& f, Read read, std::uint32_t y, CAccumulator& acc, const FStatsParts& parts,
                     const SeededRows& seededRows) {
    // Bands a quarter the size of the walk's parts: the rounding takes most of the work, and
    // smaller bands share it out more evenly.
    const std::uint32_t rowsPerPart = f.width >= kPartPixels / 4 ? 1 : kPartPixels / 4 / f.width;
    const std::uint32_t restParts = (f.height - y + rowsPerPart - 1) / rowsPerPart;
    const auto bandRows = [&](std::uint32_t p) {
        const std::uint32_t from = y + p * rowsPerPart;
        return std::pair(from, std::min(f.height, from + rowsPerPart));
    };
    std::vector<CAccumulator> rest(restParts, acc.PartStart());
    const double shift = acc.Shift();
    // One part adds the sums pixel after pixel from the first band on, while the others gather
    // everything else and then round the blocks of bands from the last one back, until the two
    // meet: on many threads the walk takes a few bands, on few threads most of them.
    CBandClaims claims(restParts);
    CAccumulator chain = acc;
    const std::uint32_t blocksPerRow = (f.width + detail::kSumBlockPixels - 1) / detail::kSumBlockPixels;
    // Left uninitialised: each band's rounding writes every field of its blocks that is read.
    const std::unique_ptr<detail::SBlockSums[]> blocks(
        new detail::SBlockSums[std::size_t(f.height - y) * blocksPerRow]);
    detail::SBlockSums* const blockData = blocks.get();
    std::vector<detail::SBlockSums> bands(restParts);
    parts(2, [&](std::uint32_t part) {
        if (part == 0) {
            for (std::uint32_t p; claims.TakeFront(p);) {
                const auto [from, to] = bandRows(p);
                seededRows(std::integral_constant<unsigned, kSums>(), chain, from, to);
            }
            return;
        }
        // Once the walk has taken every band (the parts run in turn on one thread), nothing is
        // left to round: everything but the sums, without rough sums.
        if (claims.Front() == restParts) {
            parts(restParts, [&](std::uint32_t p) {
                const auto [from, to] = bandRows(p);
                seededRows(std::integral_constant<unsigned, kRest>(), rest[p], from, to);
            });
            return;
        }
        // Everything but the sums with the rough sums of band p's terms, then the estimated sums
        // at each band's first pixel.
        parts(restParts, [&](std::uint32_t p) {
            const auto [from, to] = bandRows(p);
            seededRows(std::integral_constant<unsigned, kRest | kRough>(), rest[p], from, to);
        });
        std::vector<std::array<double, 3>> estimates(restParts);
        double start[3];
        acc.GetSums(start);
        for (std::uint32_t p = 0; p < restParts; ++p) {
            estimates[p] = {start[0], start[1], start[2]};
            for (int q = 0; q < 3; ++q)
                start[q] += rest[p].Rough()[q];
        }
        parts(restParts, [&](std::uint32_t) {
            std::uint32_t p;
            if (!claims.TakeBack(p))
                return;
            const auto [from, to] = bandRows(p);
            detail::SBlockSums* const first = blockData + std::size_t(from - y) * blocksPerRow;
            SumRows<kMasked, kStatus>(f, read, from, to, shift, estimates[p], first);
            bands[p] = detail::JoinBlocks(first, std::size_t(to - from) * blocksPerRow);
        });
    });
    const std::uint32_t walked = claims.Front();

    double sums[3];
    chain.GetSums(sums);
    // Each band is applied whole where it fits, else block by block.
    for (std::uint32_t p = walked; p < restParts; ++p) {
        const auto [from, to] = bandRows(p);
        for (int q = 0; q < 3; ++q) {
            if (detail::ApplyBlock(sums[q], bands[p], q))
                continue;
            const detail::SBlockSums* b = blockData + std::size_t(from - y) * blocksPerRow;
            for (std::uint32_t r = from; r < to; ++r) {
                for (std::uint32_t x = 0; x < f.width; x += detail::kSumBlockPixels, ++b) {
                    if (!detail::ApplyBlock(sums[q], *b, q)) {
                        const std::uint32_t count = std::min(detail::kSumBlockPixels, f.width - x);
                        sums[q] = detail::AddTermsInOrder<kMasked, kStatus>(
                            RunOf<kMasked, kStatus>(f, r, x, count), read, shift, q, sums[q]);
                    }
                }
            }
        }
    }
    for (const CAccumulator& part : rest)
        acc.MergeRest(part);
    acc.SetSums(sums);
}

// Values as the walk over packed values takes them: floats for the sample types a float holds
// exactly, which halves what the walk reads, doubles for the others.
template <class Read>
using PackedValue = std::conditional_t<std::is_same_v<Read, detail::SPlainReader<float>> ||
                                           std::is_same_v<Read, detail::SPlainReader<std::uint16_t>> ||
                                           std::is_same_v<Read, detail::SPlainReader<std::int16_t>>,
                                       float, double>;

// The values of rows [from, to) that count in the sums (inside the region, not excluded, not NaN),
// in row order, from out on; answers how many. Each value is stored and the place moved on only
// when it counts, so the loop over a run has no branch per pixel; out has room for every pixel of
// the rows.
template <bool kMasked, bool kStatus, class Read, class Packed>
std::size_t PackCountedRows(const SFrame& f, Read read, std::uint32_t from, std::uint32_t to, Packed* out) {
    std::size_t k = 0;
    for (std::uint32_t r = from; r < to; ++r) {
        const std::size_t rowStart = std::size_t(r) * f.width;
        const std::uint8_t* maskRow = kMasked ? f.mask + std::size_t(r) * f.maskStride : nullptr;
        const std::uint8_t* statusRow = kStatus ? f.status + rowStart : nullptr;
        std::uint32_t x = kMasked ? NextInMask(maskRow, 0, f.width) : 0;
        while (x < f.width) {
            const std::uint32_t end = kMasked ? EndOfRun(maskRow, x, f.width) : f.width;
            for (; x < end; ++x) {
                const double v = read(f.data, rowStart + x);
                out[k] = Packed(v);
                k += detail::Counted<false, kStatus>(v, statusRow, nullptr, x) ? 1 : 0;
            }
            x = kMasked ? NextInMask(maskRow, end, f.width) : end;
        }
    }
    return k;
}

// Shares out the later rows, the sums included, over bands of rows. Without blocks, one part adds
// the sums pixel after pixel, in row order as their rounding requires, while the others gather
// everything else; the parts' figures are merged in row order afterwards. In a sparse region the
// walk adding the sums spends about as long passing over the mask as on the sums, and reads the
// rows where other threads wrote them: so each other part that starts before the walk has reached
// its rows first packs the values of its rows that count, and tells how many. The walk takes a
// part's packed values if they are ready when it comes to the part, and walks the rows itself if
// not; either way it adds the same terms in the same order.
//
// With blocks (RoundBesideWalk), the part adding the sums walks only the first bands, while the
// others gather everything else with rough sums of their terms that tell about where the running
// sums will stand at each band, and then round the later bands' blocks to the grids of the
// binades the sums are estimated to be in, from the last band back until they meet the walk; one
// walk then applies those blocks in pixel order from the sums the first part reached
// (OrderedSums.h). The sums come out with the bits of the one walk either way. The blocks take
// every pixel of a row, so a region that fills little of the rows goes without them.
template <bool kMasked, bool kStatus, class Read, class SeededRows>
void ShareOutRows(const SFrame& f, Read read, std::uint32_t y, std::uint32_t rowsPerPart,
                  std::uint32_t restParts, CAccumulator& acc, const FStatsParts& parts,
                  const SeededRows& seededRows) {
    if constexpr (detail::kRoundsBlocks<Read>) {
        if (!kMasked || DenseRegion(f, y)) {
            RoundBesideWalk<kMasked, kStatus>(f, read, y, acc, parts, seededRows);
            return;
        }
    }
    std::vector<CAccumulator> rest(restParts, acc.PartStart());
    CAccumulator chain = acc;
    // A masked region of samples that round in blocks comes here only when sparse, and only its
    // values are packed. The other samples (RGB, and integer types frames rarely come in) keep the
    // walk over the rows, whatever the region.
    constexpr bool kPacks = kMasked && detail::kRoundsBlocks<Read>;
    using Packed = PackedValue<Read>;
    // Room for every pixel of the later rows, part q's from the first pixel of its rows on; only
    // what the packing parts write is ever touched.
    const std::unique_ptr<Packed[]> packed(kPacks ? new Packed[std::size_t(f.height - y) * f.width]
                                                  : nullptr);
    // Per part, 0 until its values are packed, then their count plus one.
    std::vector<std::atomic<std::size_t>> told(kPacks ? restParts : 0);
    // How many parts the walk has begun: a part below it is left for the walk to take itself.
    std::atomic<std::uint32_t> begun{0};
    parts(restParts + 1, [&](std::uint32_t p) {
        if (p == 0) {
            if constexpr (!kPacks) {
                seededRows(std::integral_constant<unsigned, kSums>(), chain, y, f.height);
                return;
            }
            for (std::uint32_t q = 0; q < restParts; ++q) {
                const std::uint32_t from = y + q * rowsPerPart;
                begun.store(q + 1, std::memory_order_relaxed);
                const std::size_t count = told[q].load(std::memory_order_acquire);
                if (count != 0)
                    chain.AddCountedSums(packed.get() + std::size_t(from - y) * f.width, count - 1);
                else
                    seededRows(std::integral_constant<unsigned, kSums>(), chain, from,
                               std::min(f.height, from + rowsPerPart));
            }
            return;
        }
        const std::uint32_t q = p - 1, from = y + q * rowsPerPart,
                            to = std::min(f.height, from + rowsPerPart);
        if constexpr (kPacks) {
            if (begun.load(std::memory_order_relaxed) <= q) {
                const std::size_t count = PackCountedRows<kMasked, kStatus>(
                    f, read, from, to, packed.get() + std::size_t(from - y) * f.width);
                told[q].store(count + 1, std::memory_order_release);
            }
        }
        seededRows(std::integral_constant<unsigned, kRest>(), rest[q], from, to);
    });
    for (const CAccumulator& part : rest)
        acc.MergeRest(part);
    acc.TakeSums(chain);
}

// Takes the region pixels of the frame in row order: rows up to and including the one that
// brings the first plain pixel go through the general step, the rest through the seeded rows.
// With parts, the rest is shared out over bands of rows (ShareOutRows), merged in row order
// afterwards; the figures come out the same as by the one walk.
template <bool kMasked, bool kStatus, class Read>
void GatherFrame(const SFrame& f, Read read, CAccumulator& acc, const FStatsParts& parts) {
    std::uint32_t y = 0;
    for (; y < f.height && !acc.Seeded(); ++y) {
        const std::uint8_t* maskRow = kMasked ? f.mask + std::size_t(y) * f.maskStride : nullptr;
        const std::size_t rowStart = std::size_t(y) * f.width;
        const std::uint8_t* statusRow = kStatus ? f.status + rowStart : nullptr;
        // Runs of pixels outside the mask are passed over a word at a time.
        for (std::uint32_t x = kMasked ? NextInMask(maskRow, 0, f.width) : 0; x < f.width;
             x = kMasked ? NextInMask(maskRow, x + 1, f.width) : x + 1) {
            acc.Add(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), read(f.data, rowStart + x),
                    kStatus && (statusRow[x] & kStatusExcluded));
        }
    }
    const auto seededRows = [&](auto work, CAccumulator& a, std::uint32_t from, std::uint32_t to) {
        for (std::uint32_t r = from; r < to; ++r) {
            const std::size_t rowStart = std::size_t(r) * f.width;
            a.template AddSeededRow<kMasked, kStatus, decltype(work)::value>(
                f.data, read, rowStart, f.width, static_cast<std::int32_t>(r),
                kMasked ? f.mask + std::size_t(r) * f.maskStride : nullptr,
                kStatus ? f.status + rowStart : nullptr);
        }
    };
    const std::uint32_t rows = f.height - y;
    const std::uint32_t rowsPerPart = f.width >= kPartPixels ? 1 : kPartPixels / f.width;
    const std::uint32_t restParts = (rows + rowsPerPart - 1) / rowsPerPart;
    if (!parts || restParts < 2) {
        seededRows(std::integral_constant<unsigned, kAll>(), acc, y, f.height);
        return;
    }
    ShareOutRows<kMasked, kStatus>(f, read, y, rowsPerPart, restParts, acc, parts, seededRows);
}

} // namespace

bool GetStats(const STypedData& data, std::uint32_t width, std::uint32_t height, const std::uint8_t* mask,
              std::uint32_t maskStride, const std::uint8_t* status, CStats& stats, const FStatsParts& parts) {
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
            GatherFrame<true, true>(frame, read, acc, parts);
        else if (mask)
            GatherFrame<true, false>(frame, read, acc, parts);
        else if (status)
            GatherFrame<false, true>(frame, read, acc, parts);
        else
            GatherFrame<false, false>(frame, read, acc, parts);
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
        // The general step until the first plain sample seeds the figures, then the seeded one.
        const auto take = [&](auto seeded, CAccumulator& a, std::uint32_t i) {
            const std::uint32_t index = indices[i];
            if (index >= pixels)
                return;
            const bool excluded = (valueStatus && (valueStatus[i] & kStatusExcluded)) ||
                                  (frameStatus && (frameStatus[index] & kStatusExcluded));
            a.template Add<decltype(seeded)::value>(static_cast<std::int32_t>(index % width),
                                                    static_cast<std::int32_t>(index / width),
                                                    read(values.data, i), excluded);
        };
        std::uint32_t i = 0;
        for (; i < count && !acc.Seeded(); ++i)
            take(std::false_type(), acc, i);
        CAccumulator seeded = acc;
        for (; i < count; ++i)
            take(std::true_type(), seeded, i);
        acc = seeded;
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
// The row and the samples never overlap, which lets the compiler take many pixels at once.
template <class T>
void MarkBandRow(const T* __restrict samples, std::uint8_t* __restrict row, std::uint32_t width, double lo,
                 double hi, std::uint8_t flip) {
    for (std::uint32_t x = 0; x < width; ++x) {
        const double v = static_cast<double>(samples[x]);
        row[x] = std::uint8_t(std::uint8_t((v >= lo) & (v <= hi)) ^ flip);
    }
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

// Float samples against the limits made floats: the same bytes as the double comparison, with all
// lanes of a vector register at once.
template <>
void MarkBandRow<float>(const float* __restrict samples, std::uint8_t* __restrict row, std::uint32_t width,
                        double lo, double hi, std::uint8_t flip) {
    const float low = FloatAtOrAbove(lo), high = FloatAtOrBelow(hi);
    for (std::uint32_t x = 0; x < width; ++x) {
        const float v = samples[x];
        row[x] = std::uint8_t(std::uint8_t((v >= low) & (v <= high)) ^ flip);
    }
}

} // namespace

bool UpdateIsothermBitmask(const STypedData& data, std::uint32_t width, std::uint32_t height,
                           std::uint8_t* mask, std::uint32_t maskStride, double min, double max,
                           bool inverted) {
    if (!data.valid() || !mask || maskStride < width)
        return false;
    // Locals for the loop: the mask bytes may alias anything, so figures read through references
    // would be fetched again after every store.
    const void* samples = data.data;
    const double lo = min, hi = max;
    const std::uint8_t flip = inverted ? 1 : 0;
    return detail::DispatchSamples(data.type, [=](auto read) {
        for (std::uint32_t y = 0; y < height; ++y) {
            std::uint8_t* row = mask + std::size_t(y) * maskStride;
            const std::size_t rowStart = std::size_t(y) * width;
            if constexpr (IsPlainReader<decltype(read)>::value) {
                using T = typename IsPlainReader<decltype(read)>::type;
                MarkBandRow(static_cast<const T*>(samples) + rowStart, row, width, lo, hi, flip);
                continue;
            }
            for (std::uint32_t x = 0; x < width; ++x) {
                const double v = read(samples, rowStart + x);
                // 1 inside the band (NaN lies outside), swapped when inverted.
                row[x] = std::uint8_t(std::uint8_t((v >= lo) & (v <= hi)) ^ flip);
            }
        }
    });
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

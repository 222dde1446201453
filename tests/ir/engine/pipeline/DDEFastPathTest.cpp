// The equalising renderers' fast paths against the plain rules on the same input: the DDE base
// layer, whose rows and columns go two pixels at a time inside the frame and one at a time at its
// borders, against the pixel-by-pixel box mean; the palette index rounding against std::round
// with the clamp; the scale collected in parts against one walk over the index image; and the
// whole renderer, on one thread and on seven, against the plain rule pixel by pixel. The AVX2
// loops (eight indexes at a time, four means and bins at a time) run against the same rules on
// Flt32 and UInt16 frames, with them and without, down to frames smaller than the window: the
// base layer, the histogram, the index map, the indexes and the scale.
#include <oneapi/tbb/task_arena.h>

#include "BinsAvx2.h"
#include "DDEKernelsAvx2.h"
#include "Equalisation.h"
#include "PlainScale.h"
#include "tyx/ir/DDERenderer.h"
#include "tyx/ir/PERenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using namespace tyx;
using namespace tyx::ir;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The box mean one pixel at a time: row means of the samples (NaN as the low end), then column
// means of those, each sum from the lowest coordinate up.
template <class T>
std::vector<double> PlainBaseLayer(const std::vector<T>& frame, std::uint32_t w, std::uint32_t h, double lo) {
    const std::uint32_t r = CDDERenderer::kBaseRadius;
    auto sample = [&](std::size_t k) { return std::isnan(double(frame[k])) ? lo : double(frame[k]); };
    std::vector<double> rows(frame.size()), base(frame.size());
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::uint32_t x0 = x >= r ? x - r : 0, x1 = std::min(w - 1, x + r);
            double s = 0;
            for (std::uint32_t i = x0; i <= x1; ++i)
                s += sample(std::size_t(y) * w + i);
            rows[std::size_t(y) * w + x] = s / double(x1 - x0 + 1);
        }
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::uint32_t y0 = y >= r ? y - r : 0, y1 = std::min(h - 1, y + r);
            double s = 0;
            for (std::uint32_t j = y0; j <= y1; ++j)
                s += rows[std::size_t(j) * w + x];
            base[std::size_t(y) * w + x] = s / double(y1 - y0 + 1);
        }
    return base;
}

struct SShape {
    std::uint32_t width, height;
};

class DDEBaseLayer : public ::testing::TestWithParam<SShape> {};

TEST_P(DDEBaseLayer, MatchesThePixelByPixelMeanBitForBit) {
    const auto [w, h] = GetParam();
    // Uneven values, so that the order of the additions shows in the last bits, plus a NaN and
    // negative zeros.
    std::vector<float> frame(std::size_t(w) * h);
    for (std::size_t k = 0; k < frame.size(); ++k)
        frame[k] = float(20.0 + 0.1 * double(k % 7) + 1.0 / 3.0 * double(k % 5) - 0.01 * double(k));
    frame[frame.size() / 2] = kNaN;
    frame[0] = -0.0f;
    CDDERenderer dde;
    ASSERT_TRUE(dde.Init());
    std::vector<std::uint8_t> out(frame.size());
    TArray<float> values;
    TArray<unsigned char> indexes;
    const double lo = -5.0, hi = 40.0;
    dde.BuildPaletteIndexes(out.data(), STypedData(frame.data(), Flt32), w, h, values, indexes, true, lo, hi,
                            nullptr, unitCounts);
    const std::vector<double> plain = PlainBaseLayer(frame, w, h, lo);
    ASSERT_EQ(dde.baseLayer().size(), plain.size());
    for (std::size_t k = 0; k < plain.size(); ++k)
        EXPECT_EQ(std::memcmp(&dde.baseLayer()[k], &plain[k], sizeof(double)), 0)
            << "pixel " << k << ": " << dde.baseLayer()[k] << " against " << plain[k];
}

// Narrower and wider than the window, odd and even widths, frames shorter than the window, and
// frames of several bands of rows.
INSTANTIATE_TEST_SUITE_P(Shapes, DDEBaseLayer,
                         ::testing::Values(SShape{1, 1}, SShape{2, 3}, SShape{4, 4}, SShape{5, 5},
                                           SShape{6, 2}, SShape{7, 9}, SShape{8, 11}, SShape{33, 17},
                                           SShape{64, 1100}, SShape{21, 3000}));

std::uint8_t PlainIndex(double x) {
    const double index = std::round(x);
    return std::uint8_t(std::isnan(index) ? 0.0 : std::clamp(index, 0.0, 255.0));
}

TEST(DDEIndexRounding, MatchesRoundAndClamp) {
    const double inf = std::numeric_limits<double>::infinity();
    const double cases[] = {std::numeric_limits<double>::quiet_NaN(),
                            -inf,
                            -1e300,
                            -1.5,
                            -0.5,
                            std::nextafter(-0.5, 0.0),
                            -0.0,
                            0.0,
                            std::numeric_limits<double>::denorm_min(),
                            std::nextafter(0.5, 0.0),
                            0.5,
                            1.5,
                            2.5,
                            std::nextafter(254.5, 0.0),
                            254.5,
                            std::nextafter(255.0, 0.0),
                            255.0,
                            255.5,
                            1e300,
                            inf};
    for (double x : cases)
        EXPECT_EQ(detail::RoundToIndex(x), PlainIndex(x)) << x;
    // Every half step from below the palette to above it, and the doubles next to each.
    for (int i = -8; i <= 2 * 258; ++i) {
        const double x = double(i) / 2.0;
        for (double v : {std::nextafter(x, -inf), x, std::nextafter(x, inf), x + 0.25})
            EXPECT_EQ(detail::RoundToIndex(v), PlainIndex(v)) << v;
    }
}

// One walk over the whole index image.
void PlainScale(double* scale, const std::vector<std::uint8_t>& image, const std::vector<double>& values,
                double lowEnd, double highEnd) {
    bool filled[257] = {};
    for (int j = 0; j < 256; ++j)
        scale[j] = lowEnd;
    scale[256] = highEnd;
    for (std::size_t k = 0; k < image.size(); ++k) {
        const int e = image[k] + 1;
        if (values[k] > scale[e])
            scale[e] = values[k];
        filled[e] = true;
    }
    scale[0] = lowEnd;
    scale[256] = highEnd;
    for (int j = 1; j < 256; ++j)
        if (!filled[j])
            scale[j] = scale[j - 1];
}

struct SScaleCase {
    const char* name;
    std::size_t pixels;
    double lowEnd, highEnd;
    bool zeroTop; // the largest values are zeros of either sign
};

TEST(EqualisedScale, PartsMergeToTheEntriesOfOneWalk) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const SScaleCase cases[] = {
        {"empty", 0, 0.0, 10.0, false},
        {"fewer pixels than parts", 5, 0.0, 10.0, false},
        {"uneven parts", 1000 + 7, -1.0, 5.0, false},
        {"zeros on top", 1000 + 7, -10.0, 5.0, true},
        {"negative zero low end", 4096, -0.0, 1.0, false},
        {"NaN low end", 333, nan, 1.0, false},
    };
    for (const SScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Few indexes, so that every entry sees many values: equal maxima of either sign of zero
        // in different parts, NaN values and values below the low end.
        std::vector<std::uint8_t> image(c.pixels);
        std::vector<double> values(c.pixels);
        for (std::size_t k = 0; k < c.pixels; ++k) {
            image[k] = std::uint8_t((k * 7) % 5 == 0 ? 255 : (k * 13) % 4);
            switch (k % 6) {
            case 0:
                values[k] = (k / 97) % 2 ? 0.0 : -0.0;
                break;
            case 1:
                values[k] = nan;
                break;
            case 2:
                values[k] = -3.0;
                break;
            default:
                values[k] = double((k * 31) % 17) / (c.zeroTop ? -4.0 : 4.0);
                break;
            }
        }
        double fast[257], plain[257];
        detail::CollectScale(fast, image.data(), image.size(), c.lowEnd, c.highEnd,
                             [&](std::size_t k) { return values[k]; });
        PlainScale(plain, image, values, c.lowEnd, c.highEnd);
        for (int j = 0; j < 257; ++j)
            EXPECT_EQ(std::memcmp(&fast[j], &plain[j], sizeof(double)), 0)
                << "entry " << j << ": " << fast[j] << " against " << plain[j];
        // One part taken four ways at once against the same part taken pixel by pixel.
        detail::SScalePart many, single;
        many.Start(c.lowEnd, c.highEnd);
        single.Start(c.lowEnd, c.highEnd);
        many.TakeMany(values.data(), image.data(), c.pixels);
        for (std::size_t k = 0; k < c.pixels; ++k)
            single.Take(values[k], image[k]);
        for (int j = 0; j < 257; ++j) {
            EXPECT_EQ(std::memcmp(&many.top[j], &single.top[j], sizeof(double)), 0)
                << "entry " << j << ": " << many.top[j] << " against " << single.top[j];
            EXPECT_EQ(many.filled[j], single.filled[j]) << "entry " << j;
        }
    }
}

// Float and count samples compare in tables of floats, from -infinity up: a part taken many at a
// time, after an earlier run of the same part, against Take pixel by pixel. Entries shown only by
// NaN or -infinity, zeros as the largest values, values below the low end and counts up to 65535
// are among them. NaN and -infinity lie in the pixels from lowFirst up to lowLast alone, so that
// stretches of the walk without them are taken too, and the stretch's first and last pixel show
// entries of their own. Zeros of both signs on top of one entry make
// the part walk its pixels in order again; without them the tables' own figures are taken.
TEST(EqualisedScale, FloatAndCountSamplesTakeWhatOneWalkTakes) {
    const float inf = std::numeric_limits<float>::infinity();
    constexpr std::size_t kEvery = std::numeric_limits<std::size_t>::max();
    struct SCase {
        const char* name;
        std::size_t pixels, split; // the pixels of the first run
        double lowEnd, highEnd;
        std::size_t lowFirst = 0, lowLast = kEvery;
        bool bothZeros = true;
    } const cases[] = {
        {"one run", 4099, 0, -2.0, 100.0},
        {"two runs", 4099, 1234, -2.0, 100.0},
        {"few pixels", 13, 5, 0.0, 1.0},
        {"NaN low end", 999, 400, std::numeric_limits<double>::quiet_NaN(), 1.0},
        {"low end above the values", 2000, 3, 1e6, 2e6},
        {"one run, zeros of one sign", 4099, 0, -2.0, 100.0, 0, kEvery, false},
        {"NaN and -infinity in one stretch", 4099, 1234, -2.0, 100.0, 1700, 1800, false},
        {"NaN and -infinity in the last pixels", 4099, 0, -2.0, 100.0, 4090, kEvery, false},
        {"no NaN or -infinity", 4099, 1234, -2.0, 100.0, 0, 0, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> image(c.pixels);
        std::vector<float> floats(c.pixels);
        std::vector<std::uint16_t> counts(c.pixels);
        for (std::size_t k = 0; k < c.pixels; ++k) {
            const bool lowHere = k >= c.lowFirst && k < c.lowLast;
            image[k] = std::uint8_t(lowHere && k % 9 == 0 ? 200 : k % 11 == 0 ? 201 : (k * 13) % 6);
            counts[k] = std::uint16_t(k % 7 == 0 ? 65535 : (k * 2654435761u) % 50000);
            if (image[k] == 200) // NaN and -infinity only
                floats[k] = k % 2 ? kNaN : -inf;
            else if (image[k] == 201) // zeros of both signs on top
                floats[k] = (k / 11) % 3 && c.bothZeros ? -0.0f : (k % 5 ? 0.0f : -1.0f);
            else
                floats[k] = lowHere && k % 17 == 0 ? kNaN : float(double((k * 31) % 23) / 4.0 - 3.0);
        }
        // Two entries shown by one pixel each, the first and the last of the stretch: -infinity
        // and NaN.
        if (c.lowFirst < std::min(c.lowLast, c.pixels)) {
            image[c.lowFirst] = 210;
            floats[c.lowFirst] = -inf;
            image[std::min(c.lowLast, c.pixels) - 1] = 211;
            floats[std::min(c.lowLast, c.pixels) - 1] = kNaN;
        }
        auto expectSame = [&](const auto& values) {
            detail::SScalePart many, single;
            many.Start(c.lowEnd, c.highEnd);
            single.Start(c.lowEnd, c.highEnd);
            many.TakeMany(values.data(), image.data(), c.split);
            many.TakeMany(values.data() + c.split, image.data() + c.split, c.pixels - c.split);
            for (std::size_t k = 0; k < c.pixels; ++k)
                single.Take(double(values[k]), image[k]);
            for (int j = 0; j < 257; ++j) {
                EXPECT_EQ(std::memcmp(&many.top[j], &single.top[j], sizeof(double)), 0)
                    << "entry " << j << ": " << many.top[j] << " against " << single.top[j];
                EXPECT_EQ(many.filled[j], single.filled[j]) << "entry " << j;
            }
        };
        expectSame(floats);
        expectSame(counts);
    }
}

TEST(DDEBins, DirectBinsEightAtATimeMatchTheRule) {
    if (!detail::UseAvx2Bins())
        GTEST_SKIP() << "the processor has no AVX2";
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> values = {std::numeric_limits<double>::quiet_NaN(),
                                  -inf,
                                  inf,
                                  -0.0,
                                  0.0,
                                  -0.5,
                                  -1.0,
                                  0.5,
                                  1e300,
                                  -1e300,
                                  65535.0,
                                  65535.5,
                                  65536.0,
                                  std::numeric_limits<double>::denorm_min()};
    // Around each bound of the ranges below, and the doubles next to each.
    for (double x : {1.0, 2000.0, 2001.0, 25000.0, 30000.0, 65534.0}) {
        for (double v : {std::nextafter(x, -inf), x, std::nextafter(x, inf), x + 0.5, x - 0.5})
            values.push_back(v);
    }
    // Ranges inside the counts, over all of them, of one value, reversed (lower above upper) and not
    // given (NaN).
    const std::pair<double, double> ranges[] = {{2000.0, 25000.0},
                                                {0.0, 65535.0},
                                                {2001.0, 2001.0},
                                                {25000.5, 2000.0},
                                                {std::numeric_limits<double>::quiet_NaN(), 30000.0},
                                                {-5.0, 1e9}};
    for (const auto& [lo, hi] : ranges) {
        detail::SBinning binning;
        binning.Setup(true, false, 65535, lo, hi, false, 1.0f);
        std::vector<std::uint16_t> bins(values.size(), 0xEEEE);
        std::vector<std::uint32_t> histogram(65536, 0), expected(65536, 0);
        std::uint32_t first = 0xFFFFFFFFu, last = 0;
        const std::size_t end =
            detail::DirectBinsAvx2(values.data(), values.size(), binning.lower, binning.upper, bins.data(),
                                   histogram.data(), first, last);
        ASSERT_EQ(end, values.size() / 8 * 8);
        std::uint32_t least = 0xFFFFFFFFu, most = 0;
        for (std::size_t k = 0; k < end; ++k) {
            const std::uint32_t bin = binning.Bin(values[k]);
            EXPECT_EQ(bins[k], bin) << values[k] << " in " << lo << " to " << hi;
            ++expected[bin];
            least = std::min(least, bin);
            most = std::max(most, bin);
        }
        EXPECT_EQ(histogram, expected) << lo << " to " << hi;
        EXPECT_EQ(first, least) << lo << " to " << hi;
        EXPECT_EQ(last, most) << lo << " to " << hi;
    }
}

// The counted bins of the base layer, eight at a time, on the linear axis (doubles and floats)
// and by the direct rule, against the rule one value at a time: the bins, their counts and the
// span of them, for runs of every length around the eights (none counted, one eight, several and
// a rest), of values that keep one bin for a while, step over neighbouring bins and jump to the
// ends, NaNs, infinities, zeros of both signs and the range's ends among them.
TEST(DDEBins, CountedBinsMatchTheRuleForEveryLength) {
    if (!detail::UseAvx2Bins())
        GTEST_SKIP() << "the processor has no AVX2";
    const double inf = std::numeric_limits<double>::infinity(),
                 nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> values;
    for (double v :
         {20.0,   20.0,   20.0,  25.5,   25.5, 25.500001, 25.500002, 90.0, 90.0, nan,  -inf, inf,  -0.0, 0.0,
          19.999, 90.001, 1e300, -1e300, 55.0, 55.0,      55.0,      55.0, 55.0, 55.0, 55.0, 55.0, 55.0})
        values.push_back(v);
    for (int k = 0; k < 40; ++k)
        values.push_back(30.0 + 0.37 * k);
    struct SRule {
        const char* name;
        bool direct;
        double lo, hi;
        bool fixedSet;
        float fixed;
    };
    const SRule rules[] = {
        {"linear", false, 20.0, 90.0, false, 1.0f},
        {"one value", false, 55.0, 55.0, false, 1.0f},
        {"around zero", false, -0.0, 60.0, false, 1.0f},
        {"fixed factor", false, 20.0, 90.0, true, 700.0f},
        {"falling factor", false, 20.0, 90.0, true, -3.0f},
        {"infinite factor", false, 20.0, 90.0, true, std::numeric_limits<float>::infinity()},
        {"steep falling factor", false, 20.0, 90.0, true, -3e38f},
        {"no factor", false, 20.0, 90.0, true, std::numeric_limits<float>::quiet_NaN()},
        {"direct", true, 20.0, 90.0, false, 1.0f},
        {"direct reversed", true, 90.0, 20.0, false, 1.0f},
        {"direct unset", true, nan, 60.0, false, 1.0f},
    };
    for (const SRule& rule : rules) {
        detail::SBinning binning;
        binning.Setup(rule.direct, false, 65535, rule.lo, rule.hi, rule.fixedSet, rule.fixed);
        for (std::size_t n : {0, 1, 7, 8, 9, 15, 16, 17, 31, 40, 67}) {
            for (int pass = 0; pass < (rule.direct ? 1 : 2); ++pass) {
                const std::string at = std::string(rule.name) + ", " + std::to_string(n) + " values" +
                                       (rule.direct ? ""
                                        : pass == 0 ? ", doubles"
                                                    : ", floats");
                std::vector<float> floats(values.begin(), values.begin() + std::ptrdiff_t(n));
                std::vector<std::uint16_t> bins(n, 0xEEEE);
                std::vector<std::uint32_t> histogram(65536, 0), expected(65536, 0);
                std::uint32_t first = 0xFFFFFFFFu, last = 0;
                std::size_t end;
                if (rule.direct)
                    end = detail::DirectBinsAvx2(values.data(), n, binning.lower, binning.upper, bins.data(),
                                                 histogram.data(), first, last);
                else if (pass == 0)
                    end = detail::LinearBinsAvx2(values.data(), n, binning.a, binning.b, binning.factor,
                                                 double(binning.top), bins.data(), histogram.data(), first,
                                                 last);
                else
                    end = detail::LinearBinsAvx2(floats.data(), n, binning.a, binning.b, binning.factor,
                                                 double(binning.top), bins.data(), histogram.data(), first,
                                                 last);
                ASSERT_EQ(end, n / 8 * 8) << at;
                std::uint32_t least = 0xFFFFFFFFu, most = 0;
                for (std::size_t k = 0; k < end; ++k) {
                    const std::uint32_t bin =
                        pass == 0 ? binning.Bin(values[k]) : binning.Bin(double(floats[k]));
                    EXPECT_EQ(bins[k], bin) << at << ": " << values[k];
                    ++expected[bin];
                    least = std::min(least, bin);
                    most = std::max(most, bin);
                }
                EXPECT_TRUE(std::all_of(bins.begin() + std::ptrdiff_t(end), bins.end(), [](std::uint16_t b) {
                    return b == 0xEEEE;
                })) << at;
                EXPECT_EQ(histogram, expected) << at;
                EXPECT_EQ(first, least) << at;
                EXPECT_EQ(last, most) << at;
            }
        }
    }
}

} // namespace

namespace {

// The renderer by its plain rule: the pixel-by-pixel base layer, each pixel's bin, the plateau map
// of their counts, each pixel's index with std::round and the clamp, and the scale of one walk.
void PlainDDE(const std::vector<float>& frame, std::uint32_t w, std::uint32_t h, double lo, double hi,
              std::uint32_t plateau, double strength, std::vector<std::uint8_t>& image, double* scale) {
    const std::vector<double> base = PlainBaseLayer(frame, w, h, lo);
    const std::uint32_t bins = TopBinForADBits(16) + 1; // the renderer's own A/D bits
    detail::SBinning binning;
    binning.Setup(false, false, bins - 1, lo, hi, false, 1.0f);
    std::vector<std::uint32_t> histogram(bins, 0), map(bins, 0);
    for (double b : base)
        ++histogram[binning.Bin(b)];
    detail::PlateauEqualise(histogram.data(), map.data(), bins, plateau, 256);
    const double steps = hi - lo > 0.0 ? 255.0 / (hi - lo) : 0.0;
    image.resize(frame.size());
    for (std::size_t k = 0; k < frame.size(); ++k) {
        const double sample = std::isnan(frame[k]) ? lo : double(frame[k]);
        image[k] = PlainIndex(double(map[binning.Bin(base[k])]) + (sample - base[k]) * steps * strength);
    }
    ::PlainScale(frame.data(), image.data(), frame.size(), lo, hi, scale);
}

} // namespace

TEST(DDEIndexRounding, PixelsTwoAtATimeMatchRoundAndClamp) {
    // Each pixel's index is base + (sample - base layer) * steps * gain with the base of bin 0 at
    // 0: steps and gain of 1 and a base layer of 0 give the sample itself as the value rounded.
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> samples = {0.5f,  1.5f,   2.5f,   254.5f, 0.49999997f, 127.5f, -0.5f, -0.0f,
                                        0.0f,  255.0f, 254.9f, 300.0f, inf,         -inf,   kNaN,  3.0f,
                                        7.25f, 99.75f, 1e30f,  -1e30f, 0.75f,       8.5f,   9.5f};
    const std::vector<double> baseLayer(samples.size(), 0.0);
    const std::vector<std::uint16_t> bins(samples.size(), 0);
    const std::uint32_t indexMap[1] = {0};
    for (std::size_t first : {std::size_t(0), std::size_t(1)}) {
        std::vector<std::uint8_t> image(samples.size(), 0xEE);
        detail::DetailIndexes(image.data(), samples.data(), baseLayer.data(), bins.data(), indexMap, first,
                              samples.size(), 0.0, 1.0, 1.0);
        for (std::size_t k = first; k < samples.size(); ++k)
            EXPECT_EQ(image[k], PlainIndex(std::isnan(samples[k]) ? 0.0 : double(samples[k])))
                << samples[k] << ", from " << first;
    }
}

TEST(DDEIndexRounding, PixelsEightAtATimeMatchRoundAndClamp) {
    if (!detail::UseAvx2Bins())
        GTEST_SKIP() << "the processor has no AVX2";
    // As above, with the base of bin 0 at 0 and steps and gain of 1: a float sample is the value
    // rounded; a count less its base-layer pixel is, so that counts reach the halves as well.
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> samples = {
        0.5f,   1.5f,       2.5f,   254.5f, 0.49999997f, 127.5f, -0.5f,  -0.0f, 0.0f,   255.0f, 254.9f,
        300.0f, inf,        -inf,   kNaN,   3.0f,        7.25f,  99.75f, 1e30f, -1e30f, 0.75f,  8.5f,
        9.5f,   254.49998f, 255.5f, 0.25f,  1.0f,        2.0f,   128.5f, 6.5f,  -1.5f,  11.5f};
    const std::vector<std::uint16_t> counts = {1, 2, 3, 255, 0, 128, 0, 65535, 254, 255, 256, 7, 9, 10, 1, 0};
    const std::vector<double> countBase = {0.5,  0.5,  0.5,  0.5,  -0.5, 0.5,  0.0, 0.0,
                                           -0.5, 0.25, -0.5, 0.75, 0.5,  -0.5, 1.5, -254.5};
    const std::vector<double> zeroBase(samples.size(), 0.0);
    const std::vector<std::uint16_t> bins(samples.size(), 0);
    const std::uint8_t indexMap[1] = {0};
    for (std::size_t first : {std::size_t(0), std::size_t(1)}) {
        std::vector<std::uint8_t> image(samples.size(), 0xEE);
        const std::size_t end =
            detail::DetailIndexesAvx2(image.data(), samples.data(), zeroBase.data(), bins.data(), indexMap,
                                      first, samples.size(), 0.0, 1.0, 1.0);
        EXPECT_EQ(end, first + (samples.size() - first) / 8 * 8);
        for (std::size_t k = first; k < end; ++k)
            EXPECT_EQ(image[k], PlainIndex(std::isnan(samples[k]) ? 0.0 : double(samples[k])))
                << samples[k] << ", from " << first;
        std::vector<std::uint8_t> countImage(counts.size(), 0xEE);
        const std::size_t countEnd =
            detail::DetailIndexesAvx2(countImage.data(), counts.data(), countBase.data(), bins.data(),
                                      indexMap, first, counts.size(), 0.0, 1.0, 1.0);
        for (std::size_t k = first; k < countEnd; ++k)
            EXPECT_EQ(countImage[k], PlainIndex(double(counts[k]) - countBase[k]))
                << counts[k] << " - " << countBase[k] << ", from " << first;
    }
}

TEST(DDEIndexRounding, DoublesNextToEveryHalfMatchRoundAndClampEightAtATime) {
    if (!detail::UseAvx2Bins())
        GTEST_SKIP() << "the processor has no AVX2";
    // A sample of 0 less a base-layer pixel of -x is x itself, so that the detail reaches doubles
    // a float sample cannot: every half step from below the palette to above it and the doubles
    // next to each (a sum that rounds across a half or a power of two shows), and values beyond
    // the palette. Each goes on bins mapped to 0, 1, 127 and 255, whose sums round again.
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> details = {inf,   -inf,   std::numeric_limits<double>::quiet_NaN(),
                                   1e300, -1e300, std::numeric_limits<double>::denorm_min(),
                                   -0.0};
    for (int i = -8; i <= 2 * 258; ++i) {
        const double x = double(i) / 2.0;
        for (double v : {std::nextafter(x, -inf), x, std::nextafter(x, inf), x + 0.25})
            details.push_back(v);
    }
    const std::uint8_t indexMap[4] = {0, 1, 127, 255};
    std::vector<double> baseLayer;
    std::vector<std::uint16_t> bins;
    for (std::uint16_t bin = 0; bin < 4; ++bin)
        for (double x : details) {
            baseLayer.push_back(-x);
            bins.push_back(bin);
        }
    const std::vector<float> samples(baseLayer.size(), 0.0f);
    std::vector<std::uint8_t> image(samples.size(), 0xEE);
    const std::size_t end =
        detail::DetailIndexesAvx2(image.data(), samples.data(), baseLayer.data(), bins.data(), indexMap, 0,
                                  samples.size(), 0.0, 1.0, 1.0);
    EXPECT_EQ(end, samples.size() / 8 * 8);
    for (std::size_t k = 0; k < end; ++k)
        EXPECT_EQ(image[k], PlainIndex(double(indexMap[bins[k]]) + (0.0 - baseLayer[k]) * 1.0 * 1.0))
            << "detail " << -baseLayer[k] << " on index " << indexMap[bins[k]];
}

TEST(DDERenderer, IndexesAndScaleMatchThePlainRuleOnOneAndSevenThreads) {
    struct SCase {
        const char* name;
        std::uint32_t width, height;
        float from, to;
        double lo, hi;
        std::uint32_t plateau, strength;
    } const cases[] = {
        {"640x512, range inside the values", 640, 512, 10.0f, 100.0f, 20.0, 90.0, 2, 5},
        {"333x101, a partial last band", 333, 101, -1.0f, 1.0f, -1.0, 1.0, 3, 2},
        {"1280x40, values around the range", 1280, 40, -50.0f, 150.0f, 0.0, 100.0, 1000, 7},
        {"100x700, range of one value", 100, 700, 0.0f, 10.0f, 5.0, 5.0, 2, 5},
    };
    for (const SCase& c : cases) {
        std::mt19937 random(c.width + c.height);
        std::uniform_real_distribution<float> value(c.from, c.to);
        std::vector<float> frame(std::size_t(c.width) * c.height);
        for (std::size_t k = 0; k < frame.size(); ++k) {
            const unsigned pick = random() % 97;
            frame[k] = pick == 0 ? kNaN : pick == 1 ? -0.0f : value(random);
        }
        std::vector<std::uint8_t> expected;
        double expectedScale[257];
        PlainDDE(frame, c.width, c.height, c.lo, c.hi, c.plateau, double(c.strength), expected,
                 expectedScale);
        for (int threads : {1, 7}) {
            const std::string what = std::string(c.name) + ", " + std::to_string(threads) + " threads";
            CDDERenderer dde;
            ASSERT_TRUE(dde.Init());
            dde.setP(c.plateau);
            dde.setS(c.strength);
            std::vector<std::uint8_t> out(frame.size(), 0xEE);
            double scale[257];
            TArray<float> values;
            TArray<unsigned char> indexes;
            tbb::task_arena arena(threads);
            // Twice, so that the second frame shows that nothing of the first is left over.
            for (int run = 0; run < 2; ++run) {
                arena.execute([&] {
                    dde.BuildPaletteIndexes(out.data(), STypedData(frame.data(), Flt32), c.width, c.height,
                                            values, indexes, true, c.lo, c.hi, scale, unitCounts);
                });
                EXPECT_EQ(out, expected) << what << ", run " << run;
                EXPECT_EQ(std::memcmp(scale, expectedScale, sizeof scale), 0) << what << ", run " << run;
            }
        }
    }
}

namespace {

// Everything the renderer finds for a frame, by the plain rule or by the renderer.
struct SDDEResult {
    std::vector<double> base;
    std::vector<std::uint32_t> histogram, map;
    std::vector<std::uint8_t> image, valueIndexes;
    std::vector<double> scale;
};

// The plain rule for frames of either type, with a range inside the type's values: the
// pixel-by-pixel base layer, each base pixel's bin (the value itself for counts, the stretched
// range for floats) counted in pixel order, the plateau map of all bins, each pixel's index with
// std::round and the clamp, the index of each value and the scale of one walk.
template <class T>
SDDEResult PlainDDEOf(const std::vector<T>& frame, std::uint32_t w, std::uint32_t h, double lo, double hi,
                      std::uint32_t plateau, double strength, const TArray<float>& values) {
    SDDEResult plain;
    plain.base = PlainBaseLayer(frame, w, h, lo);
    const std::uint32_t bins = TopBinForADBits(16) + 1;
    detail::SBinning binning;
    binning.Setup(std::is_integral_v<T>, false, bins - 1, lo, hi, false, 1.0f);
    plain.histogram.assign(bins, 0);
    plain.map.assign(bins, 0);
    for (double b : plain.base)
        ++plain.histogram[binning.Bin(b)];
    detail::PlateauEqualise(plain.histogram.data(), plain.map.data(), bins, plateau, 256);
    const double steps = hi - lo > 0.0 ? 255.0 / (hi - lo) : 0.0;
    std::vector<double> samples(frame.size());
    for (std::size_t k = 0; k < frame.size(); ++k) {
        const double sample = std::isnan(double(frame[k])) ? lo : double(frame[k]);
        plain.image.push_back(PlainIndex(double(plain.map[binning.Bin(plain.base[k])]) +
                                         (sample - plain.base[k]) * steps * strength));
        samples[k] = double(frame[k]);
    }
    for (std::size_t i = 0; i < values.size(); ++i)
        plain.valueIndexes.push_back(std::uint8_t(plain.map[binning.Bin(double(values.data()[i]))] & 0xFF));
    plain.scale.resize(257);
    PlainScale(plain.scale.data(), plain.image, samples, lo, hi);
    return plain;
}

struct SDDECase {
    const char* name;
    std::uint32_t width, height;
    double from, to; // the values drawn
    double lo, hi;   // the range
    std::uint32_t plateau, strength;
    bool ramp = false; // values rising from the first row to the last, but for NaNs and zeros
};

// Values from..to, with NaNs and zeros of both signs among float ones.
// On a ramp, each block of rows shows indexes of its own.
template <class T> std::vector<T> RandomDDEFrame(const SDDECase& c) {
    std::mt19937 random(c.width * 31 + c.height);
    std::uniform_real_distribution<double> value(c.from, c.to);
    std::vector<T> frame(std::size_t(c.width) * c.height);
    for (std::size_t k = 0; k < frame.size(); ++k) {
        const unsigned pick = random() % 53;
        const double drawn = value(random);
        const double v =
            c.ramp && pick > 2 ? c.from + (c.to - c.from) * double(k / c.width) / double(c.height) : drawn;
        if constexpr (std::is_floating_point_v<T>)
            frame[k] = pick == 0 ? kNaN : pick == 1 ? -0.0f : pick == 2 ? 0.0f : T(v);
        else
            frame[k] = T(v);
    }
    return frame;
}

// Renders the frame twice with one renderer, the second time to show that nothing of the first is
// left over, and compares both with the plain rule.
template <class T>
void ExpectDDEMatchesThePlainRule(const SDDECase& c, tyx::EDataType type, const TArray<float>& values) {
    std::vector<T> frame = RandomDDEFrame<T>(c);
    const SDDEResult plain =
        PlainDDEOf(frame, c.width, c.height, c.lo, c.hi, c.plateau, double(c.strength), values);
    // Each thread count with the AVX2 loops (where the processor has them) and without; the last
    // leaves them on.
    for (const auto& [threads, avx2] :
         {std::pair{1, false}, std::pair{7, false}, std::pair{1, true}, std::pair{7, true}}) {
        detail::SetAvx2Bins(avx2);
        const std::string what = std::string(c.name) + ", " + std::to_string(threads) + " threads" +
                                 (detail::UseAvx2Bins() ? "" : ", without AVX2");
        CDDERenderer dde;
        ASSERT_TRUE(dde.Init());
        dde.setP(c.plateau);
        dde.setS(std::uint8_t(c.strength));
        tbb::task_arena arena(threads);
        for (int run = 0; run < 2; ++run) {
            SDDEResult got;
            got.image.assign(frame.size(), 0xEE);
            got.scale.assign(257, -1.0);
            TArray<unsigned char> indexes;
            arena.execute([&] {
                dde.BuildPaletteIndexes(got.image.data(), STypedData(frame.data(), type), c.width, c.height,
                                        values, indexes, true, c.lo, c.hi, got.scale.data(), unitCounts);
            });
            const std::string at = what + ", run " + std::to_string(run);
            ASSERT_EQ(dde.baseLayer().size(), plain.base.size()) << at;
            EXPECT_EQ(
                std::memcmp(dde.baseLayer().data(), plain.base.data(), plain.base.size() * sizeof(double)), 0)
                << at;
            EXPECT_EQ(dde.histogram(), plain.histogram) << at;
            EXPECT_EQ(dde.indexMap(), plain.map) << at;
            EXPECT_EQ(got.image, plain.image) << at;
            EXPECT_EQ(std::vector<std::uint8_t>(indexes.data(), indexes.data() + indexes.size()),
                      plain.valueIndexes)
                << at;
            EXPECT_EQ(std::memcmp(got.scale.data(), plain.scale.data(), 257 * sizeof(double)), 0) << at;
        }
    }
    detail::SetAvx2Bins(true);
}

} // namespace

TEST(DDERenderer, EveryPathMatchesThePlainRuleOnCountsAndFloats) {
    const SDDECase floatCases[] = {
        {"Flt32 37x23, odd width", 37, 23, 10.0, 100.0, 20.0, 90.0, 2, 5},
        {"Flt32 3x2, narrower and lower than the window", 3, 2, -1.0, 1.0, -1.0, 1.0, 2, 7},
        {"Flt32 1x9, one column", 1, 9, 0.0, 50.0, 0.0, 50.0, 2, 5},
        {"Flt32 641x67, values around the range", 641, 67, -50.0, 150.0, 0.0, 100.0, 3, 7},
        {"Flt32 70x13, range of one value", 70, 13, 0.0, 10.0, 5.0, 5.0, 2, 5},
        {"Flt32 640x512", 640, 512, 15.0, 95.0, 20.0, 90.0, 2, 5},
        {"Flt32 300x400, a ramp", 300, 400, 10.0, 100.0, 10.0, 100.0, 2, 3, true},
        // Zeros of both signs are the greatest values: which comes first decides the scale.
        {"Flt32 97x31, values up to zero", 97, 31, -1.0, 0.0, -1.0, 0.0, 2, 1},
    };
    const SDDECase countCases[] = {
        {"UInt16 37x23, odd width", 37, 23, 1000.0, 30000.0, 2000.0, 25000.0, 2, 5},
        {"UInt16 4x3, narrower and lower than the window", 4, 3, 0.0, 65535.0, 0.0, 65535.0, 2, 7},
        {"UInt16 641x67, a high plateau", 641, 67, 11000.0, 13000.0, 10000.0, 14000.0, 1000, 3},
        {"UInt16 1x1", 1, 1, 500.0, 600.0, 0.0, 1000.0, 2, 5},
        {"UInt16 500x300, a ramp", 500, 300, 2000.0, 9000.0, 2000.0, 9000.0, 2, 5, true},
    };
    TArray<float> values;
    const float list[] = {kNaN, -1.0f, 0.0f, 3.0f, 20.0f, 42.5f, 89.0f, 2000.0f, 12000.0f, 65535.0f, 1e9f};
    values.resize(std::size(list));
    std::copy(std::begin(list), std::end(list), values.data());
    for (const SDDECase& c : floatCases)
        ExpectDDEMatchesThePlainRule<float>(c, Flt32, values);
    for (const SDDECase& c : countCases)
        ExpectDDEMatchesThePlainRule<std::uint16_t>(c, UInt16, values);
}

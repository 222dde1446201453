// The banded, threaded stage loops against the plain per-pixel rules on the same random frames,
// on one thread and on seven: the segmentation marks, the unmasked float histogram against the
// masked rule with every pixel counted, and the PE renderer's palette indexes, histogram and
// scale against the per-value indexes and the plain walk over the pixels, the linear renderer's
// indexes against its per-value rule, and the equalising renderers' plateau map against one
// division per bin, and the APE renderer's histogram and indexes against every pixel binned
// and counted in pixel order, and the bins of many values against the bin of each. Frames span several
// bands, hold NaNs, infinities and both zeros, and end in a partial band. Renderers that take frames
// filling other parts of the bins one after another match a fresh renderer and the plain rule on
// every frame, and the plateau map of a part of the bins matches the map of all of them. The APE
// renderer runs with its AVX2 bins and without. The even pieces the scale loops split a frame into
// cover it in order on any number of threads, as do the pieces of rows the rendering takes. The
// scale stage, whose histogram is counted beside the renderer's work, matches both run alone, and
// on frames given by their counts it matches itself given the values alone. The detail renderer
// counting the frame histogram in its own walk matches the histogram's own pass frame after frame.
#include <oneapi/tbb/task_arena.h>

#include "Bands.h"
#include "BinsAvx2.h"
#include "Equalisation.h"
#include "HistogramPasses.h"
#include "PlainScale.h"
#include "tyx/ir/APERenderer.h"
#include "tyx/ir/ASRenderer.h"
#include "tyx/ir/DDERenderer.h"
#include "tyx/ir/Histogram.h"
#include "tyx/ir/PERenderer.h"
#include "tyx/ir/ScaleUpdater.h"
#include "tyx/ir/SegmentationUpdater.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace tyx;
using namespace tyx::ir;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

struct SFrame {
    std::string name;
    std::uint32_t width, height;
    std::vector<float> values;
};

// Values between from and to, with the special values (NaN, both zeros, the ends and, unless
// left out, both infinities) sprinkled in at random places; smooth frames repeat each value over a
// few neighbours, as camera frames share their bins.
SFrame RandomFrame(const char* name, std::uint32_t width, std::uint32_t height, float from, float to,
                   bool smooth, unsigned seed, bool infinities = true) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(from, to);
    std::uniform_int_distribution<int> special(0, 199);
    const float specials[] = {kNaN, 0.0f, -0.0f, from, to, infinities ? kInf : to, infinities ? -kInf : from};
    SFrame f{name, width, height, std::vector<float>(std::size_t(width) * height)};
    float current = value(random);
    for (std::size_t i = 0; i < f.values.size(); ++i) {
        if (!smooth || i % 5 == 0)
            current = value(random);
        const int s = special(random);
        f.values[i] = s < 7 ? specials[s] : current;
    }
    return f;
}

std::vector<SFrame> Frames() {
    return {
        RandomFrame("640x512 rough", 640, 512, -20.0f, 120.0f, false, 1),
        RandomFrame("640x512 smooth", 640, 512, 15.0f, 95.0f, true, 2),
        RandomFrame("333x101, a partial last band", 333, 101, -1.0f, 1.0f, false, 3),
        RandomFrame("1280x1024 smooth", 1280, 1024, 20.0f, 40.0f, true, 4),
        // Zeros of both signs are the greatest values: which comes first decides the scale.
        RandomFrame("640x512 up to zero", 640, 512, -1.0f, 0.0f, false, 5, false),
    };
}

// Runs f on an arena of the given number of threads.
template <class F> void OnThreads(int threads, F&& f) {
    tbb::task_arena arena(threads);
    arena.execute(f);
}

const int kThreadCounts[] = {1, 7};
// The APE renderer's thread counts, each with its AVX2 bins (where the processor has them) and
// without; the last leaves them on.
const std::pair<int, bool> kAPEPaths[] = {{1, false}, {7, false}, {1, true}, {7, true}};

// The PE index map of a histogram: the running sum under the plateau before each bin, as a share
// of the sum before the top bin, in float.
std::vector<std::uint32_t> PlainPEMap(const std::vector<std::uint32_t>& histogram, std::uint32_t plateau,
                                      std::uint32_t top) {
    std::vector<std::uint32_t> cumulative(histogram.size() + 1, 0u);
    for (std::size_t i = 0; i < histogram.size(); ++i)
        cumulative[i + 1] = cumulative[i] + std::min(histogram[i], plateau);
    const std::uint32_t divisor = cumulative[top];
    std::vector<std::uint32_t> map(histogram.size(), 0u);
    for (std::size_t i = 0; divisor && i < map.size(); ++i) {
        const float product = float(cumulative[i]) * (256.0f / float(divisor));
        map[i] = product >= 256.0f ? 255u : std::uint32_t(product);
    }
    return map;
}

// Frames one renderer takes one after another, whose values fill other parts of the bins: a few
// bins at the low end, a few at the high end, every pixel in the last bin of the range, the whole
// range, a frame of NaNs (all in bin 0), and a frame smaller than one band.
struct SSequenceFrame {
    SFrame frame;
    double low, high;
};
std::vector<SSequenceFrame> FrameSequence() {
    SFrame nans{"NaNs only", 64, 64, std::vector<float>(64 * 64, kNaN)};
    SFrame top = RandomFrame("every pixel above the range", 640, 512, 200.0f, 300.0f, false, 11, false);
    for (float& v : top.values)
        v = v >= 200.0f ? v : 250.0f;
    return {
        {RandomFrame("a few bins at the low end", 640, 512, 20.0f, 20.05f, true, 12), 20.0, 90.0},
        {RandomFrame("the whole range", 640, 512, 15.0f, 95.0f, false, 13), 20.0, 90.0},
        {RandomFrame("a few bins at the high end", 640, 512, 89.9f, 89.95f, true, 14), 20.0, 90.0},
        {top, 20.0, 90.0},
        {RandomFrame("a few bins in the middle", 640, 512, 50.0f, 50.2f, true, 15), 20.0, 90.0},
        {nans, 20.0, 90.0},
        {RandomFrame("a small frame, a narrow range", 97, 13, 3.0f, 4.0f, false, 16), 3.0, 3.5},
        {RandomFrame("the whole range again", 640, 512, -30.0f, 130.0f, true, 17), 20.0, 90.0},
    };
}

// Values for the per-value indexes that reach far past any frame's bins on both sides.
TArray<float> WideValues() {
    const float list[] = {-1.0e9f, -kInf, kNaN,  0.0f,   19.0f, 20.0f, 20.01f, 35.0f,  50.1f, 70.0f,
                          89.9f,   90.0f, 91.0f, 1.0e9f, kInf,  3.2f,  3.5f,   255.0f, -0.0f, 89.97f};
    TArray<float> values;
    values.resize(std::size(list));
    std::copy(std::begin(list), std::end(list), values.data());
    return values;
}

// That parts, in order, follow one another from 0 to total, none larger than largest, their sizes
// at most one apart.
void ExpectEvenCover(const std::vector<std::pair<std::size_t, std::size_t>>& parts, std::size_t total,
                     std::size_t largest, const std::string& what) {
    std::size_t next = 0, least = total, most = 0;
    for (const auto& [begin, end] : parts) {
        EXPECT_EQ(begin, next) << what;
        ASSERT_LE(begin, end) << what;
        least = std::min(least, end - begin);
        most = std::max(most, end - begin);
        next = end;
    }
    EXPECT_EQ(next, total) << what;
    EXPECT_LE(most, largest) << what;
    EXPECT_LE(most - least, 1u) << what;
}

} // namespace

TEST(BandedPaths, PiecesSplitTheFrameEvenlyAmongTheThreads) {
    const std::size_t band = detail::kBandPixels;
    struct SCase {
        std::size_t pixels;
        int threads;
        std::size_t pieces;
    } const cases[] = {
        {0, 7, 1},          {1, 7, 1},           {band, 7, 1},         {band + 1, 1, 2},
        {band + 1, 7, 7},   {333 * 101, 7, 7},   {640 * 512, 1, 10},   {640 * 512, 6, 12},
        {640 * 512, 7, 14}, {640 * 512, 15, 15}, {1280 * 1024, 6, 42}, {1280 * 1024, 8, 40},
    };
    for (const SCase& c : cases) {
        const std::string what =
            std::to_string(c.pixels) + " pixels, " + std::to_string(c.threads) + " threads";
        std::vector<std::pair<std::size_t, std::size_t>> ends;
        std::size_t counted = 0;
        OnThreads(c.threads, [&] {
            counted = detail::PieceCount(c.pixels);
            ends.assign(counted, {1, 0});
            detail::ForEachPiece(c.pixels, [&](std::size_t piece, std::size_t begin, std::size_t end) {
                ends[piece] = {begin, end};
            });
        });
        ASSERT_EQ(counted, c.pieces) << what;
        ExpectEvenCover(ends, c.pixels, band, what);
    }
}

TEST(BandedPaths, RowPiecesSplitTheRowsEvenlyAmongTheThreads) {
    struct SCase {
        std::size_t width, height;
        int threads;
        std::size_t pieces;
    };
    // The last has more pieces than rows: one row to a piece.
    const SCase cases[] = {
        {0, 9, 7, 1},      {640, 1, 7, 1},      {640, 51, 7, 1},  {640, 512, 1, 10},
        {640, 512, 7, 14}, {1280, 1024, 6, 42}, {40000, 4, 7, 4},
    };
    for (const SCase& c : cases) {
        const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height) + ", " +
                                 std::to_string(c.threads) + " threads";
        std::vector<std::pair<std::size_t, std::size_t>> rows;
        std::mutex lock;
        OnThreads(c.threads, [&] {
            detail::ForEachRowPiece(c.width, c.height, [&](std::size_t first, std::size_t end) {
                const std::lock_guard<std::mutex> hold(lock);
                rows.emplace_back(first, end);
            });
        });
        std::sort(rows.begin(), rows.end());
        ASSERT_EQ(rows.size(), c.pieces) << what;
        ExpectEvenCover(rows, c.height, c.height, what);
    }
}

TEST(BandedPaths, SegmentationMarksFollowThePerValueRule) {
    const double inf = std::numeric_limits<double>::infinity();
    struct SBounds {
        const char* name;
        double min, max;
    } const bounds[] = {
        {"bounds between floats", 20.1, 89.9},
        {"bounds on floats", 20.0, 90.0},
        {"zero bounds", -0.0, 0.0},
        {"bounds past the float range", -1.0e39, 1.0e39},
        {"infinite bounds", -inf, inf},
        {"crossed bounds", 50.0, 10.0},
        {"NaN minimum", std::nan(""), 50.0},
        {"NaN maximum", 10.0, std::nan("")},
    };
    // With the AVX2 steps and without. Besides the shared frames, a row too short for one 32-sample
    // step and rows that leave a tail after the steps of each narrower form.
    std::vector<SFrame> frames = Frames();
    frames.push_back(RandomFrame("31x1", 31, 1, 0.0f, 100.0f, false, 4));
    frames.push_back(RandomFrame("37x3, tails after each step", 37, 3, 0.0f, 100.0f, false, 5));
    for (const SFrame& f : frames) {
        for (const SBounds& b : bounds) {
            std::vector<std::uint8_t> start(f.values.size());
            for (std::size_t i = 0; i < start.size(); ++i)
                start[i] = std::uint8_t(i * 37 % 251) & std::uint8_t(~0x18); // other status bits stay
            std::vector<std::uint8_t> expected = start;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                const double v = double(f.values[i]);
                if (v > b.max)
                    expected[i] |= kStatusAboveSegmentation;
                else if (v < b.min)
                    expected[i] |= kStatusBelowSegmentation;
            }
            for (const bool avx2 : {true, false}) {
                detail::SetAvx2Bins(avx2);
                for (int threads : kThreadCounts) {
                    std::vector<std::uint8_t> mask = start;
                    OnThreads(threads, [&] {
                        GetSegmentation(mask.data(), STypedData(const_cast<float*>(f.values.data()), Flt32),
                                        int(f.width), int(f.height), b.min, b.max);
                    });
                    EXPECT_EQ(mask, expected) << f.name << ", " << b.name << ", " << threads << " threads"
                                              << (avx2 ? "" : ", without AVX2");
                }
            }
        }
    }
    detail::SetAvx2Bins(true);
}

TEST(BandedPaths, UnmaskedFloatHistogramMatchesTheMaskedRule) {
    constexpr std::uint16_t kBins = 256;
    for (const SFrame& f : Frames()) {
        // Frames whose range has a zero end take the plain loop for the range; without the
        // specials the banded range is used.
        SFrame numbers = f;
        for (float& v : numbers.values)
            if (!std::isfinite(v) || v == 0.0f)
                v = 3.5f;
        for (const SFrame* frame : {&f, static_cast<const SFrame*>(&numbers)}) {
            const std::vector<std::uint8_t> all(frame->values.size(), 1);
            const STypedData image(const_cast<float*>(frame->values.data()), Flt32);
            std::uint32_t plainCounts[kBins];
            float plainValues[kBins];
            UpdateHistogram<float>(image, frame->width, frame->height, all.data(), frame->width, plainCounts,
                                   plainValues, false, 0.0, 0.0, kBins);
            for (int threads : kThreadCounts) {
                std::uint32_t counts[kBins];
                float values[kBins];
                std::memset(counts, 0xAB, sizeof counts);
                std::memset(values, 0xAB, sizeof values);
                OnThreads(threads, [&] {
                    UpdateHistogram<float>(image, frame->width, frame->height, nullptr, 0, counts, values,
                                           false, 0.0, 0.0, kBins);
                });
                const std::string what = frame->name + (frame == &f ? "" : " without specials") + ", " +
                                         std::to_string(threads) + " threads";
                EXPECT_EQ(std::memcmp(counts, plainCounts, sizeof counts), 0) << what;
                EXPECT_EQ(std::memcmp(values, plainValues, sizeof values), 0) << what;
            }
        }
    }
}

// The scale stage counts its histogram while the renderer builds the palette indexes: its counts
// and centres match the masked rule with every pixel counted, and the indexes, the centres'
// indexes, the scale and the index status on seven threads match those on one, where the two
// run one after the other, for every renderer of a float frame.
TEST(BandedPaths, ScaleStageHistogramBesideTheIndexesMatchesEachAlone) {
    // Infinities leave no bins to count: each frame also goes without its specials.
    std::vector<SFrame> frames = Frames();
    for (std::size_t i = 0, n = frames.size(); i < n; ++i) {
        SFrame numbers = frames[i];
        numbers.name += " without specials";
        for (float& v : numbers.values)
            if (!std::isfinite(v) || v == 0.0f)
                v = 3.5f;
        frames.push_back(numbers);
    }
    for (const SFrame& f : frames) {
        const std::vector<std::uint8_t> all(f.values.size(), 1);
        const STypedData image(const_cast<float*>(f.values.data()), Flt32);
        const auto bins = std::uint16_t(CScaleUpdater::kHistogramBins);
        std::vector<std::uint32_t> plainCounts(bins);
        std::vector<float> plainValues(bins);
        UpdateHistogram<float>(image, f.width, f.height, all.data(), f.width, plainCounts.data(),
                               plainValues.data(), false, 0.0, 0.0, bins);
        for (EScaleMode mode : {SCALE_PE, SCALE_APE, SCALE_DDE, SCALE_LINEAR}) {
            struct SResult {
                std::vector<std::uint32_t> counts;
                std::vector<float> values;
                std::vector<std::uint8_t> indexes, valueIndexes, status;
                std::vector<double> scale;
            };
            auto run = [&](int threads) {
                SImageData data;
                reduce::CRoiList rois;
                CSegmentationUpdater segmentation{&data};
                CScaleUpdater scale{&data, &rois, &segmentation};
                data.AllocBuffers(f.width, f.height, Flt32, SImageData::allocPlain);
                data.appliedUnit = unitTemperatureFactory;
                data.appliedTempType = eTempCelsius;
                std::copy(f.values.begin(), f.values.end(), data.final.as<float>());
                for (std::uint32_t i = 0; i < data.numPixels; i += 97)
                    data.status[i] = std::uint8_t(1u << (i % 5));
                rois.at(0)->stats.rawMinValue = 20.0;
                rois.at(0)->stats.rawMaxValue = 90.0;
                scale.setScaleMode(mode);
                scale.setWantScale(true);
                OnThreads(threads, [&] { scale.Update(); });
                const std::uint8_t* indexes = scale.paletteIndexes();
                return SResult{{scale.histogramCounts().data(), scale.histogramCounts().data() + bins},
                               {scale.histogramValues().data(), scale.histogramValues().data() + bins},
                               {indexes, indexes + data.numPixels},
                               {scale.histogramIndexes().data(),
                                scale.histogramIndexes().data() + scale.histogramIndexes().size()},
                               {scale.indexStatus(), scale.indexStatus() + 256},
                               {scale.scale(), scale.scale() + 257}};
            };
            const SResult one = run(1), seven = run(7);
            const std::string what = f.name + ", mode " + std::to_string(int(mode));
            EXPECT_EQ(seven.counts, plainCounts) << what;
            EXPECT_EQ(std::memcmp(seven.values.data(), plainValues.data(), bins * sizeof(float)), 0) << what;
            EXPECT_EQ(one.counts, plainCounts) << what;
            EXPECT_EQ(seven.indexes, one.indexes) << what;
            EXPECT_EQ(seven.valueIndexes, one.valueIndexes) << what;
            EXPECT_EQ(seven.status, one.status) << what;
            EXPECT_EQ(std::memcmp(seven.scale.data(), one.scale.data(), 257 * sizeof(double)), 0) << what;
        }
    }
}

TEST(BandedPaths, PaletteIndexesHistogramAndScaleMatchThePlainWalk) {
    struct SSetting {
        const char* name;
        double low, high;
    } const settings[] = {
        {"range inside the values", 20.0, 90.0},
        {"range around the values", -30.0, 130.0},
        {"range with zero ends", -0.0, 0.0},
        {"range around zero", -1.0, 1.0},
    };
    for (const SFrame& f : Frames()) {
        for (const SSetting& s : settings) {
            const std::size_t n = f.values.size();
            TArray<float> values;
            values.resize(n);
            std::memcpy(values.data(), f.values.data(), n * sizeof(float));
            std::vector<std::uint32_t> firstHistogram;
            for (int threads : kThreadCounts) {
                const std::string what = f.name + ", " + s.name + ", " + std::to_string(threads) + " threads";
                CPERenderer renderer;
                renderer.Init();
                TArray<unsigned char> valueIndexes;
                std::vector<std::uint8_t> image(n, 0xEE);
                double scale[257];
                OnThreads(threads, [&] {
                    renderer.BuildPaletteIndexes(
                        image.data(), STypedData(const_cast<float*>(f.values.data()), Flt32), f.width,
                        f.height, values, valueIndexes, true, s.low, s.high, scale);
                });
                ASSERT_EQ(valueIndexes.size(), n) << what;
                EXPECT_EQ(std::memcmp(image.data(), valueIndexes.data(), n), 0) << what;
                // Without the scale the indexes are looked up by the pixels' bins alone.
                CPERenderer unscaled;
                unscaled.Init();
                std::vector<std::uint8_t> unscaledImage(n, 0xEE);
                OnThreads(threads, [&] {
                    unscaled.BuildPaletteIndexes(
                        unscaledImage.data(), STypedData(const_cast<float*>(f.values.data()), Flt32), f.width,
                        f.height, values, valueIndexes, true, s.low, s.high, nullptr);
                });
                EXPECT_EQ(unscaledImage, image) << what << ", without the scale";

                // The histogram the indexes come from: each pixel once, the same on any thread count.
                const std::vector<std::uint32_t> histogram(renderer.histogram(),
                                                           renderer.histogram() + renderer.topBin() + 1);
                std::uint64_t counted = 0;
                for (std::uint32_t c : histogram)
                    counted += c;
                EXPECT_EQ(counted, n) << what;
                if (firstHistogram.empty())
                    firstHistogram = histogram;
                EXPECT_EQ(histogram, firstHistogram) << what;

                const std::vector<std::uint32_t> map = PlainPEMap(histogram, renderer.p(), renderer.topBin());
                EXPECT_TRUE(std::equal(map.begin(), map.end(), renderer.indexMap())) << what;

                // The scale: the first highest value of each index in pixel order, empty entries
                // repeating the one before them, the range's ends at both ends.
                double expected[257];
                PlainScale(f.values.data(), image.data(), n, s.low, s.high, expected);
                EXPECT_EQ(std::memcmp(scale, expected, sizeof scale), 0) << what;
            }
        }
    }
}

// Integer frames index the histogram by value. On one thread and on seven, for signed and unsigned
// samples, a bit shift, a range inside and around the values and none: the histogram counts each
// pixel at its value held to the range, the index map is the plain map of it, each pixel shows the
// map at its own value held to the bins, and the scale holds the range's ends (or the frame's
// least and greatest) with the highest value of each index between.
template <class T> void ExpectIntegerPERendering(EDataType type, const char* typeName) {
    struct SSetting {
        const char* name;
        bool useRange;
        double low, high;
        std::uint16_t shift;
    } const settings[] = {
        {"range inside the values", true, 900.0, 3000.0, 0},
        {"range around the values", true, -500.0, 70000.0, 0},
        {"frame's own ends", false, 0.0, 0.0, 0},
        {"shifted by two", true, 100.0, 1000.0, 2},
    };
    std::mt19937 random(11);
    std::normal_distribution<double> dist(2000.0, 700.0);
    const std::uint32_t width = 641, height = 203; // several bands and a partial last one
    std::vector<T> frame(std::size_t(width) * height);
    for (T& v : frame)
        v = T(std::clamp(dist(random), double(std::numeric_limits<T>::lowest()),
                         double(std::numeric_limits<T>::max())));
    frame[17] = std::numeric_limits<T>::lowest();
    frame[18] = std::numeric_limits<T>::max();
    const std::size_t n = frame.size();
    TArray<float> values;
    for (float v : {-1.0f, 0.0f, 950.5f, 2000.0f, 65535.0f, 1e9f})
        values.push_back(v);
    for (const SSetting& s : settings) {
        std::vector<std::uint8_t> firstImage;
        std::vector<double> firstScale;
        for (int threads : kThreadCounts) {
            const std::string what =
                std::string(typeName) + ", " + s.name + ", " + std::to_string(threads) + " threads";
            CPERenderer renderer;
            renderer.SetADBits(16);
            renderer.setBitShift(s.shift);
            renderer.Init();
            TArray<unsigned char> valueIndexes;
            std::vector<std::uint8_t> image(n, 0xEE);
            double scale[257];
            OnThreads(threads, [&] {
                renderer.BuildPaletteIndexes(image.data(), STypedData(frame.data(), type), width, height,
                                             values, valueIndexes, s.useRange, s.low, s.high, scale);
            });
            const std::int64_t top = renderer.topBin();
            auto clampBin = [top](std::int64_t b) {
                return std::size_t(std::clamp<std::int64_t>(b, 0, top));
            };
            auto shifted = [&](T v) { return std::int64_t(v) >> s.shift; };
            std::int64_t lower = 0, upper = top;
            if (s.useRange) {
                lower = std::min(std::int64_t(s.low), top);
                upper = std::min(std::int64_t(s.high), top);
            }
            std::vector<std::uint32_t> plain(std::size_t(top) + 1, 0u);
            for (T v : frame)
                ++plain[clampBin(std::clamp(shifted(v), std::min(lower, upper), upper))];
            const std::vector<std::uint32_t> histogram(renderer.histogram(), renderer.histogram() + top + 1);
            EXPECT_EQ(histogram, plain) << what;
            const std::vector<std::uint32_t> map = PlainPEMap(histogram, renderer.p(), renderer.topBin());
            EXPECT_TRUE(std::equal(map.begin(), map.end(), renderer.indexMap())) << what;
            std::size_t wrong = 0;
            for (std::size_t k = 0; k < n; ++k)
                wrong += image[k] != std::uint8_t(map[clampBin(shifted(frame[k]))]);
            EXPECT_EQ(wrong, 0u) << what;
            double expected[257];
            double lowEnd = s.low, highEnd = s.high;
            if (!s.useRange) {
                lowEnd = double(*std::min_element(frame.begin(), frame.end()));
                highEnd = double(*std::max_element(frame.begin(), frame.end()));
            }
            bool filled[257] = {};
            std::fill(expected, expected + 256, lowEnd);
            expected[256] = highEnd;
            filled[0] = filled[256] = true;
            for (std::size_t k = 0; k < n; ++k) {
                const int entry = image[k] + 1;
                expected[entry] = std::max(expected[entry], double(frame[k]));
                filled[entry] = true;
            }
            for (int j = 1; j < 256; ++j)
                if (!filled[j])
                    expected[j] = expected[j - 1];
            EXPECT_EQ(std::memcmp(scale, expected, sizeof scale), 0) << what;
            ASSERT_EQ(valueIndexes.size(), values.size()) << what;
            if (firstImage.empty()) {
                firstImage = image;
                firstScale.assign(scale, scale + 257);
            }
            EXPECT_EQ(image, firstImage) << what;
            EXPECT_EQ(std::memcmp(scale, firstScale.data(), sizeof scale), 0) << what;
        }
    }
}

TEST(BandedPaths, PERendererOnIntegerFramesMatchesThePlainWalk) {
    ExpectIntegerPERendering<std::uint16_t>(UInt16, "UInt16");
    ExpectIntegerPERendering<std::int16_t>(Int16, "Int16");
    ExpectIntegerPERendering<std::int32_t>(Int32, "Int32");
    ExpectIntegerPERendering<std::uint8_t>(UInt8, "UInt8");
}

// One renderer takes the frame sequence frame after frame, on each thread count, beside a fresh
// renderer per frame on one thread: render(renderer, image, indexes, scale, frame) renders a frame,
// sameState(renderer, fresh, what) checks what the renderer keeps between frames, and the outputs
// must be the fresh renderer's.
template <class Renderer, class Render, class SameState>
void ExpectFrameAfterFrameAsFresh(Render render, SameState sameState) {
    const TArray<float> values = WideValues();
    for (int threads : kThreadCounts) {
        Renderer renderer;
        renderer.Init();
        for (const SSequenceFrame& s : FrameSequence()) {
            const SFrame& f = s.frame;
            const std::size_t n = f.values.size();
            const std::string what = f.name + ", " + std::to_string(threads) + " threads";
            const STypedData data(const_cast<float*>(f.values.data()), Flt32);
            Renderer fresh;
            fresh.Init();
            TArray<unsigned char> indexes, freshIndexes;
            std::vector<std::uint8_t> image(n, 0xEE), freshImage(n, 0xDD);
            double scale[257], freshScale[257];
            OnThreads(threads, [&] { render(renderer, image.data(), data, s, values, indexes, scale); });
            OnThreads(1,
                      [&] { render(fresh, freshImage.data(), data, s, values, freshIndexes, freshScale); });
            sameState(renderer, fresh, what);
            EXPECT_EQ(image, freshImage) << what;
            EXPECT_EQ(std::memcmp(scale, freshScale, sizeof scale), 0) << what;
            ASSERT_EQ(indexes.size(), values.size()) << what;
            for (std::size_t i = 0; i < values.size(); ++i)
                EXPECT_EQ(indexes.data()[i], freshIndexes.data()[i])
                    << what << ", value " << values.data()[i];
        }
    }
}

TEST(BandedPaths, PERendererTakingFrameAfterFrameMatchesAFreshOne) {
    ExpectFrameAfterFrameAsFresh<CPERenderer>(
        [](CPERenderer& r, std::uint8_t* image, const STypedData& data, const SSequenceFrame& s,
           const TArray<float>& values, TArray<unsigned char>& indexes, double* scale) {
            r.BuildPaletteIndexes(image, data, s.frame.width, s.frame.height, values, indexes, true, s.low,
                                  s.high, scale);
        },
        [](const CPERenderer& renderer, const CPERenderer& fresh, const std::string& what) {
            const std::uint32_t bins = renderer.topBin() + 1;
            const std::vector<std::uint32_t> histogram(renderer.histogram(), renderer.histogram() + bins);
            EXPECT_TRUE(std::equal(histogram.begin(), histogram.end(), fresh.histogram())) << what;
            const std::vector<std::uint32_t> map = PlainPEMap(histogram, renderer.p(), renderer.topBin());
            EXPECT_TRUE(std::equal(map.begin(), map.end(), renderer.indexMap())) << what;
        });
}

// The detail-enhancing renderer walks only the bins a frame counts and leaves the rest of its
// histogram and map as the frames before left them where they already hold the right entries:
// frame after frame, the whole histogram, the whole map and the outputs are a fresh renderer's.
TEST(BandedPaths, DDERendererTakingFrameAfterFrameMatchesAFreshOne) {
    ExpectFrameAfterFrameAsFresh<CDDERenderer>(
        [](CDDERenderer& r, std::uint8_t* image, const STypedData& data, const SSequenceFrame& s,
           const TArray<float>& values, TArray<unsigned char>& indexes, double* scale) {
            r.BuildPaletteIndexes(image, data, s.frame.width, s.frame.height, values, indexes, true, s.low,
                                  s.high, scale, unitTemperatureFactory);
        },
        [](const CDDERenderer& renderer, const CDDERenderer& fresh, const std::string& what) {
            EXPECT_EQ(renderer.histogram(), fresh.histogram()) << what;
            EXPECT_EQ(renderer.indexMap(), fresh.indexMap()) << what;
        });
}

// The detail-enhancing renderer handed the frame histogram counts a float frame's samples in its
// walk over the detail, each block of pixels once, in whatever part of rows: frame after frame, on one
// thread and on seven (more than some frames have rows), the counts are those of the histogram's
// own pass, NaNs and infinities included, and the outputs are those of the renderer counting
// nothing. A frame of counts is left to the histogram's own pass, as is every frame without AVX2.
TEST(BandedPaths, DDERendererCountingTheFrameHistogramMatchesItsOwnPass) {
    std::vector<SSequenceFrame> frames = FrameSequence();
    frames.push_back(
        {RandomFrame("fewer rows than threads, a partial vector", 203, 5, -4.0f, 9.0f, false, 18), -4.0,
         9.0});
    frames.push_back({RandomFrame("one column", 1, 300, 0.0f, 1.0f, false, 19), 0.0, 1.0});
    // Infinities leave no bins to count: the frames go without them, NaNs kept, and once with them.
    for (SSequenceFrame& s : frames)
        for (float& v : s.frame.values)
            if (std::isinf(v))
                v = float(s.low);
    frames.push_back(frames[1]);
    frames.push_back({RandomFrame("infinities", 640, 512, 15.0f, 95.0f, false, 20), 20.0, 90.0});
    frames.push_back(frames[2]);
    const auto bins = std::uint16_t(CScaleUpdater::kHistogramBins);
    const TArray<float> values = WideValues();
    for (const bool avx2 : {true, false})
        for (int threads : kThreadCounts) {
            detail::SetAvx2Bins(avx2);
            CDDERenderer along, alone;
            along.Init();
            alone.Init();
            detail::CFrameHistogramCount count(bins);
            for (const SSequenceFrame& s : frames) {
                const SFrame& f = s.frame;
                const std::size_t n = f.values.size();
                const std::string what =
                    f.name + ", " + std::to_string(threads) + " threads" + (avx2 ? "" : ", without AVX2");
                const STypedData data(const_cast<float*>(f.values.data()), Flt32);
                std::vector<std::uint32_t> counts(bins, 0xDEAD), ownCounts(bins);
                std::vector<float> centres(bins), ownCentres(bins);
                TArray<unsigned char> indexes, aloneIndexes;
                std::vector<std::uint8_t> image(n, 0xEE), aloneImage(n, 0xDD);
                double scale[257], aloneScale[257];
                bool handed = false;
                OnThreads(threads, [&] {
                    const detail::SHistogramRange range = detail::PrepareHistogram(
                        data, f.width, f.height, counts.data(), centres.data(), bins);
                    detail::PrepareHistogram(data, f.width, f.height, ownCounts.data(), ownCentres.data(),
                                             bins);
                    detail::CountHistogram(range, data, f.width, f.height, ownCounts.data(), bins);
                    // A frame whose bins its range pass fills is not counted again.
                    handed = range.count;
                    if (handed)
                        count.Begin(range, counts.data());
                    along.CountFrameHistogramAlong(handed ? &count : nullptr);
                    along.BuildPaletteIndexes(image.data(), data, f.width, f.height, values, indexes, true,
                                              s.low, s.high, scale, unitTemperatureFactory);
                    along.CountFrameHistogramAlong(nullptr);
                    alone.BuildPaletteIndexes(aloneImage.data(), data, f.width, f.height, values,
                                              aloneIndexes, true, s.low, s.high, aloneScale,
                                              unitTemperatureFactory);
                });
                ASSERT_EQ(handed && count.Counted(), handed && detail::UseAvx2Bins()) << what;
                if (handed && count.Counted()) {
                    EXPECT_EQ(counts, ownCounts) << what;
                }
                EXPECT_EQ(image, aloneImage) << what;
                EXPECT_EQ(std::memcmp(scale, aloneScale, sizeof scale), 0) << what;
                EXPECT_EQ(along.histogram(), alone.histogram()) << what;
                EXPECT_EQ(along.indexMap(), alone.indexMap()) << what;
            }
            // A frame of counts.
            std::vector<std::uint16_t> samples(640 * 9);
            for (std::size_t k = 0; k < samples.size(); ++k)
                samples[k] = std::uint16_t(k * 37 % 4096);
            const STypedData data(samples.data(), UInt16);
            std::vector<std::uint32_t> counts(bins, 0xDEAD);
            std::vector<float> centres(bins);
            std::vector<std::uint8_t> image(samples.size());
            TArray<unsigned char> indexes;
            double scale[257];
            OnThreads(threads, [&] {
                count.Begin(detail::PrepareHistogram(data, 640, 9, counts.data(), centres.data(), bins),
                            counts.data());
                along.CountFrameHistogramAlong(&count);
                along.BuildPaletteIndexes(image.data(), data, 640, 9, values, indexes, true, 0.0, 4095.0,
                                          scale, unitCounts);
                along.CountFrameHistogramAlong(nullptr);
            });
            EXPECT_FALSE(count.Counted()) << threads << " threads, a frame of counts";
        }
    detail::SetAvx2Bins(true);
}

TEST(BandedPaths, LinearPaletteIndexesMatchThePerValueRule) {
    const double inf = std::numeric_limits<double>::infinity();
    struct SSetting {
        const char* name;
        double low, high;
    } const settings[] = {
        {"range inside the values", 20.0, 90.0}, {"range around the values", -30.0, 130.0},
        {"range of one value", 5.0, 5.0},        {"infinite range", -inf, inf},
        {"range with zero ends", -0.0, 0.0},     {"range around zero", -1.0, 1.0},
    };
    for (const SFrame& f : Frames()) {
        const std::size_t n = f.values.size();
        TArray<float> values;
        values.resize(n);
        std::memcpy(values.data(), f.values.data(), n * sizeof(float));
        for (const SSetting& s : settings) {
            for (int threads : kThreadCounts) {
                const std::string what = f.name + ", " + s.name + ", " + std::to_string(threads) + " threads";
                CASRenderer renderer;
                renderer.Init(0, 0);
                TArray<unsigned char> valueIndexes;
                std::vector<std::uint8_t> image(n, 0xEE);
                OnThreads(threads, [&] {
                    renderer.BuildPaletteIndexes(
                        image.data(), STypedData(const_cast<float*>(f.values.data()), Flt32), f.width,
                        f.height, values, valueIndexes, true, s.low, s.high, nullptr);
                });
                ASSERT_EQ(valueIndexes.size(), n) << what;
                EXPECT_EQ(std::memcmp(image.data(), valueIndexes.data(), n), 0) << what;
            }
        }
    }
}

TEST(BandedPaths, PlateauMapMatchesOneDivisionPerBin) {
    const std::uint32_t big = 0xFFFFFFFFu;
    struct SCase {
        const char* name;
        std::uint32_t bins, plateau, colors, fill; // fill: the largest count of a random bin
        unsigned seed;
    } const cases[] = {
        {"sparse frame histogram", 65536, 2, 256, 3, 1},
        {"dense counts, no plateau", 65536, big, 256, 1000, 2},
        {"counts at the 32-bit limit", 4096, big, 256, big, 3},
        {"counts at the 32-bit limit, a partial last block", 10001, big, 256, big, 7},
        {"one colour", 300, 5, 1, 9, 4},
        {"more colours than an image holds", 300, 5, 300, 9, 5},
        {"no counts", 256, 2, 256, 0, 6},
    };
    for (const SCase& c : cases) {
        std::mt19937 random(c.seed);
        std::uniform_int_distribution<std::uint32_t> count(0, c.fill);
        std::vector<std::uint32_t> histogram(c.bins);
        for (std::uint32_t& h : histogram)
            h = random() % 3 == 0 ? 0 : count(random);
        std::uint64_t total = 0;
        for (std::uint32_t h : histogram)
            total += std::min(h, c.plateau);
        const std::uint64_t colors = std::clamp<std::uint32_t>(c.colors, 1, 256);
        std::vector<std::uint32_t> expected(c.bins, 0);
        std::uint64_t running = 0;
        for (std::uint32_t i = 0; total && i < c.bins; ++i) {
            running += std::min(histogram[i], c.plateau);
            expected[i] = std::uint32_t(running * (colors - 1) / total);
        }
        for (int threads : kThreadCounts) {
            std::vector<std::uint32_t> map(c.bins, 0xDEADBEEF);
            OnThreads(threads, [&] {
                detail::PlateauEqualise(histogram.data(), map.data(), c.bins, c.plateau, c.colors);
            });
            EXPECT_EQ(map, expected) << c.name << ", " << threads << " threads";
        }
    }
}

namespace {

// The APE renderer's plain rule: every pixel's bin in pixel order, the plateau map of their counts
// over all bins, each pixel's and each value's index the low byte of its bin's entry.
struct SPlainAPE {
    std::vector<std::uint32_t> histogram;
    std::vector<std::uint8_t> image, valueIndexes;
};
SPlainAPE PlainAPE(const std::vector<float>& frame, const TArray<float>& values, std::uint32_t bins,
                   double low, double high, bool useLog, std::uint32_t plateau) {
    detail::SBinning binning;
    binning.Setup(false, useLog, bins - 1, low, high, false, 1.0f);
    SPlainAPE plain{std::vector<std::uint32_t>(bins, 0), std::vector<std::uint8_t>(frame.size()), {}};
    std::vector<std::uint32_t> map(bins, 0), pixelBins(frame.size());
    for (std::size_t k = 0; k < frame.size(); ++k)
        ++plain.histogram[pixelBins[k] = binning.Bin(double(frame[k]))];
    detail::PlateauEqualise(plain.histogram.data(), map.data(), bins, plateau, 256);
    for (std::size_t k = 0; k < frame.size(); ++k)
        plain.image[k] = std::uint8_t(map[pixelBins[k]] & 0xFF);
    for (std::size_t i = 0; i < values.size(); ++i)
        plain.valueIndexes.push_back(std::uint8_t(map[binning.Bin(double(values.data()[i]))] & 0xFF));
    return plain;
}

} // namespace

TEST(BandedPaths, APERendererTakingFrameAfterFrameMatchesThePerPixelRule) {
    const TArray<float> values = WideValues();
    for (const auto& [threads, avx2] : kAPEPaths) {
        detail::SetAvx2Bins(avx2);
        CAPERenderer renderer;
        renderer.Init();
        const std::uint32_t bins = std::uint32_t(renderer.histogram().size());
        for (const SSequenceFrame& s : FrameSequence()) {
            const SFrame& f = s.frame;
            const std::string what =
                f.name + ", " + std::to_string(threads) + " threads" + (avx2 ? "" : ", without AVX2");
            const SPlainAPE plain = PlainAPE(f.values, values, bins, s.low, s.high, false, renderer.getP());
            TArray<unsigned char> indexes;
            std::vector<std::uint8_t> image(f.values.size(), 0xEE);
            double scale[257], expectedScale[257];
            OnThreads(threads, [&] {
                renderer.BuildPaletteIndexes(image.data(),
                                             STypedData(const_cast<float*>(f.values.data()), Flt32), f.width,
                                             f.height, values, indexes, true, s.low, s.high, scale);
            });
            EXPECT_EQ(renderer.histogram(), plain.histogram) << what;
            EXPECT_EQ(image, plain.image) << what;
            EXPECT_EQ(std::vector<std::uint8_t>(indexes.data(), indexes.data() + indexes.size()),
                      plain.valueIndexes)
                << what;
            PlainScale(f.values.data(), plain.image.data(), f.values.size(), s.low, s.high, expectedScale);
            EXPECT_EQ(std::memcmp(scale, expectedScale, sizeof scale), 0) << what;
        }
    }
}

TEST(BandedPaths, PlateauMapOfASpanMatchesTheMapOfAllBins) {
    struct SCase {
        const char* name;
        std::uint32_t bins, first, end, plateau, fill;
    } const cases[] = {
        {"span in the middle, partial blocks", 65536, 10000, 23001, 2, 5},
        {"span from bin 0", 65536, 0, 5000, 2, 5},
        {"span up to the top bin", 65536, 60000, 65536, 3, 9},
        {"span of one bin", 65536, 4242, 4243, 2, 9},
        {"span without counts", 65536, 100, 9000, 2, 0},
        {"empty span", 65536, 7, 7, 2, 9},
        {"span of all bins", 4096, 0, 4096, 1000, 1000},
    };
    for (const SCase& c : cases) {
        std::mt19937 random(c.first + c.end);
        std::uniform_int_distribution<std::uint32_t> count(0, c.fill);
        std::vector<std::uint32_t> histogram(c.bins, 0);
        for (std::uint32_t i = c.first; i < c.end; ++i)
            histogram[i] = count(random);
        std::vector<std::uint32_t> whole(c.bins, 0);
        detail::PlateauEqualise(histogram.data(), whole.data(), c.bins, c.plateau, 256);
        for (int threads : kThreadCounts) {
            const std::string what = std::string(c.name) + ", " + std::to_string(threads) + " threads";
            std::vector<std::uint32_t> map(c.bins, 0xDEADBEEF);
            std::uint32_t above = 0;
            OnThreads(threads, [&] {
                above = detail::PlateauEqualise(histogram.data(), map.data(),
                                                detail::SBinSpan{c.first, c.end}, c.plateau, 256);
            });
            for (std::uint32_t i = 0; i < c.bins; ++i) {
                const std::uint32_t got = i < c.first ? 0u : (i >= c.end ? above : map[i]);
                ASSERT_EQ(got, whole[i]) << what << ", bin " << i;
                if (i < c.first || i >= c.end) {
                    ASSERT_EQ(map[i], 0xDEADBEEFu) << what << ", bin " << i << " outside the span";
                }
            }
        }
    }
}

TEST(BandedPaths, APEHistogramAndIndexesMatchThePerPixelRule) {
    const double inf = std::numeric_limits<double>::infinity();
    struct SSetting {
        const char* name;
        double low, high;
        bool useLog;
        std::uint32_t plateau;
    } const settings[] = {
        {"range inside the values", 20.0, 90.0, false, 2},
        {"range around the values, high plateau", -30.0, 130.0, false, 1000},
        {"range of one value", 5.0, 5.0, false, 2},
        {"infinite range", -inf, inf, false, 2},
        {"log axis", 0.5, 100.0, true, 3},
    };
    for (const SFrame& f : Frames()) {
        const std::size_t n = f.values.size();
        TArray<float> values;
        for (const SSetting& s : settings) {
            // The plain rule: every pixel's bin in pixel order, the plateau map of their counts.
            detail::SBinning binning;
            CAPERenderer reference;
            reference.Init();
            const std::uint32_t bins = std::uint32_t(reference.histogram().size());
            binning.Setup(false, s.useLog, bins - 1, s.low, s.high, false, 1.0f);
            std::vector<std::uint32_t> histogram(bins, 0), map(bins, 0);
            std::vector<std::uint32_t> pixelBins(n);
            for (std::size_t k = 0; k < n; ++k)
                ++histogram[pixelBins[k] = binning.Bin(double(f.values[k]))];
            detail::PlateauEqualise(histogram.data(), map.data(), bins, s.plateau, 256);
            std::vector<std::uint8_t> expected(n);
            for (std::size_t k = 0; k < n; ++k)
                expected[k] = std::uint8_t(map[pixelBins[k]] & 0xFF);
            for (const auto& [threads, avx2] : kAPEPaths) {
                detail::SetAvx2Bins(avx2);
                const std::string what = f.name + ", " + s.name + ", " + std::to_string(threads) +
                                         " threads" + (avx2 ? "" : ", without AVX2");
                CAPERenderer renderer;
                renderer.Init();
                renderer.setP(s.plateau);
                renderer.setUseLog(s.useLog);
                TArray<unsigned char> valueIndexes;
                std::vector<std::uint8_t> image(n, 0xEE);
                // Twice, so that the second frame shows that nothing of the first is left over; the
                // second also gathers the scale beside the indexes.
                double scale[257], expectedScale[257];
                for (int frame = 0; frame < 2; ++frame) {
                    OnThreads(threads, [&] {
                        renderer.BuildPaletteIndexes(image.data(),
                                                     STypedData(const_cast<float*>(f.values.data()), Flt32),
                                                     f.width, f.height, values, valueIndexes, true, s.low,
                                                     s.high, frame == 1 ? scale : nullptr);
                    });
                    EXPECT_EQ(renderer.histogram(), histogram) << what << ", frame " << frame;
                    EXPECT_EQ(image, expected) << what << ", frame " << frame;
                }
                PlainScale(f.values.data(), expected.data(), n, s.low, s.high, expectedScale);
                EXPECT_EQ(std::memcmp(scale, expectedScale, sizeof scale), 0) << what;
            }
        }
    }
}

TEST(BandedPaths, BinsOfManyValuesMatchTheBinOfEachValue) {
    const double inf = std::numeric_limits<double>::infinity();
    struct SSetting {
        const char* name;
        double low, high;
        bool useLog, fixed;
        float factor;
    } const settings[] = {
        {"range inside the values", 20.0, 90.0, false, false, 1.0f},
        {"range with zero ends", -0.0, 0.0, false, false, 1.0f},
        {"crossed range", 90.0, 20.0, false, false, 1.0f},
        {"infinite range", -inf, inf, false, false, 1.0f},
        {"NaN low end", std::nan(""), 50.0, false, false, 1.0f},
        {"fixed factor past the top bin", -1.0, 1.0, false, true, 1.0e6f},
        {"negative fixed factor", -1.0, 1.0, false, true, -3.0f},
        {"log axis", 0.5, 100.0, true, false, 1.0f},
    };
    for (const SFrame& f : Frames()) {
        std::vector<double> doubles(f.values.begin(), f.values.end());
        for (const SSetting& s : settings) {
            detail::SBinning binning;
            binning.Setup(false, s.useLog, 65535, s.low, s.high, s.fixed, s.factor);
            std::vector<std::uint16_t> expected(f.values.size());
            for (std::size_t k = 0; k < expected.size(); ++k)
                expected[k] = std::uint16_t(binning.Bin(double(f.values[k])));
            // From an odd start too, so that the pairs fall on other values and a value is left over.
            for (std::size_t first : {std::size_t(0), std::size_t(1)}) {
                const std::size_t n = f.values.size() - first;
                std::vector<std::uint16_t> fromFloats(n, 0xEEEE), fromDoubles(n, 0xEEEE);
                binning.BinMany(f.values.data() + first, n, fromFloats.data());
                binning.BinMany(doubles.data() + first, n, fromDoubles.data());
                const std::vector<std::uint16_t> want(expected.begin() + std::ptrdiff_t(first),
                                                      expected.end());
                EXPECT_EQ(fromFloats, want) << f.name << ", " << s.name << ", floats from " << first;
                EXPECT_EQ(fromDoubles, want) << f.name << ", " << s.name << ", doubles from " << first;
                // The AVX2 bins where the processor has them, on the linear axis of an ordered range.
                if (!detail::UseAvx2Bins() || s.useLog || !(binning.a <= binning.b))
                    continue;
                std::vector<std::uint16_t> wide(n, 0xEEEE);
                const std::size_t done =
                    detail::LinearBinsAvx2(f.values.data() + first, n, binning.a, binning.b, binning.factor,
                                           double(binning.top), wide.data());
                EXPECT_EQ(done, n / 8 * 8) << f.name << ", " << s.name;
                std::copy(want.begin() + std::ptrdiff_t(done), want.end(),
                          wide.begin() + std::ptrdiff_t(done));
                EXPECT_EQ(wide, want) << f.name << ", " << s.name << ", AVX2 from " << first;
            }
        }
    }
}

// The scale stage of frames whose values were read from a table by their 16-bit counts, rendered
// in PE, APE and Linear modes (APE also on the log axis) per count (the reducer's hand-off given)
// and per pixel (the same values without it), frame after frame on one thread and on seven: the
// same palette indexes, per-value indexes, scale, index status, frame histogram and renderer
// tables (the PE map too). The tables give NaNs, infinities, values on the range's ends and past them,
// values on and beside bin edges, and zeros of both signs among an index's highest values; the
// frames move their counts over the table and change size, with the frame's own factor and with a
// fixed one.
TEST(BandedPaths, StagesByCountMatchThePerPixelPath) {
    constexpr std::size_t kCounts = 65536;
    struct STable {
        const char* name;
        double low, high;
        std::vector<float> values;
    };
    std::vector<STable> tables;
    {
        std::vector<float> v(kCounts);
        for (std::size_t c = 0; c < kCounts; ++c)
            v[c] = 15.0f + float(c) * 0.01f;
        tables.push_back({"rising temperatures", 20.0, 90.0, v});
        // Specials, the range's ends, whole numbers (bin edges of a fixed factor of 1 and of 1000)
        // and the floats on either side of them, among values below, in and above the range.
        const float specials[] = {kNaN, kInf, -kInf, -0.0f, 20.0f, 90.0f};
        for (std::size_t c = 0; c < kCounts; ++c) {
            const std::size_t kind = c % 17;
            const float edge = 20.0f + float(c % 70);
            if (kind < std::size(specials))
                v[c] = specials[kind];
            else if (kind < 9)
                v[c] = kind == 6 ? edge : std::nextafter(edge, kind == 7 ? 0.0f : 100.0f);
            else
                v[c] = 10.0f + float(c % 900) * 0.1f;
        }
        tables.push_back({"specials", 20.0, 90.0, v});
        for (std::size_t c = 0; c < kCounts; ++c)
            v[c] = c % 5 == 0 ? -0.0f : (c % 5 == 1 ? 0.0f : -1.0f + float(c % 9000) * 1.0e-4f);
        tables.push_back({"up to zeros of both signs", -1.0, 0.0, v});
        // NaNs among finite numbers, so that the display histogram's range is finite and the NaNs
        // take its first bin.
        for (std::size_t c = 0; c < kCounts; ++c)
            v[c] = c % 11 == 3 ? kNaN : 15.0f + float(c % 7000) * 0.01f;
        tables.push_back({"NaNs among rising temperatures", 20.0, 90.0, v});
    }
    // One frame comes without the hand-off, as after a filter: the renderer takes it per pixel
    // between frames it takes per count.
    struct SCounts {
        const char* name;
        std::uint16_t width, height;
        std::uint32_t from, to;
        std::uint32_t seed;
        bool handed;
    };
    const SCounts frames[] = {
        {"640x512 over 9000 counts", 640, 512, 0, 9000, 1, true},
        {"97x13 over 40 counts", 97, 13, 4000, 4040, 2, true},
        {"640x512 over the whole table", 640, 512, 0, 65535, 3, true},
        {"640x512 over 2000 counts, not handed on", 640, 512, 1000, 3000, 6, false},
        {"333x211 over 300 counts high up", 333, 211, 60000, 60300, 4, true},
        {"640x512 of one count", 640, 512, 7000, 7000, 5, true},
        {"640x512 over 9000 counts again", 640, 512, 0, 9000, 1, true},
    };
    struct SResult {
        std::vector<std::uint32_t> counts, histogram, indexMap;
        std::vector<std::uint8_t> indexes, valueIndexes, status;
        std::vector<double> scale;
    };
    struct SStage {
        SImageData data;
        reduce::CRoiList rois;
        CSegmentationUpdater segmentation{&data};
        CScaleUpdater scale{&data, &rois, &segmentation};
    };
    struct SMode {
        EScaleMode mode;
        bool useLog;
    } const modes[] = {{SCALE_PE, false}, {SCALE_APE, false}, {SCALE_APE, true}, {SCALE_LINEAR, false}};
    for (const SMode& m : modes)
        for (EUnit unit : {unitCounts, unitTemperatureFactory}) {
            for (const STable& table : tables) {
                // Per count and per pixel, each on one thread and on seven.
                SStage stages[4];
                for (SStage& s : stages) {
                    s.scale.setScaleMode(m.mode);
                    s.scale.setUseLog(m.useLog);
                    s.scale.setWantScale(true);
                }
                for (const SCounts& f : frames) {
                    std::mt19937 random(f.seed);
                    std::uniform_int_distribution<std::uint32_t> pick(f.from, f.to);
                    const std::size_t n = std::size_t(f.width) * f.height;
                    std::vector<std::uint16_t> counts(n);
                    for (std::size_t k = 0; k < n; ++k)
                        counts[k] = std::uint16_t(k % 7 < 3 && k > 0 ? counts[k - 1] : pick(random));
                    SResult results[4];
                    for (int i = 0; i < 4; ++i) {
                        SStage& s = stages[i];
                        const bool byCount = i < 2 && f.handed;
                        SImageData& d = s.data;
                        d.AllocBuffers(f.width, f.height, UInt16, SImageData::allocPlain);
                        d.appliedUnit = unit;
                        d.appliedTempType = eTempCelsius;
                        std::copy(counts.begin(), counts.end(), d.original.as<std::uint16_t>());
                        d.converted = d.filtered = d.final = d.convertBuffer;
                        for (std::size_t k = 0; k < n; ++k)
                            d.final.as<float>()[k] = table.values[counts[k]];
                        if (byCount)
                            d.handOffs.valuesByCount = table.values.data();
                        for (std::size_t k = 0; k < n; k += 97)
                            d.status[k] = std::uint8_t(1u << (k % 5));
                        s.rois.at(0)->stats.rawMinValue = table.low;
                        s.rois.at(0)->stats.rawMaxValue = table.high;
                        OnThreads(i % 2 ? 7 : 1, [&] { s.scale.Update(); });
                        const auto& counted = s.scale.histogramCounts();
                        const CPERenderer& pe = s.scale.peRenderer();
                        const std::size_t bins = std::size_t(pe.topBin()) + 1;
                        const std::uint32_t* histogram =
                            m.mode == SCALE_PE ? pe.histogram() : s.scale.apeRenderer().histogram().data();
                        const std::uint8_t* indexes = s.scale.paletteIndexes();
                        results[i] = {{counted.data(), counted.data() + counted.size()},
                                      {histogram, histogram + bins},
                                      {pe.indexMap(), pe.indexMap() + (m.mode == SCALE_PE ? bins : 0)},
                                      {indexes, indexes + n},
                                      {s.scale.histogramIndexes().data(),
                                       s.scale.histogramIndexes().data() + s.scale.histogramIndexes().size()},
                                      {s.scale.indexStatus(), s.scale.indexStatus() + 256},
                                      {s.scale.scale(), s.scale.scale() + 257}};
                    }
                    for (int i = 0; i < 3; ++i) {
                        const SResult &a = results[i], &b = results[3];
                        const std::string what = std::string(m.mode == SCALE_PE    ? "PE, "
                                                             : m.mode == SCALE_APE ? "APE, "
                                                                                   : "Linear, ") +
                                                 (m.useLog ? "log axis, " : "") + table.name + ", " + f.name +
                                                 ", unit " + std::to_string(int(unit)) + ", run " +
                                                 std::to_string(i);
                        EXPECT_EQ(a.counts, b.counts) << what;
                        EXPECT_EQ(a.histogram, b.histogram) << what;
                        EXPECT_EQ(a.indexMap, b.indexMap) << what;
                        EXPECT_EQ(a.indexes, b.indexes) << what;
                        EXPECT_EQ(a.valueIndexes, b.valueIndexes) << what;
                        EXPECT_EQ(a.status, b.status) << what;
                        EXPECT_EQ(std::memcmp(a.scale.data(), b.scale.data(), 257 * sizeof(double)), 0)
                            << what;
                    }
                }
            }
        }
}

// The display histogram's range found from the values of the counts a frame shows gives the
// centres and counts of the range pass over the pixels, bit for bit, and leaves a zero end, whose
// sign depends on the pixels' order, to that pass. The range the merge of counts counted ahead
// finds block by block is the range of the walk over the counts.
TEST(BandedPaths, HistogramRangeFromTheCountsMatchesTheRangePass) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        std::vector<float> values; // the values of counts 0, 1, 2, ...
        bool ranged;               // whether the counts give the range
    } cases[] = {
        {"numbers", {-3.5f, 2.25f, 7.0f, 1e6f}, true},
        {"NaNs among them", {kNaN, 2.25f, kNaN, -1.0f}, true},
        {"infinite ends", {-kInf, 1.0f, kInf, 3.0f}, true},
        {"one number", {4.0f, 4.0f, 4.0f, 4.0f}, true},
        {"NaNs only", {kNaN, kNaN, kNaN, kNaN}, true},
        {"zeros of both signs at the low end", {0.0f, -0.0f, 5.0f, 6.0f}, false},
        {"a zero high end", {-2.0f, -0.0f, -1.0f, 0.0f}, false},
    };
    constexpr std::uint32_t kWidth = 320, kHeight = 200;
    for (const auto& c : cases)
        for (int threads : {1, 5}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(threads) + " threads");
            tbb::task_arena arena(threads);
            arena.execute([&] {
                // Counts 1000 on, so that the span starts past 0, and each value's count in a block
                // of counts of its own; the values table has 65536 entries.
                std::vector<float> table(65536, 99.0f);
                std::vector<std::uint16_t> counts(kWidth * kHeight);
                std::vector<float> frame(counts.size());
                for (std::size_t k = 0; k < counts.size(); ++k) {
                    const std::size_t j = (k * 7 + k / kWidth) % c.values.size();
                    counts[k] = std::uint16_t(1000 + 1500 * j);
                    table[counts[k]] = c.values[j];
                    frame[k] = table[counts[k]];
                }
                detail::CFrameCounts frameCounts;
                frameCounts.Count(counts.data(), counts.size());
                float lo = 0.0f, hi = 0.0f;
                ASSERT_EQ(frameCounts.ValueRange(table.data(), lo, hi), c.ranged);
                detail::CFrameCounts ahead;
                ahead.CountAhead(counts.data(), counts.size(), table.data());
                float aheadLo = 1.0f, aheadHi = 1.0f;
                ASSERT_EQ(ahead.ValueRange(table.data(), aheadLo, aheadHi), c.ranged);
                EXPECT_EQ(std::memcmp(&aheadLo, &lo, sizeof lo), 0);
                EXPECT_EQ(std::memcmp(&aheadHi, &hi, sizeof hi), 0);
                if (!c.ranged)
                    return;
                std::vector<std::uint32_t> byCounts(1024), byPixels(1024);
                std::vector<float> centresByCounts(1024), centresByPixels(1024);
                const detail::SHistogramRange a = detail::PrepareFloatHistogram(
                    kWidth, kHeight, lo, hi, byCounts.data(), centresByCounts.data(), 1024);
                const detail::SHistogramRange b =
                    detail::PrepareHistogram(tyx::STypedData(frame.data(), tyx::Flt32), kWidth, kHeight,
                                             byPixels.data(), centresByPixels.data(), 1024);
                EXPECT_EQ(a.count, b.count);
                EXPECT_EQ(std::memcmp(&a.lo, &b.lo, sizeof a.lo), 0);
                EXPECT_EQ(std::memcmp(&a.step, &b.step, sizeof a.step), 0);
                EXPECT_EQ(byCounts, byPixels);
                EXPECT_EQ(std::memcmp(centresByCounts.data(), centresByPixels.data(), 1024 * sizeof(float)),
                          0);
            });
        }
}

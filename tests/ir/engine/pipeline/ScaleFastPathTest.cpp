// The scale stage's fast paths, with and without AVX2, against the general rules on the same
// input: the unmasked float histogram against the masked one with every pixel counted, the float
// frame's palette indexes against the per-value indexes of the same values, its scale against the
// plain per-pixel maximum, and the index status of a frame whose status bits lie in a few blocks
// only.
#include "BinsAvx2.h"
#include "PlainScale.h"
#include "tyx/ir/APERenderer.h"
#include "tyx/ir/Histogram.h"
#include "tyx/ir/PERenderer.h"
#include "tyx/ir/ScaleUpdater.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace tyx;
using namespace tyx::ir;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

struct SFrame {
    const char* name;
    std::uint32_t width, height;
    std::vector<float> values;
};

// A smooth ramp, as real frames are, so that neighbours share bins and indexes.
std::vector<float> Ramp(std::size_t n, float from, float step) {
    std::vector<float> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = from + float(i / 3) * step;
    return v;
}

// Values on both sides of the range the tests pass, whole numbers (30 is that range's end), NaNs
// and (with infinities) infinities among them, so that every lane meets each case. Infinite ends
// leave no bins to count, so the frame's own range needs a frame without them.
std::vector<float> Noise(std::size_t n, bool infinities) {
    std::vector<float> v(n);
    std::uint32_t state = 12345u;
    for (std::size_t i = 0; i < n; ++i) {
        state = state * 1664525u + 1013904223u;
        const std::uint32_t r = state >> 8;
        switch (r % 23) {
        case 0:
            v[i] = kNaN;
            break;
        case 1:
            v[i] = infinities ? (r % 2 ? kInf : -kInf) : 35.5f;
            break;
        case 2:
            v[i] = float(r % 32);
            break;
        default:
            v[i] = -4.0f + float(r % 40000) * 0.001f;
        }
    }
    return v;
}

// A value first, then tiny rising ones: with a factor of 1e9 the tiny values take one bin each
// from 0 up and share index 0 with the first value, whose product passes 2^31 and so drops to bin
// 0, below them. The highest value of index 0 is then in its lowest bin.
std::vector<float> AboveTinyOnes(std::size_t n) {
    std::vector<float> v(n);
    v[0] = 5.0f;
    for (std::size_t i = 1; i < n; ++i)
        v[i] = float(i) * 1.0e-9f;
    return v;
}

std::vector<SFrame> Frames() {
    std::vector<SFrame> frames = {
        {"short ramp", 13, 7, Ramp(91, -5.0f, 0.25f)},
        {"wide ramp", 640, 4, Ramp(2560, 20.0f, 0.01f)},
        {"leading NaNs", 9, 1, {kNaN, kNaN, 3, 1, kNaN, 7, 2, 9, 4}},
        {"only NaNs", 5, 1, {kNaN, kNaN, kNaN, kNaN, kNaN}},
        {"constant", 6, 3, std::vector<float>(18, 42.5f)},
        {"signed zeros at both ends",
         11,
         1,
         {0.0f, -0.0f, -1, -0.0f, 0.0f, -2, 0.0f, -0.0f, -1, -0.0f, 0.0f}},
        {"negative zero first", 7, 1, {-0.0f, 3, 0.0f, 1, -0.0f, 2, 0.0f}},
        {"infinities", 10, 1, {1, kInf, 2, -kInf, 3, 4, kNaN, 5, 6, 7}},
        {"one pixel", 1, 1, {8.0f}},
        {"noise with NaNs", 59, 17, Noise(59 * 17, false)},
        {"noise with NaNs and infinities", 61, 13, Noise(61 * 13, true)},
        {"a value whose product passes 2^31 before tiny ones", 100, 11, AboveTinyOnes(1100)},
    };
    return frames;
}

} // namespace

TEST(ScaleFastPath, UnmaskedFloatHistogramMatchesTheMaskedRule) {
    constexpr std::uint16_t kBins = 64;
    std::vector<SFrame> frames = Frames();
    for (bool avx2 : {true, false})
        for (SFrame& f : frames) {
            detail::SetAvx2Bins(avx2);
            for (bool useRange : {false, true}) {
                const std::vector<std::uint8_t> all(f.values.size(), 1);
                std::uint32_t fastCounts[kBins], plainCounts[kBins];
                float fastValues[kBins], plainValues[kBins];
                std::memset(fastCounts, 0xAB, sizeof fastCounts);
                std::memset(plainCounts, 0xAB, sizeof plainCounts);
                std::memset(fastValues, 0xAB, sizeof fastValues);
                std::memset(plainValues, 0xAB, sizeof plainValues);
                const STypedData image(f.values.data(), Flt32);
                UpdateHistogram<float>(image, f.width, f.height, nullptr, 0, fastCounts, fastValues, useRange,
                                       -1.0, 30.0, kBins);
                UpdateHistogram<float>(image, f.width, f.height, all.data(), f.width, plainCounts,
                                       plainValues, useRange, -1.0, 30.0, kBins);
                EXPECT_EQ(std::memcmp(fastCounts, plainCounts, sizeof fastCounts), 0)
                    << f.name << " " << useRange << " avx2 " << avx2;
                EXPECT_EQ(std::memcmp(fastValues, plainValues, sizeof fastValues), 0)
                    << f.name << " " << useRange << " avx2 " << avx2;
            }
        }
    detail::SetAvx2Bins(true);
}

std::size_t BinCount(const CPERenderer& renderer) {
    return std::size_t(renderer.topBin()) + 1;
}
std::size_t BinCount(const CAPERenderer& renderer) {
    return renderer.histogram().size();
}

// The palette indexes of a float frame against the per-value indexes of the same values, and its
// scale against the plain per-pixel maximum, for the PE and the APE renderer.
template <class Renderer> void CheckFloatIndexesAndScale(const char* rendererName) {
    struct SSetting {
        const char* name;
        double low, high;
        bool fixed;
        float factor;
    } const settings[] = {
        {"range of the frame", -5.0, 30.0, false, 0.0f},
        {"narrow range", 1.0, 3.0, false, 0.0f},
        {"range from zero", 0.0, 2.0, false, 0.0f},
        {"fixed factor past the top bin", 0.0, 10.0, true, 1.0e4f},
        {"fixed factor past the 32-bit range", 0.0, 10.0, true, 1.0e9f},
        {"negative fixed factor", 0.0, 10.0, true, -3.0f},
        {"empty range", 2.0, 2.0, false, 0.0f},
        {"infinite range", -kInf, kInf, false, 0.0f},
    };
    std::vector<SFrame> frames = Frames();
    for (bool avx2 : {true, false})
        for (SFrame& f : frames) {
            detail::SetAvx2Bins(avx2);
            for (const SSetting& s : settings) {
                const std::string what =
                    std::string(rendererName) + ", " + f.name + ", " + s.name + (avx2 ? ", avx2" : "");
                Renderer renderer;
                renderer.Init();
                if (s.fixed)
                    renderer.SetScale(s.factor);
                const std::size_t n = f.values.size();
                TArray<float> values;
                values.resize(n);
                std::memcpy(values.data(), f.values.data(), n * sizeof(float));
                TArray<unsigned char> valueIndexes;
                std::vector<std::uint8_t> image(n, 0xEE);
                double scale[257];
                renderer.BuildPaletteIndexes(image.data(), STypedData(f.values.data(), Flt32), f.width,
                                             f.height, values, valueIndexes, true, s.low, s.high, scale);
                ASSERT_EQ(valueIndexes.size(), n) << what;
                std::uint64_t counted = 0;
                for (std::size_t b = 0; b < BinCount(renderer); ++b)
                    counted += renderer.histogram()[b];
                EXPECT_EQ(counted, n) << what;
                for (std::size_t k = 0; k < n; ++k)
                    EXPECT_EQ(image[k], valueIndexes.data()[k]) << what << " pixel " << k;

                // The scale: the highest value of each index in pixel order, empty entries repeating
                // the one before them, and the range's ends at both ends.
                double expected[257];
                PlainScale(f.values.data(), image.data(), n, s.low, s.high, expected);
                EXPECT_EQ(std::memcmp(scale, expected, sizeof scale), 0) << what;
            }
        }
    detail::SetAvx2Bins(true);
}

TEST(ScaleFastPath, FloatPaletteIndexesAndScaleMatchThePerValueRule) {
    CheckFloatIndexesAndScale<CPERenderer>("PE");
    CheckFloatIndexesAndScale<CAPERenderer>("APE");
}

// A double frame whose products pass the largest double beside tiny ones that take one bin each
// from 0 up: the largest values drop to bin 0, below the tiny ones of the same index.
TEST(ScaleFastPath, APEScaleOfProductsPastTheDoubleRange) {
    std::vector<double> frame(1100);
    frame[0] = 1.0e300;
    for (std::size_t i = 1; i < frame.size(); ++i)
        frame[i] = double(i) * 1.0e-30;
    CAPERenderer renderer;
    renderer.Init();
    renderer.SetScale(1.0e30f);
    TArray<float> values;
    TArray<unsigned char> valueIndexes;
    std::vector<std::uint8_t> image(frame.size(), 0xEE);
    double scale[257];
    renderer.BuildPaletteIndexes(image.data(), STypedData(frame.data(), Flt64), 100, 11, values, valueIndexes,
                                 true, 0.0, 1.0e300, scale);
    double highest = -1.0;
    for (std::size_t k = 0; k < frame.size(); ++k)
        if (image[k] == image[0])
            highest = std::max(highest, frame[k]);
    EXPECT_EQ(scale[image[0] + 1], highest);
}

TEST(ScaleFastPath, IndexStatusGathersBitsFromEveryBlock) {
    struct SCase {
        const char* name;
        std::vector<std::pair<std::uint32_t, std::uint8_t>> bits;
    } const cases[] = {
        {"no status bits", {}},
        {"first pixel", {{0, 0x01}}},
        {"inside a later block", {{100, 0x04}, {101, 0x40}}},
        {"last pixel of a short last block", {{159, 0x80}}},
        // A whole block is looked at sixteen bytes at a time: a lone bit in each sixteen.
        {"first sixteen bytes of a whole block", {{70, 0x01}}},
        {"second sixteen bytes of a whole block", {{86, 0x02}}},
        {"third sixteen bytes of a whole block", {{102, 0x04}}},
        {"last sixteen bytes of a whole block", {{127, 0x08}}},
        {"spread over every block", {{5, 0x02}, {70, 0x08}, {140, 0x10}, {158, 0x20}}},
    };
    for (const SCase& c : cases) {
        SImageData data;
        reduce::CRoiList rois;
        CSegmentationUpdater segmentation{&data};
        CScaleUpdater scale{&data, &rois, &segmentation};
        data.AllocBuffers(16, 10, UInt16, SImageData::allocPlain);
        data.appliedUnit = unitCounts;
        for (std::uint32_t i = 0; i < data.numPixels; ++i)
            data.final.as<std::uint16_t>()[i] = std::uint16_t(100 + i);
        rois.at(0)->stats.rawMinValue = 100;
        rois.at(0)->stats.rawMaxValue = 259;
        for (const auto& [pixel, bit] : c.bits)
            data.status[pixel] = bit;
        scale.Update();
        std::uint8_t expected[256] = {};
        for (std::uint32_t i = 0; i < data.numPixels; ++i)
            expected[scale.paletteIndexes()[i]] |= data.status[i];
        EXPECT_EQ(std::memcmp(scale.indexStatus(), expected, sizeof expected), 0) << c.name;
        for (const auto& [pixel, bit] : c.bits) {
            EXPECT_EQ(scale.indexStatus()[scale.paletteIndexes()[pixel]] & bit, bit)
                << c.name << " " << pixel;
        }
    }
}

// The scale stage of a float frame in every mode, frame after frame, with AVX2 (where the plateau
// renderers count the frame histogram in their own pass over the pixels, and the linear renderer in
// its pass of the indexes) against the same stage without it: the same palette indexes, scale, bin
// indexes and index status, the histogram of the masked rule with every pixel counted, and the
// index status of the plain OR over the pixels. The renderers keep tables from frame to frame, so
// the frames change range and size in turn; the large ones span many bands.
TEST(ScaleFastPath, FrameHistogramCountedWithTheBinsMatchesItsOwnPass) {
    struct SMode {
        const char* name;
        EScaleMode mode;
        bool useLog;
        EUnit unit;
    } const modes[] = {
        {"PE", SCALE_PE, false, unitCounts},
        {"PE with a fixed factor", SCALE_PE, false, unitTemperatureFactory},
        {"PE on the log axis", SCALE_PE, true, unitCounts},
        {"APE", SCALE_APE, false, unitCounts},
        {"APE with a fixed factor", SCALE_APE, false, unitTemperatureFactory},
        {"APE on the log axis", SCALE_APE, true, unitCounts},
        {"DDE", SCALE_DDE, false, unitCounts},
        {"linear", SCALE_LINEAR, false, unitCounts},
        {"linear on the log axis", SCALE_LINEAR, true, unitCounts},
        {"red, drawn by the linear renderer", SCALE_RED, false, unitCounts},
        {"custom", SCALE_CUSTOM, false, unitCounts},
    };
    std::vector<SFrame> frames = Frames();
    std::vector<float> wide = Noise(640 * 512, false);
    for (std::size_t i = 0; i < wide.size(); i += 5)
        wide[i] = 10.0f + float(i % 640) * 0.05f;
    frames.push_back({"large noise and rows", 640, 512, wide});
    frames.push_back({"large ramp", 700, 300, Ramp(700 * 300, -30.0f, 0.001f)});
    frames.push_back({"large noise with infinities", 333, 211, Noise(333 * 211, true)});
    frames.push_back({"short ramp again", 13, 7, Ramp(91, -5.0f, 0.25f)});
    frames.push_back({"large noise and rows again", 640, 512, wide});

    struct SStage {
        SImageData image;
        reduce::CRoiList rois;
        CSegmentationUpdater segmentation{&image};
        CScaleUpdater scale{&image, &rois, &segmentation};
    };
    for (const SMode& m : modes) {
        SStage fast, plain;
        for (SStage* s : {&fast, &plain}) {
            s->scale.setScaleMode(m.mode);
            s->scale.setUseLog(m.useLog);
        }
        for (const SFrame& f : frames) {
            const std::string what = std::string(m.name) + ", " + f.name;
            const std::size_t n = f.values.size();
            float low = 0.0f, high = 0.0f;
            bool any = false;
            for (float v : f.values)
                if (std::isfinite(v)) {
                    low = any ? std::min(low, v) : v;
                    high = any ? std::max(high, v) : v;
                    any = true;
                }
            for (SStage* s : {&fast, &plain}) {
                s->image.AllocBuffers(std::uint16_t(f.width), std::uint16_t(f.height), Flt32,
                                      SImageData::allocPlain);
                s->image.appliedUnit = m.unit;
                std::memcpy(s->image.final.data, f.values.data(), n * sizeof(float));
                for (std::size_t k = 0; k < n; k += 97)
                    s->image.status[k] = std::uint8_t(1u << (k % 8));
                s->rois.at(0)->stats.rawMinValue = low;
                s->rois.at(0)->stats.rawMaxValue = high;
                detail::SetAvx2Bins(s == &fast);
                s->scale.Update();
            }
            detail::SetAvx2Bins(true);
            const CScaleUpdater &a = fast.scale, &b = plain.scale;
            ASSERT_EQ(a.paletteIndexCount(), n) << what;
            EXPECT_EQ(std::memcmp(a.paletteIndexes(), b.paletteIndexes(), n), 0) << what;
            EXPECT_EQ(std::memcmp(a.scale(), b.scale(), 257 * sizeof(double)), 0) << what;
            EXPECT_EQ(std::memcmp(a.indexStatus(), b.indexStatus(), 256), 0) << what;
            // The status is gathered in the renderers' pass of the indexes or after it: either
            // gives each index the OR of its pixels' status bytes.
            std::uint8_t status[256] = {};
            for (std::size_t k = 0; k < n; ++k)
                status[a.paletteIndexes()[k]] |= fast.image.status[k];
            EXPECT_EQ(std::memcmp(a.indexStatus(), status, 256), 0) << what;
            ASSERT_EQ(a.histogramIndexes().size(), b.histogramIndexes().size()) << what;
            EXPECT_EQ(std::memcmp(a.histogramIndexes().data(), b.histogramIndexes().data(),
                                  b.histogramIndexes().size()),
                      0)
                << what;

            const std::uint32_t bins = CScaleUpdater::kHistogramBins;
            std::vector<std::uint8_t> mask(n, 1);
            std::vector<std::uint32_t> counts(bins, 0xDEAD);
            std::vector<float> centres(bins, -1.0f);
            UpdateHistogram<float>(STypedData(const_cast<float*>(f.values.data()), Flt32), f.width, f.height,
                                   mask.data(), f.width, counts.data(), centres.data(), false, 0.0, 0.0,
                                   std::uint16_t(bins));
            for (const CScaleUpdater* s : {&a, &b}) {
                ASSERT_EQ(s->histogramCounts().size(), bins) << what;
                EXPECT_EQ(
                    std::memcmp(s->histogramCounts().data(), counts.data(), bins * sizeof(std::uint32_t)), 0)
                    << what << (s == &a ? ", avx2" : "");
                EXPECT_EQ(std::memcmp(s->histogramValues().data(), centres.data(), bins * sizeof(float)), 0)
                    << what << (s == &a ? ", avx2" : "");
            }
        }
    }
}

// The histogram and the scale stage: level and span rules, the renderer factor per unit (read
// back from the renderers), the lock, and the index status.
#include "tyx/ir/ScaleUpdater.h"
#include "tyx/ir/Histogram.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace tyx;
using namespace tyx::ir;

// The range 0 to 4 gives four bins of width 1, so 1 falls in bin 1 and 2 in bin 2. The maximum 4
// would land one past the end and is clamped to bin 3. A NaN does not widen the range but is still
// counted, so the counts add up to the six pixels.
TEST(Histogram, RangeNaNAndConstant) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> f = {0, 1, 2, 3, nan, 4};
    std::uint32_t counts[4] = {};
    float values[4] = {};
    UpdateHistogram<float>(STypedData(f.data(), Flt32), 6, 1, nullptr, 0, counts, values, false, 0, 0, 4);
    EXPECT_EQ(counts[0], 2u); // 0 and the NaN
    EXPECT_EQ(counts[1], 1u);
    EXPECT_EQ(counts[2], 1u);
    EXPECT_EQ(counts[3], 2u); // 3 and the maximum
    EXPECT_FLOAT_EQ(values[0], 0.5f);

    // A leading NaN does not make the range undefined.
    f[0] = nan;
    // With pixels 0 and 4 NaN the range is 1 to 4 and a bin is 0.75 wide, so the first centre is 1
    // + 0.375.
    UpdateHistogram<float>(STypedData(f.data(), Flt32), 6, 1, nullptr, 0, counts, values, false, 0, 0, 4);
    EXPECT_FLOAT_EQ(values[0], 1.0f + 0.375f);

    // A constant frame leaves no bin width to divide by. Each of the four bins then gets the full
    // pixel count, so the counts add up to 40 for 10 pixels.
    std::vector<std::uint16_t> c(10, 77);
    UpdateHistogram<float>(STypedData(c.data(), UInt16), 5, 2, nullptr, 0, counts, values, false, 0, 0, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(counts[i], 10u);
        EXPECT_FLOAT_EQ(values[i], 77.0f);
    }
}

TEST(Histogram, GivenRangeMaskAndUntouchedCases) {
    std::vector<std::int16_t> img = {-100, 0, 5, 9, 10, 500};
    std::uint32_t counts[2] = {};
    float values[2] = {};
    // The given range 0 to 10 makes two bins of width 5. Values outside it go to the nearest end
    // bin instead of being dropped, and 5, on the inner edge, belongs to the upper bin.
    UpdateHistogram<float>(STypedData(img.data(), Int16), 6, 1, nullptr, 0, counts, values, true, 0, 10, 2);
    EXPECT_EQ(counts[0], 2u); // -100 (negative position) and 0
    EXPECT_EQ(counts[1], 4u); // 5, 9 and the outside values 10, 500

    // A mask with a stride of 4 over a 3 x 2 image.
    std::uint8_t mask[8] = {1, 0, 0, 9, 0, 0, 1, 9};
    // The mask rows are {1, 0, 0} and {0, 0, 1}; the 9 after each is padding and must not count.
    // The range comes from the selected pixels 0 and 5 alone: -100 to 500, bins 300 wide, first
    // centre -100 + 150.
    UpdateHistogram<float>(STypedData(img.data(), Int16), 3, 2, mask, 4, counts, values, false, 0, 0, 2);
    EXPECT_EQ(counts[0] + counts[1], 2u);
    EXPECT_FLOAT_EQ(values[0], 50.0f); // -100 and 500 are selected

    // An empty mask, an unsupported sample type and a width of 0 must leave both outputs as they
    // were. The three calls share the buffers, so one check at the end covers them.
    std::uint32_t keep[2] = {7, 7};
    float keepValues[2] = {3, 3};
    std::uint8_t none[8] = {};
    UpdateHistogram<float>(STypedData(img.data(), Int16), 3, 2, none, 4, keep, keepValues, false, 0, 0, 2);
    std::uint64_t big[2] = {1, 2};
    UpdateHistogram<float>(STypedData(big, UInt64), 2, 1, nullptr, 0, keep, keepValues, false, 0, 0, 2);
    UpdateHistogram<float>(STypedData(img.data(), Int16), 0, 1, nullptr, 0, keep, keepValues, false, 0, 0, 2);
    EXPECT_EQ(keep[0], 7u);
    EXPECT_EQ(keepValues[1], 3.0f);
}

namespace {

// Members are built in declaration order and destroyed in reverse, so the image and the ROI list
// are there before the updaters that take their addresses, and outlive them.
struct SFixture {
    SImageData image;
    reduce::CRoiList rois;
    CSegmentationUpdater segmentation{&image};
    CScaleUpdater scale{&image, &rois, &segmentation};

    SFixture(EDataType type, EUnit unit, std::uint16_t w = 8, std::uint16_t h = 4) {
        image.AllocBuffers(w, h, type, SImageData::allocPlain);
        image.appliedUnit = unit;
        image.appliedTempType = eTempCelsius;
        for (std::uint32_t i = 0; i < image.numPixels; ++i)
            SetSampleFromDouble(image.final, i, 100.0 + i);
    }
    // Writes the raw pair of ROI 0, not its plain minValue and maxValue, and leaves the pixels
    // alone, so the range may be wider than the samples.
    void SetImageRange(double min, double max) {
        rois.at(0)->stats.rawMinValue = min;
        rois.at(0)->stats.rawMaxValue = max;
    }
    // Gives the frame a converted buffer of its own, as the conversion does.
    void Converted() {
        image.converted = image.convertBuffer;
        image.filtered = image.final = image.converted;
        // The samples are written again because the constructor filled the buffer that final
        // pointed to before.
        for (std::uint32_t i = 0; i < image.numPixels; ++i)
            SetSampleFromDouble(image.final, i, 100.0 + i);
    }
};

} // namespace

// Radiance divides 2^bits - 2 by the span: 16382 / 2 = 8191 for 14 bits. A superframe uses the
// 16-bit numerator even at 14 bits, 65534 / 2 = 32767. A span of 0 gives the factor 1 instead of a
// division by zero.
TEST(ScaleUpdater, RendererFactorByUnit) {
    struct {
        const char* name;
        EDataType raw;
        EUnit unit;
        double span;
        int adBits;
        bool superframe;
        bool filtered;
        bool fixed;
        // Compared only in rows where fixed is true.
        float factor;
    } const cases[] = {
        {"counts, raw UInt16", UInt16, unitCounts, 500, 16, false, false, true, 1.0f},
        {"counts, raw Int32", Int32, unitCounts, 500, 16, false, false, false, 1.0f},
        {"counts, filtered", UInt16, unitCounts, 500, 16, false, true, false, 1.0f},
        {"temperature span 0", UInt16, unitTemperatureFactory, 0, 16, false, false, true, 1.0f},
        {"temperature span 100", UInt16, unitTemperatureUser, 100, 16, false, false, true, 100.0f},
        {"temperature span 10000", UInt16, unitTemperatureFactory, 10000, 16, false, false, true, 1.0f},
        {"temperature span 70000", UInt16, unitObjectSignal, 70000, 16, false, false, true, 1.0f},
        {"temperature span 1000000", UInt16, unitTemperatureFactory, 1000000, 16, false, false, true, 0.1f},
        {"radiance 14 bits", UInt16, unitRadianceUser, 2, 14, false, false, true, float(16382.0 / 2)},
        {"radiance 16 bits", UInt16, unitRadianceFactory, 2, 16, false, false, true, float(65534.0 / 2)},
        {"radiance 14 bits superframe", UInt16, unitRadianceUser, 2, 14, true, false, true,
         float(65534.0 / 2)},
        {"radiance span 0", UInt16, unitRadianceUser, 0, 16, false, false, true, 1.0f},
        {"colour channel", UInt16, unitRedChannel, 5, 16, false, false, false, 1.0f},
    };
    for (const auto& c : cases) {
        // A new fixture for each row keeps a factor from the row before out of this one.
        SFixture f(c.raw, c.unit);
        f.image.reduceObjects.GetSourceInfo(true)->adBits = c.adBits;
        f.image.isSuperframe = c.superframe;
        if (c.filtered)
            f.image.filtered = f.image.final = f.image.convertBuffer;
        f.SetImageRange(100, 100 + c.span);
        for (EScaleMode mode : {SCALE_PE, SCALE_DDE, SCALE_APE}) {
            f.scale.setScaleMode(mode);
            f.scale.Update();
            const bool set = mode == SCALE_PE    ? f.scale.peRenderer().fixedScaleSet()
                             : mode == SCALE_DDE ? f.scale.ddeRenderer().fixedScaleSet()
                                                 : f.scale.apeRenderer().fixedScaleSet();
            const float factor = mode == SCALE_PE    ? f.scale.peRenderer().fixedScale()
                                 : mode == SCALE_DDE ? f.scale.ddeRenderer().fixedScale()
                                                     : f.scale.apeRenderer().fixedScale();
            EXPECT_EQ(set, c.fixed) << c.name << " mode " << mode;
            if (c.fixed) {
                EXPECT_FLOAT_EQ(factor, c.factor) << c.name << " mode " << mode;
            }
        }
    }
}

TEST(ScaleUpdater, LevelAndSpanRules) {
    SFixture f(Flt32, unitTemperatureFactory);
    f.Converted();
    // The raw pair here, the plain pair below and the later segmentation and manual pairs all
    // differ, so a range taken from the wrong source shows in the numbers.
    f.SetImageRange(100, 131);
    f.rois.at(0)->stats.minValue = 101;
    f.rois.at(0)->stats.maxValue = 130;

    f.scale.Update();
    EXPECT_EQ(f.scale.rangeMin(), 100);
    EXPECT_EQ(f.scale.rangeMax(), 131);
    // The automatic range becomes the manual range of the unit.
    EXPECT_EQ(f.scale.levelAndSpanMin(), 100);
    EXPECT_EQ(f.scale.levelAndSpanMax(), 131);

    f.scale.setLevelAndSpan(LS_FROM_SEGMENTATION); // disabled: as from the image
    f.scale.Update();
    EXPECT_EQ(f.scale.rangeMax(), 131);
    f.segmentation.setEnabled(true);
    // This Update moves the segmentation to the unit of the image, so the bounds set after it are
    // in that unit.
    f.segmentation.Update();
    f.segmentation.setMinValue(105);
    f.segmentation.setMaxValue(120);
    f.scale.Update();
    EXPECT_EQ(f.scale.rangeMin(), 105);
    EXPECT_EQ(f.scale.rangeMax(), 120);

    f.scale.setLevelAndSpan(LS_FROM_ACTIVE_ROI); // ROI 0 is active: its plain pair
    f.scale.Update();
    EXPECT_EQ(f.scale.rangeMin(), 101);
    EXPECT_EQ(f.scale.rangeMax(), 130);

    f.scale.setLevelAndSpan(LS_MANUAL);
    f.scale.setLevelAndSpanMin(110);
    f.scale.setLevelAndSpanMax(115);
    f.scale.Update();
    EXPECT_EQ(f.scale.rangeMin(), 110);
    EXPECT_EQ(f.scale.rangeMax(), 115);
    // The scale has 257 entries, one more than there are palette indexes; the first and the last
    // are the ends of the range.
    EXPECT_EQ(f.scale.scale()[0], 110);
    EXPECT_EQ(f.scale.scale()[256], 115);
}

TEST(ScaleUpdater, LockKeepsTheCapturedScale) {
    SFixture f(Flt32, unitTemperatureFactory);
    f.Converted();
    f.SetImageRange(100, 131);
    f.scale.Update();
    // A copy, because scale() gives a pointer and the second Update could rewrite what it points
    // to; the last check would then compare the scale with itself.
    std::vector<double> captured(f.scale.scale(), f.scale.scale() + 257);
    f.scale.setLockScale(true);
    f.SetImageRange(0, 1000);
    f.scale.Update();
    EXPECT_EQ(f.scale.rangeMin(), 100);
    EXPECT_EQ(std::vector<double>(f.scale.scale(), f.scale.scale() + 257), captured);
}

TEST(ScaleUpdater, ModesIndexStatusAndBufferReuse) {
    SFixture f(UInt16, unitCounts);
    f.SetImageRange(100, 131);
    // Pixels 0 and 31 hold the lowest and the highest sample, 100 and 131, so their bits should
    // turn up under two different indexes.
    f.image.status[0] = 0x10;
    f.image.status[31] = 0x08;
    for (int mode : {0, 1, 2, 3, 6, 7, 8, 9, 42}) {
        f.scale.setScaleMode(EScaleMode(mode));
        f.scale.Update();
        ASSERT_NE(f.scale.paletteIndexes(), nullptr);
        EXPECT_EQ(f.scale.histogramIndexes().size(), 1024u) << mode;
        const std::uint8_t lowest = f.scale.paletteIndexes()[0], highest = f.scale.paletteIndexes()[31];
        if (mode != 2) { // the custom table holds nothing yet
            EXPECT_LT(lowest, highest) << mode;
            EXPECT_EQ(f.scale.indexStatus()[lowest] & 0x10, 0x10) << mode;
            EXPECT_EQ(f.scale.indexStatus()[highest] & 0x08, 0x08) << mode;
        }
    }
    // A frame of the same size must reuse the index buffer, so the pointer stays the same. The 16
    // x 4 frame after it has 64 pixels instead of 32, and the count must follow.
    const std::uint8_t* before = f.scale.paletteIndexes();
    f.scale.Update();
    EXPECT_EQ(f.scale.paletteIndexes(), before);
    f.image.AllocBuffers(16, 4, UInt16, SImageData::allocPlain);
    f.scale.Update();
    EXPECT_EQ(f.scale.paletteIndexCount(), 64u);
}

TEST(ScaleUpdater, UseLogReachesTheRenderersOnlyOnChange) {
    SFixture f(Flt32, unitTemperatureFactory);
    int raised = 0;
    f.scale.peRenderer().useLogChanged += tyx::delegate<void()>::FromLamda([&] { ++raised; });
    // Log is off at the start, so setting it to false again must raise nothing.
    f.scale.setUseLog(false);
    EXPECT_EQ(raised, 0);
    f.scale.setUseLog(true);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(f.scale.apeRenderer().getUseLog());
    EXPECT_TRUE(f.scale.asRenderer().useLog());
}

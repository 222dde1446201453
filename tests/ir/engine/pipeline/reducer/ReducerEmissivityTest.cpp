// The emissivity search and the mean it is built on, over frames whose pixels read as a known
// temperature at a known emissivity.
#include "ReducerTestSupport.h"

#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/PixelStatus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tyx;
using namespace tyx::ir;
using namespace tyx::ir::test;

namespace {

// Counts whose detector signal is that of an object at kelvin seen with the emissivity, over
// surroundings at reflected: 0.01 · counts = e · T + (1 − e) · T_reflected.
std::uint16_t CountsOf(double emissivity, double kelvin, double reflected) {
    return static_cast<std::uint16_t>(
        std::lround((emissivity * kelvin + (1.0 - emissivity) * reflected) / kGain[0]));
}

// What CalcMeanTempWithEmissivity takes beside the frame: a context of its own in user kelvin,
// prepared for one preset, and a region's pixels with their value and status arrays.
struct SMeanInputs {
    reduce::CConvertContext context;
    TArray<unsigned int> indices;
    TArray<float> values;
    TArray<unsigned char> status;
    bool prepared = false;

    SMeanInputs(SReducerFrame& f, reduce::SRoi& roi, unsigned preset) {
        context.setReduceObjs(&f.data.reduceObjects);
        context.SetModel(LinearModel());
        bool presets[8] = {};
        presets[preset] = true;
        prepared = context.SetUnit(unitTemperatureUser, eTempKelvin) && context.Update(presets, 8, 0);
        roi.GetIndicies(kWidth, kHeight, indices);
    }
    float Mean(SReducerFrame& f, float emissivity) {
        return f.reducer.CalcMeanTempWithEmissivity(f.data.original, values, indices, status, emissivity,
                                                    1.0f, context);
    }
};

TEST(ReducerEmissivity, TheSearchFindsTheEmissivityOfAKnownTemperature) {
    struct SCase {
        const char* name;
        double emissivity;
        double kelvin;
        float reflected;
        float frameEmissivity;
        bool nuc; // the raw frame holds half the counts and a NUC doubles them
    };
    // An object hotter than its surroundings reads colder as the emissivity rises, a colder one
    // warmer: both directions of the search.
    const SCase cases[] = {
        {"hot object, falling mean", 0.73, 200.0, 100.0f, 1.0f, false},
        {"cold object, rising mean", 0.6, 80.0, 150.0f, 1.0f, false},
        {"near a black body", 0.95, 180.0, 120.0f, 0.5f, false},
        {"low emissivity", 0.12, 300.0, 100.0f, 0.9f, false},
        {"corrected frame", 0.73, 200.0, 100.0f, 1.0f, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SReducerFrame f;
        auto scene = f.data.reduceObjects.GetObjectParameters(true);
        scene->reflectedTemp = c.reflected;
        scene->emissivity = c.frameEmissivity;
        const std::uint16_t counts = CountsOf(c.emissivity, c.kelvin, c.reflected);
        f.SetCounts({std::uint16_t(c.nuc ? counts / 2 : counts)});
        if (c.nuc) {
            auto correction = f.data.reduceObjects.GetCorrection(0, true);
            ASSERT_TRUE(correction->Create(kWidth, kHeight, 0, reduce::CCorrectionReduceObject::TableGain));
            for (auto& g : correction->gainTable)
                g = 2.0f;
        }
        auto roi = f.AddRegion();
        ASSERT_TRUE(f.reducer.Reduce());
        float before = 0, after = 0;
        unsigned char preset = 0;
        ASSERT_TRUE(f.reducer.BaseToOutput(15000.0f, before, preset, 0));
        const float finalBefore = f.Final(0);

        float emissivity = -1, mean = -1;
        ASSERT_TRUE(f.reducer.CalcEmissivity(1, float(c.kelvin), emissivity, mean));
        EXPECT_NEAR(emissivity, c.emissivity, 1e-4);
        EXPECT_FLOAT_EQ(emissivity, float(std::lround(c.emissivity * 10000.0) / 10000.0));
        EXPECT_NEAR(mean, c.kelvin, 0.05);

        // The reducer's own conversion, the frame and the region are as they were.
        ASSERT_TRUE(f.reducer.BaseToOutput(15000.0f, after, preset, 0));
        EXPECT_EQ(after, before);
        EXPECT_EQ(f.Final(0), finalBefore);
        EXPECT_FALSE(roi->ownObjParApplied);
        EXPECT_TRUE(roi->roiValues.empty());
    }
}

// When the starting emissivity already gives the known temperature exactly, no step of the
// search comes strictly closer: the result is the start, which need not be a whole step.
TEST(ReducerEmissivity, NoProbeCloserKeepsTheStartingEmissivity) {
    for (bool ownEmissivity : {true, false}) {
        SCOPED_TRACE(ownEmissivity ? "region's own" : "frame's");
        SReducerFrame f;
        f.SetCounts({17300, 17310, 17320, 17290});
        const float start = 0.73123f;
        auto roi = f.AddRegion(ownEmissivity ? double(start) : 0.0);
        if (!ownEmissivity)
            f.data.reduceObjects.GetObjectParameters(true)->emissivity = start;
        ASSERT_TRUE(f.reducer.Reduce());

        // The mean at the start, computed as the search computes it.
        SMeanInputs inputs(f, *roi, 0);
        ASSERT_TRUE(inputs.prepared);
        const float known = inputs.Mean(f, start);
        ASSERT_EQ(inputs.values.size(), kPixels);
        ASSERT_TRUE(std::isfinite(known));

        float emissivity = -1, mean = -1;
        ASSERT_TRUE(f.reducer.CalcEmissivity(1, known, emissivity, mean));
        EXPECT_EQ(emissivity, start);
        EXPECT_EQ(mean, known);
    }
}

// A mean that does not depend on the emissivity (counts convert to themselves) ties every step
// with the start: a tie is not closer, so the start stays.
TEST(ReducerEmissivity, ATieKeepsTheStartingEmissivity) {
    for (float known : {17300.0f, 100.0f, 40000.0f}) {
        SCOPED_TRACE(known);
        SReducerFrame f;
        f.reducer.setUnit(unitCounts);
        f.SetCounts({17300});
        f.data.reduceObjects.GetObjectParameters(true)->emissivity = 0.25f;
        f.AddRegion();
        ASSERT_TRUE(f.reducer.Reduce());
        float emissivity = -1, mean = -1;
        ASSERT_TRUE(f.reducer.CalcEmissivity(1, known, emissivity, mean));
        EXPECT_EQ(emissivity, 0.25f);
        EXPECT_EQ(mean, 17300.0f);
    }
}

TEST(ReducerEmissivity, RegionsWithoutAnEmissivityToFind) {
    struct SCase {
        const char* name;
        unsigned int roi;
        reduce::ERoiType type;
        bool source;
        int preset;
    };
    const SCase cases[] = {
        {"the whole image", 0, reduce::ROI_RECT, true, 0},
        {"past the list", 2, reduce::ROI_RECT, true, 0},
        {"far past the list", 0xFFFFFFFFu, reduce::ROI_RECT, true, 0},
        {"an isotherm", 1, reduce::ROI_ISOTHERM, true, 0},
        {"no source information", 1, reduce::ROI_RECT, false, 0},
        // The search cannot convert a frame of a preset without calibration.
        {"an uncalibrated preset", 1, reduce::ROI_RECT, true, 3},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SReducerFrame f;
        f.SetCounts({17300});
        f.AddRegion(0.0, c.type);
        ASSERT_TRUE(f.reducer.Reduce());
        f.data.preset = std::uint8_t(c.preset);
        if (!c.source)
            f.data.reduceObjects.RemoveObjectOfType(reduce::CSourceInfoReduceObject::classTypeID());
        float emissivity = -1, mean = -2;
        EXPECT_FALSE(f.reducer.CalcEmissivity(c.roi, 400.0f, emissivity, mean));
        EXPECT_EQ(emissivity, -1.0f);
        EXPECT_EQ(mean, -2.0f);
    }
}

// The mean leaves out the pixels outside the segmentation range (status bits 3 and 4) and is 0
// when none is left; a conversion that fails gives no mean.
TEST(ReducerEmissivity, TheMeanAtAnEmissivity) {
    SReducerFrame f;
    f.SetCounts({10000, 20000});
    auto roi = f.AddRegion();
    ASSERT_TRUE(f.reducer.Reduce());
    SMeanInputs inputs(f, *roi, 0);
    ASSERT_TRUE(inputs.prepared);
    // At emissivity 0.5: (100 − 150) / 0.5 = −100 K and (200 − 150) / 0.5 = 100 K, mean 0.
    EXPECT_NEAR(inputs.Mean(f, 0.5f), 0.0, 1e-4);
    EXPECT_NEAR(inputs.Mean(f, 1.0f), 150.0, 1e-4);
    // Pixels beyond the calibrated range (status bit 2) still count; only the segmentation bits
    // leave a pixel out.
    f.SetCounts({10000, 30000});
    EXPECT_NEAR(inputs.Mean(f, 1.0f), 200.0, 1e-4);
    EXPECT_EQ(inputs.status[1], reduce::kStatusOverRange);
    // Only the even pixels.
    inputs.indices.clear();
    for (unsigned int i = 0; i < kPixels; i += 2)
        inputs.indices.push_back(i);
    EXPECT_NEAR(inputs.Mean(f, 1.0f), 100.0, 1e-4);
    // No pixel: 0.
    inputs.indices.clear();
    EXPECT_EQ(inputs.Mean(f, 1.0f), 0.0f);
    // A context that cannot convert: no mean at all.
    SMeanInputs unprepared(f, *roi, 3);
    EXPECT_FALSE(unprepared.prepared);
    EXPECT_TRUE(std::isnan(unprepared.Mean(f, 1.0f)));
}

} // namespace

// Data ranges: temperature scales derived from one another, fractions of the image range, and
// the unit change through the base unit or the fractions.
#include "tyx/ir/DataRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace tyx;
using namespace tyx::ir;
using tyx::reduce::EIsothermUnit;

TEST(DataRange, CelsiusAnswersKelvinAndFahrenheit) {
    DataRange r;
    r.SetRange(reduce::IsoCelsius, 20, 30, true);
    struct {
        EIsothermUnit unit;
        double min, max;
    } const cases[] = {
        {reduce::IsoCelsius, 20, 30},
        {reduce::IsoKelvin, 293.15, 303.15},
        {reduce::IsoFahrenheit, 68, 86},
        {reduce::IsoRankine, 527.67, 545.67},
    };
    for (const auto& c : cases) {
        double min = 0, max = 0;
        EXPECT_TRUE(r.GetRange(c.unit, min, max)) << c.unit;
        EXPECT_NEAR(min, c.min, 1e-9) << c.unit;
        EXPECT_NEAR(max, c.max, 1e-9) << c.unit;
        EXPECT_TRUE(r.IsSet(c.unit));
    }
    EXPECT_FALSE(r.IsSet(reduce::IsoCounts));
    EXPECT_FALSE(r.IsSet(reduce::IsoRadiance));
}

TEST(DataRange, NewRangeAndEqualBounds) {
    DataRange r;
    double min = 1, max = 1;
    EXPECT_FALSE(r.GetRange(reduce::IsoCounts, min, max));
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 0);
    r.SetRange(reduce::IsoCounts, 0, 0, true);
    EXPECT_FALSE(r.IsSet(reduce::IsoCounts));
    // A unit outside the eight slots is refused rather than indexed.
    r.SetRange(EIsothermUnit(9), 1, 2, true);
    EXPECT_FALSE(r.GetRange(EIsothermUnit(9), min, max));
}

TEST(DataRange, InvalidateOthers) {
    DataRange r;
    r.SetRange(reduce::IsoCounts, 100, 200, false);
    r.SetRange(reduce::IsoRadiance, 1, 2, false);
    EXPECT_TRUE(r.IsSet(reduce::IsoCounts));
    r.SetRange(reduce::IsoRadiance, 3, 4, true);
    EXPECT_FALSE(r.IsSet(reduce::IsoCounts));
    double min = 0, max = 0;
    EXPECT_FALSE(r.GetRange(reduce::IsoCounts, min, max));
    EXPECT_EQ(min, 100); // the stored bounds are still reported
}

TEST(DataRange, Fractions) {
    DataRange r;
    r.SetRange(reduce::IsoCounts, 25, 75, true);
    EXPECT_TRUE(r.UpdateScaled(reduce::IsoCounts, 0, 100));
    EXPECT_DOUBLE_EQ(r.scaledMin, 0.25);
    EXPECT_DOUBLE_EQ(r.scaledMax, 0.75);
    r.SetRangeFromScaled(reduce::IsoRadiance, 10, 20);
    double min = 0, max = 0;
    EXPECT_TRUE(r.GetRange(reduce::IsoRadiance, min, max));
    EXPECT_DOUBLE_EQ(min, 12.5);
    EXPECT_DOUBLE_EQ(max, 17.5);
    // Without a value for the unit nothing changes.
    EXPECT_FALSE(r.UpdateScaled(reduce::IsoObjectSignal, 0, 1));
    EXPECT_DOUBLE_EQ(r.scaledMin, 0.25);
    // A uniform image keeps the fractions finite.
    EXPECT_TRUE(r.UpdateScaled(reduce::IsoCounts, 50, 50));
    EXPECT_TRUE(std::isfinite(r.scaledMin) && std::isfinite(r.scaledMax));
}

namespace {

// A pipeline whose base unit is counts and whose output is counts x 0.01 - 10 (a linear
// "temperature" in Celsius).
struct SLinearPipeline {
    bool reversible = true;
    std::vector<float> image = {0.0f, 10.0f, 20.0f, 40.0f};
    EUnit baseUnit() const { return unitCounts; }
    ETempType baseTemperatureType() const { return eTempCelsius; }
    bool BaseToOutput(float v, float& out, unsigned char& presetOut, unsigned char) {
        out = v * 0.01f - 10.0f;
        presetOut = 0;
        return true;
    }
    bool OutputToBase(float v, float& out, unsigned char& presetOut, unsigned char) {
        out = (v + 10.0f) * 100.0f;
        presetOut = 0;
        return true;
    }
    unsigned char GuessPresetFromOutput(float) { return 3; }
    bool isReversable() const { return reversible; }
    STypedData final() { return STypedData(image.data(), Flt32); }
    int width() const { return 2; }
    int height() const { return 2; }
};

} // namespace

TEST(DataRange, UnitChangeThroughTheBaseUnit) {
    SLinearPipeline p;
    DataRange r;
    r.SetRange(reduce::IsoCelsius, 20, 30, true);
    r.PreChangeUnit(p, reduce::IsoCelsius);
    EXPECT_TRUE(r.hasBase);
    EXPECT_EQ(r.basePresetMin, 3);
    EXPECT_FLOAT_EQ(r.baseMin, 3000.0f);
    EXPECT_FLOAT_EQ(r.baseMax, 4000.0f);
    // Into another temperature scale nothing is stored: the value is derived.
    r.PostChangeUnit(p, reduce::IsoKelvin);
    EXPECT_TRUE(r.unset[reduce::IsoKelvin]);
    // Into radiance the base snapshot comes back.
    r.PostChangeUnit(p, reduce::IsoRadiance);
    double min = 0, max = 0;
    EXPECT_TRUE(r.GetRange(reduce::IsoRadiance, min, max));
    EXPECT_NEAR(min, 20, 1e-4);
    EXPECT_NEAR(max, 30, 1e-4);
}

TEST(DataRange, IrreversibleUnitChangeUsesTheFractions) {
    SLinearPipeline p;
    p.reversible = false;
    DataRange r;
    r.SetRange(reduce::IsoCelsius, 10, 30, true);
    r.UpdateScaled(reduce::IsoCelsius, 0, 40); // fractions 0.25 and 0.75
    r.PreChangeUnit(p, reduce::IsoCelsius);
    EXPECT_FALSE(r.hasBase);
    r.PostChangeUnit(p, reduce::IsoRadiance); // the base unit (counts) holds nothing
    double min = 0, max = 0;
    EXPECT_TRUE(r.GetRange(reduce::IsoRadiance, min, max));
    EXPECT_DOUBLE_EQ(min, 10); // 0.25 of the image's 0 to 40
    EXPECT_DOUBLE_EQ(max, 30);
}

TEST(DataRange, SetRangeFromBase) {
    SLinearPipeline p;
    DataRange r;
    EXPECT_FALSE(r.SetRangeFromBase(p, reduce::IsoCelsius));
    r.SetRange(reduce::IsoCounts, 3000, 5000, false);
    EXPECT_TRUE(r.SetRangeFromBase(p, reduce::IsoCelsius));
    double min = 0, max = 0;
    EXPECT_TRUE(r.GetRange(reduce::IsoCelsius, min, max));
    EXPECT_NEAR(min, 20, 1e-4);
    EXPECT_NEAR(max, 40, 1e-4);
}

// The carry-over of value isotherms' limits across a unit change, over a conversion whose base
// unit is the output doubled: limits come back in the new unit only when both directions
// converted, a temperature unit without limits borrows another scale's, and regions that are
// not value isotherms are never touched.
#include "tyx/reduce/IsothermCarryOver.h"

#include <gtest/gtest.h>

namespace {

using namespace tyx::reduce;

// Output = base / 2 (and base = output x 2), preset 3 throughout; each direction can be made to
// fail.
class CHalvingConversion final : public IIsothermConversion {
public:
    bool reversible = true;
    bool backOk = true;
    bool forwardOk = true;

    bool isReversable() override { return reversible; }
    unsigned char GuessPresetFromOutput(float) override { return 3; }
    bool OutputToBase(float value, float& out, unsigned char& presetOut, unsigned char presetIn) override {
        out = value * 2.0f;
        presetOut = presetIn;
        return backOk;
    }
    bool BaseToOutput(float value, float& out, unsigned char& presetOut, unsigned char presetIn) override {
        out = value / 2.0f;
        presetOut = presetIn;
        return forwardOk;
    }
};

SRoiPtr ValueIsotherm(EIsothermUnit unit, double min, double max) {
    SRoiPtr roi(new SRoi);
    roi->type = ROI_ISOTHERM;
    roi->isoKind = 1;
    roi->isoMin[unit] = min;
    roi->isoMax[unit] = max;
    roi->isoDirty[unit] = false;
    return roi;
}

TEST(IsothermCarryOver, LimitsComeBackOnlyWhenBothDirectionsConvert) {
    struct SCase {
        const char* name;
        bool reversible, backOk, forwardOk;
        bool carried;
    } const cases[] = {
        {"both convert", true, true, true, true},
        {"not reversible", false, true, true, false},
        {"back fails", true, false, true, false},
        {"forward fails", true, true, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRoiList rois;
        SRoiPtr roi = ValueIsotherm(IsoCounts, 100.0, 300.0);
        ASSERT_TRUE(rois.add(roi));
        CHalvingConversion conversion;
        conversion.reversible = c.reversible;
        conversion.backOk = c.backOk;
        conversion.forwardOk = c.forwardOk;
        CIsothermCarryOver carry;
        carry.Record(rois, IsoCounts, conversion);
        EXPECT_EQ(carry.Restore(*roi, IsoRadiance, conversion), c.carried);
        EXPECT_EQ(roi->isoDirty[IsoRadiance], !c.carried);
        EXPECT_EQ(roi->isoMin[IsoRadiance], c.carried ? 100.0 : 0.0);
        EXPECT_EQ(roi->isoMax[IsoRadiance], c.carried ? 300.0 : 0.0);
    }
}

TEST(IsothermCarryOver, ATemperatureScaleWithoutLimitsBorrowsAnother) {
    CRoiList rois;
    // Limits in Celsius only; the carry-over starts from Kelvin, which has none of its own. The
    // conversion's round trip gives back what went in, so the borrowed Kelvin limits arrive.
    SRoiPtr roi = ValueIsotherm(IsoCelsius, 10.0, 20.0);
    ASSERT_TRUE(rois.add(roi));
    CHalvingConversion conversion;
    CIsothermCarryOver carry;
    carry.Record(rois, IsoKelvin, conversion);
    ASSERT_TRUE(carry.Restore(*roi, IsoFahrenheit, conversion));
    EXPECT_NEAR(roi->isoMin[IsoFahrenheit], 283.15, 1e-3);
    EXPECT_NEAR(roi->isoMax[IsoFahrenheit], 293.15, 1e-3);
}

TEST(IsothermCarryOver, OnlyValueIsothermsAreRecorded) {
    CRoiList rois;
    SRoiPtr index = ValueIsotherm(IsoCounts, 1.0, 2.0);
    index->isoKind = 0;
    SRoiPtr rect = ValueIsotherm(IsoCounts, 1.0, 2.0);
    rect->type = ROI_RECT;
    SRoiPtr elsewhere = ValueIsotherm(IsoCounts, 1.0, 2.0);
    for (const SRoiPtr& roi : {index, rect})
        ASSERT_TRUE(rois.add(roi));
    CHalvingConversion conversion;
    CIsothermCarryOver carry;
    carry.Record(rois, IsoCounts, conversion);
    // Neither the index isotherm, the rectangle nor a region outside the list has a record; an
    // old unit out of range and a cleared carry-over record nothing.
    for (const SRoiPtr& roi : {index, rect, elsewhere})
        EXPECT_FALSE(carry.Restore(*roi, IsoRadiance, conversion));
    ASSERT_TRUE(rois.add(elsewhere));
    carry.Record(rois, EIsothermUnit(kIsothermUnitCount), conversion);
    EXPECT_FALSE(carry.Restore(*elsewhere, IsoRadiance, conversion));
    carry.Record(rois, IsoCounts, conversion);
    carry.Clear();
    EXPECT_FALSE(carry.Restore(*elsewhere, IsoRadiance, conversion));
    EXPECT_TRUE(elsewhere->isoDirty[IsoRadiance]);
}

} // namespace

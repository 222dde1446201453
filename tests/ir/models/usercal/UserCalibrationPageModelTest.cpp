// The calibration page model: the look-up guess, the setters with their signals, graph masks
// and refusals, the check conversions, and the override fits and look-ups against NumPy.
#include "UsercalNumpyPeer.h"
#include "UsercalPageFixture.h"

#include "tyx/reduce/CalLookup.h"
#include "tyx/test/Environment.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <functional>

namespace {

using usercaltest::CPageFixture;
using usercaltest::CSignalLog;
using usercaltest::ExpectRelative;
using usercaltest::Json;
using usercaltest::NumpyPeer;
using usercaltest::SPoint;
using Signals = std::map<std::string, int>;

// Adds a reader for graph refreshes to the shared page fixture. The table tests call SetUp again
// for each row, so that a row starts from a new page.
class UserCalibrationPage : public CPageFixture {
protected:
    // The masks of the owning model's updateGraph since the spy was made, all for page 0.
    std::vector<uint> Masks(const QSignalSpy& spy) const {
        // The signal's first argument is the mask and its second the page. The page check does not
        // end the test, so a wrong page is reported along with the mask comparison.
        std::vector<uint> masks;
        for (const QList<QVariant>& call : spy) {
            EXPECT_EQ(call.at(1).toInt(), 0);
            masks.push_back(call.at(0).toUInt());
        }
        return masks;
    }
};

// ---- look-up guess ---------------------------------------------------------------------------

TEST_F(UserCalibrationPage, GuessesTheLookupFromTheEnabledPoints) {
    // The expected look-up is in °C, with the increment as the step between table entries. The
    // bounds lie outside the enabled points on both sides.
    struct SCase {
        std::vector<SPoint> points;
        double start, end, increment;
    };
    // Points at 20 and 30 give 10 to 40, and points at 0 and 1000 give -10 to 1100. That second
    // range is 1110 wide, and 5.55 divides it into 200 steps; the narrower ranges keep an
    // increment of 1.
    const SCase cases[] = {
        {{{20, 1000, true}, {30, 2000, true}}, 10, 40, 1.0},
        {{{0, 1000, true}, {1000, 9000, true}}, -10, 1100, 5.55},
        {{{-50, 1000, true}, {50, 2000, true}}, -60, 60, 1.0},
        // A disabled point takes no part, wherever it lies.
        {{{20, 1000, true}, {900, 8000, false}, {30, 2000, true}}, 10, 40, 1.0},
    };
    for (const SCase& c : cases) {
        // The page is rebuilt for each case because points accumulate: those of an earlier case
        // would widen the guess.
        SetUp();
        for (const SPoint& p : c.points)
            AddPoints({p});
        double start = 0, end = 0, increment = 0;
        ASSERT_TRUE(pageModel->GuessLookupRange(start, end, increment)) << c.start;
        EXPECT_NEAR(start, c.start, 1e-9);
        EXPECT_NEAR(end, c.end, 1e-9);
        EXPECT_NEAR(increment, c.increment, 1e-12);
        // Applied through the automatic look-up, in °C on the model and kelvin in the record.
        ASSERT_TRUE(pageModel->UpdateLookupRange());
        EXPECT_NEAR(pageModel->lookupStart(), c.start, 1e-9);
        // The start is read through the model in °C and the end from the record in kelvin, so both
        // sides of the conversion are covered. For the first case, 40 °C must be stored as 313.15
        // K.
        EXPECT_NEAR(page->lookupEnd, c.end + 273.15, 1e-9);
        EXPECT_NEAR(pageModel->lookupIncrement(), c.increment, 1e-12);
    }
}

TEST_F(UserCalibrationPage, OneEnabledPointGivesNoGuessAndChangesNothing) {
    AddPoints({{20, 1000, true}, {30, 2000, false}});
    // The values are copied before the calls, so that a partly applied look-up would show in any
    // of the three numbers.
    const double start = page->lookupStart, end = page->lookupEnd, increment = page->lookupIncrement;
    CSignalLog log(pageModel);
    double s = 0, e = 0, i = 0;
    EXPECT_FALSE(pageModel->GuessLookupRange(s, e, i));
    EXPECT_FALSE(pageModel->UpdateLookupRange());
    EXPECT_EQ(page->lookupStart, start);
    EXPECT_EQ(page->lookupEnd, end);
    EXPECT_EQ(page->lookupIncrement, increment);
    EXPECT_TRUE(log.emitted().empty());
    // Without a guess a newly built model keeps the automatic look-up on.
    EXPECT_TRUE(Reopened()->lookupAutoRange());
}

TEST_F(UserCalibrationPage, TheAutomaticLookupAtConstructionFollowsWhetherThePageMatchesItsGuess) {
    AddPoints({{20, 1000, true}, {30, 2000, true}});
    // The look-up is written straight into the record, and the model is then rebuilt over it.
    // These bounds are exactly the guess for points at 20 and 30 °C, so the automatic look-up
    // comes up switched on.
    page->SetLookup(10 + 273.15, 40 + 273.15, 1.0, 1.0);
    EXPECT_TRUE(Reopened()->lookupAutoRange());
    // A start of 0 °C where the guess says 10 is enough to count as set by hand, even though the
    // end and the increment still match.
    page->SetLookup(0 + 273.15, 40 + 273.15, 1.0, 1.0);
    EXPECT_FALSE(Reopened()->lookupAutoRange());
}

// ---- setters ---------------------------------------------------------------------------------

TEST_F(UserCalibrationPage, SettersSignalMarkAndRefreshByTheirRules) {
    using Model = UserCalibrationPageModel;
    // The signal counts, the graph masks and the dirty flag are compared in full, so a refused
    // value must leave all three empty or false as well as leaving the page unchanged.
    struct SCase {
        const char* name;
        std::function<void(CPageFixture&)> before; // sets the case up, unobserved
        std::function<void(Model*)> act;
        Signals emitted;
        std::vector<uint> masks;
        bool dirty;
        std::function<bool(CPageFixture&)> holds; // the page afterwards
    };
    auto none = [](CPageFixture&) {};
    // Turning an automatic mode off by itself keeps the current values. What a case then observes
    // comes from its own action.
    auto manualLookup = [](CPageFixture& f) { f.pageModel->setLookupAutoRange(false); };
    auto manualRange = [](CPageFixture& f) { f.pageModel->setAutoRange(false); };
    // Two enabled points at 20 and 30 °C are just enough for a first-order fit and for a look-up
    // guess. They also give the automatic range its 1000 to 2000 counts, which several cases below
    // rely on.
    auto twoPoints = [](CPageFixture& f) {
        f.page->AddPoint(293.15, 1.0, 1000, tyx::CRCalFile::ReflNone, 1.0, 293.15, 0.0, true);
        f.page->AddPoint(303.15, 1.0, 2000, tyx::CRCalFile::ReflNone, 1.0, 293.15, 0.0, true);
        f.page->Update(true);
    };
    // The page starts with order 1, temperature order 3, override orders 0 and both automatic
    // modes on. Refused orders lie just outside what is accepted, and an order n polynomial has n
    // + 1 coefficients, so order 3 reports four.
    const SCase cases[] = {
        {"order 0",
         none,
         [](Model* m) { m->setOrder(0); },
         {},
         {},
         false,
         [](CPageFixture& f) { return f.page->order == 1; }},
        {"order 5",
         none,
         [](Model* m) { m->setOrder(5); },
         {},
         {},
         false,
         [](CPageFixture& f) { return f.page->order == 1; }},
        {"order 3",
         twoPoints,
         [](Model* m) { m->setOrder(3); },
         {{"orderChanged", 1}, {"coeffsChanged", 1}},
         {416},
         true,
         [](CPageFixture& f) { return f.page->order == 3 && f.pageModel->numCoeffs() == 4; }},
        {"temperature order 7",
         none,
         [](Model* m) { m->setTempOrder(7); },
         {},
         {},
         false,
         [](CPageFixture& f) { return f.page->tempOrder == 3; }},
        {"temperature order 5",
         none,
         [](Model* m) { m->setTempOrder(5); },
         {{"tempOrderChanged", 1}, {"tempCoeffsChanged", 1}},
         {1152},
         true,
         [](CPageFixture& f) { return f.page->tempOrder == 5 && f.pageModel->numTempCoeffs() == 6; }},
        {"look-up start while automatic",
         none,
         [](Model* m) { m->setLookupStart(0.0); },
         {},
         {},
         false,
         [](CPageFixture& f) { return std::fabs(f.page->lookupStart - 233.15) < 1e-9; }},
        {"look-up increment while automatic",
         none,
         [](Model* m) { m->setLookupIncrement(5.0); },
         {},
         {},
         false,
         [](CPageFixture& f) { return f.page->lookupIncrement == 1.0; }},
        {"look-up emissivity while automatic",
         none,
         [](Model* m) { m->setLookupEmissivity(0.9); },
         {{"lookupEmissivityChanged", 1}, {"tempCoeffsChanged", 1}},
         {1920},
         true,
         [](CPageFixture& f) { return f.page->lookupEmissivity == 0.9; }},
        {"look-up start by hand",
         manualLookup,
         [](Model* m) { m->setLookupStart(-20.0); },
         {{"lookupStartChanged", 1}, {"tempCoeffsChanged", 1}},
         {1920},
         true,
         [](CPageFixture& f) {
             // The table is rebuilt with the new start. At steps of 1 K from 253.15 K, 521 entries
             // reach 773.15 K, because both ends are counted.
             return std::fabs(f.page->lookupStart - 253.15) < 1e-9 && f.page->lookupTemperature.size() == 521;
         }},
        {"automatic look-up on",
         [&](CPageFixture& f) {
             // The points are needed here, since without a guess there would be nothing to apply.
             // Their guess of 10 to 40 °C replaces the old bounds; the three look-up values signal
             // twice each, the coefficients once.
             twoPoints(f);
             manualLookup(f);
         },
         [](Model* m) { m->setLookupAutoRange(true); },
         {{"lookupAutoRangeChanged", 1},
          {"lookupStartChanged", 2},
          {"lookupEndChanged", 2},
          {"lookupIncrementChanged", 2},
          {"tempCoeffsChanged", 1}},
         {1920},
         true,
         [](CPageFixture& f) { return std::fabs(f.pageModel->lookupEnd() - 40.0) < 1e-9; }},
        {"range under auto range",
         twoPoints,
         [](Model* m) { m->setRangeMinCounts(5.0); },
         {{"rangeMinCountsChanged", 1}},
         {},
         false,
         [](CPageFixture& f) { return f.page->rangeMinCounts == 1000.0; }},
        {"range by hand",
         [&](CPageFixture& f) {
             // The automatic range has to be off for a range value to be stored. While it is on,
             // the setter still emits its signal, but the value stays at 1000 and the page is not
             // marked; the look-up setters stay silent in that situation.
             twoPoints(f);
             manualRange(f);
         },
         [](Model* m) { m->setRangeMinTemperature(25.0); },
         {{"rangeMinTemperatureChanged", 1}},
         {},
         true,
         [](CPageFixture& f) {
             // The 25 °C given to the setter is stored as 298.15 K. The maximum must still be 2000
             // counts, which shows that setting one bound by hand leaves the other bounds alone.
             return std::fabs(f.page->rangeMinTemperature - 298.15) < 1e-9 &&
                    f.page->rangeMaxCounts == 2000.0 && !f.page->autoRange;
         }},
        {"auto range off keeps the values",
         twoPoints,
         [](Model* m) { m->setAutoRange(false); },
         {{"autoRangeChanged", 1}},
         {},
         true,
         [](CPageFixture& f) { return !f.page->autoRange && f.page->rangeMaxCounts == 2000.0; }},
        {"auto range on",
         [&](CPageFixture& f) {
             // The hand-set 9 is there to be overwritten. Turning the automatic range on brings
             // back 2000 from the points, and the six range signals fire although a single bound
             // was altered by hand.
             twoPoints(f);
             manualRange(f);
             f.pageModel->setRangeMaxCounts(9.0);
         },
         [](Model* m) { m->setAutoRange(true); },
         {{"autoRangeChanged", 1},
          {"rangeMinTemperatureChanged", 1},
          {"rangeMaxTemperatureChanged", 1},
          {"rangeMinRadianceChanged", 1},
          {"rangeMaxRadianceChanged", 1},
          {"rangeMinCountsChanged", 1},
          {"rangeMaxCountsChanged", 1}},
         {},
         true,
         [](CPageFixture& f) { return f.page->autoRange && f.page->rangeMaxCounts == 2000.0; }},
        {"override order 0",
         none,
         [](Model* m) { m->setOverrideOrder(0); },
         {},
         {},
         false,
         [](CPageFixture& f) { return f.page->overrideOrder == 0; }},
        {"override order 5",
         none,
         [](Model* m) { m->setOverrideOrder(5); },
         {},
         {},
         false,
         [](CPageFixture& f) { return f.page->overrideOrder == 0; }},
        {"override order -2",
         none,
         [](Model* m) { m->setOverrideOrder(-2); },
         {{"overrideOrderChanged", 1}},
         {},
         true,
         [](CPageFixture& f) {
             // Negative orders are valid here although 0 is refused. Their coefficient count does
             // not follow the n + 1 rule, so the expected size is taken from the record's own
             // function.
             return f.page->overrideCoeffValues.size() == tyx::CRCalFile::GetNumCoeffsForOrder(-2) &&
                    f.pageModel->numOverrideCoeffs() == 2;
         }},
        {"override temperature order 7",
         none,
         [](Model* m) { m->setOverrideTempOrder(7); },
         {},
         {},
         false,
         [](CPageFixture& f) { return f.page->overrideTempOrder == 0; }},
        {"override temperature order 6",
         none,
         [](Model* m) { m->setOverrideTempOrder(6); },
         {{"overrideTempOrderChanged", 1}},
         {},
         true,
         [](CPageFixture& f) { return f.page->overrideTempCoeffValues.size() == 7; }},
        {"first override takes the plain order",
         [](CPageFixture& f) { f.page->order = 3; },
         [](Model* m) { m->setOverrideCoeffs(true); },
         {{"overrideOrderChanged", 1}, {"overrideCoeffsChanged", 1}},
         {},
         true,
         [](CPageFixture& f) { return f.page->overrideCoeffs && f.page->overrideOrder == 3; }},
        {"override again keeps its order",
         [](CPageFixture& f) {
             // The first switch-on takes over the plain order, and the order is then changed to 2.
             // Switching off and on again must keep that 2, so no order signal is expected.
             f.pageModel->setOverrideCoeffs(true);
             f.pageModel->setOverrideOrder(2);
             f.pageModel->setOverrideCoeffs(false);
         },
         [](Model* m) { m->setOverrideCoeffs(true); },
         {{"overrideCoeffsChanged", 1}},
         {},
         true,
         [](CPageFixture& f) { return f.page->overrideOrder == 2; }},
        {"first temperature override takes the plain order",
         [](CPageFixture& f) { f.page->tempOrder = 5; },
         [](Model* m) { m->setOverrideTempCoeffs(true); },
         {{"overrideTempOrderChanged", 1}, {"overrideTempCoeffsChanged", 1}},
         {},
         true,
         [](CPageFixture& f) { return f.page->overrideTempOrder == 5; }},
        {"override entry past the array",
         [](CPageFixture& f) { f.pageModel->setOverrideOrder(2); },
         [](Model* m) { m->setOverrideCoeff3(7.0); },
         {},
         {},
         false,
         [](CPageFixture& f) {
             // Order 2 has the entries 0 to 2. Entry 3 reads as 0, and writing to it is refused;
             // the array must not grow to make room for it.
             return f.pageModel->overrideCoeff3() == 0.0 && f.page->overrideCoeffValues.size() == 3;
         }},
        {"override entry",
         [](CPageFixture& f) { f.pageModel->setOverrideOrder(2); },
         [](Model* m) { m->setOverrideCoeff2(7.0); },
         {{"overrideCoeff2Changed", 1}},
         {},
         true,
         [](CPageFixture& f) { return f.pageModel->overrideCoeff2() == 7.0; }},
        {"override temperature entry",
         [](CPageFixture& f) { f.pageModel->setOverrideTempOrder(6); },
         [](Model* m) { m->setOverrideTempCoeff6(-1.5); },
         {{"overrideTempCoeff6Changed", 1}},
         {},
         true,
         [](CPageFixture& f) { return f.page->overrideTempCoeffValues[6] == -1.5; }},
        {"background type 0 read as None",
         [](CPageFixture& f) { f.page->backgroundType = {}; },
         [](Model* m) { m->setBackgroundType(Model::None); },
         {},
         {},
         false,
         [](CPageFixture& f) { return f.pageModel->backgroundType() == Model::None; }},
        {"background type",
         none,
         [](Model* m) { m->setBackgroundType(Model::Value); },
         {{"backgroundTypeChanged", 1}},
         {},
         true,
         [](CPageFixture& f) { return f.page->backgroundType == tyx::CRCalFile::BackgroundValue; }},
        {"background value",
         none,
         [](Model* m) { m->setBackgroundValue(12.5); },
         {{"backgroundValueChanged", 1}},
         {},
         true,
         [](CPageFixture& f) { return f.page->backgroundValue == 12.5; }},
        {"TP factor",
         none,
         [](Model* m) { m->setTPFact(2.0); },
         {{"tpFactChanged", 1}},
         {},
         true,
         [](CPageFixture& f) { return f.page->tpFact == 2.0; }},
        {"TP factor valid",
         none,
         [](Model* m) { m->setTPFactValid(true); },
         {{"tpFactValidChanged", 1}},
         {},
         true,
         [](CPageFixture& f) { return f.page->tpFactValid; }},
    };
    // The order inside the loop matters. The preparation runs first, then the dirty flag is
    // cleared, and then the spies are attached, so that what they record belongs to the tested
    // action alone.
    for (const SCase& c : cases) {
        SetUp();
        c.before(*this);
        model->setDirty(false);
        CSignalLog log(pageModel);
        QSignalSpy graphs(model.get(), &UserCalibrationModel::updateGraph);
        c.act(pageModel);
        EXPECT_EQ(log.emitted(), c.emitted) << c.name;
        EXPECT_EQ(Masks(graphs), c.masks) << c.name;
        EXPECT_EQ(model->dirty(), c.dirty) << c.name;
        // The page is checked last and through the fixture, so a case can look at the stored
        // record and at the model's view of it together.
        EXPECT_TRUE(c.holds(*this)) << c.name;
    }
}

// The steps work on one array in sequence: each starts from what the previous order left, so their
// sequence is part of the expectation.
TEST_F(UserCalibrationPage, OverrideOrdersResizeKeepingTheirValues) {
    pageModel->setOverrideOrder(2);
    pageModel->setOverrideCoeff0(1.0);
    pageModel->setOverrideCoeff1(2.0);
    pageModel->setOverrideCoeff2(3.0);
    // Growing appends zeros and shrinking cuts from the end. Values that were cut do not come
    // back: after the smaller orders, order 3 holds 1, 0, 0, 0 and not the original 2 and 3.
    const struct {
        int order;
        std::vector<double> values;
    } steps[] = {
        {4, {1, 2, 3, 0, 0}},
        {1, {1, 2}},
        {-1, std::vector<double>(tyx::CRCalFile::GetNumCoeffsForOrder(-1), 1.0)},
        {-2, {1, 0}},
        {3, {1, 0, 0, 0}},
    };
    for (const auto& step : steps) {
        pageModel->setOverrideOrder(step.order);
        EXPECT_EQ(pageModel->overrideOrder(), step.order);
        EXPECT_EQ(std::vector<double>(page->overrideCoeffValues.begin(), page->overrideCoeffValues.end()),
                  step.values)
            << step.order;
        // The model exposes five coefficients whatever the order. Those beyond the stored array
        // must read as 0, and the property name is built from the index to reach them in a loop.
        for (std::size_t k = step.values.size(); k < 5; ++k)
            EXPECT_EQ(pageModel->property(("overrideCoeff" + std::to_string(k)).c_str()).toDouble(), 0.0);
    }
}

// ---- checks -------------------------------------------------------------------------------------

TEST_F(UserCalibrationPage, ChecksConvertByTheReportedOrder) {
    // The radiance is the input and the counts are the expected output, found by solving the
    // formula of the order for the counts.
    struct SCase {
        const char* name;
        int order;
        std::vector<double> coeffs;
        double background;
        double radiance;
        double counts;
    };
    // TP factor 2 marked valid throughout.
    const SCase cases[] = {
        {"order 1, background 0", 1, {10, 0.5}, 0.0, 30.0, 10.0},
        {"order 1 ignores the background", 1, {10, 0.5}, 777.0, 30.0, 10.0},
        {"order -1", -1, {2, 0.5}, 100.0, 30.0, 100 + ((30 - 2) / 2.0) / 0.5},
        {"order -2", -2, {2, 0.5}, 100.0, 30.0, 100 + (30 / 2.0 - 2) / 0.5},
    };
    // With factor 2, order 1 solves 30 = 2 × (10 + 0.5 × counts), which gives 10 counts. Order -1
    // solves 30 = 2 + 2 × 0.5 × (counts - 100), giving 128, and order -2 solves 30 = 2 × (2 + 0.5
    // × (counts - 100)), giving 126.
    for (const SCase& c : cases) {
        SetUp();
        AddPoints({{20, 1000, true}, {30, 2000, true}});
        page->tpFact = 2.0;
        page->tpFactValid = true;
        page->backgroundValue = c.background;
        // The override is written directly into the record, so the coefficients are exactly those
        // of the case and no setter resizes or recalculates them.
        page->overrideCoeffs = true;
        page->overrideOrder = c.order;
        page->overrideCoeffValues = usercaltest::ToArray(c.coeffs);
        pageModel->setCheckRadiance(c.radiance);
        EXPECT_NEAR(pageModel->checkCounts(), c.counts, 1e-12) << c.name;
        // And back: the counts give the radiance again.
        double radiance = 0, temperature = 0;
        // This call returns its results through the two references. Starting them at 0 means that
        // the expected 30 can only come from the conversion.
        pageModel->CheckCounts(c.counts, radiance, temperature);
        EXPECT_NEAR(radiance, c.radiance, 1e-12) << c.name;
    }
}

TEST_F(UserCalibrationPage, HigherOrdersConvertThroughTheReverseFit) {
    // Counts exactly linear in radiance: the reverse fit of order 2 finds that line.
    const double temperatures[] = {10, 30, 50, 70, 90};
    // The counts are computed from the radiance of each temperature, so the exact answer is known:
    // counts = 500 + 1e6 × radiance.
    for (double t : temperatures)
        AddPoints({{t, 500 + 1e6 * Radiance(t), true}});
    pageModel->setOrder(2);
    // The automatic look-up is turned off before the table is set by hand, because the guess for
    // these points would be narrower than the 233.15 to 773.15 K used here.
    pageModel->setLookupAutoRange(false);
    page->SetLookup(233.15, 773.15, 1.0, 1.0);
    pageModel->setCheckTemperature(60.0);
    EXPECT_NEAR(pageModel->checkTemperature(), 60.0, 1e-9);
    // The table is read between its 1 K nodes.
    EXPECT_NEAR(pageModel->checkRadiance(), Radiance(60.0), 1e-4 * Radiance(60.0));
    // The expected counts use the radiance the model reported, not the exact one. The look-up
    // error allowed above is thereby kept out, and the tolerance can stay tight.
    EXPECT_NEAR(pageModel->checkCounts(), 500 + 1e6 * pageModel->checkRadiance(), 1e-6);
    // The radiance check looks its temperature up in the table.
    pageModel->setCheckRadiance(Radiance(40.0));
    // The temperature comes out of the table, hence the wide tolerance. The counts follow directly
    // from the radiance given, so they must match the line closely.
    EXPECT_NEAR(pageModel->checkTemperature(), 40.0, 1e-2);
    EXPECT_NEAR(pageModel->checkCounts(), 500 + 1e6 * Radiance(40.0), 1e-6);
}

TEST_F(UserCalibrationPage, ChecksThatCannotConvertStoreTheInputAndLeaveTheOutputs) {
    // When no conversion is possible, the value entered is still kept, and the other two stay as
    // they were and are not cleared.
    struct SCase {
        const char* name;
        std::vector<SPoint> points;
        int overrideOrder; // 0: the plain fit
        std::vector<double> coeffs;
    };
    // The first case has one enabled point where order 1 needs two. The others have enough points,
    // so the short coefficient list is the sole reason that the conversion fails.
    const SCase cases[] = {
        {"fewer points than the order needs", {{20, 1000, true}, {30, 2000, false}}, 0, {}},
        {"order 1 with one coefficient", {{20, 1000, true}, {30, 2000, true}}, 1, {10}},
        {"order -1 with one coefficient", {{20, 1000, true}, {30, 2000, true}}, -1, {10}},
        {"order -2 with no coefficient", {{20, 1000, true}, {30, 2000, true}}, -2, {}},
    };
    // 0 counts, 1 radiance, 2 temperature.
    const auto set = [](UserCalibrationPageModel* m, int which, double v) {
        which == 0 ? m->setCheckCounts(v) : which == 1 ? m->setCheckRadiance(v) : m->setCheckTemperature(v);
    };
    for (const SCase& c : cases) {
        // Each failing setup is tried from the counts, the radiance and the temperature, with a
        // new page each time, as the setter under test changes the stored checks.
        for (int setter = 0; setter < 3; ++setter) {
            SetUp();
            for (const SPoint& p : c.points)
                AddPoints({p});
            if (c.overrideOrder != 0) {
                page->overrideCoeffs = true;
                page->overrideOrder = c.overrideOrder;
                page->overrideCoeffValues = usercaltest::ToArray(c.coeffs);
            }
            // Three different starting values make it plain which field was overwritten. The
            // temperature is written into the record as it stands, without the °C conversion of
            // the model.
            page->checkCounts = 7.0;
            page->checkRadiance = 8.0;
            page->checkTemperature = 9.0;
            model->setDirty(false);
            CSignalLog log(pageModel);
            set(pageModel, setter, 50.0);
            // The temperature is read back through the model because the record keeps kelvin: an
            // entered 50 °C is stored there as 323.15.
            const double stored = setter == 0   ? page->checkCounts
                                  : setter == 1 ? page->checkRadiance
                                                : pageModel->checkTemperature();
            EXPECT_NEAR(stored, 50.0, 1e-9) << c.name;
            EXPECT_EQ(page->checkCounts, setter == 0 ? 50.0 : 7.0) << c.name;
            EXPECT_EQ(page->checkRadiance, setter == 1 ? 50.0 : 8.0) << c.name;
            // The record's temperature is compared for the other two setters only, since the
            // temperature setter replaces the 9 with its own input.
            if (setter != 2) {
                EXPECT_EQ(page->checkTemperature, 9.0) << c.name;
            }
            // The three signals fire once each, including those for the values that did not
            // change. The page is marked as well, because the input was stored.
            EXPECT_EQ(log.emitted(), (Signals{{"checkCountsChanged", 1},
                                              {"checkRadianceChanged", 1},
                                              {"checkTemperatureChanged", 1}}))
                << c.name;
            EXPECT_TRUE(model->dirty()) << c.name;
        }
    }
}

// ---- against NumPy ------------------------------------------------------------------------------

TEST_F(UserCalibrationPage, OverrideFitsAgreeWithNumpy) {
    // Counts that stray a little from a smooth curve, so the fits are true least squares.
    const SPoint points[] = {{0, 1210, true},  {15, 1705, true}, {30, 2290, true}, {45, 2985, true},
                             {60, 3770, true}, {75, 4695, true}, {90, 5720, true}, {200, 9999, false}};
    for (const SPoint& p : points)
        AddPoints({p});
    // The fit data is read back from the page, so NumPy gets the same radiances and kelvin
    // temperatures as the model. The disabled point at 200 °C is skipped here, just as the model's
    // own fit must skip it.
    std::vector<double> counts, radiance, kelvin;
    for (unsigned i = 0; i < page->pointCount(); ++i) {
        if (!page->point(i)->enabled)
            continue;
        counts.push_back(page->point(i)->counts);
        radiance.push_back(page->point(i)->radiance);
        kelvin.push_back(page->point(i)->temperature);
    }
    // The position in this list identifies the answer later. Entries 0 and 1 fit radiance over
    // counts with 2 and 3 terms, and entries 2 and 3 fit temperature over radiance in the same
    // way.
    QJsonArray fits;
    for (int terms : {2, 3})
        fits.append(QJsonObject{{"x", Json(counts)}, {"y", Json(radiance)}, {"terms", terms}});
    for (int terms : {2, 3})
        fits.append(QJsonObject{{"x", Json(radiance)}, {"y", Json(kelvin)}, {"terms", terms}});
    NumpyPeer peer;
    const QJsonArray answers = peer.Ask(QJsonObject{{"fits", fits}}).value("fits").toArray();
    // The test stops here if the peer returned too few answers, because the loops below index into
    // the array.
    ASSERT_EQ(answers.size(), 4);

    // An order needs one term more than its number, so order 1 belongs to the two-term answer at
    // index 0 and order 2 to the three-term answer at index 1.
    for (int order : {1, 2}) {
        pageModel->setOverrideOrder(order);
        model->setDirty(false);
        CSignalLog log(pageModel);
        ASSERT_TRUE(pageModel->calculateOverrideCoeffs());
        ExpectRelative({page->overrideCoeffValues.begin(), page->overrideCoeffValues.end()},
                       answers.at(order - 1).toArray(), 1e-9, "counts fit");
        // A calculation announces the five coefficients whatever the order is, so order 1 also
        // signals for entries its array does not have.
        EXPECT_EQ(log.emitted(), (Signals{{"overrideCoeff0Changed", 1},
                                          {"overrideCoeff1Changed", 1},
                                          {"overrideCoeff2Changed", 1},
                                          {"overrideCoeff3Changed", 1},
                                          {"overrideCoeff4Changed", 1}}));
        EXPECT_TRUE(model->dirty());
    }
    // The temperature answers follow the two counts fits, so order 1 is found at index 2 and order
    // 2 at index 3.
    for (int order : {1, 2}) {
        pageModel->setOverrideTempOrder(order);
        ASSERT_TRUE(pageModel->calculateOverrideTempCoeffs());
        ExpectRelative({page->overrideTempCoeffValues.begin(), page->overrideTempCoeffValues.end()},
                       answers.at(2 + order - 1).toArray(), 1e-9, "temperature fit");
    }
}

TEST_F(UserCalibrationPage, OverrideFitsNeedEnoughPoints) {
    // Order 2 needs three points. Three exist, but the third is disabled, so both fits have to be
    // refused.
    AddPoints({{20, 1000, true}, {30, 2000, true}, {40, 3000, false}});
    pageModel->setOverrideOrder(2);
    pageModel->setOverrideTempOrder(2);
    // A recognisable 4 is stored before the attempt. A refused fit must leave it in place together
    // with the two zeros, emit nothing and leave the page unmarked.
    pageModel->setOverrideCoeff0(4.0);
    model->setDirty(false);
    CSignalLog log(pageModel);
    EXPECT_FALSE(pageModel->calculateOverrideCoeffs());
    EXPECT_FALSE(pageModel->calculateOverrideTempCoeffs());
    EXPECT_EQ(std::vector<double>(page->overrideCoeffValues.begin(), page->overrideCoeffValues.end()),
              (std::vector<double>{4, 0, 0}));
    EXPECT_TRUE(log.emitted().empty());
    EXPECT_FALSE(model->dirty());
}

TEST(UserCalibrationLookups, AgreeWithNumpyInterpolation) {
    // A rising radiance table over kelvin, and queries inside, on nodes and beyond both ends.
    const std::vector<double> radiance = {1e-4, 2.5e-4, 4e-4, 7e-4, 1.2e-3, 2e-3};
    const std::vector<double> kelvin = {250, 275, 300, 330, 365, 400};
    const std::vector<double> atRadiance = {5e-5, 1e-4, 1.7e-4, 4e-4, 9.9e-4, 1.9e-3, 5e-3};
    const std::vector<double> atKelvin = {200, 250, 262.5, 300, 351, 399, 450};
    QJsonArray tables;
    // The two requests use the same table with its axes swapped, once to find kelvin for a
    // radiance and once to find the radiance for a temperature.
    tables.append(QJsonObject{{"xp", Json(radiance)}, {"fp", Json(kelvin)}, {"x", Json(atRadiance)}});
    tables.append(QJsonObject{{"xp", Json(kelvin)}, {"fp", Json(radiance)}, {"x", Json(atKelvin)}});
    NumpyPeer peer;
    const QJsonArray answers = peer.Ask(QJsonObject{{"interp", tables}}).value("interp").toArray();
    ASSERT_EQ(answers.size(), 2);

    std::vector<double> celsius, kelvinBack;
    // The clamp argument is true because NumPy's interp holds the end values outside the table: a
    // radiance of 5e-5 must give 250 K and 5e-3 must give 400 K.
    for (double r : atRadiance) {
        double t = 0;
        EXPECT_TRUE(tyx::reduce::ToTemperatureLookup(
            t, r, radiance.data(), kelvin.data(), unsigned(radiance.size()), true, 1.0, tyx::eTempCelsius));
        // The look-up was asked for °C, while the table and NumPy's answer are in kelvin, so the
        // offset is added back before comparing.
        celsius.push_back(t + 273.15);
    }
    ExpectRelative(celsius, answers.at(0).toArray(), 1e-12, "temperature look-up");
    std::vector<double> radianceOut;
    for (double k : atKelvin) {
        // Here the temperature is the input, and it is turned into °C for the call. The arrays
        // keep the same order as before, radiance first and then temperature.
        double r = 0;
        EXPECT_TRUE(tyx::reduce::ToRadianceLookup(r, k - 273.15, radiance.data(), kelvin.data(),
                                                  unsigned(radiance.size()), true, 1.0, tyx::eTempCelsius));
        radianceOut.push_back(r);
    }
    ExpectRelative(radianceOut, answers.at(1).toArray(), 1e-12, "radiance look-up");
}

TEST(UserCalibrationLookups, RefuseWhatTheyCannotConvert) {
    const double radiance[] = {1e-4, 2e-4, 4e-4};
    const double kelvin[] = {250, 300, 350};
    // Each case breaks one condition and leaves the others valid, so a wrong acceptance points to
    // the condition that was not tested.
    struct SCase {
        const char* name;
        double value;
        unsigned count;
        bool clamp;
        double factor;
    };
    // The table covers 1e-4 to 4e-4, so 5e-5 and 5e-4 fall just outside it. A NaN must be refused
    // even with clamping on, as it belongs to neither end.
    const SCase cases[] = {
        {"below the table, not clamped", 5e-5, 3, false, 1.0},
        {"above the table, not clamped", 5e-4, 3, false, 1.0},
        {"one entry", 2e-4, 1, true, 1.0},
        {"factor 0", 2e-4, 3, true, 0.0},
        {"NaN", NAN, 3, true, 1.0},
    };
    for (const SCase& c : cases) {
        // The result starts as a valid number, so finding NaN afterwards proves that a refused
        // look-up overwrites its output and does not leave a stale temperature behind.
        double t = 0;
        EXPECT_FALSE(tyx::reduce::ToTemperatureLookup(t, c.value, radiance, kelvin, c.count, c.clamp,
                                                      c.factor, tyx::eTempKelvin))
            << c.name;
        EXPECT_TRUE(std::isnan(t)) << c.name;
    }
    // The factor is the emissivity the table is read for.
    double t = 0, r = 0;
    // With a factor of 0.5, the measured 1e-4 corresponds to 2e-4 in the table, which is the entry
    // for 300 K. The reverse look-up multiplies instead: 2e-4 × 0.5 gives 1e-4 again.
    ASSERT_TRUE(tyx::reduce::ToTemperatureLookup(t, 1e-4, radiance, kelvin, 3, false, 0.5, tyx::eTempKelvin));
    EXPECT_DOUBLE_EQ(t, 300.0);
    ASSERT_TRUE(tyx::reduce::ToRadianceLookup(r, 300.0, radiance, kelvin, 3, false, 0.5, tyx::eTempKelvin));
    EXPECT_DOUBLE_EQ(r, 1e-4);
}

TEST(UserCalibrationLookups, TheFitsTakeTheirOrdersShape) {
    // The inputs are 100 counts, background 40 and factor 2. Orders -1 and -2 differ in what the
    // factor scales: the first gives 2 + 2 × 30 = 62, the second 2 × (2 + 30) = 64. Missing
    // coefficients, as for order 4 with four of its five, or the order 0, give NaN.
    const struct {
        int order;
        std::vector<double> coeffs;
        double expected;
    } cases[] = {
        {1, {10, 0.5}, 2 * (10 + 0.5 * 100)},
        {3, {1, 2, 3, 4}, 2 * (1 + 2 * 100 + 3 * 1e4 + 4 * 1e6)},
        {-1, {2, 0.5}, 2 + 2 * 0.5 * (100 - 40)},
        {-2, {2, 0.5}, 2 * (2 + 0.5 * (100 - 40))},
        {1, {10}, NAN},
        {-1, {2}, NAN},
        {4, {1, 2, 3, 4}, NAN},
        {0, {1, 2}, NAN},
    };
    for (const auto& c : cases) {
        const double r = tyx::reduce::ToRadiance(100, usercaltest::ToArray(c.coeffs), c.order, 40, 2);
        // A NaN expectation needs its own branch, because a comparison for equality fails even
        // when both values are NaN.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(r)) << c.order;
        else
            EXPECT_DOUBLE_EQ(r, c.expected) << c.order;
    }
}

} // namespace

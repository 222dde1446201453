// Reflected radiance: the setters' signals and radiance by type, applyDefault's answer and what
// it stores, the editor's radiance helpers (°C in, the calibration's kelvin behind), and clones
// that keep the references of their origin.
#include "UsercalTestApp.h"

#include "tyxir/usercal/UserCalibrationModel.h"
#include "tyxir/usercal/UserCalibrationReflectedRadianceModel.h"
#include "tyxir/usercal/UserCalibrationRowModel.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>

#include <functional>
#include <memory>

namespace {

using ERefl = UserCalibrationReflectedRadianceModel;

// Order matters: the tests index this list as 0 type, 1 temperature, 2 emissivity, 3 constant when
// they read the stored values back.
const char* const kKeys[] = {
    "userCalibrationDefaultReflectedRadianceType",
    "userCalibrationDefaultReflectedRadianceTemperature",
    "userCalibrationDefaultReflectedRadianceEmissivity",
    "userCalibrationDefaultReflectedRadianceConstant",
};

// Spies count from their construction on, so build this after the preparation and right before the
// call under test; earlier signals then stay out of the counts.
struct SSpies {
    explicit SSpies(ERefl* set)
        : type(set, &ERefl::typeChanged), temperature(set, &ERefl::temperatureChanged),
          emissivity(set, &ERefl::emissivityChanged), constant(set, &ERefl::constantChanged),
          radiance(set, &ERefl::radianceChanged) {}
    // Same order as the rows of expected counts in the case table: type, temperature, emissivity,
    // constant, radiance. A new spy has to be added at the same position in both.
    std::vector<int> counts() const {
        return {int(type.count()), int(temperature.count()), int(emissivity.count()), int(constant.count()),
                int(radiance.count())};
    }
    QSignalSpy type, temperature, emissivity, constant, radiance;
};

class UserCalibrationReflected : public ::testing::Test {
public:
    // The radiance a calculated set of the model has: the calibration's, at the temperature in K.
    double Expected(double celsius, double reflEmissivity, double target) const {
        // Only the part the target does not absorb is reflected. With 0.99 for both emissivities
        // the effective emissivity is (1 - 0.99) * 0.99 = 0.0099, and 22 °C becomes 295.15 K.
        return model.cal().CalcRadiance(celsius + 273.15, (1.0 - target) * reflEmissivity);
    }
    // The comma expression runs FreshSettings() before the model is constructed and then passes
    // nullptr as the argument. Without that order the model could start from defaults stored by an
    // earlier test.
    UserCalibrationModel model{(usercaltest::FreshSettings(), nullptr)};
};

TEST_F(UserCalibrationReflected, SettersSignalAndUpdateTheRadianceByType) {
    struct SCase {
        const char* what;
        std::function<void(ERefl&)> prepare, act;
        std::vector<int> counts; // type, temperature, emissivity, constant, radiance
        std::function<double(const UserCalibrationReflected&)> radiance;
    };
    // radianceChanged is expected only when the resulting number differs, not when an input does.
    // Switching to Constant with constant 0 goes from 0 to 0 and gives {1, 0, 0, 0, 0}; with
    // constant 0.5 stored beforehand the same switch goes from 0 to 0.5 and gives {1, 0, 0, 0, 1}.
    const SCase cases[] = {
        {"Constant with constant 0 keeps radiance 0 silently",
         {},
         [](ERefl& s) { s.setType(ERefl::Constant); },
         {1, 0, 0, 0, 0},
         [](auto&) { return 0.0; }},
        {"a Constant set's temperature is no radiance update",
         [](ERefl& s) {
             s.setType(ERefl::Constant);
             s.setConstant(0.25);
         },
         [](ERefl& s) { s.setTemperature(40.0); },
         {0, 1, 0, 0, 0},
         [](auto&) { return 0.25; }},
        {"a None set's constant is stored only",
         {},
         [](ERefl& s) { s.setConstant(0.5); },
         {0, 0, 0, 1, 0},
         [](auto&) { return 0.0; }},
        {"the constant counts once the type is Constant",
         [](ERefl& s) { s.setConstant(0.5); },
         [](ERefl& s) { s.setType(ERefl::Constant); },
         {1, 0, 0, 0, 1},
         [](auto&) { return 0.5; }},
        {"Calculate uses °C and the model's default emissivity",
         {},
         [](ERefl& s) { s.setType(ERefl::Calculate); },
         {1, 0, 0, 0, 1},
         [](auto& t) { return t.Expected(22.0, 0.99, 0.99); }},
        {"a calculated set follows its temperature",
         [](ERefl& s) { s.setType(ERefl::Calculate); },
         [](ERefl& s) { s.setTemperature(80.0); },
         {0, 1, 0, 0, 1},
         [](auto& t) { return t.Expected(80.0, 0.99, 0.99); }},
        {"back to None",
         [](ERefl& s) { s.setType(ERefl::Calculate); },
         [](ERefl& s) { s.setType(ERefl::None); },
         {1, 0, 0, 0, 1},
         [](auto&) { return 0.0; }},
        {"an unchanged value is nothing",
         {},
         [](ERefl& s) { s.setEmissivity(0.99); },
         {0, 0, 0, 0, 0},
         [](auto&) { return 0.0; }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new row per case gives a set of type None with radiance 0, so no case depends on the
        // one before it.
        auto* row = new UserCalibrationRowModel(&model);
        model.rows()->push_back(row);
        // A row's set takes the row's emissivity as its target; the model's default is 0.99 too.
        ERefl* set = row->reflectedRadiance();
        // Cases written with {} hold an empty std::function, and calling one would throw
        // std::bad_function_call.
        if (c.prepare)
            c.prepare(*set);
        SSpies spies(set);
        c.act(*set);
        EXPECT_EQ(spies.counts(), c.counts);
        EXPECT_DOUBLE_EQ(set->radiance(), c.radiance(*this));
        model.rows()->removeAll();
    }
}

// Calculating needs a calibration, which a set built without a model does not have. The type
// change is accepted, but the last radiance of 0.5 stays and no radianceChanged is sent.
TEST_F(UserCalibrationReflected, ACalculatedSetWithoutModelKeepsItsRadiance) {
    ERefl loose;
    loose.setConstant(0.5);
    loose.setType(ERefl::Constant);
    QSignalSpy radiance(&loose, &ERefl::radianceChanged);
    loose.setType(ERefl::Calculate);
    EXPECT_EQ(radiance.count(), 0);
    EXPECT_DOUBLE_EQ(loose.radiance(), 0.5);
}

TEST_F(UserCalibrationReflected, ApplyDefaultAnswersWhetherTheRadianceChangedAndStoresOnlyThen) {
    ERefl* def = model.defaultReflectedRadiance();
    // Setting the type directly on the default does not write the settings either; the key check
    // further down would fail if it did.
    def->setType(ERefl::Calculate);
    ERefl value;
    value.setType(ERefl::Calculate);
    value.setConstant(0.75);
    SSpies spies(def);
    // Both sets are of type Calculate with equal temperature and emissivity, so the differing
    // constant does not affect the radiance. The answer is false and nothing is stored, yet the
    // constant is still taken over.
    EXPECT_FALSE(def->applyDefault(&value));
    EXPECT_EQ(spies.counts(), (std::vector<int>{0, 0, 0, 1, 0}));
    EXPECT_DOUBLE_EQ(def->constant(), 0.75);
    for (const char* key : kKeys)
        EXPECT_FALSE(QSettings().contains(key)) << key;

    // Now the type differs as well, and the radiance goes from the calculated value to the
    // constant 0.75. That change makes the answer true and writes all four keys, including the
    // temperature and emissivity that a Constant set does not use.
    value.setType(ERefl::Constant);
    value.setTemperature(35.0);
    value.setEmissivity(0.8);
    EXPECT_TRUE(def->applyDefault(&value));
    EXPECT_DOUBLE_EQ(def->radiance(), 0.75);
    QSettings settings;
    // The type is stored as the number of its enum value, so renumbering the enum would change the
    // meaning of settings already written.
    EXPECT_EQ(settings.value(kKeys[0]).toInt(), 1);
    EXPECT_DOUBLE_EQ(settings.value(kKeys[1]).toDouble(), 35.0);
    EXPECT_DOUBLE_EQ(settings.value(kKeys[2]).toDouble(), 0.8);
    EXPECT_DOUBLE_EQ(settings.value(kKeys[3]).toDouble(), 0.75);

    // A row's set is no default: it stores nothing.
    settings.clear();
    auto* row = new UserCalibrationRowModel(&model);
    model.rows()->push_back(row);
    // True also shows that the new row's set did not start with the default's radiance of 0.75;
    // otherwise nothing would have changed.
    EXPECT_TRUE(row->reflectedRadiance()->applyDefault(&value));
    for (const char* key : kKeys)
        EXPECT_FALSE(QSettings().contains(key)) << key;
    // A null source is accepted and counts as no change.
    EXPECT_FALSE(def->applyDefault(nullptr));
}

// The value set has no model and so no calculated radiance of its own. The default computes it
// with its model's calibration, which is why applyDefault can report a change and store the set.
TEST_F(UserCalibrationReflected, TheStoredDefaultIsReadBackByTheNextModel) {
    ERefl value;
    value.setTemperature(-5.0);
    value.setType(ERefl::Calculate);
    ASSERT_TRUE(model.defaultReflectedRadiance()->applyDefault(&value));
    // Shares only the application's settings with the first model, so what it reports here came
    // through them.
    UserCalibrationModel next;
    EXPECT_EQ(next.defaultReflectedRadiance()->type(), ERefl::Calculate);
    EXPECT_DOUBLE_EQ(next.defaultReflectedRadiance()->temperature(), -5.0);
    EXPECT_DOUBLE_EQ(next.defaultReflectedRadiance()->radiance(), Expected(-5.0, 0.99, 0.99));
}

TEST_F(UserCalibrationReflected, TheHelpersTakeCelsius) {
    for (double t : {-40.0, 0.0, 22.0, 150.0}) {
        SCOPED_TRACE(t);
        // A fully emissive target reflects nothing, whatever the surroundings.
        EXPECT_EQ(model.calcReflectedRadiance(t, 0.9, 1.0), model.cal().CalcRadiance(t + 273.15, 0.0));
        // Compared exactly on purpose: with target emissivity 1.0 the factor (1 - 1.0) * 0.9 is 0,
        // and the result must be 0 without rounding noise.
        EXPECT_EQ(model.calcReflectedRadiance(t, 0.9, 1.0), 0.0);
        // Half of the surroundings' radiance is reflected: (1 - 0.5) * 0.9 = 0.45.
        EXPECT_DOUBLE_EQ(model.calcReflectedRadiance(t, 0.9, 0.5),
                         model.cal().CalcRadiance(t + 273.15, 0.45));
        // Keeps the comparison above from passing with zero on both sides.
        EXPECT_GT(model.calcReflectedRadiance(t, 0.9, 0.5), 0.0);
        // Both temperatures are converted, the target's and that of the surroundings: 20 °C
        // arrives as 293.15 K.
        EXPECT_DOUBLE_EQ(
            model.calcRadiance(t, 0.95, ERefl::Calculate, 20.0, 0.9, 0.0),
            model.cal().CalcRadianceEx(t + 273.15, 0.95, tyx::CRCalFile::ReflCalculate, 293.15, 0.9, 0.0));
        // With None the reflected temperature and emissivity are passed but have no effect; only
        // the target's own radiance is left.
        EXPECT_DOUBLE_EQ(model.calcRadiance(t, 0.95, ERefl::None, 20.0, 0.9, 0.0),
                         model.cal().CalcRadiance(t + 273.15, 0.95));
    }
}

TEST_F(UserCalibrationReflected, ClonesKeepTheReferencesOfTheirOrigin) {
    auto* row = new UserCalibrationRowModel(&model);
    model.rows()->push_back(row);
    ERefl* set = row->reflectedRadiance();
    set->setTemperature(60.0);
    set->setEmissivity(0.7);
    set->setType(ERefl::Calculate);
    struct SCase {
        const char* what;
        ERefl* origin;
        UserCalibrationRowModel* row;
    };
    // The default set belongs to no row, so its clone must report a null refRow while still
    // pointing to the model.
    const SCase cases[] = {{"a row's set", set, row},
                           {"the default set", model.defaultReflectedRadiance(), nullptr}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The clone has no parent, so the caller owns it and the unique_ptr is its only owner.
        std::unique_ptr<ERefl> copy(c.origin->clone());
        EXPECT_EQ(copy->parent(), nullptr);
        EXPECT_TRUE(copy->detached());
        EXPECT_EQ(copy->refCal(), &model);
        EXPECT_EQ(copy->refRow(), c.row);
        EXPECT_EQ(copy->type(), c.origin->type());
        EXPECT_DOUBLE_EQ(copy->temperature(), c.origin->temperature());
        EXPECT_DOUBLE_EQ(copy->emissivity(), c.origin->emissivity());
        EXPECT_DOUBLE_EQ(copy->radiance(), c.origin->radiance());
    }
    // Cloning marks just the copy as detached; the origins stay attached.
    EXPECT_FALSE(set->detached());
    EXPECT_FALSE(model.defaultReflectedRadiance()->detached());
}

} // namespace

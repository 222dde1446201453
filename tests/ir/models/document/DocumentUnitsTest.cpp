// The document's unit offer and its texts, the index access of the selectors, the scale change
// and both temperature conversions against GNU units.
#include "DocumentStateFixture.h"

#include "tyx/test/Process.h"

#include <QSignalSpy>

#include <cmath>
#include <string>

namespace {

using D = DocumentModel;
using Probe = DocumentModelWorkerProbe;

// Casts plain numbers, so the tests can also offer values that have no name. Order and length are
// kept, because the index and the text lists depend on them.
QList<tyx::EUnit> Units(std::initializer_list<int> values) {
    QList<tyx::EUnit> units;
    for (int v : values)
        units.append(static_cast<tyx::EUnit>(v));
    return units;
}

TEST_F(DocumentStateTest, ANewDocumentShowsNoUnit) {
    EXPECT_EQ(doc->unit(), D::UNIT_ERROR);
    EXPECT_EQ(doc->unitIndex(), -1);
    EXPECT_TRUE(doc->availableUnits().isEmpty());
    EXPECT_TRUE(doc->availableUnitStrings().isEmpty());
    EXPECT_EQ(doc->tempTypeIndex(), 0);
    // The literal holds UTF-8 bytes, so it is decoded explicitly. The unit text carries the degree
    // sign while the selector texts below are bare letters.
    EXPECT_EQ(doc->tempUnits(), QString::fromUtf8("\u00B0C"));
    EXPECT_EQ(doc->tempTypeStrings(), QStringList({"C", "F", "K", "R"}));
}

// Each case sets a start unit, lets the worker report an offer and checks the unit chosen, the
// texts and whether a command went back.
TEST_F(DocumentStateTest, UnitOffers) {
    // longTexts name the calibration only if both calibrations of a quantity are on offer, and
    // shortTexts never do. sends tells whether the document must pass a newly chosen unit to the
    // worker.
    struct SCase {
        const char* what;
        D::EUNIT start;
        QList<tyx::EUnit> offer;
        D::EUNIT unit;
        QStringList longTexts;
        QStringList shortTexts;
        bool sends;
    };
    // A present unit that is on offer stays, as COUNTS does with {5, 0} although a temperature is
    // there. Otherwise factory temperature wins, then user temperature, and without either the
    // colour average or counts. The first entry is the last resort. An empty offer leaves the unit
    // alone.
    const SCase cases[] = {
        {"temperature preferred",
         D::UNIT_ERROR,
         Units({0, 4, 5}),
         D::TEMPERATURE_FACTORY,
         {"Counts", "Radiance", "Temperature"},
         {"Counts", "Radiance", "Temperature"},
         true},
        {"both calibrations named",
         D::UNIT_ERROR,
         Units({2, 5, 1, 4}),
         D::TEMPERATURE_FACTORY,
         {"Temperature (User)", "Temperature (Factory)", "Radiance (User)", "Radiance (Factory)"},
         {"Temperature", "Temperature", "Radiance", "Radiance"},
         true},
        {"user temperature before colour",
         D::COUNTS,
         Units({11, 2}),
         D::TEMPERATURE_USER,
         {"RGB Average", "Temperature"},
         {"RGB Average", "Temperature"},
         true},
        {"colour average",
         D::COUNTS,
         Units({8, 9, 10, 11}),
         D::RGB_AVERAGE,
         {"Red Channel", "Green Channel", "Blue Channel", "RGB Average"},
         {"Red Channel", "Green Channel", "Blue Channel", "RGB Average"},
         true},
        {"first entry",
         D::UNIT_ERROR,
         Units({3}),
         D::OBJECT_SIGNAL,
         {"Object Signal"},
         {"Object Signal"},
         true},
        {"counts over the first",
         D::UNIT_ERROR,
         Units({3, 0}),
         D::COUNTS,
         {"Object Signal", "Counts"},
         {"Object Signal", "Counts"},
         true},
        {"keeps the unit",
         D::COUNTS,
         Units({5, 0}),
         D::COUNTS,
         {"Temperature", "Counts"},
         {"Temperature", "Counts"},
         false},
        {"empty offer", D::COUNTS, Units({}), D::COUNTS, {}, {}, false},
        {"unnamed values",
         D::UNIT_ERROR,
         Units({6, 13, 12}),
         D::UNIT_ERROR,
         {"", "", "Error"},
         {"", "", "Error"},
         false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case needs a new document, so the fixture is rebuilt by hand. The framework has
        // already called SetUp once, and the first pass simply replaces that model.
        SetUp();
        doc->setUnit(c.start);
        // Drops the command that setting the start unit may have sent, so that only the reaction
        // to the offer is counted.
        trace->Take();
        log.clear();
        Watch(&D::availableUnitsChanged, "availableUnitsChanged");
        Watch(&D::unitChanged, "unitChanged");
        Report([w = worker, offer = c.offer] { emit w->availableUnitsChanged(offer); });
        // Both signals are due in every case, even where the unit stays the same, because its
        // index in the new list may have moved.
        EXPECT_EQ(log, std::vector<std::string>({"availableUnitsChanged", "unitChanged"}));
        EXPECT_EQ(doc->unit(), c.unit);
        EXPECT_EQ(doc->availableUnitStrings(), c.longTexts);
        EXPECT_EQ(doc->availableUnitShortStrings(), c.shortTexts);
        EXPECT_EQ(doc->availableUnitCalIconStrings().size(), c.offer.size());
        EXPECT_EQ(doc->availableUnits().size(), c.offer.size());
        // Report empties the trace after its own job and before the GUI events run. What is left
        // are the commands the document sent while handling the offer.
        EXPECT_EQ(trace->Count(), c.sends ? 1u : 0u);
        if (c.sends) {
            EXPECT_EQ(OnWorker([w = worker] { return Probe::pipeline(*w).unit(); }),
                      static_cast<tyx::EUnit>(c.unit));
        }
        // The framework calls TearDown once more after the last case, which only resets pointers
        // that are already empty.
        TearDown();
    }
}

TEST_F(DocumentStateTest, UnitIconsAndDescriptionsNameTheCalibration) {
    // One value of each kind: none, user, factory, the error unit and finally 7, which has neither
    // an icon nor a description.
    Report([w = worker] { emit w->availableUnitsChanged(Units({0, 1, 5, 12, 7})); });
    // The code points lie in Unicode's private use area, so they look like icons only in a font
    // that defines them. The null string for 7 compares equal to an empty one.
    EXPECT_EQ(doc->availableUnitCalIconStrings(),
              QStringList({QString(QChar(0xF05E)), QString(QChar(0xF007)), QString(QChar(0xF275)),
                           QString(QChar(0xF071)), QString()}));
    EXPECT_EQ(doc->availableUnitCalDescriptionStrings(),
              QStringList({"No Calibration", "User Calibration", "Factory Calibration", "Error", ""}));
    // The calibration is part of the unit: the offer holds 1, radiance with user calibration, so
    // its factory counterpart must not be found.
    EXPECT_TRUE(doc->hasUnit(D::RADIANCE_USER));
    EXPECT_FALSE(doc->hasUnit(D::RADIANCE_FACTORY));
}

TEST_F(DocumentStateTest, UnitIndexWritesOutsideTheListOrOfTheCurrentUnitChangeNothing) {
    Report([w = worker] { emit w->availableUnitsChanged(Units({0, 5})); });
    ASSERT_EQ(doc->unitIndex(), 1);
    trace->Take();
    QSignalSpy units(doc, &D::unitChanged);
    // With two entries the valid indexes are 0 and 1. -1 and 2 lie just outside, and 1 is the
    // current unit, so none of them may signal or send.
    for (int index : {-1, 2, 1}) {
        doc->setUnitIndex(index);
        EXPECT_EQ(doc->unit(), D::TEMPERATURE_FACTORY) << index;
    }
    EXPECT_EQ(units.count(), 0);
    EXPECT_EQ(trace->Count(), 0u);
    doc->setUnitIndex(0);
    EXPECT_EQ(doc->unit(), D::COUNTS);
    EXPECT_EQ(units.count(), 1);
    EXPECT_EQ(trace->Count(), 1u);
    EXPECT_EQ(OnWorker([w = worker] { return Probe::pipeline(*w).unit(); }), tyx::EUnit(0));
}

// The unit is announced before the scale text, and a single command carries the scale together
// with the unchanged unit.
TEST_F(DocumentStateTest, AScaleChangeNotifiesTheUnitFirstAndSendsBoth) {
    Report([w = worker] { emit w->availableUnitsChanged(Units({5})); });
    // The offer made the document choose unit 5 and send it. That command is dropped, so the count
    // below covers only the scale change.
    trace->Take();
    Watch(&D::unitChanged, "unitChanged");
    Watch(&D::tempUnitsUpdated, "tempUnitsUpdated");
    doc->setTempType(D::FAHRENHEIT);
    EXPECT_EQ(log, std::vector<std::string>({"unitChanged", "tempUnitsUpdated"}));
    EXPECT_EQ(trace->Count(), 1u);
    EXPECT_EQ(OnWorker([w = worker] { return Probe::pipeline(*w).temperatureType(); }), tyx::ETempType(1));
    EXPECT_EQ(OnWorker([w = worker] { return Probe::pipeline(*w).unit(); }), tyx::EUnit(5));
}

TEST_F(DocumentStateTest, ScaleWritesAndTheirTexts) {
    struct SCase {
        int index;
        int stored;
        const char* text;
        bool changes;
    };
    // Values outside the four scales are ignored: stored, they would index past the letters.
    const SCase cases[] = {
        {1, 1, "\u00B0F", true},  {2, 2, "K", true},         {3, 3, "\u00B0R", true},
        {4, 3, "\u00B0R", false}, {-1, 3, "\u00B0R", false}, {3, 3, "\u00B0R", false},
        {0, 0, "\u00B0C", true},
    };
    QSignalSpy texts(doc, &D::tempUnitsUpdated);
    // The cases share one document: index 4 is tried while 3 is stored and must leave 3, and so
    // must -1 and a repeated 3.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.index);
        const auto before = texts.count();
        doc->setTempTypeIndex(c.index);
        EXPECT_EQ(doc->tempTypeIndex(), c.stored);
        EXPECT_EQ(doc->tempUnits(), QString::fromUtf8(c.text));
        EXPECT_EQ(texts.count() - before, c.changes ? 1 : 0);
        // No Take stands between the cases and each expects its own number, so this relies on
        // Count starting over at every call.
        EXPECT_EQ(trace->Count(), c.changes ? 1u : 0u);
    }
    doc->setTempType(static_cast<D::ETEMPTYPE>(7));
    EXPECT_EQ(doc->tempType(), D::CELSIUS);
    // A valid unit next to an invalid scale: the unit is taken over as COUNTS while the scale
    // stays Celsius.
    Report([w = worker] { emit w->initUnit(tyx::EUnit(0), static_cast<tyx::ETempType>(9)); });
    EXPECT_EQ(doc->tempType(), D::CELSIUS);
    EXPECT_EQ(doc->unit(), D::COUNTS);
    EXPECT_EQ(trace->Count(), 0u);
}

// The values come from the worker, so sending them back would be pointless. The unit is announced
// twice, once for itself and once with the scale.
TEST_F(DocumentStateTest, ARestoredUnitNotifiesWithoutCommand) {
    Watch(&D::unitChanged, "unitChanged");
    Watch(&D::tempUnitsUpdated, "tempUnitsUpdated");
    Report([w = worker] { emit w->initUnit(tyx::EUnit(2), tyx::ETempType(2)); });
    EXPECT_EQ(log, std::vector<std::string>({"unitChanged", "unitChanged", "tempUnitsUpdated"}));
    EXPECT_EQ(doc->unit(), D::TEMPERATURE_USER);
    EXPECT_EQ(doc->tempType(), D::KELVIN);
    EXPECT_EQ(trace->Count(), 0u);
}

// GNU units' value of `value` in scale `from` expressed in scale `to`.
double UnitsPeer(const char* from, double value, const char* to) {
    char expression[64];
    // 17 significant digits reproduce the value exactly, so both sides convert the same number.
    // The float 77.35 is passed on as 77.349998..., not as 77.35.
    std::snprintf(expression, sizeof expression, "%s(%.17g)", from, value);
    int status = 0;
    // -t prints the bare number and -d 12 gives more digits than a float holds. The quotes are
    // needed because the parentheses are shell syntax.
    const std::string out = tyx::test::RunCommand(
        "units -t -d 12 " + tyx::test::ShellQuote(expression) + " " + tyx::test::ShellQuote(to), &status);
    EXPECT_EQ(status, 0) << out;
    // Throws if the output does not begin with a number, which the framework reports as a failure
    // of the test.
    return std::stod(out);
}

TEST_F(DocumentStateTest, ConversionsAgreeWithGnuUnits) {
    struct SScale {
        D::ETEMPTYPE type;
        const char* name;
    };
    const SScale scales[] = {
        {D::CELSIUS, "tempC"}, {D::FAHRENHEIT, "tempF"}, {D::KELVIN, "tempK"}, {D::RANKINE, "tempR"}};
    const float kelvins[] = {300.0f, 0.0f, 273.15f, 77.35f, 1234.5f};
    // These are read in whichever scale is being tested. Three of them meet round points: 32 F is
    // 273.15 K, while 26.85 C and 540 R are both 300 K.
    const float shown[] = {32.0f, 26.85f, 540.0f, 0.5f, 1000.0f};
    for (const SScale& s : scales) {
        SCOPED_TRACE(s.name);
        doc->setTempType(s.type);
        for (float k : kelvins)
            EXPECT_FLOAT_EQ(doc->tempKtoDoc(k), static_cast<float>(UnitsPeer("tempK", k, s.name))) << k;
        for (float t : shown)
            EXPECT_FLOAT_EQ(doc->tempDocToK(t), static_cast<float>(UnitsPeer(s.name, t, "tempK"))) << t;
    }
    doc->setTempType(D::FAHRENHEIT);
    // Exact comparison, stricter than the few units in the last place allowed above: 300 * 9 / 5 -
    // 459.67 = 80.33, and back (32 + 459.67) * 5 / 9 = 273.15.
    EXPECT_EQ(doc->tempKtoDoc(300.0f), 80.33f);
    EXPECT_EQ(doc->tempDocToK(32.0f), 273.15f);
}

} // namespace

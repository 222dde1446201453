// Units of the measurement-function language: the table, its look-ups, the combination rule, the
// mapping of document units and the QML singleton's lists.
#include "tyxir/mfl/StandardUnit.h"
#include "tyxir/mfl/Utils.h"

#include <QCoreApplication>
#include <QMetaEnum>
#include <QTranslator>
#include <QVariant>

#include <gtest/gtest.h>

using tyx::StandardUnit;
using U = tyx::StandardUnit;

namespace {

// The position of an entry has to equal the value of its unit, since the loops here turn an index
// into a unit by a plain cast. Looking each id up again also shows that no two entries share one:
// the look-up could return only one of them.
TEST(StandardUnitTable, EntriesAreIndexedByValueAndNamedAsTheirEnumerators) {
    for (int i = 0; i < tyx::kStandardUnitCount; ++i) {
        const tyx::StandardUnitInfo info = tyx::GetStandardUnitInfo(static_cast<StandardUnit>(i));
        EXPECT_EQ(static_cast<int>(info.unit), i);
        EXPECT_EQ(tyx::StandardUnitFromID(QString::fromUtf8(info.id)), static_cast<StandardUnit>(i))
            << info.id;
        // The cast matters where char is signed: a byte of 128 or more would be negative there and
        // pass the comparison.
        for (const char* c = info.asciiSymbol; *c; ++c)
            EXPECT_LT(static_cast<unsigned char>(*c), 128u) << info.id;
    }
    // Two enumerators with one value share one table entry, whose id is InBandRadiance.
    EXPECT_EQ(U::Radiance, U::InBandRadiance);
}

TEST(StandardUnitTable, TheNamespaceMetaObjectNamesEveryUnit) {
    // QML reads the values through the namespace's meta-object (as Enums.Celsius and so on).
    const QMetaEnum e = QMetaEnum::fromType<StandardUnit>();
    EXPECT_STREQ(e.scope(), "tyx");
    EXPECT_EQ(e.keyCount(), tyx::kStandardUnitCount + 1); // Radiance is a second name of 31
    // keyToValue gives -1 for a name it does not know, so an id spelled differently from its
    // enumerator fails here.
    for (int i = 0; i < tyx::kStandardUnitCount; ++i)
        EXPECT_EQ(e.keyToValue(tyx::gStandardUnitInfoTable[i].id), i);
    EXPECT_EQ(e.keyToValue("Radiance"), 31);
}

TEST(StandardUnitTable, SampleEntries) {
    struct Row {
        StandardUnit unit;
        const char* id;
        const char* name;
        const char* ascii;
        const char* display;
        const char* format;
    };
    // The columns are independent of each other. Counts has the ASCII symbol cnt but an empty
    // display symbol, and two units share the name Spectral Radiant Intensity, told apart by um
    // and nm in their symbols. The formats are compared as text, not applied.
    const Row rows[] = {
        {U::None, "None", "None", "", "", "%0.2f"},
        {U::GenericScientific, "GenericScientific", "None (Scientific)", "", "", "%0.2:1e"},
        {U::Counts, "Counts", "Counts", "cnt", "", "%d"},
        {U::Fahrenheit, "Fahrenheit", "Fahrenheit", "deg F", "\u00b0F", "%0.2f"},
        {U::Micrometers, "Micrometers", "Micrometers", "um", "\u00b5m", "%0.2f"},
        {U::InBandRadiance, "InBandRadiance", "In-Band Radiance", "W/(sr cm^2)", "W/(sr\u00b7cm\u00b2)",
         "%0.2:1e"},
        {U::RadianceIntensityWavelength, "RadianceIntensityWavelength", "Spectral Radiant Intensity",
         "W/(sr um)", "W/(sr\u00b7um)", "%0.2:1e"},
        {U::SpectralRadianceIntensity, "SpectralRadianceIntensity", "Spectral Radiant Intensity", "W/(sr nm)",
         "W/(sr\u00b7nm)", "%0.2:1e"},
        {U::MonthDayYear, "MonthDayYear", "Date", "MM/DD/YYYY", "", "%d"},
        {U::GramsPerCubicMeter, "GramsPerCubicMeter", "Grams per Cubic Meter", "g/cubic meter", "g/m\u00b3",
         "%0.2f"},
        {U::PartsPerMillion, "PartsPerMillion", "Parts per Million", "parts/milion", "ppm", "%0.2f"},
        {U::Error, "Error", "Error", "", "", "%0.2f"},
    };
    for (const Row& r : rows) {
        const tyx::StandardUnitInfo info = tyx::GetStandardUnitInfo(r.unit);
        EXPECT_STREQ(info.id, r.id);
        EXPECT_STREQ(info.name, r.name);
        EXPECT_STREQ(info.asciiSymbol, r.ascii);
        EXPECT_STREQ(info.displaySymbol, r.display);
        EXPECT_STREQ(info.format, r.format);
    }
}

TEST(StandardUnitLookUp, IdentifiersAndSymbols) {
    struct Row {
        const char* text;
        StandardUnit fromId;
        StandardUnit fromSymbol;
    };
    // The two look-ups report a miss differently: Error for an identifier, None for a symbol. The
    // text Error therefore gives the same result as an unknown identifier, and the empty text the
    // same as an unknown symbol. Both are case-sensitive, as celsius and k show.
    const Row rows[] = {
        {"Celsius", U::Celsius, U::None},
        {"celsius", U::Error, U::None},
        {"Radiance", U::Error, U::None}, // the second enumerator name is not in the table
        {"Error", U::Error, U::None},
        {"deg C", U::Error, U::Celsius},
        {"\u00b0C", U::Error, U::None}, // only ASCII symbols match
        {"", U::Error, U::None},
        {"ns", U::Error, U::Nanoseconds},
        {"cnt", U::Error, U::Counts},
        {"K", U::Error, U::Kelvin},
        {"k", U::Error, U::None},
        {"%", U::Error, U::Percent},
        {"W/(sr cm^2 nm)", U::Error, U::SpectralRadiance},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(tyx::StandardUnitFromID(QString::fromUtf8(r.text)), r.fromId) << r.text;
        EXPECT_EQ(ParseStandardUnit(QString::fromUtf8(r.text)), r.fromSymbol) << r.text;
    }
}

TEST(StandardUnitLookUp, SymbolTextRoundTripsForEveryUnitWithASymbol) {
    for (int i = 0; i < tyx::kStandardUnitCount; ++i) {
        const auto unit = static_cast<StandardUnit>(i);
        const QString text = StandardUnitToString(unit);
        // Units with an empty symbol cannot come back: GenericScientific, for one, would be read
        // as None. For the others the round trip requires that no two units share a symbol.
        if (!text.isEmpty()) {
            EXPECT_EQ(ParseStandardUnit(text), unit) << i;
        }
    }
    EXPECT_EQ(StandardUnitToString(U::Celsius), QStringLiteral("deg C"));
    EXPECT_EQ(StandardUnitToString(U::None), QString());
}

TEST(CombineUnits, Table) {
    struct Row {
        StandardUnit a, b, result;
    };
    // Equal units are kept. A neutral one (None, Percent, ImagePixels or UserDefined in these
    // rows) gives way to the other, on whichever side it stands, and two different units of the
    // same sort give None. Error counts as a real unit here: beside None it survives, beside
    // Kelvin the result is None.
    const Row rows[] = {
        {U::Celsius, U::Celsius, U::Celsius},
        {U::Percent, U::Celsius, U::Celsius},
        {U::Celsius, U::None, U::Celsius},
        {U::ImagePixels, U::Meters, U::Meters},
        {U::Kelvin, U::UserDefined, U::Kelvin},
        {U::Percent, U::ImagePixels, U::None}, // both neutral and different
        {U::Percent, U::Percent, U::Percent},
        {U::Celsius, U::Kelvin, U::None}, // two real units never make a conflict marker
        {U::Meters, U::Seconds, U::None},
        {U::Error, U::None, U::Error},
        {U::None, U::Error, U::Error},
        {U::Error, U::Error, U::Error},
        {U::Error, U::Kelvin, U::None},
    };
    for (const Row& r : rows)
        EXPECT_EQ(CombineUnits(r.a, r.b), r.result) << int(r.a) << " " << int(r.b);
}

TEST(DocUnitToStandardUnit, Table) {
    // DocUnitToStandardUnit takes plain integers, so the order of these names carries the meaning:
    // they run from 0 to 5, and inserting one would shift the rest.
    enum {
        COUNTS = 0,
        RADIANCE_USER,
        TEMPERATURE_USER,
        OBJECT_SIGNAL,
        RADIANCE_FACTORY,
        TEMPERATURE_FACTORY
    };
    enum { CELSIUS = 0, FAHRENHEIT, KELVIN, RANKINE };
    struct Row {
        int unit, tempType;
        StandardUnit result;
    };
    // The temperature type matters only for the two temperature units, where a value outside 0 to
    // 3, such as 7 or -1, falls back to Celsius. Units 8 to 11 read as counts like 0, while their
    // neighbours 7 and 12 give None, which pins both ends of that range.
    const Row rows[] = {
        {COUNTS, CELSIUS, U::Counts},
        {8, KELVIN, U::Counts},
        {9, CELSIUS, U::Counts},
        {10, CELSIUS, U::Counts},
        {11, CELSIUS, U::Counts},
        {RADIANCE_USER, KELVIN, U::InBandRadiance},
        {RADIANCE_FACTORY, CELSIUS, U::InBandRadiance},
        {TEMPERATURE_USER, CELSIUS, U::Celsius},
        {TEMPERATURE_USER, FAHRENHEIT, U::Fahrenheit},
        {TEMPERATURE_USER, KELVIN, U::Kelvin},
        {TEMPERATURE_FACTORY, RANKINE, U::Rankine},
        {TEMPERATURE_USER, 7, U::Celsius},
        {TEMPERATURE_FACTORY, -1, U::Celsius},
        {OBJECT_SIGNAL, KELVIN, U::ObjectSignal},
        {6, CELSIUS, U::None},
        {7, CELSIUS, U::None},
        {12, FAHRENHEIT, U::None},
        {40, CELSIUS, U::None},
    };
    for (const Row& r : rows)
        EXPECT_EQ(DocUnitToStandardUnit(r.unit, r.tempType), r.result) << r.unit << " " << r.tempType;
}

TEST(UtilsSingleton, ListsAndSymbols) {
    Utils* utils = Utils::instance();
    ASSERT_EQ(utils, Utils::instance());
    EXPECT_EQ(utils->parent(), nullptr);
    const QStringList names = utils->standardUnitNames();
    ASSERT_EQ(names.size(), 58);
    EXPECT_EQ(names[0], QStringLiteral("None"));
    EXPECT_EQ(names[4], QStringLiteral("Counts"));
    // The bracketed part is the display symbol and is left out when that is empty. Counts has only
    // an ASCII symbol, so its name stands alone here and its symbol below is empty.
    EXPECT_EQ(names[5], QStringLiteral("Volts [ V ]"));
    EXPECT_EQ(names[9], QString::fromUtf8("Celsius [ \u00b0C ]"));
    EXPECT_EQ(names[57], QStringLiteral("Object Signal"));
    EXPECT_FALSE(names.contains(QStringLiteral("Error")));
    // Without a translation installed the translated list equals the English one.
    EXPECT_EQ(utils->standardUnitTranslatedNames(), names);

    EXPECT_EQ(utils->standardUnitToSymbol(U::Celsius), QString::fromUtf8("\u00b0C"));
    EXPECT_EQ(utils->standardUnitToSymbol(U::Counts), QString());
    EXPECT_EQ(utils->translateFromContext(QStringLiteral("Celsius")), QStringLiteral("Celsius"));
    // Reads the list by property name through the meta-object, as QML does; an unknown name would
    // give an empty list.
    EXPECT_EQ(utils->property("standardUnitNames").toStringList(), names);
}

// Answers for the context QObject only, so that a look-up in any other context shows.
class CQObjectTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (QByteArray(context) == "QObject" && QByteArray(source) == "Celsius")
            return QStringLiteral("Celsius (translated)");
        // A null string tells Qt that this translator has no entry, so the look-up falls back to
        // the source text. Kelvin comes back unchanged that way.
        return QString();
    }
    // A QTranslator that has loaded no file counts as empty, and installTranslator returns false
    // for an empty one, so without this override the assertion on it would fail.
    bool isEmpty() const override { return false; }
};

TEST(UtilsSingleton, TranslatesInTheContextQObject) {
    int argc = 1;
    char name[] = "test_mfl";
    char* argv[] = {name, nullptr};
    // Translators are installed on the application object, so one must exist first. It keeps a
    // reference to argc and uses argv, which therefore are declared before it and outlive it.
    QCoreApplication app(argc, argv);
    CQObjectTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    EXPECT_EQ(Utils::instance()->translateFromContext(QStringLiteral("Celsius")),
              QStringLiteral("Celsius (translated)"));
    EXPECT_EQ(Utils::instance()->translateFromContext(QStringLiteral("Kelvin")), QStringLiteral("Kelvin"));
    // Taken out while the translator and the application still exist; ListsAndSymbols relies on no
    // translation being installed.
    QCoreApplication::removeTranslator(&translator);
}

} // namespace

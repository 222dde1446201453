// Symbol references: the key syntax, quoting, and resolution against a small world.
#include "support/MeasTestWorld.h"

#include <gtest/gtest.h>

using U = tyx::StandardUnit;

namespace {

// parse_key moves p as it reads and stops on the closing bracket without taking it, so the caller
// can check for it. In the row Spot 1].x the key ends after six units and p rests on the bracket.
TEST(ParseKey, Table) {
    struct Row {
        const char* text; // starts just after the opening bracket
        bool ok;
        const char* key;
        int consumed; // units read, -1 for "whatever" on failure
    };
    // The consumed count is in source units, quotes and backslashes included, while the key holds
    // the decoded text. The row with the tab escape reads a quote, a, backslash, t, b and a quote,
    // so 6 units give a key of 3 characters.
    const Row rows[] = {
        {"A]", true, "A", 1},
        {"Spot 1].x", true, "Spot 1", 6},
        {"]", false, "", 0},
        {"\"\"]", false, "", 2},
        {"\"A B\"]", true, "A B", 5},
        {"\"a\\tb\"]", true, "a\tb", 6},
        {"\"a\\nb\\rc\"]", true, "a\nb\rc", 9},
        {"\"\\\"\\'\\\\\"]", true, "\"'\\", 8},
        {"\"a\\qb\"]", true, "ab", 6}, // an unknown escape stands for nothing
        {"\"\\q\"]", false, "", 4},    // which can leave the key empty
        {"\"abc", false, "abc", -1},   // end inside the quotes
        {"\"abc\\", false, "abc", -1},
        {"abc", true, "abc", 3}, // the caller then misses its bracket
        {"", false, "", 0},
    };
    for (const Row& r : rows) {
        const QString text = QString::fromUtf8(r.text);
        const QChar* p = text.constData();
        QString key;
        EXPECT_EQ(mfl::parse_key(key, p, text.constData() + text.size()), r.ok) << r.text;
        // The two unterminated rows have ok false and consumed -1, so neither their key nor their
        // position is compared. The other failing rows are held to an empty key and an exact
        // position.
        if (r.ok || r.consumed >= 0) {
            EXPECT_EQ(key, QString::fromUtf8(r.key)) << r.text;
        }
        if (r.consumed >= 0) {
            EXPECT_EQ(p - text.constData(), r.consumed) << r.text;
        }
    }
}

TEST(QuoteString, ReadsBackUnchanged) {
    const QString names[] = {
        QStringLiteral("A"),
        QStringLiteral("with \"quotes\""),
        QStringLiteral("back\\slash\\"),
        QStringLiteral("line\nfeed\r\ttab"),
        QStringLiteral("it's"),
        QString::fromUtf8("\u00b0C \u00b5m"),
        QStringLiteral("]"),
    };
    for (const QString& name : names) {
        // parse_key expects the text after an opening bracket, so only the closing one is
        // appended. Afterwards p must rest on it: the closing quote was taken, and nothing beyond
        // it.
        const QString quoted = mfl::QuoteString(name) + QLatin1Char(']');
        const QChar* p = quoted.constData();
        QString key;
        ASSERT_TRUE(mfl::parse_key(key, p, quoted.constData() + quoted.size())) << quoted.toStdString();
        EXPECT_EQ(key, name);
        EXPECT_EQ(*p, QLatin1Char(']'));
    }
    // The round trip would also pass with other escapes the two functions agreed on, so the exact
    // spelling is pinned here. The single quote is escaped too, although the surrounding quotes
    // are double.
    EXPECT_EQ(mfl::QuoteString(QStringLiteral("a\"b\\c'd\re\nf\tg")),
              QStringLiteral("\"a\\\"b\\\\c\\'d\\re\\nf\\tg\""));
}

// GoogleTest builds a new fixture for each test, so a test may alter its world, as
// FillsTheModelsItFound does by renaming a document, without affecting another.
class ParseSymbolTest : public ::testing::Test {
protected:
    mfltest::CMeasTestWorld world;

    struct Result {
        bool ok;
        SSymbol symbol;
        bool isBoolean = false;
        U unit = U::Error; // the sentinel shows where nothing was written
    };
    Result parse(const QString& text) {
        Result r;
        // A value ParseSymbol has to overwrite: the table expects slot 0 in every row, even for
        // failed references and the empty text.
        r.symbol.slot = 99;
        r.ok = mfl::ParseSymbol(world, r.symbol, text, r.isBoolean, r.unit);
        return r;
    }
    DocumentModel* doc(int i) { return mfltest::CMeasTestWorld::handle(world.documents[i]); }
    RoiModel* roi(int d, int r) { return mfltest::CMeasTestWorld::handle(world.documents[d].rois[r]); }
};

TEST_F(ParseSymbolTest, FormsKindsAndUnits) {
    struct Row {
        const char* text;
        bool ok;
        // In the rows, 0 goes with roi, 1 with meas, 2 with objPar and 3 with frameInfo. A text
        // that fails before its form is recognised, such as one naming the unknown document Z,
        // also reads 0, so kind means something only together with ok or a name.
        std::uint32_t kind;
        unsigned roiStat;
        unsigned objParam;
        const char* name;
        bool isBoolean;
        // The statistic max takes the unit its document shows, Celsius in A and Kelvin in B, while
        // reflTemp is Kelvin in both.
        U unit;
    };
    // Document A shows Celsius, B Kelvin, C counts.
    const Row rows[] = {
        {"doc[A].objPar.emiss", true, 2, 0, 0, "", false, U::None},
        {"doc[A].objPar.EMISS", true, 2, 0, 0, "", false, U::None},
        {"doc[\"A\"].objPar.reflTemp", true, 2, 0, 2, "", false, U::Kelvin},
        {"doc[B].objPar.reflTemp", true, 2, 0, 2, "", false, U::Kelvin},
        {"doc[A].objPar.dist", true, 2, 0, 1, "", false, U::Meters},
        {"doc[A].objPar.relhum", true, 2, 0, 7, "", false, U::Percent},
        {"doc[A].objPar.atmtrans", true, 2, 0, 6, "", false, U::None},
        {"doc[A].objPar.bogus", false, 2, 0, 0, "", false, U::Error},
        {"doc[A].roi[R1].mean", true, 0, 0, 0, "R1", false, U::Celsius},
        {"doc[A].roi[R1].value", true, 0, 0, 0, "R1", false, U::Celsius},
        {"doc[A].roi[\"R1\"].MAX", true, 0, 4, 0, "R1", false, U::Celsius},
        {"doc[B].roi[R1].max", true, 0, 4, 0, "R1", false, U::Kelvin},
        {"doc[C].roi[\"Spot \\\"1\\\"\\\\x\"].sum", true, 0, 7, 0, "Spot \"1\"\\x", false, U::Counts},
        {"doc[A].roi[R1].numpixels", true, 0, 9, 0, "R1", false, U::ImagePixels},
        {"doc[A].roi[R1].length", true, 0, 18, 0, "R1", false, U::Centimeters},
        {"doc[A].roi[R1].area", true, 0, 12, 0, "R1", false, U::SquareCentimeters},
        {"doc[A].roi[R1].dist", true, 0, 11, 0, "R1", false, U::Meters},
        {"doc[A].roi[R1].centerx", true, 0, 20, 0, "R1", false, U::None},
        {"doc[A].roi[R1].center", true, 0, 19, 0, "R1", false, U::Celsius},
        {"doc[A].roi[R9].mean", false, 0, 0, 0, "R9", false, U::Celsius}, // statistic and unit already set
        {"doc[A].roi[R1].median", false, 0, 0, 0, "R1", false, U::Error},
        {"doc[A].frameInfo[Gain]", true, 3, 0, 0, "Gain", true, U::None},
        {"doc[A].frameInfo[\"SensorTemp\"]", true, 3, 0, 0, "SensorTemp", false, U::Celsius},
        {"doc[A].frameInfo[Frame]", true, 3, 0, 0, "Frame", false, U::None},
        {"doc[A].frameInfo[gain]", false, 3, 0, 0, "gain", false, U::Error},
        {"meas[F1]", true, 1, 0, 0, "F1", false, U::Kelvin},
        {"meas[\"Flag\"]", true, 1, 0, 0, "Flag", true, U::None},
        {"meas[Pct]", true, 1, 0, 0, "Pct", false, U::Percent},
        {"meas[F1]xyz", true, 1, 0, 0, "F1", false, U::Kelvin}, // trailing text is not examined
        {"meas[f1]", false, 1, 0, 0, "f1", false, U::Error},    // function names are case-sensitive
        {"doc[Z].objPar.emiss", false, 0, 0, 0, "", false, U::Error},
        {"doc[a].objPar.emiss", false, 0, 0, 0, "", false, U::Error},
        {"Doc[A].objPar.emiss", false, 0, 0, 0, "", false, U::Error},
        {"doc[A].objpar.emiss", false, 0, 0, 0, "", false, U::Error},
        {"doc[A].frameinfo[Gain]", false, 0, 0, 0, "", false, U::Error},
        {"doc[].objPar.emiss", false, 0, 0, 0, "", false, U::Error},
        {"doc[\"\"].objPar.emiss", false, 0, 0, 0, "", false, U::Error},
        {"doc[A] .objPar.emiss", false, 0, 0, 0, "", false, U::Error},
        {"objPar.emiss", false, 0, 0, 0, "", false, U::Error},
        {"roi[R1].mean", false, 0, 0, 0, "", false, U::Error},
        {"meas[]", false, 0, 0, 0, "", false, U::Error},
        {"", false, 0, 0, 0, "", false, U::Error},
    };
    // Failed rows are checked in every column too, which fixes how far parsing gets before it
    // gives up. The unknown region R9 leaves its name and the unit Celsius behind; the unknown
    // statistic median leaves the name R1 but the unit at its sentinel.
    for (const Row& r : rows) {
        const Result res = parse(QString::fromUtf8(r.text));
        EXPECT_EQ(res.ok, r.ok) << r.text;
        EXPECT_EQ(res.symbol.kind, r.kind) << r.text;
        EXPECT_EQ(res.symbol.roiStat, r.roiStat) << r.text;
        EXPECT_EQ(res.symbol.objParam, r.objParam) << r.text;
        EXPECT_EQ(res.symbol.name, QString::fromUtf8(r.name)) << r.text;
        EXPECT_EQ(res.isBoolean, r.isBoolean) << r.text;
        EXPECT_EQ(res.unit, r.unit) << r.text;
        EXPECT_EQ(res.symbol.slot, 0u) << r.text;
    }
}

TEST_F(ParseSymbolTest, FillsTheModelsItFound) {
    Result r = parse(QStringLiteral("doc[A].roi[R2].max"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.symbol.moduleName, QStringLiteral("A"));
    EXPECT_EQ(r.symbol.document, doc(0));
    EXPECT_EQ(r.symbol.uuid, world.documents[0].uuid);
    EXPECT_EQ(r.symbol.roiModel, roi(0, 1));
    EXPECT_EQ(r.symbol.roi, world.documents[0].rois[1].record);
    EXPECT_EQ(r.symbol.functionModel, nullptr);

    // A measurement reference belongs to no document, so the document, its uuid and the module
    // name stay empty and functionModel is filled instead.
    r = parse(QStringLiteral("meas[F1]"));
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.symbol.moduleName.isEmpty());
    EXPECT_TRUE(r.symbol.uuid.isNull());
    EXPECT_EQ(r.symbol.document, nullptr);
    EXPECT_EQ(r.symbol.functionModel, mfltest::CMeasTestWorld::handle(world.functions[0]));

    // A module name with a quote, a backslash and a line feed resolves through its quoted form.
    world.documents[1].moduleName = QStringLiteral("cam \"1\"\\\nx");
    r = parse(QStringLiteral("doc[%1].objPar.emiss").arg(mfl::QuoteString(world.documents[1].moduleName)));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.symbol.document, doc(1));
}

TEST(SSymbolAssignment, SharesTheRoiRecordBothWays) {
    auto record = std::make_shared<int>(7);
    // The aliasing constructor shares ownership of the int while presenting an SRoi pointer. No
    // SRoi lives at that address, so the reference may be copied, compared and counted, but never
    // dereferenced.
    SRoiRef ref(record, reinterpret_cast<tyx::reduce::SRoi*>(record.get()));
    const long base = ref.use_count();
    SSymbol source;
    source.name = QStringLiteral("R1");
    source.moduleName = QStringLiteral("A");
    source.roi = ref;
    source.slot = 4;

    SSymbol copy;
    copy = source;
    EXPECT_EQ(copy.roi, ref);
    EXPECT_EQ(copy.name, source.name);
    EXPECT_EQ(copy.slot, 4u);

    SSymbol moved;
    moved.name = QStringLiteral("old");
    moved = std::move(source);
    EXPECT_EQ(moved.roi, ref);
    EXPECT_EQ(source.roi, ref); // the source keeps its own reference
    EXPECT_EQ(moved.name, QStringLiteral("R1"));
    EXPECT_EQ(source.name, QStringLiteral("old")); // the strings are exchanged
    // record and ref make base 2; source, copy and moved are the three further owners, 5 in all. A
    // move that took the reference away from source would leave base + 2.
    EXPECT_EQ(ref.use_count(), base + 3);

    // Self-assignment must neither release the record nor add an owner, so the count stays at 5.
    moved = moved;
    EXPECT_EQ(ref.use_count(), base + 3);
}

} // namespace

// The SAF tag look-up: one definition's texts and parameters from small tables of the test's
// own, and the list model over the system's definition table (its split, the filter, the name
// look-ups and the units the table gives its definitions).
#include "tyx/TagFile.h"
#include "tyxir/usercal/SafTagLookupModel.h"
#include "tyxir/usercal/SafTagsLookupListModel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <cstdint>

namespace {

using E = tyx::CTagEntry;

// The application is a function-local static, so the first test to call this builds it and later
// calls return the same one, whichever test runs first. argc and argv are static too because
// QCoreApplication keeps referring to them for as long as it lives.
QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "test_ir_usercal_saftags";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// The definition named name (all else plain) as the look-up shows it.
struct SShown {
    // With the defaults the definition shows units "None", data type "Text" and no offered text
    // values, so a test passes only the argument it is about.
    explicit SShown(const char* name, std::uint32_t units = 0, std::int32_t type = 0, std::int32_t mode = 0) {
        tyx::TArray<tyx::CString> texts;
        texts.push_back("YES");
        texts.push_back("NO");
        tyx::CTagFile table;
        table.AddTagEntry(E(name, "described", E::UNITS(units), type, mode, texts));
        // The table is a local of this constructor and is gone before a test reads the model, so
        // what the model shows later must not depend on the table still being there.
        model = std::make_unique<SafTagLookupModel>(nullptr, table.GetTagEntry(0));
    }
    std::unique_ptr<SafTagLookupModel> model;
};

// Keeps the order of the rows, so comparing the result with a literal list checks the order as
// well as the content.
QStringList Names(ObjectListModel* list) {
    QStringList names;
    for (SafTagLookupModel* entry : list->toList<SafTagLookupModel>())
        names.push_back(entry->name());
    return names;
}

} // namespace

// Letter case plays no part, but position does: "ihfov2" upper-cases to IHFOV2 and is refused,
// while XIHFOV and A_IVFOV merely contain a reserved name and stay settable. TPFAC is settable
// because it is one letter short of TPFACT.
TEST(SafTagLookup, SettableUnlessTheUpperCasedNameBeginsWithAReservedPrefix) {
    App();
    const struct {
        const char* name;
        bool settable;
    } cases[] = {
        {"IHFOV", false},  {"ihfov2", false},  {"IhFoV_%Sub-Frame%", false},
        {"XIHFOV", true},  {"Sbpup_x", false}, {"sbplo", false},
        {"TPFACT", false}, {"TPFAC", true},    {"SLTRNG9", false},
        {"IVFOV", false},  {"BANDLO", true},   {"A_IVFOV", true},
    };
    // The temporary SShown lives to the end of the whole statement, so the model it owns is still
    // valid while settable() is read.
    for (const auto& c : cases)
        EXPECT_EQ(SShown(c.name).model->settable(), c.settable) << c.name;
}

// A parameter needs text enclosed by a pair of percent signs: "EMPTY%%" encloses nothing and
// "HALF%open" is never closed, so both give an empty list.
TEST(SafTagLookup, ParametersAreThePlaceholdersInOrder) {
    App();
    const struct {
        const char* name;
        QStringList params;
        QStringList nonSubFrame;
        // The flag is listed apart from nonSubFrame because the two can disagree: the doubled
        // "Sub-Frame" leaves one entry in the list, yet hasNonSubFrameParams() is false.
        // "Sub-Frame" is also matched by exact case, so "sub-frame" counts as an ordinary
        // parameter.
        bool hasNonSubFrame, hasSubFrame;
    } cases[] = {
        {"PLAIN", {}, {}, false, false},
        {"A_%x%_%y%", {"x", "y"}, {"x", "y"}, true, false},
        // The text between two placeholders is no parameter.
        {"A%x%B%y%", {"x", "y"}, {"x", "y"}, true, false},
        {"TEMP_%Sub-Frame%", {"Sub-Frame"}, {}, false, true},
        {"T_%Index%_%Sub-Frame%", {"Index", "Sub-Frame"}, {"Index"}, true, true},
        // Only the first "Sub-Frame" is dropped.
        {"%Sub-Frame%%Sub-Frame%", {"Sub-Frame", "Sub-Frame"}, {"Sub-Frame"}, false, true},
        {"T_%sub-frame%", {"sub-frame"}, {"sub-frame"}, true, false},
        {"EMPTY%%", {}, {}, false, false},
        {"HALF%open", {}, {}, false, false},
    };
    for (const auto& c : cases) {
        SShown shown(c.name);
        EXPECT_EQ(shown.model->paramsStringList(), c.params) << c.name;
        EXPECT_EQ(shown.model->nonSubFrameParamsStringList(), c.nonSubFrame) << c.name;
        EXPECT_EQ(shown.model->hasParams(), !c.params.isEmpty()) << c.name;
        EXPECT_EQ(shown.model->hasNonSubFrameParams(), c.hasNonSubFrame) << c.name;
        EXPECT_EQ(shown.model->hasSubFrameParam(), c.hasSubFrame) << c.name;
    }
}

TEST(SafTagLookup, UnitAndDataTypeTextsByCode) {
    App();
    // A code without a text, such as 20 or 0xFFFFFFFF, gives an empty string and not "None", and
    // unitsCode() still returns the number unchanged.
    const struct {
        std::uint32_t code;
        const char* text;
    } units[] = {{0, "None"},      {1, "Years"},         {7, "Meters"},
                 {9, "Microns"},   {10, "Microradians"}, {11, "Kilopounds-force"},
                 {15, "Kelvin"},   {19, "Kilometers"},   {20, ""},
                 {0xFFFFFFFFu, ""}};
    for (const auto& c : units) {
        SShown shown("U", c.code);
        EXPECT_EQ(shown.model->unitsString(), QString::fromLatin1(c.text)) << c.code;
        EXPECT_EQ(shown.model->unitsCode(), c.code);
    }
    // Codes on either side of 1 to 4 fall back to "Text", tried here with -1, 0 and 5.
    const struct {
        std::int32_t code;
        const char* text;
    } types[] = {{-1, "Text"}, {0, "Text"},  {1, "Integer"}, {2, "Integer"},
                 {3, "Float"}, {4, "Float"}, {5, "Text"}};
    for (const auto& c : types)
        EXPECT_EQ(SShown("T", 0, c.code).model->dataTypeString(), QString::fromLatin1(c.text)) << c.code;
}

TEST(SafTagLookup, TextValuesByMode) {
    App();
    // Mode 1 offers the values and demands one of them, mode 2 offers them as suggestions only,
    // and the other modes tried offer none.
    const struct {
        std::int32_t mode;
        bool exist, fromList;
    } cases[] = {{0, false, false}, {1, true, true}, {2, true, false}, {3, false, false}, {-1, false, false}};
    for (const auto& c : cases) {
        SShown shown("V", 0, 0, c.mode);
        EXPECT_EQ(shown.model->textValuesExist(), c.exist) << c.mode;
        EXPECT_EQ(shown.model->textValueMustBeFromList(), c.fromList) << c.mode;
        // The list is filled even in modes 0, 3 and -1, so a caller has to ask textValuesExist()
        // before offering it.
        EXPECT_EQ(shown.model->textValues(), QStringList({"YES", "NO"})) << "whatever the mode";
    }
    // The two bytes are one degree sign in UTF-8; a name read as Latin-1 would come out one
    // character longer and fail the comparison.
    SShown utf8("T\xC2\xB0");
    EXPECT_EQ(utf8.model->name(), QString::fromUtf8("T\xC2\xB0"));
    EXPECT_EQ(utf8.model->description(), QStringLiteral("described"));
}

TEST(SafTagsLookupList, TheSystemTableSplitsBySubFrame) {
    App();
    SafTagsLookupListModel list;
    const QStringList all = Names(list.allPresetsTagDefListModel());
    // The two lists together must account for the whole table, so a definition that lands in
    // neither list changes the sum.
    EXPECT_EQ(all.size() + list.specPresetTagDefListModel()->size(), int(tyx::GetTagFile().nTagEntries()));
    EXPECT_EQ(Names(list.specPresetTagDefListModel()), QStringList({"TEMP_%Sub-Frame%"}));
    EXPECT_FALSE(all.contains("TEMP_%Sub-Frame%"));
    // Before a filter text is set the filtered lists are empty; they do not start out with all the
    // definitions.
    EXPECT_TRUE(list.allFilteredListModel()->isEmpty());
    EXPECT_TRUE(list.specFilteredListModel()->isEmpty());
    // As their QObject parent, the list model deletes these entries when it is destroyed.
    for (SafTagLookupModel* entry : list.allPresetsTagDefListModel()->toList<SafTagLookupModel>())
        EXPECT_EQ(entry->parent(), &list);
    // The units of the system's definitions, as the editor names them.
    const struct {
        const char* name;
        const char* units;
        bool settable;
    } cases[] = {
        {"IHFOV", "Microradians", false}, {"IVFOV", "Microradians", false}, {"SLTRNG", "Meters", false},
        {"TMIN", "Kelvin", true},         {"TMAX", "Kelvin", true},         {"SBPLO", "Microns", false},
        {"SBPUP", "Microns", false},      {"NPAGES", "None", true},         {"BANDLO", "None", true}};
    for (const auto& c : cases) {
        const int row = list.findIndexByName(c.name, true);
        // This has to stop the test, since a row of -1 would otherwise be handed to at() below.
        ASSERT_GE(row, 0) << c.name;
        auto* entry = static_cast<SafTagLookupModel*>(list.allPresetsTagDefListModel()->at(row));
        EXPECT_EQ(entry->unitsString(), QString::fromLatin1(c.units)) << c.name;
        EXPECT_EQ(entry->settable(), c.settable) << c.name;
    }
}

TEST(SafTagsLookupList, TheFilterMatchesNamesAndFromThreeCharactersDescriptions) {
    App();
    SafTagsLookupListModel list;
    QSignalSpy filterChanged(&list, &SafTagsLookupListModel::filterChanged);
    QSignalSpy allRows(list.allFilteredListModel(), &ObjectListModel::sizeChanged);
    // The rows run in order on one model, each replacing the result of the one before, and the
    // last empties both lists again. "ban" occurs in the names BANDLO and BANDHI only, so the
    // three SBP entries are found by their descriptions. Matches keep one fixed order, whether
    // found by name or by description.
    const struct {
        const char* filter;
        QStringList all, spec;
    } cases[] = {
        {"ih", {"IHFOV"}, {}},
        {"IH", {"IHFOV"}, {}},
        {"of", {}, {}}, // two characters: names only
        {"fie", {"IHFOV", "IVFOV"}, {}},
        {"FIELD OF", {"IHFOV", "IVFOV"}, {}},
        {"ban", {"SBPLO", "SBPUP", "BANDLO", "BANDHI", "SBPOVR"}, {}},
        {"te", {}, {"TEMP_%Sub-Frame%"}},
        {"sub", {}, {"TEMP_%Sub-Frame%"}},
        {"", {}, {}},
    };
    for (const auto& c : cases) {
        // Cleared on each round so that the count of 1 belongs to this text alone. "ih" followed
        // by "IH" still counts as a change although both find the same entry.
        filterChanged.clear();
        list.setFilterText(c.filter);
        EXPECT_EQ(list.filterText(), QString::fromLatin1(c.filter));
        EXPECT_EQ(filterChanged.size(), 1) << c.filter;
        EXPECT_EQ(Names(list.allFilteredListModel()), c.all) << c.filter;
        EXPECT_EQ(Names(list.specFilteredListModel()), c.spec) << c.filter;
    }
    list.setFilterText("ban");
    filterChanged.clear();
    // Setting "ban" from an empty filter has just filled the list, so both spies are emptied
    // before the repeat is measured.
    allRows.clear();
    list.setFilterText("ban");
    EXPECT_EQ(filterChanged.size(), 0) << "the same text again";
    EXPECT_EQ(allRows.size(), 0) << "is not filtered again";
    list.setFilterText("BAN");
    EXPECT_EQ(filterChanged.size(), 1) << "another letter case is another text";
    EXPECT_EQ(Names(list.allFilteredListModel()),
              QStringList({"SBPLO", "SBPUP", "BANDLO", "BANDHI", "SBPOVR"}));
    // Destroyed with entries lent to the filtered list: each entry is deleted once.
}

TEST(SafTagsLookupList, LookUpsByNameAndByConcreteTag) {
    App();
    SafTagsLookupListModel list;
    // The rows are looked up rather than written as numbers, so the expectations below hold when
    // the system table gains or reorders entries.
    const int ihfov = list.findIndexByName("IHFOV", true);
    const int coef = list.findIndexByName("COEF%Index%", true);
    ASSERT_GE(ihfov, 0);
    ASSERT_GE(coef, 0);
    // This look-up wants the exact definition name, letter case included, and the row counts
    // within the list chosen by the flag. The sub-frame definition is row 0 because it is alone in
    // its list.
    const struct {
        const char* name;
        bool allPresets;
        int row;
    } byName[] = {{"IHFOV", true, ihfov},         {"ihfov", true, -1},
                  {"IHFOV", false, -1},           {"TEMP_%Sub-Frame%", false, 0},
                  {"TEMP_%Sub-Frame%", true, -1}, {"", true, -1}};
    for (const auto& c : byName) {
        EXPECT_EQ(list.findIndexByName(c.name, c.allPresets), c.row) << c.name << c.allPresets;
        // exists() must agree with findIndexByName() for the same arguments.
        EXPECT_EQ(list.exists(c.name, c.allPresets), c.row >= 0) << c.name << c.allPresets;
    }
    // Here a concrete tag is matched to its definition, ignoring letter case: "COEF2_1" fits
    // COEF%Index% with "2" for the placeholder, and the trailing "_1" is not reported as a value.
    // "TEMP_" has nothing to fill the placeholder, so it matches no definition.
    const struct {
        const char* tag;
        bool allPresets;
        int row;
        QStringList values;
    } byTag[] = {
        {"IHFOV", true, ihfov, {}},    {"ihfov", true, ihfov, {}},    {"COEF2_1", true, coef, {"2"}},
        {"TEMP_4_1", false, 0, {"4"}}, {"TEMP_4_1", true, -1, {"4"}}, // the definition lies in the other list
        {"TEMP_", false, -1, {}},      {"UNKNOWN", true, -1, {}},     {"", false, -1, {}},
    };
    for (const auto& c : byTag) {
        EXPECT_EQ(list.findTagIndexInBifurcatedList(c.tag, c.allPresets), c.row) << c.tag << c.allPresets;
        // The values are found without naming a list, which is why "TEMP_4_1" yields "4" even in
        // the row where the index is -1.
        EXPECT_EQ(list.getParamValuesInTag(c.tag), c.values) << c.tag;
    }
}

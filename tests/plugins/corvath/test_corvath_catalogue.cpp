// The catalogue of model designations: every list has the count and the forms that detection and
// connection rely on, the containment orders hold, and the lists that must agree do.
#include "ModelCatalogue.h"

#include "tyx/String.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace cat = tyx::cam::catalogue;

const std::string kLetter = "[A-Za-z]";
const std::string kLetterDigits3 = kLetter + "[0-9]{3}";

bool Matches(const char* text, const std::string& form) {
    return std::regex_match(text, std::regex(form));
}

// The product-name test of detection and connection.
bool Contains(const char* text, const char* pattern) {
    return tyx::CString(text).Contains(pattern, true);
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type from = 0;
    for (;;) {
        const auto at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            return parts;
        from = at + 1;
    }
}

// Rows are tried in order and the first whose pattern the name contains wins: a later pattern
// that contains an earlier one could never win, and an earlier pattern may contain a later one
// only where the list says so (pairs of 1-based rows).
void ExpectContainment(const std::vector<const char*>& patterns,
                       const std::set<std::pair<int, int>>& allowed) {
    std::set<std::pair<int, int>> seen;
    for (std::size_t i = 0; i < patterns.size(); ++i)
        for (std::size_t j = i + 1; j < patterns.size(); ++j) {
            EXPECT_FALSE(Contains(patterns[j], patterns[i]))
                << "row " << j + 1 << " (" << patterns[j] << ") is shadowed by row " << i + 1;
            if (Contains(patterns[i], patterns[j]))
                seen.insert({static_cast<int>(i) + 1, static_cast<int>(j) + 1});
        }
    EXPECT_EQ(seen, allowed);
}

template <class Row, std::size_t N> std::vector<const char*> Patterns(const Row (&rows)[N]) {
    std::vector<const char*> patterns;
    for (const Row& row : rows)
        patterns.push_back(row.pattern);
    return patterns;
}

struct SFormCase {
    const char* list;
    std::vector<const char*> entries;
    std::vector<std::string> forms; // one per entry
};

std::vector<std::string> Repeat(const std::string& form, int times) {
    return std::vector<std::string>(static_cast<std::size_t>(times), form);
}

std::vector<std::string> Concat(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<SFormCase> FormCases() {
    const std::string suffix = kLetterDigits3 + "[a-z]{2}";
    const std::string code = kLetter + "[0-9]";
    return {
        {"Tessil models", Patterns(cat::kTessilModels),
         Concat({Repeat(suffix, 4),
                 {kLetterDigits3 + kLetter},
                 Repeat(kLetterDigits3, 2),
                 Repeat(kLetter + kLetter + "[0-9]{3}", 4),
                 Repeat(kLetterDigits3, 4)})},
        {"Hollex pattern", {cat::kHollexPattern}, {kLetter + "{4} [A-Z]{2}"}},
        {"Quelm",
         {cat::kQuelmPattern, cat::kQuelmDisplayName, cat::kQuelmHardwareType},
         {".{7}", ".{7}", ".{2}"}},
        {"NurvoSeries models", Patterns(cat::kNurvoModels), Repeat(code, 2)},
        {"NurvoSeries display name", {cat::kNurvoDisplayName}, {"VURK " + kLetter + "{2}"}},
        {"PextalSeries hardware types",
         {std::begin(cat::kPextalHardwareTypes), std::end(cat::kPextalHardwareTypes)},
         {code, code, code + kLetter}},
        {"PextalSeries models", Patterns(cat::kPextalModels), Repeat(code, 2)},
        {"DruvoSeries hardware types",
         {std::begin(cat::kDruvoHardwareTypes), std::end(cat::kDruvoHardwareTypes)},
         Repeat(code, 3)},
        {"DruvoSeries models", Patterns(cat::kDruvoModels),
         Concat({Repeat(suffix, 4), Repeat(kLetterDigits3, 7)})},
        {"HalvikSeries hardware types", Patterns(cat::kHalvikHardwareTypes),
         Concat({Repeat(code, 4), {code + kLetter}})},
        {"HalvikSeries controller models", Patterns(cat::kHalvikControllerModels),
         Concat({Repeat("[A-Z][0-9]{3}", 10),
                 Repeat("[A-Z][0-9]{3}sc", 2),
                 {"[A-Z][0-9]{3}"},
                 Repeat("[A-Z][0-9]{3}sc", 2),
                 Repeat("[A-Z][0-9]{3}", 2),
                 Repeat("[a-z][0-9]{2}", 3),
                 Repeat("[A-Z][0-9]", 4)})},
        {"HalvikSeries models", Patterns(cat::kHalvikModels), Repeat("[A-Z][0-9]{3}", 5)},
        {"Sirrak hardware types",
         {std::begin(cat::kSirrakHardwareTypes), std::end(cat::kSirrakHardwareTypes)},
         Repeat(code, 3)},
    };
}

TEST(CorvathCatalogue, EveryListHasItsCountAndForms) {
    for (const SFormCase& c : FormCases()) {
        SCOPED_TRACE(c.list);
        ASSERT_EQ(c.entries.size(), c.forms.size());
        std::set<std::string> distinct;
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_TRUE(Matches(c.entries[i], c.forms[i])) << "row " << i + 1 << ": " << c.entries[i];
            distinct.insert(c.entries[i]);
        }
        EXPECT_EQ(distinct.size(), c.entries.size()) << "a designation appears twice";
    }
}

TEST(CorvathCatalogue, LongerPatternsStandBeforeThePatternsTheyContain) {
    ExpectContainment(Patterns(cat::kTessilModels), {{2, 6}, {5, 7}});
    ExpectContainment(Patterns(cat::kDruvoModels), {{1, 7}, {3, 10}});
    ExpectContainment(Patterns(cat::kHalvikControllerModels), {{12, 13}, {15, 16}});
    ExpectContainment(Patterns(cat::kTessilControllerModels), {{2, 6}, {5, 7}});
}

TEST(CorvathCatalogue, TessilModelTextsAndControllerRows) {
    // Row 5 is a variant name of row 6's model; every other row writes its own pattern.
    for (std::size_t i = 0; i < std::size(cat::kTessilModels); ++i)
        EXPECT_STREQ(cat::kTessilModels[i].model,
                     i == 4 ? cat::kTessilModels[5].pattern : cat::kTessilModels[i].pattern)
            << "row " << i + 1;
    // The controller's rows 1 to 11 and 13 to 16 are the camera type's 15 rows; its row 12 is the
    // gas-imaging prefix.
    ASSERT_EQ(std::size(cat::kTessilControllerModels), 16u);
    const int classes[16] = {0, 0, 2, 2, 0, 0, 1, 1, 0, 2, 2, 3, 1, 1, 0, 2};
    for (int row = 0; row < 16; ++row) {
        SCOPED_TRACE(row + 1);
        const cat::STessilControllerRow& c = cat::kTessilControllerModels[row];
        EXPECT_EQ(c.modelClass, classes[row]);
        if (row == cat::kTessilControllerHollexRow) {
            EXPECT_STREQ(c.pattern, cat::kHollexPattern);
            EXPECT_STREQ(c.model, cat::kHollexModel);
            EXPECT_FALSE(c.automationOnly);
            continue;
        }
        const int cameraRow = row < cat::kTessilControllerHollexRow ? row : row - 1;
        EXPECT_STREQ(c.pattern, cat::kTessilModels[cameraRow].pattern);
        EXPECT_STREQ(c.model, cat::kTessilModels[cameraRow].model);
        EXPECT_EQ(c.automationOnly, cameraRow >= cat::kTessilAutomationRows);
    }
    EXPECT_EQ(cat::kTessilAutomationRows, 11);
    EXPECT_EQ(cat::kTessilControllerHollexRow, 11);
    EXPECT_STREQ(cat::kHollexModel, "Hollex");
}

TEST(CorvathCatalogue, HalvikRowsCodesAndTheirShareWithTheOtherSeries) {
    const std::uint32_t hardwareCodes[5] = {18, 19, 20, 22, 21};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(cat::kHalvikHardwareTypes[i].modelCode, hardwareCodes[i]) << "hardware type " << i + 1;
    // Its hardware types are the PextalSeries and DruvoSeries codes.
    const char* const hardware[5] = {cat::kPextalHardwareTypes[0], cat::kDruvoHardwareTypes[0],
                                     cat::kDruvoHardwareTypes[1], cat::kDruvoHardwareTypes[2],
                                     cat::kPextalHardwareTypes[2]};
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(cat::kHalvikHardwareTypes[i].pattern, hardware[i]) << "hardware type " << i + 1;
    const std::uint32_t codes[24] = {1, 2,  3,  4,  5,  9,  10, 6,  6,  7,  8,  8,
                                     8, 11, 11, 11, 11, 12, 13, 14, 15, 15, 16, 17};
    ASSERT_EQ(std::size(cat::kHalvikControllerModels), 24u);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(cat::kHalvikControllerModels[i].modelCode, codes[i]) << "row " << i + 1;
    // The camera type's five rows are among the controller's, and its display name joins them.
    std::string joined;
    for (const cat::SModelRow& row : cat::kHalvikModels) {
        EXPECT_STREQ(row.model, row.pattern);
        bool found = false;
        for (const cat::SHalvikRow& c : cat::kHalvikControllerModels)
            found = found || std::string(c.pattern) == row.pattern;
        EXPECT_TRUE(found) << row.pattern;
        if (!joined.empty())
            joined += '/';
        joined += row.pattern;
    }
    EXPECT_EQ(joined, cat::kHalvikDisplayName);
    EXPECT_LT(cat::kHalvikSeedRow, 24);
    // The Nurvo and new Pextal rows of the controller are those series' model lists.
    for (int i = 0; i < 2; ++i) {
        EXPECT_STREQ(cat::kHalvikControllerModels[20 + i].pattern, cat::kNurvoModels[i].pattern);
        EXPECT_STREQ(cat::kHalvikControllerModels[22 + i].pattern, cat::kPextalModels[i].pattern);
    }
}

TEST(CorvathCatalogue, DisplayNamesAndIcons) {
    struct SJoined {
        const char* name;
        std::size_t parts;
    };
    for (const SJoined& j : {SJoined{cat::kTessilDisplayName, 3}, SJoined{cat::kPextalDisplayName, 3},
                             SJoined{cat::kDruvoDisplayName, 4}, SJoined{cat::kHalvikDisplayName, 5},
                             SJoined{cat::kSirrakDisplayName, 4}}) {
        SCOPED_TRACE(j.name);
        const std::vector<std::string> parts = Split(j.name, '/');
        EXPECT_EQ(parts.size(), j.parts);
        for (const std::string& part : parts)
            EXPECT_FALSE(part.empty());
    }
    // The Quelm display name has one placeholder for the digit that varies, and the family's
    // model pattern is the display name with that digit filled in.
    const std::string display = cat::kQuelmDisplayName;
    const std::string pattern = cat::kQuelmPattern;
    ASSERT_EQ(std::count(display.begin(), display.end(), 'x'), 1);
    const std::size_t at = display.find('x');
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(pattern[at])));
    EXPECT_EQ(pattern.substr(0, at) + "x" + pattern.substr(at + 1), display);
    EXPECT_TRUE(Contains("VURK Quelm camera", cat::kQuelmModelText));
    EXPECT_STREQ(cat::kDruvoModelIcon, "Hollex");
    for (const char* icon : {cat::kPextalModelIcon, cat::kSirrakIcon, cat::kSirrakModelIcon})
        EXPECT_GT(std::string(icon).size(), 0u);
    EXPECT_STRNE(cat::kSirrakIcon, cat::kSirrakModelIcon);
}

} // namespace

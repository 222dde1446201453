// The detection routine's text helpers: upper-casing in place (bytes above 0x7F included, which
// must reach toupper as unsigned values), first-row-wins model matching with letter case counted,
// and hardware types compared whole.
#include "CorvathDetection.h"
#include "ModelCatalogue.h"

#include <gtest/gtest.h>

#include <string>

namespace tyx::cam {
namespace {

TEST(CorvathDetectionHelpers, UppercasesInPlace) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"automation", "AUTOMATION"},
        {"Lab-Automation 2", "LAB-AUTOMATION 2"},
        {"\xE9t\xE9", "\xE9T\xE9"}, // bytes outside ASCII are left as the C locale has them
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        EXPECT_EQ(_strupr(text.data()), text.data());
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(CorvathDetectionHelpers, FirstContainedRowWinsAndCaseCounts) {
    namespace cat = catalogue;
    const struct {
        const char* name;
        const char* model; // null: no row
        std::size_t rows;
    } cases[] = {
        {"VURK J365R", cat::kTessil6, std::size(cat::kTessilModels)},
        {"J352kt", cat::kTessil2, std::size(cat::kTessilModels)},
        {"j417KT", nullptr, std::size(cat::kTessilModels)},
        {"Y204", cat::kTessil12, std::size(cat::kTessilModels)},
        {"Y204", nullptr, cat::kTessilAutomationRows},
    };
    for (const auto& c : cases) {
        const cat::SModelRow* row = MatchModel(tyx::CString(c.name), cat::kTessilModels, c.rows);
        EXPECT_EQ(row ? std::string(row->model) : std::string("none"), c.model ? c.model : "none") << c.name;
    }
}

TEST(CorvathDetectionHelpers, HardwareTypesCompareWhole) {
    EXPECT_EQ(MatchHardwareType(tyx::CString("R4B"), catalogue::kPextalHardwareTypes), 2);
    EXPECT_EQ(MatchHardwareType(tyx::CString("R4"), catalogue::kPextalHardwareTypes), -1);
    EXPECT_EQ(MatchHardwareType(tyx::CString("r3"), catalogue::kPextalHardwareTypes), -1);
    EXPECT_EQ(MatchHardwareType(tyx::CString("S6"), catalogue::kSirrakHardwareTypes), 1);
}

} // namespace
} // namespace tyx::cam

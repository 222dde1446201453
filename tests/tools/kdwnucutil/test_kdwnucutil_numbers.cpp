// The command line's readers in the process: numbers in the "C" conventions also while the process
// runs in a locale with a decimal comma, texts cut to their header field, clock counts rounded and
// held to their field.
#include "Numbers.h"
#include "kdw/kdwNUC.h"
#include "kdwnucutil/KdwNucUtil.h"
#include "tyx/test/Skip.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Runs the test in a locale whose decimal separator is a comma, where there is one.
class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        m_old = std::setlocale(LC_ALL, nullptr);
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
            TYX_SKIP_MISSING() << "no German locale on this machine";
        ASSERT_EQ(',', *std::localeconv()->decimal_point);
    }
    void TearDown() override { std::setlocale(LC_ALL, m_old.c_str()); }

private:
    std::string m_old;
};

TEST_F(CommaLocale, RealsAreReadWithAPoint) {
    struct SCase {
        const char* text;
        double value;
        bool digits;
    };
    const SCase cases[] = {{"1.5", 1.5, true}, {" \t-0.125x", -0.125, true},
                           {"1,5", 1.0, true}, {"2e3", 2000.0, true},
                           {"", 0.0, false},   {"abc", 0.0, false}};
    for (const auto& c : cases) {
        bool digits = !c.digits;
        EXPECT_EQ(c.value, kdwnucutil::ReadReal(c.text, &digits)) << c.text;
        EXPECT_EQ(c.digits, digits) << c.text;
    }
}

TEST_F(CommaLocale, TheConversionReadsItsOptionsWithAPoint) {
    tyx::test::CTempDir dir("kdwnucutil");
    ASSERT_TRUE(dir.valid());
    // A set of 2 x 1 pixels through the tool's own reverse conversion.
    kdwSNUCInfo info;
    kdwDefaultNUCInfo(&info);
    info.windowWidth = info.maxWidth = 2;
    info.windowHeight = info.maxHeight = 1;
    const std::uint32_t words[] = {kdwEncodeNUC(1, 0, 1.0f), kdwEncodeNUC(-1, 3, 2.0f)};
    const std::string source = dir.file("source.nuc"), set = dir.file("set"), out = dir.file("out.nuc");
    ASSERT_EQ(0u, kdwSaveNUCFile(source.c_str(), &info, words));
    ASSERT_EQ(0u, kdwConvertCameraNUCToGrevixNUC(source.c_str(), set.c_str()));

    std::string args[] = {"kdwnucutil", "GrevixToCamera", set,   out, "-intTime",
                          "1.5",        "-digitalGain",   "2.25"};
    char* argv[8];
    for (int i = 0; i < 8; ++i)
        argv[i] = args[i].data();
    ASSERT_EQ(0, kdwnucutil::Main(8, argv));
    kdwSNUCInfo written;
    ASSERT_EQ(0u, kdwReadNUCFileInfo(out.c_str(), &written));
    EXPECT_EQ(9375u, written.integrationWidth);
    EXPECT_EQ(2.25f, written.digitalGain);
}

TEST(Numbers, TextsAreCutAtALineBreakAndAtAWholeCharacter) {
    struct SCase {
        std::string text;
        std::string kept;
    };
    const std::string a62(62, 'a'), a61(61, 'a'), a63(63, 'a');
    const SCase cases[] = {
        {"short", "short"},
        {a63 + "b", a63},
        {a62 + "\xC3\xA9", a62},                     // a two-byte character across the end
        {a61 + "\xE2\x82\xAC", a61},                 // a three-byte one
        {a62 + "\xF0\x9F\x98\x80", a62},             // a four-byte one
        {a61 + "\xC3\xA9" + "zz", a61 + "\xC3\xA9"}, // one that ends at the last byte fits
        {"one\r\ntwo", "one"},
        {"\nall", ""},
    };
    for (const auto& c : cases) {
        char field[64];
        std::memset(field, 'X', sizeof field);
        kdwnucutil::CopyText(field, sizeof field, c.text.c_str());
        EXPECT_EQ(c.kept, std::string(field)) << c.text;
        for (std::size_t i = c.kept.size(); i < sizeof field; ++i)
            ASSERT_EQ('\0', field[i]) << c.text;
    }
}

TEST(Numbers, CountsRoundHalvesAwayFromZeroAndStayInTheirField) {
    struct SCase {
        double value;
        std::uint32_t count;
    };
    const SCase cases[] = {{2.5, 3},
                           {2.4999, 2},
                           {9374.5, 9375},
                           {0.5, 1},
                           {-0.5, 0},
                           {-3, 0},
                           {4294967294.4, 4294967294u},
                           {1e30, 4294967295u},
                           {INFINITY, 4294967295u},
                           {NAN, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.count, kdwnucutil::RoundToCount(c.value)) << c.value;
}

TEST(Numbers, IntegersFollowTheStandardReaders) {
    EXPECT_EQ(12u, kdwnucutil::ReadUnsigned("  12abc"));
    EXPECT_EQ(0u, kdwnucutil::ReadUnsigned("x1"));
    EXPECT_EQ(4294967295u, kdwnucutil::ReadUnsigned("4294967295"));
    EXPECT_EQ(-7, kdwnucutil::ReadSigned(" -7"));
    EXPECT_EQ(65535, static_cast<std::uint16_t>(kdwnucutil::ReadSigned("-1")));
}

} // namespace

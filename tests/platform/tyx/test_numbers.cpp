// Number texts: the value classes' Parse/ToString pairs, the stoX readers of leading numbers,
// failure on bad text (never an exception), and independence from the process locale.
#include "tyx/File.h"
#include "tyx/Numbers.h"
#include "tyx/String.h"
#include "tyx/test/Skip.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

using tyx::CString;

TEST(Numbers, IntegerParseAcceptsWholeNumbersOnly) {
    struct SCase {
        const char* text;
        bool ok;
        std::int64_t value;
    };
    const SCase int32Cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"-17", true, -17},
        {"+8", true, 8},
        {"  12  ", true, 12},
        {"0x1F", true, 31},
        {"-0x10", true, -16},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483648LL},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"12abc", false, 0},
        {"abc", false, 0},
        {"1.5", false, 0},
        {"--1", false, 0},
        {"+-1", false, 0},
        {"0x", false, 0},
        {"1 2", false, 0},
    };
    for (const SCase& c : int32Cases) {
        SCOPED_TRACE(c.text);
        std::int32_t v = 99;
        EXPECT_EQ(tyx::CInt32::Parse(c.text, v), c.ok);
        EXPECT_EQ(v, c.ok ? c.value : 99); // a failed parse leaves the value alone
        EXPECT_EQ(tyx::CInt32::Parse(c.text), c.ok ? c.value : 0);
        EXPECT_EQ(tyx::CInt32::Parse(CString(c.text)), c.ok ? c.value : 0);
    }
    std::uint8_t u8 = 0;
    EXPECT_TRUE(tyx::CUInt8::Parse("255", u8));
    EXPECT_EQ(u8, 255);
    EXPECT_FALSE(tyx::CUInt8::Parse("256", u8));
    EXPECT_FALSE(tyx::CUInt8::Parse("-1", u8));
    std::uint64_t u64 = 0;
    EXPECT_TRUE(tyx::CUInt64::Parse("18446744073709551615", u64));
    EXPECT_EQ(u64, std::numeric_limits<std::uint64_t>::max());
    std::int64_t i64 = 0;
    EXPECT_TRUE(tyx::CInt64::Parse("-9223372036854775808", i64));
    EXPECT_EQ(i64, std::numeric_limits<std::int64_t>::min());
    EXPECT_FALSE(tyx::CInt64::Parse(static_cast<const char*>(nullptr), i64));
}

TEST(Numbers, ParseHex) {
    struct SCase {
        const char* text;
        bool ok;
        std::uint32_t value;
    };
    const SCase cases[] = {{"FF", true, 255},
                           {"0x10", true, 16},
                           {"deadBEEF", true, 0xDEADBEEF},
                           {"FFFFFFFF", true, 0xFFFFFFFF},
                           {"100000000", false, 0},
                           {"", false, 0},
                           {"0xG1", false, 0},
                           {"-1", false, 0},
                           {"12 34", false, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::uint32_t v = 7;
        EXPECT_EQ(tyx::CUInt32::ParseHex(c.text, v), c.ok);
        EXPECT_EQ(tyx::CUInt32::ParseHex(c.text), c.ok ? c.value : 0u);
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
    EXPECT_STREQ(tyx::CUInt32::ToHexString(0xABCu).c_str(), "ABC");
}

TEST(Numbers, BoolTexts) {
    struct SCase {
        const char* text;
        bool ok;
        bool value;
    };
    const SCase cases[] = {{"true", true, true},   {"TRUE", true, true},   {"yes", true, true},
                           {"On", true, true},     {"1", true, true},      {"false", true, false},
                           {"No", true, false},    {"off", true, false},   {"0", true, false},
                           {" true ", true, true}, {"", false, false},     {"maybe", false, false},
                           {"2", false, false},    {"truex", false, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        bool v = !c.value;
        EXPECT_EQ(tyx::CBool::Parse(c.text, v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
        EXPECT_EQ(tyx::CBool::Parse(c.text), c.ok && c.value);
    }
    EXPECT_STREQ(tyx::CBool::ToString(true).c_str(), "true");
    EXPECT_STREQ(tyx::CBool::ToString(false).c_str(), "false");
    EXPECT_STREQ(tyx::CBool(true).ToString().c_str(), "true");
}

TEST(Numbers, FloatTextsRoundTrip) {
    const double doubles[] = {0.0,          -0.0,          1.0,    -2.5,   0.1,
                              1.0 / 3.0,    6.02214076e23, 1e-300, 5e-324, std::numeric_limits<double>::max(),
                              123456789.125};
    for (double d : doubles) {
        SCOPED_TRACE(d);
        const CString text = tyx::CFlt64::ToString(d);
        double back = 1234;
        ASSERT_TRUE(tyx::CFlt64::Parse(text, back)) << text.c_str();
        EXPECT_EQ(back, d);
        EXPECT_EQ(std::signbit(back), std::signbit(d));
    }
    const float floats[] = {0.0f, 0.85f, -3.25f, 1e-38f, 3.4028235e38f, 16777217.0f};
    for (float f : floats) {
        SCOPED_TRACE(f);
        float back = 1234;
        ASSERT_TRUE(tyx::CFlt32::Parse(tyx::CFlt32::ToString(f), back));
        EXPECT_EQ(back, f);
    }
    // A float written widened to double reads back as the same float.
    float widened = 0;
    ASSERT_TRUE(tyx::CFlt32::Parse(tyx::CFlt64::ToString(static_cast<double>(0.85f)), widened));
    EXPECT_EQ(widened, 0.85f);
    EXPECT_STREQ(tyx::CFlt64::ToString(0.1).c_str(), "0.1");
    EXPECT_STREQ(tyx::CFlt64::ToString(std::nan("")).c_str(), "nan");
    EXPECT_STREQ(tyx::CFlt64::ToString(-INFINITY).c_str(), "-inf");
    double special = 0;
    EXPECT_TRUE(tyx::CFlt64::Parse("inf", special));
    EXPECT_TRUE(std::isinf(special));
    EXPECT_TRUE(tyx::CFlt64::Parse("nan", special));
    EXPECT_TRUE(std::isnan(special));
}

TEST(Numbers, FloatParseRefusesBadText) {
    const char* bad[] = {"", " ", "1,5", "1.5x", "x1", "1e", "--1", "+-1", "1.2.3", "1e999"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        double d = 42;
        EXPECT_FALSE(tyx::CFlt64::Parse(text, d));
        EXPECT_EQ(d, 42);
        EXPECT_EQ(tyx::CFlt64::Parse(text), 0.0);
    }
    float f = 1;
    EXPECT_FALSE(tyx::CFlt32::Parse("1e50", f)); // beyond float
    EXPECT_TRUE(tyx::CFlt32::Parse("1e-50", f)); // underflows to zero
    EXPECT_EQ(f, 0.0f);
    double d = 0;
    EXPECT_TRUE(tyx::CFlt64::Parse(" +2.5e3 ", d));
    EXPECT_EQ(d, 2500.0);
}

TEST(Numbers, LeadingNumberReaders) {
    struct SCase {
        const char* text;
        int base;
        long long value;
        std::size_t used;
    };
    const SCase cases[] = {
        {"123", 10, 123, 3},  {"  -45xyz", 10, -45, 5}, {"abc", 10, 0, 0}, {"", 10, 0, 0},
        {"0x1A", 0, 26, 4},   {"017", 0, 15, 3},        {"17", 0, 17, 2},  {"ff", 16, 255, 2},
        {"0xff", 16, 255, 4}, {"+7", 10, 7, 2},         {"-", 10, 0, 0},   {"9(3)", 10, 9, 1},
        {"0x", 0, 0, 1},      {"12", 1, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::size_t used = 99;
        EXPECT_EQ(tyx::stoll(c.text, &used, c.base), c.value);
        EXPECT_EQ(used, c.used);
        EXPECT_EQ(tyx::stoi(CString(c.text), nullptr, c.base), static_cast<int>(c.value));
    }
    // Out of range clamps, like strtol, and never throws.
    EXPECT_EQ(tyx::stoi("99999999999"), std::numeric_limits<int>::max());
    EXPECT_EQ(tyx::stoi("-99999999999"), std::numeric_limits<int>::min());
    EXPECT_EQ(tyx::stoull("99999999999999999999999"), std::numeric_limits<unsigned long long>::max());
    EXPECT_EQ(tyx::stoul("4294967295"), 4294967295ul);
    EXPECT_EQ(tyx::stoi(static_cast<const char*>(nullptr)), 0);

    std::size_t used = 0;
    EXPECT_DOUBLE_EQ(tyx::stod("3.25 K", &used), 3.25);
    EXPECT_EQ(used, 4u);
    EXPECT_FLOAT_EQ(tyx::stof("30,10"), 30.0f);
    EXPECT_EQ(tyx::stod("x", &used), 0.0);
    EXPECT_EQ(used, 0u);
    EXPECT_TRUE(std::isinf(tyx::stod("1e999")));
    EXPECT_EQ(tyx::stod("1e-999"), 0.0);
}

TEST(Numbers, BooleanReader) {
    struct SCase {
        const char* text;
        bool value;
    };
    const SCase cases[] = {{"1", true},      {"true", true},   {"YES", true},   {"on", true},
                           {"0", false},     {"false", false}, {"no", false},   {"", false},
                           {"bogus", false}, {"2", true},      {" True", true}, {"0.0", false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tyx::stob(c.text), c.value);
        EXPECT_EQ(tyx::stob(CString(c.text)), c.value);
    }
}

TEST(Numbers, ToStringForms) {
    EXPECT_STREQ(tyx::to_string(true).c_str(), "true");
    EXPECT_STREQ(tyx::to_string(-3).c_str(), "-3");
    EXPECT_STREQ(tyx::to_string(3000000000u).c_str(), "3000000000");
    EXPECT_STREQ(tyx::to_string(-9000000000LL).c_str(), "-9000000000");
    EXPECT_STREQ(tyx::to_string(0.5).c_str(), "0.5");
    EXPECT_STREQ(tyx::CUInt8::ToString(200).c_str(), "200");
    EXPECT_STREQ(tyx::CUInt16::ToString(65535).c_str(), "65535");
    EXPECT_STREQ(tyx::CInt32::ToString(-2147483647 - 1).c_str(), "-2147483648");
    EXPECT_STREQ(tyx::CInt8::ToString(-128).c_str(), "-128");
    // Each reader reads back what its writer writes.
    EXPECT_EQ(tyx::stoul(tyx::CUInt16::ToString(4321)), 4321ul);
    EXPECT_EQ(tyx::stob(tyx::CBool::ToString(true)), true);
    EXPECT_EQ(tyx::stob(tyx::CBool::ToString(false)), false);
}

// The texts must not follow the process locale: a Qt application sets the user's locale at
// start, and a German one writes "1,5". Run under de_DE.UTF-8 set through setlocale.
class NumbersInCommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        const char* previous = std::setlocale(LC_ALL, nullptr);
        m_previous = previous ? previous : "C";
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
            TYX_SKIP_MISSING() << "locale de_DE.UTF-8 is not available (generate it with localedef)";
        // Make sure the locale really uses a comma, else the test proves nothing.
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.1f", 1.5);
        if (std::string(buf) != "1,5")
            GTEST_SKIP() << "de_DE locale does not use a decimal comma here";
    }
    void TearDown() override { std::setlocale(LC_ALL, m_previous.c_str()); }

    std::string m_previous;
};

TEST_F(NumbersInCommaLocale, WritingAndReadingUseThePoint) {
    EXPECT_STREQ(tyx::CFlt64::ToString(1.5).c_str(), "1.5");
    EXPECT_STREQ(tyx::CFlt32::ToString(0.25f).c_str(), "0.25");
    EXPECT_STREQ(tyx::to_string(2.75).c_str(), "2.75");
    EXPECT_STREQ(tyx::strprintf("%.2f|%g", 3.5, 0.125).c_str(), "3.50|0.125");
    EXPECT_STREQ(CString::FromFormat("%0.7e", 1.0).c_str(), "1.0000000e+00");
    EXPECT_STREQ(tyx::CInt32::ToString(1234567).c_str(), "1234567"); // no digit grouping
    tyx::CMemFile file;
    EXPECT_TRUE(file.WriteFormattedString("%e,%0.2f|%I64u", 23.456, 3.5, 7ull));
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(file.data()), static_cast<std::size_t>(file.GetSize())),
        "2.345600e+01,3.50|7");

    double d = 0;
    EXPECT_TRUE(tyx::CFlt64::Parse("1.5", d));
    EXPECT_EQ(d, 1.5);
    EXPECT_FALSE(tyx::CFlt64::Parse("1,5", d));
    EXPECT_EQ(tyx::stod("2.5"), 2.5);
    EXPECT_EQ(tyx::stof("0.125"), 0.125f);
    std::size_t used = 0;
    EXPECT_EQ(tyx::stod("1,5", &used), 1.0);
    EXPECT_EQ(used, 1u);
}

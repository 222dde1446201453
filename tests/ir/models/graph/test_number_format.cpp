// The axis label formats as tables: parsing, writing numbers for a locale, the widest label. The
// same program also runs under a German system locale, where the plain forms write decimal commas.
#include "tyxir/graph/NumberFormat.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

struct SParseCase {
    const char* format;
    bool parses;
    int kind, precision;
};

const SParseCase kParseCases[] = {
    {"%d", true, 0, 4},
    {"%e", true, 2, 4},
    {"%f", true, 1, 4},
    {"%g", true, 3, 4},
    {"%0.2f", true, 1, 2},
    {"%0.4e", true, 2, 4},
    {"%0.2:1e", true, 2, 2},
    {"%0.14g", true, 3, 14},
    {"%7d", true, 0, 7},
    {"%7.f", true, 1, 4},
    {"%.3f", true, 1, 3},
    {"%:e", true, 2, 4},
    {"%0.100f", true, 1, 100},
    {"%ld", false, 0, 0},
    {"%lf", false, 0, 0},
    {"%q", false, 0, 0},
    {"%d ", false, 0, 0},
    {"%0.2fx", false, 0, 0},
    {"d", false, 0, 0},
    {"", false, 0, 0},
    {"%", false, 0, 0},
    {"%+d", false, 0, 0},
    {"%-d", false, 0, 0},
    {"% d", false, 0, 0},
    {"%0.2:1:1e", false, 0, 0},
    {"%\xc3\xa9", false, 0, 0},
    {"%0.101f", false, 0, 0},
    {"%101d", false, 0, 0},
    {"%99999999999d", false, 0, 0},
    {"%0.99999999999f", false, 0, 0},
    {"%0.2:99999999999e", false, 0, 0},
};

TEST(ParseFormat, Table) {
    for (const SParseCase& c : kParseCases) {
        // Sentinels show that a failing parse leaves both outputs untouched.
        int kind = -7, precision = -9;
        EXPECT_EQ(ParseFormat(c.format, kind, precision), c.parses) << c.format;
        EXPECT_EQ(kind, c.parses ? c.kind : -7) << c.format;
        EXPECT_EQ(precision, c.parses ? c.precision : -9) << c.format;
    }
}

TEST(ParseFormat, NullFails) {
    int kind = 1, precision = 2;
    EXPECT_FALSE(ParseFormat(nullptr, kind, precision));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(precision, 2);
}

std::string format(const QLocale& locale, int kind, double value, int precision, int size = 128) {
    char out[128];
    formatNumberForLocale(locale, out, size, kind, value, precision);
    return out;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct SFormatCase {
    int kind;
    double value;
    int precision;
    const char* c;
    const char* german;
};

const SFormatCase kFormatCases[] = {
    {0, 2.5, 4, "3", "3"},
    {0, -2.5, 4, "-3", "-3"},
    {0, 2.4999, 4, "2", "2"},
    {0, 1234567.0, 4, "1234567", "1234567"},
    {0, 1e300, 4, "9223372036854775807", "9223372036854775807"},
    {0, -1e300, 4, "-9223372036854775808", "-9223372036854775808"},
    {0, 9223372036854775807.0, 4, "9223372036854775807", "9223372036854775807"},
    {1, 2.5, 2, "2.50", "2,50"},
    {1, -1234567.891, 2, "-1234567.89", "-1234567,89"},
    {1, 0.125, 0, "0", "0"},
    {2, 1234.5, 2, "1.23e+03", "1,23E+03"},
    {7, 2.5, 4, "3", "3"},
};

TEST(FormatNumberForLocale, Table) {
    const QLocale german(QLocale::German, QLocale::Germany);
    for (const SFormatCase& c : kFormatCases) {
        EXPECT_EQ(format(QLocale::c(), c.kind, c.value, c.precision), c.c) << c.value;
        EXPECT_EQ(format(german, c.kind, c.value, c.precision), c.german) << c.value;
    }
}

TEST(FormatNumberForLocale, GeneralIsWrittenAsExponent) {
    const QLocale german(QLocale::German, QLocale::Germany);
    for (const QLocale& locale : {QLocale::c(), german})
        for (double value : {0.0, 1.0, -2.5, 1234.5678, 1e-9, 6.02e23, kNaN, kInf})
            for (int precision : {0, 2, 4, 14})
                EXPECT_EQ(format(locale, 3, value, precision), format(locale, 2, value, precision)) << value;
}

TEST(FormatNumberForLocale, IntegerKindWritesTheLocalesNonFiniteTexts) {
    for (double value : {kNaN, kInf, -kInf}) {
        const std::string expected = QLocale::c().toString(value, 'f', 0).toStdString();
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(format(QLocale::c(), 0, value, 4), expected);
    }
}

TEST(FormatNumberForLocale, CutsToTheBuffer) {
    char out[8];
    std::memset(out, 'x', sizeof out);
    formatNumberForLocale(QLocale::c(), out, 3, 0, 12345, 4);
    EXPECT_STREQ(out, "12");
    formatNumberForLocale(QLocale::c(), out, 5, 0, 12345, 4); // as long as the buffer: cut by one
    EXPECT_STREQ(out, "1234");
    formatNumberForLocale(QLocale::c(), out, 1, 0, 12345, 4);
    EXPECT_STREQ(out, "");
    std::memset(out, 'x', sizeof out);
    formatNumberForLocale(QLocale::c(), out, 0, 0, 12345, 4);
    EXPECT_EQ(out[0], 'x');
    formatNumberForLocale(QLocale::c(), nullptr, 8, 0, 12345, 4);
}

TEST(CreateExampleNumber, WidestNegativeWithNines) {
    char out[128];
    CreateExampleNumber(QLocale::c(), out, 0, 100, 1, 1);
    EXPECT_STREQ(out, "-999.9");
    CreateExampleNumber(QLocale(QLocale::German, QLocale::Germany), out, 0, 100, 1, 1);
    EXPECT_STREQ(out, "-999,9");
    CreateExampleNumber(QLocale::c(), out, -5, 5, 0, 4);
    EXPECT_STREQ(out, "-9");
    CreateExampleNumber(QLocale::c(), out, 0, 0, 1, 2);
    EXPECT_STREQ(out, "9.99");
}

bool germanEnvironment() {
    const char* all = std::getenv("LC_ALL");
    return all != nullptr && std::strncmp(all, "de", 2) == 0;
}

// The plain forms follow the system locale: the C locale in the normal run, German under
// LC_ALL=de_DE.UTF-8.
TEST(SystemLocale, PlainFormsFollowIt) {
    char out[128];
    CreateExampleNumber(out, 0, 100, 1, 1);
    EXPECT_STREQ(out, germanEnvironment() ? "-999,9" : "-999.9");
    formatNumberForLocale(out, 128, 1, 2.5, 2);
    EXPECT_STREQ(out, germanEnvironment() ? "2,50" : "2.50");
    formatNumberForLocale(out, 128, 0, -2.5, 2);
    EXPECT_STREQ(out, "-3");
}

} // namespace

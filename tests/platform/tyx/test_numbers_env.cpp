// The number texts in a process whose locale comes from the environment, as a Qt application's
// does: this binary runs with LC_ALL=de_DE.UTF-8 and adopts it with setlocale(LC_ALL, "").
#include "tyx/Numbers.h"
#include "tyx/String.h"
#include "tyx/Variant.h"
#include "tyx/test/Skip.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

bool adoptEnvironmentLocale() {
    // setlocale returns null when the system lacks the locale named in the environment. The old
    // locale then stays in force, and the texts below would prove nothing.
    if (!std::setlocale(LC_ALL, ""))
        return false;
    // A locale can load and still print a point, so the probe formats 1.5 and looks for the comma
    // itself.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    return std::string(buf) == "1,5";
}

} // namespace

TEST(NumbersUnderEnvironmentLocale, TextsKeepThePoint) {
    if (!adoptEnvironmentLocale())
        TYX_SKIP_MISSING()
            << "the environment's locale (LC_ALL=de_DE.UTF-8) is not available or has no decimal comma";
    struct SCase {
        tyx::CString actual;
        const char* expected;
    };
    // The texts are made while the comma locale is in force; plain printf would give "-0,5" for
    // the first row.
    const SCase cases[] = {
        {tyx::CFlt64::ToString(-0.5), "-0.5"},
        {tyx::CFlt32::ToString(1.25f), "1.25"},
        {tyx::to_string(1e-7), "1e-07"},
        {tyx::strprintf("%0.14e", 2.0), "2.00000000000000e+00"},
        {tyx::CString::FromFormat("%.3f", 1234.5), "1234.500"},
        {tyx::CVariant(0.75).ToString(), "0.75"},
    };
    for (const SCase& c : cases)
        EXPECT_STREQ(c.actual.c_str(), c.expected);
    double d = 0;
    EXPECT_TRUE(tyx::CFlt64::Parse("-0.5", d));
    EXPECT_EQ(d, -0.5);
    // The comma form is refused although the locale in force writes numbers that way.
    EXPECT_FALSE(tyx::CFlt64::Parse("0,5", d));
    EXPECT_EQ(tyx::stod("6.5e1"), 65.0);
    EXPECT_EQ(tyx::CVariant("0.75").ToFlt64(), 0.75);
    // The locale belongs to the whole process, so it is put back for later tests.
    std::setlocale(LC_ALL, "C");
}

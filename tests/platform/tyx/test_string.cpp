// The core string: construction, comparison, searching, sub-strings, splitting, formatting and
// the UTF-8/UTF-16 conversions.
#include "tyx/String.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <stdexcept>
#include <string>
#include <vector>

using tyx::CString;
using tyx::CStringW;
using tyx::TArray;

namespace {

// Copies the pieces into standard strings, so that whole lists can be compared at once and a
// mismatch is printed with its content.
std::vector<std::string> toVector(const TArray<CString>& parts) {
    std::vector<std::string> out;
    for (const CString& p : parts)
        out.push_back(p.str());
    return out;
}

} // namespace

TEST(CString, ConstructionFromTextAndLength) {
    EXPECT_STREQ(CString().c_str(), "");
    EXPECT_STREQ(CString(static_cast<const char*>(nullptr)).c_str(), "");
    EXPECT_STREQ(CString("abcdef").c_str(), "abcdef");
    // A length of -1 means "up to the terminator", whereas 0 is a real length and gives an empty
    // string.
    EXPECT_STREQ(CString("abcdef", -1).c_str(), "abcdef");
    EXPECT_STREQ(CString("abcdef", 3).c_str(), "abc");
    EXPECT_EQ(CString("abcdef", 0).length(), 0u);
    // A length keeps embedded zero bytes.
    const CString withZero("a\0b", 3);
    EXPECT_EQ(withZero.length(), 3u);
    EXPECT_EQ(withZero[2], 'b');
    EXPECT_TRUE(CString().empty());
    EXPECT_TRUE(CString().IsEmpty());
}

TEST(CString, CopyMoveAndAssignmentAreIndependent) {
    CString a("first");
    CString b(a);
    // The change must stay in b; storage shared between copies would alter a as well.
    b += " changed";
    EXPECT_STREQ(a.c_str(), "first");
    CString c(std::move(b));
    EXPECT_STREQ(c.c_str(), "first changed");
    EXPECT_STREQ(b.c_str(), ""); // moved-from strings are empty, never null
    c = "other";
    EXPECT_STREQ(c.c_str(), "other");
    c = c; // self-assignment keeps the text
    EXPECT_STREQ(c.c_str(), "other");
    // Assigning a part of itself.
    c.assign(c.c_str() + 2, 3);
    // The source lay inside the string's own buffer: three characters from offset 2 of "other" are
    // "her". An assign that cleared or freed the buffer first would read lost text.
    EXPECT_STREQ(c.c_str(), "her");
    // The same hazard with growth: the argument points into the buffer that may be replaced while
    // "her" is appended to itself.
    c.append(c.c_str());
    EXPECT_STREQ(c.c_str(), "herher");
    c.clear();
    EXPECT_TRUE(c.empty());
    EXPECT_STREQ(c.c_str(), "");
}

TEST(CString, ConcatenationInEveryOrder) {
    const CString s("mid");
    EXPECT_STREQ((s + "R").c_str(), "midR");
    // The left operand is a plain literal, so this form needs an operator outside the class.
    EXPECT_STREQ(("L" + s).c_str(), "Lmid");
    EXPECT_STREQ((s + s).c_str(), "midmid");
    EXPECT_STREQ((s + '!').c_str(), "mid!");
    // A thousand single appends take the string through its growth steps; the length shows that no
    // character is lost on the way.
    CString grown;
    for (int i = 0; i < 1000; ++i)
        grown += "x";
    EXPECT_EQ(grown.length(), 1000u);
}

TEST(CString, IndexOutOfRangeThrowsTheCoreException) {
    CString s("ab");
    EXPECT_EQ(s[1], 'b');
    // An index equal to the length is already out of range, unlike std::string, where it reads the
    // terminator.
    EXPECT_THROW(s[2], std::out_of_range);
    EXPECT_THROW(CString()[0], std::out_of_range);
}

TEST(CString, ComparisonsExactAndIgnoringCase) {
    struct SCase {
        const char* a;
        const char* b;
        int compare; // sign of compare
        bool equalsNoCase;
    };
    // Case decides the sign in the second row: 'a' is 0x61 and 'A' is 0x41, so "abc" comes after
    // "ABC". A text that is a prefix of the other comes first.
    const SCase cases[] = {
        {"abc", "abc", 0, true},     {"abc", "ABC", 1, true}, {"abc", "abd", -1, false},
        {"ab", "abc", -1, false},    {"", "", 0, true},       {"", "a", -1, false},
        {"\xC3\xA9", "e", 1, false}, // bytes compare unsigned
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const CString a(c.a);
        const int r = a.compare(c.b);
        // Folds the result to -1, 0 or 1, since the size of a difference is not fixed: 32 gives 1
        // - 0 = 1, and -7 gives 0 - 1 = -1.
        EXPECT_EQ((r > 0) - (r < 0), c.compare);
        EXPECT_EQ(a.Equals(c.b), c.compare == 0);
        EXPECT_EQ(a.Equals(CString(c.b)), c.compare == 0);
        EXPECT_EQ(a.EqualsNoCase(c.b), c.equalsNoCase);
        EXPECT_EQ(a.EqualsNoCase(CString(c.b)), c.equalsNoCase);
        EXPECT_EQ(tyx::scasecmp(c.a, c.b) == 0, c.equalsNoCase);
    }
    // Null is compared as an empty text.
    EXPECT_EQ(tyx::scasecmp(nullptr, ""), 0);
    EXPECT_EQ(CString("x").compare(static_cast<const char*>(nullptr)), 1);
    // The texts differ at index 3, which a limit of 3 leaves out and a limit of 4 includes.
    EXPECT_EQ(tyx::StrNCmp("abcX", "abcY", 3), 0);
    EXPECT_LT(tyx::StrNCmp("abcX", "abcY", 4), 0);
    EXPECT_EQ(tyx::StrNCmp("ab", "abc", 2), 0);
    // With a limit of 3 the end of "ab" is compared with 'c', so the shorter text no longer
    // matches.
    EXPECT_NE(tyx::StrNCmp("ab", "abc", 3), 0);
}

TEST(CString, PrefixSuffixAndContains) {
    const CString s("Camera_ITR.xml");
    EXPECT_TRUE(s.StartsWith("Cam"));
    EXPECT_FALSE(s.StartsWith("cam"));
    EXPECT_TRUE(s.StartsWithNoCase("cAM"));
    EXPECT_TRUE(s.EndsWithNoCase(".XML"));
    EXPECT_FALSE(s.EndsWith(".XML"));
    // The suffix has 22 characters and the text 14. The lengths must be compared before they are
    // subtracted, because an unsigned 14 - 22 would wrap to a huge offset.
    EXPECT_FALSE(s.EndsWithNoCase("a_much_longer_text.xml"));
    // The second argument says whether case matters.
    EXPECT_TRUE(s.Contains("_ITR", true));
    EXPECT_FALSE(s.Contains("_itr", true));
    EXPECT_TRUE(s.Contains("_itr", false));
    EXPECT_TRUE(s.ContainsNoCase("CAMERA"));
    EXPECT_TRUE(s.Contains("", true));
}

TEST(CString, Searching) {
    // Positions for the checks below: the colons are at 1 and 7, the bar at 3, the comma at 5.
    const CString s("a:b|c,d:e");
    EXPECT_EQ(s.find(':'), 1u);
    EXPECT_EQ(s.find(':', 2), 7u);
    EXPECT_EQ(s.find('z'), CString::npos);
    EXPECT_EQ(s.find("c,d"), 4u);
    EXPECT_EQ(s.find("zz"), CString::npos);
    // A start beyond the end is a plain miss, not an error.
    EXPECT_EQ(s.find(':', 100), CString::npos);
    EXPECT_EQ(s.rfind(':'), 7u);
    // FindChar takes the start first and stops at whichever listed character comes earliest. It
    // reports a miss as -1, where find gives npos.
    EXPECT_EQ(s.FindChar(0, ":|,"), 1);
    EXPECT_EQ(s.FindChar(2, ":|,"), 3);
    EXPECT_EQ(s.FindChar(0, "xyz"), -1);
    EXPECT_EQ(s.FindString("C,D", false), 4);
    EXPECT_EQ(s.FindString("C,D", true), -1);
    EXPECT_EQ(s.ReverseFind('a'), 0);
    EXPECT_EQ(CString().find('a'), CString::npos);
    EXPECT_EQ(CString().rfind('a'), CString::npos);
}

TEST(CString, SubStrings) {
    const CString s("0123456789");
    struct SCase {
        int start;
        int count;
        const char* expected;
    };
    // A count of -1 takes the rest, and one that is too large is clipped: two characters remain
    // from 8. A start at or past the end gives an empty text. A negative start becomes 0 with the
    // count unchanged, so -5 and 2 give "01".
    const SCase mid[] = {{0, -1, "0123456789"}, {3, 4, "3456"}, {8, 10, "89"},
                         {10, 1, ""},           {20, -1, ""},   {-5, 2, "01"}};
    for (const SCase& c : mid) {
        SCOPED_TRACE(c.start);
        EXPECT_STREQ(s.Mid(c.start, c.count).c_str(), c.expected);
        EXPECT_STREQ(s.SubString(c.start, c.count).c_str(), c.expected);
    }
    EXPECT_STREQ(s.substr(2, 3).c_str(), "234");
    EXPECT_STREQ(s.substr(7).c_str(), "789");
    EXPECT_STREQ(s.substr(7, CString::npos).c_str(), "789");
    // A start past the end gives an empty string; std::string would throw here.
    EXPECT_STREQ(s.substr(11).c_str(), "");
    EXPECT_STREQ(s.Left(3).c_str(), "012");
    EXPECT_STREQ(s.Right(3).c_str(), "789");
    EXPECT_STREQ(s.Right(30).c_str(), "0123456789");
    EXPECT_STREQ(s.Left(-1).c_str(), "");
}

TEST(CString, SplitKeepsEmptyPieces) {
    struct SCase {
        const char* text;
        const char* separators;
        std::vector<std::string> parts;
    };
    // Each separator cuts once, so n of them give n + 1 pieces, empty ones included, and an empty
    // text gives one empty piece. Several separators form a set of single characters, not one long
    // delimiter. Without separators the text stays whole.
    const SCase cases[] = {
        {"a,b,c", ",", {"a", "b", "c"}},
        {"a,,c", ",", {"a", "", "c"}},
        {",a,", ",", {"", "a", ""}},
        {"", ",", {""}},
        {"abc", ",", {"abc"}},
        {"a;b,c", ",;", {"a", "b", "c"}},
        {"one\ntwo\n", "\n", {"one", "two", ""}},
        {"x y", "", {"x y"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        TArray<CString> parts;
        CString(c.text).Split(parts, c.separators);
        EXPECT_EQ(toVector(parts), c.parts);
        EXPECT_EQ(toVector(CString(c.text).Split(c.separators)), c.parts);
    }
    // Split appends to what the array holds.
    TArray<CString> parts;
    parts.push_back(CString("kept"));
    CString::Split(CString("1|2"), parts, "|");
    EXPECT_EQ(toVector(parts), (std::vector<std::string>{"kept", "1", "2"}));
    // Join puts the separator between pieces, not after the last one.
    EXPECT_STREQ(CString::Join(parts, "+").c_str(), "kept+1+2");
}

TEST(CString, FormatFollowsPrintfRules) {
    struct SCase {
        CString actual;
        const char* expected;
    };
    // With 14 significant digits 0.1 shows no trace of its binary rounding, and %g drops the
    // trailing zeros.
    const SCase cases[] = {
        {CString::FromFormat("%d-%s", 42, "x"), "42-x"},
        {CString::FromFormat("%08X", 0xBEEFu), "0000BEEF"},
        {CString::FromFormat("%0.14g", 0.1), "0.1"},
        {CString::FromFormat("%.3f", 2.5), "2.500"},
        {CString::FromFormat("%llu", 18446744073709551615ull), "18446744073709551615"},
        {CString::FromFormat("%%"), "%"},
        {tyx::strprintf("(%d)", 7), "(7)"},
        {CString::FromInt(-12), "-12"},
    };
    for (const SCase& c : cases)
        EXPECT_STREQ(c.actual.c_str(), c.expected);

    CString s("old content");
    // Format replaces the old content and returns the number of characters written, 3 for "n=5".
    // AppendFormat keeps what is there.
    EXPECT_EQ(s.Format("%s=%d", "n", 5), 3);
    EXPECT_STREQ(s.c_str(), "n=5");
    s.AppendFormat(";%c", 'z');
    EXPECT_STREQ(s.c_str(), "n=5;z");
    // Long output is not cut.
    const CString longText = CString::FromFormat("%s", std::string(5000, 'q').c_str());
    EXPECT_EQ(longText.length(), 5000u);
}

TEST(CString, ReplaceCaseAndTrim) {
    CString s("a_ITR_b_ITR");
    // The last argument chooses between all matches and the first one; the call with false below
    // changes a single place. The result is the number of replacements.
    EXPECT_EQ(s.Replace("_ITR", "_IWR", true), 2);
    EXPECT_STREQ(s.c_str(), "a_IWR_b_IWR");
    EXPECT_EQ(s.Replace("_IWR", "", false), 1);
    EXPECT_STREQ(s.c_str(), "a_b_IWR");
    EXPECT_EQ(s.Replace("missing", "x"), 0);
    // An empty search text matches nowhere; taken as a match at every position it would give the
    // loop no way forward.
    EXPECT_EQ(s.Replace("", "x"), 0);
    CString quotes("say \"hi\"");
    // The replacement contains the searched character. The search must go on behind the inserted
    // text, or it would find its own output again and not end.
    quotes.Replace("\"", "\"\"");
    EXPECT_STREQ(quotes.c_str(), "say \"\"hi\"\"");
    EXPECT_STREQ(CString("MiXeD 1").ToLower().c_str(), "mixed 1");
    EXPECT_STREQ(CString("MiXeD 1").ToUpper().c_str(), "MIXED 1");
    EXPECT_STREQ(CString("  pad \t\n").Trimmed().c_str(), "pad");
    EXPECT_STREQ(CString(" \t ").Trimmed().c_str(), "");
}

TEST(CString, Utf8AndUtf16RoundTrip) {
    // The literal is split after \xB0 because a hex escape takes in every hex digit that follows,
    // and the C would be one.
    const char* utf8 = "Temp \xC2\xB0"
                       "C \xE2\x82\xAC \xF0\x9F\x94\xA5";
    const CString s(utf8);
    const CStringW w = s.ConvertToUTF16();
    // The last character lies above U+FFFF: four bytes in UTF-8, but a surrogate pair of two units
    // in UTF-16.
    const std::u16string expected = u"Temp \u00B0C \u20AC \U0001F525";
    EXPECT_EQ(w.str(), expected);
    EXPECT_STREQ(w.ConvertToUTF8().c_str(), utf8);
    EXPECT_STREQ(CString(expected.c_str()).c_str(), utf8);
    EXPECT_STREQ(CString(w).c_str(), utf8);
    EXPECT_STREQ(s.ConvertToUTF8().c_str(), utf8);
    // Invalid input becomes replacement characters, never a crash.
    EXPECT_EQ(CStringW("\xFF"
                       "a\xC3")
                  .str(),
              std::u16string(u"\uFFFDa\uFFFD"));
    // 0xD800 is the first half of a surrogate pair without its second half. It becomes U+FFFD,
    // which is EF BF BD in UTF-8, and the x behind it must survive.
    const char16_t lone[] = {0xD800, u'x', 0};
    EXPECT_STREQ(CString(lone).c_str(), "\xEF\xBF\xBDx");
}

TEST(CString, BoundedCopy) {
    // Six bytes hold five characters and the terminator, so the long text is cut to "seria".
    char field[6];
    tyx::StrCpy(field, "serial-number", sizeof field);
    EXPECT_STREQ(field, "seria");
    tyx::StrCpy(field, "ab", sizeof field);
    EXPECT_STREQ(field, "ab");
    tyx::StrCpy(field, nullptr, sizeof field);
    EXPECT_STREQ(field, "");
}

namespace {

// Formats through the va_list path, where the compiler's format check does not see the text.
CString formatUnchecked(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The result is kept in a variable so that va_end runs before the function returns.
    CString s = tyx::vstrprintf(format, args);
    va_end(args);
    return s;
}

} // namespace

TEST(CString, SixtyFourBitLengthModifierOfOtherPlatforms) {
    // I64 is the length modifier of Microsoft's C runtime. A C library without it can take the 64
    // for a field width, so the expected text shows that it was read as a modifier.
    EXPECT_STREQ(formatUnchecked("%I64u frames", 18446744073709551615ull).c_str(),
                 "18446744073709551615 frames");
    // The field width before the modifier still counts: "-5" is padded with six spaces to 8
    // characters.
    EXPECT_STREQ(formatUnchecked("[%8I64d]", -5LL).c_str(), "[      -5]");
    EXPECT_STREQ(formatUnchecked("100%% %I64x", 255ull).c_str(), "100% ff");
}

TEST(CString, EmptyStringsNeverShareWrittenStorage) {
    CString a;
    // If empty strings pointed to one common buffer, this write would show up in the fresh string
    // on the next line.
    a.data()[0] = 'x'; // writing through data() of an empty string
    EXPECT_STREQ(CString().c_str(), "");
    // Writing characters does not change the recorded length.
    EXPECT_EQ(a.length(), 0u);
}

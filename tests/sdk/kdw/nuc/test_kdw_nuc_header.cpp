// The camera NUC header: the default header byte for byte, save and read giving the same record,
// and the reader's rules as one table of headers (case of "HDSize Auto" and of keys, order,
// repeats, long lines, lines without a space, the boolean and compression texts, the derived
// count of new bad pixels, a missing window key, numbers in the "C" conventions in any locale).
#include "NUCFixture.h"
#include "kdw/kdwNUC.hpp"
#include "tyx/test/Skip.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using kdw::test::ReadBytes;
using kdw::test::WriteBytes;

// The lines stand in the order in which the writer puts them, without their line ends. The
// comparison is byte for byte, so a new key, another order or another number of decimals has to be
// entered here too.
const char* const kDefaultHeader[] = {"HDSize Auto",
                                      "KeyWrd KDWNUC",
                                      "cameraType Zephal",
                                      "cameraSerial Unknown",
                                      "fpgaFirmwareNumber 0",
                                      "fpgaVersion 0",
                                      "fpgaMajor 0",
                                      "fpgaMinor 0",
                                      "windowOffsetX 0",
                                      "windowOffsetY 0",
                                      "windowWidth 640",
                                      "windowHeight 512",
                                      "maxWidth 640",
                                      "maxHeight 512",
                                      "comprs none",
                                      "invert false",
                                      "revert false",
                                      "readoutMode 0",
                                      "integrationWidth 100000",
                                      "frameWidth 62500",
                                      "filterID 63",
                                      "fpaBiasCount 1",
                                      "fpaBias 0.000000",
                                      "fpaBias1 0.000000",
                                      "fpaGainLevel 0",
                                      "digitalOffset 0.000000",
                                      "digitalGain 1.000000",
                                      "globalOffsetVoltage 0.000000",
                                      "lens unknown",
                                      "lensFilter no filter",
                                      "skimmingEnabled false",
                                      "skimmingVoltage 0.000000",
                                      "color 0",
                                      "nucType 1",
                                      "nucSource 1",
                                      "nucNumFrames 16",
                                      "nucDetectBadPixels true",
                                      "nucDetectTwinklers true",
                                      "nucTwinklerNumFrames 256",
                                      "nucTwinklerDelta 200",
                                      "nucADMin 1000",
                                      "nucADMax 15000",
                                      "nucGainMin 0.900000",
                                      "nucGainMax 1.900000",
                                      "bpTotal 0",
                                      "bpTwinkling 0",
                                      "bpUser 0",
                                      "bpFactory 0",
                                      "bpNew 0",
                                      "bpAboveGainMax 0",
                                      "bpBelowGainMin 0",
                                      "bpAboveADMaxSrc1 0",
                                      "bpBelowADMinSrc1 0",
                                      "bpAboveADMaxSrc2 0",
                                      "bpBelowADMinSrc2 0",
                                      "DATA"};

kdwSNUCInfo Defaults() {
    kdwSNUCInfo info;
    kdwDefaultNUCInfo(&info);
    return info;
}

// The comparison includes the bytes behind the end of each text. A test that copies a text shorter
// than the default into a record leaves the rest of the default behind the terminator, and the
// record read back would differ there. The texts set in this file are longer than the defaults
// they replace.
void ExpectSameRecord(const kdwSNUCInfo& a, const kdwSNUCInfo& b) {
    // Every field compared as the bytes of the record; the defaults leave no padding uninitialised.
    EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a));
}

// The assertion ends this helper, not the test that called it, so the calling test goes on after a
// failed read.
void ExpectReadsBack(const std::string& path, const kdwSNUCInfo& info) {
    kdwSNUCInfo back;
    ASSERT_EQ(0u, kdwReadNUCFileInfo(path.c_str(), &back));
    ExpectSameRecord(info, back);
}

TEST(KdwNucHeader, DefaultHeaderIsExact) {
    tyx::test::CTempDir dir("kdw-nuc");
    const std::string path = dir.file("default.nuc");
    const kdwSNUCInfo info = Defaults();
    // The temporary vector of zero words lives until the end of the full expression, so its data
    // stays valid during the call.
    ASSERT_EQ(0u, kdwSaveNUCFile(path.c_str(), &info, std::vector<std::uint32_t>(640 * 512).data()));
    const std::string bytes = ReadBytes(path);
    std::string expected;
    for (const char* line : kDefaultHeader)
        expected += std::string(line) + "\r\n";
    EXPECT_EQ(973u, expected.size());
    // The table follows the header at once and nothing follows the table: 973 + 640 * 512 * 4 =
    // 1311693 bytes.
    ASSERT_EQ(expected.size() + 640 * 512 * 4, bytes.size());
    EXPECT_EQ(expected, bytes.substr(0, expected.size()));

    ExpectReadsBack(path, info);
}

TEST(KdwNucHeader, SaveThenReadGivesTheRecord) {
    tyx::test::CTempDir dir("kdw-nuc");
    kdwSNUCInfo info = Defaults();
    // Sixty-three characters is the longest text the reader keeps. The lens text begins with a
    // space, so its line has two in a row, and the reader must split at the first and keep the
    // second.
    std::strcpy(info.cameraType, "A camera type of exactly sixty-three characters, no more: 12345");
    std::strcpy(info.lens, " leading space");
    info.fpgaFirmwareNumber = 4294967295u;
    info.windowOffsetX = 3;
    info.windowOffsetY = 2;
    info.windowWidth = 5;
    info.windowHeight = 4;
    info.maxWidth = 65535;
    info.invert = 1;
    // The floats are chosen to be exact both in binary and with six decimals, such as -1.250000
    // and 123456.500000, so the text gives back the same bits. A value like 0.1234567 would lose
    // digits and fail the comparison.
    info.fpaBias = -1.25f;
    info.digitalGain = 123456.5f;
    info.nucGainMin = 0.5f;
    // From a total of 9 and a user count of 2 the reader would derive 7 new bad pixels. The 1 must
    // survive because the key is written to the file.
    info.bpTotal = 9;
    info.bpUser = 2;
    info.bpNew = 1;
    const std::string path = dir.file("record.nuc");
    ASSERT_EQ(0u, kdwSaveNUCFile(path.c_str(), &info, kdw::test::StoredTable(5, 4).data()));
    ExpectReadsBack(path, info);
}

TEST(KdwNucHeader, CompressedRecordIsWrittenAsNone) {
    tyx::test::CTempDir dir("kdw-nuc");
    kdwSNUCInfo info = Defaults();
    // The record says compressed, but the writer stores the words as they are and has to say
    // "none", or a reader would take the raw words for packed data.
    info.comprs = 1;
    info.windowWidth = 1;
    info.windowHeight = 1;
    const std::uint32_t word = 0x12345678;
    const std::string path = dir.file("c.nuc");
    ASSERT_EQ(0u, kdwSaveNUCFile(path.c_str(), &info, &word));
    const std::string bytes = ReadBytes(path);
    // The line ends are part of the search, so the key must begin a line and the value must end
    // it.
    EXPECT_NE(std::string::npos, bytes.find("\r\ncomprs none\r\n"));
    // The word is stored with its low byte first, 0x12345678 as 78 56 34 12.
    EXPECT_EQ(std::string("\x78\x56\x34\x12", 4), bytes.substr(bytes.size() - 4));
}

TEST(KdwNucHeader, LongTextsAreWrittenWhole) {
    // Texts longer than the default buffer are no concern of the writer: floats of 39 digits.
    tyx::test::CTempDir dir("kdw-nuc");
    kdwSNUCInfo info = Defaults();
    // A window of width 0 has no words, which is why a null table can be passed below.
    info.windowWidth = 0;
    // 3.0e38 has 39 digits before the point and, with ".000000", takes 46 characters. Eight such
    // floats and four texts of 63 characters push the header beyond 1024 bytes.
    info.fpaBias = 3.0e38f;
    info.fpaBias1 = -3.0e38f;
    info.digitalOffset = 3.0e38f;
    info.digitalGain = 3.0e38f;
    info.globalOffsetVoltage = 3.0e38f;
    info.skimmingVoltage = 3.0e38f;
    info.nucGainMin = 3.0e38f;
    info.nucGainMax = 3.0e38f;
    // No terminator is written here. The text ends because the byte after the 63 characters is
    // still zero from the defaults.
    std::memset(info.cameraType, 'T', 63);
    std::memset(info.cameraSerial, 'S', 63);
    std::memset(info.lens, 'L', 63);
    std::memset(info.lensFilter, 'F', 63);
    const std::string path = dir.file("long.nuc");
    ASSERT_EQ(0u, kdwSaveNUCFile(path.c_str(), &info, nullptr));
    const std::string bytes = ReadBytes(path);
    EXPECT_GT(bytes.size(), 1024u);
    EXPECT_EQ("DATA\r\n", bytes.substr(bytes.size() - 6));
    ExpectReadsBack(path, info);
}

// One header text with the expected outcome. The check also runs after a refused read, so a case
// can state what the record holds then; it is null where the return code says enough.
struct SReadCase {
    const char* name;
    std::string text;
    bool ok;
    std::function<void(const kdwSNUCInfo&)> check;
};

// The four keys without which a read fails. Their values differ from the defaults and from each
// other, so a value stored in the wrong field shows up. Cases append lines to this text, and a
// repeated key then replaces the value given here.
const std::string kWindow = "windowOffsetX 1\nwindowOffsetY 2\nwindowWidth 3\nwindowHeight 4\n";

std::vector<SReadCase> ReadCases() {
    const std::string head = "HDSize Auto\n";
    // "lens " has 5 characters and 122 more make 127, the most the reader takes as one line.
    const std::string longLine = "lens " + std::string(122, 'x'); // 127 characters
    // Some cases turn on a detail of the text. "windowWidth" without a space does not count as the
    // key, so the read fails and the default 640 stays. "max\rWidth 1\r2" becomes "maxWidth 12"
    // once the carriage returns are dropped. "Data" ends the header, so the maxWidth behind it is
    // not read. An explicit "bpNew 0" is kept, although 10 - 3 = 7 would be derived without it, so
    // the reader must tell a key that was read from a default of 0.
    return {
        {"lower case first line", "hdsize auto\n" + kWindow, true,
         [](const kdwSNUCInfo& i) { EXPECT_EQ(3, i.windowWidth); }},
        {"capital first line", "HDSIZE AUTO\r\n" + kWindow, true, nullptr},
        {"other first line", "HDSize Autx\n" + kWindow, false, nullptr},
        {"keyword first", "KeyWrd KDWNUC\nHDSize Auto\n" + kWindow, false,
         [](const kdwSNUCInfo& i) { EXPECT_EQ(640, i.windowWidth); }},
        {"shorter than the first line", "HDSize", false, nullptr},
        {"keys in another order and case",
         head + "WINDOWHEIGHT 7\nwindowwidth 9\nWindowOffsetY 5\nwindowoffsetx 6\n", true,
         [](const kdwSNUCInfo& i) {
             // Four different numbers show that each key reached its own field, whatever its case
             // and position.
             EXPECT_EQ(6, i.windowOffsetX);
             EXPECT_EQ(5, i.windowOffsetY);
             EXPECT_EQ(9, i.windowWidth);
             EXPECT_EQ(7, i.windowHeight);
         }},
        {"last repetition wins", head + kWindow + "windowWidth 20\ncameraType first\ncameraType second\n",
         true,
         [](const kdwSNUCInfo& i) {
             // The window text has already set the width to 3, so a reader that kept the first
             // value would give 3 and "first".
             EXPECT_EQ(20, i.windowWidth);
             EXPECT_STREQ("second", i.cameraType);
         }},
        {"127 characters end a line", head + kWindow + longLine + "maxWidth 33\n", true,
         [](const kdwSNUCInfo& i) {
             // There is no line end between the x's and "maxWidth 33". The reader breaks off after
             // 127 characters and the rest counts as the next line, so the key is still found. The
             // lens text itself is cut to 63.
             EXPECT_EQ(std::string(63, 'x'), i.lens);
             EXPECT_EQ(33, i.maxWidth);
         }},
        {"a line without a space is skipped",
         head + "windowOffsetX 1\nwindowOffsetY 2\nwindowHeight 4\nwindowWidth\n", false,
         [](const kdwSNUCInfo& i) { EXPECT_EQ(640, i.windowWidth); }},
        {"CR dropped wherever it stands", head + kWindow + "max\rWidth 1\r2\r\n", true,
         [](const kdwSNUCInfo& i) { EXPECT_EQ(12, i.maxWidth); }},
        {"data in any case ends the header", head + kWindow + "Data\nmaxWidth 5\n", true,
         [](const kdwSNUCInfo& i) { EXPECT_EQ(640, i.maxWidth); }},
        {"last line without LF", head + "windowOffsetX 1\nwindowOffsetY 2\nwindowWidth 3\nwindowHeight 9",
         true, [](const kdwSNUCInfo& i) { EXPECT_EQ(9, i.windowHeight); }},
        {"gzip in capitals", head + kWindow + "comprs GZIP\n", true,
         [](const kdwSNUCInfo& i) { EXPECT_EQ(1, i.comprs); }},
        {"another compression", head + kWindow + "comprs zip\n", true,
         [](const kdwSNUCInfo& i) { EXPECT_EQ(0, i.comprs); }},
        {"invert yes", head + kWindow + "invert yes\nrevert TRUE\n", true,
         [](const kdwSNUCInfo& i) {
             EXPECT_EQ(1, i.invert);
             EXPECT_EQ(1, i.revert);
         }},
        {"invert 2", head + kWindow + "invert 2\nskimmingEnabled 0\n", true,
         [](const kdwSNUCInfo& i) {
             // A number other than 0 counts as true, and it is stored as 1, not as the 2 that was
             // read.
             EXPECT_EQ(1, i.invert);
             EXPECT_EQ(0, i.skimmingEnabled);
         }},
        {"invert maybe", head + kWindow + "invert true\ninvert maybe\nnucDetectBadPixels No\n", true,
         [](const kdwSNUCInfo& i) {
             // An unknown word is not skipped but read as false, so it undoes the "true" of the
             // line before. "No" likewise replaces a default of true.
             EXPECT_EQ(0, i.invert);
             EXPECT_EQ(0, i.nucDetectBadPixels);
         }},
        {"new bad pixels derived", head + kWindow + "bpTotal 10\nbpUser 3\n", true,
         [](const kdwSNUCInfo& i) { EXPECT_EQ(7u, i.bpNew); }},
        {"new bad pixels read as 0", head + kWindow + "bpTotal 10\nbpUser 3\nbpNew 0\n", true,
         [](const kdwSNUCInfo& i) { EXPECT_EQ(0u, i.bpNew); }},
        {"factory sets the user count", head + kWindow + "bpTotal 10\nbpUser 3\nbpFactory 4\n", true,
         [](const kdwSNUCInfo& i) {
             // The factory count replaces the user count of 3, and the new pixels are derived from
             // the replaced value: 10 - 4 = 6, not 7.
             EXPECT_EQ(4u, i.bpUser);
             EXPECT_EQ(6u, i.bpNew);
         }},
        {"no windowHeight",
         head + "cameraType Kx\nwindowOffsetX 1\nwindowOffsetY 2\nwindowWidth 3\nfilterID 7\n", false,
         [](const kdwSNUCInfo& i) {
             // The read is refused, yet the record is filled: keys before and after the gap are
             // stored, and the missing height keeps its default. Callers must go by the return
             // code, since the record looks complete.
             EXPECT_STREQ("Kx", i.cameraType);
             EXPECT_EQ(3, i.windowWidth);
             EXPECT_EQ(7, i.filterID);
             EXPECT_EQ(512, i.windowHeight);
         }},
        {"lens with two spaces", head + kWindow + "lens  wide angle\n", true,
         [](const kdwSNUCInfo& i) { EXPECT_STREQ(" wide angle", i.lens); }},
        {"long text cut at 63", head + kWindow + "cameraSerial " + std::string(80, 's') + "\n", true,
         [](const kdwSNUCInfo& i) { EXPECT_EQ(std::string(63, 's'), i.cameraSerial); }},
        {"unknown keys skipped", head + kWindow + "KeyWrd OTHER\nnoSuchKey 5\n", true, nullptr},
        {"unsigned numbers as strtoul reads them",
         head + kWindow +
             "fpgaFirmwareNumber -1\nmaxWidth 65537\nfpgaVersion  258\nnucNumFrames 12abc\nframeWidth x\n"
             "integrationWidth 99999999999999999999999\n",
         true,
         [](const kdwSNUCInfo& i) {
             // Numbers are cut to the width of their field: 65537 - 65536 = 1 in 16 bits and 258 -
             // 256 = 2 in 8 bits. -1 wraps to the largest value, and the number with too many
             // digits stops at the largest. Reading ends at the first character that is no digit,
             // so "12abc" is 12 and "x" is 0; the second space before 258 is skipped.
             EXPECT_EQ(4294967295u, i.fpgaFirmwareNumber);
             EXPECT_EQ(1, i.maxWidth);
             EXPECT_EQ(2, i.fpgaVersion);
             EXPECT_EQ(12u, i.nucNumFrames);
             EXPECT_EQ(0u, i.frameWidth);
             EXPECT_EQ(4294967295u, i.integrationWidth);
         }},
        {"floats as atof reads them",
         head + kWindow + "fpaBias 1.5e1\ndigitalGain -0.25\nfpaBias1 2,5\nnucGainMax 1e300\n", true,
         [](const kdwSNUCInfo& i) {
             // The comma ends the number, so "2,5" is 2. This must hold in a locale with a decimal
             // comma too, where a plain atof would give 2.5 and would read "1.5e1" as 1. 1e300
             // fits a double but not a float and becomes infinity.
             EXPECT_EQ(15.0f, i.fpaBias);
             EXPECT_EQ(-0.25f, i.digitalGain);
             EXPECT_EQ(2.0f, i.fpaBias1);
             EXPECT_TRUE(std::isinf(i.nucGainMax));
         }},
    };
}

// Kept apart from the test so that the same cases can run under another locale.
void RunReadCases() {
    tyx::test::CTempDir dir("kdw-nuc");
    for (const SReadCase& c : ReadCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("case.nuc");
        WriteBytes(path, c.text);
        kdwSNUCInfo info;
        // The record is filled with rubbish first, so a default such as 640 found in it afterwards
        // was put there by the reader and not by the test.
        std::memset(&info, 0x5A, sizeof info);
        EXPECT_EQ(c.ok ? 0u : 0xFFFFFFFFu, kdwReadNUCFileInfo(path.c_str(), &info));
        // Calling an empty std::function throws, so the cases without a check are passed over.
        if (c.check)
            c.check(info);
    }
}

TEST(KdwNucHeader, ReaderRules) {
    RunReadCases();
}

// The same rules and the same written text while the process runs in a locale whose decimal mark
// is a comma.
TEST(KdwNucHeader, IndependentOfTheLocale) {
    // The name is copied because a later setlocale call may overwrite the text its pointer refers
    // to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // A failed setlocale returns null and leaves the locale as it was, so there is nothing to
    // restore before skipping.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        TYX_SKIP_MISSING() << "locale de_DE.UTF-8 is not installed";
    RunReadCases();
    tyx::test::CTempDir dir("kdw-nuc");
    const std::string path = dir.file("de.nuc");
    const kdwSNUCInfo info = Defaults();
    // This expectation is not fatal on purpose: an assertion would leave the test before the
    // locale is restored, and later tests in the process would run with the decimal comma.
    EXPECT_EQ(0u, kdwSaveNUCFile(path.c_str(), &info, std::vector<std::uint32_t>(640 * 512).data()));
    EXPECT_NE(std::string::npos, ReadBytes(path).find("\r\nnucGainMin 0.900000\r\nnucGainMax 1.900000\r\n"));
    std::setlocale(LC_ALL, before.c_str());
}

TEST(KdwNucHeader, MissingFileFails) {
    kdwSNUCInfo info;
    EXPECT_EQ(0xFFFFFFFFu, kdwReadNUCFileInfo("/nonexistent/dir/x.nuc", &info));
    // Even when the file cannot be opened, the record is set to the defaults, so it is not left
    // uninitialised.
    ExpectSameRecord(Defaults(), info);
}

// The line reader's own limits: the size given, the rest of a longer line as the next line, and
// the end of the file before any byte.
TEST(KdwNucHeader, LineReader) {
    tyx::test::CTempDir dir("kdw-nuc");
    const std::string path = dir.file("lines.txt");
    WriteBytes(path, "abcdef\r\n\nxy");
    // Binary mode hands the carriage return to the line reader on every platform.
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(nullptr, f);
    // Room for three characters and the terminating zero.
    char line[4];
    // Traced through the bytes: "abc" fills the buffer and "def" fills it again, so the line end
    // "\r\n" is still unread and comes back as an empty line. The lone "\n" is a second empty
    // line, and "xy" is ended by the end of the file.
    const std::vector<std::pair<int, std::string>> expected = {
        {3, "abc"}, {3, "def"}, {0, ""}, {0, ""}, {2, "xy"}};
    for (const auto& [length, text] : expected) {
        EXPECT_EQ(length, _getLine(f, line, sizeof line));
        EXPECT_EQ(text, line);
    }
    // An empty line gives 0 and the end of the file gives -1, so a loop over the lines has to stop
    // at a negative length, not at 0.
    EXPECT_EQ(-1, _getLine(f, line, sizeof line));
    std::fclose(f);
}

} // namespace

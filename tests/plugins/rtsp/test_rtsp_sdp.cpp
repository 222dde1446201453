// The SDP parser and the text helpers, from text alone: one table of descriptions with what each
// must give, the splitter and the sequence check.
#include "RtspCommand.h"
#include "Sdp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tyx::cam::ParseSdp;
using tyx::cam::SdpDesc;

namespace {

// Feeds SDP texts to ParseSdp and short strings to the split and sequence helpers, and compares
// the results with literal expectations. The table from Cases drives the parameterized SdpTable
// test: Lines builds the text, Parses checks validity first and then walks media and formats side
// by side, and CaseName turns the description into a test name. The plain tests after it cover
// what the table has no columns for, such as session members, attribute maps and clear. The cases
// share no mutable state, so they can run in any order.
struct SFormatExpect {
    std::string payloadType;
    std::string rtpmap;
    int width;
    int height;
    std::string fmtp;
};

// One row of the table. The outer vector of media has one entry per m= line that is expected, the
// inner one an entry per payload type on that line. When valid is false the test stops after the
// validity check, so media stays empty in those rows.
struct SSdpCase {
    const char* name;
    std::string text;
    bool valid;
    std::vector<std::vector<SFormatExpect>> media; // formats of each media, in order
};

// Appends end after every line, the last one included: {"v=0", "s=Cam"} becomes
// "v=0\r\ns=Cam\r\n". Pass "\n" as end for a sender that leaves out the carriage return.
std::string Lines(std::initializer_list<const char*> lines, const char* end = "\r\n") {
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + end;
    return text;
}

// The table lives in a function, so it is built on first use. The suite is instantiated while
// statics are being initialized, and a table at namespace scope elsewhere might not exist by then.
const std::vector<SSdpCase>& Cases() {
    // Rows differ in how a bad line counts. A malformed framesize, rtpmap or fmtp, or a secure
    // profile, makes the whole description invalid, even after a good media section. An unreadable
    // x-dimensions is skipped and the earlier 640 by 480 stays. A line that is not a letter and an
    // equals sign ends the parse but keeps what was read, so the audio section after "x" is
    // missing and the result is still valid. Width or height 0 means no size was given.
    static const std::vector<SSdpCase> cases = {
        {"rtpmap and framesize of one type",
         Lines({"v=0", "o=- 1 1 IN IP4 127.0.0.1", "s=Cam", "m=video 0 RTP/AVP 96", "a=rtpmap:96 JPEG/90000",
                "a=framesize:96 640-480"}),
         true,
         {{{"96", "JPEG/90000", 640, 480, ""}}}},
        {"line feeds alone",
         Lines({"v=0", "m=video 0 RTP/AVP 96", "a=rtpmap:96 JPEG/90000", "a=framesize:96 640-480"}, "\n"),
         true,
         {{{"96", "JPEG/90000", 640, 480, ""}}}},
        {"framesize for one type of two",
         Lines({"v=0", "m=video 0 RTP/AVP 96 97", "a=framesize:96 640-480"}),
         true,
         {{{"96", "", 640, 480, ""}, {"97", "", 0, 0, ""}}}},
        {"framesize without type sizes every format",
         Lines({"v=0", "m=video 0 RTP/AVP 96 97", "a=framesize:640-480"}),
         true,
         {{{"96", "", 640, 480, ""}, {"97", "", 640, 480, ""}}}},
        {"framesize of an unknown type is ignored",
         Lines({"v=0", "m=video 0 RTP/AVP 96", "a=framesize:98 640-480"}),
         true,
         {{{"96", "", 0, 0, ""}}}},
        {"fmtp width and height",
         Lines({"v=0", "m=video 0 RTP/AVP 96", "a=fmtp:96 width=640;height=480"}),
         true,
         {{{"96", "", 640, 480, "width=640;height=480"}}}},
        {"fmtp name after a blank does not match",
         Lines({"v=0", "m=video 0 RTP/AVP 96", "a=fmtp:96 width=640; height=480"}),
         true,
         {{{"96", "", 640, 0, "width=640; height=480"}}}},
        {"blanks after the payload type are skipped",
         Lines({"v=0", "m=video 0 RTP/AVP 96", "a=rtpmap:96    MJLS/90000"}),
         true,
         {{{"96", "MJLS/90000", 0, 0, ""}}}},
        {"attributes apply to the current media",
         Lines({"v=0", "m=video 0 RTP/AVP 96", "a=rtpmap:96 FCAM/90000", "m=video 0 RTP/AVP 96",
                "a=rtpmap:96 JPEG/90000"}),
         true,
         {{{"96", "FCAM/90000", 0, 0, ""}}, {{"96", "JPEG/90000", 0, 0, ""}}}},
        {"one-character line ends the parse",
         Lines({"v=0", "m=video 0 RTP/AVP 96", "x", "m=audio 0 RTP/AVP 0"}),
         true,
         {{{"96", "", 0, 0, ""}}}},
        {"line without equals second ends the parse",
         Lines({"v=0", "m=video 0 RTP/AVP 96", "a:rtpmap:96 JPEG/90000"}),
         true,
         {{{"96", "", 0, 0, ""}}}},
        // Sizes above 2040, which the RTP JPEG header cannot carry, come from the sender's
        // x-dimensions, for every format or for one payload type.
        {"x-dimensions sizes every format",
         Lines({"v=0", "m=video 0 RTP/AVP 96", "a=rtpmap:96 JPEG/90000", "a=x-dimensions:2560,1440"}),
         true,
         {{{"96", "JPEG/90000", 2560, 1440, ""}}}},
        {"x-dimensions of one type",
         Lines({"v=0", "m=video 0 RTP/AVP 96 97", "a=x-dimensions:97 2560,1440"}),
         true,
         {{{"96", "", 0, 0, ""}, {"97", "", 2560, 1440, ""}}}},
        {"x-dimensions that cannot be read is passed over",
         Lines({"v=0", "m=video 0 RTP/AVP 96", "a=framesize:96 640-480", "a=x-dimensions:wide"}),
         true,
         {{{"96", "", 640, 480, ""}}}},
        {"framesize of 2560 by 1440",
         Lines({"v=0", "m=video 0 RTP/AVP 96", "a=framesize:96 2560-1440"}),
         true,
         {{{"96", "", 2560, 1440, ""}}}},
        {"negative framesize", Lines({"v=0", "m=video 0 RTP/AVP 96", "a=framesize:96 -640--480"}), false, {}},
        {"framesize without width", Lines({"v=0", "m=video 0 RTP/AVP 96", "a=framesize:96 -480"}), false, {}},
        {"framesize with a sign", Lines({"v=0", "m=video 0 RTP/AVP 96", "a=framesize:+640-480"}), false, {}},
        {"framesize with letters after",
         Lines({"v=0", "m=video 0 RTP/AVP 96", "a=framesize:96 640-480p"}),
         false,
         {}},
        {"secure profile", Lines({"v=0", "m=video 0 RTP/SAVP 96"}), false, {}},
        {"media without format", Lines({"v=0", "m=video 0 RTP/AVP"}), false, {}},
        {"invalid after valid media",
         Lines({"v=0", "m=video 0 RTP/AVP 96", "m=video 0 RTP/SAVP 96"}),
         false,
         {}},
        {"framesize without dash", Lines({"v=0", "m=video 0 RTP/AVP 96", "a=framesize:640x480"}), false, {}},
        {"typed framesize without dash",
         Lines({"v=0", "m=video 0 RTP/AVP 96", "a=framesize:96 640x480"}),
         false,
         {}},
        {"rtpmap without payload type",
         Lines({"v=0", "m=video 0 RTP/AVP 96", "a=rtpmap:JPEG/90000"}),
         false,
         {}},
        {"fmtp with blanks only after type",
         Lines({"v=0", "m=video 0 RTP/AVP 96", "a=fmtp:96   "}),
         false,
         {}},
        {"version other than 0", Lines({"v=1", "m=video 0 RTP/AVP 96"}), false, {}},
        {"no media", Lines({"v=0", "s=Cam"}), false, {}},
        {"empty text", "", false, {}},
        {"only line ends", "\r\n\n\r", false, {}},
    };
    return cases;
}

class SdpTable : public ::testing::TestWithParam<SSdpCase> {};

TEST_P(SdpTable, Parses) {
    const SSdpCase& c = GetParam();
    const SdpDesc desc = ParseSdp(c.text);
    // An assertion, since nothing after it makes sense when validity differs from the row.
    ASSERT_EQ(desc.valid(), c.valid);
    if (!c.valid)
        return;
    // Holds for every valid row because each of them starts with v=0; a new valid row has to do
    // the same.
    EXPECT_EQ(desc.version, "0");
    ASSERT_EQ(desc.media.size(), c.media.size());
    for (std::size_t m = 0; m < c.media.size(); ++m) {
        // The sizes are asserted before the loop below indexes both vectors; with an expectation
        // only, a missing format would be read out of bounds.
        ASSERT_EQ(desc.media[m].formats.size(), c.media[m].size()) << "media " << m;
        for (std::size_t f = 0; f < c.media[m].size(); ++f) {
            const auto& got = desc.media[m].formats[f];
            const auto& want = c.media[m][f];
            EXPECT_EQ(got.payloadType, want.payloadType) << "media " << m << " format " << f;
            EXPECT_EQ(got.rtpmap, want.rtpmap) << "media " << m << " format " << f;
            EXPECT_EQ(got.width, want.width) << "media " << m << " format " << f;
            EXPECT_EQ(got.height, want.height) << "media " << m << " format " << f;
            EXPECT_EQ(got.fmtp, want.fmtp) << "media " << m << " format " << f;
        }
    }
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, so the rest is
// replaced: "x-dimensions of one type" becomes "x_dimensions_of_one_type". The results must also
// be unique, so two rows may not differ in punctuation alone.
std::string CaseName(const ::testing::TestParamInfo<SSdpCase>& info) {
    std::string name;
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold.
    for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Descriptions, SdpTable, ::testing::ValuesIn(Cases()), CaseName);

// The same letters appear before and after the m= line with different values, so a line stored in
// the wrong section shows up as a wrong value. Here i=, c=, k= and a= after m= belong to the
// media, while the session keeps its earlier ones.
TEST(Sdp, SessionAndMediaLinesLandInTheirMembers) {
    const SdpDesc desc = ParseSdp(Lines({"v=0",
                                         "o=- 7 7 IN IP4 10.0.0.1",
                                         "s=Camera",
                                         "i=session info",
                                         "u=http://cam/",
                                         "e=cam@example.org",
                                         "p=+1 555",
                                         "c=IN IP4 10.0.0.1",
                                         "z=0 0",
                                         "k=clear:x",
                                         "t=0 0",
                                         "a=tool:cam",
                                         "a=range:npt=0-",
                                         "a=tool:second",
                                         "m=video 5000 RTP/AVP 96",
                                         "i=video info",
                                         "c=IN IP4 10.0.0.2",
                                         "k=prompt",
                                         "a=control:stream=0",
                                         "a=framesize:320-240",
                                         "a=recvonly",
                                         "s=late name"}));
    ASSERT_TRUE(desc.valid());
    EXPECT_EQ(desc.origin, "- 7 7 IN IP4 10.0.0.1");
    EXPECT_EQ(desc.sessionName, "late name"); // s= inside a media section still names the session
    EXPECT_EQ(desc.information, "session info");
    EXPECT_EQ(desc.uri, "http://cam/");
    EXPECT_EQ(desc.email, "cam@example.org");
    EXPECT_EQ(desc.phone, "+1 555");
    EXPECT_EQ(desc.connection, "IN IP4 10.0.0.1");
    EXPECT_EQ(desc.timeZones, "0 0");
    EXPECT_EQ(desc.key, "clear:x");
    // Two a=tool lines were given; the later one replaces the first.
    EXPECT_EQ(desc.attributes.at("tool"), "second");
    // The name ends at the first colon and the value keeps its equals sign: "range:npt=0-" gives
    // "range" and "npt=0-".
    EXPECT_EQ(desc.attributes.at("range"), "npt=0-");
    const auto& media = desc.media.at(0);
    // The payload types are cut off the stored line, since they become the entries of formats.
    EXPECT_EQ(media.media, "video 5000 RTP/AVP");
    EXPECT_EQ(media.information, "video info");
    EXPECT_EQ(media.connection, "IN IP4 10.0.0.2");
    EXPECT_EQ(media.key, "prompt");
    EXPECT_EQ(media.attributes.at("control"), "stream=0");
    // A framesize line is kept as a plain attribute too, besides setting the size of the formats.
    EXPECT_EQ(media.attributes.at("framesize"), "320-240");
    // An attribute without a colon is present with an empty value; at() would throw if it were
    // absent.
    EXPECT_EQ(media.attributes.at("recvonly"), "");
    EXPECT_EQ(media.attributes.count("rtpmap"), 0u);
}

TEST(Sdp, ClearLeavesAnInvalidDescription) {
    // Starts from a description that is valid, so the checks after clear cannot pass merely
    // because parsing had failed.
    SdpDesc desc = ParseSdp(Lines({"v=0", "m=video 0 RTP/AVP 96"}));
    ASSERT_TRUE(desc.valid());
    desc.clear();
    EXPECT_FALSE(desc.valid());
    EXPECT_TRUE(desc.media.empty());
}

// Each character of delimiters separates on its own, so "\r\n" splits at either one and a run of
// them yields no empty piece. Text made of delimiters alone gives no pieces, and an empty
// delimiter set gives the whole text back.
TEST(RtspText, SplitKeepsNonEmptyPieces) {
    const struct {
        const char* text;
        const char* delimiters;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a;b;c", ";", {"a", "b", "c"}},
        {";;a;;b;", ";", {"a", "b"}},
        {"v=0\r\n\r\nm=x\n", "\r\n", {"v=0", "m=x"}},
        {"", ";", {}},
        {";;;", ";", {}},
        {"abc", "", {"abc"}},
        {"a b-c", " -", {"a", "b", "c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tyx::cam::split(c.text, c.delimiters), c.pieces) << '"' << c.text << '"';
}

// Checks both helpers on the same headers. At most one of them may be true for a row: equal
// numbers match, a smaller one is earlier, and a larger, unreadable or absent one is neither.
TEST(RtspText, SequenceCheckIgnoresTheHeaderNamesCase) {
    // The odd values guard the number parsing. 4294967296 is one above the 32-bit range and would
    // equal 0 if it were truncated; "-1" would equal 4294967295 if it wrapped; "7x" and "5x" would
    // pass if trailing letters were ignored.
    const struct {
        const char* name;
        const char* value;
        std::uint32_t cseq;
        bool matches;
        bool earlier; // answers a request before cseq
    } cases[] = {
        {"CSeq", "7", 7, true, false},
        {"Cseq", "7", 7, true, false},
        {"CSEQ", "4294967295", 4294967295u, true, false},
        {"CSeq", "8", 7, false, false},
        {"CSeq", "6", 7, false, true},
        {"cseq", "0", 1, false, true},
        {"CSeq", "4294967296", 0, false, false},
        {"CSeq", "7x", 7, false, false},
        {"CSeq", "5x", 7, false, false},
        {"CSeq", "-1", 4294967295u, false, false},
        {"Seq", "7", 7, false, false},
        {"Seq", "6", 7, false, false},
    };
    for (const auto& c : cases) {
        // A fresh map for each row, so that the header of an earlier row cannot answer for this
        // one.
        tyx::cam::RtspHeaders headers;
        headers.emplace(c.name, c.value);
        EXPECT_EQ(tyx::cam::RtspCheckSequence(headers, c.cseq), c.matches) << c.name << ": " << c.value;
        EXPECT_EQ(tyx::cam::RtspEarlierSequence(headers, c.cseq), c.earlier) << c.name << ": " << c.value;
    }
}

} // namespace

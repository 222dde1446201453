// The radiometric JPEG commands as a process, against real peers: cjpeg and Pillow make the
// images, exiftool lists their segments in order, djpeg decodes original and result, an
// independent Python reader gives the segment headers, and the core library's reader takes the
// embedded file out again.
#include "ToolRun.h"
#include "tyx/test/Environment.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using zdqtest::ReadBytes;
using zdqtest::RunTool;

// Quoted once here, so a path reaches the shell as a single word whatever characters the temporary
// directory's name holds.
std::string Q(const std::string& text) {
    return tyx::test::ShellQuote(text);
}

// The output comes back unchanged only when the exit status is 0; otherwise it gets a
// "failed(status): " prefix. Comparing the result with "" therefore checks in one step that the
// command succeeded and that it printed nothing.
std::string Shell(const std::string& command) {
    int status = -1;
    auto out = tyx::test::RunCommand(command, &status);
    return status == 0 ? out : "failed(" + std::to_string(status) + "): " + out;
}

// The mode goes into the command unquoted, so it must stay a plain word. "exif" writes a JPEG to
// the path, while "segments" prints a listing of the file already there.
std::string Fixtures(const std::string& mode, const std::string& path) {
    return Shell(Q(tyx::test::Python()) + " " + Q(RJPG_FIXTURES) + " " + mode + " " + Q(path));
}

// exiftool's segment names in order, up to the start of scan.
std::string ExifToolSegments(const std::string& path) {
    // A pipeline's status is that of its last command, here sed, so an exiftool failure shows up
    // as missing lines rather than as the "failed" prefix.
    return Shell("exiftool -v3 " + Q(path) + " | grep '^JPEG ' | sed -n '1,/SOS/p'");
}

// The stream is a temporary that closes at the end of the statement, so the file is complete
// before a tool is started on it. An existing file is replaced, and an empty vector gives an empty
// file.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The fixed seed gives the same bytes on every run, so a failing case can be repeated.
std::vector<std::uint8_t> Random(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(generator());
    return bytes;
}

bool Exists(const std::string& path) {
    struct stat s {};
    return ::stat(path.c_str(), &s) == 0;
}

// A plain JPEG from cjpeg (start of image, JFIF APP0, then the tables).
std::string PlainJpeg(const tyx::test::CTempDir& dir) {
    // The image is 16 by 8 pixels, 384 sample bytes after the header. Stepping by 37 modulo 256
    // varies the samples, so the picture is not one flat colour.
    const auto ppm = dir.file("plain.ppm"), jpeg = dir.file("plain.jpg");
    std::string image = "P6\n16 8\n255\n";
    for (int i = 0; i < 16 * 8 * 3; ++i)
        image += static_cast<char>(i * 37 % 256);
    std::ofstream(ppm, std::ios::binary) << image;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return a path.
    EXPECT_EQ(Shell("cjpeg -quality 85 " + Q(ppm) + " > " + Q(jpeg)), "");
    return jpeg;
}

// The same JPEG with an extra segment after its APP0 (which is 18 bytes from the start).
std::vector<std::uint8_t> WithSegment(const std::vector<std::uint8_t>& jpeg,
                                      const std::vector<std::uint8_t>& segment) {
    // The split is at 20: 2 bytes for the start of image, then the 18 of APP0 (a 2-byte marker and
    // a length of 16). The input must have at least 20 bytes and that exact APP0, or the new
    // segment would land inside another one.
    std::vector<std::uint8_t> out(jpeg.size() + segment.size());
    auto at = std::copy(jpeg.begin(), jpeg.begin() + 20, out.begin());
    at = std::copy(segment.begin(), segment.end(), at);
    std::copy(jpeg.begin() + 20, jpeg.end(), at);
    return out;
}

std::vector<std::uint8_t> App1(const std::string& start, std::size_t extra) {
    std::vector<std::uint8_t> payload(start.begin(), start.end());
    payload.resize(payload.size() + extra, 0x42);
    // The length field counts its own two bytes but not the marker. "VURK" with 3 extra bytes has
    // a payload of 7, a length of 9 and 11 bytes in all. The payload may not exceed 65533 bytes,
    // or the 16-bit field overflows.
    const auto length = payload.size() + 2;
    std::vector<std::uint8_t> segment(4 + payload.size());
    segment[0] = 0xFF;
    segment[1] = 0xE1;
    segment[2] = std::uint8_t(length >> 8);
    segment[3] = std::uint8_t(length);
    std::copy(payload.begin(), payload.end(), segment.begin() + 4);
    return segment;
}

} // namespace

TEST(ZdqFileUtilRjpg, SegmentsPlacementAndRoundTrips) {
    tyx::test::CTempDir dir("zdqrjpg");
    const auto exif = dir.file("exif.jpg");
    ASSERT_EQ(Fixtures("exif", exif), "");
    // Each listing line holds the marker's second byte in hex, the length field in decimal and the
    // first eight payload bytes in hex. exiftool leaves the length bytes out, so 58 here is 56
    // there.
    const std::string exifHead = "E0 16 4a46494600010100\nE1 58 4578696600004d4d\n";
    // A radiometric payload starts with eight bytes: "VURK", 00, 01, the segment's index and the
    // last index. With the 2 length bytes, 65524 bytes of data fill a segment of length 65534. One
    // more byte needs a second segment of length 2 + 8 + 1 = 11, and both then carry 01 as the
    // last index.
    struct SCase {
        std::size_t size;
        std::string segments; // the radiometric segments the reader lists
        std::string exiftool;
    } cases[] = {
        {65524, "E1 65534 5655524b00010000\n", "JPEG APP1 (65532 bytes):\n"},
        {65525, "E1 65534 5655524b00010001\nE1 11 5655524b00010101\n",
         "JPEG APP1 (65532 bytes):\nJPEG APP1 (9 bytes):\n"},
        {1, "E1 11 5655524b00010000\n", "JPEG APP1 (9 bytes):\n"},
        {0, "", ""},
    };
    const auto ppm = dir.file("exif.ppm");
    ASSERT_EQ(Shell("djpeg -pnm " + Q(exif) + " > " + Q(ppm)), "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // The paths are the same in each round. The extracted file is removed before the run
        // because the empty case expects it to be absent, and the one left by the 1-byte case
        // would break that check.
        const auto data = dir.file("data.zdq"), out = dir.file("out.jpg"), stripped = dir.file("strip.jpg"),
                   extracted = dir.file("extracted.zdq");
        WriteBytes(data, Random(c.size, static_cast<unsigned>(c.size)));
        ::unlink(extracted.c_str());
        auto run = RunTool(dir, {"rjpgembed", data, exif, out});
        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(run.out + run.err, "");
        // After the Exif segment, before the first quantisation table.
        const auto listing = Fixtures("segments", out);
        EXPECT_EQ(listing.substr(0, exifHead.size() + c.segments.size()), exifHead + c.segments);
        // The quantisation table has to follow at once, which shows that no further radiometric
        // segment was written.
        EXPECT_EQ(listing.substr(exifHead.size() + c.segments.size(), 3), "DB ");
        const auto tool = ExifToolSegments(out);
        // The first 60 characters cover the two leading lines and 16 characters of the third,
        // which gives a short message on a mismatch. The search below then checks the sequence in
        // full up to the table.
        EXPECT_EQ(tool.substr(0, 60),
                  ("JPEG APP0 (14 bytes):\nJPEG APP1 (56 bytes):\n" + c.exiftool + "JPEG DQT (65 bytes):\n")
                      .substr(0, 60));
        EXPECT_NE(tool.find("JPEG APP1 (56 bytes):\n" + c.exiftool + "JPEG DQT"), std::string::npos) << tool;
        // The image decodes as before.
        const auto outPpm = dir.file("out.ppm");
        // cmp prints nothing for equal files, so an empty result means that the decoding succeeded
        // and the pixels are identical.
        EXPECT_EQ(Shell("djpeg -pnm " + Q(out) + " > " + Q(outPpm) + " && cmp " + Q(ppm) + " " + Q(outPpm)),
                  "");
        // Stripping gives back the JPEG byte for byte.
        ASSERT_EQ(RunTool(dir, {"rjpgstrip", out, stripped}).status, 0);
        EXPECT_EQ(Shell("cmp " + Q(exif) + " " + Q(stripped)), "");
        // The core library's reader takes the file out again.
        run = RunTool(dir, {"rjpgextract", out, extracted});
        if (c.size) {
            EXPECT_EQ(run.status, 0) << run.out;
            EXPECT_EQ(Shell("cmp " + Q(data) + " " + Q(extracted)), "");
        } else {
            // Embedding an empty file adds no segment, so there is nothing to extract and no
            // output file may appear.
            EXPECT_EQ(run.err, "Can't open input file.\n");
            EXPECT_FALSE(Exists(extracted));
        }
    }
}

TEST(ZdqFileUtilRjpg, OldSegmentsReplacedForeignOnesKept) {
    tyx::test::CTempDir dir("zdqrjpg");
    const auto plain = PlainJpeg(dir);
    const auto first = dir.file("first.zdq"), second = dir.file("second.zdq");
    // 70000 bytes take two segments, 65524 and 4476, while the 300 bytes that replace them need
    // only one.
    WriteBytes(first, Random(70000, 1));
    WriteBytes(second, Random(300, 2));
    const auto once = dir.file("once.jpg"), twice = dir.file("twice.jpg"), extracted = dir.file("x.zdq");
    ASSERT_EQ(RunTool(dir, {"rjpgembed", first, plain, once}).status, 0);
    ASSERT_EQ(RunTool(dir, {"rjpgembed", second, once, twice}).status, 0);
    // The 49 characters are both lines (23 and 24) and the "DB" after them. Had either old segment
    // survived next to the new one, an "E1" would stand in its place.
    EXPECT_EQ(Fixtures("segments", twice).substr(0, 49),
              "E0 16 4a46494600010100\nE1 310 5655524b00010000\nDB");
    ASSERT_EQ(RunTool(dir, {"rjpgextract", twice, extracted}).status, 0);
    EXPECT_EQ(ReadBytes(extracted), ReadBytes(second));
    // APP1 segments that are not radiometric stay, wherever they are.
    const auto jpeg = ReadBytes(plain);
    // Five bytes decide: "VURK" followed by a zero. Plain "VURK" is kept since the filler 0x42
    // comes fifth, and the sixth byte does not matter, as 07 and 42 are both removed. The strings
    // with a zero inside need an explicit size, or they would end at it.
    const struct {
        std::string start;
        bool kept;
    } segments[] = {{"VURK", true},
                    {"VURKX", true},
                    {"VURK\x01", true},
                    {std::string("VURK\0\x07", 6), false},
                    {std::string("VURK\0", 5), false},
                    {"Exif", true}};
    for (const auto& s : segments) {
        const auto with = WithSegment(jpeg, App1(s.start, 3));
        const auto in = dir.file("in.jpg"), out = dir.file("out.jpg");
        WriteBytes(in, with);
        ASSERT_EQ(RunTool(dir, {"rjpgstrip", in, out}).status, 0);
        EXPECT_EQ(ReadBytes(out), s.kept ? with : jpeg) << s.start.size();
    }
}

TEST(ZdqFileUtilRjpg, RefusalsLeaveNoOutput) {
    tyx::test::CTempDir dir("zdqrjpg");
    const auto plain = PlainJpeg(dir);
    const auto jpeg = ReadBytes(plain);
    const auto data = dir.file("data.zdq"), out = dir.file("out.jpg");
    WriteBytes(data, Random(1000, 3));
    // A segment length below 2, and a segment cut short by the end of the file.
    const auto shortLength = dir.file("short.jpg"), cut = dir.file("cut.jpg");
    // A length includes its own two bytes, so 1 is impossible.
    WriteBytes(shortLength, WithSegment(jpeg, {0xFF, 0xE5, 0x00, 0x01}));
    // The first 20 bytes end with APP0, which leaves ten bytes of a table segment that is longer
    // than that.
    WriteBytes(cut, std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + 30));
    // Only leading segments: nothing to insert the radiometric file before.
    const auto headOnly = dir.file("head.jpg");
    WriteBytes(headOnly, std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + 20));
    // Above 256 segments the index bytes would wrap.
    const auto huge = dir.file("huge.zdq"), largest = dir.file("largest.zdq");
    WriteBytes(huge, {});
    // 256 segments of 65524 bytes hold 16774144, so this file is one byte too large. Extending an
    // empty file with truncate fills it with zeros.
    ASSERT_EQ(::truncate(huge.c_str(), 16774145), 0);
    WriteBytes(largest, {});
    ASSERT_EQ(::truncate(largest.c_str(), 16774144), 0);
    const auto plainCopy = dir.file("copy.jpg");
    WriteBytes(plainCopy, jpeg);
    struct SCase {
        std::vector<std::string> args;
        // Compared with the error stream, despite the name; standard output must stay empty.
        std::string out;
        // Empty where the output path is also an input, since that file has to survive. The other
        // rows share one path, and the check after each row means the next one starts without it.
        std::string absent; // a path that must not exist afterwards
        // Only one row sets this, to 1048576, and expects a write error. The same embedding
        // succeeds at the end of the test without a limit.
        rlim_t limit = 0;
    } cases[] = {
        {{"rjpgstrip", shortLength, out}, "Damaged JPEG file.\n", out},
        {{"rjpgembed", data, shortLength, out}, "Damaged JPEG file.\n", out},
        {{"rjpgstrip", cut, out}, "Damaged JPEG file.\n", out},
        {{"rjpgembed", data, headOnly, out}, "Damaged JPEG file.\n", out},
        {{"rjpgembed", huge, plain, out}, "Input seq file too large to embed.\n", out},
        {{"rjpgstrip", dir.file("missing.jpg"), out}, "Can't open input jpg file.\n", out},
        {{"rjpgembed", dir.file("missing.zdq"), plain, out}, "Can't open input seq file.\n", out},
        {{"rjpgembed", data, dir.file("missing.jpg"), out}, "Can't open input jpg file.\n", out},
        {{"rjpgstrip", plainCopy, plainCopy}, "Can't create output jpeg file.\n", ""},
        {{"rjpgembed", data, plainCopy, plainCopy}, "Can't create output jpeg file.\n", ""},
        {{"rjpgembed", data, plainCopy, data}, "Can't create output jpeg file.\n", ""},
        {{"rjpgembed", largest, plain, out}, "Can't write output jpeg file.\n", out, 1 << 20},
        {{"rjpgextract", plain, out}, "Can't open input file.\n", out},
        {{"rjpgextract", dir.file("missing.jpg"), out}, "Can't open input file.\n", out},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.out);
        auto run = RunTool(dir, c.args, c.limit);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.out);
        EXPECT_EQ(run.out, "");
        if (!c.absent.empty()) {
            EXPECT_FALSE(Exists(c.absent));
        }
    }
    // The inputs named as outputs are untouched.
    EXPECT_EQ(ReadBytes(plainCopy), jpeg);
    // One row names this file as its output; opening it for writing before the refusal would have
    // emptied it.
    EXPECT_EQ(ReadBytes(data).size(), 1000u);
    // The largest file that fits takes all 256 segments, the last numbered 255.
    ASSERT_EQ(RunTool(dir, {"rjpgembed", largest, plain, out}).status, 0);
    const auto listing = Fixtures("segments", out);
    EXPECT_NE(listing.find("E1 65534 5655524b000100ff\n"), std::string::npos);
    // The data divides evenly, so the last segment is full too, with index and last index both ff,
    // and the table follows directly.
    EXPECT_NE(listing.find("E1 65534 5655524b0001ffff\nDB"), std::string::npos);
    const auto extracted = dir.file("largest.out");
    ASSERT_EQ(RunTool(dir, {"rjpgextract", out, extracted}).status, 0);
    EXPECT_EQ(Shell("cmp " + Q(largest) + " " + Q(extracted)), "");
}

// The Grevix NUC set: the file-name rules, the words of a camera NUC carried into the three planes
// and back with their clamps, the maximum size of a written header, the caller's header changed in
// place, version-2 files read whole, refused versions, data types and sizes, and the bad-pixel map
// with its bounds. Linked with the NUC-file library alone.
#include "NUCFixture.h"
#include "kdw/kdwNUC.hpp"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using kdw::test::ReadBytes;
using kdw::test::WriteBytes;

// A version-1 file built byte by byte: the 26-byte header, then the plane.
std::string GrevixBytes(std::uint8_t version, std::uint8_t dataType, std::uint16_t width,
                        std::uint16_t height, const std::string& planes) {
    // Any version other than 2 gets the 26-byte header, so the refusal cases can ask for version 0
    // or 3 and still have a header of full length. Bytes not set below stay zero.
    std::string bytes(version == 2 ? 419 : 26, '\0');
    bytes[0] = static_cast<char>(version);
    bytes[1] = static_cast<char>(dataType);
    // Width and height are stored low byte first, whatever the byte order of the host: a width of
    // 640, 0x0280, becomes 0x80 0x02.
    bytes[2] = static_cast<char>(width & 0xFF);
    bytes[3] = static_cast<char>(width >> 8);
    bytes[4] = static_cast<char>(height & 0xFF);
    bytes[5] = static_cast<char>(height >> 8);
    return bytes + planes;
}

template <typename T> std::string Plane(const std::vector<T>& values) {
    return std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

// A set of 2 x 1 pixels under base.
void WriteSet(const std::string& base, const std::vector<float>& gains,
              const std::vector<std::int16_t>& offsets, const std::vector<std::uint8_t>& flags) {
    // The data type in byte 1 goes with the file: 0 for float gains, 1 for 16-bit signed offsets,
    // 2 for one byte of flags per pixel. With two pixels the files have 34, 30 and 28 bytes. Each
    // vector must hold two values, or the plane does not fit its header.
    WriteBytes(base + ".scg", GrevixBytes(1, 0, 2, 1, Plane(gains)));
    WriteBytes(base + ".sco", GrevixBytes(1, 1, 2, 1, Plane(offsets)));
    WriteBytes(base + ".sbp", GrevixBytes(1, 2, 2, 1, Plane(flags)));
}

// Reads a camera NUC with its table and fills info from its header. A failed load gives an empty
// vector, so a comparison with expected words fails instead of reading a null table.
std::vector<std::uint32_t> LoadTable(const std::string& path, kdwSNUCInfo& info) {
    std::uint32_t* table = nullptr;
    if (kdwLoadNUCFile(path.c_str(), &info, &table) != 0)
        return {};
    // The multiplication is done in size_t because two 16-bit factors would be promoted to int,
    // which 65535 x 65535 overflows. The words are copied before the library's table is released
    // with free.
    std::vector<std::uint32_t> words(table, table + std::size_t{info.windowWidth} * info.windowHeight);
    std::free(table);
    return words;
}

TEST(KdwGrevix, CameraToGrevixAndBack) {
    tyx::test::CTempDir dir("kdw-grevix");
    kdwSNUCInfo info;
    kdwDefaultNUCInfo(&info);
    info.windowWidth = 2;
    info.windowHeight = 1;
    // A word holds the gain in its upper 16 bits, scaled so that 16383 is 1.0, then a signed
    // 14-bit offset, then two flag bits. 0xFFFF8003 is therefore gain 65535, offset 0x2000 = -8192
    // and flags 3: the largest gain field, the smallest offset and both flags set.
    const std::uint32_t words[] = {kdwEncodeNUC(-5, 2, 1.0f), 0xFFFF8003u};
    ASSERT_EQ(0u, kdwSaveNUCFile(dir.file("cam.nuc").c_str(), &info, words));

    // The camera file found with ".nuc" appended; the base's ".SCO" replaced.
    ASSERT_EQ(0u, kdwConvertCameraNUCToGrevixNUC(dir.file("cam").c_str(), dir.file("set.SCO").c_str()));
    EXPECT_EQ(GrevixBytes(1, 0, 2, 1, Plane(std::vector<float>{1.0f, 65535.0f / 16383.0f})),
              ReadBytes(dir.file("set.scg")));
    // The lengths are given explicitly because the text contains a zero byte that would otherwise
    // end it. FB FF is -5 and 00 E0 is -8192, both as 16-bit values with the low byte first, so
    // the 14-bit offset has been sign-extended.
    EXPECT_EQ(GrevixBytes(1, 1, 2, 1, std::string("\xFB\xFF\x00\xE0", 4)), ReadBytes(dir.file("set.sco")));
    EXPECT_EQ(GrevixBytes(1, 2, 2, 1, std::string("\x02\x03", 2)), ReadBytes(dir.file("set.sbp")));

    // Back, with the same orientation: the first word unchanged, the gain above 65532 cut.
    ASSERT_EQ(0u, kdwConvertGrevixNUCToCameraNUC(dir.file("set.sbp").c_str(), dir.file("back").c_str(), false,
                                                 false));
    kdwSNUCInfo back;
    // 65532 is 4.0 x 16383, so the way back limits the gain to 4.0. 65535 / 16383 is slightly
    // above that and comes back as 0xFFFC; the offset and flags, 0x8003, are unchanged.
    EXPECT_EQ((std::vector<std::uint32_t>{words[0], 0xFFFC8003u}), LoadTable(dir.file("back.nuc"), back));
}

TEST(KdwGrevix, GrevixValuesAreClamped) {
    tyx::test::CTempDir dir("kdw-grevix");
    // The second gain and both offsets lie outside what a word can hold, and flag value 6 needs
    // three bits where a word has two.
    WriteSet(dir.file("s"), {1.0f, 7.5f}, {9000, -9000}, {6, 1});
    ASSERT_EQ(0u,
              kdwConvertGrevixNUCToCameraNUC(dir.file("s").c_str(), dir.file("c.NUC").c_str(), true, false));
    kdwSNUCInfo info;
    // Offset 9000 becomes 8191, and 8191 * 4 = 0x7FFC. Flag 6 is masked rather than clamped: 6 & 3
    // = 2, which makes 0x7FFE, where a clamp would give 3. In the second word gain 7.5 is cut to
    // 4.0 = 0xFFFC, and offset -9000 to -8192, which with flag 1 is 0x8001.
    EXPECT_EQ((std::vector<std::uint32_t>{0x3FFF7FFEu, 0xFFFC8001u}), LoadTable(dir.file("c.NUC"), info));
    // The two orientation arguments differ in the call, so exchanging them on the way to the
    // header would show here.
    EXPECT_EQ(1, info.invert);
    EXPECT_EQ(0, info.revert);
}

// Each maximum is the larger of the window's side and the default side of 640 or 512, decided per
// axis. The third case shows this: width 641 exceeds 640 and is taken, while height 100 still
// gives 512.
TEST(KdwGrevix, MaximumSizeOfTheWrittenHeader) {
    tyx::test::CTempDir dir("kdw-grevix");
    struct SCase {
        std::uint16_t width, height, maxWidth, maxHeight;
    };
    for (const SCase& c :
         std::vector<SCase>{{1024, 768, 1024, 768}, {320, 256, 640, 512}, {641, 100, 641, 512}}) {
        const std::size_t pixels = std::size_t{c.width} * c.height;
        // The base is the same in each round, so the three files and the resulting NUC are
        // overwritten and the header read below belongs to the current case.
        const std::string base = dir.file("m");
        WriteBytes(base + ".scg",
                   GrevixBytes(1, 0, c.width, c.height, Plane(std::vector<float>(pixels, 1.0f))));
        WriteBytes(base + ".sco",
                   GrevixBytes(1, 1, c.width, c.height, Plane(std::vector<std::int16_t>(pixels))));
        WriteBytes(base + ".sbp",
                   GrevixBytes(1, 2, c.width, c.height, Plane(std::vector<std::uint8_t>(pixels))));
        ASSERT_EQ(0u, kdwConvertGrevixNUCToCameraNUC(base.c_str(), dir.file("m.nuc").c_str(), false, false));
        kdwSNUCInfo info;
        ASSERT_EQ(0u, kdwReadNUCFileInfo(dir.file("m.nuc").c_str(), &info));
        EXPECT_EQ(c.width, info.windowWidth);
        EXPECT_EQ(c.height, info.windowHeight);
        EXPECT_EQ(c.maxWidth, info.maxWidth);
        EXPECT_EQ(c.maxHeight, info.maxHeight);
    }
}

TEST(KdwGrevix, ExChangesTheCallersHeader) {
    tyx::test::CTempDir dir("kdw-grevix");
    WriteSet(dir.file("s"), {1.0f, 2.0f}, {1, 2}, {0, 0});
    kdwSNUCInfo info;
    kdwDefaultNUCInfo(&info);
    std::strcpy(info.cameraSerial, "X-17");
    info.windowOffsetX = 5;
    // One maximum is below the set's 2 x 1 window and one is above it. The width has to be raised
    // from 1 to 2 and the height has to stay 600. The default 640 is not brought back here, unlike
    // in the conversion that takes no header.
    info.maxWidth = 1;
    info.maxHeight = 600;
    info.revert = 1;
    ASSERT_EQ(0u,
              kdwConvertGrevixNUCToCameraNUCEx(dir.file("s.scg").c_str(), dir.file("ex.nuc").c_str(), &info));
    // The window comes from the set and replaces the 640 x 512 of the defaults in the caller's own
    // record. The record is therefore changed after the call, and a caller who needs the old
    // window must keep a copy.
    EXPECT_EQ(2, info.windowWidth);
    EXPECT_EQ(1, info.windowHeight);
    EXPECT_EQ(2, info.maxWidth);
    EXPECT_EQ(600, info.maxHeight);
    kdwSNUCInfo read;
    ASSERT_EQ(0u, kdwReadNUCFileInfo(dir.file("ex.nuc").c_str(), &read));
    EXPECT_STREQ("X-17", read.cameraSerial);
    EXPECT_EQ(5, read.windowOffsetX);
    EXPECT_EQ(1, read.revert);
    EXPECT_EQ(2, read.maxWidth);
}

TEST(KdwGrevix, VersionTwoIsReadWhole) {
    tyx::test::CTempDir dir("kdw-grevix");
    // After the 419-byte header come the plane of the data type and then two float planes, whose
    // pixels take 4 bytes although the map's take 1. Here that is 2 + 8 + 8 bytes, 437 in all.
    std::string v2 =
        GrevixBytes(2, 2, 2, 1,
                    Plane(std::vector<std::uint8_t>{3, 1}) + Plane(std::vector<float>{1.5f, 2.5f}) +
                        Plane(std::vector<float>{-1.0f, 4.0f}));
    // Single header bytes are set by position: a flag at 26, a 16-bit word at 29 and 30 with the
    // low byte first, and texts at 35 and 291. The text at 291 has 128 bytes until the header ends
    // at 419.
    v2[26] = 7;
    v2[29] = 0x34;
    v2[30] = 0x12;
    // Ten characters are copied without a terminator. The zero bytes the header was filled with
    // end the text, which the string comparisons below depend on.
    std::memcpy(&v2[35], "first text", 10);
    std::memcpy(&v2[291], "third text", 10);
    WriteBytes(dir.file("v2.sbp"), v2);
    _kdwSGrevixNUCFile file;
    ASSERT_TRUE(_kdwLoadGrevixNUCFile(dir.file("v2.sbp").c_str(), &file));
    EXPECT_EQ(2, file.version);
    EXPECT_EQ(7, file.v2Flag1);
    EXPECT_EQ(0x1234, file.v2Word);
    EXPECT_STREQ("first text", file.v2Text1);
    EXPECT_STREQ("third text", file.v2Text3);
    EXPECT_EQ(3, static_cast<const std::uint8_t*>(file.data)[0]);
    EXPECT_EQ(2.5f, file.extraPlane1[1]);
    EXPECT_EQ(4.0f, file.extraPlane2[1]);
    // Written again it is the same file.
    ASSERT_TRUE(_kdwSaveGrevixNUCFile(dir.file("again.sbp").c_str(), &file));
    // Comparing whole files also covers header bytes and plane values that have no expectation of
    // their own above. The record must still hold its planes when it is saved, so it is finished
    // afterwards.
    EXPECT_EQ(v2, ReadBytes(dir.file("again.sbp")));
    _kdwSGrevixNUCFileFini(&file);

    // The conversion takes the bytes of the map only.
    WriteBytes(dir.file("s.scg"), GrevixBytes(1, 0, 2, 1, Plane(std::vector<float>{1.0f, 1.0f})));
    WriteBytes(dir.file("s.sco"), GrevixBytes(1, 1, 2, 1, Plane(std::vector<std::int16_t>{0, 0})));
    WriteBytes(dir.file("s.sbp"), v2);
    ASSERT_EQ(0u,
              kdwConvertGrevixNUCToCameraNUC(dir.file("s").c_str(), dir.file("s.nuc").c_str(), false, false));
    kdwSNUCInfo info;
    // The map's 3 and 1 become the flag bits, beside gain 1.0 = 0x3FFF and offset 0. The 1.5, 2.5
    // and other floats that follow the map leave no trace in the words.
    EXPECT_EQ((std::vector<std::uint32_t>{0x3FFF0003u, 0x3FFF0001u}), LoadTable(dir.file("s.nuc"), info));
}

TEST(KdwGrevix, LoaderRefusals) {
    tyx::test::CTempDir dir("kdw-grevix");
    const std::string bytes2 = Plane(std::vector<std::uint8_t>{1, 2});
    struct SCase {
        const char* name;
        std::string bytes;
    };
    // The short cases miss by little: 25 of 26 header bytes, 418 of 419, 7 of the 8 bytes of two
    // floats, and 14 of the 18 plane bytes of a version-2 map. The huge plane asks for 65535 x
    // 65535 x 4 = 17179344900 bytes, more than 32 bits can count, and is followed by 16.
    const std::vector<SCase> cases = {
        {"version 3", GrevixBytes(3, 2, 2, 1, bytes2)},
        {"version 0", GrevixBytes(0, 2, 2, 1, bytes2)},
        {"data type 3", GrevixBytes(1, 3, 2, 1, bytes2)},
        {"short header", GrevixBytes(1, 2, 2, 1, "").substr(0, 25)},
        {"short version-2 header", GrevixBytes(2, 2, 0, 0, "").substr(0, 418)},
        {"short plane", GrevixBytes(1, 0, 2, 1, std::string(7, '\0'))},
        {"version 2 without its extra planes", GrevixBytes(2, 2, 2, 1, bytes2 + std::string(12, '\0'))},
        {"huge plane", GrevixBytes(1, 0, 65535, 65535, std::string(16, '\0'))},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir.file("bad.sbp"), c.bytes);
        _kdwSGrevixNUCFile file;
        // The record starts with non-zero rubbish, so a null pointer afterwards proves that the
        // loader cleared it and did not merely leave it alone.
        std::memset(&file, 0x5A, sizeof file);
        EXPECT_FALSE(_kdwLoadGrevixNUCFile(dir.file("bad.sbp").c_str(), &file));
        EXPECT_EQ(nullptr, file.data);
        EXPECT_EQ(nullptr, file.extraPlane1);
    }
    _kdwSGrevixNUCFile file;
    std::memset(&file, 0x5A, sizeof file);
    EXPECT_FALSE(_kdwLoadGrevixNUCFile(dir.file("missing.sbp").c_str(), &file));
    // A file that cannot be opened differs from one that is refused: the record keeps what the
    // caller had in it, so its pointers mean nothing unless the caller set them before.
    EXPECT_EQ(0x5A, file.version) << "record untouched";
}

TEST(KdwGrevix, SetRefusals) {
    tyx::test::CTempDir dir("kdw-grevix");
    const std::string g = Plane(std::vector<float>{1, 1}), o = Plane(std::vector<std::int16_t>{0, 0}),
                      b = Plane(std::vector<std::uint8_t>{0, 0});
    struct SCase {
        const char* name;
        std::string scg, sco, sbp;
    };
    // Each case has a single fault, and the planes are at least as long as their own headers
    // require. The refusal thus comes from comparing the three files, not from a short plane: the
    // 2 x 2 offsets, for example, get o + o, which is four 16-bit values.
    const std::vector<SCase> cases = {
        {"map of data type 1", GrevixBytes(1, 0, 2, 1, g), GrevixBytes(1, 1, 2, 1, o),
         GrevixBytes(1, 1, 2, 1, o)},
        {"offsets of other height", GrevixBytes(1, 0, 2, 1, g), GrevixBytes(1, 1, 2, 2, o + o),
         GrevixBytes(1, 2, 2, 1, b)},
        {"map of other width", GrevixBytes(1, 0, 2, 1, g), GrevixBytes(1, 1, 2, 1, o),
         GrevixBytes(1, 2, 1, 1, b)},
        {"gains of data type 1", GrevixBytes(1, 1, 2, 1, o), GrevixBytes(1, 1, 2, 1, o),
         GrevixBytes(1, 2, 2, 1, b)},
        {"offsets of data type 0", GrevixBytes(1, 0, 2, 1, g), GrevixBytes(1, 0, 2, 1, g),
         GrevixBytes(1, 2, 2, 1, b)},
        {"missing map", GrevixBytes(1, 0, 2, 1, g), GrevixBytes(1, 1, 2, 1, o), ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The base is named after the case, so the map of an earlier case cannot stand in for the
        // one that is left out in "missing map".
        const std::string base = dir.file(c.name);
        WriteBytes(base + ".scg", c.scg);
        WriteBytes(base + ".sco", c.sco);
        if (!c.sbp.empty())
            WriteBytes(base + ".sbp", c.sbp);
        EXPECT_EQ(0xFFFFFFFFu,
                  kdwConvertGrevixNUCToCameraNUC(base.c_str(), (base + ".nuc").c_str(), false, false));
    }
    EXPECT_EQ(0xFFFFFFFFu, kdwConvertCameraNUCToGrevixNUC(dir.file("none").c_str(), dir.file("out").c_str()));
    EXPECT_EQ(0xFFFFFFFFu,
              kdwConvertGrevixNUCToCameraNUCEx(dir.file("none").c_str(), dir.file("o").c_str(), nullptr));
}

TEST(KdwGrevix, EmptySetWritesAHeaderOnly) {
    tyx::test::CTempDir dir("kdw-grevix");
    // With width 0 the planes have no bytes although the height is 3. Source and target may share
    // the base because the extensions differ.
    const std::string base = dir.file("e");
    WriteBytes(base + ".scg", GrevixBytes(1, 0, 0, 3, ""));
    WriteBytes(base + ".sco", GrevixBytes(1, 1, 0, 3, ""));
    WriteBytes(base + ".sbp", GrevixBytes(1, 2, 0, 3, ""));
    ASSERT_EQ(0u, kdwConvertGrevixNUCToCameraNUC(base.c_str(), base.c_str(), false, false));
    EXPECT_EQ("DATA\r\n", ReadBytes(base + ".nuc").substr(ReadBytes(base + ".nuc").size() - 6));
}

TEST(KdwGrevix, BadPixelMap) {
    tyx::test::CTempDir dir("kdw-grevix");
    struct SCase {
        const char* name;
        std::vector<std::uint16_t> xy;
        bool ok;
        std::string map; // the 4 x 2 bytes when written
    };
    // A pixel's byte is y * width + x, so (1, 1) is 1 * 4 + 1 = 5. Repeating (3, 1) leaves its
    // byte at 1 instead of counting it. (5, 0) would also give 5 and (4, 0) would give 4, both
    // inside the 8 bytes, so x has to be checked against the width and not just the index against
    // the size.
    const std::vector<SCase> cases = {
        {"(1, 1) is byte 5", {1, 1}, true, std::string("\0\0\0\0\0\1\0\0", 8)},
        {"corners", {0, 0, 3, 1, 3, 1}, true, std::string("\1\0\0\0\0\0\0\1", 8)},
        {"none", {}, true, std::string(8, '\0')},
        {"x past the row's end", {5, 0}, false, ""},
        {"x at the width", {4, 0}, false, ""},
        {"y at the height", {0, 2}, false, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        EXPECT_EQ(c.ok ? 0u : 0xFFFFFFFFu,
                  kdwSaveBplAsGrevixSbp(path.c_str(), 4, 2, c.xy.data(),
                                        static_cast<std::uint32_t>(c.xy.size() / 2)));
        // For a refused list the file must read back as an empty string, so neither a header nor a
        // partial map may be left behind.
        EXPECT_EQ(c.ok ? GrevixBytes(1, 2, 4, 2, c.map) : "", ReadBytes(path + ".sbp"));
    }
    // ".SBP" already there is kept.
    const std::uint16_t xy[] = {0, 0};
    ASSERT_EQ(0u, kdwSaveBplAsGrevixSbp(dir.file("kept.SBP").c_str(), 4, 2, xy, 1));
    // 26 header bytes and 4 x 2 map bytes make 34.
    EXPECT_EQ(34u, ReadBytes(dir.file("kept.SBP")).size());
}

TEST(KdwGrevix, PathsBeyondTheLimitFail) {
    tyx::test::CTempDir dir("kdw-grevix");
    // 507 characters fit with any extension; one more does not. Folders keep each name short.
    std::string folder = dir.path();
    // Each turn adds 201 characters while the result stays below 480. The folder then has at least
    // 279 characters, which leaves at most 227 for the last name.
    while (folder.size() + 201 < 480)
        folder += "/" + std::string(200, 'd');
    ASSERT_TRUE(std::filesystem::create_directories(folder));
    // 507 characters, a four-character extension and the terminating zero make 512 bytes. The 1
    // subtracted is the slash.
    const std::string fits = folder + "/" + std::string(507 - folder.size() - 1, 'p');
    const std::string over = fits + "q";
    const std::uint16_t xy[] = {0, 0};
    EXPECT_EQ(0u, kdwSaveBplAsGrevixSbp(fits.c_str(), 1, 1, xy, 1));
    EXPECT_EQ(0xFFFFFFFFu, kdwSaveBplAsGrevixSbp(over.c_str(), 1, 1, xy, 1));
    // The long path is tried as source and as target of both conversions, since each of the two
    // arguments is subject to the limit.
    EXPECT_EQ(0xFFFFFFFFu, kdwConvertCameraNUCToGrevixNUC(over.c_str(), fits.c_str()));
    EXPECT_EQ(0xFFFFFFFFu, kdwConvertCameraNUCToGrevixNUC(fits.c_str(), over.c_str()));
    EXPECT_EQ(0xFFFFFFFFu, kdwConvertGrevixNUCToCameraNUC(over.c_str(), fits.c_str(), false, false));
    EXPECT_EQ(0xFFFFFFFFu, kdwConvertGrevixNUCToCameraNUC(fits.c_str(), over.c_str(), false, false));
}

} // namespace

// Palettes: flattening, the built-in set, saved palettes load back identical, damaged files are
// refused.
#include "tyx/File.h"
#include "tyx/reduce/Palette.h"

#include <gtest/gtest.h>

namespace {

using tyx::CString;
using tyx::SRGB;
using tyx::reduce::CPalette;

// Indices 0 to 255 of the flattened array are the colour ramp; the special colours follow from
// index 256, so one array holds both.
TEST(ReducePalette, FlattenInterpolatesBetweenStopsAndAddsTheSpecialColours) {
    CPalette palette;
    SRGB colors[CPalette::kFlatColors];
    EXPECT_FALSE(palette.Flatten(colors)) << "no stops";
    ASSERT_TRUE(palette.AddStop(0, SRGB(0, 0, 0)));
    ASSERT_TRUE(palette.AddStop(100, SRGB(200, 100, 0)));
    ASSERT_TRUE(palette.AddStop(255, SRGB(200, 100, 255)));
    EXPECT_FALSE(palette.AddStop(10, SRGB())) << "positions do not go back";
    // 256 lies ahead of the last stop at 255, so it is the upper limit of the position that
    // refuses it, not the order.
    EXPECT_FALSE(palette.AddStop(256, SRGB()));
    // Packed colours keep red in the lowest byte: 0x123456 comes out at index 259 as red 0x56,
    // green 0x34, blue 0x12.
    palette.SetSpecialColor("badPixel", 0x123456);
    ASSERT_TRUE(palette.Flatten(colors));
    EXPECT_EQ(colors[0], SRGB(0, 0, 0));
    // Index 50 is halfway between the stops at 0 and 100, which gives 200 * 50 / 100 = 100 for red
    // and 100 * 50 / 100 = 50 for green.
    EXPECT_EQ(colors[50], SRGB(100, 50, 0));
    EXPECT_EQ(colors[100], SRGB(200, 100, 0));
    EXPECT_EQ(colors[255], SRGB(200, 100, 255));
    EXPECT_EQ(colors[256], SRGB(0, 0, 255)) << "default below the segmentation range";
    EXPECT_EQ(colors[257], SRGB(255, 0, 0)) << "default above it";
    EXPECT_EQ(colors[259], SRGB(0x56, 0x34, 0x12));
}

// A built-in palette is found by its name even when the first argument of LoadPalette is null. The
// name must also equal the "title" tag, so renaming a palette means changing both.
TEST(ReducePalette, BuiltInPalettesFlattenAndGrayscaleIsARamp) {
    tyx::TArray<CString> names;
    CPalette::GetBuiltInNames(names);
    ASSERT_GE(names.size(), 4u);
    for (const CString& name : names) {
        SCOPED_TRACE(name.c_str());
        SRGB colors[CPalette::kFlatColors];
        EXPECT_TRUE(tyx::reduce::LoadPalette(nullptr, name, colors));
        CPalette palette;
        ASSERT_TRUE(CPalette::GetBuiltIn(name, palette));
        CString title;
        EXPECT_TRUE(palette.GetTag("title", title));
        EXPECT_EQ(title, name);
    }
    SRGB gray[CPalette::kFlatColors];
    ASSERT_TRUE(tyx::reduce::LoadPalette(nullptr, "grayscale", gray));
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(gray[i], SRGB(std::uint8_t(i), std::uint8_t(i), std::uint8_t(i))) << i;
    SRGB colors[CPalette::kFlatColors];
    // A name that is neither built in nor loadable answers false.
    EXPECT_FALSE(tyx::reduce::LoadPalette(nullptr, "/no/such/palette.pal", colors));
}

// The palette carries the values hardest to store as text: separators inside a tag, an empty tag,
// and a special palette without colours.
TEST(ReducePalette, SavedPaletteLoadsBackIdentical) {
    CPalette palette;
    ASSERT_TRUE(CPalette::GetBuiltIn("Iron", palette));
    palette.AddStop(255, SRGB(1, 2, 3));
    // Tags are stored as name=value lines with backslash escapes, so an equals sign, a backslash
    // and a line break in the value must not be taken for syntax when read back.
    palette.SetTag("title", "My = iron\\ with\nbreak");
    palette.SetTag("author", "");
    palette.SetSpecialColor("imageROI", 0x808080);
    const SRGB roi[] = {SRGB(255, 0, 0), SRGB(0, 255, 0), SRGB(0, 0, 255)};
    palette.SetSpecialPalette("roi", roi, 3);
    // A null pointer goes with a count of 0. The entry must still be kept, because further down
    // its size is asked for and must be found.
    palette.SetSpecialPalette("empty", nullptr, 0);

    tyx::TSharedPtr<tyx::CMemFile> file = tyx::CMemFile::Create();
    ASSERT_TRUE(palette.Save(tyx::TSharedPtr<tyx::IFile>(file)));
    // Saving moved the file position, so it goes back to the start before the load.
    file->Seek(0, tyx::SEEK_FROM_BEGIN);
    CPalette loaded;
    ASSERT_TRUE(loaded.Load(tyx::TSharedPtr<tyx::IFile>(file)));
    EXPECT_TRUE(loaded == palette);
    SRGB a[CPalette::kFlatColors], b[CPalette::kFlatColors];
    ASSERT_TRUE(palette.Flatten(a));
    ASSERT_TRUE(loaded.Flatten(b));
    for (unsigned i = 0; i < CPalette::kFlatColors; ++i)
        EXPECT_EQ(a[i], b[i]) << i;

    CString title;
    // The tag was set as "title"; looking it up as "TITLE" shows that tag names ignore case.
    ASSERT_TRUE(loaded.GetTag("TITLE", title));
    EXPECT_EQ(title, CString("My = iron\\ with\nbreak"));
    std::uint32_t color = 0;
    EXPECT_TRUE(loaded.GetSpecialColor("imageROI", color));
    EXPECT_EQ(color, 0x808080u);
    // The count works both ways: the room in the array going in, the number of colours delivered
    // coming out. With room for 2 of the 3 saved colours it stays 2.
    unsigned int count = 2;
    SRGB got[3];
    ASSERT_TRUE(loaded.GetSpecialPalette("roi", got, count));
    EXPECT_EQ(count, 2u) << "only the room given";
    EXPECT_EQ(got[1], SRGB(0, 255, 0));
    // An existing but empty palette answers true with a count of 0, which is not the same as a
    // name that is absent.
    ASSERT_TRUE(loaded.GetSpecialPaletteSize("empty", count));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(loaded.HasSpecialPalette("none"));
}

TEST(ReducePalette, DamagedPaletteFilesAnswerFalseAndLeaveThePalette) {
    // From the fourth entry on the header is the accepted one, so the refusal must come from the
    // lines after it. The "list" entry has two numbers, which do not make up a whole colour, and
    // the "tag" entry without an equals sign has no value.
    const char* const damaged[] = {
        "",
        "tyx-palette 2\nstop 0 0 0 0\n",
        "tyx-palettes 1\nstop 0 0 0 0\n",
        "tyx-palette 1\n",                 // no stop
        "tyx-palette 1\nstop 0 0 0\n",     // short stop
        "tyx-palette 1\nstop 0 0 0 256\n", // colour out of range
        "tyx-palette 1\nstop -1 0 0 0\n",  // position out of range
        "tyx-palette 1\nstop nan 0 0 0\n",
        "tyx-palette 1\nstop 9 0 0 0\nstop 3 0 0 0\n", // positions going back
        "tyx-palette 1\nstop 0 0 0 0\nlist roi 1 2\n",
        "tyx-palette 1\nstop 0 0 0 0\nspecial 1 2 3\n",
        "tyx-palette 1\nstop 0 0 0 0\ntag title\n",
        "tyx-palette 1\nstop 0 0 0 0\ntag t=bad\\q\n",
        "tyx-palette 1\nstop 0 0 0 0\nramp 1\n",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        CPalette palette;
        // Starting from a filled palette makes a half-finished load visible: a loader that changed
        // stops before it met the bad line would fail the comparison below.
        ASSERT_TRUE(CPalette::GetBuiltIn("Rainbow", palette));
        const CPalette before = palette;
        EXPECT_FALSE(palette.LoadFromString(CString(text)));
        EXPECT_TRUE(palette == before);
    }
    CPalette palette;
    // Comments, blank lines and a carriage return before the line break are accepted, and a single
    // stop is enough.
    EXPECT_TRUE(palette.LoadFromString("tyx-palette 1\n# comment\n\nstop 0 1 2 3\r\n"));
}

} // namespace

// The binary layout: a 768-byte table, optionally followed by the extension.
namespace binary {

// Appends the number with its lowest byte first: 256 becomes the bytes 00 01 00 00.
void u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
// Takes 0xRRGGBB and writes red first; the casts drop the higher bits. This is the reverse of the
// packed special colours, which hold red in the lowest byte.
void rgb(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}
// Builds one named entry: total length, name length, name, body. The total includes its own four
// bytes, so "imageROI" with a three-byte colour gives 4 + 4 + 8 + 3 = 19.
std::string counted(const std::string& name, const std::string& body) {
    std::string payload;
    u32(payload, static_cast<std::uint32_t>(name.size()));
    payload += name;
    payload += body;
    std::string out;
    u32(out, static_cast<std::uint32_t>(4 + payload.size()));
    return out + payload;
}
std::string table() {
    std::string out;
    // Each channel follows its own rule, so swapped channels or shifted entries show up: entry 100
    // is (100, 155, 50).
    for (int i = 0; i < 256; ++i)
        rgb(out, std::uint32_t(i) << 16 | std::uint32_t(255 - i) << 8 | std::uint32_t(i / 2));
    return out;
}
// Writes a flag byte and two key points of 4 + 3 bytes, 19 bytes in all, then the marker and the
// named colours, lists and tags. The damage cases address bytes by these offsets, so a change of
// order or size here must be carried over to them.
std::string extension() {
    std::string out = "\x01";
    u32(out, 2);
    u32(out, 0);
    rgb(out, 0x00FF00);
    u32(out, 255);
    rgb(out, 0xFF007F);
    out += "_XMRPAL_";
    out += '\x01';
    // Appended as a single character, because a zero byte inside a plain string literal would end
    // the string there.
    out += '\0';
    u32(out, 2);
    std::string c;
    rgb(c, 0x808080);
    out += counted("imageROI", c);
    c.clear();
    rgb(c, 0xC80000);
    out += counted("above", c);
    u32(out, 1);
    // A list body starts with its number of colours, while a tag body starts with the length of
    // its text, here 6 for "Fusion".
    std::string list;
    u32(list, 2);
    rgb(list, 0xFF0000);
    rgb(list, 0x0000FF);
    out += counted("roi", list);
    u32(out, 1);
    std::string tag;
    u32(tag, 6);
    tag += "Fusion";
    out += counted("title", tag);
    return out;
}

} // namespace binary

TEST(ReducePalette, BinaryTableLoadsExactlyWithItsExtension) {
    const std::string bytes = binary::table();
    CPalette plain;
    ASSERT_TRUE(plain.LoadFromBytes(bytes.data(), bytes.size()));
    SRGB colors[CPalette::kFlatColors];
    ASSERT_TRUE(plain.Flatten(colors));
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(colors[i], SRGB(std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i / 2))) << i;
    CString title;
    EXPECT_FALSE(plain.GetTag("title", title));

    const std::string extended = bytes + binary::extension();
    CPalette palette;
    ASSERT_TRUE(palette.LoadFromBytes(extended.data(), extended.size()));
    ASSERT_TRUE(palette.Flatten(colors));
    EXPECT_EQ(colors[100], SRGB(100, 155, 50));
    ASSERT_TRUE(palette.GetTag("title", title));
    EXPECT_EQ(title, CString("Fusion"));
    std::uint32_t color = 0;
    ASSERT_TRUE(palette.GetSpecialColor("above", color));
    // The file holds the bytes C8 00 00, red first; the getter returns the packed form, so the
    // loader has to turn the order round.
    EXPECT_EQ(color, 0x0000C8u) << "red in the lowest byte";
    SRGB roi[4];
    unsigned int count = 4;
    ASSERT_TRUE(palette.GetSpecialPalette("roi", roi, count));
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(roi[1], SRGB(0, 0, 255));
}

// LoadFromBytes tells the two layouts apart by content. This text is far shorter than the 768-byte
// table, yet it must not be refused as a short one.
TEST(ReducePalette, TextLayoutStillLoadsThroughTheBytes) {
    const std::string text = "tyx-palette 1\ntag title=Mine\nstop 0 1 2 3\n";
    CPalette palette;
    ASSERT_TRUE(palette.LoadFromBytes(text.data(), text.size()));
    CString title;
    ASSERT_TRUE(palette.GetTag("title", title));
    EXPECT_EQ(title, CString("Mine"));
}

TEST(ReducePalette, DamagedBinaryPaletteIsRefusedAndLeavesThePaletteUnchanged) {
    const std::string table = binary::table();
    const std::string good = table + binary::extension();
    // Overwrites bytes in place and keeps the length, so the offsets of everything behind the
    // change stay valid and one field at a time is wrong.
    auto with = [&](std::size_t at, const std::string& replacement) {
        std::string s = good;
        s.replace(at, replacement.size(), replacement);
        return s;
    };
    // The marker sits at 768 + 19 = 787. After its 8 bytes come two single bytes, the colour count
    // at +10 and the length of the first entry at +14.
    const std::size_t marker = good.find("_XMRPAL_");
    std::string hugeCount;
    binary::u32(hugeCount, 0x7FFFFFFF);
    std::string badIndex;
    binary::u32(badIndex, 256);
    // The cut at table size + 9 falls after flag, count and first index, just before that point's
    // colour. Index 256 is one past the last table entry, and the length 0x15 claims 21 bytes for
    // an entry of 19.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"short table", table.substr(0, 767)},
        {"cut in the key points", good.substr(0, table.size() + 9)},
        {"cut in the named colours", good.substr(0, marker + 20)},
        {"cut before the tags end", good.substr(0, good.size() - 1)},
        {"a byte too many", good + '\0'},
        {"unknown key-point flag", with(table.size(), "\x02")},
        {"key-point count past the end", with(table.size() + 1, hugeCount)},
        {"key-point index past the table", with(table.size() + 5, badIndex)},
        {"wrong marker", with(marker, "_XMRPAX_")},
        {"unknown version", with(marker + 8, "\x02")},
        {"colour count past the end", with(marker + 10, hugeCount)},
        {"entry length not its size", with(marker + 14, "\x15")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPalette palette;
        ASSERT_TRUE(CPalette::GetBuiltIn("Iron", palette));
        const CPalette before = palette;
        EXPECT_FALSE(palette.LoadFromBytes(c.bytes.data(), c.bytes.size()));
        EXPECT_TRUE(palette == before);
    }
}

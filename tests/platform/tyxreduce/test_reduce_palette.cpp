// Palettes: flattening, the built-in set, saved palettes load back identical, damaged files are
// refused.
#include "tyx/File.h"
#include "tyx/reduce/Palette.h"

#include <gtest/gtest.h>

namespace {

using tyx::CString;
using tyx::SRGB;
using tyx::reduce::CPalette;

TEST(ReducePalette, FlattenInterpolatesBetweenStopsAndAddsTheSpecialColours) {
    CPalette palette;
    SRGB colors[CPalette::kFlatColors];
    EXPECT_FALSE(palette.Flatten(colors)) << "no stops";
    ASSERT_TRUE(palette.AddStop(0, SRGB(0, 0, 0)));
    ASSERT_TRUE(palette.AddStop(100, SRGB(200, 100, 0)));
    ASSERT_TRUE(palette.AddStop(255, SRGB(200, 100, 255)));
    EXPECT_FALSE(palette.AddStop(10, SRGB())) << "positions do not go back";
    EXPECT_FALSE(palette.AddStop(256, SRGB()));
    palette.SetSpecialColor("badPixel", 0x123456);
    ASSERT_TRUE(palette.Flatten(colors));
    EXPECT_EQ(colors[0], SRGB(0, 0, 0));
    EXPECT_EQ(colors[50], SRGB(100, 50, 0));
    EXPECT_EQ(colors[100], SRGB(200, 100, 0));
    EXPECT_EQ(colors[255], SRGB(200, 100, 255));
    EXPECT_EQ(colors[256], SRGB(0, 0, 255)) << "default below the segmentation range";
    EXPECT_EQ(colors[257], SRGB(255, 0, 0)) << "default above it";
    EXPECT_EQ(colors[259], SRGB(0x56, 0x34, 0x12));
}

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
    EXPECT_FALSE(tyx::reduce::LoadPalette(nullptr, "/no/such/palette.pal", colors));
}

TEST(ReducePalette, SavedPaletteLoadsBackIdentical) {
    CPalette palette;
    ASSERT_TRUE(CPalette::GetBuiltIn("Iron", palette));
    palette.AddStop(255, SRGB(1, 2, 3));
    palette.SetTag("title", "My = iron\\ with\nbreak");
    palette.SetTag("author", "");
    palette.SetSpecialColor("imageROI", 0x808080);
    const SRGB roi[] = {SRGB(255, 0, 0), SRGB(0, 255, 0), SRGB(0, 0, 255)};
    palette.SetSpecialPalette("roi", roi, 3);
    palette.SetSpecialPalette("empty", nullptr, 0);

    tyx::TSharedPtr<tyx::CMemFile> file = tyx::CMemFile::Create();
    ASSERT_TRUE(palette.Save(tyx::TSharedPtr<tyx::IFile>(file)));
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
    ASSERT_TRUE(loaded.GetTag("TITLE", title));
    EXPECT_EQ(title, CString("My = iron\\ with\nbreak"));
    std::uint32_t color = 0;
    EXPECT_TRUE(loaded.GetSpecialColor("imageROI", color));
    EXPECT_EQ(color, 0x808080u);
    unsigned int count = 2;
    SRGB got[3];
    ASSERT_TRUE(loaded.GetSpecialPalette("roi", got, count));
    EXPECT_EQ(count, 2u) << "only the room given";
    EXPECT_EQ(got[1], SRGB(0, 255, 0));
    ASSERT_TRUE(loaded.GetSpecialPaletteSize("empty", count));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(loaded.HasSpecialPalette("none"));
}

TEST(ReducePalette, DamagedPaletteFilesAnswerFalseAndLeaveThePalette) {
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
        ASSERT_TRUE(CPalette::GetBuiltIn("Rainbow", palette));
        const CPalette before = palette;
        EXPECT_FALSE(palette.LoadFromString(CString(text)));
        EXPECT_TRUE(palette == before);
    }
    CPalette palette;
    EXPECT_TRUE(palette.LoadFromString("tyx-palette 1\n# comment\n\nstop 0 1 2 3\r\n"));
}

} // namespace

// The image renderer: the colour precedence of one pixel, the palette, the size check, RGB
// frames, isotherm masks of their own strides and sizes, and bad-pixel tables.
#include "RendererFixture.h"

#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tyx;
using namespace tyx::ir;
using tyx::ir::test::SOwnedBitmap;
using tyx::ir::test::SRendererFixture;

namespace {

struct SColor {
    int r, g, b;
};

::testing::AssertionResult PixelIs(const std::uint8_t* p, SColor c) {
    if (p[0] == c.r && p[1] == c.g && p[2] == c.b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2])
                                         << ") instead of (" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The renderer's default palette, with entry 255 moved off white so that the bad-pixel colour is
// seen to come from the palette.
std::vector<SRGB> TestPalette() {
    std::vector<SRGB> p(kPaletteSize);
    for (unsigned i = 0; i < 256; ++i)
        p[i] = SRGB(std::uint8_t(i), std::uint8_t(i), std::uint8_t(i));
    p[255] = SRGB(7, 8, 9);
    p[256] = SRGB(0, 0, 255);
    p[257] = SRGB(255, 0, 0);
    p[258] = SRGB(0, 0, 128);
    p[259] = SRGB(128, 0, 0);
    p[260] = SRGB(128, 0, 128);
    return p;
}

} // namespace

TEST(GetPixelColor, PrecedenceTable) {
    // Start colour (100, 50, 200); isotherm A (10, 20, 30) earlier in the list, B (200, 210, 220)
    // later; two bad-pixel tables.
    struct {
        const char* name;
        std::uint8_t status;
        bool isoA, isoB;
        bool badFirst, badSecond;
        bool showSaturation, showBad;
        SColor expected;
    } const cases[] = {
        {"plain", 0x00, false, false, false, false, true, true, {100, 50, 200}},
        {"bits 5-7 are not read", 0xE0, false, false, false, false, true, true, {100, 50, 200}},
        {"bits 2+0, saturation on: entry 259 only",
         0x05,
         false,
         false,
         false,
         false,
         true,
         false,
         {114, 25, 100}},
        {"bits 2+0, saturation off: no tint", 0x05, false, false, false, false, false, false, {100, 50, 200}},
        {"bits 2+0+4, saturation off: entry 256",
         0x15,
         false,
         false,
         false,
         false,
         false,
         false,
         {50, 25, 227}},
        {"bit 1: entry 258", 0x02, false, false, false, false, true, false, {50, 25, 164}},
        {"bits 1+0: entry 258 only", 0x03, false, false, false, false, true, false, {50, 25, 164}},
        {"bit 0: entry 260", 0x01, false, false, false, false, true, false, {114, 25, 164}},
        {"bits 3+4: entry 256 only", 0x18, false, false, false, false, true, false, {50, 25, 227}},
        {"bit 3: entry 257", 0x08, false, false, false, false, true, false, {177, 25, 100}},
        {"bit 2 then bit 3", 0x0C, false, false, false, false, true, false, {184, 12, 50}},
        {"isotherm", 0x00, true, false, false, false, true, false, {10, 20, 30}},
        {"overlapping isotherms: later wins", 0x00, true, true, false, false, true, false, {200, 210, 220}},
        {"isotherm with bit 4", 0x10, true, false, false, false, true, false, {5, 10, 142}},
        {"isotherm with bits 2 and 4", 0x14, true, false, false, false, true, false, {34, 5, 135}},
        {"bad pixel", 0x00, false, false, true, false, true, true, {7, 8, 9}},
        {"bad pixel inside isotherm with tints: entry 255 only",
         0x1F,
         true,
         true,
         true,
         false,
         true,
         true,
         {7, 8, 9}},
        {"bad pixel in the second table", 0x00, false, false, false, true, true, true, {7, 8, 9}},
        {"bad pixel not shown", 0x00, true, false, true, true, true, false, {10, 20, 30}},
    };
    const std::vector<SRGB> palette = TestPalette();
    for (const auto& c : cases) {
        // Pixel 1 of a two-pixel frame, so that a read of the wrong index shows.
        unsigned char status[2] = {0x1F, c.status};
        unsigned char maskA[2] = {1, c.isoA ? std::uint8_t(1) : std::uint8_t(0)};
        unsigned char maskB[2] = {1, c.isoB ? std::uint8_t(1) : std::uint8_t(0)};
        unsigned char badA[2] = {1, c.badFirst ? std::uint8_t(1) : std::uint8_t(0)};
        unsigned char badB[2] = {1, c.badSecond ? std::uint8_t(1) : std::uint8_t(0)};
        SIsoHlpr isos[2];
        isos[0].mask = maskA;
        isos[0].color[0] = 10, isos[0].color[1] = 20, isos[0].color[2] = 30;
        isos[1].mask = maskB;
        isos[1].color[0] = 200, isos[1].color[1] = 210, isos[1].color[2] = 220;
        unsigned char* tables[2] = {badA, badB};
        unsigned char r = 100, g = 50, b = 200;
        GetPixelColor(status, 1, palette.data(), isos, 2, 1, r, g, b, tables, 2, c.showSaturation, c.showBad);
        const std::uint8_t out[3] = {r, g, b};
        EXPECT_TRUE(PixelIs(out, c.expected)) << c.name;
    }
}

TEST(GetPixelColor, NoStatusBufferGivesNoTint) {
    const std::vector<SRGB> palette = TestPalette();
    unsigned char r = 1, g = 2, b = 3;
    GetPixelColor(nullptr, 0, palette.data(), nullptr, 0, 0, r, g, b, nullptr, 0, true, true);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 2);
    EXPECT_EQ(b, 3);
}

TEST(ImageRenderer, Clamp) {
    struct {
        int value, low, high, expected;
    } const cases[] = {
        {5, 0, 10, 5}, {-3, 0, 10, 0}, {11, 0, 10, 10}, {-200, -128, 127, -128}, {0, 16, 235, 16}};
    for (const auto& c : cases)
        EXPECT_EQ(tyx::ir::clamp(c.value, c.low, c.high), c.expected) << c.value;
}

TEST(ImageRenderer, WrongSizeLeavesBitmapUntouched) {
    struct {
        int dw, dh;
    } const cases[] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    for (const auto& c : cases) {
        SRendererFixture f(8, 6);
        SOwnedBitmap out(8 + c.dw, 6 + c.dh, 0xCD);
        EXPECT_FALSE(f.renderer.Render(out.bitmap)) << c.dw << " " << c.dh;
        for (std::size_t i = 0; i < std::size_t(out.bitmap.stride) * out.bitmap.height; ++i)
            ASSERT_EQ(out.bitmap.pixels[i], 0xCD) << "byte " << i;
    }
    // A bitmap that is not 24 bits is refused the same way.
    SRendererFixture f(8, 6);
    SBitmap grey;
    InitBitmap(grey);
    ASSERT_TRUE(CreateBitmap(grey, 8, 6, 8));
    EXPECT_FALSE(f.renderer.Render(grey));
    DestroyBitmap(grey);
}

TEST(ImageRenderer, DefaultPaletteIsGreyRamp) {
    SRendererFixture f(16, 16);
    f.SetIndexes([](std::uint32_t x, std::uint32_t y) { return std::uint8_t(y * 16 + x); });
    SOwnedBitmap out(16, 16);
    ASSERT_TRUE(f.renderer.Render(out.bitmap));
    for (std::uint32_t y = 0; y < 16; ++y)
        for (std::uint32_t x = 0; x < 16; ++x) {
            const int i = int(y * 16 + x);
            ASSERT_TRUE(PixelIs(out.at(x, y), {i, i, i})) << i;
        }
}

TEST(ImageRenderer, RgbFramesShowTheirChannels) {
    struct {
        EDataType type;
        EScaleMode mode;
        SColor expected; // of the pixel with channels 10, 20, 30 (RGB48: high bytes)
    } const cases[] = {
        {RGB24, SCALE_RED, {10, 0, 0}},   {RGB24, SCALE_GREEN, {0, 20, 0}}, {RGB24, SCALE_BLUE, {0, 0, 30}},
        {RGB24, SCALE_RGB, {10, 20, 30}}, {RGB48, SCALE_RED, {10, 0, 0}},   {RGB48, SCALE_GREEN, {0, 20, 0}},
        {RGB48, SCALE_BLUE, {0, 0, 30}},  {RGB48, SCALE_RGB, {10, 20, 30}},
    };
    for (const auto& c : cases) {
        SRendererFixture f(4, 3, c.type);
        f.scale.setScaleMode(c.mode);
        auto* raw = static_cast<std::uint8_t*>(f.image.original.data);
        ASSERT_NE(raw, nullptr);
        for (std::uint32_t i = 0; i < 12; ++i) {
            if (c.type == RGB24) {
                raw[i * 3] = 10, raw[i * 3 + 1] = 20, raw[i * 3 + 2] = 30;
            } else {
                // Little-endian 16-bit channels with low bytes that must not show.
                const std::uint8_t px[6] = {0xEE, 10, 0xEE, 20, 0xEE, 30};
                std::memcpy(raw + i * 6, px, 6);
            }
        }
        f.image.status[5] = 0x10; // below the segmentation window: entry 256 (0, 0, 255)
        // A fusion mode with a visual image that would make the working size larger: an RGB
        // frame in a channel mode takes no fusion and keeps the frame size.
        f.renderer.setVbqFusionMode(VBQ_FUSION_DIGITAL_IMAGE);
        f.AddVisual(40, 30, [](std::uint32_t, std::uint32_t, std::uint8_t* p) { p[0] = p[1] = p[2] = 99; });
        f.AddFusion();
        EXPECT_EQ(f.renderer.renderedSize(), SSize(4, 3));
        SOwnedBitmap out(4, 3);
        ASSERT_TRUE(f.renderer.Render(out.bitmap));
        for (std::uint32_t i = 0; i < 12; ++i) {
            SColor e = c.expected;
            if (i == 5)
                e = {e.r >> 1, e.g >> 1, (e.b + 255) >> 1};
            EXPECT_TRUE(PixelIs(out.at(i % 4, i / 4), e))
                << "type " << c.type << " mode " << c.mode << " pixel " << i;
        }
    }
}

TEST(ImageRenderer, PaletteOperations) {
    SRendererFixture f(2, 1);
    std::vector<SRGB> colours(kPaletteSize);
    for (unsigned i = 0; i < kPaletteSize; ++i)
        colours[i] = SRGB(std::uint8_t(i * 7), std::uint8_t(i * 3), std::uint8_t(255 - i % 256));
    f.renderer.SetPalette(colours.data());
    for (unsigned i = 0; i < kPaletteSize; ++i)
        ASSERT_EQ(f.renderer.palette()[i], colours[i]) << i;

    // Inverting swaps i with 255 - i; twice restores; the tints never move.
    f.renderer.InvertPalette();
    for (unsigned i = 0; i < 256; ++i)
        ASSERT_EQ(f.renderer.palette()[i], colours[255 - i]) << i;
    for (unsigned i = 256; i < kPaletteSize; ++i)
        ASSERT_EQ(f.renderer.palette()[i], colours[i]) << i;
    f.renderer.InvertPalette();
    for (unsigned i = 0; i < kPaletteSize; ++i)
        ASSERT_EQ(f.renderer.palette()[i], colours[i]) << i;

    // Three arrays set entries 0 to 255; any null array gives the grey ramp; tints stay.
    unsigned char red[256], green[256], blue[256];
    for (unsigned i = 0; i < 256; ++i)
        red[i] = std::uint8_t(i), green[i] = std::uint8_t(255 - i), blue[i] = 42;
    struct {
        const unsigned char *r, *g, *b;
        bool grey;
    } const cases[] = {{red, green, blue, false},
                       {red, nullptr, blue, true},
                       {nullptr, green, blue, true},
                       {red, green, nullptr, true}};
    for (const auto& c : cases) {
        f.renderer.SetPalette(colours.data());
        f.renderer.SetPalette(c.r, c.g, c.b);
        for (unsigned i = 0; i < 256; ++i) {
            const SRGB want = c.grey ? SRGB(std::uint8_t(i), std::uint8_t(i), std::uint8_t(i))
                                     : SRGB(red[i], green[i], blue[i]);
            ASSERT_EQ(f.renderer.palette()[i], want) << i;
        }
        for (unsigned i = 256; i < kPaletteSize; ++i)
            ASSERT_EQ(f.renderer.palette()[i], colours[i]) << i;
    }

    // A palette that cannot be found leaves the palette as it was.
    f.renderer.SetPalette(colours.data());
    EXPECT_FALSE(f.renderer.LoadPalette(nullptr, CString("/nonexistent/palette-that-is-not-there.pal")));
    for (unsigned i = 0; i < kPaletteSize; ++i)
        ASSERT_EQ(f.renderer.palette()[i], colours[i]) << i;
}

TEST(ImageRenderer, DefaultsAndSettings) {
    SRendererFixture f(2, 1);
    EXPECT_TRUE(f.renderer.showSaturationColors());
    EXPECT_FALSE(f.renderer.showBadPixels());
    EXPECT_EQ(f.renderer.vbqFusionMode(), VBQ_FUSION_NONE);
    EXPECT_EQ(f.renderer.vbqFusionBlend(), 0.5);
    EXPECT_EQ(f.renderer.vbqFusionHcfAlpha(), 2.0);
    EXPECT_FALSE(f.renderer.vbqFusionPip().has_value());
    const SRGB tints[] = {SRGB(0, 0, 255), SRGB(255, 0, 0), SRGB(0, 0, 128), SRGB(128, 0, 0),
                          SRGB(128, 0, 128)};
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(f.renderer.palette()[256 + i], tints[i]) << i;
    f.renderer.setVbqFusionPip(SRect(1, 2, 3, 4));
    ASSERT_TRUE(f.renderer.vbqFusionPip().has_value());
    EXPECT_EQ(f.renderer.vbqFusionPip().value(), SRect(1, 2, 3, 4));
}

// Isotherm masks are addressed each by its own stride; masks that do not hold the frame are
// left out rather than read past their end.
TEST(ImageRenderer, IsothermMasksUseTheirOwnStrides) {
    const std::uint32_t w = 4, h = 3;
    struct SIso {
        std::uint32_t stride;
        std::int32_t maskHeight; // rows the mask holds
        std::uint32_t x, y;      // the one covered pixel
        std::uint32_t color;
    };
    struct {
        const char* name;
        std::vector<SIso> isos;
        std::uint32_t x, y;
        SColor expected;
    } const cases[] = {
        {"wide stride first", {{8, 3, 1, 2, 0x0000FF}, {4, 3, 3, 1, 0x00FF00}}, 1, 2, {255, 0, 0}},
        {"narrow stride last", {{8, 3, 1, 2, 0x0000FF}, {4, 3, 3, 1, 0x00FF00}}, 3, 1, {0, 255, 0}},
        {"wide stride last", {{4, 3, 3, 1, 0x00FF00}, {6, 3, 2, 2, 0xFF0000}}, 2, 2, {0, 0, 255}},
        {"uncovered pixel", {{4, 3, 3, 1, 0x00FF00}, {6, 3, 2, 2, 0xFF0000}}, 0, 0, {5, 5, 5}},
        {"mask too short is left out", {{4, 2, 1, 1, 0x00FF00}}, 1, 1, {5, 5, 5}},
        {"stride narrower than frame is left out", {{3, 4, 1, 1, 0x00FF00}}, 1, 1, {5, 5, 5}},
    };
    for (const auto& c : cases) {
        SRendererFixture f{std::uint16_t(w), std::uint16_t(h)};
        f.SetIndexes([](std::uint32_t, std::uint32_t) { return std::uint8_t(5); });
        for (const SIso& iso : c.isos) {
            auto roi = reduce::SRoiPtr(new reduce::SRoi());
            roi->type = reduce::ROI_ISOTHERM;
            ASSERT_TRUE(f.rois.add(roi));
            roi->color = iso.color;
            // The mask exactly as large as its rows need, so that a read past it shows under
            // the address sanitizer.
            roi->bitmaskStorage.clear();
            roi->bitmaskStorage.resize(std::size_t(iso.maskHeight - 1) * iso.stride +
                                       std::min(iso.stride, w));
            roi->bitmask = roi->bitmaskStorage.data();
            roi->bitmaskStride = iso.stride;
            roi->bitmaskWidth = std::int32_t(std::min(iso.stride, w));
            roi->bitmaskHeight = iso.maskHeight;
            if (iso.y < std::uint32_t(iso.maskHeight))
                roi->bitmask[iso.y * iso.stride + iso.x] = 1;
        }
        SOwnedBitmap out(w, h);
        ASSERT_TRUE(f.renderer.Render(out.bitmap)) << c.name;
        EXPECT_TRUE(PixelIs(out.at(c.x, c.y), c.expected)) << c.name;
        // Every pixel but the covered ones keeps its palette colour.
        int covered = 0;
        for (std::uint32_t y = 0; y < h; ++y)
            for (std::uint32_t x = 0; x < w; ++x)
                covered += !PixelIs(out.at(x, y), {5, 5, 5});
        int expectedCovered = 0;
        for (const SIso& iso : c.isos)
            expectedCovered += iso.stride >= w && iso.maskHeight >= std::int32_t(h);
        EXPECT_EQ(covered, expectedCovered) << c.name;
    }
}

TEST(ImageRenderer, BadPixelsFromPresentPresets) {
    struct {
        const char* name;
        bool sourceInfo;
        bool present;
        bool show;
        bool marked;
    } const cases[] = {
        {"shown", true, true, true, true},
        {"switched off", true, true, false, false},
        {"preset not present", true, false, true, false},
        {"no source information", false, true, true, false},
    };
    for (const auto& c : cases) {
        SRendererFixture f(4, 2);
        f.SetIndexes([](std::uint32_t x, std::uint32_t) { return std::uint8_t(x * 10); });
        f.image.preset = 2;
        if (c.sourceInfo)
            f.image.reduceObjects.GetSourceInfo(true)->presetInfo[2].available = c.present;
        auto correction = f.image.reduceObjects.GetCorrection(2, true);
        ASSERT_TRUE(correction->Create(4, 2, 2, reduce::CCorrectionReduceObject::TableBadPixels));
        correction->badPixelTable[5] = 1; // (1, 1)
        f.renderer.setShowBadPixels(c.show);
        SOwnedBitmap out(4, 2);
        ASSERT_TRUE(f.renderer.Render(out.bitmap));
        EXPECT_TRUE(PixelIs(out.at(1, 1), c.marked ? SColor{255, 255, 255} : SColor{10, 10, 10})) << c.name;
        EXPECT_TRUE(PixelIs(out.at(2, 1), {20, 20, 20})) << c.name;
    }
}

TEST(ImageRenderer, RenderedSize) {
    struct {
        const char* name;
        EVbqFusionMode mode;
        std::uint32_t visualW, visualH; // 0: no visual image
        SSize expected;
    } const cases[] = {
        {"no fusion", VBQ_FUSION_NONE, 40, 30, {8, 6}},
        {"fusion without visual image", VBQ_FUSION_THERMAL_BLENDING, 0, 0, {8, 6}},
        {"half of a large visual image", VBQ_FUSION_THERMAL_BLENDING, 40, 30, {20, 15}},
        {"frame wider than half the visual image", VBQ_FUSION_THERMAL_VBQ, 15, 30, {8, 6}},
        {"frame as wide as half the visual image", VBQ_FUSION_DIGITAL_IMAGE, 16, 4, {8, 2}},
    };
    for (const auto& c : cases) {
        SRendererFixture f(8, 6);
        f.renderer.setVbqFusionMode(c.mode);
        if (c.visualW)
            f.AddVisual(c.visualW, c.visualH,
                        [](std::uint32_t, std::uint32_t, std::uint8_t* p) { p[0] = 1; });
        EXPECT_EQ(f.renderer.renderedSize(), c.expected) << c.name;
    }
}

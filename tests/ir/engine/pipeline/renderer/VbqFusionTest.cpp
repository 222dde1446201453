// The fusion effect on a small synthetic thermal/visual pair: every mode, the value window on
// float and 16-bit frames, picture in picture, the Vbq edge cache, reads that stay inside the
// frame, and the thermal stand-in wherever the effect cannot compose.
#include "RendererFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

using namespace tyx;
using namespace tyx::ir;
using tyx::ir::test::SOwnedBitmap;
using tyx::ir::test::SRendererFixture;

namespace {

// Thermal palette index and visual colour of each pixel; the two never coincide.
std::uint8_t ThermalIndex(std::uint32_t x, std::uint32_t y) {
    return std::uint8_t((x * 3 + y * 5) % 200 + 1);
}
void VisualColour(std::uint32_t x, std::uint32_t y, std::uint8_t* p) {
    p[0] = std::uint8_t((x * 4) % 256);
    p[1] = std::uint8_t((y * 5 + 1) % 256);
    p[2] = std::uint8_t(((x + y) * 2 + 211) % 256);
}

// A frame of w x h with the thermal pattern, a visual image of the same size (identity
// alignment) and a fusion record.
struct SPair : SRendererFixture {
    SPair(std::uint16_t w, std::uint16_t h, EDataType type = Flt32, std::uint8_t flags = 1)
        : SRendererFixture(w, h, type) {
        SetIndexes(ThermalIndex);
        AddVisual(w, h, VisualColour);
        AddFusion(true, flags);
    }
    const std::uint8_t* Thermal(std::uint32_t x, std::uint32_t y) const {
        return renderer.thermalBitmap().row(y) + x * 3;
    }
    std::vector<std::uint8_t> Visual(std::uint32_t x, std::uint32_t y) const {
        std::vector<std::uint8_t> p(3);
        VisualColour(x, y, p.data());
        return p;
    }
};

bool Equal3(const std::uint8_t* a, const std::uint8_t* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// The rows' pixel bytes of two bitmaps of one size are equal.
bool SamePixels(const SBitmap& a, const SBitmap& b) {
    if (a.width != b.width || a.height != b.height)
        return false;
    for (std::uint32_t y = 0; y < a.height; ++y)
        if (std::memcmp(a.row(y), b.row(y), std::size_t(a.width) * 3) != 0)
            return false;
    return true;
}

} // namespace

// The modes that combine each pixel from its visual and thermal colours alone.
TEST(VbqFusion, BlendAndDigitalImage) {
    struct {
        const char* name;
        EVbqFusionMode mode;
        double blend;
        int (*expected)(int visual, int thermal);
    } const cases[] = {
        {"blend 0: visual", VBQ_FUSION_THERMAL_BLENDING, 0.0, [](int v, int) { return v; }},
        {"blend 0.5: truncated mean", VBQ_FUSION_THERMAL_BLENDING, 0.5,
         [](int v, int t) { return (v + t) / 2; }},
        {"blend 1: thermal", VBQ_FUSION_THERMAL_BLENDING, 1.0, [](int, int t) { return t; }},
        {"blend 0.25", VBQ_FUSION_THERMAL_BLENDING, 0.25,
         [](int v, int t) { return int(0.75 * v + 0.25 * t); }},
        {"digital image: visual byte for byte", VBQ_FUSION_DIGITAL_IMAGE, 1.0, [](int v, int) { return v; }},
    };
    for (const auto& c : cases) {
        SPair f(8, 6);
        f.renderer.setVbqFusionMode(c.mode);
        f.renderer.setVbqFusionBlend(c.blend);
        SOwnedBitmap out(8, 6);
        ASSERT_TRUE(f.renderer.Render(out.bitmap));
        for (std::uint32_t y = 0; y < 6; ++y)
            for (std::uint32_t x = 0; x < 8; ++x) {
                const auto v = f.Visual(x, y);
                const std::uint8_t* t = f.Thermal(x, y);
                ASSERT_EQ(t[0], ThermalIndex(x, y));
                for (int ch = 0; ch < 3; ++ch)
                    ASSERT_EQ(out.at(x, y)[ch], c.expected(v[ch], t[ch]))
                        << c.name << " at " << x << "," << y;
            }
    }
}

TEST(VbqFusion, ValueWindowOnFloatFrames) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct {
        float value;
        bool thermal;
    } const cases[] = {{20.0f, true},   {30.0f, true}, {25.0f, true},    {19.99f, false},
                       {30.01f, false}, {nan, false},  {-1000.0f, false}};
    const std::uint32_t n = sizeof(cases) / sizeof(cases[0]);
    SPair f(std::uint16_t(n), 2);
    for (std::uint32_t i = 0; i < 2 * n; ++i)
        f.image.final.as<float>()[i] = cases[i % n].value;
    f.renderer.setVbqFusionMode(VBQ_FUSION_THERMAL_FUSION);
    f.renderer.vbqFusionRange().SetRange(
        reduce::DataUnitToIsothermUnit(f.image.appliedUnit, f.image.appliedTempType), 20.0, 30.0, false);
    SOwnedBitmap out(n, 2);
    ASSERT_TRUE(f.renderer.Render(out.bitmap));
    for (std::uint32_t y = 0; y < 2; ++y)
        for (std::uint32_t x = 0; x < n; ++x) {
            const auto v = f.Visual(x, y);
            EXPECT_TRUE(Equal3(out.at(x, y), cases[x].thermal ? f.Thermal(x, y) : v.data()))
                << cases[x].value;
        }
}

TEST(VbqFusion, ValueWindowOnUInt16Frames) {
    struct {
        const char* name;
        std::uint8_t flags;
        double low, high;
        std::uint16_t values[4];
        bool thermal[4];
    } const cases[] = {
        {"flag set", 0x01, 20.0, 30.0, {19, 20, 30, 31}, {false, true, true, false}},
        {"flag clear: all visual", 0x02, 20.0, 30.0, {19, 20, 30, 31}, {false, false, false, false}},
        {"bounds rounded", 0x01, 19.6, 30.4, {19, 20, 30, 31}, {false, true, true, false}},
        {"negative low bound", 0x01, -5.0, 1.0, {0, 1, 2, 65535}, {true, true, false, false}},
    };
    for (const auto& c : cases) {
        SPair f(4, 1, UInt16, c.flags);
        for (int i = 0; i < 4; ++i)
            f.image.final.as<std::uint16_t>()[i] = c.values[i];
        f.renderer.setVbqFusionMode(VBQ_FUSION_THERMAL_FUSION);
        f.renderer.vbqFusionRange().SetRange(
            reduce::DataUnitToIsothermUnit(f.image.appliedUnit, f.image.appliedTempType), c.low, c.high,
            false);
        SOwnedBitmap out(4, 1);
        ASSERT_TRUE(f.renderer.Render(out.bitmap));
        for (std::uint32_t x = 0; x < 4; ++x) {
            const auto v = f.Visual(x, 0);
            EXPECT_TRUE(Equal3(out.at(x, 0), c.thermal[x] ? f.Thermal(x, 0) : v.data()))
                << c.name << " " << x;
        }
    }
}

// A working size larger than the frame (a visual image of another aspect ratio) maps output
// rows past the frame's last row; they read the last row. The frame buffer is exactly the
// frame's size, so a read past it shows under the address sanitizer.
TEST(VbqFusion, ValueWindowReadsStayInsideTheFrame) {
    struct {
        std::uint32_t visualW, visualH;
        std::uint32_t outW, outH;
    } const cases[] = {{12, 8, 6, 4}, {12, 12, 6, 6}, {12, 30, 6, 15}};
    for (const auto& c : cases) {
        SRendererFixture f(4, 2);
        f.SetIndexes(ThermalIndex);
        f.AddVisual(c.visualW, c.visualH, VisualColour);
        f.AddFusion();
        for (std::uint32_t i = 0; i < 8; ++i)
            f.image.final.as<float>()[i] = i < 4 ? 25.0f : 0.0f; // row 0 inside, row 1 outside
        f.renderer.setVbqFusionMode(VBQ_FUSION_THERMAL_FUSION);
        f.renderer.vbqFusionRange().SetRange(
            reduce::DataUnitToIsothermUnit(f.image.appliedUnit, f.image.appliedTempType), 20.0, 30.0, false);
        ASSERT_EQ(f.renderer.renderedSize(), SSize(std::int32_t(c.outW), std::int32_t(c.outH)));
        SOwnedBitmap outA(c.outW, c.outH, 0x00), outB(c.outW, c.outH, 0xFF);
        ASSERT_TRUE(f.renderer.Render(outA.bitmap));
        ASSERT_TRUE(f.renderer.Render(outB.bitmap));
        EXPECT_TRUE(SamePixels(outA.bitmap, outB.bitmap));
        // Row 0 maps onto frame row 0 (thermal); every later row onto row 1 (visual).
        SOwnedBitmap visual(c.outW, c.outH);
        ASSERT_TRUE(f.image.reduceObjects.GetVisualPixelData(0, false)->GetScaledBitmap(visual.bitmap, c.outW,
                                                                                        c.outH, 1.0f, 0, 0));
        for (std::uint32_t y = 1; y < c.outH; ++y)
            for (std::uint32_t x = 0; x < c.outW; ++x)
                ASSERT_TRUE(Equal3(outA.at(x, y), visual.at(x, y))) << x << "," << y;
        bool anyThermal = false;
        for (std::uint32_t x = 0; x < c.outW; ++x)
            anyThermal |= !Equal3(outA.at(x, 0), visual.at(x, 0));
        EXPECT_TRUE(anyThermal);
    }
}

TEST(VbqFusion, PictureInPicture) {
    struct {
        const char* name;
        bool set;
        SRect rect;
    } const cases[] = {
        {"no rectangle: all thermal", false, {}},
        {"rectangle (10, 10, 50, 40)", true, {10, 10, 50, 40}},
        {"rectangle beyond the frame", true, {-5, 30, 100, 100}},
    };
    for (const auto& c : cases) {
        SPair f(64, 48);
        f.renderer.setVbqFusionMode(VBQ_FUSION_PICTURE_IN_PICTURE);
        if (c.set)
            f.renderer.setVbqFusionPip(c.rect);
        SOwnedBitmap out(64, 48);
        ASSERT_TRUE(f.renderer.Render(out.bitmap));
        for (std::uint32_t y = 0; y < 48; ++y)
            for (std::uint32_t x = 0; x < 64; ++x) {
                const bool inside =
                    !c.set || (std::int32_t(x) >= c.rect.left && std::int32_t(x) < c.rect.right &&
                               std::int32_t(y) >= c.rect.top && std::int32_t(y) < c.rect.bottom);
                const auto v = f.Visual(x, y);
                ASSERT_TRUE(Equal3(out.at(x, y), inside ? f.Thermal(x, y) : v.data()))
                    << c.name << " at " << x << "," << y;
            }
    }
}

TEST(VbqFusion, VbqOverBlackIsClampedGrey) {
    for (double alpha : {2.0, 0.5, 7.0}) {
        SPair f(16, 12);
        f.SetIndexes([](std::uint32_t, std::uint32_t) { return std::uint8_t(0); }); // black thermal
        // A bright square on black ground gives edges of both signs; the rest of the frame is flat.
        f.AddVisual(16, 12, [](std::uint32_t x, std::uint32_t y, std::uint8_t* p) {
            const std::uint8_t v = (x >= 4 && x < 8 && y >= 3 && y < 7) ? 250 : 0;
            p[0] = p[1] = p[2] = v;
        });
        f.renderer.setVbqFusionMode(VBQ_FUSION_THERMAL_VBQ);
        f.renderer.setVbqFusionHcfAlpha(alpha);
        SOwnedBitmap out(16, 12);
        ASSERT_TRUE(f.renderer.Render(out.bitmap));
        auto& visual = *f.image.reduceObjects.GetVisualPixelData(0, false);
        ASSERT_EQ(visual.edgePixelCount, 16u * 12u);
        ASSERT_NE(visual.edgeImage, nullptr);
        bool sawFloor = false, sawBright = false;
        for (std::uint32_t y = 0; y < 12; ++y)
            for (std::uint32_t x = 0; x < 16; ++x) {
                const int edge = visual.edgeImage[y * 16 + x];
                // The edge is the luminance less its 5 x 5 mean (within the blur's rounding);
                // the far corner is flat.
                if (x >= 2 && x < 14 && y >= 2 && y < 10) {
                    int sum = 0;
                    for (int dy = -2; dy <= 2; ++dy)
                        for (int dx = -2; dx <= 2; ++dx) {
                            const std::uint32_t xx = x + dx, yy = y + dy;
                            sum += (xx >= 4 && xx < 8 && yy >= 3 && yy < 7) ? 250 : 0;
                        }
                    const int lum = (x >= 4 && x < 8 && y >= 3 && y < 7) ? 250 : 0;
                    const int expected = tyx::ir::clamp(lum - sum / 25, -128, 127);
                    ASSERT_LE(std::abs(edge - expected), 1) << x << "," << y;
                }
                const int luma = tyx::ir::clamp(int(edge * alpha), 16, 235);
                const std::uint8_t* p = out.at(x, y);
                ASSERT_TRUE(p[0] == luma && p[1] == luma && p[2] == luma)
                    << "alpha " << alpha << " at " << x << "," << y << ": " << int(p[0]) << " for " << luma;
                sawFloor |= edge == 0 && p[0] == 16;
                sawBright |= p[0] > 16;
            }
        EXPECT_TRUE(sawFloor);
        EXPECT_TRUE(sawBright);
    }
}

TEST(VbqFusion, EdgeImageIsCachedPerWorkingSize) {
    SPair f(16, 12);
    f.SetIndexes([](std::uint32_t, std::uint32_t) { return std::uint8_t(0); });
    f.renderer.setVbqFusionMode(VBQ_FUSION_THERMAL_VBQ);
    f.renderer.setVbqFusionHcfAlpha(1.0);
    SOwnedBitmap out(16, 12);
    ASSERT_TRUE(f.renderer.Render(out.bitmap));
    auto& visual = *f.image.reduceObjects.GetVisualPixelData(0, false);
    const std::int16_t* cached = visual.edgeImage;
    ASSERT_NE(cached, nullptr);
    // A mark in the cache shows in the second rendering: the edge image is reused, not rebuilt.
    visual.edgeImage[0] = 100;
    ASSERT_TRUE(f.renderer.Render(out.bitmap));
    EXPECT_EQ(visual.edgeImage, cached);
    EXPECT_EQ(out.at(0, 0)[0], 100);
    // Another working size rebuilds it.
    visual.edgePixelCount = 1;
    ASSERT_TRUE(f.renderer.Render(out.bitmap));
    EXPECT_EQ(visual.edgePixelCount, 16u * 12u);
    EXPECT_NE(visual.edgeImage[0], 100);
}

// Wherever the effect draws nothing, the output shows the thermal rendering at the output size:
// two renderings into bitmaps pre-filled with 0x00 and 0xFF agree byte for byte, so every
// pixel byte was written.
TEST(VbqFusion, NothingDrawnShowsTheThermalRendering) {
    enum ESetup { NoObjects, NoFusion, NoVisual, NoParameters, NoPixels, ZeroScale, Plain };
    struct {
        const char* name;
        EVbqFusionMode mode;
        ESetup setup;
        EDataType type;
        double alpha;
        bool result; // of RenderFusionEffect
        std::uint16_t frameW, frameH;
        std::uint32_t visualW, visualH;
    } const cases[] = {
        {"mode 1 without objects", VBQ_FUSION_THERMAL_BLENDING, NoObjects, Flt32, 2.0, true, 8, 6, 8, 6},
        {"mode 1 without fusion object", VBQ_FUSION_THERMAL_BLENDING, NoFusion, Flt32, 2.0, true, 8, 6, 8, 6},
        {"mode 3 without visual object", VBQ_FUSION_PICTURE_IN_PICTURE, NoVisual, Flt32, 2.0, true, 8, 6, 8,
         6},
        {"mode 1 without parameter record", VBQ_FUSION_THERMAL_BLENDING, NoParameters, Flt32, 2.0, false, 8,
         6, 8, 6},
        {"mode 4 without pixels", VBQ_FUSION_THERMAL_VBQ, NoPixels, Flt32, 2.0, false, 8, 6, 8, 6},
        {"mode 1 with an unusable alignment", VBQ_FUSION_THERMAL_BLENDING, ZeroScale, Flt32, 2.0, false, 8, 6,
         8, 6},
        {"mode 2 with Int32 data", VBQ_FUSION_THERMAL_FUSION, Plain, Int32, 2.0, true, 8, 6, 8, 6},
        {"mode 4 with alpha 0", VBQ_FUSION_THERMAL_VBQ, Plain, Flt32, 0.0, true, 8, 6, 8, 6},
        {"mode 4 with alpha -1", VBQ_FUSION_THERMAL_VBQ, Plain, Flt32, -1.0, true, 8, 6, 8, 6},
        {"mode 4 with alpha NaN", VBQ_FUSION_THERMAL_VBQ, Plain, Flt32, std::nan(""), true, 8, 6, 8, 6},
        {"mode 5 without objects", VBQ_FUSION_DIGITAL_IMAGE, NoObjects, Flt32, 2.0, true, 8, 6, 8, 6},
        {"mode 5 without parameter record", VBQ_FUSION_DIGITAL_IMAGE, NoParameters, Flt32, 2.0, false, 8, 6,
         8, 6},
        {"unknown mode", EVbqFusionMode(9), Plain, Flt32, 2.0, true, 8, 6, 8, 6},
        {"resampled: no parameter record", VBQ_FUSION_THERMAL_BLENDING, NoParameters, Flt32, 2.0, false, 4, 3,
         12, 8},
        {"resampled: mode 5 without parameter record", VBQ_FUSION_DIGITAL_IMAGE, NoParameters, Flt32, 2.0,
         false, 4, 3, 12, 8},
        {"resampled: mode 4 alpha 0", VBQ_FUSION_THERMAL_VBQ, Plain, Flt32, 0.0, true, 4, 3, 12, 8},
    };
    for (const auto& c : cases) {
        SRendererFixture f(c.frameW, c.frameH, c.type);
        f.SetIndexes(ThermalIndex);
        if (c.setup != NoObjects && c.setup != NoVisual) {
            auto& visual = f.AddVisual(c.visualW, c.visualH, VisualColour);
            if (c.setup == NoPixels)
                visual.pixels.clear();
        }
        if (c.setup != NoObjects && c.setup != NoFusion) {
            auto& fusion = f.AddFusion(c.setup != NoParameters);
            if (c.setup == ZeroScale)
                fusion.params.scale = 0.0f;
        }
        f.renderer.setVbqFusionMode(c.mode);
        f.renderer.setVbqFusionHcfAlpha(c.alpha);
        const SSize size = f.renderer.renderedSize();
        const std::uint32_t w = std::uint32_t(size.width), h = std::uint32_t(size.height);
        SOwnedBitmap outA(w, h, 0x00), outB(w, h, 0xFF);
        ASSERT_TRUE(f.renderer.Render(outA.bitmap)) << c.name;
        ASSERT_TRUE(f.renderer.Render(outB.bitmap)) << c.name;
        EXPECT_TRUE(SamePixels(outA.bitmap, outB.bitmap)) << c.name;

        // The thermal rendering exists (also in mode 5) and is what the output shows.
        const SBitmap& thermal = f.renderer.thermalBitmap();
        ASSERT_FALSE(thermal.empty()) << c.name;
        ASSERT_EQ(thermal.width, c.frameW);
        ASSERT_EQ(thermal.row(0)[0], ThermalIndex(0, 0)) << c.name;
        if (w == c.frameW) {
            EXPECT_TRUE(SamePixels(outA.bitmap, thermal)) << c.name;
        } else {
            SOwnedBitmap resized(w, h);
            ASSERT_TRUE(ResizeImage(thermal, resized.bitmap, RESIZE_BILINEAR));
            EXPECT_TRUE(SamePixels(outA.bitmap, resized.bitmap)) << c.name;
        }

        // The effect called on its own answers as documented and also writes every pixel.
        SOwnedBitmap outC(w, h, 0x5A);
        EXPECT_EQ(f.renderer.RenderFusionEffect(outC.bitmap), c.result) << c.name;
        EXPECT_TRUE(SamePixels(outA.bitmap, outC.bitmap)) << c.name;
    }
}

TEST(VbqFusion, NoFusionModeLeavesTheThermalBitmapUnused) {
    SPair f(8, 6);
    SOwnedBitmap out(8, 6);
    ASSERT_TRUE(f.renderer.Render(out.bitmap));
    EXPECT_TRUE(f.renderer.thermalBitmap().empty());
    EXPECT_EQ(out.at(3, 2)[0], ThermalIndex(3, 2));
    EXPECT_TRUE(f.renderer.RenderFusionEffect(out.bitmap));
    EXPECT_EQ(out.at(3, 2)[0], ThermalIndex(3, 2));
}

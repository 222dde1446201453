// The frame colouring leaves rows with nothing to show at their start colours and decides the
// other pixels one by one: on frames whose status bits, isotherms and bad pixels fall on some rows
// only, every pixel must come out as the one-pixel decision (GetPixelColor) gives it, and the
// bytes past each row's pixels must stay untouched. Random frames of several bands answer the same
// on one thread and on seven, with and without the sixteen-pixel colouring of AVX2 processors, also
// after the palette, the isotherm colours or the saturation setting change between two renderings.
// A renderer taking frame after frame, with its kept lists, draws what a fresh one draws.
// oneTBB before Qt, whose emit macro would break its headers.
#include <oneapi/tbb/global_control.h>

#include "BinsAvx2.h"
#include "RendererFixture.h"

#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using namespace tyx;
using namespace tyx::ir;
using tyx::ir::test::SOwnedBitmap;
using tyx::ir::test::SRendererFixture;

namespace {

// A width that is no multiple of eight nor of four, so that row checks and stores have tails.
constexpr std::uint32_t kWidth = 19;
constexpr std::uint32_t kHeight = 7;

// The isotherm record the renderer makes of an isotherm region.
SIsoHlpr IsothermOf(const reduce::SRoi& roi) {
    SIsoHlpr iso;
    iso.mask = roi.bitmask;
    iso.stride = roi.bitmaskStride;
    iso.color[0] = std::uint8_t(roi.color);
    iso.color[1] = std::uint8_t(roi.color >> 8);
    iso.color[2] = std::uint8_t(roi.color >> 16);
    return iso;
}

// The colours that the one-pixel decision gives row y of a frame `width` pixels wide.
std::vector<SRGB> DecidedRow(const unsigned char* status, const std::uint8_t* indexes, const SRGB* palette,
                             const TArray<SIsoHlpr>& isos, std::uint32_t width, std::uint32_t y,
                             unsigned char* const* badTables, std::uint32_t tableCount, bool showSaturation,
                             bool showBad) {
    TArray<SIsoHlpr> rows = isos;
    for (SIsoHlpr& iso : rows)
        iso.mask += std::size_t(y) * iso.stride;
    std::vector<SRGB> row(width);
    for (std::uint32_t x = 0; x < width; ++x) {
        const std::uint32_t pixel = y * width + x;
        const SRGB& start = palette[indexes[pixel]];
        unsigned char r = start.red, g = start.green, b = start.blue;
        GetPixelColor(status, pixel, palette, rows.data(), rows.size(), x, r, g, b, badTables, tableCount,
                      showSaturation, showBad);
        row[x] = SRGB(r, g, b);
    }
    return row;
}

enum EMarks : unsigned {
    kNone = 0,
    kStatusRows = 1,     // tint bits on rows 1 and 4
    kSaturationOnly = 2, // saturation bits alone on row 2
    kIsotherms = 4,      // two overlapping isotherms over rows 2 to 4, one with a wider stride
    kBadPixels = 8,      // bad pixels on row 5 and on one isotherm pixel
    kHighBits = 16,      // status bits above the tint bits on row 6, which show nothing
};

struct SCase {
    const char* name;
    unsigned marks;
    bool showSaturation;
    bool showBad;
};

reduce::SRoiPtr AddIsotherm(SRendererFixture& f, std::uint32_t stride, std::uint32_t color,
                            std::uint32_t width = kWidth, std::uint32_t height = kHeight) {
    auto roi = reduce::SRoiPtr(new reduce::SRoi());
    roi->type = reduce::ROI_ISOTHERM;
    f.rois.add(roi);
    roi->color = color;
    roi->bitmaskStorage.clear();
    roi->bitmaskStorage.resize(std::size_t(height) * stride);
    roi->bitmask = roi->bitmaskStorage.data();
    roi->bitmaskStride = stride;
    roi->bitmaskWidth = std::int32_t(width);
    roi->bitmaskHeight = std::int32_t(height);
    return roi;
}

} // namespace

TEST(ImageRenderer, RowsMatchThePixelDecision) {
    const SCase cases[] = {
        {"clean frame", kNone, true, true},
        {"tinted rows", kStatusRows, true, false},
        {"saturation shown", kStatusRows | kSaturationOnly, true, false},
        {"saturation hidden", kStatusRows | kSaturationOnly, false, false},
        {"isotherms", kIsotherms, true, false},
        {"bad pixels shown", kBadPixels | kIsotherms, true, true},
        {"bad pixels hidden", kBadPixels | kIsotherms, true, false},
        {"status bits without tint", kHighBits, true, true},
        {"everything", kStatusRows | kSaturationOnly | kIsotherms | kBadPixels | kHighBits, true, true},
    };
    for (const SCase& c : cases) {
        SRendererFixture f{std::uint16_t(kWidth), std::uint16_t(kHeight)};
        f.SetIndexes(
            [](std::uint32_t x, std::uint32_t y) { return std::uint8_t((x * 37 + y * 101 + 3) & 0xFF); });
        std::vector<SRGB> palette(kPaletteSize);
        for (unsigned i = 0; i < kPaletteSize; ++i)
            palette[i] = SRGB(std::uint8_t(i * 7), std::uint8_t(255 - i), std::uint8_t(i * 13 + 1));
        f.renderer.SetPalette(palette.data());
        f.renderer.setShowSaturationColors(c.showSaturation);
        f.renderer.setShowBadPixels(c.showBad);

        unsigned char* status = f.image.status.data();
        auto setStatus = [&](std::uint32_t x, std::uint32_t y, unsigned char bits) {
            status[y * kWidth + x] = bits;
        };
        if (c.marks & kStatusRows) {
            const unsigned char bits[] = {0x10, 0x08, 0x18, 0x01, 0x02, 0x04, 0x07, 0x1F, 0x11, 0x0A};
            for (std::uint32_t i = 0; i < 10; ++i)
                setStatus(i * 2, i < 5 ? 1 : 4, bits[i]);
            setStatus(kWidth - 1, 4, 0x10); // the last pixel of a row
        }
        if (c.marks & kSaturationOnly)
            for (std::uint32_t x = 3; x < 9; ++x)
                setStatus(x, 2, std::uint8_t(1 << (x % 3)));
        if (c.marks & kHighBits)
            for (std::uint32_t x = 0; x < kWidth; ++x)
                setStatus(x, 6, 0xE0);

        TArray<SIsoHlpr> isos;
        if (c.marks & kIsotherms) {
            auto narrow = AddIsotherm(f, kWidth, 0x00FF2010u);
            auto wide = AddIsotherm(f, kWidth + 5, 0x003040F0u);
            for (std::uint32_t x = 0; x < 12; ++x)
                narrow->bitmask[3 * kWidth + x] = 1;
            for (std::uint32_t x = 8; x < kWidth; ++x)
                wide->bitmask[3 * (kWidth + 5) + x] = 1; // overlaps the narrow one on 8 to 11
            wide->bitmask[2 * (kWidth + 5) + kWidth - 1] = 1;
            narrow->bitmask[4 * kWidth] = 1;
            for (const auto& roi : {narrow, wide})
                isos.push_back(IsothermOf(*roi));
        }
        unsigned char* badTable = nullptr;
        if (c.marks & kBadPixels) {
            f.image.preset = 2;
            f.image.reduceObjects.GetSourceInfo(true)->presetInfo[2].available = true;
            auto correction = f.image.reduceObjects.GetCorrection(2, true);
            ASSERT_TRUE(
                correction->Create(kWidth, kHeight, 2, reduce::CCorrectionReduceObject::TableBadPixels));
            correction->badPixelTable[5 * kWidth + 0] = 1;
            correction->badPixelTable[5 * kWidth + kWidth - 1] = 1;
            correction->badPixelTable[3 * kWidth + 9] = 1; // under both isotherms
            badTable = correction->badPixelMap();
        }

        SOwnedBitmap out(kWidth, kHeight);
        ASSERT_TRUE(f.renderer.Render(out.bitmap)) << c.name;
        const std::uint8_t* indexes = f.scale.paletteIndexes();
        for (std::uint32_t y = 0; y < kHeight; ++y) {
            const std::vector<SRGB> row =
                DecidedRow(status, indexes, palette.data(), isos, kWidth, y, &badTable, badTable ? 1 : 0,
                           c.showSaturation, c.showBad);
            for (std::uint32_t x = 0; x < kWidth; ++x) {
                const unsigned char r = row[x].red, g = row[x].green, b = row[x].blue;
                const std::uint8_t* p = out.at(x, y);
                EXPECT_TRUE(p[0] == r && p[1] == g && p[2] == b)
                    << c.name << " pixel (" << x << ", " << y << "): (" << int(p[0]) << ", " << int(p[1])
                    << ", " << int(p[2]) << ") instead of (" << int(r) << ", " << int(g) << ", " << int(b)
                    << ")";
            }
            for (std::uint64_t k = std::uint64_t(kWidth) * 3; k < out.bitmap.stride; ++k)
                EXPECT_EQ(out.bitmap.row(y)[k], 0xCD) << c.name << " row " << y << " byte " << k;
        }
    }
}

namespace {

// Random frames of width x height against the one-pixel decision, on one thread and on seven, in
// bitmaps whose rows have padding past their pixels that must stay untouched.
void RandomFramesMatchThePixelDecision(std::uint32_t width, std::uint32_t height) {
    const struct {
        const char* name;
        unsigned isotherms;
        bool status, showSaturation, showBad;
    } cases[] = {
        {"plain colours", 0, false, true, false},
        {"tints", 0, true, true, false},
        {"tints, saturation hidden", 0, true, false, false},
        {"one isotherm over tints", 1, true, true, false},
        {"one isotherm without status", 1, false, true, false},
        {"three overlapping isotherms", 3, true, true, true},
        {"isotherms without status", 2, false, false, false},
    };
    for (const auto& c : cases) {
        for (const int threads : {1, 7}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(threads) + " threads");
            tbb::global_control limit(tbb::global_control::max_allowed_parallelism, std::size_t(threads));
            SRendererFixture f{std::uint16_t(width), std::uint16_t(height)};
            std::mt19937 random(11);
            f.SetIndexes([&](std::uint32_t, std::uint32_t) { return std::uint8_t(random()); });
            unsigned char* status = c.status ? f.image.status.data() : nullptr;
            for (std::size_t i = 0; c.status && i < f.image.status.size(); ++i)
                status[i] = random() % 3 ? std::uint8_t(random()) : 0;
            f.renderer.setShowBadPixels(c.showBad);
            std::vector<reduce::SRoiPtr> rois;
            for (unsigned i = 0; i < c.isotherms; ++i) {
                rois.push_back(AddIsotherm(f, width + 3 * i, 0, width, height));
                reduce::SRoi& roi = *rois.back();
                for (std::uint32_t y = 0; y < height; ++y)
                    for (std::uint32_t x = 0; x < width; ++x)
                        roi.bitmask[std::size_t(y) * roi.bitmaskStride + x] = random() % 4 == 0 ? 1 : 0;
            }
            // Two renderings; before the second the palette, the isotherm colours and the
            // saturation setting change.
            for (int pass = 0; pass < 2; ++pass) {
                std::vector<SRGB> palette(kPaletteSize);
                for (unsigned i = 0; i < kPaletteSize; ++i)
                    palette[i] = SRGB(std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random()));
                f.renderer.SetPalette(palette.data());
                const bool showSaturation = pass == 0 ? c.showSaturation : !c.showSaturation;
                f.renderer.setShowSaturationColors(showSaturation);
                TArray<SIsoHlpr> isos;
                for (const reduce::SRoiPtr& roi : rois) {
                    roi->color = std::uint32_t(random()) & 0x00FFFFFFu;
                    isos.push_back(IsothermOf(*roi));
                }
                SOwnedBitmap out(width, height, 0xCD, 5);
                ASSERT_TRUE(f.renderer.Render(out.bitmap));
                const std::uint8_t* indexes = f.scale.paletteIndexes();
                for (std::uint32_t y = 0; y < height; ++y) {
                    const std::vector<SRGB> row = DecidedRow(status, indexes, palette.data(), isos, width, y,
                                                             nullptr, 0, showSaturation, c.showBad);
                    for (std::uint32_t x = 0; x < width; ++x) {
                        const std::uint8_t* p = out.at(x, y);
                        ASSERT_TRUE(p[0] == row[x].red && p[1] == row[x].green && p[2] == row[x].blue)
                            << "pass " << pass << " pixel (" << x << ", " << y << ")";
                    }
                    for (std::uint64_t k = std::uint64_t(width) * 3; k < out.bitmap.stride; ++k)
                        ASSERT_EQ(out.bitmap.row(y)[k], 0xCD) << "row " << y << " byte " << k;
                }
            }
        }
    }
}

} // namespace

TEST(ImageRenderer, RandomFramesMatchThePixelDecisionOnAnyThreads) {
    // A width that is no multiple of four nor of eight, and enough rows for several bands.
    for (const bool avx2 : {true, false}) {
        detail::SetAvx2Bins(avx2);
        SCOPED_TRACE(avx2 ? "sixteen pixels at a time where the processor can" : "without AVX2");
        RandomFramesMatchThePixelDecision(643, 157);
        // Rows too short for the sixteen-pixel steps, rows that leave fewer than two pixels, and
        // rows of whole sixteens, whose last sixteen end the row (one of them alone, and after
        // others).
        RandomFramesMatchThePixelDecision(9, 5);
        RandomFramesMatchThePixelDecision(17, 5);
        RandomFramesMatchThePixelDecision(33, 5);
        RandomFramesMatchThePixelDecision(16, 5);
        RandomFramesMatchThePixelDecision(48, 5);
    }
    detail::SetAvx2Bins(true);
}

TEST(ImageRenderer, RgbRowsMatchThePixelDecision) {
    const EDataType types[] = {RGB24, RGB48};
    const EScaleMode modes[] = {SCALE_RED, SCALE_GREEN, SCALE_BLUE, SCALE_RGB};
    for (EDataType type : types) {
        for (EScaleMode mode : modes) {
            SRendererFixture f(kWidth, kHeight, type);
            f.scale.setScaleMode(mode);
            auto* raw = static_cast<std::uint8_t*>(f.image.original.data);
            ASSERT_NE(raw, nullptr);
            const std::size_t bytes = std::size_t(kWidth) * kHeight * (type == RGB24 ? 3 : 6);
            for (std::size_t i = 0; i < bytes; ++i)
                raw[i] = std::uint8_t(i * 29 + 7);
            f.image.status[2 * kWidth + 5] = 0x08;
            f.image.status[2 * kWidth + kWidth - 1] = 0x04;
            SOwnedBitmap out(kWidth, kHeight);
            ASSERT_TRUE(f.renderer.Render(out.bitmap));
            const bool showRed = mode == SCALE_RED || mode == SCALE_RGB;
            const bool showGreen = mode == SCALE_GREEN || mode == SCALE_RGB;
            const bool showBlue = mode == SCALE_BLUE || mode == SCALE_RGB;
            for (std::uint32_t y = 0; y < kHeight; ++y) {
                for (std::uint32_t x = 0; x < kWidth; ++x) {
                    const std::uint32_t pixel = y * kWidth + x;
                    const std::uint8_t* s =
                        type == RGB24 ? raw + std::size_t(pixel) * 3 : raw + std::size_t(pixel) * 6 + 1;
                    const std::size_t step = type == RGB24 ? 1 : 2;
                    unsigned char r = showRed ? s[0] : 0, g = showGreen ? s[step] : 0,
                                  b = showBlue ? s[2 * step] : 0;
                    GetPixelColor(f.image.status.data(), pixel, f.renderer.palette(), nullptr, 0, x, r, g, b,
                                  nullptr, 0, true, false);
                    const std::uint8_t* p = out.at(x, y);
                    EXPECT_TRUE(p[0] == r && p[1] == g && p[2] == b)
                        << "type " << type << " mode " << mode << " pixel (" << x << ", " << y << ")";
                }
            }
        }
    }
}

// The renderer keeps its isotherm records, bad-pixel tables and per-thread row records from frame
// to frame. Over frames whose isotherms come and go, whose bad pixels show and hide and whose
// thread counts change, each picture must be the one a fresh renderer makes of the same frame;
// frames of as many isotherms as the one before take new masks and colours.
TEST(ImageRenderer, RendererTakingFrameAfterFrameMatchesAFreshOne) {
    constexpr std::uint32_t width = 643, height = 157;
    constexpr std::size_t kBad = 77 * width + 300; // a bad pixel in every frame
    SRendererFixture f{std::uint16_t(width), std::uint16_t(height)};
    std::mt19937 random(29);
    f.image.preset = 0;
    f.image.reduceObjects.GetSourceInfo(true)->presetInfo[0].available = true;
    auto correction = f.image.reduceObjects.GetCorrection(0, true);
    ASSERT_TRUE(correction->Create(width, height, 0, reduce::CCorrectionReduceObject::TableBadPixels));
    std::vector<SRGB> palette(kPaletteSize);
    for (SRGB& colour : palette)
        colour = SRGB(std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random()));
    f.renderer.SetPalette(palette.data());
    const struct {
        unsigned isotherms;
        bool showBad;
        int threads;
    } frames[] = {
        {1, false, 7}, {3, false, 7}, {0, false, 1}, {2, true, 7}, {2, true, 3},  {3, true, 3},
        {1, true, 1},  {1, true, 7},  {2, false, 7}, {0, true, 7}, {4, false, 3},
    };
    for (std::size_t k = 0; k < std::size(frames); ++k) {
        const auto& frame = frames[k];
        SCOPED_TRACE("frame " + std::to_string(k));
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism, std::size_t(frame.threads));
        f.SetIndexes([&](std::uint32_t, std::uint32_t) { return std::uint8_t(random()); });
        for (std::uint8_t& s : f.image.status)
            s = random() % 3 ? 0 : std::uint8_t(random());
        for (std::size_t i = 0; i < std::size_t(width) * height; ++i)
            correction->badPixelTable[i] = random() % 50 == 0 ? 1 : 0;
        correction->badPixelTable[kBad] = 1;
        f.rois.clear();
        for (unsigned i = 0; i < frame.isotherms; ++i) {
            reduce::SRoiPtr roi =
                AddIsotherm(f, width + 5 * i, std::uint32_t(random()) & 0x00FFFFFFu, width, height);
            for (std::uint32_t y = 0; y < height; ++y)
                for (std::uint32_t x = 0; x < width; ++x)
                    roi->bitmask[std::size_t(y) * roi->bitmaskStride + x] = random() % 5 == 0 ? 1 : 0;
        }
        f.renderer.setShowBadPixels(frame.showBad);
        CImageRenderer fresh(&f.image, &f.rois, &f.scale);
        fresh.SetPalette(f.renderer.palette());
        fresh.setShowBadPixels(frame.showBad);
        SOwnedBitmap kept(width, height), made(width, height);
        ASSERT_TRUE(f.renderer.Render(kept.bitmap));
        ASSERT_TRUE(fresh.Render(made.bitmap));
        // The bad pixels show whenever they are on, so that the frames take both colourings.
        if (frame.showBad) {
            const std::uint8_t* p = kept.at(kBad % width, kBad / width);
            ASSERT_TRUE(p[0] == palette[255].red && p[1] == palette[255].green && p[2] == palette[255].blue);
        }
        ASSERT_EQ(0, std::memcmp(kept.bitmap.pixels, made.bitmap.pixels,
                                 std::size_t(kept.bitmap.stride) * kept.bitmap.height));
    }
}

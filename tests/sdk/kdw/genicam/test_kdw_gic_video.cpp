// The video output and AGC operations of the GenICam back-end with rules of their own, against the
// catalogue camera: the optional video preset, the number of colours and the colour of a preset,
// the latched groups stopping at their first failure, the manual pair, the black-hot availability
// and the conversions of the wide and narrow values. The plain rows are swept by the table test.
#include "GicCamera.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using kdw::test::EAccess;
using kdw::test::EFault;
using kdw::test::FakeKdwNodeMap;
using kdw::test::SGicCamera;

namespace {

using kdw::test::kNotSupported;
using kdw::test::kUntouchedByte;

// Without the feature the getter still succeeds and reports 0, and the setter accepts 0 as already
// in force. Preset 1 is refused, and the empty write list covers both setter calls.
TEST(KdwGicVideo, AbsentVideoPresetIsPresetZero) {
    SGicCamera camera;
    camera.map->Remove("VideoPreset");
    unsigned char preset = kUntouchedByte;
    EXPECT_EQ(0u, camera.sdk.GetVideoPreset(&preset));
    EXPECT_EQ(0, preset);
    EXPECT_EQ(0u, camera.sdk.SetVideoPreset(0));
    EXPECT_EQ(kNotSupported, camera.sdk.SetVideoPreset(1));
    EXPECT_TRUE(camera.Writes().empty());
}

TEST(KdwGicVideo, NumberOfColours) {
    // The count is ColorMax + 1 kept in 8 bits: 3 gives 4, while 255 gives 256, which is stored as
    // 0. A missing or unavailable ColorMax means one colour and still code 0; a refused read
    // returns 170 and leaves the caller's byte alone.
    const struct {
        const char* what;
        std::function<void(FakeKdwNodeMap&)> prepare;
        std::uint32_t code;
        unsigned char count;
    } cases[] = {
        {"ColorMax unavailable", [](FakeKdwNodeMap& m) { m.SetAvailable("ColorMax", false); }, 0, 1},
        {"ColorMax absent", [](FakeKdwNodeMap& m) { m.Remove("ColorMax"); }, 0, 1},
        {"ColorMax 3", [](FakeKdwNodeMap& m) { m.PokeInteger("ColorMax", 3); }, 0, 4},
        {"ColorMax 255 wraps", [](FakeKdwNodeMap& m) { m.PokeInteger("ColorMax", 255); }, 0, 0},
        {"ColorMax refused", [](FakeKdwNodeMap& m) { m.Fail("ColorMax", EAccess::Value, EFault::Access); },
         170, kUntouchedByte},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a camera of its own, so a removed feature or an injected fault cannot
        // reach the next row.
        SGicCamera camera;
        c.prepare(*camera.map);
        unsigned char count = kUntouchedByte;
        EXPECT_EQ(c.code, camera.sdk.GetNumColors(&count));
        EXPECT_EQ(c.count, count);
    }
}

// With ColorMax unavailable, colour 0 is the only one. Reads and writes are answered without going
// to PS2Color, the feature that preset 2 would otherwise use on this camera.
TEST(KdwGicVideo, OneColourCamera) {
    SGicCamera camera;
    camera.map->SetAvailable("ColorMax", false);
    unsigned char color = kUntouchedByte;
    EXPECT_EQ(0u, camera.sdk.GetColor(2, &color));
    EXPECT_EQ(0, color);
    EXPECT_EQ(0u, camera.sdk.SetColor(2, 0));
    EXPECT_EQ(kNotSupported, camera.sdk.SetColor(2, 1));
    EXPECT_TRUE(camera.Writes().empty());
    EXPECT_FALSE(camera.map->Touched("PS2Color"));
}

// The preset's colour feature by its preset text; the colour is not compared with ColorMax.
TEST(KdwGicVideo, ColourOfAPreset) {
    // Board 1 has a feature per kind of preset (preset 2 uses PS2Color, preset 5 uses PSXColor),
    // whereas both presets tried on board 6 share the single Color.
    const struct {
        std::uint8_t board;
        unsigned char preset;
        const char* feature;
    } cases[] = {{1, 2, "PS2Color"}, {1, 5, "PSXColor"}, {6, 0, "Color"}, {6, 3, "Color"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.feature + std::string(" preset ") + std::to_string(c.preset));
        SGicCamera camera(c.board);
        EXPECT_EQ(0u, camera.sdk.SetColor(c.preset, 9));
        EXPECT_EQ(std::vector<std::string>{std::string(c.feature) + " setValue 9"}, camera.Writes());
        // 0x107 does not fit the unsigned char result; its low byte 0x07 is what the getter must
        // return.
        camera.map->PokeInteger(c.feature, 0x107);
        unsigned char color = kUntouchedByte;
        EXPECT_EQ(0u, camera.sdk.GetColor(c.preset, &color));
        EXPECT_EQ(7, color);
    }
}

TEST(KdwGicVideo, OffsetIsSigned) {
    SGicCamera camera;
    // The offsets are a latched group: the values go to their features first, and the
    // VideoOffsetWrite command then commits them. Reading mirrors this with VideoOffsetRead.
    EXPECT_EQ(0u, camera.sdk.SetVideoOffset(-3, 4));
    EXPECT_EQ(-3, camera.map->PeekInteger("VideoOffsetX"));
    EXPECT_TRUE(camera.Executed("VideoOffsetWrite"));
    camera.map->PokeInteger("VideoOffsetX", -7);
    camera.map->PokeInteger("VideoOffsetY", 0x1FFFF); // wider than 16 bits: its low bits
    short x = 0, y = 0;
    EXPECT_EQ(0u, camera.sdk.GetVideoOffset(&x, &y));
    EXPECT_EQ(-7, x);
    // The low 16 bits of 0x1FFFF are 0xFFFF, which is -1 as a signed short.
    EXPECT_EQ(-1, y);
    EXPECT_TRUE(camera.Executed("VideoOffsetRead"));
}

// Each field is stored as it is read; the first failure ends the read. A refused write skips the
// rest and the commit.
TEST(KdwGicVideo, AgcRoiStopsAtTheFirstFailure) {
    SGicCamera camera;
    camera.map->PokeInteger("VideoAGCROIOffsetX", 10);
    camera.map->PokeInteger("VideoAGCROIOffsetY", 20);
    camera.map->Remove("VideoAGCROIWidth");
    // The ones mark fields that were never stored: after the failure at the width, entries 2 and 3
    // must still hold them.
    unsigned short roi[4] = {1, 1, 1, 1};
    EXPECT_EQ(0xFFFFFFFFu, camera.sdk.GetVideoAGCROI(&roi[0], &roi[1], &roi[2], &roi[3]));
    EXPECT_EQ(10, roi[0]);
    EXPECT_EQ(20, roi[1]);
    EXPECT_EQ(1, roi[2]);
    EXPECT_EQ(1, roi[3]);
    EXPECT_FALSE(camera.map->Touched("VideoAGCROIHeight"));

    // A second camera is needed because the first one has lost its width feature, which would end
    // the write before the height.
    SGicCamera refused;
    refused.map->Fail("VideoAGCROIHeight", EAccess::SetValue, EFault::OutOfRange);
    EXPECT_EQ(166u, refused.sdk.SetVideoAGCROI(1, 2, 3, 4));
    // Offsets and width were already written when the height was refused, and they are not rolled
    // back. Only the missing commit keeps the half-written group from being applied.
    EXPECT_EQ(3, refused.map->PeekInteger("VideoAGCROIWidth"));
    EXPECT_FALSE(refused.Executed("VideoAGCROIWrite"));
}

TEST(KdwGicVideo, ManualPairStopsAfterTheLowLimit) {
    SGicCamera camera;
    // A fault injected without a count is spent by one access. That is why the last set and get of
    // this test succeed on the same camera.
    camera.map->Fail("VideoAGCManualLow", EAccess::Value, EFault::Access);
    unsigned short low = 1, high = 1;
    EXPECT_EQ(170u, camera.sdk.GetVideoAGCManual(&low, &high));
    EXPECT_EQ(1, low);
    EXPECT_EQ(1, high);
    // A failed low limit ends the pair, so the high limit is neither read nor, in the set below,
    // written.
    EXPECT_FALSE(camera.map->Touched("VideoAGCManualHigh"));

    camera.map->Fail("VideoAGCManualLow", EAccess::SetValue, EFault::Access);
    EXPECT_EQ(170u, camera.sdk.SetVideoAGCManual(5, 6));
    EXPECT_FALSE(camera.Wrote("VideoAGCManualHigh"));

    EXPECT_EQ(0u, camera.sdk.SetVideoAGCManual(5, 6));
    EXPECT_EQ(0u, camera.sdk.GetVideoAGCManual(&low, &high));
    EXPECT_EQ(5, low);
    EXPECT_EQ(6, high);
}

TEST(KdwGicVideo, BlackHotAvailability) {
    // The query itself succeeds in every row: a missing feature, one of the wrong type and even an
    // exception during look-up all become false with code 0, so callers need no error path for
    // this question.
    const struct {
        const char* what;
        std::function<void(FakeKdwNodeMap&)> prepare;
        bool available;
    } cases[] = {
        {"available Boolean", [](FakeKdwNodeMap&) {}, true},
        {"missing", [](FakeKdwNodeMap& m) { m.Remove("BlackHot"); }, false},
        {"unavailable", [](FakeKdwNodeMap& m) { m.SetAvailable("BlackHot", false); }, false},
        {"an integer", [](FakeKdwNodeMap& m) { m.AddInteger("BlackHot", 1); }, false},
        {"look-up throws", [](FakeKdwNodeMap& m) { m.Fail("BlackHot", EAccess::Lookup, EFault::Runtime); },
         false},
        {"availability throws",
         [](FakeKdwNodeMap& m) { m.Fail("BlackHot", EAccess::Available, EFault::Runtime); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SGicCamera camera;
        c.prepare(*camera.map);
        // Starting from the opposite of the expected answer makes the row fail if the call leaves
        // its output unwritten.
        bool available = !c.available;
        EXPECT_EQ(0u, camera.sdk.GetBlackHotAvailable(&available));
        EXPECT_EQ(c.available, available);
    }
}

TEST(KdwGicVideo, WideAndNarrowValues) {
    SGicCamera camera;
    // The feature holds a double; the result must be that value rounded to float, hence the
    // comparison with 0.1f and not 0.1.
    camera.map->Poke("VideoAGCFilterDampening", kdw::test::SFakeValue{0, 0.1, {}});
    float dampening = 0;
    EXPECT_EQ(0u, camera.sdk.GetVideoAGCDampening(&dampening));
    EXPECT_EQ(0.1f, dampening);

    // 4000000000 is above the signed 32-bit maximum of 2147483647, so a detour through int in
    // either direction would turn it negative.
    EXPECT_EQ(0u, camera.sdk.SetVideoAGCPlateauP(4000000000u));
    EXPECT_EQ(4000000000LL, camera.map->PeekInteger("VideoAGCPlateauP"));
    unsigned int plateau = 0;
    EXPECT_EQ(0u, camera.sdk.GetVideoAGCPlateauP(&plateau));
    EXPECT_EQ(4000000000u, plateau);

    EXPECT_EQ(0u, camera.sdk.SetVideoBrightness(-2));
    EXPECT_EQ(-2, camera.map->PeekInteger("VideoBrightness"));

    // An entry beyond 8 bits reads as its low bits.
    camera.map->AddEnum("VideoFormat", 300, {{"Wide", 300}, {"NTSC", 0}});
    unsigned char format = kUntouchedByte;
    EXPECT_EQ(0u, camera.sdk.GetVideoFormat(&format));
    // 300 is 256 + 44, so 44 remains in the low byte.
    EXPECT_EQ(44, format);
}

} // namespace

// The readout window through the GenICam back-end: the extra row of "Height", the cameras that
// give their size through "ImageWidth" and "ImageHeight", the order of the writes and what a
// refusal leaves, and the limits read straight from the node map.
#include "GicCamera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kdw::test::EAccess;
using kdw::test::EFault;
using kdw::test::FakeKdwNodeMap;

namespace {

using kdw::test::kFailed;

// A camera with the window features; withImage adds "ImageWidth" and "ImageHeight".
struct SWindowCamera : kdw::test::SGicCamera {
    // AddInteger takes the start value, then minimum, maximum and increment. The start values
    // differ from one another, so a test that reads the wrong feature sees a wrong number.
    explicit SWindowCamera(bool withImage = false)
        : SGicCamera(1, [withImage](FakeKdwNodeMap& map) {
              map.AddInteger("OffsetX", 16, 0, 1024);
              map.AddInteger("OffsetY", 8, 0, 1024);
              map.AddInteger("Width", 320, 16, 640, 16);
              map.AddInteger("Height", 513, 2, 513, 4);
              map.AddInteger("SensorWidth", 640);
              map.AddInteger("SensorHeight", 512);
              // These two differ from the 320 and 512 that "Width" and "Height" would give, which
              // shows the pair a reading came from.
              if (withImage) {
                  map.AddInteger("ImageWidth", 300, 1, 640);
                  map.AddInteger("ImageHeight", 200, 1, 512);
              }
          }) {}
};

TEST(KdwGicWindow, HeightCountsOneRowMore) {
    SWindowCamera camera;
    // Presets 0 and 3 both read the one window the camera has.
    for (unsigned char preset : {0, 3}) {
        unsigned short x = 0, y = 0, w = 0, h = 0;
        EXPECT_EQ(0u, camera.sdk.GetWindow(preset, &x, &y, &w, &h));
        EXPECT_EQ(16, x);
        EXPECT_EQ(8, y);
        EXPECT_EQ(320, w);
        // The node holds 513, and the row the camera counts on top is taken off: 513 - 1 = 512.
        EXPECT_EQ(512, h);
    }
    // Drops the entries of the reads above, so that only those of SetWindow are compared.
    camera.map->ClearLog();
    EXPECT_EQ(0u, camera.sdk.SetWindow(0, 4, 2, 640, 512));
    // Both offsets go to 0 before the size changes and get their values last. With the old x
    // offset of 16 still in place, a width of 640 would reach column 656 of a sensor with 640. The
    // height goes out as 512 + 1 = 513.
    EXPECT_EQ((std::vector<std::string>{"OffsetX setValue 0", "OffsetY setValue 0", "Width setValue 640",
                                        "Height setValue 513", "OffsetX setValue 4", "OffsetY setValue 2"}),
              camera.Writes());
}

TEST(KdwGicWindow, ImageSizeCamerasNeverTouchWidthOrHeight) {
    SWindowCamera camera(true);
    unsigned short x = 0, y = 0, w = 0, h = 0;
    EXPECT_EQ(0u, camera.sdk.GetWindow(0, &x, &y, &w, &h));
    EXPECT_EQ(300, w);
    EXPECT_EQ(200, h);
    EXPECT_EQ(0u, camera.sdk.SetWindow(0, 1, 1, 256, 256));
    // No extra row here: 256 is written as 256, not as 257.
    EXPECT_EQ(256, camera.map->PeekInteger("ImageHeight"));
    EXPECT_FALSE(camera.map->Touched("Width"));
    EXPECT_FALSE(camera.map->Touched("Height"));
}

TEST(KdwGicWindow, OtherPresetsWriteNothing) {
    SWindowCamera camera;
    EXPECT_EQ(0u, camera.sdk.SetWindow(1, 0, 0, 64, 64));
    // The call reports success, yet the log holds nothing at all, and the width keeps its start
    // value.
    EXPECT_TRUE(camera.map->Log().empty());
    EXPECT_EQ(320, camera.map->PeekInteger("Width"));
}

TEST(KdwGicWindow, RefusedWidthLeavesTheOffsetsAtZero) {
    SWindowCamera camera;
    camera.map->Fail("Width", EAccess::SetValue, EFault::Access);
    EXPECT_EQ(kFailed, camera.sdk.SetWindow(0, 4, 2, 640, 512));
    // The offsets were 16 and 8. They are zeroed before the width is tried, and a refusal does not
    // bring them back, so a caller finds them at 0 after the failure.
    EXPECT_EQ(0, camera.map->PeekInteger("OffsetX"));
    EXPECT_EQ(0, camera.map->PeekInteger("OffsetY"));
    EXPECT_EQ(320, camera.map->PeekInteger("Width"));
    EXPECT_EQ(513, camera.map->PeekInteger("Height"));
    // The height's extra row wraps at 16 bits: 65535 is written as 0, which this camera refuses.
    camera.map->ClearLog();
    EXPECT_EQ(kFailed, camera.sdk.SetWindow(0, 0, 0, 640, 65535));
    // Index 3 is the fourth write, after both offsets and the width. The log therefore also holds
    // a write that the camera refuses.
    EXPECT_EQ(std::string("Height setValue 0"), camera.Writes().at(3));
}

// Four kinds of fault, one on each feature, must all come out as the same code.
TEST(KdwGicWindow, ReadFailuresAreTheGenericFailure) {
    const struct {
        const char* feature;
        EFault fault;
        int written; // outputs written before the failing read
    } cases[] = {
        {"OffsetX", EFault::Access, 0},
        {"OffsetY", EFault::Timeout, 1},
        {"Width", EFault::OutOfRange, 2},
        {"Height", EFault::Runtime, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.feature);
        SWindowCamera camera;
        camera.map->Fail(c.feature, EAccess::Value, c.fault, 3);
        // 7 marks an output as untouched, since the real values are 16, 8, 320 and 512. If "Width"
        // fails, x and y are already written and the last two still hold 7.
        unsigned short out[4] = {7, 7, 7, 7};
        EXPECT_EQ(kFailed, camera.sdk.GetWindow(0, &out[0], &out[1], &out[2], &out[3]));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(i < c.written, out[i] != 7) << i;
    }
}

TEST(KdwGicWindow, Limits) {
    SWindowCamera camera;
    unsigned short v[6] = {};
    EXPECT_EQ(0u, camera.sdk.GetWindowLimits(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]));
    // In order: minimum and maximum width, minimum and maximum height, then the two increments.
    // The minimum height is the node's 2 less the extra row, and the maximum is 512 rather than
    // the node's 513.
    const unsigned short expected[6] = {16, 640, 1, 512, 16, 4};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], v[i]) << i;
}

TEST(KdwGicWindow, LimitsFailures) {
    const struct {
        const char* what;
        const char* missing;
        const char* faulty;
        EAccess access;
        EFault fault;
        // Outputs filled before the failure. A missing "SensorHeight" leaves 0 filled, but a
        // failing read of it leaves 3, so the look-ups come before the first output and the sensor
        // height is read for the fourth.
        int written;
    } cases[] = {
        {"no sensor height", "SensorHeight", nullptr, EAccess::Value, EFault::Access, 0},
        {"no width", "Width", nullptr, EAccess::Value, EFault::Access, 0},
        {"look-up throws", nullptr, "SensorWidth", EAccess::Lookup, EFault::Runtime, 0},
        {"look-up throws no standard exception", nullptr, "Height", EAccess::Lookup, EFault::NonStandard, 0},
        {"sensor height read times out", nullptr, "SensorHeight", EAccess::Value, EFault::Timeout, 3},
        {"width minimum throws something else", nullptr, "Width", EAccess::Min, EFault::NonStandard, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SWindowCamera camera;
        // A row either removes a feature or puts a fault on one, and the other name is null.
        if (c.missing)
            camera.map->Remove(c.missing);
        if (c.faulty)
            camera.map->Fail(c.faulty, c.access, c.fault);
        unsigned short v[6] = {7, 7, 7, 7, 7, 7};
        EXPECT_EQ(kFailed, camera.sdk.GetWindowLimits(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(i < c.written, v[i] != 7) << i;
    }
}

} // namespace

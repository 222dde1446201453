// The whole back-end through the SDK's C functions over the Kdw test camera of the generated
// description, behind the GenICam adapter: creation on a prefixed and the unprefixed board, the
// window, the temperatures and voltages addressed through their selectors, a clock round trip,
// the header modes of each transport, a movie query and a write the camera refuses.
#include "KdwXmlCamera.h"

#include "kdw/kdwRegistry.hpp"
#include "kdw/kdwSDK.h"
#include "kdw/kdwSettings.h"

#include "tyx/cam/GenICam.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace gic = tyx::cam::gic;

namespace {

// What the C functions return when the camera refuses a write, as the last test provokes it.
constexpr std::uint32_t kAccessDenied = 170;

// Values put into the camera through its node map, as another client of the camera would.
void SetInteger(gic::IGenICam& g, const char* name, long long value) {
    // The cast gives an empty pointer both for a missing feature and for one of another type, so
    // either fails here. ASSERT_TRUE returns from this helper alone: the calling test is marked as
    // failed but runs on.
    const auto f = tyx::dynamic_pointer_cast<gic::IInteger>(g.feature(name));
    ASSERT_TRUE(f) << name;
    f->setValue(value);
}
void SetEnum(gic::IGenICam& g, const char* name, long long value) {
    // The entry is chosen by its integer value, not by its name.
    const auto f = tyx::dynamic_pointer_cast<gic::IEnum>(g.feature(name));
    ASSERT_TRUE(f) << name;
    f->setValue(value);
}
void SetFloat(gic::IGenICam& g, const char* name, double value) {
    const auto f = tyx::dynamic_pointer_cast<gic::IFloat>(g.feature(name));
    ASSERT_TRUE(f) << name;
    f->setValue(value);
}
void SetText(gic::IGenICam& g, const char* name, const char* value) {
    const auto f = tyx::dynamic_pointer_cast<gic::IString>(g.feature(name));
    ASSERT_TRUE(f) << name;
    f->setValue(value);
}
void SetBool(gic::IGenICam& g, const char* name, bool value) {
    const auto f = tyx::dynamic_pointer_cast<gic::IBoolean>(g.feature(name));
    ASSERT_TRUE(f) << name;
    f->setValue(value);
}

// Holds a camera and the SDK handle over it. Tests change the camera through map and ask the SDK
// through handle, so both sides look at the same features.
struct SXmlCamera {
    explicit SXmlCamera(std::uint8_t board) : map(kdw::test::MakeKdwXmlCamera(board)) {
        // A constructor cannot use the ASSERT macros, which return from the function. A failed
        // creation is therefore only recorded here, and handle may still be null afterwards.
        EXPECT_EQ(0u, kdwCreateGenICam(&handle, map));
    }
    // The handle is destroyed in the body, before the member map lets go of its reference to the
    // camera.
    ~SXmlCamera() {
        if (handle)
            kdwDestroy(handle);
    }
    tyx::TSharedPtr<gic::IGenICam> map;
    void* handle = nullptr;
};

TEST(KdwGicXmlCamera, PresetNamesFollowTheBoard) {
    const struct {
        std::uint8_t board;
        // The feature expected behind preset 2: board 1 puts the preset into the name, board 6
        // does not.
        const char* preset2;
    } cases[] = {{1, "PS2IntegrationTime"}, {6, "IntegrationTime"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.board));
        SXmlCamera camera(c.board);
        ASSERT_NE(nullptr, camera.handle);
        EXPECT_EQ(0u, kdwSetIntegrationTime(camera.handle, 2, 5.0));
        // Read past the SDK, straight from the camera. A setter and getter that agreed on a wrong
        // feature would still pass the round trip below, but not this check.
        const auto time = tyx::dynamic_pointer_cast<gic::IFloat>(camera.map->feature(c.preset2));
        ASSERT_TRUE(time);
        EXPECT_EQ(5.0, time->value());
        double back = 0;
        EXPECT_EQ(0u, kdwGetIntegrationTime(camera.handle, 2, &back));
        EXPECT_EQ(5.0, back);

        unsigned short window[4] = {};
        // Four different numbers, so that a getter mixing up its outputs is noticed.
        EXPECT_EQ(0u, kdwSetWindow(camera.handle, 0, 16, 8, 320, 256));
        EXPECT_EQ(0u, kdwGetWindow(camera.handle, 0, &window[0], &window[1], &window[2], &window[3]));
        EXPECT_EQ(16, window[0]);
        EXPECT_EQ(8, window[1]);
        EXPECT_EQ(320, window[2]);
        EXPECT_EQ(256, window[3]);
    }
}

// Each temperature reads the row its selector entry addresses.
TEST(KdwGicXmlCamera, TemperaturesBySelector) {
    SXmlCamera camera(1);
    for (int sensor = 0; sensor <= 8; ++sensor) {
        // The selector has to be written first, because it decides which row the next write
        // reaches. Row 0 gets 20.5, row 1 gets 21.5, and so on up to 28.5 in row 8.
        SetEnum(*camera.map, "DeviceTemperatureSelector", sensor);
        SetFloat(*camera.map, "DeviceTemperature", 20.5 + sensor);
    }
    // The loop leaves the selector at 8. A getter that did not set it again would return 28.5 for
    // each sensor.
    float t[8] = {};
    EXPECT_EQ(0u, kdwGetBoardTemperatures(camera.handle, &t[0], &t[1]));
    EXPECT_EQ(0u, kdwGetVqTemperatures(camera.handle, &t[2], &t[3], &t[4]));
    EXPECT_EQ(0u, kdwGetTzTemperatures(camera.handle, &t[5]));
    EXPECT_EQ(0u, kdwGetLensTemperature(camera.handle, &t[6]));
    EXPECT_EQ(0u, kdwGetFlagTemperature(camera.handle, &t[7]));
    // Element i belongs to sensor i + 1, so t[0] is 21.5 and t[7] is 28.5. These values are exact
    // in a float, which allows comparing without a tolerance.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(20.5f + static_cast<float>(i + 1), t[i]) << "sensor " << i + 1;
    // Starts at 0, so the check below only asks that some other value was delivered, not which
    // one.
    float fpa = 0;
    EXPECT_EQ(0u, kdwGetFPATemperature(camera.handle, &fpa));
    EXPECT_NE(0.0f, fpa) << "the detector row holds 20.5";
}

TEST(KdwGicXmlCamera, VoltagesByName) {
    SXmlCamera camera(1);
    const char* const names[] = {"vdet", "vos", "vref"};
    for (int i = 0; i < 3; ++i) {
        // The index picks the row that the name and the volts after it are stored in.
        SetInteger(*camera.map, "VoltageIndex", i);
        SetText(*camera.map, "VoltageName", names[i]);
        SetFloat(*camera.map, "VoltageVolts", 1.0 + i);
    }
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        float volts = 0;
        // The caller gives only a name, so the SDK has to find the row itself. The index was left
        // at 2, the row of "vref", and "vdet" must still give 1.0 from row 0.
        EXPECT_EQ(0u, kdwGetVoltage(camera.handle, names[i], &volts));
        EXPECT_EQ(1.0f + static_cast<float>(i), volts);
    }
}

TEST(KdwGicXmlCamera, ClockRoundTrip) {
    SXmlCamera camera(1);
    // All six values differ, so a field swapped by just one of the two calls breaks the
    // comparison.
    EXPECT_EQ(0u, kdwSetRealTimeClock(camera.handle, 26, 12, 27, 15, 4, 59));
    unsigned char v[6] = {};
    EXPECT_EQ(0u, kdwGetRealTimeClock(camera.handle, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]));
    const unsigned char expected[6] = {26, 12, 27, 15, 4, 59};
    EXPECT_EQ(0, std::memcmp(expected, v, sizeof v));
}

// The header mode of the transport the camera names, on each transport.
TEST(KdwGicXmlCamera, HeaderModesOfEachTransport) {
    const struct {
        long long tlType;
        const char* headerOnly;
        const char* headerDisable;
    } cases[] = {
        {0, "GigeHeaderOnly", "GigeHeaderDisable"},
        {1, "CLHeaderOnly", "CLHeaderDisable"},
        {3, "CXPHeaderOnly", "CXPHeaderDisable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headerOnly);
        SXmlCamera camera(1);
        SetEnum(*camera.map, "DeviceTLType", c.tlType);
        SetBool(*camera.map, c.headerOnly, true);
        // 0xEE is none of the expected modes, so a call that returns 0 without writing the mode is
        // caught.
        std::uint8_t mode = 0xEE;
        EXPECT_EQ(0u, kdwGetHeaderMode(camera.handle, &mode));
        EXPECT_EQ(1, mode);
        // The first flag is cleared before the second is set, so that only one of them is true at
        // each query.
        SetBool(*camera.map, c.headerOnly, false);
        SetBool(*camera.map, c.headerDisable, true);
        EXPECT_EQ(0u, kdwGetHeaderMode(camera.handle, &mode));
        EXPECT_EQ(2, mode);
    }
    // A fresh camera on which no transport is chosen: the Camera Link pair is called by its own
    // functions and must return the mode it was given.
    SXmlCamera camera(1);
    EXPECT_EQ(0u, kdwSetCameraLinkHeaderMode(camera.handle, 2));
    unsigned char mode = 0xEE;
    EXPECT_EQ(0u, kdwGetCameraLinkHeaderMode(camera.handle, &mode));
    EXPECT_EQ(2, mode);
}

TEST(KdwGicXmlCamera, MovieQueryReadsTheSelectedMovie) {
    SXmlCamera camera(1);
    SetBool(*camera.map, "SSDMovieQueryStatus", true);
    for (int movie = 0; movie < 3; ++movie) {
        // The index comes first, since it selects the movie that the name and width belong to.
        // Movie 2 gets "movie2" and 100 + 2 = 102.
        SetInteger(*camera.map, "SSDMovieQueryIndex", movie);
        SetText(*camera.map, "SSDMovieQueryName", ("movie" + std::to_string(movie)).c_str());
        SetInteger(*camera.map, "SSDMovieQueryWidth", 100 + movie);
    }
    kdwSSsdMovieInfo info{};
    EXPECT_EQ(0u, kdwGetSsdMovieInfo(camera.handle, 2, &info));
    EXPECT_STREQ("movie2", info.name);
    EXPECT_EQ(102, info.width);
}

TEST(KdwGicXmlCamera, ReadOnlyFeatureRefusesAWrite) {
    SXmlCamera camera(1);
    // 11 differs from the 10 the feature holds, so a write that got through despite the error code
    // would show in the value read back.
    EXPECT_EQ(kAccessDenied, kdwSetMfgLineDeadWidth(camera.handle, 11));
    unsigned int width = 0;
    EXPECT_EQ(0u, kdwGetMfgLineDeadWidth(camera.handle, &width));
    EXPECT_EQ(10u, width);
}

} // namespace

// The shared timing arithmetic: conversions and their range rules, the window widths with exact
// 64-bit sums, the low-cost floor, and the steps over a back-end object (snaps, superframe, ITR,
// bounds, four-preset operations, width views, manufacturing setters, presets in use).
#include "TimingCamera.h"
#include "TimingConstants.h"
#include "kdw/internal/Timing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kt = kdw::timing;

namespace {

constexpr unsigned int kMax = 0xFFFFFFFFu;
constexpr unsigned int kUntouched = 0xABCDu;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(KdwTiming, RateAndTimeConversions) {
    const struct {
        const char* what;
        std::uint32_t clock;
        bool hertz; // a rate, or else a time in milliseconds
        double value;
        unsigned int clocks;
    } cases[] = {
        {"400 kHz at 1 MHz: 2.5 rounds away from zero", 1000000, true, 400000.0, 3},
        {"2.5 Hz at 10 MHz", 10000000, true, 2.5, 4000000},
        {"a rate whose period is just under a half", 1000000, true, 1000000.0 / 2.4999, 2},
        {"0 Hz has no period", 1000000, true, 0.0, 0},
        {"a negative rate", 1000000, true, -1.0, 0},
        {"a NaN rate", 1000000, true, kNaN, 0},
        {"1e-12 Hz: beyond 32 bits of clocks", 1000000, true, 1e-12, kMax},
        {"an infinite rate", 1000000, true, kInf, 0},
        {"the largest count", 1, true, 1.0 / 4294967295.0, kMax},
        {"2.5 ms at 1 kHz rounds away from zero", 1000, false, 2.5, 3},
        {"0.5 ms at 1 kHz", 1000, false, 0.5, 1},
        {"0.4 ms at 1 kHz", 1000, false, 0.4, 0},
        {"16.6 ms at 1 MHz", 1000000, false, 16.6, 16600},
        {"a negative time", 1000000, false, -1.0, 0},
        {"a NaN time", 1000000, false, kNaN, 0},
        {"a time beyond 32 bits of clocks", 1000000, false, 1e300, kMax},
        {"an infinite time", 1000000, false, kInf, kMax},
    };
    for (const auto& c : cases) {
        kdw::SFpaConstants constants;
        constants.clockFrequency = c.clock;
        unsigned int clocks = kUntouched;
        const std::uint32_t result = c.hertz ? kt::HertzToClocks(constants, c.value, &clocks)
                                             : kt::MillisecondsToClocks(constants, c.value, &clocks);
        EXPECT_EQ(result, 0u) << c.what;
        EXPECT_EQ(clocks, c.clocks) << c.what;
    }
}

TEST(KdwTiming, ClocksToRatesAndTimes) {
    kdw::SFpaConstants constants;
    constants.clockFrequency = 1000000;
    double hertz = 0.0, milliseconds = 0.0;
    EXPECT_EQ(kt::ClocksToHertz(constants, 0, &hertz), 0u);
    EXPECT_EQ(hertz, kInf);
    EXPECT_EQ(kt::ClocksToHertz(constants, 3, &hertz), 0u);
    EXPECT_EQ(hertz, 1000000.0 / 3.0);
    // The divisor is the clock per millisecond, formed first.
    EXPECT_EQ(kt::ClocksToMilliseconds(constants, 3, &milliseconds), 0u);
    EXPECT_EQ(milliseconds, 3.0 / (1000000.0 / 1000.0));
}

TEST(KdwTiming, SnapsGoThroughTheObjectsConversions) {
    CTimingCamera camera;
    camera.constants.clockFrequency = 1000000;
    double snapped = 0.0;
    EXPECT_EQ(kt::SnapHertz(camera, 400000.0, &snapped), 0u);
    EXPECT_NEAR(snapped, 333333.33, 0.005);
    EXPECT_EQ(snapped, 1000000.0 / 3.0);
    EXPECT_EQ(kt::SnapMilliseconds(camera, 0.0025, &snapped), 0u);
    EXPECT_EQ(snapped, 3.0 / 1000.0);
    EXPECT_EQ(camera.Operations(),
              (std::vector<std::string>{"HertzToClocks", "ClocksToHertz", "MillisecondsToClocks",
                                        "ClocksToMilliseconds"}));

    camera.Clear();
    camera.failures = {{"HertzToClocks", 7}, {"ClocksToMilliseconds", 8}};
    snapped = 1.5;
    EXPECT_EQ(kt::SnapHertz(camera, 400000.0, &snapped), 7u);
    EXPECT_EQ(kt::SnapMilliseconds(camera, 1.0, &snapped), 8u);
    EXPECT_EQ(snapped, 1.5);
    EXPECT_EQ(camera.Operations(),
              (std::vector<std::string>{"HertzToClocks", "MillisecondsToClocks", "ClocksToMilliseconds"}));
}

TEST(KdwTiming, WindowWidths) {
    STestConstants paper;
    STestConstants dead = paper;
    dead.frameDead = 1;
    dead.pre = 20;
    dead.post = 300;
    dead.pipeline = 4000;
    STestConstants wide;
    wide.channels = 255;
    wide.lineDead = 20000;
    wide.deadRows = 0;
    STestConstants huge;
    huge.channels = 1;
    huge.lineDead = kMax;
    huge.deadRows = kMax;
    STestConstants nearTop = paper;
    nearTop.lineDead = 8353;
    nearTop.deadRows = 65535 - 512; // D = 65535 × (66824 + 640) ÷ 8 = 552,656,655, its product past 32 bits
    nearTop.pipeline = kMax - 552656655u;
    const struct {
        const char* what;
        STestConstants constants;
        unsigned char readout;
        unsigned short width, height;
        unsigned int data, minimum;
    } cases[] = {
        {"640 x 512, C 4, line dead 10, dead rows 2", paper, 0, 640, 512, 46260, 46260},
        {"readout 11 reads 640 whatever the width", paper, 11, 320, 512, 46260, 46260},
        {"readout 11 with the full width", paper, 11, 640, 512, 46260, 46260},
        {"another readout keeps the width", paper, 10, 320, 512, 514 * 400 / 8, 514 * 400 / 8},
        {"the dead widths and the pipeline delay", dead, 0, 640, 512, 46260, 46260 + 4321},
        {"one truncation: (3 × (80 + 3)) ÷ 8", paper, 0, 3, 1, 31, 31},
        {"a product beyond 32 bits whose quotient fits", wide, 0, 640, 600, 12000752, 12000752},
        {"beyond 32 bits saturates", huge, 0, 65535, 65535, kMax, kMax},
        {"a sum reaching the top exactly", nearTop, 0, 640, 512, 552656655u, kMax},
    };
    for (const auto& c : cases) {
        kdw::SFpaConstants constants;
        c.constants.ApplyTo(constants);
        unsigned int data = 0, minimum = 0;
        EXPECT_EQ(kt::DataWidth(constants, c.readout, c.width, c.height, &data), 0u) << c.what;
        EXPECT_EQ(data, c.data) << c.what;
        EXPECT_EQ(kt::MinFrameWidth(constants, c.readout, c.width, c.height, &minimum), 0u) << c.what;
        EXPECT_EQ(minimum, c.minimum) << c.what;
    }
    // One more pipeline clock would pass the top: it saturates instead of wrapping.
    kdw::SFpaConstants constants;
    nearTop.pipeline += 1;
    nearTop.ApplyTo(constants);
    unsigned int minimum = 0;
    EXPECT_EQ(kt::MinFrameWidth(constants, 0, 640, 512, &minimum), 0u);
    EXPECT_EQ(minimum, kMax);
}

TEST(KdwTiming, MinimumFrameWidthForAnIntegration) {
    STestConstants c;
    c.frameDead = 1;
    c.pre = 20;
    c.post = 300;
    c.pipeline = 4000;
    c.intDead = 5000;
    // D = 46260, base = 50581; alone = I + 9300.
    const struct {
        const char* what;
        unsigned int integration;
        bool itr;
        unsigned int minimum;
    } cases[] = {
        {"ITR: readout then integration", 1000, true, 46260 + 1000 + 1 + 20 + 300 + 5000 + 4000},
        {"overlapped, readout longer", 0, false, 50581},
        {"overlapped, integration longer", 100000, false, 100000 + 300 + 4000 + 5000},
        {"overlapped, equal", 50581 - 9300, false, 50581},
        {"overlapped, one more", 50581 - 9300 + 1, false, 50582},
        {"ITR beyond 32 bits saturates", kMax - 1000, true, kMax},
        {"overlapped beyond 32 bits saturates", kMax, false, kMax},
    };
    for (const auto& k : cases) {
        kdw::SFpaConstants constants;
        c.ApplyTo(constants);
        unsigned int minimum = 0;
        EXPECT_EQ(kt::MinFrameWidthEx(constants, 0, 640, 512, k.integration, k.itr, &minimum), 0u) << k.what;
        EXPECT_EQ(minimum, k.minimum) << k.what;
    }
}

TEST(KdwTiming, NoReadoutChannelsFailsEveryWindowComputation) {
    CTimingCamera camera;
    STestConstants c;
    c.channels = 0;
    c.ApplyTo(camera.constants);
    unsigned int width = kUntouched;
    bool itr = true;
    EXPECT_EQ(kt::DataWidth(camera.constants, 0, 640, 512, &width), kt::kNoReadoutChannels);
    EXPECT_EQ(kt::MinFrameWidth(camera.constants, 0, 640, 512, &width), kt::kNoReadoutChannels);
    EXPECT_EQ(kt::MinFrameWidthEx(camera.constants, 0, 640, 512, 0, true, &width), kt::kNoReadoutChannels);
    EXPECT_EQ(kt::IsITR(camera.constants, 0, 640, 512, 0, 0, &itr), kt::kNoReadoutChannels);
    EXPECT_EQ(kt::CalcDataWidth(camera, camera.constants, &width, 640, 512), kt::kNoReadoutChannels);
    EXPECT_EQ(kt::CalcMinFrameWidth(camera, camera.constants, &width, 640, 512), kt::kNoReadoutChannels);
    EXPECT_EQ(kt::CalcMinFrameWidthEx(camera, camera.constants, &width, 640, 512, 0, false),
              kt::kNoReadoutChannels);
    EXPECT_EQ(kt::IsITR(camera, camera.constants, 640, 512, 0, 0, &itr), kt::kNoReadoutChannels);
    unsigned int integration[4] = {0, 0, 0, 0};
    bool enabled[4] = {false, true, false, false};
    EXPECT_EQ(kt::CalcMinSuperframeWidth(camera, &width, 640, 512, integration, enabled, false),
              kt::kNoReadoutChannels);
    EXPECT_EQ(width, kUntouched);
    EXPECT_TRUE(itr);
}

TEST(KdwTiming, LargestIntegrationWidth) {
    STestConstants c;
    c.pre = 10;
    c.post = 20;
    c.pipeline = 30;
    c.intDead = 40;
    const struct {
        unsigned int frame, largest;
    } cases[] = {{1000, 900}, {101, 1}, {100, 0}, {99, 0}, {0, 0}, {kMax, kMax - 100}};
    for (const auto& k : cases) {
        kdw::SFpaConstants constants;
        c.ApplyTo(constants);
        unsigned int largest = kUntouched;
        EXPECT_EQ(kt::CalcMaxIntWidth(constants, &largest, k.frame), 0u) << k.frame;
        EXPECT_EQ(largest, k.largest) << k.frame;
    }
}

TEST(KdwTiming, IsITRIsStrictAndLeavesOutThePipelineDelay) {
    STestConstants c;
    c.frameDead = 1;
    c.pre = 2;
    c.post = 3;
    c.intDead = 4;
    c.pipeline = 1000000; // not part of the sum
    const unsigned int sum = 46260 + 500 + 1 + 2 + 3 + 4;
    const struct {
        unsigned int frame;
        bool itr;
    } cases[] = {{sum + 1, true}, {sum, false}, {sum - 1, false}, {kMax, true}};
    for (const auto& k : cases) {
        CTimingCamera camera;
        c.ApplyTo(camera.constants);
        bool itr = !k.itr;
        EXPECT_EQ(kt::IsITR(camera, camera.constants, 640, 512, 500, k.frame, &itr), 0u) << k.frame;
        EXPECT_EQ(itr, k.itr) << k.frame;
    }
}

TEST(KdwTiming, LowCostFloor) {
    // A small window whose own minimum (W ÷ 8 clocks) lies below every floor at 1 MHz.
    STestConstants c;
    c.lineDead = 0;
    c.deadRows = 0;
    const unsigned int at480 = 2083, at240 = 4167, at60 = 16667;
    const struct {
        const char* what;
        unsigned char type, subtype, readout;
        unsigned short width;
        unsigned int minimum;
        std::vector<std::string> operations;
    } cases[] = {
        {"low-cost, 160 wide",
         11,
         4,
         0,
         160,
         at480,
         {"GetReadout", "GetCameraType", "GetCameraSubtype", "HertzToClocks"}},
        {"low-cost, 161 wide",
         11,
         4,
         0,
         161,
         at240,
         {"GetReadout", "GetCameraType", "GetCameraSubtype", "HertzToClocks"}},
        {"low-cost, 320 wide",
         11,
         4,
         0,
         320,
         at240,
         {"GetReadout", "GetCameraType", "GetCameraSubtype", "HertzToClocks"}},
        {"low-cost, 321 wide",
         11,
         4,
         0,
         321,
         at60,
         {"GetReadout", "GetCameraType", "GetCameraSubtype", "HertzToClocks"}},
        {"readout 11 floors at the full width",
         11,
         4,
         11,
         160,
         at60,
         {"GetReadout", "GetCameraType", "GetCameraSubtype", "HertzToClocks"}},
        {"type 11, not low-cost", 11, 0, 0, 160, 20, {"GetReadout", "GetCameraType", "GetCameraSubtype"}},
        {"type 16, not low-cost", 16, 0, 0, 160, 20, {"GetReadout", "GetCameraType", "GetCameraSubtype"}},
        {"missing from the table", 11, 200, 0, 160, 20, {"GetReadout", "GetCameraType", "GetCameraSubtype"}},
        {"a low-cost model of another type", 3, 0, 0, 160, 20, {"GetReadout", "GetCameraType"}},
    };
    for (const auto& k : cases) {
        CTimingCamera camera;
        c.ApplyTo(camera.constants);
        camera.cameraType = k.type;
        camera.subtype = k.subtype;
        camera.readout = k.readout;
        unsigned int minimum = 0;
        EXPECT_EQ(kt::CalcMinFrameWidthEx(camera, camera.constants, &minimum, k.width, 1, 0, false), 0u)
            << k.what;
        EXPECT_EQ(minimum, k.minimum) << k.what;
        EXPECT_EQ(camera.Operations(), k.operations) << k.what;
    }
    // A minimum above the floor stays.
    CTimingCamera camera;
    c.ApplyTo(camera.constants);
    camera.cameraType = 11;
    camera.subtype = 4;
    unsigned int minimum = 0;
    EXPECT_EQ(kt::CalcMinFrameWidthEx(camera, camera.constants, &minimum, 160, 1, 100000, true), 0u);
    EXPECT_EQ(minimum, 20u + 100000u);
}

TEST(KdwTiming, MinimumFrameWidthFailures) {
    const unsigned int unfloored = 46260;
    const struct {
        const char* failing;
        unsigned int stored;
    } cases[] = {
        {"GetReadout", kUntouched},
        {"GetCameraType", unfloored}, // stored before the identity is read
        {"GetCameraSubtype", unfloored},
        {"HertzToClocks", unfloored},
    };
    for (const auto& k : cases) {
        CTimingCamera camera;
        STestConstants().ApplyTo(camera.constants);
        camera.cameraType = 11;
        camera.subtype = 4;
        camera.failures = {{k.failing, 21}};
        unsigned int minimum = kUntouched;
        EXPECT_EQ(kt::CalcMinFrameWidthEx(camera, camera.constants, &minimum, 640, 512, 0, false), 21u)
            << k.failing;
        EXPECT_EQ(minimum, k.stored) << k.failing;
    }
}

TEST(KdwTiming, MinimumSuperframeWidth) {
    unsigned int integration[4] = {1000, 200000, 300000, 400000};
    const struct {
        const char* what;
        bool enabled[4];
        unsigned int minimum;
    } cases[] = {
        {"none enabled: preset 0's minimum", {false, false, false, false}, 1000 + 46260},
        {"subframes 1 and 3: their sum", {false, true, false, true}, 200000 + 46260 + 400000 + 46260},
        {"all four", {true, true, true, true}, 1000 + 200000 + 300000 + 400000 + 4 * 46260},
    };
    for (const auto& k : cases) {
        CTimingCamera camera;
        STestConstants().ApplyTo(camera.constants);
        bool enabled[4] = {k.enabled[0], k.enabled[1], k.enabled[2], k.enabled[3]};
        unsigned int minimum = 0;
        EXPECT_EQ(kt::CalcMinSuperframeWidth(camera, &minimum, 640, 512, integration, enabled, true), 0u)
            << k.what;
        EXPECT_EQ(minimum, k.minimum) << k.what;
    }
    // The sum saturates; a failing term stores nothing.
    CTimingCamera camera;
    STestConstants().ApplyTo(camera.constants);
    unsigned int large[4] = {0, kMax - 100, 0, kMax - 100};
    bool enabled[4] = {false, true, false, true};
    unsigned int minimum = 0;
    EXPECT_EQ(kt::CalcMinSuperframeWidth(camera, &minimum, 640, 512, large, enabled, false), 0u);
    EXPECT_EQ(minimum, kMax);
    camera.failures = {{"GetCameraType", 5}};
    minimum = kUntouched;
    EXPECT_EQ(kt::CalcMinSuperframeWidth(camera, &minimum, 640, 512, integration, enabled, false), 5u);
    EXPECT_EQ(minimum, kUntouched);
}

TEST(KdwTiming, NeedITR) {
    const struct {
        unsigned char mode, sync;
        bool need;
    } cases[] = {{1, 0, true}, {2, 0, true}, {0, 0, false}, {1, 1, false}, {2, 1, false}};
    for (const auto& k : cases) {
        EXPECT_EQ(kt::NeedITR(k.mode, k.sync), k.need) << int(k.mode) << "," << int(k.sync);
        CTimingCamera camera;
        camera.mode = k.mode;
        camera.sync = k.sync;
        bool need = !k.need;
        EXPECT_EQ(kt::NeedITREx(camera, &need), 0u);
        EXPECT_EQ(need, k.need) << int(k.mode) << "," << int(k.sync);
    }
    for (const char* failing : {"GetPresetSequencingMode", "GetFrameSyncMode"}) {
        CTimingCamera camera;
        camera.failures = {{failing, 9}};
        bool need = true;
        EXPECT_EQ(kt::NeedITREx(camera, &need), 9u) << failing;
        EXPECT_TRUE(need) << failing;
    }
}

// A camera whose presets all need 46260 clocks without ITR (no integration, no dead widths).
class KdwTimingBounds : public ::testing::Test {
protected:
    void SetUp() override { STestConstants().ApplyTo(camera.constants); }
    CTimingCamera camera;
};

TEST_F(KdwTimingBounds, BoundFrameRateNeverLowers) {
    const struct {
        const char* what;
        unsigned int frame, after;
        bool writes;
    } cases[] = {
        {"at its minimum", 46260, 46260, false},
        {"short", 1000, 46260, true},
        {"long", 90000, 90000, false},
    };
    for (const auto& k : cases) {
        camera.frame[1] = k.frame;
        camera.Clear();
        EXPECT_EQ(kt::BoundFrameRate(camera, 1, false), 0u) << k.what;
        EXPECT_EQ(camera.frame[1], k.after) << k.what;
        const auto operations = camera.Operations();
        EXPECT_EQ(std::count(operations.begin(), operations.end(), "SetFrameWidth"), k.writes ? 1 : 0)
            << k.what;
    }
}

TEST_F(KdwTimingBounds, BoundFrameRatesByMode) {
    const struct {
        unsigned char mode;
        unsigned int frames[4], superframe;
    } cases[] = {
        {0, {46260, 46260, 46260, 46260}, 10},
        {1, {46260, 46260, 46260, 46260}, 10},
        {2, {10, 10, 10, 10}, 46260 * 2},
    };
    for (const auto& k : cases) {
        for (int p = 0; p < 4; ++p)
            camera.frame[p] = 10;
        camera.superframe = 10;
        camera.subframe[0] = camera.subframe[2] = true;
        camera.mode = k.mode;
        camera.sync = 1;
        EXPECT_EQ(kt::BoundFrameRates(camera), 0u) << int(k.mode);
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(camera.frame[p], k.frames[p]) << int(k.mode) << " preset " << p;
        EXPECT_EQ(camera.superframe, k.superframe) << int(k.mode);
    }
}

TEST_F(KdwTimingBounds, BoundSuperframeRateUsesTheFirstEnabledWindow) {
    camera.windowWidth[0] = 64; // not enabled: its window is not used
    camera.windowWidth[2] = 320;
    camera.subframe[2] = true;
    camera.superframe = 1;
    EXPECT_EQ(kt::BoundSuperframeRate(camera, false), 0u);
    EXPECT_EQ(camera.superframe, 514u * 400 / 8);
    // With none enabled, preset 0's window and integration width.
    camera.subframe[2] = false;
    camera.integration[0] = 100000;
    EXPECT_EQ(kt::BoundSuperframeRate(camera, true), 0u);
    EXPECT_EQ(camera.superframe, 514u * 144 / 8 + 100000);
}

TEST_F(KdwTimingBounds, TheFirstErrorStops) {
    const struct {
        const char* failing;
        unsigned char mode;
        unsigned int frames[4];
    } cases[] = {
        {"GetPresetSequencingMode", 0, {1, 1, 1, 1}},
        {"GetFrameSyncMode", 0, {1, 1, 1, 1}},
        {"GetWindow 0", 0, {1, 1, 1, 1}},
        {"GetIntegrationWidth 1", 1, {46260, 1, 1, 1}},
        {"GetFrameWidth 2", 0, {46260, 46260, 1, 1}},
        {"SetFrameWidth 3", 1, {46260, 46260, 46260, 1}},
        {"GetReadout", 0, {1, 1, 1, 1}},
        {"GetSubframeEnabled 1", 2, {1, 1, 1, 1}},
        {"GetSuperframeWidth", 2, {1, 1, 1, 1}},
        {"SetSuperframeWidth", 2, {1, 1, 1, 1}},
    };
    for (const auto& k : cases) {
        for (int p = 0; p < 4; ++p)
            camera.frame[p] = 1;
        camera.superframe = 1;
        camera.mode = k.mode;
        camera.failures = {{k.failing, 33}};
        EXPECT_EQ(kt::BoundFrameRates(camera), 33u) << k.failing;
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(camera.frame[p], k.frames[p]) << k.failing << " preset " << p;
        EXPECT_EQ(camera.superframe, 1u) << k.failing;
    }
}

TEST(KdwTimingPresets, FourPresetOperationsStopAtTheFirstFailure) {
    CTimingCamera camera;
    for (int p = 0; p < 4; ++p)
        camera.dwell[p] = 9;
    camera.failures = {{"SetDwellCount 2", 4}};
    EXPECT_EQ(kt::SetDwellCounts(camera, 1, 2, 3, 4), 4u);
    EXPECT_EQ(std::vector<unsigned int>(camera.dwell, camera.dwell + 4),
              (std::vector<unsigned int>{1, 2, 9, 9}));

    camera.failures = {{"SetSubframeEnabled 2", 4}};
    EXPECT_EQ(kt::SetSubframesEnabled(camera, true, true, true, true), 4u);
    EXPECT_EQ(std::vector<bool>(camera.subframe, camera.subframe + 4),
              (std::vector<bool>{true, true, false, false}));

    camera.failures = {{"GetDwellCount 2", 4}};
    unsigned int counts[4] = {0, 0, 0, 0};
    EXPECT_EQ(kt::GetDwellCounts(camera, &counts[0], &counts[1], &counts[2], &counts[3]), 4u);
    EXPECT_EQ(std::vector<unsigned int>(counts, counts + 4), (std::vector<unsigned int>{1, 2, 0, 0}));

    camera.failures = {{"GetSubframeEnabled 2", 4}};
    bool flags[4] = {false, false, false, false};
    EXPECT_EQ(kt::GetSubframesEnabled(camera, &flags[0], &flags[1], &flags[2], &flags[3]), 4u);
    EXPECT_EQ(std::vector<bool>(flags, flags + 4), (std::vector<bool>{true, true, false, false}));

    camera.failures.clear();
    EXPECT_EQ(kt::SetDwellCounts(camera, 5, 6, 7, 8), 0u);
    EXPECT_EQ(std::vector<unsigned int>(camera.dwell, camera.dwell + 4),
              (std::vector<unsigned int>{5, 6, 7, 8}));
}

TEST(KdwTimingPresets, WidthViews) {
    CTimingCamera camera;
    camera.constants.clockFrequency = 1000000;
    EXPECT_EQ(kt::SetInternalTriggerRate(camera, 30.0), 0u);
    EXPECT_EQ(camera.triggerWidth, 33333u);
    EXPECT_EQ(kt::SetFrameRate(camera, 3, 400000.0), 0u);
    EXPECT_EQ(camera.frame[3], 3u);
    EXPECT_EQ(kt::SetSuperframeRate(camera, 2.5), 0u);
    EXPECT_EQ(camera.superframe, 400000u);
    EXPECT_EQ(kt::SetIntegrationTime(camera, 1, 2.0), 0u);
    EXPECT_EQ(camera.integration[1], 2000u);
    double value = 0.0;
    EXPECT_EQ(kt::GetInternalTriggerRate(camera, &value), 0u);
    EXPECT_EQ(value, 1000000.0 / 33333.0);
    EXPECT_EQ(kt::GetFrameRate(camera, 3, &value), 0u);
    EXPECT_EQ(value, 1000000.0 / 3.0);
    EXPECT_EQ(kt::GetSuperframeRate(camera, &value), 0u);
    EXPECT_EQ(value, 2.5);
    EXPECT_EQ(kt::GetIntegrationTime(camera, 1, &value), 0u);
    EXPECT_EQ(value, 2.0);

    // A failed read or conversion returns its code and writes nothing.
    camera.failures = {{"HertzToClocks", 6}, {"GetFrameWidth", 7}};
    EXPECT_EQ(kt::SetFrameRate(camera, 3, 10.0), 6u);
    EXPECT_EQ(camera.frame[3], 3u);
    value = 1.25;
    EXPECT_EQ(kt::GetFrameRate(camera, 3, &value), 7u);
    EXPECT_EQ(value, 1.25);
}

TEST(KdwTimingPresets, PresetsInUse) {
    const struct {
        const char* what;
        unsigned char mode, active;
        unsigned int dwell[4];
        bool subframe[4];
        unsigned int inUse;
    } cases[] = {
        {"mode 0: the active preset", 0, 2, {1, 1, 1, 1}, {true, true, true, true}, 0b0100},
        {"mode 1: dwell counts not 0", 1, 2, {1, 0, 3, 0}, {true, true, true, true}, 0b0101},
        {"mode 2: subframe flags", 2, 2, {1, 1, 1, 1}, {false, true, true, false}, 0b0110},
        {"an unknown mode", 3, 2, {1, 1, 1, 1}, {true, true, true, true}, 0},
    };
    for (const auto& k : cases) {
        CTimingCamera camera;
        camera.mode = k.mode;
        camera.active = k.active;
        for (int p = 0; p < 4; ++p) {
            camera.dwell[p] = k.dwell[p];
            camera.subframe[p] = k.subframe[p];
        }
        unsigned int inUse = kUntouched;
        EXPECT_EQ(kt::PresetsInUse(camera, &inUse), 0u) << k.what;
        EXPECT_EQ(inUse, k.inUse) << k.what;
    }
}

TEST(KdwTimingManufacturing, DeadWidthsAndRows) {
    kdw::SFpaConstants constants;
    STestConstants().ApplyTo(constants);
    unsigned int camera = 0;
    const auto write = [&camera](std::uint32_t result) {
        return [&camera, result](unsigned int value) {
            if (result == 0)
                camera = value;
            return result;
        };
    };
    unsigned int before = 0, after = 0;
    ASSERT_EQ(kt::MinFrameWidth(constants, 0, 640, 512, &before), 0u);
    // A failed set changes nothing.
    EXPECT_EQ(kt::SetDeadWidth(constants.preIntegrationDeadWidth, 500, write(3)), 3u);
    EXPECT_EQ(kt::MinFrameWidth(constants, 0, 640, 512, &after), 0u);
    EXPECT_EQ(after, before);
    // A successful one is seen by the next computation.
    EXPECT_EQ(kt::SetDeadWidth(constants.lineDeadWidth, 20, write(0)), 0u);
    EXPECT_EQ(kt::MinFrameWidth(constants, 0, 640, 512, &after), 0u);
    EXPECT_EQ(after, 514u * (20 * 8 + 640) / 8);

    // The dead rows become the camera's total, not the value written; a failed read-back keeps them.
    const auto total = [](std::uint32_t result, unsigned int rows) {
        return [result, rows](unsigned int* out) {
            if (result == 0)
                *out = rows;
            return result;
        };
    };
    EXPECT_EQ(kt::SetDeadRows(constants.deadRows, 1, write(0), total(0, 6)), 0u);
    EXPECT_EQ(constants.deadRows.load(), 6u);
    EXPECT_EQ(kt::SetDeadRows(constants.deadRows, 1, write(0), total(12, 8)), 12u);
    EXPECT_EQ(camera, 1u);
    EXPECT_EQ(constants.deadRows.load(), 6u);
    bool read = false;
    EXPECT_EQ(kt::SetDeadRows(constants.deadRows, 4, write(2),
                              [&read](unsigned int*) {
                                  read = true;
                                  return 0u;
                              }),
              2u);
    EXPECT_FALSE(read);
    EXPECT_EQ(constants.deadRows.load(), 6u);
}

} // namespace

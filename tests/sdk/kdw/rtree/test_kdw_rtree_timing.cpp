// The clock and timing maths and the frame-rate bounds of the resource-tree back-end, over camera
// trees opened directly and through the test server over TCP: conversions and snaps at 10 MHz,
// the window widths from the tree's constants (a full-readout ROIC, a low-cost model's floor, no
// readout channels), superframes, and the bounds that raise a frame or superframe width.
#include "CameraTree.h"
#include "RuleTree.h"

#include "kdw/kdwIdentity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kdw::test::CameraTreeNodes;
using kdw::test::CRuleTree;
using kdw::test::PresetNode;
using kdw::test::Writes;
using tyx::res::test::ETransport;

namespace {

// Gives the tests below Open(), sdk() and recorder() on one camera tree. The suite is
// parameterised by transport, so the expected numbers must hold for both ways of reaching the
// tree.
class Timing : public kdw::test::CCameraTest {};

// The camera's constants: 4 channels (k = 8), line dead 10, dead rows 2 (absent), pre 20, post 30,
// pipeline 5, integration dead 7, frame dead 3.

TEST_P(Timing, ConversionsAndSnapsAtTenMegahertz) {
    Open();
    unsigned clocks = 0;
    double value = 0;
    // 10000000 / 60 is 166666.67, which rounds up to 166667 clocks. A snap goes to whole clocks
    // and back, so it answers slightly under 60 Hz rather than the value passed in.
    ASSERT_EQ(0u, sdk().HertzToClocks(60.0, &clocks));
    EXPECT_EQ(166667u, clocks);
    ASSERT_EQ(0u, sdk().SnapHertz(60.0, &value));
    EXPECT_DOUBLE_EQ(10000000.0 / 166667.0, value);
    ASSERT_EQ(0u, sdk().ClocksToHertz(200000, &value));
    EXPECT_DOUBLE_EQ(50.0, value);
    ASSERT_EQ(0u, sdk().MillisecondsToClocks(0.5, &clocks));
    EXPECT_EQ(5000u, clocks);
    ASSERT_EQ(0u, sdk().ClocksToMilliseconds(5000, &value));
    EXPECT_DOUBLE_EQ(0.5, value);
    ASSERT_EQ(0u, sdk().SnapMilliseconds(0.12345, &value));
    EXPECT_DOUBLE_EQ(0.1235, value); // 1234.5 clocks round away from zero
    // The range edges of the shared rules.
    ASSERT_EQ(0u, sdk().HertzToClocks(0.0, &clocks));
    // Zero hertz has no finite period; the conversion succeeds and answers 0 clocks instead of
    // dividing by zero.
    EXPECT_EQ(0u, clocks);
    // One millisecond is 10000 clocks, so this asks for 1e16, far beyond 32 bits. The result
    // saturates at the largest unsigned value and the call still succeeds.
    ASSERT_EQ(0u, sdk().MillisecondsToClocks(1e12, &clocks));
    EXPECT_EQ(4294967295u, clocks);
}

// One window on one ROIC type, with both widths in clocks. The expected minimum is the data width
// plus the fixed 58 clocks. In the truncated row, 6 × 401 / 8 is 300.75 and must come out as 300.
// The ROIC 11 rows count 640 columns whatever width is passed: 12 × 720 / 8 is 1080 for both 100
// and 640 columns.
struct SWidthCase {
    const char* name;
    unsigned char roic;
    unsigned short width, height;
    unsigned dataWidth, minFrameWidth;
};

// data = (h + 2) × (10 × 8 + columns) / 8; minimum = data + 3 + 20 + 30 + 5.
const SWidthCase kWidthCases[] = {
    {"FullWindow", 5, 640, 512, 46260, 46318},        {"NarrowWindow", 5, 100, 10, 270, 328},
    {"TruncatedDivision", 5, 321, 4, 300, 358},       {"FullReadoutRoicNarrow", 11, 100, 10, 1080, 1138},
    {"FullReadoutRoicWide", 11, 640, 10, 1080, 1138},
};

TEST_P(Timing, WindowWidths) {
    for (const SWidthCase& c : kWidthCases) {
        SCOPED_TRACE(c.name);
        // The ROIC type is a node of the tree, so each case opens a tree of its own in place of
        // the fixture's.
        CRuleTree tree;
        ASSERT_EQ(0, tree.Open(GetParam(),
                               CameraTreeNodes({{".version.product.roicType", std::to_string(c.roic)}})));
        unsigned data = 0, minimum = 0;
        ASSERT_EQ(0u, tree.sdk().CalcDataWidth(&data, c.width, c.height));
        EXPECT_EQ(c.dataWidth, data);
        ASSERT_EQ(0u, tree.sdk().CalcMinFrameWidth(&minimum, c.width, c.height));
        EXPECT_EQ(c.minFrameWidth, minimum);
    }
}

TEST_P(Timing, IntegrationWidthsOfAFullWindow) {
    Open();
    unsigned width = 0;
    // Integrate then read: data + i + 3 + 20 + 30 + 7 + 5.
    ASSERT_EQ(0u, sdk().CalcMinFrameWidthEx(&width, 640, 512, 10000, true));
    EXPECT_EQ(56325u, width);
    // While reading: the larger of the minimum frame and i + 30 + 5 + 7.
    ASSERT_EQ(0u, sdk().CalcMinFrameWidthEx(&width, 640, 512, 10000, false));
    // Integration needs only 10000 + 42 = 10042 clocks here, so the readout's 46260 + 58 decides.
    // With 100000 clocks of integration the other side wins.
    EXPECT_EQ(46318u, width);
    ASSERT_EQ(0u, sdk().CalcMinFrameWidthEx(&width, 640, 512, 100000, false));
    EXPECT_EQ(100042u, width);
    // The longest integration is the frame less 62 clocks, which equals 20 + 30 + 5 + 7; the frame
    // dead time of 3 does not enter.
    ASSERT_EQ(0u, sdk().CalcMaxIntWidth(&width, 200000));
    EXPECT_EQ(199938u, width);
    bool itr = true;
    // The sum compared with the frame width is 56320, 5 less than the 56325 computed above, so a
    // frame of 56320 just misses. Starting itr at true shows that the call really writes false.
    ASSERT_EQ(0u, sdk().IsITR(640, 512, 10000, 56320, &itr));
    EXPECT_FALSE(itr); // the sum must be strictly less
    ASSERT_EQ(0u, sdk().IsITR(640, 512, 10000, 56321, &itr));
    EXPECT_TRUE(itr);
    unsigned limits[4] = {};
    ASSERT_EQ(0u, sdk().GetMinFrameWidth(&limits[0]));
    ASSERT_EQ(0u, sdk().GetMaxFrameWidth(&limits[1]));
    ASSERT_EQ(0u, sdk().GetMinIntWidth(&limits[2]));
    ASSERT_EQ(0u, sdk().GetMaxIntWidth(&limits[3]));
    // The order of this list must follow the indexes filled above: minimum and maximum frame, then
    // minimum and maximum integration.
    EXPECT_EQ((std::vector<unsigned>{1000, 10000000, 100, 1000000}),
              std::vector<unsigned>(limits, limits + 4));
}

// One model, ROIC and column count with the frame width expected. Without a floor, 320 columns
// give 6 × 400 / 8 + 58 = 358 clocks. A low-cost model is raised to the period of its rate limit
// instead, for example 10000000 / 240 rounded to 41667. ROIC 11 lands on the 60 Hz floor even at
// 160 columns, as it reads the full width.
struct SLowCostCase {
    const char* name;
    unsigned char type, subtype, roic;
    unsigned short width;
    unsigned expected; // for a window 4 rows high, integration 100, integrate while reading
};

// Type 16 subtype 15 is a low-cost row of the model table, subtype 0 is not.
const SLowCostCase kLowCostCases[] = {
    {"LowCost320Columns", 16, 15, 5, 320, 41667},  // 240 Hz
    {"LowCost321Columns", 16, 15, 5, 321, 166667}, // 60 Hz
    {"LowCost160Columns", 16, 15, 5, 160, 20833},  // 480 Hz
    {"LowCostFullReadout", 16, 15, 11, 160, 166667},
    {"NotLowCost", 16, 0, 5, 320, 358},
    {"OtherType", 3, 15, 5, 320, 358},
};

TEST_P(Timing, LowCostModelsFloorTheirFrameRate) {
    bool lowCost = false;
    // Checks the model table first, so that a changed table shows up here and not as an
    // unexplained width further down.
    ASSERT_EQ(0u, kdwGetIsLowCostEx(16, 15, &lowCost));
    ASSERT_TRUE(lowCost);
    ASSERT_EQ(0u, kdwGetIsLowCostEx(16, 0, &lowCost));
    ASSERT_FALSE(lowCost);
    for (const SLowCostCase& c : kLowCostCases) {
        SCOPED_TRACE(c.name);
        CRuleTree tree;
        ASSERT_EQ(0, tree.Open(GetParam(),
                               CameraTreeNodes({{".version.product.cameraType", std::to_string(c.type)},
                                                {".version.product.subType", std::to_string(c.subtype)},
                                                {".version.product.roicType", std::to_string(c.roic)}})));
        unsigned width = 0;
        ASSERT_EQ(0u, tree.sdk().CalcMinFrameWidthEx(&width, c.width, 4, 100, false));
        EXPECT_EQ(c.expected, width);
    }
}

TEST_P(Timing, IdentityFailureKeepsTheUnflooredWidth) {
    Open();
    // Makes the read of the camera type fail with code 1. The low-cost check then cannot be
    // decided, so the call returns that code but still stores the width it had computed before the
    // floor. A caller can therefore find a written output beside an error.
    recorder().Inject(".version.product.cameraType", 1);
    unsigned width = 0;
    EXPECT_EQ(1u, sdk().CalcMinFrameWidthEx(&width, 640, 512, 10000, true));
    EXPECT_EQ(56325u, width);
}

TEST_P(Timing, SuperframeWidths) {
    Open();
    unsigned integration[4] = {10000, 20000, 30000, 40000};
    unsigned single[4] = {};
    for (int p = 0; p < 4; ++p)
        ASSERT_EQ(0u, sdk().CalcMinFrameWidthEx(&single[p], 640, 512, integration[p], true));
    // The result is the sum over the enabled presets, each with its own integration: presets 1 and
    // 3 give 66325 + 86325 = 152650. With none enabled it falls back to preset 0's single width,
    // not to 0.
    struct {
        bool enabled[4];
        unsigned expected;
    } cases[] = {
        {{false, false, false, false}, single[0]},
        {{false, true, false, true}, single[1] + single[3]},
        {{true, true, true, true}, single[0] + single[1] + single[2] + single[3]},
    };
    for (auto& c : cases) {
        unsigned width = 0;
        ASSERT_EQ(0u, sdk().CalcMinSuperframeWidth(&width, 640, 512, integration, c.enabled, true));
        EXPECT_EQ(c.expected, width);
    }
}

TEST_P(Timing, NoReadoutChannelsFailsTheWindowComputations) {
    Open(CameraTreeNodes({{".system.info.fpa.readoutChannels", "0"}}));
    // Start values that no successful call here would leave. The channel count feeds the divisor
    // of the data width (4 channels give 8), so a count of 0 must be refused with 166 before
    // anything is stored.
    unsigned width = 7;
    bool itr = true;
    EXPECT_EQ(166u, sdk().CalcDataWidth(&width, 640, 512));
    EXPECT_EQ(166u, sdk().CalcMinFrameWidth(&width, 640, 512));
    EXPECT_EQ(166u, sdk().CalcMinFrameWidthEx(&width, 640, 512, 100, true));
    EXPECT_EQ(166u, sdk().IsITR(640, 512, 100, 100000, &itr));
    EXPECT_EQ(7u, width);
    EXPECT_TRUE(itr);
}

TEST_P(Timing, ConstantsFailurePassesThrough) {
    // The second argument leaves the clock frequency node out of the tree. Calls that do no clock
    // arithmetic, such as the gain levels getter, also return 160, because the constants are
    // loaded as a whole.
    Open(CameraTreeNodes({}, {".system.info.fpa.clockFrequency"}));
    unsigned clocks = 3;
    double value = 3;
    unsigned char levels = 3;
    EXPECT_EQ(160u, sdk().HertzToClocks(60.0, &clocks));
    EXPECT_EQ(160u, sdk().ClocksToMilliseconds(5000, &value));
    EXPECT_EQ(160u, sdk().CalcMaxIntWidth(&clocks, 1000));
    EXPECT_EQ(160u, sdk().GetMinFrameWidth(&clocks));
    EXPECT_EQ(160u, sdk().GetSupportedGainLevels(&levels));
    EXPECT_EQ(160u, sdk().SetIntegrationTime(0, 1.0));
    EXPECT_EQ(3u, clocks);
    EXPECT_EQ(3, levels);
    // The setter must fail before it sends a write, or the tree would hold a value computed from
    // missing constants.
    EXPECT_TRUE(Writes(recorder().Calls()).empty());
}

// ---- Frame-rate bounds -----------------------------------------------------------------------------

TEST_P(Timing, NeedITRFromTheTwoModes) {
    Open();
    const struct {
        unsigned char sequencing, sync;
        bool need;
    } cases[] = {{1, 0, true}, {2, 0, true}, {0, 0, false}, {1, 1, false}};
    for (const auto& c : cases) {
        // Starts at the opposite of the expected answer, so a call that returns 0 without storing
        // a result fails the test.
        bool need = !c.need;
        ASSERT_EQ(0u, sdk().NeedITR(c.sequencing, c.sync, &need));
        EXPECT_EQ(c.need, need);
    }
    // NeedITR decides from its arguments alone and sends no request; NeedITREx below takes the two
    // modes from the tree.
    EXPECT_TRUE(recorder().Calls().empty());
    bool need = true;
    ASSERT_EQ(0u, sdk().NeedITREx(&need)); // "Single Preset", "Readout"
    EXPECT_FALSE(need);
}

TEST_P(Timing, AWidthAtItsMinimumIsNotWrittenOneBelowIsRaisedExactly) {
    Open();
    unsigned minimum = 0;
    // Preset 2: 512 × 448, integration 10002.
    ASSERT_EQ(0u, sdk().CalcMinFrameWidthEx(&minimum, 512, 448, 10002, false));
    ASSERT_EQ(0u, sdk().SetFrameWidth(2, minimum));
    // Drops the write made by SetFrameWidth, so that what is left in the log comes from
    // BoundFrameRate.
    recorder().Clear();
    ASSERT_EQ(0u, sdk().BoundFrameRate(2, false));
    EXPECT_TRUE(Writes(recorder().Calls()).empty());
    // The minimum is 450 × 592 / 8 + 58 = 33358, since 10002 + 42 is smaller. A stored 33357 must
    // be raised to exactly 33358.
    ASSERT_EQ(0u, sdk().SetFrameWidth(2, minimum - 1));
    recorder().Clear();
    ASSERT_EQ(0u, sdk().BoundFrameRate(2, false));
    EXPECT_EQ((std::vector<std::string>{PresetNode(2, "frameWidth") + " = " + std::to_string(minimum)}),
              Writes(recorder().Calls()));
}

TEST_P(Timing, SuperframingTouchesNoPresetWidth) {
    Open(CameraTreeNodes({{".system.settings.presetSequencingMode", "Superframing"},
                          {".system.settings.superframeWidth", "1000"}}));
    ASSERT_EQ(0u, sdk().BoundFrameRates());
    // Subframes 1 and 3 are on: preset 1's window with every preset's integration.
    unsigned integration[4] = {10000, 10001, 10002, 10003};
    bool enabled[4] = {false, true, false, true};
    unsigned minimum = 0;
    ASSERT_EQ(0u, sdk().CalcMinSuperframeWidth(&minimum, 576, 480, integration, enabled, false));
    // Comparing the whole list of writes also proves that no preset's own frame width was written.
    EXPECT_EQ((std::vector<std::string>{".system.settings.superframeWidth = " + std::to_string(minimum)}),
              Writes(recorder().Calls()));
    // Reading a window starts with its read latch, so a call on that node shows whose window was
    // used.
    EXPECT_FALSE(recorder().CallsOn(PresetNode(1, "window.read")).empty());
    EXPECT_TRUE(recorder().CallsOn(PresetNode(0, "window.read")).empty());
}

TEST_P(Timing, NoSubframeEnabledTakesPresetZerosWindow) {
    Open(CameraTreeNodes({{PresetNode(1, "subframe"), "false"},
                          {PresetNode(3, "subframe"), "false"},
                          {".system.settings.superframeWidth", "1000"}}));
    // Called with ITR, so the 1000 in the tree is raised to the single-frame minimum of preset 0,
    // 56325.
    ASSERT_EQ(0u, sdk().BoundSuperframeRate(true));
    unsigned minimum = 0;
    ASSERT_EQ(0u, sdk().CalcMinFrameWidthEx(&minimum, 640, 512, 10000, true));
    EXPECT_EQ((std::vector<std::string>{".system.settings.superframeWidth = " + std::to_string(minimum)}),
              Writes(recorder().Calls()));
    EXPECT_FALSE(recorder().CallsOn(PresetNode(0, "window.read")).empty());
    for (unsigned p = 1; p < 4; ++p)
        EXPECT_TRUE(recorder().CallsOn(PresetNode(p, "window.read")).empty()) << p;
}

TEST_P(Timing, SequencingWithIntegrationSyncBoundsFourPresetsWithITR) {
    std::vector<std::pair<std::string, std::string>> replace = {
        {".system.settings.presetSequencingMode", "Preset Sequencing"},
        {".system.settings.sync.start", "Integration"}};
    // A width of 1000 is below every preset's minimum, so each of the four needs a write.
    for (unsigned p = 0; p < 4; ++p)
        replace.push_back({PresetNode(p, "frameWidth"), "1000"});
    Open(CameraTreeNodes(replace));
    ASSERT_EQ(0u, sdk().BoundFrameRates());
    std::vector<std::string> expected;
    for (unsigned p = 0; p < 4; ++p) {
        unsigned minimum = 0;
        // In the test tree each preset's window is 64 columns and 32 rows smaller than the one
        // before, and its integration one clock longer. Preset 1 gives 39524 + 10001 + 65 = 49590.
        ASSERT_EQ(0u, sdk().CalcMinFrameWidthEx(&minimum, 640 - 64 * p, 512 - 32 * p, 10000 + p, true));
        expected.push_back(PresetNode(p, "frameWidth") + " = " + std::to_string(minimum));
    }
    EXPECT_EQ(expected, Writes(recorder().Calls()));
}

TEST_P(Timing, ABoundStopsAtTheFirstFailure) {
    std::vector<std::pair<std::string, std::string>> replace;
    for (unsigned p = 0; p < 4; ++p)
        replace.push_back({PresetNode(p, "frameWidth"), "1000"});
    Open(CameraTreeNodes(replace));
    // Naming the function limits the failure to the write of preset 1's width; reading the same
    // node still works.
    recorder().Inject("resSetUInt32", PresetNode(1, "frameWidth"), 165);
    EXPECT_EQ(165u, sdk().BoundFrameRates());
    const auto writes = Writes(recorder().Calls());
    // The refused write is logged too, hence two entries. Preset 0 keeps its new width, as nothing
    // is rolled back, and preset 2 is not even read.
    ASSERT_EQ(2u, writes.size());
    EXPECT_EQ(0u, writes[0].rfind(PresetNode(0, "frameWidth"), 0));
    EXPECT_TRUE(recorder().CallsOn(PresetNode(2, "window.read")).empty());
}

// Runs each test above once per transport; GetParam() hands the same value to the tests that open
// their own trees.
INSTANTIATE_TEST_SUITE_P(Trees, Timing, ::testing::Values(ETransport::Database, ETransport::TCP),
                         kdw::test::TransportParamName);

} // namespace

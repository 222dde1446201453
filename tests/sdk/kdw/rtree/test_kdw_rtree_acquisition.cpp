// The acquisition settings of the resource-tree back-end over a camera tree opened directly and
// through the test server over TCP, with a recorder between object and tree: the window group
// under the handle's lock, the node rows of the per-preset and global settings, the sequencing
// mode's invalidation, times and rates through the clock, the four-preset forms and the
// frame-rate bounds.
#include "CameraTree.h"
#include "RuleTree.h"

#include "tyx/test/Process.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using kdw::test::PresetNode;
using kdw::test::Requests;
using kdw::test::Writes;
using tyx::res::test::ETransport;
using tyx::res::test::SResCall;

namespace {

// Open in the base class reads the detector constants and then clears the log, so each test's log
// starts with its own first operation. Values the back-end took from the constants, such as the
// clock, therefore cause no requests later on.
class Acquisition : public kdw::test::CCameraTest {};

// ---- Window ------------------------------------------------------------------------------------

TEST_P(Acquisition, TwoCachedWindowReadsMakeOneLatchAndFourReads) {
    Open();
    unsigned short x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(0u, sdk().GetWindow(2, &x, &y, &w, &h));
    EXPECT_EQ(32, x);
    EXPECT_EQ(16, y);
    EXPECT_EQ(512, w);
    EXPECT_EQ(448, h);
    ASSERT_EQ(0u, sdk().GetWindow(2, &x, &y, &w, &h));
    EXPECT_EQ(448, h);
    const std::string g = PresetNode(2, "window.");
    // A single group for two GetWindow calls shows that the second came from the cache. Setting
    // "read" to true latches the four values before they are read, so they belong together.
    // Acquire and release carry no path, hence the blank at the end of their entries.
    EXPECT_EQ((std::vector<std::string>{
                  "resAcquire ", "resSetBool " + g + "read = true", "resGetUInt16 " + g + "xOffset = 32",
                  "resGetUInt16 " + g + "yOffset = 16", "resGetUInt16 " + g + "width = 512",
                  "resGetUInt16 " + g + "height = 448", "resRelease "}),
              Requests(recorder().Calls()));
    // The group's requests are made with the handle held, and it is free again afterwards.
    const auto calls = recorder().Calls();
    // Leaves out the acquire at the front and the release at the end. Writing i + 1 < size()
    // rather than i < size() - 1 avoids unsigned wrap-around on an empty log.
    for (std::size_t i = 1; i + 1 < calls.size(); ++i)
        EXPECT_EQ(1, calls[i].acquireDepth) << calls[i].path;
    EXPECT_EQ(0, calls.back().acquireDepth);
}

TEST_P(Acquisition, SetWindowIsCommittedUnderTheLockAndAnsweredFromTheCache) {
    Open();
    ASSERT_EQ(0u, sdk().SetWindow(1, 48, 24, 320, 256));
    const auto calls = recorder().Calls();
    const std::string g = PresetNode(1, "window.");
    // The order matters: the commit comes after all four fields, so the camera never takes over a
    // half-written window.
    EXPECT_EQ((std::vector<std::string>{g + "xOffset = 48", g + "yOffset = 24", g + "width = 320",
                                        g + "height = 256", g + "commit = true"}),
              Writes(calls));
    for (const SResCall& c : calls) {
        // Picks the four field writes and the commit. Each must carry the long time-out of 30000
        // ms, the notify flag and a depth of 1, meaning that the handle is held.
        if (c.function.rfind("resSetUInt16", 0) == 0 || c.path == g + "commit") {
            EXPECT_EQ(30000u, c.timeoutMs) << c.path;
            EXPECT_EQ(1, c.acquireDepth) << c.path;
            EXPECT_TRUE(c.notify) << c.path;
        }
    }
    EXPECT_EQ("resRelease", calls.back().function);
    EXPECT_EQ(0, calls.back().acquireDepth);
    // The long time-out is only for the group; afterwards the handle must be back at 10000 ms, or
    // later requests would wait too long.
    EXPECT_EQ(10000u, recorder().timeoutMs());
    // Cleared so that a request made by the getter would be the only thing in the log.
    recorder().Clear();
    unsigned short x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(0u, sdk().GetWindow(1, &x, &y, &w, &h));
    EXPECT_EQ((std::vector<unsigned short>{48, 24, 320, 256}), (std::vector<unsigned short>{x, y, w, h}));
    EXPECT_TRUE(recorder().Calls().empty());
    // The five nodes as the camera's database holds them.
    int status = -1;
    // Asks the database file itself, past back-end and cache. The "read" latch is filtered out,
    // which leaves the four fields and the commit; the Boolean true is stored as 1, hence the last
    // line of the expected output.
    const std::string out = tyx::test::RunCommand(
        "sqlite3 " + tyx::test::ShellQuote(m_tree.file()) +
            " \"SELECT value FROM nodes WHERE path LIKE '.system.settings.p1.window.%' AND path NOT LIKE "
            "'%.read' ORDER BY id\"",
        &status);
    EXPECT_EQ(0, status);
    EXPECT_EQ("48\n24\n320\n256\n1\n", out);
}

TEST_P(Acquisition, FailingHeightWriteLeavesTheCommitUnwritten) {
    Open();
    const std::string g = PresetNode(3, "window.");
    // Makes the requests on the height node answer 165. Height is the last field before the
    // commit, so this is the latest point at which the commit can still be held back.
    recorder().Inject(g + "height", 165);
    EXPECT_EQ(165u, sdk().SetWindow(3, 0, 0, 64, 64));
    const auto calls = recorder().Calls();
    EXPECT_TRUE(recorder().CallsOn(g + "commit").empty());
    // The refused height write is in the list too, since the recorder logs a request whether or
    // not it succeeds.
    EXPECT_EQ(
        (std::vector<std::string>{g + "xOffset = 0", g + "yOffset = 0", g + "width = 64", g + "height = 64"}),
        Writes(calls));
    // The time-out has to be restored and the handle released on the failing path as well.
    EXPECT_EQ(10000u, recorder().timeoutMs());
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ("resRelease", calls.back().function);
    EXPECT_EQ(0, calls.back().acquireDepth);
    // Nothing was cached: the next read asks the camera.
    recorder().Inject(g + "height", 0);
    recorder().Clear();
    unsigned short x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(0u, sdk().GetWindow(3, &x, &y, &w, &h));
    EXPECT_FALSE(recorder().Calls().empty());
}

TEST_P(Acquisition, FailingWindowReadReleasesAndDeliversNothing) {
    Open();
    const std::string g = PresetNode(0, "window.");
    recorder().Inject(g + "width", 1);
    // Filled with 9 beforehand so that untouched outputs can be told from delivered ones. Both
    // offsets are read before the width fails, yet they must not be delivered either: the group is
    // handed over whole or not at all.
    unsigned short x = 9, y = 9, w = 9, h = 9;
    EXPECT_EQ(1u, sdk().GetWindow(0, &x, &y, &w, &h));
    EXPECT_EQ((std::vector<unsigned short>{9, 9, 9, 9}), (std::vector<unsigned short>{x, y, w, h}));
    const auto calls = recorder().Calls();
    // The group stops at the first failure, so the height, which comes after the width, is never
    // asked for.
    EXPECT_TRUE(recorder().CallsOn(g + "height").empty());
    EXPECT_EQ("resRelease", calls.back().function);
    EXPECT_EQ(0, calls.back().acquireDepth);
}

// ---- Per-preset operations above preset 3 --------------------------------------------------------

struct SRefusal {
    const char* name;
    std::function<std::uint32_t(CKDWSDKRTree&)> call;
};

// Presets run from 0 to 3, so 4 is the first number out of range. The rows mix getters and
// setters, single nodes, the window group and values converted through the clock, as each of these
// paths needs the check before its first request.
const SRefusal kPresetFour[] = {
    {"GetWindow",
     [](CKDWSDKRTree& s) {
         unsigned short v = 0;
         return s.GetWindow(4, &v, &v, &v, &v);
     }},
    {"SetWindow", [](CKDWSDKRTree& s) { return s.SetWindow(4, 0, 0, 64, 64); }},
    {"GetIntegrationWidth",
     [](CKDWSDKRTree& s) {
         unsigned v = 0;
         return s.GetIntegrationWidth(4, &v);
     }},
    {"SetFrameWidth", [](CKDWSDKRTree& s) { return s.SetFrameWidth(4, 1); }},
    {"SetIntegrationTime", [](CKDWSDKRTree& s) { return s.SetIntegrationTime(4, 1.0); }},
    {"GetFrameRate",
     [](CKDWSDKRTree& s) {
         double v = 0;
         return s.GetFrameRate(4, &v);
     }},
    {"SetDwellCount", [](CKDWSDKRTree& s) { return s.SetDwellCount(4, 1); }},
    {"GetSubframeEnabled",
     [](CKDWSDKRTree& s) {
         bool v = false;
         return s.GetSubframeEnabled(4, &v);
     }},
    {"SetDigitalGain", [](CKDWSDKRTree& s) { return s.SetDigitalGain(4, 1.0f); }},
    {"GetDigitalOffset",
     [](CKDWSDKRTree& s) {
         float v = 0;
         return s.GetDigitalOffset(4, &v);
     }},
    {"SetSaturationCountThreshold", [](CKDWSDKRTree& s) { return s.SetSaturationCountThreshold(4, 1); }},
    {"GetSaturationPixelThreshold",
     [](CKDWSDKRTree& s) {
         unsigned v = 0;
         return s.GetSaturationPixelThreshold(4, &v);
     }},
    {"GetSyncOutDelay",
     [](CKDWSDKRTree& s) {
         float v = 0;
         return s.GetSyncOutDelay(4, &v);
     }},
    {"SetSyncOutDelay", [](CKDWSDKRTree& s) { return s.SetSyncOutDelay(4, 1.0f); }},
};

TEST_P(Acquisition, PresetFourIsRefusedWithNothingSent) {
    Open();
    for (const SRefusal& r : kPresetFour) {
        SCOPED_TRACE(r.name);
        // Cleared for every row, so that an empty log speaks for that row alone.
        recorder().Clear();
        EXPECT_EQ(166u, r.call(sdk()));
        EXPECT_TRUE(recorder().Calls().empty());
    }
}

TEST_P(Acquisition, SaturatedPixelsOfPresetFourAskTheUnsubstitutedPath) {
    Open();
    unsigned v = 5;
    EXPECT_EQ(160u, sdk().GetSaturatedPixels(4, &v));
    // This getter does not refuse the preset. The path goes out with its "pn" placeholder still in
    // place, the tree has no such node, and its code 160 is passed on instead of 166.
    EXPECT_EQ((std::vector<std::string>{"resGetUInt32 .system.settings.pn.saturatedPixels"}),
              Requests(recorder().Calls()));
    ASSERT_EQ(0u, sdk().GetSaturatedPixels(2, &v));
    EXPECT_EQ(9u, v);
}

// ---- The node rows: each reads its own node, and a cached one only once -------------------------

const std::vector<kdw::test::SGetterRow> kRows = {
    KDW_GETTER_ROW(GetIntegrationWidth, unsigned, "10002", true, 2),
    KDW_GETTER_ROW(GetFrameWidth, unsigned, "200003", true, 3),
    KDW_GETTER_ROW(GetDwellCount, unsigned, "11", true, 1),
    KDW_GETTER_ROW(GetSubframeEnabled, bool, "true", true, 3),
    KDW_GETTER_ROW(GetDigitalGain, float, "1.2", true, 2),
    KDW_GETTER_ROW(GetDigitalOffset, float, "-1.5", true, 1),
    KDW_GETTER_ROW(GetSaturationCountThreshold, unsigned short, "16003", true, 3),
    KDW_GETTER_ROW(GetSaturationPixelThreshold, unsigned, "100", true, 0),
    KDW_GETTER_ROW(GetSaturatedPixels, unsigned, "8", false, 1),
    KDW_GETTER_ROW(GetPresetSequencingMode, unsigned char, "0", true),
    KDW_GETTER_ROW(GetSuperframeWidth, unsigned, "400000", true),
    KDW_GETTER_ROW(GetActivePreset, unsigned char, "1", true),
    KDW_GETTER_ROW(GetInvertEnabled, bool, "false", true),
    KDW_GETTER_ROW(GetRevertEnabled, bool, "true", true),
    KDW_GETTER_ROW(GetGainLevel, unsigned char, "1", true),
    KDW_GETTER_ROW(GetSaturatedFlag, bool, "true", false),
};

TEST_P(Acquisition, NodeRowsReadTheirNodes) {
    Open();
    // The last macro argument of a row is its preset, and the expected text belongs to that
    // preset: 10002 is the integration width of preset 2. The two rows marked as not cached, the
    // saturated pixels and the saturated flag, must reach the tree on both calls.
    kdw::test::ExpectGetterRows(sdk(), recorder(), kRows);
}

TEST_P(Acquisition, SupportedGainLevelsAreOneMoreThanTheHighestIndex) {
    Open();
    unsigned char levels = 0;
    ASSERT_EQ(0u, sdk().GetSupportedGainLevels(&levels));
    EXPECT_EQ(3, levels); // maximumGainLevel 2
    // The level comes from the detector constants, which Open has already read, so nothing is
    // requested here.
    EXPECT_TRUE(recorder().Calls().empty());
}

TEST_P(Acquisition, WindowLimitsAreOneCachedGroup) {
    Open();
    unsigned short v[6] = {};
    ASSERT_EQ(0u, sdk().GetWindowLimits(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]));
    EXPECT_EQ((std::vector<unsigned short>{64, 640, 8, 512, 16, 4}), std::vector<unsigned short>(v, v + 6));
    // Six values for six requests leave no room for an acquire or a latch, unlike GetWindow. The
    // count is still 6 after the second call, so that one was answered from the cache.
    EXPECT_EQ(6u, recorder().Calls().size());
    ASSERT_EQ(0u, sdk().GetWindowLimits(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]));
    EXPECT_EQ(6u, recorder().Calls().size());
}

TEST_P(Acquisition, InvertAndRevertAreSlowWrites) {
    Open();
    ASSERT_EQ(0u, sdk().SetInvertEnabled(true));
    ASSERT_EQ(0u, sdk().SetRevertEnabled(false));
    for (const char* path : {".system.settings.fpa.invert", ".system.settings.fpa.revert"}) {
        const auto on = recorder().CallsOn(path);
        // Checked with ASSERT because the next line indexes the first entry.
        ASSERT_EQ(1u, on.size()) << path;
        EXPECT_EQ(30000u, on[0].timeoutMs) << path;
    }
    EXPECT_EQ(10000u, recorder().timeoutMs());
    bool invert = false;
    recorder().Clear();
    // The tree started with invert at false, so true without a request can only be the value the
    // setter left in the cache.
    ASSERT_EQ(0u, sdk().GetInvertEnabled(&invert));
    EXPECT_TRUE(invert);
    EXPECT_TRUE(recorder().Calls().empty());
}

// ---- Sequencing, times and rates -------------------------------------------------------------------

TEST_P(Acquisition, SequencingModeMakesEveryFrameWidthAskAgain) {
    Open();
    unsigned width = 0;
    // Fills the cache for all four presets first; without this the later reads would reach the
    // tree anyway and prove nothing about the invalidation.
    for (unsigned char p = 0; p < 4; ++p)
        ASSERT_EQ(0u, sdk().GetFrameWidth(p, &width));
    recorder().Clear();
    ASSERT_EQ(0u, sdk().SetPresetSequencingMode(2));
    // The setter takes a number but the node holds text: 2 is written as "Superframing".
    EXPECT_EQ((std::vector<std::string>{".system.settings.presetSequencingMode = Superframing"}),
              Writes(recorder().Calls()));
    for (unsigned char p = 0; p < 4; ++p) {
        recorder().Clear();
        ASSERT_EQ(0u, sdk().GetFrameWidth(p, &width));
        // The tree's widths have not changed, for example 200003 for preset 3. Only the cached
        // copies were dropped, which the single request on each node shows.
        EXPECT_EQ(200000u + p, width);
        EXPECT_EQ(1u, recorder().CallsOn(PresetNode(p, "frameWidth")).size()) << int(p);
    }
    unsigned char mode = 0;
    // The mode itself stays cached after the write; only the frame widths are dropped.
    recorder().Clear();
    ASSERT_EQ(0u, sdk().GetPresetSequencingMode(&mode));
    EXPECT_EQ(2, mode);
    EXPECT_TRUE(recorder().Calls().empty());
    EXPECT_EQ(0xFFFFFFFFu, sdk().SetPresetSequencingMode(3)); // no text: nothing written
}

TEST_P(Acquisition, IntegrationTimeOfOneMillisecondIsTenThousandClocks) {
    Open();
    for (unsigned char p = 0; p < 4; ++p) {
        SCOPED_TRACE(int(p));
        recorder().Clear();
        ASSERT_EQ(0u, sdk().SetIntegrationTime(p, 1.0));
        // 1 ms at 10 MHz is 0.001 * 10000000 = 10000 clocks. The getter divides by the clock again
        // and gets exactly 1.0.
        EXPECT_EQ((std::vector<std::string>{PresetNode(p, "integrationWidth") + " = 10000"}),
                  Writes(recorder().Calls()));
        double ms = 0;
        ASSERT_EQ(0u, sdk().GetIntegrationTime(p, &ms));
        EXPECT_DOUBLE_EQ(1.0, ms);
    }
}

TEST_P(Acquisition, RatesGoThroughTheClock) {
    Open();
    ASSERT_EQ(0u, sdk().SetFrameRate(1, 60.0));
    ASSERT_EQ(0u, sdk().SetSuperframeRate(50.0));
    ASSERT_EQ(0u, sdk().SetInternalTriggerRate(100.0));
    // A rate becomes a width as clock / rate: 10000000 / 60 = 166666.67 is rounded to the nearest
    // clock, 166667, where cutting off would give 166666. The other two divide evenly, 10000000 /
    // 50 = 200000 and 10000000 / 100 = 100000.
    EXPECT_EQ((std::vector<std::string>{PresetNode(1, "frameWidth") + " = 166667",
                                        ".system.settings.superframeWidth = 200000",
                                        ".system.settings.trigger.intWidth = 100000"}),
              Writes(recorder().Calls()));
    double hz = 0;
    // Preset 0 was not written above, so this is the tree's own width of 200000, or 50 Hz.
    ASSERT_EQ(0u, sdk().GetFrameRate(0, &hz));
    EXPECT_DOUBLE_EQ(10000000.0 / 200000.0, hz);
    ASSERT_EQ(0u, sdk().GetSuperframeRate(&hz));
    EXPECT_DOUBLE_EQ(50.0, hz);
    ASSERT_EQ(0u, sdk().GetInternalTriggerRate(&hz));
    EXPECT_DOUBLE_EQ(100.0, hz);
}

TEST_P(Acquisition, DwellCountsStopAtTheFailingPreset) {
    Open();
    // Limited to the write function, so that the dwell count of preset 2 can still be read further
    // down.
    recorder().Inject("resSetUInt32", PresetNode(2, "dwellCount"), 165);
    EXPECT_EQ(165u, sdk().SetDwellCounts(20, 21, 22, 23));
    // The presets are written in order and the failing write is logged as well, so the list ends
    // with preset 2.
    EXPECT_EQ((std::vector<std::string>{PresetNode(0, "dwellCount") + " = 20",
                                        PresetNode(1, "dwellCount") + " = 21",
                                        PresetNode(2, "dwellCount") + " = 22"}),
              Writes(recorder().Calls()));
    EXPECT_TRUE(recorder().CallsOn(PresetNode(3, "dwellCount")).empty());
    sdk().SetCacheEnabled(false); // read the camera itself
    unsigned d[4] = {};
    ASSERT_EQ(0u, sdk().GetDwellCounts(&d[0], &d[1], &d[2], &d[3]));
    // Nothing is rolled back: presets 0 and 1 keep the new 20 and 21, while 2 and 3 still have the
    // tree's 12 and 13.
    EXPECT_EQ((std::vector<unsigned>{20, 21, 12, 13}), std::vector<unsigned>(d, d + 4));
}

TEST_P(Acquisition, SubframesEnabledInPresetOrder) {
    Open();
    ASSERT_EQ(0u, sdk().SetSubframesEnabled(true, false, true, false));
    EXPECT_EQ((std::vector<std::string>{
                  PresetNode(0, "subframe") + " = true", PresetNode(1, "subframe") + " = false",
                  PresetNode(2, "subframe") + " = true", PresetNode(3, "subframe") + " = false"}),
              Writes(recorder().Calls()));
    bool e[4] = {};
    ASSERT_EQ(0u, sdk().GetSubframesEnabled(&e[0], &e[1], &e[2], &e[3]));
    // Preset 3 starts as true in the tree, so reading false there shows that the write took
    // effect.
    EXPECT_TRUE(e[0] && !e[1] && e[2] && !e[3]);
}

// Every test of the fixture runs once on a directly opened database and once over TCP, with the
// same expected requests, time-outs and codes for both.
INSTANTIATE_TEST_SUITE_P(Trees, Acquisition, ::testing::Values(ETransport::Database, ETransport::TCP),
                         kdw::test::TransportParamName);

} // namespace

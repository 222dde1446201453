// The resource-tree back-end's object and the rules every operation follows, over database trees
// opened directly and through the test server over TCP, with a recorder between the object and
// the tree: the detector constants and the lens choice, the settings cache, per-preset paths,
// enumerated values, texts, latched and committed groups, slow writes and the cache operations.
#include "RuleRows.h"
#include "RuleTree.h"

#include "kdw/kdwEnums.h"
#include "kdw/kdwRegistry.h"
#include "kdw/kdwResEnum.h"
#include "kdw/kdwSDK.h"
#include "tyx/test/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using kdw::test::CRuleTree;
using kdw::test::RuleTreeNodes;
using tyx::res::test::ETransport;
using tyx::res::test::SResCall;
using tyx::res::test::STreeNode;
namespace rows = kdw::test::rows;

namespace {

using kdw::test::kFailed;
constexpr const char* kFpa = ".system.info.fpa.";

// The prefix already ends in a dot, so a bare node name is enough: Fpa("deadRows") gives
// ".system.info.fpa.deadRows".
std::string Fpa(const char* name) {
    return std::string(kFpa) + name;
}

// The requests of the log other than the handle's time-out.
std::vector<std::string> Requests(const std::vector<SResCall>& calls) {
    std::vector<std::string> out;
    // One string per logged call, in the order sent: function, path, and " = value" only where the
    // logged value is not empty. A write of 12 reads "resSetUInt32 .system.out.width = 12", while
    // a refused or verifying call ends at its path.
    for (const SResCall& c : calls)
        out.push_back(c.function + " " + c.path + (c.value.empty() ? "" : " = " + c.value));
    return out;
}

// The parameter is the transport, so each TEST_P body runs once on a database tree opened directly
// and once over TCP, with the same expectations. The SDK object and the recorder both belong to
// m_tree, and a test calls Open before it uses either of them.
class RTree : public ::testing::TestWithParam<ETransport> {
protected:
    void Open(const std::vector<STreeNode>& nodes = RuleTreeNodes()) {
        // A failing ASSERT leaves only this helper, not the test that called it, so the test body
        // would still run on after a failed Open.
        ASSERT_EQ(0, m_tree.Open(GetParam(), nodes));
    }
    CKDWSDKRTree& sdk() { return m_tree.sdk(); }
    tyx::res::test::CResTreeRecorder& recorder() { return m_tree.recorder(); }

    CRuleTree m_tree;
};

// ---- Detector constants --------------------------------------------------------------------

struct SConstantsCase {
    const char* name;
    std::vector<STreeNode> extra; // added to the tree
    // Path and error code pairs handed to the recorder, which then answers requests on that path
    // with the code.
    std::vector<std::pair<std::string, int>> inject;
    std::uint32_t deadRows, intDeadWidth, frameDeadWidth;
};

// A missing node and a failing read must end in the same defaults: 2 dead rows and zero for both
// widths. The failing case stores 7, 3 and 4 in the tree as well, so a value that slipped past the
// error would show up as a mismatch.
const SConstantsCase kConstantsCases[] = {
    {"AllThreeMissing", {}, {}, 2, 0, 0},
    {"AllThreeFailing",
     {{Fpa("deadRows"), resTypeInt32, "7"},
      {Fpa("intDeadWidth"), resTypeInt32, "3"},
      {Fpa("frameDeadWidth"), resTypeInt32, "4"}},
     {{Fpa("deadRows"), 165}, {Fpa("intDeadWidth"), 165}, {Fpa("frameDeadWidth"), 165}},
     2,
     0,
     0},
    {"AllThreePresent",
     {{Fpa("deadRows"), resTypeInt32, "7"},
      {Fpa("intDeadWidth"), resTypeInt32, "3"},
      {Fpa("frameDeadWidth"), resTypeInt32, "4"}},
     {},
     7,
     3,
     4},
};

TEST_P(RTree, OptionalConstantsTakeTheirDefaults) {
    for (const SConstantsCase& c : kConstantsCases) {
        SCOPED_TRACE(c.name);
        std::vector<STreeNode> nodes = RuleTreeNodes();
        nodes.insert(nodes.end(), c.extra.begin(), c.extra.end());
        // A new tree for each case, because a complete set of constants is kept by the object and
        // would hide the nodes of the next case.
        CRuleTree tree;
        ASSERT_EQ(0, tree.Open(GetParam(), nodes));
        for (const auto& [path, code] : c.inject)
            tree.recorder().Inject(path, code);
        // The call succeeds even when all three optional reads fail; the other constants below
        // must still arrive with the tree's values.
        ASSERT_EQ(0u, tree.sdk().GetConstants());
        const kdw::SFpaConstants& k = tree.sdk().constants();
        EXPECT_EQ(c.deadRows, k.deadRows.load());
        EXPECT_EQ(c.intDeadWidth, k.intDeadWidth);
        EXPECT_EQ(c.frameDeadWidth, k.frameDeadWidth);
        EXPECT_EQ(kdw::test::kClockFrequency, k.clockFrequency);
        EXPECT_EQ(4, k.readoutChannels);
        EXPECT_EQ(30u, k.postIntegrationDeadWidth.load());
        EXPECT_EQ(2, k.maximumGainLevel);
    }
}

TEST_P(RTree, RequiredConstantFailsAndTheNextCallStartsAgain) {
    Open();
    // Any error on a required node is returned as it came, here 1, and the set stays incomplete,
    // so a second call runs into the same error instead of reporting success.
    recorder().Inject(Fpa("pipelineDelay"), 1);
    EXPECT_EQ(1u, sdk().GetConstants());
    EXPECT_EQ(1u, sdk().GetConstants()); // every call, not only the first
    // Code 0 lifts the injected error. The log is cleared next so that its first entry belongs to
    // the call that succeeds.
    recorder().Inject(Fpa("pipelineDelay"), 0);
    recorder().Clear();
    EXPECT_EQ(0u, sdk().GetConstants());
    const auto calls = Requests(recorder().Calls());
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ("resGetUInt32 " + Fpa("deadRows"), calls.front()); // from the start again
    EXPECT_EQ(10000000u, sdk().constants().maximumFrameWidth);
    recorder().Clear();
    EXPECT_EQ(0u, sdk().GetConstants());
    EXPECT_TRUE(recorder().Calls().empty()); // once complete, never asked again
}

TEST_P(RTree, AStoredConstantIsKeptWhenALaterOneFails) {
    Open();
    // Constants are stored as they are read, not delivered as a group. With the gain level
    // failing, the clock frequency is already in place and maximumGainLevel keeps its zero, so a
    // caller that gets an error may be looking at a partly filled structure.
    recorder().Inject(Fpa("maximumGainLevel"), 170);
    EXPECT_EQ(170u, sdk().GetConstants());
    EXPECT_EQ(kdw::test::kClockFrequency, sdk().constants().clockFrequency);
    EXPECT_EQ(0, sdk().constants().maximumGainLevel);
}

struct SLensCase {
    const char* name;
    const char* focus; // nullptr: node absent
    const char* fov;
    const char* drosk;
    bool droskLens;
};

// A lens counts only when both nodes exist and at least one is true, and it then rules out the
// drosk lens. FocusTrueDroskOn has both nodes and focus true, which gives false. OnlyFocusNodeTrue
// lacks the fov node, so its true is ignored and the enabled drosk setting decides. Without an
// enabled drosk node the answer is false.
const SLensCase kLensCases[] = {
    {"NoLensNodesDroskOn", nullptr, nullptr, "true", true},
    {"NoLensNodesDroskOff", nullptr, nullptr, "false", false},
    {"NoLensNodesNoDrosk", nullptr, nullptr, nullptr, false},
    {"BothFalseDroskOn", "false", "false", "true", true},
    {"FocusTrueDroskOn", "true", "false", "true", false},
    {"FovTrueDroskOn", "false", "true", "true", false},
    {"OnlyFocusNodeFalse", "false", nullptr, "true", true},
    {"OnlyFocusNodeTrue", "true", nullptr, "true", true}, // both nodes are needed to count
};

TEST_P(RTree, DroskLensByTheLensNodes) {
    for (const SLensCase& c : kLensCases) {
        SCOPED_TRACE(c.name);
        std::vector<STreeNode> nodes = RuleTreeNodes();
        // A null text adds no node at all, which keeps "absent" distinct from a node that holds
        // "false"; the table depends on that difference.
        if (c.focus)
            nodes.push_back({".system.lens.focusPresent", resTypeBool, c.focus});
        if (c.fov)
            nodes.push_back({".system.lens.fovPresent", resTypeBool, c.fov});
        if (c.drosk)
            nodes.push_back({".drosk.settings.enabled", resTypeBool, c.drosk});
        CRuleTree tree;
        ASSERT_EQ(0, tree.Open(GetParam(), nodes));
        // The choice is made by GetConstants; until it has run the answer is false, even in the
        // cases that end in true.
        EXPECT_FALSE(tree.sdk().droskLens());
        ASSERT_EQ(0u, tree.sdk().GetConstants());
        EXPECT_EQ(c.droskLens, tree.sdk().droskLens());
    }
}

TEST_P(RTree, FactoryWithoutClockFrequency) {
    std::vector<STreeNode> nodes = RuleTreeNodes();
    // remove_if only moves the kept nodes to the front and returns the new end; erase then cuts
    // the rest off.
    nodes.erase(std::remove_if(nodes.begin(), nodes.end(),
                               [](const STreeNode& n) { return n.path == Fpa("clockFrequency"); }),
                nodes.end());
    nodes.push_back({".system.ready", resTypeBool, "true"});
    Open(nodes);
    // Starts as a non-null pointer, so the null seen after the failed creation must have been
    // written by the factory.
    void* handle = &handle;
    // With a last argument of 0, the missing clock frequency makes creation fail with 160, and the
    // tree is left without a registered handle. With 1 the same tree gives a usable handle, which
    // kdwFromResTree then finds.
    EXPECT_EQ(160u, kdwCreateResTreeEx(&handle, m_tree.tree(), 0));
    EXPECT_EQ(nullptr, handle);
    EXPECT_EQ(nullptr, kdwFromResTree(m_tree.tree()));
    ASSERT_EQ(0u, kdwCreateResTreeEx(&handle, m_tree.tree(), 1));
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(handle, kdwFromResTree(m_tree.tree()));
    EXPECT_EQ(0u, kdwTestConnection(handle));
    // The handle came from the factory and not from the fixture, so the test has to destroy it
    // itself.
    EXPECT_EQ(0u, kdwDestroy(handle));
}

// ---- The settings cache --------------------------------------------------------------------

TEST_P(RTree, CachedGetterAsksOnce) {
    Open();
    unsigned int v = 0;
    ASSERT_EQ(0u, rows::GetIntegrationWidth(sdk(), 2, &v));
    EXPECT_EQ(1002u, v);
    recorder().Clear();
    // Reset, so that the second 1002 can only come from the call and not from the first read.
    v = 0;
    ASSERT_EQ(0u, rows::GetIntegrationWidth(sdk(), 2, &v));
    EXPECT_EQ(1002u, v);
    EXPECT_TRUE(recorder().Calls().empty());
    // Another preset has an entry of its own.
    ASSERT_EQ(0u, rows::GetIntegrationWidth(sdk(), 1, &v));
    EXPECT_EQ(1001u, v);
    EXPECT_EQ(1u, recorder().Calls().size());
}

TEST_P(RTree, CachedSetterStoresWhatTheTreeTook) {
    Open();
    // The write fills the entry itself: the getter that follows returns 777 without any request.
    ASSERT_EQ(0u, rows::SetIntegrationWidth(sdk(), 0, 777));
    recorder().Clear();
    unsigned int v = 0;
    ASSERT_EQ(0u, rows::GetIntegrationWidth(sdk(), 0, &v));
    EXPECT_EQ(777u, v);
    EXPECT_TRUE(recorder().Calls().empty());
    // A refused write leaves the entry as it was.
    recorder().Inject(".system.settings.p0.integrationWidth", 165);
    EXPECT_EQ(165u, rows::SetIntegrationWidth(sdk(), 0, 999));
    // The injected 165 is still active on this path, so a getter that went to the tree would fail.
    // Success with 777 shows that the entry survived and was used.
    ASSERT_EQ(0u, rows::GetIntegrationWidth(sdk(), 0, &v));
    EXPECT_EQ(777u, v);
}

TEST_P(RTree, FailedReadDeliversNothingAndCachesNothing) {
    Open();
    recorder().Inject(".system.settings.p3.integrationWidth", 1);
    // A recognisable start value: if the failed read wrote to the output, 42 would be gone.
    unsigned int v = 42;
    EXPECT_EQ(1u, rows::GetIntegrationWidth(sdk(), 3, &v));
    EXPECT_EQ(42u, v); // the tree's zero never reaches the caller
    recorder().Inject(".system.settings.p3.integrationWidth", 0);
    recorder().Clear();
    ASSERT_EQ(0u, rows::GetIntegrationWidth(sdk(), 3, &v));
    EXPECT_EQ(1003u, v);
    // One request proves that the failure left no entry behind; with a cached zero the log would
    // be empty.
    EXPECT_EQ(1u, recorder().Calls().size());
}

TEST_P(RTree, DisabledCacheStoresNothingAndReenabledStartsEmpty) {
    Open();
    unsigned int v = 0;
    ASSERT_EQ(0u, rows::GetIntegrationWidth(sdk(), 0, &v));
    // Disabling has to drop the entry read just above, otherwise a value from before the pause
    // could come back when the cache is enabled again.
    ASSERT_EQ(0u, sdk().SetCacheEnabled(false));
    bool enabled = true;
    ASSERT_EQ(0u, sdk().GetCacheEnabled(&enabled));
    EXPECT_FALSE(enabled);
    recorder().Clear();
    ASSERT_EQ(0u, rows::GetIntegrationWidth(sdk(), 0, &v));
    ASSERT_EQ(0u, rows::GetIntegrationWidth(sdk(), 0, &v));
    ASSERT_EQ(0u, rows::SetIntegrationWidth(sdk(), 1, 555));
    // Two reads of the same preset plus one write: with the cache off, the repeated read is sent
    // again.
    EXPECT_EQ(3u, recorder().Calls().size());
    ASSERT_EQ(0u, sdk().SetCacheEnabled(true));
    recorder().Clear();
    ASSERT_EQ(0u, rows::GetIntegrationWidth(sdk(), 0, &v)); // read before disabling, cleared since
    ASSERT_EQ(0u, rows::GetIntegrationWidth(sdk(), 1, &v)); // written while disabled: not stored
    EXPECT_EQ(555u, v);
    EXPECT_EQ(2u, recorder().Calls().size());
}

// Three kinds of entry are filled: a per-preset number, an enumerated value and a text. After
// ClearCache each getter must ask once, which makes three requests.
TEST_P(RTree, ClearCacheInvalidatesEveryEntry) {
    Open();
    unsigned int v = 0;
    unsigned char mode = 0;
    char serial[32];
    ASSERT_EQ(0u, rows::GetIntegrationWidth(sdk(), 0, &v));
    ASSERT_EQ(0u, rows::GetTriggerMode(sdk(), &mode));
    ASSERT_EQ(0u, rows::GetCameraSN(sdk(), serial, sizeof serial));
    ASSERT_EQ(0u, sdk().ClearCache());
    recorder().Clear();
    ASSERT_EQ(0u, rows::GetIntegrationWidth(sdk(), 0, &v));
    ASSERT_EQ(0u, rows::GetTriggerMode(sdk(), &mode));
    ASSERT_EQ(0u, rows::GetCameraSN(sdk(), serial, sizeof serial));
    EXPECT_EQ(3u, recorder().Calls().size());
}

TEST_P(RTree, InvalidationAsksAgainOnlyForTheEntriesNamed) {
    Open();
    unsigned int v = 0;
    unsigned char mode = 0;
    for (unsigned char p = 0; p < 4; ++p)
        ASSERT_EQ(0u, rows::GetIntegrationWidth(sdk(), p, &v));
    ASSERT_EQ(0u, rows::GetTriggerMode(sdk(), &mode));
    // Locked hands the context and the cache to the function it runs, which is how a test reaches
    // the entries directly. The member pointer names one field, and InvalidatePresets drops it for
    // all four presets, leaving other entries alone.
    sdk().Locked([](const kdw::rtree::SContext&, kdw::rtree::SSettingsCache& k) {
        kdw::rtree::InvalidatePresets(k, &kdw::rtree::SPresetEntries::integrationWidth);
        return 0u;
    });
    recorder().Clear();
    for (unsigned char p = 0; p < 4; ++p) {
        ASSERT_EQ(0u, rows::GetIntegrationWidth(sdk(), p, &v));
        EXPECT_EQ(1000u + p, v);
    }
    ASSERT_EQ(0u, rows::GetTriggerMode(sdk(), &mode));
    EXPECT_EQ(4u, recorder().Calls().size()); // the trigger mode is still cached
}

// ---- Per-preset paths ------------------------------------------------------------------------

struct SPathCase {
    const char* pathTemplate;
    unsigned preset;
    const char* path;
};

// The pn branch is replaced only after settings, settings.nuc or settings.tdrift, in any letter
// case, and the case of the letter p is kept: PN with preset 2 becomes P2. A preset above 3, or pn
// in another place, leaves the template as it is. That still counts as success, so the caller gets
// a usable path.
const SPathCase kPathCases[] = {
    {".system.settings.pn.frameWidth", 0, ".system.settings.p0.frameWidth"},
    {".system.settings.pn.frameWidth", 3, ".system.settings.p3.frameWidth"},
    {".SYSTEM.Settings.PN.frameWidth", 2, ".SYSTEM.Settings.P2.frameWidth"},
    {".system.settings.nuc.pn.name", 1, ".system.settings.nuc.p1.name"},
    {".system.settings.NUC.pn.name", 3, ".system.settings.NUC.p3.name"},
    {".system.settings.tdrift.pn.c0", 2, ".system.settings.tdrift.p2.c0"},
    {".system.settings.TDrift.pn.c0", 0, ".system.settings.TDrift.p0.c0"},
    {".system.settings.pn.frameWidth", 4, ".system.settings.pn.frameWidth"},
    {".system.settings.tdrift.pn.c0", 9, ".system.settings.tdrift.pn.c0"},
    {".system.other.pn.value", 1, ".system.other.pn.value"},
    {".system.settings.pnx", 1, ".system.settings.pnx"}, // not a branch: no dot after pn
    {".system.settings.pn.", 1, ".system.settings.p1."},
};

TEST(RTreePaths, PresetSubstitution) {
    for (const SPathCase& c : kPathCases) {
        kdw::rtree::SPath path;
        ASSERT_TRUE(kdw::rtree::PresetPath(c.pathTemplate, c.preset, path)) << c.pathTemplate;
        EXPECT_STREQ(c.path, path.text) << c.pathTemplate << " preset " << c.preset;
    }
    kdw::rtree::SPath path;
    // A template of kCapacity characters is refused with false instead of being cut, since a cut
    // path would name a different node.
    const std::string tooLong(kdw::rtree::SPath::kCapacity, 'x');
    EXPECT_FALSE(kdw::rtree::PresetPath(tooLong.c_str(), 0, path));
}

// Two policies for a preset out of range. The integration width calls and SetFrameWidth answer 166
// before any request. GetFrameWidth sends the unreplaced template path, and the 160 comes from the
// tree, which has no such node. In both cases the output keeps its 42.
TEST_P(RTree, PresetAboveThree) {
    Open();
    unsigned int v = 42;
    EXPECT_EQ(166u, rows::GetIntegrationWidth(sdk(), 4, &v)); // refused: nothing sent
    EXPECT_EQ(166u, rows::SetIntegrationWidth(sdk(), 4, 1));
    EXPECT_EQ(166u, rows::SetFrameWidth(sdk(), 255, 1));
    EXPECT_TRUE(recorder().Calls().empty());
    EXPECT_EQ(42u, v);
    // Not refused: the template's own path is asked and the tree's answer returned.
    EXPECT_EQ(160u, rows::GetFrameWidth(sdk(), 4, &v));
    EXPECT_EQ(std::vector<std::string>{"resGetUInt32 .system.settings.pn.frameWidth"},
              Requests(recorder().Calls()));
    EXPECT_EQ(42u, v);
}

// ---- Enumerated values -------------------------------------------------------------------------

TEST_P(RTree, EnumeratedValue) {
    Open();
    unsigned char mode = 0;
    ASSERT_EQ(0u, rows::GetTriggerMode(sdk(), &mode));
    EXPECT_EQ(2, mode);
    // The object takes the number and writes the text that belongs to it: 3 goes out as "Triggered
    // Preset Advance". The log of this path holds the read first and the write second, hence the
    // index 1 below.
    ASSERT_EQ(0u, rows::SetTriggerMode(sdk(), 3));
    const auto calls = recorder().CallsOn(".system.trigger.mode");
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ("resSetString", calls[1].function);
    EXPECT_EQ("Triggered Preset Advance", calls[1].value);
    EXPECT_TRUE(calls[1].notify);
}

TEST_P(RTree, UnknownTextGivesMinusOneAndCachesNothing) {
    std::vector<STreeNode> nodes = RuleTreeNodes();
    for (STreeNode& n : nodes)
        if (n.path == ".system.trigger.mode")
            n.value = "Free run"; // letter case counts: not in the enumeration
    Open(nodes);
    unsigned char mode = 9;
    // The read itself succeeds, but its text matches no enumeration entry, so the failure is the
    // object's own. The output keeps 9, and the second call has to ask the tree again.
    EXPECT_EQ(kFailed, rows::GetTriggerMode(sdk(), &mode));
    EXPECT_EQ(9, mode);
    recorder().Clear();
    EXPECT_EQ(kFailed, rows::GetTriggerMode(sdk(), &mode));
    EXPECT_EQ(1u, recorder().Calls().size()); // asked again: nothing was cached
}

TEST_P(RTree, ValueWithoutTextWritesNothing) {
    Open();
    // The number is turned into text before anything is sent, so 4 and 255, which have no text,
    // fail with an empty log.
    EXPECT_EQ(kFailed, rows::SetTriggerMode(sdk(), 4));
    EXPECT_EQ(kFailed, rows::SetTriggerMode(sdk(), 255));
    EXPECT_TRUE(recorder().Calls().empty());
}

// The exported functions work on the tree handle without the SDK object. They return -1 for their
// own failures (a number without text, a text without number, a null output) and pass the tree's
// code on otherwise, as with 160 for an absent path. A failure leaves the output at 7.
TEST_P(RTree, ExportedEnumFunctions) {
    Open();
    std::uint8_t v = 7;
    EXPECT_EQ(0, resGetEnum(m_tree.tree(), ".system.trigger.mode", &v, kdwTriggerModeEnum));
    EXPECT_EQ(2, v);
    EXPECT_EQ(0, resSetEnum(m_tree.tree(), ".system.trigger.mode", 0, kdwTriggerModeText));
    EXPECT_EQ(0, resGetEnum(m_tree.tree(), ".system.trigger.mode", &v, kdwTriggerModeEnum));
    EXPECT_EQ(0, v);
    EXPECT_EQ(-1, resSetEnum(m_tree.tree(), ".system.trigger.mode", 17, kdwTriggerModeText));
    v = 7;
    EXPECT_EQ(-1, resGetEnum(m_tree.tree(), ".system.info.serialNumber", &v, kdwTriggerModeEnum));
    EXPECT_EQ(7, v);
    EXPECT_EQ(160, resGetEnum(m_tree.tree(), ".system.none", &v, kdwTriggerModeEnum));
    EXPECT_EQ(-1, resGetEnum(m_tree.tree(), ".system.trigger.mode", nullptr, kdwTriggerModeEnum));
}

// ---- Texts ---------------------------------------------------------------------------------------

TEST(RTreeTexts, CopyNeedsRoomForTheTerminatorAndOneMore) {
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(kFailed, kdw::rtree::CopyText("1234567", buffer, 8)); // size - 1 characters
    EXPECT_EQ('x', buffer[0]);
    EXPECT_EQ(kFailed, kdw::rtree::CopyText("12345678", buffer, 8));
    EXPECT_EQ(kFailed, kdw::rtree::CopyText("", buffer, 0));
    EXPECT_EQ(kFailed, kdw::rtree::CopyText("", nullptr, 8));
    EXPECT_EQ(0u, kdw::rtree::CopyText("123456", buffer, 8));
    EXPECT_STREQ("123456", buffer);
}

// The same limit seen through a getter: seven characters do not go into a size of 8, and the
// buffer still holds "keep" afterward.
TEST_P(RTree, TextOfBufferSizeMinusOneIsRefused) {
    Open();
    char buffer[8] = "keep";
    EXPECT_EQ(kFailed, rows::GetCameraSN(sdk(), buffer, 8)); // "SN-1234" is 7 characters
    EXPECT_STREQ("keep", buffer);
    EXPECT_EQ(0u, rows::GetCameraSN(sdk(), buffer, 9));
    EXPECT_STREQ("SN-1234", buffer);
}

TEST_P(RTree, TextLongerThanItsSlotIsDeliveredNotCached) {
    Open();
    const char* serial = "SERIAL-0123456789"; // 17 characters, the slot holds 16
    // The write succeeds and the text is delivered in full; only the caching is skipped. Cutting
    // the text to fit the slot would make later reads return a shortened serial number.
    ASSERT_EQ(0u, rows::SetCameraSN(sdk(), serial));
    recorder().Clear();
    char buffer[64];
    ASSERT_EQ(0u, rows::GetCameraSN(sdk(), buffer, sizeof buffer));
    EXPECT_STREQ(serial, buffer);
    ASSERT_EQ(0u, rows::GetCameraSN(sdk(), buffer, sizeof buffer));
    EXPECT_STREQ(serial, buffer);
    EXPECT_EQ(2u, recorder().Calls().size()); // read again each time
    // Sixteen characters fit and are then answered from the slot.
    ASSERT_EQ(0u, rows::SetCameraSN(sdk(), "SERIAL-012345678"));
    recorder().Clear();
    ASSERT_EQ(0u, rows::GetCameraSN(sdk(), buffer, sizeof buffer));
    EXPECT_STREQ("SERIAL-012345678", buffer);
    EXPECT_TRUE(recorder().Calls().empty());
    // A long text written over a cached one leaves no stale copy behind.
    ASSERT_EQ(0u, rows::SetCameraSN(sdk(), serial));
    recorder().Clear();
    ASSERT_EQ(0u, rows::GetCameraSN(sdk(), buffer, sizeof buffer));
    EXPECT_STREQ(serial, buffer);
    // The slot held the 16-character text before this write. One request shows that the entry was
    // dropped, since an old copy would have answered without asking.
    EXPECT_EQ(1u, recorder().Calls().size());
}

TEST_P(RTree, TextWrittenIsInTheDatabase) {
    Open();
    // The apostrophe and semicolon would break a statement put together from raw text, so finding
    // them unchanged shows that the value is stored as data.
    ASSERT_EQ(0u, rows::SetCameraSN(sdk(), "it's; DROP"));
    ASSERT_EQ(0u, rows::SetIntegrationWidth(sdk(), 2, 4321));
    int status = -1;
    // Reading the file with the sqlite3 tool checks the stored values without the SDK or its
    // cache. ORDER BY fixes the output order: ".system.info" sorts before ".system.settings", so
    // the serial number comes first.
    const std::string out =
        tyx::test::RunCommand("sqlite3 " + tyx::test::ShellQuote(m_tree.file()) +
                                  " \"SELECT value FROM nodes WHERE path IN ('.system.info.serialNumber', "
                                  "'.system.settings.p2.integrationWidth') ORDER BY path\"",
                              &status);
    EXPECT_EQ(0, status);
    EXPECT_EQ("it's; DROP\n4321\n", out);
}

// ---- Optional nodes, latched groups, committed and slow writes -----------------------------------

TEST_P(RTree, MissingOptionalNodeGivesTheFallback) {
    Open();
    // Starts as true, so the false must have been written by the getter. An absent node is not an
    // error: the call returns 0 after a single verify. Another code, such as the 1 injected below,
    // is passed on.
    bool present = true;
    EXPECT_EQ(0u, rows::GetFilterWheelPresent(sdk(), &present));
    EXPECT_FALSE(present);
    EXPECT_EQ(std::vector<std::string>{"resVerify .system.filter"}, Requests(recorder().Calls()));
    recorder().Inject(".system.filter", 1);
    EXPECT_EQ(1u, rows::GetFilterWheelPresent(sdk(), &present));
}

TEST_P(RTree, LatchedRead) {
    Open();
    std::uint32_t hour = 0;
    std::uint8_t minute = 0;
    // LatchedRead first writes true to the group's read node and then reads the fields in argument
    // order. The latch has to come first so that the fields belong to one moment; the log below
    // pins that order.
    const auto read = [&] {
        return sdk().Locked([&](const kdw::rtree::SContext& c, kdw::rtree::SSettingsCache&) {
            return kdw::rtree::LatchedRead(c, ".system.irig",
                                           kdw::rtree::TField<std::uint32_t>{"hour", &hour},
                                           kdw::rtree::TField<std::uint8_t>{"minute", &minute});
        });
    };
    ASSERT_EQ(0u, read());
    EXPECT_EQ(13u, hour);
    EXPECT_EQ(37, minute);
    EXPECT_EQ((std::vector<std::string>{"resSetBool .system.irig.read = true",
                                        "resGetUInt32 .system.irig.hour = 13",
                                        "resGetUInt8 .system.irig.minute = 37"}),
              Requests(recorder().Calls()));
    // New start values for the failing case. The hour read succeeds with 13 and the minute read
    // fails, yet hour must stay 1: results are held back until the last read is done.
    hour = 1;
    minute = 2;
    recorder().Inject(".system.irig.minute", 165);
    EXPECT_EQ(165u, read());
    EXPECT_EQ(1u, hour); // nothing delivered unless every read succeeded
    EXPECT_EQ(2, minute);
    recorder().Inject(".system.irig.read", 170);
    // Clear empties the log but leaves injected errors in place. The latch write therefore still
    // fails with 170, and no field is requested after it.
    recorder().Clear();
    EXPECT_EQ(170u, read());
    EXPECT_EQ(1u, recorder().Calls().size());
}

TEST_P(RTree, CommittedWrite) {
    Open();
    double delay = 2.25;
    std::uint32_t width = 12;
    // CommittedWrite sends the fields in argument order and the commit last, so the camera is told
    // to apply the group only after every field was taken.
    const auto write = [&] {
        return sdk().Locked([&](const kdw::rtree::SContext& c, kdw::rtree::SSettingsCache&) {
            return kdw::rtree::CommittedWrite(c, ".system.out", kdw::rtree::TField<double>{"delay", &delay},
                                              kdw::rtree::TField<std::uint32_t>{"width", &width});
        });
    };
    ASSERT_EQ(0u, write());
    EXPECT_EQ((std::vector<std::string>{"resSetFlt64 .system.out.delay = 2.25",
                                        "resSetUInt32 .system.out.width = 12",
                                        "resSetBool .system.out.commit = true"}),
              Requests(recorder().Calls()));
    recorder().Clear();
    // With the first field failing, neither the width nor the commit is sent, so a partly written
    // group is not applied.
    recorder().Inject(".system.out.delay", 165);
    EXPECT_EQ(165u, write()); // the first error stops the sequence
    EXPECT_EQ(1u, recorder().Calls().size());
}

TEST_P(RTree, SlowWriteRaisesTheTimeoutAndRestsAfterward) {
    Open();
    // Runs once with success and once with 165, because the time-out has to go back to 10000 on
    // both paths. Otherwise later calls on the same handle would wait up to 30 seconds.
    for (const int injected : {0, 165}) {
        SCOPED_TRACE(injected);
        recorder().Clear();
        recorder().Inject(".system.state.loadFactory", injected);
        EXPECT_EQ(static_cast<std::uint32_t>(injected), rows::LoadFactoryDefaults(sdk()));
        const auto calls = recorder().Calls();
        ASSERT_EQ(3u, calls.size());
        EXPECT_EQ("resSetTimeout", calls[0].function);
        EXPECT_EQ("30000", calls[0].value);
        EXPECT_EQ("resSetBool", calls[1].function);
        EXPECT_EQ(30000u, calls[1].timeoutMs); // in force during the write
        EXPECT_TRUE(calls[1].notify);
        EXPECT_EQ("resSetTimeout", calls[2].function);
        EXPECT_EQ("10000", calls[2].value);
        EXPECT_EQ(10000u, recorder().timeoutMs());
    }
}

// The notify flag is chosen per setting and not per call: the frame width is written without it,
// the integration width with it.
TEST_P(RTree, NotifyFlagAsTheRowSays) {
    Open();
    ASSERT_EQ(0u, rows::SetFrameWidth(sdk(), 1, 60000));
    ASSERT_EQ(0u, rows::SetIntegrationWidth(sdk(), 1, 1500));
    const auto calls = recorder().Calls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(".system.settings.p1.frameWidth", calls[0].path);
    EXPECT_FALSE(calls[0].notify);
    EXPECT_TRUE(calls[1].notify);
}

// ---- Connection and cache operations ---------------------------------------------------------

TEST_P(RTree, CreationLeavesTheOwnersTimeout) {
    Open();
    EXPECT_EQ(0u, sdk().GetConstants());
    // Reading the constants must not touch the time-out, because the handle belongs to the caller,
    // who may have chosen a value.
    for (const SResCall& c : recorder().Calls())
        EXPECT_NE("resSetTimeout", c.function);
}

TEST_P(RTree, TestConnectionVerifiesTheRoot) {
    Open();
    EXPECT_EQ(0u, sdk().TestConnection());
    EXPECT_EQ(std::vector<std::string>{"resVerify ."}, Requests(recorder().Calls()));
    recorder().Inject(".", 1);
    EXPECT_EQ(1u, sdk().TestConnection());
}

TEST_P(RTree, FillCacheAnswersZeroWhenEveryGetterFails) {
    // The tree holds a single node, so the getters fail for lack of theirs. FillCache reports 0
    // all the same, with the cache on or off, and does not switch a disabled cache back on.
    Open({{".system.ready", resTypeBool, "true"}});
    EXPECT_EQ(0u, sdk().FillCache());
    ASSERT_EQ(0u, sdk().SetCacheEnabled(false));
    EXPECT_EQ(0u, sdk().FillCache());
    bool enabled = true;
    EXPECT_EQ(0u, sdk().GetCacheEnabled(&enabled));
    EXPECT_FALSE(enabled);
    EXPECT_EQ(kFailed, sdk().GetCacheEnabled(nullptr));
}

INSTANTIATE_TEST_SUITE_P(Trees, RTree, ::testing::Values(ETransport::Database, ETransport::TCP),
                         [](const auto& info) {
                             // The transport name becomes the suffix of the test name, so a
                             // failure shows which of the two ways of opening the tree it happened
                             // on.
                             return std::string(tyx::res::test::TransportName(info.param));
                         });

} // namespace

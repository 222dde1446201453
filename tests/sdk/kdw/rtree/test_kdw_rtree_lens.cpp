// Focus and field of view of the resource-tree back-end over camera trees with their own lens and
// with a Drosk lens controller, opened directly and through the test server over TCP: the branch
// each operation takes, the auto-focus start and its wait with a counted sleep, the focus position
// read again after every move, the FOV state of fixed and continuous lenses, the per-FOV focus
// limits, the lens control type and the cache entries a lens state load drops.
#include "LensTree.h"
#include "RuleTree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using tyx::res::test::ETransport;
using tyx::res::test::SResCall;
using tyx::res::test::STreeNode;

namespace {

// Each test gets a new fixture, so requests and cached values don't carry over from one test to
// the next. Tests whose rows need different nodes open a local CRuleTree per row instead of
// m_tree, for the same reason.
class Lens : public ::testing::TestWithParam<ETransport> {
protected:
    // The ASSERT macros return from this helper and not from the test that called it, so after a
    // failure here the test body still runs on and may report follow-up failures; the first one is
    // the one to look at.
    void Open(bool drosk) {
        ASSERT_EQ(0, m_tree.Open(GetParam(), kdw::test::LensTreeNodes(drosk)));
        ASSERT_EQ(0u, sdk().GetConstants());
        // Looked at after GetConstants, so the tests that follow can rely on the lens choice being
        // made. A tree of the wrong kind would otherwise show up as wrong paths much later.
        ASSERT_EQ(drosk, sdk().droskLens());
        // Opening the tree and loading the constants may leave requests of their own. Dropping
        // them lets a test read the record as the result of its own calls.
        recorder().Clear();
    }
    CKDWSDKRTree& sdk() { return m_tree.sdk(); }
    tyx::res::test::CResTreeRecorder& recorder() { return m_tree.recorder(); }
    // The paths requested since the last Clear, without the time-outs.
    std::vector<std::string> Paths() const {
        std::vector<std::string> out;
        // Order and repeats are kept, so a comparison with the result also fails on a request too
        // many or in the wrong place. Time-out changes are recorded like requests and have to be
        // filtered out by function name.
        for (const SResCall& c : m_tree.calls())
            if (c.function != "resSetTimeout")
                out.push_back(c.path);
        return out;
    }

    kdw::test::CRuleTree m_tree;
};

// One operation and the exact requests it makes on either tree, in order. An operation that reads
// a code and a text, or a minimum and a maximum, lists two paths.
struct SBranchRow {
    const char* operation;
    std::function<std::uint32_t(CKDWSDKRTree&)> call;
    std::vector<std::string> lens;
    std::vector<std::string> drosk;
};

std::vector<SBranchRow> BranchRows() {
    // Where the rows' outputs go; their values are not what the rows look at.
    static char text[64];
    // These have to be static: the lambdas run after BranchRows has returned, and they name the
    // variables without capturing them. Rows share them, so a value left by one row is overwritten
    // by another.
    static unsigned int a = 0, b = 0;
    static bool flag = false;
    return {
        {"AutoFocusFull",
         [](CKDWSDKRTree& s) { return s.AutoFocusFull(false); },
         {".system.lens.autoFocusFull"},
         {".drosk.settings.autoFocusFull"}},
        {"AutoFocusFast",
         [](CKDWSDKRTree& s) { return s.AutoFocusFast(false); },
         {".system.lens.autoFocusFast"},
         {".drosk.settings.autoFocusFast"}},
        {"GetAutoFocusStatus",
         [](CKDWSDKRTree& s) {
             // This output is needed during the call alone, so a local of the lambda is enough;
             // the text goes to the shared static buffer.
             unsigned short c = 0;
             return s.GetAutoFocusStatus(&c, text, sizeof text);
         },
         {".system.lens.autoFocusStatusCode", ".system.lens.autoFocusStatusText"},
         {".drosk.settings.autoFocusStatusCode", ".drosk.settings.autoFocusStatusText"}},
        {"GetAutoFocusResult",
         [](CKDWSDKRTree& s) {
             unsigned short c = 0;
             return s.GetAutoFocusResult(&c, text, sizeof text);
         },
         {".system.lens.autoFocusResultCode", ".system.lens.autoFocusResultText"},
         {".drosk.settings.autoFocusResultCode", ".drosk.settings.autoFocusResultText"}},
        {"GetFocusRange",
         [](CKDWSDKRTree& s) { return s.GetFocusRange(&a, &b); },
         {".system.lens.focusMin", ".system.lens.focusMax"},
         {".drosk.settings.focusNear", ".drosk.settings.focusFar"}},
        {"GetFocusPos",
         [](CKDWSDKRTree& s) { return s.GetFocusPos(&a); },
         {".system.lens.focusPos"},
         {".drosk.settings.focus"}},
        {"SetFocusPos",
         [](CKDWSDKRTree& s) { return s.SetFocusPos(450); },
         {".system.lens.focusPos"},
         {".drosk.settings.focus"}},
        {"GetFocusCurrentPos",
         [](CKDWSDKRTree& s) { return s.GetFocusCurrentPos(&a); },
         {".system.lens.focusRealTimePos"},
         {".drosk.settings.focusCurrent"}},
        {"FocusNear",
         [](CKDWSDKRTree& s) { return s.FocusNear(); },
         {".system.lens.focusNear"},
         {".drosk.settings.focusGoNear"}},
        {"FocusFar",
         [](CKDWSDKRTree& s) { return s.FocusFar(); },
         {".system.lens.focusFar"},
         {".drosk.settings.focusGoFar"}},
        {"FocusMove",
         [](CKDWSDKRTree& s) { return s.FocusMove(-2); },
         {".system.lens.focusMove"},
         {".drosk.settings.focusMove"}},
        {"FocusMoveBy",
         [](CKDWSDKRTree& s) { return s.FocusMoveBy(7); },
         {".system.lens.focusMoveBy"},
         {".drosk.settings.focusMoveBy"}},
        {"FocusMoveTo",
         [](CKDWSDKRTree& s) { return s.FocusMoveTo(300); },
         {".system.lens.focusMoveTo"},
         {".drosk.settings.focusMoveTo"}},
        {"GetAutoFocusROIShowWhenFocusing",
         [](CKDWSDKRTree& s) { return s.GetAutoFocusROIShowWhenFocusing(&flag); },
         {".system.lens.autoFocusROIShowWhenFocusing"},
         {".drosk.settings.autoFocusROIShowWhenFocusing"}},
        {"SetAutoFocusROIShowWhenFocusing",
         [](CKDWSDKRTree& s) { return s.SetAutoFocusROIShowWhenFocusing(true); },
         {".system.lens.autoFocusROIShowWhenFocusing"},
         {".drosk.settings.autoFocusROIShowWhenFocusing"}},
        // The Drosk tree has no presence node: its absence is all that is asked.
        {"GetFOVPresent",
         [](CKDWSDKRTree& s) { return s.GetFOVPresent(&flag); },
         {".system.lens.fovPresent"},
         {".drosk.settings.fovPresent"}},
        {"GetFOVRange",
         [](CKDWSDKRTree& s) { return s.GetFOVRange(&a, &b); },
         {".system.lens.fovMin", ".system.lens.fovMax"},
         {".drosk.settings.fovMin", ".drosk.settings.fovMax"}},
        {"GetFOVPos",
         [](CKDWSDKRTree& s) { return s.GetFOVPos(&a); },
         {".system.lens.fov"},
         {".drosk.settings.fov"}},
        {"SetFOVPos",
         [](CKDWSDKRTree& s) { return s.SetFOVPos(45); },
         {".system.lens.fov"},
         {".drosk.settings.fov"}},
        {"GetFOVCurrentPos",
         [](CKDWSDKRTree& s) { return s.GetFOVCurrentPos(&a); },
         {".system.lens.fovCurrent"},
         {".drosk.settings.fovCurrent"}},
        {"FOVMin",
         [](CKDWSDKRTree& s) { return s.FOVMin(); },
         {".system.lens.fovGoMin"},
         {".drosk.settings.fovGoMin"}},
        {"FOVMax",
         [](CKDWSDKRTree& s) { return s.FOVMax(); },
         {".system.lens.fovGoMax"},
         {".drosk.settings.fovGoMax"}},
        {"FOVMove",
         [](CKDWSDKRTree& s) { return s.FOVMove(1); },
         {".system.lens.fovMove"},
         {".drosk.settings.fovMove"}},
        {"FOVMoveBy",
         [](CKDWSDKRTree& s) { return s.FOVMoveBy(-3); },
         {".system.lens.fovMoveBy"},
         {".drosk.settings.fovMoveBy"}},
        {"FOVMoveTo",
         [](CKDWSDKRTree& s) { return s.FOVMoveTo(60); },
         {".system.lens.fovMoveTo"},
         {".drosk.settings.fovMoveTo"}},
    };
}

// Runs the same table against both trees. For example GetFocusRange has to ask for focusMin and
// focusMax under ".system.lens" on the first tree, and for focusNear and focusFar under
// ".drosk.settings" on the second.
TEST_P(Lens, EachOperationTakesTheBranchTheLensChoiceSelects) {
    for (const bool drosk : {false, true}) {
        kdw::test::CRuleTree tree;
        ASSERT_EQ(0, tree.Open(GetParam(), kdw::test::LensTreeNodes(drosk)));
        ASSERT_EQ(0u, tree.sdk().GetConstants());
        // A value answered from the cache leaves no request, and its row would then see an empty
        // path list. With the cache off the rows also don't depend on their order, such as
        // GetFocusPos standing before SetFocusPos.
        ASSERT_EQ(0u, tree.sdk().SetCacheEnabled(false));
        for (const SBranchRow& row : BranchRows()) {
            // Cleared per row, or the paths of earlier rows would be counted with this one.
            tree.recorder().Clear();
            EXPECT_EQ(0u, row.call(tree.sdk())) << row.operation;
            std::vector<std::string> paths;
            for (const SResCall& c : tree.calls())
                if (c.function != "resSetTimeout")
                    paths.push_back(c.path);
            // The whole list is compared, so an operation that asks both branches, or tries one
            // and falls back to the other, fails its row.
            EXPECT_EQ(drosk ? row.drosk : row.lens, paths) << row.operation << (drosk ? " drosk" : " lens");
        }
    }
}

// With the controller in use, focus presence follows from the lens choice itself, so the answer
// has to be true with an empty record.
TEST_P(Lens, DroskFocusIsPresentWithoutARequest) {
    Open(true);
    bool present = false;
    EXPECT_EQ(0u, sdk().GetFocusPresent(&present));
    EXPECT_TRUE(present);
    // This check stands before GetFocusPos, as that read may add a request of its own to the
    // record.
    EXPECT_TRUE(m_tree.calls().empty());
    unsigned int position = 0;
    EXPECT_EQ(0u, sdk().GetFocusPos(&position));
    EXPECT_EQ(500u, position);
}

// Follows one wait by its numbers: the start is written, the status reads 0, a 500 ms sleep, 0
// again, a second sleep during which the status becomes 1, then the read of 1 ends the wait. That
// makes three reads and two sleeps, with no real time spent.
TEST_P(Lens, AutoFocusWaitPollsUntilTheStatusIsOne) {
    Open(false);
    const char* status = ".system.lens.autoFocusStatusCode";
    // Written straight to the tree and not through the SDK. Such writes don't appear in the
    // record, which is why the first recorded call further down is still the auto-focus start and
    // the codes hold the SDK's reads alone.
    ASSERT_EQ(0, resSetUInt16(m_tree.tree(), status, 0, true));
    std::vector<std::chrono::nanoseconds> sleeps;
    // The clock lambdas hold this variable and the sleep list by reference, while the SDK object
    // belongs to the fixture and lives longer. A wait must therefore not run after this test body
    // has ended, unless another clock has been set.
    auto now = std::chrono::steady_clock::time_point{};
    // The first function tells the time and the second one sleeps. The sleep moves the time on by
    // exactly what was asked for, so the wait sees a consistent clock.
    sdk().SetWaitClock({[&] { return now; },
                        [&](std::chrono::nanoseconds d) {
                            sleeps.push_back(d);
                            now += d;
                            // The sleep is counted before this comparison, so the change happens
                            // within the second sleep and the third status read is the first to
                            // see it.
                            if (sleeps.size() == 2)
                                resSetUInt16(m_tree.tree(), status, 1, true);
                        }});
    ASSERT_EQ(0u, sdk().AutoFocusFull(true));
    EXPECT_EQ((std::vector<std::chrono::nanoseconds>{std::chrono::milliseconds(500),
                                                     std::chrono::milliseconds(500)}),
              sleeps);
    std::vector<std::string> codes;
    for (const SResCall& c : m_tree.calls())
        if (c.path == status)
            codes.push_back(c.value);
    // The first read comes before any sleep, so a focus run that is already over costs no waiting
    // time.
    EXPECT_EQ((std::vector<std::string>{"0", "0", "1"}), codes);
    EXPECT_EQ(".system.lens.autoFocusFull", m_tree.calls().front().path);

    recorder().Clear();
    // The status goes back to 0 so that the second half proves something: a call that did wait
    // would have to sleep here, whereas with a status still at 1 it could return at once and look
    // the same.
    ASSERT_EQ(0, resSetUInt16(m_tree.tree(), status, 0, true));
    sleeps.clear();
    EXPECT_EQ(0u, sdk().AutoFocusFull(false));
    // Without the wait flag the start is the one request, and the status isn't read even once.
    EXPECT_EQ((std::vector<std::string>{".system.lens.autoFocusFull"}), Paths());
    EXPECT_TRUE(sleeps.empty());
}

// The status stays at 0 throughout, so the wait can end through its time limit alone, and it
// reports that with a code of its own.
TEST_P(Lens, AutoFocusWaitGivesUpAfterItsBound) {
    Open(false);
    ASSERT_EQ(0, resSetUInt16(m_tree.tree(), ".system.lens.autoFocusStatusCode", 0, true));
    auto now = std::chrono::steady_clock::time_point{};
    int slept = 0;
    sdk().SetWaitClock({[&] { return now; },
                        [&](std::chrono::nanoseconds d) {
                            ++slept;
                            // This step is what brings the limit nearer. With a clock that stood
                            // still the wait would have no elapsed time to measure.
                            now += d;
                        }});
    EXPECT_EQ(kdw::backend::kAutoFocusGaveUp, sdk().AutoFocusFast(true));
    // The quotient is the number of polls that fit into the limit. One sleep more or less means
    // that the bound is checked at the wrong point of the loop.
    EXPECT_EQ(kdw::backend::kAutoFocusWaitLimit / kdw::backend::kAutoFocusPoll, slept);
}

// A move together with how its write has to go out: the time-out in force while it runs, and
// whether the write asks for notification.
struct SMoveRow {
    const char* operation;
    std::function<std::uint32_t(CKDWSDKRTree&)> move;
    std::uint32_t timeoutMs; // in force for the move's write
    bool notify;
};

// A move changes the focus by an amount the SDK can't work out beforehand, and a field of view
// change shifts it too, so the cached position has to go. Each row fills the cache, moves, and
// then expects the next read to reach the tree.
TEST_P(Lens, FocusPositionIsReadAgainAfterEveryMove) {
    Open(false);
    const SMoveRow rows[] = {
        {"FocusNear", [](CKDWSDKRTree& s) { return s.FocusNear(); }, 30000, true},
        {"FocusFar", [](CKDWSDKRTree& s) { return s.FocusFar(); }, 30000, true},
        {"FocusMove", [](CKDWSDKRTree& s) { return s.FocusMove(1); }, 10000, false},
        {"FocusMoveBy", [](CKDWSDKRTree& s) { return s.FocusMoveBy(-5); }, 10000, false},
        {"FocusMoveTo", [](CKDWSDKRTree& s) { return s.FocusMoveTo(123); }, 10000, false},
        {"AutoFocusFull", [](CKDWSDKRTree& s) { return s.AutoFocusFull(false); }, 10000, true},
        {"FocusMovePercent", [](CKDWSDKRTree& s) { return s.FocusMovePercent(25.0f); }, 10000, true},
        {"FocusToDistance", [](CKDWSDKRTree& s) { return s.FocusToDistance(12.5f); }, 10000, true},
        {"SetFOVPos", [](CKDWSDKRTree& s) { return s.SetFOVPos(45); }, 10000, true},
        {"FOVMin", [](CKDWSDKRTree& s) { return s.FOVMin(); }, 30000, true},
        {"FOVMax", [](CKDWSDKRTree& s) { return s.FOVMax(); }, 30000, true},
        {"FOVMove", [](CKDWSDKRTree& s) { return s.FOVMove(-1); }, 10000, true},
        {"FOVMoveBy", [](CKDWSDKRTree& s) { return s.FOVMoveBy(4); }, 10000, true},
        {"FOVMoveTo", [](CKDWSDKRTree& s) { return s.FOVMoveTo(70); }, 10000, true},
        {"FOVMovePercent", [](CKDWSDKRTree& s) { return s.FOVMovePercent(-50.0f); }, 10000, true},
        {"SetFOV", [](CKDWSDKRTree& s) { return s.SetFOV(0); }, 60000, true},
    };
    for (const SMoveRow& row : rows) {
        unsigned int position = 0;
        // Puts the position into the cache. Without this read the request expected at the end of
        // the row would appear even if the move had left the cache alone.
        ASSERT_EQ(0u, sdk().GetFocusPos(&position));
        recorder().Clear();
        ASSERT_EQ(0u, row.move(sdk())) << row.operation;
        // calls() gives a copy: keep it while its elements are looked at.
        const std::vector<SResCall> calls = m_tree.calls();
        ASSERT_FALSE(calls.empty());
        // A slow move raises the time-out, writes, and puts the time-out back, so its record ends
        // with resSetTimeout and the write is the last call but one. A move under the usual
        // time-out ends with the write itself.
        const SResCall& write =
            calls.back().function == "resSetTimeout" ? calls[calls.size() - 2] : calls.back();
        EXPECT_EQ(row.timeoutMs, write.timeoutMs) << row.operation;
        EXPECT_EQ(row.notify, write.notify) << row.operation;
        // Whatever the row raised it to, the usual 10000 ms have to be in force again, or later
        // requests would wait too long for an answer.
        EXPECT_EQ(10000u, recorder().timeoutMs());
        recorder().Clear();
        ASSERT_EQ(0u, sdk().GetFocusPos(&position));
        // Exactly one request for the position: the read went to the tree, and with this single
        // path.
        EXPECT_EQ((std::vector<std::string>{".system.lens.focusPos"}), Paths()) << row.operation;
    }
    // A set position is cached, and its slow write puts the time-out back.
    recorder().Clear();
    ASSERT_EQ(0u, sdk().SetFocusPos(444));
    // Index 0 is the time-out being raised and index 1 the position write made under it.
    EXPECT_EQ(30000u, m_tree.calls()[1].timeoutMs);
    unsigned int position = 0;
    recorder().Clear();
    ASSERT_EQ(0u, sdk().GetFocusPos(&position));
    // Unlike FocusMoveTo, SetFocusPos keeps the value it wrote, so 444 comes back with an empty
    // record.
    EXPECT_EQ(444u, position);
    EXPECT_TRUE(m_tree.calls().empty());
}

// The camera's nodes with some values replaced, some nodes dropped and some added.
std::vector<STreeNode> LensNodes(bool drosk, const std::vector<std::pair<std::string, std::string>>& replace,
                                 const std::vector<std::string>& drop = {},
                                 const std::vector<STreeNode>& add = {}) {
    std::vector<STreeNode> nodes = kdw::test::LensTreeNodes(drosk);
    // The edits run before the additions, so replace and drop act on the standard nodes alone. A
    // node passed in add can't be changed by replace in the same call; a test that needs this
    // edits the returned list once more.
    kdw::test::EditTreeNodes(nodes, replace, drop);
    nodes.insert(nodes.end(), add.begin(), add.end());
    return nodes;
}

// The argument is a float and the node takes a double. Both values here, -37.5 and 62.25, are
// exact in binary, so widening changes nothing; with a value like 0.1f the comparison with a
// double literal would fail.
TEST_P(Lens, PacedMovesWriteThePercentageAsADouble) {
    Open(false);
    const struct {
        const char* operation;
        std::function<std::uint32_t(CKDWSDKRTree&)> move;
        const char* path;
        double value;
    } rows[] = {
        {"FocusMovePercent", [](CKDWSDKRTree& s) { return s.FocusMovePercent(-37.5f); },
         ".system.lens.focusPacedMove", -37.5},
        {"FOVMovePercent", [](CKDWSDKRTree& s) { return s.FOVMovePercent(62.25f); },
         ".system.lens.fovPacedMove", 62.25},
    };
    for (const auto& row : rows) {
        recorder().Clear();
        ASSERT_EQ(0u, row.move(sdk())) << row.operation;
        // A single call also means that no time-out change surrounds the write.
        ASSERT_EQ(1u, m_tree.calls().size()) << row.operation;
        const SResCall write = m_tree.calls().front();
        EXPECT_EQ("resSetFlt64", write.function) << row.operation;
        EXPECT_EQ(row.path, write.path) << row.operation;
        // The recorder keeps values as text, so the number is parsed back before it is compared.
        EXPECT_DOUBLE_EQ(row.value, std::stod(write.value)) << row.operation;
    }
}

// The counterpart to the test of successful moves: if the write fails, the cached position isn't
// dropped, and the next read is answered without a request.
TEST_P(Lens, FailedMoveKeepsTheCachedFocusPosition) {
    Open(false);
    unsigned int position = 0;
    ASSERT_EQ(0u, sdk().GetFocusPos(&position));
    // Makes the write to this node fail. FOVMin is one of the slow moves, so the failure happens
    // while the raised time-out is in force.
    recorder().Inject(".system.lens.fovGoMin", reserrTimeout);
    // The error of the write reaches the caller unchanged.
    EXPECT_EQ(static_cast<std::uint32_t>(reserrTimeout), sdk().FOVMin());
    // The time-out has to be put back on the error path as well, not just after a successful
    // write.
    EXPECT_EQ(10000u, recorder().timeoutMs());
    recorder().Clear();
    ASSERT_EQ(0u, sdk().GetFocusPos(&position));
    EXPECT_TRUE(m_tree.calls().empty());
}

// One SetFOV call on a newly opened tree. The written texts and the FOV read afterwards are
// checked beside the answer, so a refusal that still wrote something or changed the cached state
// is noticed.
struct SFovRow {
    const char* camera;
    bool drosk;
    std::vector<std::pair<std::string, std::string>> replace;
    unsigned char value;          // SetFOV's
    std::uint32_t set;            // its answer
    std::vector<std::string> fov; // the texts written to ".system.lens.fovState"
    unsigned char got;            // GetFOV's value afterwards
};

// A Drosk controller takes FOV 2 as a change already in place and refuses the others with 2; a lens
// control type of Drosk refuses the FOVs that have a text with 2; a two-position lens writes the
// text under a 60 s time-out and has no text for 2.
TEST_P(Lens, FovStateOfFixedAndContinuousLenses) {
    // The lens choice and the lens control type are separate things here: with
    // ".drosk.settings.enabled" replaced by "true" the tree's own lens branch stays selected, yet
    // the control type is Drosk and GetFOV delivers 2. The refused values 2 and 7 on the own lens
    // leave the FOV at 1, which is what that tree starts with.
    const SFovRow rows[] = {
        {"Drosk controller", true, {}, 2, 0, {}, 2},
        {"Drosk controller", true, {}, 0, reserrNotSupported, {}, 2},
        // The value's text is looked up before the lens control type: 2 has none.
        {"Drosk control type", false, {{".drosk.settings.enabled", "true"}}, 2, kdw::rtree::kFailed, {}, 2},
        {"Drosk control type", false, {{".drosk.settings.enabled", "true"}}, 1, reserrNotSupported, {}, 2},
        {"own lens", false, {}, 0, 0, {"Narrow"}, 0},
        {"own lens", false, {}, 1, 0, {"Wide"}, 1},
        {"own lens", false, {}, 2, kdw::rtree::kFailed, {}, 1},
        {"own lens", false, {}, 7, kdw::rtree::kFailed, {}, 1},
    };
    for (const SFovRow& row : rows) {
        const std::string what = std::string(row.camera) + " SetFOV(" + std::to_string(row.value) + ")";
        kdw::test::CRuleTree tree;
        ASSERT_EQ(0, tree.Open(GetParam(), LensNodes(row.drosk, row.replace))) << what;
        ASSERT_EQ(0u, tree.sdk().GetConstants()) << what;
        // Makes sure that the rows with the replaced node really run with the lens choice they
        // state, so that their refusals come from the control type.
        ASSERT_EQ(row.drosk, tree.sdk().droskLens()) << what;
        tree.recorder().Clear();
        EXPECT_EQ(row.set, tree.sdk().SetFOV(row.value)) << what;
        std::vector<std::string> written;
        // rfind with position 0 tests for a prefix. resSetTimeout has the same prefix as the value
        // writes and has to be excluded by name.
        for (const SResCall& c : tree.calls())
            if (c.function.rfind("resSet", 0) == 0 && c.function != "resSetTimeout")
                written.push_back(c.value);
        EXPECT_EQ(row.fov, written) << what;
        for (const SResCall& c : tree.calls()) {
            if (c.function == "resSetString") {
                // The recorded time-out is the one in force when the text was written, not the one
                // found after the call.
                EXPECT_EQ(60000u, c.timeoutMs) << what;
            }
        }
        if (!row.fov.empty()) {
            EXPECT_EQ(10000u, tree.recorder().timeoutMs()) << what;
        }
        // 9 is no expected FOV, so a GetFOV that returned 0 without filling its output would fail
        // the row.
        unsigned char fov = 9;
        EXPECT_EQ(0u, tree.sdk().GetFOV(&fov)) << what;
        EXPECT_EQ(row.got, fov) << what;
    }
}

// Checks both ways into the cache, a read and a set, and that a failed read doesn't get in.
TEST_P(Lens, FovIsCachedAndATextOutsideTheTableIsRefused) {
    Open(false);
    unsigned char fov = 9;
    ASSERT_EQ(0u, sdk().GetFOV(&fov));
    EXPECT_EQ(1u, fov);
    recorder().Clear();
    ASSERT_EQ(0u, sdk().GetFOV(&fov));
    // The second read gives the same FOV without a request.
    EXPECT_TRUE(m_tree.calls().empty());
    // A set FOV is what the next read delivers, and the focus moved with it.
    ASSERT_EQ(0u, sdk().SetFOV(0));
    recorder().Clear();
    ASSERT_EQ(0u, sdk().GetFOV(&fov));
    EXPECT_EQ(0u, fov);
    EXPECT_TRUE(m_tree.calls().empty());

    kdw::test::CRuleTree tree;
    // "Medium" has no entry in the table of FOV texts, so the read reaches the camera but can't be
    // turned into a number.
    ASSERT_EQ(0, tree.Open(GetParam(), LensNodes(false, {{".system.lens.fovState", "Medium"}})));
    fov = 9;
    EXPECT_EQ(kdw::rtree::kFailed, tree.sdk().GetFOV(&fov));
    // On failure the caller's variable is left as it was.
    EXPECT_EQ(9u, fov);
    // Nothing was cached: the camera is asked again.
    tree.recorder().Clear();
    // A stored failure, or a stored wrong value, would show here as an empty record or as a
    // different answer.
    EXPECT_EQ(kdw::rtree::kFailed, tree.sdk().GetFOV(&fov));
    EXPECT_FALSE(tree.calls().empty());
}

TEST_P(Lens, DroskFovPresenceFallsBackToTrue) {
    for (const char* present : {"", "false", "true"}) {
        std::vector<STreeNode> add;
        // The presence node is added just for a string that has a first character. In the
        // remaining case the tree lacks the node, and the answer is the fallback.
        if (*present)
            add.push_back({".drosk.settings.fovPresent", resTypeBool, present});
        kdw::test::CRuleTree tree;
        ASSERT_EQ(0, tree.Open(GetParam(), LensNodes(true, {}, {}, add)));
        bool value = !*present || std::string(present) == "false";
        ASSERT_EQ(0u, tree.sdk().GetFOVPresent(&value)) << present;
        EXPECT_EQ(!*present || std::string(present) == "true", value) << present;
        // Cached either way.
        tree.recorder().Clear();
        ASSERT_EQ(0u, tree.sdk().GetFOVPresent(&value)) << present;
        // The fallback is kept like a value that was read, so a tree without the node isn't asked
        // for it on each call.
        EXPECT_TRUE(tree.calls().empty()) << present;
    }
}

// One limit query for one FOV. A position of 77 in a row stands for an output that was left
// untouched.
struct SLimitRow {
    const char* operation;
    unsigned char fov;
    bool withContinuousNodes; // ".system.lens.focusNearPos" and ".system.lens.focusFarPos"
    std::uint32_t code;
    unsigned int position;
    std::string path; // the node read, or "" for none
};

// FOV 0 and 1 each have their own manufacturing node. FOV 2 uses the continuous limit node and, if
// that is absent, the end of the general focus range: near without the node reads focusMin and
// gives 10, far reads focusMax and gives 900. Other values are refused without reading a node.
TEST_P(Lens, FocusLimitsPerFov) {
    const SLimitRow rows[] = {
        {"near", 0, true, 0, 110, ".system.manufacturing.lens.fovNarrowNearPos"},
        {"near", 1, true, 0, 120, ".system.manufacturing.lens.fovWideNearPos"},
        {"near", 2, true, 0, 150, ".system.lens.focusNearPos"},
        {"near", 2, false, 0, 10, ".system.lens.focusMin"},
        {"near", 3, true, reserrPathNotFound, 77, ""},
        {"far", 0, true, 0, 810, ".system.manufacturing.lens.fovNarrowFarPos"},
        {"far", 1, true, 0, 820, ".system.manufacturing.lens.fovWideFarPos"},
        {"far", 2, true, 0, 850, ".system.lens.focusFarPos"},
        {"far", 2, false, 0, 900, ".system.lens.focusMax"},
        {"far", 255, false, reserrPathNotFound, 77, ""},
    };
    for (const SLimitRow& row : rows) {
        const std::string what = std::string(row.operation) + " fov " + std::to_string(row.fov) +
                                 (row.withContinuousNodes ? "" : " without limit nodes");
        kdw::test::CRuleTree tree;
        // Dropping both nodes is what makes FOV 2 take its fallback.
        const std::vector<std::string> drop = {".system.lens.focusNearPos", ".system.lens.focusFarPos"};
        ASSERT_EQ(
            0, tree.Open(GetParam(),
                         LensNodes(false, {}, row.withContinuousNodes ? std::vector<std::string>{} : drop)))
            << what;
        tree.recorder().Clear();
        unsigned int position = 77;
        const bool near = std::string(row.operation) == "near";
        EXPECT_EQ(row.code, near ? tree.sdk().GetFocusNearPos(row.fov, &position)
                                 : tree.sdk().GetFocusFarPos(row.fov, &position))
            << what;
        EXPECT_EQ(row.position, position) << what;
        std::vector<std::string> reads;
        // The checks whether a node exists are left out here, as they are the means of choosing
        // the node; what counts is which value was read in the end.
        for (const SResCall& c : tree.calls())
            if (c.function != "resVerify")
                reads.push_back(c.path);
        // At most one value is read per query. Reading the general range in addition to the limit
        // node would fail the row.
        EXPECT_EQ(row.path.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.path}, reads)
            << what;
    }
}

// Setting is narrower than reading: FOV 2 can be read through the continuous nodes or the focus
// range, but a write for it is refused with the same error as for an unknown FOV.
TEST_P(Lens, FocusLimitsAreSetForTheTwoFixedFovsOnly) {
    Open(false);
    ASSERT_EQ(0u, sdk().SetFocusNearPos(0, 111));
    ASSERT_EQ(0u, sdk().SetFocusFarPos(1, 822));
    EXPECT_EQ(static_cast<std::uint32_t>(reserrPathNotFound), sdk().SetFocusNearPos(2, 1));
    EXPECT_EQ(static_cast<std::uint32_t>(reserrPathNotFound), sdk().SetFocusFarPos(3, 1));
    std::vector<std::string> writes;
    // Nothing is filtered out, so the list of two entries also proves that the refused calls made
    // no request of any kind and that no time-out was changed.
    for (const SResCall& c : m_tree.calls())
        writes.push_back(c.function + " " + c.path + " = " + c.value + (c.notify ? " notify" : ""));
    EXPECT_EQ((std::vector<std::string>{
                  "resSetUInt32 .system.manufacturing.lens.fovNarrowNearPos = 111 notify",
                  "resSetUInt32 .system.manufacturing.lens.fovWideFarPos = 822 notify",
              }),
              writes);
}

// The availability node decides if the camera has one. Without it, the existence of the distance
// node is the answer, and with neither node the function counts as not available while the call
// still returns 0.
TEST_P(Lens, FocusToDistanceAvailability) {
    const struct {
        const char* camera;
        std::vector<std::string> drop;
        std::vector<std::pair<std::string, std::string>> replace;
        bool available;
    } rows[] = {
        {"availability node true", {}, {}, true},
        {"availability node false", {}, {{".system.lens.focusToDistanceAvailable", "false"}}, false},
        {"distance node alone", {}, {}, true},
        {"neither", {".system.lens.focusToDistance"}, {}, false},
    };
    for (const auto& row : rows) {
        std::vector<STreeNode> add;
        // The row's name is used as a switch here: names that begin with "availability" get the
        // extra node. Renaming a row can therefore change what it tests.
        if (std::string(row.camera).rfind("availability", 0) == 0)
            add.push_back({".system.lens.focusToDistanceAvailable", resTypeBool, "true"});
        std::vector<STreeNode> nodes = LensNodes(false, {}, row.drop, add);
        // A second edit is needed because LensNodes adds its nodes after its own edits; a
        // replacement passed to it would not reach the availability node added above.
        kdw::test::EditTreeNodes(nodes, row.replace, {});
        kdw::test::CRuleTree tree;
        ASSERT_EQ(0, tree.Open(GetParam(), nodes)) << row.camera;
        // Starts with the opposite of the expected answer, so an output that was never written
        // fails the row.
        bool available = !row.available;
        ASSERT_EQ(0u, tree.sdk().GetFocusToDistanceAvailable(&available)) << row.camera;
        EXPECT_EQ(row.available, available) << row.camera;
        tree.recorder().Clear();
        ASSERT_EQ(0u, tree.sdk().GetFocusToDistanceAvailable(&available)) << row.camera;
        // The answer is cached in each case, including the one worked out from the nodes'
        // existence.
        EXPECT_TRUE(tree.calls().empty()) << row.camera;
    }
}

// A set of camera nodes and the lens control type that has to follow from it, or the error if none
// can be told.
struct SControlRow {
    const char* camera;
    std::vector<std::pair<std::string, std::string>> replace;
    std::vector<std::string> drop;
    std::vector<STreeNode> add;
    std::uint32_t code;
    unsigned char type; // 9: left as it was
};

// A lens type node comes first: "morlak" gives 3 although focus and FOV nodes are there too, and a
// text outside the table is an error, with no fallback to the other nodes. Without it, focus
// presence and the controller decide: controller on gives 2, focus alone gives 1, neither gives 0,
// and if both of their nodes are missing the type isn't supported.
TEST_P(Lens, LensControlTypeFromTheCamerasNodes) {
    const SControlRow rows[] = {
        {"lens type node", {}, {}, {{".system.lens.lensType", resTypeASCII, "morlak"}}, 0, 3},
        {"lens type outside the table",
         {},
         {},
         {{".system.lens.lensType", resTypeASCII, "Zoom"}},
         kdw::rtree::kFailed,
         9},
        {"focus without fov", {}, {".system.lens.fov"}, {}, 0, 1},
        {"focus and fov", {}, {}, {}, 0, 1},
        {"focus, fov and controller", {{".drosk.settings.enabled", "true"}}, {}, {}, 0, 2},
        {"focus not present, controller on",
         {{".system.lens.focusPresent", "false"}, {".drosk.settings.enabled", "true"}},
         {},
         {},
         0,
         2},
        {"focus not present, controller off", {{".system.lens.focusPresent", "false"}}, {}, {}, 0, 0},
        {"no nodes", {}, {".system.lens.focusPresent", ".drosk.settings.enabled"}, {}, reserrNotSupported, 9},
    };
    for (const SControlRow& row : rows) {
        kdw::test::CRuleTree tree;
        ASSERT_EQ(0, tree.Open(GetParam(), LensNodes(false, row.replace, row.drop, row.add))) << row.camera;
        unsigned char type = 9;
        EXPECT_EQ(row.code, tree.sdk().GetLensControlType(&type)) << row.camera;
        EXPECT_EQ(row.type, type) << row.camera;
        bool continuous = false;
        // The continuous FOV query rests on the control type, so it has to hand on the same error
        // code.
        EXPECT_EQ(row.code, tree.sdk().GetFOVIsContinuous(&continuous)) << row.camera;
        // True for type 2 alone. The variable starts as false, so the rows that fail expect it to
        // be unchanged.
        EXPECT_EQ(row.code == 0 && row.type == 2, continuous) << row.camera;
    }
}

// A camera with focus but no field of view is a QYJ lens whatever its focus node says.
TEST_P(Lens, FocusWithoutFovIsQyjWithoutReadingFocusPresent) {
    kdw::test::CRuleTree tree;
    ASSERT_EQ(0, tree.Open(GetParam(), LensNodes(false, {}, {".system.lens.fov"})));
    tree.recorder().Clear();
    unsigned char type = 9;
    ASSERT_EQ(0u, tree.sdk().GetLensControlType(&type));
    EXPECT_EQ(1u, type);
    // resVerify asks whether a node exists and doesn't read its value, so any other function in
    // the record would mean that a value was looked at.
    for (const SResCall& c : tree.calls())
        EXPECT_EQ("resVerify", c.function) << c.path;
}

// Covers size, position and show flag, and the cache after a set: an accepted position replaces
// the cached one, and a refused one leaves it alone.
TEST_P(Lens, AutoFocusRoiIsCached) {
    Open(false);
    unsigned short size = 0;
    unsigned char position = 9;
    // Starts as true so that the expected false has to come from the call.
    bool show = true;
    ASSERT_EQ(0u, sdk().GetAutoFocusROISize(&size));
    ASSERT_EQ(0u, sdk().GetAutoFocusROIPosition(&position));
    ASSERT_EQ(0u, sdk().GetAutoFocusROIShowWhenFocusing(&show));
    EXPECT_EQ(32u, size);
    EXPECT_EQ(1u, position); // "Top-Left"
    EXPECT_FALSE(show);
    ASSERT_EQ(0u, sdk().SetAutoFocusROIPosition(4));
    // 5 lies outside the position table. The read below must still deliver 4 from the accepted
    // call before it.
    EXPECT_EQ(static_cast<std::uint32_t>(kdw::rtree::kFailed), sdk().SetAutoFocusROIPosition(5));
    recorder().Clear();
    ASSERT_EQ(0u, sdk().GetAutoFocusROIPosition(&position));
    EXPECT_EQ(4u, position);
    ASSERT_EQ(0u, sdk().GetAutoFocusROISize(&size));
    EXPECT_TRUE(m_tree.calls().empty());
}

// A getter whose value is cached before the load, and whether it has to ask the camera once more
// after it.
struct SAfterLoadRow {
    const char* getter;
    std::function<std::uint32_t(CKDWSDKRTree&)> call;
    bool askedAgain; // after a lens state load
};

// Loading a state can change the settings behind the SDK's back, so their cached values have to
// go. What describes the lens, such as its focus range, isn't part of a state and stays cached.
TEST_P(Lens, LensStateLoadDropsTheLensSettings) {
    ASSERT_EQ(0,
              m_tree.Open(GetParam(), LensNodes(false, {}, {},
                                                {{".system.lens.stateLoadName", resTypeASCII, ""},
                                                 {".system.lens.stateLoad", resTypeBool, "false"},
                                                 {".system.lens.stateName", resTypeASCII, "bench.lens"}})));
    // Static so that the lambdas in the rows can name them without a capture; the values
    // themselves aren't looked at.
    static unsigned int a = 0, b = 0;
    static unsigned short size = 0;
    static unsigned char value = 0;
    static bool flag = false;
    static char name[64];
    const SAfterLoadRow rows[] = {
        {"GetFocusPos", [](CKDWSDKRTree& s) { return s.GetFocusPos(&a); }, true},
        {"GetFOV", [](CKDWSDKRTree& s) { return s.GetFOV(&value); }, true},
        {"GetAutoFocusROIPosition", [](CKDWSDKRTree& s) { return s.GetAutoFocusROIPosition(&value); }, true},
        {"GetAutoFocusROISize", [](CKDWSDKRTree& s) { return s.GetAutoFocusROISize(&size); }, true},
        {"GetAutoFocusROIShowWhenFocusing",
         [](CKDWSDKRTree& s) { return s.GetAutoFocusROIShowWhenFocusing(&flag); }, true},
        {"GetLensStateName", [](CKDWSDKRTree& s) { return s.GetLensStateName(name, sizeof name); }, true},
        // The lens itself stays what it was.
        {"GetFocusRange", [](CKDWSDKRTree& s) { return s.GetFocusRange(&a, &b); }, false},
        {"GetFocusPresent", [](CKDWSDKRTree& s) { return s.GetFocusPresent(&flag); }, false},
        {"GetFOVPresent", [](CKDWSDKRTree& s) { return s.GetFOVPresent(&flag); }, false},
    };
    // Fills the cache for each getter first. Without this pass a request after the load would
    // prove nothing, since an empty cache leads to one as well.
    for (const SAfterLoadRow& row : rows)
        ASSERT_EQ(0u, row.call(sdk())) << row.getter;
    ASSERT_EQ(0u, sdk().LoadLensState("bench"));
    // The caller gives the bare name and the extension is appended before the write. at(0) throws
    // if the node was never written, which fails the test instead of reading past the end.
    EXPECT_EQ("bench.lens", recorder().CallsOn(".system.lens.stateLoadName").at(0).value);
    for (const SAfterLoadRow& row : rows) {
        recorder().Clear();
        ASSERT_EQ(0u, row.call(sdk())) << row.getter;
        // Works in both directions: a setting that is still cached fails, and so does a lens
        // property that was dropped without need.
        EXPECT_EQ(row.askedAgain, !m_tree.calls().empty()) << row.getter;
    }
}

// Each test above runs once per transport, so an expected list of requests has to hold for a
// directly opened tree as well as over TCP.
INSTANTIATE_TEST_SUITE_P(Trees, Lens, ::testing::Values(ETransport::Database, ETransport::TCP),
                         kdw::test::TransportParamName);

} // namespace

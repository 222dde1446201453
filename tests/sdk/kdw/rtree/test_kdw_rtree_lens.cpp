// Focus of the resource-tree back-end over camera trees with their own lens and with a Drosk lens
// controller, opened directly and through the test server over TCP: the branch each operation
// takes, the auto-focus start and its wait with a counted sleep, and the focus position read again
// after every move.
#include "LensTree.h"
#include "RuleTree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using kdw::test::SResCall;
using tyx::res::test::ETransport;

namespace {

class Lens : public ::testing::TestWithParam<ETransport> {
protected:
    void Open(bool drosk) {
        ASSERT_EQ(0, m_tree.Open(GetParam(), kdw::test::LensTreeNodes(drosk)));
        ASSERT_EQ(0u, sdk().GetConstants());
        ASSERT_EQ(drosk, sdk().droskLens());
        recorder().Clear();
    }
    CKDWSDKRTree& sdk() { return m_tree.sdk(); }
    kdw::test::CResTreeRecorder& recorder() { return m_tree.recorder(); }
    // The paths requested since the last Clear, without the time-outs.
    std::vector<std::string> Paths() const {
        std::vector<std::string> out;
        for (const SResCall& c : m_tree.calls())
            if (c.function != "resSetTimeout")
                out.push_back(c.path);
        return out;
    }

    kdw::test::CRuleTree m_tree;
};

struct SBranchRow {
    const char* operation;
    std::function<std::uint32_t(CKDWSDKRTree&)> call;
    std::vector<std::string> lens;
    std::vector<std::string> drosk;
};

std::vector<SBranchRow> BranchRows() {
    // Where the rows' outputs go; their values are not what the rows look at.
    static char text[64];
    static unsigned int a = 0, b = 0;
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
    };
}

TEST_P(Lens, EachOperationTakesTheBranchTheLensChoiceSelects) {
    for (const bool drosk : {false, true}) {
        kdw::test::CRuleTree tree;
        ASSERT_EQ(0, tree.Open(GetParam(), kdw::test::LensTreeNodes(drosk)));
        ASSERT_EQ(0u, tree.sdk().GetConstants());
        ASSERT_EQ(0u, tree.sdk().SetCacheEnabled(false));
        for (const SBranchRow& row : BranchRows()) {
            tree.recorder().Clear();
            EXPECT_EQ(0u, row.call(tree.sdk())) << row.operation;
            std::vector<std::string> paths;
            for (const SResCall& c : tree.calls())
                if (c.function != "resSetTimeout")
                    paths.push_back(c.path);
            EXPECT_EQ(drosk ? row.drosk : row.lens, paths) << row.operation << (drosk ? " drosk" : " lens");
        }
    }
}

TEST_P(Lens, DroskFocusIsPresentWithoutARequest) {
    Open(true);
    bool present = false;
    EXPECT_EQ(0u, sdk().GetFocusPresent(&present));
    EXPECT_TRUE(present);
    EXPECT_TRUE(m_tree.calls().empty());
    unsigned int position = 0;
    EXPECT_EQ(0u, sdk().GetFocusPos(&position));
    EXPECT_EQ(500u, position);
}

TEST_P(Lens, AutoFocusWaitPollsUntilTheStatusIsOne) {
    Open(false);
    const char* status = ".system.lens.autoFocusStatusCode";
    ASSERT_EQ(0, resSetUInt16(m_tree.tree(), status, 0, true));
    std::vector<std::chrono::nanoseconds> sleeps;
    auto now = std::chrono::steady_clock::time_point{};
    sdk().SetWaitClock({[&] { return now; },
                        [&](std::chrono::nanoseconds d) {
                            sleeps.push_back(d);
                            now += d;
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
    EXPECT_EQ((std::vector<std::string>{"0", "0", "1"}), codes);
    EXPECT_EQ(".system.lens.autoFocusFull", m_tree.calls().front().path);

    recorder().Clear();
    ASSERT_EQ(0, resSetUInt16(m_tree.tree(), status, 0, true));
    sleeps.clear();
    EXPECT_EQ(0u, sdk().AutoFocusFull(false));
    EXPECT_EQ((std::vector<std::string>{".system.lens.autoFocusFull"}), Paths());
    EXPECT_TRUE(sleeps.empty());
}

TEST_P(Lens, AutoFocusWaitGivesUpAfterItsBound) {
    Open(false);
    ASSERT_EQ(0, resSetUInt16(m_tree.tree(), ".system.lens.autoFocusStatusCode", 0, true));
    auto now = std::chrono::steady_clock::time_point{};
    int slept = 0;
    sdk().SetWaitClock({[&] { return now; },
                        [&](std::chrono::nanoseconds d) {
                            ++slept;
                            now += d;
                        }});
    EXPECT_EQ(kdw::backend::kAutoFocusGaveUp, sdk().AutoFocusFast(true));
    EXPECT_EQ(kdw::backend::kAutoFocusWaitLimit / kdw::backend::kAutoFocusPoll, slept);
}

struct SMoveRow {
    const char* operation;
    std::function<std::uint32_t(CKDWSDKRTree&)> move;
    std::uint32_t timeoutMs; // in force for the move's write
    bool notify;
};

TEST_P(Lens, FocusPositionIsReadAgainAfterEveryMove) {
    Open(false);
    const SMoveRow rows[] = {
        {"FocusNear", [](CKDWSDKRTree& s) { return s.FocusNear(); }, 30000, true},
        {"FocusFar", [](CKDWSDKRTree& s) { return s.FocusFar(); }, 30000, true},
        {"FocusMove", [](CKDWSDKRTree& s) { return s.FocusMove(1); }, 10000, false},
        {"FocusMoveBy", [](CKDWSDKRTree& s) { return s.FocusMoveBy(-5); }, 10000, false},
        {"FocusMoveTo", [](CKDWSDKRTree& s) { return s.FocusMoveTo(123); }, 10000, false},
        {"AutoFocusFull", [](CKDWSDKRTree& s) { return s.AutoFocusFull(false); }, 10000, true},
    };
    for (const SMoveRow& row : rows) {
        unsigned int position = 0;
        ASSERT_EQ(0u, sdk().GetFocusPos(&position));
        recorder().Clear();
        ASSERT_EQ(0u, row.move(sdk())) << row.operation;
        ASSERT_FALSE(m_tree.calls().empty());
        const SResCall& write = m_tree.calls().back().function == "resSetTimeout"
                                    ? m_tree.calls()[m_tree.calls().size() - 2]
                                    : m_tree.calls().back();
        EXPECT_EQ(row.timeoutMs, write.timeoutMs) << row.operation;
        EXPECT_EQ(row.notify, write.notify) << row.operation;
        EXPECT_EQ(10000u, recorder().timeoutMs());
        recorder().Clear();
        ASSERT_EQ(0u, sdk().GetFocusPos(&position));
        EXPECT_EQ((std::vector<std::string>{".system.lens.focusPos"}), Paths()) << row.operation;
    }
    // A set position is cached, and its slow write puts the time-out back.
    recorder().Clear();
    ASSERT_EQ(0u, sdk().SetFocusPos(444));
    EXPECT_EQ(30000u, m_tree.calls()[1].timeoutMs);
    unsigned int position = 0;
    recorder().Clear();
    ASSERT_EQ(0u, sdk().GetFocusPos(&position));
    EXPECT_EQ(444u, position);
    EXPECT_TRUE(m_tree.calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Trees, Lens, ::testing::Values(ETransport::Database, ETransport::TCP),
                         kdw::test::TransportParamName);

} // namespace

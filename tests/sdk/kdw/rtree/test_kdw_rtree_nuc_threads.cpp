// The bad-pixel list files on one thread of a resource-tree back-end while a second thread makes
// its own requests on the same handle and a third reads and writes the automatic NUC's cache
// entry: the list operations' time-out change, file name and command run with the handle held, so
// no other thread's request lands between them or runs under their longer time-out.
#include "CameraTree.h"
#include "RuleTree.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using tyx::res::test::ETransport;
using tyx::res::test::SResCall;
using tyx::res::test::STreeNode;

namespace {

constexpr const char* kOtherNode = ".system.settings.superframeWidth";
constexpr const char* kAutoBranch = ".system.settings.nuc.auto.";

std::vector<STreeNode> ListTreeNodes() {
    std::vector<STreeNode> nodes = kdw::test::CameraTreeNodes();
    for (unsigned p = 0; p < 4; ++p) {
        const std::string np = ".system.settings.nuc.p" + std::to_string(p) + ".";
        nodes.push_back({np + "bplFile", resTypeASCII, ""});
        nodes.push_back({np + "saveBPL", resTypeBool, "false"});
        nodes.push_back({np + "loadBPL", resTypeBool, "false"});
    }
    const std::string a = kAutoBranch;
    nodes.push_back({a + "enabled", resTypeBool, "true"});
    nodes.push_back({a + "useDeltaTemp", resTypeBool, "true"});
    nodes.push_back({a + "deltaTemp", resTypeDouble, "1"});
    nodes.push_back({a + "useDeltaTime", resTypeBool, "true"});
    nodes.push_back({a + "deltaTime", resTypeInt32, "100"});
    return nodes;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(RTreeNucThreads, NoRequestLandsInsideABadPixelListOperation) {
    kdw::test::CRuleTree tree;
    ASSERT_EQ(0, tree.Open(ETransport::Database, ListTreeNodes()));
    CKDWSDKRTree& sdk = tree.sdk();
    constexpr int kRounds = 100;
    std::atomic<int> failed{0};
    std::atomic<int> wrong{0};
    std::thread lists([&] {
        for (int i = 0; i < kRounds; ++i) {
            // Every tenth round preset 4, whose unsubstituted path the tree does not know.
            const unsigned char preset = static_cast<unsigned char>(i % 10 == 9 ? 4 : i % 4);
            const std::uint32_t code = i % 2 ? sdk.LoadBadPixelList(preset, "/bpl/list.txt")
                                             : sdk.SaveBadPixelList(preset, "/bpl/list.txt");
            if (code != (preset == 4 ? static_cast<std::uint32_t>(reserrPathNotFound) : 0u))
                ++failed;
        }
    });
    std::thread other([&] { failed += tree.HeldReads(kOtherNode, 4 * kRounds); });
    std::thread automatic([&] {
        for (int i = 0; i < kRounds; ++i) {
            const bool on = i % 2 == 0;
            if (sdk.SetAutoNUCSetup(on, on, on ? 2.0f : 3.0f, on, on ? 200u : 300u) != 0)
                ++failed;
            bool enabled = false, useTemp = false, useTime = false;
            float temp = 0;
            unsigned time = 0;
            if (sdk.GetAutoNUCSetup(&enabled, &useTemp, &temp, &useTime, &time) != 0)
                ++failed;
            else if (!(enabled == useTemp && enabled == useTime &&
                       (enabled ? temp == 2.0f && time == 200u : temp == 3.0f && time == 300u)))
                ++wrong;
            if (i % 7 == 0)
                sdk.ClearCache();
        }
    });
    lists.join();
    other.join();
    automatic.join();
    EXPECT_EQ(0, failed.load());
    EXPECT_EQ(0, wrong.load()) << "a read of the automatic NUC mixed two sets";
    // A release is logged after the handle has gone to the next holder, so it may appear inside
    // the next holder's group; releases are no requests. The automatic NUC's requests are logged
    // after they returned, so their place in the log says nothing about when they ran.
    std::vector<SResCall> calls;
    for (const SResCall& call : tree.recorder().Calls())
        if (call.function != "resRelease" && call.path.rfind(kAutoBranch, 0) != 0)
            calls.push_back(call);
    int groups = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const SResCall& call = calls[i];
        if (call.path == kOtherNode) {
            EXPECT_NE(60000u, call.timeoutMs) << i << ": the other thread ran under a list's time-out";
        }
        if (call.function != "resSetString" || !EndsWith(call.path, ".bplFile"))
            continue;
        ++groups;
        // resAcquire, the raised time-out, the file name, the command when the name was taken,
        // the time-out put back.
        const bool named = call.code == reserrOk;
        ASSERT_GE(i, 2u);
        ASSERT_LT(i + (named ? 2 : 1), calls.size());
        EXPECT_EQ("resAcquire", calls[i - 2].function) << i;
        EXPECT_EQ("resSetTimeout", calls[i - 1].function) << i;
        EXPECT_EQ("60000", calls[i - 1].value) << i;
        std::size_t next = i + 1;
        if (named) {
            const std::string branch = call.path.substr(0, call.path.rfind('.') + 1);
            EXPECT_TRUE(calls[next].path == branch + "saveBPL" || calls[next].path == branch + "loadBPL")
                << next << ": " << calls[next].function << " " << calls[next].path;
            ++next;
        }
        EXPECT_EQ("resSetTimeout", calls[next].function) << next << ": " << calls[next].path;
        EXPECT_EQ("10000", calls[next].value) << next;
    }
    EXPECT_EQ(kRounds, groups);
}

} // namespace

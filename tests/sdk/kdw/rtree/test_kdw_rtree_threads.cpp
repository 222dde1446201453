// Four threads on one resource-tree back-end: cached getters, cached setters and ClearCache at
// once. Each getter answers a value some setter wrote (or the tree's first one), and the cache,
// the constants and the lens choice are never touched by two threads at a time.
#include "CameraTree.h"
#include "RuleRows.h"
#include "RuleTree.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

using tyx::res::test::ETransport;
namespace rows = kdw::test::rows;

namespace {

TEST(RTreeThreads, GettersSettersAndClearCacheOnOneHandle) {
    kdw::test::CRuleTree tree;
    ASSERT_EQ(0, tree.Open(ETransport::Database, kdw::test::RuleTreeNodes()));
    CKDWSDKRTree& sdk = tree.sdk();
    // The widths the setters write, and the tree's own first values.
    const std::set<unsigned> allowed = {1000, 1001, 1002, 1003, 2000, 2001, 2002, 2003};
    constexpr int kRounds = 150;
    std::atomic<int> wrong{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            unsigned v = 0;
            const unsigned char preset = static_cast<unsigned char>(i % 4);
            if (rows::GetIntegrationWidth(sdk, preset, &v) != 0)
                ++failed;
            else if (!allowed.count(v) || v % 1000 != preset)
                ++wrong;
            if (sdk.GetConstants() != 0)
                ++failed;
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            const unsigned char preset = static_cast<unsigned char>(i % 4);
            if (rows::SetIntegrationWidth(sdk, preset, 2000 + preset) != 0)
                ++failed;
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            unsigned char mode = 0;
            char serial[32];
            if (rows::GetTriggerMode(sdk, &mode) != 0 || rows::GetCameraSN(sdk, serial, sizeof serial) != 0)
                ++failed;
            (void)sdk.droskLens();
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            sdk.ClearCache();
            if (i % 10 == 0) {
                sdk.SetCacheEnabled(false);
                sdk.SetCacheEnabled(true);
            }
        }
    });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(0, failed.load());
    EXPECT_EQ(0, wrong.load());
    EXPECT_EQ(kdw::test::kClockFrequency, sdk.constants().clockFrequency);
}

// The window's latch and its four reads (or its four writes and the commit) hold the handle: a
// request another thread makes on the same handle, itself logged while that thread holds the
// handle, never lands inside the group.
TEST(RTreeThreads, NoRequestLandsInsideTheWindowGroup) {
    kdw::test::CRuleTree tree;
    ASSERT_EQ(0, tree.Open(ETransport::Database, kdw::test::CameraTreeNodes()));
    CKDWSDKRTree& sdk = tree.sdk();
    sdk.SetCacheEnabled(false);
    constexpr int kRounds = 100;
    std::atomic<int> failed{0};
    std::thread window([&] {
        for (int i = 0; i < kRounds; ++i) {
            unsigned short x = 0, y = 0, w = 0, h = 0;
            const unsigned char preset = static_cast<unsigned char>(i % 4);
            if (sdk.GetWindow(preset, &x, &y, &w, &h) != 0 ||
                (i % 5 == 0 && sdk.SetWindow(preset, x, y, w, h) != 0))
                ++failed;
        }
    });
    std::thread other([&] { failed += tree.HeldReads(".system.settings.superframeWidth", 4 * kRounds); });
    window.join();
    other.join();
    EXPECT_EQ(0, failed.load());
    // A release is logged after the handle has gone to the next holder, so the other thread's
    // release can appear inside a group that began right after it; releases are no requests.
    std::vector<tyx::res::test::SResCall> calls;
    for (const auto& call : tree.recorder().Calls())
        if (call.function != "resRelease")
            calls.push_back(call);
    int groups = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const std::string& path = calls[i].path;
        const bool latch = path.size() > 12 && path.compare(path.size() - 12, 12, ".window.read") == 0;
        const bool firstWrite =
            calls[i].function == "resSetUInt16" && path.find(".window.xOffset") != std::string::npos;
        if (!latch && !firstWrite)
            continue;
        ++groups;
        const std::string group = path.substr(0, path.rfind('.') + 1);
        ASSERT_LE(i + 4, calls.size() - 1);
        for (std::size_t k = i + 1; k <= i + 4; ++k)
            EXPECT_EQ(0u, calls[k].path.rfind(group, 0))
                << k << ": " << calls[k].function << " " << calls[k].path;
    }
    EXPECT_EQ(kRounds + kRounds / 5, groups);
}

// The manufacturing setter replaces a dead width while three threads compute minimum frame widths
// from it: each computation sees the old width or the new one, never a torn or half-read value.
TEST(RTreeThreads, DeadWidthSetterBesideFrameWidthComputations) {
    kdw::test::CRuleTree tree;
    ASSERT_EQ(0, tree.Open(ETransport::Database, kdw::test::CameraTreeNodes()));
    CKDWSDKRTree& sdk = tree.sdk();
    ASSERT_EQ(0u, sdk.GetConstants());
    std::set<unsigned> allowed;
    for (unsigned width : {10u, 90u}) {
        ASSERT_EQ(0u, sdk.SetMfgLineDeadWidth(width));
        unsigned minimum = 0;
        ASSERT_EQ(0u, sdk.CalcMinFrameWidth(&minimum, 64, 8));
        allowed.insert(minimum);
    }
    ASSERT_EQ(2u, allowed.size()) << "the two widths give two minimum frame widths";
    constexpr int kRounds = 200;
    std::atomic<int> wrong{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i)
            if (sdk.SetMfgLineDeadWidth(i % 2 == 0 ? 10 : 90) != 0)
                ++failed;
    });
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                unsigned minimum = 0;
                if (sdk.CalcMinFrameWidth(&minimum, 64, 8) != 0)
                    ++failed;
                else if (!allowed.count(minimum))
                    ++wrong;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(0, failed.load());
    EXPECT_EQ(0, wrong.load());
}

} // namespace

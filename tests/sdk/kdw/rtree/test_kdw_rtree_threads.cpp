// Four threads on one resource-tree back-end: cached getters, cached setters and ClearCache at
// once. Each getter answers a value some setter wrote (or the tree's first one), and the cache,
// the constants and the lens choice are never touched by two threads at a time.
#include "RuleRows.h"
#include "RuleTree.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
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

} // namespace

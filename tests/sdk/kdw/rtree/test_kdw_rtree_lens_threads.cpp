// The auto-focus wait of the resource-tree back-end leaves the object free between its polls:
// while one thread waits, another reads the focus position, and the wait ends once that read is
// done. A wait that held the lock while sleeping would never let the read through (bounded here).
#include "LensTree.h"
#include "RuleTree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

using tyx::res::test::ETransport;

namespace {

TEST(RTreeLensThreads, FocusPositionIsReadWhileAutoFocusWaits) {
    kdw::test::CRuleTree tree;
    ASSERT_EQ(0, tree.Open(ETransport::Database, kdw::test::LensTreeNodes(false)));
    CKDWSDKRTree& sdk = tree.sdk();
    const char* status = ".system.lens.autoFocusStatusCode";
    ASSERT_EQ(0, resSetUInt16(tree.tree(), status, 0, true));

    std::mutex lock;
    std::condition_variable changed;
    bool sleeping = false;
    bool readDone = false;
    auto now = std::chrono::steady_clock::time_point{};
    sdk.SetWaitClock({[&] { return now; },
                      [&](std::chrono::nanoseconds d) {
                          std::unique_lock<std::mutex> hold(lock);
                          now += d;
                          sleeping = true;
                          changed.notify_all();
                          // The other thread's read must get through while this one sleeps; the
                          // wait ends after this sleep either way.
                          changed.wait_for(hold, std::chrono::seconds(20), [&] { return readDone; });
                          resSetUInt16(tree.tree(), status, 1, true);
                      }});

    auto waiting = std::async(std::launch::async, [&] { return sdk.AutoFocusFull(true); });
    {
        std::unique_lock<std::mutex> hold(lock);
        ASSERT_TRUE(changed.wait_for(hold, std::chrono::seconds(20), [&] { return sleeping; }));
    }
    unsigned int position = 0;
    auto reading = std::async(std::launch::async, [&] { return sdk.GetFocusPos(&position); });
    ASSERT_EQ(std::future_status::ready, reading.wait_for(std::chrono::seconds(20)));
    EXPECT_EQ(0u, reading.get());
    EXPECT_EQ(400u, position);
    {
        std::lock_guard<std::mutex> hold(lock);
        readDone = true;
    }
    changed.notify_all();
    ASSERT_EQ(std::future_status::ready, waiting.wait_for(std::chrono::seconds(20)));
    EXPECT_EQ(0u, waiting.get());
}

} // namespace

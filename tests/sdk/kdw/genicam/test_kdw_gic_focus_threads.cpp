// The autofocus wait beside other callers of the same back-end: it holds the object lock only for
// each status read, so another thread's calls complete while it sleeps between polls; and a focus
// move with a code outside the table is refused while another operation holds the lock.
#include "FakeKdwCatalogue.h"

#include "genicam/FeatureAccess.h"
#include "genicam/KDWSDKGenICam.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

using kdw::test::FakeKdwNodeMap;
using kdw::test::SFakeValue;

namespace {

constexpr auto kBound = std::chrono::seconds(10);

// The feature access's timing for one test: each 500 ms sleep of the autofocus wait runs the
// test's callback (on the waiting thread, while it would sleep) instead of sleeping.
class CPollTiming : public kdw::genicam::ITiming {
public:
    explicit CPollTiming(std::function<void()> betweenPolls) : m_betweenPolls(std::move(betweenPolls)) {
        m_previous = kdw::genicam::SetTiming(this);
    }
    ~CPollTiming() override { kdw::genicam::SetTiming(m_previous); }
    void Sleep(std::uint32_t milliseconds) override {
        m_now.fetch_add(milliseconds);
        if (milliseconds == 500) {
            m_polls.fetch_add(1);
            m_betweenPolls();
        }
    }
    std::uint64_t NowMs() override { return m_now.load(); }
    int polls() const { return m_polls.load(); }

private:
    std::function<void()> m_betweenPolls;
    kdw::genicam::ITiming* m_previous = nullptr;
    std::atomic<std::uint64_t> m_now{0};
    std::atomic<int> m_polls{0};
};

TEST(KdwGicFocusThreads, OtherCallsCompleteBetweenAutoFocusPolls) {
    const auto map = kdw::test::CatalogueCamera(1);
    map->SetAccessHold(200);
    // The wait's reads give 0, 0, then 1: the status turns done after the second pause.
    std::atomic<long long> status{0};
    map->Derive("FocusAutoStatus", [&status](FakeKdwNodeMap&) {
        SFakeValue v;
        v.integer = status.load();
        return v;
    });
    CKDWSDKGenICam sdk(map);
    ASSERT_EQ(0u, sdk.Init(0));

    std::atomic<int> completed{0};
    std::atomic<int> late{0};
    std::vector<std::future<bool>> blocked; // touched by the waiting thread only, until it ends
    CPollTiming timing([&] {
        // Another thread's status read and focus stop, while the waiting thread pauses.
        auto other = std::async(std::launch::async, [&] {
            unsigned short code = 9;
            char text[32] = {};
            const bool read = sdk.GetAutoFocusStatus(&code, text, 32) == 0 && code == 0;
            return read && sdk.FocusMove(0) == 0;
        });
        if (other.wait_for(kBound) != std::future_status::ready) {
            // The wait kept the lock: let it end, and the blocked call with it, after this poll.
            late.fetch_add(1);
            status.store(1);
            blocked.push_back(std::move(other));
            return;
        }
        if (other.get())
            completed.fetch_add(1);
        if (completed.load() == 2)
            status.store(1);
    });

    auto waiting = std::async(std::launch::async, [&] { return sdk.AutoFocusFast(true); });
    ASSERT_EQ(std::future_status::ready, waiting.wait_for(2 * kBound));
    EXPECT_EQ(0u, waiting.get());
    for (auto& call : blocked)
        call.wait();
    EXPECT_EQ(2, timing.polls());
    EXPECT_EQ(2, completed.load());
    EXPECT_EQ(0, late.load());
    EXPECT_EQ(0, map->overlaps());
    EXPECT_EQ(0, map->PeekInteger("FocusMove"));
}

TEST(KdwGicFocusThreads, RefusedSpeedCodeNeedsNoLock) {
    const auto map = kdw::test::CatalogueCamera(1);
    // A read of the commanded position that holds the object lock until the test lets it go.
    std::mutex gate;
    std::condition_variable changed;
    bool inside = false, release = false;
    map->Derive("FocusPosition", [&](FakeKdwNodeMap&) {
        std::unique_lock<std::mutex> lock(gate);
        inside = true;
        changed.notify_all();
        changed.wait_for(lock, kBound, [&] { return release; });
        SFakeValue v;
        v.integer = 5;
        return v;
    });
    CKDWSDKGenICam sdk(map);
    ASSERT_EQ(0u, sdk.Init(0));
    std::thread holder([&] {
        unsigned int position = 0;
        sdk.GetFocusPos(&position);
    });
    {
        std::unique_lock<std::mutex> lock(gate);
        ASSERT_TRUE(changed.wait_for(lock, kBound, [&] { return inside; }));
    }
    auto refused = std::async(std::launch::async, [&] { return sdk.FocusMove(-4); });
    const bool answered = refused.wait_for(kBound) == std::future_status::ready;
    {
        std::lock_guard<std::mutex> lock(gate);
        release = true;
    }
    changed.notify_all();
    holder.join();
    ASSERT_TRUE(answered) << "the refusal waited for the lock";
    EXPECT_EQ(165u, refused.get());
}

} // namespace

// The registry under several threads: kdwDestroy while another thread is inside an operation of
// the handle, and a soak of threads that create, call and destroy handles, also each other's.
#include "KDWSDKMock.h"

#include "kdw/kdwSDK.hpp"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr std::uint32_t kFailed = 0xFFFFFFFFu;

// A mock that notes which thread deleted it.
class CWatchedMock : public CKDWSDKMock {
public:
    CWatchedMock(std::atomic<int>* deaths, std::thread::id* deleter) : m_deaths(deaths), m_deleter(deleter) {}
    ~CWatchedMock() override {
        if (m_deleter)
            *m_deleter = std::this_thread::get_id();
        m_deaths->fetch_add(1);
    }

private:
    std::atomic<int>* m_deaths;
    std::thread::id* m_deleter;
};

// A gate the operation waits at until the test opens it.
struct SGate {
    std::mutex lock;
    std::condition_variable changed;
    bool inside = false;
    bool open = false;
};

TEST(KdwThreads, DestroyWhileAnOperationRunsLeavesTheObjectToThatCall) {
    std::atomic<int> deaths{0};
    std::thread::id deleter;
    auto* mock = new CWatchedMock(&deaths, &deleter);
    SGate gate;
    mock->SetHook([&gate](const kdw::test::SMockCall&) -> std::uint32_t {
        std::unique_lock<std::mutex> guard(gate.lock);
        gate.inside = true;
        gate.changed.notify_all();
        gate.changed.wait(guard, [&] { return gate.open; });
        return 77;
    });
    void* handle = sdks().Add(mock);
    std::uint32_t inner = 0;
    std::thread::id caller;
    std::thread thread([&] {
        caller = std::this_thread::get_id();
        inner = kdwTestConnection(handle);
    });
    {
        std::unique_lock<std::mutex> guard(gate.lock);
        ASSERT_TRUE(gate.changed.wait_for(guard, std::chrono::seconds(30), [&] { return gate.inside; }));
    }
    EXPECT_EQ(0u, kdwDestroy(handle));
    EXPECT_EQ(0, deaths.load()) << "the running call keeps the object";
    EXPECT_EQ(kFailed, kdwTestConnection(handle)) << "a call after kdwDestroy finds no handle";
    {
        std::lock_guard<std::mutex> guard(gate.lock);
        gate.open = true;
    }
    gate.changed.notify_all();
    thread.join();
    EXPECT_EQ(77u, inner) << "the running call completes with its own result";
    EXPECT_EQ(1, deaths.load());
    EXPECT_EQ(caller, deleter) << "the call that returned last deleted the object";
}

TEST(KdwThreads, CreateDispatchDestroySoak) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 400;
    std::atomic<int> deaths{0};
    std::atomic<int> created{0};
    // The handle each thread has registered last, for the others to call into.
    std::array<std::atomic<void*>, kThreads> published{};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                auto* mock = new CWatchedMock(&deaths, nullptr);
                mock->SetHook(
                    [](const kdw::test::SMockCall& call) { return static_cast<std::uint32_t>(call.slot); });
                void* handle = sdks().Add(mock);
                created.fetch_add(1);
                unsigned char preset = 0;
                EXPECT_EQ(0u, kdwTestConnection(handle));
                EXPECT_EQ(18u, kdwGetActivePreset(handle, &preset));
                published[t].store(handle);
                // Another thread's handle: registered or already destroyed, never anything else.
                void* other = published[(t + 1 + round) % kThreads].load();
                const std::uint32_t answer = kdwSetActivePreset(other, 1);
                EXPECT_TRUE(answer == 19u || answer == kFailed) << answer;
                if (round % 3 == 0)
                    kdwDestroy(other); // destroying another's handle is allowed too
                kdwDestroy(handle);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(created.load(), deaths.load()) << "every back-end was deleted exactly once";
}

} // namespace

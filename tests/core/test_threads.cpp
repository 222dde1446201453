// Shared pointers and lambda delegates whose copies are made and released on several threads at
// once. Built and run in the ThreadSanitizer tree as well.
#include "tyx/Array.h"
#include "tyx/Delegate.h"
#include "tyx/SharedPtr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 2000;

struct SPayload {
    std::atomic<int>* destroyed;
    int written[kThreads] = {};
    ~SPayload() {
        // Every thread's plain write must be visible to whichever thread deletes.
        for (int i = 0; i < kThreads; ++i)
            EXPECT_EQ(written[i], kRounds);
        destroyed->fetch_add(1);
    }
};

TEST(CoreThreads, SharedPointerCopiesReleasedAcrossThreads) {
    std::atomic<int> destroyed{0};
    for (int repeat = 0; repeat < 5; ++repeat) {
        destroyed = 0;
        tyx::TSharedPtr<SPayload> source(new SPayload{&destroyed});
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // Each thread gets its own holder, and the main thread lets go early, so the last
            // release (and the delete) happens on whichever worker finishes last.
            threads.emplace_back([t, mine = source] {
                tyx::TArray<tyx::TSharedPtr<SPayload>> copies;
                for (int i = 0; i < kRounds; ++i) {
                    copies.push_back(mine);
                    ++mine->written[t];
                    if (copies.size() > 16)
                        copies.remove(0, 8);
                }
            });
        }
        source.reset();
        for (auto& thread : threads)
            thread.join();
        EXPECT_EQ(destroyed.load(), 1);
    }
}

TEST(CoreThreads, LambdaDelegateCopiesReleasedAcrossThreads) {
    std::atomic<int> calls{0};
    std::atomic<int> capturesDestroyed{0};
    struct SCapture {
        std::atomic<int>* destroyed;
        bool live = true;
        SCapture(std::atomic<int>* d) : destroyed(d) {}
        SCapture(SCapture&& o) noexcept : destroyed(o.destroyed) { o.live = false; }
        SCapture(const SCapture& o) : destroyed(o.destroyed) {}
        ~SCapture() {
            if (live)
                destroyed->fetch_add(1);
        }
    };
    {
        auto body = tyx::delegate<void()>::FromLamda([capture = SCapture(&capturesDestroyed), &calls] {
            calls.fetch_add(1, std::memory_order_relaxed);
        });
        ASSERT_EQ(capturesDestroyed.load(), 0);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([copy = body] {
                for (int i = 0; i < kRounds; ++i) {
                    tyx::delegate<void()> again(copy);
                    again();
                }
            });
        }
        body = tyx::delegate<void()>();
        for (auto& thread : threads)
            thread.join();
    }
    EXPECT_EQ(calls.load(), kThreads * kRounds);
    EXPECT_EQ(capturesDestroyed.load(), 1);
}

} // namespace

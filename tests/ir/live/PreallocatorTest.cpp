#include "tyx/ir/Preallocator.h"
#include "tyx/Memory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace tyx::ir {
namespace {

using State = CPreallocator::SState;

// Waits (bounded) until the thread has made a block for the stream.
bool WaitForPending(const State& state, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!state.pending.load()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

constexpr std::size_t kKiB = 1024;

TEST(Preallocator, StreamOfSizeZeroGetsNothing) {
    CPreallocator& pre = CPreallocator::instance();
    State empty, probe;
    pre.AddState(&empty);
    pre.AddState(&probe);
    pre.SetSize(&probe, 64 * kKiB, 0);
    // The sweep that served the probe also passed the empty stream.
    ASSERT_TRUE(WaitForPending(probe));
    EXPECT_EQ(empty.pending.load(), nullptr);
    EXPECT_EQ(empty.size.load(), 0u);
    pre.RemoveState(&probe);
    pre.RemoveState(&empty);
}

TEST(Preallocator, SetSizeKeepsAPendingBlockOfTheSameSize) {
    CPreallocator& pre = CPreallocator::instance();
    State s;
    pre.AddState(&s);
    pre.SetSize(&s, 256 * kKiB, 0);
    ASSERT_TRUE(WaitForPending(s));
    void* first = s.pending.load();
    EXPECT_EQ(s.pendingSize.load(), 256 * kKiB);

    pre.SetSize(&s, 256 * kKiB, 4 * kKiB); // the same size, another step: the block stays
    EXPECT_EQ(s.pending.load(), first);

    pre.SetSize(&s, 512 * kKiB, 0); // a new size: remade
    ASSERT_TRUE(WaitForPending(s));
    EXPECT_EQ(s.pendingSize.load(), 512 * kKiB);
    void* block = pre.Alloc(&s);
    ASSERT_NE(block, nullptr);
    static_cast<char*>(block)[512 * kKiB - 1] = 1; // the whole size is there
    tyx::virtFree(block, 512 * kKiB);
    pre.RemoveState(&s);
}

TEST(Preallocator, BlocksGrowByTheStepOnBothPaths) {
    CPreallocator& pre = CPreallocator::instance();
    const std::size_t base = 64 * kKiB, step = 4 * kKiB;

    // Made by the thread: each pending block one step larger than the one before.
    State made;
    pre.AddState(&made);
    pre.SetSize(&made, base, step);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(WaitForPending(made));
        EXPECT_EQ(made.pendingSize.load(), base + i * step);
        EXPECT_EQ(made.size.load(), base + (i + 1) * step); // the thread grew it when making it
        void* block = pre.Alloc(&made);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(made.size.load(), base + (i + 1) * step); // taking a ready block leaves size
        tyx::virtFree(block, base + i * step);
    }
    pre.RemoveState(&made);

    // Made at once by the caller (a stream the thread does not serve).
    State direct;
    pre.SetSize(&direct, base, step);
    for (int i = 0; i < 4; ++i) {
        void* block = pre.Alloc(&direct);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(direct.size.load(), base + (i + 1) * step);
        static_cast<char*>(block)[base + i * step - 1] = 1;
        tyx::virtFree(block, base + i * step);
    }
}

TEST(Preallocator, NoRequestIsLostWhileTheThreadGoesToSleep) {
    CPreallocator& pre = CPreallocator::instance();
    constexpr int kThreads = 6, kRounds = 150;
    std::vector<State> states(kThreads);
    for (State& s : states)
        pre.AddState(&s);
    std::vector<std::thread> threads;
    std::vector<int> lost(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            State& s = states[t];
            pre.SetSize(&s, 16 * kKiB, 0);
            for (int i = 0; i < kRounds; ++i) {
                // Every Alloc that took a ready block asks for the next one; it must arrive.
                if (!WaitForPending(s)) {
                    ++lost[t];
                    return;
                }
                void* block = pre.Alloc(&s);
                if (!block) {
                    ++lost[t];
                    return;
                }
                tyx::virtFree(block, 16 * kKiB);
                if (i % 7 == 0)
                    pre.SetSize(&s, 16 * kKiB, 0);
                if (i % 11 == 0)
                    delete pre.AllocBufferState();
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(lost[t], 0) << "stream " << t;
    for (State& s : states)
        pre.RemoveState(&s);
}

} // namespace
} // namespace tyx::ir

// The barrier of builds that several document workers run together, over a standard mutex: what
// one report decides, and standard threads stepping through it together, where exactly one report
// completes each step and it sees every other report of that step.
#include "StepBarrier.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct SEntry {
    bool frameRead = true;
    bool fileEnded = false;
    bool stepDone = false;
    tyx::CDateTime currentTime;
    int extra = 0;
};

using Barrier = TStepBarrier<std::mutex, std::vector<SEntry>>;

tyx::CDateTime At(long long ticks) {
    return tyx::CDateTime::NewTimestamp(ticks, 0);
}

struct SReport {
    std::size_t index;
    bool ok, atEnd;
    long long time;
};

TEST(StepBarrier, TheLastReportOfAStepCompletesItWithWhatAllReported) {
    struct Case {
        const char* name;
        std::vector<SReport> reports; // to three entries, in order
        std::vector<bool> complete;   // per report
        bool allOk, anyAtEnd;
        long long latest;
    };
    const Case cases[] = {
        {"three good reports",
         {{0, true, false, 5}, {2, true, false, 9}, {1, true, false, 7}},
         {false, false, true},
         true,
         false,
         9},
        {"one failed",
         {{1, false, false, 1}, {0, true, false, 2}, {2, true, false, 3}},
         {false, false, true},
         false,
         false,
         3},
        {"one at its end",
         {{2, true, true, 4}, {1, true, false, 8}, {0, true, false, 2}},
         {false, false, true},
         true,
         true,
         8},
        {"a second report of one entry changes nothing",
         {{0, true, false, 1}, {0, false, true, 50}, {1, true, false, 2}, {2, true, false, 3}},
         {false, false, false, true},
         true,
         false,
         3},
        {"an entry out of range completes nothing",
         {{0, true, false, 1}, {3, true, false, 2}, {1, true, false, 1}},
         {false, false, false},
         true,
         false,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mutex mutex;
        std::vector<SEntry> entries(3);
        tyx::CDateTime target = At(1);
        Barrier barrier(mutex, entries, target);
        SStepOutcome outcome;
        for (std::size_t i = 0; i < c.reports.size(); ++i) {
            const SReport& r = c.reports[i];
            outcome = barrier.Report(r.index, r.ok, r.atEnd, At(r.time), [](SEntry& e) { ++e.extra; });
            EXPECT_EQ(outcome.complete, c.complete[i]) << i;
        }
        if (outcome.complete) {
            EXPECT_EQ(outcome.allOk, c.allOk);
            EXPECT_EQ(outcome.anyAtEnd, c.anyAtEnd);
            EXPECT_EQ(outcome.latest, At(c.latest));
        }
        for (const SEntry& e : entries)
            EXPECT_LE(e.extra, 1);
    }
}

TEST(StepBarrier, ReleaseClearsEveryEntryAndMovesTheTargetAfterStoring) {
    std::mutex mutex;
    std::vector<SEntry> entries(2);
    tyx::CDateTime target = At(3);
    Barrier barrier(mutex, entries, target);
    barrier.Report(0, true, false, At(4));
    ASSERT_TRUE(barrier.Report(1, true, false, At(6)).complete);
    tyx::CDateTime seen;
    barrier.Release(At(6), [&](tyx::CDateTime previous) { seen = previous; });
    EXPECT_EQ(seen, At(3));
    EXPECT_EQ(barrier.target(), At(6));
    for (const SEntry& e : entries)
        EXPECT_FALSE(e.stepDone);
    // The next step needs both reports again.
    EXPECT_FALSE(barrier.Report(1, true, false, At(7)).complete);
    EXPECT_TRUE(barrier.Report(0, true, false, At(8)).complete);
}

// Threads as document workers: each reports every step, the one that completes it checks what the
// step gathered and releases the next, and the others wait for that release as a worker waits
// for its next command.
TEST(StepBarrier, ExactlyOneThreadCompletesEachStep) {
    constexpr int kThreads = 4;
    constexpr int kSteps = 300;
    std::mutex lock;
    std::vector<SEntry> entries(kThreads);
    tyx::CDateTime target;
    Barrier barrier(lock, entries, target);

    std::mutex stepMutex;
    std::condition_variable stepOpened;
    int openStep = 0;
    std::vector<int> completions(kSteps, 0);
    std::vector<long long> latest(kSteps, 0);

    auto run = [&](int self) {
        for (int step = 0; step < kSteps; ++step) {
            {
                // A step that nobody completes leaves the others waiting: bounded, it fails.
                std::unique_lock wait(stepMutex);
                if (!stepOpened.wait_for(wait, std::chrono::seconds(10), [&] { return openStep >= step; })) {
                    ADD_FAILURE() << "step " << step << " was never released";
                    return;
                }
            }
            const long long time = 1000LL * step + self;
            const SStepOutcome outcome =
                barrier.Report(std::size_t(self), true, step == kSteps - 1, At(time));
            if (!outcome.complete)
                continue;
            completions[std::size_t(step)] += 1;
            latest[std::size_t(step)] = static_cast<long long>(outcome.latest.GetTimestamp(0));
            EXPECT_EQ(outcome.anyAtEnd, step == kSteps - 1);
            barrier.Release(outcome.latest);
            std::lock_guard open(stepMutex);
            openStep = step + 1;
            stepOpened.notify_all();
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(run, t);
    for (std::thread& t : threads)
        t.join();
    for (int step = 0; step < kSteps; ++step) {
        EXPECT_EQ(completions[std::size_t(step)], 1) << step;
        // The completing report saw the latest time of every thread.
        EXPECT_EQ(latest[std::size_t(step)], 1000LL * step + kThreads - 1) << step;
    }
    EXPECT_EQ(barrier.target(), At(1000LL * (kSteps - 1) + kThreads - 1));
}

} // namespace

// Threads, events and locks. Runs in the ThreadSanitizer tree as well: the two-thread cases are
// the ones the sanitizer checks for races.
#include "tyx/Log.h"
#include "tyx/Stopwatch.h"
#include "tyx/Sync.h"
#include "tyx/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using tyx::CThread;

namespace {

// Uses the steady clock, which a change of the system time does not move. The result is rounded
// down, so 49.9 ms reads as 49.
std::int64_t elapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since)
        .count();
}

// Has the plain C signature that Create accepts together with an argument. The counter is passed
// by address and must outlive the thread; the returned value becomes the exit code.
int addOne(void* argument) {
    auto* counter = static_cast<std::atomic<int>*>(argument);
    return ++*counter;
}

} // namespace

TEST(CThread, RunsADelegateAndJoins) {
    std::atomic<int> runs{0};
    CThread thread;
    EXPECT_FALSE(thread.joinable());
    // With no thread started, Join returns false at once instead of waiting.
    EXPECT_FALSE(thread.Join());
    ASSERT_TRUE(thread.Create(tyx::delegate<void()>::FromLamda([&runs] { ++runs; })));
    // Holds even if the delegate has already returned, because a thread stays joinable until it is
    // joined. The check therefore does not depend on timing, and neither does the refusal below.
    EXPECT_TRUE(thread.joinable());
    // A second start while one runs is refused.
    EXPECT_FALSE(thread.Create(tyx::delegate<void()>::FromLamda([] {})));
    EXPECT_TRUE(thread.Join());
    EXPECT_FALSE(thread.joinable());
    EXPECT_EQ(runs.load(), 1);
    // The object can start again after Join.
    ASSERT_TRUE(thread.Create(tyx::delegate<void()>::FromLamda([&runs] { ++runs; })));
    thread.Join();
    EXPECT_EQ(runs.load(), 2);
    // An empty delegate is refused at the start, before a thread could try to call it.
    EXPECT_FALSE(thread.Create(tyx::delegate<void()>()));
}

TEST(CThread, RunsACFunctionAndKeepsItsAnswer) {
    std::atomic<int> counter{41};
    CThread thread;
    ASSERT_TRUE(thread.Create(&addOne, &counter));
    thread.Join();
    // The code is read after Join, when the function has surely returned: 41 + 1 = 42.
    EXPECT_EQ(thread.exitCode(), 42);
    EXPECT_FALSE(thread.Create(nullptr, nullptr));
}

TEST(CThread, AnEscapingExceptionEndsOnlyItsThread) {
    std::atomic<int> lines{0};
    // Counts the log lines that carry the exception's text. The counter is atomic because a line
    // may be logged on the thread that threw.
    const int id = tyx::logger().AddListener([&lines](const tyx::CString& line) {
        if (line.Contains("boom"))
            ++lines;
    });
    tyx::logger().setEcho(false);
    CThread thread;
    ASSERT_TRUE(thread.Create(tyx::delegate<void()>::FromLamda([] { throw std::runtime_error("boom"); })));
    thread.Join();
    tyx::logger().setEcho(true);
    // The listener refers to a local counter, so it must be removed before this function returns.
    tyx::logger().RemoveListener(id);
    EXPECT_EQ(lines.load(), 1);
}

TEST(CThread, DestructorJoinsARunningThread) {
    std::atomic<bool> finished{false};
    {
        CThread thread;
        // The sleep keeps the thread busy when the block ends. A destructor that did not wait
        // would let the check below see false.
        thread.Create(tyx::delegate<void()>::FromLamda([&finished] {
            CThread::Sleep(20);
            finished = true;
        }));
    }
    EXPECT_TRUE(finished.load());
}

TEST(CThread, SleepAndTick) {
    const auto start = std::chrono::steady_clock::now();
    const std::uint32_t t0 = CThread::GetTick();
    CThread::Sleep(30);
    const std::uint32_t t1 = CThread::GetTick();
    EXPECT_GE(elapsedMs(start), 30);
    // Unsigned difference: correct across the 32-bit wrap as well.
    EXPECT_GE(static_cast<std::uint32_t>(t1 - t0), 29u);
    EXPECT_LT(static_cast<std::uint32_t>(t1 - t0), 10000u);
    // The free function must count from the same origin as CThread::GetTick, otherwise the
    // difference would be far off.
    const std::uint32_t g = GetTickCount();
    EXPECT_LT(static_cast<std::uint32_t>(g - t1), 10000u);
}

TEST(CEvent, WaitTimesOutWhenNotSignalled) {
    // The first argument is the initial state, the second selects manual reset.
    tyx::CEvent event(false, true);
    EXPECT_FALSE(event.signaled());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(event.Wait(50));
    const auto waited = elapsedMs(start);
    EXPECT_GE(waited, 49);
    // The upper limit is wide so that a busy machine does not fail the test; it still catches a
    // wait that ignores its timeout.
    EXPECT_LT(waited, 5000);
    // A timeout of 0 only asks for the state and does not block.
    EXPECT_FALSE(event.Wait(0));
}

TEST(CEvent, ManualResetStaysSignalledUntilReset) {
    tyx::CEvent event(false, true);
    event.Signal();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.signaled());
    event.Reset();
    EXPECT_FALSE(event.Wait(0));
    tyx::CEvent initially(true, true);
    EXPECT_TRUE(initially.Wait(0));
}

TEST(CEvent, AutoResetIsConsumedByOneWait) {
    tyx::CEvent event(false, false);
    event.Signal();
    EXPECT_TRUE(event.Wait(0));
    // The first successful wait has reset the event, so one Signal lets one wait through.
    EXPECT_FALSE(event.Wait(0));
}

TEST(CEvent, SignalFromAnotherThreadWakesTheWaiter) {
    tyx::CEvent event(false, true);
    // Declared after the event and therefore destroyed first. Its destructor joins, so the event
    // outlives the thread that signals it.
    CThread signaller;
    ASSERT_TRUE(signaller.Create(tyx::delegate<void()>::FromLamda([&event] {
        // The pause gives the main thread time to start waiting. If the signal came first, the
        // manual-reset event would keep it.
        CThread::Sleep(20);
        event.Signal();
    })));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(event.Wait(10000));
    EXPECT_LT(elapsedMs(start), 10000);
    signaller.Join();
}

TEST(CCriticalSection, IsRecursive) {
    tyx::CCriticalSection section;
    section.Enter();
    {
        tyx::CAutoCriticalSection again(section); // the holder takes it again
        // Both guards release at the end of the block, which leaves the one hold taken by Enter.
        tyx::CAutoLock third(&section);
    }
    // Still held once: another thread cannot take it.
    std::atomic<bool> otherGotIt{true};
    CThread other;
    other.Create(tyx::delegate<void()>::FromLamda([&] {
        // The attempt needs a second thread: on the holding thread it would succeed, since the
        // section is recursive.
        const bool got = section.TryEnter();
        if (got)
            section.Leave();
        otherGotIt = got;
    }));
    other.Join();
    EXPECT_FALSE(otherGotIt.load());
    section.Leave();
    // Free now.
    other.Create(tyx::delegate<void()>::FromLamda([&] {
        const bool got = section.TryEnter();
        if (got)
            section.Leave();
        otherGotIt = got;
    }));
    other.Join();
    EXPECT_TRUE(otherGotIt.load());
}

TEST(CMutex, GuardsACounterAcrossThreads) {
    tyx::CMutex mutex;
    tyx::CCriticalSection section;
    // Plain integers on purpose: the locks are their sole protection. A lost update would leave
    // less than 2 * 20000 = 40000.
    long viaMutex = 0;
    long viaSection = 0;
    auto work = [&] {
        for (int i = 0; i < 20000; ++i) {
            {
                tyx::CAutoLock lock(mutex);
                ++viaMutex;
            }
            // The mutex guard's block has already closed, so the two locks are not held together
            // and each counter depends on its own lock.
            tyx::CAutoLock lock(&section);
            ++viaSection;
        }
    };
    CThread a, b;
    a.Create(tyx::delegate<void()>::FromLamda(work));
    b.Create(tyx::delegate<void()>::FromLamda(work));
    a.Join();
    b.Join();
    EXPECT_EQ(viaMutex, 40000);
    EXPECT_EQ(viaSection, 40000);
    EXPECT_TRUE(mutex.Lock(0));
    EXPECT_TRUE(mutex.Lock(0)); // recursive
    // Two locks need two unlocks before another thread can take the mutex.
    mutex.Unlock();
    mutex.Unlock();
}

TEST(CSRWLock, ReadersShareWritersExclude) {
    tyx::CSRWLock lock;
    // Two readers at once.
    lock.ReadLock();
    EXPECT_TRUE(lock.TryReadLock());
    // A writer is refused while readers hold the lock. Both read locks must be released before the
    // next attempt succeeds.
    EXPECT_FALSE(lock.TryWriteLock());
    lock.ReadUnlock();
    lock.ReadUnlock();
    EXPECT_TRUE(lock.TryWriteLock());
    EXPECT_FALSE(lock.TryReadLock());
    lock.WriteUnlock();
}

TEST(CSRWLock, TwoThreadsReadAndWriteWithoutRaces) {
    tyx::CSRWLock lock;
    // A pair of values that a writer keeps equal; a reader must never see them differ.
    long first = 0;
    long second = 0;
    std::atomic<int> torn{0};
    CThread writer, reader;
    writer.Create(tyx::delegate<void()>::FromLamda([&] {
        for (int i = 0; i < 20000; ++i) {
            // One guard covers both increments. Were it released between them, a reader could see
            // the first value one ahead of the second.
            tyx::CAutoWriteLock guard(lock);
            ++first;
            ++second;
        }
    }));
    reader.Create(tyx::delegate<void()>::FromLamda([&] {
        for (int i = 0; i < 20000; ++i) {
            tyx::CAutoReadLock guard(lock);
            if (first != second)
                ++torn;
        }
    }));
    writer.Join();
    reader.Join();
    EXPECT_EQ(torn.load(), 0);
    // Read without the lock, which is fine after both threads have been joined.
    EXPECT_EQ(first, 20000);
}

TEST(CProcessNamedMutex, ExcludesAnotherProcess) {
    // The process number keeps test runs that overlap on one machine from using the same name.
    const std::string name = "tyx-test-" + std::to_string(::getpid());
    tyx::CProcessNamedMutex mutex(name.c_str());
    ASSERT_TRUE(mutex.valid());
    ASSERT_TRUE(mutex.Lock());
    // A child process opens the same name: it cannot take the lock while this process holds it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child opens the mutex by name instead of using the object it inherited, as an
        // unrelated process would.
        tyx::CProcessNamedMutex same(name.c_str());
        // The answer travels in the exit status: 1 if the child got the lock, 0 if not. _exit ends
        // the child without the exit handlers and test report it inherited from the parent.
        _exit(same.TryLock() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no meaningful exit status, so a normal end is checked first.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    mutex.Unlock();
    // Released: now another handle takes it at once.
    tyx::CProcessNamedMutex other(name.c_str());
    EXPECT_TRUE(other.TryLock());
    other.Unlock();
    // A name with path characters stays one file name in the temporary directory.
    tyx::CProcessNamedMutex odd("../../etc/x y");
    EXPECT_TRUE(odd.valid());
}

TEST(CMutex, TimedLockGivesUpWhileAnotherThreadHoldsIt) {
    tyx::CMutex mutex;
    ASSERT_TRUE(mutex.Lock());
    // The codes keep the cases apart: -1 not run, 0 timed out after the wait, 1 got the lock, 2
    // gave up too early.
    std::atomic<int> outcome{-1};
    CThread other;
    other.Create(tyx::delegate<void()>::FromLamda([&] {
        const auto start = std::chrono::steady_clock::now();
        const bool got = mutex.Lock(30);
        // The time is measured from just before Lock, so a refusal after 3 ms gives 2 and fails
        // the test, although the lock was rightly denied.
        outcome = got ? 1 : (elapsedMs(start) >= 29 ? 0 : 2);
        if (got)
            mutex.Unlock();
    }));
    other.Join();
    EXPECT_EQ(outcome.load(), 0);
    mutex.Unlock();
    other.Create(tyx::delegate<void()>::FromLamda([&] {
        outcome = mutex.Lock(1000) ? 1 : 0;
        mutex.Unlock();
    }));
    other.Join();
    EXPECT_EQ(outcome.load(), 1);
}

TEST(CStopwatch, MeasuresTheTimeBetweenStartAndStop) {
    tyx::CStopwatch clock;
    EXPECT_EQ(clock.elapsed(), 0.0);
    clock.Start();
    CThread::Sleep(20);
    clock.Stop();
    const double measured = clock.elapsed();
    // The reading is in seconds: the 20 ms sleep is 0.020, less one millisecond of slack.
    EXPECT_GE(measured, 0.019);
    EXPECT_LT(measured, 10.0);
    CThread::Sleep(5);
    // An exact comparison of doubles works here because a stopped clock must return the identical
    // value, whatever time has passed since.
    EXPECT_EQ(clock.elapsed(), measured); // stopped: the reading stays
}

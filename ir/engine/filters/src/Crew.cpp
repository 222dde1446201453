#include "tyx/ir/Crew.h"

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace tyx::ir {

namespace {

// Slots of threads a loop can use (the caller and members 1 to 63), and loops that can be open at
// once: loops inside parts of others, and loops of pipelines on other threads. A loop that finds
// every slot taken runs on its caller.
constexpr int kMaxThreads = 64;
constexpr int kLoops = 16;
// How long a member stays on call without a part to run before it hands its thread back to the
// arena. A member spins for the next loop for a short while and then parks (below), so staying on
// call costs no processor time; it lasts long enough to span the gap between a camera's frames.
// Handing the threads back after every frame would cost more than the loops themselves: the arena
// wakes a thread per member for each frame, and each of them spins before it sleeps again.
// The crew is the arena's one regular user, so parked members keep no other work waiting.
constexpr auto kOnCall = std::chrono::seconds(1);
// How long a member spins for the next loop before it parks, at the least and at the most. Between
// those a member spins for twice the longest recent serial step: the time a caller took between
// closing one loop and opening the next, as callers measure it. The gaps a member sees itself are
// no guide: a member that came too late for a loop of short parts (its caller and the others took
// them all) waits through that loop as well, and would learn a spin of several loops' length.
constexpr auto kLeastSpin = std::chrono::microseconds(10);
constexpr auto kMostSpin = std::chrono::microseconds(300);
// The share of one core that the members' spins after the last loop of a burst may cost together,
// where the bursts come at a rate (a camera's frames) with idle waits longer than the bursts: each
// member then spins for at most this share of the idle wait over the count of members, and parks
// for the rest. Bursts that come back to back, longer than the waits between them, spin in full.
constexpr double kIdleSpinShare = 0.01;
// How long a caller runs a loop's parts alone before it wakes parked members for the rest, and how
// long the recent loops must have taken for a caller to wake them as it opens its own.
constexpr auto kWorthWaking = std::chrono::microseconds(10);
// A serial step weighs less by a sixteenth at each loop, so that the spin follows steps that got
// shorter within a few frames. A loop's length weighs less by a quarter: a few short loops after
// long ones wake nobody, and one short loop stretched by a busy machine soon stops waking.
constexpr int kGapFade = 16;
constexpr int kLoopFade = 4;

using Nanoseconds = std::chrono::nanoseconds;

std::int64_t NowNs() {
    return std::chrono::duration_cast<Nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The processor's hint that this thread spins, which leaves the core's shared resources to its
// sibling while it waits.
inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__)
    __asm__ __volatile__("yield");
#endif
}

// One thread slot's contiguous run of a loop's parts, [next, end) not yet taken, in a cache line of
// its own: its owner takes from it while the others take from theirs.
struct alignas(64) SRun {
    std::atomic<std::size_t> next{0};
    std::size_t end = 0;
};

// How many of a loop's parts a member ran, written by that member alone.
struct alignas(64) SRan {
    std::atomic<std::size_t> parts{0};
};

// A loop, on its caller's stack while it runs.
struct SLoop {
    FCrewPart part = nullptr;
    void* context = nullptr;
    std::size_t count = 0;
    int threads = 1;
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    SRun runs[kMaxThreads];
    SRan ran[kMaxThreads];
};

// Where an open loop is posted. Members look at open (the crew's own memory, valid whatever
// becomes of the loop) before they touch the loop. A caller takes a post for its loop and gives it
// back only once no member touches the loop any more: a member still looking through a loop that
// is gone would otherwise close the post under the next loop.
struct alignas(64) SPost {
    std::atomic<bool> taken{false};
    std::atomic<SLoop*> loop{nullptr};
    std::atomic<bool> open{false};
    std::atomic<int> threads{0};
};

// The post a member touches the loop of (1 + its index), 0 for none: a member tells it before it
// reads the loop, and a caller takes its loop down only once no member tells its post. Each member
// writes its own line, so members joining one loop at once do not queue on one counter.
struct alignas(64) SLooking {
    std::atomic<int> post{0};
    // What the member did, for CrewCounts: waits it ended by parking, and nanoseconds spent
    // spinning for a loop. Written by the member alone.
    std::atomic<std::uint64_t> parks{0};
    std::atomic<std::uint64_t> spinNs{0};
};

thread_local int t_slot = 0;
thread_local int t_threads = 0;

// The arena's concurrency, or less where the global parallelism control is set below the
// machine's own: an arena asked for more threads than the machine has keeps its count, as its
// loops always did (the parts not taken by a member are taken by the others).
int ArenaThreads() {
    const int arena = tbb::this_task_arena::max_concurrency();
    const int global =
        static_cast<int>(tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism));
    const int threads = global < tbb::info::default_concurrency() ? std::min(arena, global) : arena;
    return std::clamp(threads, 1, kMaxThreads);
}

class CCrew {
public:
    // Never destroyed: members may still be on call while the program's statics go.
    static CCrew& Instance() {
        static CCrew* crew = new CCrew;
        return *crew;
    }

    void Run(std::size_t count, FCrewPart part, void* context, int threads) {
        SLoop loop;
        loop.part = part;
        loop.context = context;
        loop.count = count;
        loop.threads = threads;
        for (int r = 0; r < threads; ++r) {
            loop.runs[r].next.store(count * std::size_t(r) / std::size_t(threads), std::memory_order_relaxed);
            loop.runs[r].end = count * std::size_t(r + 1) / std::size_t(threads);
        }
        int post = -1;
        for (int p = 0; p < kLoops && post < 0; ++p) {
            bool taken = false;
            if (!m_posts[p].taken.load(std::memory_order_relaxed) &&
                m_posts[p].taken.compare_exchange_strong(taken, true))
                post = p;
        }
        if (post < 0) {
            RunAlone(loop);
            return;
        }
        const std::int64_t opened = NowNs();
        NoteOpen(opened);
        SPost& posted = m_posts[post];
        posted.loop.store(&loop, std::memory_order_seq_cst);
        posted.threads.store(threads, std::memory_order_relaxed);
        posted.open.store(true, std::memory_order_seq_cst);
        // Among long loops a loop is worth waking the members for at once; the others wake them
        // once they have run long enough (Take).
        const bool wakeNow = m_loopLength.load(std::memory_order_relaxed) > Nanoseconds(kWorthWaking).count();
        if (wakeNow)
            Wake();
        Call(threads);
        std::size_t done = Take(loop, posted, t_slot, wakeNow ? nullptr : this, opened);
        while (true) {
            std::size_t ran = done;
            for (int r = 0; r < threads; ++r)
                ran += loop.ran[r].parts.load(std::memory_order_acquire);
            if (ran == count)
                break;
            Pause();
        }
        posted.open.store(false, std::memory_order_relaxed);
        posted.loop.store(nullptr, std::memory_order_seq_cst);
        const int highest = m_highest.load(std::memory_order_seq_cst);
        for (int m = 1; m <= highest; ++m)
            while (m_looking[m].post.load(std::memory_order_seq_cst) == post + 1)
                Pause();
        posted.taken.store(false, std::memory_order_release);
        const std::int64_t closed = NowNs();
        m_closed.store(closed, std::memory_order_relaxed);
        const std::int64_t length = m_loopLength.load(std::memory_order_relaxed);
        const std::int64_t faded = std::max(closed - opened, length - length / kLoopFade);
        if (faded != length)
            m_loopLength.store(faded, std::memory_order_relaxed);
        if (loop.error)
            std::rethrow_exception(loop.error);
    }

    SCrewCounts Counts() const {
        SCrewCounts counts;
        counts.parked = m_parked.load(std::memory_order_relaxed);
        counts.wakes = m_wakes.load(std::memory_order_relaxed);
        for (const SLooking& member : m_looking) {
            counts.parks += member.parks.load(std::memory_order_relaxed);
            counts.spinNanoseconds += member.spinNs.load(std::memory_order_relaxed);
        }
        return counts;
    }

private:
    // The parts in turn on the calling thread.
    static void RunAlone(SLoop& loop) {
        const int saved = t_threads;
        t_threads = loop.threads;
        for (std::size_t p = 0; p < loop.count; ++p)
            RunPart(loop, p);
        t_threads = saved;
        if (loop.error)
            std::rethrow_exception(loop.error);
    }

    static void RunPart(SLoop& loop, std::size_t p) {
        if (loop.failed.load(std::memory_order_relaxed))
            return;
        try {
            loop.part(loop.context, p);
        } catch (...) {
            if (!loop.failed.exchange(true))
                loop.error = std::current_exception();
        }
    }

    // Takes parts of the loop, from slot's own run first and then from the others' in turn, until
    // none is left; answers how many it ran. A thread that has looked through every run has found
    // every part taken, and closes the post; the others then stop looking. Only such a thread may
    // close it: a member can come to a loop before its caller has opened the post, and one that
    // closed it then would leave the caller's own search short and parts untaken.
    // A caller passes its crew and when it opened the loop: it wakes parked members once it has run
    // parts for kWorthWaking with parts still left. A loop of short parts is over before a woken
    // member could come, and waking members for each of those would cost more than the loop.
    static std::size_t Take(SLoop& loop, SPost& post, int slot, CCrew* caller = nullptr,
                            std::int64_t opened = 0) {
        const int saved = t_threads;
        t_threads = loop.threads;
        std::size_t ran = 0;
        bool searched = true;
        for (int k = 0; k < loop.threads; ++k) {
            if (k != 0 && !post.open.load(std::memory_order_relaxed)) {
                searched = false;
                break;
            }
            SRun& run = loop.runs[(slot + k) % loop.threads];
            while (run.next.load(std::memory_order_relaxed) < run.end) {
                const std::size_t p = run.next.fetch_add(1, std::memory_order_relaxed);
                if (p >= run.end)
                    break;
                RunPart(loop, p);
                ++ran;
                if (caller && caller->m_parked.load(std::memory_order_seq_cst) != 0 &&
                    NowNs() - opened > Nanoseconds(kWorthWaking).count()) {
                    caller->Wake();
                    caller = nullptr;
                }
            }
        }
        if (searched)
            post.open.store(false, std::memory_order_relaxed);
        t_threads = saved;
        return ran;
    }

    // Puts on call the members of slots 1 to threads - 1 that are not.
    void Call(int threads) {
        const std::uint64_t wanted =
            (threads >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << threads) - 1) & ~std::uint64_t(1);
        std::uint64_t missing = wanted & ~m_members.load(std::memory_order_relaxed);
        while (missing != 0) {
            const int slot = __builtin_ctzll(missing);
            const std::uint64_t bit = std::uint64_t(1) << slot;
            missing &= ~bit;
            if ((m_members.fetch_or(bit) & bit) == 0) {
                m_starting.fetch_or(bit, std::memory_order_release);
                tbb::this_task_arena::enqueue([] { Instance().Start(); });
            }
        }
    }

    // A member's task: it serves the lowest slot put on call that no member has started in. The
    // task carries nothing, so all that passes from the caller to the member passes through the
    // crew's own atomics.
    void Start() {
        std::uint64_t starting = m_starting.load(std::memory_order_acquire);
        while (starting != 0) {
            const int slot = __builtin_ctzll(starting);
            if (m_starting.compare_exchange_weak(starting, starting & ~(std::uint64_t(1) << slot),
                                                 std::memory_order_acq_rel)) {
                Serve(slot);
                return;
            }
        }
    }

    // A member's time on call: it takes parts of any open loop that may use its slot, until it
    // has found none for kOnCall. It spins for the first part of a wait (SpinFor) and parks for the
    // rest; woken, it spins again before it parks, as the loops of a burst follow each other.
    void Serve(int slot) {
        t_slot = slot;
        for (int highest = m_highest.load();
             highest < slot && !m_highest.compare_exchange_weak(highest, slot);) {
        }
        SLooking& mine = m_looking[slot];
        std::atomic<int>& looking = mine.post;
        auto idleSince = std::chrono::steady_clock::now();
        auto spinSince = idleSince;
        auto note = [](std::atomic<std::uint64_t>& counter, std::uint64_t add) {
            counter.store(counter.load(std::memory_order_relaxed) + add, std::memory_order_relaxed);
        };
        auto spun = [&](std::chrono::steady_clock::time_point now) {
            note(mine.spinNs,
                 std::uint64_t(std::chrono::duration_cast<Nanoseconds>(now - spinSince).count()));
        };
        for (unsigned spins = 1;; ++spins) {
            bool worked = false;
            for (int p = 0; p < kLoops; ++p) {
                SPost& post = m_posts[p];
                if (!post.open.load(std::memory_order_acquire) ||
                    slot >= post.threads.load(std::memory_order_relaxed))
                    continue;
                looking.store(p + 1, std::memory_order_seq_cst);
                SLoop* loop = post.loop.load(std::memory_order_seq_cst);
                if (loop && slot < loop->threads) {
                    if (!worked)
                        spun(std::chrono::steady_clock::now());
                    const std::size_t ran = Take(*loop, post, slot);
                    if (ran != 0) {
                        SRan& own = loop->ran[slot];
                        own.parts.store(own.parts.load(std::memory_order_relaxed) + ran,
                                        std::memory_order_release);
                    }
                    worked = true;
                }
                looking.store(0, std::memory_order_release);
            }
            if (worked) {
                idleSince = spinSince = std::chrono::steady_clock::now();
                continue;
            }
            Pause();
            if (spins % 64 != 0)
                continue;
            const auto now = std::chrono::steady_clock::now();
            if (now - idleSince > kOnCall) {
                spun(now);
                break;
            }
            if (now - spinSince > SpinFor()) {
                spun(now);
                note(mine.parks, 1);
                Park(idleSince + kOnCall);
                spinSince = std::chrono::steady_clock::now();
            }
        }
        t_slot = 0;
        m_members.fetch_and(~(std::uint64_t(1) << slot));
    }

    // How long a member spins for the next loop: twice the recent serial step between loops, within
    // kLeastSpin and kMostSpin, and within its share of the idle wait while bursts come at a rate.
    Nanoseconds SpinFor() const {
        const std::int64_t least = Nanoseconds(kLeastSpin).count();
        std::int64_t spin = std::clamp(2 * m_serialStep.load(std::memory_order_relaxed), least,
                                       std::int64_t(Nanoseconds(kMostSpin).count()));
        const std::int64_t idle = m_idleWait.load(std::memory_order_relaxed);
        if (idle > 0 && NowNs() - m_burstSince.load(std::memory_order_relaxed) < idle) {
            const int members = std::max(1, __builtin_popcountll(m_members.load(std::memory_order_relaxed)));
            const auto share = std::int64_t(kIdleSpinShare * double(idle) / double(members));
            spin = std::min(spin, std::max(share, least));
        }
        return Nanoseconds(spin);
    }

    // A caller opening a loop: the time since the last loop closed is a serial step between loops,
    // or, beyond kMostSpin, an idle wait that starts a burst.
    void NoteOpen(std::int64_t opened) {
        const std::int64_t closed = m_closed.load(std::memory_order_relaxed);
        if (closed == 0)
            return;
        const std::int64_t gap = opened - closed;
        if (gap > Nanoseconds(kMostSpin).count()) {
            m_idleWait.store(gap, std::memory_order_relaxed);
            m_burstSince.store(opened, std::memory_order_relaxed);
            return;
        }
        const std::int64_t step = m_serialStep.load(std::memory_order_relaxed);
        const std::int64_t next = std::max(gap, step - step / kGapFade);
        if (next != step)
            m_serialStep.store(next, std::memory_order_relaxed);
    }

    bool AnyOpen() const {
        for (const SPost& post : m_posts)
            if (post.open.load(std::memory_order_seq_cst))
                return true;
        return false;
    }

    // Sleeps until a caller wakes the parked members for its loop or the deadline passes. The
    // member counts itself parked before it looks for open loops, and a caller's loop is open
    // while it looks for parked members (both in one total order), so either the member sees the
    // loop or the caller sees the member and wakes it under the lock that the member holds until
    // it sleeps. A caller whose loop is over before kWorthWaking wakes nobody.
    void Park(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock<std::mutex> lock(m_parkLock);
        m_parked.fetch_add(1, std::memory_order_seq_cst);
        if (!AnyOpen())
            m_wake.wait_until(lock, deadline);
        m_parked.fetch_sub(1, std::memory_order_relaxed);
    }

    // Wakes the parked members for an open loop with parts left.
    void Wake() {
        if (m_parked.load(std::memory_order_seq_cst) == 0)
            return;
        m_wakes.fetch_add(1, std::memory_order_relaxed);
        std::lock_guard<std::mutex> lock(m_parkLock);
        m_wake.notify_all();
    }

    SPost m_posts[kLoops];
    SLooking m_looking[kMaxThreads];
    // The highest slot a member has served in.
    alignas(64) std::atomic<int> m_highest{0};
    // Bit s: the member of slot s is on call, or on its way.
    alignas(64) std::atomic<std::uint64_t> m_members{0};
    // Bit s: slot s is put on call and its member's task has not started yet.
    std::atomic<std::uint64_t> m_starting{0};
    // Members parked for the rest of their time on call, and what they sleep on.
    alignas(64) std::atomic<int> m_parked{0};
    std::mutex m_parkLock;
    std::condition_variable m_wake;
    // Loops that found members parked and woke them.
    std::atomic<std::uint64_t> m_wakes{0};
    // What callers measure between loops (NoteOpen), in steady-clock nanoseconds: when the last
    // loop closed, the recent serial step, the last idle wait and when the burst after it began.
    alignas(64) std::atomic<std::int64_t> m_closed{0};
    std::atomic<std::int64_t> m_serialStep{0};
    std::atomic<std::int64_t> m_idleWait{0};
    std::atomic<std::int64_t> m_burstSince{0};
    // How long the recent loops took from their opening to their close, the longest fading by
    // kLoopFade.
    std::atomic<std::int64_t> m_loopLength{0};
};

} // namespace

int CrewThreads() {
    return t_threads > 0 ? t_threads : ArenaThreads();
}

int CrewSlot() {
    return t_slot;
}

SCrewCounts CrewCounts() {
    return CCrew::Instance().Counts();
}

void RunCrewParts(std::size_t count, FCrewPart part, void* context) {
    const int threads = CrewThreads();
    if (threads == 1) {
        for (std::size_t p = 0; p < count; ++p)
            part(context, p);
        return;
    }
    CCrew::Instance().Run(count, part, context, threads);
}

} // namespace tyx::ir

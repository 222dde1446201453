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
// those a member spins for twice the longest of its recent waits that a loop ended, so the short
// serial steps between one frame's stages find it spinning, while the long wait after a frame's
// last stage costs a spin of that length and then a sleep.
constexpr auto kLeastSpin = std::chrono::microseconds(20);
constexpr auto kMostSpin = std::chrono::microseconds(300);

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
        SPost& posted = m_posts[post];
        posted.loop.store(&loop, std::memory_order_seq_cst);
        posted.threads.store(threads, std::memory_order_relaxed);
        posted.open.store(true, std::memory_order_seq_cst);
        Wake();
        Call(threads);
        std::size_t done = Take(loop, posted, t_slot);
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
        if (loop.error)
            std::rethrow_exception(loop.error);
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
    static std::size_t Take(SLoop& loop, SPost& post, int slot) {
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
    // has found none for kOnCall. It spins for the first part of a wait and parks for the rest.
    void Serve(int slot) {
        t_slot = slot;
        for (int highest = m_highest.load();
             highest < slot && !m_highest.compare_exchange_weak(highest, slot);) {
        }
        std::atomic<int>& looking = m_looking[slot].post;
        auto idleSince = std::chrono::steady_clock::now();
        auto spin = std::chrono::duration_cast<std::chrono::nanoseconds>(kLeastSpin);
        // The longest wait shorter than kMostSpin that a loop ended, since this member came on call.
        std::chrono::nanoseconds longestGap{0};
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
                    const std::size_t ran = Take(*loop, post, slot);
                    if (ran != 0) {
                        SRan& mine = loop->ran[slot];
                        mine.parts.store(mine.parts.load(std::memory_order_relaxed) + ran,
                                         std::memory_order_release);
                        worked = true;
                    }
                }
                looking.store(0, std::memory_order_release);
            }
            const auto now = worked || spins % 64 == 0 ? std::chrono::steady_clock::now() : idleSince;
            if (worked) {
                // A wait longer than the most a member spins is the gap between frames, which no
                // spin is to cover.
                const std::chrono::nanoseconds gap = now - idleSince;
                if (gap <= kMostSpin)
                    longestGap = std::max(longestGap, gap);
                spin = std::clamp(2 * longestGap, std::chrono::nanoseconds(kLeastSpin),
                                  std::chrono::nanoseconds(kMostSpin));
                idleSince = now;
                continue;
            }
            Pause();
            if (spins % 64 != 0)
                continue;
            if (now - idleSince > kOnCall)
                break;
            if (now - idleSince > spin)
                Park(idleSince + kOnCall);
        }
        t_slot = 0;
        m_members.fetch_and(~(std::uint64_t(1) << slot));
    }

    bool AnyOpen() const {
        for (const SPost& post : m_posts)
            if (post.open.load(std::memory_order_seq_cst))
                return true;
        return false;
    }

    // Sleeps until a caller opens a loop or the deadline passes. The member counts itself parked
    // before it looks for open loops, and a caller opens its loop before it looks for parked
    // members (both in one total order), so either the member sees the loop or the caller sees
    // the member and wakes it under the lock that the member holds until it sleeps.
    void Park(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock<std::mutex> lock(m_parkLock);
        m_parked.fetch_add(1, std::memory_order_seq_cst);
        if (!AnyOpen())
            m_wake.wait_until(lock, deadline);
        m_parked.fetch_sub(1, std::memory_order_relaxed);
    }

    // Wakes the parked members for a loop just opened.
    void Wake() {
        if (m_parked.load(std::memory_order_seq_cst) == 0)
            return;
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
};

} // namespace

int CrewThreads() {
    return t_threads > 0 ? t_threads : ArenaThreads();
}

int CrewSlot() {
    return t_slot;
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

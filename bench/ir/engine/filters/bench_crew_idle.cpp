// What the crew of the parallel loops costs while a live pipeline idles between frames: a burst of
// 24 short loops (the stages of one frame) every 33.3 ms, as at 30 frames/s, for one second, of
// trivial parts or of parts that take as long as a band with serial steps between stages. The
// figure is the process's CPU time between the frames, while the caller sleeps, over the wall
// time, in cores, beside its limit of 0.02 of a core. A second case runs the bursts back to back,
// where the members' staying on call is what keeps the loops fast: the mean time of one loop.
// oneTBB before anything that may bring Qt's keywords.
#include <oneapi/tbb/task_arena.h>

#include "tyx/ir/Crew.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <ctime>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLoopsPerFrame = 24;

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Keeps the calling thread busy for the given microseconds.
void Busy(int micros) {
    const auto end = Clock::now() + std::chrono::microseconds(micros);
    while (Clock::now() < end) {
    }
}

// One frame's loops: each part touches a counter of its own line, as a band of a stage would, and
// with work, runs for that many microseconds. With a serial step, the caller works alone for that
// many microseconds after every fourth loop, as between a frame's stages.
void Frame(int workMicros = 0, int serialMicros = 0) {
    struct alignas(64) SCell {
        std::size_t value = 0;
    };
    static SCell cells[64];
    for (int l = 0; l < kLoopsPerFrame; ++l) {
        tyx::ir::RunParts(std::size_t(tyx::ir::CrewThreads()), [workMicros](std::size_t p) {
            ++cells[p % 64].value;
            if (workMicros > 0)
                Busy(workMicros);
        });
        if (serialMicros > 0 && l % 4 == 3)
            Busy(serialMicros);
    }
}

// Frames at 30 frames/s: of trivial parts (args 0, 0), or of parts of 20 us with serial steps of
// 50 us (args 20, 50), where the members are woken for the loops and spin after them.
void BM_CrewIdleAt30Hz(benchmark::State& state) {
    const int workMicros = int(state.range(0)), serialMicros = int(state.range(1));
    const auto period = std::chrono::microseconds(33333);
    double idle = 0, all = 0, wakes = 0, parks = 0, spin = 0, frames = 0;
    for (auto _ : state) {
        // Settle: the members of an earlier run leave their call first.
        Frame(workMicros, serialMicros);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const tyx::ir::SCrewCounts counts0 = tyx::ir::CrewCounts();
        const double cpu0 = ProcessCpuSeconds();
        const auto start = Clock::now();
        auto next = start;
        double between = 0;
        for (int f = 0; f < 30; ++f) {
            Frame(workMicros, serialMicros);
            const double ended = ProcessCpuSeconds();
            next += period;
            std::this_thread::sleep_until(next);
            between += ProcessCpuSeconds() - ended;
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        idle += between / wall;
        all += (ProcessCpuSeconds() - cpu0) / wall;
        const tyx::ir::SCrewCounts counts = tyx::ir::CrewCounts();
        wakes += double(counts.wakes - counts0.wakes);
        parks += double(counts.parks - counts0.parks);
        spin += double(counts.spinNanoseconds - counts0.spinNanoseconds) * 1e-9 / wall;
        frames += 30;
    }
    // Between frames the caller sleeps: what the process spends then is the crew's waiting.
    state.counters["idle_cores"] = idle / double(state.iterations());
    state.counters["idle_cores_limit"] = 0.02;
    // With the frames themselves, where every member takes part in the loops.
    state.counters["cores"] = all / double(state.iterations());
    state.counters["threads"] = double(tbb::this_task_arena::max_concurrency());
    // Why: the loops per frame that woke parked members, the members' parks per frame, and the
    // cores their spinning took (wall time, so on a busy machine it includes waits for a core).
    state.counters["wakes_per_frame"] = wakes / frames;
    state.counters["parks_per_frame"] = parks / frames;
    state.counters["spin_cores"] = spin / double(state.iterations());
}
BENCHMARK(BM_CrewIdleAt30Hz)
    ->Args({0, 0})
    ->Args({20, 50})
    ->ArgNames({"work_us", "serial_us"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

void BM_CrewLoopsBackToBack(benchmark::State& state) {
    for (auto _ : state)
        Frame();
    state.counters["ns_per_loop"] =
        benchmark::Counter(double(state.iterations()) * kLoopsPerFrame,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["threads"] = double(tbb::this_task_arena::max_concurrency());
}
BENCHMARK(BM_CrewLoopsBackToBack)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

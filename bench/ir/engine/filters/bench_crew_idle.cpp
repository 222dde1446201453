// What the crew of the parallel loops costs while a live pipeline idles between frames: a burst of
// 24 short loops (the stages of one frame) every 33.3 ms, as at 30 frames/s, for one second. The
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

// One frame's loops: each part touches a counter of its own line, as a band of a stage would.
void Frame() {
    struct alignas(64) SCell {
        std::size_t value = 0;
    };
    static SCell cells[64];
    for (int l = 0; l < kLoopsPerFrame; ++l)
        tyx::ir::RunParts(std::size_t(tyx::ir::CrewThreads()), [](std::size_t p) { ++cells[p % 64].value; });
}

void BM_CrewIdleAt30Hz(benchmark::State& state) {
    const auto period = std::chrono::microseconds(33333);
    double idle = 0, all = 0;
    for (auto _ : state) {
        // Settle: the members of an earlier run leave their call first.
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const double cpu0 = ProcessCpuSeconds();
        const auto start = Clock::now();
        auto next = start;
        double between = 0;
        for (int f = 0; f < 30; ++f) {
            Frame();
            const double ended = ProcessCpuSeconds();
            next += period;
            std::this_thread::sleep_until(next);
            between += ProcessCpuSeconds() - ended;
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        idle += between / wall;
        all += (ProcessCpuSeconds() - cpu0) / wall;
    }
    // Between frames the caller sleeps: what the process spends then is the crew's waiting.
    state.counters["idle_cores"] = idle / double(state.iterations());
    state.counters["idle_cores_limit"] = 0.02;
    // With the frames themselves, where every member takes part in the loops.
    state.counters["cores"] = all / double(state.iterations());
    state.counters["threads"] = double(tbb::this_task_arena::max_concurrency());
}
BENCHMARK(BM_CrewIdleAt30Hz)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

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

// A dispatch call (registry look-up under its lock, a reference taken and dropped, the virtual
// call) beside the bare virtual call it wraps, with 1 and 8 registered handles and 1 and 4 calling
// threads. Each run times the direct call first on the same thread and reports both figures and
// their ratio: direct_ns, dispatch_ns and ratio (dispatch / direct).
//
// BM_DispatchThreads puts each of 4 threads on a handle of its own and compares the cost of a call
// with the cost of the same call made by one thread alone (measured before any run): a registry
// that lets calls on different handles run side by side keeps the ratio near 1; the limit is 2.
// It prints the ratio of wall time (ratio) and of the calling thread's own processor time
// (cpu_ratio): on a loaded machine the threads wait for a core, which the wall time counts and the
// processor time does not, while waiting on a lock word or a shared cache line shows in both.
#include "KDWSDKMock.h"

#include "kdw/kdwSDK.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <vector>

namespace {

// One cheap operation, the same for both paths.
class CBenchBackend : public CKDWSDKMock {
public:
    std::uint32_t GetActivePreset(unsigned char* preset) override {
        *preset = 1;
        return 0;
    }
};

using Clock = std::chrono::steady_clock;

double DirectNanoseconds(IKDWSDK* sdk) {
    constexpr int kCalls = 2000000;
    unsigned char preset = 0;
    const auto start = Clock::now();
    for (int i = 0; i < kCalls; ++i) {
        benchmark::DoNotOptimize(sdk);
        benchmark::DoNotOptimize(sdk->GetActivePreset(&preset));
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kCalls;
}

// Eight back-ends registered once, before any run: a run with n handles calls the n-th, so the
// look-up scans n entries.
struct SHandles {
    SHandles() {
        for (auto& backend : backends) {
            backend = new CBenchBackend;
            handles.push_back(sdks().Add(backend));
        }
    }
    CBenchBackend* backends[8] = {};
    std::vector<void*> handles;
};

const SHandles& Handles() {
    static const SHandles* const handles = new SHandles;
    return *handles;
}

void BM_Dispatch(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const double direct = DirectNanoseconds(Handles().backends[n - 1]);
    void* const handle = Handles().handles[n - 1];
    unsigned char preset = 0;
    std::int64_t calls = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(kdwGetActivePreset(handle, &preset));
        ++calls;
    }
    const double dispatch = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / calls;
    state.counters["direct_ns"] = benchmark::Counter(direct, benchmark::Counter::kAvgThreads);
    state.counters["dispatch_ns"] = benchmark::Counter(dispatch, benchmark::Counter::kAvgThreads);
    state.counters["ratio"] = benchmark::Counter(dispatch / direct, benchmark::Counter::kAvgThreads);
}

BENCHMARK(BM_Dispatch)->ArgName("handles")->Arg(1)->Arg(8)->Threads(1)->Threads(4)->UseRealTime();

constexpr double kThreadsLimit = 2.0;

double ThreadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// Nanoseconds per dispatch call on the last handle, made by the calling thread alone: the best of
// five rounds, so that a round slowed by other work on the machine does not lower the ratio.
// Also answers the best processor time per call in cpuNs.
double OneThreadDispatchNanoseconds(double& cpuNs) {
    constexpr int kCalls = 500000;
    void* const handle = Handles().handles.back();
    unsigned char preset = 0;
    double best = 0;
    for (int round = 0; round < 5; ++round) {
        const double cpuStart = ThreadCpuNanoseconds();
        const auto start = Clock::now();
        for (int i = 0; i < kCalls; ++i)
            benchmark::DoNotOptimize(kdwGetActivePreset(handle, &preset));
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kCalls;
        const double cpu = (ThreadCpuNanoseconds() - cpuStart) / kCalls;
        if (round == 0 || ns < best)
            best = ns;
        if (round == 0 || cpu < cpuNs)
            cpuNs = cpu;
    }
    return best;
}

double g_oneThreadNs = 0;
double g_oneThreadCpuNs = 0;

void BM_DispatchThreads(benchmark::State& state) {
    // Thread i calls handle i: no two threads share a back-end (or its reference count).
    void* const handle = Handles().handles[static_cast<std::size_t>(state.thread_index()) % 8];
    unsigned char preset = 0;
    std::int64_t calls = 0;
    const double cpuStart = ThreadCpuNanoseconds();
    const auto start = Clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(kdwGetActivePreset(handle, &preset));
        ++calls;
    }
    const double dispatch = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / calls;
    const double cpu = (ThreadCpuNanoseconds() - cpuStart) / static_cast<double>(calls);
    state.counters["cpu_ratio"] = benchmark::Counter(cpu / g_oneThreadCpuNs, benchmark::Counter::kAvgThreads);
    state.counters["one_thread_ns"] = benchmark::Counter(g_oneThreadNs, benchmark::Counter::kAvgThreads);
    state.counters["dispatch_ns"] = benchmark::Counter(dispatch, benchmark::Counter::kAvgThreads);
    state.counters["ratio"] = benchmark::Counter(dispatch / g_oneThreadNs, benchmark::Counter::kAvgThreads);
    state.counters["limit"] = benchmark::Counter(kThreadsLimit, benchmark::Counter::kAvgThreads);
}

BENCHMARK(BM_DispatchThreads)->Threads(4)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    Handles(); // registered before any thread starts
    g_oneThreadNs = OneThreadDispatchNanoseconds(g_oneThreadCpuNs);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

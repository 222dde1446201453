// A dispatch call (registry look-up under its lock, a reference taken and dropped, the virtual
// call) beside the bare virtual call it wraps, with 1 and 8 registered handles and 1 and 4 calling
// threads. Each run times the direct call first on the same thread and reports both figures and
// their ratio: direct_ns, dispatch_ns and ratio (dispatch / direct).
#include "KDWSDKMock.h"

#include "kdw/kdwSDK.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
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

} // namespace

int main(int argc, char** argv) {
    Handles(); // registered before any thread starts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

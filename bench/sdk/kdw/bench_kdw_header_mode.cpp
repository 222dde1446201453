// kdwGetHeaderMode on a mock handle that reports GigE (three exported calls, four look-ups and
// five operations in all) beside one dispatch call of the same handle. Reports both figures and
// their ratio: dispatch_ns, header_mode_ns and ratio (header mode / dispatch).
#include "KDWSDKMock.h"

#include "kdw/kdwSDK.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// A GigE camera with its header mode available; no call is recorded.
class CGigECamera : public CKDWSDKMock {
public:
    std::uint32_t GetDeviceTLTypeAvailable(bool* available) override {
        *available = true;
        return 0;
    }
    std::uint32_t GetDeviceTLType(unsigned char* type) override {
        *type = 0;
        return 0;
    }
    std::uint32_t GetGigEHeaderModeAvailable(bool* available) override {
        *available = true;
        return 0;
    }
    std::uint32_t GetGigEHeaderMode(unsigned char* mode) override {
        *mode = 2;
        return 0;
    }
};

using Clock = std::chrono::steady_clock;

double DispatchNanoseconds(void* handle) {
    constexpr int kCalls = 1000000;
    unsigned char type = 0;
    const auto start = Clock::now();
    for (int i = 0; i < kCalls; ++i)
        benchmark::DoNotOptimize(kdwGetDeviceTLType(handle, &type));
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kCalls;
}

void BM_HeaderMode(benchmark::State& state) {
    void* const handle = sdks().Add(new CGigECamera);
    const double dispatch = DispatchNanoseconds(handle);
    unsigned char mode = 0;
    std::int64_t calls = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(kdwGetHeaderMode(handle, &mode));
        ++calls;
    }
    const double headerMode = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / calls;
    kdwDestroy(handle);
    state.counters["dispatch_ns"] = dispatch;
    state.counters["header_mode_ns"] = headerMode;
    state.counters["ratio"] = headerMode / dispatch;
}

BENCHMARK(BM_HeaderMode)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

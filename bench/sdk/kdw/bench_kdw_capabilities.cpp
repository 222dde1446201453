// kdwGetVideoFormats on a mock handle of an X-refresh camera (board type, camera type, subtype
// and version read through four dispatch calls, then six formats appended to a reused list) beside
// the same four dispatch calls alone. Each run times the four calls first on the same thread and
// reports both figures and their ratio: dispatch_ns, formats_ns and ratio (formats / dispatch).
#include "KDWSDKMock.h"

#include "kdw/kdwCapabilities.hpp"
#include "kdw/kdwSDK.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// The four reads answered at once, without recording.
class CBenchCamera : public CKDWSDKMock {
public:
    std::uint32_t GetBoardType(unsigned char* v) override { return Put(v, 3); }
    std::uint32_t GetCameraType(unsigned char* v) override { return Put(v, 9); }
    std::uint32_t GetCameraSubtype(unsigned char* v) override { return Put(v, 0); }
    std::uint32_t GetMainAppVersion(unsigned short* major, unsigned short* minor,
                                    unsigned short* build) override {
        *major = 3;
        *minor = 4;
        *build = 0;
        return 0;
    }

private:
    static std::uint32_t Put(unsigned char* out, unsigned char value) {
        *out = value;
        return 0;
    }
};

using Clock = std::chrono::steady_clock;

double FourDispatchNanoseconds(void* handle) {
    constexpr int kCalls = 500000;
    unsigned char board = 0, type = 0, subtype = 0;
    unsigned short major = 0, minor = 0, build = 0;
    const auto start = Clock::now();
    for (int i = 0; i < kCalls; ++i) {
        benchmark::DoNotOptimize(kdwGetBoardType(handle, &board));
        benchmark::DoNotOptimize(kdwGetCameraType(handle, &type));
        benchmark::DoNotOptimize(kdwGetCameraSubtype(handle, &subtype));
        benchmark::DoNotOptimize(kdwGetMainAppVersion(handle, &major, &minor, &build));
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kCalls;
}

void BM_VideoFormats(benchmark::State& state) {
    void* const handle = sdks().Add(new CBenchCamera);
    const double dispatch = FourDispatchNanoseconds(handle);
    tyx::TArray<unsigned char> formats;
    std::int64_t calls = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(kdwGetVideoFormats(handle, formats));
        benchmark::DoNotOptimize(formats.size());
        ++calls;
    }
    const double lists = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / calls;
    kdwDestroy(handle);
    state.counters["dispatch_ns"] = dispatch;
    state.counters["formats_ns"] = lists;
    state.counters["ratio"] = lists / dispatch;
}

BENCHMARK(BM_VideoFormats)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

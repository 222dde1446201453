// CameraCapabilities::configure on a mock handle (a camera with a motorised, continuous field of
// view on board 0, so every one of its 30 SDK queries runs) beside the same 30 dispatch calls made
// directly. Each run times the direct calls first on the same thread and reports both figures and
// their ratio: direct_ns, configure_ns and ratio (configure / direct).
#include "KDWSDKMock.h"
#include "KdwTestController.h"

#include "tyx/cam/kdw/CameraCapabilities.h"

#include "kdw/SDKArray.h"
#include "kdw/kdwCapabilities.hpp"
#include "kdw/kdwSDK.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// Every read behind the queries answered at once, without recording.
class CBenchCamera : public CKDWSDKMock {
public:
// Each use expands to an override that stores a fixed value through out and returns 0, so out has
// to point at real storage. Because of the override keyword, a read whose name or output type
// differs from the base class fails to compile.
#define TYX_KDW_BENCH_READ(type, op, value)                                                                  \
    std::uint32_t op(type* out) override {                                                                   \
        *out = value;                                                                                        \
        return 0;                                                                                            \
    }
    // Reads and queries do not pair off by name: GetLensControlType, GetBoardType and
    // GetLegacyVFPGA have no query of the same name in the direct loop. Changing a value can make
    // configure skip queries while the direct loop still makes all 30, and the ratio would then
    // compare unequal work.
    TYX_KDW_BENCH_READ(unsigned char, GetCameraType, 18)
    TYX_KDW_BENCH_READ(unsigned char, GetSupportedGainLevels, 2)
    TYX_KDW_BENCH_READ(bool, GetFilterReplaceable, true)
    TYX_KDW_BENCH_READ(bool, GetFocusPresent, true)
    TYX_KDW_BENCH_READ(unsigned char, GetLensControlType, 1)
    TYX_KDW_BENCH_READ(bool, GetFlagPresent, true)
    TYX_KDW_BENCH_READ(bool, GetFlagTemperatureControlled, false)
    TYX_KDW_BENCH_READ(bool, GetLensCoverPresent, true)
    TYX_KDW_BENCH_READ(unsigned char, GetBoardType, 0)
    TYX_KDW_BENCH_READ(bool, GetFocusToDistanceAvailable, true)
    TYX_KDW_BENCH_READ(bool, GetFOVPresent, true)
    TYX_KDW_BENCH_READ(bool, GetFOVIsContinuous, true)
    TYX_KDW_BENCH_READ(bool, GetFocusMovePercentAvailable, true)
    TYX_KDW_BENCH_READ(bool, GetFOVMovePercentAvailable, false)
    TYX_KDW_BENCH_READ(bool, GetSkimmingAvailable, true)
    TYX_KDW_BENCH_READ(bool, GetFilterWheelPresent, false)
    TYX_KDW_BENCH_READ(bool, GetCameraLinkTypeAvailable, true)
    TYX_KDW_BENCH_READ(bool, GetCoaXPressLinkCountAvailable, false)
    TYX_KDW_BENCH_READ(unsigned char, MfgGetCoolerType, 1)
    TYX_KDW_BENCH_READ(bool, GetSsdPresent, true)
    TYX_KDW_BENCH_READ(bool, GetGigEPresetSupported, false)
    TYX_KDW_BENCH_READ(bool, GetLegacyVFPGA, false)
    TYX_KDW_BENCH_READ(bool, GetLockinAvailable, true)
#undef TYX_KDW_BENCH_READ
};

using Clock = std::chrono::steady_clock;

// The 30 queries of configure, in its order, each through its dispatch function.
double DirectNanoseconds(void* handle) {
    constexpr int kRounds = 100000;
    bool flag = false;
    unsigned char byte = 0;
    // Built once outside the timed rounds, so its construction is not charged to each of them.
    tyx::TArray<unsigned char> factors;
    const auto start = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
        // A braced list of functions needs one common pointer type, so only queries with a bool
        // output can share a loop. Those that fill a byte or the array are called singly, which
        // also keeps the order.
        for (auto query : {kdwGetHasFrontPanelTemperature, kdwGetHasAirGapTemperature,
                           kdwGetHasChassisTemperature, kdwGetHasInternalTemperature})
            benchmark::DoNotOptimize(query(handle, &flag));
        benchmark::DoNotOptimize(kdwGetSupportedGainLevels(handle, &byte));
        for (auto query :
             {kdwGetFilterReplaceable, kdwGetFocusPresent, kdwGetHasLensStatesFunctionality,
              kdwGetFlagPresent, kdwGetFlagTemperatureControlled, kdwGetLensCoverPresent,
              kdwGetBadPixelCorrectionMethodAvailable, kdwGetFocusToDistanceAvailable, kdwGetFOVPresent,
              kdwGetFOVIsContinuous, kdwGetFocusMovePercentAvailable, kdwGetFOVMovePercentAvailable,
              kdwGetVideoZoomBilinearAvailable, kdwGetSkimmingAvailable, kdwGetVideoUpdateRateAvailable,
              kdwGetFilterWheelPresent, kdwGetVideoTemporalFilterAvailable, kdwGetCameraLinkTypeAvailable,
              kdwGetCoaXPressLinkCountAvailable})
            benchmark::DoNotOptimize(query(handle, &flag));
        benchmark::DoNotOptimize(kdwMfgGetCoolerType(handle, &byte));
        benchmark::DoNotOptimize(kdwGetSsdPresent(handle, &flag));
        benchmark::DoNotOptimize(kdwGetGigEPresetSupported(handle, &flag));
        benchmark::DoNotOptimize(kdwGetCameraType(handle, &byte));
        benchmark::DoNotOptimize(kdwGetVideoZoomFactors(handle, factors));
        benchmark::DoNotOptimize(kdwGetLockinAvailable(handle, &flag));
    }
    // The mean is per round of 30 calls, not per call: 30,000,000 ns in all gives 300 ns a round,
    // or 10 ns a query.
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kRounds;
}

void BM_Configure(benchmark::State& state) {
    // The handle has to stay valid until the last configure, since the controller keeps it; it is
    // given up through kdwDestroy after the loop.
    void* const handle = sdks().Add(new CBenchCamera);
    const double direct = DirectNanoseconds(handle);
    tyx::cam::test::CKdwTestController controller;
    controller.announceSlots = false;
    controller.handle = handle;
    // One object serves all iterations, so every configure after the first runs on an already
    // configured object.
    tyx::cam::CameraCapabilities capabilities;
    std::int64_t calls = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        capabilities.configure(&controller);
        // Reads back the result of the last query in the sequence, so the configured state is
        // used; this getter's cost counts in configure_ns.
        benchmark::DoNotOptimize(capabilities.hasLockin());
        ++calls;
    }
    // Whole loop time over iterations, comparable with direct because both cover one full set of
    // queries. With 450 ns here and 300 ns direct, the ratio is 1.5.
    const double configure = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / calls;
    kdwDestroy(handle);
    state.counters["direct_ns"] = direct;
    state.counters["configure_ns"] = configure;
    state.counters["ratio"] = configure / direct;
}

// Iterations are chosen by wall time, the same kind of time the steady clock measures above.
BENCHMARK(BM_Configure)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

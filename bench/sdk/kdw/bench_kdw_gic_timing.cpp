// The minimum superframe width of four enabled subframes through the GenICam back-end over the
// adapter camera (each term reads the readout type, camera type and subtype from the camera's
// registers, twelve identity reads in all, and converts the low-cost floor) beside the shared
// arithmetic alone with the same constants and identity given. Reports gic_ns, arithmetic_ns and
// ratio (through the back-end / arithmetic), least times per call.
#include "KdwAdapterCamera.h"

#include "genicam/KDWSDKGenICam.h"
#include "kdw/internal/Timing.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

namespace {

// A low-cost model of the placeholder table.
constexpr unsigned char kReadout = 0, kCameraType = 11, kSubtype = 4;
constexpr int kCallsPerRound = 16;

void BM_GicMinSuperframeWidth(benchmark::State& state) {
    kdw::test::SAdapterCameraOptions options;
    options.identity = true;
    options.readout = kReadout;
    options.cameraType = kCameraType;
    options.subtype = kSubtype;
    CKDWSDKGenICam sdk(kdw::test::MakeKdwAdapterCamera(options));
    if (sdk.Init(0) != 0) {
        state.SkipWithError("the adapter camera was refused");
        return;
    }
    const kdw::SFpaConstants& constants = sdk.constants();
    unsigned int integration[4] = {1000, 2000, 3000, 4000};
    bool enabled[4] = {true, true, true, true};
    auto throughBackEnd = [&] {
        for (int i = 0; i < kCallsPerRound; ++i) {
            unsigned int width = 0;
            benchmark::DoNotOptimize(
                sdk.CalcMinSuperframeWidth(&width, 640, 512, integration, enabled, false));
            benchmark::DoNotOptimize(width);
        }
    };
    // The four terms with their floors, from the constants and the identity alone.
    auto arithmeticSum = [&] {
        unsigned int sum = 0;
        for (int p = 0; p < 4; ++p) {
            unsigned int width = 0, floor = 0;
            kdw::timing::MinFrameWidthEx(constants, kReadout, 640, 512, integration[p], false, &width);
            kdw::timing::HertzToClocks(
                constants, kdw::timing::LowCostFloorHertz(kdw::timing::EffectiveWidth(kReadout, 640)),
                &floor);
            sum += width < floor ? floor : width;
        }
        return sum;
    };
    auto arithmetic = [&] {
        for (int i = 0; i < kCallsPerRound; ++i)
            benchmark::DoNotOptimize(arithmeticSum());
    };
    // Both ways must agree, or the figure compares different work.
    unsigned int viaBackEnd = 0;
    if (sdk.CalcMinSuperframeWidth(&viaBackEnd, 640, 512, integration, enabled, false) != 0 ||
        viaBackEnd != arithmeticSum()) {
        state.SkipWithError("the back-end and the arithmetic disagree");
        return;
    }
    for (auto _ : state)
        throughBackEnd();
    const auto [ours, plain] = tyx::test::LeastSecondsPerCall(throughBackEnd, arithmetic);
    state.counters["gic_ns"] = ours * 1e9 / kCallsPerRound;
    state.counters["arithmetic_ns"] = plain * 1e9 / kCallsPerRound;
    state.counters["ratio"] = ours / plain;
}

BENCHMARK(BM_GicMinSuperframeWidth);

} // namespace

BENCHMARK_MAIN();

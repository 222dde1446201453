// GetVqTemperatures on the sensor camera (three selector writes and three temperature reads
// through the adapter and its interpreter) beside the same three selector-and-value reads made
// directly through the facade with the features looked up beforehand: the cost of the back-end's
// lock, look-ups and status translation. Reports gic_ns, facade_ns and ratio (back-end / facade),
// least times per call.
#include "KdwSensorCamera.h"

#include "genicam/KDWSDKGenICam.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

namespace {

namespace gic = tyx::cam::gic;

constexpr int kCallsPerRound = 16;

void BM_GicVqTemperatures(benchmark::State& state) {
    const auto camera = kdw::test::MakeKdwSensorCamera();
    CKDWSDKGenICam sdk(camera);
    if (sdk.Init(1) != 0) {
        state.SkipWithError("the sensor camera was refused");
        return;
    }
    const auto selector = tyx::dynamic_pointer_cast<gic::IEnum>(camera->feature("DeviceTemperatureSelector"));
    const auto value = tyx::dynamic_pointer_cast<gic::IFloat>(camera->feature("DeviceTemperature"));
    if (!selector || !value) {
        state.SkipWithError("the sensor camera lacks its temperature features");
        return;
    }
    auto throughBackEnd = [&] {
        for (int i = 0; i < kCallsPerRound; ++i) {
            float front = 0, airGap = 0, internal = 0;
            benchmark::DoNotOptimize(sdk.GetVqTemperatures(&front, &airGap, &internal));
            benchmark::DoNotOptimize(front + airGap + internal);
        }
    };
    auto direct = [&] {
        for (int i = 0; i < kCallsPerRound; ++i) {
            float sum = 0;
            for (long long sensor = 3; sensor <= 5; ++sensor) {
                selector->setValue(sensor);
                sum += static_cast<float>(value->value());
            }
            benchmark::DoNotOptimize(sum);
        }
    };
    // Both ways must read the same sensors, or the figure compares different work.
    float front = 0, airGap = 0, internal = 0;
    if (sdk.GetVqTemperatures(&front, &airGap, &internal) != 0 ||
        internal != kdw::test::SSensorCameraContents::Temperature(5)) {
        state.SkipWithError("the back-end read the wrong sensors");
        return;
    }
    for (auto _ : state)
        throughBackEnd();
    const auto [ours, plain] = tyx::test::LeastSecondsPerCall(throughBackEnd, direct);
    state.counters["gic_ns"] = ours * 1e9 / kCallsPerRound;
    state.counters["facade_ns"] = plain * 1e9 / kCallsPerRound;
    state.counters["ratio"] = ours / plain;
}

BENCHMARK(BM_GicVqTemperatures);

} // namespace

BENCHMARK_MAIN();

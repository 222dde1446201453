// A focus move to a position followed by the read of the current position, through the GenICam
// back-end over the adapter camera's lens motors (the command's look-up, the desired position
// written, the move command executed and waited for, the current position read, each through the
// feature access under the object lock), beside the same facade accesses made directly by name.
// Reports gic_ns, direct_ns and ratio (through the back-end / direct), least times per call.
#include "KdwAdapterCamera.h"

#include "genicam/KDWSDKGenICam.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kCallsPerRound = 16;

void BM_GicFocusMoveAndRead(benchmark::State& state) {
    kdw::test::SAdapterCameraOptions options;
    options.lens = true;
    const auto camera = kdw::test::MakeKdwAdapterCamera(options);
    CKDWSDKGenICam sdk(camera);
    if (sdk.Init(0) != 0) {
        state.SkipWithError("the adapter camera was refused");
        return;
    }
    unsigned int position = 0;
    auto throughBackEnd = [&] {
        for (unsigned int i = 0; i < kCallsPerRound; ++i) {
            benchmark::DoNotOptimize(sdk.SetFocusPos(1000 + i));
            benchmark::DoNotOptimize(sdk.GetFocusCurrentPos(&position));
        }
    };
    auto direct = [&] {
        for (unsigned int i = 0; i < kCallsPerRound; ++i) {
            camera->SetIntegerValue("FocusDesiredPosition", 1000 + i);
            camera->ExecuteCommand("FocusMoveToDesiredPosition", true);
            benchmark::DoNotOptimize(camera->GetIntegerValue("FocusCurrentPosition"));
        }
    };
    // Both ways must arrive at the same position, or the figure compares different work.
    if (sdk.SetFocusPos(1234) != 0 || sdk.GetFocusCurrentPos(&position) != 0 || position != 1234) {
        state.SkipWithError("the back-end did not move the focus");
        return;
    }
    for (auto _ : state)
        throughBackEnd();
    const auto [ours, plain] = tyx::test::LeastSecondsPerCall(throughBackEnd, direct);
    state.counters["gic_ns"] = ours * 1e9 / kCallsPerRound;
    state.counters["direct_ns"] = plain * 1e9 / kCallsPerRound;
    state.counters["ratio"] = ours / plain;
}

BENCHMARK(BM_GicFocusMoveAndRead);

} // namespace

BENCHMARK_MAIN();

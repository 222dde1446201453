// gicGetInt64 (look-up by name, kind check, the read with its time-out guard, the translation
// frame) beside a direct IInteger::value() on a feature looked up once, on the same feature of the
// fake node map and of the adapter camera. Each run times the direct read first and reports both
// figures and their ratio: direct_ns, gic_ns and ratio (gic / direct).
#include "FakeKdwNodeMap.h"
#include "KdwAdapterCamera.h"

#include "genicam/FeatureAccess.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

namespace {

constexpr const char* kFeature = "MfgClockFrequency";

GenICamPtr Camera(int which) {
    if (which == 0)
        return tyx::TSharedPtr<kdw::test::FakeKdwNodeMap>(kdw::test::FakeKdwNodeMap::KdwCamera(1));
    return kdw::test::MakeKdwAdapterCamera({});
}

void BM_GicGetInt64(benchmark::State& state) {
    const GenICamPtr camera = Camera(static_cast<int>(state.range(0)));
    const auto integer = camera->GetInteger(kFeature);
    const double direct = tyx::test::SecondsPerCall([&] { benchmark::DoNotOptimize(integer->value()); });
    long long value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gicGetInt64(camera, kFeature, &value));
        benchmark::DoNotOptimize(value);
    }
    const double gic =
        tyx::test::SecondsPerCall([&] { benchmark::DoNotOptimize(gicGetInt64(camera, kFeature, &value)); });
    state.counters["direct_ns"] = direct * 1e9;
    state.counters["gic_ns"] = gic * 1e9;
    state.counters["ratio"] = gic / direct;
    state.SetLabel(state.range(0) == 0 ? "fake node map" : "adapter camera");
}

BENCHMARK(BM_GicGetInt64)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();

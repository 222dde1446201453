// Every getter of the GenICam back-end's feature table called once over the Kdw test camera of the
// generated description behind the GenICam adapter, beside as many reads of one integer feature
// made directly through the adapter's facade: what the back-end adds to the node map's own cost
// (the lock, the names, the retries' frame, the conversions). Reports getters (the round's size),
// failed (getters the zeroed camera refuses), direct_ns and camera_ns (one round each) and their
// ratio (camera / direct).
#include "GicTableRound.h"
#include "KdwXmlCamera.h"

#include "genicam/KDWSDKGenICam.h"

#include "tyx/cam/GenICam.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

template <class F> double Seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_CameraGetters(benchmark::State& state) {
    const auto camera = kdw::test::MakeKdwXmlCamera(1);
    CKDWSDKGenICam sdk(camera);
    if (sdk.Init(0) != 0) {
        state.SkipWithError("Init refused the test camera");
        return;
    }
    const auto gain = tyx::dynamic_pointer_cast<tyx::cam::gic::IInteger>(camera->feature("GainLevel"));
    if (!gain) {
        state.SkipWithError("the test camera has no GainLevel integer");
        return;
    }
    const int getters = kdw::bench::TableGetterCount();
    const auto direct = [&] {
        for (int i = 0; i < getters; ++i)
            benchmark::DoNotOptimize(gain->value());
    };
    for (auto _ : state)
        benchmark::DoNotOptimize(kdw::bench::TableRound(sdk));
    double directSeconds = 1e9, cameraSeconds = 1e9;
    for (int round = 0; round < 50; ++round) {
        directSeconds = std::min(directSeconds, Seconds(direct));
        cameraSeconds =
            std::min(cameraSeconds, Seconds([&] { benchmark::DoNotOptimize(kdw::bench::TableRound(sdk)); }));
    }
    state.counters["getters"] = getters;
    int failed = 0;
    kdw::bench::TableRound(sdk, &failed);
    state.counters["failed"] = failed;
    state.counters["direct_ns"] = directSeconds * 1e9;
    state.counters["camera_ns"] = cameraSeconds * 1e9;
    state.counters["ratio"] = cameraSeconds / directSeconds;
}

BENCHMARK(BM_CameraGetters);

} // namespace

BENCHMARK_MAIN();

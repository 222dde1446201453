// GetNUCResults of preset 0 (ten bad-pixel counts, each name built with the preset text behind it,
// looked up, kind-checked and read through the feature access) on the adapter camera, beside ten
// direct facade reads of the same features (look-up by name and value()). Reports gic_ns,
// direct_ns and ratio (GetNUCResults / direct reads), least times per call.
#include "KdwAdapterCamera.h"

#include "genicam/KDWSDKGenICam.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const char* const kCounts[] = {"CorrectionBadPixelTotalPS0",
                               "CorrectionBadPixelTwinklingPS0",
                               "CorrectionBadPixelAboveGainMaxPS0",
                               "CorrectionBadPixelBelowGainMinPS0",
                               "CorrectionBadPixelAboveADMaxSource1PS0",
                               "CorrectionBadPixelBelowADMinSource1PS0",
                               "CorrectionBadPixelAboveADMaxSource2PS0",
                               "CorrectionBadPixelBelowADMinSource2PS0",
                               "CorrectionBadPixelFactoryPS0",
                               "CorrectionBadPixelNewPS0"};

void BM_GicNucResults(benchmark::State& state) {
    kdw::test::SAdapterCameraOptions options;
    options.nuc = true;
    const auto camera = kdw::test::MakeKdwAdapterCamera(options);
    CKDWSDKGenICam sdk(camera);
    if (sdk.Init(0) != 0) {
        state.SkipWithError("the adapter camera was refused");
        return;
    }
    unsigned int c[10] = {};
    auto results = [&] {
        benchmark::DoNotOptimize(
            sdk.GetNUCResults(0, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7], &c[8], &c[9]));
        benchmark::DoNotOptimize(c);
    };
    long long sum = 0;
    auto direct = [&] {
        sum = 0;
        for (const char* name : kCounts)
            sum += camera->GetInteger(name)->value();
        benchmark::DoNotOptimize(sum);
    };
    // Both must read the same counts, or the figure compares different work.
    direct();
    if (sdk.GetNUCResults(0, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7], &c[8], &c[9]) != 0) {
        state.SkipWithError("GetNUCResults failed");
        return;
    }
    long long total = 0;
    for (unsigned int v : c)
        total += v;
    if (total != sum) {
        state.SkipWithError("the back-end and the facade disagree");
        return;
    }
    for (auto _ : state)
        results();
    const auto [ours, plain] = tyx::test::LeastSecondsPerCall(results, direct);
    state.counters["gic_ns"] = ours * 1e9;
    state.counters["direct_ns"] = plain * 1e9;
    state.counters["ratio"] = ours / plain;
}

BENCHMARK(BM_GicNucResults);

} // namespace

BENCHMARK_MAIN();

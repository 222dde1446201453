// The HalvikSeries controller's GetReduceObjects for a handheld camera whose tree is served over
// loopback TCP, beside the six field-of-view reads it makes of the camera made alone with bare
// calls on the same connection (everything else it fills comes from the controller), as a ratio
// (vs_ifov_reads: the reads' time over GetReduceObjects').
#include "HalvikBenchCamera.h"

#include "restree/ResTree.h"
#include "tyx/reduce/FOVReduceObject.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>

namespace {

using namespace tyx::cam;

// The focal length, detector size and pitch and the grabbed size, in the controller's order.
void ReadFieldOfView(resSResTree* tree) {
    double number = 0;
    std::int32_t count = 0;
    if (resGetDouble(tree, "image.flow.lens.focLen", &number) != reserrOk ||
        resGetInt32(tree, "image.flow.detector.geom.width", &count) != reserrOk ||
        resGetInt32(tree, "image.flow.detector.geom.height", &count) != reserrOk ||
        resGetDouble(tree, "image.flow.detector.geom.pitch", &number) != reserrOk ||
        resGetInt32(tree, "image.framegrab.ir.geom.width", &count) != reserrOk ||
        resGetInt32(tree, "image.framegrab.ir.geom.height", &count) != reserrOk)
        throw std::runtime_error("a field-of-view read failed");
    benchmark::DoNotOptimize(number);
    benchmark::DoNotOptimize(count);
}

void BM_HalvikReduceObjects(benchmark::State& state) {
    bench::SHalvikBenchCamera camera;
    if (!camera.Connect(state))
        return;
    tyx::reduce::CReduceObjectArray objects;
    auto fov =
        objects.GetObjectByType<tyx::reduce::CFOVReduceObject>(tyx::reduce::IReduceObject::kNoPreset, true);
    resSResTree* direct = camera.direct();
    auto reduce = [&] {
        if (!camera.controller.GetReduceObjects(objects) || !fov->autoFovValid)
            throw std::runtime_error("the reduce objects carry no field of view");
    };
    auto reads = [&] { ReadFieldOfView(direct); };
    double reduceSeconds = 0, readSeconds = 0;
    for (auto _ : state) {
        const auto [r, d] = tyx::test::LeastSecondsPerCall(reduce, reads);
        reduceSeconds = r;
        readSeconds = d;
    }
    state.counters["reduce_per_s"] = 1.0 / reduceSeconds;
    state.counters["ifov_reads_per_s"] = 1.0 / readSeconds;
    state.counters["vs_ifov_reads"] = readSeconds / reduceSeconds;
}

} // namespace

BENCHMARK(BM_HalvikReduceObjects)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();

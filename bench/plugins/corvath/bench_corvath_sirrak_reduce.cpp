// The Sirrak controller's GetReduceObjects for a fixed-mount camera whose tree is served over
// loopback TCP, beside the six field-of-view reads it makes of the camera made alone with bare
// calls on the same connection (everything else it fills comes from the controller), as a ratio
// (vs_ifov_reads: the reads' time over GetReduceObjects').
#include "CorvathBenchCamera.h"
#include "SirrakController.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tyx::cam;

struct SSirrakBenchCamera : bench::TBenchCamera<CSirrakController> {
    SSirrakBenchCamera() : TBenchCamera(test::ECameraKind::sirrak) {}
};

void BM_SirrakReduceObjects(benchmark::State& state) {
    bench::ReduceObjectsBesideFieldOfViewReads<SSirrakBenchCamera>(state);
}

} // namespace

BENCHMARK(BM_SirrakReduceObjects)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();

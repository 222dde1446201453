// The HalvikSeries controller's GetReduceObjects for a handheld camera whose tree is served over
// loopback TCP, beside the six field-of-view reads it makes of the camera made alone with bare
// calls on the same connection (everything else it fills comes from the controller), as a ratio
// (vs_ifov_reads: the reads' time over GetReduceObjects').
#include "HalvikBenchCamera.h"

#include <benchmark/benchmark.h>

namespace {

void BM_HalvikReduceObjects(benchmark::State& state) {
    tyx::cam::bench::ReduceObjectsBesideFieldOfViewReads<tyx::cam::bench::SHalvikBenchCamera>(state);
}

} // namespace

BENCHMARK(BM_HalvikReduceObjects)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();

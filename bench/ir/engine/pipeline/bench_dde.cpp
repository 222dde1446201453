// Milliseconds per frame of the detail-enhancing renderer on the frames the pipeline gives it
// (Flt32 temperatures) and on raw UInt16 counts, at 640 x 512 and 1280 x 1024, with the scale
// collected, on the threads of the default arena; "avx2" 0 turns the AVX2 loops off, so that both
// paths are measured in the same run and under the same load.
#include "BinsAvx2.h"
#include "tyx/ir/DDERenderer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using namespace tyx;
using namespace tyx::ir;

// A scene of smooth warm and cold areas with sensor noise on top, as 20 to 90 degrees or as
// counts around 12000.
template <class T> std::vector<T> Scene(std::uint32_t w, std::uint32_t h) {
    std::mt19937 generator(7);
    std::normal_distribution<double> noise(0.0, 0.15);
    std::vector<T> frame(std::size_t(w) * h);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const double u = double(x) / w, v = double(y) / h;
            const double celsius = 55.0 + 30.0 * std::sin(6.0 * u) * std::cos(4.0 * v) + noise(generator);
            frame[std::size_t(y) * w + x] = std::is_floating_point_v<T> ? T(celsius) : T(celsius * 200.0);
        }
    return frame;
}

template <class T> void DDE(benchmark::State& state) {
    const std::uint32_t w = std::uint32_t(state.range(0)), h = std::uint32_t(state.range(1));
    const bool avx2 = state.range(2) != 0;
    if (avx2 && !detail::UseAvx2Bins()) {
        state.SkipWithError("the processor has no AVX2");
        return;
    }
    std::vector<T> frame = Scene<T>(w, h);
    const double scaleOf = std::is_floating_point_v<T> ? 1.0 : 200.0;
    std::vector<std::uint8_t> out(frame.size());
    TArray<float> values;
    TArray<unsigned char> indexes;
    double scale[257];
    CDDERenderer dde;
    dde.Init();
    const STypedData data(frame.data(), std::is_floating_point_v<T> ? Flt32 : UInt16);
    detail::SetAvx2Bins(avx2);
    for (auto _ : state) {
        dde.BuildPaletteIndexes(out.data(), data, w, h, values, indexes, true, 20.0 * scaleOf, 90.0 * scaleOf,
                                scale, unitCounts);
        benchmark::DoNotOptimize(out.data());
    }
    detail::SetAvx2Bins(true);
    state.counters["Mpx/s"] = benchmark::Counter(double(frame.size()) * double(state.iterations()) / 1e6,
                                                 benchmark::Counter::kIsRate);
}

void Arguments(benchmark::internal::Benchmark* b) {
    b->ArgNames({"width", "height", "avx2"});
    for (auto [w, h] : {std::pair{640, 512}, std::pair{1280, 1024}})
        for (int avx2 : {0, 1})
            b->Args({w, h, avx2});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(DDE<float>)->Apply(Arguments);
BENCHMARK(DDE<std::uint16_t>)->Apply(Arguments);
BENCHMARK_MAIN();

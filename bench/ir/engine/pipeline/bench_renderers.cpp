// Frames per second of each renderer (PE, AS, APE, DDE, custom) on UInt16 frames of 640 x 512
// and 1280 x 1024, each beside the limit measured in the same run: a plain loop that looks every
// 16-bit sample up in a 65536-entry RGB table (the least work any false-colour rendering does).
// "vs_limit" is the renderer's rate over the limit's (1 would be as fast as a bare look-up).
#include "tyx/ir/APERenderer.h"
#include "tyx/ir/ASRenderer.h"
#include "tyx/ir/CustomRenderer.h"
#include "tyx/ir/DDERenderer.h"
#include "tyx/ir/PERenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace tyx;
using namespace tyx::ir;

enum ERenderer { pe, as, ape, dde, custom };

std::vector<std::uint16_t> Frame(std::size_t n) {
    std::mt19937 generator(99);
    std::normal_distribution<double> dist(12000.0, 1500.0);
    std::vector<std::uint16_t> f(n);
    for (auto& v : f)
        v = std::uint16_t(std::clamp(dist(generator), 0.0, 65535.0));
    return f;
}

template <class F> double RatePerSecond(F&& f, int runs) {
    f();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        f();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return runs / elapsed.count();
}

struct SRgb {
    std::uint8_t r, g, b;
};

void Renderer(benchmark::State& state) {
    const auto kind = ERenderer(state.range(0));
    const std::uint32_t w = std::uint32_t(state.range(1)), h = std::uint32_t(state.range(2));
    const std::size_t n = std::size_t(w) * h;
    std::vector<std::uint16_t> frame = Frame(n);
    std::vector<std::uint8_t> out(n);
    TArray<float> values;
    values.resize(1024);
    for (std::size_t i = 0; i < 1024; ++i)
        values[i] = float(i * 64);
    TArray<unsigned char> indexes;
    double scale[257];
    const STypedData data(frame.data(), UInt16);

    CPERenderer peR;
    peR.Init();
    CASRenderer asR;
    asR.Init(0, 0);
    CAPERenderer apeR;
    apeR.Init();
    CDDERenderer ddeR;
    ddeR.Init();
    CCustomRenderer customR;
    for (int k = 0; k <= 256; ++k)
        scale[k] = 6000.0 + 48.0 * k;
    customR.setScale(scale);

    auto render = [&] {
        switch (kind) {
        case pe:
            peR.BuildPaletteIndexes(out.data(), data, w, h, values, indexes, true, 6000, 18000, scale);
            break;
        case as:
            asR.BuildPaletteIndexes(out.data(), data, w, h, values, indexes, true, 6000, 18000, scale);
            break;
        case ape:
            apeR.BuildPaletteIndexes(out.data(), data, w, h, values, indexes, true, 6000, 18000, scale);
            break;
        case dde:
            ddeR.BuildPaletteIndexes(out.data(), data, w, h, values, indexes, true, 6000, 18000, scale,
                                     unitCounts);
            break;
        case custom:
            customR.BuildPaletteIndexes(out.data(), data, w, h, values, indexes, true, 0, 0, scale);
            break;
        }
        benchmark::DoNotOptimize(out.data());
    };
    for (auto _ : state)
        render();

    // The limit: one table look-up per sample into a 24-bit bitmap.
    std::vector<SRgb> table(65536);
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = SRgb{std::uint8_t(i >> 8), std::uint8_t(i), std::uint8_t(i >> 4)};
    std::vector<SRgb> rgb(n);
    auto lookUp = [&] {
        for (std::size_t k = 0; k < n; ++k)
            rgb[k] = table[frame[k]];
        benchmark::DoNotOptimize(rgb.data());
    };
    const double ours = RatePerSecond(render, 20);
    const double limit = RatePerSecond(lookUp, 20);
    state.counters["fps"] = ours;
    state.counters["limit_fps"] = limit;
    state.counters["vs_limit"] = ours / limit;
}

void Arguments(benchmark::internal::Benchmark* b) {
    b->ArgNames({"renderer", "width", "height"});
    for (int kind : {pe, as, ape, dde, custom})
        for (auto [w, h] : {std::pair{640, 512}, std::pair{1280, 1024}})
            b->Args({kind, w, h});
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(Renderer)->Apply(Arguments);
BENCHMARK_MAIN();

// ConvertTemperature over a million doubles against a plain loop of the same formula. The
// counter "vs_plain_loop" is the plain loop's time divided by ConvertTemperature's (above 1 means
// the grouped loop is faster).
#include "tyx/Math.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t kValues = 1000000;

// The same formulas, one value per iteration, written as anyone would.
void plainLoop(double* v, std::uint32_t n, int pair) {
    switch (pair) {
    case 0:
        for (std::uint32_t i = 0; i < n; ++i)
            v[i] = v[i] * 1.8 + 32;
        break;
    case 1:
        for (std::uint32_t i = 0; i < n; ++i)
            v[i] = (v[i] - 32) / 1.8;
        break;
    default:
        for (std::uint32_t i = 0; i < n; ++i)
            v[i] = v[i] + 273.15;
        break;
    }
}

struct SPair {
    tyx::ETempType from, to;
};
constexpr SPair kPairs[] = {
    {tyx::eTempCelsius, tyx::eTempFahrenheit}, // multiply-add
    {tyx::eTempFahrenheit, tyx::eTempCelsius}, // subtract-divide
    {tyx::eTempCelsius, tyx::eTempKelvin},     // add
};

std::vector<double> makeValues() {
    std::vector<double> v(kValues);
    for (std::uint32_t i = 0; i < kValues; ++i)
        v[i] = -50.0 + 0.0001 * i;
    return v;
}

void BM_ConvertTemperature(benchmark::State& state) {
    const int pair = static_cast<int>(state.range(0));
    std::vector<double> ours = makeValues();
    std::vector<double> plain = ours;
    double oursSeconds = 0, plainSeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        tyx::CMath::ConvertTemperature(ours.data(), kValues, kPairs[pair].from, kPairs[pair].to);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        plainLoop(plain.data(), kValues, pair);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        const double ourTime = std::chrono::duration<double>(t1 - t0).count();
        oursSeconds += ourTime;
        plainSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(ourTime);
        // Keep the values in a sane range so that neither loop meets denormals or infinities.
        if (std::abs(ours[0]) > 1e12) {
            state.PauseTiming();
            ours = makeValues();
            plain = ours;
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(ours.data());
    benchmark::DoNotOptimize(plain.data());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kValues);
    state.counters["vs_plain_loop"] = oursSeconds > 0 ? plainSeconds / oursSeconds : 0.0;
}

BENCHMARK(BM_ConvertTemperature)
    ->ArgName("pair")
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

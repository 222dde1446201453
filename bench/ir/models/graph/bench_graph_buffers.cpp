// Summing a 1,000,000-element QList<float> through QtTypedBuffer::getAt (what a plot or a QML
// script does) beside the same loop over the list itself, both in the same run. The counter
// "time_ratio" is the getAt loop's least time over the list loop's; "limit" is the most it may be.
#include "tyx/test/Timing.h"
#include "tyxir/graph/QtTypedBuffer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>

namespace {

constexpr int kSamples = 1'000'000;
constexpr double kLimit = 2.0;

QList<float> samples() {
    QList<float> list;
    list.reserve(kSamples);
    for (int i = 0; i < kSamples; ++i)
        list.append(static_cast<float>(i % 1000) * 0.25f);
    return list;
}

void BM_SumThroughGetAt(benchmark::State& state) {
    const QList<float> list = samples();
    QList<float> owned = list;
    const QtTypedBuffer buffer(&owned);
    auto throughBuffer = [&] {
        double sum = 0;
        const uint n = buffer.size();
        for (uint i = 0; i < n; ++i)
            sum += buffer.getAt(i);
        benchmark::DoNotOptimize(sum);
    };
    auto overList = [&] {
        double sum = 0;
        const qsizetype n = list.size();
        for (qsizetype i = 0; i < n; ++i)
            sum += static_cast<double>(list.at(i));
        benchmark::DoNotOptimize(sum);
    };
    for (auto _ : state)
        throughBuffer();
    // Rounds alternate between the two loops, so that a busy stretch of the machine meets both.
    double ours = std::numeric_limits<double>::infinity();
    double plain = ours;
    for (int round = 0; round < 5; ++round) {
        ours = std::min(ours, tyx::test::SecondsPerCall(throughBuffer));
        plain = std::min(plain, tyx::test::SecondsPerCall(overList));
    }
    state.counters["getAt_ns_per_sample"] = ours / kSamples * 1e9;
    state.counters["list_ns_per_sample"] = plain / kSamples * 1e9;
    state.counters["time_ratio"] = ours / plain;
    state.counters["limit"] = kLimit;
}

BENCHMARK(BM_SumThroughGetAt)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// Correction acquisition: 1280x1024 frames of a 14-bit UInt16 camera accumulated (min, max, sum)
// from a pump that feeds the recorder as fast as it can, in frames per second as a ratio to a
// 100 Hz camera (at least 1); and the two-point NUC at 1280x1024 as a ratio to one plain pass
// over the same arrays.
#include "AcquirePump.h"
#include "NucAcquisitions.h"

#include "tyx/ir/Nuc.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace tyx::ir {
namespace {

constexpr std::uint16_t kW = 1280, kH = 1024;
constexpr std::uint32_t kN = std::uint32_t{kW} * kH;

void BM_CorrectionAcquire(benchmark::State& state) {
    test::CAcquirePump pump(tyx::pixelUInt16PS, kW, kH);
    pump.Start(test::CAcquirePump::EMode::FreeRunning);
    constexpr std::uint32_t kFrames = 50;
    double seconds = 0;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        std::atomic<bool> abort{false};
        std::atomic<std::uint32_t> progress{0};
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<CRecorder::CCorrectionAcquireBuffer> b(
            pump.recorder.CorrectionAcquire(kFrames, 0, abort, progress));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!b) {
            state.SkipWithError("the acquisition ended early");
            break;
        }
        frames += kFrames;
        benchmark::DoNotOptimize(b->average[kN / 2]);
    }
    pump.Stop();
    const double fps = seconds > 0 ? frames / seconds : 0;
    state.counters["frames_per_s"] = fps;
    state.counters["vs_100Hz_camera"] = fps / 100.0; // at least 1
}
BENCHMARK(BM_CorrectionAcquire)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();

void BM_TwoPointNUC(benchmark::State& state) {
    std::vector<double> a(kN), b(kN);
    std::vector<std::uint16_t> span(kN);
    for (std::uint32_t i = 0; i < kN; ++i) {
        a[i] = 1000 + (i * 37) % 200;
        b[i] = a[i] + 2500 + (i * 11) % 700;
        span[i] = static_cast<std::uint16_t>((i * 53) % 120);
    }
    const auto A = test::MakeAcquisition(kW, kH, a, span), B = test::MakeAcquisition(kW, kH, b, span);
    std::vector<float> gain(kN);
    std::vector<std::int16_t> offset(kN);
    std::vector<std::uint8_t> map(kN);
    std::vector<std::uint32_t> subs(kN);
    const SBadPixelSettings settings;
    SBadPixelResults results;
    double ours = 0, plain = 0;
    for (auto _ : state) {
        const auto times = tyx::test::LeastSecondsPerCall(
            [&] {
                TwoPointNUC(*A, *B, nullptr, gain.data(), offset.data(), map.data(), subs.data(), settings,
                            results, nullptr, {});
                benchmark::ClobberMemory();
            },
            [&] {
                // One pass reading both averages and writing every table once.
                for (std::uint32_t i = 0; i < kN; ++i) {
                    const double d = B->average[i] - A->average[i];
                    gain[i] = static_cast<float>(1.0 / d);
                    offset[i] = static_cast<std::int16_t>(A->average[i] - 1000);
                    map[i] = A->span[i] > 100;
                    subs[i] = i;
                }
                benchmark::ClobberMemory();
            },
            3);
        ours = times.first;
        plain = times.second;
    }
    state.counters["nuc_s"] = ours;
    state.counters["plain_pass_s"] = plain;
    state.counters["vs_plain_pass"] = ours / plain; // passes' worth of time
}
BENCHMARK(BM_TwoPointNUC)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace tyx::ir

BENCHMARK_MAIN();

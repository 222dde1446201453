// Per-frame work of the region code at a typical detector size: mask rebuilds and statistics.
#include "tyx/reduce/Roi.h"
#include "tyx/reduce/Stats.h"

#include <benchmark/benchmark.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr std::uint32_t kWidth = 640, kHeight = 512;

void BM_EllipseMask(benchmark::State& state) {
    tyx::reduce::SRoi roi;
    roi.type = tyx::reduce::ROI_ELLIPSE;
    roi.points.push_back({10.0, 10.0});
    roi.points.push_back({630.0, 500.0});
    roi.SetImageSize(kWidth, kHeight);
    for (auto _ : state) {
        roi.UpdateBitmask();
        benchmark::DoNotOptimize(roi.bitmask);
    }
}
BENCHMARK(BM_EllipseMask);

// Statistics of a float frame with a few bad pixels; with parts (range 0) they are shared out over
// oneTBB's threads as the pipeline does. The frame (range 1) is a repeating pattern whose first
// row holds its extremes (0), or a diagonal ramp with a ripple and a hot spot as a camera sees a
// scene, whose rows keep beating the extremes (1). The region (range 2) is the whole frame without
// a mask (0), with a mask of ones (1, the pipeline's whole-frame region), the hot spot's pixels
// as a value isotherm marks them (2), or a disc over a quarter of the frame as a large ellipse
// region marks it (3), whose rows above and below it hold runs wholly outside.
void BM_StatsWholeFrame(benchmark::State& state) {
    std::vector<float> frame(std::size_t(kWidth) * kHeight);
    std::vector<std::uint8_t> status(frame.size());
    for (std::uint32_t y = 0; y < kHeight; ++y) {
        for (std::uint32_t x = 0; x < kWidth; ++x) {
            const std::size_t i = std::size_t(y) * kWidth + x;
            const double u = double(x) / kWidth, v = double(y) / kHeight;
            const double r2 = (u - 0.6) * (u - 0.6) + (v - 0.4) * (v - 0.4);
            frame[i] = state.range(1) == 0 ? float(i % 977) * 0.25f
                                           : float(20.0 + 50.0 * (0.6 * u + 0.4 * v) +
                                                   7.0 * std::sin(6.0 * u) * std::cos(4.0 * v) +
                                                   60.0 * std::exp(-r2 / 0.005));
            status[i] = i % 101 == 0 ? tyx::reduce::kStatusBadPixel : 0;
        }
    }
    std::vector<std::uint8_t> mask;
    if (state.range(2) == 1)
        mask.assign(frame.size(), 1);
    else if (state.range(2) == 2)
        for (float v : frame)
            mask.push_back(v >= 70.0f && v <= 200.0f);
    else if (state.range(2) == 3)
        for (std::uint32_t y = 0; y < kHeight; ++y)
            for (std::uint32_t x = 0; x < kWidth; ++x) {
                const double u = double(x) / kWidth - 0.5, v = double(y) / kHeight - 0.5;
                mask.push_back(u * u + v * v < 0.08);
            }
    tyx::reduce::FStatsParts parts;
    if (state.range(0))
        parts = [](std::uint32_t count, const std::function<void(std::uint32_t)>& body) {
            tbb::parallel_for(std::uint32_t(0), count, [&](std::uint32_t part) { body(part); });
        };
    tyx::reduce::CStats stats;
    for (auto _ : state) {
        tyx::reduce::GetStats(tyx::STypedData(frame.data(), tyx::Flt32), kWidth, kHeight,
                              mask.empty() ? nullptr : mask.data(), kWidth, status.data(), stats, parts);
        benchmark::DoNotOptimize(stats.mean);
    }
    state.counters["threads"] = double(tbb::this_task_arena::max_concurrency());
}
BENCHMARK(BM_StatsWholeFrame)
    ->ArgNames({"parts", "frame", "mask"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1, 2, 3}});

} // namespace

BENCHMARK_MAIN();

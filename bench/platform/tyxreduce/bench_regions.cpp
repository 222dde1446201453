// Per-frame work of the region code at a typical detector size: mask rebuilds and statistics.
#include "tyx/reduce/Roi.h"
#include "tyx/reduce/Stats.h"

#include <benchmark/benchmark.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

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

// Statistics of a whole float frame with a few bad pixels; with parts (range 1) they are shared out
// over oneTBB's threads as the pipeline does.
void BM_StatsWholeFrame(benchmark::State& state) {
    std::vector<float> frame(std::size_t(kWidth) * kHeight);
    std::vector<std::uint8_t> status(frame.size());
    for (std::size_t i = 0; i < frame.size(); ++i) {
        frame[i] = float(i % 977) * 0.25f;
        status[i] = i % 101 == 0 ? tyx::reduce::kStatusBadPixel : 0;
    }
    tyx::reduce::FStatsParts parts;
    if (state.range(0))
        parts = [](std::uint32_t count, const std::function<void(std::uint32_t)>& body) {
            tbb::parallel_for(std::uint32_t(0), count, [&](std::uint32_t part) { body(part); });
        };
    tyx::reduce::CStats stats;
    for (auto _ : state) {
        tyx::reduce::GetStats(tyx::STypedData(frame.data(), tyx::Flt32), kWidth, kHeight, nullptr, 0,
                              status.data(), stats, parts);
        benchmark::DoNotOptimize(stats.mean);
    }
    state.counters["threads"] = double(tbb::this_task_arena::max_concurrency());
}
BENCHMARK(BM_StatsWholeFrame)->ArgName("parts")->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();

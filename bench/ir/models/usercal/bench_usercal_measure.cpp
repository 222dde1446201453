// The calibration editor's measurement of one tick after the frames arrived: for eight 640x512
// UInt16 presets, each frame corrected by its preset's NUC (gain, offset, bad pixels) into
// floats and the mean of a ROI taken, beside plain GetStats of the same ROI over the same raw
// frames. The counter "time_ratio" is the measurement's time over the plain statistics'.
#include "tyx/test/Timing.h"
#include "tyxir/usercal/internal/CalPointMeasure.h"

#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/Roi.h"
#include "tyx/reduce/Stats.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::uint16_t kWidth = 640;
constexpr std::uint16_t kHeight = 512;
constexpr int kPresets = 8;

void BM_MeasurementOfEightPresets(benchmark::State& state) {
    std::vector<std::vector<std::uint16_t>> frames(kPresets);
    std::vector<tyx::reduce::CCorrectionReduceObject> corrections(kPresets);
    for (int p = 0; p < kPresets; ++p) {
        frames[p].resize(std::size_t(kWidth) * kHeight);
        for (std::size_t i = 0; i < frames[p].size(); ++i)
            frames[p][i] = static_cast<std::uint16_t>((i * 31 + std::size_t(p) * 977) % 16384);
        corrections[p].Create(kWidth, kHeight, p, tyx::reduce::CCorrectionReduceObject::TableAll);
        for (std::size_t i = 0; i < frames[p].size(); i += 97)
            corrections[p].badPixelTable[i] = 1;
    }
    tyx::reduce::CCorrectionCfgReduceObject configuration;
    tyx::reduce::SRoi roi;
    roi.type = tyx::reduce::ROI_RECT;
    roi.points.push_back({40, 30});
    roi.points.push_back({600, 480});
    roi.SetImageSize(kWidth, kHeight);
    roi.UpdateBitmask();

    auto measure = [&] {
        for (int p = 0; p < kPresets; ++p) {
            double mean = 0.0;
            usercal::MeanOfFrame(tyx::STypedData(frames[p].data(), tyx::UInt16), kWidth, kHeight,
                                 &corrections[p], &configuration, roi, mean);
            benchmark::DoNotOptimize(mean);
        }
    };
    auto plain = [&] {
        for (int p = 0; p < kPresets; ++p) {
            tyx::reduce::CStats stats;
            tyx::reduce::GetStats(tyx::STypedData(frames[p].data(), tyx::UInt16), kWidth, kHeight,
                                  roi.bitmask, roi.bitmaskStride, nullptr, stats);
            benchmark::DoNotOptimize(stats.mean);
        }
    };
    double check = 0.0;
    if (!usercal::MeanOfFrame(tyx::STypedData(frames[0].data(), tyx::UInt16), kWidth, kHeight,
                              &corrections[0], &configuration, roi, check)) {
        state.SkipWithError("the measurement found no pixel");
        return;
    }
    const auto times = tyx::test::LeastSecondsPerCall(measure, plain);
    for (auto _ : state)
        measure();
    state.counters["measure_ms"] = times.first * 1e3;
    state.counters["getstats_ms"] = times.second * 1e3;
    state.counters["time_ratio"] = times.first / times.second;
}
BENCHMARK(BM_MeasurementOfEightPresets)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

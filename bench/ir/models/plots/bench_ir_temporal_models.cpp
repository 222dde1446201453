// Update of a temporal plot series with one new point in its record, on a series of 1,000,000
// points beside the same on a series of 1,000 points, in the same run. Update copies from the
// last copied point on, so the work per report must not grow with the series: the counter
// "time_ratio" is the long series' least time over the short one's; "limit" is the most it may
// be.
#include "tyx/test/Timing.h"
#include "tyxir/plots/TemporalPlotItemModel.h"
#include "tyxir/plots/TemporalPlotModel.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QMutexLocker>

#include <memory>

namespace {

constexpr double kLimit = 1.5;
// How far a series may grow past its length before its record is cut back (the next Update then
// copies it whole, a call the least time leaves out).
constexpr qsizetype kGrowth = 1000;

void App() {
    static int argc = 1;
    static char name[] = "bench_ir_temporal_models";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// A series of the given length whose every point has been copied once.
class CSeries {
public:
    CSeries(TemporalPlotModel& list, qsizetype points)
        : m_points(points),
          m_series(new TemporalPlotItemModel(&list, static_cast<MeasurementFunctionModel*>(nullptr),
                                             TemporalPlotItemModel::AXIS_FRAME,
                                             TemporalPlotItemModel::ALIGN_FRAME)) {
        const TemporalPlotDataPtr data = m_series->ref();
        {
            QMutexLocker lock(&data->mutex);
            for (qsizetype i = 0; i < points; ++i)
                Append(*data, i);
        }
        m_series->Update();
    }
    // One report of one new point.
    void operator()() {
        const TemporalPlotDataPtr data = m_series->ref();
        {
            QMutexLocker lock(&data->mutex);
            if (data->values.size() >= m_points + kGrowth) {
                data->values.resize(m_points);
                data->times.resize(m_points);
                data->frameNumbers.resize(m_points);
            }
            Append(*data, data->values.size());
        }
        m_series->Update();
        benchmark::DoNotOptimize(m_series->values()->getAt(0));
    }

private:
    static void Append(TemporalPlotData& data, qsizetype i) {
        data.values.append(20.0f + float(i % 97));
        data.times.append(quint64(i) * 400000u);
        data.frameNumbers.append(quint64(i) + 1);
    }

    qsizetype m_points;
    std::unique_ptr<TemporalPlotItemModel> m_series;
};

void BM_TemporalSeriesUpdate(benchmark::State& state) {
    App();
    TemporalPlotModel list;
    CSeries longSeries(list, 1000000);
    CSeries shortSeries(list, 1000);
    for (auto _ : state)
        longSeries();
    const auto [longTime, shortTime] = tyx::test::LeastSecondsPerCall(longSeries, shortSeries);
    state.counters["long_us"] = longTime * 1e6;
    state.counters["short_us"] = shortTime * 1e6;
    state.counters["time_ratio"] = longTime / shortTime;
    state.counters["limit"] = kLimit;
}
BENCHMARK(BM_TemporalSeriesUpdate);

} // namespace

BENCHMARK_MAIN();

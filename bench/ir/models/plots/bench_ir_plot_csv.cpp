// The temporal-plot CSV file of 100,000 rows by 10 series beside writing the same bytes with one
// fwrite, in the same run. The counter "time_ratio" is save's least time over the fwrite's;
// "limit" is the most it may be (save also merges the series by key and formats every time and
// value).
#include "tyx/test/TempDir.h"
#include "tyx/test/Timing.h"
#include "tyxir/measfunc/MeasurementFunctionModel.h"
#include "tyxir/measfunc/MeasurementFunctionsModel.h"
#include "tyxir/plots/TemporalPlotItemModel.h"
#include "tyxir/plots/TemporalPlotModel.h"
#include "tyxir/root/PyrroxModel.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QMutexLocker>

#include <cstdio>
#include <filesystem>

namespace {

constexpr int kRows = 100000;
constexpr int kSeries = 10;
constexpr double kLimit = 5.0;
// A save takes longer than a timing round: more rounds give the least time more calls to choose
// from on a busy machine.
constexpr int kRounds = 20;
// 2026-01-01 00:00:00 UTC in ticks.
constexpr quint64 kNewYear = 1767225600ull * 10000000ull + 116444736000000000ull;

void App() {
    static int argc = 1;
    static char name[] = "bench_ir_plot_csv";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

void BM_TemporalPlotCsv(benchmark::State& state) {
    App();
    // Both files in memory when the system has a memory file system: truncating a large file on a
    // disk waits for its write-back, which would swamp both timings alike.
    if (std::filesystem::is_directory("/dev/shm"))
        qputenv("TMPDIR", "/dev/shm");
    tyx::test::CTempDir dir("tyx-bench-plot-csv");
    PyrroxModel root;
    TemporalPlotModel* plot = root.createTemporalPlot(nullptr, nullptr, 0);
    for (int s = 0; s < kSeries; ++s) {
        MeasurementFunctionModel* f = root.measurementFunctions()->createFunction(
            QString("f%1").arg(s), QColor(), QStringLiteral("1"), tyx::StandardUnit::Celsius);
        TemporalPlotItemModel* series = plot->addPlotForFunction(f, TemporalPlotItemModel::ALIGN_FRAME);
        const TemporalPlotDataPtr data = series->ref();
        {
            QMutexLocker lock(&data->mutex);
            for (int i = 0; i < kRows; ++i) {
                data->values.append(20.0f + float((i * 7 + s) % 997) / 8.0f);
                data->times.append(quint64(i) * 400000u);
                data->frameNumbers.append(quint64(i) + 1);
            }
            data->baseTime = kNewYear;
        }
        series->Update();
    }
    const QString path = QString::fromStdString(dir.path() + "/plot.csv");
    const std::string copy = dir.path() + "/copy.csv";
    plot->save(path);
    QFile written(path);
    written.open(QIODevice::ReadOnly);
    const QByteArray bytes = written.readAll();
    auto save = [&] { benchmark::DoNotOptimize(plot->save(path)); };
    auto fwrite = [&] {
        std::FILE* file = std::fopen(copy.c_str(), "wb");
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), file);
        std::fclose(file);
    };
    for (auto _ : state)
        save();
    const auto [saveTime, fwriteTime] = tyx::test::LeastSecondsPerCall(save, fwrite, kRounds);
    state.counters["bytes"] = double(bytes.size());
    state.counters["save_ms"] = saveTime * 1e3;
    state.counters["fwrite_ms"] = fwriteTime * 1e3;
    state.counters["time_ratio"] = saveTime / fwriteTime;
    state.counters["limit"] = kLimit;
}
BENCHMARK(BM_TemporalPlotCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();

// Update of the plot models beside a plain memcpy of the same lists, in the same run: a line
// profile of 1280 points (values and lengths, in centimetres and in metres) and a histogram of
// 1024 classes (values and counts). The counter "time_ratio" is Update's least time over the
// copies' least time; "limit" is the most it may be (Update also takes the record's mutex,
// converts the lengths and announces the result on the plot and its two buffers).
#include "tyx/test/Timing.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/plots/HistogramModel.h"
#include "tyxir/plots/LineProfileModel.h"
#include "tyxir/rois/RoiListModel.h"
#include "tyxir/rois/RoiModel.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMutexLocker>

#include <cstring>
#include <memory>

namespace {

constexpr int kPoints = 1280;
constexpr int kClasses = 1024;
constexpr double kLimit = 3.0;

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "bench_ir_plot_models";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

// A document whose worker has sent its ROI lists, so that the plots' ROI stays.
std::unique_ptr<DocumentModel> Document() {
    App();
    auto doc = std::make_unique<DocumentModel>();
    doc->worker()->LoadRois(QStringLiteral("/nonexistent/none.roi"));
    doc->worker()->run([] {}).waitForFinished();
    QCoreApplication::processEvents();
    return doc;
}

void Settle(DocumentModel& doc) {
    doc.worker()->run([] {}).waitForFinished();
    QCoreApplication::processEvents();
}

template <class T> void Copy(QList<T>& to, const QList<T>& from) {
    std::memcpy(to.data(), from.constData(), sizeof(T) * static_cast<size_t>(from.size()));
    benchmark::DoNotOptimize(to.data());
}

void Report(benchmark::State& state, std::pair<double, double> times) {
    state.counters["update_us"] = times.first * 1e6;
    state.counters["memcpy_us"] = times.second * 1e6;
    state.counters["time_ratio"] = times.first / times.second;
    state.counters["limit"] = kLimit;
}

void BM_LineProfileUpdate(benchmark::State& state) {
    const auto unit = static_cast<LineProfileItemModel::ELENGTH_UNIT>(state.range(0));
    std::unique_ptr<DocumentModel> doc = Document();
    LineProfileModel model;
    model.setLengthUnit(unit);
    LineProfileItemModel* plot = model.addPlot(doc.get(), doc->rois()->createRoi(RoiModel::RECT), 0, 2);
    Settle(*doc);
    const LineProfileDataPtr data = plot->ref();
    {
        QMutexLocker lock(&data->mutex);
        data->values.resize(kPoints);
        data->length.resize(kPoints);
        for (int i = 0; i < kPoints; ++i) {
            data->values[i] = 20.0f + static_cast<float>(i % 97);
            data->length[i] = 0.25f * static_cast<float>(i + 1);
        }
        data->lengthValid = true;
    }
    QList<float> values(kPoints), length(kPoints);
    auto update = [&] { plot->Update(); };
    auto copy = [&] {
        Copy(values, data->values);
        Copy(length, data->length);
    };
    for (auto _ : state)
        update();
    Report(state, tyx::test::LeastSecondsPerCall(update, copy));
    model.removeAllPlots();
    Settle(*doc);
}
BENCHMARK(BM_LineProfileUpdate)
    ->ArgName("unit")
    ->Arg(LineProfileItemModel::LENGTH_CENTIMETERS)
    ->Arg(LineProfileItemModel::LENGTH_METERS)
    ->Arg(LineProfileItemModel::LENGTH_PIXEL);

void BM_HistogramUpdate(benchmark::State& state) {
    std::unique_ptr<DocumentModel> doc = Document();
    HistogramModel model;
    HistogramItemModel* plot = model.addPlot(doc.get(), doc->rois()->createRoi(RoiModel::RECT));
    Settle(*doc);
    const HistogramDataPtr data = plot->ref();
    {
        QMutexLocker lock(&data->mutex);
        data->values.resize(kClasses);
        data->counts.resize(kClasses);
        for (int i = 0; i < kClasses; ++i) {
            data->values[i] = 0.5f + static_cast<float>(i);
            data->counts[i] = static_cast<unsigned int>(i * 7 % 301);
        }
    }
    QList<float> values(kClasses);
    QList<unsigned int> counts(kClasses);
    auto update = [&] { plot->Update(); };
    auto copy = [&] {
        Copy(values, data->values);
        Copy(counts, data->counts);
    };
    for (auto _ : state)
        update();
    Report(state, tyx::test::LeastSecondsPerCall(update, copy));
    model.removeAllPlots();
    Settle(*doc);
}
BENCHMARK(BM_HistogramUpdate);

} // namespace

BENCHMARK_MAIN();

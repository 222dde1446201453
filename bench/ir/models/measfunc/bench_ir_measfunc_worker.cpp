// One frame's evaluation of a function plot on a document worker (UpdateInfo, GetValuesForDocument
// and EvalAll over a chain of five functions, each reading an ROI statistic and the one before it)
// beside the interpreter alone running the same five byte codes over already filled tables. The
// counter "time_ratio" is the worker's time per frame over the interpreter's; "limit" is the most
// it may be. The worker runs the functions' prepared code; "prepared_eval_ns" is that code's run
// alone over the same tables, for comparison.
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/test/Timing.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/measfunc/MeasurementFunctionModel.h"
#include "tyxir/measfunc/MeasurementFunctionsModel.h"
#include "tyxir/rois/RoiListModel.h"
#include "tyxir/rois/RoiModel.h"
#include "tyxir/root/PyrroxModel.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStandardPaths>
#include <QUuid>

#include <memory>
#include <vector>

namespace {

constexpr double kLimit = 2.0;

QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "bench_ir_measfunc_worker";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    return app;
}

// One frame's evaluation beside the interpreter's share, on the calling (worker) thread.
void Measure(benchmark::State& state, DocumentModel* doc, DocumentModelWorker& worker,
             MeasFuncWorkerData& data, SMeasFuncDocumentContextInfo& entry) {
    worker.reduceObjects()->GetObjectParameters(true)->emissivity = 0.9f;
    const auto frame = [&] {
        entry.context.UpdateInfo(0, tyx::unitCounts, tyx::eTempCelsius);
        benchmark::DoNotOptimize(entry.context.GetValuesForDocument(doc) && entry.context.EvalAll());
    };
    frame();
    // The interpreter's own share: the same codes over the tables the last frame filled.
    std::vector<SFunction> copies = data.functions;
    SMeasVar result;
    const auto eval = [&] {
        for (SFunction& f : copies)
            benchmark::DoNotOptimize(mfl::Eval(f.code, f.vars, result));
        benchmark::DoNotOptimize(result);
    };
    const auto preparedEval = [&] {
        for (SFunction& f : copies)
            benchmark::DoNotOptimize(mfl::Eval(f.prepared, f.vars, result));
        benchmark::DoNotOptimize(result);
    };
    const auto times = tyx::test::LeastSecondsPerCall(frame, eval);
    const auto prepared = tyx::test::LeastSecondsPerCall(preparedEval, eval);
    for (auto _ : state)
        frame();
    state.counters["worker_frame_ns"] = times.first * 1e9;
    state.counters["eval_ns"] = times.second * 1e9;
    state.counters["prepared_eval_ns"] = prepared.first * 1e9;
    state.counters["time_ratio"] = times.first / times.second;
    state.counters["limit"] = kLimit;
}

void BM_WorkerFrame(benchmark::State& state) {
    App();
    auto root = std::make_unique<PyrroxModel>();
    MeasurementFunctionsModel* reg = root->measurementFunctions();
    DocumentModel* doc = root->createDocument();
    doc->setUuid(QUuid::createUuid());
    doc->setModuleName(QStringLiteral("M"));
    const char* stats[] = {"mean", "max", "min", "sum", "stddev"};
    MeasurementFunctionModel* last = nullptr;
    for (int i = 0; i < 5; ++i) {
        RoiModel* roi = doc->rois()->createRoi(RoiModel::RECT);
        roi->setName(QStringLiteral("R%1").arg(i));
        QString expression = QStringLiteral("doc[\"M\"].roi[\"R%1\"].%2 * doc[\"M\"].objPar.emiss")
                                 .arg(i)
                                 .arg(QLatin1String(stats[i]));
        if (last)
            expression += QStringLiteral(" + meas[\"F%1\"]").arg(i - 1);
        last =
            reg->createFunction(QStringLiteral("F%1").arg(i), QColor(), expression, tyx::StandardUnit::Error);
    }
    if (!last || !last->valid()) {
        state.SkipWithError("the functions do not compile");
        return;
    }
    QSharedPointer<MeasFuncWorkerData> data = reg->CreateMeasFuncWorkerData(last, eMeasFuncAlignFrame);
    if (data->documents.size() != 1 || data->functions.size() != 5) {
        state.SkipWithError("the worker data does not hold the chain");
        return;
    }
    SMeasFuncDocumentContextInfo& entry = data->documents.front();
    // Everything below runs on the worker's thread, where the worker evaluates a plot's frame: the
    // reduce objects it reads are that thread's to change.
    DocumentModelWorker* worker = doc->worker();
    worker->run([&] { Measure(state, doc, *worker, *data, entry); }).waitForFinished();
}
BENCHMARK(BM_WorkerFrame);

} // namespace

BENCHMARK_MAIN();

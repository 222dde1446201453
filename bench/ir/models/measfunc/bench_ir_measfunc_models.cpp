// Evaluation of a function model on the GUI thread (reading five ROI statistics and two object
// parameters from the live models, then running the byte code) beside the interpreter alone over
// the same code and an already filled table. The counter "time_ratio" is the model's time per
// evaluation over the interpreter's; "limit" is the most it may be.
#include "tyx/test/Timing.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/ObjectParametersModel.h"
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

namespace {

constexpr double kLimit = 3.0;

QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "bench_ir_measfunc_models";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    return app;
}

void BM_FunctionEvaluate(benchmark::State& state) {
    App();
    auto root = std::make_unique<PyrroxModel>();
    DocumentModel* doc = root->createDocument();
    doc->setUuid(QUuid::createUuid());
    doc->setModuleName(QStringLiteral("M"));
    doc->objectParameters()->setOverride(true);
    doc->objectParameters()->setEmissivity(0.9f);
    doc->objectParameters()->setDistance(2.0f);
    const char* stats[] = {"mean", "max", "min", "sum", "stddev"};
    QString expression;
    for (int i = 0; i < 5; ++i) {
        RoiModel* roi = doc->rois()->createRoi(RoiModel::RECT);
        roi->setName(QStringLiteral("R%1").arg(i));
        expression += QStringLiteral("doc[\"M\"].roi[\"R%1\"].%2 + ").arg(i).arg(QLatin1String(stats[i]));
    }
    expression += QStringLiteral("doc[\"M\"].objPar.emiss * doc[\"M\"].objPar.dist");
    MeasurementFunctionModel* f = root->measurementFunctions()->createFunction(
        QStringLiteral("F"), QColor(), expression, tyx::StandardUnit::Error);
    if (!f || !f->valid()) {
        state.SkipWithError("the function does not compile");
        return;
    }
    // The interpreter's own share: the same code over the table the last evaluation filled.
    SFunction copy = f->definition();
    SMeasVar result;
    const auto times = tyx::test::LeastSecondsPerCall(
        [&] {
            f->update();
            benchmark::DoNotOptimize(f->evaluate());
        },
        [&] {
            benchmark::DoNotOptimize(mfl::Eval(copy.code, copy.vars, result));
            benchmark::DoNotOptimize(result);
        });
    for (auto _ : state) {
        f->update();
        benchmark::DoNotOptimize(f->evaluate());
    }
    state.counters["evaluate_ns"] = times.first * 1e9;
    state.counters["eval_ns"] = times.second * 1e9;
    state.counters["time_ratio"] = times.first / times.second;
    state.counters["limit"] = kLimit;
}
BENCHMARK(BM_FunctionEvaluate);

} // namespace

BENCHMARK_MAIN();

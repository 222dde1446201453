// A burst of 1000 ROI edits through the document worker (UpdateRoi of a 200 x 200 rectangle on a
// 640 x 512 frame, the active ROI with levels following it, as a pointer drag sends them) beside
// as many plain mask rebuilds and statistics of the same rectangle on the same worker thread
// (limit: at most 1.5 times their time), with the number of renders the burst caused (coalesced
// into one re-render per pass of the queue).
#include "WorkerBench.h"

#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include <benchmark/benchmark.h>

#include <QList>
#include <QPointF>

#include <atomic>
#include <chrono>

// Reaches the worker's pipeline for the plain calls.
class DocumentModelWorkerProbe {
public:
    static tyx::ir::CPipeline& pipeline(DocumentModelWorker& worker) { return worker.d->m_pipeline; }
};

namespace {

constexpr int kEdits = 1000;

QList<QPointF> Rectangle(int step) {
    const double x = 100 + step % 40;
    return {{x, 100}, {x + 200, 300}};
}

void RoiEditsBesidePlainCalls(benchmark::State& state) {
    workerbench::CPlayingWorker playing(pipelinefixture::SMovie{640, 512, 4});
    if (!playing.ok()) {
        state.SkipWithError("the fixture movie could not be written");
        return;
    }
    DocumentModelWorker* worker = playing.worker;
    worker->Play(0);
    const tyx::reduce::SRoiPtr roi = worker->CreateRoi(tyx::reduce::ROI_RECT);
    worker->UpdateRoi(roi, Rectangle(0));
    worker->SetActiveRoi(roi);
    worker->SetLevelAndSpan(tyx::ir::LS_FROM_ACTIVE_ROI, 0, 1);
    worker->run([] {}).waitForFinished();
    std::atomic<int> renders{0};
    QObject::connect(
        worker, &DocumentModelWorker::renderedImage, worker, [&renders](QImage) { ++renders; },
        Qt::DirectConnection);

    double ours = 0.0, plain = 0.0;
    int rendered = 0;
    for (auto _ : state) {
        renders = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kEdits; ++i)
            worker->UpdateRoi(roi, Rectangle(i));
        worker->run([] {}).waitForFinished();
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The coalesced re-render runs after the burst; it is counted, not timed.
        worker->run([] {}).waitForFinished();
        rendered = renders.load();

        plain +=
            worker
                ->run([worker, roi] {
                    tyx::ir::CPipeline& pipeline = DocumentModelWorkerProbe::pipeline(*worker);
                    const std::uint32_t index = worker->rois()->IndexOf(roi);
                    const auto begin = std::chrono::steady_clock::now();
                    for (int i = 0; i < kEdits; ++i) {
                        const QList<QPointF> points = Rectangle(i);
                        roi->points.clear();
                        for (const QPointF& p : points)
                            roi->points.push_back({p.x(), p.y()});
                        roi->UpdateBitmask();
                        pipeline.UpdateStats(index);
                    }
                    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
                })
                .result();
    }
    const double n = double(state.iterations());
    state.counters["ms_burst"] = ours / n * 1e3;
    state.counters["ms_plain"] = plain / n * 1e3;
    state.counters["ratio"] = ours / plain;
    state.counters["limit"] = 1.5;
    state.counters["renders"] = rendered;
}

} // namespace

BENCHMARK(RoiEditsBesidePlainCalls)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();

// A temporal plot of one ROI built by the document worker over a 1000-frame 640 x 512 UInt16 file,
// in frames per second, beside the pipeline's own load-reduce-measure loop over the same frames
// (load, reduce the image and the ROI, segmentation, statistics and isotherm of the ROI, frame
// information, next-frame search) run on the document's own pipeline and thread in the same run, each by its
// least time per pass (limit: the build runs at least 0.8 times the loop's frame rate). The build's extra
// cost is one posted command and one stored sample per frame.
#include "WorkerBench.h"

#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/test/Timing.h"
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include <benchmark/benchmark.h>

#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <limits>

// Reaches the document's pipeline, which only its worker thread touches.
class DocumentModelWorkerProbe {
public:
    static tyx::ir::CPipeline& pipeline(DocumentModelWorker& worker) { return worker.d->m_pipeline; }
};

namespace {

constexpr unsigned int kFrames = 1000;

tyx::reduce::SRoiPtr Rect() {
    tyx::reduce::SRoiPtr roi(new tyx::reduce::SRoi);
    roi->type = tyx::reduce::ROI_RECT;
    roi->points.push_back({100, 80});
    roi->points.push_back({420, 330});
    return roi;
}

// The loop a build stands for, on a pipeline of its own: every frame of the file, one ROI.
bool MeasureAll(tyx::ir::CPipeline& pipeline, unsigned int roi) {
    unsigned int frame = 0;
    bool outOfBounds = false;
    if (!pipeline.FirstFrame(-1, frame, outOfBounds, 0, kFrames - 1, 0xFFFFFFFFu, nullptr))
        return false;
    for (;;) {
        if (!pipeline.GetFrame(frame))
            return false;
        pipeline.ReduceImage();
        pipeline.ReduceRoi(roi);
        pipeline.UpdateSegmentation();
        pipeline.UpdateStats(roi);
        pipeline.UpdateIsotherm(roi);
        benchmark::DoNotOptimize(pipeline.reduceObjects()->GetFrameInfo(pipeline.preset(), false));
        if (!pipeline.NextFrame(frame, -1, frame, outOfBounds, 0, kFrames - 1, 0xFFFFFFFFu, nullptr))
            return true;
    }
}

void TemporalBuild(benchmark::State& state) {
    workerbench::CPlayingWorker playing(pipelinefixture::SMovie{640, 512, kFrames});
    if (!playing.ok()) {
        state.SkipWithError("the fixture movie could not be written");
        return;
    }
    DocumentModelWorker* worker = playing.worker;
    worker->Play(0);
    const tyx::reduce::SRoiPtr roi = Rect();
    // Added to the worker's list on its thread, as the ROI commands add them.
    worker->run([worker, roi] { worker->rois()->add(roi); }).waitForFinished();
    std::atomic<int> built{0};
    std::atomic<bool> succeeded{true};
    QObject::connect(
        worker, &DocumentModelWorker::temporalPlotBuilt, worker,
        [&](TemporalPlotDataPtr, bool success) {
            succeeded.store(succeeded.load() && success);
            built.fetch_add(1, std::memory_order_release);
        },
        Qt::DirectConnection);
    worker->run([] {}).waitForFinished();

    // The loop runs on the document's own pipeline and thread, so that both convert alike.
    const unsigned int index = worker->run([worker, roi] { return worker->rois()->IndexOf(roi); }).result();

    TemporalPlotDataPtr plot(new TemporalPlotData);
    plot->roi = roi;
    std::size_t samples = 0;
    double ours = std::numeric_limits<double>::infinity();
    double peer = ours;
    for (auto _ : state) {
        ours = std::min(ours, tyx::test::SecondsPerCall([&] {
                            const int before = built.load(std::memory_order_acquire);
                            worker->BuildTemporalPlot(plot);
                            while (built.load(std::memory_order_acquire) == before)
                                QThread::yieldCurrentThread();
                        }));
        peer = std::min(peer, worker
                                  ->run([worker, index] {
                                      bool measured = true;
                                      const double seconds = tyx::test::SecondsPerCall([&] {
                                          measured = MeasureAll(DocumentModelWorkerProbe::pipeline(*worker),
                                                                index) &&
                                                     measured;
                                      });
                                      return measured ? seconds : std::numeric_limits<double>::infinity();
                                  })
                                  .result());
        QMutexLocker lock(&plot->mutex);
        samples = std::size_t(plot->values.size());
    }
    if (!succeeded.load() || samples != kFrames || peer == std::numeric_limits<double>::infinity())
        state.SkipWithError("the build or the loop did not cover every frame");
    state.counters["fps_build"] = kFrames / ours;
    state.counters["fps_pipeline_loop"] = kFrames / peer;
    state.counters["ratio"] = peer / ours;
    state.counters["limit"] = 0.8;
}

} // namespace

BENCHMARK(TemporalBuild)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();

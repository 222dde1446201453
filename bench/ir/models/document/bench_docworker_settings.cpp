// A level-and-span change of the document worker (the body of SetLevelAndSpan: the manual range,
// the rescale with its render, the workspace refresh) on a 640 x 512 UInt16 movie beside one
// advancing frame tick on the same movie in the same run, each by its least time (limit: the
// rescale takes at most the tick's time, so dragging the level costs no more than a frame). Both
// run back to back on the worker's thread.
#include "WorkerBench.h"

#include "tyx/test/Timing.h"
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>

// Reaches the worker's tick and the body of the level-and-span command.
class DocumentModelWorkerProbe {
public:
    static void Tick(DocumentModelWorker& worker) { worker.doTick(true); }
    static void LevelAndSpan(DocumentModelWorker& worker, double min, double max) {
        worker.d->m_pipeline.SetLevelAndSpan(tyx::ir::LS_MANUAL, min, max);
        worker.ScaleUpdated();
        worker.SaveWorkspaceToReduceObject(worker.d->m_documentDirectory, true);
    }
};

namespace {

constexpr unsigned int kFrames = 16;

void LevelAndSpanBesideTick(benchmark::State& state) {
    workerbench::CPlayingWorker playing(pipelinefixture::SMovie{640, 512, kFrames});
    if (!playing.ok()) {
        state.SkipWithError("the fixture movie could not be written");
        return;
    }
    DocumentModelWorker* worker = playing.worker;

    double rescale = std::numeric_limits<double>::infinity();
    double tick = rescale;
    unsigned int step = 0;
    for (auto _ : state) {
        const auto times =
            worker
                ->run([worker, &step] {
                    // A drag moves the level a little with every change.
                    const double min = 30.0 + (++step % 8);
                    const double rescaled = tyx::test::SecondsPerCall(
                        [&] { DocumentModelWorkerProbe::LevelAndSpan(*worker, min, min + 40.0); });
                    const double ticked =
                        tyx::test::SecondsPerCall([worker] { DocumentModelWorkerProbe::Tick(*worker); });
                    return std::make_pair(rescaled, ticked);
                })
                .result();
        rescale = std::min(rescale, times.first);
        tick = std::min(tick, times.second);
    }
    state.counters["ms_level_and_span"] = rescale * 1e3;
    state.counters["ms_tick"] = tick * 1e3;
    state.counters["ratio"] = rescale / tick;
    state.counters["limit"] = 1.0;
}

} // namespace

BENCHMARK(LevelAndSpanBesideTick)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK_MAIN();

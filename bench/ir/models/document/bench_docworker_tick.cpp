// The document worker's advancing tick on a 640 x 512 UInt16 movie, in frames per second, beside
// the bare pipeline frame (read, reduce, the updates and the render into a bitmap) on the same
// movie in the same run, each by its least time per frame (limit: the tick takes at most 1.15
// times the bare frame's time). The ticks run back to back on the worker's thread, as a busy
// document runs them; the rate of ticks posted one at a time from another thread, which adds the
// thread hand-off of every tick, is printed beside them.
#include "WorkerBench.h"

#include "tyx/test/Timing.h"
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <limits>

// Reaches the worker's tick, which the GUI's timer requests one posted tick at a time.
class DocumentModelWorkerProbe {
public:
    static void Tick(DocumentModelWorker& worker) { worker.doTick(true); }
};

namespace {

constexpr unsigned int kFrames = 16;

void AdvancingTick(benchmark::State& state) {
    workerbench::CPlayingWorker playing(pipelinefixture::SMovie{640, 512, kFrames});
    if (!playing.ok()) {
        state.SkipWithError("the fixture movie could not be written");
        return;
    }
    DocumentModelWorker* worker = playing.worker;
    std::atomic<unsigned long long> ticks{0};
    QObject::connect(
        worker, &DocumentModelWorker::tickChanged, worker,
        [&ticks](qulonglong) { ticks.fetch_add(1, std::memory_order_release); }, Qt::DirectConnection);

    tyx::ir::CPipeline pipeline(nullptr, nullptr);
    const bool opened = pipeline.Open(tyx::CString(playing.movie.path()));
    tyx::SBitmap bitmap;
    tyx::InitBitmap(bitmap);
    bool first = true;
    unsigned int frame = 0;

    // Least times per frame: the loop's own cost, with the other work of a shared machine taken out.
    double ours = std::numeric_limits<double>::infinity();
    double posted = ours;
    double peer = ours;
    for (auto _ : state) {
        ours = std::min(ours, worker
                                  ->run([worker] {
                                      return tyx::test::SecondsPerCall(
                                          [worker] { DocumentModelWorkerProbe::Tick(*worker); });
                                  })
                                  .result());
        posted = std::min(posted, tyx::test::SecondsPerCall([&] {
                              const unsigned long long before = ticks.load(std::memory_order_acquire);
                              worker->QueueTick();
                              while (ticks.load(std::memory_order_acquire) == before)
                                  QThread::yieldCurrentThread();
                          }));
        peer = std::min(peer, tyx::test::SecondsPerCall([&] {
                            frame = (frame + 1) % kFrames;
                            benchmark::DoNotOptimize(
                                opened && pipelinefixture::RunFrame(pipeline, frame, first, bitmap));
                            first = false;
                        }));
    }
    tyx::DestroyBitmap(bitmap);
    state.counters["fps_worker_tick"] = 1.0 / ours;
    state.counters["fps_posted_tick"] = 1.0 / posted;
    state.counters["fps_bare_pipeline"] = 1.0 / peer;
    state.counters["ratio"] = ours / peer;
    state.counters["limit"] = 1.15;
}

} // namespace

BENCHMARK(AdvancingTick)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK_MAIN();

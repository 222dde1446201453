// The frame information of one frame with 40 entries, from the worker's push to the rows of the
// document's model (FrameInfoModel::Update with every value changed), beside one advancing tick
// of a 640 x 512 UInt16 movie on the same worker in the same run, each by its least time per
// call (limit: the frame information takes at most 0.02 of the tick).
#include "WorkerBench.h"

#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/test/Timing.h"
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/FrameInfoModel.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include <benchmark/benchmark.h>

#include <limits>
#include <memory>

// Reaches the worker's tick and its frame information push, which the tick calls per frame.
class DocumentModelWorkerProbe {
public:
    static void Tick(DocumentModelWorker& worker) { worker.doTick(true); }
    static void PushFrameInfoUpdate(DocumentModelWorker& worker) { worker.PushFrameInfoUpdate(); }
    static unsigned char preset(DocumentModelWorker& worker) { return worker.d->m_pipeline.preset(); }
};

namespace {

constexpr unsigned int kFrames = 16;
constexpr unsigned int kEntries = 40;

// The header entries of a frame; the two phases differ in every value, as a new frame's do.
tyx::reduce::CFrameInfoExtra Entries(int phase) {
    tyx::reduce::CFrameInfoExtra extra;
    for (unsigned int i = 0; i < kEntries; ++i) {
        tyx::reduce::CFrameInfoExtra::SEntry entry;
        entry.name.Format("Header field %u", i);
        entry.value.Format("%u.%d", 1000 + i, phase);
        entry.type = "float";
        entry.unit = "mK";
        extra.Set(entry);
    }
    return extra;
}

void FrameInfo(benchmark::State& state) {
    workerbench::CPlayingWorker playing(pipelinefixture::SMovie{640, 512, kFrames});
    if (!playing.ok()) {
        state.SkipWithError("the fixture movie could not be written");
        return;
    }
    DocumentModelWorker* worker = playing.worker;
    const tyx::reduce::CFrameInfoExtra phases[2] = {Entries(0), Entries(1)};
    // The model on the worker's thread, fed directly: the queued hand-off is the protocol's cost,
    // measured by its own benchmark.
    std::unique_ptr<FrameInfoModel> model;
    worker
        ->run([&] {
            model = std::make_unique<FrameInfoModel>();
            QObject::connect(worker, &DocumentModelWorker::updateFrameInfo, model.get(),
                             &FrameInfoModel::Update, Qt::DirectConnection);
        })
        .waitForFinished();
    unsigned long long frame = 0;
    const auto push = [&] {
        {
            tyx::reduce::CReduceObjectsWriteLock lock(*worker->reduceObjects());
            const auto info =
                worker->reduceObjects()->GetFrameInfo(DocumentModelWorkerProbe::preset(*worker), true);
            info->extra = phases[frame % 2];
            info->frameNumber = ++frame;
        }
        DocumentModelWorkerProbe::PushFrameInfoUpdate(*worker);
    };
    const auto tick = [worker] { DocumentModelWorkerProbe::Tick(*worker); };

    double ours = std::numeric_limits<double>::infinity();
    double peer = ours;
    for (auto _ : state) {
        const auto [a, b] =
            worker->run([&] { return tyx::test::LeastSecondsPerCall(push, tick, 1); }).result();
        ours = std::min(ours, a);
        peer = std::min(peer, b);
    }
    // The tick pushes the movie's own entries: the check follows a push of ours.
    const bool filled = worker
                            ->run([&] {
                                push();
                                return model->rowCount() == int(kEntries);
                            })
                            .result();
    worker->run([&] { model.reset(); }).waitForFinished();
    if (!filled) {
        state.SkipWithError("the model did not receive the entries");
        return;
    }
    state.counters["us_frame_info"] = ours * 1e6;
    state.counters["us_advancing_tick"] = peer * 1e6;
    state.counters["ratio"] = ours / peer;
    state.counters["limit"] = 0.02;
}

} // namespace

BENCHMARK(FrameInfo)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_MAIN();

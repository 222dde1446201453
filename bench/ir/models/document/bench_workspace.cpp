// One write of the workspace document of a worked state (a locked scale, manual level and span in
// two units, picture-in-picture fusion, a filter chain, ROIs) into its record, serialised and
// compared with the stored text, beside one render of the shown 640 x 512 UInt16 frame in the same
// run, each by its least time. Every pan and zoom step re-serialises, so the limit is a tenth of a
// render. Both run back to back on the worker's thread.
#include "WorkerBench.h"

#include "tyx/ir/ImageFilter.h"
#include "tyx/test/Timing.h"
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include <benchmark/benchmark.h>

#include <QRect>

#include <algorithm>
#include <limits>

// Reaches the worker's render and the writer as the image-view command runs it.
class DocumentModelWorkerProbe {
public:
    static bool Render(DocumentModelWorker& worker) { return worker.RenderFrame(); }
    static void PanAndWrite(DocumentModelWorker& worker, double panX) {
        worker.d->m_viewPan.setX(panX);
        worker.SaveWorkspaceToReduceObject(worker.d->m_documentDirectory, true);
    }
};

namespace {

constexpr unsigned int kFrames = 4;

void WorkState(DocumentModelWorker* worker) {
    worker
        ->run([worker] {
            tyx::reduce::CReduceObjectsWriteLock lock(*worker->reduceObjects());
            worker->reduceObjects()->GetSourceInfo(true)->visualImageAvailable = true;
        })
        .waitForFinished();
    worker->SetLockScale(true);
    worker->SetLevelAndSpan(tyx::ir::LS_MANUAL, 10.0, 40.0);
    worker->SetUnit(tyx::EUnit(5), tyx::eTempKelvin);
    worker->SetLevelAndSpan(tyx::ir::LS_MANUAL, 290.0, 310.0);
    worker->SetVbqFusionOptions(tyx::ir::VBQ_FUSION_PICTURE_IN_PICTURE, 0.5, 2.0);
    worker->SetVbqFusionPipWindow(QRect(120, 90, 400, 300));
    worker->AddFilter(tyx::ir::CreateImageFilterByName("Sliding Subtraction"));
    worker
        ->run([worker] {
            for (int i = 0; i < 8; ++i) {
                tyx::reduce::SRoiPtr roi(new tyx::reduce::SRoi);
                roi->name = "spot";
                roi->points.push_back({10.0 + 20 * i, 10});
                roi->points.push_back({30.0 + 20 * i, 200});
                worker->rois()->add(roi);
            }
        })
        .waitForFinished();
}

void WorkspaceWriteBesideRender(benchmark::State& state) {
    workerbench::CPlayingWorker playing(pipelinefixture::SMovie{640, 512, kFrames});
    if (!playing.ok()) {
        state.SkipWithError("the fixture movie could not be written");
        return;
    }
    DocumentModelWorker* worker = playing.worker;
    WorkState(worker);

    double write = std::numeric_limits<double>::infinity();
    double render = write;
    bool rendered = true;
    unsigned int step = 0;
    for (auto _ : state) {
        const auto times = worker
                               ->run([worker, &step, &rendered] {
                                   // A pan step moves the view a little each time: the text changes.
                                   const double panX = 0.5 * (++step % 16);
                                   const double wrote = tyx::test::SecondsPerCall(
                                       [&] { DocumentModelWorkerProbe::PanAndWrite(*worker, panX); });
                                   const double drew = tyx::test::SecondsPerCall([&] {
                                       rendered = DocumentModelWorkerProbe::Render(*worker) && rendered;
                                   });
                                   return std::make_pair(wrote, drew);
                               })
                               .result();
        write = std::min(write, times.first);
        render = std::min(render, times.second);
    }
    if (!rendered) {
        state.SkipWithError("the frame was not rendered");
        return;
    }
    state.counters["ms_workspace_write"] = write * 1e3;
    state.counters["ms_render"] = render * 1e3;
    state.counters["ratio"] = write / render;
    state.counters["limit"] = 0.1;
}

} // namespace

BENCHMARK(WorkspaceWriteBesideRender)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK_MAIN();

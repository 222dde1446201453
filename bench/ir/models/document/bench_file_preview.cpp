// A file preview of a one-frame 640 x 512 UInt16 movie beside the bare pipeline doing the same
// open, read, reduce and render into a QImage in the same run, each by its least time. The
// preview adds only its path routing, the workspace and unit look-ups: the limit is 1.2 times the
// bare pipeline.
#include "PipelineFixture.h"

#include "tyx/ir/Pipeline.h"
#include "tyx/test/Timing.h"
#include "tyxir/document/ImageBitmap.h"
#include "tyxir/root/PyrroxModel.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QString>

namespace {

bool BarePipeline(const std::string& path) {
    tyx::ir::CPipeline pipeline(nullptr, nullptr);
    if (!pipeline.Open(tyx::CString(path)) || !pipeline.GetFrame(0))
        return false;
    tyx::TArray<tyx::EUnit> units;
    pipeline.GetUnits(units);
    pipeline.setUnit(tyx::EUnit(5));
    pipeline.Reduce();
    pipeline.UpdateSegmentation();
    pipeline.UpdateStats();
    pipeline.UpdateScale();
    QImage image(pipeline.width(), pipeline.height(), QImage::Format_RGB888);
    tyx::SBitmap bitmap = BorrowRgbBitmap(image);
    return pipeline.RenderImage(bitmap);
}

void PreviewBesidePipeline(benchmark::State& state) {
    pipelinefixture::CTempMovie movie(pipelinefixture::SMovie{640, 512, 1});
    if (movie.path().empty()) {
        state.SkipWithError("the fixture movie could not be written");
        return;
    }
    const QString url = QString::fromStdString(movie.path());
    bool ok = true;
    double preview = 0.0, bare = 0.0;
    for (auto _ : state) {
        const auto times = tyx::test::LeastSecondsPerCall(
            [&] { ok = !PyrroxModel::generateFilePreview(url).isNull() && ok; },
            [&] { ok = BarePipeline(movie.path()) && ok; });
        preview = times.first;
        bare = times.second;
    }
    if (!ok) {
        state.SkipWithError("a preview or a bare render failed");
        return;
    }
    state.counters["ms_preview"] = preview * 1e3;
    state.counters["ms_pipeline"] = bare * 1e3;
    state.counters["ratio"] = preview / bare;
    state.counters["limit"] = 1.2;
}

} // namespace

BENCHMARK(PreviewBesidePipeline)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();

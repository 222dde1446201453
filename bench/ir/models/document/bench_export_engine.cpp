// The export job engine by least time, each beside a peer: a 200-frame FORMAT_TIFF_DATA_COUNTS
// movie export of 640 x 512 UInt16 frames beside the same frames brought through
// GetFrameForExport alone (the ratio is the cost of writing the pages), and the rendered loop
// over the same frames with every overlay (classification bands, appended time stamp, appended
// colour bar) beside it without overlays.
#include "WorkerBench.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include "tyx/test/TempDir.h"
#include "tyx/test/Timing.h"
#include "tyxir/export/ExportSettings.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <filesystem>

// Reaches the worker's frame preparation and rendered loop as the export command runs them.
class DocumentModelWorkerProbe {
public:
    static bool GetFrameForExport(DocumentModelWorker& w, const ExportSettings& s, unsigned int frame) {
        return w.GetFrameForExport(s, frame, -1);
    }
    static bool RenderedLoop(DocumentModelWorker& w, const ExportSettings& s) {
        QImage output, rendered;
        return w.ExportRenderedLoop(s, output, rendered, 1, 1,
                                    tyx::delegate<bool(unsigned int)>::FromLamda([&](unsigned int) {
                                        benchmark::DoNotOptimize(output.constBits());
                                        return true;
                                    }));
    }
};

namespace {

using Probe = DocumentModelWorkerProbe;
constexpr unsigned kFrames = 200;

// The overlay paints text: a GUI application (offscreen), made before the worker asks for one.
void GuiApplication() {
    static int argc = 1;
    static char name[] = "bench_export_engine";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

ExportSettings MovieSettings(const std::string& dir) {
    ExportSettings s;
    s.exportMode = ExportEnums::MODE_MOVIE;
    s.exportFormat = ExportEnums::FORMAT_TIFF_DATA_COUNTS;
    s.originalSize = true;
    s.outputDir = QString::fromStdString(dir);
    s.outputName = "movie";
    return s;
}

void TiffMovieBesideFrames(benchmark::State& state) {
    GuiApplication();
    workerbench::CPlayingWorker playing(pipelinefixture::SMovie{640, 512, kFrames});
    tyx::test::CTempDir dir("tyx_bench_export");
    if (!playing.ok() || !dir.valid()) {
        state.SkipWithError("the fixture movie or the output folder could not be made");
        return;
    }
    DocumentModelWorker* worker = playing.worker;
    worker->Play(0);
    worker->run([] {}).waitForFinished();
    const ExportSettings settings = MovieSettings(dir.path());
    bool ok = true;
    QObject::connect(
        worker, &DocumentModelWorker::exportDone, worker,
        [&ok](bool success, QString) { ok = ok && success; }, Qt::DirectConnection);
    double exportSeconds = 0, framesSeconds = 0;
    for (auto _ : state) {
        const auto times = tyx::test::LeastSecondsPerCall(
            [&] {
                worker->Export(settings);
                worker->run([] {}).waitForFinished();
            },
            [&] {
                worker
                    ->run([&] {
                        for (unsigned f = 0; f < kFrames; ++f)
                            Probe::GetFrameForExport(*worker, settings, f);
                    })
                    .waitForFinished();
            },
            3);
        exportSeconds = times.first;
        framesSeconds = times.second;
    }
    const std::string file = dir.file("movie.tif");
    if (!ok || !std::filesystem::exists(file) ||
        std::filesystem::file_size(file) < std::uintmax_t(kFrames) * 640 * 512 * 2) {
        state.SkipWithError("the movie export failed");
        return;
    }
    state.counters["ms_export"] = exportSeconds * 1e3;
    state.counters["ms_frames"] = framesSeconds * 1e3;
    state.counters["ratio"] = exportSeconds / framesSeconds;
}

void RenderedLoopWithOverlays(benchmark::State& state) {
    GuiApplication();
    workerbench::CPlayingWorker playing(pipelinefixture::SMovie{640, 512, kFrames});
    if (!playing.ok()) {
        state.SkipWithError("the fixture movie could not be made");
        return;
    }
    DocumentModelWorker* worker = playing.worker;
    worker->Play(0);
    worker->run([] {}).waitForFinished();
    ExportSettings plain = MovieSettings("/tmp");
    plain.exportFormat = ExportEnums::FORMAT_TIFF;
    plain.drawRoiSettings.rect = QRectF(0, 0, 640, 512);
    plain.drawRoiSettings.imageSize = QSize(640, 512);
    plain.drawRoiSettings.realSize = QSize(640, 512);
    ExportSettings overlays = plain;
    overlays.includeClassification = true;
    overlays.classification = "UNCLASSIFIED";
    overlays.includeTimestamp = true;
    overlays.timestampLocation = ExportEnums::TIMESTAMP_APPEND;
    overlays.includeColorBar = true;
    overlays.colorBarLocation = ExportEnums::COLORBAR_APPEND;
    overlays.drawRoiSettings.rect = QRectF(0, 20, 640, 512);
    bool ok = true;
    double with = 0, without = 0;
    for (auto _ : state) {
        const auto times = worker
                               ->run([&] {
                                   return tyx::test::LeastSecondsPerCall(
                                       [&] { ok = Probe::RenderedLoop(*worker, overlays) && ok; },
                                       [&] { ok = Probe::RenderedLoop(*worker, plain) && ok; }, 3);
                               })
                               .result();
        with = times.first;
        without = times.second;
    }
    if (!ok) {
        state.SkipWithError("a rendered loop failed");
        return;
    }
    state.counters["ms_overlays"] = with * 1e3;
    state.counters["ms_plain"] = without * 1e3;
    state.counters["ratio"] = with / without;
}

} // namespace

BENCHMARK(TiffMovieBesideFrames)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(RenderedLoopWithOverlays)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();

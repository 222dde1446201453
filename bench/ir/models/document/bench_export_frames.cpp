// The per-frame text export and the 16-bit scaling, each beside a plain peer, by least time:
// the CSV of a shown 1280 x 1024 temperature frame (Flt32) beside a bare snprintf("%e") loop over
// the same values into one buffer, and ScaleArray of the same frame to 16 bits beside a memcpy of
// its bytes.
#include "WorkerBench.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include "tyx/test/TempDir.h"
#include "tyx/test/Timing.h"
#include "tyxir/export/ExportSettings.h"
#include "tyxir/export/ScaleArray.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Reaches the worker's CSV writer and its pipeline as the export command runs them.
class DocumentModelWorkerProbe {
public:
    static bool Csv(DocumentModelWorker& worker, const ExportSettings& settings) {
        return worker.ExportFrameCsv(settings, -1);
    }
    static tyx::ir::CPipeline& pipeline(DocumentModelWorker& worker) { return worker.d->m_pipeline; }
};

namespace {

using Probe = DocumentModelWorkerProbe;

// A worker showing a 1280 x 1024 frame in degrees Celsius.
struct SShownTemperatures {
    SShownTemperatures() : playing(pipelinefixture::SMovie{1280, 1024, 2}) {
        if (!playing.ok())
            return;
        playing.worker->SetUnit(tyx::unitTemperatureFactory, tyx::eTempCelsius);
        playing.worker->JumpTo(0);
        playing.worker->run([] {}).waitForFinished();
    }
    workerbench::CPlayingWorker playing;
};

void CsvBesideSnprintf(benchmark::State& state) {
    SShownTemperatures shown;
    tyx::test::CTempDir dir("tyx_bench_csv");
    if (!shown.playing.ok() || !dir.valid()) {
        state.SkipWithError("the fixture movie or the output folder could not be made");
        return;
    }
    DocumentModelWorker* worker = shown.playing.worker;
    ExportSettings settings;
    settings.exportFormat = ExportEnums::FORMAT_CSV;
    settings.outputDir = QString::fromStdString(dir.path());
    settings.outputName = "frame";
    double csv = 0, peer = 0;
    bool ok = true;
    for (auto _ : state) {
        const auto times = worker
                               ->run([&] {
                                   tyx::ir::CPipeline& p = Probe::pipeline(*worker);
                                   const float* values = p.final().as<float>();
                                   const std::uint32_t count = p.numPixels();
                                   if (p.final().type != tyx::Flt32 || count != 1280u * 1024u) {
                                       ok = false;
                                       return std::make_pair(0.0, 0.0);
                                   }
                                   std::vector<char> buffer(std::size_t(count) * 16);
                                   return tyx::test::LeastSecondsPerCall(
                                       [&] { ok = Probe::Csv(*worker, settings) && ok; },
                                       [&] {
                                           char* out = buffer.data();
                                           for (std::uint32_t i = 0; i < count; ++i)
                                               out += std::snprintf(out, 16, "%e,", double(values[i]));
                                           benchmark::DoNotOptimize(buffer.data());
                                       },
                                       2);
                               })
                               .result();
        csv = times.first;
        peer = times.second;
    }
    if (!ok) {
        state.SkipWithError("the frame was not a 1280 x 1024 Flt32 frame or the CSV failed");
        return;
    }
    state.counters["ms_csv"] = csv * 1e3;
    state.counters["ms_snprintf"] = peer * 1e3;
    state.counters["ratio"] = csv / peer;
}

void ScaleBesideMemcpy(benchmark::State& state) {
    const std::size_t count = 1280 * 1024;
    std::vector<float> source(count);
    for (std::size_t i = 0; i < count; ++i)
        source[i] = 20.0f + 0.001f * float(i % 40000);
    std::vector<unsigned short> scaled(count);
    std::vector<float> copy(count);
    double scale = 0, peer = 0;
    for (auto _ : state) {
        const auto times = tyx::test::LeastSecondsPerCall(
            [&] {
                ScaleArray(scaled.data(), tyx::STypedData(source.data(), tyx::Flt32), unsigned(count),
                           100.0f);
                benchmark::DoNotOptimize(scaled.data());
            },
            [&] {
                std::memcpy(copy.data(), source.data(), count * sizeof(float));
                benchmark::DoNotOptimize(copy.data());
            });
        scale = times.first;
        peer = times.second;
    }
    state.counters["ms_scale"] = scale * 1e3;
    state.counters["ms_memcpy"] = peer * 1e3;
    state.counters["ratio"] = scale / peer;
    state.counters["limit"] = 2.0; // scaling may take at most twice a copy of the same frame
}

} // namespace

BENCHMARK(CsvBesideSnprintf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ScaleBesideMemcpy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();

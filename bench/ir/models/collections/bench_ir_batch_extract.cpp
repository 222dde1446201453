// The batch extraction of one 1000-frame 640 x 512 recorder movie from the stand-in movie service
// (the model's task: open through the imager-file factory, read every frame, write the Zdq movie,
// post the progress of each frame), beside reading the same frames through the client's movie
// file alone. Both read from the same service, so its own cost is in both. Counters: frames per
// second of each, "vs_read" the extraction's rate over the plain read's, "limit" the least that
// ratio may be: the extraction writes every frame it reads (655 MB a run) to the file system and
// checksums it, which is most of its time, while the plain read writes nothing.
#include "ServiceMovieHeader.h"
#include "ServiceProcess.h"

#include "tyx/test/TempDir.h"
#include "tyx/test/Timing.h"
#include "tyxir/collections/BatchExtractModel.h"
#include "tyxmat/MatInterface.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <cstdlib>
#include <vector>

namespace {

constexpr unsigned kWidth = 640, kHeight = 512, kFrames = 1000;
constexpr std::size_t kFrameBytes = std::size_t(kWidth) * kHeight * 2;
constexpr double kLimit = 0.03;

void BM_BatchExtractFromService(benchmark::State& state) {
    ::setenv("TYXMAT_SERVICE", MAT_SERVICE, 0);
    ::unsetenv("TYXMAT_ENABLE_EMULATOR");
    CServiceProcess service;
    if (!WriteServiceInformation(service.directory(), "12-run", kWidth, kHeight) ||
        !service.Start({"--info-dir", service.directory(), "--width", std::to_string(kWidth), "--height",
                        std::to_string(kHeight), "--frames", std::to_string(kFrames)})) {
        state.SkipWithError("no movie service");
        return;
    }
    ::setenv("TYXMAT_SOCKET_PATH", service.socketPath().c_str(), 1);
    tyx::test::CTempDir output("tyx-bench-batch");
    const QString target = QString::fromStdString(output.path()) + "/out.zdq";

    BatchExtractModel model;
    model.setOutputDir(QString::fromStdString(output.path()));
    BatchExtractEntry* entry = model.add("mat://12-run");
    entry->setOutFile("out.zdq");
    bool ok = true;
    auto extract = [&] {
        QFile::remove(target);
        model.start();
        QDeadlineTimer deadline(600000);
        while (model.extracting() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ok = ok && entry->status() == BatchExtractEntry::STATUS_SUCCEEDED;
    };
    std::vector<unsigned char> frame(kFrameBytes);
    auto read = [&] {
        auto file = tyx::mat::instance()->OpenFile("mat://12-run", tyx::FILE_READ | tyx::FILE_OPEN_EXISTING);
        for (unsigned f = 0; f < kFrames && file; ++f)
            ok = ok && file->ReadBytes(frame.data(), kFrameBytes);
        ok = ok && file;
        benchmark::DoNotOptimize(frame.data());
    };
    for (auto _ : state)
        extract();
    const auto [extraction, plain] = tyx::test::LeastSecondsPerCall(extract, read, 3);
    if (!ok) {
        state.SkipWithError("an extraction or a read failed");
        return;
    }
    state.counters["extract_fps"] = kFrames / extraction;
    state.counters["read_fps"] = kFrames / plain;
    state.counters["vs_read"] = plain / extraction;
    state.counters["limit"] = kLimit;
}

BENCHMARK(BM_BatchExtractFromService)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The batch download's conversion step (BatchDownloadModel::ConvertMovie: the checked copy, the
// read-back of the written file, the Zdq file removed) over a movie of 1000 frames of 640 x 512
// UInt16, in MB/s of the frames' samples, beside the imager-file library opening the same movie
// and writing each frame into a qfmov file directly, in the same run, as a ratio.
#include "BatchDownloadModel.h"

#include "tyx/FileSystem.h"
#include "tyx/bench/FileRates.h"
#include "tyx/file/QFMOVImagerFile.h"
#include "tyx/file/ZDQImagerFile.h"
#include "tyx/test/MovieFixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr unsigned kWidth = 640, kHeight = 512, kFrames = 1000;
constexpr std::size_t kPixelBytes = std::size_t(kWidth) * kHeight * 2;

using tyx::bench::MBps;
using tyx::bench::Path;

tyx::test::SMovieSpec Spec() {
    tyx::test::SMovieSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.frames = kFrames;
    spec.calibration = false;
    return spec;
}

bool WriteMovie(const std::string& path) {
    const auto spec = Spec();
    const auto header = tyx::test::MakeHeader(spec);
    tyx::file::CZDQImagerFile movie;
    auto objects = header;
    return movie.Create(tyx::fileSystem(), path.c_str(), objects, 0) &&
           tyx::test::WriteFrames(movie, header, spec) && movie.Close();
}

double BatchConvert(const std::string& zdq, const std::string& qfmov) {
    std::remove(qfmov.c_str());
    const std::atomic<bool> cancel{false};
    const auto start = std::chrono::steady_clock::now();
    // The Zdq file is kept so that the next round converts it again.
    if (!BatchDownloadModel::ConvertMovie(
            QByteArray(zdq.c_str()), QByteArray(qfmov.c_str()), QByteArray(), true, [](double) {}, cancel))
        return 0;
    return MBps(kFrames * kPixelBytes, start);
}

double DirectCopy(const std::string& zdq, const std::string& qfmov) {
    std::remove(qfmov.c_str());
    const auto start = std::chrono::steady_clock::now();
    tyx::file::CZDQImagerFile in;
    tyx::file::CQFMOVImagerFile out;
    if (!in.Open(tyx::fileSystem(), zdq.c_str(), 0) ||
        !out.Create(tyx::fileSystem(), qfmov.c_str(), in.reduceObjects(), 0))
        return 0;
    std::vector<std::uint8_t> frame(kPixelBytes);
    for (unsigned i = 0; i < in.nFrames(); ++i) {
        unsigned char preset = 0;
        tyx::reduce::CReduceObjectArray objects;
        if (!in.GetFrame(frame.data(), i, preset, objects) || !out.PutFrame(frame.data(), preset, objects))
            return 0;
    }
    if (!out.Close())
        return 0;
    return MBps(kFrames * kPixelBytes, start);
}

void BM_KdwBatchConvert(benchmark::State& state) {
    const std::string zdq = Path("bench_kdw_batch.zdq"), qfmov = Path("bench_kdw_batch.qfmov"),
                      direct = Path("bench_kdw_batch_direct.qfmov");
    if (!WriteMovie(zdq)) {
        state.SkipWithError("the movie could not be written");
        return;
    }
    double batch = 0, copy = 0;
    for (auto _ : state) {
        copy = std::max(copy, DirectCopy(zdq, direct));
        batch = std::max(batch, BatchConvert(zdq, qfmov));
    }
    for (const auto& p : {zdq, qfmov, direct})
        std::remove(p.c_str());
    if (!batch || !copy) {
        state.SkipWithError("the conversion or the direct copy failed");
        return;
    }
    state.counters["batch_MBps"] = batch;
    state.counters["direct_MBps"] = copy;
    state.counters["batch_vs_direct"] = batch / copy;
}

} // namespace

BENCHMARK(BM_KdwBatchConvert)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();

// Costs of the movie files, each beside a peer measured in the same run:
// - AVI writing of 640 × 512 frames against a plain sequential write of the same bytes in chunks
//   of the same size: "vs_write" is the AVI writer's time over the plain write's (1.0 = turning
//   the rows bottom-up into BGR and the indexes cost nothing beyond moving the bytes);
//   "vs_write_limit" is the most it may be.
// - RGBToYUV420p of a 1280 × 1024 picture against memcpy of its RGB bytes: "vs_memcpy" is the
//   conversion's time over the copy's.
#include "tyxir/export/internal/AviWriter.h"
#include "tyxir/export/internal/YuvConversion.h"

#include "tyx/File.h"
#include "tyx/test/TempDir.h"
#include "tyx/test/Timing.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

QImage Picture(QSize size) {
    QImage image(size, QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < 3 * size.width(); ++x)
            line[x] = static_cast<uchar>(x * 7 + y * 3);
    }
    return image;
}

void BM_AviBesideSequentialWrite(benchmark::State& state) {
    constexpr unsigned int kFrames = 32;
    const QSize size(640, 512);
    const QImage picture = Picture(size);
    tyx::test::CTempDir dir("tyx-bench-avi");
    const QString avi = QString::fromStdString(dir.file("movie.avi"));
    const std::string plain = dir.file("plain.bin");
    const std::vector<unsigned char> chunk(640 * 3 * 512 + 8, 0x5a);
    // Each call writes a new file where the previous call's was: truncating that one in place
    // would make the call wait for the disk to finish the writes the previous call's close set
    // off (the file system flushes a file rewritten from size 0 when it is closed), and which loop
    // ran just before, with how many such flushes, would decide the figures.
    std::error_code ignored;
    auto writeAvi = [&] {
        std::filesystem::remove(avi.toStdString(), ignored);
        CAviWriter writer;
        writer.Open(avi, 30.0f, size, kFrames);
        for (unsigned int f = 0; f < kFrames; ++f)
            writer.Frame(picture);
        benchmark::DoNotOptimize(writer.Finish());
    };
    auto writePlain = [&] {
        std::filesystem::remove(plain, ignored);
        tyx::CFile file;
        file.Open(plain.c_str(), 0x38);
        for (unsigned int f = 0; f < kFrames; ++f)
            file.WriteBytes(chunk.data(), chunk.size());
        file.Close();
    };
    for (auto _ : state)
        writeAvi();
    const auto [aviSeconds, plainSeconds] = tyx::test::LeastSecondsPerCall(writeAvi, writePlain);
    const double bytes = static_cast<double>(chunk.size()) * kFrames;
    state.counters["avi_MB_per_s"] = bytes / 1e6 / aviSeconds;
    state.counters["write_MB_per_s"] = bytes / 1e6 / plainSeconds;
    state.counters["vs_write"] = aviSeconds / plainSeconds;
    // At least 0.9 of the plain write's speed: at most 1 / 0.9 of its time.
    state.counters["vs_write_limit"] = 1.0 / 0.9;
}
BENCHMARK(BM_AviBesideSequentialWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_YuvBesideMemcpy(benchmark::State& state) {
    const QImage picture = Picture(QSize(1280, 1024));
    tyx::TArray<unsigned char> i420;
    std::vector<unsigned char> copy(static_cast<std::size_t>(picture.sizeInBytes()));
    auto convert = [&] {
        RGBToYUV420p(picture, i420);
        benchmark::DoNotOptimize(i420.data());
    };
    auto memcopy = [&] {
        std::memcpy(copy.data(), picture.constBits(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    };
    for (auto _ : state)
        convert();
    const auto [convertSeconds, copySeconds] = tyx::test::LeastSecondsPerCall(convert, memcopy);
    state.counters["yuv_ms"] = convertSeconds * 1e3;
    state.counters["memcpy_ms"] = copySeconds * 1e3;
    state.counters["vs_memcpy"] = convertSeconds / copySeconds;
}
BENCHMARK(BM_YuvBesideMemcpy)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

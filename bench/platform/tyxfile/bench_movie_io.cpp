// Sequential write and read of a Zdq movie of 1000 frames of 640 x 512 UInt16, in MB/s, beside the
// limit: the same bytes written and read as plain frame-sized chunks of one file on the same disk
// (what dd with a frame-sized block does).
#include "tyx/File.h"
#include "tyx/FileSystem.h"
#include "tyx/bench/FileRates.h"
#include "tyx/file/ZDQImagerFile.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr unsigned kWidth = 640, kHeight = 512, kFrames = 1000;
constexpr std::size_t kFrameBytes = kWidth * kHeight * 2;

using tyx::bench::MBps;
using tyx::bench::Path;

std::vector<std::uint16_t> Frame() {
    std::vector<std::uint16_t> f(kWidth * kHeight);
    for (std::size_t i = 0; i < f.size(); ++i)
        f[i] = static_cast<std::uint16_t>(i * 2654435761u >> 18);
    return f;
}

double WriteMovie(const std::string& path, const std::vector<std::uint16_t>& frame) {
    tyx::reduce::CReduceObjectArray objects;
    auto info = objects.GetSourceInfo(true);
    info->valid = true;
    info->dataType = tyx::UInt16;
    info->pixelType = tyx::pixelUInt16;
    info->imageWidth = info->frameWidth = kWidth;
    info->imageHeight = info->frameHeight = kHeight;
    info->presetInfo[0].available = true;
    auto frameInfo = objects.GetFrameInfo(0, true);
    const auto start = std::chrono::steady_clock::now();
    tyx::file::CZDQImagerFile movie;
    if (!movie.Create(tyx::fileSystem(), path.c_str(), objects, 0))
        return 0;
    for (unsigned f = 0; f < kFrames; ++f) {
        frameInfo->frameNumber = f;
        movie.PutFrame(frame.data(), 0, objects);
    }
    movie.Close();
    return MBps(kFrames * kFrameBytes, start);
}

double ReadMovie(const std::string& path) {
    std::vector<std::uint16_t> frame(kWidth * kHeight);
    const auto start = std::chrono::steady_clock::now();
    tyx::file::CZDQImagerFile movie;
    if (!movie.Open(tyx::fileSystem(), path.c_str(), 2) || movie.nFrames() != kFrames)
        return 0;
    for (unsigned f = 0; f < kFrames; ++f)
        movie.GetFrame(frame.data(), f);
    benchmark::DoNotOptimize(frame.data());
    return MBps(kFrames * kFrameBytes, start);
}

double WritePlain(const std::string& path, const std::vector<std::uint16_t>& frame) {
    const auto start = std::chrono::steady_clock::now();
    auto file = tyx::fileSystem()->OpenFile(path.c_str(), tyx::FILE_CREATE | tyx::FILE_WRITE);
    if (!file)
        return 0;
    for (unsigned f = 0; f < kFrames; ++f)
        file->WriteBytes(frame.data(), kFrameBytes);
    file->Close();
    return MBps(kFrames * kFrameBytes, start);
}

double ReadPlain(const std::string& path) {
    std::vector<std::uint16_t> frame(kWidth * kHeight);
    const auto start = std::chrono::steady_clock::now();
    auto file = tyx::fileSystem()->OpenFile(path.c_str(), tyx::FILE_READ | tyx::FILE_OPEN_EXISTING);
    if (!file)
        return 0;
    for (unsigned f = 0; f < kFrames; ++f)
        file->ReadBytes(frame.data(), kFrameBytes);
    benchmark::DoNotOptimize(frame.data());
    return MBps(kFrames * kFrameBytes, start);
}

void BM_ZdqSequential(benchmark::State& state) {
    const auto frame = Frame();
    const std::string movie = Path("bench_movie.zdq"), plain = Path("bench_movie.plain");
    double write = 0, read = 0, writeLimit = 0, readLimit = 0;
    for (auto _ : state) {
        // Alternate the two so that neither profits from the other's warm cache.
        writeLimit = std::max(writeLimit, WritePlain(plain, frame));
        write = std::max(write, WriteMovie(movie, frame));
        readLimit = std::max(readLimit, ReadPlain(plain));
        read = std::max(read, ReadMovie(movie));
    }
    std::remove(movie.c_str());
    std::remove(plain.c_str());
    if (!write || !read || !writeLimit || !readLimit) {
        state.SkipWithError("a file could not be written or read");
        return;
    }
    state.counters["write_MBps"] = write;
    state.counters["write_limit_MBps"] = writeLimit;
    state.counters["write_vs_limit"] = write / writeLimit;
    state.counters["read_MBps"] = read;
    state.counters["read_limit_MBps"] = readLimit;
    state.counters["read_vs_limit"] = read / readLimit;
}
BENCHMARK(BM_ZdqSequential)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();

// Costs of the package file system, each beside a peer measured in the same run:
// - Create of a package holding a 256 MiB movie against a plain tyx::IFileSystem::Copy of that
//   movie, each the least of calls that alternate with the other's: "vs_copy" is the time of
//   Create over the time of the copy (1.0 = scrambling and the directory cost nothing beyond
//   moving the bytes); "vs_copy_limit" is the most it may be.
// - Open of that package against Open of a package holding a 1 MiB movie: "vs_1MiB" is the time
//   of the first over the time of the second; near 1.0 since opening reads the header, the
//   directory and 4096 bytes per packed file whatever the size of the movie.
#include "tyxir/export/QMTFileSystem.h"

#include "tyx/FileSystem.h"
#include "tyx/test/TempDir.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr std::size_t kMiB = 1 << 20;

void WriteMovie(const std::string& path, std::size_t mebibytes) {
    std::vector<char> block(kMiB);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>(i * 131 + (i >> 11));
    std::ofstream out(path, std::ios::binary);
    for (std::size_t m = 0; m < mebibytes; ++m)
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

template <class F> double Seconds(F&& f, int runs) {
    f();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        f();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / runs;
}

bool CreatePackage(const std::string& package, const std::string& movie) {
    tyx::TArray<tyx::CString> files;
    files.push_back(movie.c_str());
    static const unsigned char workspace[] = "<workspace/>";
    return CQMTFileSystem::Create(package.c_str(), files, "movie.zdq", workspace, sizeof workspace, {});
}

void BM_CreateBesideCopy(benchmark::State& state) {
    tyx::test::CTempDir dir("tyx-bench-qmt");
    const std::string movie = dir.file("movie.zdq");
    const std::string package = dir.file("out.qmt");
    const std::string copied = dir.file("copy.zdq");
    WriteMovie(movie, 256);
    // Each call writes a new file where the previous call's was: a file rewritten from size 0 is
    // flushed to the disk when it is closed, so overwriting in place would make a call wait for
    // the writes of the call before it, and which loop ran before would decide the figures.
    std::error_code ignored;
    auto create = [&] {
        std::filesystem::remove(package, ignored);
        benchmark::DoNotOptimize(CreatePackage(package, movie));
    };
    auto copy = [&] {
        std::filesystem::remove(copied, ignored);
        benchmark::DoNotOptimize(tyx::fileSystem()->Copy(movie.c_str(), copied.c_str(), true));
    };
    for (auto _ : state)
        create();
    // Calls alternate between the two, so that a busy stretch of the machine meets both; the
    // least of each is its own cost.
    const auto [createSeconds, copySeconds] = tyx::test::LeastSecondsPerCall(create, copy, 8);
    state.counters["create_MiB_per_s"] = 256.0 / createSeconds;
    state.counters["copy_MiB_per_s"] = 256.0 / copySeconds;
    state.counters["vs_copy"] = createSeconds / copySeconds;
    state.counters["vs_copy_limit"] = 1.5;
}
BENCHMARK(BM_CreateBesideCopy)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenBeside1MiB(benchmark::State& state) {
    tyx::test::CTempDir dir("tyx-bench-qmt");
    WriteMovie(dir.file("large.zdq"), 256);
    WriteMovie(dir.file("small.zdq"), 1);
    CreatePackage(dir.file("large.qmt"), dir.file("large.zdq"));
    CreatePackage(dir.file("small.qmt"), dir.file("small.zdq"));
    auto open = [](const std::string& path) {
        CQMTFileSystem fs;
        benchmark::DoNotOptimize(fs.Open(tyx::fileSystem(), path.c_str()));
    };
    for (auto _ : state)
        open(dir.file("large.qmt"));
    const double large = Seconds([&] { open(dir.file("large.qmt")); }, 2000);
    const double small = Seconds([&] { open(dir.file("small.qmt")); }, 2000);
    state.counters["open_256MiB_us"] = large * 1e6;
    state.counters["open_1MiB_us"] = small * 1e6;
    state.counters["vs_1MiB"] = large / small;
}
BENCHMARK(BM_OpenBeside1MiB)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

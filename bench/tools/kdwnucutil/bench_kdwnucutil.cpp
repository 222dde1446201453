// "ClearBadPixels" of a 640 x 512 camera NUC file whose every pixel is flagged (the file loaded,
// every word decoded and encoded again, the file saved), in MB/s of the file, beside a plain read
// and write of the same file through the C library's streams on the same disk in the same run, as
// a ratio. The table passes once through memory; a per-word read or write of the file, or a
// per-word search, would fall far behind the copy.
#include "kdw/kdwNUC.h"
#include "kdwnucutil/KdwNucUtil.h"
#include "tyx/bench/FileRates.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using tyx::bench::MBps;
using tyx::bench::Path;

constexpr std::uint16_t kWidth = 640;
constexpr std::uint16_t kHeight = 512;

std::size_t FileSize(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<std::size_t>(info.st_size) : 0;
}

bool WriteInput(const std::string& path) {
    kdwSNUCInfo info;
    kdwDefaultNUCInfo(&info);
    std::vector<std::uint32_t> words(std::size_t{kWidth} * kHeight);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] =
            kdwEncodeNUC(static_cast<std::int16_t>(i % 8000 - 4000), static_cast<std::uint8_t>(1 + i % 3),
                         1.0f + static_cast<float>(i % 500) / 1000.0f);
    return kdwSaveNUCFile(path.c_str(), &info, words.data()) == 0;
}

double Clear(const std::string& in, const std::string& out, std::size_t bytes) {
    std::string args[] = {"kdwnucutil", "ClearBadPixels", in, out};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data()};
    const auto start = std::chrono::steady_clock::now();
    if (kdwnucutil::Main(4, argv) != 0)
        return 0;
    return MBps(bytes, start);
}

double PlainCopy(const std::string& from, const std::string& to, std::size_t bytes) {
    std::vector<char> buffer(bytes);
    const auto start = std::chrono::steady_clock::now();
    FILE* in = std::fopen(from.c_str(), "rb");
    if (!in)
        return 0;
    const bool read = std::fread(buffer.data(), 1, bytes, in) == bytes;
    std::fclose(in);
    FILE* out = read ? std::fopen(to.c_str(), "wb") : nullptr;
    if (!out)
        return 0;
    const bool written = std::fwrite(buffer.data(), 1, bytes, out) == bytes;
    if (std::fclose(out) != 0 || !written)
        return 0;
    return MBps(bytes, start);
}

void BM_KdwNucUtilClearBadPixels(benchmark::State& state) {
    const std::string in = Path("bench_kdwnucutil_in.nuc"), out = Path("bench_kdwnucutil_out.nuc"),
                      plain = Path("bench_kdwnucutil.plain");
    if (!WriteInput(in)) {
        state.SkipWithError("the input could not be written");
        return;
    }
    const std::size_t bytes = FileSize(in);
    double clear = 0, copy = 0;
    for (auto _ : state) {
        copy = std::max(copy, PlainCopy(in, plain, bytes));
        clear = std::max(clear, Clear(in, out, bytes));
    }
    for (const auto& p : {in, out, plain})
        std::remove(p.c_str());
    if (!clear || !copy) {
        state.SkipWithError("the action or the copy failed");
        return;
    }
    state.counters["clear_MBps"] = clear;
    state.counters["copy_MBps"] = copy;
    state.counters["clear_vs_copy"] = clear / copy;
}

} // namespace

BENCHMARK(BM_KdwNucUtilClearBadPixels)->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();

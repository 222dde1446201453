// Load of a 100,000-entry bad-pixel list file beside reading the same bytes with fread into one
// buffer, on the same thread: what the list's checks, decoding and storage cost on top of the
// read itself. The peer reuses its buffer while every Load frees the list's storage and takes it
// anew, first touches of fresh memory included. Reports fread_us, load_us and ratio (load / fread).
#include "tyx/cam/kdw/BadPixelList.h"

#include "tyx/test/TempDir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr unsigned kEntries = 100000;

double FreadMicroseconds(const std::string& path, std::size_t size) {
    constexpr int kRounds = 200;
    std::vector<unsigned char> buffer(size);
    const auto start = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, size, file));
        std::fclose(file);
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kRounds;
}

void BM_Load(benchmark::State& state) {
    tyx::test::CTempDir dir("bench-kdwbpl");
    const std::string path = dir.file("list.bpl");
    // The file's bytes are put together here: a list built with Add would search itself 100,000
    // times before the run starts.
    std::vector<unsigned char> bytes = {'K', 'D', 'W', 'B', 'P', 'L', 'S', 'T', 0, 0, 0x80, 0x02, 0x00, 0x02};
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<unsigned char>(kEntries >> shift));
    for (unsigned i = 0; i < kEntries; ++i)
        for (unsigned value : {i % 640, i / 640}) {
            bytes.push_back(static_cast<unsigned char>(value));
            bytes.push_back(static_cast<unsigned char>(value >> 8));
        }
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0) {
        state.SkipWithError("the list file could not be written");
        return;
    }
    const tyx::CString name(path.c_str());
    const double direct = FreadMicroseconds(path, bytes.size());

    tyx::cam::kdw::CBadPixelList loaded;
    std::int64_t loads = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(loaded.Load(name));
        ++loads;
    }
    const double load = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / loads;
    if (loaded.GetCount() != kEntries)
        state.SkipWithError("the list did not load whole");
    state.counters["fread_us"] = direct;
    state.counters["load_us"] = load;
    state.counters["ratio"] = load / direct;
}

BENCHMARK(BM_Load)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

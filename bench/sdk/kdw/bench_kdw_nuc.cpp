// The NUC table readers on a 640 x 512 table beside a plain fread of the same bytes from the same
// file (both warm in the page cache): kdwLoadNUCFile (header, allocation, one read), and
// kdwReadNUCFileTable of the whole window, of the whole window rotated by 180 degrees, and of a
// 320 x 256 sub-window (bands of rows). Reports nuc_us, fread_us and ratio (nuc / fread), least
// times per call, and for the sub-window the limit of that ratio.
#include "kdw/kdwNUC.h"
#include "tyx/test/TempDir.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr std::uint16_t kWidth = 640, kHeight = 512;

struct SFixture {
    tyx::test::CTempDir dir{"kdw-nuc-bench"};
    std::string path = dir.file("bench.nuc");
    long tableStart = 0;
    SFixture() {
        kdwSNUCInfo info;
        kdwDefaultNUCInfo(&info);
        std::vector<std::uint32_t> table(std::size_t{kWidth} * kHeight);
        for (std::size_t k = 0; k < table.size(); ++k)
            table[k] = static_cast<std::uint32_t>(k * 2654435761u);
        kdwSaveNUCFile(path.c_str(), &info, table.data());
        FILE* f = std::fopen(path.c_str(), "rb");
        std::fseek(f, 0, SEEK_END);
        tableStart = std::ftell(f) - static_cast<long>(table.size() * 4);
        std::fclose(f);
    }
};

SFixture& Fixture() {
    static SFixture fixture;
    return fixture;
}

// Opens the file, skips the header and reads the table's bytes into a buffer.
void PlainRead(std::uint32_t* table) {
    FILE* f = std::fopen(Fixture().path.c_str(), "rb");
    std::fseek(f, Fixture().tableStart, SEEK_SET);
    benchmark::DoNotOptimize(std::fread(table, 4, std::size_t{kWidth} * kHeight, f));
    std::fclose(f);
}

template <class F> void Compare(benchmark::State& state, F&& nuc) {
    std::vector<std::uint32_t> buffer(std::size_t{kWidth} * kHeight);
    auto plain = [&] {
        PlainRead(buffer.data());
        benchmark::ClobberMemory();
    };
    for (auto _ : state)
        nuc();
    // Rounds alternate between the two, so that a busy stretch of the machine meets both.
    double ours = std::numeric_limits<double>::infinity();
    double base = ours;
    for (int round = 0; round < 5; ++round) {
        ours = std::min(ours, tyx::test::SecondsPerCall(nuc));
        base = std::min(base, tyx::test::SecondsPerCall(plain));
    }
    state.counters["nuc_us"] = ours * 1e6;
    state.counters["fread_us"] = base * 1e6;
    state.counters["ratio"] = ours / base;
}

void BM_LoadNUCFile(benchmark::State& state) {
    Compare(state, [] {
        kdwSNUCInfo info;
        std::uint32_t* table = nullptr;
        benchmark::DoNotOptimize(kdwLoadNUCFile(Fixture().path.c_str(), &info, &table));
        std::free(table);
    });
}

void BM_ReadNUCFileTable(benchmark::State& state) {
    const bool rotated = state.range(0) != 0;
    const auto width = static_cast<std::uint16_t>(state.range(1)),
               height = static_cast<std::uint16_t>(state.range(2));
    std::vector<std::uint32_t> table(std::size_t{kWidth} * kHeight);
    Compare(state, [&] {
        benchmark::DoNotOptimize(kdwReadNUCFileTable(Fixture().path.c_str(), table.data(), 0, 0, width,
                                                     height, rotated, rotated, kWidth, kHeight, nullptr));
        benchmark::ClobberMemory();
    });
    // A sub-window takes at most twice the plain read of the whole table.
    if (width != kWidth || height != kHeight)
        state.counters["limit"] = 2;
}

BENCHMARK(BM_LoadNUCFile);
// Arguments: rotated, width, height.
BENCHMARK(BM_ReadNUCFileTable)->Args({0, kWidth, kHeight})->Args({1, kWidth, kHeight})->Args({0, 320, 256});

} // namespace

BENCHMARK_MAIN();

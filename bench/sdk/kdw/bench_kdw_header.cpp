// Decoding the image-line header of a frame (kdwDecodeHeader) beside a plain copy of the same 126
// bytes, the least the decoder has to do. Reports decode_ns, memcpy_ns and ratio (decode / copy),
// least times per header.
#include "kdw/kdwHeader.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kHeadersPerRound = 64;
constexpr std::size_t kHeaderBytes = 126;
// Frames of a 320-pixel line of 16-bit pixels, one after the other, so that each header lies in a
// line of its own as it does in a frame queue.
constexpr std::size_t kLineBytes = 640;

void BM_DecodeHeader(benchmark::State& state) {
    std::vector<std::uint8_t> lines(kLineBytes * kHeadersPerRound);
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] = static_cast<std::uint8_t>(i * 131 + 7);
    std::vector<kdwSHeader> decoded(kHeadersPerRound);
    std::vector<std::uint8_t> copies(kHeaderBytes * kHeadersPerRound);

    auto decode = [&] {
        for (int i = 0; i < kHeadersPerRound; ++i)
            benchmark::DoNotOptimize(kdwDecodeHeader(&decoded[i], lines.data() + i * kLineBytes));
        benchmark::ClobberMemory();
    };
    auto copy = [&] {
        for (int i = 0; i < kHeadersPerRound; ++i) {
            std::memcpy(copies.data() + i * kHeaderBytes, lines.data() + i * kLineBytes, kHeaderBytes);
            benchmark::DoNotOptimize(copies.data());
        }
        benchmark::ClobberMemory();
    };
    for (auto _ : state)
        decode();
    const auto [ours, plain] = tyx::test::LeastSecondsPerCall(decode, copy);
    state.counters["decode_ns"] = ours * 1e9 / kHeadersPerRound;
    state.counters["memcpy_ns"] = plain * 1e9 / kHeadersPerRound;
    state.counters["ratio"] = ours / plain;
}

BENCHMARK(BM_DecodeHeader);

} // namespace

BENCHMARK_MAIN();

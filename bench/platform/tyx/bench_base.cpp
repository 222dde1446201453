// Costs of the core library's base that lie on per-frame or per-value paths, each beside a peer
// measured in the same run:
// - TypedMin over a 640 x 512 frame of UInt16 samples (the recorder's per-frame statistics)
//   against a plain std::min loop over the same arrays: "vs_plain" is the typed rate over the
//   plain rate (1.0 = the type dispatch costs nothing).
// - strprintf of a formatted value line, which switches the thread to the "C" locale for every
//   call, against snprintf into a stack buffer: "vs_snprintf" is the strprintf rate over the
//   snprintf rate.
#include "tyx/String.h"
#include "tyx/TypedBuffer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr std::uint32_t kPixels = 640 * 512;

std::vector<std::uint16_t> Frame(std::uint32_t seed) {
    std::vector<std::uint16_t> f(kPixels);
    for (std::uint32_t i = 0; i < kPixels; ++i)
        f[i] = static_cast<std::uint16_t>((i * 2654435761u + seed) >> 16);
    return f;
}

template <class F> double RatePerSecond(F&& f, int runs) {
    for (int i = 0; i < runs / 10 + 1; ++i)
        f();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        f();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return runs / elapsed.count();
}

void PlainMin(std::vector<std::uint16_t>& dst, const std::vector<std::uint16_t>& src) {
    for (std::uint32_t i = 0; i < kPixels; ++i)
        dst[i] = std::min(dst[i], src[i]);
    benchmark::ClobberMemory();
}

void BM_TypedMinUInt16(benchmark::State& state) {
    std::vector<std::uint16_t> dst = Frame(1);
    const std::vector<std::uint16_t> src = Frame(2);
    const tyx::STypedData d(dst.data(), tyx::UInt16);
    const tyx::STypedData s(const_cast<std::uint16_t*>(src.data()), tyx::UInt16);
    for (auto _ : state) {
        tyx::TypedMin(d, s, kPixels);
        benchmark::ClobberMemory();
    }
    const double typed = RatePerSecond(
        [&] {
            tyx::TypedMin(d, s, kPixels);
            benchmark::ClobberMemory();
        },
        300);
    const double plain = RatePerSecond([&] { PlainMin(dst, src); }, 300);
    state.counters["frames_per_s"] = typed;
    state.counters["vs_plain"] = typed / plain;
}
BENCHMARK(BM_TypedMinUInt16)->Unit(benchmark::kMicrosecond);

void BM_StrPrintf(benchmark::State& state) {
    double value = 0.125;
    for (auto _ : state) {
        tyx::CString s = tyx::strprintf("value=%0.14g unit=%s index=%d", value, "K", 42);
        benchmark::DoNotOptimize(s.c_str());
    }
    const double ours = RatePerSecond(
        [&] {
            tyx::CString s = tyx::strprintf("value=%0.14g unit=%s index=%d", value, "K", 42);
            benchmark::DoNotOptimize(s.c_str());
        },
        200000);
    const double peer = RatePerSecond(
        [&] {
            char buf[64];
            std::snprintf(buf, sizeof buf, "value=%0.14g unit=%s index=%d", value, "K", 42);
            benchmark::DoNotOptimize(buf);
        },
        200000);
    state.counters["vs_snprintf"] = ours / peer;
}
BENCHMARK(BM_StrPrintf);

} // namespace

BENCHMARK_MAIN();

// Frames per second of CPatternGenerator::Generate for UInt16 frames of 640 × 512 and
// 1280 × 1024 samples, with the unit-test pattern that the emulated cameras draw and with a
// raster ramp under moving discs. The limits beside them are a plain memset and a
// plain memcpy of the same bytes: "fps" of Generate over "fps" of memset tells how close drawing
// comes to only touching the memory once.
#include "tyx/cam/PatternGenerator.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using tyx::cam::CPatternGenerator;

std::size_t FrameBytes(const benchmark::State& state) {
    return std::size_t(state.range(0)) * std::size_t(state.range(1)) * sizeof(std::uint16_t);
}

void SetRate(benchmark::State& state) {
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(FrameBytes(state)));
}

void Generate(benchmark::State& state, std::uint8_t code) {
    CPatternGenerator generator;
    generator.setWidth(std::uint32_t(state.range(0)));
    generator.setHeight(std::uint32_t(state.range(1)));
    generator.setPatternType(code);
    generator.setPatternMoving(true);
    generator.setDataType(tyx::UInt16);
    generator.setMinValue(0);
    generator.setMaxValue(16383);
    generator.Init();
    std::vector<std::uint16_t> frame(FrameBytes(state) / sizeof(std::uint16_t));
    for (auto _ : state) {
        generator.Generate(frame.data());
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    generator.Fini();
    SetRate(state);
}

// The pattern of the emulated cameras.
void BM_GenerateUnitTestPattern(benchmark::State& state) {
    Generate(state, CPatternGenerator::kUnitTestPattern);
}

// A raster ramp under moving discs (37 of them at 640 × 512, 40 at 1280 × 1024).
void BM_GenerateRasterWithDiscs(benchmark::State& state) {
    Generate(state, 0x14);
}

void BM_Memset(benchmark::State& state) {
    std::vector<unsigned char> frame(FrameBytes(state));
    int value = 0;
    for (auto _ : state) {
        std::memset(frame.data(), ++value & 0xFF, frame.size());
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    SetRate(state);
}

void BM_Memcpy(benchmark::State& state) {
    std::vector<unsigned char> source(FrameBytes(state), 0x5A);
    std::vector<unsigned char> frame(FrameBytes(state));
    for (auto _ : state) {
        std::memcpy(frame.data(), source.data(), frame.size());
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    SetRate(state);
}

BENCHMARK(BM_GenerateUnitTestPattern)->ArgNames({"width", "height"})->Args({640, 512})->Args({1280, 1024});
BENCHMARK(BM_GenerateRasterWithDiscs)->ArgNames({"width", "height"})->Args({640, 512})->Args({1280, 1024});
BENCHMARK(BM_Memset)->ArgNames({"width", "height"})->Args({640, 512})->Args({1280, 1024});
BENCHMARK(BM_Memcpy)->ArgNames({"width", "height"})->Args({640, 512})->Args({1280, 1024});

} // namespace

BENCHMARK_MAIN();

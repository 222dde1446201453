// One 640 × 513 frame of the emulated Kdw camera for each scene of "/Pattern" (0 the moving test
// pattern, 1 and 2 the blackbody targets, 3 one blackbody over the whole image): the scene's
// counts, its pixels and the image-line header copied into line 0, as the acquisition thread makes
// them, beside a memset of the same buffer on the same thread. Reports frame_us, memset_us and
// ratio (frame / memset) for each scene, each the fastest of ten passes of 200 frames.
#include "EmulatorFrames.h"

#include "tyx/cam/PatternGenerator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace tyx::cam;

constexpr std::uint16_t kWidth = 640;
constexpr std::uint16_t kHeight = 513; // 512 image lines below the header line
constexpr int kFrames = 200;

void BM_EmulatedFrame(benchmark::State& state) {
    const auto pattern = static_cast<std::int32_t>(state.range(0));
    std::vector<std::uint16_t> frame(std::size_t{kWidth} * kHeight, 0);
    CPatternGenerator generator;
    generator.setWidth(kWidth);
    generator.setHeight(kHeight - 1u);
    generator.setPatternType(CPatternGenerator::kUnitTestPattern);
    generator.setPatternMoving(true);
    generator.setDataType(tyx::UInt16);
    generator.setMinValue(0);
    generator.setMaxValue(kEmuFullScale);
    generator.Init();
    std::uint8_t header[kEmuHeaderBytes];
    InitEmuHeader(header);
    SEmuHeaderFields fields;
    fields.integrationWidth = 12500;
    fields.frameWidth = 208333;
    fields.digitalGain = 0.998291f;
    fields.digitalOffset = 63;
    const float chamber = 31.5f;

    // The fastest pass of each over the iterations: on a shared machine a slower one was preempted.
    double frameUs = 1e300, memsetUs = 1e300;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            ++fields.frameCounter;
            fields.time = tyx::CDateTime::NewNow();
            if (pattern == 0) {
                generator.Generate(frame.data() + kWidth);
            } else {
                const SSceneCounts counts = SceneCounts(2.0, 30.0f, 90.0f, &chamber);
                DrawScene(frame.data(), kWidth, kHeight, pattern, counts, fields.digitalGain,
                          fields.digitalOffset);
            }
            FillEmuHeader(header, fields);
            std::memcpy(frame.data(), header, sizeof header);
            benchmark::DoNotOptimize(frame.data());
            benchmark::ClobberMemory();
        }
        frameUs = std::min(frameUs,
                           std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kFrames);
        start = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            std::memset(frame.data(), i & 0xFF, frame.size() * sizeof frame[0]);
            benchmark::DoNotOptimize(frame.data());
            benchmark::ClobberMemory();
        }
        memsetUs = std::min(
            memsetUs, std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kFrames);
    }
    generator.Fini();
    state.counters["frame_us"] = frameUs;
    state.counters["memset_us"] = memsetUs;
    state.counters["ratio"] = memsetUs > 0 ? frameUs / memsetUs : 0;
}

} // namespace

BENCHMARK(BM_EmulatedFrame)
    ->ArgName("pattern")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

BENCHMARK_MAIN();

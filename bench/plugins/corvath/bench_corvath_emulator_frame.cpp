// Making one 1024 x 770 frame of the emulated Quelm camera with packing 4 (four 1024 x 192
// pattern sub-images, the header block with its counter), beside the pattern generator filling
// the same pixels alone, as a ratio (vs_generator: the generator's time over ours; 1 means the
// layout costs nothing beyond the pixels).
#include "CorvathResources.h"
#include "QuelmFrame.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <tuple>
#include <vector>

namespace {

void BM_QuelmFramePacking4(benchmark::State& state) {
    const tyx::cam::SQuelmLayout layout = tyx::cam::QuelmLayout(1024, 770, 2);
    std::vector<unsigned char> header(tyx::cam::kQuelmHeaderSize, 0);
    std::vector<unsigned char> ours(layout.frameBytes, 0);
    std::vector<unsigned char> plain(layout.frameBytes, 0);
    tyx::cam::CQuelmFrameMaker maker;
    if (!maker.Init(layout, header.data())) {
        state.SkipWithError("the layout is not usable");
        return;
    }
    tyx::cam::CPatternGenerator generator;
    generator.setWidth(layout.width);
    generator.setHeight(layout.rows);
    generator.setPatternType(tyx::cam::CPatternGenerator::kUnitTestPattern);
    generator.setPatternMoving(true);
    generator.setDataType(tyx::UInt16);
    generator.setMinValue(0.0);
    generator.setMaxValue(65535.0);
    generator.Init();
    const std::size_t subImage = std::size_t(layout.width) * layout.rows * 2;
    auto frame = [&] {
        maker.MakeFrame(ours.data());
        benchmark::ClobberMemory();
    };
    auto pixels = [&] {
        for (std::uint32_t i = 0; i < layout.packing; ++i)
            generator.Generate(plain.data() + i * subImage);
        benchmark::ClobberMemory();
    };
    double made = 0.0;
    double generated = 0.0;
    for (auto _ : state)
        std::tie(made, generated) = tyx::test::LeastSecondsPerCall(frame, pixels);
    maker.Fini();
    generator.Fini();
    state.counters["frames_per_s"] = 1.0 / made;
    state.counters["generator_fills_per_s"] = 1.0 / generated;
    state.counters["vs_generator"] = generated / made;
}

} // namespace

BENCHMARK(BM_QuelmFramePacking4)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();

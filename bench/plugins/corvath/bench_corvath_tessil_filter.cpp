// The "Tessil" frame filter unpacking one 640 x 484 infrared frame (the image and its four header
// lines) into its 640 x 480 image, beside memcpy of the image alone, as a ratio (vs_memcpy:
// memcpy's time over the filter's; 1 means the filter costs nothing beyond the copy).
#include "CorvathPixelTypes.h"
#include "TessilFilter.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <tuple>
#include <vector>

namespace {

void BM_TessilFilterFrame(benchmark::State& state) {
    constexpr std::uint16_t width = 640, height = 480, headerLines = 4;
    std::vector<std::uint16_t> frame(std::size_t(width) * (height + headerLines));
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint16_t>(i * 2654435761u >> 16);
    std::vector<std::uint16_t> image(std::size_t(width) * height);
    std::vector<std::uint16_t> copy(image.size());
    const std::uint32_t frameBytes = std::uint32_t(frame.size() * 2);
    tyx::cam::CTessilFilter filter;
    tyx::reduce::CReduceObjectArray objects;
    bool ok = true;
    auto unpack = [&] {
        std::uint8_t preset = 0;
        ok = filter.ParseFrame(frame.data(), tyx::cam::guidTessilF7M0, width, height, frameBytes,
                               tyx::STypedData(image.data(), tyx::UInt16), objects, preset) &&
             ok;
        benchmark::ClobberMemory();
    };
    auto plain = [&] {
        std::memcpy(copy.data(), frame.data(), copy.size() * 2);
        benchmark::ClobberMemory();
    };
    double unpacked = 0.0;
    double copied = 0.0;
    for (auto _ : state)
        std::tie(unpacked, copied) = tyx::test::LeastSecondsPerCall(unpack, plain);
    if (!ok || image != copy) {
        state.SkipWithError("the filter did not give the frame's image");
        return;
    }
    state.counters["frames_per_s"] = 1.0 / unpacked;
    state.counters["memcpy_per_s"] = 1.0 / copied;
    state.counters["vs_memcpy"] = copied / unpacked;
}

} // namespace

BENCHMARK(BM_TessilFilterFrame)->Unit(benchmark::kMicrosecond)->Iterations(3);

BENCHMARK_MAIN();

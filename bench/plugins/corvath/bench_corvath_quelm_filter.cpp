// The "Quelm" frame filter unpacking one 1024 x 770 packet with packing 4: each of its four
// 1024 x 192 windows copied out with the header rows (StoreFrame) and parsed into its image
// (ParseFrame, which also sets the data-valid flag), beside memcpy of the packet's pixels alone, as
// a ratio (vs_memcpy: memcpy's time over the filter's; 1 means the filter costs nothing beyond the
// copy).
#include "CorvathPixelTypes.h"
#include "QuelmFilter.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <tuple>
#include <vector>

namespace {

void BM_QuelmFilterPacking4(benchmark::State& state) {
    constexpr std::uint16_t width = 1024, rows = 192, frames = 4;
    constexpr std::size_t windowSamples = std::size_t(width) * rows;
    std::vector<std::uint16_t> packet(std::size_t(width) * 770);
    for (std::size_t i = 0; i < packet.size(); ++i)
        packet[i] = static_cast<std::uint16_t>(i * 2654435761u >> 16);
    const std::uint32_t packetBytes = std::uint32_t(packet.size() * 2);
    const std::uint32_t frameBytes =
        std::uint32_t(tyx::cam::CQuelmFilter::FrameBytes(tyx::cam::guidMJLSIR, width, rows));
    std::vector<std::uint8_t> frame(frameBytes);
    std::vector<std::uint16_t> images(windowSamples * frames);
    std::vector<std::uint16_t> copy(images.size());
    tyx::cam::CQuelmFilter filter;
    tyx::reduce::CReduceObjectArray objects;
    objects.GetFrameInfo(0, true);
    bool ok = true;
    auto unpack = [&] {
        for (std::uint32_t i = 0; i < frames; ++i) {
            std::uint8_t preset = 0;
            ok = filter.StoreFrame(packet.data(), packetBytes, tyx::cam::guidMJLSIR, width, rows, frames, i,
                                   frame.data(), frameBytes) &&
                 filter.ParseFrame(frame.data(), tyx::cam::guidMJLSIR, width, rows, frameBytes,
                                   tyx::STypedData(images.data() + i * windowSamples, tyx::UInt16), objects,
                                   preset) &&
                 ok;
        }
        benchmark::ClobberMemory();
    };
    auto plain = [&] {
        std::memcpy(copy.data(), packet.data(), copy.size() * 2);
        benchmark::ClobberMemory();
    };
    double unpacked = 0.0;
    double copied = 0.0;
    for (auto _ : state)
        std::tie(unpacked, copied) = tyx::test::LeastSecondsPerCall(unpack, plain);
    if (!ok || images != copy) {
        state.SkipWithError("the filter did not give the packet's windows");
        return;
    }
    state.counters["packets_per_s"] = 1.0 / unpacked;
    state.counters["memcpy_per_s"] = 1.0 / copied;
    state.counters["vs_memcpy"] = copied / unpacked;
}

} // namespace

BENCHMARK(BM_QuelmFilterPacking4)->Unit(benchmark::kMicrosecond)->Iterations(3);

BENCHMARK_MAIN();

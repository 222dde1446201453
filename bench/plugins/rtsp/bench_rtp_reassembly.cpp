// Packets per second through the raw (FCAM, 640 × 512, one line per packet) and JPEG (MJPG,
// 640 × 480, 1400-byte fragments) assemblers, beside a plain memcpy of the same payload bytes
// into a frame buffer. "vs_memcpy" is the assembler's rate over the memcpy rate (1.0 = the
// header checks and frame tracking cost nothing beyond the one copy each packet needs).
#include "FcamAssembler.h"
#include "MjpgAssembler.h"
#include "RtpPayloads.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

struct SPacket {
    std::uint16_t seq;
    bool marker;
    rtptest::Bytes payload;
    // Where a plain copy of the data goes, and how many bytes it is.
    std::size_t dataAt;
    std::size_t dataOffset;
    std::size_t dataBytes;
};

std::vector<SPacket> FcamFrame() {
    std::vector<SPacket> packets;
    for (unsigned line = 0; line < 512; ++line)
        packets.push_back(
            {static_cast<std::uint16_t>(line), line == 511,
             rtptest::Fcam({{640, line, 0}}, rtptest::Fill(1280, static_cast<std::uint8_t>(line))), 8,
             1280u * line, 1280});
    return packets;
}

std::vector<SPacket> MjpgFrame() {
    constexpr std::size_t kScanBytes = 80 * 1024; // a 640 × 480 frame of moderate quality
    constexpr std::size_t kFragment = 1400;
    std::vector<SPacket> packets;
    for (std::size_t offset = 0; offset < kScanBytes; offset += kFragment) {
        const std::size_t bytes = std::min(kFragment, kScanBytes - offset);
        packets.push_back(
            {static_cast<std::uint16_t>(packets.size()), offset + bytes == kScanBytes,
             rtptest::Mjpg(static_cast<std::uint32_t>(offset), rtptest::Fill(bytes, 3), 1, 50, 640, 480), 8,
             605 + offset, bytes});
    }
    return packets;
}

template <class TAssembler> void Reassembly(benchmark::State& state, const std::vector<SPacket>& packets) {
    TAssembler assembler;
    std::vector<std::uint8_t> target(4 * 1024 * 1024);
    std::uint32_t timestamp = 0;
    auto throughAssembler = [&] {
        ++timestamp;
        for (const SPacket& p : packets)
            benchmark::DoNotOptimize(
                assembler.Feed(p.seq, timestamp, p.marker, p.payload.data(), p.payload.size()));
        benchmark::ClobberMemory();
    };
    auto plainCopy = [&] {
        for (const SPacket& p : packets)
            std::memcpy(target.data() + p.dataOffset, p.payload.data() + p.dataAt, p.dataBytes);
        benchmark::ClobberMemory();
    };
    double ours = std::numeric_limits<double>::infinity();
    double plain = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        ours = std::min(ours, tyx::test::SecondsPerCall(throughAssembler));
        plain = std::min(plain, tyx::test::SecondsPerCall(plainCopy));
    }
    const double count = static_cast<double>(packets.size());
    state.counters["packets_per_s"] = count / ours;
    state.counters["memcpy_packets_per_s"] = count / plain;
    state.counters["vs_memcpy"] = plain / ours;
}

void BM_FcamReassembly(benchmark::State& state) {
    Reassembly<tyx::cam::CFcamAssembler>(state, FcamFrame());
}
void BM_MjpgReassembly(benchmark::State& state) {
    Reassembly<tyx::cam::CMjpgAssembler>(state, MjpgFrame());
}

} // namespace

BENCHMARK(BM_FcamReassembly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MjpgReassembly)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();

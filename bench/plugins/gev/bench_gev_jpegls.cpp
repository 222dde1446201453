// Frames per second through the device's JPEG-LS path (decode of a 640 x 512 frame of 16-bit
// samples into the frame buffer, then the calibration chunk appended behind it), beside CharLS's
// decode alone of the same stream into a buffer of its own.
#include "FrameDecoder.h"

#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>
#include <charls/charls.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint16_t kWidth = 640;
constexpr std::uint16_t kHeight = 512;
constexpr std::size_t kChunkBytes = 256;

// A frame with the smooth gradients and mild noise of a thermal scene, 14 of 16 bits used.
std::vector<std::uint8_t> Encoded() {
    std::vector<std::uint8_t> pixels(std::size_t(kWidth) * kHeight * 2);
    std::uint32_t noise = 12345;
    for (std::size_t y = 0; y < kHeight; ++y) {
        for (std::size_t x = 0; x < kWidth; ++x) {
            noise = noise * 1103515245u + 12345u;
            const auto v = static_cast<std::uint16_t>(4000 + x * 8 + y * 4 + ((noise >> 16) & 0x1F));
            const std::size_t i = (y * kWidth + x) * 2;
            pixels[i] = static_cast<std::uint8_t>(v);
            pixels[i + 1] = static_cast<std::uint8_t>(v >> 8);
        }
    }
    return charls::jpegls_encoder::encode(pixels, charls::frame_info{kWidth, kHeight, 14, 1});
}

void BM_GevJpegLs(benchmark::State& state) {
    const std::vector<std::uint8_t> stream = Encoded();
    const std::vector<std::uint8_t> chunk(kChunkBytes, 0xC5);
    tyx::cam::common::CFrameDecoder decoder;
    decoder.SetFrameSize(kWidth, kHeight, 2, true);
    std::vector<std::uint8_t> plain(std::size_t(kWidth) * kHeight * 2);
    std::uint64_t bad = 0;
    const auto device = [&] {
        decoder.DecodeJpegLs(stream.data(), stream.size());
        const auto frame = decoder.AppendChunk(chunk.data(), chunk.size());
        bad += frame.size == plain.size() + kChunkBytes ? 0 : 1;
        benchmark::DoNotOptimize(frame.data);
    };
    const auto charlsAlone = [&] {
        charls::jpegls_decoder d(stream, true);
        d.decode(plain);
        benchmark::DoNotOptimize(plain.data());
    };
    for (auto _ : state)
        device();
    // Rounds of the two alternate, so that a busy spell of the machine falls on both.
    double deviceSeconds = 1e9, charlsSeconds = 1e9;
    for (int round = 0; round < 10; ++round) {
        deviceSeconds = std::min(deviceSeconds, tyx::test::SecondsPerCall(device));
        charlsSeconds = std::min(charlsSeconds, tyx::test::SecondsPerCall(charlsAlone));
    }
    state.counters["frames_per_s"] = 1.0 / deviceSeconds;
    state.counters["charls_frames_per_s"] = 1.0 / charlsSeconds;
    state.counters["ratio"] = charlsSeconds / deviceSeconds;
    state.counters["bad_frames"] = static_cast<double>(bad);
    state.counters["stream_bytes"] = static_cast<double>(stream.size());
}

BENCHMARK(BM_GevJpegLs)->UseRealTime()->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();

// The recorder's frame intake: GotFrame per 640x512 UInt16 camera packet while idle with a
// pre-trigger ring and while acquiring to disk, as a ratio to a memcpy of the same frames into a
// ring of the same size; and 1280x1024 packets acquired to disk per second as a ratio to a
// 100 Hz camera (at least 1).
#include "RecorderProbe.h"
#include "tyx/Pixel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace tyx::ir {
namespace {

using P = SRecorderProbe;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

std::vector<std::uint16_t> Frame(std::uint16_t width, std::uint16_t height) {
    std::vector<std::uint16_t> frame(std::size_t{width} * height);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint16_t>(i * 31);
    return frame;
}

// The file writer's side of a record to disk: every queued frame is taken at once.
void TakeQueued(CRecorder& r) {
    const std::uint64_t n = P::queued(r).exchange(0);
    P::readIndex(r) += n;
}

// One GotFrame per packet against a memcpy of the packet into a ring of `ringFrames` frames.
void Run(benchmark::State& state, CRecorder& r, std::uint16_t width, std::uint16_t height,
         std::uint64_t ringFrames, bool toDisk) {
    std::vector<std::uint16_t> packet = Frame(width, height);
    const std::size_t bytes = packet.size() * 2;
    std::vector<unsigned char> flat(bytes * ringFrames, 1);
    // One pass over the ring first: both sides then write to memory that is already mapped.
    for (std::uint64_t i = 0; i < ringFrames; ++i) {
        r.GotFrame(packet.data(), static_cast<unsigned int>(bytes));
        if (toDisk)
            TakeQueued(r);
    }
    double ours = 0, peer = 0;
    std::uint64_t k = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        const bool shown = r.GotFrame(packet.data(), static_cast<unsigned int>(bytes));
        benchmark::DoNotOptimize(shown);
        ours += Seconds(start);
        if (toDisk)
            TakeQueued(r);
        start = Clock::now();
        std::memcpy(flat.data() + (k++ % ringFrames) * bytes, packet.data(), bytes);
        benchmark::ClobberMemory();
        peer += Seconds(start);
    }
    const double packets = static_cast<double>(state.iterations());
    state.counters["packets_per_s"] = packets / ours;
    state.counters["memcpy_packets_per_s"] = packets / peer;
    state.counters["vs_memcpy"] = peer / ours; // 1.0: as fast as memcpy
}

void Connect(CRecorder& r, std::uint16_t width, std::uint16_t height) {
    r.Connect(width, height, 1, tyx::pixelUInt16, 2u * width * height);
}

void BM_IdleWithPretrigger(benchmark::State& state) {
    CRecorder r(nullptr, nullptr);
    Connect(r, 640, 512);
    CRecorder::SPretriggerOptions o;
    o.enabled = true;
    o.recordType = CRecorder::EPretriggerRecordType::NumFrames;
    o.numFrames = 100;
    r.setPretriggerOptions(o);
    Run(state, r, 640, 512, P::ring(r).capacity, false);
}
BENCHMARK(BM_IdleWithPretrigger)->Unit(benchmark::kMicrosecond)->UseRealTime();

bool StartToDisk(CRecorder& r) {
    CRecorder::SRecordOptions o;
    o.mode = CRecorder::ERecordMode::ToDisk;
    o.type = CRecorder::ERecordType::StartStop;
    r.setRecordOptions(o);
    if (!r.Prepare())
        return false;
    r.InitRecordSet();
    r.InitRecord();
    r.StartAcquire();
    return true;
}

// Packets of width × height acquired to disk; the file writer takes every frame at once.
bool AcquireToDisk(benchmark::State& state, std::uint16_t width, std::uint16_t height) {
    CRecorder r(nullptr, nullptr);
    Connect(r, width, height);
    if (!StartToDisk(r)) {
        state.SkipWithError("no buffer");
        return false;
    }
    Run(state, r, width, height, P::layout(r)->totalFrames, true);
    return true;
}

void BM_AcquiringToDisk(benchmark::State& state) {
    AcquireToDisk(state, 640, 512);
}
BENCHMARK(BM_AcquiringToDisk)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_AcquiringToDisk1280x1024(benchmark::State& state) {
    if (!AcquireToDisk(state, 1280, 1024))
        return;
    // Packets per second over those of a 100 Hz camera; the limit is 1.
    state.counters["vs_100Hz"] = state.counters["packets_per_s"] / 100.0;
    state.counters["vs_100Hz_limit"] = 1.0;
}
BENCHMARK(BM_AcquiringToDisk1280x1024)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
} // namespace tyx::ir

BENCHMARK_MAIN();

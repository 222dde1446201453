// Storing 640x512 UInt16 frames into the recorder's slots, as a ratio to a plain memcpy of the
// same frames into one contiguous buffer; and a growth of the acquisition buffer (with filling its
// new block) whose block the preallocator made ready, against one whose block is allocated on the
// spot.
#include "RecorderProbe.h"
#include "tyx/Memory.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace tyx::ir {
namespace {

using P = SRecorderProbe;
using Clock = std::chrono::steady_clock;
constexpr unsigned int kFrame = 640 * 512 * 2;
constexpr std::uint64_t kFrames = 204; // four blocks of 51 slots

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

void BM_StoreFrames(benchmark::State& state) {
    CRecorder r(nullptr, nullptr);
    P::Connect(r, kFrame, 50.0f);
    unsigned long long got = 0;
    if (!r.PrepareAcquireBuffer(kFrame, kFrames, got, false)) {
        state.SkipWithError("no buffer");
        return;
    }
    const SRecordBufferState* layout = P::layout(r);
    std::vector<std::uint16_t> frame(kFrame / 2);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint16_t>(i * 31);
    std::vector<unsigned char> flat(std::size_t{kFrame} * kFrames, 1); // touched, as the slots below
    for (std::uint64_t k = 0; k < kFrames; ++k)
        std::memset(r.QueueSlot(layout, k), 1, kFrame + 8);

    double ours = 0, peer = 0;
    std::uint64_t stamp = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (std::uint64_t k = 0; k < kFrames; ++k) {
            unsigned char* slot = r.QueueSlot(layout, k);
            std::memcpy(slot, frame.data(), kFrame);
            std::memcpy(slot + kFrame, &++stamp, sizeof stamp);
        }
        benchmark::ClobberMemory();
        ours += Seconds(start);
        start = Clock::now();
        for (std::uint64_t k = 0; k < kFrames; ++k)
            std::memcpy(flat.data() + k * kFrame, frame.data(), kFrame);
        benchmark::ClobberMemory();
        peer += Seconds(start);
    }
    const double frames = static_cast<double>(state.iterations() * kFrames);
    state.counters["frames_per_s"] = frames / ours;
    state.counters["memcpy_frames_per_s"] = frames / peer;
    state.counters["vs_memcpy"] = peer / ours; // 1.0: as fast as memcpy
    r.FreeAcquireBuffer();
}
BENCHMARK(BM_StoreFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

// One growth and the filling of the block it added.
double GrowAndFill(CRecorder& r, SRecordBufferState*& layout, const std::vector<std::uint16_t>& frame) {
    const auto start = Clock::now();
    if (!r.ExpandAcquireBuffer(layout, 0))
        return -1;
    const std::uint64_t first = layout->frameCapacity - P::framesPerBlock(r);
    for (std::uint64_t k = first; k < layout->frameCapacity; ++k)
        std::memcpy(r.QueueSlot(layout, k), frame.data(), kFrame);
    benchmark::ClobberMemory();
    return Seconds(start);
}

void BM_Growth(benchmark::State& state) {
    CRecorder r(nullptr, nullptr);
    P::Connect(r, kFrame, 50.0f);
    CPreallocator& pre = CPreallocator::instance();
    CPreallocator::SState& spare = P::spareBlock(r);
    std::vector<std::uint16_t> frame(kFrame / 2, 7);
    double ready = 0, spot = 0;
    SRecordBufferState* layout = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        if (!layout || layout->blockCount > 16) {
            if (layout)
                r.FreeAcquireBuffer();
            unsigned long long got = 0;
            if (!r.PrepareAcquireBuffer(kFrame, 51, got, false)) {
                state.SkipWithError("no buffer");
                break;
            }
            layout = P::layout(r);
        }
        while (!spare.pending.load())
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        state.ResumeTiming();
        const double withReady = GrowAndFill(r, layout, frame);
        state.PauseTiming();
        // Take the ready block away, so the next growth allocates on its own thread.
        while (!spare.pending.load())
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        void* taken = pre.Alloc(&spare);
        state.ResumeTiming();
        const double onTheSpot = GrowAndFill(r, layout, frame);
        tyx::virtFree(taken, P::blockSize(r));
        if (withReady < 0 || onTheSpot < 0) {
            state.SkipWithError("growth refused");
            break;
        }
        ready += withReady;
        spot += onTheSpot;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ready_ms"] = ready / n * 1e3;
    state.counters["on_the_spot_ms"] = spot / n * 1e3;
    state.counters["spot_vs_ready"] = spot / ready; // how much longer the camera thread waits without it
    r.FreeAcquireBuffer();
}
BENCHMARK(BM_Growth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

} // namespace
} // namespace tyx::ir

BENCHMARK_MAIN();

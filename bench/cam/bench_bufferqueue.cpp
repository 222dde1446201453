// Frame hand-offs per second through tyx::CBufferQueue between an acquisition thread and a
// consumer, for 640 x 512 frames of two-byte pixels. The producer writes each frame into its
// buffer with memcpy, as a device unpacks a packet, so the limit is a plain memcpy of the same
// bytes on one thread: "vs_memcpy" is the hand-off rate over the memcpy rate (1.0 = the queue and
// the second thread cost nothing).
#include "tyx/cam/BufferQueue.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr std::uint32_t kWidth = 640;
constexpr std::uint32_t kHeight = 512;
constexpr std::uint32_t kFrameBytes = kWidth * kHeight * 2;

std::vector<unsigned char> SourceFrame() {
    std::vector<unsigned char> frame(kFrameBytes);
    for (std::uint32_t i = 0; i < kFrameBytes; ++i)
        frame[i] = static_cast<unsigned char>(i * 31u);
    return frame;
}

// Frames per second of a plain memcpy of one frame, measured over a short run beside each
// hand-off figure so that both come from the same machine state.
double MemcpyRate(const std::vector<unsigned char>& source) {
    std::vector<unsigned char> target(kFrameBytes);
    for (int i = 0; i < 50; ++i) // warm the caches and the clock up first
        std::memcpy(target.data(), source.data(), kFrameBytes);
    constexpr int kRuns = 2000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRuns; ++i) {
        std::memcpy(target.data(), source.data(), kFrameBytes);
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(target.data());
    return kRuns / elapsed.count();
}

void BM_Memcpy(benchmark::State& state) {
    const std::vector<unsigned char> source = SourceFrame();
    std::vector<unsigned char> target(kFrameBytes);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), kFrameBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kFrameBytes);
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// state.range(0): number of buffers in the queue.
void BM_QueueHandOff(benchmark::State& state) {
    const std::vector<unsigned char> source = SourceFrame();
    const double memcpyRate = MemcpyRate(source);

    tyx::CBufferQueue queue;
    queue.SetQueueSize(static_cast<std::uint32_t>(state.range(0)));
    queue.SetBufferSize(kFrameBytes);

    // Lossless producer: waits for a free buffer, so every frame it writes is handed over.
    std::atomic<bool> stop{false};
    std::thread producer([&] {
        while (!stop.load(std::memory_order_relaxed)) {
            void* data = nullptr;
            std::uint32_t size = 0;
            if (!queue.GetWriteBuffer(&data, &size, false)) {
                std::this_thread::yield();
                continue;
            }
            std::memcpy(data, source.data(), size);
            queue.ReleaseBuffer(data, true);
        }
    });

    std::int64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        void* data = nullptr;
        std::uint32_t size = 0;
        if (!queue.GetReadBuffer(&data, &size, 1000)) {
            state.SkipWithError("no frame within 1000 ms");
            break;
        }
        benchmark::DoNotOptimize(static_cast<unsigned char*>(data)[size - 1]);
        queue.ReleaseBuffer(data, true);
        ++frames;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    stop = true;
    producer.join();

    const double rate = frames / elapsed.count();
    state.SetBytesProcessed(frames * static_cast<std::int64_t>(kFrameBytes));
    state.counters["handoffs_per_s"] = rate;
    state.counters["memcpy_per_s"] = memcpyRate;
    state.counters["vs_memcpy"] = rate / memcpyRate;
}

BENCHMARK(BM_Memcpy)->UseRealTime();
BENCHMARK(BM_QueueHandOff)->Arg(2)->Arg(4)->Arg(8)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

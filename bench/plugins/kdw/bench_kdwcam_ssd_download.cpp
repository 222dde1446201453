// The recorder download's first pass: 2,000 frames of 640 x 512 from a loss-free simulated
// recorder on its virtual clock, each written into its slot of a Zdq movie, beside writing the same
// frames (made by the same simulation) one after the other into the same file with plain writes,
// on the same thread. What the grabber's queue, the header checks, the seeks and the movie's
// records cost on top of the writes. Reports plain_ms, download_ms and ratio (download / plain).
#include "FakeRecorder.h"
#include "KDWController.h"

#include "kdw/SDKArray.h"
#include "kdw/kdwRegistry.h"

#include "tyx/reduce/SourceInfoReduceObject.h"
#include "tyx/test/TempDir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using kdw::test::SRecorderSim;
constexpr unsigned int kFrames = 2000;

void Arrange(SRecorderSim& sim) {
    sim.acquired = kFrames;
    sim.width = 640;
    sim.height = 512;
    sim.state = SRecorderSim::kStopped;
    sim.start = 0;
    sim.end = kFrames - 1;
}

double PlainMilliseconds(const std::string& path) {
    SRecorderSim sim;
    Arrange(sim);
    const auto start = Clock::now();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return -1.0;
    for (unsigned int f = 0; f < kFrames; ++f) {
        const auto frame = sim.MakeFrame(f, true, true);
        if (std::fwrite(frame.data(), 1, frame.size(), file) != frame.size())
            return -1.0;
    }
    if (std::fclose(file) != 0)
        return -1.0;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double DownloadMilliseconds(const std::string& path) {
    auto sim = std::make_shared<SRecorderSim>();
    Arrange(*sim);
    auto* recorder = new kdw::test::CFakeRecorder(sim);
    recorder->infoObjects.push_back(
        tyx::TSharedPtr<tyx::reduce::IReduceObject>(new tyx::reduce::CSourceInfoReduceObject));
    void* handle = sdks().Add(recorder);
    tyx::cam::CKDWController controller;
    controller.AttachForTests(tyx::TSharedPtr<tyx::cam::IDevice>(new kdw::test::CFakeRecorderDevice(sim)),
                              handle);
    tyx::cam::CKDWController::SRecorderClock clock;
    SRecorderSim* s = sim.get();
    clock.tick = tyx::delegate<std::uint32_t()>::FromLamda([s] { return s->Tick(); });
    clock.sleep = tyx::delegate<void(std::uint32_t)>::FromLamda([s](std::uint32_t ms) { s->Sleep(ms); });
    clock.waitRead = decltype(clock.waitRead)::FromLamda(
        [s](tyx::CBufferQueue* queue, void** data, std::uint32_t* size, std::uint32_t ms) {
            return s->WaitRead(queue, data, size, ms);
        });
    controller.SetRecorderClockForTests(clock);
    const auto start = Clock::now();
    const bool ok = controller.DownloadSsdMovie(path.c_str(), {}, 0, kFrames - 1);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    controller.AttachForTests({}, nullptr);
    kdwDestroy(handle);
    return ok ? ms : -1.0;
}

void BM_FirstPass(benchmark::State& state) {
    tyx::test::CTempDir dir("bench-kdwssd");
    const std::string path = dir.file("movie.zdq");
    double plain = 0.0, download = 0.0;
    for (auto _ : state) {
        plain = PlainMilliseconds(path);
        std::remove(path.c_str());
        download = DownloadMilliseconds(path);
        std::remove(path.c_str());
        if (plain < 0.0 || download < 0.0) {
            state.SkipWithError("a movie could not be written");
            return;
        }
    }
    state.counters["plain_ms"] = plain;
    state.counters["download_ms"] = download;
    state.counters["ratio"] = download / plain;
}

BENCHMARK(BM_FirstPass)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

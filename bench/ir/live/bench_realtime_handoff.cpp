// The live source's frame hand-off: GotFrame of one 640x512 UInt16 packet followed by GrabFrame of
// it into the pipeline's frame buffer, as a ratio to two memcpy of the frame (the store into the
// queue and the parse out of it). The camera is the in-process fake of the live source's tests,
// connected without a stream of its own, so the benchmark hands the packets over itself.
#include "FakeCamera.h"

#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/ir/ImageData.h"
#include "tyx/ir/Realtime.h"
#include "tyx/test/TempDir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace tyx::ir {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint16_t kWidth = 640;
constexpr std::uint16_t kHeight = 512;
constexpr std::size_t kFrame = std::size_t{kWidth} * kHeight * 2;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

void BM_Handoff(benchmark::State& state) {
    // The fakes are the only camera types: the plug-in loader looks into an empty folder.
    static tyx::test::CTempDir plugins("tyxir-bench-plugins");
    static const bool ready = plugins.valid() &&
                              tyx::cam::priv::SetPluginDirectoryForTests(plugins.path().c_str()) &&
                              test::RegisterFakes() && tyx::cam::interfaces()->getByName(test::kFakeOther);
    tyx::test::CTempDir settings("tyxir-bench-settings");
    if (!ready || !settings.valid()) {
        state.SkipWithError("no fake camera");
        return;
    }
    test::world().Reset();
    test::world().geometry.width = test::world().geometry.frameWidth = kWidth;
    test::world().geometry.height = test::world().geometry.frameHeight = kHeight;
    SImageData image;
    CRealtime realtime(&image, nullptr, nullptr);
    realtime.setSettingsDir(settings.path().c_str());
    tyx::cam::SCameraInfo info;
    info.controller = test::kFakeController;
    info.comm.interfaceName = test::kFakeOther;
    info.video.interfaceName = test::kFakeSerial;
    if (!realtime.Connect(info)) {
        state.SkipWithError("no connection");
        return;
    }
    std::vector<std::uint16_t> packet(kFrame / 2);
    for (std::size_t i = 0; i < packet.size(); ++i)
        packet[i] = static_cast<std::uint16_t>(i * 31);
    std::vector<unsigned char> queue(kFrame, 1), out(kFrame, 1);

    double ours = 0, peer = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        realtime.GotFrame(packet.data(), std::uint32_t(kFrame));
        if (!realtime.GrabFrame(-1)) {
            state.SkipWithError("no frame");
            break;
        }
        benchmark::ClobberMemory();
        ours += Seconds(start);
        start = Clock::now();
        std::memcpy(queue.data(), packet.data(), kFrame);
        benchmark::ClobberMemory();
        std::memcpy(out.data(), queue.data(), kFrame);
        benchmark::ClobberMemory();
        peer += Seconds(start);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["frames_per_s"] = frames / ours;
    state.counters["two_memcpy_frames_per_s"] = frames / peer;
    state.counters["vs_two_memcpy"] = peer / ours; // 1.0: as fast as the two copies
    realtime.Disconnect();
}
BENCHMARK(BM_Handoff)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
} // namespace tyx::ir

BENCHMARK_MAIN();

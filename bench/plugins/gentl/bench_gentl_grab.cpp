// Frames per second that CGenTLDevice delivers from its grab thread: the test producer's frame
// thread fills 16 buffers of 640 × 512 × 2 bytes as fast as they are queued again, the device
// waits for each on the new-buffer event, asks for its base, size and state, calls the frame
// callback and requeues it. The limit is the producer's own fill loop handing each frame straight
// to the same callback: "ratio" is the grab's frame rate over that loop's (1 would mean the GenTL
// round trip costs nothing).
#include "GenTLDevice.h"

#include "tyx/test/TempDir.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

constexpr std::size_t kFrameBytes = 640 * 512 * 2;

constexpr const char* kXml = R"(<?xml version="1.0" encoding="utf-8"?>
<RegisterDescription ModelName="BenchCamera">
  <Category Name="Root"><pFeature>Width</pFeature></Category>
  <Integer Name="Width"><pValue>WidthReg</pValue><Min>0</Min><Max>4096</Max></Integer>
  <IntReg Name="WidthReg"><Address>0x10</Address><Length>4</Length><AccessMode>RW</AccessMode><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
</RegisterDescription>
)";

std::atomic<std::uint64_t> gFrames{0};

void OnFrame(void*, void* data, std::uint32_t bytes) {
    benchmark::DoNotOptimize(data);
    benchmark::DoNotOptimize(bytes);
    gFrames.fetch_add(1, std::memory_order_release);
}

using FFillLoop = void (*)(std::size_t, unsigned, void (*)(void*, void*, std::uint32_t), void*);

// Frames per second of the producer's own fill loop, by its least time per frame.
double FillLoopFps(FFillLoop fill) {
    return 1.0 / tyx::test::SecondsPerCall([&] { fill(kFrameBytes, 1, OnFrame, nullptr); });
}

tyx::cam::SDeviceInfo Info() {
    tyx::cam::SDeviceInfo info;
    const std::pair<const char*, const char*> texts[] = {
        {"TLPath", TYX_GENTL_PRODUCER}, {"InterfaceID", "IF0"}, {"DeviceID", "IF0.DEV0"}, {"TLType", "GEV"}};
    for (const auto& [name, value] : texts)
        info.params.Add(tyx::cam::CParameters::CEntry(name, name, "", tyx::cam::CParameters::Never,
                                                      tyx::CVariant(value)));
    info.params.Add(tyx::cam::CParameters::CEntry("Control", "Control", "", tyx::cam::CParameters::Custom,
                                                  tyx::CVariant(2)));
    return info;
}

void BM_GenTLGrab(benchmark::State& state) {
    tyx::test::CTempDir dir("tyx-bench-gentl");
    setenv("HOME", dir.path().c_str(), 1);
    std::filesystem::create_directories(dir.path() + "/.cache/genicam");
    const std::string xml = dir.file("camera.xml"), config = dir.file("producer.cfg");
    std::ofstream(xml) << kXml;
    std::ofstream(config) << "xml " << xml << "\nxmlname camera.xml\nxmlpad\ninterval 0\npayload "
                          << kFrameBytes << "\n";
    setenv("TYX_GENTL_PRODUCER_CONFIG", config.c_str(), 1);
    void* producer = dlopen(TYX_GENTL_PRODUCER, RTLD_NOW | RTLD_LOCAL);
    auto fill = producer ? reinterpret_cast<FFillLoop>(dlsym(producer, "tyxTestProducer_FillLoop")) : nullptr;
    tyx::cam::CGenTLDevice device;
    if (!fill || !device.Open(Info(), 3) || !device.StartContinuous(OnFrame, nullptr)) {
        state.SkipWithError("the device did not stream");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t seen = gFrames.load(std::memory_order_acquire);
    for (auto _ : state) {
        while (gFrames.load(std::memory_order_acquire) == seen)
            std::this_thread::yield();
        seen = gFrames.load(std::memory_order_acquire);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    device.StopContinuous();
    device.Close();
    const double grabFps = seconds > 0 ? double(state.iterations()) / seconds : 0.0;
    const double loopFps = FillLoopFps(fill);
    state.counters["fps"] = grabFps;
    state.counters["loop_fps"] = loopFps;
    state.counters["ratio"] = loopFps > 0 ? grabFps / loopFps : 0.0;
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kFrameBytes));
    dlclose(producer);
}

BENCHMARK(BM_GenTLGrab)->UseRealTime()->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();

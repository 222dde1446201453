// A frame-width write through the emulated Kdw camera's tree, whose value-set callback runs inside
// every write (the rule table and the cache update), beside the same write to the same image opened
// as a plain database tree without a callback, on the same thread. Each side is the fastest of ten
// passes of 2,000 writes, so a pass preempted on a shared machine does not count. Reports
// emulator_us, plain_us and ratio (emulator / plain).
#include "MemVFS.h"

#include "restree/ResTree.h"
#include "tyx/cam/Device.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/Interface.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

extern "C" bool tyxInitPlugin();

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWrites = 2000;
constexpr int kPasses = 10;

// Microseconds of the fastest pass; negative when a write fails.
double WriteMicroseconds(resSResTree* tree) {
    double best = -1;
    for (int pass = 0; pass < kPasses; ++pass) {
        const auto start = Clock::now();
        for (int i = 0; i < kWrites; ++i)
            if (resSetUInt32(tree, ".system.settings.p0.frameWidth", 200000u + (i & 1), true) != reserrOk)
                return -1;
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        best = best < 0 ? us : std::min(best, us);
    }
    return best;
}

void BM_FrameWidthWriteWithCallback(benchmark::State& state) {
    if (!tyxInitPlugin()) {
        state.SkipWithError("the plug-in did not initialise");
        return;
    }
    tyx::TSharedPtr<tyx::cam::IInterface> emulator = tyx::cam::interfaceFactory()->Create("KDWEmu");
    tyx::TSharedPtr<tyx::cam::IDevice> device = emulator ? emulator->CreateDevice() : nullptr;
    tyx::cam::SDeviceInfo info;
    if (!device || !device->Open(info, tyx::cam::IDevice::kCommChannel)) {
        state.SkipWithError("the emulated camera did not open");
        return;
    }
    std::ifstream in(TYX_KDW_EMULATOR_IMAGE, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    tyx::cam::SVFS vfs("kdwemu-bench-plain");
    resSResTree* plain = nullptr;
    if (bytes.empty() || !vfs.Register()) {
        state.SkipWithError("the image could not be read or the file system registered");
    } else {
        tyx::cam::SVFSFileEntry* entry = vfs.append(tyx::CString("/kdw.resdb"));
        entry->content.WriteBytes(bytes.data(), bytes.size());
        if (resOpenDBEx(&plain, "/kdw.resdb", vfs.name()) != reserrOk)
            state.SkipWithError("the plain tree could not be opened");
    }
    if (plain) {
        double emulatorUs = 0, plainUs = 0;
        for (auto _ : state) {
            emulatorUs = WriteMicroseconds(device->GetResTree());
            plainUs = WriteMicroseconds(plain);
            if (emulatorUs < 0 || plainUs < 0) {
                state.SkipWithError("a write failed");
                break;
            }
        }
        state.counters["emulator_us"] = emulatorUs;
        state.counters["plain_us"] = plainUs;
        state.counters["ratio"] = plainUs > 0 ? emulatorUs / plainUs : 0;
        resDestroy(plain);
    }
    device->Close();
    vfs.Unregister();
    vfs.destroyAll();
}

} // namespace

BENCHMARK(BM_FrameWidthWriteWithCallback)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();

// One Find of the camera type "Quelm" on the emulated camera's device (through the loaded
// plug-in: the device is created and opened, its description loaded into an adapter, the three
// identity features read, the device dropped), beside loading the same description into an
// adapter alone, as a ratio (vs_parse: the load's time over Find's; 1 means detection costs
// nothing beyond the parse it cannot avoid).
#include "CorvathResources.h"
#include "CorvathScenario.h"

#include "tyx/File.h"
#include "tyx/cam/CameraFinder.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/gic/GenICamAdapter.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

using namespace tyx::cam;

void BM_QuelmFindOnEmulator(benchmark::State& state) {
    if (!test::UseCorvathScenario(true)) {
        state.SkipWithError("the plug-in scenario could not be set up");
        return;
    }
    CCameraFinder::setEnableEmulators(true);
    tyx::TSharedPtr<ICamera> quelm = cameras()->getByName("Quelm");
    tyx::TSharedPtr<IInterface> emulator = interfaces()->getByName("CorvathEmu");
    if (!quelm || !emulator) {
        state.SkipWithError("the camera type or the emulator interface is missing");
        return;
    }
    const SDeviceInfo device = emulator->defaultDevice;

    auto find = [&] {
        SCameraInfo info;
        SDeviceInfo dev = device;
        if (!quelm->Find(info, dev))
            throw std::runtime_error("the emulated camera was not found");
        benchmark::DoNotOptimize(info.identity);
    };
    auto parse = [&] {
        tyx::TSharedPtr<gic::CGenICamAdapter> adapter(new gic::CGenICamAdapter);
        tyx::TSharedPtr<tyx::IFile> file = tyx::dllResources()->OpenFile(kSkarvoXmlPath, 0x12);
        if (!file)
            throw std::runtime_error("the description is missing");
        adapter->LoadXMLFromFile(file, "skarvo.xml");
        benchmark::DoNotOptimize(adapter->featureCount());
    };
    double findSeconds = 0, parseSeconds = 0;
    for (auto _ : state) {
        const auto [f, p] = tyx::test::LeastSecondsPerCall(find, parse);
        findSeconds = f;
        parseSeconds = p;
    }
    state.counters["finds_per_s"] = 1.0 / findSeconds;
    state.counters["parses_per_s"] = 1.0 / parseSeconds;
    state.counters["vs_parse"] = parseSeconds / findSeconds;
}

} // namespace

BENCHMARK(BM_QuelmFindOnEmulator)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();

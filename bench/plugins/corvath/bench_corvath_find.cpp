// One transport-path Find of the Corvath Tessil family over a USB device whose camera tree is a
// database file, beside the same resource-tree work made directly (open the database, read the
// segment, the product name and the serial, close it), as a ratio (vs_direct: the direct reads'
// time over Find's).
#include "CorvathScenario.h"

#include "restree/ResTree.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/test/TempDir.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

namespace {

using namespace tyx::cam;

void BM_TessilFindOverUsb(benchmark::State& state) {
    if (!test::UseCorvathScenario(true)) {
        state.SkipWithError("the plug-in scenario could not be set up");
        return;
    }
    tyx::test::CTempDir folder("corvath-bench");
    const std::string file = folder.file("camera.db");
    if (test::WriteCameraTree(file, {.name = "VURK J417kt", .serial = "4711", .segment = "Lab"}) != 0) {
        state.SkipWithError("the camera tree could not be written");
        return;
    }
    cameras()->setEnableAutomationCameras(false);
    tyx::TSharedPtr<ICamera> tessil = cameras()->getByName("Tessil");
    const SDeviceInfo device = test::CFakeTransports::UsbDevice("cam0", file);

    auto find = [&] {
        SCameraInfo info;
        SDeviceInfo dev = device;
        if (!tessil->Find(info, dev))
            throw std::runtime_error("the camera was not found");
        benchmark::DoNotOptimize(info.identity);
    };
    auto direct = [&] {
        resSResTree* tree = nullptr;
        if (resOpenDB(&tree, file.c_str()) != reserrOk)
            throw std::runtime_error("the database did not open");
        for (const char* path :
             {".caps.config.segment", ".version.product.name", ".version.product.serial"}) {
            char* text = nullptr;
            if (resGetString(tree, path, &text) != reserrOk)
                throw std::runtime_error(std::string("reading failed: ") + path);
            benchmark::DoNotOptimize(text);
            resFreeString(&text);
        }
        resDestroy(tree);
    };
    double findSeconds = 0, directSeconds = 0;
    for (auto _ : state) {
        const auto [f, d] = tyx::test::LeastSecondsPerCall(find, direct);
        findSeconds = f;
        directSeconds = d;
    }
    state.counters["finds_per_s"] = 1.0 / findSeconds;
    state.counters["direct_reads_per_s"] = 1.0 / directSeconds;
    state.counters["vs_direct"] = directSeconds / findSeconds;
}

} // namespace

BENCHMARK(BM_TessilFindOverUsb)->Unit(benchmark::kMicrosecond)->Iterations(1);

BENCHMARK_MAIN();

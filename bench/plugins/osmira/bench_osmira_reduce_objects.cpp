// GetReduceObjects of the Osmira controller with eight calibrated channels, over a copy of the
// camera's resource database, beside its peer on the same thread: eight direct DLToTemp fills of
// all 65536 counts with the same calibration blocks, which is the conversion work the call cannot
// avoid. The ratio (reduce / fills) shows what the controller adds: its tree reads and the
// records. Reports fills_us, reduce_us and ratio.
#include "OsmiraController.h"
#include "OsmiraFixture.h"

#include "tyx/cam/CameraRegistry.h"
#include "tyx/test/TempDir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void BM_ReduceObjects(benchmark::State& state) {
    tyx::test::CTempDir dir("bench-osmira");
    const std::string file = dir.file("osmira.resdb");
    std::error_code error;
    std::filesystem::copy_file(TYX_OSMIRA_RESDB, file, error);
    resSResTree* tree = nullptr;
    if (error || resOpenDB(&tree, file.c_str()) != reserrOk) {
        state.SkipWithError("the camera database could not be opened");
        return;
    }
    tyx::cam::cameras()->setEnableCooledCameras(true);
    resSetInt32(tree, tyx::cam::COsmiraController::REG_PRESET_ACTIVE_COUNT, 8, true);
    auto controller = std::make_unique<tyx::cam::COsmiraController>();
    if (!controller->Connect(tyx::TSharedPtr<tyx::cam::IDevice>(new tyx::cam::test::CTreeDevice(tree)),
                             tyx::cam::SCameraInfo())) {
        state.SkipWithError("the controller did not connect");
        resDestroy(tree);
        return;
    }
    for (int c = 0; c < tyx::cam::COsmiraController::kChannels; ++c)
        if (!controller->factoryCal(c).valid)
            state.SkipWithError("a channel is not calibrated");

    // The peer: the main channel's block (channel 0's NUC) at each channel's integration time.
    const auto& main = controller->factoryCal(0);
    std::vector<float> table(65536);
    constexpr int kRounds = 5;
    const auto peerStart = Clock::now();
    for (int r = 0; r < kRounds; ++r) {
        for (int c = 0; c < tyx::cam::COsmiraController::kChannels; ++c) {
            tyx::reduce::CHyperCalConv conv;
            conv.SetHyperCal(main.calType, float(main.logIntercept), float(main.logSlope),
                             float(main.dlOffset), float(main.intTimeOffset), float(main.streamOffset),
                             float(main.opticsTrans), main.dlMin, main.dlMax, main.tempMin, main.tempMax,
                             float(main.streamP2), float(controller->factoryCal(c).intTime), 75.0);
            benchmark::DoNotOptimize(conv.DLToTemp(0, 65535, table.data(), nullptr, tyx::eTempCelsius));
            benchmark::ClobberMemory();
        }
    }
    const double fills =
        std::chrono::duration<double, std::micro>(Clock::now() - peerStart).count() / kRounds;

    std::int64_t calls = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        tyx::reduce::CReduceObjectArray objects;
        benchmark::DoNotOptimize(controller->GetReduceObjects(objects));
        ++calls;
    }
    const double reduce = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / calls;
    state.counters["fills_us"] = fills;
    state.counters["reduce_us"] = reduce;
    state.counters["ratio"] = reduce / fills;
    controller.reset();
    resDestroy(tree);
}

BENCHMARK(BM_ReduceObjects)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

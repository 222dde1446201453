// CKDWController::GetFrameRates of a 120 Hz camera at 10 MHz over the timing mock camera beside
// the same SDK calls made directly (the ITR need, the window, the integration width, the minimum
// width, its rate and the snaps of the eleven offered rates). Each run times the direct calls
// first on the same thread and reports both figures and their ratio: direct_ns, rates_ns and ratio
// (rates / direct). The mock records every call; both loops clear its record at the same pace.
#include "KDWController.h"
#include "TimingCamera.h"

#include "kdw/SDKArray.h"
#include "kdw/kdwSDK.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace {

// The offered rates of a 120 Hz camera, in the order GetFrameRates snaps them.
constexpr double kSnapped[] = {120, 100, 60, 50, 30, 25, 15, 12.5, 7.5, 3, 1};
constexpr int kClearEvery = 64;

using Clock = std::chrono::steady_clock;

CTimingCamera* NewCamera() {
    auto* camera = new CTimingCamera;
    camera->constants.readoutChannels = 4;
    camera->constants.clockFrequency = CTimingCamera::kClock10MHz;
    camera->windowWidth[0] = camera->windowHeight[0] = 64;
    // 64 × 64 ÷ 8 clocks of data; the dead width makes the shortest frame 120 Hz.
    camera->constants.frameDeadWidth = 83333 - 512;
    return camera;
}

double DirectNanoseconds(void* handle, CTimingCamera& camera) {
    constexpr int kRounds = 20000;
    const auto start = Clock::now();
    for (int round = 0; round < kRounds; ++round) {
        bool need = false;
        unsigned short x = 0, y = 0, width = 0, height = 0;
        unsigned int integration = 0, minimum = 0;
        double maximum = 0.0;
        benchmark::DoNotOptimize(kdwNeedITREx(handle, &need));
        benchmark::DoNotOptimize(kdwGetWindow(handle, 0, &x, &y, &width, &height));
        benchmark::DoNotOptimize(kdwGetIntegrationWidth(handle, 0, &integration));
        benchmark::DoNotOptimize(kdwCalcMinFrameWidthEx(handle, &minimum, width, height, integration, need));
        benchmark::DoNotOptimize(kdwClocksToHertz(handle, minimum, &maximum));
        tyx::TArray<double> rates;
        for (double rate : kSnapped) {
            double snapped = 0.0;
            benchmark::DoNotOptimize(kdwSnapHertz(handle, rate, &snapped));
            rates.Add(snapped);
        }
        benchmark::DoNotOptimize(rates.size());
        if (round % kClearEvery == 0)
            camera.Clear();
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kRounds;
}

void BM_GetFrameRates(benchmark::State& state) {
    CTimingCamera* const camera = NewCamera();
    void* const handle = sdks().Add(camera);
    const double direct = DirectNanoseconds(handle, *camera);
    tyx::cam::CKDWController controller;
    controller.AttachForTests({}, handle);
    tyx::TArray<double> rates;
    std::int64_t calls = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(controller.GetFrameRates(0, rates));
        if (++calls % kClearEvery == 0)
            camera->Clear();
    }
    const double listed = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / calls;
    // The list of a 120 Hz maximum holds the eleven rates (the maximum and 120 Hz are one).
    if (rates.size() != sizeof kSnapped / sizeof kSnapped[0] || std::fabs(rates[1] - 100.0) > 1e-9)
        state.SkipWithError("the controller did not offer the 120 Hz list");
    controller.AttachForTests({}, nullptr);
    kdwDestroy(handle);
    state.counters["direct_ns"] = direct;
    state.counters["rates_ns"] = listed;
    state.counters["ratio"] = listed / direct;
}
BENCHMARK(BM_GetFrameRates)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

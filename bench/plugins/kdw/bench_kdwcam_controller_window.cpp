// CKDWController::SetWindow in superframing over the timing mock camera beside the same SDK calls
// made directly (the four window writes, the board type, the sequencing and sync modes, the four
// integration widths, the subframe flags, the superframe width and its minimum for the new
// window). The superframe is long enough, so neither side writes it. Each run times the direct
// calls first on the same thread and reports both figures and their ratio: direct_ns, window_ns
// and ratio (window / direct). The mock records every call; both loops clear its record at the
// same pace.
#include "KDWController.h"
#include "KdwWindowCamera.h"

#include "kdw/SDKArray.h"
#include "kdw/kdwSDK.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kClearEvery = 64;
constexpr unsigned short kWidth = 320;
constexpr unsigned short kHeight = 256;

using Clock = std::chrono::steady_clock;

tyx::cam::test::CKdwWindowCamera* NewCamera() {
    auto* camera = new tyx::cam::test::CKdwWindowCamera;
    camera->mode = 2; // superframing
    camera->sync = 0;
    for (int p = 0; p < 4; ++p) {
        camera->integration[p] = 1000 * (p + 1);
        camera->subframe[p] = p != 2;
    }
    camera->superframe = tyx::cam::test::kKdwLongFrame;
    return camera;
}

double DirectNanoseconds(void* handle, tyx::cam::test::CKdwWindowCamera& camera) {
    constexpr int kRounds = 20000;
    const auto start = Clock::now();
    for (int round = 0; round < kRounds; ++round) {
        for (unsigned char p = 0; p < 4; ++p)
            benchmark::DoNotOptimize(kdwSetWindow(handle, p, 0, 0, kWidth, kHeight));
        unsigned char board = 0, mode = 0, sync = 0;
        benchmark::DoNotOptimize(kdwGetBoardType(handle, &board));
        benchmark::DoNotOptimize(kdwGetPresetSequencingMode(handle, &mode));
        benchmark::DoNotOptimize(kdwGetFrameSyncMode(handle, &sync));
        unsigned int integration[4] = {}, superframe = 0, minimum = 0;
        bool enabled[4] = {};
        for (unsigned char p = 0; p < 4; ++p)
            benchmark::DoNotOptimize(kdwGetIntegrationWidth(handle, p, &integration[p]));
        benchmark::DoNotOptimize(
            kdwGetSubframesEnabled(handle, &enabled[0], &enabled[1], &enabled[2], &enabled[3]));
        benchmark::DoNotOptimize(kdwGetSuperframeWidth(handle, &superframe));
        benchmark::DoNotOptimize(
            kdwCalcMinSuperframeWidth(handle, &minimum, kWidth, kHeight, integration, enabled, sync == 0));
        benchmark::DoNotOptimize(superframe >= minimum);
        if (round % kClearEvery == 0)
            camera.Clear();
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kRounds;
}

void BM_SetWindowSuperframing(benchmark::State& state) {
    tyx::cam::test::CKdwWindowCamera* const camera = NewCamera();
    void* const handle = sdks().Add(camera);
    const double direct = DirectNanoseconds(handle, *camera);
    tyx::cam::CKDWController controller;
    controller.AttachForTests({}, handle);
    bool written = true;
    std::int64_t calls = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        written = controller.SetWindow(0, 0, kWidth, kHeight) && written;
        if (++calls % kClearEvery == 0)
            camera->Clear();
    }
    const double window = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / calls;
    if (!written || camera->windowWidth[3] != kWidth || camera->superframe != tyx::cam::test::kKdwLongFrame)
        state.SkipWithError("the controller did not write the window as the direct calls do");
    controller.AttachForTests({}, nullptr);
    kdwDestroy(handle);
    state.counters["direct_ns"] = direct;
    state.counters["window_ns"] = window;
    state.counters["ratio"] = window / direct;
}
BENCHMARK(BM_SetWindowSuperframing)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

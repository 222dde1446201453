// CKDWController::GetReduceObjects of a superframing camera with four presets, each with a loaded
// factory calibration, over the mock camera of the tests' support/KdwReduceCamera.h, beside the
// same SDK reads made directly (sequencing mode, active preset, subframe flags, the frame format
// read as the four format getters read it, and per preset its frame rate, integration width in
// milliseconds and filter name). Each run times the direct reads first on the same thread and
// reports both figures and their ratio: direct_ns, reduce_ns and ratio (reduce / direct). The
// records are filled into one array, in place, as the framework refills its array on each change.
// The mock records every call; both loops clear its record at the same pace.
#include "KDWController.h"
#include "KdwReduceCamera.h"

#include "kdw/SDKArray.h"
#include "kdw/kdwNames.h"
#include "kdw/kdwSDK.h"
#include "kdw/kdwSettings.h"

#include "tyx/reduce/SourceInfoReduceObject.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

namespace {

constexpr int kClearEvery = 64;

using Clock = std::chrono::steady_clock;
using tyx::cam::test::CKdwReduceCamera;

CKdwReduceCamera* NewCamera() {
    auto* camera = new CKdwReduceCamera;
    camera->mode = 2; // superframing
    const char* tags[4] = {"p0", "p1", "p2", "p3"};
    for (int p = 0; p < 4; ++p) {
        camera->windowWidth[p] = 640;
        camera->windowHeight[p] = 512;
        camera->integration[p] = 1000 * (p + 1);
        camera->frame[p] = 100000;
        camera->subframe[p] = true;
        tyx::cam::test::SKdwReduceCalibration cal;
        std::strcpy(cal.info.tag, tags[p]);
        std::strcpy(cal.info.lens, "25 mm");
        cal.info.filterID = static_cast<std::uint8_t>(p);
        cal.info.minTemp = 50.0 * p;
        cal.info.maxTemp = 100.0 + 100.0 * p;
        cal.info.minCounts = 1000;
        cal.info.maxCounts = 15000;
        camera->calibrations.push_back(cal);
        camera->loaded[p] = tags[p];
        camera->filterNames[static_cast<unsigned int>(p)] = "Filter";
    }
    return camera;
}

double DirectNanoseconds(void* handle, CKdwReduceCamera& camera) {
    constexpr int kRounds = 20000;
    const auto start = Clock::now();
    for (int round = 0; round < kRounds; ++round) {
        unsigned char mode = 0, active = 0, header = 0;
        bool enabled[4] = {};
        benchmark::DoNotOptimize(kdwGetPresetSequencingMode(handle, &mode));
        benchmark::DoNotOptimize(kdwGetActivePreset(handle, &active));
        benchmark::DoNotOptimize(
            kdwGetSubframesEnabled(handle, &enabled[0], &enabled[1], &enabled[2], &enabled[3]));
        // The pixel type reads the header mode; image, frame and packet size the window too.
        benchmark::DoNotOptimize(kdwGetHeaderMode(handle, &header));
        for (int getter = 0; getter < 3; ++getter) {
            unsigned short x = 0, y = 0, w = 0, h = 0;
            benchmark::DoNotOptimize(kdwGetWindow(handle, 0, &x, &y, &w, &h));
            benchmark::DoNotOptimize(kdwGetHeaderMode(handle, &header));
        }
        for (unsigned char p = 0; p < 4; ++p) {
            double hertz = 0, ms = 0;
            unsigned int clocks = 0;
            benchmark::DoNotOptimize(kdwGetFrameRate(handle, p, &hertz));
            benchmark::DoNotOptimize(kdwGetIntegrationWidth(handle, p, &clocks));
            benchmark::DoNotOptimize(kdwClocksToMilliseconds(handle, clocks, &ms));
        }
        for (int p = 0; p < 4; ++p) {
            char filter[256];
            benchmark::DoNotOptimize(kdwGetFilterNameEx(handle, p, filter, sizeof filter));
        }
        if (round % kClearEvery == 0)
            camera.Clear();
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kRounds;
}

void BM_GetReduceObjectsFourCalibratedPresets(benchmark::State& state) {
    CKdwReduceCamera* const camera = NewCamera();
    void* const handle = sdks().Add(camera);
    const double direct = DirectNanoseconds(handle, *camera);
    tyx::cam::CKDWController controller;
    controller.AttachForTests({}, handle);
    if (!controller.ReadCameraInformation() || !controller.ReloadCalibration(true))
        state.SkipWithError("the mock camera did not connect");
    tyx::reduce::CReduceObjectArray objects;
    bool filled = true;
    std::int64_t calls = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        filled = controller.GetReduceObjects(objects) && filled;
        if (++calls % kClearEvery == 0)
            camera->Clear();
    }
    const double reduce = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / calls;
    auto source = objects.GetSourceInfo(false);
    if (!filled || !source || !source->presetInfo[3].calibrated || !source->superframing)
        state.SkipWithError("the controller did not describe four calibrated presets");
    controller.AttachForTests({}, nullptr);
    kdwDestroy(handle);
    state.counters["direct_ns"] = direct;
    state.counters["reduce_ns"] = reduce;
    state.counters["ratio"] = reduce / direct;
}
BENCHMARK(BM_GetReduceObjectsFourCalibratedPresets)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

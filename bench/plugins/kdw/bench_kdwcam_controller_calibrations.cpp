// CKDWController::ReloadCalibration of a camera with 32 factory calibrations on a mock handle
// beside the same SDK calls made directly (the flag, the tag list, 32 descriptions and the four
// presets' loaded tags). Each run times the direct calls first on the same thread and reports
// both figures and their ratio: direct_ns, reload_ns and ratio (reload / direct).
#include "KDWController.h"
#include "KDWSDKMock.h"

#include "kdw/SDKArray.h"
#include "kdw/kdwSDK.h"
#include "kdw/kdwSDK.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kCalibrations = 32;

// A calibrated camera that answers at once, without recording; preset p has calibration p*8.
class CBenchCamera : public CKDWSDKMock {
public:
    std::uint32_t IsFactoryCalibrated(bool* calibrated) override {
        *calibrated = true;
        return 0;
    }
    std::uint32_t GetCalTags(tyx::TArray<tyx::CString>& tags) override {
        for (int i = 0; i < kCalibrations; ++i)
            tags.Add(Tag(i));
        return 0;
    }
    std::uint32_t GetCalInfo(const char* tag, kdwSCalInfo* info, bool) override {
        std::snprintf(info->tag, sizeof info->tag, "%s", tag);
        std::snprintf(info->name, sizeof info->name, "Calibration %s", tag);
        info->minTemp = -20;
        info->maxTemp = 150;
        return 0;
    }
    std::uint32_t GetCalTag(unsigned char preset, char* buffer, int size) override {
        std::snprintf(buffer, static_cast<std::size_t>(size), "%s", Tag(preset * 8).c_str());
        return 0;
    }

    static tyx::CString Tag(int i) {
        char text[16];
        std::snprintf(text, sizeof text, "CAL-%02d", i);
        return tyx::CString(text);
    }
};

using Clock = std::chrono::steady_clock;

double DirectNanoseconds(void* handle) {
    constexpr int kRounds = 20000;
    const auto start = Clock::now();
    for (int round = 0; round < kRounds; ++round) {
        bool calibrated = false;
        benchmark::DoNotOptimize(kdwIsFactoryCalibrated(handle, &calibrated));
        tyx::TArray<tyx::CString> tags;
        benchmark::DoNotOptimize(kdwGetCalTags(handle, tags));
        tyx::TArray<kdwSCalInfo> infos;
        for (const tyx::CString& tag : tags) {
            kdwSCalInfo info{};
            benchmark::DoNotOptimize(kdwGetCalInfo(handle, tag.c_str(), &info, false));
            infos.Add(info);
        }
        for (unsigned char preset = 0; preset < 4; ++preset) {
            char tag[256] = {};
            benchmark::DoNotOptimize(kdwGetCalTag(handle, preset, tag, sizeof tag));
        }
        benchmark::DoNotOptimize(infos.size());
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kRounds;
}

void BM_ReloadCalibration(benchmark::State& state) {
    void* const handle = sdks().Add(new CBenchCamera);
    const double direct = DirectNanoseconds(handle);
    tyx::cam::CKDWController controller;
    controller.AttachForTests({}, handle);
    std::int64_t calls = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(controller.ReloadCalibration(true));
        ++calls;
    }
    const double reload = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / calls;
    if (controller.calibrations().size() != kCalibrations || controller.GetActiveCalibration(3) != 24)
        state.SkipWithError("the reload did not mirror the camera");
    controller.AttachForTests({}, nullptr);
    kdwDestroy(handle);
    state.counters["direct_ns"] = direct;
    state.counters["reload_ns"] = reload;
    state.counters["ratio"] = reload / direct;
}
BENCHMARK(BM_ReloadCalibration)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

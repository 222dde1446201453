// The minimum superframe width of four enabled subframes on a low-cost camera through the back-end
// object (each term reads the readout type, camera type and subtype and converts the floor rate)
// beside the bare arithmetic with those identity values given. Reports superframe_ns,
// arithmetic_ns and ratio (through the object / bare), least times per call.
#include "KDWSDKMock.h"

#include "kdw/internal/Timing.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

namespace {

constexpr unsigned char kReadout = 0, kCameraType = 11, kSubtype = 4; // a low-cost model

// A camera answering the timing operations with the shared steps; nothing is recorded, so that
// the figure is the steps' own.
class CTimingBackEnd : public CKDWSDKMock {
public:
    kdw::SFpaConstants constants;

    CTimingBackEnd() {
        constants.readoutChannels = 4;
        constants.clockFrequency = 1000000;
        constants.lineDeadWidth = 10;
        constants.deadRows = 2;
        constants.preIntegrationDeadWidth = 20;
        constants.postIntegrationDeadWidth = 30;
        constants.pipelineDelay = 40;
        constants.intDeadWidth = 50;
    }
    std::uint32_t GetReadout(unsigned char* value) override { return Give(value, kReadout); }
    std::uint32_t GetCameraType(unsigned char* value) override { return Give(value, kCameraType); }
    std::uint32_t GetCameraSubtype(unsigned char* value) override { return Give(value, kSubtype); }
    std::uint32_t HertzToClocks(double hertz, unsigned int* clocks) override {
        return kdw::timing::HertzToClocks(constants, hertz, clocks);
    }
    std::uint32_t CalcMinFrameWidthEx(unsigned int* width, unsigned short w, unsigned short h, unsigned int i,
                                      bool itr) override {
        return kdw::timing::CalcMinFrameWidthEx(*this, constants, width, w, h, i, itr);
    }

private:
    static std::uint32_t Give(unsigned char* out, unsigned char value) {
        *out = value;
        return 0;
    }
};

constexpr int kCallsPerRound = 64;

void BM_MinSuperframeWidth(benchmark::State& state) {
    CTimingBackEnd camera;
    unsigned int integration[4] = {1000, 2000, 3000, 4000};
    bool enabled[4] = {true, true, true, true};
    auto superframe = [&] {
        for (int i = 0; i < kCallsPerRound; ++i) {
            unsigned int width = 0;
            benchmark::DoNotOptimize(
                kdw::timing::CalcMinSuperframeWidth(camera, &width, 640, 512, integration, enabled, false));
            benchmark::DoNotOptimize(width);
        }
    };
    auto arithmetic = [&] {
        for (int i = 0; i < kCallsPerRound; ++i) {
            unsigned int sum = 0;
            for (int p = 0; p < 4; ++p) {
                unsigned int width = 0, floor = 0;
                kdw::timing::MinFrameWidthEx(camera.constants, kReadout, 640, 512, integration[p], false,
                                             &width);
                kdw::timing::HertzToClocks(
                    camera.constants,
                    kdw::timing::LowCostFloorHertz(kdw::timing::EffectiveWidth(kReadout, 640)), &floor);
                sum += width < floor ? floor : width;
            }
            benchmark::DoNotOptimize(sum);
        }
    };
    for (auto _ : state)
        superframe();
    const auto [ours, plain] = tyx::test::LeastSecondsPerCall(superframe, arithmetic);
    state.counters["superframe_ns"] = ours * 1e9 / kCallsPerRound;
    state.counters["arithmetic_ns"] = plain * 1e9 / kCallsPerRound;
    state.counters["ratio"] = ours / plain;
}

BENCHMARK(BM_MinSuperframeWidth);

} // namespace

BENCHMARK_MAIN();

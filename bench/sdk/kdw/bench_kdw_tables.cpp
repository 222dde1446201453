// The part number of a camera whose model is missing from the table: three dispatch calls (camera
// type, subtype, Pleora board type) and a scan of every row, beside the same three dispatch calls
// alone. Reports part_number_ns, reads_ns and ratio (part number / reads), least times per call.
#include "KDWSDKMock.h"

#include "kdw/kdwSDK.hpp"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

namespace {

// A camera of type 5, which no row has; nothing is recorded, so that the calls stay cheap.
class CMissingModel : public CKDWSDKMock {
public:
    std::uint32_t GetCameraType(unsigned char* value) override { return Give(value, 5); }
    std::uint32_t GetCameraSubtype(unsigned char* value) override { return Give(value, 1); }
    std::uint32_t GetPleoraBoardType(unsigned char* value) override { return Give(value, 2); }

private:
    static std::uint32_t Give(unsigned char* out, unsigned char value) {
        *out = value;
        return 0;
    }
};

constexpr int kCallsPerRound = 64;

void BM_PartNumberOfAMissingModel(benchmark::State& state) {
    void* const handle = sdks().Add(new CMissingModel);
    char buffer[128];
    auto partNumber = [&] {
        for (int i = 0; i < kCallsPerRound; ++i)
            benchmark::DoNotOptimize(kdwGetCameraPartNumber(handle, buffer, sizeof buffer));
        benchmark::ClobberMemory();
    };
    auto reads = [&] {
        for (int i = 0; i < kCallsPerRound; ++i) {
            unsigned char type = 0, subtype = 0, pleora = 0;
            benchmark::DoNotOptimize(kdwGetCameraType(handle, &type));
            benchmark::DoNotOptimize(kdwGetCameraSubtype(handle, &subtype));
            benchmark::DoNotOptimize(kdwGetPleoraBoardType(handle, &pleora));
            benchmark::DoNotOptimize(type + subtype + pleora);
        }
    };
    for (auto _ : state)
        partNumber();
    const auto [ours, plain] = tyx::test::LeastSecondsPerCall(partNumber, reads);
    state.counters["part_number_ns"] = ours * 1e9 / kCallsPerRound;
    state.counters["reads_ns"] = plain * 1e9 / kCallsPerRound;
    state.counters["ratio"] = ours / plain;
    kdwDestroy(handle);
}

BENCHMARK(BM_PartNumberOfAMissingModel);

} // namespace

BENCHMARK_MAIN();

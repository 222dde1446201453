// Thick profiles (mean and standard deviation, both directions) of a 1280 x 1024 frame of UInt16
// and of Flt32 samples through an ROI's mask, beside a plain masked sum of the same frame in the
// same run. The counter "time_ratio" is the profile's least time over the sum's; "limit" is the
// most it may be (the standard deviation passes over the pixels twice).
#include "tyx/test/Timing.h"
#include "tyxir/plots/ThickProfile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

constexpr std::uint32_t kWidth = 1280, kHeight = 1024;

template <class T> std::vector<T> Frame() {
    std::vector<T> frame(std::size_t(kWidth) * kHeight);
    for (std::uint32_t y = 0; y < kHeight; ++y)
        for (std::uint32_t x = 0; x < kWidth; ++x)
            frame[std::size_t(y) * kWidth + x] = T((x * 7 + y * 13) % 4000 + 1000);
    return frame;
}

// An ellipse over most of the frame, in a mask whose rows are padded as the ROI masks are.
constexpr std::uint32_t kStride = kWidth + 16;
std::vector<std::uint8_t> Mask() {
    std::vector<std::uint8_t> mask(std::size_t(kHeight) * kStride, 0);
    const double cx = kWidth / 2.0, cy = kHeight / 2.0, rx = kWidth * 0.45, ry = kHeight * 0.45;
    for (std::uint32_t y = 0; y < kHeight; ++y)
        for (std::uint32_t x = 0; x < kWidth; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            mask[std::size_t(y) * kStride + x] = dx * dx + dy * dy < 1.0 ? 1 : 0;
        }
    return mask;
}

template <class T> double MaskedSum(const T* frame, const std::uint8_t* mask) {
    double sum = 0.0;
    for (std::uint32_t y = 0; y < kHeight; ++y) {
        const T* row = frame + std::size_t(y) * kWidth;
        const std::uint8_t* m = mask + std::size_t(y) * kStride;
        for (std::uint32_t x = 0; x < kWidth; ++x)
            if (m[x] != 0)
                sum += double(row[x]);
    }
    return sum;
}

template <class T> void BM_ThickProfile(benchmark::State& state) {
    const auto type = EThickProfileType(state.range(0));
    const auto stat = EThickProfileStat(state.range(1));
    const double limit = stat == eThickProfileStdDev ? 3.0 : 2.0;
    const std::vector<T> frame = Frame<T>();
    const std::vector<std::uint8_t> mask = Mask();
    QList<float> values, length;
    auto profile = [&] {
        GetThickProfileData<T, float>(frame.data(), kWidth, kHeight, mask.data(), kStride, values, length,
                                      type, stat);
        benchmark::DoNotOptimize(values.constData());
    };
    auto sum = [&] { benchmark::DoNotOptimize(MaskedSum(frame.data(), mask.data())); };
    for (auto _ : state)
        profile();
    // Rounds alternate between the two loops, so that a busy stretch of the machine meets both.
    double ours = std::numeric_limits<double>::infinity();
    double plain = ours;
    for (int round = 0; round < 5; ++round) {
        ours = std::min(ours, tyx::test::SecondsPerCall(profile));
        plain = std::min(plain, tyx::test::SecondsPerCall(sum));
    }
    state.counters["profile_ms"] = ours * 1e3;
    state.counters["masked_sum_ms"] = plain * 1e3;
    state.counters["time_ratio"] = ours / plain;
    state.counters["limit"] = limit;
}

void Arguments(benchmark::internal::Benchmark* b) {
    b->ArgNames({"vertical", "stat"});
    for (int type : {eThickProfileHorizontal, eThickProfileVertical})
        for (int stat : {eThickProfileMean, eThickProfileStdDev})
            b->Args({type, stat});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK_TEMPLATE(BM_ThickProfile, unsigned short)->Apply(Arguments);
BENCHMARK_TEMPLATE(BM_ThickProfile, float)->Apply(Arguments);

} // namespace

BENCHMARK_MAIN();

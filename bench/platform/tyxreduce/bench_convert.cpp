// Converting a 640 x 512 UInt16 frame of counts to Celsius with its status bytes, through the
// conversion context over a factory calibration (Planck's law over 8 … 14 µm, a changed scene),
// against the limit: a plain per-pixel look-up in a value table and a status table of 65536
// entries each, filled beforehand. "frames_per_s" is the context's rate, "vs_table" the
// context's rate over the plain look-up's (1.0 = the context adds nothing to the look-up).
#include "tyx/reduce/ConvertContext.h"
#include "tyx/reduce/FactoryCalReduceObject.h"
#include "tyx/reduce/Planck.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t kPixels = 640 * 512;

std::vector<std::uint16_t> Frame() {
    std::vector<std::uint16_t> f(kPixels);
    for (std::uint32_t i = 0; i < kPixels; ++i)
        f[i] = static_cast<std::uint16_t>(1000 + ((i * 2654435761u) >> 18) % 14000);
    return f;
}

template <class F> double RatePerSecond(F&& f, int runs) {
    for (int i = 0; i < runs / 10 + 1; ++i)
        f();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        f();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return runs / elapsed.count();
}

void MakeSource(tyx::reduce::CReduceObjectArray& objects) {
    using namespace tyx::reduce;
    auto source = objects.GetSourceInfo(true);
    source->unit = tyx::unitCounts;
    source->adBits = 14;
    source->bandpassStart = 8.0;
    source->bandpassEnd = 14.0;
    source->bandpassValid = true;
    auto cal = objects.GetObjectByType<CFeldrixFactoryCalReduceObject>(0, true);
    const double l0 = BandRadiance(253.15, 8.0, 14.0), l1 = BandRadiance(423.15, 8.0, 14.0);
    cal->gain = (l1 - l0) / 14000.0;
    cal->offset = l0 - cal->gain * 1000.0;
    cal->countsMin = 1000;
    cal->countsMax = 15000;
    cal->tempMin = 253.15f;
    cal->tempMax = 423.15f;
    cal->valid = true;
    auto op = objects.GetObjectParameters(true);
    op->emissivity = 0.9f;
    op->distance = 20.0f;
}

void BM_ConvertFrameToCelsius(benchmark::State& state) {
    tyx::reduce::CReduceObjectArray objects;
    MakeSource(objects);
    tyx::reduce::CConvertContext ctx;
    ctx.setReduceObjs(objects);
    ctx.SetUnit(tyx::unitTemperatureFactory, tyx::eTempCelsius);
    bool presets[8] = {true};
    if (!ctx.Update(presets, 8, 0)) {
        state.SkipWithError("no conversion");
        return;
    }
    const std::vector<std::uint16_t> frame = Frame();
    std::vector<float> out(kPixels);
    std::vector<std::uint8_t> status(kPixels);
    const tyx::STypedData in(const_cast<std::uint16_t*>(frame.data()), tyx::UInt16);
    const tyx::STypedData dst(out.data(), tyx::Flt32);
    auto convert = [&] {
        ctx.Convert(in, dst, status.data(), kPixels);
        benchmark::ClobberMemory();
    };
    for (auto _ : state)
        convert();

    // The limit: the same tables, filled from the context's own single values.
    std::vector<float> values(65536);
    std::vector<std::uint8_t> flags(65536);
    for (std::uint32_t c = 0; c < 65536; ++c) {
        float v = 0;
        unsigned char used = 0;
        ctx.Convert(float(c), v, used, 0);
        values[c] = v;
        flags[c] = c < 1000 ? tyx::reduce::kStatusUnderRange : c > 15000 ? tyx::reduce::kStatusOverRange : 0;
    }
    auto plain = [&] {
        const std::uint16_t* s = frame.data();
        for (std::uint32_t i = 0; i < kPixels; ++i)
            out[i] = values[s[i]];
        for (std::uint32_t i = 0; i < kPixels; ++i)
            status[i] = flags[s[i]];
        benchmark::ClobberMemory();
    };
    // Alternate the two so that neither profits from the other's warm-up.
    double ours = 0.0, limit = 0.0;
    for (int round = 0; round < 3; ++round) {
        limit = std::max(limit, RatePerSecond(plain, 100));
        ours = std::max(ours, RatePerSecond(convert, 100));
    }
    state.counters["frames_per_s"] = ours;
    state.counters["vs_table"] = ours / limit;
}
BENCHMARK(BM_ConvertFrameToCelsius)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

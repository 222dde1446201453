// The per-frame pipeline on 640x512 and 1280x1024 UInt16 frames in Celsius, with segmentation on
// and a value isotherm: Reduce, segmentation, statistics, scaled ranges, scale, isotherms and
// RenderImage, once per iteration on a frame read once. Counters: frames per second, each
// stage's share of the frame time, and the ratio of the frame time to a plain table look-up
// colouring of the same counts (a 65536-entry RGB table), the least any colouring costs.
#include "PipelineFixture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace tyx;
using namespace tyx::ir;
namespace fx = pipelinefixture;

namespace {

using Clock = std::chrono::steady_clock;

// One movie per frame size, written once and removed at exit.
class CMovies {
public:
    const std::string& Get(unsigned width, unsigned height) {
        auto& movie = m_movies[{width, height}];
        if (!movie) {
            fx::SMovie spec;
            spec.width = width;
            spec.height = height;
            spec.frames = 1;
            movie = std::make_unique<fx::CTempMovie>(spec);
        }
        return movie->path();
    }

private:
    std::map<std::pair<unsigned, unsigned>, std::unique_ptr<fx::CTempMovie>> m_movies;
};

CMovies& Movies() {
    static CMovies movies;
    return movies;
}

// The peer: every count through a 65536-entry RGB table, the plainest colouring of a frame.
double LookUpSecondsPerFrame(const std::uint16_t* counts, std::uint32_t n) {
    static std::vector<SRGB> table = [] {
        std::vector<SRGB> t(65536);
        for (std::uint32_t i = 0; i < t.size(); ++i)
            t[i] = SRGB(std::uint8_t(i >> 8), std::uint8_t(i >> 4), std::uint8_t(i));
        return t;
    }();
    std::vector<SRGB> out(n);
    const int repeats = 20;
    const auto start = Clock::now();
    for (int r = 0; r < repeats; ++r) {
        for (std::uint32_t i = 0; i < n; ++i)
            out[i] = table[counts[i]];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(Clock::now() - start).count() / repeats;
}

void BM_Pipeline(benchmark::State& state) {
    const unsigned width = unsigned(state.range(0)), height = unsigned(state.range(1));
    const EScaleMode mode = EScaleMode(state.range(2));
    const std::string& movie = Movies().Get(width, height);
    CPipeline pipeline(nullptr, nullptr);
    reduce::CPalette palette = fx::Palette();
    SBitmap bitmap;
    InitBitmap(bitmap);
    if (movie.empty() || !pipeline.Open(CString(movie.c_str()))) {
        state.SkipWithError("cannot write or open the movie");
        return;
    }
    pipeline.setUnit(unitTemperatureFactory);
    pipeline.setTemperatureType(eTempCelsius);
    pipeline.SetPalette(&palette);
    pipeline.SetScaleOptions(mode, 2, 5, 0, false);
    if (!fx::RunFrame(pipeline, 0, true, bitmap)) {
        state.SkipWithError("the first frame failed");
        return;
    }
    pipeline.SetSegmentation(true, 20.0, 90.0);
    pipeline.rois()->add(fx::CelsiusIsotherm(70.0, 200.0));

    enum { Reduce, Segmentation, Stats, Scale, Isotherms, Render, Stages };
    double seconds[Stages] = {};
    auto lap = [](Clock::time_point& t, double& into) {
        const auto now = Clock::now();
        into += std::chrono::duration<double>(now - t).count();
        t = now;
    };
    bool ok = true;
    for (auto _ : state) {
        auto t = Clock::now();
        ok = pipeline.Reduce() && ok;
        lap(t, seconds[Reduce]);
        pipeline.UpdateSegmentation();
        lap(t, seconds[Segmentation]);
        pipeline.UpdateStats();
        pipeline.UpdateScaledRanges();
        lap(t, seconds[Stats]);
        pipeline.UpdateScale();
        lap(t, seconds[Scale]);
        pipeline.UpdateIsotherms(CIsothermUpdater::UpdateAll);
        lap(t, seconds[Isotherms]);
        ok = pipeline.RenderImage(bitmap) && ok;
        lap(t, seconds[Render]);
        benchmark::DoNotOptimize(bitmap.pixels);
    }
    if (!ok)
        state.SkipWithError("a stage failed");
    double total = 0;
    for (double s : seconds)
        total += s;
    const double frames = double(state.iterations());
    state.counters["fps"] = benchmark::Counter(frames / (total > 0 ? total : 1));
    const char* names[Stages] = {"share_reduce", "share_segmentation", "share_stats",
                                 "share_scale",  "share_isotherms",    "share_render"};
    for (int s = 0; s < Stages; ++s)
        state.counters[names[s]] = total > 0 ? seconds[s] / total : 0.0;
    const double peer = LookUpSecondsPerFrame(pipeline.original().as<std::uint16_t>(), pipeline.numPixels());
    state.counters["x_lookup"] = peer > 0 ? (total / frames) / peer : 0.0;
    DestroyBitmap(bitmap);
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int mode : {int(SCALE_PE), int(SCALE_LINEAR), int(SCALE_APE), int(SCALE_DDE)}) {
        b->Args({640, 512, mode});
        b->Args({1280, 1024, mode});
    }
    b->ArgNames({"width", "height", "mode"});
    b->Unit(benchmark::kMillisecond);
    b->UseRealTime();
}

} // namespace

BENCHMARK(BM_Pipeline)->Apply(Sizes);
BENCHMARK_MAIN();

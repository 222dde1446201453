// The per-frame pipeline on 640x512 and 1280x1024 UInt16 frames in Celsius, with segmentation on
// and a value isotherm: Reduce, segmentation, statistics, scaled ranges, scale, isotherms and
// RenderImage, once per iteration on a frame read once. Counters: frames per second, each
// stage's share of the frame time, the threads the pipeline ran on, and two ratios of the least
// frame time to the least time of a plain table look-up colouring of the same counts (a
// 65536-entry RGB table), the least any colouring costs, each against the peer on the same
// threads: x_lookup_all, the pipeline on every thread of the arena against the look-up split over
// those threads, and x_lookup_1t, the pipeline in an arena of one thread against the look-up on
// that thread; each beside its limit. After the runs a table gives, per stage and for both
// thread counts ("1t" rows), the least time per frame, the bytes the stage must at least read and
// write per frame and the rate that makes, so that a stage far from memory bandwidth shows. A
// second benchmark gives what one hand-off of a frame's bands to the threads costs on an empty
// body, straight after
// another and after the threads have idled as long as a serial stage keeps them waiting.
// oneTBB before Qt, whose emit macro would break its headers.
#include <oneapi/tbb/task_arena.h>

#include "Bands.h"
#include "PipelineFixture.h"

#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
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

// The peer: every count through a 65536-entry RGB table, the plainest colouring of a frame, on the
// calling thread alone or split in even pieces over the pipeline's threads (the crew of the
// current arena). It keeps the least seconds of one pass that any of its rounds and passes took.
class CLookUpPeer {
public:
    CLookUpPeer(const std::uint16_t* counts, std::uint32_t n, bool split)
        : m_counts(counts), m_out(n), m_split(split) {}

    // One round of about 40 ms of passes.
    void Round() {
        m_least = std::min(m_least, test::SecondsPerCall([&] { Pass(); }));
    }

    // One pass, timed alone.
    void TimedPass() {
        const auto start = Clock::now();
        Pass();
        m_least = std::min(m_least, std::chrono::duration<double>(Clock::now() - start).count());
    }

    double Least() const { return m_least; }

private:
    static const std::vector<SRGB>& Table() {
        static const std::vector<SRGB> table = [] {
            std::vector<SRGB> t(65536);
            for (std::uint32_t i = 0; i < t.size(); ++i)
                t[i] = SRGB(std::uint8_t(i >> 8), std::uint8_t(i >> 4), std::uint8_t(i));
            return t;
        }();
        return table;
    }

    void Colour(std::size_t begin, std::size_t end) {
        const SRGB* table = Table().data();
        for (std::size_t i = begin; i < end; ++i)
            m_out[i] = table[m_counts[i]];
    }

    void Pass() {
        if (m_split)
            detail::ForEachPiece(
                m_out.size(), [&](std::size_t, std::size_t begin, std::size_t end) { Colour(begin, end); });
        else
            Colour(0, m_out.size());
        benchmark::DoNotOptimize(m_out.data());
        benchmark::ClobberMemory();
    }

    const std::uint16_t* m_counts;
    std::vector<SRGB> m_out;
    bool m_split;
    double m_least = std::numeric_limits<double>::infinity();
};

// Frames between two passes of the peer during the run.
constexpr std::int64_t kFramesPerPeerPass = 16;

enum { Reduce, Segmentation, Stats, Scale, Isotherms, Render, Stages };
const char* const kStageNames[Stages] = {"reduce", "segmentation", "stats", "scale", "isotherms", "render"};
// Bytes per pixel each stage must at least read and write once: Reduce reads the 16-bit count and
// writes the float value and the status byte; segmentation reads the value and rewrites the status;
// statistics read value and status; the scale reads value and status and writes the palette index;
// the isotherm reads the value and writes its mask; the rendering reads index, status and mask
// and writes three bytes of colour.
const double kStageBytesPerPixel[Stages] = {2 + 4 + 1, 4 + 1 + 1, 4 + 1, 4 + 1 + 1, 4 + 1, 1 + 1 + 1 + 3};

// One row of the stage table per run.
struct SStageRow {
    std::string name;
    double pixels = 0;
    double least[Stages] = {};
    double peer = 0;
};
std::vector<SStageRow>& StageRows() {
    static std::vector<SStageRow> rows;
    return rows;
}

// Each run of the same arguments (the library's trial runs and repetitions) keeps the least.
void KeepLeast(const std::string& name, double pixels, const double (&least)[Stages], double peer) {
    auto& rows = StageRows();
    auto row = std::find_if(rows.begin(), rows.end(), [&](const SStageRow& r) { return r.name == name; });
    if (row == rows.end()) {
        SStageRow fresh;
        fresh.name = name;
        fresh.pixels = pixels;
        std::fill(std::begin(fresh.least), std::end(fresh.least), std::numeric_limits<double>::infinity());
        fresh.peer = std::numeric_limits<double>::infinity();
        row = rows.insert(rows.end(), fresh);
    }
    for (int s = 0; s < Stages; ++s)
        row->least[s] = std::min(row->least[s], least[s]);
    row->peer = std::min(row->peer, peer);
}

const char* ModeName(EScaleMode mode) {
    switch (mode) {
    case SCALE_PE:
        return "PE";
    case SCALE_LINEAR:
        return "Linear";
    case SCALE_APE:
        return "APE";
    case SCALE_DDE:
        return "DDE";
    default:
        return "other";
    }
}

void PrintStageTable() {
    std::printf("\nStage table: least time per frame, bytes read and written at least, the rate they make\n");
    std::printf("%-22s %-13s %10s %10s %9s\n", "run", "stage", "ms/frame", "MB/frame", "GB/s");
    for (const SStageRow& row : StageRows()) {
        double frame = 0;
        for (int s = 0; s < Stages; ++s) {
            const double bytes = kStageBytesPerPixel[s] * row.pixels;
            frame += row.least[s];
            std::printf("%-22s %-13s %10.3f %10.2f %9.2f\n", row.name.c_str(), kStageNames[s],
                        row.least[s] * 1e3, bytes / 1e6, row.least[s] > 0 ? bytes / row.least[s] / 1e9 : 0.0);
        }
        const double peerBytes = 5.0 * row.pixels;
        std::printf("%-22s %-13s %10.3f\n", row.name.c_str(), "sum of least", frame * 1e3);
        std::printf("%-22s %-13s %10.3f %10.2f %9.2f\n", row.name.c_str(), "look-up peer", row.peer * 1e3,
                    peerBytes / 1e6, row.peer > 0 ? peerBytes / row.peer / 1e9 : 0.0);
    }
}

// The limits of the two ratios. On the whole machine the pipeline is bound by the bytes its stages
// move (about 35 a pixel against the look-up's 5) and by the hand-offs of a frame's bands to the
// threads, which weigh more on the smaller frame, and DDE spreads over the threads less well than
// the look-up does: 8 at 1280x1024 and above, 12 below, DDE 25. On one thread there are no
// hand-offs: 3, DDE 9.
double LookUpLimitAllThreads(EScaleMode mode, unsigned width) {
    if (mode == SCALE_DDE)
        return 25.0;
    return width >= 1280 ? 8.0 : 12.0;
}

double LookUpLimitOneThread(EScaleMode mode) {
    return mode == SCALE_DDE ? 9.0 : 3.0;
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
    // Each peer takes one round before its frames, one pass every few frames and one round after
    // them, and its least counts, as the least frame does: on a machine whose cores run slower
    // while other work shares them, the two least times then come from the same stretch of time,
    // and a slow round alone cannot make the ratio look better or worse than the frames make it.
    const std::uint16_t* counts = pipeline.original().as<std::uint16_t>();
    CLookUpPeer peerAll(counts, pipeline.numPixels(), true);
    CLookUpPeer peerOne(counts, pipeline.numPixels(), false);

    double seconds[Stages] = {};
    double least[Stages], leastOne[Stages];
    std::fill(std::begin(least), std::end(least), std::numeric_limits<double>::infinity());
    std::fill(std::begin(leastOne), std::end(leastOne), std::numeric_limits<double>::infinity());
    bool ok = true;
    // One frame's stages; lap(stage) after each.
    auto runFrame = [&](auto&& lap) {
        ok = pipeline.Reduce() && ok;
        lap(Reduce);
        pipeline.UpdateSegmentation();
        lap(Segmentation);
        pipeline.UpdateStats();
        pipeline.UpdateScaledRanges();
        lap(Stats);
        pipeline.UpdateScale();
        lap(Scale);
        pipeline.UpdateIsotherms(CIsothermUpdater::UpdateAll);
        lap(Isotherms);
        ok = pipeline.RenderImage(bitmap) && ok;
        lap(Render);
        benchmark::DoNotOptimize(bitmap.pixels);
    };
    // Times one frame, keeping each stage's least in into and adding its seconds to sum.
    auto timedFrame = [&](double(&into)[Stages], double* sum) {
        const auto frameStart = Clock::now();
        Clock::time_point t = frameStart;
        runFrame([&](int stage) {
            const auto now = Clock::now();
            const double d = std::chrono::duration<double>(now - t).count();
            if (sum)
                sum[stage] += d;
            into[stage] = std::min(into[stage], d);
            t = now;
        });
        return std::chrono::duration<double>(t - frameStart).count();
    };

    // The whole machine: the pipeline on every thread of the arena beside the peer split over them.
    peerAll.Round();
    double leastFrame = std::numeric_limits<double>::infinity();
    std::int64_t frame = 0;
    for (auto _ : state) {
        if (++frame % kFramesPerPeerPass == 0) {
            state.PauseTiming();
            peerAll.TimedPass();
            state.ResumeTiming();
        }
        leastFrame = std::min(leastFrame, timedFrame(least, seconds));
    }
    peerAll.Round();

    // One thread: the same frames in an arena of one thread, whose crew runs every loop on the
    // caller, beside the peer on that thread. At least a peer pass's worth of frames and 0.1 s.
    double leastFrameOne = std::numeric_limits<double>::infinity();
    tbb::task_arena one(1);
    one.execute([&] {
        peerOne.Round();
        const auto start = Clock::now();
        for (std::int64_t f = 1;
             f <= kFramesPerPeerPass || Clock::now() - start < std::chrono::milliseconds(100); ++f) {
            if (f % kFramesPerPeerPass == 0)
                peerOne.TimedPass();
            leastFrameOne = std::min(leastFrameOne, timedFrame(leastOne, nullptr));
        }
        peerOne.Round();
    });

    if (!ok)
        state.SkipWithError("a stage failed");
    double total = 0;
    for (double s : seconds)
        total += s;
    const double frames = double(state.iterations());
    state.counters["fps"] = benchmark::Counter(frames / (total > 0 ? total : 1));
    for (int s = 0; s < Stages; ++s)
        state.counters[std::string("share_") + kStageNames[s]] = total > 0 ? seconds[s] / total : 0.0;
    state.counters["x_lookup_1t"] = peerOne.Least() > 0 ? leastFrameOne / peerOne.Least() : 0.0;
    state.counters["x_lookup_1t_limit"] = LookUpLimitOneThread(mode);
    state.counters["x_lookup_all"] = peerAll.Least() > 0 ? leastFrame / peerAll.Least() : 0.0;
    state.counters["x_lookup_all_limit"] = LookUpLimitAllThreads(mode, width);
    state.counters["threads"] = double(tbb::this_task_arena::max_concurrency());
    const std::string name = std::to_string(width) + "x" + std::to_string(height) + " " + ModeName(mode);
    KeepLeast(name, double(pipeline.numPixels()), least, peerAll.Least());
    KeepLeast(name + " 1t", double(pipeline.numPixels()), leastOne, peerOne.Least());
    DestroyBitmap(bitmap);
}

// One ForEachBand over a frame of the given pixels with an empty body, timed alone; before each,
// the calling thread spins for the given microseconds while the pipeline's threads have nothing to
// do, as they wait through a serial stage.
void BM_BandDispatch(benchmark::State& state) {
    const std::size_t pixels = std::size_t(state.range(0));
    const double idle = double(state.range(1)) * 1e-6;
    std::vector<std::uint8_t> touched(detail::BandCount(pixels));
    for (auto _ : state) {
        const auto idleStart = Clock::now();
        while (std::chrono::duration<double>(Clock::now() - idleStart).count() < idle) {
        }
        const auto start = Clock::now();
        detail::ForEachBand(pixels, [&](std::size_t band, std::size_t, std::size_t) { touched[band] = 1; });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        benchmark::DoNotOptimize(touched.data());
    }
    state.counters["bands"] = double(touched.size());
    state.counters["threads"] = double(tbb::this_task_arena::max_concurrency());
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
BENCHMARK(BM_BandDispatch)
    ->ArgsProduct({{640 * 512, 1280 * 1024}, {0, 300}})
    ->ArgNames({"pixels", "idle_us"})
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintStageTable();
    return 0;
}

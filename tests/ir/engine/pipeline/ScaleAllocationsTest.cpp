// The scale stage and the statistics of the whole-frame region allocate nothing for a frame once
// frames of its size have gone through: every table, running sum and per-piece figure is kept
// from frame to frame. Nor does any stage of the whole pipeline's frame once frames of its size
// and region list have gone through. Every heap allocation is counted (operator new, the system's
// arrays and Qt's alike): of the whole program for the scale stage, of the threads that run the
// stages (the arena's) for the whole pipeline, whose construction starts threads of its own; the
// frames change from one to the next, so that ranges, spans and the pixels' bins move as a camera's
// do.
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_scheduler_observer.h>

#include "PipelineFixture.h"

#include "tyx/ir/ScaleUpdater.h"
#include "tyx/ir/StatsUpdater.h"

#include "tyx/test/CountingMalloc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace tyx;
using namespace tyx::ir;

namespace {

constexpr std::uint16_t kWidth = 640;
constexpr std::uint16_t kHeight = 512;

namespace fx = pipelinefixture;

struct SCase {
    const char* name;
    EScaleMode mode;
    EDataType type; // Flt32: a frame in Celsius; UInt16: counts
};

struct SStream {
    SImageData image;
    reduce::CRoiList rois;
    CSegmentationUpdater segmentation{&image};
    CScaleUpdater scale{&image, &rois, &segmentation};
    std::mt19937 generator{20270101};

    explicit SStream(const SCase& c) {
        image.AllocBuffers(kWidth, kHeight, c.type, SImageData::allocPlain);
        image.appliedUnit = c.type == Flt32 ? unitTemperatureFactory : unitCounts;
        image.appliedTempType = eTempCelsius;
        image.status.assign(image.numPixels, 0);
        scale.setScaleMode(c.mode);
    }

    // Frame k: a slope with noise whose level and width move with k, and a few flagged pixels.
    void Frame(int k) {
        std::normal_distribution<double> noise(0.0, 2.0 + k % 3);
        const double level = kLevel + 3.0 * k, slope = 0.01 * (1 + k % 4);
        for (std::uint32_t i = 0; i < image.numPixels; ++i) {
            const double v = level + slope * double(i % kWidth + i / kWidth) + noise(generator);
            SetSampleFromDouble(image.final, i, image.final.type == Flt32 ? v : std::round(v * 10.0));
        }
        std::fill(image.status.begin(), image.status.end(), std::uint8_t(0));
        for (std::uint32_t i = std::uint32_t(k) * 997; i < image.numPixels; i += 40009)
            image.status[i] = 1;
    }

    void Run(int k) {
        Frame(k);
        reduce::SRoiPtr roi = rois.at(0);
        const long before = tyx::test::g_heapAllocations.load();
        MeasureRoi(image, GetFrameGeometry(image), *roi);
        scale.Update();
        allocations = tyx::test::g_heapAllocations.load() - before;
    }

    static constexpr double kLevel = 20.0;
    long allocations = 0;
};

} // namespace

TEST(ScaleAllocations, FramesOfAKnownSizeAllocateNothing) {
    const SCase cases[] = {
        {"PE, Celsius", SCALE_PE, Flt32},         {"PE, counts", SCALE_PE, UInt16},
        {"APE, Celsius", SCALE_APE, Flt32},       {"APE, counts", SCALE_APE, UInt16},
        {"Linear, Celsius", SCALE_LINEAR, Flt32}, {"Linear, counts", SCALE_LINEAR, UInt16},
        {"DDE, Celsius", SCALE_DDE, Flt32},       {"DDE, counts", SCALE_DDE, UInt16},
    };
    for (const int threads : {1, 4}) {
        tbb::task_arena arena(threads);
        for (const SCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(threads) + " thread(s)");
            arena.execute([&] {
                SStream stream(c);
                // The first two frames may size what the stream keeps.
                stream.Run(0);
                stream.Run(1);
                for (int k = 2; k < 8; ++k) {
                    stream.Run(k);
                    EXPECT_EQ(stream.allocations, 0) << "frame " << k;
                }
            });
        }
    }
}

namespace {

// Marks every thread while it works in the arena (the one that runs the stages and the arena's
// workers that take their loops' bands), so that only their allocations count. A pipeline starts
// threads of its own (the recorder's worker, the block preallocator), and each does its start-up
// allocations whenever the scheduler first runs it: on a busy machine, during a counted frame.
class CStageThreads : public tbb::task_scheduler_observer {
public:
    explicit CStageThreads(tbb::task_arena& arena) : tbb::task_scheduler_observer(arena) { observe(true); }
    ~CStageThreads() override { observe(false); }
    void on_scheduler_entry(bool) override { tyx::test::t_countedThread = true; }
    void on_scheduler_exit(bool) override { tyx::test::t_countedThread = false; }
};

// The stages of one pipeline frame, in the order a document runs them.
enum EStage { kReduce, kSegmentation, kStats, kScaledRanges, kScale, kIsotherms, kRender, kStages };
const char* const kStageNames[kStages] = {
    "Reduce",      "UpdateSegmentation", "UpdateStats", "UpdateScaledRanges",
    "UpdateScale", "UpdateIsotherms",    "RenderImage"};

} // namespace

// Segmentation on and a value isotherm over the hot spot, as a document with both shows them;
// frames read from a movie of moving frames, in every scale mode the scale test takes. Reading a
// frame from the file is not a stage and is left out of the count.
TEST(PipelineAllocations, NoStageOfAFrameAllocatesOnceFramesOfItsSizeHaveGoneThrough) {
    fx::SMovie spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.frames = 4;
    const fx::CTempMovie movie(spec);
    ASSERT_FALSE(movie.path().empty());
    const reduce::CPalette palette = fx::Palette();
    for (const int threads : {1, 4}) {
        tbb::task_arena arena(threads);
        const CStageThreads stageThreads(arena);
        for (const EScaleMode mode : {SCALE_PE, SCALE_APE, SCALE_LINEAR, SCALE_DDE}) {
            SCOPED_TRACE("mode " + std::to_string(int(mode)) + ", " + std::to_string(threads) + " thread(s)");
            arena.execute([&] {
                CPipeline pipeline(nullptr, nullptr);
                ASSERT_TRUE(pipeline.Open(CString(movie.path().c_str())));
                pipeline.setUnit(unitTemperatureFactory);
                pipeline.setTemperatureType(eTempCelsius);
                reduce::CPalette flat = palette;
                pipeline.SetPalette(&flat);
                pipeline.SetScaleOptions(mode, 2, 5, 0, false);
                SBitmap bitmap;
                InitBitmap(bitmap);
                ASSERT_TRUE(fx::RunFrame(pipeline, 0, true, bitmap));
                pipeline.SetSegmentation(true, 20.0, 90.0);
                pipeline.rois()->add(fx::CelsiusIsotherm(70.0, 200.0));
                for (unsigned k = 1; k < 10; ++k) {
                    ASSERT_TRUE(pipeline.GetFrame(k % spec.frames));
                    long allocations[kStages] = {};
                    ASSERT_TRUE(tyx::test::t_countedThread)
                        << "the arena's observer did not mark this thread";
                    long before = tyx::test::g_countedThreadAllocations.load();
                    const auto lap = [&](EStage stage) {
                        const long now = tyx::test::g_countedThreadAllocations.load();
                        allocations[stage] = now - before;
                        before = now;
                    };
                    EXPECT_TRUE(pipeline.Reduce());
                    lap(kReduce);
                    pipeline.UpdateSegmentation();
                    lap(kSegmentation);
                    pipeline.UpdateStats();
                    lap(kStats);
                    pipeline.UpdateScaledRanges();
                    lap(kScaledRanges);
                    pipeline.UpdateScale();
                    lap(kScale);
                    pipeline.UpdateIsotherms(CIsothermUpdater::UpdateAll);
                    lap(kIsotherms);
                    EXPECT_TRUE(pipeline.RenderImage(bitmap));
                    lap(kRender);
                    // The first frames after the region list changed may size what the stages keep.
                    if (k < 3)
                        continue;
                    for (int stage = kReduce; stage < kStages; ++stage)
                        EXPECT_EQ(allocations[stage], 0) << kStageNames[stage] << ", frame " << k;
                }
                DestroyBitmap(bitmap);
            });
        }
    }
}

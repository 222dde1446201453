// The whole pipeline on frames of many bands, on one thread and on seven: with segmentation and a
// value isotherm on, every scale mode gives the same pictures, status bytes, palette indexes,
// scale, index status, isotherm mask and statistics whatever the number of threads. The plateau
// modes, which take a frame read from a table by its counts once per count, and the linear mode,
// which takes its display histogram from the counts on one thread, give the same frame by frame as
// when the reducer's hand-off is taken back, where they take it per pixel, and the same with the
// reducer's counts of the samples as when the scale stage counts them itself, whatever order the
// stages run in and whatever changes between a reduction and the scale stage. The segmentation
// marks the reduction makes along give the frames of the segmentation stage's own pass.
// oneTBB before Qt, whose emit macro would break its headers.
#include <oneapi/tbb/task_arena.h>

#include "../reducer/ReducerTestSupport.h"
#include "PipelineFixture.h"
#include "tyx/reduce/PixelStatus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace tyx;
using namespace tyx::ir;
namespace fx = pipelinefixture;

namespace {

// Everything a frame leaves behind, as bytes and figures.
struct SResult {
    bool ok = false;
    std::vector<std::uint8_t> picture, status, indexes, isothermMask;
    std::vector<double> scale, figures;
    std::vector<std::uint8_t> indexStatus;
    // The display histogram: the counts, and the centres' bits.
    std::vector<unsigned> histogramCounts;
    std::vector<std::uint32_t> histogramCentres;

    bool operator==(const SResult& o) const {
        // Figures compare as bytes, so that a zero of the other sign or another NaN shows.
        return ok == o.ok && picture == o.picture && status == o.status && indexes == o.indexes &&
               isothermMask == o.isothermMask && indexStatus == o.indexStatus &&
               histogramCounts == o.histogramCounts && histogramCentres == o.histogramCentres &&
               scale.size() == o.scale.size() &&
               std::memcmp(scale.data(), o.scale.data(), scale.size() * sizeof(double)) == 0 &&
               figures.size() == o.figures.size() &&
               std::memcmp(figures.data(), o.figures.data(), figures.size() * sizeof(double)) == 0;
    }
};

std::vector<double> Figures(const reduce::CStats& s) {
    return {s.minValue,
            s.maxValue,
            s.rawMinValue,
            s.rawMaxValue,
            s.mean,
            s.stdDev,
            s.sum,
            s.centerValue,
            double(s.numPixels),
            double(s.numRawPixels),
            double(s.minPos.x),
            double(s.minPos.y),
            double(s.maxPos.x),
            double(s.maxPos.y)};
}

// Keeps in r what the pipeline's frame leaves, with the picture rendered into bitmap.
void Keep(CPipeline& pipeline, const SBitmap& bitmap, SResult& r) {
    for (std::uint32_t y = 0; y < bitmap.height; ++y)
        r.picture.insert(r.picture.end(), bitmap.row(y), bitmap.row(y) + std::size_t(bitmap.width) * 3);
    const SImageData& d = *pipeline.imageData();
    r.status.assign(d.status.data(), d.status.data() + d.status.size());
    const CScaleUpdater& scale = *pipeline.scaleUpdater();
    r.indexes.assign(scale.paletteIndexes(), scale.paletteIndexes() + scale.paletteIndexCount());
    for (std::size_t i = 0; i < scale.histogramCounts().size(); ++i) {
        r.histogramCounts.push_back(scale.histogramCounts()[i]);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &scale.histogramValues()[i], sizeof bits);
        r.histogramCentres.push_back(bits);
    }
    r.scale.resize(257);
    r.indexStatus.resize(256);
    pipeline.GetScale(r.scale.data(), r.indexStatus.data());
    const reduce::SRoi& roi0 = *pipeline.rois()->at(0);
    r.figures = Figures(roi0.stats);
    const reduce::SRoi& isotherm = *pipeline.rois()->at(pipeline.rois()->size() - 1);
    r.isothermMask.assign(isotherm.bitmaskStorage.begin(), isotherm.bitmaskStorage.end());
}

// Clears the segmentation marks the reduction made along, with that hand-off.
void TakeBackMarks(SImageData& d) {
    constexpr std::uint8_t kMarks = kStatusAboveSegmentation | kStatusBelowSegmentation;
    if (d.handOffs.segmentationMarked)
        for (std::uint8_t& s : d.status)
            s &= std::uint8_t(~kMarks);
    d.handOffs.segmentationMarked = false;
}

// Takes back every hand-off of the reduction, so that the later stages work as without them.
void TakeBackHandOffs(SImageData& d) {
    TakeBackMarks(d);
    d.handOffs = {};
}

// Runs frames 0 to last of the movie on an arena of the given threads, frame f in mode
// modes[f % modes.size()], with segmentation as asked and afterReduce (when given) run on the
// frame's buffers after each reduction, and keeps what the last frame leaves.
SResult RunFrames(const std::string& movie, const std::vector<EScaleMode>& modes, int threads,
                  unsigned last = 1, const std::function<void(SImageData&)>& afterReduce = {},
                  bool segmentation = true) {
    SResult r;
    tbb::task_arena arena(threads);
    arena.execute([&] {
        CPipeline pipeline(nullptr, nullptr);
        reduce::CPalette palette = fx::Palette();
        SBitmap bitmap;
        InitBitmap(bitmap);
        if (!pipeline.Open(CString(movie.c_str())))
            return;
        pipeline.setUnit(unitTemperatureFactory);
        pipeline.setTemperatureType(eTempCelsius);
        pipeline.SetPalette(&palette);
        pipeline.SetScaleOptions(modes[0], 2, 5, 0, false);
        pipeline.SetSegmentation(segmentation, 20.0, 90.0);
        pipeline.rois()->add(fx::CelsiusIsotherm(70.0, 200.0));
        std::function<void()> after;
        if (afterReduce)
            after = [&] { afterReduce(*pipeline.imageData()); };
        r.ok = true;
        for (unsigned f = 0; f <= last && r.ok; ++f) {
            if (f > 0 && modes.size() > 1)
                pipeline.SetScaleOptions(modes[f % modes.size()], 2, 5, 0, false);
            r.ok = fx::RunFrame(pipeline, f, f == 0, bitmap, after);
        }
        if (r.ok)
            Keep(pipeline, bitmap, r);
        DestroyBitmap(bitmap);
    });
    return r;
}

// A movie of frames of many bands.
fx::SMovie ManyBands(unsigned frames) {
    fx::SMovie spec;
    spec.width = 640;
    spec.height = 512;
    spec.frames = frames;
    return spec;
}

} // namespace

TEST(PipelineBands, EveryModeGivesTheSameFrameOnOneThreadAndOnSeven) {
    const fx::SMovie spec = ManyBands(2);
    const fx::CTempMovie temp(spec);
    ASSERT_FALSE(temp.path().empty());
    const struct {
        const char* name;
        EScaleMode mode;
    } modes[] = {{"PE", SCALE_PE}, {"Linear", SCALE_LINEAR}, {"APE", SCALE_APE}, {"DDE", SCALE_DDE}};
    for (const auto& m : modes) {
        const SResult one = RunFrames(temp.path(), {m.mode}, 1);
        const SResult seven = RunFrames(temp.path(), {m.mode}, 7);
        ASSERT_TRUE(one.ok) << m.name;
        EXPECT_FALSE(one.isothermMask.empty()) << m.name;
        EXPECT_TRUE(one == seven) << m.name;
    }
}

TEST(PipelineBands, ModesByCountGiveTheFramesOfThePerPixelPath) {
    const fx::SMovie spec = ManyBands(3);
    const fx::CTempMovie temp(spec);
    ASSERT_FALSE(temp.path().empty());
    // The modes in turn take their frames per count in one store of tables, each after a frame
    // another left in it.
    const struct {
        const char* name;
        std::vector<EScaleMode> modes;
    } runs[] = {{"PE", {SCALE_PE}},
                {"APE", {SCALE_APE}},
                {"Linear", {SCALE_LINEAR}},
                {"PE then APE", {SCALE_PE, SCALE_APE}},
                {"APE then PE", {SCALE_APE, SCALE_PE}},
                {"PE then Linear", {SCALE_PE, SCALE_LINEAR}},
                {"Linear then APE", {SCALE_LINEAR, SCALE_APE}}};
    for (const auto& run : runs)
        for (int threads : {1, 7})
            for (unsigned last = 0; last < spec.frames; ++last) {
                const std::string what = std::string(run.name) + ", " + std::to_string(threads) +
                                         " threads, frame " + std::to_string(last);
                const SResult byCount = RunFrames(temp.path(), run.modes, threads, last);
                ASSERT_TRUE(byCount.ok) << what;
                const SResult perPixel = RunFrames(temp.path(), run.modes, threads, last, TakeBackHandOffs);
                EXPECT_TRUE(byCount == perPixel) << what;
            }
}

// The reduction marks the values by the segmentation's bounds as its look-up writes them, for the
// segmentation stage to take. Every mode gives the frames of the stage's own pass (the marks along
// cleared and the hand-off taken back), on one thread and on seven: with the marks taken, with
// marks along whose bounds are not the stage's (it clears them and marks itself), and with
// segmentation off (nothing is marked along).
TEST(PipelineBands, SegmentationMarkedAlongGivesTheFramesOfTheStagesOwnPass) {
    const fx::SMovie spec = ManyBands(3);
    const fx::CTempMovie temp(spec);
    ASSERT_FALSE(temp.path().empty());
    // The marks along as by bounds one float further out than the stage's.
    const auto otherBounds = [](SImageData& d) {
        d.handOffs.segmentationAbove =
            std::nextafter(d.handOffs.segmentationAbove, std::numeric_limits<float>::infinity());
    };
    for (EScaleMode mode : {SCALE_PE, SCALE_APE, SCALE_LINEAR, SCALE_DDE})
        for (bool segmentation : {true, false})
            for (int threads : {1, 7})
                for (unsigned last : {0u, 2u}) {
                    const std::string what = "mode " + std::to_string(int(mode)) + ", segmentation " +
                                             std::to_string(segmentation) + ", " + std::to_string(threads) +
                                             " threads, frame " + std::to_string(last);
                    bool handed = true;
                    const SResult along = RunFrames(
                        temp.path(), {mode}, threads, last,
                        [&](SImageData& d) { handed = handed && d.handOffs.segmentationMarked; },
                        segmentation);
                    ASSERT_TRUE(along.ok) << what;
                    EXPECT_EQ(handed, segmentation) << what;
                    const SResult own =
                        RunFrames(temp.path(), {mode}, threads, last, TakeBackMarks, segmentation);
                    EXPECT_TRUE(along == own) << what;
                    const SResult other =
                        RunFrames(temp.path(), {mode}, threads, last, otherBounds, segmentation);
                    EXPECT_TRUE(other == own) << what;
                }
}

// Where the reduction tells that no status byte excludes its pixel, the statistics walk the frame
// without status: every mode gives the frames of the walk over the status bytes (the hand-off
// taken back), on one thread and on seven, with segmentation marks and without, and a frame with
// pixels marked bad after the reduction (which takes the hand-off back) leaves them out.
TEST(PipelineBands, StatisticsOfAFrameExcludingNoneGiveTheFiguresOfTheWalkOverItsStatus) {
    const fx::SMovie spec = ManyBands(3);
    const fx::CTempMovie temp(spec);
    ASSERT_FALSE(temp.path().empty());
    const auto takeBack = [](SImageData& d) { d.handOffs.statusExcludesNone = false; };
    for (EScaleMode mode : {SCALE_PE, SCALE_APE, SCALE_LINEAR, SCALE_DDE})
        for (bool segmentation : {true, false})
            for (int threads : {1, 7}) {
                const std::string what = "mode " + std::to_string(int(mode)) + ", segmentation " +
                                         std::to_string(segmentation) + ", " + std::to_string(threads) +
                                         " threads";
                bool handed = true;
                const SResult without = RunFrames(
                    temp.path(), {mode}, threads, 2,
                    [&](SImageData& d) { handed = handed && d.handOffs.statusExcludesNone; }, segmentation);
                ASSERT_TRUE(without.ok) << what;
                EXPECT_TRUE(handed) << what;
                const SResult walked = RunFrames(temp.path(), {mode}, threads, 2, takeBack, segmentation);
                EXPECT_TRUE(without == walked) << what;
            }
    // The hottest pixel of the last frame marked bad after the reduction is left out.
    const SResult all = RunFrames(temp.path(), {SCALE_PE}, 1, 2);
    ASSERT_EQ(all.figures.size(), 14u);
    const std::size_t hottest = std::size_t(all.figures[13]) * spec.width + std::size_t(all.figures[12]);
    const SResult marked = RunFrames(temp.path(), {SCALE_PE}, 1, 2, [&](SImageData& d) {
        d.status[hottest] |= reduce::kStatusBadPixel;
        d.handOffs.statusExcludesNone = false;
    });
    ASSERT_TRUE(marked.ok);
    EXPECT_LE(marked.figures[1], all.figures[1]);
    EXPECT_EQ(marked.figures[8] + 1, all.figures[8]);
}

// A filter chain run on its own after a reduction that marked along (a filter switched on between)
// leaves the marks of the filtered values alone, as when nothing was marked along.
TEST(PipelineBands, FilterChainRunAfterMarksAlongLeavesOnlyTheFilteredValuesMarks) {
    const fx::SMovie spec = ManyBands(2);
    const fx::CTempMovie temp(spec);
    ASSERT_FALSE(temp.path().empty());
    const auto statusAfterFilter = [&](bool takeBack, bool& marked) {
        CPipeline pipeline(nullptr, nullptr);
        reduce::CPalette palette = fx::Palette();
        SBitmap bitmap;
        InitBitmap(bitmap);
        std::vector<std::uint8_t> status;
        if (pipeline.Open(CString(temp.path().c_str()))) {
            pipeline.setUnit(unitTemperatureFactory);
            pipeline.setTemperatureType(eTempCelsius);
            pipeline.SetPalette(&palette);
            pipeline.SetSegmentation(true, 20.0, 90.0);
            if (fx::RunFrame(pipeline, 0, true, bitmap) && pipeline.GetFrame(1) && pipeline.Reduce()) {
                SImageData& d = *pipeline.imageData();
                marked = d.handOffs.segmentationMarked;
                if (takeBack)
                    TakeBackMarks(d);
                pipeline.AddFilter(tyx::ir::test::Probe(-40.0f));
                pipeline.RunFilterChain();
                pipeline.UpdateSegmentation();
                status = d.status;
            }
        }
        DestroyBitmap(bitmap);
        return status;
    };
    bool marked = false, unused = false;
    const std::vector<std::uint8_t> along = statusAfterFilter(false, marked);
    const std::vector<std::uint8_t> own = statusAfterFilter(true, unused);
    ASSERT_FALSE(own.empty());
    EXPECT_TRUE(marked);
    EXPECT_TRUE(along == own);
}

TEST(PipelineBands, ModesTakingTheReducersCountsGiveTheFramesOfTheirOwnCount) {
    const fx::SMovie spec = ManyBands(3);
    const fx::CTempMovie temp(spec);
    ASSERT_FALSE(temp.path().empty());
    // The scale stage counts every pixel whatever its status: pixels marked bad after the
    // reduction, and those segmentation marks, count as in the reducer's look-up. Marking them
    // takes back the reduction's word that no pixel is excluded.
    const auto markBad = [](SImageData& d) {
        for (std::size_t k = 0; k < d.status.size(); k += 97)
            d.status[k] |= reduce::kStatusBadPixel;
        d.handOffs.statusExcludesNone = false;
    };
    for (EScaleMode mode : {SCALE_PE, SCALE_APE, SCALE_LINEAR})
        for (bool segmentation : {true, false})
            for (bool bad : {false, true})
                for (int threads : {1, 7})
                    for (unsigned last = 0; last < spec.frames; ++last) {
                        const std::string what = "mode " + std::to_string(int(mode)) + ", segmentation " +
                                                 std::to_string(segmentation) + ", bad " +
                                                 std::to_string(bad) + ", " + std::to_string(threads) +
                                                 " threads, frame " + std::to_string(last);
                        bool handed = true;
                        const SResult along = RunFrames(
                            temp.path(), {mode}, threads, last,
                            [&](SImageData& d) {
                                handed = handed && d.handOffs.samplesCounted;
                                if (bad)
                                    markBad(d);
                            },
                            segmentation);
                        ASSERT_TRUE(along.ok) << what;
                        // The linear mode has the samples counted on one thread alone.
                        EXPECT_EQ(handed, mode != SCALE_LINEAR || threads == 1) << what;
                        const SResult own = RunFrames(
                            temp.path(), {mode}, threads, last,
                            [&](SImageData& d) {
                                d.handOffs.samplesCounted = false;
                                if (bad)
                                    markBad(d);
                            },
                            segmentation);
                        EXPECT_TRUE(along == own) << what;
                    }
}

namespace {

// The stages of a pipeline kept from frame to frame, run in the order a case asks; in the
// reference run every reduction's hand-offs are taken back, so that the scale stage counts and
// takes each frame per pixel itself.
struct SStages {
    CPipeline pipeline{nullptr, nullptr};
    reduce::CPalette palette = fx::Palette();
    SBitmap bitmap;
    bool takeBack = false;
    bool ok = true;
    bool first = true;
    EScaleMode mode = SCALE_PE;
    bool log = false;
    // A filter for a case to add, which changes every value.
    TSharedPtr<IImageFilter> filter = ir::test::Probe(0.5f);

    SStages() { InitBitmap(bitmap); }
    ~SStages() { DestroyBitmap(bitmap); }
    SStages(const SStages&) = delete;
    SStages& operator=(const SStages&) = delete;

    // Opens the movie with the settings of every run; the next frame seeds the value ranges.
    void Open(const std::string& movie) {
        ok = ok && pipeline.Open(CString(movie.c_str()));
        pipeline.setUnit(unitTemperatureFactory);
        pipeline.setTemperatureType(eTempCelsius);
        pipeline.SetPalette(&palette);
        pipeline.SetScaleOptions(mode, 2, 5, 0, log);
        pipeline.SetSegmentation(true, 20.0, 90.0);
        if (pipeline.rois()->size() < 2)
            pipeline.rois()->add(fx::CelsiusIsotherm(70.0, 200.0));
        first = true;
    }
    void Mode(EScaleMode m) {
        mode = m;
        pipeline.SetScaleOptions(mode, 2, 5, 0, log);
    }
    void Log(bool on) {
        log = on;
        pipeline.SetScaleOptions(mode, 2, 5, 0, log);
    }
    void Read(unsigned frame) { ok = ok && pipeline.GetFrame(frame); }
    void Reduce() {
        ok = ok && pipeline.Reduce();
        if (takeBack)
            TakeBackHandOffs(*pipeline.imageData());
    }
    // Everything after the reduction, through the rendering.
    void Scale() {
        ok = ok && fx::RunStagesAfterReduce(pipeline, first, bitmap);
        first = false;
    }
    // The scale stage and what follows it once more on the same frame.
    void ScaleAgain() {
        pipeline.UpdateScale();
        pipeline.UpdateIsotherms(CIsothermUpdater::UpdateAll);
        ok = ok && pipeline.RenderImage(bitmap);
    }
    void Frame(unsigned frame) {
        Read(frame);
        Reduce();
        Scale();
    }
};

// An order of the stages: frame f of frames, on an arena of threads[f % threads.size()] threads,
// run by step from a pipeline whose base mode (PE, APE or Linear) is given.
struct SOrder {
    const char* name;
    unsigned frames;
    std::vector<int> threads;
    std::function<void(SStages&, EScaleMode, unsigned)> step;
};

// The frames each step leaves, in order; a frame that fails leaves a result not ok, and ends the run.
std::vector<SResult> RunOrder(const SOrder& order, EScaleMode mode, const std::string& movie, bool takeBack) {
    std::vector<SResult> results;
    SStages s;
    s.takeBack = takeBack;
    s.mode = mode;
    s.Open(movie);
    for (unsigned f = 0; f < order.frames && s.ok; ++f) {
        tbb::task_arena arena(order.threads[f % order.threads.size()]);
        SResult r;
        arena.execute([&] {
            order.step(s, mode, f);
            r.ok = s.ok;
            if (r.ok)
                Keep(s.pipeline, s.bitmap, r);
        });
        results.push_back(std::move(r));
    }
    return results;
}

} // namespace

// Whatever order a document or a live view runs the stages in, and whatever changes between a
// reduction and the scale stage, the frames taken with the reduction's counts and values are those
// of the scale stage's own count per pixel, frame after frame. Counts along the reducer left
// unmerged (a second reduction, another mode, a locked scale, a log axis, a filter, another frame
// size or arena) must not reach the scale stage's counts of a later frame.
TEST(PipelineBands, ModesByCountGiveThePerPixelFramesWhateverOrderTheStagesRunIn) {
    const fx::SMovie spec = ManyBands(3);
    const fx::CTempMovie temp(spec);
    ASSERT_FALSE(temp.path().empty());
    fx::SMovie smallSpec = spec;
    smallSpec.width = 320;
    smallSpec.height = 256;
    const fx::CTempMovie small(smallSpec);
    ASSERT_FALSE(small.path().empty());
    const std::string movie = temp.path(), smallMovie = small.path();
    reduce::CPalette otherPalette;
    otherPalette.AddStop(0, SRGB{255, 255, 255});
    otherPalette.AddStop(255, SRGB{0, 40, 0});
    const auto other = [](EScaleMode m) { return m == SCALE_PE ? SCALE_APE : SCALE_PE; };
    // The mode of the scale stage of frame f is the base mode for even f and between for odd f,
    // the reduction of frame f running in the mode frame f - 1 left.
    const auto modeChanges = [](EScaleMode between) {
        return [between](SStages& s, EScaleMode mode, unsigned f) {
            s.Read(f % 3);
            s.Reduce();
            s.Mode(f % 2 == 0 ? mode : between);
            s.Scale();
        };
    };
    const SOrder orders[] = {
        {"one frame after another", 4, {1}, [](SStages& s, EScaleMode, unsigned f) { s.Frame(f % 3); }},
        {"reduced twice",
         4,
         {7},
         [](SStages& s, EScaleMode, unsigned f) {
             s.Read(f % 3);
             s.Reduce();
             s.Reduce();
             s.Scale();
         }},
        {"the next frame reduced, then this one",
         4,
         {1, 7},
         [](SStages& s, EScaleMode, unsigned f) {
             s.Read((f + 1) % 3);
             s.Reduce();
             s.Read(f % 3);
             s.Reduce();
             s.Scale();
         }},
        {"the mode changed to the other plateau mode after each reduction",
         5,
         {7},
         [other](SStages& s, EScaleMode mode, unsigned f) {
             s.Read(f % 3);
             s.Reduce();
             s.Mode(f % 2 == 0 ? other(mode) : mode);
             s.Scale();
         }},
        {"plateau, linear, plateau", 5, {7}, {}},
        {"plateau, DDE, plateau", 5, {1}, {}},
        {"the scale locked after the reduction, and freed",
         5,
         {7},
         [](SStages& s, EScaleMode, unsigned f) {
             s.Read(f % 3);
             s.Reduce();
             s.pipeline.SetLockScale(f % 2 == 0);
             s.Scale();
         }},
        {"the log axis turned on after the reduction, and off",
         5,
         {1},
         [](SStages& s, EScaleMode, unsigned f) {
             s.Read(f % 3);
             s.Reduce();
             s.Log(f % 2 == 0);
             s.Scale();
         }},
        {"the unit changed, then reduced again",
         4,
         {7},
         [](SStages& s, EScaleMode, unsigned f) {
             s.Read(f % 3);
             s.Reduce();
             s.pipeline.setUnit(f % 2 == 0 ? unitRadianceFactory : unitTemperatureFactory);
             s.Reduce();
             s.Scale();
         }},
        {"the palette changed, then reduced again",
         4,
         {1},
         [&otherPalette](SStages& s, EScaleMode, unsigned f) {
             s.Read(f % 3);
             s.Reduce();
             s.pipeline.SetPalette(f % 2 == 0 ? &otherPalette : &s.palette);
             s.Reduce();
             s.Scale();
         }},
        {"a filter turned on between frames and off again",
         5,
         {7},
         [](SStages& s, EScaleMode, unsigned f) {
             if (f == 1)
                 s.pipeline.AddFilter(s.filter);
             s.filter->setActive(f % 2 == 1);
             s.Frame(f % 3);
         }},
        {"a filter turned on after the reduction and its chain run",
         4,
         {1},
         [](SStages& s, EScaleMode, unsigned f) {
             if (f == 0)
                 s.pipeline.AddFilter(s.filter);
             s.filter->setActive(false);
             s.Read(f % 3);
             s.Reduce();
             s.filter->setActive(f % 2 == 0);
             s.pipeline.RunFilterChain();
             s.Scale();
         }},
        {"a movie of another size between two of this one",
         5,
         {7},
         [&movie, &smallMovie](SStages& s, EScaleMode, unsigned f) {
             if (f == 2 || f == 4)
                 s.Open(f == 2 ? smallMovie : movie);
             s.Frame(f % 3);
         }},
        {"the arena's threads changing from frame to frame",
         5,
         {1, 7, 1, 7, 1},
         [](SStages& s, EScaleMode, unsigned f) { s.Frame(f % 3); }},
        {"the scale stage on another arena than the reduction",
         4,
         {7},
         [](SStages& s, EScaleMode, unsigned f) {
             s.Read(f % 3);
             s.Reduce();
             tbb::task_arena(f % 2 == 0 ? 1 : 3).execute([&] { s.Scale(); });
         }},
        {"the reduction on one thread and the scale stage on three",
         4,
         {1},
         [](SStages& s, EScaleMode, unsigned f) {
             s.Read(f % 3);
             s.Reduce();
             tbb::task_arena(3).execute([&] { s.Scale(); });
         }},
        {"the scale stage run twice on a frame",
         4,
         {7},
         [](SStages& s, EScaleMode, unsigned f) {
             s.Frame(f % 3);
             s.ScaleAgain();
         }},
        {"the mode changed and the scale stage run again without a reduction",
         4,
         {1},
         [other](SStages& s, EScaleMode mode, unsigned f) {
             s.Frame(f % 3);
             s.Mode(f % 2 == 0 ? other(mode) : mode);
             s.ScaleAgain();
             s.Mode(mode);
         }},
    };
    for (SOrder order : orders) {
        if (!order.step)
            order.step = modeChanges(std::string(order.name).find("DDE") != std::string::npos ? SCALE_DDE
                                                                                              : SCALE_LINEAR);
        for (EScaleMode mode : {SCALE_PE, SCALE_APE, SCALE_LINEAR}) {
            const std::string what = std::string(order.name) +
                                     (mode == SCALE_PE ? ", PE" : (mode == SCALE_APE ? ", APE" : ", Linear"));
            const std::vector<SResult> byCount = RunOrder(order, mode, movie, false);
            const std::vector<SResult> perPixel = RunOrder(order, mode, movie, true);
            ASSERT_EQ(byCount.size(), order.frames) << what;
            ASSERT_EQ(perPixel.size(), order.frames) << what;
            for (unsigned f = 0; f < order.frames; ++f) {
                ASSERT_TRUE(byCount[f].ok) << what << ", frame " << f;
                EXPECT_TRUE(byCount[f] == perPixel[f]) << what << ", frame " << f;
            }
        }
    }
}

// The whole pipeline on frames of many bands, on one thread and on seven: with segmentation and a
// value isotherm on, every scale mode gives the same pictures, status bytes, palette indexes,
// scale, index status, isotherm mask and statistics whatever the number of threads. The plateau
// modes, which take a frame read from a table by its counts once per count, give the same frame
// by frame as when the reducer's hand-off is taken back, where they take it per pixel, and the same
// with the reducer's counts of the samples as when the scale stage counts them itself.
// oneTBB before Qt, whose emit macro would break its headers.
#include <oneapi/tbb/task_arena.h>

#include "PipelineFixture.h"
#include "tyx/reduce/PixelStatus.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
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
        if (r.ok) {
            for (std::uint32_t y = 0; y < bitmap.height; ++y)
                r.picture.insert(r.picture.end(), bitmap.row(y),
                                 bitmap.row(y) + std::size_t(bitmap.width) * 3);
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

TEST(PipelineBands, PlateauModesByCountGiveTheFramesOfThePerPixelPath) {
    const fx::SMovie spec = ManyBands(3);
    const fx::CTempMovie temp(spec);
    ASSERT_FALSE(temp.path().empty());
    // The two plateau modes in turn take their frames per count in one store of tables, each
    // after a frame the other left in it.
    const struct {
        const char* name;
        std::vector<EScaleMode> modes;
    } runs[] = {{"PE", {SCALE_PE}},
                {"APE", {SCALE_APE}},
                {"PE then APE", {SCALE_PE, SCALE_APE}},
                {"APE then PE", {SCALE_APE, SCALE_PE}}};
    for (const auto& run : runs)
        for (int threads : {1, 7})
            for (unsigned last = 0; last < spec.frames; ++last) {
                const std::string what = std::string(run.name) + ", " + std::to_string(threads) +
                                         " threads, frame " + std::to_string(last);
                const SResult byCount = RunFrames(temp.path(), run.modes, threads, last);
                ASSERT_TRUE(byCount.ok) << what;
                const SResult perPixel =
                    RunFrames(temp.path(), run.modes, threads, last, [](SImageData& d) { d.handOffs = {}; });
                EXPECT_TRUE(byCount == perPixel) << what;
            }
}

TEST(PipelineBands, PlateauModesTakingTheReducersCountsGiveTheFramesOfTheirOwnCount) {
    const fx::SMovie spec = ManyBands(3);
    const fx::CTempMovie temp(spec);
    ASSERT_FALSE(temp.path().empty());
    // The scale stage counts every pixel whatever its status: pixels marked bad after the
    // reduction, and those segmentation marks, count as in the reducer's look-up.
    const auto markBad = [](SImageData& d) {
        for (std::size_t k = 0; k < d.status.size(); k += 97)
            d.status[k] |= reduce::kStatusBadPixel;
    };
    for (EScaleMode mode : {SCALE_PE, SCALE_APE})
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
                        EXPECT_TRUE(handed) << what;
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

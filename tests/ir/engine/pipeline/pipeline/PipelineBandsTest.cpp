// The whole pipeline on frames of many bands, on one thread and on seven: with segmentation and a
// value isotherm on, every scale mode gives the same pictures, status bytes, palette indexes,
// scale, index status, isotherm mask and statistics whatever the number of threads. The plateau
// modes, which take a frame read from a table by its counts once per count, give the same frame
// by frame as when the reducer's hand-off is taken back, where they take it per pixel.
// oneTBB before Qt, whose emit macro would break its headers.
#include <oneapi/tbb/task_arena.h>

#include "PipelineFixture.h"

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

    bool operator==(const SResult& o) const {
        // Figures compare as bytes, so that a zero of the other sign or another NaN shows.
        return ok == o.ok && picture == o.picture && status == o.status && indexes == o.indexes &&
               isothermMask == o.isothermMask && indexStatus == o.indexStatus &&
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
// modes[f % modes.size()], without the reducer's hand-offs when asked, and keeps what the last
// frame leaves.
SResult RunFrames(const std::string& movie, const std::vector<EScaleMode>& modes, int threads,
                  unsigned last = 1, bool withoutHandOffs = false) {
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
        pipeline.SetSegmentation(true, 20.0, 90.0);
        pipeline.rois()->add(fx::CelsiusIsotherm(70.0, 200.0));
        std::function<void()> takeBack;
        if (withoutHandOffs)
            takeBack = [&] { pipeline.imageData()->handOffs = {}; };
        r.ok = true;
        for (unsigned f = 0; f <= last && r.ok; ++f) {
            if (f > 0 && modes.size() > 1)
                pipeline.SetScaleOptions(modes[f % modes.size()], 2, 5, 0, false);
            r.ok = fx::RunFrame(pipeline, f, f == 0, bitmap, takeBack);
        }
        if (r.ok) {
            for (std::uint32_t y = 0; y < bitmap.height; ++y)
                r.picture.insert(r.picture.end(), bitmap.row(y),
                                 bitmap.row(y) + std::size_t(bitmap.width) * 3);
            const SImageData& d = *pipeline.imageData();
            r.status.assign(d.status.data(), d.status.data() + d.status.size());
            const CScaleUpdater& scale = *pipeline.scaleUpdater();
            r.indexes.assign(scale.paletteIndexes(), scale.paletteIndexes() + scale.paletteIndexCount());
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
                EXPECT_TRUE(byCount == RunFrames(temp.path(), run.modes, threads, last, true)) << what;
            }
}

// The isotherm stage: index isotherms against the palette-index image, value isotherms against
// the frame, the update scopes, statistics and area, positions on the scale, and the carrying of
// value limits across a change of unit.
#include "tyx/ir/IsothermUpdater.h"
#include "tyx/ir/PointFilters.h"
#include "tyx/ir/StatsUpdater.h"
#include "tyx/reduce/ConversionModel.h"
#include "tyx/reduce/FOVReduceObject.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"
#include "tyx/reduce/Stats.h"

#include <gtest/gtest.h>
#include <oneapi/tbb/task_arena.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace tyx;
using namespace tyx::ir;
using tyx::reduce::EIsothermUnit;
using tyx::reduce::SRoi;
using tyx::reduce::SRoiPtr;

namespace {

constexpr std::uint16_t kWidth = 32, kHeight = 8; // 256 pixels: pixel i gets palette index i

// A frame whose pixel i holds i + 0.5 in the frame's unit, rendered with the scale entry k = k,
// so that pixel i has palette index i (and position i + 0.5 on the scale).
struct SFrame {
    SImageData image;
    reduce::CRoiList rois;
    CScaleUpdater scale{&image, &rois, nullptr};
    CStatsUpdater stats{&image, &rois};
    CReducer reducer{&image, &rois};
    CIsothermUpdater isotherms{&image, &rois, &scale, &reducer};

    explicit SFrame(EUnit unit = unitCounts, ETempType tempType = eTempCelsius) {
        image.AllocBuffers(kWidth, kHeight, Flt32, SImageData::allocPlain);
        image.appliedUnit = unit;
        image.appliedTempType = tempType;
        rois.SetImageSize(kWidth, kHeight);
        Fill([](std::uint32_t i) { return double(i) + 0.5; });
        double table[257];
        for (int k = 0; k < 257; ++k)
            table[k] = double(k);
        scale.setScaleMode(SCALE_CUSTOM);
        scale.setScale(table);
    }
    void Fill(const std::function<double(std::uint32_t)>& value) {
        for (std::uint32_t i = 0; i < image.numPixels; ++i)
            SetSampleFromDouble(image.final, i, value(i));
    }
    // The frame's stages in pipeline order.
    void Run(CIsothermUpdater::UpdateScope scope = CIsothermUpdater::UpdateAll) {
        stats.Update();
        scale.Update();
        isotherms.Update(scope);
    }
    EIsothermUnit unit() const {
        return reduce::DataUnitToIsothermUnit(image.appliedUnit, image.appliedTempType);
    }
    SRoiPtr Add(std::uint32_t kind) {
        SRoiPtr roi(new SRoi);
        roi->type = reduce::ROI_ISOTHERM;
        roi->isoKind = kind;
        rois.add(roi);
        return roi;
    }
};

std::vector<std::uint32_t> MaskPixels(const SRoi& roi) {
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t y = 0; y < std::uint32_t(roi.bitmaskHeight); ++y) {
        for (std::uint32_t x = 0; x < std::uint32_t(roi.bitmaskWidth); ++x) {
            if (roi.bitmask[std::size_t(y) * roi.bitmaskStride + x])
                pixels.push_back(y * kWidth + x);
        }
    }
    return pixels;
}

std::vector<std::uint32_t> Range(std::uint32_t first, std::uint32_t last) {
    std::vector<std::uint32_t> v;
    for (std::uint32_t i = first; i <= last; ++i)
        v.push_back(i);
    return v;
}

// ---- index isotherms --------------------------------------------------------------------------

TEST(IndexIsotherm, MaskFollowsPaletteIndexes) {
    struct SCase {
        const char* name;
        bool useMin, useMax;
        std::uint8_t low, high;
        std::uint8_t lowAfter, highAfter;
        std::vector<std::uint32_t> pixels;
    } cases[] = {
        {"use flags clear: every index", false, false, 50, 60, 0, 255, Range(0, 255)},
        {"one index", true, true, 100, 100, 100, 100, {100}}, // row 3, column 4
        {"index 0 lies in row 0", true, true, 0, 0, 0, 0, {0}},
        {"last index", true, true, 255, 255, 255, 255, {255}},
        {"from a low index up", true, false, 200, 17, 200, 255, Range(200, 255)},
        {"up to a high index", false, true, 99, 31, 0, 31, Range(0, 31)},
        {"empty band", true, true, 10, 9, 10, 9, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SFrame f;
        SRoiPtr iso = f.Add(0);
        iso->isoUseMin = c.useMin;
        iso->isoUseMax = c.useMax;
        iso->isoLowIndex = c.low;
        iso->isoHighIndex = c.high;
        f.Run();
        EXPECT_EQ(iso->isoLowIndex, c.lowAfter);
        EXPECT_EQ(iso->isoHighIndex, c.highAfter);
        EXPECT_EQ(MaskPixels(*iso), c.pixels);
        EXPECT_EQ(iso->stats.numPixels, c.pixels.size());
        EXPECT_FALSE(iso->isoDirty[f.unit()]);
    }
}

// The mask of an isotherm that does not fit the frame is sized to the frame before it is written.
TEST(IndexIsotherm, MaskOfAnotherSizeIsSizedFirst) {
    struct SCase {
        const char* name;
        std::function<void(SRoi&)> spoil;
    } cases[] = {
        {"smaller", [](SRoi& r) { r.SetImageSize(4, 4); }},
        {"none", [](SRoi& r) { r.SetImageSize(0, 0); }},
        {"stride below the width", [](SRoi& r) { r.bitmaskStride = 3; }},
        {"taller than its storage", [](SRoi& r) { r.bitmaskHeight = 64; }},
        {"borrowed memory",
         [](SRoi& r) {
             static std::uint8_t tiny[2];
             r.bitmask = tiny;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SFrame f;
        SRoiPtr iso = f.Add(0);
        iso->isoLowIndex = 40;
        iso->isoHighIndex = 41;
        c.spoil(*iso);
        f.Run();
        EXPECT_EQ(iso->bitmaskWidth, kWidth);
        EXPECT_EQ(iso->bitmaskHeight, kHeight);
        EXPECT_EQ(MaskPixels(*iso), (std::vector<std::uint32_t>{40, 41}));
        c.spoil(*iso);
        f.isotherms.Update(1u);
        EXPECT_EQ(MaskPixels(*iso), (std::vector<std::uint32_t>{40, 41}));
    }
}

TEST(IndexIsotherm, FrameOfAnotherSize) {
    SFrame f;
    SRoiPtr iso = f.Add(0);
    iso->isoLowIndex = iso->isoHighIndex = 3;
    f.Run();
    // The frame shrinks; the list was not told.
    f.image.AllocBuffers(4, 2, Flt32, SImageData::allocPlain);
    f.Fill([](std::uint32_t i) { return double(i) + 0.5; });
    f.Run();
    EXPECT_EQ(iso->bitmaskWidth, 4);
    EXPECT_EQ(iso->bitmaskHeight, 2);
    EXPECT_EQ(iso->stats.numPixels, 1u);
    EXPECT_EQ(iso->bitmask[3], 1);
}

// A frame large enough to go to the pipeline's threads in pieces of rows, frame after frame: each
// mask pixel is set exactly where the palette-index image lies in the band.
TEST(IndexIsotherm, MaskInPiecesOnSeveralThreadsMatchesTheIndexImage) {
    tbb::task_arena arena(4);
    arena.execute([] {
        constexpr std::uint16_t w = 640, h = 480;
        SFrame f;
        f.image.AllocBuffers(w, h, Flt32, SImageData::allocPlain);
        f.rois.SetImageSize(w, h);
        SRoiPtr iso = f.Add(0);
        iso->isoUseMin = iso->isoUseMax = true;
        iso->isoLowIndex = 40;
        iso->isoHighIndex = 90;
        for (std::uint32_t frame = 1; frame <= 3; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            // Scattered indexes 0 … 255 that move from one frame to the next.
            f.Fill(
                [frame](std::uint32_t i) { return double(((i + frame * 7919u) * 2654435761u) >> 24) + 0.5; });
            f.Run();
            const std::uint8_t* indexes = f.scale.paletteIndexes();
            ASSERT_NE(indexes, nullptr);
            ASSERT_GE(f.scale.paletteIndexCount(), std::uint32_t(w) * h);
            ASSERT_EQ(iso->bitmaskWidth, w);
            ASSERT_EQ(iso->bitmaskHeight, h);
            std::uint32_t wrong = 0, inBand = 0;
            for (std::uint32_t y = 0; y < h; ++y) {
                for (std::uint32_t x = 0; x < w; ++x) {
                    const std::uint8_t index = indexes[y * w + x];
                    const bool band = index >= 40 && index <= 90;
                    inBand += band;
                    wrong += iso->bitmask[std::size_t(y) * iso->bitmaskStride + x] != (band ? 1 : 0);
                }
            }
            EXPECT_EQ(wrong, 0u);
            EXPECT_GT(inBand, 0u);
            EXPECT_EQ(iso->stats.numPixels, inBand);
        }
    });
}

// ---- value isotherms --------------------------------------------------------------------------

// A frame large enough to go to the pipeline's threads in pieces of rows, frame after frame, with
// the band's first pixel in a different row each time (the first row, rows inside a piece, the
// last row, none): the statistics, which the mask's pieces tell where to start, are those of the
// whole mask walked from its first row.
TEST(ValueIsotherm, StatisticsOfTheMaskInPiecesOnSeveralThreadsAreThoseOfTheWholeMask) {
    tbb::task_arena arena(7);
    arena.execute([] {
        constexpr std::uint16_t w = 640, h = 480;
        SFrame f(unitTemperatureUser, eTempCelsius);
        f.image.AllocBuffers(w, h, Flt32, SImageData::allocPlain);
        f.rois.SetImageSize(w, h);
        const EIsothermUnit u = f.unit();
        SRoiPtr iso = f.Add(1);
        iso->isoUseMin = iso->isoUseMax = true;
        iso->isoMin[u] = 70.0;
        iso->isoMax[u] = 200.0;
        // Bands that reach the last row, and bands that end above it in any piece of rows.
        const std::pair<int, int> bands[] = {{0, h},  {37, h},  {200, h},   {301, h}, {479, h},
                                             {-1, 0}, {37, 90}, {200, 203}, {0, 1},   {120, 300}};
        for (const auto& [top, end] : bands) {
            SCOPED_TRACE("band from row " + std::to_string(top) + " to " + std::to_string(end));
            // A hot band of rows from top to end, with a ripple that puts some of its pixels outside.
            f.Fill([top = top, end = end](std::uint32_t i) {
                const int y = int(i / w), x = int(i % w);
                return top >= 0 && y >= top && y < end ? 60.0 + double((x * 7 + y * 13) % 150)
                                                       : 20.0 + double(x % 9);
            });
            f.Run();
            std::uint32_t marked = 0;
            for (std::uint32_t y = 0; y < h; ++y)
                for (std::uint32_t x = 0; x < w; ++x)
                    marked += iso->bitmask[std::size_t(y) * iso->bitmaskStride + x];
            reduce::CStats whole;
            const std::uint8_t* status =
                f.image.status.size() >= std::size_t(w) * h ? f.image.statusMask() : nullptr;
            const bool found =
                reduce::GetStats(f.image.final, w, h, iso->bitmask, iso->bitmaskStride, status, whole);
            EXPECT_EQ(found, top >= 0);
            EXPECT_EQ(iso->stats.numRawPixels, marked);
            const reduce::CStats& s = iso->stats;
            for (double reduce::CStats::*figure :
                 {&reduce::CStats::sum, &reduce::CStats::mean, &reduce::CStats::stdDev,
                  &reduce::CStats::minValue, &reduce::CStats::maxValue, &reduce::CStats::rawMinValue,
                  &reduce::CStats::rawMaxValue}) {
                const double a = s.*figure, b = whole.*figure;
                EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << a << " against " << b;
            }
            const std::pair<double, double> places[] = {
                {s.numPixels, whole.numPixels}, {s.numRawPixels, whole.numRawPixels},
                {s.minPos.x, whole.minPos.x},   {s.minPos.y, whole.minPos.y},
                {s.maxPos.x, whole.maxPos.x},   {s.maxPos.y, whole.maxPos.y},
                {s.left, whole.left},           {s.top, whole.top},
                {s.right, whole.right},         {s.bottom, whole.bottom},
                {s.centerX, whole.centerX},     {s.centerY, whole.centerY}};
            for (const auto& [a, b] : places)
                EXPECT_EQ(a, b);
        }
    });
}

TEST(ValueIsotherm, MaskAndLimitsThatFollowTheImage) {
    struct SCase {
        const char* name;
        bool useMin, useMax, inverted;
        double min, max;
        double minAfter, maxAfter;
        std::vector<std::uint32_t> pixels;
    } cases[] = {
        {"use minimum clear: ROI 0's raw minimum", false, true, false, 77, 10.0, 0.5, 10.0, Range(0, 9)},
        {"use maximum clear: ROI 0's raw maximum", true, false, false, 250.0, -1, 250.0, 255.5,
         Range(250, 255)},
        {"band", true, true, false, 3.0, 6.0, 3.0, 6.0, Range(3, 5)},
        {"both clear: everything", false, false, false, 9, 8, 0.5, 255.5, Range(0, 255)},
        {"inverted band", true, true, true, 1.0, 254.0, 1.0, 254.0, {0, 254, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SFrame f(unitTemperatureUser, eTempCelsius);
        const EIsothermUnit u = f.unit();
        ASSERT_EQ(u, reduce::IsoCelsius);
        SRoiPtr iso = f.Add(1);
        iso->isoUseMin = c.useMin;
        iso->isoUseMax = c.useMax;
        iso->isoInverted = c.inverted;
        iso->isoMin[u] = c.min;
        iso->isoMax[u] = c.max;
        f.Run();
        EXPECT_EQ(iso->isoMin[u], c.minAfter);
        EXPECT_EQ(iso->isoMax[u], c.maxAfter);
        EXPECT_EQ(MaskPixels(*iso), c.pixels);
        EXPECT_FALSE(iso->isoDirty[u]);
        EXPECT_TRUE(iso->isoDirty[reduce::IsoKelvin]);
        // Positions on the scale entry k = k are the values themselves.
        EXPECT_DOUBLE_EQ(iso->isoScaledMin, c.minAfter);
        EXPECT_DOUBLE_EQ(iso->isoScaledMax, c.maxAfter);
        // Statistics over the mask.
        ASSERT_EQ(iso->stats.numPixels, c.pixels.size());
        if (!c.pixels.empty()) {
            EXPECT_DOUBLE_EQ(iso->stats.minValue, c.pixels.front() + 0.5);
        }
    }
}

TEST(Isotherms, ScopeLeavesTheOtherKindUntouched) {
    struct SCase {
        CIsothermUpdater::UpdateScope scope;
        bool index, value; // which kinds are refreshed
    } cases[] = {
        {CIsothermUpdater::UpdateAll, true, true},
        {CIsothermUpdater::UpdateIndexOnly, true, false},
        {CIsothermUpdater::UpdateValueOnly, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.scope));
        SFrame f;
        SRoiPtr index = f.Add(0);
        SRoiPtr value = f.Add(1);
        index->isoUseMin = index->isoUseMax = false;
        index->isoLowIndex = index->isoHighIndex = 7;
        value->isoMin[0] = 2.0;
        value->isoMax[0] = 4.0;
        index->stats.mean = value->stats.mean = -1.0;
        f.Run(c.scope);
        const SRoiPtr kinds[] = {index, value};
        const bool refreshed[] = {c.index, c.value};
        for (int k = 0; k < 2; ++k) {
            const SRoi& r = *kinds[k];
            EXPECT_EQ(r.isoDirty[0], !refreshed[k]) << k;
            EXPECT_EQ(r.stats.mean == -1.0, !refreshed[k]) << k;
            EXPECT_EQ(MaskPixels(r).empty(), !refreshed[k]) << k;
        }
        EXPECT_EQ(index->isoLowIndex, c.index ? 0 : 7); // the use flags act only when refreshed
    }
}

TEST(Isotherms, UpdateOfOneRegionKeepsFlagsAndPositions) {
    SFrame f;
    SRoiPtr value = f.Add(1);
    value->isoMin[0] = 2.0;
    value->isoMax[0] = 4.0;
    value->isoScaledMin = -7.0;
    f.stats.Update();
    f.scale.Update();
    f.isotherms.Update(1u);
    EXPECT_EQ(MaskPixels(*value), Range(2, 3));
    EXPECT_EQ(value->stats.numPixels, 2u);
    EXPECT_TRUE(value->isoDirty[0]);
    EXPECT_EQ(value->isoScaledMin, -7.0);

    // ROI 0 is no isotherm, and past the list there is nothing.
    const auto before = f.rois.at(0)->stats.mean;
    f.isotherms.Update(0u);
    f.isotherms.Update(5u);
    EXPECT_EQ(f.rois.at(0)->stats.mean, before);
}

TEST(Isotherms, AreaFromTheFieldOfView) {
    struct SCase {
        const char* name;
        bool fovValid, parametersValid;
        double ownDistance;
        double pixelArea;
    } cases[] = {
        {"frame distance", true, true, 0.0, (2 * 100 * 1e-3) * (2 * 100 * 5e-4)},
        {"own distance", true, true, 4.0, (4 * 100 * 1e-3) * (4 * 100 * 5e-4)},
        {"field of view invalid", false, true, 0.0, 0.0},
        {"object parameters invalid", true, false, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SFrame f;
        auto fov = f.image.reduceObjects.GetFOV(true);
        fov->ihFov = 1000.0;
        fov->ivFov = 500.0;
        fov->valid = c.fovValid;
        auto parameters = f.image.reduceObjects.GetObjectParameters(true);
        parameters->distance = 2.0f;
        parameters->valid = c.parametersValid;
        SRoiPtr iso = f.Add(0);
        iso->isoLowIndex = 10;
        iso->isoHighIndex = 19;
        iso->useDistance = c.ownDistance > 0.0;
        iso->distance = c.ownDistance;
        f.Run();
        const reduce::CStats& s = iso->stats;
        EXPECT_EQ(s.numPixels, 10u);
        EXPECT_DOUBLE_EQ(s.mean, 15.0);
        EXPECT_EQ(s.fovValid, c.pixelArea > 0.0);
        EXPECT_NEAR(s.pixelArea, c.pixelArea, 1e-12);
        EXPECT_NEAR(s.area, 10 * c.pixelArea, 1e-12);
        EXPECT_NEAR(s.intensity, s.sum * c.pixelArea, 1e-9);
        EXPECT_EQ(s.length, 0.0);
    }
}

TEST(Isotherms, ResetMarksEveryUnit) {
    SFrame f;
    SRoiPtr iso = f.Add(1);
    iso->isoDirty[2] = iso->isoDirty[4] = false;
    f.rois.at(0)->isoDirty[4] = false; // not an isotherm
    f.isotherms.Reset();
    for (bool dirty : iso->isoDirty)
        EXPECT_TRUE(dirty);
    EXPECT_FALSE(f.rois.at(0)->isoDirty[4]);
}

TEST(Isotherms, NothingToWorkOn) {
    SImageData image;
    reduce::CRoiList rois;
    SRoiPtr iso(new SRoi);
    iso->type = reduce::ROI_ISOTHERM;
    iso->isoKind = 0;
    rois.add(iso);
    CIsothermUpdater none(&image, &rois, nullptr, nullptr);
    none.Update(CIsothermUpdater::UpdateAll); // no frame, no scale
    none.Update(1u);
    none.PreChangeUnit(reduce::IsoKelvin);
    none.PostChangeUnit(reduce::IsoCelsius);
    EXPECT_TRUE(iso->isoDirty[reduce::IsoCelsius]); // nothing to derive a limit from
    CIsothermUpdater nothing(nullptr, nullptr, nullptr, nullptr);
    nothing.Update(CIsothermUpdater::UpdateAll);
    nothing.PreChangeUnit(reduce::IsoKelvin);
    nothing.PostChangeUnit(reduce::IsoKelvin);
    nothing.Reset();
}

// ---- positions on the scale -------------------------------------------------------------------

// Strictly increasing, with steps that grow: entry k = k + k * k / 64.
struct SScale {
    double v[257];
    SScale() {
        for (int k = 0; k < 257; ++k)
            v[k] = 10.0 + k + k * k / 64.0;
    }
};

TEST(ScalePositions, EndsAndOutside) {
    const SScale s;
    const double step = (s.v[256] - s.v[0]) / 256.0;
    struct SCase {
        double value, position;
    } cases[] = {
        {s.v[0], 0.0},
        {s.v[256], 256.0},
        {s.v[100], 100.0},
        {(s.v[100] + s.v[101]) / 2, 100.5},
        {s.v[0] - 2 * step, -2.0},
        {s.v[256] + 3 * step, 259.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ValueToScale(c.value, s.v), c.position, 1e-9) << c.value;
        EXPECT_NEAR(ScaleToValue(c.position, s.v), c.value, 1e-9) << c.position;
    }
    EXPECT_LT(ValueToScale(s.v[0] - 1e-6, s.v), 0.0);
    EXPECT_GT(ValueToScale(s.v[256] + 1e-6, s.v), 256.0);
}

TEST(ScalePositions, RoundTrip) {
    const SScale s;
    for (double v = s.v[0] - 100.0; v < s.v[256] + 100.0; v += 3.7)
        EXPECT_NEAR(ScaleToValue(ValueToScale(v, s.v), s.v), v, 1e-9 * std::fabs(v)) << v;
    for (double p = -20.0; p < 280.0; p += 0.73)
        EXPECT_NEAR(ValueToScale(ScaleToValue(p, s.v), s.v), p, 1e-9) << p;
}

// Indexes that no pixel shows repeat their neighbour's value, and a frame of one value gives a
// scale without width: every position is still a finite number.
TEST(ScalePositions, FlatScales) {
    double flatRun[257];
    for (int k = 0; k < 257; ++k)
        flatRun[k] = k < 100 ? double(k) : (k < 150 ? 100.0 : double(k - 50));
    double constant[257];
    for (double& v : constant)
        v = 42.0;
    struct SCase {
        const char* name;
        const double* scale;
        double value, position;
    } cases[] = {
        {"on a flat run", flatRun, 100.0, 100.0},   {"inside after the run", flatRun, 100.5, 150.5},
        {"no width, on it", constant, 42.0, 0.0},   {"no width, below", constant, 41.0, 0.0},
        {"no width, above", constant, 43.0, 256.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double p = ValueToScale(c.value, c.scale);
        EXPECT_TRUE(std::isfinite(p));
        EXPECT_DOUBLE_EQ(p, c.position);
        EXPECT_TRUE(std::isfinite(ScaleToValue(-5.0, c.scale)));
        EXPECT_TRUE(std::isfinite(ScaleToValue(300.0, c.scale)));
    }
    EXPECT_EQ(ScaleToValue(-3.0, constant), 42.0);
    EXPECT_EQ(ValueToScale(1.0, nullptr), 0.0);
    EXPECT_EQ(ScaleToValue(1.0, nullptr), 0.0);
}

// ---- unit changes -----------------------------------------------------------------------------

// Counts to factory temperature through a straight line: kelvin = counts / 100 (a clear
// atmosphere, so the scene changes nothing).
void MakeCountsSource(SFrame& f) {
    f.image.reduceObjects.GetObjectParameters(true)->estAtmTrans = 1.0f;
    auto source = f.image.reduceObjects.GetSourceInfo(true);
    source->unit = unitCounts;
    source->adBits = 16;
    source->presetInfo[0].available = true;
    source->valid = true;
    auto model = new reduce::CLinearConversionModel;
    reduce::CLinearConversionModel::SPreset p;
    p.valid = true;
    p.gain = 0.01;
    p.range.countsMin = 0.0;
    p.range.countsMax = 65535.0;
    p.range.kelvinMin = 0.0;
    p.range.kelvinMax = 655.35;
    model->SetPreset(0, p);
    f.reducer.setReduceObjs(&f.image.reduceObjects);
    f.reducer.SetModel(TSharedPtr<reduce::IConversionModel>(model));
}

// What the pipeline does between the two halves of a unit change: the conversion takes the new
// unit and the frame comes out in it (here: written directly).
void SwitchUnit(SFrame& f, EUnit unit, ETempType tempType) {
    ASSERT_TRUE(f.reducer.SetUnit(unit, tempType));
    bool presets[8] = {true};
    ASSERT_TRUE(f.reducer.Update(presets, 8, 0));
    f.image.appliedUnit = unit;
    f.image.appliedTempType = tempType;
}

void SetLimits(SRoi& roi, EIsothermUnit u, double min, double max) {
    roi.isoMin[u] = min;
    roi.isoMax[u] = max;
    roi.isoDirty[u] = false;
}

TEST(UnitChange, CarriedThroughTheBaseUnit) {
    SFrame f(unitTemperatureFactory, eTempCelsius);
    MakeCountsSource(f);
    SwitchUnit(f, unitTemperatureFactory, eTempCelsius);
    ASSERT_TRUE(f.reducer.isReversable());
    SRoiPtr iso = f.Add(1);
    SetLimits(*iso, reduce::IsoCelsius, 20.0, 30.0);
    SRoiPtr index = f.Add(0); // index isotherms have nothing to carry
    struct SStep {
        EUnit unit;
        ETempType tempType;
        EIsothermUnit from, to;
        double min, max, tolerance;
    } steps[] = {
        {unitTemperatureFactory, eTempKelvin, reduce::IsoCelsius, reduce::IsoKelvin, 293.15, 303.15, 1e-3},
        {unitCounts, eTempKelvin, reduce::IsoKelvin, reduce::IsoCounts, 29315.0, 30315.0, 0.5},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(int(s.to));
        f.isotherms.PreChangeUnit(s.from);
        SwitchUnit(f, s.unit, s.tempType);
        f.isotherms.PostChangeUnit(s.to);
        EXPECT_NEAR(iso->isoMin[s.to], s.min, s.tolerance);
        EXPECT_NEAR(iso->isoMax[s.to], s.max, s.tolerance);
        EXPECT_FALSE(iso->isoDirty[s.to]);
        EXPECT_TRUE(index->isoDirty[s.to]);
    }
    // The limits of the first unit stay where they were.
    EXPECT_EQ(iso->isoMin[reduce::IsoCelsius], 20.0);
}

// Celsius to Kelvin with a reversible reducer, by the limits the isotherm holds beforehand.
TEST(UnitChange, CelsiusToKelvin) {
    struct SLimits {
        EIsothermUnit unit;
        double min, max;
    };
    struct SCase {
        const char* name;
        std::vector<SLimits> held;
        double min, max, tolerance;
    } cases[] = {
        {"carried", {{reduce::IsoCelsius, 20.0, 30.0}}, 293.15, 303.15, 1e-3},
        // The old unit holds none: the first temperature scale in the order 4 to 7 that does
        // lends them, converted into the old unit's scale.
        {"borrowed",
         {{reduce::IsoRankine, 0.0, 1.0}, {reduce::IsoFahrenheit, 68.0, 86.0}},
         293.15,
         303.15,
         1e-3},
        {"already held in the new unit",
         {{reduce::IsoCelsius, 20.0, 30.0}, {reduce::IsoKelvin, 1.0, 2.0}},
         1.0,
         2.0,
         0.0},
        // Nothing to carry: the frame's whole range in the new unit.
        {"none anywhere", {{reduce::IsoCounts, 7.0, 8.0}}, 0.5, 255.5, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SFrame f(unitTemperatureFactory, eTempCelsius);
        MakeCountsSource(f);
        SwitchUnit(f, unitTemperatureFactory, eTempCelsius);
        SRoiPtr iso = f.Add(1);
        for (const SLimits& l : c.held)
            SetLimits(*iso, l.unit, l.min, l.max);
        f.isotherms.PreChangeUnit(reduce::IsoCelsius);
        SwitchUnit(f, unitTemperatureFactory, eTempKelvin);
        f.isotherms.PostChangeUnit(reduce::IsoKelvin);
        EXPECT_NEAR(iso->isoMin[reduce::IsoKelvin], c.min, c.tolerance);
        EXPECT_NEAR(iso->isoMax[reduce::IsoKelvin], c.max, c.tolerance);
        EXPECT_FALSE(iso->isoDirty[reduce::IsoKelvin]);
    }
}

// Without a reversible road the limits keep their place in the frame's range: the scaled limits
// are positions on the scale (0 to 256), so position p stands for the fraction p / 256.
TEST(UnitChange, FallbackThroughScalePositions) {
    struct SCase {
        const char* name;
        bool reducer; // false: none at all
        double scaledMin, scaledMax;
        double fractionMin, fractionMax;
    } cases[] = {
        {"quarter to three quarters", true, 64.0, 192.0, 0.25, 0.75},
        {"outside the scale: clamped", true, -40.0, 300.0, 0.0, 1.0},
        {"never placed: whole range", true, 0.0, 0.0, 0.0, 1.0},
        {"no reducer", false, 128.0, 256.0, 0.5, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SFrame f(unitTemperatureFactory, eTempCelsius);
        MakeCountsSource(f);
        SwitchUnit(f, unitTemperatureFactory, eTempCelsius);
        // A filter that cannot be undone makes the reducer irreversible.
        f.reducer.AddFilter(TSharedPtr<IImageFilter>(new CAbsoluteValueImageFilter));
        ASSERT_FALSE(f.reducer.isReversable());
        CIsothermUpdater isotherms(&f.image, &f.rois, &f.scale, c.reducer ? &f.reducer : nullptr);
        SRoiPtr iso = f.Add(1);
        SetLimits(*iso, reduce::IsoCelsius, 20.0, 30.0);
        iso->isoScaledMin = c.scaledMin;
        iso->isoScaledMax = c.scaledMax;
        isotherms.PreChangeUnit(reduce::IsoCelsius);
        SwitchUnit(f, unitTemperatureFactory, eTempKelvin);
        f.Fill([](std::uint32_t i) { return 300.0 + i * 0.4; }); // 300 to 402 K
        isotherms.PostChangeUnit(reduce::IsoKelvin);
        EXPECT_DOUBLE_EQ(iso->isoMin[reduce::IsoKelvin], 300.0 + 102.0 * c.fractionMin);
        EXPECT_DOUBLE_EQ(iso->isoMax[reduce::IsoKelvin], 300.0 + 102.0 * c.fractionMax);
        EXPECT_FALSE(iso->isoDirty[reduce::IsoKelvin]);
    }
}

// After a full frame the fallback lands where the limits were shown.
TEST(UnitChange, FallbackAfterAFrame) {
    SFrame f(unitTemperatureFactory, eTempCelsius);
    SRoiPtr iso = f.Add(1);
    iso->isoMin[reduce::IsoCelsius] = 64.0;
    iso->isoMax[reduce::IsoCelsius] = 128.0;
    f.Run(); // positions 64 and 128 on the scale entry k = k
    ASSERT_DOUBLE_EQ(iso->isoScaledMin, 64.0);
    f.isotherms.PreChangeUnit(reduce::IsoCelsius); // the reducer has no source: not reversible
    f.image.appliedTempType = eTempKelvin;
    f.Fill([](std::uint32_t i) { return 1000.0 + i; }); // 1000 to 1255
    f.isotherms.PostChangeUnit(reduce::IsoKelvin);
    EXPECT_DOUBLE_EQ(iso->isoMin[reduce::IsoKelvin], 1000.0 + 255.0 * 0.25);
    EXPECT_DOUBLE_EQ(iso->isoMax[reduce::IsoKelvin], 1000.0 + 255.0 * 0.5);
}

} // namespace

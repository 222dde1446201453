// The pipeline facade over a movie written at test time: source modes and their wrong-mode
// calls, the object-parameter override across frames, the fusion window's three sources, the
// picture-in-picture rectangle, the scale options, clearing the segmentation marks, and a unit
// change Celsius -> Kelvin -> counts -> Celsius that keeps every range meaning the same values.
#include "PipelineFixture.h"

#include "tyx/reduce/FusionReduceObject.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/Planck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

using namespace tyx;
using namespace tyx::ir;
namespace fx = pipelinefixture;

namespace {

// The counts that the fixture's calibration gives a blackbody at kelvin (emissivity 1, no
// atmosphere): the calibration line through the band radiance of the range's ends.
double CountsOf(double kelvin) {
    const double l0 = reduce::BandRadiance(fx::kKelvinMin, fx::kBandLow, fx::kBandHigh);
    const double l1 = reduce::BandRadiance(fx::kKelvinMax, fx::kBandLow, fx::kBandHigh);
    const double l = reduce::BandRadiance(kelvin, fx::kBandLow, fx::kBandHigh);
    return fx::kCountsMin + (l - l0) / (l1 - l0) * double(fx::kCountsMax - fx::kCountsMin);
}

using CObjectParameters = reduce::CObjectParametersReduceObject;

// The eight fields the user sets.
struct SUserField {
    const char* name;
    float CObjectParameters::*field;
};
const SUserField kUserFields[] = {
    {"emissivity", &CObjectParameters::emissivity},
    {"distance", &CObjectParameters::distance},
    {"reflectedTemp", &CObjectParameters::reflectedTemp},
    {"atmosphereTemp", &CObjectParameters::atmosphereTemp},
    {"extOpticsTemp", &CObjectParameters::extOpticsTemp},
    {"extOpticsTrans", &CObjectParameters::extOpticsTrans},
    {"estAtmTrans", &CObjectParameters::estAtmTrans},
    {"relativeHumidity", &CObjectParameters::relativeHumidity},
};

// A user's record: every user field differs from the defaults and from the fixture's own
// values, and so do the fields that are not the user's to set.
CObjectParameters UserParameters() {
    CObjectParameters user;
    user.emissivity = 0.5f;
    user.distance = 12.0f;
    user.reflectedTemp = 250.0f;
    user.atmosphereTemp = 280.0f;
    user.extOpticsTemp = 300.0f;
    user.extOpticsTrans = 0.9f;
    user.estAtmTrans = 0.8f;
    user.relativeHumidity = 0.3f;
    user.atmTrans = 0.123f; // computed by the library
    user.editable = 0x1;    // the source's business
    user.source = false;
    user.hold = true;
    return user;
}

class PipelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp.path().empty());
        InitBitmap(bitmap);
    }
    void TearDown() override { DestroyBitmap(bitmap); }

    // Opens the movie in Celsius and runs frame 0 as a document's first frame.
    void OpenInCelsius() {
        ASSERT_TRUE(pipeline.Open(CString(movie.c_str())));
        pipeline.setUnit(unitTemperatureFactory);
        pipeline.setTemperatureType(eTempCelsius);
        ASSERT_TRUE(fx::RunFrame(pipeline, 0, true, bitmap));
    }

    // The tail of the per-frame order after a change of settings.
    void RunTail() {
        pipeline.UpdateSegmentation();
        pipeline.UpdateStats();
        pipeline.UpdateScaledRanges();
        pipeline.UpdateScale();
        pipeline.UpdateIsotherms(CIsothermUpdater::UpdateAll);
        const SSize size = pipeline.renderedSize();
        if (bitmap.width != std::uint32_t(size.width) || bitmap.height != std::uint32_t(size.height)) {
            ASSERT_TRUE(CreateBitmap(bitmap, size.width, size.height, 24));
        }
        ASSERT_TRUE(pipeline.RenderImage(bitmap));
    }

    reduce::CObjectParametersReduceObject FrameParameters() {
        auto p = pipeline.reduceObjects()->GetObjectParameters(false);
        return p ? *p : reduce::CObjectParametersReduceObject();
    }

    fx::SMovie spec;
    fx::CTempMovie temp{spec};
    const std::filesystem::path& dir = temp.dir();
    const std::string& movie = temp.path();
    CPipeline pipeline{nullptr, nullptr};
    SBitmap bitmap;
};

} // namespace

// Each step acts on the same pipeline in turn; wrong-mode calls change nothing.
TEST_F(PipelineTest, SourceModesAndWrongModeCalls) {
    struct SStep {
        const char* name;
        std::function<bool(CPipeline&)> act;
        bool result;
        std::uint32_t mode;
        bool imageRange; // GetImageMinMax answers
    };
    const std::string missing = (dir / "missing.zdq").string();
    const SStep steps[] = {
        {"no source: GetFrame", [](CPipeline& p) { return p.GetFrame(0); }, false, 0, false},
        {"no source: GetSuperframe", [](CPipeline& p) { return p.GetSuperframe(0); }, false, 0, false},
        {"no source: GrabFrame", [](CPipeline& p) { return p.GrabFrame(-1); }, false, 0, false},
        {"no camera can connect", [](CPipeline& p) { return p.Connect(cam::SCameraInfo()); }, false, 0,
         false},
        {"a missing file", [&](CPipeline& p) { return p.Open(CString(missing.c_str())); }, false, 0, false},
        {"open", [&](CPipeline& p) { return p.Open(CString(movie.c_str())); }, true, 1, false},
        {"open file: GrabFrame", [](CPipeline& p) { return p.GrabFrame(-1); }, false, 1, false},
        {"open file: Disconnect does nothing",
         [](CPipeline& p) {
             p.Disconnect();
             return p.isOpen();
         },
         true, 1, false},
        {"first frame", [&](CPipeline& p) { return fx::RunFrame(p, 0, true, bitmap); }, true, 1, true},
        {"frame past the end keeps the frame", [](CPipeline& p) { return p.GetFrame(99); }, false, 1, true},
        {"close",
         [](CPipeline& p) {
             p.Close();
             return !p.isOpen();
         },
         true, 0, false},
        {"closed: GetFrame", [](CPipeline& p) { return p.GetFrame(0); }, false, 0, false},
        {"closed: Close again",
         [](CPipeline& p) {
             p.Close();
             return p.isOpen();
         },
         false, 0, false},
    };
    for (const SStep& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.act(pipeline), s.result);
        EXPECT_EQ(pipeline.sourceMode(), s.mode);
        EXPECT_EQ(pipeline.isOpen(), s.mode == 1);
        EXPECT_FALSE(pipeline.isConnected());
        double min = -1, max = -1;
        EXPECT_EQ(pipeline.GetImageMinMax(min, max), s.imageRange);
        if (!s.imageRange) {
            EXPECT_EQ(min, -1); // left untouched
            EXPECT_EQ(max, -1);
        }
    }
    // After Close: the frame buffers, the region statistics and the palette-index image stay.
    EXPECT_TRUE(pipeline.hasFrame());
    EXPECT_EQ(pipeline.width(), spec.width);
    EXPECT_EQ(pipeline.rois()->width(), spec.width);
    EXPECT_EQ(pipeline.rois()->height(), spec.height);
    EXPECT_LT(pipeline.rois()->at(0)->stats.minValue, pipeline.rois()->at(0)->stats.maxValue);
    EXPECT_EQ(pipeline.reduceObjects()->size(), 0u);
    EXPECT_EQ(pipeline.baseUnit(), unitCounts);
    EXPECT_FALSE(pipeline.vbqFusionSupported());
}

TEST_F(PipelineTest, NothingBeforeTheFirstFrame) {
    EXPECT_FALSE(pipeline.hasFrame());
    EXPECT_EQ(pipeline.numFrames(), 0u);
    EXPECT_NE(pipeline.recorder(), nullptr); // held by value: always there
    EXPECT_FALSE(pipeline.subframeValid(8));
    EXPECT_EQ(pipeline.subframe(200).data, nullptr);
    double boundaries[257];
    unsigned char status[256];
    pipeline.GetScale(boundaries, status);
    pipeline.GetScale(nullptr, nullptr);
    pipeline.ClearSegmentation(); // no status buffer yet
    pipeline.SetPalette(nullptr);
    reduce::CPalette empty; // no stops: cannot be flattened, colours stay
    const SRGB before = pipeline.imageRenderer()->palette()[128];
    pipeline.SetPalette(&empty);
    EXPECT_EQ(pipeline.imageRenderer()->palette()[128], before);
}

TEST_F(PipelineTest, OverrideCarriedToEveryFrameAndRestored) {
    OpenInCelsius();
    const reduce::CObjectParametersReduceObject own = FrameParameters();
    const double ownMean = pipeline.rois()->at(0)->stats.mean;
    const CObjectParameters user = UserParameters();

    // A first override, then the real one on the same frame: the values kept for the restore
    // stay the frame's own.
    reduce::CObjectParametersReduceObject first = user;
    first.emissivity = 0.7f;
    pipeline.SetObjectParameters(first);
    pipeline.SetObjectParameters(user);
    EXPECT_TRUE(pipeline.ObjectParametersOverridden());

    const unsigned frames[] = {0, 1, 2, 1};
    for (unsigned frame : frames) {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(pipeline.GetFrame(frame));
        const auto p = FrameParameters();
        for (const SUserField& u : kUserFields)
            EXPECT_FLOAT_EQ(p.*u.field, user.*u.field) << u.name;
        EXPECT_EQ(p.editable, own.editable);
        EXPECT_FLOAT_EQ(p.atmTrans, own.atmTrans);
        EXPECT_EQ(p.source, own.source);
    }
    ASSERT_TRUE(pipeline.Reduce());
    pipeline.UpdateStats();
    // Half the emissivity: the scene reads warmer than the source's own parameters make it.
    EXPECT_GT(pipeline.rois()->at(0)->stats.mean, ownMean + 1.0);

    pipeline.DefaultObjectParameters();
    EXPECT_FALSE(pipeline.ObjectParametersOverridden());
    EXPECT_TRUE(FrameParameters().Equals(own));
    ASSERT_TRUE(pipeline.GetFrame(0));
    EXPECT_TRUE(FrameParameters().Equals(own));
    ASSERT_TRUE(pipeline.Reduce());
    pipeline.UpdateStats();
    EXPECT_DOUBLE_EQ(pipeline.rois()->at(0)->stats.mean, ownMean);
}

TEST_F(PipelineTest, SetObjectParametersTakesTheEightUserFields) {
    const CObjectParameters user = UserParameters();
    pipeline.SetObjectParameters(user);
    const CObjectParameters defaults;
    const auto& o = pipeline.overrideObjectParameters();
    for (const SUserField& f : kUserFields)
        EXPECT_FLOAT_EQ(o.*f.field, user.*f.field) << f.name;
    EXPECT_FLOAT_EQ(o.atmTrans, defaults.atmTrans);
    EXPECT_EQ(o.editable, defaults.editable);
    EXPECT_EQ(o.source, defaults.source);
    EXPECT_EQ(o.hold, defaults.hold);
    EXPECT_TRUE(pipeline.ObjectParametersOverridden());
    // Without a frame the override waits for the first one.
    ASSERT_TRUE(pipeline.Open(CString(movie.c_str())));
    ASSERT_TRUE(pipeline.GetFrame(1));
    EXPECT_FLOAT_EQ(FrameParameters().emissivity, user.emissivity);
}

TEST_F(PipelineTest, FusionWindowBeforeTheFirstFrameKeepsItsFractions) {
    pipeline.SetVbqFusionLevelAndSpan(20.0, 30.0);
    const DataRange& window = *pipeline.vbqFusionLevelAndSpanRange();
    double min = 0, max = 0;
    EXPECT_TRUE(window.GetRange(pipeline.currentIsothermUnit(), min, max));
    EXPECT_EQ(min, 20.0);
    EXPECT_EQ(max, 30.0);
    window.GetScaled(min, max);
    EXPECT_EQ(min, 0.0);
    EXPECT_EQ(max, 1.0);
}

// The three sources of the fusion window, first rule that applies.
TEST_F(PipelineTest, FusionWindowSources) {
    OpenInCelsius();
    const auto unit = pipeline.currentIsothermUnit();
    ASSERT_EQ(unit, reduce::IsoCelsius);
    DataRange& window = *pipeline.vbqFusionLevelAndSpanRange();
    const auto roi0 = pipeline.rois()->at(0);
    const double imageMin = roi0->stats.minValue, imageMax = roi0->stats.maxValue;

    auto baseToOutput = [&](float v) {
        float out = 0;
        unsigned char preset = 0;
        EXPECT_TRUE(pipeline.BaseToOutput(v, out, preset, 0));
        return double(out);
    };
    struct SCase {
        const char* name;
        bool storedWindow;
        bool fusionObject;
        double expectMin, expectMax;
    } const cases[] = {
        {"stored window", true, true, 21.0, 42.0},
        // level 100, span 300: from 100 - 150 = -50 to 250 counts
        {"fusion object", false, true, baseToOutput(-50.0f), baseToOutput(250.0f)},
        {"fractions", false, false, imageMin + 0.25 * (imageMax - imageMin),
         imageMin + 0.75 * (imageMax - imageMin)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        window.Reset();
        window.SetScaled(0.25, 0.75);
        window.SetRange(reduce::IsoCounts, 1.0, 2.0, false); // another unit: never consulted
        if (c.storedWindow)
            window.SetRange(unit, 21.0, 42.0, false);
        {
            reduce::CReduceObjectsWriteLock lock(*pipeline.reduceObjects());
            auto fusion = pipeline.reduceObjects()->GetFusion(0, c.fusionObject);
            if (fusion) {
                fusion->hasParameters = c.fusionObject;
                fusion->params.level = 100;
                fusion->params.span = 300;
            }
        }
        double min = 0, max = 0;
        pipeline.GetVbqFusionLevelAndSpan(min, max);
        EXPECT_NEAR(min, c.expectMin, 1e-9);
        EXPECT_NEAR(max, c.expectMax, 1e-9);
        // The result is kept for the current unit and leaves the other units alone.
        double storedMin = 0, storedMax = 0;
        EXPECT_TRUE(window.GetRange(unit, storedMin, storedMax));
        EXPECT_EQ(storedMin, min);
        EXPECT_EQ(storedMax, max);
        EXPECT_TRUE(window.GetRange(reduce::IsoCounts, storedMin, storedMax));
        EXPECT_EQ(storedMin, 1.0);
    }
    // -50 counts lies below the calibration: far below the image, but a real conversion.
    EXPECT_LT(baseToOutput(-50.0f), imageMin);
}

TEST_F(PipelineTest, PictureInPictureRectangleIsNormalised) {
    struct SCase {
        const char* name;
        QRect rect;
        SRect expected; // left, top, right, bottom, inclusive
    } const cases[] = {
        // The same 30 x 40 pixels, spanned from each corner in turn.
        {"plain", QRect(10, 20, 30, 40), SRect(10, 20, 39, 59)},
        {"negative width", QRect(40, 20, -30, 40), SRect(10, 20, 39, 59)},
        {"negative height", QRect(10, 60, 30, -40), SRect(10, 20, 39, 59)},
        {"both negative", QRect(40, 60, -30, -40), SRect(10, 20, 39, 59)},
        {"one pixel", QRect(5, 6, 1, 1), SRect(5, 6, 5, 6)},
    };
    EXPECT_FALSE(pipeline.vbqFusionPip().has_value());
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect n = c.rect.normalized();
        ASSERT_EQ(SRect(n.left(), n.top(), n.right(), n.bottom()), c.expected);
        pipeline.SetVbqFusionPIPWindow(c.rect);
        const auto pip = pipeline.vbqFusionPip();
        ASSERT_TRUE(pip.has_value());
        EXPECT_EQ(pip.value(), c.expected);
        EXPECT_LE(pip.value().left, pip.value().right);
        EXPECT_LE(pip.value().top, pip.value().bottom);
    }
}

TEST_F(PipelineTest, ScaleOptionsReachEveryRenderer) {
    struct SCase {
        EScaleMode mode;
        unsigned p;
        unsigned char s;
        int ignore;
        bool useLog;
    } const cases[] = {
        {SCALE_PE, 5, 3, 0, false},
        {SCALE_APE, 5, 6, 4, true},
        {SCALE_DDE, 5, 1, 2, false},
        {SCALE_LINEAR, 9, 7, 10, true},
    };
    CScaleUpdater& scale = *pipeline.scaleUpdater();
    for (const SCase& c : cases) {
        SCOPED_TRACE(int(c.mode));
        pipeline.SetScaleOptions(c.mode, c.p, c.s, c.ignore, c.useLog);
        EXPECT_EQ(scale.scaleMode(), c.mode);
        EXPECT_EQ(scale.peRenderer().p(), c.p);
        EXPECT_EQ(scale.apeRenderer().getP(), c.p);
        EXPECT_EQ(scale.ddeRenderer().getP(), c.p);
        EXPECT_EQ(scale.ddeRenderer().getS(), c.s);
        EXPECT_EQ(scale.asRenderer().ignoreMin(), c.ignore);
        EXPECT_EQ(scale.asRenderer().ignoreMax(), c.ignore);
        EXPECT_EQ(scale.useLog(), c.useLog);
        EXPECT_EQ(scale.peRenderer().useLog(), c.useLog);
        EScaleMode mode = SCALE_RGB;
        unsigned p = 0;
        unsigned char s = 0;
        int ignore = -1;
        bool useLog = !c.useLog;
        pipeline.GetScaleOptions(mode, p, s, ignore, useLog);
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(p, c.p);
        EXPECT_EQ(s, c.s);
        EXPECT_EQ(ignore, c.ignore);
        EXPECT_EQ(useLog, c.useLog);
    }
    // The plateau read back is the PE renderer's own.
    scale.peRenderer().setP(11);
    EScaleMode mode;
    unsigned p = 0;
    unsigned char s;
    int ignore;
    bool useLog;
    pipeline.GetScaleOptions(mode, p, s, ignore, useLog);
    EXPECT_EQ(p, 11u);
}

TEST_F(PipelineTest, ClearSegmentationKeepsTheOtherBits) {
    OpenInCelsius();
    struct SCase {
        std::uint8_t before, after;
    } const cases[] = {{0x1F, 0x07}, {0x18, 0x00}, {0x08, 0x00}, {0x10, 0x00},
                       {0x07, 0x07}, {0xFF, 0xE7}, {0x00, 0x00}, {0xE0, 0xE0}};
    SImageData& d = *pipeline.imageData();
    ASSERT_GE(d.status.size(), std::size_t(d.width) * d.height);
    const std::size_t n = std::size_t(d.width) * d.height;
    for (std::size_t i = 0; i < n; ++i)
        d.status[i] = cases[i % std::size(cases)].before;
    pipeline.ClearSegmentation();
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_EQ(d.status[i], cases[i % std::size(cases)].after) << "pixel " << i;
}

TEST_F(PipelineTest, RangeSettersFollowTheImage) {
    OpenInCelsius();
    double imageMin = 0, imageMax = 0;
    ASSERT_TRUE(pipeline.GetImageMinMax(imageMin, imageMax));
    ASSERT_LT(imageMin, imageMax);
    const double lo = imageMin + 0.2 * (imageMax - imageMin), hi = imageMin + 0.6 * (imageMax - imageMin);
    struct SCase {
        const char* name;
        std::function<void()> set;
        DataRange* range;
    } const cases[] = {
        {"level and span", [&] { pipeline.SetLevelAndSpan(LS_MANUAL, lo, hi); },
         pipeline.levelAndSpanRange()},
        {"segmentation", [&] { pipeline.SetSegmentation(true, lo, hi); }, pipeline.segmentation()->range()},
        {"fusion window", [&] { pipeline.SetVbqFusionLevelAndSpan(lo, hi); },
         pipeline.vbqFusionLevelAndSpanRange()},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        double min = 0, max = 0;
        EXPECT_TRUE(c.range->GetRange(reduce::IsoCelsius, min, max));
        EXPECT_DOUBLE_EQ(min, lo);
        EXPECT_DOUBLE_EQ(max, hi);
        c.range->GetScaled(min, max);
        EXPECT_NEAR(min, 0.2, 1e-12);
        EXPECT_NEAR(max, 0.6, 1e-12);
        // Only the edited unit holds a value now (and the scales derived from it).
        EXPECT_FALSE(c.range->IsSet(reduce::IsoCounts));
        EXPECT_TRUE(c.range->IsSet(reduce::IsoKelvin));
    }
    double min = 0, max = 0;
    pipeline.GetLevelAndSpan(min, max);
    EXPECT_DOUBLE_EQ(min, lo);
    EXPECT_DOUBLE_EQ(max, hi);
    bool enabled = false;
    pipeline.GetSegmentation(enabled, min, max);
    EXPECT_TRUE(enabled);
    EXPECT_DOUBLE_EQ(min, lo);
    EXPECT_DOUBLE_EQ(max, hi);
    // Later frames keep the fractions current while the mode is manual.
    ASSERT_TRUE(fx::RunFrame(pipeline, 2, false, bitmap));
    double newMin = 0, newMax = 0;
    ASSERT_TRUE(pipeline.GetImageMinMax(newMin, newMax));
    pipeline.levelAndSpanRange()->GetScaled(min, max);
    EXPECT_NEAR(min, (lo - newMin) / (newMax - newMin), 1e-12);
    // Out of manual mode the level-and-span fractions stay as they were.
    pipeline.SetLevelAndSpan(LS_FROM_IMAGE, lo, hi);
    double keptMin = 0, keptMax = 0;
    pipeline.levelAndSpanRange()->GetScaled(keptMin, keptMax);
    ASSERT_TRUE(pipeline.GetFrame(0) && pipeline.Reduce());
    pipeline.UpdateStats();
    pipeline.UpdateScaledRanges();
    pipeline.levelAndSpanRange()->GetScaled(min, max);
    EXPECT_EQ(min, keptMin);
    EXPECT_EQ(max, keptMax);
}

// Celsius -> Kelvin -> counts -> Celsius: each step as a document runs it; the segmentation
// range, the manual level and span and a value isotherm keep meaning the same temperatures, so
// the same pixels are marked and the same pixels lie in the isotherm.
TEST_F(PipelineTest, UnitChangeKeepsWhatTheRangesMean) {
    OpenInCelsius();
    pipeline.SetSegmentation(true, 30.0, 60.0);
    pipeline.SetLevelAndSpan(LS_MANUAL, 25.0, 80.0);
    reduce::SRoiPtr iso = fx::CelsiusIsotherm(40.0, 70.0);
    ASSERT_TRUE(pipeline.rois()->add(iso));
    pipeline.ClearSegmentation();
    RunTail();

    auto marked = [&](std::uint8_t bit) {
        const SImageData& d = *pipeline.imageData();
        std::uint32_t n = 0;
        for (std::uint32_t i = 0; i < d.numPixels; ++i)
            n += (d.status[i] & bit) != 0;
        return n;
    };
    const std::uint32_t above = marked(kStatusAboveSegmentation), below = marked(kStatusBelowSegmentation);
    const std::uint32_t inIsotherm = iso->CountPixels();
    ASSERT_GT(above, 0u);
    ASSERT_GT(below, 0u);
    ASSERT_GT(inIsotherm, 0u);

    struct SStep {
        const char* name;
        EUnit unit;
        ETempType tempType;
        reduce::EIsothermUnit isoUnit;
        std::function<double(double)> fromCelsius; // the expected value of a Celsius value
        double tolerance;
    } const steps[] = {
        {"Kelvin", unitTemperatureFactory, eTempKelvin, reduce::IsoKelvin,
         [](double c) { return c + 273.15; }, 1e-3},
        {"counts", unitCounts, eTempKelvin, reduce::IsoCounts, [](double c) { return CountsOf(c + 273.15); },
         0.5},
        {"Celsius again", unitTemperatureFactory, eTempCelsius, reduce::IsoCelsius,
         [](double c) { return c; }, 1e-3},
    };
    for (const SStep& s : steps) {
        SCOPED_TRACE(s.name);
        pipeline.PreChangeUnit();
        pipeline.setUnit(s.unit);
        pipeline.setTemperatureType(s.tempType);
        ASSERT_TRUE(pipeline.Reduce());
        pipeline.PostChangeUnit();
        RunTail();
        ASSERT_EQ(pipeline.currentIsothermUnit(), s.isoUnit);

        bool enabled = false;
        double min = 0, max = 0;
        pipeline.GetSegmentation(enabled, min, max);
        EXPECT_TRUE(enabled);
        EXPECT_NEAR(min, s.fromCelsius(30.0), s.tolerance);
        EXPECT_NEAR(max, s.fromCelsius(60.0), s.tolerance);
        pipeline.GetLevelAndSpan(min, max);
        EXPECT_EQ(pipeline.levelAndSpan(), LS_MANUAL);
        EXPECT_NEAR(min, s.fromCelsius(25.0), s.tolerance);
        EXPECT_NEAR(max, s.fromCelsius(80.0), s.tolerance);
        EXPECT_NEAR(iso->isoMin[s.isoUnit], s.fromCelsius(40.0), s.tolerance);
        EXPECT_NEAR(iso->isoMax[s.isoUnit], s.fromCelsius(70.0), s.tolerance);
        // The same pixels, give or take those that lie within rounding of a bound.
        EXPECT_NEAR(double(marked(kStatusAboveSegmentation)), double(above), 2.0);
        EXPECT_NEAR(double(marked(kStatusBelowSegmentation)), double(below), 2.0);
        EXPECT_NEAR(double(iso->CountPixels()), double(inIsotherm), 2.0);
    }
}

// Seeding on a document's first frame: a range without a value for the unit takes it from the
// base unit when it holds one there, else from its fractions of the final image's range; a range
// with a value keeps it, and the level-and-span range takes part only in manual mode.
TEST(PipelineSeedTest, FirstFrameSeedsWhatHoldsNothing) {
    const fx::CTempMovie temp;
    const std::string& movie = temp.path();
    ASSERT_FALSE(movie.empty());
    enum EBefore { Nothing, CountsOnly, CelsiusToo };
    struct SCase {
        const char* name;
        EBefore before;
        ELevelAndSpan mode;
    } const cases[] = {
        {"nothing set", Nothing, LS_FROM_IMAGE},
        {"nothing set, manual", Nothing, LS_MANUAL},
        {"a counts range", CountsOnly, LS_MANUAL},
        {"a Celsius range", CelsiusToo, LS_MANUAL},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CPipeline pipeline(nullptr, nullptr);
        ASSERT_TRUE(pipeline.Open(CString(movie.c_str())));
        pipeline.setUnit(unitTemperatureFactory);
        pipeline.setTemperatureType(eTempCelsius);
        pipeline.scaleUpdater()->setLevelAndSpan(c.mode);
        DataRange* ranges[] = {pipeline.segmentation()->range(), pipeline.vbqFusionLevelAndSpanRange(),
                               pipeline.levelAndSpanRange()};
        for (DataRange* range : ranges) {
            range->SetScaled(0.25, 0.5);
            if (c.before != Nothing)
                range->SetRange(reduce::IsoCounts, 4000.0, 8000.0, false);
            if (c.before == CelsiusToo)
                range->SetRange(reduce::IsoCelsius, 33.0, 44.0, false);
        }
        ASSERT_TRUE(pipeline.GetFrame(0));
        ASSERT_TRUE(pipeline.Reduce());
        pipeline.SeedValueRanges();

        double imageMin = 0, imageMax = 0;
        ASSERT_TRUE(MinMax(pipeline.final(), pipeline.numPixels(), imageMin, imageMax));
        float low = 0, high = 0;
        unsigned char preset = 0;
        ASSERT_TRUE(pipeline.BaseToOutput(4000.0f, low, preset, 255));
        ASSERT_TRUE(pipeline.BaseToOutput(8000.0f, high, preset, 255));
        double expectMin = imageMin + 0.25 * (imageMax - imageMin);
        double expectMax = imageMin + 0.5 * (imageMax - imageMin);
        if (c.before == CountsOnly) {
            expectMin = low;
            expectMax = high;
        } else if (c.before == CelsiusToo) {
            expectMin = 33.0;
            expectMax = 44.0;
        }
        for (DataRange* range : ranges) {
            const bool takesPart = range != pipeline.levelAndSpanRange() || c.mode == LS_MANUAL;
            double min = 0, max = 0;
            EXPECT_EQ(range->GetRange(reduce::IsoCelsius, min, max), takesPart || c.before == CelsiusToo);
            if (!takesPart)
                continue;
            EXPECT_NEAR(min, expectMin, 1e-9);
            EXPECT_NEAR(max, expectMax, 1e-9);
        }
    }
}

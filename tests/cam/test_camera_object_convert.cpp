// The camera object's frames through the conversion context, over the emulated test camera with a
// straight-line calibration (kelvin = 273.15 + 0.01 x counts, so Celsius = counts / 100): counts
// to Celsius, superframes gathered and combined, unit changes that carry isotherm thresholds at
// the same raw signal, object parameters overridden and restored, and ROI statistics with areas
// and lengths from the field of view.
#include "EmuFixture.h"

#include "tyx/Thread.h"
#include "tyx/cam/CameraObject.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/reduce/ConversionModel.h"
#include "tyx/reduce/ConvertContext.h"
#include "tyx/reduce/FOVReduceObject.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/reduce/Roi.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace tyx;
using namespace tyx::cam;
using namespace tyx::cam::test::emu;
using namespace tyx::reduce;

constexpr double kKelvinPerCount = 0.01;
constexpr std::uint32_t kPixels = std::uint32_t(kWidth) * kHeight;

class CameraConversion : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CEmuPlugin::Get().ready());
        interfaces()->setEnableEmulators(true);
    }
    void TearDown() override { interfaces()->setEnableEmulators(false); }

    static SCameraInfo FindEmuCamera() {
        TArray<SCameraInfo> found;
        cameras()->Find(found, kindComm | kindVideo | kindBoth);
        for (const SCameraInfo& info : found)
            if (info.name.Equals(kCameraName))
                return info;
        ADD_FAILURE() << "the emulated camera was not found";
        return SCameraInfo();
    }

    // Connected and streaming at 500 frames per second, with the straight-line model for every
    // preset and a scene that passes the radiance through (emissivity 1, transmissions 1).
    void Connect(bool presets, bool superframing = false) {
        SCameraInfo info = FindEmuCamera();
        if (presets)
            info.pixelType = tyx::pixelUInt16PS;
        m_camera.setCameraInfo(info);
        ASSERT_TRUE(m_camera.Connect(true, false));
        ASSERT_TRUE(m_camera.controller()->SetFrameRate(0, 500.0, true));
        if (superframing) {
            ASSERT_TRUE(m_camera.controller()->SetSequencingMode(IController::seqSuperframing));
        }
        TSharedPtr<CLinearConversionModel> model(new CLinearConversionModel);
        for (unsigned p = 0; p < 4; ++p) {
            CLinearConversionModel::SPreset preset;
            preset.valid = true;
            preset.kelvinPerRadiance = kKelvinPerCount;
            preset.kelvinAtZero = 273.15;
            preset.range.countsMin = 0.0;
            preset.range.countsMax = 16383.0;
            preset.range.kelvinMin = 273.15;
            preset.range.kelvinMax = 273.15 + 163.83;
            model->SetPreset(p, preset);
        }
        m_camera.convertContext()->SetModel(model);
        TSharedPtr<CObjectParametersReduceObject> scene = m_camera.reduceObjects()->GetObjectParameters(true);
        ASSERT_TRUE(scene);
        scene->emissivity = 1.0f;
        scene->estAtmTrans = 1.0f;
        scene->extOpticsTrans = 1.0f;
        scene->distance = 10.0f;
        scene->valid = true;
        ASSERT_TRUE(m_camera.StartVideo());
    }

    const std::uint16_t* original() const {
        return static_cast<const std::uint16_t*>(m_camera.original()->data());
    }
    const float* final() const { return static_cast<const float*>(m_camera.final()->data()); }

    CCamera m_camera;
};

TEST_F(CameraConversion, CountsBecomeCelsius) {
    Connect(false);
    // No unit chosen: the source's own.
    EUnit unit = unitError;
    ETempType scale = eTempCelsius;
    m_camera.GetUnit(unit, scale);
    EXPECT_EQ(unit, unitCounts);
    TArray<EUnit> units;
    m_camera.GetUnits(units);
    bool offered = false;
    for (EUnit u : units)
        offered = offered || u == unitTemperatureFactory;
    EXPECT_TRUE(offered);

    ASSERT_TRUE(m_camera.SetUnit(unitTemperatureFactory, eTempCelsius));
    m_camera.GetUnit(unit, scale);
    EXPECT_EQ(unit, unitTemperatureFactory);
    EXPECT_EQ(scale, eTempCelsius);
    ASSERT_TRUE(m_camera.GrabFrame(static_cast<signed char>(-1)));
    ASSERT_TRUE(m_camera.final());
    EXPECT_EQ(m_camera.final()->dataType(), tyx::Flt32);
    ASSERT_EQ(m_camera.final()->size(), kPixels);
    // No correction configured: the adjusted frame is the original itself.
    EXPECT_EQ(m_camera.adjusted().get(), m_camera.original().get());
    for (std::uint32_t i = 0; i < kPixels; i += 97)
        ASSERT_NEAR(final()[i], original()[i] * kKelvinPerCount, 1e-3) << i;

    // Again after a change of scale, without a new grab.
    ASSERT_TRUE(m_camera.SetUnit(unitTemperatureFactory, eTempKelvin));
    ASSERT_TRUE(m_camera.UpdateFrame());
    for (std::uint32_t i = 0; i < kPixels; i += 97)
        ASSERT_NEAR(final()[i], 273.15 + original()[i] * kKelvinPerCount, 1e-2) << i;
    // The same pair again changes nothing and answers the context's result.
    EXPECT_TRUE(m_camera.SetUnit(unitTemperatureFactory, eTempKelvin));

    // Back to counts: the final frame is the original, every status byte 0.
    ASSERT_TRUE(m_camera.SetUnit(unitCounts, eTempKelvin));
    ASSERT_TRUE(m_camera.UpdateFrame());
    EXPECT_EQ(m_camera.final().get(), m_camera.original().get());
    const std::uint8_t* status = m_camera.status()->uint8();
    for (std::uint32_t i = 0; i < kPixels; ++i)
        ASSERT_EQ(status[i], 0) << i;

    // Disconnecting forgets the chosen unit.
    m_camera.Disconnect();
    m_camera.GetUnit(unit, scale);
    EXPECT_EQ(unit, unitError);
    EXPECT_EQ(int(scale), 4);
}

TEST_F(CameraConversion, ReduceObjectNotificationsApplyTheChosenUnitAgain) {
    Connect(false);
    std::vector<bool> flags;
    m_camera.ReduceObjectsChanged +=
        delegate<void(bool)>::FromLamda([&flags](bool flag) { flags.push_back(flag); });
    int calledC = 0;
    m_camera.SetReduceObjectsChangedCallbackC(
        [](bool flag, void* context) { *static_cast<int*>(context) += flag ? 10 : 1; }, &calledC);
    ASSERT_TRUE(m_camera.SetUnit(unitTemperatureFactory, eTempCelsius));
    // Something else switched the context; a notification without the controller's flag puts
    // the camera's choice back, one with the flag leaves it.
    ASSERT_TRUE(m_camera.convertContext()->SetUnit(unitCounts, eTempKelvin));
    m_camera.FireReduceObjectsChanged(true);
    EXPECT_EQ(m_camera.convertContext()->unit(), unitCounts);
    m_camera.FireReduceObjectsChanged(false);
    EXPECT_EQ(m_camera.convertContext()->unit(), unitTemperatureFactory);
    EXPECT_EQ(m_camera.convertContext()->tempType(), eTempCelsius);
    EXPECT_EQ(flags, (std::vector<bool>{true, false}));
    EXPECT_EQ(calledC, 11);
    // The reduce objects were read again: the source information is there.
    EXPECT_TRUE(m_camera.reduceObjects()->GetSourceInfo(false));
}

TEST_F(CameraConversion, LoadFrameNeedsAWholeFrame) {
    Connect(false);
    std::vector<std::uint16_t> frame(kPixels, 1000);
    EXPECT_FALSE(m_camera.LoadFrame(frame.data(), kPixels * 2 - 1));
    EXPECT_FALSE(m_camera.hasGrabbedFrame());
    EXPECT_FALSE(m_camera.UpdateFrame());
    ASSERT_TRUE(m_camera.SetUnit(unitTemperatureFactory, eTempCelsius));
    ASSERT_TRUE(m_camera.LoadFrame(frame.data(), kPixels * 2));
    EXPECT_TRUE(m_camera.hasGrabbedFrame());
    EXPECT_NEAR(final()[123], 10.0, 1e-3);
}

TEST_F(CameraConversion, SuperframeGathersEveryPresetAndCombinesThem) {
    Connect(true, true);
    ASSERT_TRUE(m_camera.SetUnit(unitTemperatureFactory, eTempCelsius));
    ASSERT_TRUE(m_camera.GrabFrame(static_cast<signed char>(-2)));
    EXPECT_TRUE(m_camera.isSuperframe());
    for (std::uint8_t p = 0; p < kPresets; ++p)
        ASSERT_TRUE(m_camera.subframe(p)) << int(p);
    EXPECT_FALSE(m_camera.subframe(kPresets));
    // Four different frames were gathered, one per preset (the frame numbers differ).
    int frameBytes[kPresets];
    for (std::uint8_t p = 0; p < kPresets; ++p) {
        const SEmuFrame decoded = DecodeEmuFrame(m_camera.subframe(p)->data(), kPixels * 2);
        ASSERT_TRUE(decoded.valid) << int(p);
        frameBytes[p] = decoded.frameByte;
        for (std::uint8_t q = 0; q < p; ++q)
            EXPECT_NE(frameBytes[q], frameBytes[p]) << int(q) << " " << int(p);
    }
    TSharedPtr<ITypedBuffer> map = m_camera.subframeMap();
    ASSERT_TRUE(map);
    ASSERT_EQ(map->size(), kPixels);
    // Every pixel of the combination comes from the sub-frame its map entry names.
    for (std::uint32_t i = 0; i < kPixels; i += 31) {
        const std::uint8_t p = map->uint8()[i];
        ASSERT_LT(p, kPresets) << i;
        const auto* sub = static_cast<const std::uint16_t*>(m_camera.subframe(p)->data());
        ASSERT_EQ(original()[i], sub[i]) << i;
        ASSERT_NEAR(final()[i], original()[i] * kKelvinPerCount, 1e-3) << i;
    }
    // Combined again from the same sub-frames.
    ASSERT_TRUE(m_camera.UpdateFrame());
    EXPECT_TRUE(m_camera.isSuperframe());

    // No frame at all: answered once the time is up, still a superframe.
    m_camera.StopVideo();
    m_camera.Flush();
    m_camera.setTimeout(5);
    EXPECT_TRUE(m_camera.GrabFrame(static_cast<signed char>(-2)));
    EXPECT_TRUE(m_camera.isSuperframe());
}

TEST_F(CameraConversion, IsothermThresholdsStayAtTheSameSignalAcrossAUnitChange) {
    Connect(false);
    ASSERT_TRUE(m_camera.SetUnit(unitTemperatureFactory, eTempCelsius));
    ASSERT_TRUE(m_camera.GrabFrame(static_cast<signed char>(-1)));

    SRoiPtr set(new SRoi);
    set->type = ROI_ISOTHERM;
    set->isoKind = 1;
    set->isoMin[IsoCelsius] = 30.0;
    set->isoMax[IsoCelsius] = 60.0;
    set->isoDirty[IsoCelsius] = false;
    // Its Kelvin pair is valid already: it is kept as it is.
    SRoiPtr kept(new SRoi(*set));
    kept->isoMin[IsoKelvin] = 1.0;
    kept->isoMax[IsoKelvin] = 2.0;
    kept->isoDirty[IsoKelvin] = false;
    ASSERT_TRUE(m_camera.rois()->add(set));
    ASSERT_TRUE(m_camera.rois()->add(kept));

    ASSERT_TRUE(m_camera.SetUnit(unitTemperatureFactory, eTempKelvin));
    EXPECT_FALSE(set->isoDirty[IsoKelvin]);
    EXPECT_NEAR(set->isoMin[IsoKelvin], 303.15, 1e-2);
    EXPECT_NEAR(set->isoMax[IsoKelvin], 333.15, 1e-2);
    EXPECT_EQ(kept->isoMin[IsoKelvin], 1.0);
    EXPECT_EQ(kept->isoMax[IsoKelvin], 2.0);

    // The next frame's mask takes the pixels between the thresholds.
    ASSERT_TRUE(m_camera.UpdateFrame());
    ASSERT_NE(set->bitmask, nullptr);
    for (std::uint32_t i = 0; i < kPixels; i += 53) {
        const double kelvin = final()[i];
        if (std::fabs(kelvin - 303.15) > 0.05 && std::fabs(kelvin - 333.15) > 0.05) {
            ASSERT_EQ(set->bitmask[i] != 0, kelvin >= 303.15 && kelvin <= 333.15) << i;
        }
    }
}

TEST_F(CameraConversion, UserObjectParametersOverrideAndRestore) {
    Connect(false);
    ASSERT_TRUE(m_camera.SetUnit(unitTemperatureFactory, eTempCelsius));
    TSharedPtr<CObjectParametersReduceObject> user(new CObjectParametersReduceObject);
    user->emissivity = 0.5f;
    user->estAtmTrans = 1.0f;
    user->extOpticsTrans = 1.0f;
    user->distance = 10.0f;
    user->valid = true;
    m_camera.setObjectParameters(user);
    ASSERT_TRUE(m_camera.GrabFrame(static_cast<signed char>(-1)));
    EXPECT_FLOAT_EQ(m_camera.reduceObjects()->GetObjectParameters(false)->emissivity, 0.5f);
    TSharedPtr<CObjectParametersReduceObject> copy = m_camera.objectParameters();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), user.get());
    EXPECT_FLOAT_EQ(copy->emissivity, 0.5f);
    // Half the emissivity: the object's radiance is the signal less the reflected half, doubled.
    const double reflected = 293.15 - 273.15;
    const std::uint32_t probe = kPixels / 2 + 17;
    const double counts = original()[probe];
    EXPECT_NEAR(final()[probe], (counts * kKelvinPerCount - 0.5 * reflected) / 0.5, 1e-2);

    m_camera.DefaultObjectParameters();
    EXPECT_FLOAT_EQ(m_camera.reduceObjects()->GetObjectParameters(false)->emissivity, 1.0f);
    ASSERT_TRUE(m_camera.UpdateFrame());
    EXPECT_NEAR(final()[probe], counts * kKelvinPerCount, 1e-3);

    // Listed pixels under other parameters, and under the frame's own.
    std::uint32_t indices[] = {probe};
    float value = 0.0f;
    std::uint8_t status = 0;
    ASSERT_TRUE(m_camera.GetImageData(STypedData(&value, tyx::Flt32), &status, indices, 1, user));
    EXPECT_NEAR(value, (counts * kKelvinPerCount - 0.5 * reflected) / 0.5, 1e-2);
    ASSERT_TRUE(m_camera.GetImageData(STypedData(&value, tyx::Flt32), &status, indices, 1,
                                      m_camera.objectParameters()));
    EXPECT_NEAR(value, counts * kKelvinPerCount, 1e-3);
}

TEST_F(CameraConversion, RoiStatisticsCarryAreasAndLengthsFromTheFieldOfView) {
    Connect(false);
    ASSERT_TRUE(m_camera.SetUnit(unitTemperatureFactory, eTempCelsius));
    auto makeRoi = [](ERoiType type, std::initializer_list<SRoiPoint> points) {
        SRoiPtr roi(new SRoi);
        roi->type = type;
        for (const SRoiPoint& point : points)
            roi->points.push_back(point);
        return roi;
    };
    SRoiPtr rect = makeRoi(ROI_RECT, {{10, 10}, {30, 20}});
    SRoiPtr own = makeRoi(ROI_RECT, {{10, 10}, {30, 20}});
    own->useEmissivity = true;
    own->emissivity = 0.5;
    SRoiPtr line = makeRoi(ROI_LINE, {{0.5, 5.5}, {10.5, 5.5}});
    SRoiPtr polyline = makeRoi(ROI_MULTI_LINE, {{0, 0}, {10, 0}});
    for (const SRoiPtr& roi : {rect, own, line, polyline})
        ASSERT_TRUE(m_camera.rois()->add(roi));

    // Without a field of view: statistics, but no areas.
    ASSERT_TRUE(m_camera.GrabFrame(static_cast<signed char>(-1)));
    EXPECT_GT(rect->stats.numRawPixels, 0u);
    EXPECT_FALSE(rect->stats.fovValid);
    EXPECT_EQ(rect->stats.area, 0.0);

    // 1000 µrad at 10 m: one pixel is 1 cm by 1 cm.
    TSharedPtr<CFOVReduceObject> fov = m_camera.reduceObjects()->GetFOV(true);
    fov->ihFov = 1000.0;
    fov->ivFov = 1000.0;
    fov->valid = true;
    ASSERT_TRUE(m_camera.UpdateFrame());
    for (const SRoiPtr& roi : {m_camera.rois()->at(0), rect, line}) {
        EXPECT_TRUE(roi->stats.fovValid);
        EXPECT_NEAR(roi->stats.pixelArea, 1.0, 1e-9);
        EXPECT_NEAR(roi->stats.area, double(roi->stats.numPixels), 1e-6);
        EXPECT_NEAR(roi->stats.intensity, roi->stats.sum, 1e-6 * std::fabs(roi->stats.sum) + 1e-9);
    }
    EXPECT_EQ(line->lineExtent[0], 11);
    EXPECT_EQ(line->lineExtent[1], 1);
    EXPECT_NEAR(line->stats.length, 11.0, 1e-6);
    EXPECT_NEAR(polyline->stats.length, 11.0, 1e-6);
    EXPECT_EQ(rect->stats.length, 0.0);

    // A ROI of its own emissivity converts its own samples; the plain one uses the frame's.
    EXPECT_FALSE(rect->ownObjParApplied);
    EXPECT_TRUE(own->ownObjParApplied);
    EXPECT_EQ(own->roiIndices.size(), std::size_t(rect->stats.numRawPixels));
    EXPECT_EQ(own->stats.numRawPixels, rect->stats.numRawPixels);
    EXPECT_GT(own->stats.mean, rect->stats.mean);
    // The whole-image ROI gets statistics over every pixel.
    EXPECT_EQ(m_camera.rois()->at(0)->stats.numRawPixels, kPixels);
}

} // namespace

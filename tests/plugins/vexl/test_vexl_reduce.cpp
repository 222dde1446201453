// The frame records of the controller "Vexl" over the test camera: the radiometric constants of
// both models (the camera's own "J1" and "RThg", or the sensor model over "B", "F" and "R" per
// gain), a gain constant of 0 where the camera's constants give no finite gain, the scene with its
// fall-backs, the geometry, the presets and the constant fields, and the fields left alone.
#include "VexlTestCamera.h"

#include "tyx/cam/vexl/VexlController.h"
#include "tyx/reduce/FOVReduceObject.h"
#include "tyx/reduce/FactoryCalReduceObject.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/reduce/RoiMeasure.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace tyx::cam;
using namespace tyx::reduce;
using tyx::cam::vexl::test::CRecordedSleeps;
using tyx::cam::vexl::test::CVexlTestCamera;
using tyx::cam::vexl::test::CVexlTestDevice;
using tyx::cam::vexl::test::MakeCamera;

// Connects a controller to a fresh test camera, fills the records from it and keeps a typed
// pointer to each record for the checks. GoogleTest runs SetUp once before each test body, and the
// tests that loop over cases call it again to start each case with a new camera. The record array
// is not renewed with it, so what one case wrote is still there when the next case begins.
class VexlReduce : public ::testing::Test {
protected:
    void SetUp() override {
        // MakeCamera hands back the map and sets the camera pointer, which the tests use to change
        // or refuse features. Both are replaced on each SetUp, so a feature set before that call
        // has no effect on the new camera.
        map = MakeCamera(camera);
        ASSERT_TRUE(
            controller.Connect(tyx::TSharedPtr<IDevice>(new CVexlTestDevice(map, camera)), SCameraInfo()));
    }
    // Fills the records and takes them out of the array.
    void Fill() {
        ASSERT_TRUE(controller.GetReduceObjects(objects));
        info = objects.GetObjectByType<CSourceInfoReduceObject>(IReduceObject::kNoPreset);
        cameraInfo = objects.GetObjectByType<CDunmereCameraInfoReduceObject>(IReduceObject::kNoPreset);
        // The calibration is filed under preset 0, while the other three records belong to no
        // preset. Asking for it with kNoPreset would not name the same record.
        calibration = objects.GetObjectByType<CDunmereFactoryCalReduceObject>(0);
        scene = objects.GetObjectByType<CObjectParametersReduceObject>(IReduceObject::kNoPreset);
        ASSERT_TRUE(info && cameraInfo && calibration && scene);
    }

    // Declared first, so it is constructed before the controller and destroyed after it.
    CRecordedSleeps sleeps;
    CVexlTestCamera* camera = nullptr;
    tyx::TSharedPtr<tyx::cam::gic::IGenICam> map;
    CVexlController controller;
    // Outlives each SetUp within a test. A case that depends on a starting value has to write that
    // value itself before Fill.
    CReduceObjectArray objects;
    tyx::TSharedPtr<CSourceInfoReduceObject> info;
    tyx::TSharedPtr<CDunmereCameraInfoReduceObject> cameraInfo;
    tyx::TSharedPtr<CDunmereFactoryCalReduceObject> calibration;
    tyx::TSharedPtr<CObjectParametersReduceObject> scene;
};

TEST_F(VexlReduce, TheRadiometricConstants) {
    // One camera set-up and the two constants expected from it. Refused features are coded in the
    // value itself: -1 for the integers and NAN for the floats, so 0 stays free as a real reading.
    struct SCase {
        const char* what;
        int gainMode; // -1: unreadable
        double j1;    // NAN: "J1" unreadable
        int rthg;     // -1: "RThg" unreadable
        double b, f;  // NAN: unreadable
        long long r;  // -1: unreadable
        float expectRthg;
        float expectK;
    };
    // The sensor model for high gain, (e^(B/573) - F) × 1542. With B 1400 and F 1 this is about
    // 16207, and divided by an R of 400000 it gives a gain constant of about 0.0405.
    const float high = static_cast<float>((std::exp(1400.0 / 573.0) - 1.0) * 1542.0);
    // The same model with the low gain pair 303 and 150. B 500 and F 0.5 give about 706, and an R
    // of 1000 then gives about 0.706.
    const float low = static_cast<float>((std::exp(500.0 / 303.0) - 0.5) * 150.0);
    // The camera's own pair counts only when both "J1" and "RThg" read: J1 0.5 gives 1 / 0.5 = 2
    // in either gain mode. If one of them is missing, both constants come from the model, so a
    // readable RThg of 12000 is dropped too. A J1 of 0 still reads, so RThg stays 12000 and just
    // the gain constant becomes 0.
    const SCase cases[] = {
        {"the camera's constants, high gain", 1, 0.5, 12000, 1400, 1, 400000, 12000.0f, 2.0f},
        {"the camera's constants, low gain", 0, 0.5, 12000, 1400, 1, 400000, 12000.0f, 2.0f},
        {"high gain without J1", 1, NAN, 12000, 1400, 1, 400000, high, static_cast<float>(high / 400000.0)},
        {"J1 without RThg", 1, 0.5, -1, 1400, 1, 400000, high, static_cast<float>(high / 400000.0)},
        {"unreadable gain mode counts as high", -1, NAN, -1, 1400, 1, 400000, high,
         static_cast<float>(high / 400000.0)},
        {"low gain without J1", 0, NAN, -1, 500, 0.5, 1000, low, static_cast<float>(low / 1000.0)},
        // A camera whose constants give no finite gain: k is 0.
        {"J1 of 0", 1, 0.0, 12000, 1400, 1, 400000, 12000.0f, 0.0f},
        {"R of 0", 1, NAN, -1, 1400, 1, 0, high, 0.0f},
        {"R unreadable", 1, NAN, -1, 1400, 1, -1, high, 0.0f},
        // Unreadable B and F count as 0: (e^0 - 0) × 1542.
        {"B and F unreadable", 1, NAN, -1, NAN, NAN, 1542, 1542.0f, 1.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new camera for each case, so that a feature refused in the last case is not still
        // refused in this one.
        SetUp();
        if (c.gainMode < 0)
            camera->Refuse("SensorGainMode");
        else
            camera->SetInt("SensorGainMode", c.gainMode);
        // NAN compares unequal to everything, itself included, so the marker has to be tested with
        // isnan.
        std::isnan(c.j1) ? camera->Refuse("J1") : camera->SetFloat("J1", static_cast<float>(c.j1));
        c.rthg < 0 ? camera->Refuse("RThg") : camera->SetInt("RThg", c.rthg);
        std::isnan(c.b) ? camera->Refuse("B") : camera->SetFloat("B", static_cast<float>(c.b));
        std::isnan(c.f) ? camera->Refuse("F") : camera->SetFloat("F", static_cast<float>(c.f));
        c.r < 0 ? camera->Refuse("R") : camera->SetInt("R", c.r);
        Fill();
        // The model's results go through exp and a division, so these two checks allow a few units
        // in the last place. The calibration further down must match the camera information
        // exactly.
        EXPECT_FLOAT_EQ(cameraInfo->rthg, c.expectRthg);
        EXPECT_FLOAT_EQ(cameraInfo->gainConstant, c.expectK);
        EXPECT_TRUE(std::isfinite(cameraInfo->gainConstant));
        EXPECT_EQ(calibration->rthg, cameraInfo->rthg);
        EXPECT_EQ(calibration->gainConstant, cameraInfo->gainConstant);
        // An unreadable B or F is recorded as 0, the same value the model then uses. The expected
        // value gets the same cast to float as the one given to the camera, so an exact comparison
        // holds.
        EXPECT_EQ(cameraInfo->b, std::isnan(c.b) ? 0.0f : static_cast<float>(c.b));
        EXPECT_EQ(calibration->f, std::isnan(c.f) ? 0.0f : static_cast<float>(c.f));
    }
}

TEST_F(VexlReduce, TheOffsetConstantIsMinusOTruncated) {
    // The sign is turned and the fraction cut off towards zero: 123.7 gives -123, where rounding
    // down would give -124, and -5.9 gives 5, where rounding to nearest would give 6. NAN stands
    // for an unreadable "O", which gives 0.
    const std::pair<float, int> cases[] = {{123.7f, -123}, {-5.9f, 5}, {0.0f, 0}, {NAN, 0}};
    for (const auto& [o, offset] : cases) {
        SCOPED_TRACE(o);
        SetUp();
        std::isnan(o) ? camera->Refuse("O") : camera->SetFloat("O", o);
        Fill();
        EXPECT_EQ(cameraInfo->offsetConstant, offset);
        EXPECT_EQ(calibration->offsetConstant, offset);
    }
}

TEST_F(VexlReduce, TheSceneAndItsFallBacks) {
    struct SCase {
        const char* what;
        std::vector<std::pair<const char*, float>> values; // features that read; the others are refused
        float emissivity, reflected, atmosphere, window, windowTransmission, atmosphericTransmission;
    };
    // The reflected temperature falls back to 295.15, and the other two temperatures fall back to
    // the reflected one. With just 300 readable, all three become 300. The estimated transmission
    // wins over the atmospheric one, so 0.6 is taken and 0.7 ignored; if neither reads, the
    // transmission is 1.
    const SCase cases[] = {
        {"nothing reads", {}, 1.0f, 295.15f, 295.15f, 295.15f, 1.0f, 1.0f},
        {"only the reflected temperature",
         {{"ReflectedTemperature", 300.0f}},
         1.0f,
         300.0f,
         300.0f,
         300.0f,
         1.0f,
         1.0f},
        {"all three temperatures",
         {{"ReflectedTemperature", 300.0f},
          {"AtmosphericTemperature", 280.0f},
          {"WindowTemperature", 290.0f}},
         1.0f,
         300.0f,
         280.0f,
         290.0f,
         1.0f,
         1.0f},
        {"the atmospheric transmission in place of the estimated one",
         {{"ObjectEmissivity", 0.9f}, {"WindowTransmission", 0.8f}, {"AtmosphericTransmission", 0.7f}},
         0.9f,
         295.15f,
         295.15f,
         295.15f,
         0.8f,
         0.7f},
        {"the estimated transmission first",
         {{"EstimatedTransmission", 0.6f}, {"AtmosphericTransmission", 0.7f}},
         1.0f,
         295.15f,
         295.15f,
         295.15f,
         1.0f,
         0.6f},
    };
    const char* features[] = {"ObjectEmissivity",       "ReflectedTemperature", "AtmosphericTemperature",
                              "WindowTemperature",      "WindowTransmission",   "EstimatedTransmission",
                              "AtmosphericTransmission"};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Each feature is either set or refused, so no value the test camera starts with can slip
        // into a case that expects a fall-back.
        for (const char* feature : features) {
            bool given = false;
            for (const auto& [name, value] : c.values)
                if (std::string(name) == feature) {
                    camera->SetFloat(feature, value);
                    given = true;
                }
            if (!given)
                camera->Refuse(feature);
        }
        // Lets go of the previous case's record, so that the checks below use the pointer that
        // Fill fetches.
        scene = nullptr;
        // Passing true yields a record even while the array is still empty, as in the first case.
        // The 0.25 matches no value in the table, so an unwanted write to this field would show.
        objects.GetObjectByType<CObjectParametersReduceObject>(IReduceObject::kNoPreset, true)->atmTrans =
            0.25f;
        Fill();
        // The order of the camera information's scene array, with distance second and relative
        // humidity last. Both are 0 in every case, as no feature in the table supplies them.
        const float expected[8] = {c.emissivity,
                                   0.0f,
                                   c.reflected,
                                   c.atmosphere,
                                   c.window,
                                   c.windowTransmission,
                                   c.atmosphericTransmission,
                                   0.0f};
        EXPECT_EQ(std::vector<float>(cameraInfo->scene, cameraInfo->scene + 8),
                  std::vector<float>(expected, expected + 8));
        EXPECT_EQ(scene->emissivity, c.emissivity);
        EXPECT_EQ(scene->distance, 0.0f);
        EXPECT_EQ(scene->reflectedTemp, c.reflected);
        EXPECT_EQ(scene->atmosphereTemp, c.atmosphere);
        EXPECT_EQ(scene->extOpticsTemp, c.window);
        EXPECT_EQ(scene->extOpticsTrans, c.windowTransmission);
        // The chosen transmission goes into the estimated field, whichever of the two features it
        // came from.
        EXPECT_EQ(scene->estAtmTrans, c.atmosphericTransmission);
        EXPECT_EQ(scene->relativeHumidity, 0.0f);
        EXPECT_EQ(scene->atmTrans, 0.25f); // not written
        EXPECT_EQ(scene->editable, 0x1FFu);
        EXPECT_TRUE(scene->source);
    }
}

TEST_F(VexlReduce, GeometryIdentityAndPresets) {
    camera->SetInt("Width", 320);
    camera->SetInt("Height", 256);
    // What the records held before: the presets past the fourth and the untouched fields stay.
    auto before = objects.GetObjectByType<CSourceInfoReduceObject>(IReduceObject::kNoPreset, true);
    // Presets 1 and 2 are moved away from their defaults so that the reset of presets 1 to 3 can
    // be seen. Preset 5 lies beyond that range and has to keep its flag.
    before->presetInfo[1].available = true;
    before->presetInfo[2].calibrated = true;
    before->presetInfo[5].available = true;
    before->abated = true;
    // The old lens name must be cleared by the fill, unlike the bandpass start set next to it,
    // which must survive.
    before->lens = "an old lens";
    before->bandpassStart = 7.5;
    auto camBefore = objects.GetObjectByType<CDunmereCameraInfoReduceObject>(IReduceObject::kNoPreset, true);
    // Each field gets a different number, so a copy into the wrong field of the calibration would
    // be noticed.
    camBefore->field32a = 11;
    camBefore->field32b = 12;
    camBefore->field16 = 13;
    for (int i = 0; i < 5; ++i)
        camBefore->spare[i] = static_cast<float>(i + 1);
    Fill();

    EXPECT_TRUE(info->presetInfo[0].available);
    EXPECT_FALSE(info->presetInfo[0].calibrated);
    // Preset 0 is the one marked available; the next three go back to their defaults, whatever
    // they held.
    for (int p = 1; p < 4; ++p)
        EXPECT_EQ(info->presetInfo[p], CSourceInfoReduceObject::SPresetInfo::Default()) << p;
    EXPECT_TRUE(info->presetInfo[5].available);
    EXPECT_TRUE(info->abated);
    EXPECT_EQ(info->bandpassStart, 7.5);
    EXPECT_EQ(info->adBits, 14);
    EXPECT_EQ(std::string(info->camera.c_str()), "Korrin");
    EXPECT_EQ(std::string(info->cameraModel.c_str()), "VURK Korrin");
    EXPECT_EQ(std::string(info->cameraSerial.c_str()), "4711");
    EXPECT_TRUE(info->cameraPartNumber.IsEmpty());
    EXPECT_TRUE(info->lens.IsEmpty());
    EXPECT_EQ(info->dataType, tyx::UInt16);
    EXPECT_EQ(info->unit, tyx::unitCounts);
    // The frame sits at the origin, and image, frame and packed sizes are all the camera's 320 by
    // 256.
    EXPECT_EQ(info->offset(), tyx::SRect(0, 0, 0, 0));
    EXPECT_EQ((std::vector<int>{info->imageWidth, info->imageHeight, info->frameWidth, info->frameHeight,
                                info->packedWidth, info->packedHeight}),
              (std::vector<int>{320, 256, 320, 256, 320, 256}));
    EXPECT_EQ(info->numFramesPerPackedFrame, 0);

    EXPECT_TRUE(cameraInfo->enabled);
    EXPECT_EQ(cameraInfo->version, 2);
    // Last column and row are zero-based indices, so they are one less than the width and height.
    EXPECT_EQ(cameraInfo->lastColumn, 319);
    EXPECT_EQ(cameraInfo->lastRow, 255);
    EXPECT_EQ(cameraInfo->mode16, 1);
    // 320 / 256 is exactly 1.25 in a float, so no tolerance is needed.
    EXPECT_EQ(cameraInfo->aspectRatio, 1.25f);
    EXPECT_EQ(cameraInfo->pixelRatio, 1.0f);
    EXPECT_EQ(std::vector<float>(cameraInfo->scale, cameraInfo->scale + 8),
              (std::vector<float>{5000.0f, 0.0f, 1000000.0f, 0.000001f, 1000000.0f, 0.000001f, 1000000.0f,
                                  0.000001f}));
    EXPECT_EQ(std::string(cameraInfo->cameraModel.c_str()), "VURK Korrin");
    EXPECT_EQ(std::string(cameraInfo->serialNumber.c_str()), "4711");
    EXPECT_EQ(std::string(cameraInfo->text1.c_str()), "NA");
    EXPECT_EQ(std::string(cameraInfo->text2.c_str()), "NA");
    EXPECT_EQ(cameraInfo->exponent, 2.0f);
    EXPECT_EQ((std::vector<std::uint32_t>{cameraInfo->sizeA, cameraInfo->sizeB}),
              (std::vector<std::uint32_t>{3426, 524}));
    EXPECT_EQ(std::string(cameraInfo->modeText.c_str()), "Live");
    EXPECT_EQ(cameraInfo->rate, 60);
    // Not written by the controller, and copied into the calibration.
    EXPECT_EQ(cameraInfo->field32a, 11u);
    EXPECT_EQ(calibration->field32a, 11u);
    EXPECT_EQ(calibration->field32b, 12u);
    EXPECT_EQ(calibration->field16, 13);
    EXPECT_EQ(std::vector<float>(calibration->spare, calibration->spare + 5),
              (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f, 5.0f}));
    EXPECT_TRUE(calibration->enabled);
    EXPECT_EQ(calibration->exponent, 2.0f);
    // The calibration holds the same scale numbers in another order: the two factors of 1000000
    // come first, then their inverses, and 5000 and 0 move from the front to the end.
    EXPECT_EQ(std::vector<float>(calibration->scale, calibration->scale + 6),
              (std::vector<float>{1000000.0f, 1000000.0f, 0.000001f, 0.000001f, 5000.0f, 0.0f}));
}

// The camera information, the calibration and the scene are marked valid whatever they held, so
// that the pixel geometry takes the scene's distance; the source information keeps its own flag.
TEST_F(VexlReduce, TheFilledRecordsAreMarkedValid) {
    // The order matters for the records this loop does not mark itself: by the second pass, the
    // camera information and the calibration are already marked valid from the first.
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before ? "marked valid before" : "not marked valid before");
        SetUp();
        objects.GetObjectByType<CSourceInfoReduceObject>(IReduceObject::kNoPreset, true)->valid = before;
        objects.GetObjectByType<CObjectParametersReduceObject>(IReduceObject::kNoPreset, true)->valid =
            before;
        auto fov = objects.GetObjectByType<CFOVReduceObject>(IReduceObject::kNoPreset, true);
        // The field of view is supplied by the test, so the geometry's validity and distance below
        // depend on the scene record that Fill has marked valid.
        fov->valid = true;
        fov->ihFov = fov->ivFov = 1000.0;
        Fill();
        EXPECT_TRUE(cameraInfo->valid);
        EXPECT_TRUE(calibration->valid);
        EXPECT_TRUE(scene->valid);
        EXPECT_EQ(info->valid, before);
        const SPixelGeometry geometry = GetPixelGeometry(objects);
        EXPECT_TRUE(geometry.valid);
        // This is the scene's distance, which the controller writes as 0.
        EXPECT_EQ(geometry.distance, 0.0);
    }
}

TEST_F(VexlReduce, ADisconnectedControllerStillFillsTheRecords) {
    // Never connected, so nothing can be read from a camera. The fixture's own connected
    // controller takes no part in filling these records.
    CVexlController idle;
    ASSERT_TRUE(idle.GetReduceObjects(objects));
    auto records = objects.GetObjectByType<CDunmereCameraInfoReduceObject>(IReduceObject::kNoPreset);
    ASSERT_TRUE(records);
    EXPECT_EQ(records->gainConstant, 0.0f);
    EXPECT_EQ(std::string(records->cameraModel.c_str()), "VURK Korrin");
    // Without a camera there is no image size to divide, and the ratio has to be 0 rather than the
    // NaN that 0 / 0 would give. The model name above is written all the same.
    EXPECT_EQ(records->aspectRatio, 0.0f);
}

} // namespace

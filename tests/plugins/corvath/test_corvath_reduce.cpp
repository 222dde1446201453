// The reduce filling the Corvath controllers share, in the forms the controllers other than the
// Tessil one ask for (no frame information, no camera-information record, colour frames), and the
// resolution of the active case by number and by position.
#include "CorvathReduce.h"
#include "TessilController.h"

#include "tyx/reduce/FOVReduceObject.h"
#include "tyx/reduce/FactoryCalReduceObject.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <gtest/gtest.h>

namespace {

using namespace tyx::cam;
using namespace tyx::reduce;

tyx::TArray<corvath::SCalibrationCase> Cases(std::initializer_list<int> numbers) {
    tyx::TArray<corvath::SCalibrationCase> cases;
    for (int n : numbers) {
        corvath::SCalibrationCase c;
        c.number = n;
        c.minTemp = 250 + n;
        c.maxTemp = 400 + n;
        c.lens = "lens";
        c.filter = "filter";
        cases.push_back(c);
    }
    return cases;
}

TEST(CorvathReduce, ActiveCaseByNumberOrPosition) {
    const tyx::TArray<corvath::SCalibrationCase> cases = Cases({3, 5, 0});
    struct SCase {
        int active;
        bool byPosition;
        int number; // -1: none
    };
    const SCase table[] = {{5, false, 5}, {0, false, 0},  {1, false, -1}, {1, true, 5},
                           {3, true, -1}, {-1, true, -1}, {2, true, 0}};
    for (const SCase& c : table) {
        const corvath::SCalibrationCase* found = corvath::ResolveCase(cases, c.active, c.byPosition);
        EXPECT_EQ(found ? found->number : -1, c.number) << c.active << " " << c.byPosition;
    }
    EXPECT_EQ(corvath::ResolveCase(tyx::TArray<corvath::SCalibrationCase>(), 0, true), nullptr);
}

// The form of a controller whose frames carry no digital lines and that has no camera-information
// record, in a colour mode: the frame information and that record are not made, the calibration
// is disabled, and what the controller cannot answer (an unconnected controller's geometry) is
// left as the record held it.
TEST(CorvathReduce, ColourFormWithoutFrameInformation) {
    CTessilController controller;
    const tyx::TArray<corvath::SCalibrationCase> cases = Cases({7});
    corvath::SReduceSource source;
    source.camera = "model";
    source.cameraModel = "product";
    source.cameraSerial = "serial";
    source.colour = true;
    source.radiometric = false;
    source.activeCase = &cases[0];
    CReduceObjectArray objects;
    auto info = objects.GetObjectByType<CSourceInfoReduceObject>(IReduceObject::kNoPreset, true);
    info->imageWidth = 11;
    info->presetInfo[5].available = true;
    EXPECT_FALSE(corvath::FillReduceObjects(controller, source, objects));
    EXPECT_FALSE(objects.GetFrameInfo(0, false));
    EXPECT_FALSE(objects.GetObjectByType<CDunmereCameraInfoReduceObject>(IReduceObject::kNoPreset, false));
    auto calibration = objects.GetObjectByType<CDunmereFactoryCalReduceObject>(0, false);
    ASSERT_TRUE(calibration);
    EXPECT_FALSE(calibration->enabled);
    EXPECT_EQ(info->unit, tyx::unitColor);
    EXPECT_EQ(info->offset(), tyx::SRect(0, 0, 0, 0));
    EXPECT_EQ(info->imageWidth, 11);
    EXPECT_STREQ(info->cameraPartNumber.c_str(), "");
    EXPECT_STREQ(info->lens.c_str(), "lens");
    EXPECT_TRUE(info->presetInfo[0].calibrated);
    EXPECT_DOUBLE_EQ(info->presetInfo[0].minTemp, 257);
    EXPECT_FALSE(info->presetInfo[5].available);
    auto fov = objects.GetObjectByType<CFOVReduceObject>(IReduceObject::kNoPreset, false);
    ASSERT_TRUE(fov);
    EXPECT_FALSE(fov->autoFovValid);
}

} // namespace

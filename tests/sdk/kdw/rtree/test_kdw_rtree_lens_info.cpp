// The lens controller, lens information, the lens cover, the filter names, the colour channels and
// the detector biases of the resource-tree back-end over camera trees opened directly and through
// the test server over TCP, with a recorder between object and tree.
#include "CameraTree.h"
#include "RuleTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using kdw::test::CameraTreeNodes;
using kdw::test::CameraTreeWith;
using kdw::test::Requests;
using kdw::test::Writes;
using tyx::res::test::ETransport;
using tyx::res::test::STreeNode;

namespace {

using kdw::test::kFailed;
using namespace kdw::test::node_types;

// The serial link and Drosk controller nodes of a camera without a lens-type node, and its focus.
std::vector<STreeNode> ControllerNodes(bool withFov, bool withSerial = true) {
    std::vector<STreeNode> extra = {{".drosk.settings.enabled", B, "false"},
                                    {".drosk.settings.saveSettings", B, "false"},
                                    {".system.lens.focusPresent", B, "true"}};
    if (withSerial) {
        extra.push_back({".sercomm.settings.serial.enabled", B, "true"});
        extra.push_back({".sercomm.settings.saveSettings", B, "false"});
    }
    if (withFov)
        extra.push_back({".system.lens.fov", I, "1"});
    return extra;
}

class LensInfo : public kdw::test::CCameraTest {};

// ---- Lens controller -------------------------------------------------------------------------------

TEST_P(LensInfo, ControllerWritableByCameraType) {
    struct SCase {
        const char* cameraType;
        bool writable;
    };
    const SCase cases[] = {{"3", true},   {"6", true},   {"7", false},  {"10", true},
                           {"11", false}, {"14", false}, {"17", false}, {"18", true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.cameraType);
        kdw::test::CRuleTree tree;
        ASSERT_EQ(0, tree.Open(GetParam(), CameraTreeWith(ControllerNodes(false),
                                                          {{".version.product.cameraType", c.cameraType}})));
        bool writable = !c.writable;
        EXPECT_EQ(0u, tree.sdk().GetLensControlTypeWritable(&writable));
        EXPECT_EQ(c.writable, writable);
        if (!c.writable) {
            tree.recorder().Clear();
            EXPECT_EQ(162u, tree.sdk().SetLensControlType(2));
            EXPECT_TRUE(Writes(tree.calls()).empty());
        }
    }
}

TEST_P(LensInfo, SwitchingToDroskAndBackWritesBothBranchesAndReadsFocusAgain) {
    for (bool withFov : {false, true}) {
        SCOPED_TRACE(withFov ? "camera lens with field of view" : "no field of view");
        kdw::test::CRuleTree tree;
        ASSERT_EQ(0, tree.Open(GetParam(), CameraTreeWith(ControllerNodes(withFov))));
        bool present = false;
        ASSERT_EQ(0u, tree.sdk().GetFocusPresent(&present));
        tree.recorder().Clear();
        EXPECT_EQ(0u, tree.sdk().SetLensControlType(2));
        EXPECT_EQ(std::vector<std::string>(
                      {".sercomm.settings.serial.enabled = false", ".sercomm.settings.saveSettings = true",
                       ".drosk.settings.enabled = true", ".drosk.settings.saveSettings = true"}),
                  Writes(tree.calls()));
        EXPECT_EQ(!withFov, tree.sdk().droskLens()) << "the controller serves a lens without field of view";
        if (withFov) {
            tree.recorder().Clear();
            EXPECT_EQ(0u, tree.sdk().GetFocusPresent(&present));
            EXPECT_FALSE(tree.calls().empty()) << "the cached focus presence was dropped";
        }

        tree.recorder().Clear();
        EXPECT_EQ(0u, tree.sdk().SetLensControlType(0));
        EXPECT_EQ(std::vector<std::string>(
                      {".drosk.settings.enabled = false", ".drosk.settings.saveSettings = true",
                       ".sercomm.settings.serial.enabled = true", ".sercomm.settings.saveSettings = true"}),
                  Writes(tree.calls()));
        EXPECT_FALSE(tree.sdk().droskLens());
        tree.recorder().Clear();
        EXPECT_EQ(0u, tree.sdk().GetFocusPresent(&present));
        EXPECT_EQ(std::vector<std::string>({"resGetBool .system.lens.focusPresent = true"}),
                  Requests(tree.calls()))
            << "the cached focus presence was dropped";
        EXPECT_EQ(2u, tree.sdk().SetLensControlType(3)) << "no other kind without the lens-type node";
    }
}

// A camera without the serial link's nodes still gets all four writes, and the switch reports the
// first that failed instead of success.
TEST_P(LensInfo, SwitchingReportsTheFirstFailingWrite) {
    Open(CameraTreeWith(ControllerNodes(false, false)));
    const std::uint32_t code = sdk().SetLensControlType(2);
    EXPECT_EQ(static_cast<std::uint32_t>(reserrPathNotFound), code);
    const std::vector<std::string> written = kdw::test::CallsOf(recorder().Calls(), "resSetBool");
    ASSERT_EQ(4u, written.size());
    EXPECT_EQ(".drosk.settings.enabled = true", written[2]);

    // A failing lookup of the field of view leaves the flag as it was.
    recorder().Inject("resVerify", ".system.lens.fov", reserrFailed);
    EXPECT_NE(0u, sdk().SetLensControlType(2));
    EXPECT_TRUE(sdk().droskLens());
    EXPECT_NE(0u, sdk().SetLensControlType(0));
    EXPECT_FALSE(sdk().droskLens());
    EXPECT_NE(0u, sdk().SetLensControlType(2));
    EXPECT_FALSE(sdk().droskLens());
}

TEST_P(LensInfo, LensTypeNodeTakesTheKindsText) {
    Open(CameraTreeWith({{".system.lens.lensType", A, "None"}}));
    EXPECT_EQ(kFailed, sdk().SetLensControlType(4));
    EXPECT_EQ(0u, sdk().SetLensControlType(3));
    EXPECT_EQ(std::vector<std::string>({".system.lens.lensType = Morlak"}), Writes(recorder().Calls()));
    unsigned char type = 0;
    EXPECT_EQ(0u, sdk().GetLensControlType(&type));
    EXPECT_EQ(3u, type);
}

// ---- Lens information and cover ------------------------------------------------------------------

TEST_P(LensInfo, LensInformationWithAndWithoutItsNodes) {
    Open(CameraTreeWith({{".system.lens.isLensMotorDisengaged", B, "true"},
                         {".system.lens.lensInfoAvailable", B, "true"},
                         {".system.lens.lensFocalLength", I, "-25"},
                         {".system.lens.lensBandPass", A, "MWIR-BB"},
                         {".system.lens.lensSpecificType", I, "3000000000"},
                         {".system.lens.lensAthermalizationEnabled", B, "false"},
                         {".system.settings.lensCover.present", B, "true"},
                         {".system.settings.lensCover.state", A, "Closed"}}));
    const std::vector<kdw::test::SGetterRow> rows = {
        KDW_GETTER_ROW(GetFocusManualMode, bool, "true", false),
        KDW_GETTER_ROW(GetLensInfoAvailable, bool, "true", false),
        KDW_GETTER_ROW(GetLensFocalLength, int, "-25", false),
        KDW_GETTER_ROW(GetLensBandPass, unsigned char, "2", false),
        KDW_GETTER_ROW(GetLensSpecificType, unsigned, "3000000000", false),
        KDW_GETTER_ROW(GetLensSpecificTypeAvailable, bool, "true", false),
        KDW_GETTER_ROW(GetLensAthermalizationEnabledAvailable, bool, "true", false),
        KDW_GETTER_ROW(GetLensAthermalizationEnabled, bool, "false", false),
        KDW_GETTER_ROW(GetLensCoverPresent, bool, "true", true),
        KDW_GETTER_ROW(GetLensCoverState, unsigned char, "1", true),
    };
    kdw::test::ExpectGetterRows(sdk(), recorder(), rows);

    kdw::test::CRuleTree bare;
    ASSERT_EQ(0, bare.Open(GetParam(), CameraTreeNodes()));
    const std::vector<kdw::test::SGetterRow> fallbacks = {
        KDW_GETTER_ROW(GetFocusManualMode, bool, "false", false),
        KDW_GETTER_ROW(GetLensInfoAvailable, bool, "false", false),
        KDW_GETTER_ROW(GetLensSpecificTypeAvailable, bool, "false", false),
        KDW_GETTER_ROW(GetLensAthermalizationEnabledAvailable, bool, "false", false),
        KDW_GETTER_ROW(GetLensCoverPresent, bool, "false", false),
        KDW_GETTER_ROW(GetNumColors, unsigned char, "1", false),
        KDW_GETTER_ROW(GetFPABiasCount, unsigned char, "1", false),
    };
    kdw::test::ExpectGetterRows(bare.sdk(), bare.recorder(), fallbacks);
}

TEST_P(LensInfo, CoverStateWritesDropTheCachedState) {
    Open(CameraTreeWith({{".system.settings.lensCover.state", A, "Closed"}}));
    unsigned char state = 0;
    ASSERT_EQ(0u, sdk().GetLensCoverState(&state));
    recorder().Clear();
    EXPECT_EQ(2u, sdk().SetLensCoverState(2));
    EXPECT_EQ(kFailed, sdk().SetLensCoverState(3));
    EXPECT_TRUE(recorder().Calls().empty());
    recorder().Inject("resSetString", ".system.settings.lensCover.state", reserrFailed);
    EXPECT_EQ(static_cast<std::uint32_t>(reserrFailed), sdk().SetLensCoverState(0));
    recorder().Inject("resSetString", ".system.settings.lensCover.state", reserrOk);
    recorder().Clear();
    EXPECT_EQ(0u, sdk().GetLensCoverState(&state));
    EXPECT_EQ(1u, state);
    EXPECT_FALSE(recorder().Calls().empty()) << "even a failed write drops the cached state";
    EXPECT_EQ(0u, sdk().SetLensCoverState(0));
    EXPECT_EQ(0u, sdk().GetLensCoverState(&state));
    EXPECT_EQ(0u, state);
}

// ---- Filter names, colours, biases -----------------------------------------------------------------

TEST_P(LensInfo, FilterNamesByIndexCachedAfterReadOrWrite) {
    Open(CameraTreeWith({{".system.settings.filter.info.0.name", A, "Open"},
                         {".system.settings.filter.info.63.name", A, "ND 2"}}));
    bool available = false;
    EXPECT_EQ(0u, sdk().GetFilterInfoAvailable(&available));
    EXPECT_TRUE(available);
    char name[32] = {};
    EXPECT_EQ(166u, sdk().GetFilterInfoName(64, name, sizeof name));
    EXPECT_EQ(166u, sdk().SetFilterInfoName(64, "x"));
    EXPECT_EQ(0u, sdk().GetFilterInfoName(63, name, sizeof name));
    EXPECT_STREQ("ND 2", name);
    EXPECT_EQ(kFailed, sdk().GetFilterInfoName(63, name, 4)) << "a buffer without room";
    recorder().Clear();
    EXPECT_EQ(0u, sdk().GetFilterInfoName(63, name, sizeof name));
    EXPECT_EQ(0u, sdk().SetFilterInfoName(0, "Blue"));
    EXPECT_EQ(0u, sdk().GetFilterInfoName(0, name, sizeof name));
    EXPECT_STREQ("Blue", name);
    EXPECT_EQ(std::vector<std::string>({"resSetString .system.settings.filter.info.0.name = Blue"}),
              Requests(recorder().Calls()));
}

TEST_P(LensInfo, ColoursPerPresetBelowTheCount) {
    {
        kdw::test::CRuleTree one;
        ASSERT_EQ(0, one.Open(GetParam(), CameraTreeWith({{".system.info.fpa.numColors", I, "1"}})));
        unsigned char colour = 0xEE;
        ASSERT_EQ(0u, one.sdk().GetNumColors(&colour));
        one.recorder().Clear();
        for (unsigned char preset = 0; preset < 4; ++preset) {
            colour = 0xEE;
            EXPECT_EQ(0u, one.sdk().GetColor(preset, &colour));
            EXPECT_EQ(0u, colour);
        }
        EXPECT_EQ(166u, one.sdk().GetColor(4, &colour));
        EXPECT_EQ(166u, one.sdk().SetColor(0, 1));
        EXPECT_TRUE(one.calls().empty());
    }
    Open(CameraTreeWith({{".system.info.fpa.numColors", I, "3"},
                         {".system.settings.p0.color", I, "0"},
                         {".system.settings.p2.color", I, "2"}}));
    unsigned char colour = 0;
    EXPECT_EQ(0u, sdk().GetColor(2, &colour));
    EXPECT_EQ(2u, colour);
    EXPECT_EQ(166u, sdk().SetColor(0, 3));
    EXPECT_EQ(0u, sdk().SetColor(0, 1));
    recorder().Clear();
    EXPECT_EQ(0u, sdk().GetColor(0, &colour));
    EXPECT_EQ(1u, colour);
    EXPECT_EQ(0u, sdk().GetColor(2, &colour));
    EXPECT_TRUE(recorder().Calls().empty());
}

TEST_P(LensInfo, BiasesByIndexWithCachedLimits) {
    {
        kdw::test::CRuleTree one;
        ASSERT_EQ(0, one.Open(GetParam(), CameraTreeWith({{".system.bias.detector", D, "1.5"}})));
        float bias = 0;
        EXPECT_EQ(166u, one.sdk().GetFPABiasEx(1, &bias));
        EXPECT_EQ(166u, one.sdk().SetFPABiasEx(1, 2.f));
        EXPECT_EQ(0u, one.sdk().GetFPABiasEx(0, &bias));
        EXPECT_FLOAT_EQ(1.5f, bias);
    }
    STreeNode second{".system.bias.detector1", D, "2.25"};
    second.limitKind = resLimitsDouble;
    second.minimum = -1;
    second.maximum = 4;
    Open(CameraTreeWith({{".system.bias.count", I, "2"},
                         {".system.bias.detector", D, "1.5"},
                         second,
                         {".system.settings.p1.cal.loadtag", A, ""},
                         {".system.settings.p1.cal.load", B, "false"}}));
    float bias = 0, min = 0, max = 0;
    EXPECT_EQ(166u, sdk().GetFPABiasEx(2, &bias));
    EXPECT_EQ(0u, sdk().GetFPABiasEx(1, &bias));
    EXPECT_FLOAT_EQ(2.25f, bias);
    EXPECT_EQ(0u, sdk().GetFPABiasLimitsEx(1, &min, &max));
    EXPECT_FLOAT_EQ(-1.f, min);
    EXPECT_FLOAT_EQ(4.f, max);
    EXPECT_EQ(0u, sdk().GetFPABiasEx(0, &bias));
    recorder().Clear();
    EXPECT_EQ(0u, sdk().GetFPABiasLimitsEx(1, &min, &max));
    EXPECT_EQ(0u, sdk().GetFPABiasEx(1, &bias));
    EXPECT_TRUE(recorder().Calls().empty()) << "values and limits are cached";

    // A calibration brings its own biases: both are read again afterwards.
    ASSERT_EQ(0u, sdk().LoadCal(1, "cal-a"));
    recorder().Clear();
    EXPECT_EQ(0u, sdk().GetFPABiasEx(0, &bias));
    EXPECT_EQ(0u, sdk().GetFPABiasEx(1, &bias));
    EXPECT_EQ(std::vector<std::string>(
                  {"resGetFlt32 .system.bias.detector = 1.5", "resGetFlt32 .system.bias.detector1 = 2.25"}),
              Requests(recorder().Calls()));
}

INSTANTIATE_TEST_SUITE_P(Trees, LensInfo, ::testing::Values(ETransport::Database, ETransport::TCP),
                         kdw::test::TransportParamName);

} // namespace

// The Kdw model table and catalogue: which row a model name finds and what it writes into the
// description, the automation row behind its switch, the fields a miss leaves, icons by family,
// and the catalogue's own consistency (alternatives and wildcards per row, the emulator models
// and the GigE Vision model texts); the four families' templates.
#include "KDWFamilies.h"
#include "KDWModelTable.h"
#include "KdwConnectDevice.h"
#include "KdwDetectionRig.h"

#include "tyx/cam/CameraRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tyx::cam::test {
namespace {

class KdwModelTable : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with
        // detection half prepared.
        ASSERT_TRUE(UseKdwDetection(false));
        cameras()->setEnableAutomationCameras(false);
    }
    // The switch lives in the shared camera registry, not in the fixture, so it is put back after
    // a test that turned it on. SetUp clears it as well, so a test doesn't depend on what ran
    // before.
    void TearDown() override { cameras()->setEnableAutomationCameras(false); }
};

struct SMatchCase {
    // The name passed in; the remaining fields are what the call is expected to write.
    const char* model;
    const char* name;
    const char* displayName;
    const char* baseModel;
    const char* icon;
    bool multiTap;
};

TEST_F(KdwModelTable, NamesFindTheirRow) {
    // Where the base model ends in or contains X, the display name has 0 in the same place: QA1234
    // gives QA12XX and QA1200, QR4715 gives QR47X5 and QR4705. QR4715 would also fit QR47XX, so it
    // shows that the first matching row wins.
    const SMatchCase cases[] = {
        {"QA1234", "KDW-A", "QA1200", "QA12XX", "Brakka", false},     // row 1, the first row
        {"QA1420HS", "KDW-A", "QA1400", "QA14XX", "Brakka", false},   // row 2, its suffixed alternative
        {"qa1420hs", "KDW-A", "QA1400", "QA14XX", "Brakka", false},   // letter case ignored
        {"QR4715", "KDW-A", "QR4705", "QR47X5", "KDW-RS", false},     // row 10 before row 11
        {"QR4720", "KDW-RS", "QR4700", "QR47XX", "KDW-RS", false},    // row 11
        {"QS8120", "KDW-SC", "QS8100", "QS81XX", "KDW-RS-Big", true}, // row 12
        {"QS5410", "KDW-SC", "QS5400", "QS54XX", "KDW-SC", false},    // row 18
        {"QS5610LW", "KDW-SC", "QS5600", "QS56XX", "KDW-SC", false},  // row 19, third alternative
        {"QS701HD", "KDW-SC", "QS700", "QS70X", "KDW-SC", true},      // row 22, one wildcard
        {"QX9310", "KDW-X", "QX9300", "QX9300", "KDW-X", true},       // row 28: base is the model text
        {"QX621HS", "KDW-X", "QX620", "QX620", "KDW-X", false},       // row 31
        {"QXCORE", "KDW-X", "QX7000", "QX7000", "KDW-X", true},       // row 34's fixed name
        {"QX8655", "KDW-X", "QX8000", "QX8000", "KDW-X", true},       // row 35, last alternative
    };
    for (const SMatchCase& c : cases) {
        SCameraInfo info;
        // Set beforehand to prove that a match leaves the connection details alone; checked at the
        // end of the pass.
        info.comm.deviceName = "kept";
        // Starts as the opposite of the expected value, so a call that forgot to write it would
        // fail.
        bool multiTap = !c.multiTap;
        EXPECT_TRUE(CameraFromNameAndSerial(info, multiTap, c.model, "77")) << c.model;
        EXPECT_EQ(std::string(info.name.c_str()), c.name) << c.model;
        EXPECT_EQ(std::string(info.displayName.c_str()), c.displayName) << c.model;
        EXPECT_EQ(std::string(info.baseModel.c_str()), c.baseModel) << c.model;
        EXPECT_EQ(std::string(info.icon.c_str()), c.icon) << c.model;
        EXPECT_EQ(multiTap, c.multiTap) << c.model;
        EXPECT_EQ(std::string(info.model.c_str()), c.model);
        EXPECT_EQ(info.serial, "77");
        // Model and serial joined by one space, for example "QA1234 77".
        EXPECT_EQ(info.identity, std::string(c.model) + " 77");
        EXPECT_EQ(info.controller, "KDW");
        // The filter follows the family name, not the icon: QR4715 has the KDW-RS icon but the
        // name KDW-A, so its filter is KDW-SC. Of the four families, KDW-RS alone has a filter of
        // its own.
        EXPECT_EQ(info.filter, std::string(c.name) == "KDW-RS" ? "KDW-RS" : "KDW-SC") << c.model;
        EXPECT_EQ(info.comm.deviceName, "kept");
    }
}

// A miss still writes the identity, model, serial and icon and clears multiTap, while name,
// displayName and baseModel keep what the caller had. The icon comes from the incoming name, and
// an unknown family such as "Custom" falls back to KDW-SC.
TEST_F(KdwModelTable, MissesLeaveTheirFieldsAndLogTheName) {
    struct SMiss {
        const char* model;
        const char* incomingName; // the description's Name before the call
        const char* icon;         // the icon of that family, or the fallback
    } misses[] = {
        {"QS5610ZM", "Custom", "KDW-SC"}, // row 19's prefix with a suffix none of its alternatives has
        {"QA12345", "KDW-A", "Brakka"},   // one character too many
        {"QR47", "KDW-X", "KDW-X"},       // a bare prefix
        {"", "KDW-RS", "KDW-RS"},
        {"QM3010", "KDW-A", "Brakka"}, // the automation row while its switch is off
    };
    for (const SMiss& m : misses) {
        // Created before the call so that the line it logs is captured.
        CLogLines log;
        SCameraInfo info;
        info.name = m.incomingName;
        info.displayName = "before";
        info.baseModel = "before";
        info.icon = "before";
        bool multiTap = true;
        EXPECT_FALSE(CameraFromNameAndSerial(info, multiTap, m.model, "S9")) << m.model;
        EXPECT_FALSE(multiTap);
        // The separating space stays even for an empty model, which gives " S9".
        EXPECT_EQ(info.identity, std::string(m.model) + " S9");
        EXPECT_EQ(info.model, m.model);
        EXPECT_EQ(info.serial, "S9");
        EXPECT_EQ(info.icon, m.icon) << m.model;
        EXPECT_EQ(info.name, m.incomingName);
        EXPECT_EQ(info.displayName, "before");
        EXPECT_EQ(info.baseModel, "before");
        const std::string line = std::string("tyxcamKDW: Finder: Unrecognized camera name: ") + m.model;
        const auto lines = log.lines();
        // The whole line has to match, so for the empty model it ends right after the colon and
        // space.
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << m.model;
    }
}

TEST_F(KdwModelTable, AutomationRowOnlyWhileEnabled) {
    // With the switch off this same QM3010 is a miss, as the test above shows. TearDown turns it
    // off again.
    cameras()->setEnableAutomationCameras(true);
    SCameraInfo info;
    // Starts true so that the false checked below must have been written by the call.
    bool multiTap = true;
    ASSERT_TRUE(CameraFromNameAndSerial(info, multiTap, "QM3010", "5"));
    EXPECT_EQ(info.name, "KDW-A");
    EXPECT_EQ(info.displayName, "QM3000");
    EXPECT_EQ(info.baseModel, "QM30XX");
    EXPECT_EQ(info.icon, "Brakka");
    EXPECT_FALSE(multiTap);
    // The earlier rows still win while it is on.
    ASSERT_TRUE(CameraFromNameAndSerial(info, multiTap, "QS5410", "5"));
    EXPECT_EQ(info.name, "KDW-SC");
}

// Alternatives and wildcards of each row (of its first alternative), in row order.
TEST(KdwModelCatalogue, RowsHaveTheirShape) {
    // Each pair is the number of alternatives and the number of '?' in the first one. If the row
    // count grew without a new pair here, the missing pairs would be zeros and fail, since a
    // pattern has at least one alternative.
    const int shape[kKDWModelRowCount][2] = {
        {1, 2}, {2, 2}, {1, 2}, {1, 2}, {1, 2}, {2, 2}, {1, 2}, {1, 2}, {2, 2}, {1, 1}, {1, 2}, {1, 2},
        {1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}, {3, 2}, {1, 2}, {1, 2}, {3, 1}, {2, 1}, {3, 1},
        {2, 1}, {3, 1}, {2, 2}, {2, 2}, {2, 2}, {2, 1}, {2, 1}, {2, 1}, {2, 1}, {5, 2}, {4, 2}, {1, 2}};
    for (std::size_t i = 0; i < kKDWModelRowCount; ++i) {
        const std::string pattern = kKDWModelRows[i].pattern;
        // A pattern without '|' makes find return npos, and substr then takes the whole pattern.
        const std::string first = pattern.substr(0, pattern.find('|'));
        // Alternatives are separated by '|', so there is one more of them than there are bars: row
        // 19 has two bars and three alternatives.
        EXPECT_EQ(std::count(pattern.begin(), pattern.end(), '|') + 1, shape[i][0]) << "row " << i + 1;
        EXPECT_EQ(std::count(first.begin(), first.end(), '?'), shape[i][1]) << "row " << i + 1;
        // The index starts at 0, so 26 to 34 are rows 27 to 35, the ones whose base model is the
        // row's model text rather than a form with X.
        EXPECT_EQ(kKDWModelRows[i].baseIsModel, i >= 26 && i <= 34) << "row " << i + 1;
        // Only the last row, number 36, depends on the automation switch.
        EXPECT_EQ(kKDWModelRows[i].automation, i == 35) << "row " << i + 1;
    }
}

// The fixture keeps the automation switch off, so an emulator model has to be found in one of the
// ordinary rows. The three GigE texts must miss, because they are not model names the table can
// resolve.
TEST_F(KdwModelTable, EmulatorModelsAreRowsAndGigETextsAreNot) {
    for (const char* model : kKDWEmulatorModels) {
        const std::size_t length = std::string(model).size();
        EXPECT_TRUE(length >= 5 && length <= 7) << model;
        SCameraInfo info;
        bool multiTap = false;
        EXPECT_TRUE(CameraFromNameAndSerial(info, multiTap, model, "1")) << model;
    }
    for (const char* text : {kKDWScienceModel, kKDWXSeriesModel, kKDWBoardModel}) {
        SCameraInfo info;
        bool multiTap = false;
        EXPECT_FALSE(CameraFromNameAndSerial(info, multiTap, text, "1")) << text;
    }
}

TEST_F(KdwModelTable, FamilyTemplates) {
    struct SFamily {
        const char* name;
        const char* displayName;
        const char* icon;
        const char* filter;
        const char* baseModel;
        const char* model;
        // Eight when CoaXPress is among the supported base devices and seven when it is not;
        // KDW-RS is the one family without it.
        std::size_t baseTypes;
    } families[] = {
        {"KDW-A", "KDW (A Series)", "Brakka", "KDW-SC", "QA14XX", "QA1400", 8},
        {"KDW-SC", "KDW (SC Series)", "KDW-SC", "KDW-SC", "QS56XX", "QS5600", 8},
        {"KDW-RS", "KDW (RS Series)", "KDW-RS", "KDW-RS", "QR47XX", "QR4700", 7},
        {"KDW-X", "KDW (X Series)", "KDW-X", "KDW-SC", "QX93XX", "QX9300", 8},
    };
    // The position in this array doubles as the expected registry index, so the four families must
    // come first in the registry and in this order.
    for (int i = 0; i < 4; ++i) {
        const SFamily& f = families[i];
        const TSharedPtr<ICamera> camera = cameras()->getByName(f.name);
        // Fatal, because the checks that follow dereference the camera.
        ASSERT_TRUE(camera) << f.name;
        EXPECT_EQ(cameras()->GetIndexFromName(f.name), i);
        EXPECT_EQ(camera->displayName, f.displayName);
        EXPECT_EQ(camera->icon, f.icon);
        EXPECT_EQ(camera->filterName, f.filter);
        EXPECT_EQ(camera->familyName, "KDW");
        EXPECT_EQ(camera->controllerName, "KDW");
        EXPECT_EQ(camera->commOnlyDeviceFlags, 0x100u);
        EXPECT_TRUE(camera->isCooled);
        // Also fatal, so that element 0 is read below only when the list has the expected length.
        ASSERT_EQ(camera->supportedBaseDeviceTypes.size(), f.baseTypes);
        EXPECT_EQ(camera->IsSupportedBaseDeviceType("CoaXPress"), f.baseTypes == 8);
        EXPECT_EQ(camera->supportedBaseDeviceTypes[0], "PureGEV");
        // A reference into the camera, which the shared pointer above keeps alive for this pass.
        const SCameraInfo& t = camera->defaultInfo;
        EXPECT_EQ(t.name, f.name);
        EXPECT_EQ(t.icon, f.icon);
        EXPECT_EQ(t.baseModel, f.baseModel);
        EXPECT_EQ(t.model, f.model);
        EXPECT_EQ(t.identity, "Unknown");
        // 0x3FFF has the low 14 bits set, so the mask keeps values from 0 to 16383.
        EXPECT_EQ(t.adBitsMask, 0x3FFF);
        EXPECT_EQ(t.width, 640);
        EXPECT_EQ(t.height, 512);
        EXPECT_EQ(t.offset.top, 1);
        // The template repeats the flags checked on the camera itself, and the two must agree.
        EXPECT_EQ(t.commOnlyDeviceFlags, 0x100u);
    }
}

} // namespace
} // namespace tyx::cam::test

// The calibrations and bad-pixel commands through the real facade over the adapter camera: the
// query index selects each calibration's tag, NUC, name and table size registers, the table comes
// from store 6 of the port's file store, and the picker and list features are written as the
// camera's description types them.
#include "GicTiming.h"
#include "KdwFileCamera.h"

#include "genicam/KDWSDKGenICam.h"
#include "kdw/kdwRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SCalibrationsCamera {
    explicit SCalibrationsCamera(const std::vector<std::string>& omit = {})
        : camera(kdw::test::MakeKdwFileCamera(1, 512, true, omit)), sdk(camera.gic) {
        const auto& gic = camera.gic;
        const char* const tags[] = {"A", "B"};
        for (long long i = 0; i < 2; ++i) {
            gic->GetInteger("CalibrationQueryIndex")->setValue(i);
            gic->GetString("CalibrationQueryTag")->setValue(tags[i]);
            gic->GetString("CalibrationQueryCorrection")->setValue((std::string("NUC-") + tags[i]).c_str());
            gic->GetString("CalibrationQueryName")->setValue((std::string("Range ") + tags[i]).c_str());
            gic->GetInteger("CalibrationQueryLUTSize")->setValue(i == 0 ? 2 : 300);
        }
        std::string table;
        for (unsigned i = 0; i < 600; ++i) {
            const double v = 0.5 * i;
            table.append(reinterpret_cast<const char*>(&v), sizeof v);
        }
        camera.files->stores[6] = {{"B", static_cast<long long>(table.size()), 0, 32, table}};
        EXPECT_EQ(0u, sdk.Init(0));
    }
    kdw::test::CCountingTiming timing;
    kdw::test::SKdwFileCamera camera;
    CKDWSDKGenICam sdk;
};

TEST(KdwGicCalibrationsAdapter, SelectedRowsAndTheTableFromStoreSix) {
    SCalibrationsCamera c;
    tyx::TArray<tyx::CString> tags;
    ASSERT_EQ(0u, c.sdk.GetCalTags(tags));
    ASSERT_EQ(2u, tags.size());
    EXPECT_STREQ("A", tags[0].c_str());
    EXPECT_STREQ("B", tags[1].c_str());
    char name[32];
    ASSERT_EQ(0u, c.sdk.GetCalName("B", name, sizeof name));
    EXPECT_STREQ("Range B", name);
    ASSERT_EQ(0u, c.sdk.GetCalName("A", name, sizeof name));
    EXPECT_STREQ("Range A", name);

    // The table crosses the 512-byte access buffer in ten chunks.
    kdwSCalInfo info{};
    ASSERT_EQ(0u, c.sdk.GetCalInfo("B", &info, true));
    EXPECT_STREQ("B", info.tag);
    ASSERT_EQ(300u, info.lutSize);
    ASSERT_NE(nullptr, info.lutTable2);
    EXPECT_EQ(149.5, info.lutTable1[299]);
    EXPECT_EQ(150.0, info.lutTable2[0]);
    EXPECT_EQ(299.5, info.lutTable2[299]);
    kdwFree(info.lutTable1);
    kdwFree(info.lutTable2);
    // Calibration A's table is not on the camera: the open is refused and nothing is handed out.
    info = kdwSCalInfo{};
    EXPECT_EQ(0xFFFFFFFFu, c.sdk.GetCalInfo("A", &info, true));
    EXPECT_EQ(nullptr, info.lutTable1);

    bool factory = false;
    ASSERT_EQ(0u, c.sdk.IsFactoryNUC("NUC-B", &factory));
    EXPECT_TRUE(factory);
    ASSERT_EQ(0u, c.sdk.IsFactoryNUC("NUC-b", &factory));
    EXPECT_FALSE(factory);
    ASSERT_EQ(0u, c.sdk.IsFactoryCalibrated(&factory));
    EXPECT_FALSE(factory);
    c.camera.gic->GetBoolean("CalibrationIsFactoryCalibrated")->setValue(true);
    ASSERT_EQ(0u, c.sdk.IsFactoryCalibrated(&factory));
    EXPECT_TRUE(factory);
}

TEST(KdwGicCalibrationsAdapter, PickerAndListCommands) {
    SCalibrationsCamera c;
    const auto& gic = c.camera.gic;
    ASSERT_EQ(0u, c.sdk.PickBadPixel(12, 34, -1, true));
    EXPECT_EQ(12, gic->GetInteger("BadPixelPickerX")->value());
    EXPECT_EQ(34, gic->GetInteger("BadPixelPickerY")->value());
    EXPECT_EQ(-1, gic->GetInteger("BadPixelPickerPreset")->value());
    EXPECT_TRUE(gic->GetBoolean("BadPixelPickerState")->value());
    ASSERT_EQ(0u, c.sdk.SaveBadPixelList(2, "/bpl/p2.bpl"));
    EXPECT_EQ(2, gic->GetInteger("MfgBadPixelListPreset")->value());
    EXPECT_STREQ("/bpl/p2.bpl", gic->GetString("MfgBadPixelListFile")->value().c_str());

    SCalibrationsCamera single({"BadPixelPickerPreset", "MfgBadPixelListPreset"});
    EXPECT_EQ(2u, single.sdk.PickBadPixel(1, 1, 1, true));
    EXPECT_EQ(2u, single.sdk.LoadBadPixelList(2, "/bpl/p2.bpl"));
    ASSERT_EQ(0u, single.sdk.LoadBadPixelList(0, "/bpl/p0.bpl"));
    EXPECT_STREQ("/bpl/p0.bpl", single.camera.gic->GetString("MfgBadPixelListFile")->value().c_str());
}

} // namespace

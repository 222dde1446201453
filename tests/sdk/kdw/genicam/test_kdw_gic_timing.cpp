// Presets and timing through the GenICam back-end: the per-preset feature names, the optional
// sequencing mode and active preset, the four-preset operations, the clock arithmetic over the
// constants Init read (with the identity the camera reports), and the manufacturing setters that
// bring those constants up to date.
#include "GicCamera.h"

#include "kdw/kdwIdentity.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using kdw::test::EAccess;
using kdw::test::EFault;
using kdw::test::FakeKdwNodeMap;
using kdw::test::SFakeValue;

namespace {

using kdw::test::Integer;
using SCamera = kdw::test::SGicCamera;

TEST(KdwGicTiming, PerPresetNames) {
    const struct {
        std::uint8_t board, preset;
        const char* feature;
    } cases[] = {
        {1, 2, "PS2IntegrationTime"},
        {1, 7, "PSXIntegrationTime"},
        {1, 255, "PSXIntegrationTime"},
        {6, 2, "IntegrationTime"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.feature);
        SCamera camera(c.board);
        SFakeValue value;
        value.real = 4.5;
        camera.map->Poke(c.feature, value);
        double ms = 0;
        EXPECT_EQ(0u, camera.sdk.GetIntegrationTime(c.preset, &ms));
        EXPECT_EQ(4.5, ms);
        EXPECT_EQ(0u, camera.sdk.SetIntegrationTime(c.preset, 5.0));
        EXPECT_EQ(5.0, camera.map->Peek(c.feature).real);
    }
}

// Absent, both read 0 and take only 0 (the guarded rows of the rules test); present, the low 8
// bits of the camera's value reach the output.
TEST(KdwGicTiming, SequencingModeAndActivePresetPresent) {
    SCamera camera;
    EXPECT_EQ(0u, camera.sdk.SetPresetSequencingMode(2));
    EXPECT_EQ(2, camera.map->PeekInteger("PresetSequencingMode"));
    EXPECT_EQ(0u, camera.sdk.SetActivePreset(3));
    EXPECT_EQ(3, camera.map->PeekInteger("ActivePreset"));
    camera.map->Poke("PresetSequencingMode", Integer(0x102));
    camera.map->Poke("ActivePreset", Integer(0x101));
    unsigned char mode = 7, preset = 7;
    EXPECT_EQ(0u, camera.sdk.GetPresetSequencingMode(&mode));
    EXPECT_EQ(0u, camera.sdk.GetActivePreset(&preset));
    EXPECT_EQ(2, mode);
    EXPECT_EQ(1, preset);
}

TEST(KdwGicTiming, DwellCountsStopAtTheFirstFailure) {
    SCamera camera;
    for (int p = 0; p < 4; ++p)
        camera.map->Poke("PS" + std::to_string(p) + "DwellCount", Integer(10 + p));
    camera.map->Fail("PS2DwellCount", EAccess::Value, EFault::Access);
    unsigned int counts[4] = {77, 77, 77, 77};
    EXPECT_EQ(170u, camera.sdk.GetDwellCounts(&counts[0], &counts[1], &counts[2], &counts[3]));
    EXPECT_EQ(10u, counts[0]);
    EXPECT_EQ(11u, counts[1]);
    EXPECT_EQ(77u, counts[2]);
    EXPECT_EQ(77u, counts[3]);
    EXPECT_FALSE(camera.map->Touched("PS3DwellCount"));

    EXPECT_EQ(0u, camera.sdk.SetSubframesEnabled(true, false, true, false));
    bool enabled[4] = {false, true, false, true};
    EXPECT_EQ(0u, camera.sdk.GetSubframesEnabled(&enabled[0], &enabled[1], &enabled[2], &enabled[3]));
    EXPECT_TRUE(enabled[0] && !enabled[1] && enabled[2] && !enabled[3]);
}

TEST(KdwGicTiming, ClockConversionsUseTheConstantsInitRead) {
    SCamera camera(1, [](FakeKdwNodeMap& m) { m.Poke("MfgClockFrequency", Integer(10000000)); });
    camera.map->ClearLog();
    unsigned int clocks = 0;
    EXPECT_EQ(0u, camera.sdk.HertzToClocks(2.5, &clocks));
    EXPECT_EQ(4000000u, clocks);
    double ms = 0;
    EXPECT_EQ(0u, camera.sdk.ClocksToMilliseconds(4000000, &ms));
    EXPECT_EQ(400.0, ms);
    unsigned int frequency = 0;
    EXPECT_EQ(0u, camera.sdk.GetClockFrequency(&frequency));
    EXPECT_EQ(10000000u, frequency);
    unsigned int limit = 0;
    EXPECT_EQ(0u, camera.sdk.GetMinFrameWidth(&limit));
    EXPECT_EQ(1000u, limit);
    EXPECT_EQ(0u, camera.sdk.GetMaxIntWidth(&limit));
    EXPECT_EQ(1000000u, limit);
    // None of these asks the camera.
    EXPECT_TRUE(camera.map->Log().empty());
}

TEST(KdwGicTiming, WindowArithmeticReadsTheReadoutType) {
    // Four channels, 10 dead clocks a line, 2 dead rows: a 640 × 512 window reads in 46260 clocks.
    SCamera camera;
    unsigned int width = 0;
    EXPECT_EQ(0u, camera.sdk.CalcDataWidth(&width, 640, 512));
    EXPECT_EQ(46260u, width);
    EXPECT_TRUE(camera.map->Touched("Readout"));
    // Readout type 11 always reads the full 640 columns.
    camera.map->Poke("Readout", Integer(11));
    for (unsigned short columns : {1, 160, 640}) {
        EXPECT_EQ(0u, camera.sdk.CalcDataWidth(&width, columns, 512));
        EXPECT_EQ(46260u, width) << columns;
    }
    // A refused readout read is the computation's answer, the output untouched.
    camera.map->Fail("Readout", EAccess::Value, EFault::Access);
    width = 77;
    EXPECT_EQ(170u, camera.sdk.CalcMinFrameWidth(&width, 640, 512));
    EXPECT_EQ(77u, width);
}

// The first subtype of camera type 16 that the model table lists as low-cost, and one it lacks.
unsigned char Subtype(bool wantLowCost) {
    for (int subtype = 0; subtype < 256; ++subtype) {
        bool lowCost = false;
        const bool listed = kdwGetIsLowCostEx(16, static_cast<std::uint8_t>(subtype), &lowCost) == 0;
        if (wantLowCost ? listed && lowCost : !listed)
            return static_cast<unsigned char>(subtype);
    }
    ADD_FAILURE() << "the model table has no such row of camera type 16";
    return 0;
}

TEST(KdwGicTiming, LowCostFrameRateCap) {
    // At 11.1 MHz a one-row window needs 154 clocks; the cap of 480 Hz is 23125 clocks, of 240 Hz
    // 46250, of 60 Hz 185000.
    const unsigned char lowCost = Subtype(true), missing = Subtype(false);
    const struct {
        const char* what;
        unsigned char subtype, readout;
        unsigned short columns;
        unsigned int minimum;
    } cases[] = {
        {"160 columns", lowCost, 3, 160, 23125},
        {"161 columns", lowCost, 3, 161, 46250},
        {"readout 11", lowCost, 11, 160, 185000},
        {"a model missing from the table", missing, 3, 160, 154},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SCamera camera;
        camera.map->Poke("CameraType", Integer(16));
        camera.map->Poke("CameraSubtype", Integer(c.subtype));
        camera.map->Poke("Readout", Integer(c.readout));
        unsigned int minimum = 0;
        EXPECT_EQ(0u, camera.sdk.CalcMinFrameWidthEx(&minimum, c.columns, 1, 0, false));
        EXPECT_EQ(c.minimum, minimum);
        EXPECT_TRUE(camera.map->Touched("CameraSubtype"));
    }
}

TEST(KdwGicTiming, SuperframeSumsTheEnabledSubframes) {
    SCamera camera;
    unsigned int widths[4] = {1000, 200000, 300000, 400000};
    bool none[4] = {false, false, false, false}, odd[4] = {false, true, false, true};
    unsigned int first = 0, second = 0, fourth = 0, sum = 0;
    ASSERT_EQ(0u, camera.sdk.CalcMinFrameWidthEx(&first, 640, 512, widths[0], true));
    ASSERT_EQ(0u, camera.sdk.CalcMinFrameWidthEx(&second, 640, 512, widths[1], true));
    ASSERT_EQ(0u, camera.sdk.CalcMinFrameWidthEx(&fourth, 640, 512, widths[3], true));
    EXPECT_EQ(0u, camera.sdk.CalcMinSuperframeWidth(&sum, 640, 512, widths, none, true));
    EXPECT_EQ(first, sum);
    EXPECT_EQ(0u, camera.sdk.CalcMinSuperframeWidth(&sum, 640, 512, widths, odd, true));
    EXPECT_EQ(second + fourth, sum);
}

TEST(KdwGicTiming, DeadWidthSettersUpdateTheArithmetic) {
    SCamera camera;
    EXPECT_EQ(0u, camera.sdk.SetMfgLineDeadWidth(12));
    EXPECT_EQ(12, camera.map->PeekInteger("MfgLineDeadWidth"));
    unsigned int width = 0;
    EXPECT_EQ(0u, camera.sdk.CalcDataWidth(&width, 640, 512));
    EXPECT_EQ(514u * (12 * 8 + 640) / 8, width);
    EXPECT_EQ(12u, camera.sdk.constants().lineDeadWidth.load());

    // A refused write keeps the constant and answers the refusal's code.
    camera.map->Fail("MfgPostIntegrationDeadWidth", EAccess::SetValue, EFault::Access);
    EXPECT_EQ(170u, camera.sdk.SetMfgPostIntDeadWidth(99));
    EXPECT_EQ(30u, camera.sdk.constants().postIntegrationDeadWidth.load());
    EXPECT_EQ(0u, camera.sdk.SetMfgPreIntDeadWidth(21));
    EXPECT_EQ(21u, camera.sdk.constants().preIntegrationDeadWidth.load());

    // The getters read the camera, whatever the constant holds.
    camera.map->Poke("MfgLineDeadWidth", Integer(40));
    unsigned int read = 0;
    EXPECT_EQ(0u, camera.sdk.GetMfgLineDeadWidth(&read));
    EXPECT_EQ(40u, read);
    EXPECT_EQ(12u, camera.sdk.constants().lineDeadWidth.load());
}

TEST(KdwGicTiming, DeadRowSettersReadTheCamerasTotal) {
    SCamera camera;
    camera.map->Derive("MfgDeadRows", [](FakeKdwNodeMap& m) {
        return Integer(m.PeekInteger("MfgPreDeadRows") + m.PeekInteger("MfgPostDeadRows"));
    });
    EXPECT_EQ(0u, camera.sdk.SetMfgPreDeadRows(5));
    EXPECT_EQ(6u, camera.sdk.constants().deadRows.load()); // 5 before, 1 after
    EXPECT_EQ(0u, camera.sdk.SetMfgPostDeadRows(3));
    EXPECT_EQ(8u, camera.sdk.constants().deadRows.load());
    unsigned int width = 0;
    EXPECT_EQ(0u, camera.sdk.CalcDataWidth(&width, 640, 512));
    EXPECT_EQ(520u * 720 / 8, width);

    // A failed read-back answers its code; the camera took the rows, the constant stays.
    camera.map->Fail("MfgDeadRows", EAccess::Value, EFault::Access);
    EXPECT_EQ(170u, camera.sdk.SetMfgPreDeadRows(1));
    EXPECT_EQ(1, camera.map->PeekInteger("MfgPreDeadRows"));
    EXPECT_EQ(8u, camera.sdk.constants().deadRows.load());
    // A refused write reads nothing back.
    camera.map->Fail("MfgPostDeadRows", EAccess::SetValue, EFault::Access);
    camera.map->ClearLog();
    EXPECT_EQ(170u, camera.sdk.SetMfgPostDeadRows(9));
    EXPECT_FALSE(camera.map->Touched("MfgDeadRows"));
    EXPECT_EQ(8u, camera.sdk.constants().deadRows.load());
}

} // namespace

// The manufacturing settings and the lock-in mode of the resource-tree back-end over camera trees
// opened directly and through the test server over TCP, with a recorder between object and tree.
#include "CameraTree.h"
#include "RuleTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using kdw::test::CameraTreeWith;
using kdw::test::Writes;
using tyx::res::test::STreeNode;

namespace {

using kdw::test::kFailed;
constexpr std::uint32_t kUnknownType = 167;
constexpr std::uint32_t kTypeMismatch = 168;
using kdw::test::kInvalid;
using namespace kdw::test::node_types;

const std::string kLens = ".system.manufacturing.lens.";
const std::string kHw = ".system.manufacturing.hw.";

// A 40 MHz detector with both focus motors, both coolers (the flag's reported), the readout's
// manufacturing nodes and a lock-in mode with a delay of 750 ticks and a decimation of 78.
std::vector<STreeNode> MfgTree(const std::vector<std::pair<std::string, std::string>>& replace = {},
                               const std::vector<std::string>& drop = {}) {
    std::vector<STreeNode> extra = {
        {".system.settings.fpa.clockPhaseShift", I, "3"},
        {".system.info.fpa.overrideRoicConfig", B, "false"},
        {".system.info.fpa.preDeadRows", I, "1"},
        {".system.info.fpa.postDeadRows", I, "1"},
        {".system.info.fpa.deadRows", I, "2"},
        {".system.info.fpa.hasExtraLSync", B, "true"},
        {kHw + "coolerType", A, "NUC flag"},
        {".system.settings.lockIn.available", B, "true"},
        {".system.settings.lockIn.coupling", A, "dc"},
        {".system.settings.lockIn.oneShotDelay", I, "750"},
        {".system.settings.lockIn.alpha", I, "4"},
        {".system.settings.lockIn.dataFilter", A, "enabled"},
        {".system.settings.lockIn.decimationFactor", I, "78"},
    };
    for (const char* lens : {"narrow", "wide"}) {
        const int base = std::string(lens) == "narrow" ? 10 : 20;
        const std::string l = kLens + lens;
        extra.push_back({l + "SlowSpeed", I, std::to_string(base + 1)});
        extra.push_back({l + "MediumSpeed", I, std::to_string(base + 2)});
        extra.push_back({l + "FastSpeed", I, std::to_string(base + 3)});
        extra.push_back({l + "SlowControl", A, base == 10 ? "Position" : "Speed"});
        extra.push_back({l + "PositionIncrement", I, std::to_string(base + 4)});
        extra.push_back({l + "FocusAccuracy", I, std::to_string(base + 5)});
    }
    for (const char* cooler : {"flagCooler", "detectorCooler"}) {
        const std::string c = kHw + cooler + ".";
        const bool flag = std::string(cooler) == "flagCooler";
        extra.push_back({c + "kp", D, flag ? "1.5" : "2.5"});
        extra.push_back({c + "ki", D, flag ? "0.25" : "0.75"});
        extra.push_back({c + "kd", D, flag ? "0.125" : "0.375"});
        extra.push_back({c + "koff", D, flag ? "-1" : "-2"});
        extra.push_back({c + "setpoint", D, flag ? "20" : "77"});
        extra.push_back({c + "powerEnabled", B, flag ? "true" : "false"});
    }
    std::vector<STreeNode> nodes = CameraTreeWith(extra, {{".system.info.fpa.clockFrequency", "40000000"}});
    kdw::test::EditTreeNodes(nodes, replace, drop);
    return nodes;
}

class Manufacturing : public kdw::test::CCameraTest {
protected:
    void OpenMfg(const std::vector<std::pair<std::string, std::string>>& replace = {},
                 const std::vector<std::string>& drop = {}) {
        Open(MfgTree(replace, drop));
    }
};

// ---- Plain values, focus motors, coolers ---------------------------------------------------------------

TEST_P(Manufacturing, ValuesOfBothLensesAndTheReportedCooler) {
    OpenMfg();
    const std::vector<kdw::test::SGetterRow> rows = {
        KDW_GETTER_ROW(MfgGetClockPhaseShift, unsigned, "3", false),
        KDW_GETTER_ROW(GetMfgOverrideRoicConfig, bool, "false", false),
        KDW_GETTER_ROW(GetMfgLineDeadWidth, unsigned, "10", false),
        KDW_GETTER_ROW(GetMfgPreIntDeadWidth, unsigned, "20", false),
        KDW_GETTER_ROW(GetMfgPostIntDeadWidth, unsigned, "30", false),
        KDW_GETTER_ROW(GetMfgPreDeadRows, unsigned, "1", false),
        KDW_GETTER_ROW(GetMfgHasExtraLSync, bool, "true", false),
        KDW_GETTER_ROW(MfgGetCoolerType, unsigned char, "0", false),
        KDW_GETTER_ROW(MfgGetFocusSlowControl, unsigned char, "0", false, 0),
        KDW_GETTER_ROW(MfgGetFocusSlowControl, unsigned char, "1", false, 1),
        KDW_GETTER_ROW(MfgGetFocusPositionIncrement, unsigned, "14", false, 0),
        KDW_GETTER_ROW(MfgGetFocusAccuracy, unsigned, "25", false, 1),
        KDW_GETTER_ROW(MfgGetCoolerSetpoint, float, "20", false),
        KDW_GETTER_ROW(MfgGetCoolerPowerEnabled, bool, "true", false),
        KDW_GETTER_ROW(GetLockinAvailable, bool, "true", true),
        KDW_GETTER_ROW(GetLockinCoupling, unsigned char, "1", true),
        KDW_GETTER_ROW(GetLockinOneShotDelay, unsigned, "750", true),
        KDW_GETTER_ROW(GetLockinAlphaFilter, unsigned char, "4", true),
        KDW_GETTER_ROW(GetLockinSampleDecimation, unsigned, "78", true),
    };
    kdw::test::ExpectGetterRows(sdk(), recorder(), rows);

    unsigned speeds[3] = {};
    EXPECT_EQ(0u, sdk().MfgGetFocusSpeeds(1, &speeds[0], &speeds[1], &speeds[2]));
    EXPECT_EQ((std::vector<unsigned>{21, 22, 23}), (std::vector<unsigned>{speeds[0], speeds[1], speeds[2]}));
    float pid[4] = {};
    EXPECT_EQ(0u, sdk().MfgGetCoolerSetup(&pid[0], &pid[1], &pid[2], &pid[3]));
    EXPECT_EQ((std::vector<float>{1.5f, 0.25f, 0.125f, -1.0f}),
              (std::vector<float>{pid[0], pid[1], pid[2], pid[3]}));

    recorder().Clear();
    EXPECT_EQ(0u, sdk().MfgSetFocusSpeeds(0, 31, 32, 33));
    EXPECT_EQ(0u, sdk().MfgSetFocusSlowControl(0, 1));
    EXPECT_EQ(0u, sdk().MfgSetFocusPositionIncrement(1, 7));
    EXPECT_EQ(0u, sdk().MfgSetFocusAccuracy(0, 8));
    EXPECT_EQ(0u, sdk().MfgSetCoolerSetup(4, 3, 2, 1));
    EXPECT_EQ(0u, sdk().MfgSetCoolerSetpoint(18.5f));
    EXPECT_EQ(0u, sdk().MfgSetCoolerPowerEnabled(false));
    EXPECT_EQ(0u, sdk().MfgSetClockPhaseShift(9));
    EXPECT_EQ(0u, sdk().SetMfgOverrideRoicConfig(true));
    EXPECT_EQ(0u, sdk().SetMfgHasExtraLSync(false));
    const std::string f = kHw + "flagCooler.";
    EXPECT_EQ(
        (std::vector<std::string>{
            kLens + "narrowSlowSpeed = 31", kLens + "narrowMediumSpeed = 32", kLens + "narrowFastSpeed = 33",
            kLens + "narrowSlowControl = Speed", kLens + "widePositionIncrement = 7",
            kLens + "narrowFocusAccuracy = 8", f + "kp = 4", f + "ki = 3", f + "kd = 2", f + "koff = 1",
            f + "setpoint = 18.5", f + "powerEnabled = false", ".system.settings.fpa.clockPhaseShift = 9",
            ".system.info.fpa.overrideRoicConfig = true", ".system.info.fpa.hasExtraLSync = false"}),
        Writes(recorder().Calls()));

    // The detector cooler's branch when the camera reports it.
    kdw::test::CRuleTree detector;
    ASSERT_EQ(0, detector.Open(GetParam(), MfgTree({{kHw + "coolerType", "Detector"}})));
    float setpoint = 0;
    EXPECT_EQ(0u, detector.sdk().MfgGetCoolerSetpoint(&setpoint));
    EXPECT_EQ(77.0f, setpoint);
    EXPECT_EQ(0u, detector.sdk().MfgSetCoolerPowerEnabled(true));
    EXPECT_EQ(kHw + "detectorCooler.powerEnabled = true", Writes(detector.calls()).back());
}

TEST_P(Manufacturing, LensIndexesAndModesOutsideTheirRangeAreRefusedBeforeAnyRequest) {
    OpenMfg();
    unsigned a = 0, b = 0, c = 0;
    unsigned char mode = 9;
    const std::vector<std::pair<const char*, std::function<std::uint32_t()>>> refused = {
        {"get speeds", [&] { return sdk().MfgGetFocusSpeeds(2, &a, &b, &c); }},
        {"set speeds", [&] { return sdk().MfgSetFocusSpeeds(2, 1, 2, 3); }},
        {"get slow control", [&] { return sdk().MfgGetFocusSlowControl(2, &mode); }},
        {"set slow control lens", [&] { return sdk().MfgSetFocusSlowControl(2, 0); }},
        {"set slow control mode", [&] { return sdk().MfgSetFocusSlowControl(0, 2); }},
        {"set slow control both", [&] { return sdk().MfgSetFocusSlowControl(255, 255); }},
        {"get increment", [&] { return sdk().MfgGetFocusPositionIncrement(2, &a); }},
        {"set increment", [&] { return sdk().MfgSetFocusPositionIncrement(2, 1); }},
        {"get accuracy", [&] { return sdk().MfgGetFocusAccuracy(255, &a); }},
        {"set accuracy", [&] { return sdk().MfgSetFocusAccuracy(2, 1); }},
    };
    for (const auto& [name, call] : refused) {
        SCOPED_TRACE(name);
        EXPECT_EQ(kUnknownType, call());
    }
    EXPECT_TRUE(recorder().Calls().empty());
    EXPECT_EQ(9u, mode);

    // The speeds stop at the first failing request and deliver nothing.
    recorder().Inject(kLens + "wideMediumSpeed", reserrTimeout);
    a = b = c = 5;
    EXPECT_EQ(static_cast<std::uint32_t>(reserrTimeout), sdk().MfgGetFocusSpeeds(1, &a, &b, &c));
    EXPECT_EQ((std::vector<unsigned>{5, 5, 5}), (std::vector<unsigned>{a, b, c}));
    recorder().Clear();
    EXPECT_EQ(static_cast<std::uint32_t>(reserrTimeout), sdk().MfgSetFocusSpeeds(1, 1, 2, 3));
    EXPECT_EQ((std::vector<std::string>{kLens + "wideSlowSpeed = 1", kLens + "wideMediumSpeed = 2"}),
              Writes(recorder().Calls()));
}

TEST_P(Manufacturing, SlowControlTexts) {
    for (const char* text : {"Position", "Speed", "speed", "Torque"}) {
        SCOPED_TRACE(text);
        kdw::test::CRuleTree tree;
        ASSERT_EQ(0, tree.Open(GetParam(), MfgTree({{kLens + "narrowSlowControl", text}})));
        unsigned char mode = 9;
        const bool known = std::string(text) == "Position" || std::string(text) == "Speed";
        EXPECT_EQ(known ? 0u : kUnknownType, tree.sdk().MfgGetFocusSlowControl(0, &mode));
        EXPECT_EQ(std::string(text) == "Speed" ? 1u : 0u, mode);
    }
}

TEST_P(Manufacturing, UndeterminedOrUnreadableCoolerReachesNoBranch) {
    struct SCase {
        const char* text;
        std::uint32_t typeCode;
        std::uint32_t code;
    };
    for (const SCase& c : {SCase{"Undetermined", 0, kUnknownType}, SCase{"Peltier", kFailed, kFailed}}) {
        SCOPED_TRACE(c.text);
        kdw::test::CRuleTree tree;
        ASSERT_EQ(0, tree.Open(GetParam(), MfgTree({{kHw + "coolerType", c.text}})));
        unsigned char type = 0;
        EXPECT_EQ(c.typeCode, tree.sdk().MfgGetCoolerType(&type));
        float p = 0, i = 0, d = 0, o = 0;
        bool on = false;
        tree.recorder().Clear();
        EXPECT_EQ(c.code, tree.sdk().MfgGetCoolerSetup(&p, &i, &d, &o));
        EXPECT_EQ(c.code, tree.sdk().MfgSetCoolerSetup(1, 2, 3, 4));
        EXPECT_EQ(c.code, tree.sdk().MfgGetCoolerSetpoint(&p));
        EXPECT_EQ(c.code, tree.sdk().MfgSetCoolerSetpoint(1));
        EXPECT_EQ(c.code, tree.sdk().MfgGetCoolerPowerEnabled(&on));
        EXPECT_EQ(c.code, tree.sdk().MfgSetCoolerPowerEnabled(true));
        for (const kdw::test::SResCall& call : tree.calls())
            EXPECT_EQ(kHw + "coolerType", call.path) << "only the type is asked";
    }
}

// ---- Dead widths and rows ------------------------------------------------------------------------------

TEST_P(Manufacturing, DeadWidthsAndRowsChangeTheTimingAtOnce) {
    OpenMfg();
    // Four channels (eight columns a clock), a 64 x 8 window, roic 5: data width
    // (8 + dead rows) * (line dead width * 8 + 64) / 8.
    const auto dataWidth = [&] {
        unsigned width = 0;
        EXPECT_EQ(0u, sdk().CalcDataWidth(&width, 64, 8));
        return width;
    };
    ASSERT_EQ(10u * (10 * 8 + 64) / 8, dataWidth());
    EXPECT_EQ(0u, sdk().SetMfgLineDeadWidth(12));
    EXPECT_EQ(10u * (12 * 8 + 64) / 8, dataWidth());
    EXPECT_EQ(12u, sdk().constants().lineDeadWidth.load());
    EXPECT_EQ(0u, sdk().SetMfgPreIntDeadWidth(21));
    EXPECT_EQ(0u, sdk().SetMfgPostIntDeadWidth(31));
    EXPECT_EQ(21u, sdk().constants().preIntegrationDeadWidth.load());
    EXPECT_EQ(31u, sdk().constants().postIntegrationDeadWidth.load());

    // A refused width keeps the constant.
    recorder().Inject(".system.info.fpa.lineDeadWidth", reserrPermissionDenied);
    EXPECT_EQ(static_cast<std::uint32_t>(reserrPermissionDenied), sdk().SetMfgLineDeadWidth(40));
    EXPECT_EQ(12u, sdk().constants().lineDeadWidth.load());

    // Dead rows: written, then the camera's total read back into the constant.
    recorder().Clear();
    EXPECT_EQ(0u, sdk().SetMfgPreDeadRows(3));
    EXPECT_EQ((std::vector<std::string>{"resSetUInt32 .system.info.fpa.preDeadRows = 3",
                                        "resGetUInt32 .system.info.fpa.deadRows = 2"}),
              kdw::test::Requests(recorder().Calls()));
    ASSERT_EQ(0, resSetUInt32(m_tree.tree(), ".system.info.fpa.deadRows", 6, false));
    EXPECT_EQ(0u, sdk().SetMfgPostDeadRows(5));
    EXPECT_EQ(6u, sdk().constants().deadRows.load());
    EXPECT_EQ(14u * (12 * 8 + 64) / 8, dataWidth());
    unsigned rows = 0;
    EXPECT_EQ(0u, sdk().GetMfgPostDeadRows(&rows));
    EXPECT_EQ(5u, rows);
    recorder().Inject(".system.info.fpa.deadRows", reserrTimeout);
    EXPECT_EQ(static_cast<std::uint32_t>(reserrTimeout), sdk().SetMfgPreDeadRows(1));
    EXPECT_EQ(6u, sdk().constants().deadRows.load()) << "a failed read-back keeps the constant";

    recorder().Clear();
    unsigned clock = 0;
    EXPECT_EQ(0u, sdk().GetClockFrequency(&clock));
    EXPECT_EQ(40000000u, clock);
    EXPECT_TRUE(recorder().Calls().empty());
}

// ---- Lock-in ---------------------------------------------------------------------------------------------

TEST_P(Manufacturing, LockinFrequenciesInClockTicks) {
    OpenMfg();
    float hz = 0;
    EXPECT_EQ(0u, sdk().GetLockinEstInputFreq(&hz));
    EXPECT_EQ(10000.0f, hz);
    EXPECT_EQ(0u, sdk().GetLockinSampleFreq(&hz));
    EXPECT_EQ(static_cast<float>(10000000.0 / 78), hz);

    recorder().Clear();
    EXPECT_EQ(0u, sdk().SetLockinEstInputFreq(10000.0f));
    EXPECT_EQ(0u, sdk().SetLockinSampleFreq(std::floor(static_cast<float>(10000000.0 / 78))));
    EXPECT_EQ(0u, sdk().SetLockinEstInputFreq(3000.0f)); // 3333.33... * 0.75 = 2500 ticks
    EXPECT_EQ((std::vector<std::string>{".system.settings.lockIn.oneShotDelay = 750",
                                        ".system.settings.lockIn.decimationFactor = 78",
                                        ".system.settings.lockIn.oneShotDelay = 2500"}),
              Writes(recorder().Calls()));
    unsigned delay = 0;
    recorder().Clear();
    EXPECT_EQ(0u, sdk().GetLockinOneShotDelay(&delay));
    EXPECT_EQ(2500u, delay);
    EXPECT_TRUE(recorder().Calls().empty()) << "the written delay is cached";
}

// Frequencies that have no tick count, and stored counts of 0, are refused with 166: nothing is
// written, nothing delivered.
TEST_P(Manufacturing, LockinConversionsWithoutAResultAreRefused) {
    OpenMfg(
        {{".system.settings.lockIn.oneShotDelay", "0"}, {".system.settings.lockIn.decimationFactor", "0"}});
    float hz = 123;
    EXPECT_EQ(kInvalid, sdk().GetLockinEstInputFreq(&hz));
    EXPECT_EQ(kInvalid, sdk().GetLockinSampleFreq(&hz));
    EXPECT_EQ(123.0f, hz);
    const float refused[] = {0.0f,
                             -0.0f,
                             -10000.0f,
                             std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             1e-6f, // 1e13 ticks
                             std::numeric_limits<float>::denorm_min()};
    for (float f : refused) {
        SCOPED_TRACE(f);
        EXPECT_EQ(kInvalid, sdk().SetLockinEstInputFreq(f));
        EXPECT_EQ(kInvalid, sdk().SetLockinSampleFreq(f));
    }
    EXPECT_TRUE(Writes(recorder().Calls()).empty());

    // A failing constant read fails all four with its code.
    kdw::test::CRuleTree broken;
    ASSERT_EQ(0, broken.Open(GetParam(), MfgTree({}, {".system.info.fpa.clockFrequency"})));
    EXPECT_EQ(160u, broken.sdk().GetLockinEstInputFreq(&hz));
    EXPECT_EQ(160u, broken.sdk().SetLockinEstInputFreq(1000));
    EXPECT_EQ(160u, broken.sdk().GetLockinSampleFreq(&hz));
    EXPECT_EQ(160u, broken.sdk().SetLockinSampleFreq(1000));
    EXPECT_TRUE(Writes(broken.calls()).empty());
}

TEST_P(Manufacturing, LockinCouplingAlphaAndAvailability) {
    for (const char* text : {"AC", "dc", "ac", "Ac/Dc"}) {
        SCOPED_TRACE(text);
        kdw::test::CRuleTree tree;
        ASSERT_EQ(0, tree.Open(GetParam(), MfgTree({{".system.settings.lockIn.coupling", text}})));
        unsigned char coupling = 9;
        const std::string t = text;
        const bool known = t != "Ac/Dc";
        EXPECT_EQ(known ? 0u : kTypeMismatch, tree.sdk().GetLockinCoupling(&coupling));
        EXPECT_EQ(known ? (t == "dc" ? 1u : 0u) : 9u, coupling);
    }
    OpenMfg();
    EXPECT_EQ(kTypeMismatch, sdk().SetLockinCoupling(2));
    EXPECT_EQ(0u, sdk().SetLockinCoupling(0));
    EXPECT_EQ(0u, sdk().SetLockinAlphaFilter(0));
    EXPECT_EQ(0u, sdk().SetLockinAlphaFilter(6));
    EXPECT_EQ((std::vector<std::string>{
                  ".system.settings.lockIn.coupling = AC", ".system.settings.lockIn.alpha = 0",
                  ".system.settings.lockIn.dataFilter = disabled", ".system.settings.lockIn.alpha = 6",
                  ".system.settings.lockIn.dataFilter = enabled"}),
              Writes(recorder().Calls()));
    recorder().Inject(".system.settings.lockIn.dataFilter", reserrTimeout);
    EXPECT_EQ(static_cast<std::uint32_t>(reserrTimeout), sdk().SetLockinAlphaFilter(2));
    recorder().Clear();
    unsigned char alpha = 0;
    EXPECT_EQ(0u, sdk().GetLockinAlphaFilter(&alpha));
    EXPECT_EQ(6u, alpha) << "alpha is cached only once the data filter took it";
    EXPECT_TRUE(recorder().Calls().empty());

    struct SCase {
        const char* name;
        std::vector<std::string> drop;
        bool available;
    };
    const SCase cases[] = {
        {"stated false but coupled", {}, false},
        {"coupling alone", {".system.settings.lockIn.available"}, true},
        {"neither", {".system.settings.lockIn.available", ".system.settings.lockIn.coupling"}, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        kdw::test::CRuleTree tree;
        ASSERT_EQ(0,
                  tree.Open(GetParam(), MfgTree({{".system.settings.lockIn.available", "false"}}, c.drop)));
        bool available = !c.available;
        EXPECT_EQ(0u, tree.sdk().GetLockinAvailable(&available));
        EXPECT_EQ(c.available, available);
        tree.recorder().Clear();
        EXPECT_EQ(0u, tree.sdk().GetLockinAvailable(&available));
        EXPECT_TRUE(tree.calls().empty()) << "cached";
    }
}

INSTANTIATE_TEST_SUITE_P(Trees, Manufacturing,
                         ::testing::Values(tyx::res::test::ETransport::Database,
                                           tyx::res::test::ETransport::TCP),
                         kdw::test::TransportParamName);

} // namespace

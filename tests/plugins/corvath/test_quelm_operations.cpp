// The Quelm controller's focus, correction, noise reduction, digital lines and field of view: the
// fixed answers; each operation over a served camera tree (its write log) and over the emulated
// camera (its registers read back through its port); the facade double for missing and raising
// features and the order of the line writes; the IFOV from the optics nodes.
#include "CorvathEmulatorDevice.h"
#include "CorvathScenario.h"
#include "FakeKdwNodeMap.h"
#include "QuelmController.h"
#include "QuelmFixture.h"
#include "RegisterBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace tyx::cam;
using namespace tyx::cam::quelm_test;
using kdw::test::EAccess;
using kdw::test::EFault;
using Q = CQuelmController;

class QuelmOperations : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(UseCorvathScenario(true)); }
};

// The emulated camera opened for control, with the controller connected over its feature map.
struct SEmulator {
    SEmulator() : device(new CCorvathEmulatorDevice) {
        connected = device->Open(SDeviceInfo(), IDevice::kCommChannel) && c.Connect(device);
    }
    std::uint32_t Register(std::uint32_t address) {
        unsigned char bytes[4] = {};
        if (!device->Read(address, bytes, 4))
            return 0xFFFFFFFF;
        return tyx::GetUInt32(bytes);
    }
    tyx::TSharedPtr<CCorvathEmulatorDevice> device;
    SConnection c;
    bool connected = false;
};

// Emulator register addresses.
constexpr std::uint32_t kNoiseReductionReg = 0x4E058084;
constexpr std::uint32_t kFocusDirectionReg = 0x4E05805C;
constexpr std::uint32_t kNucModeReg = 0x4E058034;
constexpr std::uint32_t kLineTriggerReg[] = {0x4E0580E0, 0x4E05826C};
constexpr std::uint32_t kInputInverterReg[] = {0x4E0581CC, 0x4E0581D0};
constexpr std::uint32_t kOutputInverterReg[] = {0x4E0581D4, 0x4E0581D8};
constexpr std::uint32_t kOutputValueReg[] = {0x4E0581DC, 0x4E0581E0};
constexpr std::uint32_t kLineSourceReg[] = {0x4E058264, 0x4E058268};

// ---- fixed answers ----

TEST_F(QuelmOperations, FixedAnswersInBothChannels) {
    for (const bool overTree : {true, false}) {
        SCOPED_TRACE(overTree ? "tree" : "map");
        SConnection c;
        const CCameraTree tree = QuelmTree();
        ASSERT_TRUE(overTree ? c.Connect(&tree) : c.Connect(nullptr, QuelmMap()));
        Q& q = c.controller;
        struct SCan {
            const char* name;
            bool (Q::*get)(bool&);
            bool value;
        };
        const SCan cans[] = {
            {"NearFar", &Q::GetFocusNearFarSupported, false},
            {"PlusMinus", &Q::GetFocusPlusMinusSupported, true},
            {"AutoFocus", &Q::GetCanAutoFocus, true},
            {"Correction", &Q::GetCanDoCorrectionUpdate, true},
            {"External", &Q::GetCanDoExternalCorrectionUpdate, false},
            {"Internal", &Q::GetCanDoInternalCorrectionUpdate, true},
            {"Automatic", &Q::GetCanDoAutomaticCorrectionUpdate, true},
            {"NoiseReduction", &Q::GetNoiseReductionSupported, true},
            {"Graphics", &Q::GetShowGraphicsSupported, false},
            {"IFOV", &Q::GetCanCalculateIFOV, true},
        };
        for (const SCan& can : cans) {
            bool value = !can.value;
            EXPECT_TRUE((q.*can.get)(value)) << can.name;
            EXPECT_EQ(value, can.value) << can.name;
        }
        EXPECT_FALSE(q.FocusNear());
        EXPECT_FALSE(q.FocusFar());
        bool shown = true;
        EXPECT_FALSE(q.GetShowGraphics(shown));
        EXPECT_FALSE(shown);
        EXPECT_FALSE(q.SetShowGraphics(true));

        tyx::TArray<ICorvathController::ENoiseReduction> reductions;
        ASSERT_TRUE(q.GetSupportedNoiseReductions(reductions));
        EXPECT_EQ(std::vector<int>(reductions.begin(), reductions.end()), (std::vector<int>{0, 1}));
        int inputs = -1, outputs = -1;
        EXPECT_TRUE(q.GetNumInputs(inputs));
        EXPECT_TRUE(q.GetNumOutputs(outputs));
        EXPECT_EQ(inputs, overTree ? 0 : 1);
        EXPECT_EQ(outputs, overTree ? 0 : 2);

        tyx::TArray<ICorvathController::EInputAction> actions;
        ASSERT_TRUE(q.GetSupportedInputActions(0, actions));
        EXPECT_EQ(std::vector<int>(actions.begin(), actions.end()), (std::vector<int>{0, 1, 2}));
        ASSERT_TRUE(q.GetSupportedInputActions(1, actions));
        EXPECT_EQ(std::vector<int>(actions.begin(), actions.end()), (std::vector<int>{0}));
        tyx::TArray<ICorvathController::EOutputSelection> selections;
        ASSERT_TRUE(q.GetSupportedOutputSelections(0, selections));
        EXPECT_EQ(std::vector<int>(selections.begin(), selections.end()), (std::vector<int>{1, 2, 3, 4}));
        ASSERT_TRUE(q.GetSupportedOutputSelections(1, selections));
        EXPECT_EQ(std::vector<int>(selections.begin(), selections.end()), (std::vector<int>{1, 2}));
    }
}

// ---- the operations over the tree ----

const std::vector<std::string> kOperationNodes = {
    ".system.focus.speed",        ".system.focus.autofull",         ".image.services.nuc.shutter",
    ".image.services.nuc.commit", ".tcomp.services.autoNuc.active", ".image.flow.digitalFilter.globEnabled",
};

struct STreeRow {
    const char* label;
    std::function<void(CCameraTree&)> edit;
    std::function<bool(Q&)> operation;
    bool answer;
    std::vector<std::string> writes;
};

void PrintTo(const STreeRow& row, std::ostream* os) {
    *os << row.label;
}

const STreeRow kTreeRows[] = {
    {"FocusPlus", {}, [](Q& q) { return q.FocusPlus(); }, true, {".system.focus.speed=20"}},
    {"FocusMinus", {}, [](Q& q) { return q.FocusMinus(); }, true, {".system.focus.speed=-20"}},
    {"FocusStop", {}, [](Q& q) { return q.FocusStop(); }, true, {".system.focus.speed=0"}},
    {"AutoFocus", {}, [](Q& q) { return q.AutoFocus(); }, true, {".system.focus.autofull=true"}},
    {"UpdateCorrection",
     {},
     [](Q& q) { return q.UpdateCorrection(false); },
     true,
     {".image.services.nuc.shutter=true", ".image.services.nuc.commit=true"}},
    {"UpdateCorrectionShutterRefused",
     [](CCameraTree& t) { t.ReadOnly(".image.services.nuc.shutter"); },
     [](Q& q) { return q.UpdateCorrection(true); },
     false,
     // The server logs the refused write; the commit is not tried after it.
     {".image.services.nuc.shutter=true"}},
    {"AutomaticCorrectionOff",
     {},
     [](Q& q) { return q.SetAutomaticCorrectionUpdateEnabled(false); },
     true,
     {".tcomp.services.autoNuc.active=false"}},
    {"AutomaticCorrectionRead",
     {},
     [](Q& q) {
         bool on = false;
         return q.GetAutomaticCorrectionUpdateEnabled(on) && on;
     },
     true,
     {}},
    {"NoiseReductionOn",
     {},
     [](Q& q) { return q.SetNoiseReduction(ICorvathController::noiseReductionOn); },
     true,
     {".image.flow.digitalFilter.globEnabled=true"}},
    {"NoiseReductionRead",
     [](CCameraTree& t) { t.Bool(".image.flow.digitalFilter.globEnabled", true); },
     [](Q& q) {
         ICorvathController::ENoiseReduction mode = ICorvathController::noiseReductionOff;
         return q.GetNoiseReduction(mode) && mode == ICorvathController::noiseReductionOn;
     },
     true,
     {}},
    {"NoiseReductionUnreadable",
     [](CCameraTree& t) { t.Unreadable(".image.flow.digitalFilter.globEnabled"); },
     [](Q& q) {
         ICorvathController::ENoiseReduction mode = ICorvathController::noiseReductionOff;
         return q.GetNoiseReduction(mode);
     },
     false,
     {}},
    {"FocusRefused",
     [](CCameraTree& t) { t.ReadOnly(".system.focus.speed"); },
     [](Q& q) { return q.FocusPlus(); },
     false,
     {".system.focus.speed=20"}},
    {"LinesRefused",
     {},
     [](Q& q) {
         ICorvathController::EInputAction action{};
         ICorvathController::EOutputSelection selection{};
         return q.SetInputAction(0, ICorvathController::inputMarkRise) || q.GetInputAction(0, action) ||
                q.SetOutputSelection(0, ICorvathController::outputHigh) || q.GetOutputSelection(0, selection);
     },
     false,
     {}},
};

class QuelmTreeOperations : public QuelmOperations, public ::testing::WithParamInterface<STreeRow> {};

TEST_P(QuelmTreeOperations, WriteTheirNodes) {
    const STreeRow& row = GetParam();
    SConnection c;
    const CCameraTree tree = QuelmTree(row.edit);
    ASSERT_TRUE(c.Connect(&tree));
    c.served->server().ClearWrites();
    EXPECT_EQ(row.operation(c.controller), row.answer);
    std::vector<std::string> writes;
    for (const auto& w : c.served->server().writes())
        for (const std::string& path : kOperationNodes)
            if (w.path == path) {
                writes.push_back(w.path + "=" + w.value);
                EXPECT_TRUE(w.notify) << w.path;
            }
    EXPECT_EQ(writes, row.writes);
}

INSTANTIATE_TEST_SUITE_P(Rows, QuelmTreeOperations, ::testing::ValuesIn(kTreeRows),
                         [](const ::testing::TestParamInfo<STreeRow>& info) { return info.param.label; });

// ---- the operations over the emulated camera ----

struct SEmulatorRow {
    const char* label;
    std::function<bool(Q&)> operation;
    bool answer;
    std::uint32_t address; // 0: no register to read back
    std::uint32_t value;
};

void PrintTo(const SEmulatorRow& row, std::ostream* os) {
    *os << row.label;
}

const SEmulatorRow kEmulatorRows[] = {
    {"FocusPlus", [](Q& q) { return q.FocusPlus(); }, true, kFocusDirectionReg, 1},
    {"FocusMinus", [](Q& q) { return q.FocusMinus(); }, true, kFocusDirectionReg, 2},
    {"FocusStop", [](Q& q) { return q.FocusMinus() && q.FocusStop(); }, true, kFocusDirectionReg, 0},
    // The emulated camera has no register behind "AutoFocus": the command fails as a camera's would.
    {"AutoFocus", [](Q& q) { return q.AutoFocus(); }, false, 0, 0},
    {"UpdateCorrection", [](Q& q) { return q.UpdateCorrection(false); }, true, 0, 0},
    {"AutomaticCorrectionOn", [](Q& q) { return q.SetAutomaticCorrectionUpdateEnabled(true); }, true,
     kNucModeReg, 1},
    {"AutomaticCorrectionReadBack",
     [](Q& q) {
         bool on = false;
         return q.SetAutomaticCorrectionUpdateEnabled(true) && q.GetAutomaticCorrectionUpdateEnabled(on) &&
                on && q.SetAutomaticCorrectionUpdateEnabled(false) &&
                q.GetAutomaticCorrectionUpdateEnabled(on) && !on;
     },
     true, kNucModeReg, 0},
    {"NoiseReductionOn", [](Q& q) { return q.SetNoiseReduction(ICorvathController::noiseReductionOn); }, true,
     kNoiseReductionReg, 1},
    {"NoiseReductionHighIsOn",
     [](Q& q) {
         ICorvathController::ENoiseReduction mode = ICorvathController::noiseReductionOff;
         return q.SetNoiseReduction(ICorvathController::noiseReductionHigh) && q.GetNoiseReduction(mode) &&
                mode == ICorvathController::noiseReductionOn;
     },
     true, kNoiseReductionReg, 1},
    {"IFOVFails",
     [](Q& q) {
         double h = 1, v = 1;
         return q.CalculateIFOV(h, v) || h != 0 || v != 0;
     },
     false, 0, 0},
};

class QuelmEmulatorOperations : public QuelmOperations, public ::testing::WithParamInterface<SEmulatorRow> {};

TEST_P(QuelmEmulatorOperations, SetTheRegisters) {
    const SEmulatorRow& row = GetParam();
    SEmulator e;
    ASSERT_TRUE(e.connected);
    EXPECT_EQ(row.operation(e.c.controller), row.answer);
    if (row.address) {
        EXPECT_EQ(e.Register(row.address), row.value);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, QuelmEmulatorOperations, ::testing::ValuesIn(kEmulatorRows),
                         [](const ::testing::TestParamInfo<SEmulatorRow>& info) { return info.param.label; });

// ---- the facade double: commands, missing and raising features ----

std::vector<std::string> Writes(FakeKdwNodeMap& map) {
    std::vector<std::string> writes;
    for (const std::string& line : map.Log())
        if (line.find(" setValue ") != std::string::npos || line.find(" Execute") != std::string::npos)
            writes.push_back(line);
    return writes;
}

TEST_F(QuelmOperations, MapCommandsAndMissingFeatures) {
    tyx::TSharedPtr<FakeKdwNodeMap> map = QuelmMap();
    map->AddCommand("NUCAction").AddCommand("AutoFocus");
    map->AddEnum("NUCMode", 1, {{"Off", 0}, {"Automatic", 1}});
    SConnection c;
    ASSERT_TRUE(c.Connect(nullptr, map));
    Q& q = c.controller;
    map->ClearLog();
    EXPECT_TRUE(q.UpdateCorrection(true));
    EXPECT_TRUE(q.AutoFocus());
    EXPECT_EQ(Writes(*map), (std::vector<std::string>{"NUCAction Execute", "AutoFocus Execute"}));
    bool on = false;
    EXPECT_TRUE(q.GetAutomaticCorrectionUpdateEnabled(on));
    EXPECT_TRUE(on);

    // Without "NoiseReduction" or "FocusDirection" the operations answer false.
    ICorvathController::ENoiseReduction mode = ICorvathController::noiseReductionOn;
    EXPECT_FALSE(q.GetNoiseReduction(mode));
    EXPECT_FALSE(q.SetNoiseReduction(ICorvathController::noiseReductionOff));
    EXPECT_FALSE(q.FocusPlus());
    // A feature of another kind is as missing.
    map->AddInteger("NoiseReduction", 0);
    EXPECT_FALSE(q.GetNoiseReduction(mode));
    // A raising command or read answers false.
    map->Fail("NUCAction", EAccess::Execute, EFault::Timeout);
    EXPECT_FALSE(q.UpdateCorrection(false));
    map->Fail("NUCMode", EAccess::Value, EFault::NonStandard);
    EXPECT_FALSE(q.GetAutomaticCorrectionUpdateEnabled(on));
    map->Remove("NUCMode");
    EXPECT_FALSE(q.SetAutomaticCorrectionUpdateEnabled(true));
}

// ---- digital lines ----

// The line features of the emulated camera's description, in the facade double.
tyx::TSharedPtr<FakeKdwNodeMap> LineMap() {
    tyx::TSharedPtr<FakeKdwNodeMap> m = QuelmMap();
    m->AddEnum("LineSelector", 0, {{"GpioIn0", 0}, {"GpioIn1", 1}, {"GpioOut0", 4}, {"GpioOut1", 5}});
    m->AddEnum("LineTrigger", 0, {{"Off", 0}, {"MarkImage", 2}});
    m->AddEnum("LineSource", 5, {{"FrameSync", 5}, {"UserOutput", 6}});
    m->AddBoolean("LineInverter", false);
    m->AddEnum("UserOutputSelector", 0, {{"UserOutput0", 0}, {"UserOutput1", 1}});
    m->AddBoolean("UserOutputValue", false);
    for (const char* keyed : {"LineTrigger", "LineSource", "LineInverter"})
        m->KeyBy(keyed, "LineSelector");
    m->KeyBy("UserOutputValue", "UserOutputSelector");
    return m;
}

TEST_F(QuelmOperations, InputActionsRoundTripOnTheEmulator) {
    SEmulator e;
    ASSERT_TRUE(e.connected);
    Q& q = e.c.controller;
    using A = ICorvathController::EInputAction;
    struct SRow {
        int input;
        A action;
        std::uint32_t trigger, inverter;
    };
    const SRow rows[] = {
        {0, ICorvathController::inputMarkFall, 2, 1}, {0, ICorvathController::inputMarkRise, 2, 0},
        {1, ICorvathController::inputMarkFall, 2, 1}, {1, ICorvathController::inputNothing, 0, 1},
        {0, ICorvathController::inputMarkFall, 2, 1}, {0, ICorvathController::inputNothing, 0, 1},
        {1, ICorvathController::inputMarkRise, 2, 0},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(std::to_string(row.input) + "/" + std::to_string(row.action));
        ASSERT_TRUE(q.SetInputAction(row.input, row.action));
        A back = ICorvathController::inputSyncFpaRise;
        ASSERT_TRUE(q.GetInputAction(row.input, back));
        // Off reads back off whatever the inverter holds.
        EXPECT_EQ(back, row.action);
        EXPECT_EQ(e.Register(kLineTriggerReg[row.input]), row.trigger);
        EXPECT_EQ(e.Register(kInputInverterReg[row.input]), row.inverter);
    }
    A action{};
    EXPECT_FALSE(q.SetInputAction(2, ICorvathController::inputMarkRise));
    EXPECT_FALSE(q.GetInputAction(-1, action));
}

TEST_F(QuelmOperations, OutputSelectionsRoundTripOnTheEmulator) {
    SEmulator e;
    ASSERT_TRUE(e.connected);
    Q& q = e.c.controller;
    using S = ICorvathController::EOutputSelection;
    struct SRow {
        int output;
        S selection;
        std::uint32_t source, inverter, level; // source 5 FrameSync, 6 UserOutput
    };
    const SRow rows[] = {
        {0, ICorvathController::outputFrameStartFall, 5, 1, 0},
        {0, ICorvathController::outputFrameStartRise, 5, 0, 0},
        {0, ICorvathController::outputHigh, 6, 0, 1},
        {0, ICorvathController::outputLow, 6, 0, 0},
        {1, ICorvathController::outputHigh, 6, 0, 1},
        {1, ICorvathController::outputFrameStartFall, 5, 1, 1},
        {1, ICorvathController::outputLow, 6, 1, 0},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(std::to_string(row.output) + "/" + std::to_string(row.selection));
        ASSERT_TRUE(q.SetOutputSelection(row.output, row.selection));
        S back = ICorvathController::outputDigin;
        ASSERT_TRUE(q.GetOutputSelection(row.output, back));
        EXPECT_EQ(back, row.selection);
        EXPECT_EQ(e.Register(kLineSourceReg[row.output]), row.source);
        EXPECT_EQ(e.Register(kOutputInverterReg[row.output]), row.inverter);
        EXPECT_EQ(e.Register(kOutputValueReg[row.output]), row.level);
    }
    // The other output keeps what it was given.
    S back{};
    ASSERT_TRUE(q.GetOutputSelection(0, back));
    EXPECT_EQ(back, ICorvathController::outputLow);
    EXPECT_FALSE(q.SetOutputSelection(2, ICorvathController::outputHigh));
}

TEST_F(QuelmOperations, LineWritesInOrder) {
    tyx::TSharedPtr<FakeKdwNodeMap> map = LineMap();
    SConnection c;
    ASSERT_TRUE(c.Connect(nullptr, map));
    Q& q = c.controller;
    struct SRow {
        const char* label;
        std::function<bool(Q&)> operation;
        std::vector<std::string> writes;
    };
    const SRow rows[] = {
        {"OutputHigh",
         [](Q& o) { return o.SetOutputSelection(1, ICorvathController::outputHigh); },
         {"LineSelector setValue GpioOut1", "UserOutputSelector setValue UserOutput1",
          "UserOutputValue setValue 1", "LineSource setValue UserOutput"}},
        {"OutputFall",
         [](Q& o) { return o.SetOutputSelection(0, ICorvathController::outputFrameStartFall); },
         {"LineSelector setValue GpioOut0", "LineSource setValue FrameSync", "LineInverter setValue 1"}},
        {"OutputNotUsedIsRise",
         [](Q& o) { return o.SetOutputSelection(0, ICorvathController::outputNotUsed); },
         {"LineSelector setValue GpioOut0", "LineSource setValue FrameSync", "LineInverter setValue 0"}},
        {"InputFall",
         [](Q& o) { return o.SetInputAction(1, ICorvathController::inputMarkFall); },
         {"LineSelector setValue GpioIn1", "LineTrigger setValue MarkImage", "LineInverter setValue 1"}},
        {"InputSyncIsOff",
         [](Q& o) { return o.SetInputAction(0, ICorvathController::inputSyncFpaRise); },
         {"LineSelector setValue GpioIn0", "LineTrigger setValue Off"}},
        {"ReadOutputSelectsItsUserOutput",
         [](Q& o) {
             ICorvathController::EOutputSelection s{};
             return o.GetOutputSelection(1, s) && s == ICorvathController::outputHigh;
         },
         {"LineSelector setValue GpioOut1", "UserOutputSelector setValue UserOutput1"}},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.label);
        map->ClearLog();
        EXPECT_TRUE(row.operation(q));
        EXPECT_EQ(Writes(*map), row.writes);
    }
}

// The texts read back are compared ignoring case; a raising feature midway answers false and
// leaves the writes before it; a missing feature refuses before anything is written.
TEST_F(QuelmOperations, LineTextsFaultsAndMissingFeatures) {
    tyx::TSharedPtr<FakeKdwNodeMap> map = LineMap();
    map->AddEnum("LineTrigger", 2, {{"Off", 0}, {"markimage", 2}});
    map->KeyBy("LineTrigger", "LineSelector");
    map->AddEnum("LineSource", 6, {{"FrameSync", 5}, {"USEROUTPUT", 6}});
    map->KeyBy("LineSource", "LineSelector");
    SConnection c;
    ASSERT_TRUE(c.Connect(nullptr, map));
    Q& q = c.controller;
    ICorvathController::EInputAction action{};
    ASSERT_TRUE(q.GetInputAction(0, action));
    EXPECT_EQ(action, ICorvathController::inputMarkRise);
    ICorvathController::EOutputSelection selection{};
    ASSERT_TRUE(q.GetOutputSelection(0, selection));
    EXPECT_EQ(selection, ICorvathController::outputLow);

    map->ClearLog();
    map->Fail("LineInverter", EAccess::SetValue, EFault::Runtime);
    map->AddEnum("LineTrigger", 0, {{"Off", 0}, {"MarkImage", 2}});
    map->KeyBy("LineTrigger", "LineSelector");
    EXPECT_FALSE(q.SetInputAction(0, ICorvathController::inputMarkFall));
    EXPECT_EQ(Writes(*map),
              (std::vector<std::string>{"LineSelector setValue GpioIn0", "LineTrigger setValue MarkImage",
                                        "LineInverter setValue 1"}));
    EXPECT_EQ(map->PeekInteger("LineTrigger"), 2);
    map->Fail("UserOutputValue", EAccess::Value, EFault::Access);
    EXPECT_FALSE(q.GetOutputSelection(1, selection));

    map->Remove("UserOutputValue");
    map->ClearLog();
    EXPECT_FALSE(q.SetOutputSelection(0, ICorvathController::outputHigh));
    EXPECT_FALSE(q.GetOutputSelection(0, selection));
    EXPECT_TRUE(q.SetInputAction(0, ICorvathController::inputNothing));
    map->Remove("LineInverter");
    EXPECT_FALSE(q.SetInputAction(0, ICorvathController::inputNothing));
    EXPECT_EQ(Writes(*map),
              (std::vector<std::string>{"LineSelector setValue GpioIn0", "LineTrigger setValue Off"}));
}

// ---- field of view ----

TEST_F(QuelmOperations, FieldOfViewFromTheOpticsNodes) {
    struct SRow {
        const char* label;
        std::function<void(CCameraTree&)> edit;
        bool answer;
        double ifov;
    };
    const SRow rows[] = {
        {"Lens25mmPitch17um",
         [](CCameraTree& t) {
             t.Double(".image.flow.lens.focLen", 25).Double(".image.flow.detector.geom.pitch", 0.000017);
         },
         true, 680.0},
        // Half as many grabbed pixels as detector pixels: each sees twice the angle.
        {"HalfResolution",
         [](CCameraTree& t) {
             t.Double(".image.flow.lens.focLen", 25).Double(".image.flow.detector.geom.pitch", 0.000017);
             t.Int(".image.framegrab.ir.geom.width", 320);
         },
         true, 1360.0},
        {"NoFocalLength", [](CCameraTree& t) { t.Remove(".image.flow.lens.focLen"); }, false, 0},
        // The heights do not enter the figure but must be readable.
        {"NoGrabbedHeight", [](CCameraTree& t) { t.Remove(".image.framegrab.ir.geom.height"); }, false, 0},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.label);
        SConnection c;
        const CCameraTree tree = QuelmTree(row.edit);
        ASSERT_TRUE(c.Connect(&tree));
        double h = -1, v = -1;
        EXPECT_EQ(c.controller.CalculateIFOV(h, v), row.answer);
        EXPECT_NEAR(h, row.ifov, 1.0);
        EXPECT_EQ(h, v);
    }
    SConnection c;
    const CCameraTree tree = QuelmTree();
    ASSERT_TRUE(c.Connect(&tree));
    double focal = -1, pitch = 0;
    int width = 0, height = 0, irWidth = 0, irHeight = 0;
    EXPECT_TRUE(c.controller.GetFocalLen(focal));
    EXPECT_EQ(focal, 18.0);
    EXPECT_TRUE(c.controller.GetDetectorWidth(width) && c.controller.GetDetectorHeight(height));
    EXPECT_TRUE(c.controller.GetDetectorPitch(pitch));
    EXPECT_TRUE(c.controller.GetIRresWidth(irWidth) && c.controller.GetIRresHeight(irHeight));
    EXPECT_EQ(width * 10000 + height, 640 * 10000 + 480);
    EXPECT_EQ(irWidth * 10000 + irHeight, 640 * 10000 + 480);
    EXPECT_EQ(pitch, 0.000025);

    SConnection m;
    ASSERT_TRUE(m.Connect(nullptr, QuelmMap()));
    focal = -1;
    EXPECT_FALSE(m.controller.GetFocalLen(focal));
    EXPECT_EQ(focal, 0.0);
}

} // namespace

// The Sirrak controller's operations on the camera, against camera trees served over loopback TCP
// and the fake transports' devices, read back from the served tree's write log: focus and
// autofocus by hardware type, the shutter correction, the lens figures and the field of view, the
// noise filter and graphics, the missing digital lines, macro mode, the VBQ alignment distance and
// the dual field-of-view lens moved on the server's thread; the reduce records by data mode, and
// those of a Sirrak and a HalvikSeries controller filled on two threads at once.
#include "CorvathPixelTypes.h"
#include "DualFovLensAtCamera.h"
#include "ModelCatalogue.h"
#include "SirrakRig.h"

#include "tyx/reduce/FOVReduceObject.h"
#include "tyx/reduce/FactoryCalReduceObject.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace {
// The other sources of this program, compiled in one batch with this one, use some of the same
// names.
namespace sirrak_operations {

using namespace tyx::cam;
using namespace tyx::cam::test;
namespace cat = tyx::cam::catalogue;

using EFov = ICorvathController::EFovState;

// The fake transports are reached through static calls, so what one test sets there, such as the
// formats of the RTSP device, would still stand in the next. The reset before and after each test
// keeps the tests independent of their order.
class SirrakOperations : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, unlike SetUp, so the scenario is shared by all
    // its tests.
    static void SetUpTestSuite() { ASSERT_TRUE(UseCorvathScenario(true)); }
    void SetUp() override { CFakeTransports::Reset(); }
    void TearDown() override { CFakeTransports::Reset(); }
};

// A write as the server saw it: "path=value", with " (silent)" when it went without notification.
std::vector<std::string> LoggedWrites(SSirrakCamera& cam) {
    // Keeps the server's order, so a comparison with an expected list also checks which write came
    // first. Refused writes are in the log too, as the read-only cases below show.
    std::vector<std::string> list;
    for (const tyx::res::test::SWrite& w : cam.writes())
        list.push_back(Cat(w.path, "=", w.value, w.notify ? "" : " (silent)"));
    return list;
}

// Spelled like the boolean values in the write log; std::to_string would turn a bool into "1" or
// "0".
std::string Flag(bool value) {
    return value ? "true" : "false";
}

// The camera's tree with the hardware type of the catalogue's row (0-based), or with an
// unreadable hardware type (row -1).
CCameraTree HardwareRow(int row) {
    CCameraTree tree = Sirrak();
    // Has to come before the lookup, since a negative row would index before the start of the
    // list. Any other row must be an index of the list.
    if (row < 0)
        return tree.Unreadable(".version.hwtype");
    return tree.Text(".version.hwtype", cat::kSirrakHardwareTypes[row]);
}
// The case names count rows from 1 and the index from 0: "row 1" is HardwareRow(0), "row 2" this
// constant and "row 3" HardwareRow(2).
constexpr int kRow2 = 1; // the aligned-fusion hardware type, the list's second row

// One operation of a table row: its answer, with what it gave out written into out.
using FOperation = std::function<bool(CSirrakController&, std::string& out)>;

template <class T> FOperation Getter(bool (CSirrakController::*get)(T&)) {
    return [get](CSirrakController& c, std::string& out) {
        T value{};
        // The value is turned into text even when the getter answers false. The rows that expect
        // false leave their text empty, so what a failed getter left in the value is not compared
        // there.
        const bool answer = (c.*get)(value);
        if constexpr (std::is_same_v<T, bool>)
            out = Flag(value);
        else
            out = std::to_string(value);
        return answer;
    };
}

// The parameter types come from the member pointer alone. std::type_identity_t takes the arguments
// out of the deduction, so they convert to the operation's own parameter types, where a differing
// type would otherwise make the deduction fail.
template <class... A>
FOperation Call(bool (CSirrakController::*op)(A...), std::type_identity_t<A>... arguments) {
    // The arguments are captured by copy because the call happens much later: the table is built
    // first, and the controller exists only once the loop reaches the row. The text stays empty,
    // so it is not compared.
    return [=](CSirrakController& c, std::string&) { return (c.*op)(arguments...); };
}

// Each row connects a fresh camera, runs one operation and compares its answer, its text where one
// is given, and the whole write log. A row without writes therefore also checks that the operation
// wrote nothing, which covers the getters.
TEST_F(SirrakOperations, EdgeCasesFromTheWriteLog) {
    // Ends in "=" because it is used as the start of a log entry. The names below are bare paths,
    // since they also serve to change nodes of the tree.
    const std::string speed = ".system.focus.speed=";
    const char* shutter = ".image.services.nuc.shutter";
    const char* commit = ".image.services.nuc.commit";
    const char* mode = ".system.focus.mode";
    const char* filter = ".image.flow.digitalFilter.globEnabled";
    const char* hidden = ".gui.system.hideGraphics";
    const char* distance = ".image.fusion.userDistance";
    const char* lensType = ".image.zoomOptical.type";
    using C = CSirrakController;
    // The rows fill the members by position. A row may stop after the answer or the text and take
    // the defaults for the rest, but one that expects writes has to give an empty text first.
    struct SCase {
        const char* what;
        CCameraTree tree;
        // Part of the case because the graphics getter depends on it: with the hide node false it
        // gives true over rtsp and false over gentlIp.
        ETransport transport;
        FOperation operation;
        bool answer;
        std::string out = {}; // what a getter gave out (empty: not looked at)
        // The complete log in order, with the silent mark where it applies; one write too many,
        // one missing or two swapped fail the row.
        std::vector<std::string> writes = {};
    };
    // A read-only node refuses the write but the log still shows it. With the shutter node refused
    // there is one entry, and the absent commit shows that the operation stopped there; with the
    // commit refused both entries are present and just the answer turns false. The graphics node
    // holds the opposite of the argument: SetShowGraphics(true) writes false.
    const std::vector<SCase> cases = {
        // The hardware type: row 2 offers the VBQ alignment, the others (and an unreadable type)
        // autofocus and the slow focus steps.
        {"row 2: no autofocus", HardwareRow(kRow2), ETransport::rtsp, Getter(&C::GetCanAutoFocus), true,
         "false"},
        {"row 2: no plus/minus", HardwareRow(kRow2), ETransport::rtsp, Getter(&C::GetFocusPlusMinusSupported),
         true, "false"},
        {"row 2: VBQ", HardwareRow(kRow2), ETransport::rtsp, Getter(&C::GetVbqAlignmentSupported), true,
         "true"},
        {"row 1: autofocus", HardwareRow(0), ETransport::rtsp, Getter(&C::GetCanAutoFocus), true, "true"},
        {"row 3: plus/minus", HardwareRow(2), ETransport::rtsp, Getter(&C::GetFocusPlusMinusSupported), true,
         "true"},
        {"row 1: no VBQ", HardwareRow(0), ETransport::rtsp, Getter(&C::GetVbqAlignmentSupported), true,
         "false"},
        {"unreadable type: autofocus", HardwareRow(-1), ETransport::rtsp, Getter(&C::GetCanAutoFocus), true,
         "true"},
        {"unreadable type: no VBQ", HardwareRow(-1), ETransport::rtsp, Getter(&C::GetVbqAlignmentSupported),
         true, "false"},
        {"near/far never offered", HardwareRow(0), ETransport::rtsp, Getter(&C::GetFocusNearFarSupported),
         true, "false"},
        // The five focus speeds go with the notify flag clear, near and far although not offered;
        // autofocus is announced.
        {"near", Sirrak(), ETransport::rtsp, Call(&C::FocusNear), true, "", {Cat(speed, "-50 (silent)")}},
        {"far", Sirrak(), ETransport::rtsp, Call(&C::FocusFar), true, "", {Cat(speed, "50 (silent)")}},
        {"plus", Sirrak(), ETransport::rtsp, Call(&C::FocusPlus), true, "", {Cat(speed, "2 (silent)")}},
        {"minus", Sirrak(), ETransport::rtsp, Call(&C::FocusMinus), true, "", {Cat(speed, "-2 (silent)")}},
        {"stop", Sirrak(), ETransport::rtsp, Call(&C::FocusStop), true, "", {Cat(speed, "0 (silent)")}},
        {"autofocus",
         Sirrak(),
         ETransport::rtsp,
         Call(&C::AutoFocus),
         true,
         "",
         {".system.focus.autofull=true"}},
        {"speed refused",
         Sirrak().ReadOnly(".system.focus.speed"),
         ETransport::rtsp,
         Call(&C::FocusStop),
         false,
         "",
         {Cat(speed, "0 (silent)")}},
        // Correction: only the internal one, the shutter request then its commit.
        {"correction not internal: silent", Sirrak(), ETransport::rtsp, Call(&C::UpdateCorrection, false),
         false},
        {"internal correction",
         Sirrak(),
         ETransport::rtsp,
         Call(&C::UpdateCorrection, true),
         true,
         "",
         {Cat(shutter, "=true"), Cat(commit, "=true")}},
        {"shutter refused: no commit",
         Sirrak().ReadOnly(shutter),
         ETransport::rtsp,
         Call(&C::UpdateCorrection, true),
         false,
         "",
         {Cat(shutter, "=true")}},
        {"commit refused",
         Sirrak().ReadOnly(commit),
         ETransport::rtsp,
         Call(&C::UpdateCorrection, true),
         false,
         "",
         {Cat(shutter, "=true"), Cat(commit, "=true")}},
        {"automatic correction read", Sirrak(), ETransport::rtsp,
         Getter(&C::GetAutomaticCorrectionUpdateEnabled), true, "true"},
        {"automatic correction unreadable", Sirrak().Unreadable(".tcomp.services.autoNuc.active"),
         ETransport::rtsp, Getter(&C::GetAutomaticCorrectionUpdateEnabled), false},
        {"automatic correction off",
         Sirrak(),
         ETransport::rtsp,
         Call(&C::SetAutomaticCorrectionUpdateEnabled, false),
         true,
         "",
         {".tcomp.services.autoNuc.active=false"}},
        // Macro mode by the allowed focus modes (limits of kind 3), compared with letter case.
        {"macro allowed", Sirrak().Allowed(mode, "normal", {"normal", "macro"}), ETransport::rtsp,
         Getter(&C::GetMacroModeSupported), true, "true"},
        {"macro only in another case", Sirrak().Allowed(mode, "normal", {"Normal", "MACRO"}),
         ETransport::rtsp, Getter(&C::GetMacroModeSupported), true, "false"},
        {"focus mode without allowed values", Sirrak().Text(mode, "normal"), ETransport::rtsp,
         Getter(&C::GetMacroModeSupported), false},
        {"macro on", Sirrak().Allowed(mode, "macro", {"normal", "macro"}), ETransport::rtsp,
         Getter(&C::GetMacroModeEnabled), true, "true"},
        {"Macro is not macro", Sirrak().Text(mode, "Macro"), ETransport::rtsp,
         Getter(&C::GetMacroModeEnabled), true, "false"},
        {"macro switched on",
         Sirrak(),
         ETransport::rtsp,
         Call(&C::SetMacroModeEnabled, true),
         true,
         "",
         {Cat(mode, "=macro")}},
        {"macro switched off",
         Sirrak(),
         ETransport::rtsp,
         Call(&C::SetMacroModeEnabled, false),
         true,
         "",
         {Cat(mode, "=normal")}},
        // The dual lens: without the type node a single lens, "dual" in lower case a dual one.
        {"no lens type node", Sirrak().Remove(lensType), ETransport::rtsp,
         Getter(&C::GetDualFovLensSupported), true, "false"},
        {"lens type dual", Sirrak().Text(lensType, "dual"), ETransport::rtsp,
         Getter(&C::GetDualFovLensSupported), true, "true"},
        {"lens type single", Sirrak().Text(lensType, "SINGLE"), ETransport::rtsp,
         Getter(&C::GetDualFovLensSupported), true, "false"},
        {"lens type unreadable", Sirrak().Unreadable(lensType), ETransport::rtsp,
         Getter(&C::GetDualFovLensSupported), false},
        {"lens state tele", Sirrak().Text(".image.zoomOptical.dual.currentState", "tele"), ETransport::rtsp,
         Getter(&C::GetDualFovLensState), true, "1"},
        {"lens state of another name", Sirrak().Text(".image.zoomOptical.dual.currentState", "MIDDLE"),
         ETransport::rtsp, Getter(&C::GetDualFovLensState), false},
        // Noise filter and graphics answer true whatever the tree answered.
        {"filter on", Sirrak().Bool(filter, true), ETransport::rtsp, Getter(&C::GetNoiseReduction), true,
         "1"},
        {"filter unreadable: off", Sirrak().Bool(filter, true).Unreadable(filter), ETransport::rtsp,
         Getter(&C::GetNoiseReduction), true, "0"},
        {"filter high is on",
         Sirrak(),
         ETransport::rtsp,
         Call(&C::SetNoiseReduction, ICorvathController::noiseReductionHigh),
         true,
         "",
         {Cat(filter, "=true")}},
        {"filter refused",
         Sirrak().ReadOnly(filter),
         ETransport::rtsp,
         Call(&C::SetNoiseReduction, ICorvathController::noiseReductionOff),
         true,
         "",
         {Cat(filter, "=false")}},
        {"graphics never offered", Sirrak(), ETransport::rtsp, Getter(&C::GetShowGraphicsSupported), true,
         "false"},
        {"graphics over RTSP", Sirrak().Bool(hidden, false), ETransport::rtsp, Getter(&C::GetShowGraphics),
         true, "true"},
        {"graphics hidden over RTSP", Sirrak().Bool(hidden, true), ETransport::rtsp,
         Getter(&C::GetShowGraphics), true, "false"},
        {"graphics unreadable: shown", Sirrak().Unreadable(hidden), ETransport::rtsp,
         Getter(&C::GetShowGraphics), true, "true"},
        {"graphics on QvdGenTL", Sirrak().Bool(hidden, false), ETransport::gentlIp,
         Getter(&C::GetShowGraphics), true, "false"},
        {"graphics hidden on QvdGenTL",
         Sirrak(),
         ETransport::gentlIp,
         Call(&C::SetShowGraphics, false),
         true,
         "",
         {Cat(hidden, "=true")}},
        {"graphics shown over RTSP",
         Sirrak(),
         ETransport::rtsp,
         Call(&C::SetShowGraphics, true),
         true,
         "",
         {Cat(hidden, "=false")}},
        {"graphics refused",
         Sirrak().ReadOnly(hidden),
         ETransport::rtsp,
         Call(&C::SetShowGraphics, true),
         true,
         "",
         {Cat(hidden, "=false")}},
        // The VBQ distance, written whatever it is: the camera checks its range.
        {"VBQ distance", Sirrak(), ETransport::rtsp, Getter(&C::GetVbqAlignment), true, "2.500000"},
        {"VBQ unreadable", Sirrak().Unreadable(distance), ETransport::rtsp, Getter(&C::GetVbqAlignment),
         false},
        {"VBQ far away",
         Sirrak(),
         ETransport::rtsp,
         Call(&C::SetVbqAlignment, 1000.0),
         true,
         "",
         {Cat(distance, "=1000")}},
        {"VBQ negative",
         Sirrak(),
         ETransport::rtsp,
         Call(&C::SetVbqAlignment, -3.0),
         true,
         "",
         {Cat(distance, "=-3")}},
        {"VBQ refused",
         Sirrak().ReadOnly(distance),
         ETransport::rtsp,
         Call(&C::SetVbqAlignment, 4.0),
         false,
         "",
         {Cat(distance, "=4")}},
        // No digital lines.
        {"no inputs", Sirrak(), ETransport::rtsp, Getter(&C::GetNumInputs), true, "0"},
        {"no outputs", Sirrak(), ETransport::rtsp, Getter(&C::GetNumOutputs), true, "0"},
        {"no input action", Sirrak(), ETransport::rtsp,
         Call(&C::SetInputAction, 0, ICorvathController::inputMarkRise), false},
        {"no output selection", Sirrak(), ETransport::rtsp,
         Call(&C::SetOutputSelection, 0, ICorvathController::outputHigh), false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new tree, server and controller for each row, so that a value written by one row
        // cannot change the answer of the next.
        SSirrakCamera cam(c.tree, c.transport);
        // A failed connection ends the whole test, the remaining rows included; the trace set
        // above names the row it happened in.
        ASSERT_TRUE(cam.Connect());
        // Drops whatever the connection itself wrote, so that the comparison below sees the
        // operation's writes alone.
        cam.ClearLogs();
        std::string out;
        EXPECT_EQ(c.operation(cam.controller, out), c.answer);
        if (!c.out.empty()) {
            EXPECT_EQ(out, c.out);
        }
        EXPECT_EQ(LoggedWrites(cam), c.writes);
    }
}

TEST_F(SirrakOperations, ListsOfNoiseFiltersAndDigitalLines) {
    SSirrakCamera cam(Sirrak());
    ASSERT_TRUE(cam.Connect());
    tyx::TArray<ICorvathController::ENoiseReduction> filters;
    // The list starts with an entry that the expected answer does not contain. A getter that
    // appended instead of replacing would leave it in front and fail the comparison. The high
    // setting is not listed as supported, although the table above shows SetNoiseReduction
    // accepting it and writing true.
    filters.push_back(ICorvathController::noiseReductionHigh);
    EXPECT_TRUE(cam.controller.GetSupportedNoiseReductions(filters));
    // Copied into a std::vector to compare the entries, their number and their order in one step.
    EXPECT_EQ(std::vector<ICorvathController::ENoiseReduction>(filters.begin(), filters.end()),
              (std::vector<ICorvathController::ENoiseReduction>{ICorvathController::noiseReductionOff,
                                                                ICorvathController::noiseReductionOn}));
    tyx::TArray<ICorvathController::EInputAction> actions;
    // Asking for the choices of a line is no failure although the camera has no lines: the answer
    // is true, and the entry put in here must be gone.
    actions.push_back(ICorvathController::inputMarkRise);
    EXPECT_TRUE(cam.controller.GetSupportedInputActions(0, actions));
    EXPECT_TRUE(actions.empty());
    tyx::TArray<ICorvathController::EOutputSelection> selections;
    selections.push_back(ICorvathController::outputHigh);
    EXPECT_TRUE(cam.controller.GetSupportedOutputSelections(0, selections));
    EXPECT_TRUE(selections.empty());
    // These start values are compared again after the calls: a getter of a missing line answers
    // false and leaves the caller's variable as it was, unlike GetFocalLen, which sets 0 on
    // failure.
    ICorvathController::EInputAction action = ICorvathController::inputMarkFall;
    ICorvathController::EOutputSelection selection = ICorvathController::outputLow;
    EXPECT_FALSE(cam.controller.GetInputAction(0, action));
    EXPECT_FALSE(cam.controller.GetOutputSelection(0, selection));
    EXPECT_EQ(action, ICorvathController::inputMarkFall);
    EXPECT_EQ(selection, ICorvathController::outputLow);
    // The capabilities share one signature, so one loop over member pointers checks them all.
    for (bool (CSirrakController::*can)(bool&) :
         {&CSirrakController::GetCanDoCorrectionUpdate, &CSirrakController::GetCanDoInternalCorrectionUpdate,
          &CSirrakController::GetCanDoAutomaticCorrectionUpdate, &CSirrakController::GetCanCalculateIFOV,
          &CSirrakController::GetNoiseReductionSupported}) {
        // Starts as false so that a getter answering true without setting the flag would be
        // noticed.
        bool flag = false;
        EXPECT_TRUE((cam.controller.*can)(flag));
        EXPECT_TRUE(flag);
    }
}

// ---- field of view ----

TEST_F(SirrakOperations, FieldOfViewFromTheLensAndDetectorFigures) {
    // A 25 mm lens before a detector of 17 um pixels as wide as the grabbed image: about 680 urad.
    CCameraTree tree =
        Sirrak().Double(".image.flow.lens.focLen", 25).Double(".image.flow.detector.geom.pitch", 0.000017);
    // The focal length node is in millimetres and the pitch node in metres: 25 and 0.000017. The
    // expected values below bring both to metres, which is where the 0.025 comes from.
    SSirrakCamera cam(tree);
    ASSERT_TRUE(cam.Connect());
    double h = 0, v = 0;
    ASSERT_TRUE(cam.controller.CalculateIFOV(h, v));
    // A rounded figure worked out by hand, as a check on the units that does not depend on the
    // formula in the next line: 0.0000085 / 0.025 = 0.00034, twice that is 0.00068 rad, or 680
    // urad.
    EXPECT_NEAR(h, 680.0, 0.5);
    EXPECT_NEAR(h, 2 * std::atan(17e-6 * 0.5 / 0.025) * 1e6, 1e-9);
    // Equal to the last bit, because one value serves both directions; the heights do not enter
    // it.
    EXPECT_EQ(h, v);
    // The figures one by one.
    double focal = -1, pitch = -1;
    // No real figure is negative, so a getter that answered true without writing its value would
    // show up as -1.
    int width = -1, height = -1, irWidth = -1, irHeight = -1;
    EXPECT_TRUE(cam.controller.GetFocalLen(focal));
    EXPECT_TRUE(cam.controller.GetDetectorPitch(pitch));
    EXPECT_TRUE(cam.controller.GetDetectorWidth(width));
    EXPECT_TRUE(cam.controller.GetDetectorHeight(height));
    EXPECT_TRUE(cam.controller.GetIRresWidth(irWidth));
    EXPECT_TRUE(cam.controller.GetIRresHeight(irHeight));
    EXPECT_EQ(focal, 25);
    EXPECT_EQ(pitch, 0.000017);
    // The widths and heights are not set in this test; they are the figures the tree of Sirrak()
    // brings along.
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(irWidth, 640);
    EXPECT_EQ(irHeight, 480);
    // A detector twice as wide as the grabbed image: each pixel sees about twice the angle.
    SSirrakCamera binned(CCameraTree(tree).Int(".image.flow.detector.geom.width", 1280));
    ASSERT_TRUE(binned.Connect());
    ASSERT_TRUE(binned.controller.CalculateIFOV(h, v));
    // The pitch counts once for each detector pixel behind an image pixel: 1280 / 640 = 2, so the
    // angle is that of a 34 um pixel, about 1360 urad.
    EXPECT_NEAR(h, 2 * std::atan(2 * 17e-6 * 0.5 / 0.025) * 1e6, 1e-9);
    // Any figure that cannot be read (the heights too, though they do not enter): false with both 0.
    for (const char* node :
         {".image.flow.lens.focLen", ".image.flow.detector.geom.width", ".image.flow.detector.geom.height",
          ".image.flow.detector.geom.pitch", ".image.framegrab.ir.geom.height"}) {
        SCOPED_TRACE(node);
        // The tree's setters change the tree they are called on, so each pass takes its own copy.
        // On the shared tree the unreadable nodes would add up, and from the second pass on a
        // failure could no longer be put down to the node named in the trace.
        SSirrakCamera missing(CCameraTree(tree).Unreadable(node));
        ASSERT_TRUE(missing.Connect());
        // Neither 0 nor a likely result, so the zeros expected below must have been written by the
        // failing call.
        h = v = 7;
        EXPECT_FALSE(missing.controller.CalculateIFOV(h, v));
        EXPECT_EQ(h, 0);
        EXPECT_EQ(v, 0);
    }
    SSirrakCamera unreadableFocal(CCameraTree(tree).Unreadable(".image.flow.lens.focLen"));
    ASSERT_TRUE(unreadableFocal.Connect());
    focal = 9;
    // The single getter follows the same rule as the calculation: a failed read answers false and
    // sets the value to 0 instead of leaving the caller's 9.
    EXPECT_FALSE(unreadableFocal.controller.GetFocalLen(focal));
    EXPECT_EQ(focal, 0);
}

// ---- dual field-of-view lens ----

// The writes of a calibration reload: the query values.
bool Reloaded(SSirrakCamera& cam) {
    // Looks at the log since the last ClearLogs, so a test has to clear it right before the step
    // it wants to judge; otherwise the writes of an earlier reload would count.
    return !cam.WritesTo({".image.ccase.query.le"}).empty();
}

// Sets the state alone. That the lens is a dual one comes from the tree of Sirrak() itself, which
// is why the single-lens camera further down has to remove the type node. The tests pass the state
// in upper and lower case, and the controller takes both.
CCameraTree DualLens(const char* state) {
    return Sirrak().Text(".image.zoomOptical.dual.currentState", state);
}

TEST_F(SirrakOperations, LensSwitchToTheStateItHasWritesNothing) {
    // One name in lower and one in upper case, so the state must be recognised whatever its letter
    // case, unlike the macro focus mode above.
    for (const auto& [state, fov] :
         {std::pair{"tele", ICorvathController::fovTele}, std::pair{"WIDE", ICorvathController::fovWide}}) {
        SCOPED_TRACE(state);
        SSirrakCamera cam(DualLens(state));
        ASSERT_TRUE(cam.Connect());
        // Plays the lens at the served tree and counts what the controller asks of it. The second
        // argument is how many polls find it busy after a request.
        CDualFovLensAtCamera lens(cam.rig.served->server(), 0);
        cam.ClearLogs();
        EXPECT_TRUE(cam.controller.SetDualFovLensState(fov));
        EXPECT_TRUE(cam.writes().empty());
        // Counted at the lens, apart from the write log, so two sources agree that nothing was
        // asked of it.
        EXPECT_EQ(lens.changeRequests(), 0);
        // Ends the test before value() is called on an empty state.
        ASSERT_TRUE(cam.controller.getLastFovState().has_value());
        EXPECT_EQ(cam.controller.getLastFovState().value(), fov);
    }
}

TEST_F(SirrakOperations, LensSwitchPollsWhileBusyThenReloadsAndStoresTheState) {
    struct SCase {
        const char* from;
        EFov to;
        // How many polls find the lens still moving: 3 makes the controller wait through several
        // rounds, 0 has it at rest on the first poll.
        int busyPolls;
    };
    for (const SCase& c :
         {SCase{"TELE", ICorvathController::fovWide, 3}, SCase{"wide", ICorvathController::fovTele, 0}}) {
        SCOPED_TRACE(Cat(c.from, " after ", std::to_string(c.busyPolls), " busy polls"));
        SSirrakCamera cam(DualLens(c.from));
        ASSERT_TRUE(cam.Connect());
        CDualFovLensAtCamera lens(cam.rig.served->server(), c.busyPolls);
        cam.ClearLogs();
        // A steady clock, because a correction of the system time during the wait would spoil the
        // measured duration.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(cam.controller.SetDualFovLensState(c.to));
        // With 3 busy polls there are 4 sleeps, so at least 400 ms; with none there is 1 sleep, so
        // at least 100 ms. There is no upper limit here, as a loaded machine may take longer.
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(lens.changeRequests(), 1);
        // An exact count: the controller neither stops polling while the lens is busy nor polls
        // again after seeing it at rest.
        EXPECT_EQ(lens.busyPolls(), c.busyPolls);
        // One sleep of 100 ms before each poll: the busy ones and the one that saw the lens at rest.
        EXPECT_GE(took, std::chrono::milliseconds(100) * (c.busyPolls + 1));
        const std::vector<std::string> writes = LoggedWrites(cam);
        // Guards the access to the first entry below.
        ASSERT_FALSE(writes.empty());
        // The request comes first, and the reload follows it. The value is the same true towards
        // wide and towards tele, so the request does not name a target; the controller has to read
        // the present state first to know whether a change is needed.
        EXPECT_EQ(writes[0], ".image.zoomOptical.dual.changeFov=true");
        EXPECT_EQ(cam.WritesTo({".image.zoomOptical.dual.changeFov"}).size(), 1u);
        EXPECT_TRUE(Reloaded(cam));
        ASSERT_TRUE(cam.controller.getLastFovState().has_value());
        EXPECT_EQ(cam.controller.getLastFovState().value(), c.to);
        // The camera stands where the controller believes it: no change to report.
        EXPECT_FALSE(cam.controller.CheckDualFovChanged());
    }
}

TEST_F(SirrakOperations, LensBusyForEverEndsFalseAtTheBound) {
    SSirrakCamera cam(DualLens("WIDE"));
    ASSERT_TRUE(cam.Connect());
    // A lens that never comes to rest, so the wait can end at the controller's time limit alone.
    CDualFovLensAtCamera lens(cam.rig.served->server(), CDualFovLensAtCamera::kBusyForEver);
    const std::chrono::milliseconds bound(300);
    // Shortens the wait for this test; it has to be set before the switch that it limits.
    cam.controller.setDualFovLensBound(bound);
    cam.ClearLogs();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(cam.controller.SetDualFovLensState(ICorvathController::fovTele));
    const auto took = std::chrono::steady_clock::now() - start;
    // The lower limit shows that the controller did not give up early. The upper one is far above
    // 300 ms, so it tells a bounded wait from an endless one without failing on a slow machine.
    EXPECT_GE(took, bound);
    EXPECT_LT(took, std::chrono::seconds(10));
    // Not an exact count, since how many polls fit into the bound depends on the machine's timing.
    EXPECT_GE(lens.busyPolls(), 1);
    EXPECT_FALSE(Reloaded(cam));
    // The request was made but its end was never seen, so the stored state stays the wide one
    // known from the connection, and no calibration is reloaded.
    ASSERT_TRUE(cam.controller.getLastFovState().has_value());
    EXPECT_EQ(cam.controller.getLastFovState().value(), ICorvathController::fovWide);
}

// Each row breaks a switch at a later step: reading the state, writing the request, polling the
// busy flag, reloading the calibration. Whatever the step, the answer is false and the stored
// state remains the old one.
TEST_F(SirrakOperations, LensSwitchFailuresKeepTheLastState) {
    struct SCase {
        const char* what;
        CCameraTree tree;
        const char* injected; // a node whose requests fail once connected (null: none)
        std::size_t requests; // change requests written (refused ones too)
    };
    // The request count shows how far a switch got. An unreadable state stops it before the
    // request, hence 0; a refused request is logged all the same, hence 1, and the later failures
    // come after a request that was accepted.
    const std::vector<SCase> cases = {
        {"unreadable state", DualLens("WIDE"), ".image.zoomOptical.dual.currentState", 0},
        {"change request refused", DualLens("WIDE").ReadOnly(".image.zoomOptical.dual.changeFov"), nullptr,
         1},
        {"unreadable busy flag", DualLens("WIDE"), ".image.zoomOptical.busy", 1},
        {"reload fails", DualLens("WIDE"), ".image.ccase.ccase", 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SSirrakCamera cam(c.tree);
        ASSERT_TRUE(cam.Connect());
        CDualFovLensAtCamera lens(cam.rig.served->server(), 1);
        // Injected after the connection, so that the controller first learns the wide state from a
        // camera that answers; the check at the end needs that state.
        if (c.injected)
            cam.rig.served->server().InjectResult(c.injected, reserrGetNotSupported);
        cam.ClearLogs();
        EXPECT_FALSE(cam.controller.SetDualFovLensState(ICorvathController::fovTele));
        EXPECT_EQ(cam.WritesTo({".image.zoomOptical.dual.changeFov"}).size(), c.requests);
        // Holds the rows with an unreadable state or busy flag to no reload. The row whose reload
        // fails is left out, because query values may be written before the failure. The pointer
        // is tested before the string is built from it, as a std::string must not be built from
        // null.
        EXPECT_FALSE(Reloaded(cam) && c.injected && std::string(c.injected) != ".image.ccase.ccase");
        ASSERT_TRUE(cam.controller.getLastFovState().has_value());
        EXPECT_EQ(cam.controller.getLastFovState().value(), ICorvathController::fovWide);
    }
}

// The controller compares the camera's state with the one it stored. When they differ it reloads
// the calibration and stores the new state, and that is why a second check finds nothing to
// report.
TEST_F(SirrakOperations, LensSwitchedAtTheCameraIsReportedOnce) {
    SSirrakCamera cam(DualLens("WIDE"));
    ASSERT_TRUE(cam.Connect());
    CDualFovLensAtCamera lens(cam.rig.served->server(), 0);
    // Right after the connection the stored state is the camera's own, so there is no change yet.
    EXPECT_FALSE(cam.controller.CheckDualFovChanged());
    // Moves the lens without the controller, as if someone had switched it at the camera.
    lens.SwitchAtCamera();
    cam.ClearLogs();
    EXPECT_TRUE(cam.controller.CheckDualFovChanged());
    EXPECT_TRUE(Reloaded(cam));
    ASSERT_TRUE(cam.controller.getLastFovState().has_value());
    EXPECT_EQ(cam.controller.getLastFovState().value(), ICorvathController::fovTele);
    // Without this the reload of the first check would still be in the log and the last Reloaded
    // would see it.
    cam.ClearLogs();
    EXPECT_FALSE(cam.controller.CheckDualFovChanged());
    EXPECT_FALSE(Reloaded(cam));
    // A camera without a dual lens at connection reports no change, whatever its state node says.
    SSirrakCamera single(Sirrak().Remove(".image.zoomOptical.type"));
    ASSERT_TRUE(single.Connect());
    // An empty state is how the controller marks a camera without a dual lens; for the dual
    // cameras above it holds a value from the connection on.
    EXPECT_FALSE(single.controller.getLastFovState().has_value());
    CDualFovLensAtCamera other(single.rig.served->server(), 0);
    other.SwitchAtCamera();
    EXPECT_FALSE(single.controller.CheckDualFovChanged());
}

// ---- reduce objects ----

// The camera's cases 3 and 7 (case 7 behind the filter) in place of its own, case 7 active: the
// list's second entry, whatever its position says.
CCameraTree NumberedCases(const char* result = "ccase: 3 7") {
    // The active case is case 7 whatever the result text says. Passing "ccase: 3" therefore gives
    // an active case that is not listed, and a text without numbers gives an empty list.
    CCameraTree tree = Sirrak().Remove(".calib.ccase");
    tree.Text(".image.ccase.query.result", result).Text(".image.ccase.ccase", ".calib.ccase.7");
    // The two cases have different ranges and IDs, so a controller that picked the wrong case
    // would give out figures that do not fit.
    tree.Double(".calib.ccase.3.TMin", 253.15).Double(".calib.ccase.3.TMax", 393.15);
    tree.Bool(".calib.ccase.3.enabled", true).Text(".calib.ccase.3.ID", "le38_ds0_ap0");
    tree.Double(".calib.ccase.7.TMin", 373.15).Double(".calib.ccase.7.TMax", 923.15);
    tree.Bool(".calib.ccase.7.enabled", true).Text(".calib.ccase.7.ID", "le38_fiND2_ds1_ap0");
    return tree;
}

// The caller's records before the controller fills them: a field of view of its own that asks
// for the automatic pair (unless told), and a preset record left from before.
struct SReduced {
    // The records belong to this array, and the pointers below share them. What the controller
    // writes into the array's records is thus read through them without another lookup.
    tyx::reduce::CReduceObjectArray objects;
    // Null until Fill finds it: this record is not made here but expected from the controller.
    tyx::TSharedPtr<tyx::reduce::CDunmereFactoryCalReduceObject> calibration;
    tyx::TSharedPtr<tyx::reduce::CSourceInfoReduceObject> info;
    tyx::TSharedPtr<tyx::reduce::CFOVReduceObject> fov;

    explicit SReduced(bool useAutoFov = true) {
        // The last argument true has a missing record made, so the pointer can be used at once.
        // Fill passes false, so that a record the controller did not add is not made up there.
        fov = objects.GetObjectByType<tyx::reduce::CFOVReduceObject>(tyx::reduce::IReduceObject::kNoPreset,
                                                                     true);
        fov->useAutoFov = useAutoFov;
        fov->valid = false;
        // All the start values differ, so a failed comparison tells which pair was copied,
        // overwritten or left alone.
        fov->ihFov = 11;
        fov->ivFov = 22;
        fov->autoIhFov = 33;
        fov->autoFovValid = true;
        info = objects.GetObjectByType<tyx::reduce::CSourceInfoReduceObject>(
            tyx::reduce::IReduceObject::kNoPreset, true);
        info->fovValid = false;
        info->IHFoV = 44;
        info->IVFoV = 55;
        // Left over on purpose: the entry and the text below must be cleared by the controller,
        // not just skipped.
        info->presetInfo[2].available = true;
        info->lensFilter = "left from before";
    }
    // Also false when the controller answered true but left no calibration record for preset 0, so
    // callers may use that pointer after asserting the result. It may be called again on the same
    // records, for example after a change of data mode.
    bool Fill(CSirrakController& controller) {
        const bool answer = controller.GetReduceObjects(objects);
        calibration = objects.GetObjectByType<tyx::reduce::CDunmereFactoryCalReduceObject>(0, false);
        return answer && calibration;
    }
};

// The tree's 640-wide detector of 25 um pixels behind an 18 mm lens, grabbed 640 wide.
double TreeIfov() {
    // The detector is as wide as the image, so no width factor enters: 0.0000125 / 0.018 =
    // 0.000694, twice that is 0.001389 rad, about 1389 urad.
    return 2 * std::atan(25e-6 * 0.5 / 0.018) * 1e6;
}

TEST_F(SirrakOperations, ReduceObjectsOfTheInfraredImage) {
    SSirrakCamera cam(NumberedCases());
    ASSERT_TRUE(cam.Connect());
    // Asserted first because the frame figures rest on it: 480 image lines and 3 header lines make
    // the 483 of the format below.
    ASSERT_EQ(cam.controller.GetHeaderSize(), 3u);
    // The fake device gets its format before SetupVideo is called with it; the height includes the
    // header lines.
    CFakeTransports::SetFormats(kFakeRtsp, {IDevice::SFormat(640, 483, tyx::pixelGrayscale)});
    ASSERT_TRUE(cam.controller.SetupVideo(cam.device));
    SReduced r;
    ASSERT_TRUE(r.Fill(cam.controller));
    EXPECT_TRUE(r.calibration->enabled);
    // The field of view in use because the caller asks for the automatic one.
    EXPECT_TRUE(r.fov->autoFovValid);
    EXPECT_NEAR(r.fov->autoIhFov, TreeIfov(), 1e-9);
    EXPECT_NEAR(r.fov->autoIvFov, TreeIfov(), 1e-9);
    // SReduced left this pair invalid with 11 and 22, so the controller has copied the automatic
    // pair over it and marked it valid.
    EXPECT_TRUE(r.fov->valid);
    EXPECT_NEAR(r.fov->ihFov, TreeIfov(), 1e-9);
    EXPECT_NEAR(r.fov->ivFov, TreeIfov(), 1e-9);
    EXPECT_TRUE(r.info->fovValid);
    EXPECT_NEAR(r.info->IHFoV, TreeIfov(), 1e-9);
    EXPECT_NEAR(r.info->IVFoV, TreeIfov(), 1e-9);
    // Case 7 by its number, not the list's entry at position 7 (there is none).
    EXPECT_TRUE(r.info->presetInfo[0].available);
    EXPECT_TRUE(r.info->presetInfo[0].calibrated);
    EXPECT_DOUBLE_EQ(r.info->presetInfo[0].minTemp, 373.15);
    EXPECT_DOUBLE_EQ(r.info->presetInfo[0].maxTemp, 923.15);
    // SReduced had marked this entry as available; with one preset filled in, the stale mark must
    // go.
    EXPECT_FALSE(r.info->presetInfo[2].available);
    // The lens and filter texts fit the le38 and fiND2 parts of case 7's ID. Case 3 has the same
    // lens but no filter part in its ID, so the filter texts would not fit it.
    EXPECT_STREQ(r.info->lens.c_str(), "38 mm");
    EXPECT_STREQ(r.info->lensPartNumber.c_str(), "T197922");
    EXPECT_STREQ(r.info->lensSerial.c_str(), "53001");
    EXPECT_STREQ(r.info->filter.c_str(), "ND 2.0");
    EXPECT_STREQ(r.info->filterPartNumber.c_str(), "T198586");
    EXPECT_STREQ(r.info->filterSerial.c_str(), "54002");
    // Clears the text left by SReduced. This camera reports its filter in the fields above, and
    // the lens filter fields stay empty.
    EXPECT_TRUE(r.info->lensFilter.IsEmpty());
    EXPECT_TRUE(r.info->lensFilterPartNumber.IsEmpty());
    EXPECT_TRUE(r.info->lensFilterSerial.IsEmpty());
    // The frame: the image with its 3 header lines below it.
    EXPECT_EQ(r.info->adBits, 16);
    EXPECT_STREQ(r.info->camera.c_str(), "SK6 fixed");
    EXPECT_FALSE(r.info->presetSequencing);
    EXPECT_FALSE(r.info->superframing);
    EXPECT_FALSE(r.info->interlaced);
    EXPECT_FALSE(r.info->timeValid);
    // The last figure is the 3 header lines, the difference between the frame height of 483 and
    // the image height of 480.
    EXPECT_EQ(r.info->offset(), tyx::SRect(0, 0, 0, 3));
    EXPECT_EQ(r.info->unit, tyx::unitCounts);
    EXPECT_EQ(r.info->dataType, tyx::UInt16);
    EXPECT_EQ(r.info->pixelType, guidTessilGIGE);
    EXPECT_EQ(r.info->imageWidth, 640);
    EXPECT_EQ(r.info->imageHeight, 480);
    EXPECT_EQ(r.info->frameWidth, 640);
    EXPECT_EQ(r.info->frameHeight, 483);
    EXPECT_EQ(r.info->packedWidth, 640);
    EXPECT_EQ(r.info->packedHeight, 483);
    EXPECT_EQ(r.info->numFramesPerPackedFrame, 0);
    EXPECT_STREQ(r.info->cameraModel.c_str(), "SK6 fixed");
    // Compared with the controller's own article number, so the test checks that the record passes
    // it on, not what it is.
    EXPECT_STREQ(r.info->cameraPartNumber.c_str(), cam.controller.getArticleNumber().c_str());
    EXPECT_STREQ(r.info->cameraSerial.c_str(), "10004");
}

TEST_F(SirrakOperations, ReduceObjectsOfTheColourPictures) {
    for (const IController::EDataMode mode : {IController::EDataMode(2), IController::EDataMode(3)}) {
        SCOPED_TRACE(static_cast<int>(mode));
        SSirrakCamera cam(NumberedCases());
        ASSERT_TRUE(cam.Connect());
        ASSERT_TRUE(cam.controller.SetDataMode(mode));
        SReduced r;
        ASSERT_TRUE(r.Fill(cam.controller));
        // A colour picture holds no counts to turn into temperatures, so the calibration record is
        // there but switched off.
        EXPECT_FALSE(r.calibration->enabled);
        EXPECT_EQ(r.info->offset(), tyx::SRect(0, 0, 0, 0));
        EXPECT_EQ(r.info->unit, tyx::unitColor);
        EXPECT_EQ(r.info->dataType, tyx::RGB24);
        // Image, frame and packed frame have the same size here: a colour picture carries no
        // header lines, which goes with the zero offset above.
        for (const auto& [width, height] : {std::pair{r.info->imageWidth, r.info->imageHeight},
                                            std::pair{r.info->frameWidth, r.info->frameHeight},
                                            std::pair{r.info->packedWidth, r.info->packedHeight}}) {
            EXPECT_EQ(width, 640);
            EXPECT_EQ(height, 480);
        }
        // The range still names the active case.
        EXPECT_DOUBLE_EQ(r.info->presetInfo[0].maxTemp, 923.15);
        // Back to the infrared counts: calibrated, with the header lines.
        ASSERT_TRUE(cam.controller.SetDataMode(IController::EDataMode(0)));
        ASSERT_TRUE(r.Fill(cam.controller));
        EXPECT_TRUE(r.calibration->enabled);
        EXPECT_EQ(r.info->unit, tyx::unitCounts);
        EXPECT_EQ(r.info->frameHeight, 483);
    }
}

TEST_F(SirrakOperations, ReduceObjectsWithoutAnActiveCaseOfTheList) {
    struct SCase {
        const char* what;
        CCameraTree tree;
    };
    // Both trees keep case 7 as the active one but do not list it, so the controller finds no
    // entry to take the figures from. That is no failure: the records are filled without them.
    const std::vector<SCase> cases = {
        {"an empty case list", NumberedCases("no cases")},
        {"an active case that is not listed", NumberedCases("ccase: 3")},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SSirrakCamera cam(c.tree);
        ASSERT_TRUE(cam.Connect());
        SReduced r;
        // Figures as an earlier fill may have left them; the controller must clear them, or the
        // records would describe a lens and a calibration that are not in use.
        r.info->lens = "left from before";
        r.info->filterSerial = "left from before";
        r.info->presetInfo[0].calibrated = true;
        ASSERT_TRUE(r.Fill(cam.controller));
        // The preset stays available since images still come, but it is not marked as calibrated.
        EXPECT_TRUE(r.info->presetInfo[0].available);
        EXPECT_FALSE(r.info->presetInfo[0].calibrated);
        for (const tyx::CString* text : {&r.info->lens, &r.info->lensPartNumber, &r.info->lensSerial,
                                         &r.info->filter, &r.info->filterPartNumber, &r.info->filterSerial})
            EXPECT_TRUE(text->IsEmpty()) << text->c_str();
    }
}

TEST_F(SirrakOperations, ReduceObjectsKeepTheCallersFieldOfView) {
    struct SCase {
        const char* what;
        CCameraTree tree;
        bool useAutoFov;
        bool autoValid;
        double autoIfov;
    };
    // In the first row the calculation fails, so the automatic pair turns from valid to invalid
    // and its 33 to 0. In the second it succeeds and is stored, but the caller did not ask for it,
    // so it is not copied into the pair in use.
    const std::vector<SCase> cases = {
        {"a failing calculation", NumberedCases().Unreadable(".image.flow.lens.focLen"), true, false, 0},
        {"the automatic pair not asked for", NumberedCases(), false, true, TreeIfov()},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SSirrakCamera cam(c.tree);
        ASSERT_TRUE(cam.Connect());
        SReduced r(c.useAutoFov);
        ASSERT_TRUE(r.Fill(cam.controller));
        EXPECT_EQ(r.fov->autoFovValid, c.autoValid);
        EXPECT_NEAR(r.fov->autoIhFov, c.autoIfov, 1e-9);
        EXPECT_NEAR(r.fov->autoIvFov, c.autoIfov, 1e-9);
        // The pair in use and the source information's copy stay as the caller left them.
        EXPECT_FALSE(r.fov->valid);
        // Compared exactly, as these are the caller's own numbers and no calculation may have
        // touched them.
        EXPECT_EQ(r.fov->ihFov, 11);
        EXPECT_EQ(r.fov->ivFov, 22);
        EXPECT_FALSE(r.info->fovValid);
        EXPECT_EQ(r.info->IHFoV, 44);
        EXPECT_EQ(r.info->IVFoV, 55);
    }
}

// Each controller keeps to its own connection and state: a Sirrak and a HalvikSeries controller
// fill their records on two threads at once, and each gets its own camera's answers.
TEST_F(SirrakOperations, ReduceObjectsOfTwoControllersOnTwoThreads) {
    SSirrakCamera sirrak(NumberedCases());
    SHalvikCamera halvik(Halvik());
    ASSERT_TRUE(sirrak.Connect());
    ASSERT_TRUE(halvik.Connect());
    // One for each thread, so the threads share no result to write to.
    struct SResult {
        bool answered = true;
        double ifov = 0;
        double maxTemp = 0;
        tyx::CString camera;
    };
    // Takes the common interface, so both controllers go through the same calls.
    auto fill = [](IController& controller, SResult& result) {
        // Repeated so that the two threads have a chance to overlap; a single fill might be over
        // before the other thread has started.
        for (int round = 0; round < 20; ++round) {
            // New records in each round, so nothing carries over from the last.
            SReduced r;
            // One failed round keeps the result false for good, and the controller is not called
            // again after it. The remaining fields then show the start values of SReduced, such as
            // 33 for the field of view.
            result.answered =
                result.answered && controller.GetReduceObjects(r.objects) && r.fov->autoFovValid;
            result.ifov = r.fov->autoIhFov;
            result.maxTemp = r.info->presetInfo[0].maxTemp;
            result.camera = r.info->camera;
        }
    };
    // Declared outside the threads, which write to them by reference, so they must live until both
    // joins are done.
    SResult fromSirrak, fromHalvik;
    std::thread first([&] { fill(sirrak.controller, fromSirrak); });
    std::thread second([&] { fill(halvik.controller, fromHalvik); });
    // Both joins come before the results are read: they end the writing and make what the threads
    // wrote visible here.
    first.join();
    second.join();
    EXPECT_TRUE(fromSirrak.answered);
    EXPECT_TRUE(fromHalvik.answered);
    // Both trees give a detector as wide as the image, 25 um pixels and an 18 mm lens.
    EXPECT_NEAR(fromSirrak.ifov, TreeIfov(), 1e-9);
    // Both cameras give the same angle, so this alone could not reveal mixed-up answers; the
    // camera names below can.
    EXPECT_NEAR(fromHalvik.ifov, TreeIfov(), 1e-9);
    EXPECT_DOUBLE_EQ(fromSirrak.maxTemp, 923.15);
    EXPECT_STREQ(fromSirrak.camera.c_str(), "SK6 fixed");
    EXPECT_STREQ(fromHalvik.camera.c_str(), "H610");
}

} // namespace sirrak_operations
} // namespace

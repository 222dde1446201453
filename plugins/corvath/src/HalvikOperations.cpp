// The HalvikSeries controller's operations on the camera itself: focus, macro mode, the dual
// field-of-view lens, the keypad, the noise filter, the overlay graphics, the shutter correction
// and the field of view. Every answer is read from the camera at the time of the call; only the
// lens's last known state is kept.
#include "CameraOperations.h"
#include "HalvikSeriesController.h"

#include "restree/ResTree.h"

namespace tyx::cam {

namespace {

constexpr const char kHalvikFocusSpeed[] = ".system.focus.speed";
constexpr const char kFocusPosition[] = ".system.focus.position";
constexpr const char kHalvikNoiseFilter[] = ".image.flow.digitalFilter.globEnabled";
constexpr const char kHalvikHideGraphics[] = ".gui.system.hideGraphics";
constexpr const char kHalvikAutoCorrection[] = ".tcomp.services.autoNuc.active";
// The lens's focal length (the path without a leading dot, as the camera lists it).
constexpr const char kHalvikFocalLength[] = "image.flow.lens.focLen";

// Focus speeds: negative towards near, positive towards far.
constexpr int kHalvikFastSpeed = 50;
constexpr int kStepSpeed = 20;
// FocusPlus and FocusMinus use this speed on codes 20 and 22, a tenth of the step the other models
// get.
constexpr int kSlowStepSpeed = 2;

// A flag write answering the resource call's code.
int WriteFlag(resSResTree* tree, const char* path, bool value) {
    // Tree() is null while no device is held, so the setters built on this answer reserrFailed
    // then without calling into the resource library.
    return tree ? resSetBool(tree, path, value, true) : reserrFailed;
}

} // namespace

// ---- focus ----

bool CHalvikSeriesController::GetFocusNearFarSupported(bool& supported) {
    // The flag comes from the model's table row: code 12 answers false, code 3 true. A camera that
    // matched no row keeps the true that Connect sets beforehand.
    supported = focus;
    return true;
}

bool CHalvikSeriesController::GetFocusPlusMinusSupported(bool& supported) {
    supported = focus;
    return true;
}

bool CHalvikSeriesController::GetCanAutoFocus(bool& can) {
    can = true;
    return true;
}

// The motor positions are always announced: they move the motor to an end.
bool CHalvikSeriesController::FocusNear() {
    // Codes 20 and 22 are sent to an end position; every other model is given a speed and runs
    // until another speed is written.
    if (!FocusByPosition())
        return SetLongResource(kHalvikFocusSpeed, -kHalvikFastSpeed, FocusNotify());
    // Near is the upper end of the position scale, although it is the negative direction of the
    // speed. The end is read on each call, and when that read fails the && skips the write, so the
    // motor is never sent to the initial 0.
    int end = 0;
    return GetLongResource(".system.focus.motor.maxPos", end) && SetLongResource(kFocusPosition, end);
}

bool CHalvikSeriesController::FocusFar() {
    if (!FocusByPosition())
        return SetLongResource(kHalvikFocusSpeed, kHalvikFastSpeed, FocusNotify());
    // The counterpart of FocusNear: far is the lower end of the position scale and the positive
    // speed. A failed read again leaves the position unwritten.
    int end = 0;
    return GetLongResource(".system.focus.motor.minPos", end) && SetLongResource(kFocusPosition, end);
}

bool CHalvikSeriesController::FocusPlus() {
    // Position-driven models also step by speed, at 2 instead of 20. They pass false outright
    // because FocusNotify() would be true for them: codes 20 and 22 are not new-Halvik rows. Only
    // a speed is written here; FocusStop is what writes 0 again.
    if (FocusByPosition())
        return SetLongResource(kHalvikFocusSpeed, kSlowStepSpeed, false);
    return SetLongResource(kHalvikFocusSpeed, kStepSpeed, FocusNotify());
}

bool CHalvikSeriesController::FocusMinus() {
    if (FocusByPosition())
        return SetLongResource(kHalvikFocusSpeed, -kSlowStepSpeed, false);
    return SetLongResource(kHalvikFocusSpeed, -kStepSpeed, FocusNotify());
}

bool CHalvikSeriesController::FocusStop() {
    // The speed node is written on position-driven models too, since their plus and minus steps
    // run through it.
    return SetLongResource(kHalvikFocusSpeed, 0, FocusNotify());
}

bool CHalvikSeriesController::AutoFocus() {
    return SetBoolResource(".system.focus.autofull", true, FocusNotify());
}

// ---- macro mode and the dual field-of-view lens ----

bool CHalvikSeriesController::GetMacroModeSupported(bool& supported) {
    // Tree() is asked anew for each of these calls, so after Disconnect the helpers receive null
    // and not the tree of the released device.
    return corvath::MacroModeSupported(Tree(), supported);
}

bool CHalvikSeriesController::GetMacroModeEnabled(bool& enabled) {
    return corvath::MacroModeEnabled(Tree(), enabled);
}

bool CHalvikSeriesController::SetMacroModeEnabled(bool enabled) {
    return corvath::SetMacroMode(Tree(), enabled);
}

bool CHalvikSeriesController::GetDualFovLensSupported(bool& supported) {
    return corvath::DualFovLensSupported(Tree(), supported);
}

bool CHalvikSeriesController::GetDualFovLensState(EFovState& state) {
    return corvath::DualFovLensState(Tree(), state);
}

bool CHalvikSeriesController::SetDualFovLensState(EFovState state) {
    // The helper works on lastLensState, the same state that Connect stores and
    // CheckDualFovChanged compares with, so a switch made here and one made at the camera are
    // judged against one record. The calibration reload is handed in as a callback because the
    // list of cases belongs to this controller.
    const corvath::EDualFovChange result = corvath::ChangeDualFovLens(
        Tree(), state, lastLensState, [this] { return ReloadCalibrations(); }, lensBound);
    if (result == corvath::EDualFovChange::timedOut)
        Log("SetDualFovLensState(%s): The lens is still busy after %lld ms.", logName.c_str(),
            static_cast<long long>(lensBound.count()));
    // A lens already in the requested position counts as success. Every other result, the timeout
    // included, answers false, but only the timeout is logged here.
    return result == corvath::EDualFovChange::changed || result == corvath::EDualFovChange::unchanged;
}

bool CHalvikSeriesController::CheckDualFovChanged() {
    return corvath::DualFovLensChanged(Tree(), lastLensState, [this] { return ReloadCalibrations(); });
}

// ---- keypad ----

#define TYX_HALVIK_DEFINE_BUTTON(name, stroke, key)                                                          \
    int CHalvikSeriesController::name() {                                                                    \
        return corvath::stroke(Tree(), corvath::EKeypadKey::key);                                            \
    }
// Each row of the list in the header becomes one method: ROW(ButtonUp, StrokeKey, up) gives
// ButtonUp(), which returns corvath::StrokeKey(Tree(), corvath::EKeypadKey::up). The header
// declares the methods from the same list, so a new button needs only a new row there.
TYX_HALVIK_KEYPAD_BUTTONS(TYX_HALVIK_DEFINE_BUTTON)
#undef TYX_HALVIK_DEFINE_BUTTON

// ---- noise filter and overlay graphics ----

// An unreadable filter reads as off.
ICorvathController::ENoiseReduction CHalvikSeriesController::getNoiseReduction() {
    bool on = false;
    GetBoolResource(kHalvikNoiseFilter, on);
    return on ? noiseReductionOn : noiseReductionOff;
}

int CHalvikSeriesController::setNoiseReduction(ENoiseReduction value) {
    // The camera holds a single on/off flag, so any value other than noiseReductionOff switches
    // the filter on, and getNoiseReduction later reports it as noiseReductionOn.
    return WriteFlag(Tree(), kHalvikNoiseFilter, value != noiseReductionOff);
}

bool CHalvikSeriesController::GetNoiseReductionSupported(bool& supported) {
    supported = true;
    return true;
}

bool CHalvikSeriesController::GetSupportedNoiseReductions(tyx::TArray<ENoiseReduction>& values) {
    values.clear();
    values.push_back(noiseReductionOff);
    values.push_back(noiseReductionOn);
    return true;
}

bool CHalvikSeriesController::GetNoiseReduction(ENoiseReduction& value) {
    value = getNoiseReduction();
    return true;
}

bool CHalvikSeriesController::SetNoiseReduction(ENoiseReduction value) {
    // The resource code is dropped here; a caller that needs to know whether the write succeeded
    // uses setNoiseReduction itself.
    setNoiseReduction(value);
    return true;
}

// The switch exists on the streaming transports for the older models only.
bool CHalvikSeriesController::getShowGraphicsSupported() const {
    // This range includes code 21, which HasVisualModelCode() leaves out, so the two tests are not
    // interchangeable. What remains supported over RTSP or USB is codes 1 to 5, 12 to 14 and the
    // unidentified code 0.
    const bool visualCode = modelCode >= 19 && modelCode <= 22;
    return (rtsp || usb) && !pextal && !newPextal && !newHalvik && !nurvo && !visualCode;
}

// Shown when the switch cannot be read.
bool CHalvikSeriesController::getShowGraphics() {
    // Only the transport is tested, not the model, so a model without the switch still gets an
    // answer from the node.
    if (!rtsp && !usb)
        return false;
    bool hidden = false;
    GetBoolResource(kHalvikHideGraphics, hidden);
    return !hidden;
}

int CHalvikSeriesController::setShowGraphics(bool shown) {
    // The node says "hide" while the interface says "shown", so the value is inverted here and
    // again in getShowGraphics; both must change together.
    return WriteFlag(Tree(), kHalvikHideGraphics, !shown);
}

bool CHalvikSeriesController::GetShowGraphicsSupported(bool& supported) {
    supported = getShowGraphicsSupported();
    return true;
}

bool CHalvikSeriesController::GetShowGraphics(bool& shown) {
    shown = getShowGraphics();
    return true;
}

bool CHalvikSeriesController::SetShowGraphics(bool shown) {
    setShowGraphics(shown);
    return true;
}

// ---- digital lines: none ----

bool CHalvikSeriesController::GetNumInputs(int& count) {
    // Having no lines is a successful answer of 0, whereas the calls that address a single line
    // answer false for every index.
    count = 0;
    return true;
}
bool CHalvikSeriesController::GetNumOutputs(int& count) {
    count = 0;
    return true;
}
bool CHalvikSeriesController::GetSupportedInputActions(int, tyx::TArray<EInputAction>& values) {
    // Clearing matters because the caller may pass a list that still holds entries from an earlier
    // query.
    values.clear();
    return true;
}
bool CHalvikSeriesController::GetSupportedOutputSelections(int, tyx::TArray<EOutputSelection>& values) {
    values.clear();
    return true;
}
bool CHalvikSeriesController::SetInputAction(int, EInputAction) {
    return false;
}
bool CHalvikSeriesController::SetOutputSelection(int, EOutputSelection) {
    return false;
}
bool CHalvikSeriesController::GetInputAction(int, EInputAction&) {
    // The reference argument is left as the caller passed it, so it must not be used after a
    // false.
    return false;
}
bool CHalvikSeriesController::GetOutputSelection(int, EOutputSelection&) {
    return false;
}

// ---- correction ----

bool CHalvikSeriesController::GetCanDoCorrectionUpdate(bool& can) {
    // These three answers are constants that consult neither the model nor the connection.
    can = true;
    return true;
}
bool CHalvikSeriesController::GetCanDoInternalCorrectionUpdate(bool& can) {
    can = true;
    return true;
}
bool CHalvikSeriesController::GetCanDoAutomaticCorrectionUpdate(bool& can) {
    can = true;
    return true;
}

bool CHalvikSeriesController::UpdateCorrection(bool internal) {
    return internal && corvath::ShutterCorrection(Tree());
}

bool CHalvikSeriesController::GetAutomaticCorrectionUpdateEnabled(bool& enabled) {
    // Unlike the noise filter and graphics getters, this passes on the result of the read, so a
    // caller can tell an unreadable node from a correction that is off.
    return GetBoolResource(kHalvikAutoCorrection, enabled);
}

bool CHalvikSeriesController::SetAutomaticCorrectionUpdateEnabled(bool enabled) {
    return SetBoolResource(kHalvikAutoCorrection, enabled);
}

// ---- field of view ----

bool CHalvikSeriesController::GetFocalLen(double& value) {
    value = 0;
    return GetDoubleResource(kHalvikFocalLength, value);
}
bool CHalvikSeriesController::GetDetectorWidth(int& value) {
    return GetLongResource(corvath::kDetectorWidthNode, value);
}
bool CHalvikSeriesController::GetDetectorHeight(int& value) {
    return GetLongResource(corvath::kDetectorHeightNode, value);
}
bool CHalvikSeriesController::GetDetectorPitch(double& value) {
    return GetDoubleResource(corvath::kDetectorPitchNode, value);
}
bool CHalvikSeriesController::GetIRresWidth(int& value) {
    // The size is read from the tree on each call, whereas irWidth and irHeight are settled once
    // in Connect from the model table or the geometry nodes; the two sources need not agree.
    return GetLongResource(corvath::kGrabbedWidthNode, value);
}
bool CHalvikSeriesController::GetIRresHeight(int& value) {
    return GetLongResource(corvath::kGrabbedHeightNode, value);
}

bool CHalvikSeriesController::GetCanCalculateIFOV(bool& can) {
    can = true;
    return true;
}

bool CHalvikSeriesController::CalculateIFOV(double& horizontal, double& vertical) {
    // This uses the same focal length node as GetFocalLen, so both follow the lens that the camera
    // currently reports.
    return corvath::CalculateIfov(Tree(), kHalvikFocalLength, horizontal, vertical);
}

} // namespace tyx::cam

// The Sirrak controller's operations on the camera itself: focus and autofocus, the shutter
// correction, the lens figures and the field of view, the noise filter, the overlay graphics,
// macro mode, the VBQ alignment distance and the dual field-of-view lens. Every answer is read
// from the camera at the time of the call; only the lens's last known state is kept.
#include "CameraOperations.h"
#include "SirrakController.h"

namespace tyx::cam {

namespace {

constexpr const char kSirrakFocusSpeed[] = ".system.focus.speed";
constexpr const char kSirrakNoiseFilter[] = ".image.flow.digitalFilter.globEnabled";
constexpr const char kSirrakHideGraphics[] = ".gui.system.hideGraphics";
constexpr const char kSirrakAutoCorrection[] = ".tcomp.services.autoNuc.active";
constexpr const char kUserDistance[] = ".image.fusion.userDistance";
// The lens's focal length (the path without a leading dot, as the camera lists it).
constexpr const char kSirrakFocalLength[] = "image.flow.lens.focLen";

// Focus speeds: negative towards near, positive towards far.
constexpr int kSirrakFastSpeed = 50;
constexpr int kSlowSpeed = 2;

} // namespace

// ---- focus ----

// The speeds go without change notification: the motor follows each write at once, and the
// camera need not tell its other clients about every step.
bool CSirrakController::FocusNear() {
    return SetLongResource(kSirrakFocusSpeed, -kSirrakFastSpeed, false);
}
bool CSirrakController::FocusFar() {
    return SetLongResource(kSirrakFocusSpeed, kSirrakFastSpeed, false);
}
bool CSirrakController::FocusPlus() {
    return SetLongResource(kSirrakFocusSpeed, kSlowSpeed, false);
}
bool CSirrakController::FocusMinus() {
    return SetLongResource(kSirrakFocusSpeed, -kSlowSpeed, false);
}
bool CSirrakController::FocusStop() {
    return SetLongResource(kSirrakFocusSpeed, 0, false);
}

bool CSirrakController::AutoFocus() {
    return SetBoolResource(".system.focus.autofull", true);
}

bool CSirrakController::GetFocusNearFarSupported(bool& supported) {
    supported = false;
    return true;
}

bool CSirrakController::GetFocusPlusMinusSupported(bool& supported) {
    supported = !IsAlignedFusionModel();
    return true;
}

bool CSirrakController::GetCanAutoFocus(bool& can) {
    can = !IsAlignedFusionModel();
    return true;
}

// ---- correction ----

bool CSirrakController::GetCanDoCorrectionUpdate(bool& can) {
    can = true;
    return true;
}
bool CSirrakController::GetCanDoInternalCorrectionUpdate(bool& can) {
    can = true;
    return true;
}
bool CSirrakController::GetCanDoAutomaticCorrectionUpdate(bool& can) {
    can = true;
    return true;
}

bool CSirrakController::UpdateCorrection(bool internal) {
    return internal && corvath::ShutterCorrection(Tree());
}

bool CSirrakController::GetAutomaticCorrectionUpdateEnabled(bool& enabled) {
    return GetBoolResource(kSirrakAutoCorrection, enabled);
}

bool CSirrakController::SetAutomaticCorrectionUpdateEnabled(bool enabled) {
    return SetBoolResource(kSirrakAutoCorrection, enabled);
}

// ---- lens figures and field of view ----

bool CSirrakController::GetFocalLen(double& value) {
    value = 0;
    return GetDoubleResource(kSirrakFocalLength, value);
}
bool CSirrakController::GetDetectorWidth(int& value) {
    return GetLongResource(corvath::kDetectorWidthNode, value);
}
bool CSirrakController::GetDetectorHeight(int& value) {
    return GetLongResource(corvath::kDetectorHeightNode, value);
}
bool CSirrakController::GetDetectorPitch(double& value) {
    return GetDoubleResource(corvath::kDetectorPitchNode, value);
}
bool CSirrakController::GetIRresWidth(int& value) {
    return GetLongResource(corvath::kGrabbedWidthNode, value);
}
bool CSirrakController::GetIRresHeight(int& value) {
    return GetLongResource(corvath::kGrabbedHeightNode, value);
}

bool CSirrakController::GetCanCalculateIFOV(bool& can) {
    can = true;
    return true;
}

bool CSirrakController::CalculateIFOV(double& horizontal, double& vertical) {
    return corvath::CalculateIfov(Tree(), kSirrakFocalLength, horizontal, vertical);
}

// ---- noise filter and overlay graphics ----

ICorvathController::ENoiseReduction CSirrakController::getNoiseReduction() {
    bool on = false;
    GetBoolResource(kSirrakNoiseFilter, on);
    return on ? noiseReductionOn : noiseReductionOff;
}

void CSirrakController::setNoiseReduction(ENoiseReduction value) {
    SetBoolResource(kSirrakNoiseFilter, value != noiseReductionOff);
}

bool CSirrakController::GetNoiseReductionSupported(bool& supported) {
    supported = true;
    return true;
}

bool CSirrakController::GetSupportedNoiseReductions(tyx::TArray<ENoiseReduction>& values) {
    values.clear();
    values.push_back(noiseReductionOff);
    values.push_back(noiseReductionOn);
    return true;
}

bool CSirrakController::GetNoiseReduction(ENoiseReduction& value) {
    value = getNoiseReduction();
    return true;
}

bool CSirrakController::SetNoiseReduction(ENoiseReduction value) {
    setNoiseReduction(value);
    return true;
}

// Only the RTSP stream carries the camera's overlay; on any other transport it is not shown.
bool CSirrakController::getShowGraphics() {
    if (!device || !device->interfaceName.Equals("VURKRTSP"))
        return false;
    bool hidden = false;
    GetBoolResource(kSirrakHideGraphics, hidden);
    return !hidden;
}

void CSirrakController::setShowGraphics(bool shown) {
    SetBoolResource(kSirrakHideGraphics, !shown);
}

bool CSirrakController::GetShowGraphicsSupported(bool& supported) {
    supported = getShowGraphicsSupported();
    return true;
}

bool CSirrakController::GetShowGraphics(bool& shown) {
    shown = getShowGraphics();
    return true;
}

bool CSirrakController::SetShowGraphics(bool shown) {
    setShowGraphics(shown);
    return true;
}

// ---- digital lines: none ----

bool CSirrakController::GetNumInputs(int& count) {
    count = 0;
    return true;
}
bool CSirrakController::GetNumOutputs(int& count) {
    count = 0;
    return true;
}
bool CSirrakController::GetSupportedInputActions(int, tyx::TArray<EInputAction>& values) {
    values.clear();
    return true;
}
bool CSirrakController::GetSupportedOutputSelections(int, tyx::TArray<EOutputSelection>& values) {
    values.clear();
    return true;
}
bool CSirrakController::SetInputAction(int, EInputAction) {
    return false;
}
bool CSirrakController::SetOutputSelection(int, EOutputSelection) {
    return false;
}
bool CSirrakController::GetInputAction(int, EInputAction&) {
    return false;
}
bool CSirrakController::GetOutputSelection(int, EOutputSelection&) {
    return false;
}

// ---- macro mode and the VBQ alignment ----

bool CSirrakController::GetMacroModeSupported(bool& supported) {
    return corvath::MacroModeSupported(Tree(), supported);
}

bool CSirrakController::GetMacroModeEnabled(bool& enabled) {
    return corvath::MacroModeEnabled(Tree(), enabled);
}

bool CSirrakController::SetMacroModeEnabled(bool enabled) {
    return corvath::SetMacroMode(Tree(), enabled);
}

bool CSirrakController::GetVbqAlignmentSupported(bool& supported) {
    supported = IsAlignedFusionModel();
    return true;
}

bool CSirrakController::GetVbqAlignment(double& distance) {
    return GetDoubleResource(kUserDistance, distance);
}

bool CSirrakController::SetVbqAlignment(double distance) {
    return SetDoubleResource(kUserDistance, distance);
}

// ---- dual field-of-view lens ----

bool CSirrakController::SetDualFovLensState(EFovState state) {
    const corvath::EDualFovChange result = corvath::ChangeDualFovLens(
        Tree(), state, lastFovState, [this] { return ReloadCalibrations(); }, lensBound);
    return result == corvath::EDualFovChange::changed || result == corvath::EDualFovChange::unchanged;
}

bool CSirrakController::CheckDualFovChanged() {
    return corvath::DualFovLensChanged(Tree(), lastFovState, [this] { return ReloadCalibrations(); });
}

} // namespace tyx::cam

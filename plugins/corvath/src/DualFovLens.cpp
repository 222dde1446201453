// The dual field-of-view lens and the macro focus mode of the Corvath controllers.
#include "DualFovLens.h"

#include "ResourceAccess.h"

#include "tyx/Thread.h"

namespace tyx::cam::corvath {

namespace {

constexpr const char kLensType[] = ".image.zoomOptical.type";
constexpr const char kLensState[] = ".image.zoomOptical.dual.currentState";
constexpr const char kChangeFov[] = ".image.zoomOptical.dual.changeFov";
constexpr const char kLensBusy[] = ".image.zoomOptical.busy";
constexpr const char kFocusMode[] = ".system.focus.mode";
constexpr const char kMacro[] = "macro";
constexpr const char kNormal[] = "normal";

// Polls until the lens reports it no longer moves: true then, false on a failed read or when the
// bound has passed with the lens still busy (timedOut tells which).
bool WaitWhileBusy(resSResTree* tree, std::chrono::milliseconds bound, bool& timedOut) {
    timedOut = false;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        tyx::CThread::Sleep(kDualFovLensPollMs);
        bool busy = false;
        if (!GetBoolResource(tree, kLensBusy, busy))
            return false;
        if (!busy)
            return true;
        if (std::chrono::steady_clock::now() - start >= bound) {
            timedOut = true;
            return false;
        }
    }
}

} // namespace

bool DualFovLensSupported(resSResTree* tree, bool& supported) {
    if (!VerifyResource(tree, kLensType)) {
        supported = false;
        return true;
    }
    tyx::CString type;
    if (!GetStringResource(tree, kLensType, type))
        return false;
    supported = type.EqualsNoCase("DUAL");
    return true;
}

bool DualFovLensState(resSResTree* tree, EFovState& state) {
    tyx::CString text;
    if (!GetStringResource(tree, kLensState, text))
        return false;
    for (const EFovState candidate : {ICorvathController::fovWide, ICorvathController::fovTele})
        if (text.EqualsNoCase(ICorvathController::CameraText(candidate))) {
            state = candidate;
            return true;
        }
    return false;
}

EDualFovChange ChangeDualFovLens(resSResTree* tree, EFovState wanted, tyx::nullable<EFovState>& last,
                                 const std::function<bool()>& reloadCases, std::chrono::milliseconds bound,
                                 bool notify) {
    EFovState current = ICorvathController::fovWide;
    if (!DualFovLensState(tree, current))
        return EDualFovChange::failed;
    if (current == wanted)
        return EDualFovChange::unchanged;
    if (!SetBoolResource(tree, kChangeFov, true, notify))
        return EDualFovChange::failed;
    bool timedOut = false;
    if (!WaitWhileBusy(tree, bound, timedOut))
        return timedOut ? EDualFovChange::timedOut : EDualFovChange::failed;
    if (!reloadCases())
        return EDualFovChange::failed;
    last = wanted;
    return EDualFovChange::changed;
}

bool DualFovLensChanged(resSResTree* tree, tyx::nullable<EFovState>& last,
                        const std::function<bool()>& reloadCases) {
    if (!last.has_value())
        return false;
    EFovState current = ICorvathController::fovWide;
    if (!DualFovLensState(tree, current) || current == last.value())
        return false;
    last = current;
    reloadCases();
    return true;
}

bool MacroModeSupported(resSResTree* tree, bool& supported) {
    tyx::TArray<tyx::CString> values;
    if (!GetStringResourceAllowedValues(tree, kFocusMode, values))
        return false;
    supported = false;
    for (const tyx::CString& value : values)
        if (value.Equals(kMacro))
            supported = true;
    return true;
}

bool MacroModeEnabled(resSResTree* tree, bool& enabled) {
    tyx::CString mode;
    if (!GetStringResource(tree, kFocusMode, mode))
        return false;
    enabled = mode.Equals(kMacro);
    return true;
}

bool SetMacroMode(resSResTree* tree, bool on, bool notify) {
    return SetStringResource(tree, kFocusMode, on ? kMacro : kNormal, notify);
}

} // namespace tyx::cam::corvath

#pragma once
// The dual field-of-view lens and the macro focus mode of the handheld and fixed-mount Corvath
// cameras, over the camera's resource tree, for the HalvikSeries and Sirrak controllers. The
// controllers differ only in how they reload their calibration cases after a lens change (the
// cases follow the field of view) and in the change-notification flags of their writes, which
// they pass in.
//
// A lens change blocks its caller: the lens is asked to switch, then polled every 100 ms until it
// no longer reports busy. A lens that reports busy for ever would hold the caller (the UI thread
// among them) for ever, so the wait is bounded; past the bound the change is given up and the
// last known state stays as it was.
#include "tyx/Array.h"
#include "tyx/cam/corvath/ICorvathController.h"

#include <chrono>
#include <cstdint>
#include <functional>

struct resSResTree;

namespace tyx::cam::corvath {

using EFovState = ICorvathController::EFovState;

// How long a lens change is waited for, and how often the lens is asked whether it still moves.
inline constexpr std::chrono::milliseconds kDualFovLensBound{10000};
inline constexpr std::uint32_t kDualFovLensPollMs = 100;

// ".image.zoomOptical.type" is "DUAL" (letter case aside); a camera without the node has a single
// lens (true, with false). False when the node exists but cannot be read.
bool DualFovLensSupported(resSResTree* tree, bool& supported);
// ".image.zoomOptical.dual.currentState": "WIDE" or "TELE", letter case aside; false for any other
// text or an unreadable node.
bool DualFovLensState(resSResTree* tree, EFovState& state);

enum class EDualFovChange {
    unchanged, // the lens already stood at the state: nothing written, nothing reloaded
    changed,   // switched, the cases reloaded, the last state stored
    failed,    // a read or the change request failed, or the reload did
    timedOut,  // the lens still reported busy at the bound
};

// Switches the lens to wanted: the change request (with the change-notification flag notify),
// the wait, the reload, then last := wanted. Every outcome but changed leaves last as it was.
EDualFovChange ChangeDualFovLens(resSResTree* tree, EFovState wanted, tyx::nullable<EFovState>& last,
                                 const std::function<bool()>& reloadCases,
                                 std::chrono::milliseconds bound = kDualFovLensBound, bool notify = true);

// Whether the lens was switched at the camera since the last known state: true once per switch,
// after storing the new state and reloading the cases (whose result is not looked at). False
// without a last state (no dual lens at connection) and when the state cannot be read.
bool DualFovLensChanged(resSResTree* tree, tyx::nullable<EFovState>& last,
                        const std::function<bool()>& reloadCases);

// Macro focus: offered when "macro" is one of the allowed texts of ".system.focus.mode" (exact
// comparison; false when the allowed texts cannot be had), on when the node reads exactly
// "macro". Switching writes "macro" or "normal" (with the change-notification flag notify) and
// answers the write's success.
bool MacroModeSupported(resSResTree* tree, bool& supported);
bool MacroModeEnabled(resSResTree* tree, bool& enabled);
bool SetMacroMode(resSResTree* tree, bool on, bool notify = true);

} // namespace tyx::cam::corvath

// The controller's timing choices: the offered frame and superframe rates, rates set by index or
// value, the sequencing modes, subframe flags, dwell counts and the active and video presets.
//
// Every change keeps the camera physically possible: a frame or superframe width is never left
// below the minimum that the current window, integration widths and readout need, under the rule
// the operation names (EWidthRule). An operation that fails part-way keeps the writes it made and
// raises nothing; value-changed names come from one list per operation, raised after the last step.
#include "KDWController.h"
#include "KDWSequencing.h"
#include "KDWValueNames.h"

#include "kdw/kdwIdentity.h"
#include "kdw/kdwSDK.h"

#include <cmath>
#include <cstdlib>

namespace tyx::cam {

namespace {

using kdw::EWhen;
using kdw::kCameraPresetSequencing;
using kdw::kCameraSinglePreset;
using kdw::kCameraSuperframing;
using kdw::kFrameTimingNames;
using kdw::kSuperframeTimingNames;
using kdw::Raise;
using kdw::SChange;
using kdw::Succeeded;

// The frame sync mode on which integration starts the frame.
constexpr unsigned char kSyncIntegration = 0;

// Rates closer than this are one rate to the user.
constexpr double kSameRate = 0.01;
// The series of offered rates stop above this rate; the fixed slow rates follow.
constexpr double kSeriesFloor = 7.5;
// The series loops stop strictly above 7.5, so 7.5 (60 halved three times) is listed from here and
// not twice. These rates are tested against the maximum before snapping, unlike the series values.
constexpr double kSlowRates[] = {7.5, 3.0, 1.0};

// In these tables EWhen pairs each name with the two flags passed last to Raise: raised (a width
// had to be lengthened) and changed (the value differs from before). Operations that pass false
// for both, such as SetFrameRate, therefore need names marked always.
constexpr SChange kFrameRateNames[] = {{"FrameRateIndex", EWhen::always}, {"FrameRate", EWhen::always}};
constexpr SChange kSuperframeRateNames[] = {{"SuperframeRateIndex", EWhen::always},
                                            {"SuperframeRate", EWhen::always}};
constexpr SChange kSequencingModeNames[] = {{"SequencingMode", EWhen::always}};
constexpr SChange kVideoPresetNames[] = {{"VideoPreset", EWhen::changed}};
constexpr SChange kSubframesPresetNames[] = {{"SubframeEnabled", EWhen::changed}};
// Switching subframes changes the minimum superframe width, and with it the maximum rate and the
// offered list. The index can move because the list moved or because the width was raised, while
// the rate itself moves only with the width.
constexpr SChange kSubframesNames[] = {{"MaxSuperframeRate", EWhen::changed},
                                       {"SuperframeRates", EWhen::changed},
                                       {"SuperframeRateIndex", EWhen::changedOrRaised},
                                       {"SuperframeRate", EWhen::raised}};
constexpr SChange kSubframePresetNames[] = {{"SubframeEnabled", EWhen::always}};
constexpr SChange kDwellCountNames[] = {{"DwellCount", EWhen::changed}};
constexpr SChange kActivePresetNames[] = {{"ActivePreset", EWhen::always}};

// Translates the interface's mode into the camera's code. A value outside the three modes falls
// out of the switch and returns false with camera untouched, so SetSequencingMode stops before it
// writes to the camera.
bool MapToCamera(IController::ESequencingMode mode, unsigned char& camera) {
    switch (mode) {
    case IController::seqSinglePreset:
        camera = kCameraSinglePreset;
        return true;
    case IController::seqSuperframing:
        camera = kCameraSuperframing;
        return true;
    case IController::seqPresetSequencing:
        camera = kCameraPresetSequencing;
        return true;
    }
    return false;
}

} // namespace

// ---- Minimum widths -----------------------------------------------------------------------------

bool CKDWController::ReadWidthRule(EWidthRule rule, bool& flag) {
    // Turns the rule chosen by the operation into the single flag that MinimumWidth hands to the
    // SDK. The paired cases share one camera read and differ only in whether mReduceNoise can also
    // set the flag. On a failed read flag keeps its old value, so callers must test the result
    // first.
    switch (rule) {
    case EWidthRule::itrOrNoiseReduction:
    case EWidthRule::itr: {
        bool need = false;
        if (!Succeeded(kdwNeedITREx(mSdk, &need)))
            return false;
        flag = need || (rule == EWidthRule::itrOrNoiseReduction && mReduceNoise);
        return true;
    }
    case EWidthRule::integrationSyncOrNoiseReduction:
    case EWidthRule::integrationSync: {
        unsigned char sync = 0;
        if (!Succeeded(kdwGetFrameSyncMode(mSdk, &sync)))
            return false;
        flag =
            sync == kSyncIntegration || (rule == EWidthRule::integrationSyncOrNoiseReduction && mReduceNoise);
        return true;
    }
    case EWidthRule::noiseReduction:
        flag = mReduceNoise;
        return true;
    case EWidthRule::always:
        flag = true;
        return true;
    }
    return false;
}

// Computes either of two minimums, in clocks. With subframes null, integration points to one width
// and the result is a frame width; otherwise both pointers must lead to kPresets entries and the
// result is a superframe width. Passing a single width together with subframes would read past its
// end.
bool CKDWController::MinimumWidth(bool flag, SWindowSize window, const unsigned int* integration,
                                  const bool* subframes, unsigned int& width) {
    if (!subframes)
        return Succeeded(
            kdwCalcMinFrameWidthEx(mSdk, &width, window.width, window.height, *integration, flag));
    // The SDK takes writable arrays; it is given copies.
    unsigned int widths[kPresets];
    bool enabled[kPresets];
    for (int p = 0; p < kPresets; ++p) {
        widths[p] = integration[p];
        enabled[p] = subframes[p];
    }
    return Succeeded(
        kdwCalcMinSuperframeWidth(mSdk, &width, window.width, window.height, widths, enabled, flag));
}

// The SDK call also delivers the window's position, which is dropped because the minimum widths
// depend here on width and height alone.
bool CKDWController::ReadPresetWindow(std::uint8_t preset, SWindowSize& window) {
    unsigned short x = 0, y = 0;
    return Succeeded(kdwGetWindow(mSdk, preset, &x, &y, &window.width, &window.height));
}

// Stops at the first preset that cannot be read, so after false the array may be partly filled and
// must not be used.
bool CKDWController::ReadIntegrationWidths(unsigned int (&widths)[kPresets]) {
    for (int p = 0; p < kPresets; ++p)
        if (!Succeeded(kdwGetIntegrationWidth(mSdk, static_cast<unsigned char>(p), &widths[p])))
            return false;
    return true;
}

// The SDK call takes four separate pointers, which ties this code to kPresets being 4. The other
// calls that pass subframe flags or dwell counts one by one rest on the same number.
bool CKDWController::ReadSubframes(bool (&enabled)[kPresets]) {
    return Succeeded(kdwGetSubframesEnabled(mSdk, &enabled[0], &enabled[1], &enabled[2], &enabled[3]));
}

// Only ever lengthens a frame. With current 1000 and minimum 1200 it writes 1200 and sets raised;
// with current 1500 it writes nothing and still returns true. Success and raised are separate
// answers: raised tells the caller whether to announce new timing.
bool CKDWController::RaiseFrameWidth(std::uint8_t preset, unsigned int current, unsigned int minimum,
                                     bool& raised) {
    raised = false;
    if (current >= minimum)
        return true;
    if (!Succeeded(kdwSetFrameWidth(mSdk, preset, minimum)))
        return false;
    raised = true;
    return true;
}

// The superframe counterpart of RaiseFrameWidth. The camera has one superframe width for all
// presets, so no preset is passed.
bool CKDWController::RaiseSuperframeWidth(unsigned int current, unsigned int minimum, bool& raised) {
    raised = false;
    if (current >= minimum)
        return true;
    if (!Succeeded(kdwSetSuperframeWidth(mSdk, minimum)))
        return false;
    raised = true;
    return true;
}

// ---- Offered rates ------------------------------------------------------------------------------

bool CKDWController::OfferedRates(double maximum, bool strict, tyx::TArray<double>& rates) {
    // Builds the list in falling order. For a maximum of 200, and leaving snapping aside, it gives
    // 200, 120, 100, 60, 50, 30, 25, 15, 12.5, 7.5, 3, 1. On an SDK failure it returns false with
    // the list partly built.
    rates.clear();
    // A rate within kSameRate of the one listed before it is the same choice and is listed once
    // (the maximum itself just above a series value or a slow rate).
    auto append = [&rates](double rate) {
        // Comparing with the last entry alone is enough because the rates arrive in falling order,
        // so near-equal values are neighbours.
        if (rates.size() == 0 || std::fabs(rates[rates.size() - 1] - rate) > kSameRate)
            rates.Add(rate);
    };
    // With strict set, a rate equal to the maximum is not offered by this test. GetSuperframeRates
    // asks for that, while GetFrameRates accepts equality.
    auto offered = [maximum, strict](double rate) { return strict ? maximum > rate : maximum >= rate; };
    // A series value is offered when its snapped rate is; a slow rate when the rate itself is.
    auto snapped = [this, &append, &offered](double rate, bool checkSnapped) {
        // The list holds the rate as the SDK snaps it, not the nominal one, so the listed value is
        // what MatchRateIndex later converts back to clocks. A snapped rate that is not offered is
        // skipped silently and still counts as success; only a failed SDK call returns false.
        double snap = 0.0;
        if (!Succeeded(kdwSnapHertz(mSdk, rate, &snap)))
            return false;
        if (!checkSnapped || offered(snap))
            append(snap);
        return true;
    };

    // A camera that needs no clocks at all (or reports a nonsense rate) has no series to offer;
    // doubling towards an infinite maximum would never end.
    if (!std::isfinite(maximum) || !(maximum > 0.0))
        return true;
    // A maximum within 0.01 of 50 or 60 gets no entry of its own here; those two values are left
    // to the series below.
    if (std::fabs(maximum - 50.0) > kSameRate && std::fabs(maximum - 60.0) > kSameRate)
        append(maximum);
    // Starts both series at their largest doubling below the maximum. For 200 this gives a = 100
    // and b = 120. For a maximum under 50 they stay at 50 and 60, and the test on the snapped rate
    // drops the values that are too fast.
    double a = 50.0, b = 60.0;
    while (2.0 * a < maximum)
        a *= 2.0;
    while (2.0 * b < maximum)
        b *= 2.0;
    // Handles the case where the 50 series starts above the 60 series. For a maximum of 110, a is
    // 100 and b is 60, so 100 is listed first and a falls to 50. After that b leads at each step,
    // which lets the next loop list b before a and keep the falling order.
    for (; a > kSeriesFloor && a > b; a /= 2.0)
        if (!snapped(a, true))
            return false;
    // Both values are halved together. From 60 and 50 the pairs are 60/50, 30/25 and 15/12.5; the
    // next pair, 7.5/6.25, ends the loop.
    for (; a > kSeriesFloor && b > kSeriesFloor; a /= 2.0, b /= 2.0)
        if (!snapped(b, true) || !snapped(a, true))
            return false;
    for (double slow : kSlowRates) {
        if (offered(slow) && !snapped(slow, false))
            return false;
    }
    return true;
}

// Finds the offered rate that the camera's current width stands for. No match is a valid outcome:
// index is -1 and the result is true. False means that a conversion failed.
bool CKDWController::MatchRateIndex(const tyx::TArray<double>& rates, unsigned int width, int& index) {
    index = -1;
    for (int i = 0; i < static_cast<int>(rates.size()); ++i) {
        unsigned int clocks = 0;
        if (!Succeeded(kdwHertzToClocks(mSdk, rates[i], &clocks)))
            return false;
        // Compares in clocks and allows a difference of one for rounding between rates and clocks:
        // for a width of 1000, 999 and 1001 match and 1002 does not. The operands are widened to
        // signed 64 bits because an unsigned subtraction would wrap when width is the larger.
        if (std::llabs(static_cast<long long>(clocks) - static_cast<long long>(width)) < 2) {
            index = i;
            return true;
        }
    }
    return true;
}

// The shortest permitted width gives the highest rate, so the minimum width is converted to hertz
// and becomes the top of the list. The list thus depends on the preset's window and integration
// width and must be read afresh after either changes.
bool CKDWController::GetFrameRates(std::uint8_t preset, tyx::TArray<double>& rates) {
    bool flag = false;
    SWindowSize window;
    unsigned int integration = 0, minimum = 0;
    double maximum = 0.0;
    if (!ReadWidthRule(EWidthRule::itrOrNoiseReduction, flag) || !ReadPresetWindow(preset, window) ||
        !Succeeded(kdwGetIntegrationWidth(mSdk, preset, &integration)) ||
        !MinimumWidth(flag, window, &integration, nullptr, minimum) ||
        !Succeeded(kdwClocksToHertz(mSdk, minimum, &maximum)))
        return false;
    return OfferedRates(maximum, false, rates);
}

bool CKDWController::GetSuperframeRates(tyx::TArray<double>& rates) {
    double maximum = 0.0;
    if (!GetMaxSuperframeRate(maximum, true))
        return false;
    return OfferedRates(maximum, true, rates);
}

// Rebuilds the offered list on each call, so the index is valid only for the camera's present
// settings. It is -1 when the camera runs at a width that no offered rate produces.
bool CKDWController::GetFrameRateIndex(std::uint8_t preset, int& index) {
    tyx::TArray<double> rates;
    unsigned int width = 0;
    if (!GetFrameRates(preset, rates) || !Succeeded(kdwGetFrameWidth(mSdk, preset, &width)))
        return false;
    return MatchRateIndex(rates, width, index);
}

bool CKDWController::GetSuperframeRateIndex(int& index) {
    tyx::TArray<double> rates;
    unsigned int width = 0;
    if (!GetSuperframeRates(rates) || !Succeeded(kdwGetSuperframeWidth(mSdk, &width)))
        return false;
    return MatchRateIndex(rates, width, index);
}

// ---- Rates by index and by value ----------------------------------------------------------------

bool CKDWController::SetFrameRateIndex(std::uint8_t preset, int index) {
    // Since -1 is what GetFrameRateIndex gives for a rate outside the list, writing it back is
    // accepted and leaves the camera as it is. Other negative values and indexes past the end
    // fail.
    if (index == -1)
        return true;
    tyx::TArray<double> rates;
    if (!GetFrameRates(preset, rates) || index < 0 || index >= static_cast<int>(rates.size()))
        return false;
    // The rate is set first and the SDK then bounds the frame rates. This path does not compute a
    // minimum width itself, as SetFrameRate does. If the bounding call fails, the new rate has
    // already been sent and no names are raised.
    if (!Succeeded(kdwSetFrameRate(mSdk, preset, rates[index])) || !Succeeded(kdwBoundFrameRates(mSdk)))
        return false;
    Raise(*this, kFrameRateNames, preset, false, false);
    ReduceObjectsChanged(false);
    return true;
}

bool CKDWController::SetSuperframeRateIndex(int index) {
    if (index == -1)
        return true;
    tyx::TArray<double> rates;
    if (!GetSuperframeRates(rates) || index < 0 || index >= static_cast<int>(rates.size()))
        return false;
    // Goes through the bounded setter, which checks the width against the minimum again and raises
    // the names, so nothing is raised here.
    return SetSuperframeRate(rates[index], true);
}

// Works in clocks, where a higher rate means a shorter width, so a rate that is too fast is
// corrected by lengthening. If the rate converts to 1000 clocks and the minimum is 1200, 1200 is
// written and the camera runs slower than asked. With bound false the converted width is written
// as it is.
bool CKDWController::SetFrameRate(std::uint8_t preset, double rate, bool bound) {
    unsigned int clocks = 0;
    if (!Succeeded(kdwHertzToClocks(mSdk, rate, &clocks)))
        return false;
    if (bound) {
        unsigned int integration = 0, minimum = 0;
        SWindowSize window;
        bool flag = false;
        if (!Succeeded(kdwGetIntegrationWidth(mSdk, preset, &integration)) ||
            !ReadPresetWindow(preset, window) || !ReadWidthRule(EWidthRule::itrOrNoiseReduction, flag) ||
            !MinimumWidth(flag, window, &integration, nullptr, minimum))
            return false;
        if (clocks < minimum)
            clocks = minimum;
    }
    if (!Succeeded(kdwSetFrameWidth(mSdk, preset, clocks)))
        return false;
    Raise(*this, kFrameRateNames, preset, false, false);
    ReduceObjectsChanged(false);
    return true;
}

// Same scheme as SetFrameRate, but the minimum depends on the integration widths and subframe
// flags of all presets. The window is read from preset 0, as in the other superframe calculations
// here.
bool CKDWController::SetSuperframeRate(double rate, bool bound) {
    unsigned int clocks = 0;
    if (!Succeeded(kdwHertzToClocks(mSdk, rate, &clocks)))
        return false;
    if (bound) {
        unsigned int integration[kPresets] = {}, minimum = 0;
        bool enabled[kPresets] = {};
        SWindowSize window;
        bool flag = false;
        if (!ReadIntegrationWidths(integration) || !ReadSubframes(enabled) || !ReadPresetWindow(0, window) ||
            !ReadWidthRule(EWidthRule::itr, flag) ||
            !MinimumWidth(flag, window, integration, enabled, minimum))
            return false;
        if (clocks < minimum)
            clocks = minimum;
    }
    if (!Succeeded(kdwSetSuperframeWidth(mSdk, clocks)))
        return false;
    Raise(*this, kSuperframeRateNames, -1, false, false);
    ReduceObjectsChanged(false);
    return true;
}

bool CKDWController::GetFrameRate(std::uint8_t preset, double& rate) {
    return Succeeded(kdwGetFrameRate(mSdk, preset, &rate));
}

bool CKDWController::GetSuperframeRate(double& rate) {
    return Succeeded(kdwGetSuperframeRate(mSdk, &rate));
}

// ---- Rate limits --------------------------------------------------------------------------------

bool CKDWController::GetMaxFrameRate(std::uint8_t preset, double& rate, bool exact) {
    SWindowSize window;
    if (!ReadPresetWindow(preset, window))
        return false;
    // The exact limit takes the integration width and the width rule into account. The other
    // branch asks the SDK for a minimum from the window size alone, so its result does not follow
    // changes of integration.
    unsigned int minimum = 0;
    if (exact) {
        unsigned int integration = 0;
        bool flag = false;
        if (!Succeeded(kdwGetIntegrationWidth(mSdk, preset, &integration)) ||
            !ReadWidthRule(EWidthRule::itrOrNoiseReduction, flag) ||
            !MinimumWidth(flag, window, &integration, nullptr, minimum))
            return false;
    } else if (!Succeeded(kdwCalcMinFrameWidth(mSdk, &minimum, window.width, window.height))) {
        return false;
    }
    return Succeeded(kdwClocksToHertz(mSdk, minimum, &rate));
}

bool CKDWController::GetMaxSuperframeRate(double& rate, bool exact) {
    bool enabled[kPresets] = {};
    SWindowSize window;
    if (exact) {
        unsigned int integration[kPresets] = {}, minimum = 0;
        bool flag = false;
        if (!ReadIntegrationWidths(integration) || !ReadSubframes(enabled) || !ReadPresetWindow(0, window) ||
            !ReadWidthRule(EWidthRule::itr, flag) ||
            !MinimumWidth(flag, window, integration, enabled, minimum))
            return false;
        return Succeeded(kdwClocksToHertz(mSdk, minimum, &rate));
    }
    // Without the integration widths: a superframe of n subframes lasts at least n shortest
    // frames of the window, so the rate is the frame rate's n-th part.
    unsigned int minimum = 0;
    if (!ReadSubframes(enabled) || !ReadPresetWindow(0, window) ||
        !Succeeded(kdwCalcMinFrameWidth(mSdk, &minimum, window.width, window.height)))
        return false;
    // With a frame rate of 120 and three subframes on, the result is 40. With none on, the divisor
    // is 1 instead of 0 and the plain frame rate is returned.
    int subframes = 0;
    for (bool on : enabled)
        subframes += on ? 1 : 0;
    double frameRate = 0.0;
    if (!Succeeded(kdwClocksToHertz(mSdk, minimum, &frameRate)))
        return false;
    rate = frameRate / (subframes > 0 ? subframes : 1);
    return true;
}

// The longest frame width the camera accepts gives the slowest rate. The local variable keeps rate
// untouched when either call fails.
bool CKDWController::GetMinFrameRate(double& rate) {
    unsigned int longest = 0;
    double slowest = 0.0;
    if (!Succeeded(kdwGetMaxFrameWidth(mSdk, &longest)) ||
        !Succeeded(kdwClocksToHertz(mSdk, longest, &slowest)))
        return false;
    rate = slowest;
    return true;
}

// ---- Sequencing ---------------------------------------------------------------------------------

bool CKDWController::GetSequencingModes(tyx::TArray<ESequencingMode>& modes) {
    modes.clear();
    modes.Add(seqSinglePreset);
    unsigned char board = 0;
    // When the board type cannot be read, all three modes are offered and the call still succeeds,
    // so a list that contains a mode does not prove that the camera accepts it.
    if (!Succeeded(kdwGetBoardType(mSdk, &board))) {
        modes.Add(seqSuperframing);
        modes.Add(seqPresetSequencing);
        return true;
    }
    if (board == boardZandor)
        return true;
    const bool smallBoard = board == boardBrakka || board == boardMollox || board == boardZandor;
    // On boardBrakka and boardMollox superframing depends on IsLowCost and preset sequencing is
    // not offered. Boards outside the named ones get all three modes, and for them IsLowCost is
    // not asked.
    if (!smallBoard || !IsLowCost())
        modes.Add(seqSuperframing);
    if (!smallBoard)
        modes.Add(seqPresetSequencing);
    return true;
}

// A camera code outside the three known ones is reported as a failure and mode is left untouched.
bool CKDWController::GetSequencingMode(ESequencingMode& mode) {
    unsigned char camera = 0;
    if (!Succeeded(kdwGetPresetSequencingMode(mSdk, &camera)))
        return false;
    switch (camera) {
    case kCameraSinglePreset:
        mode = seqSinglePreset;
        return true;
    case kCameraPresetSequencing:
        mode = seqPresetSequencing;
        return true;
    case kCameraSuperframing:
        mode = seqSuperframing;
        return true;
    default:
        return false;
    }
}

// The answer is fixed and does not depend on the camera.
bool CKDWController::GetSequencingType(ESequencingType& type) {
    type = seqTypeAllowGaps;
    return true;
}

bool CKDWController::SetSequencingMode(ESequencingMode mode) {
    unsigned char camera = 0;
    if (!MapToCamera(mode, camera) || !Succeeded(kdwSetPresetSequencingMode(mSdk, camera)))
        return false;

    // These flags collect what the chosen branch had to adjust. The branches that do not run leave
    // theirs false, so the shared block of Raise calls at the end serves all three modes.
    bool videoChanged = false;
    bool superframeRaised = false;
    bool frameRaised[kPresets] = {};
    // With a single preset the video preset must follow the active one. It is written only when it
    // differs, so VideoPreset is announced only for a real change.
    if (mode == seqSinglePreset) {
        unsigned char active = 0, video = 0;
        if (!Succeeded(kdwGetActivePreset(mSdk, &active)) || !Succeeded(kdwGetVideoPreset(mSdk, &video)))
            return false;
        if (active != video) {
            if (!Succeeded(kdwSetVideoPreset(mSdk, active)))
                return false;
            videoChanged = true;
        }
    } else if (mode == seqPresetSequencing) {
        // All presets are checked, whatever their dwell counts, because each can take its turn in
        // the sequence. The window of preset 0 serves for all of them, while integration and frame
        // width are read for each. A failure at preset 2 leaves the widths of 0 and 1 already
        // raised.
        bool flag = false;
        SWindowSize window;
        if (!ReadWidthRule(EWidthRule::integrationSyncOrNoiseReduction, flag) || !ReadPresetWindow(0, window))
            return false;
        for (std::uint8_t p = 0; p < kPresets; ++p) {
            unsigned int integration = 0, frame = 0, minimum = 0;
            if (!Succeeded(kdwGetIntegrationWidth(mSdk, p, &integration)) ||
                !Succeeded(kdwGetFrameWidth(mSdk, p, &frame)) ||
                !MinimumWidth(flag, window, &integration, nullptr, minimum) ||
                !RaiseFrameWidth(p, frame, minimum, frameRaised[p]))
                return false;
        }
    } else {
        // Only seqSuperframing gets here, since MapToCamera has refused unknown modes. The single
        // superframe width must hold the enabled subframes, so the frame widths are left alone.
        bool flag = false;
        SWindowSize window;
        unsigned int integration[kPresets] = {}, superframe = 0, minimum = 0;
        bool enabled[kPresets] = {};
        if (!ReadWidthRule(EWidthRule::integrationSync, flag) || !ReadPresetWindow(0, window) ||
            !ReadIntegrationWidths(integration) || !Succeeded(kdwGetSuperframeWidth(mSdk, &superframe)) ||
            !ReadSubframes(enabled) || !MinimumWidth(flag, window, integration, enabled, minimum) ||
            !RaiseSuperframeWidth(superframe, minimum, superframeRaised))
            return false;
    }

    Raise(*this, kSequencingModeNames, -1, superframeRaised, false);
    Raise(*this, kSuperframeTimingNames, -1, superframeRaised, false);
    for (int p = 0; p < kPresets; ++p)
        Raise(*this, kFrameTimingNames, p, frameRaised[p], false);
    Raise(*this, kVideoPresetNames, -1, false, videoChanged);
    ReduceObjectsChanged(false);
    // GetAvailablePresets derives its answer from the sequencing mode and then from the subframe
    // flags, dwell counts or active preset. The setters of those values end with this call for
    // that reason, and a new one must do the same.
    AvailablePresetsChanged();
    return true;
}

bool CKDWController::GetAvailablePresets(bool* available, int count) {
    if (!available || count < kPresets)
        return false;
    // Clears the whole array first, so entries beyond the camera's presets read as unavailable and
    // the single-preset case needs to set just one.
    for (int i = 0; i < count; ++i)
        available[i] = false;
    unsigned char camera = 0;
    if (!Succeeded(kdwGetPresetSequencingMode(mSdk, &camera)))
        return false;
    switch (camera) {
    case kCameraSuperframing:
        return Succeeded(
            kdwGetSubframesEnabled(mSdk, &available[0], &available[1], &available[2], &available[3]));
    case kCameraPresetSequencing: {
        unsigned int dwell[kPresets] = {};
        if (!Succeeded(kdwGetDwellCounts(mSdk, &dwell[0], &dwell[1], &dwell[2], &dwell[3])))
            return false;
        // A dwell count of 0 means that the sequence spends no frames on the preset: counts of 1,
        // 0, 5, 0 make presets 0 and 2 available.
        for (int p = 0; p < kPresets; ++p)
            available[p] = dwell[p] != 0;
        return true;
    }
    case kCameraSinglePreset: {
        unsigned char active = 0;
        // An active preset the caller's array cannot hold is reported as a failure, never written.
        if (!Succeeded(kdwGetActivePreset(mSdk, &active)) || active >= count)
            return false;
        available[active] = true;
        return true;
    }
    default:
        return false;
    }
}

bool CKDWController::GetNumberOfPresets(std::uint8_t& count) {
    return Succeeded(kdwGetNumPresets(mSdk, &count));
}

// ---- Subframes and dwell counts -----------------------------------------------------------------

bool CKDWController::SetSubframesEnabled(const bool* enabled, int count) {
    if (!enabled || count < kPresets)
        return false;
    // The minimum is computed from the requested flags, not the camera's, and the superframe is
    // lengthened before the flags are written. In the opposite order the camera would for a moment
    // have more subframes enabled than its superframe can hold.
    bool flag = false;
    SWindowSize window;
    unsigned int superframe = 0, integration[kPresets] = {}, minimum = 0;
    bool raised = false;
    if (!ReadWidthRule(EWidthRule::integrationSync, flag) ||
        !Succeeded(kdwGetSuperframeWidth(mSdk, &superframe)) || !ReadPresetWindow(0, window) ||
        !ReadIntegrationWidths(integration) || !MinimumWidth(flag, window, integration, enabled, minimum) ||
        !RaiseSuperframeWidth(superframe, minimum, raised))
        return false;
    // The old flags must be read before the write, since they are the only basis for telling which
    // presets changed.
    bool current[kPresets] = {};
    if (!ReadSubframes(current) ||
        !Succeeded(kdwSetSubframesEnabled(mSdk, enabled[0], enabled[1], enabled[2], enabled[3])))
        return false;
    bool anyChanged = false;
    for (int p = 0; p < kPresets; ++p) {
        const bool changed = current[p] != enabled[p];
        anyChanged = anyChanged || changed;
        Raise(*this, kSubframesPresetNames, p, raised, changed);
    }
    Raise(*this, kSubframesNames, -1, raised, anyChanged);
    // Setting the flags the camera already has, with a superframe that is long enough, raises no
    // change calls. A raised width counts as a change even when the flags are equal.
    if (anyChanged || raised) {
        ReduceObjectsChanged(false);
        AvailablePresetsChanged();
    }
    return true;
}

bool CKDWController::SetSubframeEnabled(std::uint8_t preset, bool enabled) {
    // The check is needed here because preset indexes the local flags array. The methods that only
    // pass preset on leave its range to the SDK.
    if (preset >= kPresets)
        return false;
    bool flag = false;
    SWindowSize window;
    unsigned int superframe = 0, integration[kPresets] = {}, minimum = 0;
    bool flags[kPresets] = {};
    bool raised = false;
    if (!ReadWidthRule(EWidthRule::integrationSync, flag) ||
        !Succeeded(kdwGetSuperframeWidth(mSdk, &superframe)) || !ReadPresetWindow(0, window) ||
        !ReadIntegrationWidths(integration) || !ReadSubframes(flags))
        return false;
    // Puts the one new flag among the camera's present ones, so the minimum is that of the
    // complete set after the change. As in SetSubframesEnabled, the superframe is lengthened
    // before the flag is written.
    flags[preset] = enabled;
    if (!MinimumWidth(flag, window, integration, flags, minimum) ||
        !RaiseSuperframeWidth(superframe, minimum, raised) ||
        !Succeeded(kdwSetSubframeEnabled(mSdk, preset, enabled)))
        return false;
    // The old flag is not compared, so the names are raised even when the preset already had this
    // value.
    Raise(*this, kSubframePresetNames, preset, raised, true);
    Raise(*this, kSuperframeTimingNames, -1, raised, true);
    ReduceObjectsChanged(false);
    AvailablePresetsChanged();
    return true;
}

bool CKDWController::GetSubframesEnabled(bool* enabled, int count) {
    if (!enabled || count < kPresets)
        return false;
    if (!Succeeded(kdwGetSubframesEnabled(mSdk, &enabled[0], &enabled[1], &enabled[2], &enabled[3])))
        return false;
    // The camera fills the first four entries; the rest of a longer array is set to false so that
    // the caller does not read stale values.
    for (int i = kPresets; i < count; ++i)
        enabled[i] = false;
    return true;
}

bool CKDWController::GetSubframeEnabled(std::uint8_t preset, bool& enabled) {
    return Succeeded(kdwGetSubframeEnabled(mSdk, preset, &enabled));
}

bool CKDWController::SetDwellCounts(const std::uint32_t* counts, int count) {
    if (!counts || count < kPresets)
        return false;
    // The old counts are read before the write so that DwellCount is raised only for the presets
    // that differ. Going from 1, 1, 0, 0 to 1, 2, 0, 0 announces preset 1 alone.
    unsigned int current[kPresets] = {};
    if (!Succeeded(kdwGetDwellCounts(mSdk, &current[0], &current[1], &current[2], &current[3])) ||
        !Succeeded(kdwSetDwellCounts(mSdk, counts[0], counts[1], counts[2], counts[3])))
        return false;
    bool anyChanged = false;
    for (int p = 0; p < kPresets; ++p) {
        const bool changed = current[p] != counts[p];
        anyChanged = anyChanged || changed;
        Raise(*this, kDwellCountNames, p, false, changed);
    }
    if (anyChanged) {
        ReduceObjectsChanged(false);
        AvailablePresetsChanged();
    }
    return true;
}

// Unlike SetDwellCounts, this does not read the old count, so it announces a change on every
// successful write.
bool CKDWController::SetDwellCount(std::uint8_t preset, std::uint32_t count) {
    if (!Succeeded(kdwSetDwellCount(mSdk, preset, count)))
        return false;
    Raise(*this, kDwellCountNames, preset, false, true);
    ReduceObjectsChanged(false);
    AvailablePresetsChanged();
    return true;
}

bool CKDWController::GetDwellCounts(std::uint32_t* counts, int count) {
    if (!counts || count < kPresets)
        return false;
    if (!Succeeded(kdwGetDwellCounts(mSdk, &counts[0], &counts[1], &counts[2], &counts[3])))
        return false;
    for (int i = kPresets; i < count; ++i)
        counts[i] = 0;
    return true;
}

bool CKDWController::GetDwellCount(std::uint8_t preset, std::uint32_t& count) {
    return Succeeded(kdwGetDwellCount(mSdk, preset, &count));
}

// ---- Active and video preset --------------------------------------------------------------------

bool CKDWController::GetVideoPreset(std::uint8_t& preset) {
    return Succeeded(kdwGetVideoPreset(mSdk, &preset));
}

// Available presets do not depend on the video preset, so no AvailablePresetsChanged call follows.
// The sequencing mode is not consulted either: in single-preset mode the video preset set here
// lasts until SetActivePreset or SetSequencingMode aligns it again.
bool CKDWController::SetVideoPreset(std::uint8_t preset) {
    if (!Succeeded(kdwSetVideoPreset(mSdk, preset)))
        return false;
    Raise(*this, kVideoPresetNames, -1, false, true);
    return true;
}

bool CKDWController::GetActivePreset(std::uint8_t& preset) {
    return Succeeded(kdwGetActivePreset(mSdk, &preset));
}

bool CKDWController::SetActivePreset(std::uint8_t preset) {
    unsigned char camera = 0;
    if (!Succeeded(kdwSetActivePreset(mSdk, preset)) || !Succeeded(kdwGetPresetSequencingMode(mSdk, &camera)))
        return false;
    bool videoChanged = false;
    // Keeps the pairing that SetSequencingMode sets up: with a single preset, video shows the
    // active one. In the other modes the video preset is an independent choice and is left alone.
    if (camera == kCameraSinglePreset) {
        unsigned char video = 0;
        if (!Succeeded(kdwGetVideoPreset(mSdk, &video)))
            return false;
        if (video != preset) {
            if (!Succeeded(kdwSetVideoPreset(mSdk, preset)))
                return false;
            videoChanged = true;
        }
    }
    // ActivePreset is marked always and is announced even when the same preset is set again.
    // VideoPreset is announced only if the step above had to move it.
    Raise(*this, kActivePresetNames, -1, false, false);
    Raise(*this, kVideoPresetNames, -1, false, videoChanged);
    ReduceObjectsChanged(false);
    AvailablePresetsChanged();
    return true;
}

} // namespace tyx::cam

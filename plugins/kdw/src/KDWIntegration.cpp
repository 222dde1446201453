// The controller's integration times, the camera's own correction (NUC) update and its automatic
// switch, noise reduction, and the saving of the camera's state.
//
// Integration times are milliseconds towards the framework and camera clocks towards the SDK. A
// bounded integration change first raises the preset's frame width (or, in superframing, the
// superframe width) to what the new time needs, so the camera never holds a period shorter than
// its integration; when the final write of the integration width then fails, the raised period
// stays. Switching noise reduction on lengthens the frames it makes too short; switching it off
// leaves them as they are.
#include "KDWController.h"
#include "KDWSequencing.h"
#include "KDWValueNames.h"

#include "kdw/kdwSDK.h"

namespace tyx::cam {

namespace {

using kdw::EWhen;
using kdw::kCameraSuperframing;
using kdw::Raise;
using kdw::SChange;
using kdw::Succeeded;

constexpr SChange kIntegrationNames[] = {{"IntegrationTime", EWhen::always}};
constexpr SChange kAutomaticCorrectionNames[] = {{"AutomaticCorrectionUpdateEnabled", EWhen::always}};

// The automatic NUC setup, field by field as the SDK passes it.
struct SAutoNUC {
    bool enabled = false;
    bool useDeltaTemperature = false;
    float deltaTemperature = 0.0f;
    bool useDeltaTime = false;
    unsigned int deltaTime = 0;
};

bool ReadAutoNUC(void* sdk, SAutoNUC& setup) {
    return Succeeded(kdwGetAutoNUCSetup(sdk, &setup.enabled, &setup.useDeltaTemperature,
                                        &setup.deltaTemperature, &setup.useDeltaTime, &setup.deltaTime));
}

// A width the SDK reads, in milliseconds.
template <class Read> bool WidthInMilliseconds(void* sdk, Read read, double& ms) {
    unsigned int clocks = 0;
    return Succeeded(read(clocks)) && Succeeded(kdwClocksToMilliseconds(sdk, clocks, &ms));
}

} // namespace

// ---- Integration time ---------------------------------------------------------------------------

bool CKDWController::GetIntegrationTime(std::uint8_t preset, double& ms) {
    return WidthInMilliseconds(
        mSdk, [&](unsigned int& clocks) { return kdwGetIntegrationWidth(mSdk, preset, &clocks); }, ms);
}

bool CKDWController::GetMaxIntegrationTime(double& ms) {
    return WidthInMilliseconds(
        mSdk, [&](unsigned int& clocks) { return kdwGetMaxIntWidth(mSdk, &clocks); }, ms);
}

bool CKDWController::GetMinIntegrationTime(double& ms) {
    return WidthInMilliseconds(
        mSdk, [&](unsigned int& clocks) { return kdwGetMinIntWidth(mSdk, &clocks); }, ms);
}

bool CKDWController::BoundIntegration(std::uint8_t preset, unsigned int integration, bool& frameRaised,
                                      bool& superframeRaised) {
    unsigned char mode = 0;
    if (!Succeeded(kdwGetPresetSequencingMode(mSdk, &mode)))
        return false;
    SWindowSize window;
    bool flag = false;
    unsigned int minimum = 0;
    if (mode == kCameraSuperframing) {
        unsigned int superframe = 0, widths[kPresets] = {};
        bool enabled[kPresets] = {};
        if (!Succeeded(kdwGetSuperframeWidth(mSdk, &superframe)) || !ReadSubframes(enabled) ||
            !ReadPresetWindow(preset, window) || !ReadIntegrationWidths(widths) ||
            !ReadWidthRule(EWidthRule::itr, flag))
            return false;
        widths[preset] = integration;
        return MinimumWidth(flag, window, widths, enabled, minimum) &&
               RaiseSuperframeWidth(superframe, minimum, superframeRaised);
    }
    unsigned int frame = 0;
    return Succeeded(kdwGetFrameWidth(mSdk, preset, &frame)) && ReadPresetWindow(preset, window) &&
           ReadWidthRule(EWidthRule::itrOrNoiseReduction, flag) &&
           MinimumWidth(flag, window, &integration, nullptr, minimum) &&
           RaiseFrameWidth(preset, frame, minimum, frameRaised);
}

bool CKDWController::SetIntegrationTime(std::uint8_t preset, double ms, bool bound) {
    // The SDK refuses other presets too; refusing them here keeps the superframe's four widths
    // from being indexed past their end.
    if (preset >= kPresets)
        return false;
    unsigned int clocks = 0, shortest = 0;
    if (!Succeeded(kdwMillisecondsToClocks(mSdk, ms, &clocks)) ||
        !Succeeded(kdwGetMinIntWidth(mSdk, &shortest)))
        return false;
    if (clocks < shortest)
        clocks = shortest;
    bool frameRaised = false, superframeRaised = false;
    if (bound && !BoundIntegration(preset, clocks, frameRaised, superframeRaised))
        return false;
    if (!Succeeded(kdwSetIntegrationWidth(mSdk, preset, clocks)))
        return false;
    Raise(*this, kIntegrationNames, preset, false, false);
    Raise(*this, kdw::kFrameTimingNames, preset, frameRaised, false);
    Raise(*this, kdw::kSuperframeTimingNames, -1, superframeRaised, false);
    ReduceObjectsChanged(false);
    return true;
}

// ---- Noise reduction ----------------------------------------------------------------------------

void CKDWController::SetReduceNoise(bool on) {
    if (on == mReduceNoise)
        return;
    mReduceNoise = on;
    if (!on)
        return;
    bool flag = false;
    ReadWidthRule(EWidthRule::always, flag);
    for (int p = 0; p < kPresets; ++p) {
        const auto preset = static_cast<std::uint8_t>(p);
        unsigned int integration = 0, frame = 0, minimum = 0;
        SWindowSize window;
        bool raised = false;
        // A preset the camera cannot answer for keeps its frame width.
        if (!Succeeded(kdwGetIntegrationWidth(mSdk, preset, &integration)) ||
            !ReadPresetWindow(preset, window) || !Succeeded(kdwGetFrameWidth(mSdk, preset, &frame)) ||
            !MinimumWidth(flag, window, &integration, nullptr, minimum) ||
            !RaiseFrameWidth(preset, frame, minimum, raised) || !raised)
            continue;
        Raise(*this, kdw::kFrameTimingNames, p, true, false);
        ReduceObjectsChanged(false);
    }
}

// ---- Corrections and state ----------------------------------------------------------------------

bool CKDWController::SaveState() {
    return Succeeded(kdwSaveState(mSdk));
}

bool CKDWController::UpdateCorrection(bool) {
    return Succeeded(kdwDoAutoNUC(mSdk));
}

bool CKDWController::GetAutomaticCorrectionUpdateEnabled(bool& enabled) {
    SAutoNUC setup;
    if (!ReadAutoNUC(mSdk, setup))
        return false;
    enabled = setup.enabled;
    return true;
}

bool CKDWController::SetAutomaticCorrectionUpdateEnabled(bool enabled) {
    SAutoNUC setup;
    if (!ReadAutoNUC(mSdk, setup) ||
        !Succeeded(kdwSetAutoNUCSetup(mSdk, enabled, setup.useDeltaTemperature, setup.deltaTemperature,
                                      setup.useDeltaTime, setup.deltaTime)))
        return false;
    Raise(*this, kAutomaticCorrectionNames, -1, false, false);
    return true;
}

} // namespace tyx::cam

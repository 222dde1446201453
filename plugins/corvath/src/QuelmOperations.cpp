// The Quelm controller's focus motor, non-uniformity correction, noise filter, digital lines and
// field of view. Every operation goes through the connection's one channel: a resource-tree node,
// or a GenICam feature, where a missing feature, one of another kind and a raising access all
// answer false. The digital lines exist only over GenICam, the field of view only over the tree.
// Nothing is kept: every get reads the camera and every set writes it.
#include "CameraOperations.h"
#include "QuelmController.h"
#include "QuelmFeatures.h"
#include "ResourceAccess.h"

#include <cstdio>

namespace tyx::cam {

namespace {

namespace res = corvath;

constexpr const char kQuelmFocusSpeed[] = ".system.focus.speed";
constexpr const char kAutoFocusFull[] = ".system.focus.autofull";
constexpr const char kQuelmAutoCorrection[] = ".tcomp.services.autoNuc.active";
constexpr const char kQuelmNoiseFilter[] = ".image.flow.digitalFilter.globEnabled";
constexpr const char kQuelmFocalLength[] = "image.flow.lens.focLen";

// The focus motor's speed on the tree and direction entry over GenICam.
constexpr int kFocusSpeedPlus = 20;
constexpr int kFocusSpeedMinus = -20;
constexpr std::int64_t kDirectionStop = 0, kDirectionFar = 1, kDirectionNear = 2;

// The lines a GenICam Quelm camera has: inputs and outputs 0 and 1.
bool LineIndexValid(int index) {
    return index == 0 || index == 1;
}

} // namespace

// ---- fixed answers ----

bool CQuelmController::GetFocusNearFarSupported(bool& supported) {
    supported = false;
    return true;
}
bool CQuelmController::GetFocusPlusMinusSupported(bool& supported) {
    supported = true;
    return true;
}
bool CQuelmController::FocusNear() {
    return false;
}
bool CQuelmController::FocusFar() {
    return false;
}
bool CQuelmController::GetCanAutoFocus(bool& can) {
    can = true;
    return true;
}
bool CQuelmController::GetCanDoCorrectionUpdate(bool& can) {
    can = true;
    return true;
}
bool CQuelmController::GetCanDoExternalCorrectionUpdate(bool& can) {
    can = false;
    return true;
}
bool CQuelmController::GetCanDoInternalCorrectionUpdate(bool& can) {
    can = true;
    return true;
}
bool CQuelmController::GetCanDoAutomaticCorrectionUpdate(bool& can) {
    can = true;
    return true;
}
bool CQuelmController::GetNoiseReductionSupported(bool& supported) {
    supported = true;
    return true;
}
bool CQuelmController::GetSupportedNoiseReductions(tyx::TArray<ENoiseReduction>& values) {
    values.clear();
    values.push_back(noiseReductionOff);
    values.push_back(noiseReductionOn);
    return true;
}
bool CQuelmController::GetShowGraphicsSupported(bool& supported) {
    supported = false;
    return true;
}
bool CQuelmController::GetShowGraphics(bool& shown) {
    shown = false;
    return false;
}
bool CQuelmController::SetShowGraphics(bool) {
    return false;
}
bool CQuelmController::GetNumInputs(int& count) {
    count = featureMap ? 1 : 0;
    return true;
}
bool CQuelmController::GetNumOutputs(int& count) {
    count = featureMap ? 2 : 0;
    return true;
}
bool CQuelmController::GetSupportedInputActions(int input, tyx::TArray<EInputAction>& values) {
    values.clear();
    values.push_back(inputNothing);
    if (input == 0) {
        values.push_back(inputMarkRise);
        values.push_back(inputMarkFall);
    }
    return true;
}
bool CQuelmController::GetSupportedOutputSelections(int output, tyx::TArray<EOutputSelection>& values) {
    values.clear();
    values.push_back(outputHigh);
    values.push_back(outputLow);
    if (output == 0) {
        values.push_back(outputFrameStartRise);
        values.push_back(outputFrameStartFall);
    }
    return true;
}
bool CQuelmController::GetCanCalculateIFOV(bool& can) {
    can = true;
    return true;
}

// ---- focus ----

bool CQuelmController::FocusPlus() {
    if (resTree)
        return res::SetLongResource(resTree, kQuelmFocusSpeed, kFocusSpeedPlus);
    return corvath::SetEnumFeature(featureMap.get(), "FocusDirection", kDirectionFar);
}

bool CQuelmController::FocusMinus() {
    if (resTree)
        return res::SetLongResource(resTree, kQuelmFocusSpeed, kFocusSpeedMinus);
    return corvath::SetEnumFeature(featureMap.get(), "FocusDirection", kDirectionNear);
}

bool CQuelmController::FocusStop() {
    if (resTree)
        return res::SetLongResource(resTree, kQuelmFocusSpeed, 0);
    return corvath::SetEnumFeature(featureMap.get(), "FocusDirection", kDirectionStop);
}

bool CQuelmController::AutoFocus() {
    if (resTree)
        return res::SetBoolResource(resTree, kAutoFocusFull, true);
    return corvath::ExecuteFeature(featureMap.get(), "AutoFocus");
}

// ---- correction and noise reduction ----

bool CQuelmController::UpdateCorrection(bool) {
    if (resTree)
        return corvath::ShutterCorrection(resTree);
    return corvath::ExecuteFeature(featureMap.get(), "NUCAction");
}

bool CQuelmController::GetAutomaticCorrectionUpdateEnabled(bool& enabled) {
    if (resTree)
        return res::GetBoolResource(resTree, kQuelmAutoCorrection, enabled);
    std::int64_t mode = 0;
    if (!corvath::GetEnumFeature(featureMap.get(), "NUCMode", mode))
        return false;
    enabled = mode == 1;
    return true;
}

bool CQuelmController::SetAutomaticCorrectionUpdateEnabled(bool enabled) {
    if (resTree)
        return res::SetBoolResource(resTree, kQuelmAutoCorrection, enabled);
    return corvath::SetEnumFeature(featureMap.get(), "NUCMode", enabled ? 1 : 0);
}

bool CQuelmController::GetNoiseReduction(ENoiseReduction& value) {
    if (resTree) {
        bool on = false;
        if (!res::GetBoolResource(resTree, kQuelmNoiseFilter, on))
            return false;
        value = on ? noiseReductionOn : noiseReductionOff;
        return true;
    }
    std::int64_t mode = 0;
    if (!corvath::GetEnumFeature(featureMap.get(), "NoiseReduction", mode))
        return false;
    value = mode == 1 ? noiseReductionOn : noiseReductionOff;
    return true;
}

bool CQuelmController::SetNoiseReduction(ENoiseReduction value) {
    if (resTree)
        return res::SetBoolResource(resTree, kQuelmNoiseFilter, value != noiseReductionOff);
    return corvath::SetEnumFeature(featureMap.get(), "NoiseReduction", value != noiseReductionOff ? 1 : 0);
}

// ---- digital lines ----
//
// Each operation looks up every feature it needs before it writes anything, so a camera without
// one is refused untouched; a write or read that raises midway answers false and leaves the
// writes made before it in the camera.

namespace {

struct SLineFeatures {
    TSharedPtr<gic::IEnum> selector;
    TSharedPtr<gic::IEnum> trigger;    // inputs
    TSharedPtr<gic::IEnum> source;     // outputs
    TSharedPtr<gic::IEnum> userOutput; // outputs
    TSharedPtr<gic::IBoolean> level;   // outputs
    TSharedPtr<gic::IBoolean> inverter;

    // The features of an input or an output line, with "GpioIn<index>" or "GpioOut<index>"
    // selected; false, nothing written, when one is missing. Raises what the map raises.
    bool Take(gic::IGenICam& map, bool output, int index) {
        selector = map.TryGetEnum("LineSelector");
        inverter = map.TryGetBoolean("LineInverter");
        if (output) {
            source = map.TryGetEnum("LineSource");
            userOutput = map.TryGetEnum("UserOutputSelector");
            level = map.TryGetBoolean("UserOutputValue");
            if (!source || !userOutput || !level)
                return false;
        } else {
            trigger = map.TryGetEnum("LineTrigger");
            if (!trigger)
                return false;
        }
        if (!selector || !inverter)
            return false;
        char text[16];
        std::snprintf(text, sizeof text, "%s%d", output ? "GpioOut" : "GpioIn", index);
        selector->setValueString(text);
        return true;
    }
};

} // namespace

bool CQuelmController::SetInputAction(int input, EInputAction action) {
    if (!featureMap || !LineIndexValid(input))
        return false;
    try {
        SLineFeatures line;
        if (!line.Take(*featureMap, false, input))
            return false;
        switch (action) {
        case inputMarkRise:
        case inputMarkFall:
            line.trigger->setValueString("MarkImage");
            line.inverter->setValue(action == inputMarkFall);
            break;
        default:
            // The inverter keeps its level: an idle line has no edge to invert.
            line.trigger->setValueString("Off");
            break;
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool CQuelmController::GetInputAction(int input, EInputAction& action) {
    if (!featureMap || !LineIndexValid(input))
        return false;
    try {
        SLineFeatures line;
        if (!line.Take(*featureMap, false, input))
            return false;
        const bool inverted = line.inverter->value();
        if (line.trigger->valueString().EqualsNoCase("MarkImage"))
            action = inverted ? inputMarkFall : inputMarkRise;
        else
            action = inputNothing;
        return true;
    } catch (...) {
        return false;
    }
}

bool CQuelmController::SetOutputSelection(int output, EOutputSelection selection) {
    if (!featureMap || !LineIndexValid(output))
        return false;
    try {
        SLineFeatures line;
        if (!line.Take(*featureMap, true, output))
            return false;
        switch (selection) {
        case outputHigh:
        case outputLow:
            line.userOutput->setValue(output);
            line.level->setValue(selection == outputHigh);
            line.source->setValueString("UserOutput");
            break;
        default:
            // Frame start on a rising edge stands for every other selection.
            line.source->setValueString("FrameSync");
            line.inverter->setValue(selection == outputFrameStartFall);
            break;
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool CQuelmController::GetOutputSelection(int output, EOutputSelection& selection) {
    if (!featureMap || !LineIndexValid(output))
        return false;
    try {
        SLineFeatures line;
        if (!line.Take(*featureMap, true, output))
            return false;
        const bool inverted = line.inverter->value();
        if (line.source->valueString().EqualsNoCase("UserOutput")) {
            line.userOutput->setValue(output);
            selection = line.level->value() ? outputHigh : outputLow;
        } else {
            selection = inverted ? outputFrameStartFall : outputFrameStartRise;
        }
        return true;
    } catch (...) {
        return false;
    }
}

// ---- field of view ----

bool CQuelmController::GetFocalLen(double& value) {
    value = 0;
    return res::GetDoubleResource(resTree, kQuelmFocalLength, value);
}
bool CQuelmController::GetDetectorWidth(int& value) {
    return res::GetLongResource(resTree, corvath::kDetectorWidthNode, value);
}
bool CQuelmController::GetDetectorHeight(int& value) {
    return res::GetLongResource(resTree, corvath::kDetectorHeightNode, value);
}
bool CQuelmController::GetDetectorPitch(double& value) {
    return res::GetDoubleResource(resTree, corvath::kDetectorPitchNode, value);
}
bool CQuelmController::GetIRresWidth(int& value) {
    return res::GetLongResource(resTree, corvath::kGrabbedWidthNode, value);
}
bool CQuelmController::GetIRresHeight(int& value) {
    return res::GetLongResource(resTree, corvath::kGrabbedHeightNode, value);
}

bool CQuelmController::CalculateIFOV(double& horizontal, double& vertical) {
    // Without a tree every read fails: both outputs 0, false.
    return corvath::CalculateIfov(resTree, kQuelmFocalLength, horizontal, vertical);
}

} // namespace tyx::cam

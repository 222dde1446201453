/*
 * Answers controller calls from plain public fields, so a test can set the state a model sees, run
 * the model and then look at what reached the controller. Reads go through Put or Fill and writes
 * through Set; these, and the few operations written out by hand, first call Answer, which logs
 * the call and decides from failures and failAll whether it succeeds. A successful write changes
 * the field that the matching read answers from, but raises no notice: a test that wants one has
 * to send it. The second class serves the opposite case, a controller that a Corvath creator has
 * to turn down.
 */
#pragma once
// Controllers for the UI plug-ins' tests. CCorvathUiController is a Corvath controller with
// scripted answers: every operation the camera model calls answers from the public fields below
// and is logged by name; an operation named in failures (or every one, with failAll) answers
// false and writes nothing. Notices are raised through Raise, which holds the raise lock: a test
// that unsubscribes (destroys a model) while a worker raises takes the same lock, as the event's
// owner must. COtherController is a controller of another family.
#include "tyx/Array.h"
#include "tyx/cam/corvath/ICorvathController.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace tyx::cam::test {

// The answer fields and the call log have no lock of their own; raiseLock covers only the raising
// of notices. Change the fields and call the operations from one thread at a time, and leave
// workers to Raise.
class CCorvathUiController : public ICorvathController {
public:
    using ICorvathController::EFovState;

    // Answers.
    bool isConnected = true;
    std::vector<SWindowSize> windowSizes{{640, 480}, {320, 240}};
    // Index 1 selects 320x240, which agrees with windowWidth and windowHeight below. Nothing keeps
    // these fields in step: a successful SetWindowSizeIndex changes this index alone.
    int windowSizeIndex = 1;
    bool factoryCalibrated = true;
    std::vector<std::string> calibrations{"-20 to 120", "0 to 650"};
    // Position in calibrations, so 1 is "0 to 650". A test sets -1 to have no calibration active.
    int activeCalibration = 1;
    std::uint16_t windowX = 8, windowY = 16, windowWidth = 320, windowHeight = 240;
    ESequencingMode sequencingMode = seqSuperframing;
    std::uint8_t activePreset = 2;
    std::vector<ENoiseReduction> noiseReductions{noiseReductionOff, noiseReductionOn};
    ENoiseReduction noiseReduction = noiseReductionOn;
    // Kept as int so that a test can list values the model has no text for, such as 9. The entries
    // are modes, not positions: with {0, 2}, position 1 is mode 2.
    std::vector<int> dataModes{0, 2};
    int dataMode = 0;
    bool autoNuc = true;
    // They can't be switched one by one here; to make a single one fail, name its getter in
    // failures.
    bool supported = true; // every capability and support flag
    bool showGraphics = true;
    int numInputs = 2;
    int numOutputs = 1;
    std::vector<EInputAction> inputActions{inputNothing, inputMarkRise, inputSyncFpaFall};
    EInputAction inputAction = inputSyncFpaFall;
    std::vector<EOutputSelection> outputSelections{outputNotUsed, outputHigh, outputDigin};
    EOutputSelection outputSelection = outputHigh;
    bool macroMode = true;
    double vbqAlignment = 1.25;
    EFovState fovState = fovTele;
    // CheckDualFovChanged doesn't clear this, so each later check reports the change again until
    // the test resets it.
    bool fovChanged = false;
    double integrationTime = 0.5;
    double frameRate = 60.0;
    bool subframeEnabled = true;
    std::uint32_t dwellCount = 7;
    std::vector<double> frameRates{30.0, 60.0};
    int frameRateIndex = 1;

    // Scripted failures and the log of operations reached, by name (setters with their argument
    // after a space: "SetNoiseReduction 0").
    std::set<std::string> failures;
    // Has no effect on connected(), which doesn't ask Answer: the controller still counts as
    // connected while its reads and writes fail.
    bool failAll = false;
    // Failed calls are logged too, so an entry shows that an operation was tried, not that it took
    // effect. Clear the log before the step under test to keep earlier calls out.
    std::vector<std::string> calls;
    std::mutex raiseLock;

    // The lock is held for the whole of FireValueChanged. std::mutex is not recursive, so a
    // handler that runs inside it must not call Raise again. The name is passed on as it stands; a
    // prefix such as "PS0." is up to the test.
    void Raise(const char* name) {
        std::lock_guard lock(raiseLock);
        FireValueChanged(name);
    }
    // Compares the whole entry, a setter's argument included: "SetDataMode" alone does not find
    // "SetDataMode 2".
    bool Called(const std::string& call) const {
        for (const auto& c : calls) {
            if (c == call)
                return true;
        }
        return false;
    }
    // Suits checks that no write happened, whatever its argument. Longer operation names with the
    // same start match as well: "SetFrameRate" also finds "SetFrameRateIndex 0".
    bool CalledPrefix(const std::string& prefix) const {
        for (const auto& c : calls) {
            if (c.compare(0, prefix.size(), prefix) == 0)
                return true;
        }
        return false;
    }

    // IController's operations without a default.
    bool Connect(tyx::TSharedPtr<IDevice>, SCameraInfo) override { return true; }
    // Neither Connect nor Disconnect touches isConnected. Tests change the field by hand and send
    // the "Connected" notice themselves.
    void Disconnect() override {}
    // This read and the ones after it down to GetBandpass answer false without a log entry and
    // leave their arguments unwritten.
    bool GetFrameSize(std::uint16_t&, std::uint16_t&) override { return false; }
    bool GetPixelType(tyx::SGuid&) override { return false; }
    bool GetImageSize(std::uint16_t&, std::uint16_t&) override { return false; }
    bool GetDataType(tyx::EDataType&) override { return false; }
    bool GetDataBits(std::uint8_t&) override { return false; }
    bool GetBandpass(double&, double&) override { return false; }
    tyx::CString uniqueIdentity() override { return "corvath-ui-double"; }
    bool connected() override { return isConnected; }

    // IController's operations the model calls.
    bool GetWindowSizes(tyx::TArray<SWindowSize>& sizes) override {
        // The && stops before Fill when the call is scripted to fail, so the caller's list keeps
        // what it held instead of being emptied.
        return Answer("GetWindowSizes") && Fill(sizes, windowSizes);
    }
    bool GetWindowSizeIndex(int& index) override { return Put("GetWindowSizeIndex", index, windowSizeIndex); }
    // The index is stored without a range check. A bad index that a caller lets through therefore
    // shows up in the log instead of being hidden by a refusal.
    bool SetWindowSizeIndex(int index) override { return Set("SetWindowSizeIndex", windowSizeIndex, index); }
    bool GetIsFactoryCalibrated(bool& value) override {
        return Put("GetIsFactoryCalibrated", value, factoryCalibrated);
    }
    bool GetFactoryCalibrations(tyx::TArray<SFactoryCalibration>& list) override {
        // Written out because Fill converts each element with T(value), while a calibration needs
        // its name assigned. Only the name is filled in; the other members keep their defaults.
        if (!Answer("GetFactoryCalibrations"))
            return false;
        list.clear();
        for (const auto& name : calibrations) {
            SFactoryCalibration calibration;
            calibration.name = name.c_str();
            list.push_back(calibration);
        }
        return true;
    }
    bool GetActiveFactoryCalibration(std::uint8_t, int& index) override {
        return Put("GetActiveFactoryCalibration", index, activeCalibration);
    }
    // The preset number and the last flag are neither stored nor logged; the entry shows the index
    // alone.
    bool SetActiveFactoryCalibration(std::uint8_t, int index, bool) override {
        return Set("SetActiveFactoryCalibration", activeCalibration, index);
    }
    bool GetWindow(std::uint16_t& x, std::uint16_t& y, std::uint16_t& width, std::uint16_t& height) override {
        if (!Answer("GetWindow"))
            return false;
        // The four values are written together or, on failure, not at all.
        x = windowX, y = windowY, width = windowWidth, height = windowHeight;
        return true;
    }
    bool GetSequencingMode(ESequencingMode& mode) override {
        return Put("GetSequencingMode", mode, sequencingMode);
    }
    bool SetSequencingMode(ESequencingMode mode) override {
        return Set("SetSequencingMode", sequencingMode, mode);
    }
    bool GetActivePreset(std::uint8_t& preset) override {
        return Put("GetActivePreset", preset, activePreset);
    }
    bool SetActivePreset(std::uint8_t preset) override {
        return Set("SetActivePreset", activePreset, preset);
    }
    bool GetDataModes(tyx::TArray<EDataMode>& modes) override {
        if (!Answer("GetDataModes"))
            return false;
        modes.clear();
        // The cast is unchecked on purpose of the int list: a 9 in dataModes reaches the model as
        // a mode with the value 9.
        for (int mode : dataModes)
            modes.push_back(EDataMode(mode));
        return true;
    }
    bool GetDataMode(EDataMode& mode) override {
        if (!Answer("GetDataMode"))
            return false;
        mode = EDataMode(dataMode);
        return true;
    }
    // The cast to int gives Set the type of the field. The entry then carries the mode's number,
    // for example "SetDataMode 2".
    bool SetDataMode(EDataMode mode) override { return Set("SetDataMode", dataMode, int(mode)); }
    bool GetAutomaticCorrectionUpdateEnabled(bool& enabled) override {
        return Put("GetAutomaticCorrectionUpdateEnabled", enabled, autoNuc);
    }
    bool SetAutomaticCorrectionUpdateEnabled(bool enabled) override {
        return Set("SetAutomaticCorrectionUpdateEnabled", autoNuc, enabled);
    }
    bool UpdateCorrection(bool option) override {
        // The option is part of the entry, so a test can tell the two calls apart.
        // "UpdateCorrection" in failures fails both, since Answer looks up only the part before
        // the space.
        return Answer(option ? "UpdateCorrection 1" : "UpdateCorrection 0");
    }
    bool AutoFocus() override { return Answer("AutoFocus"); }
    bool GetCanWindow(bool& can) override { return Put("GetCanWindow", can, supported); }
    bool GetCanSetFrameRate(bool& can) override { return Put("GetCanSetFrameRate", can, supported); }
    bool GetCanSetCustomFrameRate(bool& can) override {
        return Put("GetCanSetCustomFrameRate", can, supported);
    }
    // The preset number is ignored here and in the other preset operations below: a value written
    // for one preset is read back for every other.
    bool GetIntegrationTime(std::uint8_t, double& time) override {
        return Put("GetIntegrationTime", time, integrationTime);
    }
    bool SetIntegrationTime(std::uint8_t, double time, bool) override {
        return Set("SetIntegrationTime", integrationTime, time);
    }
    bool GetFrameRate(std::uint8_t, double& rate) override { return Put("GetFrameRate", rate, frameRate); }
    bool SetFrameRate(std::uint8_t, double rate, bool) override {
        return Set("SetFrameRate", frameRate, rate);
    }
    bool GetSubframeEnabled(std::uint8_t, bool& enabled) override {
        return Put("GetSubframeEnabled", enabled, subframeEnabled);
    }
    bool SetSubframeEnabled(std::uint8_t, bool enabled) override {
        return Set("SetSubframeEnabled", subframeEnabled, enabled);
    }
    bool GetDwellCount(std::uint8_t, std::uint32_t& count) override {
        return Put("GetDwellCount", count, dwellCount);
    }
    bool SetDwellCount(std::uint8_t, std::uint32_t count) override {
        return Set("SetDwellCount", dwellCount, count);
    }
    bool GetFrameRates(std::uint8_t, tyx::TArray<double>& rates) override {
        return Answer("GetFrameRates") && Fill(rates, frameRates);
    }
    bool GetFrameRateIndex(std::uint8_t, int& index) override {
        return Put("GetFrameRateIndex", index, frameRateIndex);
    }
    bool SetFrameRateIndex(std::uint8_t, int index) override {
        return Set("SetFrameRateIndex", frameRateIndex, index);
    }

    // The extension.
    bool GetFocusNearFarSupported(bool& value) override {
        return Put("GetFocusNearFarSupported", value, supported);
    }
    bool GetFocusPlusMinusSupported(bool& value) override {
        return Put("GetFocusPlusMinusSupported", value, supported);
    }
    bool FocusNear() override { return Answer("FocusNear"); }
    bool FocusFar() override { return Answer("FocusFar"); }
    bool FocusPlus() override { return Answer("FocusPlus"); }
    bool FocusMinus() override { return Answer("FocusMinus"); }
    bool FocusStop() override { return Answer("FocusStop"); }
    bool GetCanAutoFocus(bool& value) override { return Put("GetCanAutoFocus", value, supported); }
    bool GetNoiseReductionSupported(bool& value) override {
        return Put("GetNoiseReductionSupported", value, supported);
    }
    bool GetSupportedNoiseReductions(tyx::TArray<ENoiseReduction>& values) override {
        return Answer("GetSupportedNoiseReductions") && Fill(values, noiseReductions);
    }
    bool GetNoiseReduction(ENoiseReduction& value) override {
        return Put("GetNoiseReduction", value, noiseReduction);
    }
    bool SetNoiseReduction(ENoiseReduction value) override {
        return Set("SetNoiseReduction", noiseReduction, value);
    }
    bool GetShowGraphicsSupported(bool& value) override {
        return Put("GetShowGraphicsSupported", value, supported);
    }
    bool GetShowGraphics(bool& shown) override { return Put("GetShowGraphics", shown, showGraphics); }
    bool SetShowGraphics(bool shown) override { return Set("SetShowGraphics", showGraphics, shown); }
    bool GetNumInputs(int& count) override { return Put("GetNumInputs", count, numInputs); }
    bool GetNumOutputs(int& count) override { return Put("GetNumOutputs", count, numOutputs); }
    // The input number is ignored, as the output number is below. One list and one current action
    // answer for every input, also for numbers beyond numInputs.
    bool GetSupportedInputActions(int, tyx::TArray<EInputAction>& values) override {
        return Answer("GetSupportedInputActions") && Fill(values, inputActions);
    }
    bool GetSupportedOutputSelections(int, tyx::TArray<EOutputSelection>& values) override {
        return Answer("GetSupportedOutputSelections") && Fill(values, outputSelections);
    }
    bool SetInputAction(int, EInputAction action) override {
        return Set("SetInputAction", inputAction, action);
    }
    bool SetOutputSelection(int, EOutputSelection selection) override {
        return Set("SetOutputSelection", outputSelection, selection);
    }
    bool GetInputAction(int, EInputAction& action) override {
        return Put("GetInputAction", action, inputAction);
    }
    bool GetOutputSelection(int, EOutputSelection& selection) override {
        return Put("GetOutputSelection", selection, outputSelection);
    }
    bool GetMacroModeSupported(bool& value) override {
        return Put("GetMacroModeSupported", value, supported);
    }
    bool GetMacroModeEnabled(bool& enabled) override {
        return Put("GetMacroModeEnabled", enabled, macroMode);
    }
    bool SetMacroModeEnabled(bool enabled) override { return Set("SetMacroModeEnabled", macroMode, enabled); }
    bool GetVbqAlignmentSupported(bool& value) override {
        return Put("GetVbqAlignmentSupported", value, supported);
    }
    bool GetVbqAlignment(double& distance) override { return Put("GetVbqAlignment", distance, vbqAlignment); }
    bool SetVbqAlignment(double distance) override { return Set("SetVbqAlignment", vbqAlignment, distance); }
    bool GetDualFovLensSupported(bool& value) override {
        return Put("GetDualFovLensSupported", value, supported);
    }
    bool GetDualFovLensState(EFovState& state) override {
        return Put("GetDualFovLensState", state, fovState);
    }
    bool SetDualFovLensState(EFovState state) override { return Set("SetDualFovLensState", fovState, state); }
    // A scripted failure and "no change" both come back as false; the log shows that the check was
    // made.
    bool CheckDualFovChanged() override { return Answer("CheckDualFovChanged") && fovChanged; }

private:
    // Logs first and decides afterwards, so failed calls are in the log as well. The lookup uses
    // the text before the first space: "SetDataMode 2" is looked up as "SetDataMode", and a name
    // without a space is kept whole because find returns npos. An entry in failures must therefore
    // be a bare name; one with an argument never matches.
    bool Answer(const std::string& name) {
        calls.push_back(name);
        return !failAll && failures.count(name.substr(0, name.find(' '))) == 0;
    }
    // The output is written only after Answer agrees, so a default the caller put there survives a
    // failed read. The conversion T(value) lets the field's type differ from the parameter's.
    template <class T, class U> bool Put(const char* name, T& out, const U& value) {
        if (!Answer(name))
            return false;
        out = T(value);
        return true;
    }
    // The argument joins the entry before Answer is asked, so a refused write is logged with its
    // value while the field keeps the old one.
    template <class T, class U> bool Set(const char* name, T& field, U value) {
        std::string call = name;
        call += ' ';
        // Going through double lets bools, enums and numbers share one form. std::to_string gives
        // six decimals and the cut at the point keeps the whole part: true becomes "1", 25.0
        // becomes "25" and 2.5 becomes "2". A test that cares about the fraction has to look at
        // the field.
        call += std::to_string(double(value)).substr(0, std::to_string(double(value)).find('.'));
        if (!Answer(call))
            return false;
        field = T(value);
        return true;
    }
    // Returns true in every case so that it can end an "Answer(...) &&" expression. An empty
    // vector gives an empty list and still counts as success, unlike a scripted failure.
    template <class T, class U> static bool Fill(tyx::TArray<T>& out, const std::vector<U>& values) {
        out.clear();
        for (const auto& value : values)
            out.push_back(T(value));
        return true;
    }
};

// A controller of another family: IController's operations without a default answer as an
// unconnected controller does.
class COtherController : public IController {
public:
// The value-initialised ret() is false for bool and an empty text for tyx::CString. "return
// void()" is valid C++, so the same macro also fits an operation without a result. Output
// parameters stay unwritten.
#define TYX_TEST_PURE(ret, name, params)                                                                     \
    ret name params override {                                                                               \
        return ret();                                                                                        \
    }
#define TYX_TEST_SKIP(...)
    // The list takes seven macros. Only the first produces overrides; the other six expand to
    // nothing, which leaves IController's own versions of those operations in place.
    TYX_CAM_CONTROLLER_OPERATIONS(TYX_TEST_PURE, TYX_TEST_SKIP, TYX_TEST_SKIP, TYX_TEST_SKIP, TYX_TEST_SKIP,
                                  TYX_TEST_SKIP, TYX_TEST_SKIP)
#undef TYX_TEST_PURE
#undef TYX_TEST_SKIP
};

} // namespace tyx::cam::test

#pragma once
// tyx::cam::CHalvikSeriesController, the controller of the handheld Halvik, Nurvo, Pextal and
// Druvo series, registered as "HalvikSeries". It borrows the resource tree of the device it is
// connected to (the device owns it) and answers the framework's camera questions from it.
//
// The model is identified once per connection, from the hardware type and then the product name
// (the catalogue's rows); the model code, the series flags, the IR size and the number of frame
// header lines below the IR image follow from it. The model code carries what differs beyond
// that: codes 19, 20 and 22 have a visual channel and a 640 x 480 screen, code 21 its own USB
// rate list, codes 20 and 22 a focus motor driven by position, codes 19 to 22 no graphics switch.
//
// The camera streams either its infrared image with the header lines below it, or its rendered
// screen (the infrared, fusion or visual channel): data modes 0, 3 and 2. Only preset 0 exists.
// The frame rate is a property of the transport's device, not of the camera's tree. The active
// calibration case is a case number throughout.
//
// Nothing is locked and no thread is started: every call runs on its caller's thread and raises
// its events there. A lens change blocks its caller while the lens moves, for at most the lens
// bound.
#include "CalibrationCases.h"
#include "DualFovLens.h"

#include "tyx/Array.h"
#include "tyx/cam/corvath/ICorvathController.h"

#include <chrono>
#include <cstdint>

struct resSResTree;

// The keypad operations: ROW(name, stroke, key), stroke being the CameraOperations.h function
// that writes the key's texts (StrokeKey presses and releases).
#define TYX_HALVIK_KEYPAD_BUTTONS(ROW)                                                                       \
    ROW(ButtonUp, StrokeKey, up)                                                                             \
    ROW(ButtonUpPress, PressKey, up)                                                                         \
    ROW(ButtonUpRelease, ReleaseKey, up)                                                                     \
    ROW(ButtonDown, StrokeKey, down)                                                                         \
    ROW(ButtonDownPress, PressKey, down)                                                                     \
    ROW(ButtonDownRelease, ReleaseKey, down)                                                                 \
    ROW(ButtonLeft, StrokeKey, left)                                                                         \
    ROW(ButtonLeftPress, PressKey, left)                                                                     \
    ROW(ButtonLeftRelease, ReleaseKey, left)                                                                 \
    ROW(ButtonRight, StrokeKey, right)                                                                       \
    ROW(ButtonRightPress, PressKey, right)                                                                   \
    ROW(ButtonRightRelease, ReleaseKey, right)                                                               \
    ROW(ButtonEnter, StrokeKey, enter)                                                                       \
    ROW(ButtonMenu, StrokeKey, menu)                                                                         \
    ROW(ButtonUser1, StrokeKey, user1)                                                                       \
    ROW(ButtonUser2, StrokeKey, user2)                                                                       \
    ROW(ButtonAutoManual, StrokeKey, autoManual)                                                             \
    ROW(ButtonSave, StrokeKey, save)

namespace tyx::cam {

class CHalvikSeriesController : public ICorvathController {
public:
    using SCase = corvath::SCalibrationCase;

    CHalvikSeriesController();
    ~CHalvikSeriesController() override;

    // IController: connection.
    bool Connect(tyx::TSharedPtr<tyx::cam::IDevice> device, tyx::cam::SCameraInfo info) override;
    void Disconnect() override;
    bool connected() override;
    tyx::CString uniqueIdentity() override;

    // IController: geometry, type and data modes.
    bool GetFrameSize(std::uint16_t& width, std::uint16_t& height) override;
    bool GetPixelType(tyx::SGuid& pixelType) override;
    bool GetImageSize(std::uint16_t& width, std::uint16_t& height) override;
    bool GetDataType(tyx::EDataType& dataType) override;
    bool GetDataBits(std::uint8_t& bits) override;
    bool GetBandpass(double& low, double& high) override;
    bool GetWindowSizes(tyx::TArray<SWindowSize>& sizes) override;
    bool GetAvailablePresets(bool* available, int count) override;
    bool GetDataModes(tyx::TArray<EDataMode>& modes) override;
    bool GetDataMode(EDataMode& mode) override;
    bool SetDataMode(EDataMode mode) override;

    // IController: frame rates (device properties, by transport and model) and video setup.
    bool GetFrameRates(std::uint8_t preset, tyx::TArray<double>& rates) override;
    bool GetCanSetFrameRate(bool& can) override;
    bool GetFrameRate(std::uint8_t preset, double& rate) override;
    // The first listed rate that the current rate reaches, or the list's length when the current
    // rate is below every listed one: callers accept an index equal to the length.
    bool GetFrameRateIndex(std::uint8_t preset, int& index) override;
    bool SetFrameRateIndex(std::uint8_t preset, int index) override;
    bool SetupVideo(tyx::TSharedPtr<tyx::cam::IDevice> device) override;

    // IController: the factory calibration, source information and field of view; always true.
    bool GetReduceObjects(tyx::reduce::CReduceObjectArray& objects) override;

    // IController: factory calibrations (the camera's enabled cases).
    bool GetIsFactoryCalibrated(bool& calibrated) override;
    bool GetFactoryCalibrations(tyx::TArray<SFactoryCalibration>& calibrations) override;
    bool GetActiveFactoryCalibration(std::uint8_t preset, int& index) override;
    bool SetActiveFactoryCalibration(std::uint8_t preset, int index, bool apply) override;

    // IController: correction, autofocus and the field of view.
    bool GetCanDoCorrectionUpdate(bool& can) override;
    bool GetCanDoInternalCorrectionUpdate(bool& can) override;
    bool GetCanDoAutomaticCorrectionUpdate(bool& can) override;
    // The shutter correction; false for any other kind, without writing.
    bool UpdateCorrection(bool internal) override;
    bool GetAutomaticCorrectionUpdateEnabled(bool& enabled) override;
    bool SetAutomaticCorrectionUpdateEnabled(bool enabled) override;
    bool AutoFocus() override;
    bool GetCanCalculateIFOV(bool& can) override;
    // The angle of one IR pixel in microradians, the same both ways; both 0 when a figure cannot
    // be read.
    bool CalculateIFOV(double& horizontal, double& vertical) override;

    // ICorvathController. Models of codes 20 and 22 drive the focus motor to its end positions and
    // step it slowly; the others run it at a speed. The writes of the new-Halvik models go without
    // change notification, except those of a motor position. The cameras have no digital lines.
    bool GetFocusNearFarSupported(bool& supported) override;
    bool GetFocusPlusMinusSupported(bool& supported) override;
    bool FocusNear() override;
    bool FocusFar() override;
    bool FocusPlus() override;
    bool FocusMinus() override;
    bool FocusStop() override;
    bool GetCanAutoFocus(bool& can) override;
    bool GetNoiseReductionSupported(bool& supported) override;
    bool GetSupportedNoiseReductions(tyx::TArray<ENoiseReduction>& values) override;
    bool GetNoiseReduction(ENoiseReduction& value) override;
    bool SetNoiseReduction(ENoiseReduction value) override;
    bool GetShowGraphicsSupported(bool& supported) override;
    bool GetShowGraphics(bool& shown) override;
    bool SetShowGraphics(bool shown) override;
    bool GetNumInputs(int& count) override;
    bool GetNumOutputs(int& count) override;
    bool GetSupportedInputActions(int input, tyx::TArray<EInputAction>& values) override;
    bool GetSupportedOutputSelections(int output, tyx::TArray<EOutputSelection>& values) override;
    bool SetInputAction(int input, EInputAction action) override;
    bool SetOutputSelection(int output, EOutputSelection selection) override;
    bool GetInputAction(int input, EInputAction& action) override;
    bool GetOutputSelection(int output, EOutputSelection& selection) override;
    bool GetMacroModeSupported(bool& supported) override;
    bool GetMacroModeEnabled(bool& enabled) override;
    bool SetMacroModeEnabled(bool enabled) override;
    // A dual field-of-view lens: ".image.zoomOptical.type" "DUAL" (letter case aside; a camera
    // without the node has a single lens), its position "WIDE" or "TELE".
    bool GetDualFovLensSupported(bool& supported) override;
    bool GetDualFovLensState(EFovState& state) override;
    // Switches the lens and waits while it moves (blocking the caller, at most the lens bound),
    // then reloads the calibration cases; false when the lens is still busy at the bound.
    bool SetDualFovLensState(EFovState state) override;
    // True once after the lens was switched at the camera (the cases reloaded), else false.
    bool CheckDualFovChanged() override;

    // The longest SetDualFovLensState waits for the lens (10 s unless set).
    void setDualFovLensBound(std::chrono::milliseconds bound) { lensBound = bound; }

    // The camera's keypad (HALVIK_KEYPAD_BUTTONS); each answers the resource call's code (0 on
    // success), a press-and-release that of the release.
#define TYX_HALVIK_DECLARE_BUTTON(name, stroke, key) int name();
    TYX_HALVIK_KEYPAD_BUTTONS(TYX_HALVIK_DECLARE_BUTTON)
#undef TYX_HALVIK_DECLARE_BUTTON

    // Noise filter and overlay graphics without the answer; the setters answer the resource
    // call's code (0 on success).
    ENoiseReduction getNoiseReduction();
    int setNoiseReduction(ENoiseReduction value);
    bool getShowGraphicsSupported() const;
    bool getShowGraphics();
    int setShowGraphics(bool shown);

    // Lens and detector figures: focal length in millimetres (0 first), sizes in pixels, pitch
    // in metres.
    bool GetFocalLen(double& value);
    bool GetDetectorWidth(int& value);
    bool GetDetectorHeight(int& value);
    bool GetDetectorPitch(double& value);
    bool GetIRresWidth(int& value);
    bool GetIRresHeight(int& value);

    // Series tests.
    bool IsNurvoSeries() const {
        return nurvo;
    }
    bool IsPextalSeries() const {
        return pextal;
    }
    bool IsNewHalvikSeries() const {
        return newHalvik;
    }
    bool IsNewPextalSeries() const {
        return newPextal;
    }
    bool IsUVC() const {
        return usb;
    }
    bool IsRTP() const {
        return rtsp;
    }
    std::uint32_t getModelCode() const {
        return modelCode;
    }
    const tyx::CString& getModelName() const {
        return modelName;
    }
    const tyx::CString& getProductName() const {
        return productName;
    }
    const tyx::CString& getProductSerial() const {
        return productSerial;
    }
    const tyx::CString& getProductArticle() const {
        return productArticle;
    }
    bool getFocus() const {
        return focus;
    }
    std::uint32_t getIRWidth() const {
        return irWidth;
    }
    std::uint32_t getIRHeight() const {
        return irHeight;
    }
    // The lines of camera header below each infrared image; 0 in screen mode.
    std::uint32_t GetHeaderSize() const;
    // The lens position stored at connection (and by lens changes), when the camera has a dual lens.
    const tyx::nullable<EFovState>& getLastLensState() const {
        return lastLensState;
    }
    const tyx::TArray<SCase>& getCases() const {
        return cases;
    }

    // Single-node access over the borrowed tree; false while no device is held. Writes pass the
    // change-notification flag as given.
    bool GetStringResource(const char* path, tyx::CString& value);
    bool GetLongResource(const char* path, int& value);
    bool GetDoubleResource(const char* path, double& value);
    bool GetBoolResource(const char* path, bool& value);
    bool SetStringResource(const char* path, const char* text, bool notify = true);
    bool SetLongResource(const char* path, int value, bool notify = true);
    bool SetBoolResource(const char* path, bool value, bool notify = true);
    bool ResourceExists(const char* path);
    // Appends the node's child names; a node that is no branch gives its text's lines up to the
    // first empty one.
    bool GetChildren(const char* path, tyx::TArray<tyx::CString>& names);
    // Appends the allowed texts of the node's limits (false for limits of another kind).
    bool GetStringResourceAllowedValues(const char* path, tyx::TArray<tyx::CString>& values);

    // Calibration cases: rebuilds the list of enabled cases and reads the active case number.
    bool ReloadCalibrations();
    int getActiveCase() const {
        return activeCase;
    }
    // Makes case number n the camera's active case, whether or not the list holds it.
    void setActiveCase(int n);

    // The current rate in Hz through the device's properties (5.0 when the device cannot tell),
    // and a new rate written the same way; setFrameRate raises "FrameRateIndex" and "FrameRate"
    // for preset 0 whether or not anything could be written.
    double getFrameRate();
    void setFrameRate(double rate);
    bool getFrameRateSupported() const {
        return true;
    }
    // The format SetupVideo chose, with the pixel type the controller reports for it.
    const tyx::cam::IDevice::SFormat& getVideoFormat() const {
        return videoFormat;
    }

    // Screen mode and the visual channel.
    bool getScreen() const {
        return screen;
    }
    void setScreen(bool on);
    // The screen is streamed over the RTSP and USB transports only.
    bool getScreenSupported() const {
        return rtsp || usb;
    }
    bool getVisibleSupported() const;
    bool getVisible() const {
        return visible;
    }
    void setVisible(bool on);

private:
    // The tree while a device is held, else null (every resource call then fails).
    resSResTree* Tree() const;
    void Log(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    // Model code, model name, series flags, IR size and header lines from the camera's names.
    void IdentifyModel();
    // The IR size from the camera's geometry nodes.
    void ReadGeometry();
    // "FUSION" on Nurvo models, "IR" on the others.
    const char* InfraredChannel() const;
    void WriteChannel(const char* channel);
    // Whether the model has a visual channel and a 640 x 480 screen by its code.
    bool HasVisualModelCode() const;
    // Whether the model drives its focus motor by position (codes 20 and 22).
    bool FocusByPosition() const {
        return modelCode == 20 || modelCode == 22;
    }
    // The change-notification flag of the focus speed and autofocus writes.
    bool FocusNotify() const {
        return !newHalvik;
    }
    // The position of the case numbered n in the list, or -1.
    int CasePosition(int number) const;

    tyx::CString identity;
    tyx::CString modelName;
    tyx::CString productName;
    tyx::CString productSerial;
    tyx::CString productArticle;
    bool rtsp = false;
    bool usb = false;
    bool screen = false;
    std::uint32_t irWidth = 320;
    std::uint32_t irHeight = 240;
    std::uint32_t headerLines = 6;
    bool pextal = false;
    bool visible = false;
    bool newHalvik = false;
    bool nurvo = false;
    std::uint32_t modelCode = 0;
    bool focus = false;
    bool newPextal = false;
    int activeCase = 0;
    resSResTree* resTree = nullptr;
    tyx::cam::IDevice::SFormat videoFormat;
    tyx::nullable<EFovState> lastLensState;
    tyx::TSharedPtr<tyx::cam::IDevice> device;
    tyx::TArray<SCase> cases;
    std::chrono::milliseconds lensBound = corvath::kDualFovLensBound;
    // The camera description's identity, which the log lines name.
    tyx::CString logName;
};

} // namespace tyx::cam

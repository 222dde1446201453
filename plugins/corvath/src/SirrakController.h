#pragma once
// tyx::cam::CSirrakController, the controller of the fixed-mount Sirrak cameras, registered as
// "Sirrak". It borrows the resource tree of the device it is connected to (the device owns it),
// prepares the stream through the device's GenICam features where the device has them, and
// answers the framework's camera questions.
//
// The camera streams its infrared image of 16-bit counts with header lines below it (data mode
// 0) or, over RTSP only, its visual or fused picture in 24-bit colour (modes 2 and 3). Only
// preset 0 exists. The frame rate belongs to the transport: a device property over RTSP and USB,
// the "IRFrameRate" enumeration over the GigE Vision transports, the enumeration's text as a
// device property on "PureGEV". The active calibration case is a case number throughout.
//
// Nothing is locked and no thread is started: every call runs on its caller's thread and raises
// its events there; callers serialise their calls on one controller.
#include "CalibrationCases.h"
#include "DualFovLens.h"

#include "tyx/Array.h"
#include "tyx/cam/corvath/ICorvathController.h"

#include <chrono>
#include <cstdint>

struct resSResTree;

namespace tyx::cam {

class CSirrakController : public ICorvathController {
public:
    using SCase = corvath::SCalibrationCase;

    CSirrakController();
    ~CSirrakController() override;

    // IController: connection.
    bool Connect(tyx::TSharedPtr<tyx::cam::IDevice> device, tyx::cam::SCameraInfo info) override;
    // Empties the cases, drops the device and raises "Connected", connected or not.
    void Disconnect() override;
    bool connected() override;
    tyx::CString uniqueIdentity() override;

    // IController: geometry, type and data modes.
    bool GetImageSize(std::uint16_t& width, std::uint16_t& height) override;
    bool GetFrameSize(std::uint16_t& width, std::uint16_t& height) override;
    bool GetWindowSizes(tyx::TArray<SWindowSize>& sizes) override;
    bool GetPixelType(tyx::SGuid& pixelType) override;
    bool GetDataType(tyx::EDataType& dataType) override;
    bool GetDataBits(std::uint8_t& bits) override;
    bool GetBandpass(double& low, double& high) override;
    bool GetAvailablePresets(bool* available, int count) override;
    bool GetDataModes(tyx::TArray<EDataMode>& modes) override;
    bool GetDataMode(EDataMode& mode) override;
    // Switches the camera's channel for modes 0, 2 and 3 (whatever the transport), false for the
    // others; the current mode again answers true and changes nothing.
    bool SetDataMode(EDataMode mode) override;

    // IController: video setup and frame rates (the preset is ignored).
    bool SetupVideo(tyx::TSharedPtr<tyx::cam::IDevice> device) override;
    bool GetFrameRates(std::uint8_t preset, tyx::TArray<double>& rates) override;
    bool GetCanSetFrameRate(bool& can) override;
    bool GetFrameRate(std::uint8_t preset, double& rate) override;
    // The first listed rate not above the current one, or the list's length when every listed
    // rate is above it.
    bool GetFrameRateIndex(std::uint8_t preset, int& index) override;
    bool SetFrameRateIndex(std::uint8_t preset, int index) override;

    // IController: factory calibrations (the camera's enabled cases).
    bool GetIsFactoryCalibrated(bool& calibrated) override;
    bool GetFactoryCalibrations(tyx::TArray<SFactoryCalibration>& calibrations) override;
    bool GetActiveFactoryCalibration(std::uint8_t preset, int& index) override;
    bool SetActiveFactoryCalibration(std::uint8_t preset, int index, bool apply) override;

    // IController: focus, correction and field of view.
    bool AutoFocus() override;
    bool GetCanDoCorrectionUpdate(bool& can) override;
    bool GetCanDoInternalCorrectionUpdate(bool& can) override;
    // The shutter request, then its commit; false without a write when internal is false.
    bool UpdateCorrection(bool internal) override;
    bool GetCanDoAutomaticCorrectionUpdate(bool& can) override;
    bool GetAutomaticCorrectionUpdateEnabled(bool& enabled) override;
    bool SetAutomaticCorrectionUpdateEnabled(bool enabled) override;
    bool GetCanCalculateIFOV(bool& can) override;
    // The angle one infrared pixel sees, in microradians, both ways alike; both 0 and false when a
    // lens or detector figure cannot be read.
    bool CalculateIFOV(double& horizontal, double& vertical) override;
    // The factory calibration (on in data mode 0 only), the source information and the field of
    // view; always true.
    bool GetReduceObjects(tyx::reduce::CReduceObjectArray& objects) override;

    // ICorvathController. Autofocus and the slow focus steps belong to every hardware type but the
    // aligned-fusion one (or an unreadable type), the VBQ alignment to that one alone. The focus
    // motor moves at a signed speed (negative towards near) until the next speed is written; the
    // speeds go without change notification, and near and far work although not offered.
    bool GetFocusNearFarSupported(bool& supported) override;
    bool GetFocusPlusMinusSupported(bool& supported) override;
    bool FocusNear() override;
    bool FocusFar() override;
    bool FocusPlus() override;
    bool FocusMinus() override;
    bool FocusStop() override;
    bool GetCanAutoFocus(bool& can) override;
    // The noise filter and graphics answer true whatever the camera answered.
    bool GetNoiseReductionSupported(bool& supported) override;
    bool GetSupportedNoiseReductions(tyx::TArray<ENoiseReduction>& values) override;
    bool GetNoiseReduction(ENoiseReduction& value) override;
    bool SetNoiseReduction(ENoiseReduction value) override;
    bool GetShowGraphicsSupported(bool& supported) override;
    bool GetShowGraphics(bool& shown) override;
    bool SetShowGraphics(bool shown) override;
    // No digital inputs or outputs.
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
    // The distance in metres for which the visual picture is laid over the infrared one; the
    // camera checks its range.
    bool GetVbqAlignmentSupported(bool& supported) override;
    bool GetVbqAlignment(double& distance) override;
    bool SetVbqAlignment(double distance) override;
    // The dual lens is read at connection. A switch blocks its caller while the lens moves, up to
    // the bound (false past it, the last state kept), and reloads the cases, which follow the
    // field of view.
    bool GetDualFovLensSupported(bool& supported) override;
    bool GetDualFovLensState(EFovState& state) override;
    bool SetDualFovLensState(EFovState state) override;
    // True once after the lens was switched at the camera (the cases reloaded), else false.
    bool CheckDualFovChanged() override;

    // The longest SetDualFovLensState waits for the lens (10 s unless set).
    void setDualFovLensBound(std::chrono::milliseconds bound) { lensBound = bound; }

    // Noise filter and graphics without the answer (an unreadable filter reads as off, an
    // unreadable graphics switch as shown).
    ENoiseReduction getNoiseReduction();
    void setNoiseReduction(ENoiseReduction value);
    bool getShowGraphicsSupported() const { return false; }
    bool getShowGraphics();
    void setShowGraphics(bool shown);

    // Lens and detector figures: focal length in millimetres (0 first), sizes in pixels, pitch
    // in metres.
    bool GetFocalLen(double& value);
    bool GetDetectorWidth(int& value);
    bool GetDetectorHeight(int& value);
    bool GetDetectorPitch(double& value);
    bool GetIRresWidth(int& value);
    bool GetIRresHeight(int& value);

    // The lines of camera header below each infrared image in mode 0; 0 in the other modes.
    std::uint32_t GetHeaderSize() const;
    bool getScreenSupported() const;
    bool getVisibleSupported() const;

    // The current rate in Hz from the transport (5.0 when it cannot tell), and a new rate written
    // the same way; setFrameRate raises "FrameRateIndex" and "FrameRate" for preset 0 whether or
    // not anything could be written.
    double getFrameRate();
    void setFrameRate(double rate);
    bool getFrameRateSupported() const { return true; }

    // Calibration cases: rebuilds the list of enabled cases and reads the active case number.
    bool ReloadCalibrations();
    int getActiveCase() const { return activeCase; }
    // Makes case number n the camera's active case, whether or not the list holds it.
    void setActiveCase(int n);
    const tyx::TArray<SCase>& getCases() const { return cases; }

    // What the connection read.
    const tyx::CString& getModelText() const { return modelText; }
    const tyx::CString& getProductName() const { return productName; }
    const tyx::CString& getSerialNumber() const { return serialNumber; }
    const tyx::CString& getArticleNumber() const { return articleNumber; }
    const tyx::CString& getHwType() const { return hwType; }
    int getIRWidth() const { return irWidth; }
    int getIRHeight() const { return irHeight; }
    const tyx::nullable<EFovState>& getLastFovState() const { return lastFovState; }
    // The format SetupVideo chose, with the pixel type the controller reports for it.
    const tyx::cam::IDevice::SFormat& getVideoFormat() const { return videoFormat; }
    // The hardware type whose camera gets the fusion alignment mode at connection.
    bool IsAlignedFusionModel() const;

    // Single-node access over the borrowed tree; false while no device is held. Writes pass the
    // change-notification flag as given.
    bool GetStringResource(const char* path, tyx::CString& value);
    bool GetLongResource(const char* path, int& value);
    bool GetBoolResource(const char* path, bool& value);
    bool GetDoubleResource(const char* path, double& value);
    bool SetStringResource(const char* path, const char* value, bool notify = true);
    bool SetLongResource(const char* path, int value, bool notify = true);
    bool SetBoolResource(const char* path, bool value, bool notify = true);
    bool SetDoubleResource(const char* path, double value, bool notify = true);
    bool ResourceExists(const char* path);
    // Appends the node's child names (nothing, and false, when they cannot be listed).
    bool GetChildren(const char* path, tyx::TArray<tyx::CString>& names);
    // Appends the allowed texts of the node's limits (false for limits of another kind).
    bool GetStringResourceAllowedValues(const char* path, tyx::TArray<tyx::CString>& values);

private:
    // The tree while a device is held, else null: the device owns the tree, so once it is
    // released every resource call fails instead of reaching a closed handle.
    resSResTree* Tree() const;
    void Log(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    // The GenICam steps of Connect; false (after the log line) when a feature raised.
    bool PrepareStream(const char* name);
    void WriteChannel(const char* channel);

    tyx::CString identity;
    tyx::CString modelText;
    tyx::CString productName;
    tyx::CString serialNumber;
    tyx::CString articleNumber;
    EDataMode dataMode = EDataMode(0);
    int irWidth = 640;
    int irHeight = 480;
    int headerLines = 3;
    int activeCase = 0;
    resSResTree* resTree = nullptr;
    tyx::cam::IDevice::SFormat videoFormat;
    tyx::CString hwType;
    tyx::nullable<EFovState> lastFovState;
    std::chrono::milliseconds lensBound = corvath::kDualFovLensBound;
    tyx::TSharedPtr<tyx::cam::IDevice> device;
    tyx::TArray<SCase> cases;
};

} // namespace tyx::cam

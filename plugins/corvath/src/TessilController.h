#pragma once
// tyx::cam::CTessilController, the controller of the Tessil automation and scientific cameras and
// of the gas-imaging family, registered as "Tessil". It borrows the resource tree of the device
// it is connected to (the device owns it) and answers the framework's camera questions from it.
//
// The model class decides the window, the rate list, focus control and several capabilities:
// 0 and 2 the 320- and 640-pixel-wide automation generations, 1 the scientific line, 3 the
// gas-imaging family. activeCase is a case number for classes 0 to 2 and a position in the list
// of user tables for class 3.
//
// Nothing is locked and no thread is started: every call runs on its caller's thread and raises
// its events there.
#include "CalibrationCases.h"

#include "tyx/cam/corvath/ICorvathController.h"

struct resSResTree;

namespace tyx::cam {

class CTessilController : public ICorvathController {
public:
    using SCase = corvath::SCalibrationCase;

    CTessilController();
    ~CTessilController() override;

    // IController
    bool Connect(tyx::TSharedPtr<tyx::cam::IDevice> device, tyx::cam::SCameraInfo info) override;
    void Disconnect() override;
    bool connected() override;
    tyx::CString uniqueIdentity() override;

    bool GetFrameSize(std::uint16_t& width, std::uint16_t& height) override;
    bool GetPixelType(tyx::SGuid& pixelType) override;
    bool GetImageSize(std::uint16_t& width, std::uint16_t& height) override;
    bool GetDataType(tyx::EDataType& dataType) override;
    bool GetDataBits(std::uint8_t& bits) override;
    bool GetFrameRates(std::uint8_t preset, tyx::TArray<double>& rates) override;
    bool SetFrameRateIndex(std::uint8_t preset, int index) override;
    bool GetFrameRateIndex(std::uint8_t preset, int& index) override;
    bool GetCanSetFrameRate(bool& can) override;
    bool GetFrameRate(std::uint8_t preset, double& rate) override;
    bool GetNumFramesPerPacket(std::uint16_t& frames) override;
    bool GetPacketSize(std::uint16_t& width, std::uint16_t& height) override;
    bool SetupVideo(tyx::TSharedPtr<tyx::cam::IDevice> videoDevice) override;
    bool GetDataModes(tyx::TArray<EDataMode>& modes) override;
    bool GetDataMode(EDataMode& mode) override;
    bool SetDataMode(EDataMode mode) override;
    bool GetWindowSizes(tyx::TArray<SWindowSize>& sizes) override;
    bool SetWindowSizeIndex(int index) override;
    bool GetWindowSizeIndex(int& index) override;
    bool GetCanWindow(bool& can) override;
    bool GetReduceObjects(tyx::reduce::CReduceObjectArray& objects) override;

    bool GetBandpass(double& low, double& high) override;
    bool GetIsFactoryCalibrated(bool& calibrated) override;
    bool GetFactoryCalibrations(tyx::TArray<SFactoryCalibration>& calibrations) override;
    bool GetActiveFactoryCalibration(std::uint8_t preset, int& index) override;
    bool SetActiveFactoryCalibration(std::uint8_t preset, int index, bool apply) override;

    bool GetCanDoCorrectionUpdate(bool& can) override;
    bool GetCanDoInternalCorrectionUpdate(bool& can) override;
    bool GetCanDoAutomaticCorrectionUpdate(bool& can) override;
    bool UpdateCorrection(bool internal) override;
    bool GetAutomaticCorrectionUpdateEnabled(bool& enabled) override;
    bool SetAutomaticCorrectionUpdateEnabled(bool enabled) override;
    bool AutoFocus() override;
    bool GetCanCalculateIFOV(bool& can) override;
    bool CalculateIFOV(double& horizontal, double& vertical) override;

    // ICorvathController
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

    // The transports the device came from.
    bool IsRTP() const { return rtsp; }
    bool IsUVC() const { return uvc; }
    bool IsGEV() const { return gev; }
    int getModelClass() const { return modelClass; }
    const tyx::CString& getModelText() const { return modelText; }
    const tyx::CString& getProductName() const { return productName; }
    const tyx::CString& getSerialNumber() const { return serialNumber; }
    const tyx::CString& getArticleNumber() const { return articleNumber; }
    const tyx::TArray<SCase>& getCases() const { return cases; }

    // Single-node access over the borrowed tree, with the change-notification flag set; false
    // while no device is held.
    bool GetStringResource(const char* path, tyx::CString& value);
    bool SetStringResource(const char* path, const char* text);
    bool GetDoubleResource(const char* path, double& value);
    bool SetDoubleResource(const char* path, double value);
    bool GetBoolResource(const char* path, bool& value);
    bool SetBoolResource(const char* path, bool value);
    bool GetLongResource(const char* path, int& value);
    bool SetLongResource(const char* path, int value);
    bool VerifyResource(const char* path);
    bool GetChildren(const char* path, tyx::TArray<tyx::CString>& names);

    // Calibration cases.
    bool ReloadCalibrations();
    int getActiveCase() const { return activeCase; }
    void setActiveCase(int n);
    static double DontBeStuipd(double x);

    // Frame rates: the class's base list for the transport, times the current window's packing.
    void UpdateFrameRates();
    // The current rate in Hz through the transport that delivers the video (5.0 when it cannot
    // tell), and a new rate written the same way; the camera runs at the rate divided by the
    // window's packing factor.
    double getFrameRate();
    void setFrameRate(double rate);
    bool getFrameRateSupported() const { return true; }
    // Header lines below each infrared frame.
    int GetHeaderSize() const;
    // Screen mode: the camera streams its screen video instead of infrared counts.
    bool getScreen() const { return screen; }
    void setScreen(bool on);
    bool getScreenSupported() const { return modelClass == 3 && uvc; }
    // The window the controller works with (an index of GetWindowSizes) and the format chosen by
    // the last SetupVideo, with the pixel type the controller reports.
    int windowIndex() const { return windowSizeIndex; }
    const tyx::cam::IDevice::SFormat& getVideoFormat() const { return videoFormat; }

    // Housekeeping temperatures (kelvin) and the integration time of the frame header.
    bool GetAperatureTemperature(double& value);
    bool GetFrontTemperature(double& value);
    bool GetLensTemperature(double& value);
    bool GetShutterTemperature(double& value);
    bool GetFPATemperature(double& value);
    bool GetIntegrationTime(double& value);
    // Milliseconds for preset 0, 0 for any other preset or when unreadable.
    double GetIntegrationTime(int preset);

    // Detector and image geometry, focal length in millimetres, pitch in metres.
    bool GetFocalLen(double& value);
    bool GetDetectorWidth(int& value);
    bool GetDetectorHeight(int& value);
    bool GetDetectorPitch(double& value);
    bool GetIRresWidth(int& value);
    bool GetIRresHeight(int& value);

    // The camera keypad; each answers the resource call's code (0 on success), a press-and-
    // release that of the release.
    int ButtonUp();
    int ButtonUpPress();
    int ButtonUpRelease();
    int ButtonDown();
    int ButtonDownPress();
    int ButtonDownRelease();
    int ButtonLeft();
    int ButtonLeftPress();
    int ButtonLeftRelease();
    int ButtonRight();
    int ButtonRightPress();
    int ButtonRightRelease();
    int ButtonEnter();
    int ButtonMenu();
    int ButtonUser1();
    int ButtonUser2();
    int ButtonAutoManual();
    int ButtonSave();

private:
    // The tree while a device is held, else null (every resource call then fails).
    resSResTree* Tree() const;
    void Log(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void ApplyModelTable(const tyx::CString& name);
    bool LoadUserTables(const tyx::CString& identity);
    // The position of the case numbered n, or -1.
    int CasePosition(int number) const;
    // Window sizes and packing factors at connection.
    void BuildWindowList();
    // The packing factor of the current window; 1 when the index names no window.
    unsigned char CurrentPacking() const;
    // The rate texts of the 640-wide table serve class 2, those of the 320-wide table the others.
    bool VgaRates() const { return modelClass == 2; }
    // Raised when the frame's geometry or type changed: the frame size, then the reduce objects.
    void FrameChanged();

    tyx::CString identity;
    tyx::CString modelText;
    tyx::CString productName;
    tyx::CString serialNumber;
    tyx::CString articleNumber;
    bool rtsp = false;
    bool uvc = false;
    bool gev = false;
    bool screen = false;
    bool canWindow = false;
    tyx::TArray<IController::SWindowSize> windowSizes;
    tyx::TArray<unsigned char> windowPacking;
    int windowSizeIndex = 0;
    tyx::TArray<double> frameRates;
    int activeCase = 0;
    resSResTree* resTree = nullptr;
    tyx::cam::IDevice::SFormat videoFormat;
    // A camera whose name matches no row is taken for the scientific line.
    int modelClass = 1;
    tyx::TSharedPtr<tyx::cam::IDevice> device;
    tyx::TArray<SCase> cases;
    // The camera description's identity, which the log lines name.
    tyx::CString logName;
};

// The device property that the gas-imaging cameras' devices are given at connection.
inline constexpr const char kGasImagingDeviceProperty[] = "/HackedUpBullshit";

} // namespace tyx::cam

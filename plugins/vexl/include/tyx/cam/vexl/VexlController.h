#pragma once
// tyx::cam::CVexlController, the controller "Vexl" of the Korrin cameras. It reaches the camera
// only through the GenICam node map of the device given to Connect, with the access functions of
// GenICamAccess.h and three tries for every feature. It answers the framework's questions on
// identity, image and window sizes, frame rates, the non-uniformity correction and the two
// factory calibrations (low and high sensor gain), fills the frame records, and offers the
// camera's synchronisation mode to the family's UI plug-in, which reaches the class by a dynamic
// cast (hence its exported vtable and type information).
//
// Failures answer false without a log line. The controller takes no lock: callers do not overlap
// calls. Window and synchronisation changes pause the device's running acquisition around the
// change, so that no frame is delivered while the sensor is reconfigured.
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/cam/Controller.h"
#include "tyx/cam/Export.h"
#include "tyx/cam/GenICam.h"

#include <cstdint>

namespace tyx::cam {

class TYXCAM_PLUGIN_EXPORT CVexlController : public IController {
public:
    // The camera's synchronisation modes; their texts are the entries of "SyncMode".
    enum ESyncMode : std::int32_t {
        Disabled = 0,
        SelfSyncMaster = 1,
        SelfSyncSlave = 2,
        ExtSyncMaster = 3,
    };

    // Every feature access makes up to this many attempts.
    static constexpr int kTries = 3;
    // The gain switch: the camera has switched once "R" reads another value; it is asked at most
    // kGainSwitchReads times, kGainSwitchPollMs apart.
    static constexpr int kGainSwitchReads = 5;
    static constexpr std::uint32_t kGainSwitchPollMs = 200;

    CVexlController() = default;
    // Disconnects.
    ~CVexlController() override;

    bool Connect(tyx::TSharedPtr<IDevice> device, SCameraInfo description) override;
    void Disconnect() override;
    bool GetFrameSize(std::uint16_t& width, std::uint16_t& height) override;
    bool GetPixelType(tyx::SGuid& pixelType) override;
    bool GetImageSize(std::uint16_t& width, std::uint16_t& height) override;
    bool GetDataType(tyx::EDataType& dataType) override;
    bool GetDataBits(std::uint8_t& bits) override;
    bool GetBandpass(double& low, double& high) override;
    bool GetIsFactoryCalibrated(bool& value) override;
    bool GetFactoryCalibrations(tyx::TArray<SFactoryCalibration>& calibrations) override;
    bool GetActiveFactoryCalibration(std::uint8_t preset, int& index) override;
    bool SetActiveFactoryCalibration(std::uint8_t preset, int index, bool apply) override;
    bool GetWindowSizes(tyx::TArray<SWindowSize>& sizes) override;
    bool SetWindowSizeIndex(int index) override;
    bool GetWindowSizeIndex(int& index) override;
    bool GetCanWindow(bool& value) override;
    bool GetCanWindowCustom(bool& value) override;
    bool GetWindow(std::uint16_t& x, std::uint16_t& y, std::uint16_t& width, std::uint16_t& height) override;
    bool SetWindow(std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height) override;
    bool GetWindowLimits(std::uint16_t& minWidth, std::uint16_t& maxWidth, std::uint16_t& minHeight,
                         std::uint16_t& maxHeight, std::uint16_t& xIncrement,
                         std::uint16_t& yIncrement) override;
    bool GetFrameRates(std::uint8_t preset, tyx::TArray<double>& rates) override;
    bool SetFrameRateIndex(std::uint8_t preset, int index) override;
    bool GetFrameRateIndex(std::uint8_t preset, int& index) override;
    bool GetCanSetFrameRate(bool& value) override;
    bool GetCanSetCustomFrameRate(bool& value) override;
    bool GetFrameRate(std::uint8_t preset, double& rate) override;
    bool SetFrameRate(std::uint8_t preset, double rate, bool apply) override;
    bool GetAvailablePresets(bool* available, int count) override;
    bool GetCanDoCorrectionUpdate(bool& value) override;
    bool GetCanDoExternalCorrectionUpdate(bool& value) override;
    bool GetCanDoInternalCorrectionUpdate(bool& value) override;
    bool UpdateCorrection(bool option) override;
    bool GetCanDoAutomaticCorrectionUpdate(bool& value) override;
    bool GetAutomaticCorrectionUpdateEnabled(bool& enabled) override;
    bool SetAutomaticCorrectionUpdateEnabled(bool enabled) override;
    bool GetReduceObjects(tyx::reduce::CReduceObjectArray& objects) override;
    tyx::CString uniqueIdentity() override;
    bool connected() override;

    // For the family's UI plug-in.
    bool GetSyncMode(ESyncMode& mode);
    bool SetSyncMode(ESyncMode mode);
    // The serial number, and the model without its maker prefix ("Korrin" before connection).
    bool GetCameraSerial(tyx::CString& serial);
    bool GetCameraName(tyx::CString& name);

private:
    void Release();
    // The device's acquisition pause and resume; false without a device.
    bool PauseDevice();
    void ResumeDevice();

    tyx::TSharedPtr<IDevice> device;
    // The device's node map; empty when not connected.
    tyx::TSharedPtr<gic::IGenICam> gic;
    tyx::CString cameraName = "Korrin Unknown";
    tyx::CString modelName = "VURK Korrin";
    // Passed on to the frame records; never changed.
    tyx::CString extraText;
    tyx::CString serial = "Unknown";
    tyx::CString shortModel = "Korrin";
    // Whether "SensorGainMode" could be read at connection.
    bool gainModeKnown = false;
    // The active factory calibration: 1 high gain, 0 low gain.
    std::uint32_t highGain = 1;
};

} // namespace tyx::cam

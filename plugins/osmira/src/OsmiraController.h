#pragma once
// tyx::cam::COsmiraController, the controller registered as "Osmira": it drives one connected
// Osmira camera through the camera's resource tree, every camera value a node addressed by an
// absolute dotted path (the REG_ constants below). It reaches the tree only through a table of
// the res functions (restree/ResApi.h), the library's own unless a test gives another.
//
// Threads: the controller has no lock of its own and relies on the per-handle lock of the tree
// library. Change notifications arrive on the serial transport's notification thread; from there
// the controller rewrites the heartbeat and raises StartAcquisitionChanged, whose delegates run on
// that thread. The destructor removes the notification callback and the subscriptions and waits
// for a callback under way, so that no notification reaches a destroyed controller.
#include "restree/ResApi.h"
#include "tyx/Array.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/cam/CameraInfo.h"
#include "tyx/cam/osmira/IOsmiraController.h"
#include "tyx/reduce/FactoryCalReduceObject.h"
#include "tyx/reduce/HyperCalConv.h"
#include "tyx/reduce/ReduceObject.h"

#include <cstdint>
#include <memory>

namespace tyx::cam {

class COsmiraController : public IOsmiraController {
public:
    // The calibration cache of one camera NUC (index i = the camera's NUC i+1); all zero at every
    // connection. Each group (range, parameters) is read from the camera once it is asked for.
    struct SNucInfo {
        bool rangeCached = false;
        bool paramCached = false;
        bool calibExists = false;
        std::uint32_t calibrationTypeId = 0;
        std::uint32_t linearDlMin = 0; // lowest count of the linear range
        std::uint32_t linearDlMax = 0; // highest count of the linear range
        float calibTempMin = 0.0f;     // Kelvin
        float calibTempMax = 0.0f;     // Kelvin
        float logIntercept = 0.0f;
        float logSlope = 0.0f;
        float offsetDl = 0.0f;
        float offsetIt = 0.0f;
        float streamOffset = 0.0f;
        float transmissionOpt = 0.0f;
        float streamP2 = 0.0f;
    };

    // The request time-out of the connection, and of the one request of an operation that makes
    // the camera work for a long time (automatic exposure, NUC processes, window changes).
    static constexpr std::uint32_t kRequestTimeoutMs = 20000;
    static constexpr std::uint32_t kLongRequestTimeoutMs = 60000;
    // The camera's channels (presets) and NUC tables.
    static constexpr int kChannels = 8;
    // Text sizes of the camera-information record, terminator included.
    static constexpr std::size_t kCameraNameSize = 21;
    static constexpr std::size_t kSerialNumberSize = 12;
    // The field size (terminator included) in which the frame records take lens and filter names.
    static constexpr std::size_t kOpticsNameSize = 20;
    // The model constant of the hyper-calibration conversion: the integration time (µs) the
    // camera's response was fitted at.
    static constexpr double kHyperCalReferenceTime = 75.0;
    // Counts of the conversion tables: every 16-bit count.
    static constexpr std::size_t kCountTableSize = 65536;

    // Identity, connection and notifications.
    static constexpr const char* REG_CAMERA_NAME = ".tools.CameraName";
    static constexpr const char* REG_SERIAL_NUMBER = ".tools.SerialNumber";
    static constexpr const char* REG_HEART_BEAT = ".tools.QVLConnected";
    static constexpr const char* REG_START_ACQUI = ".motors.startAcquisition";
    // Versions and detector.
    static constexpr const char* REG_VERSION_SW = ".version.swcombination.ver";
    static constexpr const char* REG_VERSION_HW_FPGA_1 = ".version.hw.FPGA_1.ver";
    static constexpr const char* REG_VERSION_HW_FPGA_2 = ".version.hw.FPGA_2.ver";
    static constexpr const char* REG_VERSION_HW_MOTORS = ".version.hw.FPGA_Motors.ver";
    static constexpr const char* REG_VERSION_HW_DIGI = ".version.hw.FPGA_Digitizing.ver";
    static constexpr const char* REG_INF_DETECTOR_MANUFACTURER = ".irdetector.info.manufacturer";
    static constexpr const char* REG_INF_DETECTOR_NAME = ".irdetector.info.name";
    static constexpr const char* REG_INF_DETECTOR_PIXEL_CLOCK = ".irdetector.info.pixelClock";
    // Temperatures and image statistics.
    static constexpr const char* REG_FPA_TEMP = ".irdetector.FPATemp";
    static constexpr const char* REG_LENS_TEMP = ".motors.lens.temperature";
    static constexpr const char* REG_WHEEL_TEMP = ".motors.wheel.temperature";
    static constexpr const char* REG_FAN_TEMP1 = ".motors.fans.temperatureFan1";
    static constexpr const char* REG_FAN_TEMP2 = ".motors.fans.temperatureFan2";
    static constexpr const char* REG_STATS_MAX_DL = ".stat.result.full.max";
    static constexpr const char* REG_STATS_MIN_DL = ".stat.result.full.min";
    static constexpr const char* REG_STATS_AVG_DL = ".stat.result.full.mean";
    static constexpr const char* REG_STATS_STDEV_DL = ".stat.result.full.stddev";
    // Acquisition settings.
    static constexpr const char* REG_FRAME_RATE = ".irdetector.config.framerate";
    static constexpr const char* REG_FRAME_RATE_MAX = ".irdetector.config.CurrentMaxFramerate";
    static constexpr const char* REG_DETECTOR_ADAPT_FRAMERATE = ".irdetector.config.AdaptFramerate";
    static constexpr const char* REG_PACKET = ".irdetector.config.ImagePacket";
    static constexpr const char* REG_DET_FLIP_H = ".irdetector.config.HorizontalFlip";
    static constexpr const char* REG_DET_FLIP_V = ".irdetector.config.VerticalFlip";
    static constexpr const char* REG_RECORD_STARTED = ".motors.recordingStarted";
    // Automatic configuration and exposure.
    static constexpr const char* REG_AUTO_CHANGE_RANGE_FROM_CONF_SHOT = ".irdetector.AutoConfiguration.start";
    static constexpr const char* REG_AUTO_CHANGE_RANGE_FROM_CONF_ENABLE =
        ".irdetector.AutoConfiguration.enable";
    static constexpr const char* REG_AUTO_CHANGE_FILTER_FROM_RANGE =
        ".irdetector.AutoConfiguration.SynchroFilter";
    static constexpr const char* REG_AUTO_CHANGE_RANGE_FROM_CONF_WARNING =
        ".irdetector.AutoConfiguration.configurationWarning";
    static constexpr const char* REG_START_AE = ".nuc.AutoExposure.start";
    // Synchronisation.
    static constexpr const char* REG_SYNC_MODE = ".tools.sync.syncMode";
    static constexpr const char* REG_SYNC_OUT = ".tools.sync.syncOut";
    static constexpr const char* REG_SYNC_DELAY = ".tools.sync.delay";
    static constexpr const char* REG_SYNC_OUT_INVERT = ".tools.sync.syncOutInverse";
    static constexpr const char* REG_SYNC_MEASURED_FRAME_RATE = ".tools.sync.measuredFramerate";
    static constexpr const char* REG_SYNC_IMPEDANCE = ".tools.sync.impedance";
    static constexpr const char* REG_SYNC_IN_ERROR = ".tools.sync.error";
    // Low-frequency signal generator.
    static constexpr const char* REG_LFG_ACTIVATION = ".tools.LFG.activation";
    static constexpr const char* REG_LFG_FREQUENCY = ".tools.LFG.frequency";
    static constexpr const char* REG_LFG_PHASE = ".tools.LFG.phase";
    static constexpr const char* REG_LFG_SIGNAL = ".tools.LFG.signal";
    // Remote action, camera display and power button.
    static constexpr const char* REG_REMOTE_ACTION = ".motors.remoteFunction";
    static constexpr const char* REG_LCD_LOCK_ORIENTATION = ".video.freezeLcd";
    static constexpr const char* REG_POWER_BUTTON = ".motors.BypassPowerButton";
    // WiFi: the switch and the camera's first profile.
    static constexpr const char* REG_WLAN_WIFI_ENABLE = ".tools.enableWifi";
    static constexpr const char* REG_WLAN_PROFILE_MODE = ".wlan.profiles.1.mode";
    static constexpr const char* REG_WLAN_PROFILE_SSID = ".wlan.profiles.1.ssid";
    static constexpr const char* REG_WLAN_PROFILE_AUTHENTICATION = ".wlan.profiles.1.authentication";
    static constexpr const char* REG_WLAN_PROFILE_ENCRYPTION = ".wlan.profiles.1.encryption";
    static constexpr const char* REG_WLAN_PROFILE_KEY = ".wlan.profiles.1.key";
    static constexpr const char* REG_WLAN_PROFILE_DHCP = ".wlan.profiles.1.DHCP";
    static constexpr const char* REG_WLAN_PROFILE_ADDRESS = ".wlan.profiles.1.address";
    static constexpr const char* REG_WLAN_PROFILE_INFRAIP = ".wlan.profiles.1.infrastructureIp";
    static constexpr const char* REG_WLAN_PROFILE_NETMASK = ".wlan.profiles.1.netmask";
    static constexpr const char* REG_WLAN_PROFILE_GATEWAY = ".wlan.profiles.1.gateway";
    static constexpr const char* REG_WLAN_PROFILE_RECONNECT = ".wlan.profiles.1.reconnect";
    // NUCs: ".nuc.nuc" + (index + 1) + "." + the node's own part.
    static constexpr const char* REG_NUC_COUNT = ".nuc.nuc_count";
    static constexpr const char* REG_NUCX = ".nuc.nuc";
    static constexpr const char* REG_NAME = "name";
    static constexpr const char* REG_CALIB_EXIST = "calib.exist";
    static constexpr const char* REG_CALIB_TYPE = "calib.dwCalibrationTypeId";
    static constexpr const char* REG_CALIB_DL_MIN = "calib.dwLinearDlMin";
    static constexpr const char* REG_CALIB_DL_MAX = "calib.dwLinearDlMax";
    static constexpr const char* REG_CALIB_T_MIN = "calib.fCalibTempMin";
    static constexpr const char* REG_CALIB_T_MAX = "calib.fCalibTempMax";
    static constexpr const char* REG_CALIB_T_LOG_INT = "calib.fLogIntercept";
    static constexpr const char* REG_CALIB_T_LOG_SLO = "calib.fLogSlope";
    static constexpr const char* REG_CALIB_OFF_DL = "calib.fOffsetDl";
    static constexpr const char* REG_CALIB_OFF_IT = "calib.fOffsetIt";
    static constexpr const char* REG_CALIB_STREAM_OFF = "calib.fStreamOffset";
    static constexpr const char* REG_CALIB_OPT_TRANS = "calib.fTransmissionOpt";
    static constexpr const char* REG_CALIB_STREAM_P2 = "calib.fStreamP2";
    // Channels and NUC tables: ".irdetector.config.table" + (table + 1) + ".nuc" or
    // ".integrationTime"; ".irdetector.config.TIOrder.ch" + (channel + 1), holding table numbers
    // 1 to 8.
    static constexpr const char* REG_PRESET_ACTIVE_COUNT = ".irdetector.config.channel_count";
    static constexpr const char* REG_PRESET = ".irdetector.config.table";
    static constexpr const char* REG_PRESET_NUC = ".nuc";
    static constexpr const char* REG_PRESET_TI = ".integrationTime";
    static constexpr const char* REG_PRESET_ORDER = ".irdetector.config.TIOrder.ch";
    static constexpr const char* REG_PRESET_ORDER_COMMIT = ".irdetector.config.TIOrder.commit";
    static constexpr const char* REG_PRESET_MAIN = ".irdetector.config.video_channel";
    // The parts of a NUC's information below its ".nuc.nucN" node.
    static constexpr const char* REG_INFO_CAMLINK_MODE = "info.CamlinkMode";
    static constexpr const char* REG_INFO_FILTER_ID = "info.FilterId";
    static constexpr const char* REG_INFO_FILTER_NAME = "info.FilterName";
    static constexpr const char* REG_INFO_LABEL = "info.Label";
    static constexpr const char* REG_INFO_LENS_ID = "info.LensId";
    static constexpr const char* REG_INFO_LEND_ID = "info.LendId"; // as older cameras spell it
    static constexpr const char* REG_INFO_LENS_NAME = "info.LensName";
    static constexpr const char* REG_INFO_INTEGRATION_MODE = "info.integrationMode";
    // NUC processes the camera runs itself, with its step counter and done flag.
    static constexpr const char* REG_NUC_PROCESS_ONE_POINT = ".nuc.process1point";
    static constexpr const char* REG_NUC_PROCESS_TWO_POINT = ".nuc.process2point";
    static constexpr const char* REG_NUC_RESTORE_NUC = ".nuc.RestoreNuc";
    static constexpr const char* REG_NUC_STEPBB = ".nuc.stepBB";
    static constexpr const char* REG_NUC_DONE = ".nuc.done";
    // Detector modes.
    static constexpr const char* REG_CAMLINK_MODE = ".irdetector.config.CamlinkMode";
    static constexpr const char* REG_DETECTOR_INTEGRATION_MODE = ".irdetector.config.integrationMode";
    // Lens and focus.
    static constexpr const char* REG_LENS_ID = ".motors.lens.id";
    static constexpr const char* REG_LENS_NAME = ".motors.lens.name";
    static constexpr const char* REG_LENS_IMAGE_ROTATION = ".motors.lens.property.imageRotation";
    static constexpr const char* REG_USM_PRESENT = ".motors.usm.exist";
    static constexpr const char* REG_CAPS_AUTO_FOCUS = ".caps.hw.autofocus.enabled";
    static constexpr const char* REG_USM_SPEED = ".motors.usm.speed";
    static constexpr const char* REG_USM_START_AF = ".motors.usm.autofocus.start";
    // Filter wheel: ".motors.wheel.slot" + slot (as given, from 0) + ".filter1.name",
    // ".filter2.name" or ".slotId".
    static constexpr const char* REG_WHEEL_FILTER_COUNT = ".motors.wheel.filterNumber";
    static constexpr const char* REG_WHEEL_CURRENT_FILTER = ".motors.wheel.currentFilter";
    static constexpr const char* REG_WHEEL_CURRENT_FILTER_STATUS = ".motors.wheel.wheel_state";
    static constexpr const char* REG_WHEEL_SLOT = ".motors.wheel.slot";
    static constexpr const char* REG_WHEEL_FILTER1_NAME = ".filter1.name";
    static constexpr const char* REG_WHEEL_FILTER2_NAME = ".filter2.name";
    static constexpr const char* REG_WHEEL_SLOT_ID = ".slotId";
    // Windowing: the current window, the window to set (made effective by the commit) and the
    // camera's limits.
    static constexpr const char* REG_X = ".irdetector.config.windowing.current.topleftX";
    static constexpr const char* REG_Y = ".irdetector.config.windowing.current.topleftY";
    static constexpr const char* REG_WIDTH = ".irdetector.config.windowing.current.width";
    static constexpr const char* REG_HEIGHT = ".irdetector.config.windowing.current.height";
    static constexpr const char* REG_X_SET = ".irdetector.config.windowing.set.topleftX";
    static constexpr const char* REG_Y_SET = ".irdetector.config.windowing.set.topleftY";
    static constexpr const char* REG_WIDTH_SET = ".irdetector.config.windowing.set.width";
    static constexpr const char* REG_HEIGHT_SET = ".irdetector.config.windowing.set.height";
    static constexpr const char* REG_VALIDATE_WINDOW = ".irdetector.config.windowing.set.commit";
    static constexpr const char* REG_SIZE_CAPACITY_MIN_WIDTH =
        ".irdetector.config.windowing.capability.MinWidth";
    static constexpr const char* REG_SIZE_CAPACITY_MAX_WIDTH =
        ".irdetector.config.windowing.capability.MaxWidth";
    static constexpr const char* REG_SIZE_CAPACITY_MIN_HEIGHT =
        ".irdetector.config.windowing.capability.MinHeight";
    static constexpr const char* REG_SIZE_CAPACITY_MAX_HEIGHT =
        ".irdetector.config.windowing.capability.MaxHeight";
    static constexpr const char* REG_SIZE_CAPACITY_STEP_X = ".irdetector.config.windowing.capability.StepX";
    static constexpr const char* REG_SIZE_CAPACITY_STEP_Y = ".irdetector.config.windowing.capability.StepY";
    // The lowest frame rate the controller offers, in Hz.
    static constexpr double kMinFrameRate = 1e-8;

    // Persistence: the group and key of the IRIG flag in a configuration store.
    static constexpr const char* kConfigGroup = "OsmiraCamPanel";
    static constexpr const char* kConfigIrigKey = "mIRIGEnable";

    // A controller over the tree library's own functions, or over api (a test's recorder).
    COsmiraController();
    explicit COsmiraController(const tyx::res::SResApi& api);
    ~COsmiraController() override;

    // IController.
    bool Connect(tyx::TSharedPtr<tyx::cam::IDevice> device, tyx::cam::SCameraInfo info) override;
    // Cancels the subscriptions, tells the camera that the host has gone (SayHello(false)) and
    // marks the controller disconnected; the device and the handle are kept.
    void Disconnect() override;
    bool connected() override;
    tyx::CString uniqueIdentity() override;
    void LoadConfig(tyx::IConfigStore& store) override;
    void SaveConfig(tyx::IConfigStore& store) override;
    bool GetFrameSize(std::uint16_t& width, std::uint16_t& height) override;
    bool GetPixelType(tyx::SGuid& pixelType) override;
    bool GetImageSize(std::uint16_t& width, std::uint16_t& height) override;
    bool GetDataType(tyx::EDataType& dataType) override;
    bool GetDataBits(std::uint8_t& bits) override;
    bool GetBandpass(double& low, double& high) override;

    // Frame and packet geometry; every frame carries one line more than its image.
    bool GetNumFramesPerPacket(std::uint16_t& frames) override;
    bool GetPacketSize(std::uint16_t& width, std::uint16_t& height) override;
    bool GetTapGeometry(tyx::CString linkType, tyx::cam::ETapGeometry& geometry) override;
    // The frames-per-packet node, as GetNumFramesPerPacket reads it.
    bool GetImagePacket(std::uint16_t& frames);

    // Windows: the standard sizes of a 640- or 1280-pixel camera, centred on the sensor.
    bool GetWindowSizes(tyx::TArray<SWindowSize>& sizes) override;
    bool SetWindowSizeIndex(int index) override;
    bool GetWindowSizeIndex(int& index) override;
    bool GetCanWindow(bool& can) override;
    bool GetCanWindowCustom(bool& can) override;
    bool GetWindow(std::uint16_t& x, std::uint16_t& y, std::uint16_t& width, std::uint16_t& height) override;
    // Raises FrameSizeChanged once the camera took the new window.
    bool SetWindow(std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height) override;
    bool GetWindowLimits(std::uint16_t& minWidth, std::uint16_t& maxWidth, std::uint16_t& minHeight,
                         std::uint16_t& maxHeight, std::uint16_t& xIncrement,
                         std::uint16_t& yIncrement) override;

    // Frame rates, in Hz; the camera has one rate for all channels, so the preset is not used.
    bool GetFrameRates(std::uint8_t preset, tyx::TArray<double>& rates) override;
    bool SetFrameRateIndex(std::uint8_t preset, int index) override;
    bool GetFrameRateIndex(std::uint8_t preset, int& index) override;
    bool GetCanSetFrameRate(bool& can) override;
    bool GetCanSetCustomFrameRate(bool& can) override;
    bool GetFrameRate(std::uint8_t preset, double& rate) override;
    bool SetFrameRate(std::uint8_t preset, double rate, bool apply) override;
    bool GetMaxFrameRate(std::uint8_t preset, double& rate, bool current) override;
    bool GetMinFrameRate(double& rate) override;
    // The selectable rates below the maximum rate M, highest first: M, then the series 50·2^k and
    // 60·2^k interleaved, then 7.5, 3 and 1.
    static void FrameRatesBelow(double maxRate, tyx::TArray<double>& rates);

    // Sequencing and presets (the camera's channels).
    bool GetSequencingModes(tyx::TArray<ESequencingMode>& modes) override;
    bool GetSequencingMode(ESequencingMode& mode) override;
    bool SetSequencingMode(ESequencingMode mode) override;
    bool GetSequencingType(ESequencingType& type) override;
    bool GetAvailablePresets(bool* available, int count) override;
    bool GetNumAvailablePresets(std::uint8_t& count) override;
    bool SetNumAvailablePresets(std::uint8_t count) override;
    bool GetNumberOfPresets(std::uint8_t& count) override;
    bool SetPresetOrder(const std::uint8_t* order, int count) override;
    bool GetPresetOrder(std::uint8_t* order, int count) override;
    bool GetSubframesEnabled(bool* enabled, int count) override;
    bool GetSubframeEnabled(std::uint8_t preset, bool& enabled) override;

    // Superframes: one frame of each active channel.
    bool GetSuperframeRates(tyx::TArray<double>& rates) override;
    bool SetSuperframeRateIndex(int index) override;
    bool GetSuperframeRateIndex(int& index) override;
    bool GetCanSetSuperframeRate(bool& can) override;
    bool GetCanSetCustomSuperframeRate(bool& can) override;
    bool GetSuperframeRate(double& rate) override;
    bool SetSuperframeRate(double rate, bool apply) override;
    bool GetMaxSuperframeRate(double& rate, bool current) override;
    bool GetMinSuperframeRate(double& rate) override;
    bool GetOptimizedPresetSequencingSupported(bool& supported) override;

    // Integration time in ms (the tables hold µs) and the video preset (the main channel).
    bool GetIntegrationTime(std::uint8_t preset, double& time) override;
    bool SetIntegrationTime(std::uint8_t preset, double time, bool apply) override;
    bool GetCanSetIntegrationTime(bool& can) override;
    bool GetVideoPreset(std::uint8_t& preset) override;
    bool SetVideoPreset(std::uint8_t preset) override;
    bool GetCanSetVideoPreset(bool& can) override;

    // Factory calibration, from the hyper-calibration block of the NUC that each channel's table
    // uses. Every look-up takes and answers temperatures in kelvin and integration times in ms; a
    // preset whose table, table NUC or NUC name is unknown answers false.
    bool GetIsFactoryCalibrated(bool& yes) override;
    bool GetFactoryCalibrationType(EFactoryCalibrationType& type) override;
    bool GetFactoryCalibrationRange(std::uint8_t preset, float& minTemp, float& maxTemp) override;
    // The range the NUC measures within its linear counts at the integration time, held within
    // its calibrated range.
    bool GetFactoryCalibrationRangeForIntTime(std::uint8_t preset, float intTimeMs, float& minTemp,
                                              float& maxTemp) override;
    // The integration time at which temperature gives the middle, lowest or highest count of the
    // linear range.
    bool GetFactoryCalibrationIntTimeForTemp(std::uint8_t preset, float temperature,
                                             float& intTimeMs) override;
    bool GetFactoryCalibrationIntTimeForMinTemp(std::uint8_t preset, float temperature,
                                                float& intTimeMs) override;
    bool GetFactoryCalibrationIntTimeForMaxTemp(std::uint8_t preset, float temperature,
                                                float& intTimeMs) override;
    // The temperature, in tenths of a kelvin within the range at intTimeMs, whose integration
    // time comes closest to intTimeMs.
    bool GetFactoryCalibrationTempForIntTime(std::uint8_t preset, float intTimeMs,
                                             float& temperature) override;
    // The range (K) of the main channel's NUC at an integration time in µs.
    bool GetTempRangeForIntTime(float intTimeUs, double& min, double& max);
    // Describes the camera to the frame pipeline; the caller holds the array's write lock.
    bool GetReduceObjects(tyx::reduce::CReduceObjectArray& objects) override;
    // The model the conversions use; empty: the library's Planck model. Tests give a straight line.
    void SetHyperCalModel(tyx::TSharedPtr<const tyx::reduce::IHyperCalModel> model) {
        mHyperCalModel = model;
    }

#define TYX_OSMIRA_DECLARE_OVERRIDE(name, params, args) bool name params override;
    TYX_CAM_OSMIRA_CONTROLLER_OPERATIONS(TYX_OSMIRA_DECLARE_OVERRIDE)
#undef TYX_OSMIRA_DECLARE_OVERRIDE

    // Fills the factory hyper-calibration record of every active channel from the camera.
    bool GetHyperCalFromCamera();
    // GetHyperCalFromCamera (its answer is not looked at), then ReduceObjectsChanged(true).
    void UpdateHyperCal();
    // The notification callback that Connect registers, with the controller as user: a cleared
    // heartbeat is set again at once, a change of REG_START_ACQUI raises StartAcquisitionChanged.
    static void staticNotifyCallback(void* handle, char const* path, resSValue const* value, void* user);
    // The same on this object's own tree handle.
    void NotifyCallback(char const* path, resSValue const* value);
    // The camera's autofocus runs through DoAutoFocus; these do nothing.
    void doAutoFocus() {}
    void allDone() {}

    // What a connection read, for the frame records (GetReduceObjects) and for tests.
    const tyx::reduce::CWelkorCameraInfoReduceObject& cameraInfo() const {
        return mCameraInfo;
    }
    const tyx::reduce::CWelkorFactoryCalReduceObject& factoryCal(int channel) const {
        return mFactoryCal[channel];
    }

private:
    struct SGate;

    // Typed reads and writes of one node: 0 from the tree is success; a read reaches value only
    // on success.
    template <class T> bool Read(const char* path, T& value);
    template <class T> bool Write(const char* path, T value);
    bool Read(const char* path, tyx::CString& text);
    bool Write(const char* path, const char* text);
    // A write of true with the long request time-out, set back to the connection's afterwards
    // whatever the outcome.
    bool LongTrigger(const char* path);
    // The channel count, for the superframe rates: false when it cannot be read or is 0.
    bool ActiveChannels(unsigned char& count);
    // Removes the notification callback and every subscription from the tree handle.
    void StopNotifications(resSResTree* tree);
    // The cache records of the NUC a preset's table uses; false when the table, its NUC or the
    // NUC's name is unknown.
    bool PresetCalibration(unsigned char preset, SNucInfo& calibration);
    // A conversion loaded with calibration at the integration time (µs).
    bool LoadConversion(const SNucInfo& calibration, float intTimeUs,
                        tyx::reduce::CHyperCalConv& conversion) const;
    // The range (K) of a preset's NUC at intTimeUs, through table (kCountTableSize entries).
    template <class T>
    bool RangeForIntTime(unsigned char preset, float intTimeUs, float* table, T& min, T& max);
    // The integration time (ms) at which kelvin gives count.
    bool IntTimeForCount(unsigned char preset, float kelvin, int which, float& intTimeMs);

    const tyx::res::SResApi& m_api;
    std::shared_ptr<SGate> m_gate;

    bool mConnected = false;
    tyx::TSharedPtr<tyx::cam::IDevice> mDevice;
    resSResTree* mTree = nullptr;
    tyx::reduce::CWelkorCameraInfoReduceObject mCameraInfo;
    tyx::reduce::CWelkorFactoryCalReduceObject mFactoryCal[kChannels];
    tyx::CString mCameraName;
    tyx::CString mSerialNumber;
    tyx::TArray<tyx::CString> mNucNames;
    tyx::TArray<SNucInfo> mNucInfos;
    tyx::cam::SCameraInfo mInfo;
    bool mIRIGEnable = false;
    tyx::TSharedPtr<const tyx::reduce::IHyperCalModel> mHyperCalModel;
};

} // namespace tyx::cam

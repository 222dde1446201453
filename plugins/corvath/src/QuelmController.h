#pragma once
// tyx::cam::CQuelmController, the controller of the scientific Quelm cameras, registered as
// "Quelm". It works over exactly one control channel for a whole connection: the resource tree
// when the device hands one out, else the device's GenICam feature map. Both belong to the device;
// the controller borrows them and never closes them.
//
// A failed Connect leaves the controller unconnected: the device, both channels and the lists it
// had begun to fill are dropped. Connect and Disconnect take no lock and must not run beside
// another operation of the same controller.
//
// The three change operations (SetWindowSizeIndex, SetFrameRateIndex, SetActiveFactoryCalibration)
// are serialised by one non-recursive lock, raise ChangeInProgress with true first and false last
// (also when they fail or an exception leaves them), and end by waiting until a frame parsed after
// the change has set the data-valid flag of the held frame information. The wait is skipped while
// no frame information is held or the device is not streaming; after its time-out the change
// still answers true (the camera took it). A failed change leaves lists, codes and indexes alone.
#include "CalibrationCases.h"

#include "tyx/Event.h"
#include "tyx/SharedPtr.h"
#include "tyx/cam/GenICam.h"
#include "tyx/cam/corvath/ICorvathController.h"
#include "tyx/reduce/FrameInfoReduceObject.h"

#include <cstdarg>
#include <cstdint>
#include <mutex>

struct resSResTree;

namespace tyx::cam {

// The camera's frame-rate codes (the "IRFrameRate" entries) in Hz: 60 for 0 and unknown codes.
double IRFrameRateToHertz(int code);
// The camera's windowing codes (the "IRWindowing" entries): the window and how many camera frames
// one transferred packet carries; 1024 x 768 and 1 for 0 and unknown codes.
IController::SWindowSize IRWindowingToSize(int code);
unsigned char IRWindowingToPacking(int code);

class CQuelmController : public ICorvathController {
public:
    using SCase = corvath::SCalibrationCase;

    // One combination of case, frame rate and window mode that the camera runs.
    struct SWorkEnv {
        std::int32_t caseNumber = 0;
        std::int32_t rateCode = 0;      // an "IRFrameRate" code
        std::int32_t windowingCode = 0; // an "IRWindowing" code
        tyx::CString description;
    };

    CQuelmController();
    ~CQuelmController() override;

    // IController
    bool Connect(tyx::TSharedPtr<tyx::cam::IDevice> device, tyx::cam::SCameraInfo info) override;
    void Disconnect() override;
    bool connected() override;
    tyx::CString uniqueIdentity() override;
    // Video: packets of 1024 x 770 pixels always. In data mode 0 (infrared counts) a packet
    // carries 1, 2 or 4 frames of the window size plus two header rows; in the colour modes (2
    // visible, 3 screen, resource-tree cameras only) one colour picture and no frame count.
    bool GetPacketSize(std::uint16_t& width, std::uint16_t& height) override;
    bool GetImageSize(std::uint16_t& width, std::uint16_t& height) override;
    bool GetFrameSize(std::uint16_t& width, std::uint16_t& height) override;
    bool GetNumFramesPerPacket(std::uint16_t& count) override;
    // The pixel type of the format the last SetupVideo chose; empty before.
    bool GetPixelType(tyx::SGuid& pixelType) override;
    bool GetDataType(tyx::EDataType& dataType) override;
    bool GetDataBits(std::uint8_t& bits) override;
    bool GetBandpass(double& low, double& high) override;
    bool GetDataModes(tyx::TArray<EDataMode>& modes) override;
    bool GetDataMode(EDataMode& mode) override;
    // Switches the camera's channel (resource tree only) and raises ReduceObjectsChanged(true)
    // and FrameSizeChanged; a GenICam camera has mode 0 alone.
    bool SetDataMode(EDataMode mode) override;
    // Resource tree: the device's first format of the wanted pixel type within 12 pixels of the
    // packet size each way. GenICam: "Width" and "Height" written with the stream paused and
    // resumed (also when a write raises, which answers false).
    bool SetupVideo(tyx::TSharedPtr<tyx::cam::IDevice> device) override;
    bool GetAvailablePresets(bool* presets, int count) override;

    // Correction, focus and the field of view, each through the connection's channel.
    bool GetCanDoCorrectionUpdate(bool& can) override;
    bool GetCanDoExternalCorrectionUpdate(bool& can) override;
    bool GetCanDoInternalCorrectionUpdate(bool& can) override;
    bool UpdateCorrection(bool option) override;
    bool GetCanDoAutomaticCorrectionUpdate(bool& can) override;
    bool GetAutomaticCorrectionUpdateEnabled(bool& enabled) override;
    bool SetAutomaticCorrectionUpdateEnabled(bool enabled) override;
    bool AutoFocus() override;
    bool GetCanCalculateIFOV(bool& can) override;
    // The IFOV in microradians from the optics nodes of the resource tree (false in GenICam mode).
    bool CalculateIFOV(double& horizontal, double& vertical) override;
    // The optics nodes one each: focal length in mm (0 first), detector size and pitch (m), the
    // grabbed IR image's size; true when the read returned 0.
    bool GetFocalLen(double& value);
    bool GetDetectorWidth(int& value);
    bool GetDetectorHeight(int& value);
    bool GetDetectorPitch(double& value);
    bool GetIRresWidth(int& value);
    bool GetIRresHeight(int& value);

    // Window sizes and frame rates. The queries take no lock and do not reach the camera; the
    // presets are not used (the controller has preset 0 alone).
    bool GetCanWindow(bool& can) override;
    bool GetWindowSizes(tyx::TArray<SWindowSize>& sizes) override;
    bool GetWindowSizeIndex(int& index) override;
    bool GetCanSetFrameRate(bool& can) override;
    bool GetFrameRates(std::uint8_t preset, tyx::TArray<double>& rates) override;
    bool GetFrameRateIndex(std::uint8_t preset, int& index) override;
    bool GetFrameRate(std::uint8_t preset, double& rate) override;
    bool SetWindowSizeIndex(int index) override;
    bool SetFrameRateIndex(std::uint8_t preset, int index) override;

    // Measurement cases, offered as factory calibrations: the enabled cases in list order, their
    // limits handed out in degrees Celsius. The active one is a case number in both channels.
    bool GetIsFactoryCalibrated(bool& calibrated) override;
    bool GetFactoryCalibrations(tyx::TArray<SFactoryCalibration>& list) override;
    bool GetActiveFactoryCalibration(std::uint8_t preset, int& index) override;
    bool SetActiveFactoryCalibration(std::uint8_t preset, int index, bool apply) override;

    // Fills the factory calibration, source information, camera information and field of view
    // records and declares the frame information's placeholders "DigitalIn1", "DigitalIn2" and
    // "Mark"; then takes over the frame information of preset 0 from the array the camera object
    // hands out (under that array's write lock), so that the change operations can wait on its
    // data-valid flag. The array must outlive the controller's connection; Disconnect forgets it.
    // Always true. It may run beside a change operation on another thread.
    bool GetReduceObjects(tyx::reduce::CReduceObjectArray& objects) override;
    // The same hand-over without creating a record: objects null or without frame information
    // of preset 0 forgets what was held. The caller holds the array's write lock.
    void TakeFrameInfo(tyx::reduce::CReduceObjectArray* objects);
    bool holdsFrameInfo() const;

    // Raised by the change operations while they hold their lock: true before anything else,
    // false last. A subscriber must not call a change operation of the same controller.
    tyx::event<void(bool)> ChangeInProgress;

    // Polls the data-valid flag of the held frame information until it equals value, at most
    // pollCount times, pollInterval apart; true when it got there. Without frame information it
    // answers true at once.
    bool WaitForDataValidChangeTo(bool value);
    // The poll bound of the data-valid wait: 1200 polls 5 ms apart unless a test shortens it.
    struct SDataValidWait {
        int pollIntervalMs = 5;
        int pollCount = 1200;
    };
    void setDataValidWait(SDataValidWait wait) { dataValidWait = wait; }

    // ICorvathController: focus (plus and minus only), noise reduction, no graphics, and the
    // digital lines of a GenICam camera (input 0, outputs 0 and 1; lines 0 and 1 reachable).
#define TYX_QUELM_DECLARE_PURE(name, params) bool name params override;
#define TYX_QUELM_KEEP_CAN(name)
#define TYX_QUELM_KEEP_FAILS(name, params)
    TYX_CAM_CORVATH_CONTROLLER_OPERATIONS(TYX_QUELM_DECLARE_PURE, TYX_QUELM_KEEP_CAN, TYX_QUELM_KEEP_FAILS)
#undef TYX_QUELM_DECLARE_PURE
#undef TYX_QUELM_KEEP_CAN
#undef TYX_QUELM_KEEP_FAILS

    // The active case number: in resource-tree mode the number behind ".calib.ccase." of the
    // path ".image.ccase.ccase" holds (false when it cannot be read, is shorter than that prefix
    // or holds no number there); in GenICam mode the integer feature "CurrentCase" (false when it
    // is missing, of another kind or its read raises). With neither channel true, number untouched.
    bool GetActiveCase(int& number);
    // The values of the enumeration features "IRWindowing" and "IRFrameRate"; false without a
    // feature map, when the feature is missing or no enumeration, or when the read raises.
    bool GetIRWindowing(int& code);
    bool GetIRFrameRate(int& code);
    // Int32 and double nodes of the borrowed tree; false on any resource code but 0.
    bool GetLongResource(const char* path, int& value);
    bool GetDoubleResource(const char* path, double& value);

    // The offered window sizes and frame rates, rebuilt from the connection's state: the working
    // environments of the active case where the camera lists any, else the default lists.
    void UpdateWindowSizes();
    void UpdateFrameRates();

    const tyx::CString& getModelText() const {
        return modelText;
    }
    const tyx::CString& getProductName() const {
        return productName;
    }
    const tyx::CString& getSerialNumber() const {
        return serialNumber;
    }
    const tyx::TArray<SCase>& getCases() const {
        return cases;
    }
    const tyx::TArray<SWorkEnv>& getWorkEnvironments() const {
        return workEnvironments;
    }
    bool getCanWindow() const {
        return canWindow;
    }
    const tyx::TArray<IController::SWindowSize>& getWindowSizes() const {
        return windowSizes;
    }
    const tyx::TArray<unsigned char>& getWindowPacking() const {
        return windowPacking;
    }
    const tyx::TArray<int>& getWindowingCodes() const {
        return windowingCodes;
    }
    int getWindowSizeIndex() const {
        return windowSizeIndex;
    }
    const tyx::TArray<double>& getFrameRateList() const {
        return frameRates;
    }
    const tyx::TArray<int>& getFrameRateCodes() const {
        return frameRateCodes;
    }
    int getFrameRateIndex() const {
        return frameRateIndex;
    }
    int getActiveCase() const {
        return activeCase;
    }
    int getIRWindowing() const {
        return irWindowing;
    }
    int getIRFrameRate() const {
        return irFrameRate;
    }
    int getDataMode() const {
        return dataMode;
    }
    // Which channel the connection uses (neither while unconnected).
    bool usesResTree() const {
        return resTree != nullptr;
    }
    bool usesGenICam() const {
        return static_cast<bool>(featureMap);
    }

private:
    void Log(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    // How a connection step ended: on, or failed with the device dropped quietly or through
    // Disconnect (which raises "Connected").
    enum class EStep { ok, drop, disconnect };
    EStep ConnectOverResTree();
    EStep ConnectOverGenICam();
    // Reads the cases of the feature map ("NumCases" and the query features); false with the
    // log line written when a feature is missing or a read raises.
    bool ReadGenICamCases();
    bool ReadWorkEnvironments();
    void TakeModelTexts(const tyx::CString& name, const tyx::CString& serial, bool serialOptional);
    // Forgets the device, both channels and the lists a connection fills, without an event.
    void Drop();

    // A verbose line "CQuelmController::<operation>(<identity>): <message>".
    void LogIn(const char* operation, const char* format, ...) const __attribute__((format(printf, 3, 4)));
    void LogInV(const char* operation, const char* format, va_list args) const;
    // The working environment of the case and windowing code whose rate is nearest the camera's
    // current rate (the first of equally near ones); -1 when there is none.
    int ChooseByRate(int caseNumber, int windowingCode) const;
    // Writes the environment's position to "CurrentWE" and takes over its case and codes; false,
    // changing nothing, when the feature is missing, of another kind or its write raises.
    bool SelectWorkEnvironment(int position);
    // The end of a change the camera took: the data-valid flag cleared and waited for again,
    // unless no frame information is held or the device is not streaming.
    void AwaitValidData(const char* operation);
    // The held frame information and the array that holds it, copied under frameInfoLock.
    struct SHeldFrameInfo {
        tyx::TSharedPtr<tyx::reduce::CFrameInfoReduceObject> info;
        tyx::reduce::CReduceObjectArray* objects = nullptr;
    };
    SHeldFrameInfo HeldFrameInfo() const;

    tyx::CString identity;
    tyx::CString modelText;
    tyx::CString productName;
    tyx::CString serialNumber;
    bool canWindow = false;
    tyx::TArray<IController::SWindowSize> windowSizes;
    tyx::TArray<unsigned char> windowPacking;
    tyx::TArray<int> windowingCodes;
    int windowSizeIndex = 0;
    tyx::TArray<double> frameRates;
    tyx::TArray<int> frameRateCodes;
    int frameRateIndex = 0;
    int activeCase = 0;
    int irWindowing = 0;
    int irFrameRate = 0;
    tyx::TSharedPtr<tyx::cam::gic::IGenICam> featureMap;
    resSResTree* resTree = nullptr;
    // 0 infrared counts, 2 visible, 3 screen.
    int dataMode = 0;
    // The video format the last SetupVideo chose (an empty pixel type before).
    IDevice::SFormat videoFormat;
    // Guards what GetReduceObjects reads while a change may run on another thread: activeCase,
    // irWindowing, irFrameRate, the window lists with windowSizeIndex, and videoFormat. Held only
    // for the reads and writes themselves, never while an event is raised or another lock taken.
    mutable std::mutex stateLock;
    tyx::TSharedPtr<tyx::cam::IDevice> device;
    tyx::TArray<SCase> cases;
    tyx::TArray<SWorkEnv> workEnvironments;
    // The camera description's identity, which the log lines name.
    tyx::CString logName;
    // Serialises the three change operations, their wait included.
    std::mutex changeMutex;
    // Guards frameInfo and frameInfoObjects: the change operations read them under changeMutex
    // while GetReduceObjects replaces them under the array's write lock alone. The data-valid
    // flag itself is read and written only under the array's lock.
    mutable std::mutex frameInfoLock;
    tyx::TSharedPtr<tyx::reduce::CFrameInfoReduceObject> frameInfo;
    tyx::reduce::CReduceObjectArray* frameInfoObjects = nullptr;
    SDataValidWait dataValidWait;
};

} // namespace tyx::cam

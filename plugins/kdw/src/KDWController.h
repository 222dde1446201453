#pragma once
// tyx::cam::CKDWController, the controller of every Kdw camera: it owns one SDK handle over the
// connected device's resource tree (or its GenICam node map when it has no tree) and reaches the
// camera only through the SDK's C functions with that handle.
//
// State: idle (no handle) until a successful Connect, connected until Disconnect. Connect on a
// connected controller disconnects first, so an earlier handle never stays registered without an
// owner. What Connect reads once (identity, calibration list, capabilities) keeps its last value
// after Disconnect; everything else is asked of the SDK on each call, and with no handle the SDK
// answers its code for an unknown handle, which the operations report as failure.
//
// No lock of its own: Connect and Disconnect must not run beside other calls on the controller;
// borrowers of sdk() may call the SDK from other threads, whose registry keeps a destroyed handle
// from reaching the camera (later calls answer 0xFFFFFFFF).
#include "tyx/cam/kdw/CameraCapabilities.h"
#include "tyx/cam/kdw/IKDWController.h"

#include "kdw/kdwTypes.h"

#include "tyx/Array.h"
#include "tyx/String.h"
#include "tyx/cam/GenICam.h"

#include <cstdint>
#include <initializer_list>

struct resSResTree;

namespace tyx {
class CBufferQueue;
}

namespace tyx::cam {

// The user settings kept in the configuration group "ZephalCamPanel", in reading and writing
// order: LONG(member, default) an int32 through the long accessor, DWORD(member, default) a uint32,
// BOOL(member, default) a bool. Each key is the member's name.
#define TYX_CAM_KDW_CONFIG(LONG, DWORD, BOOL)                                                                \
    LONG(mFocusCreepByNarrowSlow, 8)                                                                         \
    LONG(mFocusCreepByNarrowMedium, 64)                                                                      \
    LONG(mFocusCreepByNarrowFast, 128)                                                                       \
    LONG(mFocusCreepByWideSlow, 24)                                                                          \
    LONG(mFocusCreepByWideMedium, 64)                                                                        \
    LONG(mFocusCreepByWideFast, 128)                                                                         \
    DWORD(mFocusCreepTimerInitialInterval, 300)                                                              \
    DWORD(mFocusCreepTimerInterval, 90)                                                                      \
    LONG(mFocusNarrowSlowSpeed, 1)                                                                           \
    LONG(mFocusNarrowMediumSpeed, 2)                                                                         \
    LONG(mFocusNarrowFastSpeed, 3)                                                                           \
    BOOL(mFocusNarrowSlowUseCreep, true)                                                                     \
    BOOL(mFocusNarrowMediumUseCreep, false)                                                                  \
    BOOL(mFocusNarrowFastUseCreep, false)                                                                    \
    LONG(mFocusWideSlowSpeed, 1)                                                                             \
    LONG(mFocusWideMediumSpeed, 2)                                                                           \
    LONG(mFocusWideFastSpeed, 3)                                                                             \
    BOOL(mFocusWideSlowUseCreep, true)                                                                       \
    BOOL(mFocusWideMediumUseCreep, false)                                                                    \
    BOOL(mFocusWideFastUseCreep, false)                                                                      \
    BOOL(mFocusRealtimeUpdate, true)                                                                         \
    BOOL(mReduceNoise, false)

// The name of the configuration group.
inline constexpr const char* kKDWConfigGroup = "ZephalCamPanel";

// A capability question the controller answers true.
#define TYX_CAM_KDW_CAN(name)                                                                                \
    bool name(bool& value) override {                                                                        \
        value = true;                                                                                        \
        return true;                                                                                         \
    }

class CKDWController : public IKDWController {
public:
    // The board types kdwGetBoardType reports.
    enum EBoardType : std::uint8_t {
        boardKDW1 = 0,
        boardKDW2 = 1,
        boardBrakka = 2,
        boardJZV = 3,
        boardMollox = 4,
        boardQuelth = 5,
        boardZandor = 6,
    };
    static constexpr int kPresets = 4;

    CKDWController();
    ~CKDWController() override;

    // IController
    bool Connect(tyx::TSharedPtr<IDevice> device, SCameraInfo info) override;
    void Disconnect() override;
    bool GetFrameSize(std::uint16_t& width, std::uint16_t& height) override;
    bool GetPixelType(tyx::SGuid& pixelType) override;
    bool GetImageSize(std::uint16_t& width, std::uint16_t& height) override;
    bool GetDataType(tyx::EDataType& dataType) override;
    bool GetDataBits(std::uint8_t& bits) override;
    bool GetBandpass(double& low, double& high) override;
    // The radiometric description of the stream (KDWReduce.cpp): source information, the factory
    // calibration of each preset that has one loaded, abatement, object parameters and the extra
    // per-frame values of each preset in use, written into the caller's records in place. Only
    // reads the camera. False, with a log line and the array untouched, when a preset's active
    // calibration is not in the list.
    bool GetReduceObjects(tyx::reduce::CReduceObjectArray& objects) override;
    // Declares the values of the frames' header lines in the frame information of every preset
    // that the array's source information has in the stream.
    void DeclareFrameHeaderValues(tyx::reduce::CReduceObjectArray& objects) const;
    // Frame rates, superframes, presets and sequencing (KDWTiming.cpp). No operation leaves a
    // frame or superframe width below the minimum its rule gives; each raises its value-changed
    // names only after every step succeeded.
    bool GetFrameRates(std::uint8_t preset, tyx::TArray<double>& rates) override;
    bool SetFrameRateIndex(std::uint8_t preset, int index) override;
    bool GetFrameRateIndex(std::uint8_t preset, int& index) override;
    TYX_CAM_KDW_CAN(GetCanSetFrameRate)
    TYX_CAM_KDW_CAN(GetCanSetCustomFrameRate)
    bool GetFrameRate(std::uint8_t preset, double& rate) override;
    bool SetFrameRate(std::uint8_t preset, double rate, bool bound) override;
    bool GetMaxFrameRate(std::uint8_t preset, double& rate, bool exact) override;
    bool GetMinFrameRate(double& rate) override;
    bool GetSequencingModes(tyx::TArray<ESequencingMode>& modes) override;
    bool GetSequencingMode(ESequencingMode& mode) override;
    bool SetSequencingMode(ESequencingMode mode) override;
    bool GetSequencingType(ESequencingType& type) override;
    bool GetAvailablePresets(bool* available, int count) override;
    bool GetNumberOfPresets(std::uint8_t& count) override;
    bool SetSubframesEnabled(const bool* enabled, int count) override;
    bool GetSubframesEnabled(bool* enabled, int count) override;
    bool GetSubframeEnabled(std::uint8_t preset, bool& enabled) override;
    bool SetSubframeEnabled(std::uint8_t preset, bool enabled) override;
    bool SetDwellCounts(const std::uint32_t* counts, int count) override;
    bool GetDwellCounts(std::uint32_t* counts, int count) override;
    bool GetDwellCount(std::uint8_t preset, std::uint32_t& count) override;
    bool SetDwellCount(std::uint8_t preset, std::uint32_t count) override;
    bool GetSuperframeRates(tyx::TArray<double>& rates) override;
    bool SetSuperframeRateIndex(int index) override;
    bool GetSuperframeRateIndex(int& index) override;
    TYX_CAM_KDW_CAN(GetCanSetSuperframeRate)
    TYX_CAM_KDW_CAN(GetCanSetCustomSuperframeRate)
    bool GetSuperframeRate(double& rate) override;
    bool SetSuperframeRate(double rate, bool bound) override;
    bool GetMaxSuperframeRate(double& rate, bool exact) override;
    bool GetVideoPreset(std::uint8_t& preset) override;
    bool SetVideoPreset(std::uint8_t preset) override;
    TYX_CAM_KDW_CAN(GetCanSetVideoPreset)
    bool GetActivePreset(std::uint8_t& preset) override;
    bool SetActivePreset(std::uint8_t preset) override;
    TYX_CAM_KDW_CAN(GetCanSetActivePreset)
    // Frame format and windows (KDWFormat.cpp): the format is read from preset 0; a window goes to
    // all four presets with the acquisition paused, and SetWindow keeps every preset's frame (or
    // the superframe) long enough for it.
    bool GetNumFramesPerPacket(std::uint16_t& frames) override;
    bool GetPacketSize(std::uint16_t& width, std::uint16_t& height) override;
    bool GetTapGeometry(tyx::CString interfaceName, ETapGeometry& geometry) override;
    bool GetWindowLimits(std::uint16_t& minWidth, std::uint16_t& maxWidth, std::uint16_t& minHeight,
                         std::uint16_t& maxHeight, std::uint16_t& xIncrement,
                         std::uint16_t& yIncrement) override;
    bool GetWindow(std::uint16_t& x, std::uint16_t& y, std::uint16_t& width, std::uint16_t& height) override;
    TYX_CAM_KDW_CAN(GetCanWindow)
    bool GetCanWindowCustom(bool& can) override;
    bool GetCanWindowCustomOffset(bool& can) override;
    bool GetWindowSizes(tyx::TArray<SWindowSize>& sizes) override;
    bool GetWindowSizeIndex(int& index) override;
    bool SetWindowSizeIndex(int index) override;
    bool SetWindow(std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height) override;
    // Writes the window to all presets without the timing, zoom and value-changed names of
    // SetWindow; a value outside 0 to 65535 is refused before anything is written.
    bool setWindow(int x, int y, int width, int height);
    // Integration times, corrections and the saved state (KDWIntegration.cpp); times in ms.
    bool GetIntegrationTime(std::uint8_t preset, double& ms) override;
    bool SetIntegrationTime(std::uint8_t preset, double ms, bool bound) override;
    bool GetMaxIntegrationTime(double& ms) override;
    bool GetMinIntegrationTime(double& ms) override;
    TYX_CAM_KDW_CAN(GetCanSetIntegrationTime)
    TYX_CAM_KDW_CAN(GetOptimizedPresetSequencingSupported)
    bool SaveState() override;
    TYX_CAM_KDW_CAN(GetCanDoCorrectionUpdate)
    TYX_CAM_KDW_CAN(GetCanDoInternalCorrectionUpdate)
    bool UpdateCorrection(bool option) override;
    TYX_CAM_KDW_CAN(GetCanDoAutomaticCorrectionUpdate)
    bool GetAutomaticCorrectionUpdateEnabled(bool& enabled) override;
    bool SetAutomaticCorrectionUpdateEnabled(bool enabled) override;
    bool GetIsFactoryCalibrated(bool& calibrated) override;
    bool GetFactoryCalibrations(tyx::TArray<SFactoryCalibration>& calibrations) override;
    bool GetActiveFactoryCalibration(std::uint8_t preset, int& index) override;
    bool SetActiveFactoryCalibration(std::uint8_t preset, int index, bool apply) override;
    bool AutoFocus() override { return false; }
    tyx::CString uniqueIdentity() override { return mIdentity; }
    bool connected() override;
    void LoadConfig(tyx::IConfigStore& store) override;
    void SaveConfig(tyx::IConfigStore& store) override;

    // IKDWController
    void* sdk() override { return mSdk; }
    tyx::TSharedPtr<IDevice> device() override { return mDevice; }
    bool IsZandor() override;
    bool IsLowCost() override;
    void SetReduceNoise(bool on) override;
    bool GetReduceNoise() override { return mReduceNoise; }
    bool LoadFactoryDefaults() override;
    bool LoadHardDefaults() override;
    bool LoadState(const char* name) override;
    bool canDownloadSsdMovie() override;
    bool DownloadSsdMovie(tyx::CString path, DownloadProgress progress, unsigned int first,
                          unsigned int last) override;
    bool FindSsdFrameLimitsForTime(tyx::CDateTime start, tyx::CDateTime end, unsigned int& first,
                                   unsigned int& last) override;

    // The configuration group's answer: what leaving the group answers.
    bool LoadConfigGroup(tyx::IConfigStore& store);
    bool SaveConfigGroup(tyx::IConfigStore& store);

    // Board and model questions, each asked of the camera anew; false when the read fails.
    bool IsKDW1();
    bool IsKDW2();
    bool IsBrakka();
    bool IsMollox();
    bool IsBrakkaOrMollox();
    bool IsJZV();
    bool IsLinux();
    // Reads type, subtype and readout again and keeps type and subtype when all three succeed;
    // the SDK's code (the first failing call's).
    int UpdateCameraType();
    // Reads type, subtype, model, serial, part number and readout, as Connect does, and keeps them
    // (and the identity made of model and serial) only when every read succeeds.
    bool ReadCameraInformation();
    std::uint8_t cameraType() const { return mCameraType; }
    std::uint8_t cameraSubtype() const { return mCameraSubtype; }
    tyx::CString model() const { return mModel; }
    tyx::CString serial() const { return mSerial; }
    tyx::CString partNumber() const { return mPartNumber; }
    bool badPixelListIOSupported() const { return mBadPixelListIOSupported; }
    const CameraCapabilities& capabilities() const override { return mCapabilities; }
    void ReconfigureCapabilities() override { mCapabilities.configure(this); }

    // Factory calibrations. ReloadCalibration rebuilds flag, list and per-preset indices from the
    // camera and, unless silent, raises ReduceObjectsChanged(true); UpdateCalibrations re-reads the
    // indices only.
    bool ReloadCalibration(bool silent);
    bool UpdateCalibrations();
    void ClearCalibrations();
    int GetActiveCalibration(std::uint8_t preset) const;
    bool IsFactoryCalLoaded() const;
    bool SetActiveCalibration(std::uint8_t preset, int index, bool apply);
    const tyx::TArray<kdwSCalInfo>& calibrations() const { return mCalibrations; }

#define TYX_CAM_KDW_CONFIG_ACCESSOR(member, value)                                                           \
    auto member##Setting() const {                                                                           \
        return member;                                                                                       \
    }
    TYX_CAM_KDW_CONFIG(TYX_CAM_KDW_CONFIG_ACCESSOR, TYX_CAM_KDW_CONFIG_ACCESSOR, TYX_CAM_KDW_CONFIG_ACCESSOR)
#undef TYX_CAM_KDW_CONFIG_ACCESSOR

    // The last argument of a minimum frame or superframe width: each timing operation names the
    // rule it follows (the window and noise-reduction changes have rules of their own), and
    // ReadWidthRule reads what that rule needs (the ITR need, the frame sync mode) once, so an
    // operation that raises several widths reads it once.
    enum class EWidthRule : std::uint8_t {
        itrOrNoiseReduction,             // the camera needs ITR, or noise reduction is on
        noiseReduction,                  // noise reduction is on
        integrationSyncOrNoiseReduction, // frame sync on Integration, or noise reduction on
        always,                          // true
        integrationSync,                 // frame sync on Integration
        itr,                             // the camera needs ITR
    };
    bool ReadWidthRule(EWidthRule rule, bool& flag);

    // Bad-pixel lists (KDWBadPixels.cpp): a preset's list (0 to 3) or the factory list
    // (kFactoryBadPixelPreset), moved through a "KDWBPLST" file on the camera and a temporary local
    // file that is removed on every path. Options bit 0: the caller's pixels are window coordinates
    // of the preset's window (preset 0's for the factory list and for -1), in the delivered image's
    // orientation; else bit 1: full-sensor coordinates as the camera keeps them; neither fails.
    bool HasBadPixelPicker() override {
        return true;
    }
    bool HasBadPixelListForPreset(int preset) override;
    bool DownloadBadPixelList(int preset, tyx::TArray<SBadPixel>& pixels, std::uint32_t options) override;
    bool UploadBadPixelList(int preset, const tyx::TArray<SBadPixel>& pixels, std::uint32_t options) override;
    bool PickBadPixel(int x, int y, bool bad, int preset, std::uint32_t options) override;
    // For tests attached without Connect: what Connect reads of the camera's list file support.
    void SetBadPixelListIOSupportedForTests(bool supported) {
        mBadPixelListIOSupported = supported;
    }

    // The clock of the recorder download and time search (KDWSsd.cpp): a millisecond tick (32
    // bits, wrapping), a sleep, and a wait of at most some milliseconds for a filled buffer of a
    // queue. An empty delegate stands for tyx::CThread::GetTick, tyx::CThread::Sleep and the
    // queue's own wait; tests put a simulated clock here.
    struct SRecorderClock {
        tyx::delegate<std::uint32_t()> tick;
        tyx::delegate<void(std::uint32_t ms)> sleep;
        tyx::delegate<bool(tyx::CBufferQueue* queue, void** data, std::uint32_t* size, std::uint32_t ms)>
            waitRead;

        std::uint32_t Tick() const;
        void Sleep(std::uint32_t ms) const;
        bool WaitRead(tyx::CBufferQueue* queue, void** data, std::uint32_t* size, std::uint32_t ms) const;
    };
    void SetRecorderClockForTests(const SRecorderClock& clock) {
        mRecorderClock = clock;
    }
    // The pixel type of frames that carry their header line, as the recorder plays them back
    // whatever the header mode: "KDW-RS" for the camera type that has it, else "KDW-SC".
    tyx::SGuid HeaderLinePixelType() const;

    // For tests: takes a device and an SDK handle that the caller registered, without Connect and
    // without a tree or node map (connected() stays false, Disconnect leaves both alone); the
    // caller destroys the handle. Empty arguments detach.
    void AttachForTests(tyx::TSharedPtr<IDevice> device, void* handle);
    // For tests: the factory flag and the per-preset calibration indices as given, unchecked, for
    // states that the calibration operations never leave behind.
    void SetCalibrationStateForTests(bool factoryCalibrated, const std::int32_t (&active)[kPresets]) {
        mIsFactoryCalibrated = factoryCalibrated;
        for (int p = 0; p < kPresets; ++p)
            mActiveCalibration[p] = active[p];
    }

protected:
    // The SDK's handle factories, through which Connect makes its handle; tests put a scripted
    // back-end behind a real device here.
    virtual std::uint32_t CreateResTreeHandle(void** handle, resSResTree* tree);
    virtual std::uint32_t CreateGenICamHandle(void** handle, tyx::TSharedPtr<gic::IGenICam> map);

private:
    bool BoardTypeIs(std::initializer_list<std::uint8_t> types);
    // The minimum width of a window under a rule's flag (ReadWidthRule): of one frame with its
    // integration width (subframes null), or of a superframe over the four integration widths and
    // subframe flags.
    bool MinimumWidth(bool flag, SWindowSize window, const unsigned int* integration, const bool* subframes,
                      unsigned int& width);
    // A preset's window size, as the minimum widths take it.
    bool ReadPresetWindow(std::uint8_t preset, SWindowSize& window);
    // The offered rates below a maximum: strict for superframes, whose maximum is not offered by
    // a series value that only equals it.
    bool OfferedRates(double maximum, bool strict, tyx::TArray<double>& rates);
    // The index of the first offered rate within one clock of a width; -1 when none matches.
    bool MatchRateIndex(const tyx::TArray<double>& rates, unsigned int width, int& index);
    // The superframe inputs: the four integration widths and subframe flags.
    bool ReadIntegrationWidths(unsigned int (&widths)[kPresets]);
    bool ReadSubframes(bool (&enabled)[kPresets]);
    // Writes the minimum when the current width is below it; raised tells whether it did.
    bool RaiseFrameWidth(std::uint8_t preset, unsigned int current, unsigned int minimum, bool& raised);
    bool RaiseSuperframeWidth(unsigned int current, unsigned int minimum, bool& raised);
    // Preset 0's window and the header mode, which the frame format is made of.
    bool ReadFrameFormat(SWindowSize& window, unsigned char& headerMode);
    // The window steps of SetWindow: the write to presets 0 to 3 (stopping at the first failure),
    // and the raise of the frame widths (single preset, preset sequencing) or the superframe width
    // (superframing) for the new window; false for a failing step or another sequencing mode.
    bool WriteWindowToPresets(std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height);
    bool KeepTimingForWindow(SWindowSize window, bool (&frameRaised)[kPresets], bool& superframeRaised);
    // Raises the preset's frame width (or in superframing the superframe width) to what an
    // integration width of the preset needs.
    bool BoundIntegration(std::uint8_t preset, unsigned int integration, bool& frameRaised,
                          bool& superframeRaised);
    // Undoes a refused or failed Connect once the SDK handle exists; the tree is not shut down.
    void AbandonConnection();
    bool ReadActiveCalibrations();

    tyx::TArray<kdwSCalInfo> mCalibrations;
    bool mIsFactoryCalibrated = false;
    CameraCapabilities mCapabilities;
    std::int32_t mActiveCalibration[kPresets] = {-1, -1, -1, -1};
    tyx::CString mIdentity;
    std::uint8_t mCameraType = 0;
    std::uint8_t mCameraSubtype = 0;
    tyx::CString mModel;
    tyx::CString mSerial;
    tyx::CString mPartNumber;
    resSResTree* mResTree = nullptr;
    tyx::TSharedPtr<gic::IGenICam> mGenICam;
    tyx::TSharedPtr<IDevice> mDevice;
    void* mSdk = nullptr;
#define TYX_CAM_KDW_CONFIG_LONG(member, value) std::int32_t member = value;
#define TYX_CAM_KDW_CONFIG_DWORD(member, value) std::uint32_t member = value;
#define TYX_CAM_KDW_CONFIG_BOOL(member, value) bool member = value;
    TYX_CAM_KDW_CONFIG(TYX_CAM_KDW_CONFIG_LONG, TYX_CAM_KDW_CONFIG_DWORD, TYX_CAM_KDW_CONFIG_BOOL)
#undef TYX_CAM_KDW_CONFIG_LONG
#undef TYX_CAM_KDW_CONFIG_DWORD
#undef TYX_CAM_KDW_CONFIG_BOOL
    bool mBadPixelListIOSupported = false;
    SRecorderClock mRecorderClock;
};

} // namespace tyx::cam

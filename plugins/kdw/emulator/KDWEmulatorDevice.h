#pragma once
// tyx::cam::CKDWEmulatorDevice, the emulated Kdw camera: a device of the interface "KDWEmu" whose
// resource tree is a database image of the plug-in's archive, opened from an in-memory file system
// (MemVFS.h) so that nothing reaches the disk, and whose acquisition thread synthesises frames.
//
// The device parameter "Model" (0 to 4) picks the image: 0 the generic image "kdw.resdb", 1 to 4
// the images of the further emulated models, named after their model names (kKDWEmulatorModels,
// lower case). Each device has a file system of its own, registered under "kdwemu-mem" or the
// next free "kdwemu-mem-N", so that devices open at once never share files.
//
// Threads: the opening thread, the acquisition thread, the recorder's clock thread and whatever
// thread writes to the tree (the value-set callback runs there) share the cached settings, which
// one small lock guards, and the properties, which are atomics (the chamber-profile text and the
// profile have the lock too). The frame size is read under the frame lock.
//
// Frames (ContinuousProc): 16-bit samples whose line 0 begins with the camera's image-line header
// and whose other lines are the scene "/Pattern" selects (EmulatorFrames.h), at the frame period of
// each frame's preset. When the environment variable TYX_KDWEMU_REPLAY names a readable file of
// raw frames, its frames of the current size replace the synthesis, 33 ms apart.
// The on-camera recorder (EmulatorRecorder.h) keeps frames of that stream and plays them back in
// its place; without the stream, its clock thread (running from Open to Close) takes the same
// camera's frames from a sensor of its own while it records or plays back.
#include "EmulatorFrames.h"
#include "EmulatorLens.h"
#include "EmulatorRecorder.h"
#include "MemVFS.h"

#include "tyx/Sync.h"
#include "tyx/Thread.h"
#include "tyx/cam/Device.h"
#include "tyx/cam/Export.h"

#include "restree/ResTree.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace tyx::cam {

// The cached acquisition settings of the four presets.
struct SEmulatorSettings {
    std::uint8_t sequencingMode = 0; // 0 single preset, 1 preset sequencing, 2 superframing
    std::uint32_t frameWidth[4] = {};
    std::uint32_t integrationWidth[4] = {};
    std::uint32_t dwellCount[4] = {};
    bool subframe[4] = {};
    std::uint8_t activePreset = 0; // always 0 to 3
    float digitalGain[4] = {};
    float digitalOffset[4] = {};
    SDriftModel drift[4];
};

// Exported so that tests can drive the value-set callback and read the cached settings directly.
class TYXCAM_PLUGIN_EXPORT CKDWEmulatorDevice : public IDevice {
public:
    // The file-system base name and the camera clock of every image.
    static constexpr const char* kVfsBaseName = "kdwemu-mem";
    static constexpr double kClockHz = 6250000.0;

    CKDWEmulatorDevice();
    ~CKDWEmulatorDevice() override;
    CKDWEmulatorDevice(const CKDWEmulatorDevice&) = delete;
    CKDWEmulatorDevice& operator=(const CKDWEmulatorDevice&) = delete;

    bool Open(const SDeviceInfo& info, std::uint32_t mode) override;
    bool videoOpen() override { return m_videoIsOpen.load(); }
    bool commOpen() override { return m_commIsOpen.load(); }
    void Close() override;
    resSResTree* GetResTree() override { return m_tree.load(); }
    bool EnumFormats(tyx::TArray<SFormat>& formats) override;
    bool SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType,
                      ETapGeometry tap) override;
    bool GetFrameSize(std::uint16_t& width, std::uint16_t& height, tyx::SGuid& pixelType,
                      ETapGeometry& tap) override;
    using IDevice::GetFrameSize;
    void GetContinuousCallback(FrameCallback& callback, void*& context) override;
    bool continuousRunning() override;
    bool continuousPaused() override;
    bool StartContinuous(FrameCallback callback, void* context) override;
    bool StopContinuous() override;
    bool PauseContinuous() override;
    bool ResumeContinuous() override;

    // The in-memory file name of a model's image ("/kdw.resdb" for 0), empty outside 0 to 4.
    static tyx::CString ImageFileName(int model);

    // Installed with resSetValueSetCallbackVoid; forwards to ValueSetCallback of the device in
    // context.
    static void staticValueSetCallback(void* tree, const char* path, const resSValue* value, void* context);
    // Gives a write to the tree the effect it has on a camera (EmulatorTreeWrites.cpp): keeps the
    // cached settings and drift models in step, loads and unloads calibrations, runs the NUC
    // command sequence, creates saved NUC files, rebuilds the calibration branch and drives the
    // lens (LensWrite). Its own writes go through the same tree and come back here on the same
    // thread.
    void ValueSetCallback(void* tree, const char* path, const resSValue* value);
    // The NUC status and result nodes (code and text) of the tree.
    void SetNucStatus(std::uint16_t code, const char* text);
    void SetNucResult(std::uint16_t code, const char* text);
    // Rebuilds ".system.calib.cals" from the manifest of the calibration directory
    // (EmulatorCalibrations.cpp).
    void ReloadCalibrations();
    // The lens rules of the callback (EmulatorLensWrites.cpp): moves of the emulated lens's
    // motors, auto-focus, lens states and the event queue; true when the path was one of them.
    bool LensWrite(resSResTree* tree, const char* path, const resSValue& value);
    // The lens motors (running only on images with a motorised focus).
    CEmulatorLens& lens() { return m_lens; }
    // The on-camera recorder.
    CEmulatorRecorder& recorder() { return m_recorder; }

    // Exact matchers of per-preset paths. ".system.settings.p" + one character + name, preset =
    // that character's number (any character: callers bound it).
    static bool MatchPresetSetting(const char* path, const char* name, int& preset);
    // ".system.settings.tdrift.p" + one character + name.
    static bool MatchTdriftSetting(const char* path, const char* name, int& preset);
    // ".system.settings.tdrift.p" + one character + name + one character, index = that last one.
    static bool MatchTdriftCoeff(const char* path, const char* name, int& preset, int& index);

    // A copy of the cached settings.
    SEmulatorSettings settings() const;
    // The file system (for tests and for the name the tree was opened with).
    SVFS& vfs() { return m_vfs; }
    // Frames the acquisition thread has delivered since the device was made.
    std::uint64_t frameCount() const { return m_frames.load(); }

    // Applies the drift model of the preset to the sensor temperatures t1 and t2 (°C) and writes
    // the gain and offset to the tree (a value the cache already holds is not written again);
    // false, with nothing written, for a model outside those the drift model knows.
    bool UpdateTDrift(std::uint8_t preset, float t1, float t2);
    // The running chamber profile (null without one).
    std::shared_ptr<ChamberProfile> chamberProfile() const;

private:
    // The frame synthesis of one thread (KDWEmulatorDevice.cpp).
    struct SSensor;

    void ReadSettings();
    // Loads the calibration named by preset's ".cal.loadtag" into the preset (the first rule of
    // the value-set callback).
    void LoadCalibration(resSResTree* tree, int preset);
    void ContinuousProc();
    // The sensor's next frame into sensor.frame; answers the frame period of its preset in clock
    // ticks.
    std::uint32_t Sense(SSensor& sensor);
    // Starts the recorder's clock with a sensor of its own over tree.
    bool StartRecorderClock(resSResTree* tree);
    // Plays the frames of the replay file; false when there is none to play.
    bool ReplayProc(FrameCallback callback, void* context, std::uint32_t frameBytes);
    void SetChamberProfile(const tyx::CString& text);
    void AddProperties();

    std::atomic<resSResTree*> m_tree{nullptr};
    std::atomic<bool> m_commIsOpen{false};
    std::atomic<bool> m_videoIsOpen{false};

    // Frame size and callbacks: changed by the configuring thread only, read by the acquisition
    // thread under m_frameLock.
    mutable std::mutex m_frameLock;
    std::uint16_t m_width = 0;
    std::uint16_t m_height = 0;
    tyx::SGuid m_pixelType;
    ETapGeometry m_tapGeometry = tap1X_1Y;
    FrameCallback m_callback = nullptr;
    void* m_context = nullptr;
    FrameCallback m_pausedCallback = nullptr;
    void* m_pausedContext = nullptr;
    tyx::CThread m_thread;
    tyx::CEvent m_stopEvent{false, true};
    std::atomic<std::uint64_t> m_frames{0};

    mutable std::mutex m_settingsLock;
    SEmulatorSettings m_settings;

    SVFS m_vfs;
    CEmulatorLens m_lens;
    CEmulatorRecorder m_recorder;

    std::atomic<bool> m_recordStart{false};
    std::atomic<std::int32_t> m_pattern{0};
    std::atomic<float> m_blackbodyTemp1{30.0f};
    std::atomic<float> m_blackbodyTemp2{90.0f};
    std::atomic<bool> m_ssdTransfer{false};
    // A two-point NUC waits for its second source: set by a continue, cleared by a start.
    std::atomic<std::uint32_t> m_nucSecondPoint{0};
    tyx::CString m_chamberProfileText;                // under m_settingsLock
    std::shared_ptr<ChamberProfile> m_chamberProfile; // under m_settingsLock
};

// A text node of the tree; empty when it cannot be read.
std::string TreeText(resSResTree* tree, const char* path);
// A 32-bit integer node of the tree; otherwise when it cannot be read.
std::int32_t TreeInt32(resSResTree* tree, const std::string& path, std::int32_t otherwise);
// Writes bytes as the camera file system's file at path (replacing it); the tree's answer code.
int SendTreeFile(resSResTree* tree, const char* path, const std::string& bytes);

// The path of a calibration's leaf: ".system.calib.cals." + tag + "." + field, for tags of any
// length.
TYXCAM_PLUGIN_EXPORT tyx::CString kdwResourceForCal(const char* tag, const char* field);

} // namespace tyx::cam

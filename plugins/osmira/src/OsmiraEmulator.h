#pragma once
// The emulated Osmira camera: the interface "OsmiraEmu", which always reports its one device
// "Default" (listed only while emulators are switched on), and that device.
//
// The device answers the resource tree from the camera's database of the plug-in's archive
// ("/data/osmira.resdb"), copied into an in-memory SQLite file system of its own at every open of
// the control side, so that every open starts from the database as shipped and nothing reaches the
// disk. The file system registers under "osmiraemu-mem" ("osmiraemu-mem-2", ... for further
// devices alive at once). A write of true to ".irdetector.config.windowing.set.commit" copies the
// four ".set." window values to the ".current." ones, as the camera does when it applies a window.
// The frame thread delivers 16-bit frames, one per 33 ms plus the time to make them: test frames of
// the pattern generator whose last row starts with the camera's line header, or raw frames replayed
// from a file.
//
// Developer settings, unset by default: TYXCAM_OSMIRA_EMU_DB names a database file that the control
// side opens directly instead of the in-memory copy (writes then persist in it), and
// TYXCAM_OSMIRA_EMU_FRAMES a file of raw frames of the current size that the frame thread replays.
//
// Threads: the frame thread reads the frame size and the callback it was started with; every change
// of either stops it and starts it again, under the device's run lock, so the control side may
// start, stop and resize from several threads. The value-set callback runs on the thread that
// writes to the tree, inside the write.
#include "MemVFS.h"

#include "restree/ResTree.h"
#include "tyx/Sync.h"
#include "tyx/Thread.h"
#include "tyx/cam/Device.h"
#include "tyx/cam/Interface.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace tyx::cam {

class COsmiraEmulatorInterface : public IInterface {
public:
    COsmiraEmulatorInterface();

    // A new COsmiraEmulatorDevice, deleted through its virtual destructor.
    tyx::TSharedPtr<IDevice> CreateDevice() override;
    // Reports the default device once, at once; there is nothing to cancel.
    bool FindDevices(tyx::delegate<void(SDeviceInfo)> found, tyx::CEvent& cancel) override;
    using IInterface::FindDevices;
};

class COsmiraEmulatorDevice : public IDevice {
public:
    static constexpr const char* kVfsBaseName = "osmiraemu-mem";
    // The database copy's name in the file system.
    static constexpr const char* kDatabaseFile = "/osmira.resdb";
    static constexpr const char* kDatabaseEnvironment = "TYXCAM_OSMIRA_EMU_DB";
    static constexpr const char* kFramesEnvironment = "TYXCAM_OSMIRA_EMU_FRAMES";
    // The pause between two frames, in milliseconds.
    static constexpr std::uint32_t kFramePauseMs = 33;
    // The line header in the frame's last row.
    static constexpr std::uint32_t kHeaderBytes = 104;

    COsmiraEmulatorDevice();
    ~COsmiraEmulatorDevice() override;
    COsmiraEmulatorDevice(const COsmiraEmulatorDevice&) = delete;
    COsmiraEmulatorDevice& operator=(const COsmiraEmulatorDevice&) = delete;

    // Bit 0 opens the control side (the tree), bit 1 the video side; info is not used.
    bool Open(const SDeviceInfo& info, std::uint32_t flags) override;
    bool videoOpen() override { return m_videoOpen.load(); }
    bool commOpen() override { return m_commOpen.load(); }
    void Close() override;
    resSResTree* GetResTree() override { return m_tree; }
    // One format, 0 × 0 grayscale: the controller sets the size.
    bool EnumFormats(tyx::TArray<SFormat>& formats) override;
    // Refuses a pixel type outside grayscale, a height of 0 below a width above 0 and a frame whose
    // byte count does not fit the callback's 32 bits, keeping the previous size; restarts a running
    // frame thread on the new size.
    bool SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType,
                      ETapGeometry tap) override;
    bool GetFrameSize(std::uint16_t& width, std::uint16_t& height, tyx::SGuid& pixelType,
                      ETapGeometry& tap) override;
    using IDevice::GetFrameSize;
    // The recorded callback, or the paused one when none is recorded.
    void GetContinuousCallback(FrameCallback& callback, void*& context) override;
    // A callback is recorded (StopContinuous keeps it recorded).
    bool continuousRunning() override;
    // A paused callback is saved.
    bool continuousPaused() override;
    bool StartContinuous(FrameCallback callback, void* context) override;
    bool StopContinuous() override;
    bool PauseContinuous() override;
    bool ResumeContinuous() override;

    // Installed with resSetValueSetCallback; forwards to ValueSetCallback (user is the device).
    static int staticValueSetCallback(void* handle, const char* path, const resSValue* value, void* user);
    // The window commit; non-zero for any other path.
    int ValueSetCallback(void* handle, const char* path, const resSValue* value);

    // The file system (for tests, and for the name the tree is opened with).
    SVFS& vfs() { return m_vfs; }

private:
    bool OpenControl();
    bool StartLocked(FrameCallback callback, void* context);
    bool StopLocked();
    void ContinuousProc();
    bool Replay(std::uint16_t width, std::uint16_t height, FrameCallback callback, void* context);
    void Generate(std::uint16_t width, std::uint16_t height, FrameCallback callback, void* context);

    resSResTree* m_tree = nullptr;
    std::atomic<bool> m_commOpen{false};
    std::atomic<bool> m_videoOpen{false};

    // Serialises starting, stopping and restarting the frame thread.
    std::recursive_mutex m_runLock;
    // Guards the frame size and the callbacks, which the frame thread reads when it starts.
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

    SVFS m_vfs;
};

} // namespace tyx::cam

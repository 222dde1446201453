#pragma once
// tyx::cam::CGevDevice ("GigE-Vision"): one GigE Vision camera as control and video device. Open
// finds the camera by its MAC addresses (forcing the "IP" parameter onto it when it answers at
// another address), takes control, loads the camera's description into a GenICam map whose
// register accesses come back through this object's port, starts the event channel when the
// camera offers events and negotiates the stream packet size. Raw frames pass on as they arrive;
// JPEG-LS frames are decoded first (the shared CFrameDecoder); a frame of another size than the one
// GetFrameSize answers is dropped and counted, never delivered. A lost link is mended by
// reconnecting every kReconnectMs until Close or StopContinuous: meanwhile the stream is paused by
// the loss (linkLost; continuousRunning and continuousPaused are true with it, and a resume clears
// paused and lost in one step), and it resumes only once the camera has taken its stream settings
// back (GevResume.cpp), else it stays paused and the log says why.
//
// Stopping and closing a device whose camera has gone return within about one command time-out:
// their commands to a quiet camera are skipped, and the threads they end stop waiting on the
// network at once. The state queries never wait on the network.
//
// Threads: the caller's (Open, Close, frame size, start and stop), the stream receiver's
// (GevGrabCallback), the event channel's (OnEvent), the heartbeat's (OnLinkDisconnected) and the
// link-loss thread. No exception leaves an operation.
#include "FrameDecoder.h"

#include "tyx/Pixel.h"
#include "tyx/Thread.h"
#include "tyx/cam/Device.h"
#include "tyx/gev/GevControl.h"
#include "tyx/gev/GevDiscovery.h"
#include "tyx/gev/GevMessage.h"
#include "tyx/gev/GevStream.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace tyx::cam {

namespace gic {
class CGenICamAdapter;
}

class CGevDevice : public IDevice, public gic::IPort {
public:
    static constexpr std::uint32_t kReconnectMs = 5000;
    static constexpr int kDiscoverMs = 1000;

    CGevDevice();
    ~CGevDevice() override;

    bool Open(const SDeviceInfo& info, std::uint32_t mode) override;
    bool commOpen() override { return m_commOpen; }
    bool videoOpen() override { return m_videoOpen; }
    void Close() override;
    resSResTree* GetResTree() override;
    tyx::TSharedPtr<gic::IGenICam> GetGenICam(bool force) override;
    bool EnumFormats(tyx::TArray<SFormat>& formats) override;
    bool SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType,
                      ETapGeometry tap) override;
    using IDevice::GetFrameSize;
    bool GetFrameSize(std::uint16_t& width, std::uint16_t& height, tyx::SGuid& pixelType,
                      ETapGeometry& tap) override;
    void GetContinuousCallback(FrameCallback& callback, void*& context) override;
    bool continuousRunning() override;
    bool continuousPaused() override;
    bool StartContinuous(FrameCallback callback, void* context) override;
    bool StopContinuous() override;
    bool PauseContinuous() override;
    bool ResumeContinuous() override;
    bool linkLost() override;

    // Frames dropped since Open because their size was not the frame size.
    std::uint64_t droppedFrames() const { return m_dropped.load(); }

    // IPort: 4 bytes are one register, most significant byte first; other lengths one memory
    // command (at most 536 bytes).
    bool Read(std::uint64_t address, void* data, std::uint32_t length) override;
    bool Write(std::uint64_t address, const void* data, std::uint32_t length) override;

    // Virtual so that tests can watch the events arrive.
    virtual void OnEvent(std::uint16_t eventId);
    void OnLinkDisconnected();
    static void GevGrabCallback(void* device, const void* data, std::uint32_t size, std::uint16_t payloadType,
                                std::uint64_t blockId);

    // The host address that streams and events are sent to (dotted text; empty before Open).
    const std::string& hostIp() const { return m_hostIp; }

protected:
    // The cameras that answer discovery, and FORCEIP; the network's by default, a test's own in
    // tests.
    virtual void DiscoverCameras(std::vector<gev_camera_t>& cameras);
    virtual bool ForceIP(const std::string& mac, const std::string& ip, const std::string& mask,
                         const std::string& gateway);
    // Called on the link thread after each reconnection attempt that failed, before the pause
    // until the next one; nothing by default, a test watches the attempts with it.
    virtual void OnReconnectFailed() {}

private:
    bool OpenComm(const SDeviceInfo& info);
    bool LoadDescription();
    bool StartEvents();
    void StopLinkLossThread();
    void LinkDisconnectedProc();
    // GevResume.cpp: the stream settings read at each start and written back after a lost link.
    void CaptureStreamSettings();
    bool RestoreStreamSettings(std::string& why);
    void ResumeAfterLoss();
    // The compression and calibration chunk features that SetFrameSize sets; the chunk flag.
    bool ApplyCompression();
    // Whether a frame whose image has bytes bytes has the frame size (any, while none is set);
    // decodedPixelBytes stands in for a pixel type without a width (0 for raw frames).
    bool FitsFrameSize(std::uint32_t bytes, std::uint32_t decodedPixelBytes) const;
    void Deliver(FrameCallback callback, void* context, void* data, std::uint32_t size, std::uint32_t image,
                 std::uint32_t decodedPixelBytes);
    bool StartLocked(FrameCallback callback, void* context);
    bool StopLocked();
    // The feature operations whose exceptions are swallowed.
    void ExecuteOptional(const tyx::TSharedPtr<gic::ICommand>& command);
    void SetLockedParams(std::int64_t value);

    GevControl m_control;
    GevStream m_stream;
    tyx::TSharedPtr<gic::ICommand> m_acquisitionStart;
    tyx::TSharedPtr<gic::ICommand> m_acquisitionStop;
    tyx::TSharedPtr<gic::IInteger> m_tlParamsLocked;
    std::atomic<bool> m_commOpen{false};
    std::atomic<bool> m_videoOpen{false};
    std::uint16_t m_width = 0;
    std::uint16_t m_height = 0;
    tyx::SGuid m_pixelType;
    // Serialises the stream's start and stop (recursive: SetFrameSize pauses and resumes while
    // holding it). Held across network commands, so the state queries never take it.
    std::recursive_mutex m_stateLock;
    // Guards the two callback pairs and their change with m_lostPaused, so that running, paused
    // and lost are read as one state; never held across a network command.
    mutable std::mutex m_pairLock;
    FrameCallback m_callback = nullptr;
    void* m_context = nullptr;
    FrameCallback m_pausedCallback = nullptr;
    void* m_pausedContext = nullptr;
    // The paused pair was stored by a lost link (not by PauseContinuous); the frame pair stays
    // stored with it. Changes under m_pairLock.
    std::atomic<bool> m_lostPaused{false};
    // The expected frame: pixels and bytes per pixel (0: not known), published for the receiver.
    std::atomic<std::uint64_t> m_framePixels{0};
    std::atomic<std::uint32_t> m_pixelBytes{0};
    std::atomic<std::uint64_t> m_dropped{0};
    std::atomic<bool> m_dropLogged{false};
    struct SSetting {
        int kind = 0;
        const char* name = nullptr;
        std::int64_t integer = 0;
        double number = 0.0;
        std::string text;
    };
    std::vector<SSetting> m_streamSettings; // under m_stateLock
    std::int64_t m_payloadSize = -1;        // read at the start; -1 without "PayloadSize"
    std::uint32_t m_packetSize = 0;         // SCPS0 at the start; 0 unread
    tyx::TSharedPtr<gic::CGenICamAdapter> m_adapter;
    std::string m_cameraIp;
    std::string m_hostIp;
    resSResTree* m_resTree = nullptr;
    // The decoder belongs to the receive thread while streaming; SetFrameSize takes it between.
    std::mutex m_decodeLock;
    tyx::cam::common::CFrameDecoder m_decoder{"CGevDevice"};
    bool m_calibrationChunk = false;
    tyx::CThread m_linkThread;
    std::atomic<bool> m_linkStop{false};
    std::atomic<bool> m_closing{false};
    std::mutex m_linkThreadLock; // one thread at a time starts or joins the link-loss thread
    std::mutex m_linkLock;
    std::condition_variable m_linkWake;
    std::uint32_t m_controlMethod = 2;
    GevMessage m_events;
};

} // namespace tyx::cam

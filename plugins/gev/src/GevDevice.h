#pragma once
// tyx::cam::CGevDevice ("GigE-Vision"): one GigE Vision camera as control and video device. Open
// finds the camera by its MAC addresses (forcing the "IP" parameter onto it when it answers at
// another address), takes control, loads the camera's description into a GenICam map whose
// register accesses come back through this object's port, starts the event channel when the
// camera offers events and negotiates the stream packet size. Raw frames pass on as they arrive;
// JPEG-LS frames are decoded first (CGevFrameDecoder). A lost link is mended by reconnecting every
// kReconnectMs until Close.
//
// Threads: the caller's (Open, Close, frame size, start and stop), the stream receiver's
// (GevGrabCallback), the event channel's (OnEvent), the heartbeat's (OnLinkDisconnected) and the
// link-loss thread. No exception leaves an operation.
#include "GevFrameDecoder.h"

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
    // Guards the two callback pairs and the stream's start and stop (recursive: the link-loss
    // thread resumes while holding it).
    std::recursive_mutex m_stateLock;
    FrameCallback m_callback = nullptr;
    void* m_context = nullptr;
    FrameCallback m_pausedCallback = nullptr;
    void* m_pausedContext = nullptr;
    tyx::TSharedPtr<gic::CGenICamAdapter> m_adapter;
    std::string m_cameraIp;
    std::string m_hostIp;
    resSResTree* m_resTree = nullptr;
    // The decoder belongs to the receive thread while streaming; SetFrameSize takes it between.
    std::mutex m_decodeLock;
    tyx::gev::CGevFrameDecoder m_decoder;
    bool m_calibrationChunk = false;
    tyx::CThread m_linkThread;
    std::atomic<bool> m_linkStop{false};
    std::mutex m_linkLock;
    std::condition_variable m_linkWake;
    std::uint32_t m_controlMethod = 2;
    GevMessage m_events;
};

} // namespace tyx::cam

#pragma once
// tyx::cam::CCorvathEmulatorDevice, the emulated Quelm camera: an IDevice towards the framework
// and, towards its own GenICam adapter, a GenICam port whose register space is an in-memory
// register map. Opening the control side loads the camera's GenICam description from the
// plug-in's archive into an adapter connected to that port; a frame thread of its own delivers
// pattern frames in the Quelm layout, or raw frames replayed from the replay file when one is
// there.
//
// Threads: the thread that opens, configures and closes the device (the controller's, which also
// drives the adapter) and the frame thread, which runs from StartContinuous to StopContinuous.
// The frame thread reads Width, Height and IRWindowing when it starts and keeps those sizes
// until streaming restarts; the callback runs on it and must not call StopContinuous,
// PauseContinuous or SetFrameSize of the same device (each waits for the frame thread).
#include "RegisterMap.h"

#include "tyx/File.h"
#include "tyx/Sync.h"
#include "tyx/Thread.h"
#include "tyx/cam/Device.h"
#include "tyx/cam/GenICam.h"

#include <cstdint>

namespace tyx::cam {

namespace gic {
class CGenICamAdapter;
}

// The replay file: raw frames of W x H x 2 bytes, one after another, under the user's home
// folder (GetUserHomeDir), at "$HOME/.tyxcam/corvath-emulator.raw".
tyx::CString CorvathEmulatorReplayPath();

class CCorvathEmulatorDevice : public IDevice, public gic::IPort {
public:
    CCorvathEmulatorDevice();
    ~CCorvathEmulatorDevice() override;
    CCorvathEmulatorDevice(const CCorvathEmulatorDevice&) = delete;
    CCorvathEmulatorDevice& operator=(const CCorvathEmulatorDevice&) = delete;

    // Bit 0 opens the control side (the adapter), bit 1 the video side; sides already open are
    // skipped. False only when the control side was asked for and its description failed to load.
    bool Open(const SDeviceInfo& info, std::uint32_t flags) override;
    bool videoOpen() override { return m_videoOpen; }
    bool commOpen() override { return m_commOpen; }
    // Disconnects and drops the adapter, stops streaming and clears both sides. The register
    // values stay for a later Open.
    void Close() override;

    // The adapter; empty while the control side is closed.
    tyx::TSharedPtr<gic::IGenICam> GetGenICam(bool always) override;
    // Grayscale pixel types only; stores the size (the tap geometry is not kept) and restarts a
    // running stream. The frames themselves take their size from the registers.
    bool SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType,
                      ETapGeometry tap) override;
    bool GetFrameSize(std::uint16_t& width, std::uint16_t& height, tyx::SGuid& pixelType,
                      ETapGeometry& tap) override;
    using IDevice::GetFrameSize;
    void GetContinuousCallback(FrameCallback& callback, void*& context) override;
    bool continuousRunning() override { return m_callback != nullptr; }
    bool continuousPaused() override { return m_pausedCallback != nullptr; }
    // False while the frame thread runs or for a null callback.
    bool StartContinuous(FrameCallback callback, void* context) override;
    // False when no frame thread runs; otherwise ends the thread and waits for it.
    bool StopContinuous() override;
    bool PauseContinuous() override;
    bool ResumeContinuous() override;

    // The GenICam port: the register map at the lower 32 bits of the address.
    bool Read(std::uint64_t address, void* buffer, std::uint32_t length) override;
    bool Write(std::uint64_t address, const void* buffer, std::uint32_t length) override;

    // The archive member that the control side loads ("/data/skarvo.xml"); tests name another.
    void setDescriptionPath(const tyx::CString& path) { m_descriptionPath = path; }

private:
    // The frame thread's body, with the pair it delivers to.
    void FrameLoop(FrameCallback callback, void* context);
    // Replays the file until the stop event; false, with nothing delivered, when the file holds
    // less than one frame.
    bool ReplayFrames(tyx::IFile& file, std::uint32_t frameBytes, FrameCallback callback, void* context);
    void PatternFrames(std::uint32_t width, std::uint32_t height, std::uint32_t windowing,
                       FrameCallback callback, void* context);
    std::uint32_t ReadWord(std::uint32_t address);

    bool m_commOpen = false;
    bool m_videoOpen = false;
    std::uint16_t m_width = 0;
    std::uint16_t m_height = 0;
    tyx::SGuid m_pixelType;
    // The streaming pair; set before the frame thread starts and cleared after it has ended, so
    // the thread never reads these (it is given its own copy).
    FrameCallback m_callback = nullptr;
    void* m_context = nullptr;
    tyx::CThread m_thread;
    tyx::CEvent m_stop{false, true};
    FrameCallback m_pausedCallback = nullptr;
    void* m_pausedContext = nullptr;
    tyx::CRegisterHandler m_registers;
    tyx::TSharedPtr<gic::CGenICamAdapter> m_adapter;
    tyx::CString m_descriptionPath;
};

} // namespace tyx::cam

#pragma once
// tyx::cam::CVURKUSBDevice, one of the maker's USB Video Class cameras opened by its serial number
// (the device parameter "SN"): the control side is the camera's resource tree through the
// extension-unit tunnel, the video side a libuvc stream. CVURKUSBDeviceLinux implements the libuvc
// operations.
//
// Frames of the uncompressed formats reach the frame callback as libuvc hands them, without a
// copy. Compressed frames are decoded first, on libuvc's streaming thread, so that the callback
// receives uncompressed pixels of the stored frame size, rows top first without padding:
// - "Quelm IR (MJLS)": 2 bytes a pixel (16-bit samples, host byte order), followed by the four
//   bytes that the camera sends before each JPEG-LS stream, kept behind the image;
// - "Quelm Screen (MJPG)": 3 bytes a pixel, red first.
// A frame that does not decode, or whose image is not the stored size and sample width, is
// dropped (the first of a stream whose size is wrong is logged).
//
// Locks: the device lock guards the tunnel's reply, the libuvc state and the frame rate; the
// resource tree may call the tunnel from its own threads. The stream lock serialises starting,
// stopping and restarting the stream. A restart never holds the device lock, because stopping
// joins libuvc's streaming thread, whose frame callback may read "/FrameRate".
#include "FrameDecoder.h"
#include "Tunnel.h"

#include "restree/ResTree.h"
#include "tyx/Sync.h"
#include "tyx/cam/Device.h"

#include <atomic>
#include <mutex>

namespace tyx::cam {

class CVURKUSBDevice : public IDevice {
public:
    CVURKUSBDevice();
    ~CVURKUSBDevice() override;

    bool Open(const SDeviceInfo& info, std::uint32_t flags) override;
    bool videoOpen() override { return m_videoOpen; }
    bool commOpen() override { return m_commOpen; }
    void Close() override;
    resSResTree* GetResTree() override { return m_tree; }
    bool EnumFormats(tyx::TArray<SFormat>& formats) override;
    bool SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType,
                      ETapGeometry tap) override;
    using IDevice::GetFrameSize;
    bool GetFrameSize(std::uint16_t& width, std::uint16_t& height, tyx::SGuid& pixelType,
                      ETapGeometry& tap) override;
    void GetContinuousCallback(FrameCallback& callback, void*& context) override;
    bool continuousRunning() override { return m_callback.load() != nullptr; }
    bool continuousPaused() override;
    bool StartContinuous(FrameCallback callback, void* context) override;
    bool StopContinuous() override;
    bool PauseContinuous() override;
    bool ResumeContinuous() override;

    virtual bool getFrameRate(tyx::CString path, tyx::CVariant& value) = 0;
    virtual bool setFrameRate(tyx::CString path, tyx::CVariant value) = 0;
    virtual bool uvcOpen(bool video) { return video; }
    virtual bool uvcSetupVideo() { return false; }
    virtual void uvcTeardownVideo() {}
    virtual void uvcClose() {}
    virtual int commWrite(void* data, int* length) = 0;

    // Read and clear the tunnel's reply under the device lock.
    int commRead(void* data, int* length);
    void commFlush();

    // The communication-layer callbacks; the device is the control's parameter.
    static int WriteControl(int control, void* data, int* length);
    static int ReadControl(int control, void* data, int* length);
    static int FlushControl(int control);

protected:
    // The stream operations of a derived device, called with the stream lock held.
    virtual bool StartStream(FrameCallback callback, void* context) { return false; }
    virtual void StopStream() {}
    virtual bool streaming() { return false; }
    // Stops a running stream and starts it again with its callback; the stream lock is held.
    bool RestartStream();

    // Guards the reply, the libuvc state and the frame rate (recursive).
    tyx::CCriticalSection m_lock;
    // Serialises stream starts, stops and restarts (recursive: a pause stops, a resume starts).
    std::recursive_mutex m_streamLock;

    resSResTree* m_tree = nullptr;
    int m_control = -1;
    // Stream lock: the stored frame size.
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    tyx::SGuid m_pixelType;
    tyx::CString m_serial;
    priv::SReplyBuffer m_reply;
    std::uint32_t m_unit = 0;
    tyx::TArray<SFormat> m_formats;
    std::atomic<bool> m_useInitialFrameRate{false};
    std::atomic<double> m_initialFrameRate{30.0};
    // The recorded frame callback; read by libuvc's streaming thread.
    std::atomic<FrameCallback> m_callback{nullptr};
    std::atomic<void*> m_context{nullptr};
    std::atomic<FrameCallback> m_pausedCallback{nullptr};
    std::atomic<void*> m_pausedContext{nullptr};
    bool m_commOpen = false;
    bool m_videoOpen = false;

private:
    bool getInitialFrameRate(tyx::CString path, tyx::CVariant& value);
    bool setInitialFrameRate(tyx::CString path, tyx::CVariant value);
    bool getUseInitialFrameRate(tyx::CString path, tyx::CVariant& value);
    bool setUseInitialFrameRate(tyx::CString path, tyx::CVariant value);
    bool m_opened = false;
};

class CVURKUSBDeviceLinux : public CVURKUSBDevice {
public:
    CVURKUSBDeviceLinux() = default;
    ~CVURKUSBDeviceLinux() override;

    bool getFrameRate(tyx::CString path, tyx::CVariant& value) override;
    bool setFrameRate(tyx::CString path, tyx::CVariant value) override;
    bool uvcOpen(bool video) override;
    bool uvcSetupVideo() override { return true; }
    void uvcTeardownVideo() override;
    void uvcClose() override;
    int commWrite(void* data, int* length) override;

protected:
    bool StartStream(FrameCallback callback, void* context) override;
    void StopStream() override;
    bool streaming() override { return m_stream != nullptr; }

private:
    static void OnFrame(uvc_frame_t* frame, void* user);
    // On libuvc's streaming thread: a compressed frame decoded and handed to the callback.
    void DeliverDecoded(const std::uint8_t* frame, std::size_t bytes, FrameCallback callback);
    // Readies the decoder for the stored pixel type and size before a stream starts.
    void PrepareDecoder();
    // Releases the handle, the device and the context that are set; device lock held.
    void ReleaseCamera();

    double m_frameRate = 30.0; // device lock
    uvc_device_t* m_device = nullptr;
    uvc_device_handle_t* m_handle = nullptr;
    uvc_context_t* m_uvcContext = nullptr;
    uvc_stream_ctrl_t* m_stream = nullptr; // stream lock
    std::atomic<bool> m_firstStart{true};
    // What the streaming thread decodes: set before a stream starts, read only by its thread.
    enum class ECompressed { none, mjls, mjpg };
    ECompressed m_compressed = ECompressed::none;
    std::uint16_t m_decodedWidth = 0;
    std::uint16_t m_decodedHeight = 0;
    common::CFrameDecoder m_decoder{"CVURKUSBDevice"};
    bool m_decodeDropLogged = false;
};

} // namespace tyx::cam

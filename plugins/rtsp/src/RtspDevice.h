#pragma once
// tyx::cam::CVURKRTSPDevice, the device of the "VURKRTSP" interface: one object serves a camera as
// its control device (a resource-tree connection, handed to controllers through GetResTree) and
// as its video device (an RTSP session, the stream formats of its SDP descriptions and, while
// acquiring, an RTP stream that hands each complete frame to the frame callback on the RTP
// receiver's thread).
//
// The device properties "/FrameRate", "/Paused", "/InitialFrameRate" and "/UseInitialFrameRate"
// let controllers set the frame rate and pause the stream at the server. The operations are
// called without a lock of the device's own: callers serialise them. linkLost() and a read of
// "/Paused" may be asked from any thread, and never wait on the network.
//
// Raw frames reach the callback as they arrive. Compressed frames are decoded first, on the RTP
// receiver's thread, so that the callback always receives uncompressed pixels of the requested
// pixel type, rows top first without padding, for the stream format's width and height:
// - "Quelm IR (MJLS)": 2 bytes a pixel (16-bit samples, host byte order), followed by the four
//   bytes that the camera sends before each JPEG-LS stream, kept behind the image;
// - "Quelm Screen (MJPG)": 3 bytes a pixel, red first.
// A frame that does not decode, or whose image is not the stream format's size and sample width,
// is dropped (the first of a stream is logged).
//
// A stream whose camera falls silent counts as lost; while it is, it stands paused as well as
// running (continuousRunning, continuousPaused and linkLost all true, and all three change together
// when packets flow again), and a mender thread sets a new session up on the receiver's ports a
// second apart (the session lock keeps it apart from the owner's calls), until packets flow again
// or acquisition stops. Each attempt describes the stream again first: a camera that came back
// with another size for it is not played (the stream stays paused and lost, and the log says so
// once a loss), since none of its frames would fit. The receiver reports of a mended stream go to
// the new session's server port.
//
// Stopping waits for at most one exchange with the camera (PAUSE and TEARDOWN share one time-out);
// a mender's attempt in flight is abandoned at once. Reading "/Paused" never waits on the network.
// A start that fails tears down what it had set up, so that the next start sets up again; a
// start after a loss that left no connection connects again first.
#include "FrameDecoder.h"
#include "RtpStream.h"
#include "RtspFormats.h"
#include "RtspLinkMender.h"
#include "RtspSession.h"
#include "Sdp.h"
#include "tyx/cam/Device.h"

#include <atomic>
#include <mutex>
#include <string>

namespace tyx::cam {

class CVURKRTSPDevice : public IDevice {
public:
    // The camera's RTSP port.
    static constexpr std::uint16_t kRtspPort = 554;

    CVURKRTSPDevice();
    // Closes the device: stops the receiver, tears stream and session down, disconnects.
    ~CVURKRTSPDevice() override;

    // what: 1 the control side (resource tree), 2 the video side (RTSP and the stream formats).
    // A "Name" parameter that a discovery run finds gives the camera's current address; "IP"
    // otherwise.
    bool Open(const SDeviceInfo& info, std::uint32_t what) override;
    bool videoOpen() override { return m_videoIsOpen; }
    bool commOpen() override { return m_commIsOpen; }
    // From any state to closed. The formats and descriptions stay until the next video Open.
    void Close() override;
    resSResTree* GetResTree() override { return m_resTree; }

    bool EnumFormats(tyx::TArray<SFormat>& formats) override;
    // Stores the request (the tap geometry is ignored); a running stream restarts with it.
    bool SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType,
                      ETapGeometry tap) override;
    bool GetFrameSize(std::uint16_t& width, std::uint16_t& height, tyx::SGuid& pixelType,
                      ETapGeometry& tap) override;
    using IDevice::GetFrameSize;
    void GetContinuousCallback(FrameCallback& callback, void*& context) override;
    bool continuousRunning() override { return m_callback != nullptr; }
    bool continuousPaused() override { return m_pausedCallback != nullptr || linkLost(); }
    bool StartContinuous(FrameCallback callback, void* context) override;
    // Stops the receiver and tears stream and session down; false when nothing was running.
    bool StopContinuous() override;
    bool PauseContinuous() override;
    bool ResumeContinuous() override;
    // True while acquisition runs, the stream should play and no RTP packet has come for the
    // stream's link time-out; false again once packets arrive. A stream paused through "/Paused"
    // is silent by request and never counts as lost: neither while it is paused nor, once played
    // again, before a whole link time-out has passed without a packet.
    bool linkLost() override;

    // Every format of the last video Open, in SDP order.
    const tyx::TArray<SFormat>& formats() const { return m_formats; }
    bool compressed() const { return m_compressed; }
    const tyx::CString& ip() const { return m_ip; }

private:
    bool getFrameRate(tyx::CString path, tyx::CVariant& value);
    bool setFrameRate(tyx::CString path, tyx::CVariant value);
    bool getPause(tyx::CString path, tyx::CVariant& value);
    bool setPause(tyx::CString path, tyx::CVariant value);
    bool getInitialFrameRate(tyx::CString path, tyx::CVariant& value);
    bool setInitialFrameRate(tyx::CString path, tyx::CVariant value);
    bool getUseInitialFrameRate(tyx::CString path, tyx::CVariant& value);
    bool setUseInitialFrameRate(tyx::CString path, tyx::CVariant value);

    bool OpenVideo();
    // Whether the session plays now.
    bool Playing();
    void AppendFormats(const SdpDesc& desc, const char* prefix, const tyx::SGuid& pixelType);
    // Stops the mender first (never with the session lock held), then the receiver, and tears
    // stream and session down, whatever the state.
    void EndAcquisition();
    // On the RTP receiver's thread, once per loss: logs it and wakes the mender.
    static void OnLinkLost(void* context);
    // One attempt of the mender: a new session on the receiver's ports, played, when the camera
    // still describes the stream's format.
    bool Reconnect();
    // Whether desc still has the format the stream was set up with (the same size; for the raw
    // stream, whose path names it, the same payload type).
    bool StillOffered(const SdpDesc& desc) const;
    // On the RTP receiver's thread: a compressed frame decoded and handed to the frame callback.
    static void OnCompressedFrame(void* context, void* data, std::uint32_t bytes);

    RtspSession m_session;
    RtpStream m_stream;
    resSResTree* m_resTree = nullptr;
    std::uint16_t m_width = 0;
    std::uint16_t m_height = 0;
    tyx::SGuid m_pixelType;
    tyx::CString m_ip;
    // The camera's address, the session's paths and the format while acquiring, for the mender.
    std::string m_streamHost;
    std::string m_streamPath;
    std::string m_controlPath;
    ERtspStream m_streamKind = ERtspStream::raw;
    SdpFormat m_streamFormat;
    // The mender has logged that the camera describes another format (once a loss).
    bool m_otherFormatLogged = false;
    tyx::TArray<SFormat> m_formats;
    FrameCallback m_pausedCallback = nullptr;
    void* m_pausedContext = nullptr;
    FrameCallback m_callback = nullptr;
    void* m_context = nullptr;
    // What the RTP receiver of a compressed stream decodes and where it delivers: set before the
    // receiver starts, cleared after it is joined, so the receiver reads them without a lock.
    FrameCallback m_decodedCallback = nullptr;
    void* m_decodedContext = nullptr;
    ERtspStream m_decodedStream = ERtspStream::raw;
    std::uint16_t m_decodedWidth = 0;
    std::uint16_t m_decodedHeight = 0;
    std::uint32_t m_decodedPixelBytes = 0;
    bool m_decodeDropLogged = false;
    tyx::cam::common::CFrameDecoder m_decoder{"CVURKRTSPDevice"};
    SdpDesc m_fcamDesc;
    SdpDesc m_mjlsDesc;
    SdpDesc m_mjpgDesc;
    bool m_compressed = false;
    bool m_useInitialFrameRate = false;
    double m_initialFrameRate = 9.0;
    double m_frameRate = 0.0;
    bool m_frameRateSet = false;
    bool m_commIsOpen = false;
    bool m_videoIsOpen = false;
    // What linkLost() and the mender read: acquisition runs, and the owner wants the stream
    // playing (false after "/Paused" true).
    std::atomic<bool> m_acquiring{false};
    std::atomic<bool> m_wantPlaying{false};
    // Guards m_session between the owner's calls and the mender; recursive, since operations call
    // one another.
    std::recursive_mutex m_sessionLock;
    CRtspLinkMender m_mender;
};

} // namespace tyx::cam

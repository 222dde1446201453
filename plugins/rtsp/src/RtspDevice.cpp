// CVURKRTSPDevice: opening, the stream formats, acquisition and the device properties.
#include "RtspDevice.h"

#include "LogCaught.h"
#include "RtspDiscovery.h"
#include "RtspFormats.h"
#include "RtspPixelTypes.h"
#include "restree/ResTree.h"
#include "tyx/Log.h"

#include <chrono>
#include <string>

namespace tyx::cam {

namespace {

// getFrameRate and setFrameRate use this node only for the uncompressed stream; a compressed
// stream carries its rate in the RTSP path instead.
constexpr const char* kFrequencyNode = ".rtp.frequency";
// How long the mender waits between two attempts.
constexpr std::chrono::milliseconds kMendRetry{1000};

// A value node, readable and writable, of the device's property tree.
constexpr std::uint8_t kReadWrite = CProperties::accessRead | CProperties::accessWrite;

// The bytes that the camera sends before each JPEG-LS stream of a frame.
constexpr std::uint32_t kMjlsPrefixBytes = 4;
// Bytes a decoded pixel: 16-bit JPEG-LS samples, RGB from JPEG.
constexpr std::uint32_t kMjlsPixelBytes = 2;
constexpr std::uint32_t kMjpgPixelBytes = 3;

} // namespace

// The pixel type selects the stream row in StartContinuous, so it starts with a definite value
// even if SetFrameSize is never called. The property accessors are bound to this object, so each
// read or write of a property runs the matching member below.
CVURKRTSPDevice::CVURKRTSPDevice() : m_pixelType(tyx::pixelGrayscale) {
    interfaceName = "VURKRTSP";
    secondInterfaceName = "VURKRTSP";
    RegisterRtspPixelTypes();
    using D = CVURKRTSPDevice;
    properties.add("/FrameRate", CProperties::kindValue, kReadWrite, tyx::CVariant::typeFlt64,
                   CProperties::FGetter::FromMember<D, &D::getFrameRate>(this),
                   CProperties::FSetter::FromMember<D, &D::setFrameRate>(this));
    properties.add("/Paused", CProperties::kindValue, kReadWrite, tyx::CVariant::typeBool,
                   CProperties::FGetter::FromMember<D, &D::getPause>(this),
                   CProperties::FSetter::FromMember<D, &D::setPause>(this));
    properties.add("/InitialFrameRate", CProperties::kindValue, kReadWrite, tyx::CVariant::typeFlt64,
                   CProperties::FGetter::FromMember<D, &D::getInitialFrameRate>(this),
                   CProperties::FSetter::FromMember<D, &D::setInitialFrameRate>(this));
    properties.add("/UseInitialFrameRate", CProperties::kindValue, kReadWrite, tyx::CVariant::typeBool,
                   CProperties::FGetter::FromMember<D, &D::getUseInitialFrameRate>(this),
                   CProperties::FSetter::FromMember<D, &D::setUseInitialFrameRate>(this));
}

// Closing here stops the receiver and the mender while the members they use still exist. An
// exception must not leave a destructor, since that would end the process, so it is logged
// instead.
CVURKRTSPDevice::~CVURKRTSPDevice() {
    try {
        Close();
    } catch (...) {
        LogCaught("CVURKRTSPDevice::~CVURKRTSPDevice");
    }
}

// The bits of what select the channels, control first; if that fails, video is not tried. The "IP"
// parameter is read only while m_ip is empty, so a later video Open keeps the address that the
// control Open settled on, until Close clears it.
bool CVURKRTSPDevice::Open(const SDeviceInfo& info, std::uint32_t what) {
    if (m_ip.empty())
        m_ip = info.params["IP"].value().ToString();
    if (what & kCommChannel) {
        // A "Name" takes precedence over "IP": a camera found under that name replaces m_ip. If no
        // camera answers to it, the address from above stays in use.
        if (info.params.Exists("Name")) {
            const tyx::CString name = info.params["Name"].value().ToString();
            tyx::TArray<priv::SCaptureDevice> cameras;
            priv::FindCaptureDevices(cameras, false);
            for (const priv::SCaptureDevice& camera : cameras)
                if (camera.name == name)
                    m_ip = priv::DottedAddress(camera.ip);
        }
        // A second control Open replaces the connection rather than leaking it.
        if (m_resTree) {
            resDestroy(m_resTree);
            m_resTree = nullptr;
        }
        if (resConnect(&m_resTree, m_ip.c_str(), nullptr) != reserrOk) {
            m_resTree = nullptr;
            tyx::logger().WriteLine("CVURKRTSPDevice::Open: resConnect(%s) failed.", m_ip.c_str());
            return false;
        }
        m_commIsOpen = true;
    }
    if (!(what & kVideoChannel))
        return true;
    return OpenVideo();
}

// EndAcquisition runs before the lock is taken because Reconnect holds m_sessionLock for a whole
// attempt; stopping the mender with the lock held could block against an attempt waiting for it.
// The lock is recursive, which lets the failure paths call Close while it is held.
bool CVURKRTSPDevice::OpenVideo() {
    // A second video Open starts from a new connection.
    EndAcquisition();
    std::lock_guard<std::recursive_mutex> session(m_sessionLock);
    m_session.Disconnect();
    if (!m_session.Connect(m_ip.c_str(), kRtspPort)) {
        tyx::logger().WriteLine("CVURKRTSPDevice::Open: Failed to connect to RTSP server on %s.",
                                m_ip.c_str());
        // Close also drops the control connection and clears m_ip, so after a failed video Open
        // the next Open takes its address from the device info again.
        Close();
        return false;
    }
    // Every video Open lists what the camera describes now, each format once.
    m_formats.clear();
    // The raw stream is asked for first, and a valid answer settles the matter: the compressed
    // streams are then not described. Only without it are JPEG-LS, which is required, and JPEG,
    // which is optional, tried.
    m_fcamDesc = m_session.Describe(RtspStreamRow(ERtspStream::raw).describePath);
    if (m_fcamDesc.valid()) {
        m_compressed = false;
        AppendFormats(m_fcamDesc, RtspStreamRow(ERtspStream::raw).encodingPrefix,
                      RtspStreamPixelType(ERtspStream::raw));
    } else {
        m_mjlsDesc = m_session.Describe(RtspStreamRow(ERtspStream::mjls).describePath);
        if (!m_mjlsDesc.valid()) {
            tyx::logger().WriteLine("CVURKRTSPDevice::Open: Failed to get RTSP/SDP formats.");
            Close();
            return false;
        }
        // From here on this flag decides how the frame rate works: true puts it in the stream path
        // and needs a new session for a change, false writes it to the property tree node.
        m_compressed = true;
        AppendFormats(m_mjlsDesc, RtspStreamRow(ERtspStream::mjls).encodingPrefix,
                      RtspStreamPixelType(ERtspStream::mjls));
        // A camera without a JPEG stream offers its JPEG-LS formats alone.
        m_mjpgDesc = m_session.Describe(RtspStreamRow(ERtspStream::mjpg).describePath);
        if (m_mjpgDesc.valid())
            AppendFormats(m_mjpgDesc, RtspStreamRow(ERtspStream::mjpg).encodingPrefix,
                          RtspStreamPixelType(ERtspStream::mjpg));
    }
    m_videoIsOpen = true;
    return true;
}

// A description can list encodings other than the wanted one, so only formats with the given
// prefix are added, each tagged with the pixel type by which StartContinuous later finds its
// stream again.
void CVURKRTSPDevice::AppendFormats(const SdpDesc& desc, const char* prefix, const tyx::SGuid& pixelType) {
    for (const SdpMedia& media : desc.media)
        for (const SdpFormat& format : media.formats)
            if (HasEncoding(format, prefix))
                m_formats.Add(SFormat(static_cast<std::uint16_t>(format.width),
                                      static_cast<std::uint16_t>(format.height), pixelType));
}

// Brings everything back to the idle state and may be called when nothing runs. The order matters:
// first the mender, so that no new session appears behind the teardown, then the receiver, then
// the RTSP session, and last the callbacks.
void CVURKRTSPDevice::EndAcquisition() {
    m_mender.Stop();
    std::lock_guard<std::recursive_mutex> session(m_sessionLock);
    // An attempt that the stop abandoned has closed the connection it had; one that had just
    // succeeded left a session that is torn down below like any other.
    m_session.ClearAbort();
    // The receiver must be stopped before the callbacks are cleared below: OnCompressedFrame calls
    // m_decodedCallback without a null check, and StopGrabbing guarantees that no frame is
    // delivered after it has begun.
    if (m_stream.grabbing())
        m_stream.StopGrabbing();
    m_stream.Teardown();
    if (m_session.isSetup())
        m_session.Teardown();
    m_acquiring.store(false, std::memory_order_release);
    m_wantPlaying.store(false, std::memory_order_release);
    m_callback = nullptr;
    m_context = nullptr;
    m_decodedCallback = nullptr;
    m_decodedContext = nullptr;
}

void CVURKRTSPDevice::Close() {
    // The receiver stops in every state, a stream paused through "/Paused" included, so that no
    // frame reaches a consumer after Close.
    EndAcquisition();
    std::lock_guard<std::recursive_mutex> session(m_sessionLock);
    // Only Close and ResumeContinuous forget this pair; EndAcquisition leaves it alone because
    // PauseContinuous relies on it surviving the stop. After Close, ResumeContinuous has nothing
    // to restart.
    m_pausedCallback = nullptr;
    m_pausedContext = nullptr;
    m_session.Disconnect();
    if (m_resTree) {
        resDestroy(m_resTree);
        m_resTree = nullptr;
    }
    m_ip.clear();
    m_commIsOpen = false;
    m_videoIsOpen = false;
}

bool CVURKRTSPDevice::EnumFormats(tyx::TArray<SFormat>& formats) {
    formats.clear();
    for (const SFormat& format : m_formats)
        formats.Add(format);
    return !formats.empty();
}

// The size is not checked against the list of formats here; StartContinuous does the matching.
// Going from 1280 x 720 to 640 x 480 while grabbing stops the stream, keeps its callback, and sets
// up a new session with the new size. Unchanged values return early, so a running stream is not
// interrupted for nothing.
bool CVURKRTSPDevice::SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType,
                                   ETapGeometry) {
    if (width == m_width && height == m_height && pixelType == m_pixelType)
        return true;
    m_width = width;
    m_height = height;
    m_pixelType = pixelType;
    if (m_stream.grabbing()) {
        PauseContinuous();
        ResumeContinuous();
    }
    return true;
}

bool CVURKRTSPDevice::GetFrameSize(std::uint16_t& width, std::uint16_t& height, tyx::SGuid& pixelType,
                                   ETapGeometry& tap) {
    width = m_width;
    height = m_height;
    pixelType = m_pixelType;
    // The tap geometry is fixed, and the one given to SetFrameSize is ignored.
    tap = tap1X_1Y;
    return true;
}

// Between PauseContinuous and ResumeContinuous m_callback is null, so the saved pair answers and
// the caller still sees the consumer that will get the frames after the resume.
void CVURKRTSPDevice::GetContinuousCallback(FrameCallback& callback, void*& context) {
    if (m_callback) {
        callback = m_callback;
        context = m_context;
    } else {
        callback = m_pausedCallback;
        context = m_pausedContext;
    }
}

// The steps depend on each other. The local ports come first because Setup sends them to the
// camera; SetupServer needs the RTCP port from the camera's reply; the receiver must listen before
// Play, or the first packets would be lost. The flags and the mender follow only once the stream
// plays.
bool CVURKRTSPDevice::StartContinuous(FrameCallback callback, void* context) {
    if (!callback)
        return false;
    // A pixel type that belongs to no stream gives a null row; format then stays null and the
    // start fails below before anything is sent.
    const SRtspStreamRow* row = RtspStreamOf(m_pixelType);
    const SdpFormat* format = nullptr;
    if (row) {
        const SdpDesc& desc = row->stream == ERtspStream::raw    ? m_fcamDesc
                              : row->stream == ERtspStream::mjls ? m_mjlsDesc
                                                                 : m_mjpgDesc;
        format = ChooseFormat(desc, row->encodingPrefix, m_width, m_height);
    }
    if (!format) {
        tyx::logger().WriteLine("CVURKRTSPDevice::StartContinuous: Failed to find a suitable format.");
        return false;
    }
    std::lock_guard<std::recursive_mutex> session(m_sessionLock);
    // A loss can have left no connection (the mender's last attempt closed it): a start connects.
    if (!m_session.connected() && !m_session.Connect(m_ip.c_str(), kRtspPort)) {
        tyx::logger().WriteLine("CVURKRTSPDevice::StartContinuous: Failed to connect to RTSP server on %s.",
                                m_ip.c_str());
        return false;
    }
    std::string streamPath;
    std::string controlPath;
    if (row->stream == ERtspStream::raw) {
        streamPath = "/sid=";
        streamPath += format->payloadType;
        controlPath = streamPath;
    } else {
        controlPath = row->describePath;
        // A rate set through "/FrameRate" wins over the initial one. The initial rate, once used,
        // becomes the set rate: with "/InitialFrameRate" 10 in use, the first start stores 10, and
        // a later change of the initial rate to 5 leaves the next start at 10.
        const bool withRate = m_frameRateSet || m_useInitialFrameRate;
        if (withRate) {
            m_frameRate = m_frameRateSet ? m_frameRate : m_initialFrameRate;
            m_frameRateSet = true;
        }
        streamPath = CompressedStreamPath(row->describePath, withRate, m_frameRate);
    }
    // SetupClient refuses while grabbing, so a second start during a running acquisition ends
    // here, before a new Setup goes to the camera.
    if (!m_stream.SetupClient()) {
        tyx::logger().WriteLine("CVURKRTSPDevice::StartContinuous: Local RTP setup failed.");
        return false;
    }
    if (!m_session.Setup(streamPath.c_str(), controlPath.c_str(), m_stream.clientRtpPort(),
                         m_stream.clientRtcpPort())) {
        tyx::logger().WriteLine("CVURKRTSPDevice::StartContinuous: RTSP session setup failed.");
        m_stream.Teardown();
        return false;
    }
    // From here a failure tears the session down as well, so that the next start sets up again.
    const auto fail = [this](const char* line) {
        tyx::logger().WriteLine("%s", line);
        // The stream's teardown joins the receiver thread, so it has to come before the decoded
        // callback is cleared, which that thread calls. m_callback needs no reset because it is
        // set only after Play has succeeded.
        m_stream.Teardown();
        m_session.Teardown();
        m_decodedCallback = nullptr;
        m_decodedContext = nullptr;
        return false;
    };
    if (!m_stream.SetupServer(m_ip.c_str(), m_session.serverRtcpPort()))
        return fail("CVURKRTSPDevice::StartContinuous: Server RTP setup failed.");
    // JPEG headers carry 0 for a side above 2040 pixels: the description's size stands in.
    if (row->stream == ERtspStream::mjpg)
        m_stream.SetFrameSize(format->width, format->height);
    else
        m_stream.SetFrameSize(0, 0);
    // Reconnect rebuilds the session from these copies rather than from m_width, m_height or
    // m_pixelType, so it asks for the stream that was started. They are written before
    // StartGrabbing because OnLinkLost reads the host on the receiver's thread without a lock.
    m_streamHost = m_ip.c_str();
    m_streamPath = streamPath;
    m_controlPath = controlPath;
    m_streamKind = row->stream;
    m_streamFormat = *format;
    m_otherFormatLogged = false;
    // This has to precede StartGrabbing, since the stream refuses a new link-lost callback while
    // grabbing.
    m_stream.SetLinkLostCallback(&CVURKRTSPDevice::OnLinkLost, this);
    // Compressed frames go through the decoder, sized for the chosen format, before the callback.
    RtpStream::FrameCallback receiverCallback = callback;
    void* receiverContext = context;
    if (row->stream != ERtspStream::raw) {
        // All the decoder settings must be in place before StartGrabbing: OnCompressedFrame reads
        // them on the receiver's thread without taking m_sessionLock.
        m_decodedStream = row->stream;
        m_decodedWidth = static_cast<std::uint16_t>(format->width);
        m_decodedHeight = static_cast<std::uint16_t>(format->height);
        m_decodedPixelBytes = row->stream == ERtspStream::mjls ? kMjlsPixelBytes : kMjpgPixelBytes;
        m_decoder.SetFrameSize(m_decodedWidth, m_decodedHeight, m_decodedPixelBytes,
                               row->stream == ERtspStream::mjls);
        m_decodeDropLogged = false;
        m_decodedCallback = callback;
        m_decodedContext = context;
        receiverCallback = &CVURKRTSPDevice::OnCompressedFrame;
        receiverContext = this;
    }
    if (!m_stream.StartGrabbing(row->formatName, receiverCallback, receiverContext))
        return fail("CVURKRTSPDevice::StartContinuous: Failed to start RTP reciever.");
    if (!m_session.Play())
        return fail("CVURKRTSPDevice::StartContinuous: Failed to play RTSP session.");
    m_callback = callback;
    m_context = context;
    // Until this is set, OnLinkLost ignores a silence, so a slow answer to Play is not taken for a
    // lost camera.
    m_wantPlaying.store(true, std::memory_order_release);
    m_acquiring.store(true, std::memory_order_release);
    // The second function holds only while the link is lost and the owner wants it to play, so a
    // returning packet or a "/Paused" true ends the need to mend. The last one aborts the
    // session's request without taking m_sessionLock, which Reconnect holds while it waits for the
    // camera.
    m_mender.Start([this] { return Reconnect(); },
                   [this] { return m_stream.linkLost() && m_wantPlaying.load(std::memory_order_acquire); },
                   kMendRetry, [this] { m_session.Abort(); });
    return true;
}

// The answer has to be taken before EndAcquisition clears the state it rests on. A stream paused
// through "/Paused" no longer plays but still grabs, so it counts as running; a second call
// returns false.
bool CVURKRTSPDevice::StopContinuous() {
    // A receiver left running after "/Paused" true stops here too. The teardown pauses a playing
    // session first, both requests within one time-out.
    const bool running = m_session.playing() || m_stream.grabbing();
    EndAcquisition();
    return running;
}

// Unlike "/Paused", this gives up the whole session and the local ports. The pair is saved first
// because StopContinuous clears m_callback, and the check above it keeps a second pause from
// overwriting the saved pair with nulls.
bool CVURKRTSPDevice::PauseContinuous() {
    if (!m_stream.grabbing())
        return false;
    m_pausedCallback = m_callback;
    m_pausedContext = m_context;
    return StopContinuous();
}

// The saved pair is used up whether or not the start succeeds, so a second resume returns false
// until the next pause.
bool CVURKRTSPDevice::ResumeContinuous() {
    if (m_stream.grabbing() || !m_pausedCallback)
        return false;
    const bool started = StartContinuous(m_pausedCallback, m_pausedContext);
    m_pausedCallback = nullptr;
    m_pausedContext = nullptr;
    return started;
}

// Reads atomics only and takes no lock, so it answers at once even while Reconnect waits for the
// camera. After a successful reconnect it stays true until the first packet arrives.
bool CVURKRTSPDevice::linkLost() {
    return m_acquiring.load(std::memory_order_acquire) && m_wantPlaying.load(std::memory_order_acquire) &&
           m_stream.linkLost();
}

// Runs on the RTP receiver's thread, which must not stop or rebuild the stream itself, so the work
// is handed to the mender.
void CVURKRTSPDevice::OnLinkLost(void* context) {
    auto* device = static_cast<CVURKRTSPDevice*>(context);
    // Paused through "/Paused": silent by request, nothing is lost.
    if (!device->m_wantPlaying.load(std::memory_order_acquire))
        return;
    tyx::logger().WriteLine("CVURKRTSPDevice::linkLost: No RTP packets from %s; the camera is lost.",
                            device->m_streamHost.c_str());
    device->m_mender.Signal();
}

// Runs on the RTP receiver's thread for each reassembled compressed frame and passes on only
// images that match the format chosen at the start, so the consumer can rely on a constant size.
void CVURKRTSPDevice::OnCompressedFrame(void* context, void* data, std::uint32_t bytes) {
    auto* device = static_cast<CVURKRTSPDevice*>(context);
    const auto* frame = static_cast<const std::uint8_t*>(data);
    common::CFrameDecoder& decoder = device->m_decoder;
    common::CFrameDecoder::SFrame decoded;
    // For a frame of 1000 bytes the decoder gets the last 996. An empty result with decodedBytes()
    // not 0 means that the image is waiting in the decoder, and AppendChunk then yields the
    // finished frame. A frame shorter than the prefix leaves decoded empty and is dropped.
    if (device->m_decodedStream == ERtspStream::mjls) {
        // The camera's four bytes go behind the decoded image, which starts the frame.
        if (bytes >= kMjlsPrefixBytes &&
            !decoder.DecodeJpegLs(frame + kMjlsPrefixBytes, bytes - kMjlsPrefixBytes) &&
            decoder.decodedBytes() != 0)
            decoded = decoder.AppendChunk(frame, kMjlsPrefixBytes);
    } else {
        decoded = decoder.DecodeJpeg(frame, bytes);
    }
    if (!decoded)
        return;
    // The first factor is widened so that the whole product is computed in 64 bits; the largest
    // 16-bit sides at 3 bytes a pixel exceed 32 bits. A 640 x 480 stream expects 614400 bytes for
    // JPEG-LS and 921600 for JPEG. The comparison uses the image bytes alone, without the appended
    // prefix.
    const std::uint64_t expected =
        std::uint64_t(device->m_decodedWidth) * device->m_decodedHeight * device->m_decodedPixelBytes;
    if (decoded.width != device->m_decodedWidth || decoded.height != device->m_decodedHeight ||
        decoded.image != expected) {
        // One line per start is enough: a camera that sends the wrong size does so for every
        // frame, and StartContinuous clears the flag.
        if (!device->m_decodeDropLogged) {
            device->m_decodeDropLogged = true;
            tyx::logger().WriteLine("CVURKRTSPDevice: frame of %u x %u pixels (%u bytes) dropped: the "
                                    "stream's format is %u x %u.",
                                    unsigned(decoded.width), unsigned(decoded.height),
                                    unsigned(decoded.image), unsigned(device->m_decodedWidth),
                                    unsigned(device->m_decodedHeight));
        }
        return;
    }
    // The consumer runs inside the receiver's delivery, so a slow one holds up reception, and
    // StopGrabbing waits until it returns.
    device->m_decodedCallback(device->m_decodedContext, const_cast<std::uint8_t*>(decoded.data),
                              decoded.size);
}

// One attempt of the mender: it replaces the RTSP session while the receiver keeps grabbing on the
// same local ports, so the consumer's callback stays in place. The lock is held throughout, which
// keeps a start, stop or "/Paused" from working on a half-built session.
bool CVURKRTSPDevice::Reconnect() {
    std::lock_guard<std::recursive_mutex> session(m_sessionLock);
    // Paused through "/Paused" meanwhile: silent by request, nothing to mend.
    if (!m_wantPlaying.load(std::memory_order_acquire))
        return false;
    // The old connection may look open although the camera behind it has restarted, so each
    // attempt begins with a new one. Every failure below disconnects too, which StartContinuous
    // later recognises through connected().
    m_session.Disconnect();
    if (!m_session.Connect(m_streamHost.c_str(), kRtspPort))
        return false;
    // A camera that restarted may have another size for the stream now, and every frame of it
    // would be refused: such a stream is not played.
    const SdpDesc desc = m_session.Describe(RtspStreamRow(m_streamKind).describePath);
    // A valid description without the format is logged once, not at each retry; the flag is
    // cleared after a success, so a later change is reported again. An invalid description counts
    // as a plain failure.
    if (!desc.valid() || !StillOffered(desc)) {
        if (desc.valid() && !m_otherFormatLogged) {
            m_otherFormatLogged = true;
            tyx::logger().WriteLine("CVURKRTSPDevice::linkLost: %s no longer describes the %d x %d stream: "
                                    "the stream stays paused.",
                                    m_streamHost.c_str(), m_streamFormat.width, m_streamFormat.height);
        }
        m_session.Disconnect();
        return false;
    }
    if (!m_session.Setup(m_streamPath.c_str(), m_controlPath.c_str(), m_stream.clientRtpPort(),
                         m_stream.clientRtcpPort()) ||
        !m_session.Play()) {
        m_session.Disconnect();
        return false;
    }
    // The new session may have its RTCP port elsewhere: the receiver reports follow it.
    m_stream.MoveServer(m_streamHost.c_str(), m_session.serverRtcpPort());
    m_otherFormatLogged = false;
    tyx::logger().WriteLine("CVURKRTSPDevice::linkLost: New RTSP session with %s.", m_streamHost.c_str());
    return true;
}

// The size must match exactly: a stream started at 1280 x 720 is not resumed if the camera now
// describes 640 x 480. The payload type matters only for the raw stream, whose saved path contains
// it.
bool CVURKRTSPDevice::StillOffered(const SdpDesc& desc) const {
    const SRtspStreamRow& row = RtspStreamRow(m_streamKind);
    for (const SdpMedia& media : desc.media)
        for (const SdpFormat& format : media.formats)
            if (HasEncoding(format, row.encodingPrefix) && format.width == m_streamFormat.width &&
                format.height == m_streamFormat.height &&
                (m_streamKind != ERtspStream::raw || format.payloadType == m_streamFormat.payloadType))
                return true;
    return false;
}

// For a compressed stream the answer is the stored rate, with no request to the camera. Before any
// rate is set, the initial rate is reported, even if "/UseInitialFrameRate" is false and the path
// would carry none.
bool CVURKRTSPDevice::getFrameRate(tyx::CString, tyx::CVariant& value) {
    if (m_compressed) {
        value = tyx::CVariant(m_frameRateSet ? m_frameRate : m_initialFrameRate);
        return true;
    }
    double rate = 0.0;
    if (resGetDouble(GetResTree(), kFrequencyNode, &rate) != reserrOk)
        return false;
    value = tyx::CVariant(rate);
    return true;
}

bool CVURKRTSPDevice::setFrameRate(tyx::CString, tyx::CVariant value) {
    const double rate = value.ToFlt64();
    if (m_compressed) {
        if (m_frameRateSet && m_frameRate == rate)
            return true;
        m_frameRate = rate;
        m_frameRateSet = true;
        // Without a playing session the rate is only stored; the next StartContinuous puts it into
        // the path.
        if (!Playing())
            return true;
        // The rate is part of the stream's path: a new session carries it.
        const FrameCallback callback = m_callback;
        // Both values are copied first, because StopContinuous clears them. The stop runs without
        // m_sessionLock, as it has to stop the mender, whose attempt may be holding that lock.
        void* const context = m_context;
        StopContinuous();
        {
            std::lock_guard<std::recursive_mutex> session(m_sessionLock);
            m_session.Disconnect();
            // If this fails, StartContinuous finds no connection and tries once more.
            m_session.Connect(m_ip.c_str(), kRtspPort);
        }
        return StartContinuous(callback, context);
    }
    // The uncompressed rate is changed in place, with the session paused around the write. Play
    // follows even if the write failed, so a refused rate does not leave the stream standing; the
    // return value tells only about the write.
    std::lock_guard<std::recursive_mutex> session(m_sessionLock);
    const bool wasPlaying = m_session.playing();
    if (wasPlaying)
        m_session.Pause();
    const int written = resSetDouble(GetResTree(), kFrequencyNode, rate, false);
    if (wasPlaying)
        m_session.Play();
    return written == reserrOk;
}

// Takes the lock, unlike getPause, so it may wait for a running attempt of the mender and then
// sees its outcome.
bool CVURKRTSPDevice::Playing() {
    std::lock_guard<std::recursive_mutex> session(m_sessionLock);
    return m_session.playing();
}

bool CVURKRTSPDevice::getPause(tyx::CString, tyx::CVariant& value) {
    // The session's own flag, without the session lock: a stop or an attempt of the mender may
    // hold it while it waits on the camera.
    value = tyx::CVariant(!m_session.playing());
    return true;
}

// Pauses only the camera's sending: receiver, ports and callback stay, so a resume needs no new
// Setup. A request that matches the present state sends nothing; with a playing session, true
// sends Pause and false does nothing.
bool CVURKRTSPDevice::setPause(tyx::CString, tyx::CVariant value) {
    const bool pause = value.ToBool();
    std::lock_guard<std::recursive_mutex> session(m_sessionLock);
    if (pause != !m_session.playing()) {
        if (pause) {
            m_session.Pause();
        } else {
            // The silence of the pause was by request: a loss counts from the resume on.
            m_stream.RestartLinkWatch();
            m_session.Play();
        }
    }
    // What the owner wants, whatever the camera answered: a lost stream is mended only while it
    // should play.
    if (m_acquiring.load(std::memory_order_acquire))
        m_wantPlaying.store(!pause, std::memory_order_release);
    return true;
}

bool CVURKRTSPDevice::getInitialFrameRate(tyx::CString, tyx::CVariant& value) {
    value = tyx::CVariant(m_initialFrameRate);
    return true;
}

// A running stream is not restarted; the value counts at the next compressed start, and only if
// "/UseInitialFrameRate" is true and no rate has been set yet.
bool CVURKRTSPDevice::setInitialFrameRate(tyx::CString, tyx::CVariant value) {
    m_initialFrameRate = value.ToFlt64();
    return true;
}

bool CVURKRTSPDevice::getUseInitialFrameRate(tyx::CString, tyx::CVariant& value) {
    value = tyx::CVariant(m_useInitialFrameRate);
    return true;
}

bool CVURKRTSPDevice::setUseInitialFrameRate(tyx::CString, tyx::CVariant value) {
    m_useInitialFrameRate = value.ToBool();
    return true;
}

} // namespace tyx::cam

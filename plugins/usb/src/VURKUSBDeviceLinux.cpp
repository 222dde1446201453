// CVURKUSBDeviceLinux: the camera found again by its serial number, the tunnel over its handle,
// the media-type listing of a video open, and the stream negotiated by descriptor.
#include "VURKUSBDevice.h"

#include "CaptureDevices.h"
#include "StreamFormats.h"
#include "UsbPixelTypes.h"

#include "tyx/Log.h"

#include <algorithm>

namespace tyx::cam {

namespace {

// The camera's bytes ahead of each JPEG-LS stream, kept behind the decoded image.
constexpr std::size_t kMjlsPrefixBytes = 4;
// These sizes give the expected length of a decoded image: 640 x 512 pixels make 655360 bytes at
// two bytes a pixel and 983040 at three.
constexpr std::uint32_t kMjlsPixelBytes = 2;
constexpr std::uint32_t kMjpgPixelBytes = 3;

} // namespace

CVURKUSBDeviceLinux::~CVURKUSBDeviceLinux() {
    // Close() has to run while this class's overrides are still in force, so that uvcClose() stops
    // the stream and releases the camera.
    Close();
}

// Releases in the reverse order of opening: the handle needs the device, and the device needs the
// context. Each pointer is nulled afterwards, so the failure paths of uvcOpen can call this at any
// stage and a repeated call does nothing.
void CVURKUSBDeviceLinux::ReleaseCamera() {
    if (m_handle)
        priv::CloseCamera(m_device, m_handle);
    m_handle = nullptr;
    if (m_device)
        priv::uvcCalls().uvc_unref_device(m_device);
    m_device = nullptr;
    if (m_uvcContext)
        priv::uvcCalls().uvc_exit(m_uvcContext);
    m_uvcContext = nullptr;
}

// Finds the camera whose serial equals m_serial and opens it, then locates its extension unit and,
// for video, lists its formats. An existing context means the camera is already held, and the
// search is skipped. Later failures go through ReleaseCamera(), so the next call starts afresh.
bool CVURKUSBDeviceLinux::uvcOpen(bool video) {
    const priv::SUvcCalls& uvc = priv::uvcCalls();
    tyx::CAutoCriticalSection guard(m_lock);
    if (!m_uvcContext) {
        uvc_error_t rc = uvc.uvc_init(&m_uvcContext, nullptr);
        if (rc != UVC_SUCCESS) {
            tyx::logger().WriteLine("VURKUSBDeviceLinux::uvcOpen(): Init UVC Context failed (%d).", rc);
            m_uvcContext = nullptr;
            return false;
        }
        uvc_device_t** list = nullptr;
        // Product 0 and a null serial match any device of the vendor in libuvc; the serial is
        // compared below against what FindCaptureDevices reports.
        rc = uvc.uvc_find_devices(m_uvcContext, &list, priv::CameraVendorId(), 0, nullptr);
        if (rc < 0) {
            tyx::logger().WriteLine("VURKUSBDeviceLinux::uvcOpen(): No devices found (%d).", rc);
            ReleaseCamera();
            return false;
        }
        tyx::TArray<priv::SCaptureDevice> found;
        priv::FindCaptureDevices(list, found);
        for (std::size_t i = 0; i < found.size(); ++i) {
            if (found[i].serial == m_serial) {
                m_device = found[i].device;
                // The device needs a reference of its own, because freeing the list with unref set
                // to 1 drops the list's references and would otherwise leave m_device dangling.
                uvc.uvc_ref_device(m_device);
                break;
            }
        }
        uvc.uvc_free_device_list(list, 1);
        if (!m_device) {
            ReleaseCamera();
            return false;
        }
        rc = priv::OpenCamera(m_device, &m_handle);
        if (rc < 0) {
            tyx::logger().WriteLine(
                "VURKUSBDeviceLinux::uvcOpen(): Can't open device -  requires exclusive access (%d)", rc);
            // Cleared first so that ReleaseCamera() does not try to close a handle that was never
            // opened.
            m_handle = nullptr;
            ReleaseCamera();
            return false;
        }
    }
    if (!m_handle)
        return false;
    // commWrite needs the unit number stored here, and a camera without the unit is refused even
    // for a video-only open.
    if (!priv::FindExtensionNode(m_handle, m_unit)) {
        ReleaseCamera();
        return false;
    }
    if (video) {
        m_formats.clear();
        if (const uvc_format_desc_t* formats = uvc.uvc_get_format_descs(m_handle)) {
            const tyx::CString entry = priv::ListFormats(formats, m_formats);
            tyx::logger().WriteUnformatted(entry.c_str());
        }
        // Arms the initial frame rate again for the first start after this open.
        m_firstStart = true;
    }
    return true;
}

void CVURKUSBDeviceLinux::uvcTeardownVideo() {
    // Without the device lock: stopping joins the streaming thread, whose callback may take it.
    StopContinuous();
}

void CVURKUSBDeviceLinux::uvcClose() {
    // The stream is stopped before the lock is taken and before the handle is closed, so no frame
    // is delivered while the camera is being released.
    uvcTeardownVideo();
    tyx::CAutoCriticalSection guard(m_lock);
    ReleaseCamera();
}

int CVURKUSBDeviceLinux::commWrite(void* data, int* length) {
    tyx::CAutoCriticalSection guard(m_lock);
    if (!m_handle) {
        *length = 0;
        return 0;
    }
    return priv::TunnelWrite(m_handle, m_unit, m_reply, data, length);
}

bool CVURKUSBDeviceLinux::getFrameRate(tyx::CString, tyx::CVariant& value) {
    tyx::CAutoCriticalSection guard(m_lock);
    value = tyx::CVariant(m_frameRate);
    return true;
}

bool CVURKUSBDeviceLinux::setFrameRate(tyx::CString, tyx::CVariant value) {
    {
        tyx::CAutoCriticalSection guard(m_lock);
        // The rate is held between 1 and 60: a request for 120 stores 60, and 0.5 stores 1.
        m_frameRate = std::max(std::min(value.ToFlt64(), 60.0), 1.0);
    }
    // The restart runs outside the device lock (see the header).
    std::lock_guard<std::recursive_mutex> stream(m_streamLock);
    if (streaming())
        RestartStream();
    return true;
}

bool CVURKUSBDeviceLinux::StartStream(FrameCallback callback, void* context) {
    uvc_device_handle_t* handle = nullptr;
    double rate = 0;
    {
        tyx::CAutoCriticalSection guard(m_lock);
        handle = m_handle;
        rate = m_frameRate;
    }
    if (!handle || m_stream)
        return false;
    // The record is also the running flag, since streaming() tests m_stream. It is kept until
    // StopStream or a failed start deletes it.
    auto* record = new uvc_stream_ctrl_t{};
    // With the flag set, a frame rate of 10 and an initial rate of 50, the first start asks for 50
    // and a later restart asks for 10; m_frameRate itself is not changed.
    if (m_firstStart.load() && m_useInitialFrameRate.load())
        rate = m_initialFrameRate.load();
    std::uint8_t guid[16];
    priv::UvcGuidOfPixelType(m_pixelType, guid);
    const priv::SUvcCalls& uvc = priv::uvcCalls();
    const priv::SStreamChoice choice =
        priv::ChooseStream(uvc.uvc_get_format_descs(handle), guid, static_cast<std::uint16_t>(m_width),
                           static_cast<std::uint16_t>(m_height), rate);
    if (!priv::FillStreamCtrl(handle, choice, *record)) {
        delete record;
        return false;
    }
    // The streaming thread starts after this, and has ended before the next start.
    PrepareDecoder();
    m_stream = record;
    // Everything OnFrame uses is stored before streaming starts, because a frame may arrive before
    // uvc_start_streaming returns. The context precedes the callback, whose non-null value lets
    // frames through.
    m_context = context;
    m_callback = callback;
    if (uvc.uvc_start_streaming(handle, record, &OnFrame, this, 0) == UVC_SUCCESS) {
        // Only a successful start uses up the initial frame rate; after a failure the next attempt
        // still gets it.
        m_firstStart = false;
        return true;
    }
    m_callback = nullptr;
    m_context = nullptr;
    m_stream = nullptr;
    delete record;
    return false;
}

void CVURKUSBDeviceLinux::StopStream() {
    if (m_stream) {
        uvc_device_handle_t* handle = nullptr;
        {
            tyx::CAutoCriticalSection guard(m_lock);
            handle = m_handle;
        }
        // Stopping waits for the streaming thread to end, so the record can be deleted and the
        // callback cleared afterwards. For the same reason the frame callback must not stop the
        // stream: it would wait for itself.
        if (handle)
            priv::uvcCalls().uvc_stop_streaming(handle);
        delete m_stream;
        m_stream = nullptr;
    }
    m_callback = nullptr;
    m_context = nullptr;
}

void CVURKUSBDeviceLinux::OnFrame(uvc_frame_t* frame, void* user) {
    auto* device = static_cast<CVURKUSBDeviceLinux*>(user);
    // The pointer is loaded once, so the callback tested for null is the one that is called.
    FrameCallback callback = device->m_callback.load();
    if (!callback)
        return;
    // Uncompressed frames go on as libuvc hands them, without a copy.
    if (device->m_compressed == ECompressed::none)
        callback(device->m_context.load(), frame->data, static_cast<std::uint32_t>(frame->data_bytes));
    else
        device->DeliverDecoded(static_cast<const std::uint8_t*>(frame->data), frame->data_bytes, callback);
}

void CVURKUSBDeviceLinux::PrepareDecoder() {
    m_compressed = ECompressed::none;
    if (m_pixelType == common::guidMJLSIR)
        m_compressed = ECompressed::mjls;
    else if (m_pixelType == common::guidMJPGScreen)
        m_compressed = ECompressed::mjpg;
    // An uncompressed stream leaves the decoder and the copied size untouched, since OnFrame then
    // never calls DeliverDecoded.
    if (m_compressed == ECompressed::none)
        return;
    // The stream's own copy of the size: a new frame size is stored while the old stream runs.
    const bool mjls = m_compressed == ECompressed::mjls;
    m_decodedWidth = static_cast<std::uint16_t>(m_width);
    m_decodedHeight = static_cast<std::uint16_t>(m_height);
    m_decoder.SetFrameSize(m_decodedWidth, m_decodedHeight, mjls ? kMjlsPixelBytes : kMjpgPixelBytes, mjls);
    // Each stream may log one dropped frame, so a camera that keeps sending the wrong size does
    // not flood the log.
    m_decodeDropLogged = false;
}

void CVURKUSBDeviceLinux::DeliverDecoded(const std::uint8_t* frame, std::size_t bytes,
                                         FrameCallback callback) {
    common::CFrameDecoder::SFrame decoded;
    std::uint32_t pixelBytes = kMjpgPixelBytes;
    if (m_compressed == ECompressed::mjls) {
        // The length is tested first because the subtraction is unsigned: a 3-byte frame would
        // wrap to a huge length. The prefix is appended only after DecodeJpegLs returned zero and
        // produced bytes; otherwise decoded stays empty and the frame is dropped below.
        pixelBytes = kMjlsPixelBytes;
        // The decoded image starts the frame; the camera's four bytes follow it.
        if (bytes >= kMjlsPrefixBytes &&
            !m_decoder.DecodeJpegLs(frame + kMjlsPrefixBytes, bytes - kMjlsPrefixBytes) &&
            m_decoder.decodedBytes() != 0)
            decoded = m_decoder.AppendChunk(frame, kMjlsPrefixBytes);
    } else {
        decoded = m_decoder.DecodeJpeg(frame, bytes);
    }
    if (!decoded)
        return;
    // The image must fill the promised size exactly. For 640 x 512 JPEG-LS pixels that is 655360
    // bytes, without the four appended ones. The product is formed in 64 bits, as 65535 x 65535 x
    // 3 does not fit in 32.
    if (decoded.width != m_decodedWidth || decoded.height != m_decodedHeight ||
        decoded.image != std::uint64_t(m_decodedWidth) * m_decodedHeight * pixelBytes) {
        if (!m_decodeDropLogged) {
            m_decodeDropLogged = true;
            tyx::logger().WriteLine(
                "CVURKUSBDevice::OnFrame: frame of %u x %u pixels (%u bytes) dropped: the "
                "frame size is %u x %u.",
                unsigned(decoded.width), unsigned(decoded.height), unsigned(decoded.image),
                unsigned(m_decodedWidth), unsigned(m_decodedHeight));
        }
        return;
    }
    callback(m_context.load(), const_cast<std::uint8_t*>(decoded.data), decoded.size);
}

} // namespace tyx::cam

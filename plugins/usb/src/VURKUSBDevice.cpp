// CVURKUSBDevice: opening both sides, the tunnel callbacks, the three device properties, and the
// stream's start, stop, pause and resume over the stream operations of the derived device.
#include "VURKUSBDevice.h"

#include "linklayer/LinkLayer.h"

namespace tyx::cam {

namespace {

// The parameter is the device pointer that Open stored with commSetControlParam. It starts as
// null, so a control without a stored device yields null and the callbacks below answer -1.
CVURKUSBDevice* DeviceOf(int control) {
    void* param = nullptr;
    commGetControlParam(control, &param);
    return static_cast<CVURKUSBDevice*>(param);
}

} // namespace

CVURKUSBDevice::CVURKUSBDevice() {
    interfaceName = "VURKUSB";
    secondInterfaceName = "VURKUSB";
    // The accessors are bound to this object while only the base part exists. That works because
    // nothing is called yet; a later call of the pure virtual getFrameRate reaches the derived
    // override.
    properties.add("/FrameRate", 1, 3, tyx::CVariant::typeFlt64,
                   CProperties::FGetter::FromMember<CVURKUSBDevice, &CVURKUSBDevice::getFrameRate>(this),
                   CProperties::FSetter::FromMember<CVURKUSBDevice, &CVURKUSBDevice::setFrameRate>(this));
    properties.add(
        "/InitialFrameRate", 1, 3, tyx::CVariant::typeFlt64,
        CProperties::FGetter::FromMember<CVURKUSBDevice, &CVURKUSBDevice::getInitialFrameRate>(this),
        CProperties::FSetter::FromMember<CVURKUSBDevice, &CVURKUSBDevice::setInitialFrameRate>(this));
    properties.add(
        "/UseInitialFrameRate", 1, 3, tyx::CVariant::typeBool,
        CProperties::FGetter::FromMember<CVURKUSBDevice, &CVURKUSBDevice::getUseInitialFrameRate>(this),
        CProperties::FSetter::FromMember<CVURKUSBDevice, &CVURKUSBDevice::setUseInitialFrameRate>(this));
}

// The camera is not closed here: at this point the virtual uvcClose() would resolve to the empty
// base version, so a derived class has to call Close() in its own destructor.
CVURKUSBDevice::~CVURKUSBDevice() = default;

// Opens the camera first, then, if kCommChannel is set, the communication control and the resource
// tree on top of it. A failure in the second part undoes everything through Close(), so the caller
// never gets a half-open device.
bool CVURKUSBDevice::Open(const SDeviceInfo& info, std::uint32_t flags) {
    // A device is opened once; a second Open before Close is refused.
    if (m_opened)
        return false;
    m_serial = info.params["SN"].value().ToString();
    // The derived uvcOpen finds the camera by m_serial, so the serial has to be stored before this
    // call. On failure m_opened is still false and Open may be tried again.
    if (!uvcOpen((flags & kVideoChannel) != 0))
        return false;
    m_opened = true;
    if (flags & kCommChannel) {
        bool ok = commCreateControl(0, &m_control) == 0;
        if (ok) {
            // The device pointer and the three callbacks are in place before resOpenUVC, so that
            // traffic the tree causes on this control already finds its device.
            commSetDeviceID(m_control, m_control);
            commSetControlParam(m_control, this);
            commWriteControlFunction(m_control, &WriteControl);
            commReadControlFunction(m_control, &ReadControl);
            commFlushControlFunction(m_control, &FlushControl);
            ok = resOpenUVC(&m_tree, m_control) == 0;
        } else {
            // -1 means that there is no control, which makes Close() skip commCloseControl.
            m_control = -1;
        }
        if (!ok) {
            Close();
            return false;
        }
        m_commOpen = true;
    }
    if (flags & kVideoChannel)
        m_videoOpen = true;
    return true;
}

// Each part is tested or reset on its own, so this also serves a device that Open set up only
// partly, and a second call does no harm. The camera goes last because the tunnel callbacks work
// on its handle.
void CVURKUSBDevice::Close() {
    if (m_control != -1) {
        commCloseControl(m_control);
        m_control = -1;
    }
    if (m_tree) {
        resDestroy(m_tree);
        m_tree = nullptr;
    }
    uvcClose();
    m_commOpen = false;
    m_videoOpen = false;
    m_opened = false;
}

bool CVURKUSBDevice::EnumFormats(tyx::TArray<SFormat>& formats) {
    formats.clear();
    tyx::CAutoCriticalSection guard(m_lock);
    for (std::size_t i = 0; i < m_formats.size(); ++i)
        formats.Add(m_formats[i]);
    // An empty list counts as failure. The list is filled by an open with the video channel.
    return !formats.empty();
}

bool CVURKUSBDevice::SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType,
                                  ETapGeometry) {
    std::lock_guard<std::recursive_mutex> guard(m_streamLock);
    // Asking for the stored size again leaves a running stream undisturbed.
    if (m_width == width && m_height == height && m_pixelType == pixelType)
        return true;
    m_width = width;
    m_height = height;
    m_pixelType = pixelType;
    // The new values are stored before the restart because StartStream reads them from the
    // members.
    if (streaming())
        RestartStream();
    return true;
}

bool CVURKUSBDevice::GetFrameSize(std::uint16_t& width, std::uint16_t& height, tyx::SGuid& pixelType,
                                  ETapGeometry& tap) {
    std::lock_guard<std::recursive_mutex> guard(m_streamLock);
    width = static_cast<std::uint16_t>(m_width);
    height = static_cast<std::uint16_t>(m_height);
    pixelType = m_pixelType;
    tap = tap1X_1Y;
    return true;
}

void CVURKUSBDevice::GetContinuousCallback(FrameCallback& callback, void*& context) {
    std::lock_guard<std::recursive_mutex> guard(m_streamLock);
    // While the stream is paused the running callback is null, so the parked pair is reported
    // instead; with neither running nor paused the caller gets null for the callback.
    if (m_callback.load()) {
        callback = m_callback.load();
        context = m_context.load();
    } else {
        callback = m_pausedCallback.load();
        context = m_pausedContext.load();
    }
}

bool CVURKUSBDevice::continuousPaused() {
    return m_pausedCallback.load() != nullptr;
}

bool CVURKUSBDevice::StartContinuous(FrameCallback callback, void* context) {
    std::lock_guard<std::recursive_mutex> guard(m_streamLock);
    return StartStream(callback, context);
}

bool CVURKUSBDevice::StopContinuous() {
    std::lock_guard<std::recursive_mutex> guard(m_streamLock);
    StopStream();
    return true;
}

bool CVURKUSBDevice::RestartStream() {
    // Both values are copied first because StopStream clears the members.
    FrameCallback callback = m_callback.load();
    void* context = m_context.load();
    StopStream();
    return StartStream(callback, context);
}

bool CVURKUSBDevice::PauseContinuous() {
    std::lock_guard<std::recursive_mutex> guard(m_streamLock);
    if (!m_callback.load())
        return false;
    // The context is parked before the callback, since continuousPaused() tests the callback
    // without taking the stream lock. Parking has to precede StopContinuous, which clears the
    // running pair.
    m_pausedContext = m_context.load();
    m_pausedCallback = m_callback.load();
    return StopContinuous();
}

bool CVURKUSBDevice::ResumeContinuous() {
    std::lock_guard<std::recursive_mutex> guard(m_streamLock);
    // Only a paused stream can be resumed: the call is refused while one runs or when nothing is
    // parked.
    if (m_callback.load() || !m_pausedCallback.load())
        return false;
    const bool started = StartContinuous(m_pausedCallback.load(), m_pausedContext.load());
    // The parked pair is dropped whether or not the start succeeded, so after a failed resume the
    // stream has to be started with StartContinuous.
    m_pausedCallback = nullptr;
    m_pausedContext = nullptr;
    return started;
}

int CVURKUSBDevice::commRead(void* data, int* length) {
    // commWrite works on the same reply under this lock, so a read never sees one that is half
    // replaced.
    tyx::CAutoCriticalSection guard(m_lock);
    return priv::TunnelRead(m_reply, data, length);
}

void CVURKUSBDevice::commFlush() {
    tyx::CAutoCriticalSection guard(m_lock);
    priv::TunnelFlush(m_reply);
}

int CVURKUSBDevice::WriteControl(int control, void* data, int* length) {
    CVURKUSBDevice* device = DeviceOf(control);
    return device ? device->commWrite(data, length) : -1;
}

int CVURKUSBDevice::ReadControl(int control, void* data, int* length) {
    CVURKUSBDevice* device = DeviceOf(control);
    return device ? device->commRead(data, length) : -1;
}

int CVURKUSBDevice::FlushControl(int control) {
    CVURKUSBDevice* device = DeviceOf(control);
    if (!device)
        return -1;
    device->commFlush();
    return 0;
}

bool CVURKUSBDevice::getInitialFrameRate(tyx::CString, tyx::CVariant& value) {
    value = tyx::CVariant(m_initialFrameRate.load());
    return true;
}

bool CVURKUSBDevice::setInitialFrameRate(tyx::CString, tyx::CVariant value) {
    // Storing the rate does not touch a running stream; StartStream looks at it when the use flag
    // is set and no start has succeeded since the last video open.
    m_initialFrameRate = value.ToFlt64();
    return true;
}

bool CVURKUSBDevice::getUseInitialFrameRate(tyx::CString, tyx::CVariant& value) {
    value = tyx::CVariant(m_useInitialFrameRate.load());
    return true;
}

bool CVURKUSBDevice::setUseInitialFrameRate(tyx::CString, tyx::CVariant value) {
    m_useInitialFrameRate = value.ToBool();
    return true;
}

} // namespace tyx::cam

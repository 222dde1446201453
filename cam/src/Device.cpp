// The device contract's shared parts: tap-geometry texts, the frame byte count, the helper base
// CDeviceBase and the typed helpers of the library's resource-tree interface.
#include "tyx/cam/Device.h"

#include "tyx/Log.h"

#include <exception>

namespace tyx::cam {

namespace {

#define TYX_CAM_TAP_TEXT(name) #name,
constexpr const char* kTapGeometryTexts[] = {TYX_CAM_TAP_GEOMETRIES(TYX_CAM_TAP_TEXT)};
#undef TYX_CAM_TAP_TEXT
static_assert(sizeof(kTapGeometryTexts) / sizeof(kTapGeometryTexts[0]) == tapGeometryCount);

} // namespace

CString TapGeometryToString(ETapGeometry geometry) {
    if (geometry >= 0 && geometry < tapGeometryCount)
        return CString(kTapGeometryTexts[geometry]);
    return tyx::strprintf("unknown(%d)", static_cast<int>(geometry));
}

IDevice::~IDevice() = default;

bool IDevice::GetFrameSize(std::uint32_t& bytes) {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    tyx::SGuid pixelType = tyx::pixelError;
    ETapGeometry tap = tap1X_1Y;
    if (!GetFrameSize(width, height, pixelType, tap))
        return false;
    // The product is formed in 64 bits and then cut to 32, as the frame size travels in 32 bits.
    const std::uint64_t total = std::uint64_t(width) * height * std::uint64_t(tyx::PixelWidth(pixelType));
    bytes = static_cast<std::uint32_t>(total);
    return true;
}

// ---------------------------------------------------------------------------------------------
// CDeviceBase

CDeviceBase::CDeviceBase() = default;

CDeviceBase::~CDeviceBase() {
    // The derived part is gone: its hooks cannot run any more. A thread left running would keep
    // calling into it, and a joinable std::thread would end the process; stop it without hooks.
    m_stop.store(true, std::memory_order_release);
    if (m_thread.joinable())
        m_thread.join();
}

bool CDeviceBase::Open(const SDeviceInfo& info, std::uint32_t channels) {
    if ((channels & kCommChannel) && !m_commOpen)
        m_commOpen = OpenComm(info, channels);
    if ((channels & kVideoChannel) && !m_videoOpen)
        m_videoOpen = OpenVideo(info, channels);
    const bool commOk = !(channels & kCommChannel) || m_commOpen;
    const bool videoOk = !(channels & kVideoChannel) || m_videoOpen;
    return commOk && videoOk;
}

void CDeviceBase::Close() {
    StopContinuous();
    if (m_videoOpen) {
        m_videoOpen = false;
        CloseVideo();
    }
    if (m_commOpen) {
        m_commOpen = false;
        CloseComm();
    }
}

void CDeviceBase::GetContinuousCallback(FrameCallback& callback, void*& context) {
    if (continuousRunning()) {
        callback = m_callback;
        context = m_context;
    } else {
        callback = nullptr;
        context = nullptr;
    }
}

bool CDeviceBase::StartContinuous(FrameCallback callback, void* context) {
    if (!callback || !m_videoOpen || continuousRunning())
        return false;
    if (!BeginAcquisition())
        return false;
    m_callback = callback;
    m_context = context;
    m_stop.store(false, std::memory_order_release);
    m_paused.store(false, std::memory_order_release);
    try {
        m_thread = std::thread([this] { AcquisitionLoop(); });
    } catch (const std::exception& error) {
        // No thread to acquire on: the start fails, with its reason in the log.
        tyx::logger().WriteLine("CDeviceBase: no acquisition thread: %s", error.what());
        m_callback = nullptr;
        m_context = nullptr;
        EndAcquisition();
        return false;
    }
    m_running.store(true, std::memory_order_release);
    return true;
}

bool CDeviceBase::StopContinuous() {
    if (!continuousRunning())
        return true;
    JoinAcquisition();
    EndAcquisition();
    m_callback = nullptr;
    m_context = nullptr;
    m_paused.store(false, std::memory_order_release);
    m_running.store(false, std::memory_order_release);
    return true;
}

void CDeviceBase::JoinAcquisition() {
    m_stop.store(true, std::memory_order_release);
    InterruptAcquisition();
    // The loop itself may end acquisition (a device error) and have the owner stop it from the
    // frame callback; a thread cannot join itself, so it is detached to finish its return.
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    else if (m_thread.joinable())
        m_thread.join();
}

bool CDeviceBase::PauseContinuous() {
    if (!continuousRunning())
        return false;
    m_paused.store(true, std::memory_order_release);
    return true;
}

bool CDeviceBase::ResumeContinuous() {
    if (!continuousRunning())
        return false;
    m_paused.store(false, std::memory_order_release);
    return true;
}

void CDeviceBase::Deliver(void* data, std::uint32_t bytes) {
    if (m_paused.load(std::memory_order_acquire) || m_stop.load(std::memory_order_acquire))
        return;
    m_callback(m_context, data, bytes);
}

// ---------------------------------------------------------------------------------------------
// Further device interfaces

IPleoraDevice::~IPleoraDevice() = default;
ISerial::~ISerial() = default;
IResTree::~IResTree() = default;

CString IResTree::GetString(const CString& name) {
    return GetValue(name).get<CString>();
}
std::int32_t IResTree::GetInt(const CString& name) {
    return GetValue(name).get<int>();
}
std::uint32_t IResTree::GetUInt(const CString& name) {
    return static_cast<std::uint32_t>(GetValue(name).get<int>());
}
double IResTree::GetDouble(const CString& name) {
    return GetValue(name).get<double>();
}
bool IResTree::GetBool(const CString& name) {
    return GetValue(name).get<bool>();
}

bool IResTree::SetString(const CString& name, const CString& value, bool notify) {
    return SetValue(name, SValue(value), notify);
}
bool IResTree::SetInt(const CString& name, std::int32_t value, bool notify) {
    return SetValue(name, SValue(value), notify);
}
bool IResTree::SetUInt(const CString& name, std::uint32_t value, bool notify) {
    return SetValue(name, SValue(static_cast<std::int32_t>(value)), notify);
}
bool IResTree::SetDouble(const CString& name, double value, bool notify) {
    return SetValue(name, SValue(value), notify);
}
bool IResTree::SetBool(const CString& name, bool value, bool notify) {
    return SetValue(name, SValue(value), notify);
}

} // namespace tyx::cam

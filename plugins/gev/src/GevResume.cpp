// CGevDevice: resuming a stream after a lost link. A camera that went away may come back restarted,
// with its own defaults in place of what the application set (another image size, pixel format or
// frame rate). So every start reads the stream settings the camera then has, and a resume writes
// them back (the frame size from GetFrameSize's answer), together with what Open and SetFrameSize
// set themselves: the negotiated packet size, the event channel and the compression features. The
// stream starts again only when every setting and the payload size read back as they were before
// the loss; otherwise it stays paused and the log says which one the camera did not take. The
// acquisition that the lost session left running on the camera is stopped before any of that.
#include "GevDevice.h"

#include "LogCaught.h"
#include "dns/AddressHelpers.h"
#include "tyx/Log.h"
#include "tyx/cam/gic/GenICamAdapter.h"
#include "tyx/gev/Gvcp.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace tyx::cam {

namespace {

enum EKind { eEnum, eInteger, eFloat };

// The features a stream depends on, in the order they are written back (the pixel format first,
// since it can bound the image size; the size before the offsets it bounds).
struct SStreamFeature {
    EKind kind;
    const char* name;
};
constexpr SStreamFeature kStreamFeatures[] = {
    {eEnum, "PixelFormat"}, {eInteger, "Width"},   {eInteger, "Height"},
    {eInteger, "OffsetX"},  {eInteger, "OffsetY"}, {eFloat, "AcquisitionFrameRate"},
};

// Cameras round a written rate to their own steps.
bool SameRate(double a, double b) {
    return std::fabs(a - b) <= 1e-3 * std::max(std::fabs(a), std::fabs(b)) + 1e-6;
}

constexpr std::uint32_t kResumeFireTestPacket = 0x80000000u;

std::uint32_t RegisterAddress(const std::string& text) {
    std::uint32_t ip = 0;
    return StringToIP(text.c_str(), ip) ? __builtin_bswap32(ip) : 0;
}

} // namespace

void CGevDevice::CaptureStreamSettings() {
    m_streamSettings.clear();
    m_payloadSize = -1;
    m_packetSize = 0;
    if (m_adapter) {
        for (const SStreamFeature& feature : kStreamFeatures) {
            SSetting setting;
            setting.kind = feature.kind;
            setting.name = feature.name;
            tyx::CString text;
            const bool read = feature.kind == eEnum ? m_adapter->TryGetEnumValueString(feature.name, text)
                              : feature.kind == eInteger
                                  ? m_adapter->TryGetIntegerValue(feature.name, setting.integer)
                                  : m_adapter->TryGetFloatValue(feature.name, setting.number);
            if (!read)
                continue;
            setting.text = text.c_str();
            m_streamSettings.push_back(std::move(setting));
        }
        std::int64_t payload = 0;
        if (m_adapter->TryGetIntegerValue("PayloadSize", payload))
            m_payloadSize = payload;
    }
    std::uint32_t packetSize = 0;
    if (m_videoOpen && m_control.ReadReg(gvcp::eRegSCPS0, packetSize))
        m_packetSize = packetSize & ~kResumeFireTestPacket;
}

bool CGevDevice::RestoreStreamSettings(std::string& why) {
    if (m_packetSize != 0 && !m_control.WriteReg(gvcp::eRegSCPS0, m_packetSize)) {
        why = "the packet size";
        return false;
    }
    if (!m_adapter)
        return true;
    SetLockedParams(0);
    try {
        if (m_width != 0)
            ApplyCompression();
    } catch (...) {
        // Read back below: what counts is whether the stream settings hold.
    }
    for (SSetting& setting : m_streamSettings) {
        const std::string name = setting.name;
        if (name == "Width" && m_width != 0)
            setting.integer = m_width;
        if (name == "Height" && m_height != 0)
            setting.integer = m_height;
        // A write the camera refuses shows in the read-back; a feature locked at this value is fine.
        if (setting.kind == eEnum)
            m_adapter->TrySetEnumValueString(setting.name, setting.text.c_str());
        else if (setting.kind == eInteger)
            m_adapter->TrySetIntegerValue(setting.name, setting.integer);
        else
            m_adapter->TrySetFloatValue(setting.name, setting.number);
    }
    SetLockedParams(1);
    for (const SSetting& setting : m_streamSettings) {
        tyx::CString text;
        std::int64_t integer = 0;
        double number = 0.0;
        const bool same =
            setting.kind == eEnum
                ? m_adapter->TryGetEnumValueString(setting.name, text) && setting.text == text.c_str()
            : setting.kind == eInteger
                ? m_adapter->TryGetIntegerValue(setting.name, integer) && integer == setting.integer
                : m_adapter->TryGetFloatValue(setting.name, number) && SameRate(number, setting.number);
        if (!same) {
            why = setting.name;
            return false;
        }
    }
    std::int64_t payload = 0;
    if (m_payloadSize >= 0 &&
        (!m_adapter->TryGetIntegerValue("PayloadSize", payload) || payload != m_payloadSize)) {
        why = "PayloadSize";
        return false;
    }
    return true;
}

void CGevDevice::ResumeAfterLoss() {
    std::lock_guard<std::recursive_mutex> lock(m_stateLock);
    if (m_linkStop)
        return;
    // The camera may have forgotten where its events went.
    if (m_events.running() && !m_control.OpenMessage(RegisterAddress(m_hostIp), m_events.localPort()))
        tyx::logger().WriteLine("CGevDevice: events of %s not restored.", m_cameraIp.c_str());
    if (!m_lostPaused)
        return;
    FrameCallback callback = nullptr;
    void* context = nullptr;
    {
        std::lock_guard<std::mutex> pair(m_pairLock);
        callback = m_pausedCallback;
        context = m_pausedContext;
    }
    // A camera may still be acquiring for the lost session when it grants control again (one that
    // had not yet reset its stream channel), and send its stream to the receiver port that went
    // with that session: many cameras take a new stream destination only when an acquisition
    // starts. Stopping the acquisition first makes the start below begin a stream to the new port.
    {
        const GevControl::CBestEffort polite;
        ExecuteOptional(m_acquisitionStop);
    }
    std::string why;
    bool restored = false;
    try {
        restored = RestoreStreamSettings(why);
    } catch (const std::exception& e) {
        why = e.what();
    } catch (...) {
        why = "unknown exception";
    }
    if (m_linkStop)
        return; // told to stop meanwhile: the writes were cut short, nothing to report
    if (!restored) {
        tyx::logger().WriteLine("CGevDevice: %s did not take back its stream settings (%s): the stream "
                                "stays paused.",
                                m_cameraIp.c_str(), why.c_str());
        return;
    }
    bool started = false;
    try {
        started = StartLocked(callback, context);
    } catch (...) {
        tyx::cam::LogCaught("CGevDevice::ResumeAfterLoss");
    }
    if (!started) {
        // Still paused by the loss, and still running: both pairs stay (the receiver joined first).
        m_stream.StopGrabbing();
        tyx::logger().WriteLine("CGevDevice: the stream of %s did not start again: it stays paused.",
                                m_cameraIp.c_str());
        return;
    }
    // Paused and lost end together, under the pair lock that the state queries take.
    std::lock_guard<std::mutex> pair(m_pairLock);
    m_lostPaused = false;
    m_pausedCallback = nullptr;
    m_pausedContext = nullptr;
}

} // namespace tyx::cam

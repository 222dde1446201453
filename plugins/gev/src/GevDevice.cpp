// CGevDevice: opening and closing, the description, the event channel, frame geometry, streaming,
// the port and the mending of a lost link.
#include "GevDevice.h"

#include "LogCaught.h"
#include "dns/AddressHelpers.h"
#include "restree/ResTree.h"
#include "tyx/Log.h"
#include "tyx/cam/gic/GenICamAdapter.h"
#include "tyx/gev/Gvcp.h"

#include <chrono>
#include <cstring>
#include <exception>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tyx::cam {

namespace {

// Tested in the GVCP capability register. When it is clear, StartEvents opens no event channel and
// still reports success.
constexpr std::uint32_t kEventCapabilityBit = 0x8;
// The same mask is tested in two different registers, the message channel's capability in
// StartEvents and the stream's in StartLocked.
constexpr std::uint32_t kSourcePortCapabilityBit = 0x80000000u;
constexpr std::uint16_t kGvcpPort = 3956;

// GevGrabCallback picks the handling of a block by these values. A payload type outside this list
// yields an empty frame, which is ignored without being counted as dropped.
constexpr std::uint16_t kPayloadImage = 0x0001;
constexpr std::uint16_t kPayloadChunk = 0x0004;
constexpr std::uint16_t kPayloadJpeg = 0x0006;
constexpr std::uint16_t kPayloadJpegLs = 0x8003;
// Bytes skipped in front of the coded data in payload 0x8003. The size is compared with it before
// the subtraction, because a shorter block would wrap the unsigned length.
constexpr std::uint32_t kJpegLsPrefix = 4;
// A decoded frame is width x height samples of 2 bytes.
constexpr std::uint32_t kDecodedPixelBytes = 2;

std::string Param(const SDeviceInfo& info, const char* name) {
    return info.params[name].value().ToString().c_str();
}

// Dotted text to the register form (first octet in the most significant byte); 0 when unreadable.
std::uint32_t RegisterIP(const std::string& text) {
    std::uint32_t ip = 0;
    if (!StringToIP(text.c_str(), ip))
        return 0;
    return __builtin_bswap32(ip);
}

// The local address the system routes to ip from: a connected UDP socket's own (nothing is sent).
// Empty when there is no route.
std::string LocalAddressToward(const std::string& ip) {
    std::uint32_t camera = 0;
    if (!StringToIP(ip.c_str(), camera))
        return {};
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return {};
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(kGvcpPort);
    to.sin_addr.s_addr = camera; // the helpers keep the first octet in the lowest byte
    sockaddr_in local{};
    socklen_t size = sizeof local;
    // Connecting a datagram socket just fixes its peer and makes the system choose a source
    // address, which getsockname then reads. The result is settled before the socket is closed,
    // and a local address of 0 counts as no route.
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
                    ::getsockname(s, reinterpret_cast<sockaddr*>(&local), &size) == 0 &&
                    local.sin_addr.s_addr != 0;
    ::close(s);
    return ok ? IPToString(local.sin_addr.s_addr) : std::string();
}

// The length is tested first so that memcmp does not read past the end of a shorter buffer.
bool IsZip(const std::uint8_t* data, std::uint32_t size) {
    return size >= 4 && std::memcmp(data, "PK\x03\x04", 4) == 0;
}

} // namespace

CGevDevice::CGevDevice() : m_pixelType(tyx::pixelGrayscale) {
    interfaceName = "GigE-Vision";
    secondInterfaceName = "GigE-Vision";
}

// By the time this runs the derived part of the object is gone, so a derived class whose overrides
// the threads may still call has to call Close in its own destructor.
CGevDevice::~CGevDevice() {
    Close();
}

void CGevDevice::DiscoverCameras(std::vector<gev_camera_t>& cameras) {
    gevDiscover(cameras);
}

bool CGevDevice::ForceIP(const std::string& mac, const std::string& ip, const std::string& mask,
                         const std::string& gateway) {
    return gevSetIP(mac, ip, mask, gateway);
}

// The two channels open independently: a first call may open control alone and a later one add
// video, and a channel that is already open is left as it is. A refused packet size returns false
// with the control channel still open, so another Open repeats just the negotiation.
bool CGevDevice::Open(const SDeviceInfo& info, std::uint32_t mode) {
    try {
        if (!m_commOpen && !OpenComm(info))
            return false;
        if ((mode & kVideoChannel) != 0 && !m_videoOpen) {
            if (!m_control.NegotiatePacketSize(RegisterIP(m_hostIp)))
                return false;
            m_videoOpen = true;
        }
        return true;
    } catch (const std::exception& e) {
        tyx::logger().WriteLine("CGevDevice::Open: %s", e.what());
    } catch (...) {
        tyx::logger().WriteLine("CGevDevice::Open: unknown exception.");
    }
    m_control.Disconnect();
    return false;
}

// Works in dependent steps: find the host address, connect, load the description, check the
// privilege, start events. A failing step undoes the ones before it, and m_commOpen is set last,
// so it stands for a completed sequence.
bool CGevDevice::OpenComm(const SDeviceInfo& info) {
    m_cameraIp = Param(info, "IP");
    // Selects who drives the camera's features. 0 makes GetResTree available, 2 makes GetGenICam
    // answer without force, and 2 also keeps SetFrameSize from writing Width and Height to the
    // camera.
    m_controlMethod = static_cast<std::uint32_t>(info.params["Control"].value().ToInt32());
    const std::string mac = Param(info, "MACAddress");
    const std::string adapterMac = Param(info, "AdapterMAC");
    std::vector<gev_camera_t> cameras;
    DiscoverCameras(cameras);
    bool found = false;
    for (const gev_camera_t& camera : cameras) {
        // Both addresses must match, so the entry taken is the one seen through the wanted
        // adapter, whose address becomes the host address for the stream and the events.
        if (camera.mac != mac || camera.adapterMac != adapterMac)
            continue;
        found = true;
        m_hostIp = IPToString(camera.adapterIp);
        // The result of forcing the address is not examined here, since the Connect below shows
        // whether the camera can be reached at m_cameraIp.
        if (IPToString(camera.currentIp) != m_cameraIp)
            ForceIP(camera.mac, m_cameraIp, GetSubnetMask(m_cameraIp), IPToString(camera.defaultGateway));
        break;
    }
    // Missing from discovery is not yet a failure: the camera is still tried at its parameter
    // address, provided the system has a route to it.
    if (!found) {
        // Streams and events must be pointed at an address of ours that reaches the camera.
        m_hostIp = LocalAddressToward(m_cameraIp);
        if (m_hostIp.empty()) {
            tyx::logger().WriteLine("CGevDevice::Open: No local address reaches %s.", m_cameraIp.c_str());
            return false;
        }
    }
    if (!m_control.Connect(m_cameraIp))
        return false;
    // The order matters: the description is parsed from the downloaded data. The adapter is reset
    // here because LoadDescription may already have stored it when the privilege check fails.
    if (!m_control.DownloadXml() || !LoadDescription() || !m_control.CheckControlPrivilege()) {
        m_adapter.reset();
        m_control.Disconnect();
        return false;
    }
    // These three features are optional. A camera without one leaves an empty pointer, which
    // ExecuteOptional and SetLockedParams skip.
    m_tlParamsLocked = m_adapter->TryGetInteger("TLParamsLocked");
    m_acquisitionStart = m_adapter->TryGetCommand("AcquisitionStart");
    m_acquisitionStop = m_adapter->TryGetCommand("AcquisitionStop");
    if (!StartEvents()) {
        m_acquisitionStart.reset();
        m_acquisitionStop.reset();
        m_tlParamsLocked.reset();
        m_adapter->Disconnect();
        m_adapter.reset();
        m_control.Disconnect();
        return false;
    }
    // Both flags may still be true from an earlier Close or stop. They are cleared before the
    // callback is installed, because OnLinkDisconnected ignores a loss while m_closing is set.
    m_linkStop = false;
    m_closing = false;
    m_control.SetLinkDisconnectedCallback([this] { OnLinkDisconnected(); });
    m_commOpen = true;
    return true;
}

bool CGevDevice::LoadDescription() {
    const std::uint8_t* data = m_control.xmlRawData();
    const std::uint32_t size = m_control.xmlRawSize();
    // Built in a local pointer and stored in m_adapter only after parsing and connecting have
    // succeeded, so a failed load leaves the member untouched.
    tyx::TSharedPtr<gic::CGenICamAdapter> adapter(new gic::CGenICamAdapter());
    try {
        // The content says which form the camera serves: a ZIP archive or the XML text itself.
        if (IsZip(data, size))
            adapter->LoadXMLFromZip(data, size, m_control.xmlFilename().c_str());
        else
            adapter->LoadXMLFromString(std::string(reinterpret_cast<const char*>(data), size).c_str(),
                                       m_control.xmlFilename().c_str());
        // Register accesses can come back through Read and Write from here on, before m_adapter is
        // set, so those two methods must rely on m_control alone.
        adapter->Connect(this);
    } catch (const std::exception& e) {
        tyx::logger().WriteLine("CGevDevice::Open: Can't parse xml file: %s.", e.what());
        return false;
    } catch (...) {
        tyx::logger().WriteLine("CGevDevice::Open: Can't parse xml file.");
        return false;
    }
    m_adapter = adapter;
    return true;
}

// True means either that the channel runs or that the camera offers no events. False is returned
// with the receiver stopped again, so OpenComm has no event thread to clean up.
bool CGevDevice::StartEvents() {
    std::uint32_t capability = 0;
    if (!m_control.ReadReg(gvcp::eRegGvcpCapability, capability)) {
        tyx::logger().WriteLine("CGevDevice::Open: Can't read gvcp capability.");
        return false;
    }
    if ((capability & kEventCapabilityBit) == 0)
        return true;
    m_events.SetCameraAddress(RegisterIP(m_cameraIp));
    // The receiver has to start before OpenMessage, which tells the camera the local port that the
    // receiver was given.
    if (!m_events.Start([this](std::uint16_t id) { OnEvent(id); })) {
        tyx::logger().WriteLine("CGevDevice::Open: Can't start message channel proc.");
        return false;
    }
    if (!m_control.OpenMessage(RegisterIP(m_hostIp), m_events.localPort())) {
        m_events.Stop();
        tyx::logger().WriteLine("CGevDevice::Open: Can't open message channel.");
        return false;
    }
    // A packet sent from our receiving port to the camera's source port lets a stateful firewall
    // take the camera's messages as replies. The step is optional: a failed read or a port of 0
    // skips it and the channel still counts as started.
    std::uint32_t messageCapability = 0, sourcePort = 0;
    if (m_control.ReadReg(gvcp::eRegMessageCapability, messageCapability) &&
        (messageCapability & kSourcePortCapabilityBit) != 0 &&
        m_control.ReadReg(gvcp::eRegMCSP, sourcePort) && sourcePort != 0)
        m_events.SendDummyPacket(RegisterIP(m_cameraIp), static_cast<std::uint16_t>(sourcePort));
    return true;
}

void CGevDevice::Close() {
    // No link-loss thread starts from here on; the one running stops without waiting out its
    // attempt. The callback itself is cleared once the heartbeat has been joined, since clearing
    // it would wait for a heartbeat read in flight.
    m_closing = true;
    // Must come before m_stateLock is taken: the link-loss thread takes that lock itself, so
    // joining it while holding the lock would deadlock.
    StopLinkLossThread();
    {
        // A camera that has gone is not asked to stop twice.
        const GevControl::CBestEffort polite;
        try {
            ExecuteOptional(m_acquisitionStop);
            SetLockedParams(0);
        } catch (...) {
            tyx::cam::LogCaught("CGevDevice::Close");
        }
        // Where several locks are held, m_stateLock comes first and m_pairLock or m_decodeLock
        // after it. Keep that order in new code.
        std::lock_guard<std::recursive_mutex> lock(m_stateLock);
        if (m_events.running()) {
            // The camera is told to stop sending before the local receiver goes away. The receiver
            // also has to end before m_adapter is reset below, since OnEvent uses it without a
            // lock.
            m_control.CloseMessage();
            m_events.Stop();
        }
        if (m_stream.grabbing()) {
            m_control.CloseStream();
            m_stream.StopGrabbing();
        }
        std::lock_guard<std::mutex> pair(m_pairLock);
        // Cleared after StopGrabbing has joined the receiver, because GevGrabCallback reads the
        // pair without taking m_pairLock.
        m_callback = nullptr;
        m_context = nullptr;
        m_pausedCallback = nullptr;
        m_pausedContext = nullptr;
        m_lostPaused = false;
    }
    m_control.Disconnect();
    m_control.SetLinkDisconnectedCallback(nullptr);
    // The feature handles are released before the adapter they were obtained from.
    m_acquisitionStart.reset();
    m_acquisitionStop.reset();
    m_tlParamsLocked.reset();
    m_commOpen = false;
    m_videoOpen = false;
    if (m_adapter) {
        m_adapter->Disconnect();
        m_adapter.reset();
    }
    // The device owns the tree, so a pointer handed out by GetResTree must not be used after
    // Close.
    if (m_resTree != nullptr) {
        resDestroy(m_resTree);
        m_resTree = nullptr;
    }
}

// Connects on the first call and keeps the tree for later ones. A failed connection leaves the
// pointer null, so the next call tries again.
resSResTree* CGevDevice::GetResTree() {
    if (m_controlMethod != 0)
        return nullptr;
    if (m_resTree == nullptr && !m_cameraIp.empty() &&
        resConnect(&m_resTree, m_cameraIp.c_str(), nullptr) != 0)
        m_resTree = nullptr;
    return m_resTree;
}

tyx::TSharedPtr<gic::IGenICam> CGevDevice::GetGenICam(bool force) {
    if (!force && m_controlMethod != 2)
        return {};
    return tyx::TSharedPtr<gic::IGenICam>(m_adapter);
}

bool CGevDevice::EnumFormats(tyx::TArray<SFormat>& formats) {
    formats.clear();
    formats.push_back(SFormat(0, 0, tyx::pixelGrayscale));
    return true;
}

// Does two jobs: it records the geometry that FitsFrameSize and the decoder check against, and
// then writes it to the camera if video is open and the control method is not 2. With method 2 the
// recorded size has to match what the camera was set to by other means, or its frames are dropped.
bool CGevDevice::SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType, ETapGeometry) {
    tyx::logger().WriteLine("CGevDevice::SetFrameSize(%u, %u, \"%s\")", width, height,
                            tyx::PixelTypeToString(pixelType).c_str());
    if (!tyx::IsPixelBaseType(pixelType, tyx::pixelGrayscale))
        return false;
    try {
        const bool chunk = ApplyCompression();
        {
            // A resume on the link-loss thread reads the size under the state lock.
            std::lock_guard<std::recursive_mutex> state(m_stateLock);
            m_width = width;
            m_height = height;
            m_pixelType = pixelType;
            // Widened before multiplying: two 16-bit operands would be promoted to int, and 65535
            // x 65535 = 4294836225 does not fit a 32-bit int.
            m_framePixels = std::uint64_t(width) * height;
            m_pixelBytes = tyx::PixelWidth(pixelType);
            std::lock_guard<std::mutex> lock(m_decodeLock);
            m_calibrationChunk = chunk;
            m_decoder.SetFrameSize(width, height, kDecodedPixelBytes, chunk);
        }
        if (m_videoOpen && m_controlMethod != 2) {
            std::lock_guard<std::recursive_mutex> lock(m_stateLock);
            // The lock is taken again inside PauseContinuous, which works because it is recursive.
            // A stream paused by a lost link is not grabbing, so restart stays false and resuming
            // is left to the link-loss thread.
            const bool restart = m_callback != nullptr && PauseContinuous();
            // Transport layer parameters such as the image size may be read-only while
            // TLParamsLocked is 1, so the lock is lifted for the writes and set again before the
            // stream restarts.
            SetLockedParams(0);
            if (m_adapter && m_adapter->TryGetInteger("Width") && m_adapter->TryGetInteger("Height")) {
                m_adapter->SetIntegerValue("Width", width);
                m_adapter->SetIntegerValue("Height", height);
            }
            SetLockedParams(1);
            if (restart)
                ResumeContinuous();
        }
        return true;
    } catch (const std::exception& e) {
        tyx::logger().WriteLine("CGevDevice::SetFrameSize: %s", e.what());
    } catch (...) {
        tyx::logger().WriteLine("CGevDevice::SetFrameSize: unknown exception.");
    }
    return false;
}

// The result tells whether the calibration chunk was enabled, not whether compression was: with
// the compression feature but no chunk features, JPEG is set and false is returned.
bool CGevDevice::ApplyCompression() {
    if (!m_adapter || !m_adapter->TryGetEnum("ImageCompressionMode"))
        return false;
    m_adapter->SetEnumValueString("ImageCompressionMode", "JPEG");
    if (!m_adapter->TryGetBoolean("ChunkModeActive") || !m_adapter->TryGetEnum("ChunkSelector") ||
        !m_adapter->TryGetBoolean("ChunkEnable"))
        return false;
    m_adapter->SetBooleanValue("ChunkModeActive", true);
    // ChunkEnable acts on the chunk currently selected, so the selector has to be written first.
    m_adapter->SetEnumValueString("ChunkSelector", "Calibration");
    m_adapter->SetBooleanValue("ChunkEnable", true);
    return true;
}

// Answers the values last given to SetFrameSize without asking the camera, 0 x 0 before the first
// call. The tap geometry is reported as 0.
bool CGevDevice::GetFrameSize(std::uint16_t& width, std::uint16_t& height, tyx::SGuid& pixelType,
                              ETapGeometry& tap) {
    width = m_width;
    height = m_height;
    pixelType = m_pixelType;
    tap = static_cast<ETapGeometry>(0);
    return true;
}

void CGevDevice::GetContinuousCallback(FrameCallback& callback, void*& context) {
    std::lock_guard<std::mutex> lock(m_pairLock);
    callback = m_callback != nullptr ? m_callback : m_pausedCallback;
    context = m_callback != nullptr ? m_context : m_pausedContext;
}

bool CGevDevice::continuousRunning() {
    std::lock_guard<std::mutex> lock(m_pairLock);
    return m_callback != nullptr;
}

bool CGevDevice::continuousPaused() {
    std::lock_guard<std::mutex> lock(m_pairLock);
    return m_pausedCallback != nullptr;
}

bool CGevDevice::linkLost() {
    std::lock_guard<std::mutex> lock(m_pairLock);
    return m_lostPaused.load();
}

bool CGevDevice::StartContinuous(FrameCallback callback, void* context) {
    try {
        std::lock_guard<std::recursive_mutex> lock(m_stateLock);
        // Refused during a lost link too, because the link-loss thread still holds an earlier
        // stream that it means to resume.
        if (m_stream.grabbing() || m_lostPaused)
            return false;
        // Read before the stream starts, as these are the values written back to the camera after
        // a lost link.
        CaptureStreamSettings();
        return StartLocked(callback, context);
    } catch (const std::exception& e) {
        tyx::logger().WriteLine("CGevDevice::StartContinuous: %s", e.what());
    } catch (...) {
        tyx::cam::LogCaught("CGevDevice::StartContinuous");
    }
    return false;
}

// Expects the caller to hold m_stateLock. The order is callback pair, decoder, receiver, camera
// stream channel and finally acquisition, so each stage is ready before the next can send it data.
bool CGevDevice::StartLocked(FrameCallback callback, void* context) {
    if (m_stream.grabbing())
        return false;
    {
        std::lock_guard<std::mutex> pair(m_pairLock);
        // Stored before the receiver starts, since the first frame may arrive at once and the
        // receive thread reads the pair without a lock.
        m_callback = callback;
        m_context = context;
    }
    // Allows one log line about dropped frames for each start of the stream.
    m_dropLogged = false;
    {
        std::lock_guard<std::mutex> lock(m_decodeLock);
        m_decoder.SetFrameSize(m_width, m_height, kDecodedPixelBytes, m_calibrationChunk);
    }
    m_stream.SetCameraAddress(RegisterIP(m_cameraIp));
    if (!m_stream.StartGrabbing(&CGevDevice::GevGrabCallback, this))
        return false;
    // Needs the receiver's local port, hence the start above. If the camera refuses the channel,
    // the receiver is stopped again.
    if (!m_control.OpenStream(RegisterIP(m_hostIp), m_stream.localPort())) {
        m_stream.StopGrabbing();
        return false;
    }
    std::uint32_t capability = 0, sourcePort = 0;
    if (m_control.ReadReg(gvcp::eRegGvspCapability, capability) &&
        (capability & kSourcePortCapabilityBit) != 0 && m_control.ReadReg(gvcp::eRegSCSP0, sourcePort) &&
        sourcePort != 0)
        m_stream.SendDummyPacket(RegisterIP(m_cameraIp), static_cast<std::uint16_t>(sourcePort));
    // Last, so that frames begin when the whole path is ready. A missing or failing command does
    // not make the start fail; a failure is logged.
    ExecuteOptional(m_acquisitionStart);
    return true;
}

bool CGevDevice::StopContinuous() {
    // A stream paused by a lost link is stopped by ending the attempts to mend it; the attempt in
    // flight ends at once.
    if (m_lostPaused)
        StopLinkLossThread();
    {
        std::lock_guard<std::recursive_mutex> lock(m_stateLock);
        // False here means that no receiver is running: either there is nothing to stop, or a lost
        // link has paused the stream and the code below ends that state.
        if (StopLocked())
            return true;
        std::lock_guard<std::mutex> pair(m_pairLock);
        if (!m_lostPaused)
            return false;
        // The flag and both pairs change under one hold of m_pairLock, so a state query sees
        // either the whole lost state or none of it.
        m_lostPaused = false;
        m_pausedCallback = nullptr;
        m_pausedContext = nullptr;
        m_callback = nullptr;
        m_context = nullptr;
    }
    // The loss may have come while this call waited for the lock: its attempts end too (the
    // thread is joined without the state lock, which its resume takes).
    StopLinkLossThread();
    return true;
}

// Expects m_stateLock held. The camera is asked to stop and its channel closed before the receiver
// is joined. A frame callback runs on that receive thread, so it must not stop the stream itself.
bool CGevDevice::StopLocked() {
    if (!m_stream.grabbing())
        return false;
    {
        // Stopping a camera that has gone waits for at most one command.
        const GevControl::CBestEffort polite;
        ExecuteOptional(m_acquisitionStop);
        m_control.CloseStream();
    }
    m_stream.StopGrabbing();
    return true;
}

bool CGevDevice::PauseContinuous() {
    std::lock_guard<std::recursive_mutex> lock(m_stateLock);
    if (!m_stream.grabbing())
        return false;
    {
        std::lock_guard<std::mutex> pair(m_pairLock);
        m_pausedCallback = m_callback;
        m_pausedContext = m_context;
    }
    return StopLocked();
}

bool CGevDevice::ResumeContinuous() {
    std::lock_guard<std::recursive_mutex> lock(m_stateLock);
    FrameCallback callback = nullptr;
    void* context = nullptr;
    {
        // Copied out and the lock released, because StartLocked takes m_pairLock itself and that
        // mutex is not recursive.
        std::lock_guard<std::mutex> pair(m_pairLock);
        callback = m_pausedCallback;
        context = m_pausedContext;
    }
    // A stream paused by a lost link resumes by itself once the link is mended.
    if (m_stream.grabbing() || callback == nullptr || m_lostPaused)
        return false;
    bool started = false;
    try {
        started = StartLocked(callback, context);
    } catch (...) {
        tyx::cam::LogCaught("CGevDevice::ResumeContinuous");
    }
    // The paused pair is given up whether or not the start succeeded, so a second resume after a
    // failed one returns false and the stream needs StartContinuous.
    std::lock_guard<std::mutex> pair(m_pairLock);
    m_pausedCallback = nullptr;
    m_pausedContext = nullptr;
    return started;
}

void CGevDevice::ExecuteOptional(const tyx::TSharedPtr<gic::ICommand>& command) {
    if (!command)
        return;
    // A refused command is logged and passed over, so that it cannot cut short a stop or a close
    // that has further steps to do.
    try {
        command->Execute();
    } catch (...) {
        tyx::cam::LogCaught("CGevDevice::ExecuteOptional");
    }
}

void CGevDevice::SetLockedParams(std::int64_t value) {
    if (!m_tlParamsLocked)
        return;
    try {
        m_tlParamsLocked->setValue(value);
    } catch (...) {
        tyx::cam::LogCaught("CGevDevice::SetLockedParams");
    }
}

bool CGevDevice::Read(std::uint64_t address, void* data, std::uint32_t length) {
    const auto at = static_cast<std::uint32_t>(address);
    if (length == 4) {
        std::uint32_t value = 0;
        if (!m_control.ReadReg(at, value))
            return false;
        // ReadReg gives the number in host order. For 0x12345678 the swap yields 0x78563412, which
        // a little-endian host stores as the bytes 12 34 56 78. The copy through memcpy also
        // allows an unaligned destination.
        value = __builtin_bswap32(value);
        std::memcpy(data, &value, 4);
        return true;
    }
    // The length is checked before the cast, which would otherwise turn 0x10004 into 4 and
    // transfer too little.
    return length <= 0xFFFF && m_control.ReadMem(at, data, static_cast<std::uint16_t>(length));
}

bool CGevDevice::Write(std::uint64_t address, const void* data, std::uint32_t length) {
    const auto at = static_cast<std::uint32_t>(address);
    if (length == 4) {
        std::uint32_t value = 0;
        std::memcpy(&value, data, 4);
        // The reverse of Read: the bytes 12 34 56 78 load as 0x78563412 on a little-endian host
        // and are swapped to the number 0x12345678 for the register.
        return m_control.WriteReg(at, __builtin_bswap32(value));
    }
    return length <= 0xFFFF && m_control.WriteMem(at, data, static_cast<std::uint16_t>(length));
}

void CGevDevice::OnEvent(std::uint16_t eventId) {
    try {
        if (m_adapter)
            m_adapter->OnEvent(eventId);
    } catch (...) {
        tyx::cam::LogCaught("CGevDevice::OnEvent");
    }
}

// Runs on the receive thread; device is the this pointer that StartLocked handed to StartGrabbing.
void CGevDevice::GevGrabCallback(void* device, const void* data, std::uint32_t size,
                                 std::uint16_t payloadType, std::uint64_t) {
    auto* self = static_cast<CGevDevice*>(device);
    // The pair changes only while the receiver is stopped (it is joined first).
    const FrameCallback callback = self->m_callback;
    void* const context = self->m_context;
    if (callback == nullptr)
        return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (payloadType == kPayloadImage) {
        // A raw block is its own image, so both sizes are the same. The 0 says that no decoder
        // vouches for a pixel width.
        self->Deliver(callback, context, const_cast<void*>(data), size, size, 0);
        return;
    }
    tyx::cam::common::CFrameDecoder::SFrame frame;
    {
        // Held through Deliver, so SetFrameSize cannot change the decoder while the callback reads
        // the frame. The mutex is not recursive, so a callback must not call SetFrameSize.
        std::lock_guard<std::mutex> lock(self->m_decodeLock);
        if (payloadType == kPayloadJpegLs && size >= kJpegLsPrefix)
            frame = self->m_decoder.DecodeJpegLs(bytes + kJpegLsPrefix, size - kJpegLsPrefix);
        else if (payloadType == kPayloadJpeg)
            frame = self->m_decoder.DecodeJpegLs(bytes, size);
        else if (payloadType == kPayloadChunk)
            frame = self->m_decoder.AppendChunk(bytes, size);
        // An empty result delivers nothing and does not count as a dropped frame.
        if (frame)
            self->Deliver(callback, context, const_cast<std::uint8_t*>(frame.data), frame.size, frame.image,
                          kDecodedPixelBytes);
    }
}

bool CGevDevice::FitsFrameSize(std::uint32_t bytes, std::uint32_t decodedPixelBytes) const {
    // Loaded once into a local, so a concurrent SetFrameSize cannot turn the divisor into 0 after
    // the test. At 640 x 480 there are 307200 pixels: with no known width a raw frame of 614400
    // bytes passes as 2 bytes per pixel, while 460800 bytes is refused as 1.5.
    const std::uint64_t pixels = m_framePixels.load();
    if (pixels == 0)
        return true;
    std::uint32_t pixelBytes = m_pixelBytes.load();
    if (pixelBytes == 0)
        pixelBytes = decodedPixelBytes;
    if (pixelBytes != 0)
        return bytes == pixels * pixelBytes;
    // A pixel type without a width of its own (the grayscale base): whole pixels of 1 to 8 bytes.
    return bytes % pixels == 0 && bytes / pixels >= 1 && bytes / pixels <= 8;
}

void CGevDevice::Deliver(FrameCallback callback, void* context, void* data, std::uint32_t size,
                         std::uint32_t image, std::uint32_t decodedPixelBytes) {
    // The check uses image, while the callback receives size. The two are equal for raw frames and
    // come separately from the decoder for decoded ones.
    if (FitsFrameSize(image, decodedPixelBytes)) {
        callback(context, data, size);
        return;
    }
    ++m_dropped;
    // The exchange returns the previous value, so just the first drop since the stream started is
    // logged, while the counter above counts every one.
    if (!m_dropLogged.exchange(true))
        tyx::logger().WriteLine("CGevDevice: frame of %u bytes dropped: the frame size is %u x %u.", image,
                                unsigned(m_width), unsigned(m_height));
}

void CGevDevice::StopLinkLossThread() {
    // Held through the join, so two callers cannot join the same thread and OnLinkDisconnected
    // cannot start a new one meanwhile.
    std::lock_guard<std::mutex> guard(m_linkThreadLock);
    if (!m_linkThread.joinable())
        return;
    {
        // Setting the flag under m_linkLock keeps the wake-up from falling between the thread's
        // test of the flag and its wait. The lock is released before the join because the thread
        // needs it to leave its loop.
        std::lock_guard<std::mutex> lock(m_linkLock);
        m_linkStop = true;
        m_linkWake.notify_all();
    }
    m_linkThread.Join();
}

void CGevDevice::OnLinkDisconnected() {
    if (m_closing)
        return;
    // A thread that has finished an earlier repair is still joinable, and it has to be joined
    // before m_linkThread can be used again.
    StopLinkLossThread();
    std::lock_guard<std::mutex> guard(m_linkThreadLock);
    // Tested again under the lock because Close may have begun meanwhile. Close sets m_closing
    // before it takes this lock, so either the flag is seen here or Close finds the new thread and
    // joins it.
    if (m_closing)
        return;
    // Cleared only after the earlier thread has been joined, which might otherwise miss its
    // request to stop.
    m_linkStop = false;
    tyx::logger().WriteLine("CGevDevice: link to %s lost.", m_cameraIp.c_str());
    m_linkThread.Create(
        tyx::delegate<void()>::FromMember<CGevDevice, &CGevDevice::LinkDisconnectedProc>(this));
}

void CGevDevice::LinkDisconnectedProc() {
    // Every exchange of this thread ends as soon as Close or StopContinuous asks it to stop.
    const GevControl::CAbortScope abort(m_linkStop);
    bool wasStreaming = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_stateLock);
        // Only a running stream is resumed: a stopped one stays stopped after the reconnect. The
        // receiver is joined before the pair moves, so no frame arrives meanwhile.
        wasStreaming = m_stream.grabbing();
        m_stream.StopGrabbing();
        if (wasStreaming) {
            // A lost stream stands paused and still runs: the frame pair stays for the resume.
            std::lock_guard<std::mutex> pair(m_pairLock);
            m_pausedCallback = m_callback;
            m_pausedContext = m_context;
            m_lostPaused = true;
        }
    }
    {
        const GevControl::CBestEffort polite;
        if (wasStreaming)
            m_control.CloseStream();
        // The old connection is given up before the loop, which begins with a fresh Connect at
        // once; the pause comes only after a failed attempt.
        m_control.Disconnect();
    }
    std::unique_lock<std::mutex> lock(m_linkLock);
    while (!m_linkStop) {
        // Connect can take long, and StopLinkLossThread needs m_linkLock to set the flag, so the
        // lock is not held during the attempt.
        lock.unlock();
        const bool connected = m_control.Connect(m_cameraIp);
        if (!connected && !m_linkStop)
            OnReconnectFailed();
        lock.lock();
        // A stop request wins even over an attempt that succeeded: the stream is not resumed.
        if (m_linkStop)
            return;
        if (connected) {
            // Released before resuming, so that a stop can still be requested while the settings
            // are written back and the stream starts.
            lock.unlock();
            tyx::logger().WriteLine("CGevDevice: link to %s mended.", m_cameraIp.c_str());
            ResumeAfterLoss();
            return;
        }
        // The wait ends early when a stop is signalled; otherwise the next attempt begins 5000 ms
        // after this one has failed. The predicate also absorbs spurious wake-ups.
        m_linkWake.wait_for(lock, std::chrono::milliseconds(kReconnectMs),
                            [this] { return m_linkStop.load(); });
    }
}

} // namespace tyx::cam

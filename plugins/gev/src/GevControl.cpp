// The GVCP control channel: command exchanges, connection, heartbeat and the stream set-up.
// The device description download lives in GevDownloadXml.cpp.
#include "tyx/gev/GevControl.h"

#include "dns/AddressHelpers.h"
#include "tyx/ByteOrder.h"
#include "tyx/gev/Gvcp.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kRegisterTimeoutMs = GevControl::kRegisterTimeoutMs;
constexpr int kTransmissions = GevControl::kTransmissions;
// A device that answers PENDING_ACK without end must not hold the caller for ever: beyond this
// many in one exchange, a PENDING_ACK ends the attempt as any other unexpected answer does.
constexpr int kMaxPendingAcks = 16;
// Device values of 0 would mean waiting without end (receive time-outs) or a heartbeat that
// spins: these stand in for them.
constexpr std::uint32_t kDefaultPendingTimeoutMs = 200;
constexpr std::uint32_t kDefaultHeartbeatTimeoutMs = 3000;
constexpr std::uint32_t kVersion2 = 0x00020000;

enum EOperation { eReadReg, eWriteReg, eReadMem, eWriteMem };

struct SOperation {
    const char* name;
    bool withCount; // memory operations name their byte count in messages
    std::uint16_t command;
    std::uint16_t answer;
};

constexpr SOperation kOperations[] = {
    {"ReadReg", false, gvcp::eReadRegCmd, gvcp::eReadRegAck},
    {"WriteReg", false, gvcp::eWriteRegCmd, gvcp::eWriteRegAck},
    {"ReadMem", true, gvcp::eReadMemCmd, gvcp::eReadMemAck},
    {"WriteMem", true, gvcp::eWriteMemCmd, gvcp::eWriteMemAck},
};

std::uint16_t Rounded4(std::uint16_t count) {
    return static_cast<std::uint16_t>((count + 3u) & ~3u);
}

// The scopes of the calling thread (GevControl::CBestEffort, GevControl::CAbortScope).
thread_local int t_bestEffort = 0;
thread_local const std::atomic<bool>* t_abort = nullptr;

bool Aborted() {
    return t_abort != nullptr && t_abort->load();
}

} // namespace

GevControl::CBestEffort::CBestEffort() {
    ++t_bestEffort;
}

GevControl::CBestEffort::~CBestEffort() {
    --t_bestEffort;
}

GevControl::CAbortScope::CAbortScope(const std::atomic<bool>& stop) : m_previous(t_abort) {
    t_abort = &stop;
}

GevControl::CAbortScope::~CAbortScope() {
    t_abort = m_previous;
}

struct GevControl::SExchange {
    EOperation operation;
    std::uint32_t address;
    std::uint16_t count;            // bytes asked for (memory operations)
    std::vector<std::uint8_t> body; // after the header
    int timeoutMs;
    std::size_t minAnswerSize; // a successful answer shorter than this is malformed

    std::string Prefix() const {
        char text[64];
        const SOperation& op = kOperations[operation];
        if (op.withCount) {
            std::snprintf(text, sizeof text, "%s(0x%08X, %u)", op.name, address, unsigned(count));
        } else {
            std::snprintf(text, sizeof text, "%s(0x%08X)", op.name, address);
        }
        return text;
    }
};

GevControl::GevControl() = default;

GevControl::~GevControl() {
    Disconnect();
}

std::uint16_t GevControl::NextRequestId() {
    std::lock_guard<std::mutex> lock(m_commandLock);
    const std::uint16_t id = m_requestId;
    m_requestId = id == 0xFFFF ? 1 : static_cast<std::uint16_t>(id + 1);
    return id;
}

bool GevControl::Exchange(const SExchange& exchange, std::uint8_t* answer, std::size_t& answerSize) {
    const SOperation& op = kOperations[exchange.operation];
    // A polite step to a quiet device waits neither for the lock (another thread's exchange may
    // hold it for a whole time-out) nor for an answer.
    auto skipped = [&] {
        if (t_bestEffort == 0 || !m_quiet) {
            return false;
        }
        std::fprintf(stderr, "%s: Skipped, the device does not answer.\n", exchange.Prefix().c_str());
        return true;
    };
    if (Aborted() || skipped()) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_commandLock);
    if (Aborted() || skipped()) {
        return false;
    }
    const std::uint16_t id = m_requestId;
    m_requestId = id == 0xFFFF ? 1 : static_cast<std::uint16_t>(id + 1);

    // One packet for every transmission: the request id stays.
    std::vector<std::uint8_t> packet(gvcp::kHeaderSize + exchange.body.size());
    gvcp::StoreCommandHeader(packet.data(), gvcp::kFlagAckRequired, op.command,
                             static_cast<std::uint16_t>(exchange.body.size()), id);
    std::copy(exchange.body.begin(), exchange.body.end(), packet.begin() + gvcp::kHeaderSize);

    int timeoutMs = std::max(exchange.timeoutMs, 1);
    int pendingAcks = 0;
    bool heard = false; // a datagram of the device came during this exchange
    for (int attempt = 0; attempt < kTransmissions; ++attempt) {
        if (sendto(m_socket, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&m_device),
                   sizeof m_device) != static_cast<ssize_t>(packet.size())) {
            std::fprintf(stderr, "%s: sendto failed.\n", exchange.Prefix().c_str());
            return false;
        }
        // The attempt ends at its deadline, however many foreign datagrams arrive meanwhile.
        auto deadline = Clock::now() + milliseconds(timeoutMs);
        for (;;) {
            const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                break;
            }
            // A thread told to stop looks at its flag between slices of the wait.
            const bool sliced = t_abort != nullptr && left > kAbortSliceMs;
            setsocktimeout(m_socket, static_cast<int>(sliced ? kAbortSliceMs : left));
            sockaddr_in from{};
            socklen_t fromSize = sizeof from;
            const ssize_t n = recvfrom(m_socket, answer, gvcp::kAnswerBufferSize, 0,
                                       reinterpret_cast<sockaddr*>(&from), &fromSize);
            if (Aborted()) {
                return false;
            }
            if (n < 0) {
                if (sliced && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                    continue;
                }
                break; // timed out or failed
            }
            gvcp::SAckHeader header;
            // Only the device's own port answers; anything else on the socket is dropped.
            if (from.sin_addr.s_addr != m_device.sin_addr.s_addr || from.sin_port != m_device.sin_port ||
                !gvcp::LoadAckHeader(answer, static_cast<std::size_t>(n), header)) {
                continue;
            }
            heard = true; // the device speaks, whichever request it answers
            m_quiet = false;
            if (header.ackId != id) {
                continue;
            }
            if (header.answer == gvcp::ePendingAck && pendingAcks < kMaxPendingAcks) {
                ++pendingAcks;
                const int completion = n >= 12 ? tyx::LoadBE16(answer + 10) : 0;
                if (completion > 0) { // 0 would end the wait at once: keep the time-out as it is
                    timeoutMs = completion;
                }
                deadline = Clock::now() + milliseconds(timeoutMs);
                continue;
            }
            if (header.answer != op.answer) {
                break; // another answer ends this attempt, as a time-out does
            }
            if (header.status != 0) {
                std::fprintf(stderr, "%s: Failed with %s (%d).\n", exchange.Prefix().c_str(),
                             GevStatusToString(header.status), int(header.status));
                return false;
            }
            if (static_cast<std::size_t>(n) < exchange.minAnswerSize) {
                break; // too short for what it should carry
            }
            answerSize = static_cast<std::size_t>(n);
            return true;
        }
    }
    std::fprintf(stderr, "%s: Failed due to timeout.\n", exchange.Prefix().c_str());
    if (!heard) {
        m_quiet = true;
    }
    return false;
}

bool GevControl::ReadReg(std::uint32_t address, std::uint32_t& value) {
    SExchange exchange{eReadReg, address, 0, std::vector<std::uint8_t>(4), kRegisterTimeoutMs, 12};
    tyx::StoreBE32(exchange.body.data(), address);
    std::uint8_t answer[gvcp::kAnswerBufferSize];
    std::size_t size = 0;
    if (!Exchange(exchange, answer, size)) {
        return false;
    }
    value = tyx::LoadBE32(answer + 8);
    return true;
}

bool GevControl::WriteReg(std::uint32_t address, std::uint32_t value) {
    SExchange exchange{eWriteReg, address, 0, std::vector<std::uint8_t>(8), kRegisterTimeoutMs, 8};
    tyx::StoreBE32(exchange.body.data(), address);
    tyx::StoreBE32(exchange.body.data() + 4, value);
    std::uint8_t answer[gvcp::kAnswerBufferSize];
    std::size_t size = 0;
    return Exchange(exchange, answer, size);
}

bool GevControl::ReadRegs(const std::uint32_t*, std::uint32_t*, std::uint16_t) {
    return false;
}

bool GevControl::WriteRegs(const std::uint32_t*, const std::uint32_t*, std::uint16_t) {
    return false;
}

bool GevControl::ReadMem(std::uint32_t address, void* data, std::uint16_t count) {
    if (count > gvcp::kMaxMemoryBytes || (count > 0 && data == nullptr)) {
        return false;
    }
    SExchange exchange{
        eReadMem,   address, count, std::vector<std::uint8_t>(8), static_cast<int>(m_pendingTimeout.load()),
        12u + count};
    tyx::StoreBE32(exchange.body.data(), address);
    tyx::StoreBE16(exchange.body.data() + 6, Rounded4(count));
    std::uint8_t answer[gvcp::kAnswerBufferSize];
    std::size_t size = 0;
    if (!Exchange(exchange, answer, size)) {
        return false;
    }
    std::memcpy(data, answer + 12, count);
    return true;
}

bool GevControl::WriteMem(std::uint32_t address, const void* data, std::uint16_t count) {
    if (count > gvcp::kMaxMemoryBytes || (count > 0 && data == nullptr)) {
        return false;
    }
    SExchange exchange{eWriteMem,
                       address,
                       count,
                       std::vector<std::uint8_t>(4u + Rounded4(count)),
                       static_cast<int>(m_pendingTimeout.load()),
                       8};
    tyx::StoreBE32(exchange.body.data(), address);
    if (count > 0) {
        std::memcpy(exchange.body.data() + 4, data, count);
    }
    std::uint8_t answer[gvcp::kAnswerBufferSize];
    std::size_t size = 0;
    return Exchange(exchange, answer, size);
}

bool GevControl::IsOpen() {
    std::lock_guard<std::mutex> lock(m_commandLock);
    return m_socket >= 0;
}

void GevControl::CloseSocket() {
    std::lock_guard<std::mutex> lock(m_commandLock);
    if (m_socket >= 0) {
        shutdown(m_socket, SHUT_RDWR);
        close(m_socket);
        m_socket = -1;
        gevCleanup();
    }
}

bool GevControl::Connect(const std::string& ip) {
    if (IsOpen() || m_heartbeat.joinable()) {
        Disconnect(); // a second Connect would leak the socket and the running heartbeat
    }
    gevStartup();
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        gevCleanup();
        return false;
    }
    std::uint32_t address = 0;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (!StringToIP(ip.c_str(), address) ||
        bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        close(fd);
        gevCleanup();
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_commandLock);
        m_socket = fd;
        m_device = sockaddr_in{};
        m_device.sin_family = AF_INET;
        m_device.sin_addr.s_addr = address; // the helpers' order is the socket address order
        m_device.sin_port = htons(gvcp::kPort);
        m_requestId = 1;
    }
    std::uint32_t version = 0;
    bool ok = WriteReg(gvcp::eRegCCP, gvcp::kCcpControl) && ReadReg(gvcp::eRegVersion, version);
    std::uint32_t pending = kDefaultPendingTimeoutMs;
    if (ok && version >= kVersion2) {
        ok = ReadReg(gvcp::eRegPendingTimeout, pending);
        if (pending == 0) {
            pending = kDefaultPendingTimeoutMs;
        }
    }
    if (!ok) {
        CloseSocket();
        return false;
    }
    m_pendingTimeout = pending;
    StartHeartbeat();
    return true;
}

void GevControl::Disconnect() {
    // The stop flag goes up before control is released, so that a heartbeat read that sees the
    // released privilege ends quietly instead of reporting a lost link.
    m_stop = true;
    if (IsOpen()) {
        const CBestEffort polite;
        WriteReg(gvcp::eRegCCP, gvcp::kCcpRelease);
    }
    StopHeartbeat();
    CloseSocket();
}

bool GevControl::Reconnect(const std::string&) {
    if (!IsOpen()) {
        return false;
    }
    StopHeartbeat();
    if (!WriteReg(gvcp::eRegCCP, gvcp::kCcpControl)) {
        return false;
    }
    StartHeartbeat();
    return true;
}

bool GevControl::CheckControlPrivilege() {
    return WriteReg(gvcp::eRegCCP, gvcp::kCcpControl);
}

void GevControl::StartHeartbeat() {
    m_stop = false;
    m_heartbeat = std::thread([this] { HeartbeatThreadProc(); });
}

void GevControl::StopHeartbeat() {
    if (!m_heartbeat.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_heartbeatLock);
        m_stop = true;
        m_heartbeatWake.notify_all();
    }
    m_heartbeat.join();
}

void GevControl::SetLinkDisconnectedCallback(std::function<void()> callback) {
    std::lock_guard<std::mutex> lock(m_heartbeatLock);
    m_linkDisconnected = std::move(callback);
}

void GevControl::HeartbeatThreadProc() {
    // Disconnect raises the stop flag first: a read to a device that has gone then ends at once.
    const CAbortScope abort(m_stop);
    std::unique_lock<std::mutex> lock(m_heartbeatLock);
    auto lost = [this] {
        if (m_linkDisconnected) {
            m_linkDisconnected();
        }
    };
    std::uint32_t timeoutMs = 0;
    if (!ReadReg(gvcp::eRegHeartbeatTimeout, timeoutMs)) {
        if (!m_stop) {
            lost();
        }
        return;
    }
    if (timeoutMs == 0) {
        timeoutMs = kDefaultHeartbeatTimeoutMs;
    }
    const milliseconds period(std::max<std::uint32_t>(timeoutMs / 3, 1));
    auto deadline = Clock::now() + period;
    while (!m_stop) {
        if (m_heartbeatWake.wait_until(lock, deadline, [this] { return m_stop.load(); })) {
            return;
        }
        std::uint32_t ccp = 0;
        const bool read = ReadReg(gvcp::eRegCCP, ccp);
        if (m_stop) {
            return;
        }
        if (!read || ccp != gvcp::kCcpControl) {
            lost();
            return;
        }
        deadline = Clock::now() + period;
    }
}

bool GevControl::OpenStream(std::uint32_t hostIp, std::uint16_t port) {
    return WriteReg(gvcp::eRegSCDA0, hostIp) && WriteReg(gvcp::eRegSCP0, port);
}

bool GevControl::CloseStream() {
    return WriteReg(gvcp::eRegSCP0, 0);
}

bool GevControl::OpenMessage(std::uint32_t hostIp, std::uint16_t port) {
    return WriteReg(gvcp::eRegMCDA, hostIp) && WriteReg(gvcp::eRegMCP, port);
}

bool GevControl::CloseMessage() {
    return WriteReg(gvcp::eRegMCP, 0);
}

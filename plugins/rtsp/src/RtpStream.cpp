// The receivers block in recv with a short time-out, so that they see the stop flag even where
// shutting a socket down does not wake a blocked receive. Sockets are closed only after their
// thread is joined, so no thread ever receives on a descriptor number that was reused.
#include "RtpStream.h"

#include "FcamAssembler.h"
#include "HostAddress.h"
#include "MjlsAssembler.h"
#include "MjpgAssembler.h"
#include "RtcpPackets.h"
#include "RtpPacket.h"
#include "RtpReorder.h"

#include <algorithm>
#include <cstring>
#include <shared_mutex>
#include <string_view>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace tyx::cam {

namespace {
constexpr std::size_t kDatagramBytes = 16384;
constexpr std::size_t kRtcpDatagramBytes = 512;
constexpr int kReceiveBufferFactor = 8;
// Must stay below 1000, because OpenBoundSocket puts the whole time-out into tv_usec.
constexpr int kPollMilliseconds = 100;
// One receiver report goes out for every this many sender reports.
constexpr unsigned kSenderReportsPerReply = 4;

struct SFormatName {
    std::string_view name;
    RtpStream::EFormat format;
};
// Names are compared exactly, including case.
constexpr SFormatName kFormats[] = {
    {"FCAM", RtpStream::formatFcam}, {"MJLS", RtpStream::formatMjls}, {"MJPG", RtpStream::formatMjpg}};

// Gives null for formatNone, which StartGrabbing refuses before RtpProc can use the result.
std::unique_ptr<CRtpAssembler> MakeAssembler(RtpStream::EFormat format, int width, int height) {
    switch (format) {
    case RtpStream::formatFcam:
        return std::make_unique<CFcamAssembler>();
    case RtpStream::formatMjls:
        return std::make_unique<CMjlsAssembler>();
    case RtpStream::formatMjpg:
        return std::make_unique<CMjpgAssembler>(width, height);
    default:
        return nullptr;
    }
}

// A UDP socket bound to any local address on a port of the system's choice; -1 on failure.
int OpenBoundSocket(std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t length = sizeof address;
    // The port in address is 0, which lets the system choose; getsockname then overwrites address
    // with the port it chose.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    timeval timeout{};
    timeout.tv_usec = kPollMilliseconds * 1000;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    port = ntohs(address.sin_port);
    return fd;
}

void CloseSocket(std::atomic<int>& socket) {
    // Swapping in -1 first means a second call finds nothing to close, so a descriptor number is
    // closed once.
    const int fd = socket.exchange(-1);
    if (fd >= 0)
        ::close(fd);
}
} // namespace

RtpStream::RtpStream()
    : m_source(std::make_unique<RtpSource>()), m_responseQueue(std::make_unique<RtcpResponseQueue>()) {}

// The threads run member functions on this object, so they are joined before the members go.
// CloseSockets then covers sockets that were set up but never started.
RtpStream::~RtpStream() {
    StopGrabbing();
    CloseSockets();
}

void RtpStream::CloseSockets() {
    CloseSocket(m_rtpSocket);
    CloseSocket(m_rtcpSocket);
    m_rtpPort = 0;
    m_rtcpPort = 0;
}

// Needed before each StartGrabbing, since StopGrabbing closes both sockets. Calling it again while
// idle replaces the pair, and the ports change with it.
bool RtpStream::SetupClient() {
    if (grabbing())
        return false;
    CloseSockets();
    std::uint16_t rtpPort = 0;
    std::uint16_t rtcpPort = 0;
    const int rtp = OpenBoundSocket(rtpPort);
    const int rtcp = rtp >= 0 ? OpenBoundSocket(rtcpPort) : -1;
    // Covers a failure of either socket: rtcp stays -1 when the first one could not be opened. The
    // members are set only once both exist.
    if (rtcp < 0) {
        if (rtp >= 0)
            ::close(rtp);
        return false;
    }
    m_rtpSocket = rtp;
    m_rtcpSocket = rtcp;
    m_rtpPort = rtpPort;
    m_rtcpPort = rtcpPort;
    return true;
}

bool RtpStream::SetupServer(const char* host, std::uint16_t serverRtcpPort) {
    // A running stream's server changes only through MoveServer.
    if (grabbing())
        return false;
    return MoveServer(host, serverRtcpPort);
}

// The name is resolved before the lock is taken, so the lookup does not hold up the reply thread,
// and a failed lookup leaves the previous server in place.
bool RtpStream::MoveServer(const char* host, std::uint16_t serverRtcpPort) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(serverRtcpPort);
    if (!host || !ResolveIPv4(host, address.sin_addr))
        return false;
    std::lock_guard<std::mutex> lock(m_serverLock);
    m_serverAddr = address;
    m_serverPort = serverRtcpPort;
    return true;
}

// The port alone marks the server as set, so a server given with port 0 counts as not set up.
bool RtpStream::isSetup() const {
    std::lock_guard<std::mutex> lock(m_serverLock);
    return m_serverPort != 0;
}

bool RtpStream::StartGrabbing(const char* format, FrameCallback callback, void* context) {
    if (grabbing() || !callback || !format || m_rtpSocket < 0 || m_rtcpSocket < 0)
        return false;
    EFormat chosen = formatNone;
    for (const SFormatName& entry : kFormats)
        if (entry.name == format)
            chosen = entry.format;
    if (chosen == formatNone)
        return false;
    m_format = chosen;
    // Both stop flags stay true after a stop, so a new run has to clear them before its threads
    // look at them. The clock and callback are likewise in place before the first Create.
    m_stopping = false;
    m_linkLost = false;
    m_rtcpStopping = false;
    m_clock.Start();
    m_frameCallback = callback;
    m_frameContext = context;
    m_rtpThread.Create(tyx::delegate<void()>::FromMember<RtpStream, &RtpStream::RtpProc>(this));
    m_rtcpThread.Create(tyx::delegate<void()>::FromMember<RtpStream, &RtpStream::RtcpProc>(this));
    m_responseThread.Create(tyx::delegate<void()>::FromMember<RtpStream, &RtpStream::RtcpResponseProc>(this));
    return true;
}

// Ends the threads in a fixed order: the RTP receiver first, so that the final report counts all
// it took in; then the reply thread, which still needs the RTCP socket to send that report; the
// RTCP receiver last. It must not be called from a frame or link callback, which runs on the RTP
// thread with m_deliverLock held.
bool RtpStream::StopGrabbing() {
    if (!grabbing())
        return true;
    {
        // Taking the lock waits for a callback in progress to return, and the flag set under it
        // keeps a later one from starting.
        std::lock_guard<std::mutex> lock(m_deliverLock);
        m_stopping = true;
    }
    ::shutdown(m_rtpSocket, SHUT_RDWR);
    m_rtpThread.Join();
    CloseSocket(m_rtpSocket);
    m_responseQueue->Push(RtcpResponseQueue::cmdStop, m_clock.elapsed(), 0);
    m_responseThread.Join();
    m_rtcpStopping = true;
    ::shutdown(m_rtcpSocket, SHUT_RDWR);
    m_rtcpThread.Join();
    CloseSocket(m_rtcpSocket);
    m_rtpPort = 0;
    m_rtcpPort = 0;
    // Sender reports may have been queued behind the stop command. They are dropped once their
    // producer has been joined, or the next run would count them as its own.
    m_responseQueue->Clear();
    m_clock.Stop();
    {
        // Makes the source unknown again, so the next run adopts the SSRC of its first packet and
        // counts from zero.
        std::lock_guard<tyx::CSRWLock> lock(m_statsLock);
        *m_source = RtpSource();
    }
    m_frameCallback = nullptr;
    m_frameContext = nullptr;
    m_linkLost = false;
    return true;
}

// The size reaches only the MJPG assembler, which RtpProc creates at its start; hence the refusal
// while running. A 0 means no size is stated.
bool RtpStream::SetFrameSize(int width, int height) {
    if (grabbing() || width < 0 || height < 0 || width > 65535 || height > 65535)
        return false;
    m_width = width;
    m_height = height;
    return true;
}

// A null callback switches the watch off. Setting is refused while running because RtpProc reads
// these members without a lock.
bool RtpStream::SetLinkLostCallback(LinkLostCallback callback, void* context,
                                    std::chrono::milliseconds timeout) {
    if (grabbing() || timeout.count() <= 0)
        return false;
    m_linkLostCallback = callback;
    m_linkLostContext = callback ? context : nullptr;
    m_linkTimeout = timeout;
    return true;
}

void RtpStream::RestartLinkWatch() {
    // Under the receiver's lock, so that a report it is about to make sees the new start.
    std::lock_guard<std::mutex> lock(m_deliverLock);
    // Kept as a bare tick count of the steady clock, which RtpProc turns back into a time point.
    m_watchFrom.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_release);
    m_linkLost.store(false, std::memory_order_release);
}

bool RtpStream::Teardown() {
    // The server address is cleared only after the stop, because the final report and BYE are
    // still sent to it.
    const bool stopped = StopGrabbing();
    std::lock_guard<std::mutex> lock(m_serverLock);
    m_serverAddr = sockaddr_in{};
    m_serverPort = 0;
    return stopped;
}

RtpSource RtpStream::statistics() const {
    std::shared_lock<tyx::CSRWLock> lock(m_statsLock);
    return *m_source;
}

// Runs the receiving path: each datagram is parsed, counted in the statistics and put in order by
// the window, which feeds the assembler. Assembler and window live on this thread's stack, so they
// need no lock and each run starts with fresh ones.
void RtpStream::RtpProc() {
    std::vector<std::uint8_t> datagram(kDatagramBytes);
    const int fd = m_rtpSocket;
    int bufferBytes = 0;
    socklen_t length = sizeof bufferBytes;
    if (::getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bufferBytes, &length) == 0) {
        // No datagram is read while a frame callback runs, so the socket's buffer has to take what
        // arrives meanwhile. The system may grant less than is asked.
        bufferBytes *= kReceiveBufferFactor;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
    }
    const std::unique_ptr<CRtpAssembler> assembler = MakeAssembler(m_format, m_width, m_height);
    // Packets reach the assembler in sequence order; a frame the assembler completes goes to the
    // callback. False once the stream is stopping.
    auto assemble = [&](const SRtpPacket& packet) {
        // True here means go on, not that a frame is complete; false would make the window stop
        // releasing.
        if (!assembler->Feed(packet.sequence, packet.timestamp, packet.marker, packet.payload,
                             packet.payloadSize))
            return true;
        std::lock_guard<std::mutex> lock(m_deliverLock);
        // Checked under the lock, so that no frame is delivered once StopGrabbing has set the
        // flag.
        if (m_stopping)
            return false;
        // The frame lies in the assembler's buffer and is overwritten by later packets, so the
        // callback has to copy what it wants to keep.
        m_frameCallback(m_frameContext, const_cast<std::uint8_t*>(assembler->frame()),
                        static_cast<std::uint32_t>(assembler->frameSize()));
        return true;
    };
    CRtpReorderWindow window;
    using Clock = std::chrono::steady_clock;
    // Starting from now gives a stream that never sends a packet the full time-out before it is
    // reported.
    Clock::time_point lastPacket = Clock::now();
    while (!m_stopping) {
        const ssize_t received = ::recv(fd, datagram.data(), datagram.size(), 0);
        // Held packets wait at most the window's bound, checked after every packet has taken its
        // place (so that a missing packet that has come is never given up) and at least at every
        // receive time-out.
        if (received < 0 && window.holding() && !window.Expire(Clock::now(), assemble))
            break;
        SRtpPacket packet;
        if (received < 0 ||
            (received > 0 && !ParseRtpPacket(datagram.data(), static_cast<std::size_t>(received), packet))) {
            // Only RTP counts as a sign of life: a stray datagram does not hold off the report.
            if (m_linkLostCallback && !m_linkLost && Clock::now() - lastPacket >= m_linkTimeout) {
                std::lock_guard<std::mutex> lock(m_deliverLock);
                if (m_stopping)
                    break;
                // RestartLinkWatch may have moved the start on. With a time-out of 5 s, a last
                // packet at 0 s and a restart at 4 s, the outer test passes at 5 s, but only 1 s
                // has gone since the restart; the report waits until 9 s.
                const Clock::time_point watchFrom{
                    Clock::duration(m_watchFrom.load(std::memory_order_acquire))};
                if (Clock::now() - std::max(lastPacket, watchFrom) < m_linkTimeout)
                    continue;
                // Set before the callback so that one silence gives one report; the next RTP
                // packet or a RestartLinkWatch arms it again.
                m_linkLost.store(true, std::memory_order_release);
                m_linkLostCallback(m_linkLostContext);
            }
            continue;
        }
        if (received == 0)
            break;
        lastPacket = Clock::now();
        m_linkLost.store(false, std::memory_order_release);
        {
            // Counted on arrival, before reordering, so the loss figures describe the network and
            // not what the window gave up. The lock is shared with statistics() and the reply
            // thread.
            std::lock_guard<tyx::CSRWLock> lock(m_statsLock);
            m_source->Receive(packet.ssrc, packet.sequence);
        }
        // Push comes before Expire, so a late packet that has just arrived fills its gap before
        // the gap can be given up.
        if (!window.Push(packet, lastPacket, assemble) ||
            (window.holding() && !window.Expire(Clock::now(), assemble)))
            break;
    }
}

// Only listens: each sender report is queued with its arrival time for RtcpResponseProc to answer.
// A datagram longer than the buffer is cut, and the walk ends at the packet that no longer fits.
void RtpStream::RtcpProc() {
    std::uint8_t datagram[kRtcpDatagramBytes];
    const int fd = m_rtcpSocket;
    while (!m_rtcpStopping) {
        const ssize_t received = ::recv(fd, datagram, sizeof datagram, 0);
        if (received < 0)
            continue;
        if (received == 0)
            break;
        ForEachSenderReport(datagram, static_cast<std::size_t>(received), [this](std::uint32_t lsr) {
            m_responseQueue->Push(RtcpResponseQueue::cmdSenderReport, m_clock.elapsed(), lsr);
        });
    }
}

// Sends an opening report, then lives on queued commands until cmdStop. Each datagram starts with
// a receiver report followed by the CNAME, and all carry the one SSRC made here.
void RtpStream::RtcpResponseProc() {
    const std::string cname = RtcpCname();
    const std::uint32_t ssrc = MakeRtcpSsrc(cname);
    const int fd = m_rtcpSocket;
    std::vector<std::uint8_t> reply;
    auto send = [&] {
        sockaddr_in server{};
        {
            std::lock_guard<std::mutex> lock(m_serverLock);
            // Copied so that the lock is not held while sending; a MoveServer thus takes effect
            // with the next report.
            server = m_serverAddr;
        }
        ::sendto(fd, reply.data(), reply.size(), 0, reinterpret_cast<const sockaddr*>(&server),
                 sizeof server);
        reply.clear();
    };
    // The report block covers the packets since the previous report that was sent.
    auto appendReport = [&](std::uint32_t lsr, std::uint32_t dlsr) {
        SRtpReportBlock block;
        {
            std::lock_guard<tyx::CSRWLock> lock(m_statsLock);
            // Taking the block also moves the source's priors on, which is why this needs the
            // exclusive lock and is done just once per report.
            block = TakeReportBlock(*m_source);
        }
        AppendReceiverReport(reply, ssrc, block, lsr, dlsr);
        AppendSdesCname(reply, ssrc, cname);
    };

    AppendEmptyReceiverReport(reply, ssrc);
    AppendSdesCname(reply, ssrc, cname);
    send();

    unsigned unanswered = 0;
    bool haveSenderReport = false;
    std::uint32_t lastLsr = 0;
    double lastReportTime = 0;
    for (;;) {
        const RtcpResponseQueue::Command command = m_responseQueue->Pop();
        if (command.type == RtcpResponseQueue::cmdSenderReport) {
            haveSenderReport = true;
            // Remembered for unanswered reports too, because the final report refers to the latest
            // one.
            lastLsr = command.value;
            lastReportTime = command.time;
            // The 1st to 3rd sender reports are only noted; the 4th is answered and the count
            // starts again, so the next answer goes to the 8th.
            if (++unanswered < kSenderReportsPerReply)
                continue;
            unanswered = 0;
            appendReport(command.value, 0);
            send();
        } else if (command.type == RtcpResponseQueue::cmdStop) {
            // Delay since the last sender report in units of 1/65536 s.
            const std::uint32_t dlsr =
                haveSenderReport ? static_cast<std::uint32_t>((m_clock.elapsed() - lastReportTime) * 65536.0)
                                 : 0;
            // A stop 1.5 s after the last sender report gives a delay of 98304. If none came, both
            // values are 0.
            appendReport(lastLsr, dlsr);
            AppendBye(reply, ssrc);
            send();
            // The loop has no other way out, so StopGrabbing has to push cmdStop before it joins
            // this thread.
            return;
        }
    }
}

} // namespace tyx::cam

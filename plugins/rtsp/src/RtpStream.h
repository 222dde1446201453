#pragma once
// The RTP receiver of one stream: a local UDP port pair, and while grabbing three threads — the
// RTP receiver (reassembles frames and calls the frame callback on its own thread), the RTCP
// receiver (takes the sender's reports) and the RTCP sender (receiver reports, SDES CNAME and a
// final BYE to the server's RTCP port). The owner's thread calls every member; frames must be
// consumed or copied inside the callback, whose buffer is reused.
#include "RtcpResponseQueue.h"
#include "RtpSource.h"
#include "tyx/Stopwatch.h"
#include "tyx/Sync.h"
#include "tyx/Thread.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <netinet/in.h>

namespace tyx::cam {

class RtpStream {
public:
    using FrameCallback = void (*)(void* context, void* data, std::uint32_t bytes);
    enum EFormat : std::uint32_t { formatNone = 0, formatFcam = 1, formatMjls = 2, formatMjpg = 3 };

    RtpStream();
    // Stops grabbing and closes the sockets.
    ~RtpStream();
    RtpStream(const RtpStream&) = delete;
    RtpStream& operator=(const RtpStream&) = delete;

    // Opens the two local sockets on ports the system chooses (not necessarily adjacent).
    // Refused while grabbing; sockets of an earlier call are closed first.
    bool SetupClient();
    // host is dotted IPv4 or a host name; its first IPv4 address receives the RTCP packets.
    // Refused while grabbing.
    bool SetupServer(const char* host, std::uint16_t serverRtcpPort);
    // format "FCAM", "MJLS" or "MJPG"; false when grabbing already, for another format, or
    // without the client sockets.
    bool StartGrabbing(const char* format, FrameCallback callback, void* context);
    // Joins the three threads (the BYE goes out before the RTCP socket closes), closes both
    // sockets and zeroes the statistics. No frame is delivered once it has begun.
    bool StopGrabbing();
    // StopGrabbing, then forgets the server.
    bool Teardown();

    bool grabbing() const { return m_frameCallback != nullptr; }
    bool isSetup() const { return m_serverPort != 0; }
    std::uint16_t clientRtpPort() const { return m_rtpPort; }
    std::uint16_t clientRtcpPort() const { return m_rtcpPort; }
    // A copy of the reception statistics.
    RtpSource statistics() const;

private:
    void RtpProc();
    void RtcpProc();
    void RtcpResponseProc();
    void CloseSockets();

    std::uint16_t m_rtpPort = 0;
    std::uint16_t m_rtcpPort = 0;
    std::uint16_t m_serverPort = 0;
    std::atomic<int> m_rtpSocket{-1};
    std::atomic<int> m_rtcpSocket{-1};
    tyx::CThread m_rtpThread;
    tyx::CThread m_rtcpThread;
    tyx::CThread m_responseThread;
    FrameCallback m_frameCallback = nullptr;
    void* m_frameContext = nullptr;
    sockaddr_in m_serverAddr{};
    std::unique_ptr<RtpSource> m_source;
    // Guards m_source between the RTP receiver (writer), the RTCP sender and statistics().
    mutable tyx::CSRWLock m_statsLock;
    tyx::CStopwatch m_clock;
    EFormat m_format = formatNone;
    std::unique_ptr<RtcpResponseQueue> m_responseQueue;
    // Set by StopGrabbing under m_deliverLock: the RTP receiver delivers a frame only while it is
    // clear and holds the lock while it does, so no frame goes out once the stop has begun.
    std::mutex m_deliverLock;
    std::atomic<bool> m_stopping{false};
    // Set once the final report is out: the RTCP receiver keeps taking sender reports until then.
    std::atomic<bool> m_rtcpStopping{false};
};

} // namespace tyx::cam

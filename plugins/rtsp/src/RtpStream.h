#pragma once
// The RTP receiver of one stream: a local UDP port pair, and while grabbing three threads — the
// RTP receiver (reassembles frames and calls the frame callback on its own thread), the RTCP
// receiver (takes the sender's reports) and the RTCP sender (receiver reports, SDES CNAME and a
// final BYE to the server's RTCP port). The owner's thread calls every member; frames must be
// consumed or copied inside the callback, whose buffer is reused.
//
// A server that vanishes mid-stream (killed, unplugged) sends nothing more and says nothing: the
// receiver notices the silence and reports it once through the link-lost callback, the way a
// device learns that its camera has gone.
#include "RtcpResponseQueue.h"
#include "RtpSource.h"
#include "tyx/Stopwatch.h"
#include "tyx/Sync.h"
#include "tyx/Thread.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <netinet/in.h>

namespace tyx::cam {

class RtpStream {
public:
    using FrameCallback = void (*)(void* context, void* data, std::uint32_t bytes);
    using LinkLostCallback = void (*)(void* context);
    // How long a stream may stay silent before it counts as lost, unless the owner sets another.
    static constexpr std::chrono::milliseconds kDefaultLinkTimeout{5000};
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
    // The server of a new session for a stream that goes on (a mended link): like SetupServer,
    // but also while grabbing; the RTCP sender's later reports and its BYE go to the new address.
    bool MoveServer(const char* host, std::uint16_t serverRtcpPort);
    // format "FCAM", "MJLS" or "MJPG"; false when grabbing already, for another format, or
    // without the client sockets.
    bool StartGrabbing(const char* format, FrameCallback callback, void* context);
    // Joins the three threads (the BYE goes out before the RTCP socket closes), closes both
    // sockets and zeroes the statistics. No frame is delivered once it has begun.
    bool StopGrabbing();
    // StopGrabbing, then forgets the server.
    bool Teardown();

    // The size that the stream's description gives, for MJPG frames whose header carries 0 for
    // a side (every side above 2040 pixels); 0 keeps the header's. Refused while grabbing and for
    // sizes outside 0 to 65535.
    bool SetFrameSize(int width, int height);
    // Watches for a server that has gone: once no RTP packet has arrived for timeout while
    // grabbing (counted from StartGrabbing or from the last packet), callback is called once with
    // context on the RTP receiver's thread, and linkLost() answers true until a packet arrives
    // again (which re-arms the watch) or grabbing stops. It is never called once StopGrabbing has
    // begun, and must not stop the stream itself: it hands the stop to another thread. A null
    // callback ends the watch. Refused while grabbing. A stream that the owner paused at the
    // server (PAUSE while grabbing) falls silent as well: the owner, who knows it paused, decides.
    bool SetLinkLostCallback(LinkLostCallback callback, void* context,
                             std::chrono::milliseconds timeout = kDefaultLinkTimeout);
    bool linkLost() const { return m_linkLost.load(std::memory_order_acquire); }
    // The owner plays a stream again that it paused at the server: the silence counts from now,
    // and linkLost() answers false until the link time-out passes without a packet (the callback
    // is then called again). Any time, grabbing or not.
    void RestartLinkWatch();

    bool grabbing() const { return m_frameCallback != nullptr; }
    bool isSetup() const;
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
    // Set between grabs; the RTP receiver reads them without a lock.
    LinkLostCallback m_linkLostCallback = nullptr;
    void* m_linkLostContext = nullptr;
    std::chrono::milliseconds m_linkTimeout = kDefaultLinkTimeout;
    std::atomic<bool> m_linkLost{false};
    // When RestartLinkWatch last ran (steady clock ticks): the silence counts from the later of it
    // and the last packet.
    std::atomic<std::chrono::steady_clock::rep> m_watchFrom{0};
    int m_width = 0;
    int m_height = 0;
    // Guards m_serverAddr and m_serverPort between the owner (MoveServer) and the RTCP sender.
    mutable std::mutex m_serverLock;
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

#pragma once
// An RTSP 1.0 client over one TCP connection: requests go out one at a time and each waits for
// its whole reply at most the session's time-out (5 s unless set). Nothing is logged; every
// failure is a false result (or an invalid description) for the caller to report, and lastError()
// says what went wrong. A reply that comes after its request gave up (a late one) is read and
// passed over by the next request, which waits for its own. One thread at a time uses a session;
// Abort, playing() and isSetup() may also be used from any other.
#include "RtspCommand.h"
#include "Sdp.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace tyx::cam {

class RtspSession {
public:
    RtspSession();
    // Tears the session down and closes the connection, as Disconnect does.
    ~RtspSession();
    RtspSession(const RtspSession&) = delete;
    RtspSession& operator=(const RtspSession&) = delete;

    // Connects to host (dotted IPv4 or a host name) and exchanges OPTIONS, both within one
    // time-out; false when a connection is open already, the host does not take the connection
    // in time or the server does not answer OPTIONS. Keeps the set-up and playing state of an
    // earlier connection (which Disconnect and Teardown always end).
    bool Connect(const char* host, std::uint16_t port);
    // TEARDOWN when set up, then closes the connection; together they wait at most one time-out.
    void Disconnect();
    bool connected() const { return m_socket >= 0; }

    // The description of path; invalid on any failure.
    SdpDesc Describe(const char* path);

    // Announces the client's RTP and RTCP ports for streamPath; PLAY, PAUSE and TEARDOWN then go
    // to controlPath. Refused without a connection or when set up already.
    bool Setup(const char* streamPath, const char* controlPath, std::uint16_t clientRtp,
               std::uint16_t clientRtcp);
    bool Setup(const char* path, std::uint16_t clientRtp, std::uint16_t clientRtcp) {
        return Setup(path, path, clientRtp, clientRtcp);
    }
    bool Play();
    bool Pause();
    // Pauses first when playing, then TEARDOWN; both share one time-out. The session ends here
    // whatever the server answers (a server that has gone or refuses keeps nothing of ours that
    // a new SETUP would need), so false only says that the server did not confirm it.
    bool Teardown();

    // The longest a request waits for its whole reply; a Teardown's PAUSE and TEARDOWN share it.
    std::chrono::milliseconds timeout() const { return m_timeout; }
    void SetTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    // What the last failed operation met ("DESCRIBE /mjpg: no complete reply within 5000 ms");
    // empty after a success.
    const std::string& lastError() const { return m_lastError; }

    // From any thread: the connect or request in flight fails at once, and so does every later
    // one until ClearAbort (the state stays as the failures leave it). Another thread ends a
    // session user's wait on the network with it.
    void Abort();
    void ClearAbort();

    bool isSetup() const { return m_setupFlag.load(std::memory_order_acquire); }
    bool playing() const { return m_playingFlag.load(std::memory_order_acquire); }
    std::uint16_t clientRtpPort() const { return m_clientRtp; }
    std::uint16_t clientRtcpPort() const { return m_clientRtcp; }
    std::uint16_t serverRtpPort() const { return m_serverRtp; }
    std::uint16_t serverRtcpPort() const { return m_serverRtcp; }
    // The "Server" header of the OPTIONS reply.
    const std::string& server() const { return m_serverName; }
    const std::string& sessionId() const { return m_sessionId; }
    // The CSeq of the next request.
    std::uint32_t nextSequence() const { return m_cseq; }

private:
    // Sends request (method and path name it in lastError) and reads the reply within the time
    // left until deadline, passing over replies to earlier requests: the status when the reply's
    // CSeq is cseq, else a negative value, with lastError set for anything but 200.
    int Exchange(const char* method, const std::string& path, const std::string& request, std::uint32_t cseq,
                 RtspHeaders& headers, std::string& body, std::chrono::steady_clock::time_point deadline);
    // PLAY, PAUSE and TEARDOWN: method on the control path with the session id, by deadline.
    int SessionRequest(const char* method, RtspHeaders& headers,
                       std::chrono::steady_clock::time_point deadline);
    // false with lastError set to "<method>: <why>".
    bool Fail(const char* method, const char* why);
    std::chrono::steady_clock::time_point Deadline() const {
        return std::chrono::steady_clock::now() + m_timeout;
    }
    std::string Url(const std::string& path) const;

    std::string m_host;
    std::string m_streamPath;
    std::string m_controlPath;
    std::string m_sessionId;
    std::uint32_t m_cseq = 1;
    std::uint16_t m_port = 554;
    std::uint16_t m_clientRtp = 0;
    std::uint16_t m_clientRtcp = 0;
    std::uint16_t m_serverRtp = 0;
    std::uint16_t m_serverRtcp = 0;
    std::string m_serverName;
    std::string m_lastError;
    std::chrono::milliseconds m_timeout = kRtspDefaultTimeout;
    int m_socket = -1;
    // Readable while aborted (an eventfd); -1 when none could be made.
    int m_abort = -1;
    std::atomic<bool> m_playingFlag{false};
    std::atomic<bool> m_setupFlag{false};
};

} // namespace tyx::cam

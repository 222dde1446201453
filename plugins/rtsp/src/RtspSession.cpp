// Request texts are fixed; each request but OPTIONS takes the next CSeq, whether its exchange
// succeeds or not, so that a late reply to a failed request can never pass the next sequence check.
#include "RtspSession.h"

#include "HostAddress.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tyx::cam {

namespace {

using Clock = std::chrono::steady_clock;

// A port number of a Transport parameter; 0 when the text holds none that fits 16 bits.
std::uint16_t PortNumber(std::string_view text) {
    const int port = LeadingNumber(text);
    return port <= 65535 ? static_cast<std::uint16_t>(port) : 0;
}

// The session id is the Session value up to its parameters (";timeout=..." and the like).
std::string SessionIdOf(const std::string& value) {
    return value.substr(0, value.find(';'));
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A Content-Type names SDP: media types ignore letter case, and parameters after ';'
// ("; charset=utf-8") do not change the type.
bool IsSdpType(std::string_view value) {
    static constexpr std::string_view kSdp = "application/sdp";
    value = value.substr(0, value.find(';'));
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    return value.size() == kSdp.size() && std::equal(value.begin(), value.end(), kSdp.begin(),
                                                     [](char a, char b) { return LowerAscii(a) == b; });
}

// Connects fd to address by deadline: a host that drops the connection request (gone, or
// behind a filter) fails at the deadline instead of after the system's minutes of retries, and at
// once when abort can be read.
bool ConnectBy(int fd, const sockaddr_in& address, Clock::time_point deadline, int abort) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0)
        return false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS)
            return false;
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd p[2] = {{fd, POLLOUT, 0}, {abort, POLLIN, 0}};
            const int ready = ::poll(p, abort >= 0 ? 2 : 1, static_cast<int>(left));
            if (ready > 0 && abort >= 0 && p[1].revents != 0)
                return false;
            if (ready > 0)
                break;
            if (ready < 0 && errno != EINTR)
                return false;
        }
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return false;
    }
    return ::fcntl(fd, F_SETFL, flags) == 0;
}

} // namespace

RtspSession::RtspSession() : m_abort(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

RtspSession::~RtspSession() {
    Disconnect();
    if (m_abort >= 0)
        ::close(m_abort);
}

void RtspSession::Abort() {
    if (m_abort < 0)
        return;
    // A write that fails finds the counter full: readable already.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_abort, &one, sizeof one);
}

void RtspSession::ClearAbort() {
    if (m_abort < 0)
        return;
    // Reading zeroes the counter; a read that fails found it zero.
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(m_abort, &count, sizeof count);
}

std::string RtspSession::Url(const std::string& path) const {
    std::string url = "rtsp://";
    url += m_host;
    url += ':';
    url += std::to_string(m_port);
    url += path;
    return url;
}

bool RtspSession::Fail(const char* method, const char* why) {
    m_lastError = method;
    m_lastError += ": ";
    m_lastError += why;
    return false;
}

int RtspSession::Exchange(const char* method, const std::string& path, const std::string& request,
                          std::uint32_t cseq, RtspHeaders& headers, std::string& body,
                          Clock::time_point deadline) {
    const auto left = [deadline] {
        return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()),
                        std::chrono::milliseconds(0));
    };
    int status = RtspCommand(m_socket, request, headers, body, left(), m_abort);
    // The late reply of a request that gave up comes first: it is passed over, and so is every
    // other one before this request's own.
    while (status >= 0 && RtspEarlierSequence(headers, cseq))
        status = RtspReadReply(m_socket, headers, body, left(), m_abort);
    std::string error = method;
    error += ' ';
    error += path;
    error += ": ";
    if (status == kRtspTimedOut) {
        error += "no complete reply within ";
        error += std::to_string(m_timeout.count());
        error += " ms";
    } else if (status == kRtspAborted) {
        error += "abandoned";
    } else if (status < 0) {
        error += "no valid reply";
    } else if (!RtspCheckSequence(headers, cseq)) {
        error += "the reply answers another request";
        status = -1;
    } else if (status != 200) {
        error += "status ";
        error += std::to_string(status);
    } else {
        m_lastError.clear();
        return status;
    }
    m_lastError = std::move(error);
    return status;
}

bool RtspSession::Connect(const char* host, std::uint16_t port) {
    if (m_socket >= 0 || !host)
        return Fail("OPTIONS", m_socket >= 0 ? "already connected" : "no host");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (!ResolveIPv4(host, address.sin_addr))
        return Fail("OPTIONS", "the host has no IPv4 address");
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Fail("OPTIONS", "no socket");
    // The connection and OPTIONS share one time-out.
    const Clock::time_point deadline = Deadline();
    if (!ConnectBy(fd, address, deadline, m_abort)) {
        ::close(fd);
        return Fail("OPTIONS", "the server does not accept the connection");
    }

    m_cseq = 1;
    m_socket = fd;
    RtspHeaders headers;
    std::string body;
    if (Exchange("OPTIONS", "*", "OPTIONS * RTSP/1.0\r\nCSeq: 0\r\n\r\n", 0, headers, body, deadline) !=
        200) {
        ::close(fd);
        m_socket = -1;
        return false;
    }
    const auto server = headers.find("Server");
    m_serverName = server == headers.end() ? std::string() : server->second;
    m_host = host;
    m_port = port;
    return true;
}

void RtspSession::Disconnect() {
    Teardown();
    if (m_socket >= 0) {
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        m_socket = -1;
    }
}

SdpDesc RtspSession::Describe(const char* path) {
    if (m_socket < 0 || !path) {
        Fail("DESCRIBE", m_socket < 0 ? "not connected" : "no path");
        return {};
    }
    const std::uint32_t cseq = m_cseq++;
    std::string request = "DESCRIBE ";
    request += Url(path);
    request += " RTSP/1.0\r\nAccept: application/sdp\r\nCSeq: ";
    request += std::to_string(cseq);
    request += "\r\n\r\n";
    RtspHeaders headers;
    std::string body;
    if (Exchange("DESCRIBE", path, request, cseq, headers, body, Deadline()) != 200)
        return {};
    const auto type = headers.find("Content-Type");
    if (type == headers.end() || !IsSdpType(type->second)) {
        Fail("DESCRIBE", "the reply is not SDP");
        return {};
    }
    SdpDesc desc = ParseSdp(body);
    if (!desc.valid())
        Fail("DESCRIBE", "the description cannot be read");
    return desc;
}

bool RtspSession::Setup(const char* streamPath, const char* controlPath, std::uint16_t clientRtp,
                        std::uint16_t clientRtcp) {
    if (m_socket < 0 || m_setupFlag || !streamPath || !controlPath)
        return Fail("SETUP", m_socket < 0 ? "not connected" : m_setupFlag ? "already set up" : "no path");
    const std::uint32_t cseq = m_cseq++;
    std::string request = "SETUP ";
    request += Url(streamPath);
    request += " RTSP/1.0\r\nCSeq: ";
    request += std::to_string(cseq);
    request += "\r\nTransport: RTP/AVP;unicast;client_port=";
    request += std::to_string(clientRtp);
    request += '-';
    request += std::to_string(clientRtcp);
    request += "\r\n\r\n";
    RtspHeaders headers;
    std::string body;
    if (Exchange("SETUP", streamPath, request, cseq, headers, body, Deadline()) != 200)
        return false;
    const auto session = headers.find("Session");
    const auto transport = headers.find("Transport");
    if (session == headers.end() || transport == headers.end())
        return Fail("SETUP", "the reply lacks Session or Transport");
    m_sessionId = SessionIdOf(session->second);

    static constexpr std::string_view kServerPort = "server_port=";
    for (const std::string& piece : split(transport->second, ";")) {
        if (piece.compare(0, kServerPort.size(), kServerPort) != 0)
            continue;
        m_serverRtp = PortNumber(std::string_view(piece).substr(kServerPort.size()));
        const std::size_t dash = piece.find('-', kServerPort.size());
        // Without a second number the RTCP port is the next one up; 65535 has none, and 0 fails.
        m_serverRtcp = dash == std::string::npos ? static_cast<std::uint16_t>(m_serverRtp + 1)
                                                 : PortNumber(std::string_view(piece).substr(dash + 1));
    }
    if (m_serverRtp == 0 || m_serverRtcp == 0)
        return Fail("SETUP", "the reply names no server ports");
    m_streamPath = streamPath;
    m_controlPath = controlPath;
    m_clientRtp = clientRtp;
    m_clientRtcp = clientRtcp;
    m_setupFlag = true;
    return true;
}

int RtspSession::SessionRequest(const char* method, RtspHeaders& headers, Clock::time_point deadline) {
    const std::uint32_t cseq = m_cseq++;
    std::string request = method;
    request += ' ';
    request += Url(m_controlPath);
    request += " RTSP/1.0\r\nCSeq: ";
    request += std::to_string(cseq);
    request += "\r\nSession: ";
    request += m_sessionId;
    request += "\r\n\r\n";
    std::string body;
    return Exchange(method, m_controlPath, request, cseq, headers, body, deadline);
}

bool RtspSession::Play() {
    if (!m_setupFlag || m_playingFlag)
        return Fail("PLAY", m_setupFlag ? "already playing" : "no session set up");
    RtspHeaders headers;
    if (SessionRequest("PLAY", headers, Deadline()) != 200)
        return false;
    // The server may repeat the id with parameters (";timeout=60"): the id is what comes before.
    const auto session = headers.find("Session");
    if (session == headers.end() || SessionIdOf(session->second) != m_sessionId)
        return Fail("PLAY", "the reply names another session");
    m_playingFlag = true;
    return true;
}

bool RtspSession::Pause() {
    if (!m_playingFlag)
        return Fail("PAUSE", "not playing");
    RtspHeaders headers;
    if (SessionRequest("PAUSE", headers, Deadline()) != 200)
        return false;
    m_playingFlag = false;
    return true;
}

bool RtspSession::Teardown() {
    if (!m_setupFlag)
        return false;
    const Clock::time_point deadline = Deadline();
    RtspHeaders headers;
    bool confirmed = true;
    std::string pauseError;
    if (m_playingFlag && SessionRequest("PAUSE", headers, deadline) != 200) {
        confirmed = false;
        pauseError = m_lastError;
    }
    // Sent even after a PAUSE that failed: with no time left it goes out and is not waited for.
    // The PAUSE's failure, which came first, is the one reported.
    if (SessionRequest("TEARDOWN", headers, deadline) != 200)
        confirmed = false;
    if (!pauseError.empty())
        m_lastError = std::move(pauseError);
    m_playingFlag = false;
    m_setupFlag = false;
    return confirmed;
}

} // namespace tyx::cam

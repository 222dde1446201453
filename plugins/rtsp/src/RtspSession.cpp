// Request texts are fixed; each request but OPTIONS takes the next CSeq, whether its exchange
// succeeds or not, so that a late reply to a failed request can never pass the next sequence check.
#include "RtspSession.h"

#include "HostAddress.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace tyx::cam {

namespace {

constexpr int kReceiveTimeoutSeconds = 5;

// A port number of a Transport parameter; 0 when the text holds none that fits 16 bits.
std::uint16_t PortNumber(std::string_view text) {
    const int port = LeadingNumber(text);
    return port <= 65535 ? static_cast<std::uint16_t>(port) : 0;
}

// The session id is the Session value up to its parameters (";timeout=..." and the like).
std::string SessionIdOf(const std::string& value) {
    return value.substr(0, value.find(';'));
}

} // namespace

RtspSession::~RtspSession() {
    Disconnect();
}

std::string RtspSession::Url(const std::string& path) const {
    return "rtsp://" + m_host + ":" + std::to_string(m_port) + path;
}

bool RtspSession::Connect(const char* host, std::uint16_t port) {
    if (m_socket >= 0 || !host)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (!ResolveIPv4(host, address.sin_addr))
        return false;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    timeval timeout{};
    timeout.tv_sec = kReceiveTimeoutSeconds;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);

    m_cseq = 1;
    RtspHeaders headers;
    std::string body;
    const int status = RtspCommand(fd, "OPTIONS * RTSP/1.0\r\nCSeq: 0\r\n\r\n", headers, body);
    if (status != 200 || !RtspCheckSequence(headers, 0)) {
        ::close(fd);
        return false;
    }
    const auto server = headers.find("Server");
    m_serverName = server == headers.end() ? std::string() : server->second;
    m_host = host;
    m_port = port;
    m_socket = fd;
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
    if (m_socket < 0 || !path)
        return {};
    const std::uint32_t cseq = m_cseq++;
    const std::string request = "DESCRIBE " + Url(path) +
                                " RTSP/1.0\r\nAccept: application/sdp\r\nCSeq: " + std::to_string(cseq) +
                                "\r\n\r\n";
    RtspHeaders headers;
    std::string body;
    if (RtspCommand(m_socket, request, headers, body) != 200 || !RtspCheckSequence(headers, cseq))
        return {};
    const auto type = headers.find("Content-Type");
    if (type == headers.end() || type->second != "application/sdp")
        return {};
    return ParseSdp(body);
}

bool RtspSession::Setup(const char* streamPath, const char* controlPath, std::uint16_t clientRtp,
                        std::uint16_t clientRtcp) {
    if (m_socket < 0 || m_setupFlag || !streamPath || !controlPath)
        return false;
    const std::uint32_t cseq = m_cseq++;
    const std::string request = "SETUP " + Url(streamPath) + " RTSP/1.0\r\nCSeq: " + std::to_string(cseq) +
                                "\r\nTransport: RTP/AVP;unicast;client_port=" + std::to_string(clientRtp) +
                                "-" + std::to_string(clientRtcp) + "\r\n\r\n";
    RtspHeaders headers;
    std::string body;
    if (RtspCommand(m_socket, request, headers, body) != 200 || !RtspCheckSequence(headers, cseq))
        return false;
    const auto session = headers.find("Session");
    const auto transport = headers.find("Transport");
    if (session == headers.end() || transport == headers.end())
        return false;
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
        return false;
    m_streamPath = streamPath;
    m_controlPath = controlPath;
    m_clientRtp = clientRtp;
    m_clientRtcp = clientRtcp;
    m_setupFlag = true;
    return true;
}

int RtspSession::SessionRequest(const char* method, RtspHeaders& headers) {
    const std::uint32_t cseq = m_cseq++;
    const std::string request = std::string(method) + " " + Url(m_controlPath) +
                                " RTSP/1.0\r\nCSeq: " + std::to_string(cseq) + "\r\nSession: " + m_sessionId +
                                "\r\n\r\n";
    std::string body;
    const int status = RtspCommand(m_socket, request, headers, body);
    return RtspCheckSequence(headers, cseq) ? status : -1;
}

bool RtspSession::Play() {
    if (!m_setupFlag || m_playingFlag)
        return false;
    RtspHeaders headers;
    if (SessionRequest("PLAY", headers) != 200)
        return false;
    // The server may repeat the id with parameters (";timeout=60"): the id is what comes before.
    const auto session = headers.find("Session");
    if (session == headers.end() || SessionIdOf(session->second) != m_sessionId)
        return false;
    m_playingFlag = true;
    return true;
}

bool RtspSession::Pause() {
    if (!m_playingFlag)
        return false;
    RtspHeaders headers;
    if (SessionRequest("PAUSE", headers) != 200)
        return false;
    m_playingFlag = false;
    return true;
}

bool RtspSession::Teardown() {
    if (m_playingFlag && !Pause())
        return false;
    if (!m_setupFlag)
        return false;
    RtspHeaders headers;
    if (SessionRequest("TEARDOWN", headers) != 200)
        return false;
    m_setupFlag = false;
    return true;
}

} // namespace tyx::cam

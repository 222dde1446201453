#include "dns/internal/ServiceBrowser.h"

#include "dns/internal/DnsMessage.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace dns {

namespace {

// Large enough for any UDP datagram, so that no answer is read in part.
constexpr std::size_t kReceiveBufferSize = 65536;
constexpr int kMulticastTtl = 255;

class CSocket {
public:
    CSocket() : m_fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
    ~CSocket() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    CSocket(const CSocket&) = delete;
    CSocket& operator=(const CSocket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

int ClampTimeout(int timeoutMs) {
    if (timeoutMs < 0) {
        return kDefaultTimeoutMs;
    }
    return timeoutMs > kMaxTimeoutMs ? kMaxTimeoutMs : timeoutMs;
}

void BrowseFrom(std::uint32_t localAddress, const SBrowseRequest& request) {
    if (request.callback == nullptr || request.query.empty()) {
        return;
    }
    CSocket sock;
    if (sock.fd() < 0) {
        return;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = localAddress;
    local.sin_port = 0;
    if (bind(sock.fd(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        return;
    }
    // The question leaves through this adapter; responders answer a querier that does not use
    // port 5353 directly at its address and port, so no group membership is needed.
    in_addr interfaceAddress{};
    interfaceAddress.s_addr = localAddress;
    setsockopt(sock.fd(), IPPROTO_IP, IP_MULTICAST_IF, &interfaceAddress, sizeof interfaceAddress);
    const int ttl = kMulticastTtl;
    setsockopt(sock.fd(), IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);

    const ssize_t sent =
        sendto(sock.fd(), request.query.data(), request.query.size(), 0,
               reinterpret_cast<const sockaddr*>(&request.destination), sizeof request.destination);
    if (sent != static_cast<ssize_t>(request.query.size())) {
        return;
    }

    // The time-out bounds the whole listen, however many datagrams arrive in it.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(request.timeoutMs);
    std::vector<std::uint8_t> buffer(kReceiveBufferSize);
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            break;
        }
        pollfd waiter{sock.fd(), POLLIN, 0};
        const int ready = poll(&waiter, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            break;
        }
        const ssize_t received = recv(sock.fd(), buffer.data(), buffer.size(), MSG_DONTWAIT | MSG_TRUNC);
        if (received < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNREFUSED) {
                continue;
            }
            break;
        }
        if (static_cast<std::size_t>(received) > buffer.size()) {
            continue; // cut by the buffer: not a whole message
        }
        SServiceAnswer answer;
        if (FindServiceAnswer(buffer.data(), static_cast<std::size_t>(received), answer)) {
            request.callback(answer.ip, answer.name.c_str(), request.context);
        }
    }
}

} // namespace dns

// The receive socket and thread of the stream receiver and the message channel.
#include "tyx/gev/internal/GevChannel.h"

#include "tyx/gev/Gvcp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace tyx::gev {

namespace {

// Short enough for a stop to be seen at once, long enough not to spin.
constexpr int kReceiveTimeoutMs = 10;

sockaddr_in Address(std::uint32_t ip, std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(ip);
    address.sin_port = htons(port);
    return address;
}

} // namespace

bool CGevChannel::OpenBound() {
    if (m_socket >= 0 || m_thread.joinable()) {
        return false;
    }
    gevStartup();
    m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in any = Address(INADDR_ANY, 0);
    socklen_t length = sizeof any;
    if (m_socket < 0 || bind(m_socket, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0 ||
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&any), &length) != 0 ||
        setsocktimeout(m_socket, kReceiveTimeoutMs) != 0) {
        if (m_socket >= 0) {
            shutdown(m_socket, SHUT_RDWR);
            close(m_socket);
        }
        m_socket = -1;
        gevCleanup();
        return false;
    }
    m_localPort = ntohs(any.sin_port);
    m_stop = false;
    return true;
}

bool CGevChannel::Open(std::size_t capacity, int bufferFactor, Handler handler) {
    if (!OpenBound()) {
        return false;
    }
    int size = 0;
    socklen_t length = sizeof size;
    if (bufferFactor > 1 && getsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &size, &length) == 0 && size > 0) {
        // The kernel reports twice the size it was given; halve it back before enlarging.
        size = size / 2 * bufferFactor;
        setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
    m_thread = std::thread([this, capacity, handler = std::move(handler)] { Run(capacity, handler); });
    return true;
}

bool CGevChannel::OpenLoop(int bufferBytes, Loop loop) {
    return OpenSocket(bufferBytes) && Start(std::move(loop));
}

bool CGevChannel::Start(Loop loop) {
    if (m_socket < 0 || m_thread.joinable()) {
        return false;
    }
    m_thread = std::thread([this, loop = std::move(loop)] { loop(*this); });
    return true;
}

bool CGevChannel::OpenSocket(int bufferBytes) {
    if (!OpenBound()) {
        return false;
    }
    // The forced form passes the system's limit (net.core.rmem_max) where the process may; the
    // plain form is capped at that limit. The kernel doubles what it is given for its own books.
    const int asked = bufferBytes / 2;
    if (receiveBufferBytes() < bufferBytes &&
        setsockopt(m_socket, SOL_SOCKET, SO_RCVBUFFORCE, &asked, sizeof asked) != 0) {
        setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &asked, sizeof asked);
    }
    return true;
}

int CGevChannel::receiveBufferBytes() const {
    int size = 0;
    socklen_t length = sizeof size;
    return m_socket >= 0 && getsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &size, &length) == 0 ? size : 0;
}

bool CGevChannel::Accepts(const sockaddr_in& from, int messageFlags) const {
    // A cut datagram would be taken for a shorter one; camera traffic comes from its address.
    const std::uint32_t camera = m_cameraIp.load(std::memory_order_relaxed);
    return (messageFlags & MSG_TRUNC) == 0 && camera != 0 && from.sin_family == AF_INET &&
           ntohl(from.sin_addr.s_addr) == camera;
}

bool CGevChannel::Close() {
    if (m_socket < 0) {
        return false;
    }
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
    shutdown(m_socket, SHUT_RDWR);
    close(m_socket);
    m_socket = -1;
    m_localPort = 0;
    gevCleanup();
    return true;
}

bool CGevChannel::SendDummyPacket(std::uint32_t ip, std::uint16_t port) const {
    const std::uint8_t zeros[8] = {};
    return SendTo(zeros, sizeof zeros, Address(ip, port));
}

bool CGevChannel::SendTo(const void* data, std::size_t size, const sockaddr_in& to) const {
    if (m_socket < 0) {
        return false;
    }
    return sendto(m_socket, data, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
           static_cast<ssize_t>(size);
}

void CGevChannel::Run(std::size_t capacity, const Handler& handler) {
    std::vector<std::uint8_t> buffer(capacity);
    while (!m_stop.load(std::memory_order_relaxed)) {
        sockaddr_in from{};
        iovec part{buffer.data(), buffer.size()};
        msghdr message{};
        message.msg_name = &from;
        message.msg_namelen = sizeof from;
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        const ssize_t received = recvmsg(m_socket, &message, 0);
        if (received < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                continue;
            }
            break;
        }
        if (!Accepts(from, message.msg_flags)) {
            continue;
        }
        handler(buffer.data(), static_cast<std::size_t>(received), from);
    }
}

} // namespace tyx::gev

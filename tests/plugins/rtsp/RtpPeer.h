#pragma once
// The server side of an RTP stream on loopback, for the receiver's tests: one UDP socket sends
// RTP datagrams to the receiver's RTP port and sender reports to its RTCP port, and receives the
// receiver's RTCP packets. Every receive waits at most the given time.
#include "RtpPayloads.h"

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rtptest {

inline sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A UDP socket on a free port of loopback, whose number goes to port.
inline int OpenLoopbackSocket(std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

class CRtpPeer {
public:
    CRtpPeer() { m_socket = OpenLoopbackSocket(m_port); }
    ~CRtpPeer() { ::close(m_socket); }
    CRtpPeer(const CRtpPeer&) = delete;
    CRtpPeer& operator=(const CRtpPeer&) = delete;

    std::uint16_t port() const { return m_port; }

    void SendTo(std::uint16_t port, const Bytes& datagram) const {
        const sockaddr_in to = Loopback(port);
        ::sendto(m_socket, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                 sizeof to);
    }

    // A sender report whose NTP timestamp's middle 32 bits are middle.
    static Bytes SenderReport(std::uint32_t middle) {
        Bytes d = {0x80, 200, 0, 6};
        Put32(d, 0x11223344);
        Put16(d, 0xE000);
        Put32(d, middle);
        Put16(d, 0);
        Put32(d, 0); // RTP timestamp
        Put32(d, 0); // packets
        Put32(d, 0); // octets
        return d;
    }

    // The next datagram that arrives within wait; empty when none does.
    Bytes Receive(std::chrono::milliseconds wait) const {
        pollfd p{m_socket, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0)
            return {};
        Bytes d(2048);
        const ssize_t n = ::recv(m_socket, d.data(), d.size(), 0);
        d.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return d;
    }

private:
    int m_socket = -1;
    std::uint16_t m_port = 0;
};

// The frames a stream delivers, copied in the callback (its buffer is reused).
struct SFrameSink {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<Bytes> frames;

    static void Take(void* context, void* data, std::uint32_t bytes) {
        auto* self = static_cast<SFrameSink*>(context);
        const auto* p = static_cast<const std::uint8_t*>(data);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->frames.emplace_back(p, p + bytes);
        self->arrived.notify_all();
    }
    // True when count frames came within wait.
    bool WaitFor(std::size_t count, std::chrono::milliseconds wait = std::chrono::milliseconds(5000)) {
        std::unique_lock<std::mutex> lock(mutex);
        return arrived.wait_for(lock, wait, [&] { return frames.size() >= count; });
    }
};

// The link-lost reports of a stream: how many, and when the last came.
struct SLossSink {
    std::mutex mutex;
    std::condition_variable raised;
    int count = 0;
    std::chrono::steady_clock::time_point when;

    static void Lost(void* context) {
        auto* self = static_cast<SLossSink*>(context);
        std::lock_guard<std::mutex> lock(self->mutex);
        ++self->count;
        self->when = std::chrono::steady_clock::now();
        self->raised.notify_all();
    }
    // True when wanted reports came within wait.
    bool WaitFor(int wanted, std::chrono::milliseconds wait) {
        std::unique_lock<std::mutex> lock(mutex);
        return raised.wait_for(lock, wait, [&] { return count >= wanted; });
    }
    int reports() {
        std::lock_guard<std::mutex> lock(mutex);
        return count;
    }
};

} // namespace rtptest

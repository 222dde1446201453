#pragma once
// A UDP relay between an RTP sender and the receiver under test, as a network that duplicates
// would be: every datagram that reaches the relay's port goes on to the receiver's port on
// loopback, and every n-th goes twice, alternately right away and after the datagram that follows.
// It counts what it forwards, the frames (marker bits) among them and the copies it added.
#include "RtpPeer.h"

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace rtptest {

class CRtpRelay {
public:
    CRtpRelay(std::uint16_t toPort, unsigned duplicateEvery) : m_every(duplicateEvery) {
        m_socket = OpenLoopbackSocket(m_port);
        m_to = Loopback(toPort);
        m_thread = std::thread([this] { Run(); });
    }
    ~CRtpRelay() {
        Stop();
        ::close(m_socket);
    }
    CRtpRelay(const CRtpRelay&) = delete;
    CRtpRelay& operator=(const CRtpRelay&) = delete;

    std::uint16_t port() const { return m_port; }
    // Forwards nothing more; the counts stay as they are.
    void Stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    unsigned frames() const { return m_frames; }
    unsigned duplicated() const { return m_duplicated; }

private:
    void Send(const std::vector<std::uint8_t>& d) const {
        ::sendto(m_socket, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&m_to), sizeof m_to);
    }

    void Run() {
        std::vector<std::uint8_t> datagram(65536);
        std::vector<std::uint8_t> held;
        unsigned count = 0;
        bool later = false;
        while (!m_stop) {
            pollfd p{m_socket, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const ssize_t n = ::recv(m_socket, datagram.data(), datagram.size(), 0);
            if (n <= 0)
                continue;
            const std::vector<std::uint8_t> d(datagram.begin(), datagram.begin() + n);
            Send(d);
            if (!held.empty()) {
                Send(held);
                held.clear();
            }
            if (d.size() >= 2 && (d[1] & 0x80) != 0)
                ++m_frames;
            if (++count % m_every != 0)
                continue;
            ++m_duplicated;
            if (later)
                held = d;
            else
                Send(d);
            later = !later;
        }
    }

    int m_socket = -1;
    std::uint16_t m_port = 0;
    sockaddr_in m_to{};
    unsigned m_every;
    std::atomic<bool> m_stop{false};
    std::atomic<unsigned> m_frames{0};
    std::atomic<unsigned> m_duplicated{0};
    std::thread m_thread;
};

} // namespace rtptest

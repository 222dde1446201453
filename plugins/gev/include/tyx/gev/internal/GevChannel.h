// The receive side shared by the stream receiver and the message channel: a UDP socket bound to an
// ephemeral port and a thread that hands each datagram from the camera's address to a handler.
// The thread waits at most 10 ms a receive and stops on a flag, so Close joins it before the
// socket is closed (closing a socket does not wake a blocked receive).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>

#include <netinet/in.h>

namespace tyx::gev {

class CGevChannel {
public:
    // (datagram, size, sender); runs on the channel's thread.
    using Handler = std::function<void(const std::uint8_t*, std::size_t, const sockaddr_in&)>;

    CGevChannel() = default;
    ~CGevChannel() { Close(); }
    CGevChannel(const CGevChannel&) = delete;
    CGevChannel& operator=(const CGevChannel&) = delete;

    // A receive loop of its own, run on the channel's thread until stopping() turns true.
    using Loop = std::function<void(const CGevChannel&)>;

    // Opens the socket and starts the thread; datagrams larger than capacity are dropped whole.
    // bufferFactor multiplies the socket's receive buffer. False when open already or on a socket
    // failure (nothing is left open then).
    bool Open(std::size_t capacity, int bufferFactor, Handler handler);
    // Opens the socket with a receive buffer of at least bufferBytes (beyond the system's limit
    // where the process may) and runs loop on the thread. False as Open.
    bool OpenLoop(int bufferBytes, Loop loop);
    // OpenLoop in two steps, for a caller that sets the socket up before its thread runs: the
    // socket (false as Open), then the thread (false without an open socket or with one running).
    bool OpenSocket(int bufferBytes);
    bool Start(Loop loop);
    // Stops and joins the thread, then closes the socket; false when nothing was open.
    bool Close();
    bool running() const { return m_thread.joinable(); }
    std::uint16_t localPort() const { return m_localPort; }
    void SetCameraAddress(std::uint32_t cameraIp) { m_cameraIp = cameraIp; }
    // 8 zero bytes to ip:port from the channel's socket; false when it is not open.
    bool SendDummyPacket(std::uint32_t ip, std::uint16_t port) const;
    // Sends from the channel's socket (for answers to a sender); on the channel's thread only.
    bool SendTo(const void* data, std::size_t size, const sockaddr_in& to) const;
    // For a loop: the socket (receive time-out 10 ms), the stop flag, and whether a received
    // datagram (its sender and the receive's message flags) is whole and the camera's.
    int socket() const { return m_socket; }
    bool stopping() const { return m_stop.load(std::memory_order_relaxed); }
    bool Accepts(const sockaddr_in& from, int messageFlags) const;
    // The receive buffer the socket got (bytes, as the system counts them).
    int receiveBufferBytes() const;

private:
    bool OpenBound();
    void Run(std::size_t capacity, const Handler& handler);

    std::uint16_t m_localPort = 0;
    int m_socket = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<std::uint32_t> m_cameraIp{0};
};

} // namespace tyx::gev

// GevMessage: the GVCP message channel of one camera. It receives EVENT commands on a UDP socket
// of its own, hands every event id to a callback on its receive thread and acknowledges the
// commands that ask for it. A command repeating the last request id (a retransmission) is
// acknowledged again but not delivered again.
//
// Only datagrams from the camera's address (SetCameraAddress) are accepted; acknowledges go back to
// the address and port the command came from. Start, Stop and SetCameraAddress belong to the
// owner's thread; Stop joins the receive thread before the socket is closed. IPv4 addresses carry
// the first octet in the most significant byte.
#pragma once

#include "tyx/gev/internal/GevChannel.h"

#include <cstdint>
#include <functional>

class GevMessage {
public:
    GevMessage() = default;
    ~GevMessage();
    GevMessage(const GevMessage&) = delete;
    GevMessage& operator=(const GevMessage&) = delete;

    // False for an empty callback, while running, or when the socket cannot be opened.
    bool Start(std::function<void(std::uint16_t)> callback);
    bool Stop();
    std::uint16_t localPort() const { return m_channel.localPort(); }
    bool running() const { return m_channel.running(); }
    // Accept EVENT commands from this address only (0, the start: from none).
    void SetCameraAddress(std::uint32_t cameraIp) { m_channel.SetCameraAddress(cameraIp); }
    // 8 zero bytes to the camera's message source port, to open a path through firewalls.
    bool SendDummyPacket(std::uint32_t cameraIp, std::uint16_t port) {
        return m_channel.SendDummyPacket(cameraIp, port);
    }

private:
    void Handle(const std::uint8_t* datagram, std::size_t size, const sockaddr_in& from);

    tyx::gev::CGevChannel m_channel;
    std::function<void(std::uint16_t)> m_callback;
    std::uint16_t m_lastRequestId = 0; // the receive thread's
};

// Stream packet size negotiation: the device fires one test packet of each size, largest first,
// with fragmentation forbidden; the first size that arrives stays in its packet size register.
#include "tyx/gev/GevControl.h"

#include "UdpSocket.h"
#include "tyx/gev/Gvcp.h"

#include <sys/socket.h>

namespace {

constexpr std::uint32_t kPacketSizes[] = {8944, 4016, 1444, 576};
constexpr std::uint32_t kFireTestPacket = 0x80000000u;
constexpr std::uint32_t kDoNotFragment = 0x40000000u;
constexpr int kTestPacketWaitMs = 10;
constexpr std::size_t kProbeBufferSize = 16384;
constexpr int kReceiveBufferFactor = 8;

} // namespace

bool GevControl::NegotiatePacketSize(std::uint32_t hostIp) {
    if (!IsOpen()) {
        return false;
    }
    CUdpSocket probe;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t localSize = sizeof local;
    if (probe.fd() < 0 || bind(probe.fd(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        getsockname(probe.fd(), reinterpret_cast<sockaddr*>(&local), &localSize) != 0) {
        return false;
    }
    int bufferSize = 0;
    socklen_t optionSize = sizeof bufferSize;
    if (getsockopt(probe.fd(), SOL_SOCKET, SO_RCVBUF, &bufferSize, &optionSize) == 0) {
        bufferSize *= kReceiveBufferFactor;
        setsockopt(probe.fd(), SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof bufferSize);
    }
    setsocktimeout(probe.fd(), kTestPacketWaitMs);
    std::vector<std::uint8_t> buffer(kProbeBufferSize);

    std::uint32_t unused = 0;
    if (!ReadReg(gvcp::eRegSCPS0, unused) || !WriteReg(gvcp::eRegSCDA0, hostIp) ||
        !WriteReg(gvcp::eRegSCP0, ntohs(local.sin_port))) {
        return false;
    }
    for (std::uint32_t size : kPacketSizes) {
        if (!WriteReg(gvcp::eRegSCPS0, kFireTestPacket | kDoNotFragment | size)) {
            return false;
        }
        if (recv(probe.fd(), buffer.data(), buffer.size(), 0) >= 0) {
            break; // this size came through; the last one is kept whether or not it did
        }
    }
    WriteReg(gvcp::eRegSCP0, 0);
    return true;
}

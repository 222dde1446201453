// Stream packet size negotiation: the device fires one test packet of each size, largest first,
// with fragmentation forbidden; the first size that arrives stays in its packet size register.
//
// A device that sends no test packet at all (many do not implement them) would otherwise be left
// at the last size tried, 576 bytes, which costs it half its frame rate. Such a device keeps the
// packet size it reported before the test, or, when it reported none the path can carry, gets the
// largest packet that the MTU of the route towards it allows. Packet sizes count the whole IP
// datagram (IP, UDP and GVSP headers included), as the register does.
#include "tyx/gev/GevControl.h"

#include "UdpSocket.h"
#include "tyx/gev/Gvcp.h"

#include <algorithm>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

constexpr std::uint32_t kPacketSizes[] = {8944, 4016, 1444, 576};
constexpr std::uint32_t kFireTestPacket = 0x80000000u;
constexpr std::uint32_t kDoNotFragment = 0x40000000u;
constexpr std::uint32_t kPacketSizeMask = 0xFFFFu;
constexpr int kTestPacketWaitMs = 10;
constexpr std::size_t kProbeBufferSize = 16384;
constexpr int kReceiveBufferFactor = 8;
// The smallest datagram every IPv4 path carries; also the floor of a usable packet size.
constexpr std::uint32_t kMinPacketSize = 576;
// The stream receiver takes datagrams of up to 16384 bytes.
constexpr std::uint32_t kMaxPacketSize = 16384;

} // namespace

std::uint32_t GevLargestPacketForMtu(int mtu) {
    if (mtu < static_cast<int>(kMinPacketSize)) {
        return 0;
    }
    const std::uint32_t size = std::min(static_cast<std::uint32_t>(mtu), kMaxPacketSize);
    return size & ~3u; // devices take packet sizes in steps of 4 bytes
}

int GevControl::RouteMtu() {
    CUdpSocket route;
    int mtu = 0;
    socklen_t size = sizeof mtu;
    // A connected UDP socket answers the MTU of the route (and interface) that reaches the device.
    if (route.fd() < 0 ||
        connect(route.fd(), reinterpret_cast<const sockaddr*>(&m_device), sizeof m_device) != 0 ||
        getsockopt(route.fd(), IPPROTO_IP, IP_MTU, &mtu, &size) != 0) {
        return 0;
    }
    return mtu;
}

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

    std::uint32_t reported = 0;
    if (!ReadReg(gvcp::eRegSCPS0, reported) || !WriteReg(gvcp::eRegSCDA0, hostIp) ||
        !WriteReg(gvcp::eRegSCP0, ntohs(local.sin_port))) {
        return false;
    }
    bool arrived = false;
    for (std::uint32_t size : kPacketSizes) {
        if (!WriteReg(gvcp::eRegSCPS0, kFireTestPacket | kDoNotFragment | size)) {
            return false;
        }
        if (recv(probe.fd(), buffer.data(), buffer.size(), 0) >= 0) {
            arrived = true;
            break; // this size came through and stays
        }
    }
    bool result = true;
    if (!arrived) {
        const int mtu = RouteMtu();
        const std::uint32_t largest = GevLargestPacketForMtu(mtu);
        std::uint32_t chosen = reported & kPacketSizeMask;
        if (chosen >= kMinPacketSize && (largest == 0 || chosen <= largest)) {
            std::fprintf(stderr,
                         "NegotiatePacketSize: No test packet arrived; keeping the packet size of %u bytes "
                         "that the device reported.\n",
                         chosen);
        } else if (largest != 0) {
            std::fprintf(stderr,
                         "NegotiatePacketSize: No test packet arrived; using %u bytes, the largest packet "
                         "that the interface's MTU of %d bytes allows (the device reported %u).\n",
                         largest, mtu, chosen);
            chosen = largest;
        } else {
            std::fprintf(stderr,
                         "NegotiatePacketSize: No test packet arrived and the interface's MTU is unknown; "
                         "keeping %u bytes.\n",
                         kMinPacketSize);
            chosen = kMinPacketSize;
        }
        result = WriteReg(gvcp::eRegSCPS0, kDoNotFragment | chosen);
    }
    WriteReg(gvcp::eRegSCP0, 0);
    return result;
}

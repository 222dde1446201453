// The stream receiver's receive loop over a packet socket: a memory-mapped ring (TPACKET_V3) of
// the IPv4 datagrams to the stream's UDP port, which the kernel fills without a system call per
// datagram and hands over a block at a time, a block being closed when full or 2 ms after its
// first packet, so the thread wakes about once a frame. Each datagram's data is copied once, from
// the ring into its block's slot. Opening one needs the right to open raw sockets; where the
// process lacks it, the stream receives on its UDP socket (CGevReceiveRing). Internal to the
// plug-in.
#pragma once

#include "GevBlockAssembler.h"
#include "tyx/gev/internal/GevChannel.h"

#include <cstddef>
#include <cstdint>

namespace tyx::gev {

class CGevPacketRing {
public:
    CGevPacketRing() = default;
    ~CGevPacketRing();
    CGevPacketRing(const CGevPacketRing&) = delete;
    CGevPacketRing& operator=(const CGevPacketRing&) = delete;

    // The ring for unfragmented UDP datagrams to port; false (nothing left open) where the
    // process may not open a packet socket or the system refuses the ring.
    bool Open(std::uint16_t port);
    // Hands the datagrams from the channel's camera address to the assembler until the channel
    // stops.
    void Run(const CGevChannel& channel, CGevBlockAssembler& assembler);
    // Makes a UDP socket drop what it receives, before it is queued: with the ring open the
    // stream's UDP socket only holds its port.
    static bool DiscardAll(int socket);
    // Datagrams handed on so far (receive thread only).
    std::uint64_t datagrams() const { return m_datagrams; }

private:
    void HandleBlock(std::uint8_t* block, const CGevChannel& channel, CGevBlockAssembler& assembler);

    int m_socket = -1;
    std::uint8_t* m_ring = nullptr;
    std::size_t m_ringBytes = 0;
    unsigned m_blockCount = 0;
    std::size_t m_blockBytes = 0;
    std::uint64_t m_datagrams = 0;
};

} // namespace tyx::gev

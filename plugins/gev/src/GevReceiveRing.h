// The stream receiver's receive loop: a ring of datagram buffers filled by one recvmmsg call per
// wake (a few wakes a frame), with the data of each payload packet the block in progress expects written by
// the kernel straight to its place in the block's slot, so that its bytes are copied once. Internal to the
// plug-in.
#pragma once

#include "GevBlockAssembler.h"
#include "tyx/gev/internal/GevChannel.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include <sys/socket.h>

namespace tyx::gev {

class CGevReceiveRing {
public:
    // Datagrams a receive call takes at most, and the largest datagram taken whole.
    static constexpr unsigned kBatch = 64;
    static constexpr std::size_t kCapacity = 16384;
    // How long the receive thread pauses when it has drained the socket in the middle of a block,
    // so that it wakes a few times a frame instead of every few packets. Measured against the
    // fake camera at 640 x 512 x 8 bits, 1400-byte packets, 100 frames a second (CPU per frame,
    // on a loaded machine): no pause 1310-1560 us, 300 us 457, 500 us 359-461, 1000 us 461,
    // 2000 us 422. It delays the end of a block by at most this much; the socket buffer holds
    // several frames, so nothing is lost meanwhile.
    static constexpr long kGatherMicroseconds = 500;

    explicit CGevReceiveRing(CGevBlockAssembler& assembler);
    // Receives and hands on datagrams until the channel stops or its socket fails.
    void Run(const CGevChannel& channel);
    // One batch, for a socket already readable or a caller that waits: the datagrams received, or
    // -1 with errno set.
    int ReceiveBatch(const CGevChannel& channel, int flags);
    // Payload packets whose data the kernel wrote straight into their block (receive thread only).
    std::uint64_t placedPackets() const { return m_placed; }

private:
    CGevBlockAssembler& m_assembler;
    std::vector<std::uint8_t> m_buffers;
    std::vector<mmsghdr> m_messages;
    std::vector<iovec> m_parts; // three per message: header, placement, the rest
    std::vector<sockaddr_in> m_from;
    std::vector<SPlacement> m_placements;
    std::vector<std::uint8_t> m_matched;
    std::uint64_t m_placed = 0;
};

} // namespace tyx::gev

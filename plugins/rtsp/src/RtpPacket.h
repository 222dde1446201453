#pragma once
// The fixed RTP header of one datagram, read in place. A datagram whose contributing-source list
// or header extension reaches past its end is refused, so the payload always lies inside it.
#include <cstddef>
#include <cstdint>

namespace tyx::cam {

struct SRtpPacket {
    std::uint16_t sequence = 0;
    std::uint32_t timestamp = 0;
    std::uint32_t ssrc = 0;
    bool marker = false;
    // Padding is not examined: it counts as payload.
    const std::uint8_t* payload = nullptr;
    std::size_t payloadSize = 0;
};

// False for datagrams shorter than 20 bytes, of a version other than 2, or whose header passes
// their end; otherwise fills packet with host-order fields.
bool ParseRtpPacket(const std::uint8_t* data, std::size_t size, SRtpPacket& packet);

} // namespace tyx::cam

/*
 * Checks one datagram's RTP header and fills the caller's packet with its fields, writing nothing
 * until the checks have passed.
 */
#include "RtpPacket.h"

#include "tyx/ByteOrder.h"

namespace tyx::cam {

namespace {
constexpr std::size_t kMinimumDatagram = 20;
constexpr std::size_t kFixedHeader = 12;
} // namespace

bool ParseRtpPacket(const std::uint8_t* data, std::size_t size, SRtpPacket& packet) {
    if (size < kMinimumDatagram || (data[0] >> 6) != 2)
        return false;
    std::size_t header = kFixedHeader + 4u * (data[0] & 0x0F);
    if (header > size)
        return false;
    if (data[0] & 0x10) {
        if (header + 4 > size)
            return false;
        // The extension's length counts 32-bit words after its own 4 bytes: with no contributing
        // sources and a length of 2, header becomes 12 + 4 + 8 = 24.
        header += 4 + 4u * tyx::LoadBE16(data + header + 2);
        if (header > size)
            return false;
    }
    packet.marker = (data[1] & 0x80) != 0;
    packet.sequence = tyx::LoadBE16(data + 2);
    packet.timestamp = tyx::LoadBE32(data + 4);
    packet.ssrc = tyx::LoadBE32(data + 8);
    packet.payload = data + header;
    packet.payloadSize = size - header;
    return true;
}

} // namespace tyx::cam

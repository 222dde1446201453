#pragma once
// The RTCP packets a receiver sends (receiver reports, SDES CNAME, BYE) and the one it reads
// (sender reports), as bytes. Multi-byte fields are in network order on the wire.
#include "RtpSource.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tyx::cam {

// The host name (at most 255 bytes, the most an SDES item holds), or "localhost".
std::string RtcpCname();

// An SSRC for this receiver: the host name followed by bytes of the system's random source,
// folded into four bytes. Two receivers on one host thus still differ.
std::uint32_t MakeRtcpSsrc(const std::string& hostName);

// Appends the packets to out. The SSRC is given in host order.
void AppendEmptyReceiverReport(std::vector<std::uint8_t>& out, std::uint32_t ssrc);
void AppendReceiverReport(std::vector<std::uint8_t>& out, std::uint32_t ssrc, const SRtpReportBlock& block,
                          std::uint32_t lsrNetworkOrder, std::uint32_t dlsr);
void AppendSdesCname(std::vector<std::uint8_t>& out, std::uint32_t ssrc, const std::string& cname);
void AppendBye(std::vector<std::uint8_t>& out, std::uint32_t ssrc);

// Calls found(lsr) for every version-2 sender report of a compound datagram, with the middle 32
// bits of its NTP timestamp as they stand in the packet. The walk ends at a packet that reaches
// past the datagram.
template <class F> void ForEachSenderReport(const std::uint8_t* data, std::size_t size, F&& found);

} // namespace tyx::cam

#include <cstring>

template <class F> void tyx::cam::ForEachSenderReport(const std::uint8_t* data, std::size_t size, F&& found) {
    constexpr std::uint8_t kSenderReport = 200;
    constexpr std::size_t kNtpMiddle = 10;
    std::size_t at = 0;
    while (size - at >= 4) {
        const std::size_t length = 4 + 4 * (std::size_t(data[at + 2]) << 8 | data[at + 3]);
        if (length > size - at)
            return;
        if ((data[at] >> 6) == 2 && data[at + 1] == kSenderReport && length >= kNtpMiddle + 4) {
            std::uint32_t lsr = 0;
            std::memcpy(&lsr, data + at + kNtpMiddle, 4);
            found(lsr);
        }
        at += length;
    }
}

/*
 * Builds the RTCP packets a receiver sends by appending big-endian bytes to the caller's vector,
 * so that calls made one after another form one compound datagram. The Put helpers write the
 * fields and PutHeader the four bytes each packet starts with. Nothing is kept between calls: the
 * SSRC and name are made once by the caller and passed in.
 */
#include "RtcpPackets.h"

#include "tyx/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <unistd.h>

namespace tyx::cam {

namespace {
constexpr std::uint8_t kReceiverReport = 201;
constexpr std::uint8_t kSourceDescription = 202;
constexpr std::uint8_t kBye = 203;
constexpr std::uint8_t kCnameItem = 1;
constexpr std::size_t kMaxCname = 255;

void Put8(std::vector<std::uint8_t>& out, std::uint8_t v) {
    out.push_back(v);
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v >> 16));
    Put16(out, static_cast<std::uint16_t>(v));
}
// words is the packet's length in 32-bit words less one; first holds version 2 in its top two bits
// and a count in its low five.
void PutHeader(std::vector<std::uint8_t>& out, std::uint8_t first, std::uint8_t type, std::uint16_t words) {
    Put8(out, first);
    Put8(out, type);
    Put16(out, words);
}
} // namespace

std::string RtcpCname() {
    // The last byte is never offered to gethostname, so a name cut short still ends in zero.
    char name[257] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || !name[0])
        return "localhost";
    std::string text(name);
    if (text.size() > kMaxCname)
        text.resize(kMaxCname);
    return text;
}

std::uint32_t MakeRtcpSsrc(const std::string& hostName) {
    std::uint8_t scratch[256] = {};
    const std::size_t used = std::min(hostName.size(), sizeof scratch);
    std::memcpy(scratch, hostName.data(), used);
    std::random_device random;
    for (std::size_t i = used; i < sizeof scratch; ++i)
        scratch[i] = static_cast<std::uint8_t>(random());
    // Byte 4 is folded into byte 0, byte 5 into byte 1 and so on, so the random tail reaches each
    // of the four result bytes.
    for (std::size_t i = 4; i < sizeof scratch; ++i)
        scratch[i % 4] ^= scratch[i];
    // In host order, so that the four bytes go out on the wire as they lie in the scratch buffer.
    return tyx::LoadBE32(scratch);
}

void AppendEmptyReceiverReport(std::vector<std::uint8_t>& out, std::uint32_t ssrc) {
    PutHeader(out, 0x80, kReceiverReport, 1);
    Put32(out, ssrc);
}

void AppendReceiverReport(std::vector<std::uint8_t>& out, std::uint32_t ssrc, const SRtpReportBlock& block,
                          std::uint32_t lsrNetworkOrder, std::uint32_t dlsr) {
    PutHeader(out, 0x81, kReceiverReport, 7);
    Put32(out, ssrc);
    Put32(out, block.ssrc);
    // A fraction of 64 (a quarter lost) and a count of 5 give 0x40000005.
    Put32(out, std::uint32_t(block.fractionLost) << 24 | (block.cumulativeLost & 0xFFFFFFu));
    Put32(out, block.extendedHighest);
    Put32(out, 0); // interarrival jitter is not measured
    const std::size_t at = out.size();
    out.resize(at + 4);
    // The value is still in network order, so its bytes are copied; Put32 would swap them on a
    // little-endian host.
    std::memcpy(out.data() + at, &lsrNetworkOrder, 4);
    Put32(out, dlsr);
}

void AppendSdesCname(std::vector<std::uint8_t>& out, std::uint32_t ssrc, const std::string& cname) {
    const std::size_t nameBytes = std::min(cname.size(), kMaxCname);
    // SSRC, item type and length, the name, then 1 to 4 zero bytes: the end of the item list,
    // padded to a 32-bit boundary.
    const std::size_t item = 2 + nameBytes;
    // A 5-byte name gives item 7, padding 1, total 16 and length field 3; a 6-byte name gives item
    // 8 and a full 4 zero bytes.
    const std::size_t padding = 4 - item % 4;
    const std::size_t total = 4 + 4 + item + padding;
    PutHeader(out, 0x81, kSourceDescription, static_cast<std::uint16_t>(total / 4 - 1));
    Put32(out, ssrc);
    Put8(out, kCnameItem);
    Put8(out, static_cast<std::uint8_t>(nameBytes));
    out.insert(out.end(), cname.begin(), cname.begin() + static_cast<std::ptrdiff_t>(nameBytes));
    out.insert(out.end(), padding, 0);
}

void AppendBye(std::vector<std::uint8_t>& out, std::uint32_t ssrc) {
    PutHeader(out, 0x81, kBye, 1);
    Put32(out, ssrc);
}

} // namespace tyx::cam

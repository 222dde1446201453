// The RTP header reader, the reception statistics with their report blocks, and the RTCP
// packets the receiver sends and reads, as tables of cases.
#include "RtcpPackets.h"
#include "RtpPacket.h"
#include "RtpPayloads.h"
#include "RtpSource.h"

#include <gtest/gtest.h>

#include <string>

using namespace rtptest;
using tyx::cam::RtpSource;
using tyx::cam::SRtpReportBlock;

namespace {

// payloadOffset is only compared for accepted datagrams, so the refused rows leave it at 0.
struct SHeaderCase {
    std::string name;
    Bytes datagram;
    bool accepted;
    std::size_t payloadOffset;
};

// Takes its own copy, so kPlain stays as it was for the other rows. In the first byte the top two
// bits are the version, 0x20 is padding, 0x10 the extension flag and the low four bits the count
// of contributing sources: 0x82 is version 2 with two sources. The datagram must not be empty.
Bytes WithFirstByte(Bytes d, std::uint8_t first) {
    d[0] = first;
    return d;
}

// A 12-byte header and 12 payload bytes, 24 in all. Two contributing sources move the payload to
// 12 + 2 * 4 = 20, while four would need 28 bytes and are refused. It has to stay above
// kHeaderCases, whose rows are built from it during start-up in order of definition.
const Bytes kPlain = Datagram(0x1234, 0xA0B0C0D0, true, Fill(12, 0));

const std::vector<SHeaderCase> kHeaderCases = {
    {"Plain", kPlain, true, 12},
    {"Shorter than 20", Bytes(kPlain.begin(), kPlain.begin() + 19), false, 0},
    {"Version 1", WithFirstByte(kPlain, 0x40), false, 0},
    {"Two contributing sources", WithFirstByte(kPlain, 0x82), true, 20},
    {"Contributing sources past the end", WithFirstByte(kPlain, 0x84), false, 0},
    // Extension header at 12: profile 0xBEDE, length 1 word.
    {"Extension",
     [] {
         // The extension takes its 4-byte header and one word, so the payload starts at 12 + 4 + 4
         // = 20 and is the last four bytes.
         Bytes d = Datagram(1, 2, false, {0xBE, 0xDE, 0, 1, 9, 9, 9, 9, 5, 6, 7, 8});
         d[0] = 0x90;
         return d;
     }(),
     true, 20},
    {"Extension past the end",
     [] {
         // Nine words of extension would end at 12 + 4 + 36 = 52, far past the 24 bytes there are.
         Bytes d = Datagram(1, 2, false, {0xBE, 0xDE, 0, 9, 9, 9, 9, 9, 5, 6, 7, 8});
         d[0] = 0x90;
         return d;
     }(),
     false, 0},
    {"Padding counts as payload", WithFirstByte(kPlain, 0xA0), true, 12},
};

class RtpHeader : public ::testing::TestWithParam<SHeaderCase> {};

TEST_P(RtpHeader, ReadsOrRefuses) {
    const SHeaderCase& c = GetParam();
    tyx::cam::SRtpPacket packet;
    ASSERT_EQ(tyx::cam::ParseRtpPacket(c.datagram.data(), c.datagram.size(), packet), c.accepted);
    if (!c.accepted)
        return;
    // Comparing addresses, not contents, pins down that the payload points into the caller's
    // datagram, which must therefore outlive the packet.
    EXPECT_EQ(packet.payload, c.datagram.data() + c.payloadOffset);
    EXPECT_EQ(packet.payloadSize, c.datagram.size() - c.payloadOffset);
    EXPECT_EQ(packet.ssrc, 0x11223344u);
}

INSTANTIATE_TEST_SUITE_P(Datagrams, RtpHeader, ::testing::ValuesIn(kHeaderCases), [](const auto& info) {
    std::string name = info.param.name;
    // GoogleTest accepts only letters, digits and underscores in these names and needs them
    // unique: "Version 1" becomes "Version_1", and two rows that differ only in punctuation would
    // collide.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

TEST(RtpHeader, FieldsInHostOrder) {
    tyx::cam::SRtpPacket packet;
    ASSERT_TRUE(tyx::cam::ParseRtpPacket(kPlain.data(), kPlain.size(), packet));
    EXPECT_EQ(packet.sequence, 0x1234);
    EXPECT_EQ(packet.timestamp, 0xA0B0C0D0u);
    EXPECT_TRUE(packet.marker);
}

// Sequence numbers received in order, and the report block after them. The first two packets
// put the source on probation: counting starts with the third.
struct SStatisticsCase {
    std::string name;
    std::vector<std::uint16_t> sequence;
    // The number of 16-bit wraps in the upper half, the highest sequence number in the lower.
    std::uint32_t extendedHighest;
    std::uint32_t cumulativeLost;
    // Lost packets in 256ths of those expected, rounded down.
    std::uint8_t fractionLost;
};

// Skipped numbers still use up count, so the run ends at the same number with or without losses.
// The cast wraps at 16 bits: 100 numbers from 65500 end at 63.
std::vector<std::uint16_t> Run(std::uint16_t first, unsigned count, std::vector<std::uint16_t> skipped = {}) {
    std::vector<std::uint16_t> out;
    for (unsigned i = 0; i < count; ++i) {
        const auto seq = static_cast<std::uint16_t>(first + i);
        if (std::find(skipped.begin(), skipped.end(), seq) == skipped.end())
            out.push_back(seq);
    }
    return out;
}

const std::vector<SStatisticsCase> kStatisticsCases = {
    {"InOrder", Run(100, 50), 149, 0, 0},
    // 10 of the 48 expected from the third packet on are missing: 10 * 256 / 48.
    {"TenDropped", Run(100, 50, {110, 111, 112, 113, 114, 120, 121, 122, 130, 140}), 149, 10, 53},
    {"WrapsAround", Run(65500, 100), 65536 + 63, 0, 0},
    {"DuplicatesCountAsReceived",
     [] {
         // From the third packet on, 12 to 29, 18 are expected and 19 arrive with the second 19.
         // The loss is then -1, which is 0xFFFFFF in the 24-bit field, and the fraction stays at 0
         // instead of going negative.
         auto s = Run(10, 20);
         s.insert(s.begin() + 10, s[9]);
         return s;
     }(),
     29, 0xFFFFFF, 0},
    {"LargeJumpTwiceRestarts",
     [] {
         auto s = Run(10, 20);
         // A loss of 0 shows that counting began afresh at the new numbers: carried on from 29,
         // the jump would leave 30 to 39999 missing.
         s.push_back(40000);
         s.push_back(40001);
         s.push_back(40002);
         return s;
     }(),
     40002, 0, 0},
};

class Statistics : public ::testing::TestWithParam<SStatisticsCase> {};

TEST_P(Statistics, ReportBlockAfterTheSequence) {
    const SStatisticsCase& c = GetParam();
    RtpSource source;
    for (std::uint16_t seq : c.sequence)
        source.Receive(0xCAFE, seq);
    const SRtpReportBlock block = tyx::cam::TakeReportBlock(source);
    EXPECT_EQ(block.ssrc, 0xCAFEu);
    EXPECT_EQ(block.extendedHighest, c.extendedHighest);
    EXPECT_EQ(block.cumulativeLost, c.cumulativeLost);
    EXPECT_EQ(block.fractionLost, c.fractionLost);
    // The next block covers only what came since: nothing new, nothing lost.
    const SRtpReportBlock next = tyx::cam::TakeReportBlock(source);
    EXPECT_EQ(next.fractionLost, 0);
    // The total is not reset by taking a block, only the fraction is: after TenDropped it is still
    // 10.
    EXPECT_EQ(next.cumulativeLost, c.cumulativeLost);
}

INSTANTIATE_TEST_SUITE_P(Sequences, Statistics, ::testing::ValuesIn(kStatisticsCases),
                         [](const auto& info) { return info.param.name; });

// Nothing is expected here either, so the fraction has to be 0 without a division by the expected
// count.
TEST(Statistics, NothingHeardReportsNoLoss) {
    RtpSource source;
    const SRtpReportBlock block = tyx::cam::TakeReportBlock(source);
    EXPECT_EQ(block.cumulativeLost, 0u);
    EXPECT_EQ(block.fractionLost, 0);
}

TEST(RtcpPackets, ReportSdesAndByeLayout) {
    Bytes out;
    SRtpReportBlock block;
    block.ssrc = 0x01020304;
    block.fractionLost = 0x40;
    // A 24-bit count that shares its word with the fraction: 0x40 and 0x000A0B go out as 40 00 0A
    // 0B.
    block.cumulativeLost = 0x000A0B;
    block.extendedHighest = 0x00010005;
    const std::uint32_t lsr = 0xDDCCBBAA; // as it lay in the sender report: bytes AA BB CC DD
    // The last argument is the delay since the sender report in 1/65536 s, so 0x00018000 is 1.5 s.
    tyx::cam::AppendReceiverReport(out, 0x55667788, block, lsr, 0x00018000);
    tyx::cam::AppendSdesCname(out, 0x55667788, "host");
    tyx::cam::AppendBye(out, 0x55667788);
    // Each length field is the packet's size in 32-bit words less one: the report's 32 bytes give
    // 7, the BYE's 8 bytes give 1. The four zeros before AA are the jitter.
    const Bytes expected = {0x81, 201, 0, 7, 0x55, 0x66, 0x77, 0x88, 1, 2, 3, 4, 0x40, 0, 0x0A, 0x0B, 0, 1, 0,
                            5, 0, 0, 0, 0, 0xAA, 0xBB, 0xCC, 0xDD, 0, 1, 0x80, 0,
                            // SDES: 8 + 2 + 4 name bytes + 2 zero bytes = 16 bytes, length 3.
                            0x81, 202, 0, 3, 0x55, 0x66, 0x77, 0x88, 1, 4, 'h', 'o', 's', 't', 0, 0, 0x81,
                            203, 0, 1, 0x55, 0x66, 0x77, 0x88};
    EXPECT_EQ(out, expected);
}

TEST(RtcpPackets, SdesAlwaysEndsWithAZeroByte) {
    // The lengths cover each remainder of the padding. "ab" fills 8 + 2 + 2 = 12 bytes exactly and
    // still needs a terminator, so a whole word of zeros follows and the packet has 16.
    for (const std::string name : {"", "a", "ab", "abc", "abcd", "abcdef"}) {
        Bytes out;
        tyx::cam::AppendSdesCname(out, 1, name);
        EXPECT_EQ(out.size() % 4, 0u) << name;
        EXPECT_EQ(out.back(), 0) << name;
        EXPECT_GE(out.size(), 8 + 2 + name.size() + 1) << name;
        EXPECT_EQ((out[2] << 8 | out[3]) + 1u, out.size() / 4) << name;
    }
}

TEST(RtcpPackets, SenderReportsOfACompoundDatagram) {
    // SR (length 6) with NTP AA BB | CC DD EE FF | 11 22, an RR, a truncated SR.
    Bytes d = {0x80, 200, 0, 6, 1, 2, 3, 4, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x11, 0x22};
    // Zeros fill the rest of the 28 bytes that length 6 announces, (6 + 1) * 4, so the next packet
    // starts where the walk expects it.
    d.resize(28, 0);
    const Bytes rr = {0x80, 201, 0, 1, 9, 9, 9, 9};
    d.insert(d.end(), rr.begin(), rr.end());
    // Announces 28 bytes but has 12, so it must not be reported although its type matches.
    const Bytes cut = {0x80, 200, 0, 6, 1, 2, 3, 4, 1, 1, 1, 1};
    d.insert(d.end(), cut.begin(), cut.end());
    std::vector<Bytes> found;
    tyx::cam::ForEachSenderReport(d.data(), d.size(), [&](std::uint32_t lsr) {
        Bytes b(4);
        // The value keeps the byte order it had in the datagram, so it is compared as bytes and
        // not as a number.
        std::memcpy(b.data(), &lsr, 4);
        found.push_back(b);
    });
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (Bytes{0xCC, 0xDD, 0xEE, 0xFF}));
}

TEST(RtcpPackets, TwoReceiversOnOneHostGetDifferentSsrcs) {
    // The same name twice must give two values, so the host name cannot be the only thing the SSRC
    // is made from.
    EXPECT_NE(tyx::cam::MakeRtcpSsrc("camera-host"), tyx::cam::MakeRtcpSsrc("camera-host"));
}

} // namespace

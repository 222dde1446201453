#pragma once
// Reception statistics of one RTP source, kept as RFC 3550 Appendix A.1 keeps them, and the
// receiver-report block computed from them.
#include <cstdint>

namespace tyx::cam {

struct RtpSource {
    std::uint32_t ssrc = 0;
    std::uint8_t valid = 0;
    std::uint16_t max_seq = 0;
    // Sequence-number wrap-arounds, in units of 65536.
    std::uint32_t cycles = 0;
    std::uint32_t base_seq = 0;
    std::uint32_t bad_seq = 0;
    std::uint32_t probation = 0;
    std::uint32_t received = 0;
    std::uint32_t expected_prior = 0;
    std::uint32_t received_prior = 0;
    // Jitter is not measured: these two stay 0.
    std::uint32_t transit = 0;
    std::uint32_t jitter = 0;

    // The first packet makes the source known (on probation); every later one updates the
    // sequence state. The outcome does not filter packets.
    void Receive(std::uint32_t packetSsrc, std::uint16_t seq);
};

// One report block's loss figures; taking them moves the priors on, so the next block's fraction
// covers the packets since this one.
struct SRtpReportBlock {
    std::uint32_t ssrc = 0;
    std::uint8_t fractionLost = 0;
    // Low 24 bits of expected minus received.
    std::uint32_t cumulativeLost = 0;
    std::uint32_t extendedHighest = 0;
};
SRtpReportBlock TakeReportBlock(RtpSource& source);

} // namespace tyx::cam

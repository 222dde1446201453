#include "RtpSource.h"

namespace tyx::cam {

namespace {
constexpr std::uint32_t kSeqMod = 1u << 16;
constexpr std::uint16_t kMaxDropout = 3000;
constexpr std::uint16_t kMaxMisorder = 100;
constexpr std::uint32_t kMinSequential = 2;

void InitSeq(RtpSource& s, std::uint16_t seq) {
    s.base_seq = seq;
    s.max_seq = seq;
    s.bad_seq = kSeqMod + 1; // so that seq == bad_seq never holds by accident
    s.cycles = 0;
    s.received = 0;
    s.received_prior = 0;
    s.expected_prior = 0;
}

void UpdateSeq(RtpSource& s, std::uint16_t seq) {
    const std::uint16_t udelta = static_cast<std::uint16_t>(seq - s.max_seq);
    if (s.probation) {
        // A source is trusted after kMinSequential packets in sequence.
        if (seq == static_cast<std::uint16_t>(s.max_seq + 1)) {
            --s.probation;
            s.max_seq = seq;
            if (s.probation == 0) {
                InitSeq(s, seq);
                ++s.received;
            }
        } else {
            s.probation = kMinSequential - 1;
            s.max_seq = seq;
        }
        return;
    }
    if (udelta < kMaxDropout) {
        if (seq < s.max_seq)
            s.cycles += kSeqMod;
        s.max_seq = seq;
    } else if (udelta <= kSeqMod - kMaxMisorder) {
        // A large jump: the sender restarted when two such packets follow each other.
        if (seq != s.bad_seq) {
            s.bad_seq = (seq + 1u) & (kSeqMod - 1);
            return;
        }
        InitSeq(s, seq);
    }
    // Otherwise a duplicate or reordered packet, counted as received.
    ++s.received;
}
} // namespace

void RtpSource::Receive(std::uint32_t packetSsrc, std::uint16_t seq) {
    if (!valid) {
        ssrc = packetSsrc;
        valid = 1;
        InitSeq(*this, seq);
        max_seq = static_cast<std::uint16_t>(seq - 1);
        probation = kMinSequential;
        return;
    }
    UpdateSeq(*this, seq);
}

SRtpReportBlock TakeReportBlock(RtpSource& s) {
    SRtpReportBlock block;
    if (!s.valid)
        return block; // nothing heard: no packet counts as lost
    block.ssrc = s.ssrc;
    block.extendedHighest = s.cycles + s.max_seq;
    const std::uint32_t expected = block.extendedHighest - s.base_seq + 1;
    const std::uint32_t expectedInterval = expected - s.expected_prior;
    const std::uint32_t receivedInterval = s.received - s.received_prior;
    const std::int64_t lostInterval = std::int64_t(expectedInterval) - std::int64_t(receivedInterval);
    if (expectedInterval != 0 && lostInterval > 0)
        block.fractionLost = static_cast<std::uint8_t>((lostInterval << 8) / expectedInterval);
    block.cumulativeLost = (expected - s.received) & 0xFFFFFFu;
    s.expected_prior = expected;
    s.received_prior = s.received;
    return block;
}

} // namespace tyx::cam

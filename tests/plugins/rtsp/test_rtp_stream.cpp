// The RTP stream on loopback against a peer that plays the camera's side: frames through the
// receiver thread, the RTCP exchange (first empty report, one report per fourth sender report,
// the final report and BYE), and stopping while packets flow.
#include "RtpPeer.h"
#include "RtpStream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace rtptest;
using namespace std::chrono_literals;
using tyx::cam::RtpStream;

namespace {

constexpr auto kWait = 3000ms;

struct SCounter {
    std::atomic<int> frames{0};
    std::atomic<std::uint32_t> lastSize{0};
};

void CountFrame(void* context, void*, std::uint32_t bytes) {
    auto* counter = static_cast<SCounter*>(context);
    counter->lastSize = bytes;
    ++counter->frames;
}

std::uint32_t Word(const Bytes& d, std::size_t at) {
    return std::uint32_t(d[at]) << 24 | std::uint32_t(d[at + 1]) << 16 | std::uint32_t(d[at + 2]) << 8 |
           d[at + 3];
}

// The packets of a compound RTCP datagram as (type, bytes).
std::vector<std::pair<int, Bytes>> Packets(const Bytes& d) {
    std::vector<std::pair<int, Bytes>> out;
    std::size_t at = 0;
    while (d.size() - at >= 4) {
        const std::size_t length = 4 + 4 * (std::size_t(d[at + 2]) << 8 | d[at + 3]);
        if (length > d.size() - at)
            break;
        out.emplace_back(d[at + 1], Bytes(d.begin() + at, d.begin() + at + length));
        at += length;
    }
    EXPECT_EQ(at, d.size()) << "the compound packet ends with its last packet";
    return out;
}

class Stream : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_stream.SetupClient());
        ASSERT_NE(m_stream.clientRtpPort(), 0);
        ASSERT_NE(m_stream.clientRtcpPort(), 0);
        ASSERT_TRUE(m_stream.SetupServer("127.0.0.1", m_peer.port()));
        ASSERT_TRUE(m_stream.isSetup());
    }

    // One MJPG frame of two packets to port (the stream's RTP port when 0); seq advances by 2.
    void SendFrame(std::uint16_t& seq, std::uint32_t timestamp, bool dropSecond = false,
                   std::uint16_t port = 0) {
        if (!port)
            port = m_stream.clientRtpPort();
        m_peer.SendTo(port, Datagram(seq, timestamp, false, Mjpg(0, Fill(100, 0))));
        if (!dropSecond)
            m_peer.SendTo(port, Datagram(seq + 1, timestamp, true, Mjpg(100, Fill(50, 0))));
        seq = static_cast<std::uint16_t>(seq + 2);
    }

    RtpStream m_stream;
    CRtpPeer m_peer;
    SCounter m_counter;
};

TEST_F(Stream, RefusesUnknownFormatsAndASecondStart) {
    EXPECT_FALSE(m_stream.StartGrabbing("H264", CountFrame, &m_counter));
    EXPECT_FALSE(m_stream.grabbing());
    ASSERT_TRUE(m_stream.StartGrabbing("MJPG", CountFrame, &m_counter));
    EXPECT_FALSE(m_stream.StartGrabbing("MJPG", CountFrame, &m_counter));
    EXPECT_FALSE(m_stream.SetupServer("127.0.0.1", 9)) << "the RTCP sender uses the address";
    EXPECT_FALSE(m_stream.SetupClient()) << "the receivers use the sockets";
    EXPECT_TRUE(m_stream.StopGrabbing());
    EXPECT_FALSE(m_stream.grabbing());
    // Stopping closed the sockets: a new start needs the client set up again.
    EXPECT_FALSE(m_stream.StartGrabbing("MJPG", CountFrame, &m_counter));
    EXPECT_TRUE(m_stream.StopGrabbing());
    EXPECT_TRUE(m_stream.Teardown());
    EXPECT_FALSE(m_stream.isSetup());
}

// A running stream whose session moved to another server port (a mended link): the reports
// after the move, the final one with its BYE included, go to the new port.
TEST_F(Stream, ReportsFollowTheServerMovedWhileGrabbing) {
    ASSERT_TRUE(m_stream.StartGrabbing("MJPG", CountFrame, &m_counter));
    ASSERT_FALSE(m_peer.Receive(kWait).empty()) << "the first report goes to the first server";
    CRtpPeer moved;
    EXPECT_FALSE(m_stream.MoveServer("no-such-host.invalid", moved.port()));
    EXPECT_FALSE(m_stream.MoveServer(nullptr, moved.port()));
    ASSERT_TRUE(m_stream.MoveServer("127.0.0.1", moved.port()));
    EXPECT_TRUE(m_stream.grabbing());
    EXPECT_TRUE(m_stream.StopGrabbing());
    const auto last = Packets(moved.Receive(kWait));
    ASSERT_EQ(last.size(), 3u);
    EXPECT_EQ(last[2].first, 203) << "the BYE goes to the moved server";
    EXPECT_TRUE(m_peer.Receive(100ms).empty()) << "nothing more reaches the first server";
}

TEST_F(Stream, ReportsLossAndAnswersEveryFourthSenderReport) {
    ASSERT_TRUE(m_stream.StartGrabbing("MJPG", CountFrame, &m_counter));

    // The first datagram: an empty receiver report and the CNAME.
    const Bytes first = m_peer.Receive(kWait);
    const auto firstPackets = Packets(first);
    ASSERT_EQ(firstPackets.size(), 2u);
    EXPECT_EQ(firstPackets[0].second, (Bytes{0x80, 201, 0, 1, first[4], first[5], first[6], first[7]}));
    EXPECT_EQ(firstPackets[1].first, 202);
    const std::uint32_t ssrc = Word(first, 4);
    EXPECT_EQ(Word(firstPackets[1].second, 4), ssrc);
    EXPECT_EQ(firstPackets[1].second[8], 1) << "a CNAME item";

    // 20 frames of 2 packets, seq 1000.., the second packet of 5 of them lost.
    std::uint16_t seq = 1000;
    for (std::uint32_t frame = 0; frame < 20; ++frame)
        SendFrame(seq, 3000 * frame, frame % 4 == 1);
    const std::uint16_t highest = static_cast<std::uint16_t>(seq - 1);
    for (int i = 0; i < 200 && m_counter.frames < 15; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(m_counter.frames, 15);
    EXPECT_EQ(m_counter.lastSize, 605u + 150u);

    for (std::uint32_t report = 1; report <= 3; ++report)
        m_peer.SendTo(m_stream.clientRtcpPort(), CRtpPeer::SenderReport(0x10000 * report));
    EXPECT_TRUE(m_peer.Receive(300ms).empty()) << "three sender reports are only counted";
    m_peer.SendTo(m_stream.clientRtcpPort(), CRtpPeer::SenderReport(0x40000));

    const Bytes reply = m_peer.Receive(kWait);
    const auto packets = Packets(reply);
    ASSERT_EQ(packets.size(), 2u);
    ASSERT_EQ(packets[0].first, 201);
    const Bytes& rr = packets[0].second;
    ASSERT_EQ(rr.size(), 32u);
    EXPECT_EQ(rr[0], 0x81);
    EXPECT_EQ(Word(rr, 4), ssrc);
    EXPECT_EQ(Word(rr, 8), 0x11223344u);
    // Counting starts with the third packet (1002): 38 expected, 5 lost.
    EXPECT_EQ(rr[12], 5 * 256 / 38);
    EXPECT_EQ(Word(rr, 12) & 0xFFFFFF, 5u);
    EXPECT_EQ(Word(rr, 16), highest);
    EXPECT_EQ(Word(rr, 24), 0x40000u) << "LSR of the fourth report";
    EXPECT_EQ(Word(rr, 28), 0u);
    EXPECT_EQ(packets[1].first, 202);

    const auto beforeStop = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(m_stream.StopGrabbing());
    const double sinceReport =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - beforeStop).count();

    const Bytes last = m_peer.Receive(kWait);
    const auto lastPackets = Packets(last);
    ASSERT_EQ(lastPackets.size(), 3u);
    const Bytes& finalReport = lastPackets[0].second;
    EXPECT_EQ(finalReport[12], 0) << "nothing lost since the last report";
    EXPECT_EQ(Word(finalReport, 12) & 0xFFFFFF, 5u);
    EXPECT_EQ(Word(finalReport, 24), 0x40000u);
    // DLSR in 1/65536 s: at least the 200 ms waited, at most the time until the stop returned.
    const std::uint32_t dlsr = Word(finalReport, 28);
    EXPECT_GE(dlsr, static_cast<std::uint32_t>(0.2 * 65536));
    EXPECT_LE(dlsr, static_cast<std::uint32_t>((sinceReport + 0.05) * 65536));
    EXPECT_EQ(lastPackets[1].first, 202);
    EXPECT_EQ(lastPackets[2].second, (Bytes{0x81, 203, 0, 1, last[4], last[5], last[6], last[7]}));
    EXPECT_EQ(Word(lastPackets[2].second, 4), ssrc);

    const tyx::cam::RtpSource zeroed = m_stream.statistics();
    EXPECT_EQ(zeroed.valid, 0);
    EXPECT_EQ(zeroed.received, 0u);
    EXPECT_EQ(zeroed.max_seq, 0);
}

TEST_F(Stream, LossBeforeUnansweredSenderReportsStillCountsInTheFraction) {
    ASSERT_TRUE(m_stream.StartGrabbing("MJPG", CountFrame, &m_counter));
    ASSERT_FALSE(m_peer.Receive(kWait).empty());
    std::uint16_t seq = 1;
    for (std::uint32_t frame = 0; frame < 10; ++frame)
        SendFrame(seq, 3000 * frame, frame == 5);
    for (int i = 0; i < 200 && m_counter.frames < 9; ++i)
        std::this_thread::sleep_for(10ms);
    for (std::uint32_t report = 1; report <= 3; ++report) {
        m_peer.SendTo(m_stream.clientRtcpPort(), CRtpPeer::SenderReport(report));
        std::this_thread::sleep_for(20ms);
    }
    for (std::uint32_t frame = 10; frame < 20; ++frame)
        SendFrame(seq, 3000 * frame);
    for (int i = 0; i < 200 && m_counter.frames < 19; ++i)
        std::this_thread::sleep_for(10ms);
    m_peer.SendTo(m_stream.clientRtcpPort(), CRtpPeer::SenderReport(4));
    const Bytes reply = m_peer.Receive(kWait);
    ASSERT_GE(reply.size(), 32u);
    // Seq 3 .. 40 expected, 12 lost: the fraction covers all packets since the first report.
    EXPECT_EQ(reply[12], 256 / 38);
}

TEST_F(Stream, NoFrameAfterStopAndStatisticsZeroed) {
    ASSERT_TRUE(m_stream.StartGrabbing("MJPG", CountFrame, &m_counter));
    std::atomic<bool> sending{true};
    // The sender keeps the port: the stream forgets it when it stops.
    const std::uint16_t port = m_stream.clientRtpPort();
    std::thread sender([&] {
        std::uint16_t seq = 0;
        for (std::uint32_t ts = 0; sending; ts += 3000)
            SendFrame(seq, ts, false, port);
    });
    for (int i = 0; i < 300 && m_counter.frames < 20; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_GE(m_counter.frames, 20);
    ASSERT_TRUE(m_stream.StopGrabbing());
    const int afterStop = m_counter.frames;
    std::this_thread::sleep_for(100ms);
    sending = false;
    sender.join();
    EXPECT_EQ(m_counter.frames, afterStop);
    EXPECT_FALSE(m_stream.grabbing());
    EXPECT_EQ(m_stream.statistics().received, 0u);
    EXPECT_EQ(m_stream.clientRtpPort(), 0);
}

// The watch for a server that has gone: one report per silence, none while packets flow, and
// the watch armed again by the next packet.
TEST_F(Stream, ReportsEachSilenceOnceAndRearmsOnTheNextPacket) {
    constexpr auto kTimeout = 300ms;
    SLossSink loss;
    EXPECT_FALSE(m_stream.SetLinkLostCallback(&SLossSink::Lost, &loss, 0ms));
    ASSERT_TRUE(m_stream.SetLinkLostCallback(&SLossSink::Lost, &loss, kTimeout));
    ASSERT_TRUE(m_stream.StartGrabbing("MJPG", CountFrame, &m_counter));
    EXPECT_FALSE(m_stream.SetLinkLostCallback(nullptr, nullptr)) << "refused while grabbing";

    // Packets every 100 ms for a second: three times the time-out without a report.
    std::uint16_t seq = 1;
    for (std::uint32_t ts = 1; ts <= 10; ++ts) {
        SendFrame(seq, ts * 100);
        EXPECT_FALSE(loss.WaitFor(1, 100ms));
    }
    EXPECT_FALSE(m_stream.linkLost());

    ASSERT_TRUE(loss.WaitFor(1, kTimeout + 2s));
    EXPECT_TRUE(m_stream.linkLost());
    EXPECT_FALSE(loss.WaitFor(2, 2 * kTimeout)) << "one report per silence";
    // Stray datagrams are no sign of life.
    m_peer.SendTo(m_stream.clientRtpPort(), Bytes{1, 2, 3});
    EXPECT_TRUE(m_stream.linkLost());

    // A second report can only follow a packet that ended the first loss.
    SendFrame(seq, 2000);
    EXPECT_TRUE(loss.WaitFor(2, kTimeout + 2s)) << "a packet arms the watch again";

    ASSERT_TRUE(m_stream.StopGrabbing());
    EXPECT_FALSE(m_stream.linkLost());
}

TEST(StreamPair, TwoStreamsGetDifferentSsrcs) {
    CRtpPeer peer;
    RtpStream a;
    RtpStream b;
    SCounter counter;
    std::uint32_t ssrcs[2] = {};
    int i = 0;
    for (RtpStream* stream : {&a, &b}) {
        ASSERT_TRUE(stream->SetupClient());
        ASSERT_TRUE(stream->SetupServer("localhost", peer.port()));
        ASSERT_TRUE(stream->StartGrabbing("FCAM", CountFrame, &counter));
        const Bytes first = peer.Receive(kWait);
        ASSERT_GE(first.size(), 8u);
        ssrcs[i++] = Word(first, 4);
    }
    EXPECT_NE(ssrcs[0], ssrcs[1]);
}

// Raw frames of eight one-line packets whose bytes all follow from the frame's number, so that a
// frame put together from packets of two frames, or with a line missing, shows.
struct SFrameCheck {
    static constexpr unsigned kLines = 8;
    static constexpr unsigned kLineBytes = 64;
    static std::uint8_t Byte(unsigned frame, unsigned line, unsigned i) {
        return static_cast<std::uint8_t>(frame * 5 + line * 3 + i);
    }
    static void Deliver(void* context, void* data, std::uint32_t bytes) {
        auto* check = static_cast<SFrameCheck*>(context);
        const auto* b = static_cast<const std::uint8_t*>(data);
        bool whole = bytes == kLines * kLineBytes;
        for (unsigned line = 0; whole && line < kLines; ++line)
            for (unsigned i = 0; whole && i < kLineBytes; ++i)
                whole = b[line * kLineBytes + i] == static_cast<std::uint8_t>(b[0] + line * 3 + i);
        std::lock_guard<std::mutex> lock(check->lock);
        ++(whole ? check->whole : check->damaged);
        check->changed.notify_all();
    }
    std::mutex lock;
    std::condition_variable changed;
    int whole = 0;
    int damaged = 0;
};

// A network that swaps neighbouring datagrams costs no frame: with one in ten packets swapped with
// the next (frame boundaries included) and one packet lost in a few frames, every frame whose
// packets all arrived comes out whole, and no damaged frame at all.
TEST_F(Stream, ReorderedPacketsCostNoFrameAndALostOneOnlyItsOwn) {
    constexpr unsigned kFrames = 300;
    SFrameCheck check;
    ASSERT_TRUE(m_stream.StartGrabbing("FCAM", &SFrameCheck::Deliver, &check));
    std::vector<Bytes> packets;
    unsigned complete = 0;
    std::uint16_t seq = 1000;
    for (unsigned frame = 0; frame < kFrames; ++frame) {
        // Every 60th frame, from the 7th, loses its third packet.
        const bool losesOne = frame % 60 == 7;
        complete += losesOne ? 0 : 1;
        for (unsigned line = 0; line < SFrameCheck::kLines; ++line, ++seq) {
            Bytes data(SFrameCheck::kLineBytes);
            for (unsigned i = 0; i < data.size(); ++i)
                data[i] = SFrameCheck::Byte(frame, line, i);
            if (losesOne && line == 2)
                continue;
            packets.push_back(Datagram(seq, frame * 3000, line + 1 == SFrameCheck::kLines,
                                       Fcam({{SFrameCheck::kLineBytes / 2, line, 0}}, data)));
        }
    }
    // One in ten, from a fixed seed, swapped with the packet after it.
    std::uint32_t random = 12345;
    unsigned swapped = 0;
    for (std::size_t i = 0; i + 1 < packets.size(); ++i) {
        random = random * 1103515245u + 12345u;
        if ((random >> 16) % 10 == 0) {
            std::swap(packets[i], packets[i + 1]);
            ++swapped;
            ++i;
        }
    }
    for (std::size_t i = 0; i < packets.size(); ++i) {
        m_peer.SendTo(m_stream.clientRtpPort(), packets[i]);
        // A frame's packets go out together, frames a little apart, as a camera sends them; and
        // never more than a few frames ahead of the receiver, so that a busy machine's socket
        // buffer loses none of them (a lost packet would cost its frame, and the count).
        if (i % SFrameCheck::kLines == 0) {
            std::this_thread::sleep_for(200us);
            const auto until = std::chrono::steady_clock::now() + kWait;
            while (m_stream.statistics().received + 8 * SFrameCheck::kLines < i &&
                   std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(1ms);
        }
    }
    {
        std::unique_lock<std::mutex> lock(check.lock);
        check.changed.wait_for(lock, kWait, [&] { return check.whole + check.damaged >= int(complete); });
    }
    ASSERT_TRUE(m_stream.StopGrabbing());
    std::lock_guard<std::mutex> lock(check.lock);
    EXPECT_GT(swapped, packets.size() / 20) << "the test swaps enough to matter";
    EXPECT_EQ(check.whole, int(complete)) << swapped << " pairs swapped";
    EXPECT_EQ(check.damaged, 0);
}

// Start and stop while packets flow, many times: no thread outlives its stop (also under
// ThreadSanitizer).
TEST(StreamSoak, StartAndStopUnderTraffic) {
    CRtpPeer peer;
    RtpStream stream;
    SCounter counter;
    std::atomic<std::uint16_t> target{0};
    std::atomic<bool> sending{true};
    std::thread sender([&] {
        std::uint16_t seq = 0;
        while (sending) {
            const std::uint16_t port = target;
            if (port) {
                peer.SendTo(port, Datagram(seq, seq / 2, seq % 2 == 1, Fcam({{16, 0, 0}}, Fill(32, 0))));
                peer.SendTo(port, CRtpPeer::SenderReport(seq));
            }
            ++seq;
            std::this_thread::sleep_for(100us);
        }
    });
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(stream.SetupClient());
        ASSERT_TRUE(stream.SetupServer("127.0.0.1", peer.port()));
        ASSERT_TRUE(stream.StartGrabbing(round % 2 ? "FCAM" : "MJLS", CountFrame, &counter));
        target = stream.clientRtpPort();
        std::this_thread::sleep_for(20ms);
        target = 0;
        ASSERT_TRUE(stream.StopGrabbing());
        EXPECT_FALSE(stream.grabbing());
    }
    sending = false;
    sender.join();
    EXPECT_GT(counter.frames, 0);
}

} // namespace

namespace {

TEST(StreamServer, ResolvesDottedTextAndHostNames) {
    const struct {
        const char* host;
        bool resolved;
    } cases[] = {{"127.0.0.1", true},
                 {"localhost", true},
                 {"no-such-host.invalid", false},
                 {"", false},
                 {nullptr, false}};
    for (const auto& c : cases) {
        RtpStream stream;
        EXPECT_EQ(stream.SetupServer(c.host, 5005), c.resolved) << (c.host ? c.host : "(null)");
        EXPECT_EQ(stream.isSetup(), c.resolved) << (c.host ? c.host : "(null)");
        EXPECT_TRUE(stream.Teardown());
        EXPECT_FALSE(stream.isSetup());
    }
}

} // namespace

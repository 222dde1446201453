// Frame reassembly: each case is a packet sequence (reordered, lost or duplicated as a relay
// would) and the frames it must give (their sizes and bytes at chosen offsets). Every case runs
// twice: fed to the assembler one packet at a time, and sent as datagrams to an RTP stream on
// loopback.
#include "FcamAssembler.h"
#include "MjlsAssembler.h"
#include "MjpgAssembler.h"
#include "RtpPayloads.h"
#include "RtpPeer.h"
#include "RtpStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

using namespace rtptest;
using tyx::cam::CRtpAssembler;

namespace {

struct SPacket {
    std::uint16_t seq;
    std::uint32_t timestamp;
    bool marker;
    Bytes payload;
};
struct SBytesAt {
    std::size_t at;
    Bytes bytes;
};
struct SFrame {
    std::size_t size;
    std::vector<SBytesAt> contents;
};
struct SCase {
    std::string name;
    const char* format;
    std::function<std::unique_ptr<CRtpAssembler>()> make;
    std::vector<SPacket> packets;
    std::vector<SFrame> frames;
    // The size of the stream's description, which the JPEG header's 0 stands for.
    int width = 0;
    int height = 0;
    // What the stream delivers where it differs from the assembler alone: the stream puts packets
    // swapped within its reorder window back in order before they reach the assembler.
    std::optional<std::vector<SFrame>> streamFrames = std::nullopt;
};

auto Mjpg_ = [] { return std::make_unique<tyx::cam::CMjpgAssembler>(); };
auto Mjls_ = [] { return std::make_unique<tyx::cam::CMjlsAssembler>(); };
auto Fcam_ = [] { return std::make_unique<tyx::cam::CFcamAssembler>(); };

const Bytes kTables = Fill(128, 1);
// Fewer table bytes than the length field announces.
const Bytes kShortTables = Fill(10, 1);
const Bytes kSoiMarker = {0xFF, 0xD8, 0xFF, 0xF7};
constexpr std::size_t kMiB32 = 32u * 1024 * 1024;
// Where the SOF0 segment's first component sampling byte lies in headers without DRI.
constexpr std::size_t kSamplingAt = 2 + 2 * 69 + 11;

Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<SCase> kCases = {
    {"MjpgReorderedFrameDroppedNextDelivered",
     "MJPG",
     Mjpg_,
     {{1, 100, false, Mjpg(0, Fill(100, 0))},
      {3, 100, true, Mjpg(200, Fill(100, 0))},
      {2, 100, false, Mjpg(100, Fill(100, 0))},
      {4, 200, false, Mjpg(0, Fill(50, 7))},
      {5, 200, true, Mjpg(50, Fill(50, 57))}},
     {{605 + 100, {{0, {0xFF, 0xD8}}, {605, Fill(100, 7)}}}},
     0,
     0,
     std::vector<SFrame>{{605 + 300, {{0, {0xFF, 0xD8}}, {605, Fill(100, 0)}, {705, Fill(100, 0)}, {805, Fill(100, 0)}}},
                         {605 + 100, {{0, {0xFF, 0xD8}}, {605, Fill(100, 7)}}}}},
    {"MjpgLostMarkerGivesSmallerFrameWithoutStaleTail",
     "MJPG",
     Mjpg_,
     {{1, 100, false, Mjpg(0, Fill(300, 0))},
      {2, 100, false, Mjpg(300, Fill(300, 0))},
      {4, 200, true, Mjpg(0, Fill(100, 9))}},
     {{605 + 100, {{605, Fill(100, 9)}}}}},
    {"MjpgTableLength64Abandoned",
     "MJPG",
     Mjpg_,
     {{1, 100, false, Mjpg(0, Fill(10, 0), 1, 255, 320, 240, 0, &kTables, 64)},
      {2, 100, true, Mjpg(10, Fill(10, 0), 1, 255)},
      {3, 200, true, Mjpg(0, Fill(10, 3), 1, 255, 320, 240, 0, &kTables, 128)}},
     // The second frame's tables go into the DQT segments as they came.
     {{605 + 10, {{7, Fill(64, 1)}, {7 + 69, Fill(64, 65)}, {605, Fill(10, 3)}}}}},
    {"MjpgType65WithoutIntervalHasNoDri",
     "MJPG",
     Mjpg_,
     {{1, 100, true, Mjpg(0, Fill(20, 0), 65, 50, 320, 240, 0)}},
     {{605 + 20, {{kSamplingAt - 11, {0xFF, 0xC0, 0, 17, 8, 0, 240, 1, 64, 3, 0, 0x22}}}}}},
    {"MjpgType64WithIntervalHasDri",
     "MJPG",
     Mjpg_,
     {{1, 100, true, Mjpg(0, Fill(20, 0), 64, 50, 640, 480, 3)}},
     {{611 + 20,
       {{2 + 2 * 69, {0xFF, 0xDD, 0, 4, 0, 3, 0xFF, 0xC0, 0, 17, 8, 1, 224, 2, 128, 3, 0, 0x21}}}}}},
    {"MjpgLaterFragmentsFollowHeaders",
     "MJPG",
     Mjpg_,
     {{65535, 100, false, Mjpg(0, Fill(40, 0), 0)}, {0, 100, true, Mjpg(40, Fill(30, 40), 0)}},
     {{605 + 70, {{kSamplingAt, {0x21}}, {605, Fill(70, 0)}}}}},
    {"MjpgShortPacketsDropped",
     "MJPG",
     Mjpg_,
     {{1, 100, true, Bytes{0, 0, 0, 0, 1, 50, 40}},
      {2, 200, true, Mjpg(0, Fill(4, 0))},
      {3, 300, true, Mjpg(0, {}, 1, 255, 320, 240, 0, &kShortTables, 128)}},
     {{605 + 4, {{605, Fill(4, 0)}}}}},
    // A relay's copies: of packets held (right after or later), of the marker after the frame
    // ended, and a straggler of the last frame in the middle of the next. No frame is lost.
    {"MjpgDuplicatesIgnored",
     "MJPG",
     Mjpg_,
     {{1, 100, false, Mjpg(0, Fill(100, 0))},
      {1, 100, false, Mjpg(0, Fill(100, 0))},
      {2, 100, false, Mjpg(100, Fill(100, 100))},
      {1, 100, false, Mjpg(0, Fill(100, 0))},
      {2, 100, false, Mjpg(100, Fill(100, 100))},
      {3, 100, true, Mjpg(200, Fill(50, 200))},
      {3, 100, true, Mjpg(200, Fill(50, 200))},
      {4, 200, false, Mjpg(0, Fill(50, 7))},
      {2, 100, false, Mjpg(100, Fill(100, 100))},
      {5, 200, true, Mjpg(50, Fill(50, 57))}},
     {{605 + 250, {{605, Fill(250, 0)}}}, {605 + 100, {{605, Fill(100, 7)}}}}},
    // A packet far behind the frame is no copy: a sender that started over is followed.
    {"MjpgSenderStartingOverIsFollowed",
     "MJPG",
     Mjpg_,
     {{5000, 100, false, Mjpg(0, Fill(100, 0))}, {10, 200, true, Mjpg(0, Fill(10, 3))}},
     {{605 + 10, {{605, Fill(10, 3)}}}}},
    // Sizes above 2040 cannot be carried by the header (0 there): the description's size
    // stands in, side by side; a size the header does carry is kept.
    {"MjpgSizeFromTheDescription",
     "MJPG",
     [] { return std::make_unique<tyx::cam::CMjpgAssembler>(2560, 1440); },
     {{1, 100, true, Mjpg(0, Fill(20, 0), 1, 50, 0, 0)},
      {2, 200, true, Mjpg(0, Fill(20, 0), 1, 50, 0, 480)},
      {3, 300, true, Mjpg(0, Fill(20, 0), 1, 50, 320, 240)}},
     {{605 + 20, {{kSamplingAt - 11, {0xFF, 0xC0, 0, 17, 8, 1440 >> 8, 1440 & 255, 2560 >> 8, 0, 3, 0, 0x22}}}},
      {605 + 20, {{kSamplingAt - 11, {0xFF, 0xC0, 0, 17, 8, 480 >> 8, 480 & 255, 2560 >> 8, 0, 3, 0, 0x22}}}},
      {605 + 20, {{kSamplingAt - 11, {0xFF, 0xC0, 0, 17, 8, 0, 240, 320 >> 8, 320 & 255, 3, 0, 0x22}}}}},
     2560,
     1440},
    {"MjlsStartNeedsMarkerBytes",
     "MJLS",
     Mjls_,
     {{1, 100, true, Mjls({0xFF, 0xD8, 0xFF, 0xDB})},
      {2, 200, false, Mjls(Cat(kSoiMarker, Fill(8, 0)))},
      {3, 200, true, Fill(8, 50)}},
     {{4 + 4 + 8 + 8, {{0, {0, 0, 0, 0, 0xFF, 0xD8, 0xFF, 0xF7}}, {16, Fill(8, 50)}}}}},
    {"MjlsGapAbandons", "MJLS", Mjls_, {{1, 100, false, Mjls(kSoiMarker)}, {3, 100, true, Fill(8, 50)}}, {}},
    // 2100 packets of 16000 bytes pass 32 MiB: the frame is abandoned, the next one delivered.
    {"MjlsFramePast32MiBAbandoned",
     "MJLS",
     Mjls_,
     [] {
         std::vector<SPacket> packets = {{0, 100, false, Mjls(Cat(kSoiMarker, Fill(15992, 0)))}};
         for (std::uint16_t seq = 1; seq < 2100; ++seq)
             packets.push_back({seq, 100, seq == 2099, Fill(16000, 0)});
         packets.push_back({2100, 200, true, Mjls(Cat(kSoiMarker, Fill(8, 0)))});
         return packets;
     }(),
     {{16, {{4, kSoiMarker}}}}},
    {"FcamLineTenAtOffset12800",
     "FCAM",
     Fcam_,
     {{1, 100, false, Fcam({{640, 0, 0}}, Fill(1280, 1))},
      {2, 100, true, Fcam({{640, 10, 0}}, Fill(1280, 3))}},
     {{12800 + 1280, {{0, Fill(4, 1)}, {12800, Fill(1280, 3)}}}}},
    {"FcamCountedLinesCarryTheirData",
     "FCAM",
     Fcam_,
     {{1, 100, true, Fcam({{4, 0, 0x8000}, {4, 1, 0x8000}, {4, 2, 0}}, Fill(24, 0))}},
     {{24, {{0, Fill(24, 0)}}}}},
    {"FcamDataPast32MiBCut",
     "FCAM",
     Fcam_,
     {{1, 100, false, Fcam({{65535, 0, 0}}, Fill(16, 0))},
      {2, 100, true, Fcam({{65535, 256, 0}}, Fill(1000, 0))}},
     {{kMiB32, {{kMiB32 - 512, Fill(512, 0)}}}}},
    {"FcamMarkerBeyondBufferGivesEmptyFrame",
     "FCAM",
     Fcam_,
     {{1, 100, false, Fcam({{65535, 0, 0}}, Fill(16, 0))},
      {2, 100, true, Fcam({{65535, 300, 0}}, Fill(10, 0))}},
     {{0, {}}}},
    {"FcamNotStartingAtLineZeroDropped",
     "FCAM",
     Fcam_,
     {{1, 100, true, Fcam({{640, 3, 0}}, Fill(10, 0))}},
     {}},
    {"FcamShortPayloadDropped",
     "FCAM",
     Fcam_,
     {{1, 100, false, Fcam({{4, 0, 0}}, Fill(8, 0))}, {2, 100, true, Bytes{0, 0, 0, 4, 0, 1, 0}}},
     {}},
};

class Assembler : public ::testing::TestWithParam<SCase> {};

void ExpectFrames(const std::vector<Bytes>& delivered, const std::vector<SFrame>& frames) {
    ASSERT_EQ(delivered.size(), frames.size());
    for (std::size_t i = 0; i < delivered.size(); ++i) {
        ASSERT_EQ(delivered[i].size(), frames[i].size) << "frame " << i;
        for (const SBytesAt& expected : frames[i].contents) {
            ASSERT_LE(expected.at + expected.bytes.size(), delivered[i].size());
            EXPECT_EQ(Bytes(delivered[i].begin() + expected.at,
                            delivered[i].begin() + expected.at + expected.bytes.size()),
                      expected.bytes)
                << "frame " << i << " at " << expected.at;
        }
    }
}

TEST_P(Assembler, DeliversTheExpectedFrames) {
    const SCase& c = GetParam();
    const auto assembler = c.make();
    std::vector<Bytes> delivered;
    for (const SPacket& p : c.packets)
        if (assembler->Feed(p.seq, p.timestamp, p.marker, p.payload.data(), p.payload.size()))
            delivered.emplace_back(assembler->frame(), assembler->frame() + assembler->frameSize());
    ExpectFrames(delivered, c.frames);
}

TEST_P(Assembler, DeliversTheExpectedFramesThroughTheStream) {
    using namespace std::chrono_literals;
    const SCase& c = GetParam();
    rtptest::CRtpPeer peer;
    tyx::cam::RtpStream stream;
    rtptest::SFrameSink delivered;
    ASSERT_TRUE(stream.SetupClient());
    ASSERT_TRUE(stream.SetupServer("127.0.0.1", peer.port()));
    ASSERT_TRUE(stream.SetFrameSize(c.width, c.height));
    ASSERT_TRUE(stream.StartGrabbing(c.format, rtptest::SFrameSink::Take, &delivered));
    for (const SPacket& p : c.packets)
        peer.SendTo(stream.clientRtpPort(), Datagram(p.seq, p.timestamp, p.marker, p.payload));
    // The expected frames arrive within the bounded wait; a frame too many would follow them
    // closely, as the packets are all sent by then.
    const std::vector<SFrame>& expected = c.streamFrames ? *c.streamFrames : c.frames;
    delivered.WaitFor(expected.size());
    std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(stream.StopGrabbing());
    ExpectFrames(delivered.frames, expected);
}

// The buffer grows with the data placed: a packet that claims the widest lines holds only the bytes
// it carries, and a later line of the same frame grows it only as far as that line's end.
TEST(FcamAssembler, BufferGrowsWithTheDataNotTheClaimedLineLength) {
    tyx::cam::CFcamAssembler fcam;
    const Bytes first = Fcam({{65535, 0, 0}}, Fill(16, 5));
    ASSERT_TRUE(fcam.Feed(1, 100, true, first.data(), first.size()));
    EXPECT_EQ(fcam.frameSize(), 16u);
    EXPECT_LE(fcam.capacity(), 4096u);
    const Bytes start = Fcam({{640, 0, 0}}, Fill(1280, 1));
    const Bytes line = Fcam({{640, 3, 0}}, Fill(1280, 2));
    ASSERT_FALSE(fcam.Feed(2, 200, false, start.data(), start.size()));
    ASSERT_TRUE(fcam.Feed(3, 200, true, line.data(), line.size()));
    EXPECT_EQ(fcam.frameSize(), 4u * 1280);
    EXPECT_LT(fcam.capacity(), std::size_t{1280} * 1280);
    EXPECT_EQ(fcam.frame()[3 * 1280], 2);
    // A first packet without data places nothing and grows nothing.
    tyx::cam::CFcamAssembler empty;
    const Bytes header = Fcam({{4, 0, 0}}, {});
    ASSERT_TRUE(empty.Feed(1, 100, true, header.data(), header.size()));
    EXPECT_EQ(empty.frameSize(), 0u);
    EXPECT_EQ(empty.capacity(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Payloads, Assembler, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

} // namespace

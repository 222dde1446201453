// The stream receiver against scripted GVSP senders on loopback: block reassembly, block id order,
// payload types, bad datagrams and stopping while a sender floods the port.
#include "tyx/gev/GevStream.h"

#include "GevSender.h"

#include "tyx/ByteOrder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using gevtest::Bytes;
using gevtest::Cam;
using gevtest::eAllIn;
using gevtest::eLeader;
using gevtest::ePayload;
using gevtest::eTrailer;
using gevtest::ImageFields;
using gevtest::kCamera;
using gevtest::kStranger;
using gevtest::Packet;
using gevtest::SDatagram;
using gevtest::TypeFields;

constexpr std::uint32_t kMono8 = 0x01080001;
constexpr std::uint32_t kMono16 = 0x01100007;
// Also the type of ordinary compressed blocks in the tables below, so the type alone does not mark
// the end: the id and the three data bytes must match too, and no case may expect a block equal to
// all three.
constexpr std::uint16_t kSentinelType = 0x8003;
const Bytes kSentinelData{'E', 'N', 'D'};

// One delivered block as the callback reported it. The defaulted comparison covers type, id and
// every data byte, so a block of the right size with one misplaced payload still fails a case.
struct SBlock {
    std::uint16_t type;
    std::uint64_t id;
    Bytes data;
    bool operator==(const SBlock&) const = default;
};

// Prints the data's size only, so a failed comparison of two blocks with equal type, id and size
// prints the same text for both; the difference is then in the bytes.
std::ostream& operator<<(std::ostream& out, const SBlock& b) {
    return out << "{type " << b.type << ", id " << b.id << ", " << b.data.size() << " bytes}";
}

// Collects the delivered blocks; an all-in block of the sentinel's type and data ends a case.
class CCollector : public gevtest::CDeliveries<SBlock> {
public:
    // The id matters only to tests that wait for the sentinel. Those that just start and stop a
    // stream leave it at 0.
    explicit CCollector(std::uint16_t sentinelId = 0)
        : CDeliveries({kSentinelType, sentinelId, kSentinelData}) {}
    // A plain static function, because the stream takes a function pointer and a context. The
    // context must be the address of a CCollector, since it is cast back unchecked. The bytes are
    // copied into the block, so what is collected does not depend on the receiver's buffer after
    // the callback returns.
    static void Callback(void* context, const void* data, std::uint32_t size, std::uint16_t type,
                         std::uint64_t id) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        static_cast<CCollector*>(context)->Add({type, id, Bytes(bytes, bytes + size)});
    }
};

// The size is a 64-bit big-endian value in bytes 12 to 19, so the fields must be at least 20 bytes
// long. It is not checked against any data, which lets the bad cases announce sizes such as 1 <<
// 62.
Bytes JpegFields(std::uint64_t size) {
    Bytes f = TypeFields(0x0006);
    tyx::StoreBE64(f.data() + 12, size);
    return f;
}

// The chunk length fills bytes 4 to 7, the last four of the 8 bytes of fields. It may differ from
// the data sent: 12 after two payloads of 8 bytes must cut the block to 12.
Bytes ChunkTrailer(std::uint32_t length) {
    Bytes f = TypeFields(0x0004, 8);
    tyx::StoreBE32(f.data() + 4, length);
    return f;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// Payload data that differs per packet and position.
Bytes Data(std::size_t size, std::uint8_t seed) {
    Bytes d(size);
    for (std::size_t i = 0; i < size; ++i) {
        // Reduced to 8 bits, so the values wrap: Data(6, 1) is 31 to 36, Data(6, 2) is 62 to 67,
        // and Data(6, 9) starts at 279 - 256 = 23. A payload with seed 9 used as a false packet 2
        // therefore shows up in the block if it is taken.
        d[i] = static_cast<std::uint8_t>(seed * 31 + i);
    }
    return d;
}

// A whole block in one packet with packet id 0. The caller gives the header at its full length for
// the type, because the data follows it directly: a chunk, for example, needs its 4 length bytes
// appended to the 16 of type fields.
Bytes AllIn(std::uint64_t id, Bytes header, const Bytes& data) {
    return Packet(id, eAllIn, 0, Concat({header, data}));
}

// An image of 8 x 2 Mono8 in payloads of 6, 6 and 4 bytes.
const Bytes kP1 = Data(6, 1), kP2 = Data(6, 2), kP3 = Data(4, 3);
// Must stay below the three payloads: objects in one source are initialised in the order they are
// defined, and the case tables further down copy this one in turn. The 6 + 6 + 4 bytes make up the
// 16 of an 8 x 2 image.
const Bytes kImage = Concat({kP1, kP2, kP3});

// The leader is packet 0, so payloads count from 1 and the trailer takes the id after the last
// payload.
SDatagram Leader8x2(std::uint64_t id) {
    return Cam(Packet(id, eLeader, 0, ImageFields(kMono8, 8, 2)));
}
// The packet id tells how many payloads the block has: 4 closes a block of three. A case that
// leaves a payload out must still give the id of the full block, or the loss would not show.
SDatagram Trailer(std::uint64_t id, std::uint32_t packetId, std::uint16_t type = 0x0001) {
    return Cam(Packet(id, eTrailer, packetId, TypeFields(type, 8)));
}
// The data may have any length, wrong ones included; the cases use this for short last packets and
// for datagrams over the receive buffer.
SDatagram Pay(std::uint64_t id, std::uint32_t packetId, const Bytes& data) {
    return Cam(Packet(id, ePayload, packetId, data));
}

std::vector<SDatagram> Image8x2(std::uint64_t id) {
    return {Leader8x2(id), Pay(id, 1, kP1), Pay(id, 2, kP2), Pay(id, 3, kP3), Trailer(id, 4)};
}

// The order of the parts is the order of sending, so blocks can be interleaved, as when a late
// payload of block 1 follows fifteen other leaders.
std::vector<SDatagram> Join(std::initializer_list<std::vector<SDatagram>> parts) {
    std::vector<SDatagram> all;
    for (const auto& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// Blocks with the leader only: they take slots and never complete.
std::vector<SDatagram> LeadersOnly(std::uint16_t first, int count) {
    std::vector<SDatagram> all;
    for (int i = 0; i < count; ++i) {
        // The cast wraps the ids at 16 bits, as block ids do: from 65535 the next would be 0.
        // LeadersOnly(2, 15) gives ids 2 to 16, which with block 1 makes exactly 16 blocks; a
        // count of 16 reaches id 17 and is one too many.
        all.push_back(Leader8x2(static_cast<std::uint16_t>(first + i)));
    }
    return all;
}

// An image of 10 x 2 Mono8 in five payloads of 4 bytes, sent in the given order.
std::vector<SDatagram> Image10x2(std::initializer_list<std::uint32_t> order) {
    std::vector<SDatagram> all{Cam(Packet(7, eLeader, 0, ImageFields(kMono8, 10, 2)))};
    for (std::uint32_t k : order) {
        // The seed is the packet id, so a payload written to another packet's place changes the
        // image. An id left out of the order is a lost packet: {1, 5, 2, 4} never sends 3.
        all.push_back(Pay(7, k, Data(4, static_cast<std::uint8_t>(k))));
    }
    // The trailer comes after all payloads and has id 6 whatever the order holds, so a gap is seen
    // against five expected payloads.
    all.push_back(Trailer(7, 6));
    return all;
}

// In packet id order, whatever order the payloads were sent in.
const Bytes kImage10x2 = Concat({Data(4, 1), Data(4, 2), Data(4, 3), Data(4, 4), Data(4, 5)});

// One row of a table. The expected blocks leave out the sentinel, and an empty list means that
// nothing may be delivered. The sentinel's id must be new by the receiver's own order: after
// ZeroThen8192IsNot it is 1, because the refused 8192 must not have moved the last id on from 0.
struct SCase {
    const char* name;
    std::vector<SDatagram> datagrams;
    std::vector<SBlock> expected;
    std::uint16_t sentinelId; // a block id that is new after the case's datagrams
};

// GoogleTest finds this by the argument's type and uses it to print a parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const SCase& c, std::ostream* out) {
    *out << c.name;
}

// Received through a packet socket where the test may open one (as root), else, and with
// packetSocket false, on the UDP socket.
std::vector<SBlock> Receive(const std::vector<SDatagram>& datagrams, std::uint16_t sentinelId,
                            bool packetSocket = true) {
    // Declared before the stream and so destroyed after it: the stream holds a pointer to it for
    // as long as it can call back.
    CCollector collector(sentinelId);
    GevStream stream;
    // Set before the start, so that the first datagram already meets the address filter and the
    // chosen kind of socket.
    stream.SetCameraAddress(gevtest::Ip(kCamera));
    stream.SetUsePacketSocket(packetSocket);
    EXPECT_TRUE(stream.StartGrabbing(&CCollector::Callback, &collector));
    // Opening a packet socket needs privileges, so the expected answer depends on the user the
    // test runs as. With packetSocket false it must be false even for root.
    EXPECT_EQ(stream.packetSocket(), packetSocket && geteuid() == 0);
    std::vector<SDatagram> all = datagrams;
    // Sent last, so its delivery shows that the receiver got past the datagrams before it. Cases
    // that expect no block can therefore end without a fixed wait, and a receiver that a bad
    // datagram has stalled fails.
    all.push_back(Cam(AllIn(sentinelId, TypeFields(kSentinelType, 16), kSentinelData)));
    // The port is asked for only now, as it is known once the stream has started.
    gevtest::Send(all, stream.localPort());
    std::vector<SBlock> blocks = collector.UntilSentinel();
    // Stopped before the blocks are returned, so each run ends with its own receiver gone and the
    // next starts with no block id remembered.
    EXPECT_TRUE(stream.StopGrabbing());
    EXPECT_FALSE(stream.grabbing());
    return blocks;
}

// Payload k belongs at (k - 1) times the full payload length: with 6-byte payloads packet 3 starts
// at byte 12, as kImage has it. Each row uses a fresh stream, so ids need to be in order only
// within a row.
const SCase kPacketCases[] = {
    {"InOrderFromAnyFirstId", Image8x2(40000), {{1, 40000, kImage}}, 40001},
    {"PayloadsThreeThenTwo",
     {Leader8x2(7), Pay(7, 1, kP1), Pay(7, 3, kP3), Pay(7, 2, kP2), Trailer(7, 4)},
     {{1, 7, kImage}},
     8},
    {"DuplicateIgnored",
     {Leader8x2(7), Pay(7, 1, kP1), Pay(7, 2, kP2), Pay(7, 2, Data(6, 9)), Pay(7, 3, kP3), Trailer(7, 4),
      Trailer(7, 4)},
     {{1, 7, kImage}},
     8},
    // A gap of three packets filled from its middle, its first and its last packet.
    {"GapFilledFromItsMiddle", Image10x2({1, 5, 3, 2, 4}), {{1, 7, kImage10x2}}, 8},
    {"GapFilledFromItsFirst", Image10x2({1, 5, 2, 3, 4}), {{1, 7, kImage10x2}}, 8},
    {"GapFilledFromItsLast", Image10x2({1, 5, 4, 3, 2}), {{1, 7, kImage10x2}}, 8},
    {"GapLeftInItsMiddle", Image10x2({1, 5, 2, 4}), {}, 8},
    {"LostPayloadNeverDelivered", {Leader8x2(7), Pay(7, 1, kP1), Pay(7, 3, kP3), Trailer(7, 4)}, {}, 8},
    // The gapped block keeps its slot while 15 others take the rest: its late packet completes it.
    {"GappedBlockKeepsItsSlot",
     Join({{Leader8x2(1), Pay(1, 1, kP1), Pay(1, 3, kP3), Trailer(1, 4)},
           LeadersOnly(2, 15),
           {Pay(1, 2, kP2)}}),
     {{1, 1, kImage}},
     17},
    // A 17th block finds all 16 slots taken and the gapped one the oldest: it goes.
    {"OldestSlotReused",
     Join({{Leader8x2(1), Pay(1, 1, kP1), Pay(1, 3, kP3), Trailer(1, 4)},
           LeadersOnly(2, 16),
           {Pay(1, 2, kP2)}}),
     {},
     18},
    {"LeaderLast",
     {Pay(7, 1, kP1), Pay(7, 2, kP2), Pay(7, 3, kP3), Trailer(7, 4), Leader8x2(7)},
     {{1, 7, kImage}},
     8},
    {"PacketUnavailableDropsTheBlock",
     {Leader8x2(7), Pay(7, 1, kP1), Pay(7, 2, kP2), Cam(Packet(7, ePayload, 3, {}, 0x800C)), Pay(7, 3, kP3),
      Trailer(7, 4)},
     {},
     8},
    {"OtherStatusDropsThePacket",
     {Leader8x2(7), Pay(7, 1, kP1), Cam(Packet(7, ePayload, 2, Data(6, 9), 0x8001)), Pay(7, 2, kP2),
      Pay(7, 3, kP3), Trailer(7, 4)},
     {{1, 7, kImage}},
     8},
    {"ExtendedIdsKeepTheLow16Bits", Image8x2(0x100000005ull), {{1, 5, kImage}}, 6},
    {"ZeroThenOneIsNew", Join({LeadersOnly(0, 1), Image8x2(1)}), {{1, 1, kImage}}, 2},
    {"ZeroThen8192IsNot", Join({LeadersOnly(0, 1), Image8x2(8192)}), {}, 1},
    {"WrapPast65535IsNew", Join({LeadersOnly(65535, 1), Image8x2(2)}), {{1, 2, kImage}}, 3},
    {"AllInImage",
     {Cam(AllIn(3, Concat({ImageFields(kMono8, 4, 2), Bytes(8, 0)}), Data(8, 4)))},
     {{1, 3, Data(8, 4)}},
     4},
    {"AllInJpeg", {Cam(AllIn(3, JpegFields(5), Data(5, 4)))}, {{6, 3, Data(5, 4)}}, 4},
    {"AllInChunk",
     {Cam(AllIn(3, Concat({TypeFields(4, 16), {0, 0, 0, 6}}), Data(6, 4)))},
     {{4, 3, Data(6, 4)}},
     4},
    {"AllInCompressed", {Cam(AllIn(3, TypeFields(0x8003, 16), Data(7, 4)))}, {{0x8003, 3, Data(7, 4)}}, 4},
    // A size beyond the bytes that came is cut to them.
    {"AllInChunkLongerThanItsData",
     {Cam(AllIn(3, Concat({TypeFields(4, 16), {0, 0, 0, 100}}), Data(6, 4)))},
     {{4, 3, Data(6, 4)}},
     4},
    {"AllInUnknownTypeDropped", {Cam(AllIn(3, TypeFields(0x0002, 16), Data(6, 4)))}, {}, 4},
    {"ChunkSizedByItsTrailer",
     {Cam(Packet(9, eLeader, 0, TypeFields(4))), Pay(9, 1, Data(8, 1)), Pay(9, 2, Data(8, 2)),
      Cam(Packet(9, eTrailer, 3, ChunkTrailer(12)))},
     {{4, 9, Concat({Data(8, 1), Data(4, 2)})}},
     10},
    // The trailer's length holds whichever of leader and trailer comes last.
    {"ChunkLeaderAfterTrailer",
     {Pay(9, 1, Data(8, 1)), Cam(Packet(9, eTrailer, 2, ChunkTrailer(5))),
      Cam(Packet(9, eLeader, 0, TypeFields(4)))},
     {{4, 9, Data(5, 1)}},
     10},
    {"CompressedSizedByTheBytesReceived",
     {Cam(Packet(9, eLeader, 0, TypeFields(0x8003))), Pay(9, 1, Data(6, 1)), Pay(9, 3, Data(3, 3)),
      Pay(9, 2, Data(6, 2)), Trailer(9, 4, 0x8003)},
     {{0x8003, 9, Concat({Data(6, 1), Data(6, 2), Data(3, 3)})}},
     10},
    {"JpegSizedByItsLeader",
     {Cam(Packet(9, eLeader, 0, JpegFields(10))), Pay(9, 1, Data(6, 1)), Pay(9, 2, Data(4, 2)),
      Trailer(9, 3, 6)},
     {{6, 9, Concat({Data(6, 1), Data(4, 2)})}},
     10},
    // Mono12Packed: 3 bytes for 2 pixels, 5 x 1 pixels fill 8 bytes (7.5 rounded up).
    {"PackedImageOfExactSize",
     {Cam(Packet(9, eLeader, 0, ImageFields(0x010C0006, 5, 1))), Pay(9, 1, Data(8, 1)), Trailer(9, 2)},
     {{1, 9, Data(8, 1)}},
     10},
    {"TypeTwoDroppedAtTheLeader",
     {Cam(Packet(9, eLeader, 0, TypeFields(0x0002))), Pay(9, 1, Data(6, 1)), Trailer(9, 2, 0x0002)},
     {},
     10},
    // The short last packet comes first: its data would sit at the wrong offset once the full
    // payload length is known, so the block goes; the next block is whole.
    {"StrideChangeDropsTheBlock",
     Join({{Leader8x2(20), Pay(20, 3, kP3), Pay(20, 1, kP1), Pay(20, 2, kP2), Trailer(20, 4)}, Image8x2(21)}),
     {{1, 21, kImage}},
     22},
    {"StrangerIgnored",
     {{kStranger, Packet(5, eLeader, 0, ImageFields(kMono8, 8, 2))},
      {kStranger, Packet(5, ePayload, 1, kP1)},
      {kStranger, Packet(5, ePayload, 2, kP2)},
      {kStranger, Packet(5, ePayload, 3, kP3)},
      {kStranger, Packet(5, eTrailer, 4, TypeFields(1, 8))}},
     {},
     6},
    {"StrangerCannotSpoilABlock",
     {Leader8x2(5),
      Pay(5, 1, kP1),
      {kStranger, Packet(5, ePayload, 2, Data(6, 9))},
      Pay(5, 2, kP2),
      Pay(5, 3, kP3),
      Trailer(5, 4)},
     {{1, 5, kImage}},
     6},
};

// Holds no state of its own; both case tables run through it, the valid streams and the bad
// datagrams.
class CPacketTable : public testing::TestWithParam<SCase> {};

TEST_P(CPacketTable, Delivers) {
    // Each case runs twice with a new stream and collector, and both ways must deliver the same
    // blocks. Without root both runs use the UDP socket, so the packet socket is covered only when
    // the tests run as root.
    const SCase& c = GetParam();
    EXPECT_EQ(Receive(c.datagrams, c.sentinelId), c.expected);
    EXPECT_EQ(Receive(c.datagrams, c.sentinelId, false), c.expected) << "on the UDP socket";
}

INSTANTIATE_TEST_SUITE_P(GevStream, CPacketTable, testing::ValuesIn(kPacketCases),
                         [](const testing::TestParamInfo<SCase>& info) {
                             // The name becomes part of the test's name, so it must be unique
                             // within its table and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// Datagrams no camera sends: each is dropped (or cut to what arrived) and the receiver goes on.
const SCase kBadCases[] = {
    {"Empty", {Cam({})}, {}, 2},
    {"ShorterThanTheHeader", {Cam(Bytes(7, 0)), Cam({0, 0, 0, 1, 0x81, 0, 0, 0})}, {}, 2},
    {"ExtendedShorterThanItsHeader",
     {Cam(Bytes{0, 0, 0, 0, 0x84, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0})},
     {},
     2},
    {"OverTheReceiveBuffer", {Leader8x2(1), Pay(1, 1, Data(16385 - 8, 1)), Trailer(1, 2)}, {}, 2},
    {"UnknownFormat", {Cam(Packet(1, 7, 0, kP1)), Cam(Packet(1, 0, 0, kP1))}, {}, 2},
    {"LeaderTooShort", {Cam(Packet(1, eLeader, 0, {0, 1, 0}))}, {}, 2},
    {"ImageOfAbsurdSize",
     {Cam(Packet(1, eLeader, 0, ImageFields(kMono16, 0xFFFFFFFF, 0xFFFFFFFF))), Trailer(1, 1)},
     {},
     2},
    {"ImageOver256MiB",
     {Cam(Packet(1, eLeader, 0, ImageFields(kMono16, 16385, 8192))), Trailer(1, 1)},
     {},
     2},
    {"JpegOfAbsurdSize", {Cam(Packet(1, eLeader, 0, JpegFields(1ull << 62))), Trailer(1, 1, 6)}, {}, 2},
    {"PayloadFarBeyondTheBlock",
     {Leader8x2(1), Pay(1, 1, Data(1444, 1)), Pay(1, 0xFFFFFF, Data(1444, 2)), Trailer(1, 0xFFFFFF + 1)},
     {},
     2},
    {"ExtendedPayloadFarBeyondTheBlock",
     {Cam(Packet(0x10001, eLeader, 0, ImageFields(kMono8, 8, 2))),
      Cam(Packet(0x10001, ePayload, 0xFFFFFFF0, kP1))},
     {},
     2},
    {"PayloadIdZero", {Leader8x2(1), Pay(1, 0, kP1), Trailer(1, 2)}, {}, 2},
    {"ChunkLengthBeyondItsData",
     {Cam(Packet(1, eLeader, 0, TypeFields(4))), Pay(1, 1, Data(6, 1)),
      Cam(Packet(1, eTrailer, 2, ChunkTrailer(0xFFFFFFFF)))},
     {{4, 1, Data(6, 1)}},
     2},
    {"AllInShorterThanItsHeader", {Cam(Packet(1, eAllIn, 0, TypeFields(1, 40)))}, {}, 2},
    {"AllInOfAbsurdSize", {Cam(AllIn(1, JpegFields(1ull << 40), Data(4, 1)))}, {}, 2},
};

// The same fixture under a second prefix, which must differ from the first. The rows use block id
// 1 where they send a block at all, so the sentinel's id 2 is new in each.
INSTANTIATE_TEST_SUITE_P(GevStreamBadDatagrams, CPacketTable, testing::ValuesIn(kBadCases),
                         [](const testing::TestParamInfo<SCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

TEST(GevStream, PixelSizesAndExactPayloadSizes) {
    struct SSize {
        std::uint32_t pixelFormat, width, height;
        std::uint32_t bits;
        std::uint64_t size;
    };
    // The third byte from the right in the format holds the bits a pixel takes: 0x010C0006 has
    // 0x0C, 12 bits, and 0x02240000 has 0x24, 36 bits. An unknown width gives 0 bits and so size
    // 0. In the last row the product of the sides still fits 64 bits; only multiplying by 16
    // overflows, so a check on the sides alone would miss it.
    const SSize cases[] = {
        {kMono8, 512, 512, 8, 262144},
        {kMono16, 640, 512, 16, 655360},
        {0x010C0006, 5, 1, 12, 8},  // packed 12-bit: 7.5 bytes rounded up
        {0x01010000, 9, 1, 1, 2},   // 1 bit a pixel
        {0x02240000, 3, 1, 36, 14}, // 36 bits: 13.5 bytes rounded up
        {0x02300000, 1, 1, 48, 6},
        {0x010A0000, 4, 4, 0, 0},                     // 10 occupied bits: not a size this receiver knows
        {kMono16, 0xFFFFFFFF, 0xFFFFFFFF, 16, ~0ull}, // beyond 64 bits: saturated
    };
    for (const SSize& c : cases) {
        SCOPED_TRACE(c.pixelFormat);
        EXPECT_EQ(GevPixelSizeBits(c.pixelFormat), c.bits);
        // The function takes width and height before the format, while the table lists the format
        // first; all three have the same type, so the compiler would not notice a swap.
        EXPECT_EQ(GevPayloadSize(c.width, c.height, c.pixelFormat), c.size);
    }
}

TEST(GevStream, BlockIdOrder) {
    struct SOrder {
        std::uint64_t last, id;
        bool isNew16, isNew64;
    };
    // An id is new when its distance from the last one, modulo the counter's range, is at least 1
    // and at most 8191 for 16 bits or 0x7FFFFFFF for 64 bits. From 65535 to 2 is 3 steps in 16
    // bits, hence new, but a step back in 64 bits. From 5 to 4 is 65535 steps in 16 bits, hence
    // old.
    const SOrder cases[] = {
        {0, 1, true, true},
        {0, 8191, true, true},
        {0, 8192, false, true},
        {65535, 2, true, false},
        {5, 5, false, false},
        {5, 4, false, false},
        {65500, 65535, true, true},
        {0, 0x7FFFFFFF, false, true},
        {0, 0x80000000, false, false},
        {0xFFFFFFFFFFFFFFFFull, 1, true, true},
    };
    for (const SOrder& c : cases) {
        SCOPED_TRACE(testing::Message() << c.last << " -> " << c.id);
        // The casts keep the low 16 bits, so the wide rows test the short order too: 0x7FFFFFFF
        // becomes 65535, too far from 0, and 0x80000000 becomes 0, a repeat of the last id.
        EXPECT_EQ(Block16IsNew(static_cast<std::uint16_t>(c.last), static_cast<std::uint16_t>(c.id)),
                  c.isNew16);
        EXPECT_EQ(Block64IsNew(c.last, c.id), c.isNew64);
    }
}

TEST(GevStream, StartAndStop) {
    CCollector collector;
    GevStream stream;
    EXPECT_TRUE(stream.StopGrabbing()) << "nothing to stop";
    // A null callback is refused and must leave the stream stopped, so that the valid start below
    // still works.
    EXPECT_FALSE(stream.StartGrabbing(nullptr, &collector));
    EXPECT_FALSE(stream.grabbing());
    ASSERT_TRUE(stream.StartGrabbing(&CCollector::Callback, &collector));
    EXPECT_TRUE(stream.grabbing());
    EXPECT_NE(stream.localPort(), 0);
    EXPECT_FALSE(stream.StartGrabbing(&CCollector::Callback, &collector))
        << "a second start would lose the thread";
    // The refused start must not disturb the one already running.
    EXPECT_TRUE(stream.grabbing());
    EXPECT_TRUE(stream.StopGrabbing());
    EXPECT_FALSE(stream.grabbing());
    EXPECT_TRUE(stream.StopGrabbing());
    // Left running on purpose of the order above: the stream is destroyed first, while the
    // collector its callback points to still exists.
    ASSERT_TRUE(stream.StartGrabbing(&CCollector::Callback, &collector)) << "started again after a stop";
}

TEST(GevStream, SendDummyPacket) {
    const int peer = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = inet_addr(kCamera);
    // The port in the address is still 0, so the system picks a free one.
    ASSERT_EQ(bind(peer, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    // Writes the picked port back into the address, in network byte order; the calls below need it
    // through ntohs.
    getsockname(peer, reinterpret_cast<sockaddr*>(&address), &length);
    // Limits the wait to two seconds: if no packet comes, recvfrom returns -1 and the size check
    // fails instead of the test hanging.
    timeval wait{2, 0};
    setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);

    GevStream stream;
    EXPECT_FALSE(stream.SendDummyPacket(gevtest::Ip(kCamera), ntohs(address.sin_port))) << "no socket yet";
    CCollector collector;
    ASSERT_TRUE(stream.StartGrabbing(&CCollector::Callback, &collector));
    ASSERT_TRUE(stream.SendDummyPacket(gevtest::Ip(kCamera), ntohs(address.sin_port)));
    // Larger than the 8 bytes expected, so a longer packet shows its real size instead of being
    // cut to the right one.
    std::uint8_t buffer[64];
    sockaddr_in from{};
    // The length is read as well as written by these calls, so it is set again before the second
    // use.
    length = sizeof from;
    const ssize_t size =
        recvfrom(peer, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
    // Closed before the size is asserted, because a failed ASSERT leaves the test at once.
    close(peer);
    ASSERT_EQ(size, 8);
    EXPECT_EQ(Bytes(buffer, buffer + 8), Bytes(8, 0));
    EXPECT_EQ(ntohs(from.sin_port), stream.localPort()) << "sent from the stream socket";
}

// Stopping while a sender floods the port with whole blocks (so the callback runs meanwhile) and
// pieces of blocks: the stop ends the thread within its time-out, whichever way it comes.
TEST(GevStream, StopWhileFlooded) {
    // Only the first datagram is a whole block. Block 2 needs 64 x 64 = 4096 bytes and gets 1400,
    // and block 3 has no leader, so the stop also meets blocks that are still incomplete.
    const std::vector<Bytes> flood{
        AllIn(1, TypeFields(0x8003, 16), Data(1000, 1)), Packet(2, eLeader, 0, ImageFields(kMono8, 64, 64)),
        Packet(2, ePayload, 1, Data(1400, 2)), Packet(3, ePayload, 1, Data(1400, 3))};
    for (bool byDestructor : {false, true}) {
        SCOPED_TRACE(byDestructor ? "destructor" : "StopGrabbing");
        CCollector collector;
        // On the heap so that ownership can pass to the helper, which may then end the stream by
        // destroying it. The collector stays here and outlives the call, as both the stream and
        // the counting lambda refer to it.
        auto stream = std::make_unique<GevStream>();
        stream->SetCameraAddress(gevtest::Ip(kCamera));
        ASSERT_TRUE(stream->StartGrabbing(&CCollector::Callback, &collector));
        gevtest::StopWhileFlooded<GevStream>(
            std::move(stream), [&] { return collector.count(); },
            [](GevStream& s) { return s.StopGrabbing() && !s.grabbing(); }, flood, 2, byDestructor);
    }
}

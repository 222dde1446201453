// The stream receiver's batched receive, one batch at a time: datagrams queued on a loopback
// socket are taken by one receive call, those the block in progress expects written straight into
// its slot. Every wrong guess (packets out of order, a stranger's datagram, a new block, extended
// ids, a duplicate) must still give each block exactly its own bytes, or no block at all.
#include "GevReceiveRing.h"

#include "GevSender.h"

#include "tyx/ByteOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The other sources of this program, compiled in one batch with this one, use some of the same
// names.
namespace ring {

using gevtest::Bytes;
using gevtest::ImageFields;
using gevtest::Packet;
using tyx::gev::CGevChannel;
using tyx::gev::CGevReceiveRing;

constexpr std::uint32_t kMono8 = 0x01080001;
constexpr std::uint32_t kWidth = 16, kHeight = 4, kStride = 16, kPayloads = 4;

struct SDatagram {
    bool fromCamera;
    Bytes bytes;
};

// Payload k of block b: 16 bytes that differ per block, packet and position.
Bytes Data(std::uint64_t block, std::uint32_t k, std::size_t size = kStride) {
    Bytes d(size);
    for (std::size_t i = 0; i < size; ++i) {
        d[i] = static_cast<std::uint8_t>(block * 67 + k * 13 + i);
    }
    return d;
}

Bytes Image(std::uint64_t block) {
    Bytes all;
    for (std::uint32_t k = 1; k <= kPayloads; ++k) {
        const Bytes d = Data(block, k);
        all.insert(all.end(), d.begin(), d.end());
    }
    return all;
}

SDatagram L(std::uint64_t b) {
    return {true, Packet(b, gevtest::eLeader, 0, ImageFields(kMono8, kWidth, kHeight))};
}
SDatagram P(std::uint64_t b, std::uint32_t k) {
    return {true, Packet(b, gevtest::ePayload, k, Data(b, k))};
}
SDatagram T(std::uint64_t b) {
    Bytes fields(8, 0);
    tyx::StoreBE16(fields.data() + 2, 0x0001);
    return {true, Packet(b, gevtest::eTrailer, kPayloads + 1, fields)};
}
// Payload 4 of block b with half its data: the block's last 8 bytes are never sent.
SDatagram ShortLast(std::uint64_t b) {
    return {true, Packet(b, gevtest::ePayload, kPayloads, Data(b, kPayloads, kStride / 2))};
}
Bytes ImageShortLast(std::uint64_t b) {
    Bytes image = Image(b);
    std::fill(image.end() - kStride / 2, image.end(), 0);
    return image;
}
// What a stranger sends, shaped as the packet the receiver expects next.
SDatagram Stranger(std::uint64_t b, std::uint32_t k) {
    return {false, Packet(b, gevtest::ePayload, k, Bytes(kStride, 0xEE))};
}

struct SBlock {
    std::uint64_t id;
    Bytes data;
    bool operator==(const SBlock&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SBlock& b) {
    return out << "{id " << b.id << ", " << gevtest::Hex(b.data) << "}";
}

void Collect(void* context, const void* data, std::uint32_t size, std::uint16_t, std::uint64_t id) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    static_cast<std::vector<SBlock>*>(context)->push_back({id, Bytes(bytes, bytes + size)});
}

// A UDP socket on one loopback address that sends to the receiver.
class CSender {
public:
    explicit CSender(const char* address) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = inet_addr(address);
        EXPECT_EQ(bind(m_socket, reinterpret_cast<const sockaddr*>(&from), sizeof from), 0);
    }
    ~CSender() { close(m_socket); }
    void Send(const Bytes& bytes, std::uint16_t port) const {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(port);
        EXPECT_EQ(sendto(m_socket, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                         sizeof to),
                  static_cast<ssize_t>(bytes.size()));
    }

private:
    int m_socket = socket(AF_INET, SOCK_DGRAM, 0);
};

struct SCase {
    const char* name;
    std::vector<std::vector<SDatagram>> batches;
    std::vector<SBlock> expected;
    bool placesSome; // whether some payload must have gone straight into its block
};

void PrintTo(const SCase& c, std::ostream* out) {
    *out << c.name;
}

const SCase kCases[] = {
    {"InOrder", {{L(1), P(1, 1)}, {P(1, 2), P(1, 3), P(1, 4), T(1)}}, {{1, Image(1)}}, true},
    {"OutOfOrder", {{L(1), P(1, 1)}, {P(1, 3), P(1, 2), P(1, 4), T(1)}}, {{1, Image(1)}}, true},
    {"StrangerWhereThePacketWasExpected",
     {{L(1), P(1, 1)}, {P(1, 2), Stranger(1, 3), P(1, 3), P(1, 4), T(1)}},
     {{1, Image(1)}},
     true},
    {"StrangerWhereAShortLastPacketLands",
     {{L(1), P(1, 1)}, {P(1, 2), P(1, 3), Stranger(1, 4), ShortLast(1), T(1)}},
     {{1, ImageShortLast(1)}},
     true},
    {"Duplicate", {{L(1), P(1, 1)}, {P(1, 2), P(1, 2), P(1, 3), P(1, 4), T(1)}}, {{1, Image(1)}}, true},
    {"NewBlockInTheBatch",
     {{L(1), P(1, 1)}, {P(1, 2), P(1, 3), P(1, 4), T(1), L(2), P(2, 1), P(2, 2), P(2, 3), P(2, 4), T(2)}},
     {{1, Image(1)}, {2, Image(2)}},
     true},
    {"NextBlockExpectedAtTheStreamsStride",
     {{L(1), P(1, 1), P(1, 2), P(1, 3), P(1, 4), T(1), L(2)}, {P(2, 1), P(2, 2), P(2, 3), P(2, 4), T(2)}},
     {{1, Image(1)}, {2, Image(2)}},
     true},
    {"LostPacketThenTheNextBlock",
     {{L(1), P(1, 1)}, {P(1, 2), P(1, 4), T(1), L(2), P(2, 1)}, {P(2, 2), P(2, 3), P(2, 4), T(2)}},
     {{2, Image(2)}},
     true},
    {"ExtendedIds",
     {{L(0x10001), P(0x10001, 1)}, {P(0x10001, 2), P(0x10001, 3), P(0x10001, 4), T(0x10001)}},
     {{1, Image(0x10001)}},
     false},
};

class CRingTable : public testing::TestWithParam<SCase> {};

TEST_P(CRingTable, EachBlockGetsItsOwnBytes) {
    const SCase& c = GetParam();
    std::vector<SBlock> delivered;
    tyx::gev::CGevBlockAssembler assembler(&Collect, &delivered);
    CGevReceiveRing ring(assembler);
    CGevChannel channel;
    // The channel's own thread only waits to be stopped; this test receives on its thread.
    ASSERT_TRUE(channel.OpenLoop(1 << 20, [](const CGevChannel& self) {
        while (!self.stopping()) {
            std::this_thread::yield();
        }
    }));
    channel.SetCameraAddress(gevtest::Ip(gevtest::kCamera));
    const CSender camera(gevtest::kCamera), stranger(gevtest::kStranger);
    for (const auto& batch : c.batches) {
        for (const SDatagram& d : batch) {
            (d.fromCamera ? camera : stranger).Send(d.bytes, channel.localPort());
        }
        // Loopback queues a datagram before its send returns; the deadline only bounds a fault.
        std::size_t taken = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (taken < batch.size() && std::chrono::steady_clock::now() < deadline) {
            const int n = ring.ReceiveBatch(channel, MSG_WAITFORONE);
            taken += n > 0 ? std::size_t(n) : 0;
        }
        EXPECT_EQ(taken, batch.size());
    }
    channel.Close();
    EXPECT_EQ(delivered, c.expected);
    if (c.placesSome) {
        EXPECT_GT(ring.placedPackets(), 0u);
    } else {
        EXPECT_EQ(ring.placedPackets(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(GevReceiveRing, CRingTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace ring
} // namespace

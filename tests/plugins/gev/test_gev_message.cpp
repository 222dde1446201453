// The message channel against a scripted EVENT sender on loopback: delivery in record order,
// retransmissions, acknowledges to the sender, malformed datagrams and stopping while flooded.
#include "tyx/gev/GevMessage.h"

#include "GevSender.h"

#include "tyx/ByteOrder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using gevtest::Bytes;
using gevtest::Cam;
using gevtest::kCamera;
using gevtest::kStranger;
using gevtest::SDatagram;

constexpr std::uint16_t kSentinelEvent = 0xFFFF;
constexpr std::uint16_t kSentinelRequest = 999;

class CEvents : public gevtest::CDeliveries<std::uint16_t> {
public:
    CEvents() : CDeliveries(kSentinelEvent) {}
};

// An EVENT command with one record per event id; length as given, or that of the records.
Bytes Event(std::uint8_t flags, std::uint16_t requestId, std::vector<std::uint16_t> ids, int length = -1,
            std::uint16_t command = 0x00C0) {
    const std::size_t record = (flags & 0x10) != 0 ? 24 : 16;
    Bytes p(8 + ids.size() * record, 0);
    p[0] = 0x42;
    p[1] = flags;
    tyx::StoreBE16(p.data() + 2, command);
    tyx::StoreBE16(p.data() + 4, static_cast<std::uint16_t>(length >= 0 ? length : ids.size() * record));
    tyx::StoreBE16(p.data() + 6, requestId);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        tyx::StoreBE16(p.data() + 8 + i * record + 2, ids[i]);
        tyx::StoreBE16(p.data() + 8 + i * record + 4, 0x0101);         // stream channel: not an event id
        tyx::StoreBE64(p.data() + 8 + i * record + record - 8, ~0ull); // timestamp
    }
    return p;
}

Bytes Ack(std::uint16_t requestId) {
    Bytes a{0, 0, 0, 0xC1, 0, 0, 0, 0};
    tyx::StoreBE16(a.data() + 6, requestId);
    return a;
}

struct SMessageCase {
    const char* name;
    std::vector<SDatagram> datagrams;
    std::vector<std::uint16_t> events;
    std::vector<std::uint16_t> acks; // request ids acknowledged to the camera, in order
    std::vector<std::uint16_t> strangerAcks;
};

void PrintTo(const SMessageCase& c, std::ostream* out) {
    *out << c.name;
}

const SMessageCase kCases[] = {
    {"TwoRecordsInOrder", {Cam(Event(0x01, 5, {0x9001, 0x9002}))}, {0x9001, 0x9002}, {5}, {}},
    {"RetransmissionAcknowledgedNotDelivered",
     {Cam(Event(0x01, 5, {0x9001, 0x9002})), Cam(Event(0x01, 5, {0x9001, 0x9002}))},
     {0x9001, 0x9002},
     {5, 5},
     {}},
    {"SameIdAfterAnotherIsNew",
     {Cam(Event(0x01, 5, {1})), Cam(Event(0x01, 6, {2})), Cam(Event(0x01, 5, {3}))},
     {1, 2, 3},
     {5, 6, 5},
     {}},
    {"NoAcknowledgeAsked", {Cam(Event(0x00, 5, {0x9001}))}, {0x9001}, {}, {}},
    {"ExtendedIds", {Cam(Event(0x11, 5, {7, 8}))}, {7, 8}, {5}, {}},
    {"LengthBeyondTheDatagram", {Cam(Event(0x01, 5, {1, 2}, 40))}, {}, {}, {}},
    // Bytes past the length are not records.
    {"LengthShorterThanTheRecords", {Cam(Event(0x01, 5, {1, 2}, 16))}, {1}, {5}, {}},
    {"EmptyDatagramKeepsTheThread", {Cam({}), Cam(Event(0x01, 5, {1}))}, {1}, {5}, {}},
    {"ShorterThanNineBytes", {Cam(Event(0x01, 5, {}, 0))}, {}, {}, {}},
    {"OtherCommand", {Cam(Event(0x01, 5, {1}, -1, 0x0080))}, {}, {}, {}},
    {"OverTheReceiveBuffer", {Cam(Event(0x01, 5, std::vector<std::uint16_t>(40, 1), 16))}, {}, {}, {}},
    {"StrangerIgnored", {{kStranger, Event(0x01, 5, {1})}}, {}, {}, {}},
};

class CMessageTable : public testing::TestWithParam<SMessageCase> {};

TEST_P(CMessageTable, DeliversAndAcknowledges) {
    const SMessageCase& c = GetParam();
    CEvents events;
    GevMessage channel;
    channel.SetCameraAddress(gevtest::Ip(kCamera));
    ASSERT_TRUE(channel.Start([&](std::uint16_t id) { events.Add(id); }));
    std::vector<SDatagram> all = c.datagrams;
    all.push_back(Cam(Event(0x01, kSentinelRequest, {kSentinelEvent})));
    const auto answers = gevtest::Send(all, channel.localPort(), 0.3);
    EXPECT_EQ(events.UntilSentinel(), c.events);
    std::vector<Bytes> acks, strangerAcks;
    for (std::uint16_t id : c.acks) {
        acks.push_back(Ack(id));
    }
    acks.push_back(Ack(kSentinelRequest));
    for (std::uint16_t id : c.strangerAcks) {
        strangerAcks.push_back(Ack(id));
    }
    std::vector<Bytes> gotAcks, gotStrangerAcks;
    for (const auto& a : answers) {
        (a.source == kCamera ? gotAcks : gotStrangerAcks).push_back(a.bytes);
    }
    EXPECT_EQ(gotAcks, acks);
    EXPECT_EQ(gotStrangerAcks, strangerAcks);
    EXPECT_TRUE(channel.Stop());
    EXPECT_FALSE(channel.running());
}

INSTANTIATE_TEST_SUITE_P(GevMessage, CMessageTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SMessageCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

TEST(GevMessage, StartAndStop) {
    GevMessage channel;
    EXPECT_TRUE(channel.Stop()) << "nothing to stop";
    EXPECT_FALSE(channel.Start({}));
    EXPECT_FALSE(channel.running());
    EXPECT_FALSE(channel.SendDummyPacket(gevtest::Ip(kCamera), 9)) << "no socket yet";
    ASSERT_TRUE(channel.Start([](std::uint16_t) {}));
    EXPECT_TRUE(channel.running());
    EXPECT_NE(channel.localPort(), 0);
    EXPECT_TRUE(channel.SendDummyPacket(gevtest::Ip(kCamera), 9));
    EXPECT_FALSE(channel.Start([](std::uint16_t) {})) << "a second start would lose the thread";
    EXPECT_TRUE(channel.Stop());
    EXPECT_FALSE(channel.running());
    EXPECT_FALSE(channel.SendDummyPacket(gevtest::Ip(kCamera), 9));
    EXPECT_TRUE(channel.Start([](std::uint16_t) {})) << "started again after a stop";
}

// Stop while a sender floods the port with EVENT commands that ask for acknowledges (each with a
// new request id, so each is delivered): the stop ends the thread, and nothing comes after it.
TEST(GevMessage, StopWhileFlooded) {
    for (bool byDestructor : {false, true}) {
        SCOPED_TRACE(byDestructor ? "destructor" : "Stop");
        CEvents events;
        auto channel = std::make_unique<GevMessage>();
        channel->SetCameraAddress(gevtest::Ip(kCamera));
        ASSERT_TRUE(channel->Start([&](std::uint16_t id) { events.Add(id); }));
        gevtest::StopWhileFlooded<GevMessage>(
            std::move(channel), [&] { return events.count(); },
            [](GevMessage& c) { return c.Stop() && !c.running(); }, {Event(0x01, 1, {1, 2})}, 6,
            byDestructor);
    }
}

// The reorder window ahead of the RTP assemblers: what it releases, in which order, for arrivals
// swapped, lost, copied, wrapped around 16 bits and from a sender that started over.
#include "RtpReorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::chrono_literals;
using tyx::cam::CRtpReorderWindow;
using tyx::cam::SRtpPacket;

namespace {

// One step of a case: a packet's arrival (its sequence number, its payload byte the same number's
// low byte) or, with expire set, a check of the held packets' time bound.
struct SReorderStep {
    // Not used by an expire step, whose rows put 0 here.
    int sequence;
    // Counted from the start of the case, not from the step before.
    std::chrono::milliseconds at;
    bool expire = false;
};

struct SReorderCase {
    const char* name;
    std::vector<SReorderStep> steps;
    // What has come out once all steps are done. A packet still held at the end is absent, as 3 is
    // in "held within the time bound".
    std::vector<int> released;
};

// In the swapped pair, 1 goes out at once, 3 waits for 2, the arrival of 2 releases both, and 4
// follows directly. The expire rows bracket the time bound: a packet held for 10 ms stays, one
// held for 25 ms goes. A late 2 is passed on after 3 without setting the order back, so 4 is not
// held up.
const SReorderCase kReorderCases[] = {
    {"in order", {{1, 0ms}, {2, 0ms}, {3, 0ms}}, {1, 2, 3}},
    {"a swapped pair", {{1, 0ms}, {3, 0ms}, {2, 1ms}, {4, 1ms}}, {1, 2, 3, 4}},
    {"two pairs swapped in a row", {{1, 0ms}, {3, 0ms}, {2, 0ms}, {5, 0ms}, {4, 0ms}}, {1, 2, 3, 4, 5}},
    {"three in reverse", {{1, 0ms}, {4, 0ms}, {3, 0ms}, {2, 0ms}}, {1, 2, 3, 4}},
    {"a copy of a held packet", {{1, 0ms}, {3, 0ms}, {3, 0ms}, {2, 0ms}}, {1, 2, 3}},
    {"a copy of a released packet goes on", {{1, 0ms}, {2, 0ms}, {3, 0ms}, {2, 0ms}}, {1, 2, 3, 2}},
    {"a lost packet given up when the window overflows",
     {{1, 0ms}, {3, 0ms}, {4, 0ms}, {5, 0ms}, {6, 0ms}, {7, 0ms}, {8, 0ms}, {9, 0ms}, {10, 0ms}},
     {1, 3, 4, 5, 6, 7, 8, 9, 10}},
    {"a lost packet given up after the time bound", {{1, 0ms}, {3, 0ms}, {0, 25ms, true}}, {1, 3}},
    {"held within the time bound", {{1, 0ms}, {3, 0ms}, {0, 10ms, true}}, {1}},
    {"a late packet after its gap was given up",
     {{1, 0ms}, {3, 0ms}, {0, 25ms, true}, {2, 26ms}, {4, 26ms}},
     {1, 3, 2, 4}},
    {"around the 16-bit wrap", {{65534, 0ms}, {0, 0ms}, {65535, 0ms}, {1, 0ms}}, {65534, 65535, 0, 1}},
    {"a jump ahead beyond the window keeps order",
     {{1, 0ms}, {3, 0ms}, {20, 0ms}, {0, 25ms, true}},
     {1, 3, 20}},
    {"a sender that started over ahead", {{1, 0ms}, {3, 0ms}, {5000, 0ms}, {5001, 0ms}}, {1, 3, 5000, 5001}},
    {"a sender that started over behind",
     {{1000, 0ms}, {1002, 0ms}, {10, 0ms}, {11, 0ms}},
     {1000, 1002, 10, 11}},
};

TEST(RtpReorderWindow, ReleasesInSequenceOrderAndGivesUpOnlyWhatIsLost) {
    for (const SReorderCase& c : kReorderCases) {
        CRtpReorderWindow window;
        // Times are passed in as offsets from this point, so the time bound is tested without
        // sleeping.
        const auto start = CRtpReorderWindow::Clock::now();
        std::vector<int> released;
        std::string payloads;
        auto release = [&](const SRtpPacket& packet) {
            released.push_back(packet.sequence);
            EXPECT_EQ(packet.payloadSize, 1u) << c.name;
            // The EXPECT above does not stop the test, so the byte is read only when the size is
            // right.
            if (packet.payloadSize == 1) {
                // Only the low byte fits the payload: 5000 is 0x1388 and carries 0x88.
                EXPECT_EQ(packet.payload[0], static_cast<std::uint8_t>(packet.sequence)) << c.name;
            }
            return true;
        };
        for (const SReorderStep& step : c.steps) {
            if (step.expire) {
                EXPECT_TRUE(window.Expire(start + step.at, release)) << c.name;
                continue;
            }
            // The datagram is reused for every arrival, as the receiver's buffer is.
            static std::uint8_t datagram[1];
            datagram[0] = static_cast<std::uint8_t>(step.sequence);
            SRtpPacket packet;
            packet.sequence = static_cast<std::uint16_t>(step.sequence);
            packet.payload = datagram;
            packet.payloadSize = 1;
            EXPECT_TRUE(window.Push(packet, start + step.at, release)) << c.name;
            // Overwriting the byte after Push shows that a held packet keeps its own copy of the
            // payload. With only the pointer kept, a packet released later would show another
            // arrival's byte. No sequence number in the table has 0xEE as its low byte, so the
            // marker cannot pass for a right one.
            datagram[0] = 0xEE;
        }
        EXPECT_EQ(released, c.released) << c.name;
    }
}

TEST(RtpReorderWindow, AStoppingReceiverEndsTheReleases) {
    CRtpReorderWindow window;
    const auto now = CRtpReorderWindow::Clock::now();
    static const std::uint8_t byte = 0;
    int calls = 0;
    // Returns false from the first call on, and counts the calls so that any further release
    // shows.
    auto stop = [&](const SRtpPacket&) { return ++calls < 1; };
    auto keep = [&](const SRtpPacket&) { return true; };
    // 1 is released at once, while 3 and 4 are held behind the missing 2.
    for (const int sequence : {1, 3, 4}) {
        SRtpPacket packet;
        packet.sequence = static_cast<std::uint16_t>(sequence);
        packet.payload = &byte;
        packet.payloadSize = 1;
        ASSERT_TRUE(window.Push(packet, now, keep));
    }
    SRtpPacket missing;
    missing.sequence = 2;
    missing.payload = &byte;
    missing.payloadSize = 1;
    // The arrival of 2 makes 2, 3 and 4 ready together. The receiver refuses at 2, so Push has to
    // hand that refusal back and leave 3 and 4 undelivered.
    EXPECT_FALSE(window.Push(missing, now, stop));
    EXPECT_EQ(calls, 1) << "nothing is released after the receiver said stop";
}

} // namespace

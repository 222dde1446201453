// The extension-unit tunnel over scripted cameras: the unit lookup, the transfer lengths, the
// reply polling and its schedule, and the three channel callbacks.
#include "Tunnel.h"
#include "UvcDouble.h"

#include "linklayer/LinkLayer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

using namespace tyx::cam;
using namespace tyx::cam::test;

namespace {

// Tests the tunnel from the bottom up: finding the unit, one request and reply exchange through
// uvcTransact, then the write, read and flush callbacks on a control. The write callback carries
// out the whole exchange and leaves the reply in the SControlRecord set as the control's
// parameter. The read callback hands that reply out, so a read finds something only after an
// answered write. The cameras are scripts on a CUvcDouble, which also records the requests, reads
// and waits that the tests compare.
constexpr std::uint16_t kVendor = 0xffff;

// A camera whose unit answers each request with a fixed reply, after `empty` empty reads.
struct SScripted {
    CUvcDouble bus;
    std::size_t camera = 0;
    uvc_device_handle_t* handle = nullptr;
    int empty = 0;
    int reads = 0;
    std::vector<std::uint8_t> reply = {0x01, 0x02, 0x03, 0x04};

    // The script's lambdas keep a pointer to this object, so it must stay at one address for as
    // long as the bus may call them.
    explicit SScripted(int controlLength, int emptyReads = 0) : empty(emptyReads) {
        SCameraSetup setup;
        setup.vendor = kVendor;
        setup.controlLength = controlLength;
        camera = bus.AddCamera(setup);
        // The first callback takes a request and restarts the count, so the empty reads apply to
        // each request anew; the second answers a read.
        bus.Script(
            camera, [this](const std::uint8_t*, int) { reads = 0; },
            [this](std::uint8_t* data, int len) {
                // An empty read is a full-length transfer of zeros, not a short one. With empty at
                // 3, the counts 0, 1 and 2 leave zeros and the fourth read copies the reply.
                std::memset(data, 0, static_cast<std::size_t>(len));
                if (reads++ >= empty)
                    std::memcpy(data, reply.data(),
                                std::min<std::size_t>(reply.size(), static_cast<std::size_t>(len)));
                return len;
            });
        handle = bus.Handle(camera);
    }
};

TEST(UsbTunnel, FindsTheTunnelUnitAmongOthers) {
    CUvcDouble bus;
    SCameraSetup with;
    with.unitId = 7;
    SCameraSetup without;
    without.tunnelUnit = false;
    std::uint32_t unit = 0;
    EXPECT_TRUE(priv::FindExtensionNode(bus.Handle(bus.AddCamera(with)), unit));
    EXPECT_EQ(unit, 7u);
    unit = 99;
    EXPECT_FALSE(priv::FindExtensionNode(bus.Handle(bus.AddCamera(without)), unit));
    EXPECT_EQ(unit, 99u);
}

// The transfer length follows the control's length: 2 and anything above 256 move 256 bytes, a
// shorter control its own length, and the request is cut to it and zero-padded.
TEST(UsbTunnel, TransferLengthFollowsTheControl) {
    struct SCase {
        int controlLength;
        std::uint16_t requestLength;
        std::size_t sent;
        std::size_t copied;
    };
    const SCase cases[] = {{2, 100, 256, 100}, {300, 100, 256, 100}, {64, 100, 64, 64}, {256, 256, 256, 256}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.controlLength);
        SScripted s(c.controlLength);
        std::vector<std::uint8_t> request(c.requestLength);
        // Counts up from 1, so the bytes sent differ from the zero padding after them; only the
        // 256-byte request wraps to 0, at its last byte, and it has no padding.
        std::iota(request.begin(), request.end(), std::uint8_t(1));
        std::uint8_t reply[256];
        std::uint16_t length = 0;
        ASSERT_TRUE(priv::uvcTransact(s.handle, 4, request.data(), c.requestLength, reply, length));
        const auto sets = s.bus.sets();
        ASSERT_EQ(sets.size(), 1u);
        ASSERT_EQ(sets[0].data.size(), c.sent);
        for (std::size_t i = 0; i < c.sent; ++i)
            ASSERT_EQ(sets[0].data[i], i < c.copied ? request[i] : 0) << i;
        // The reported length is that of the transfer, not of the 4 scripted bytes: a control of
        // 64 gives 64.
        EXPECT_EQ(length, c.sent);
        EXPECT_EQ(0, std::memcmp(reply, s.reply.data(), s.reply.size()));
    }
}

// Waits after a request: 20 ms, then 50 ms doubling for every empty read.
TEST(UsbTunnel, PollsAnEmptyReplyWithDoublingWaits) {
    struct SCase {
        int emptyReads;
        bool answered;
        std::vector<unsigned> waits;
        int reads;
    };
    // With 3 empty reads the waits add up to 370 ms before the fourth read brings the reply. The
    // last row has eight waits for seven reads: the 3200 ms wait follows the seventh read, and no
    // other read comes after it.
    const SCase cases[] = {
        {0, true, {20}, 1},
        {3, true, {20, 50, 100, 200}, 4},
        {6, true, {20, 50, 100, 200, 400, 800, 1600}, 7},
        // Never answered: seven reads over 6.35 s, then the transaction fails.
        {100, false, {20, 50, 100, 200, 400, 800, 1600, 3200}, 7},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.emptyReads);
        SScripted s(256, c.emptyReads);
        std::uint8_t request[8] = {1};
        std::uint8_t reply[256];
        // A fill other than zero, so an all-zero reply copied to the caller would show.
        std::memset(reply, 0xEE, sizeof(reply));
        std::uint16_t length = 77;
        EXPECT_EQ(priv::uvcTransact(s.handle, 4, request, sizeof(request), reply, length), c.answered);
        EXPECT_EQ(s.bus.waits(), c.waits);
        EXPECT_EQ(s.bus.gets(), c.reads);
        if (!c.answered) {
            // No reply is left: the caller's buffer and length stay as they were.
            EXPECT_EQ(length, 77);
            EXPECT_EQ(reply[0], 0xEE);
        }
    }
}

TEST(UsbTunnel, FailuresLeaveTheReplyUntouched) {
    struct SCase {
        const char* name;
        int controlLength;
        int setResult; // 0: the camera takes the request
        int getResult; // 0: the camera answers
    };
    // -1000 is this table's own marker, as 0 already means that the camera answers; the script
    // turns it into a read of 0 bytes.
    const SCase cases[] = {
        {"no control length", 0, 0, 0},
        {"refused request", 256, UVC_ERROR_PIPE, 0},
        {"failed read", 256, 0, UVC_ERROR_IO},
        {"empty read", 256, 0, -1000},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CUvcDouble bus;
        SCameraSetup setup;
        setup.controlLength = c.controlLength;
        const std::size_t camera = bus.AddCamera(setup);
        bus.Script(
            camera, [](const std::uint8_t*, int) {},
            [&](std::uint8_t* data, int len) {
                data[0] = 1;
                return c.getResult == -1000 ? 0 : c.getResult ? c.getResult : len;
            });
        priv::SUvcCalls calls = CUvcDouble::Calls();
        if (c.setResult) {
            // A lambda converts to a plain function pointer only without captures, so the result
            // reaches it through a static, set anew for each case that uses it.
            static int result;
            result = c.setResult;
            calls.uvc_set_ctrl = [](uvc_device_handle_t*, std::uint8_t, std::uint8_t, void*, int) {
                return result;
            };
        }
        priv::SetUvcCalls(&calls);
        std::uint8_t request[4] = {1, 2, 3, 4};
        std::uint8_t reply[4] = {9, 9, 9, 9};
        std::uint16_t length = 3;
        EXPECT_FALSE(priv::uvcTransact(bus.Handle(camera), 4, request, 4, reply, length));
        EXPECT_EQ(length, 3);
        EXPECT_EQ(reply[0], 9);
        // The local table ends with this pass of the loop, so the double's own goes back first.
        // The checks above are EXPECT, since a failing ASSERT would return before this line.
        priv::SetUvcCalls(&CUvcDouble::Calls());
    }
}

// The channel callbacks over a control record.
class UsbTunnelChannel : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(commCreateControl(0, &control), 0);
        record.handle = s.handle;
        record.unit = 4;
        // The callbacks get the control's number and find the record through this parameter, so
        // the record must outlive the control; TearDown closes it while the members still exist.
        commSetControlParam(control, &record);
    }
    void TearDown() override { commCloseControl(control); }

    SScripted s{256};
    priv::SControlRecord record;
    int control = -1;
};

TEST_F(UsbTunnelChannel, AnOversizedWriteSendsNothing) {
    std::vector<std::uint8_t> request(257, 1);
    int length = 257;
    // One byte over the limit of 256. The call returns 0 and sets length to 0 just as after a sent
    // request, so neither tells the caller of the drop.
    EXPECT_EQ(priv::uvcWriteControl(control, request.data(), &length), 0);
    EXPECT_EQ(length, 0);
    EXPECT_TRUE(s.bus.sets().empty());
    std::uint8_t reply[512];
    length = sizeof(reply);
    EXPECT_EQ(priv::uvcReadControl(control, reply, &length), 0);
    EXPECT_EQ(length, 0);
}

TEST_F(UsbTunnelChannel, AReplyIsReadOnceIntoRoomForIt) {
    std::uint8_t request[256] = {1};
    int length = 256;
    EXPECT_EQ(priv::uvcWriteControl(control, request, &length), 0);
    EXPECT_EQ(length, 0);
    std::uint8_t reply[512];
    // One byte too little for the 256-byte reply: the read gives nothing, and the reply stays for
    // a later call with enough room.
    length = 255;
    EXPECT_EQ(priv::uvcReadControl(control, reply, &length), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(record.replyLength, 256);
    length = 256;
    EXPECT_EQ(priv::uvcReadControl(control, reply, &length), 0);
    EXPECT_EQ(length, 256);
    EXPECT_EQ(0, std::memcmp(reply, s.reply.data(), s.reply.size()));
    length = 512;
    EXPECT_EQ(priv::uvcReadControl(control, reply, &length), 0);
    EXPECT_EQ(length, 0);
}

TEST_F(UsbTunnelChannel, FlushForgetsTheReply) {
    std::uint8_t request[8] = {1};
    int length = 8;
    priv::uvcWriteControl(control, request, &length);
    // The write has already fetched the reply, so the flush has something to drop.
    EXPECT_EQ(priv::uvcFlushControl(control), 0);
    std::uint8_t reply[256];
    length = 256;
    priv::uvcReadControl(control, reply, &length);
    EXPECT_EQ(length, 0);
}

TEST_F(UsbTunnelChannel, AChannelWithoutRecordAnswersMinusOne) {
    commSetControlParam(control, nullptr);
    std::uint8_t data[256] = {};
    int length = 8;
    EXPECT_EQ(priv::uvcWriteControl(control, data, &length), -1);
    length = 256;
    EXPECT_EQ(priv::uvcReadControl(control, data, &length), -1);
    EXPECT_EQ(priv::uvcFlushControl(control), -1);
}

// A camera that never answers: the write callback swallows the failed exchange, and the next
// read finds no reply instead of an all-zero one.
TEST_F(UsbTunnelChannel, ASilentCameraLeavesNoReply) {
    // The script looks at this count on each read, so it can change after construction. It is far
    // above the seven reads of one exchange, so the write runs through the whole schedule and
    // gives up.
    s.empty = 1000;
    std::uint8_t request[8] = {1};
    int length = 8;
    EXPECT_EQ(priv::uvcWriteControl(control, request, &length), 0);
    std::uint8_t reply[256];
    length = 256;
    EXPECT_EQ(priv::uvcReadControl(control, reply, &length), 0);
    EXPECT_EQ(length, 0);
}

} // namespace

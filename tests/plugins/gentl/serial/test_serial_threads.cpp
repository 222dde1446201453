// The serial device's control channel used by other threads while Close runs: raw users of the
// channel, and the reader thread of a resource tree open over it (run under ThreadSanitizer too).
#include "SerialDevice.h"
#include "SerialFixture.h"

#include "linklayer/LinkLayer.h"
#include "restree/ResTree.h"
#include "tyx/test/Environment.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace tyx::cam;
using namespace serialtest;

namespace {

class SerialThreads : public CSerialBench {};

TEST_F(SerialThreads, ChannelTrafficAgainstClose) {
    const int line = AddLine();
    TYX_SERIAL_SKIP_WITHOUT(line >= 0 && gentltest::StartSerialPeer(Pair(line), {"echo"}));
    // Each round opens a new device on the same pty and peer, so a close must leave the line
    // usable.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        CSerialDevice device;
        ASSERT_TRUE(device.Open(Info(DeviceSide(line), SLine{}), 1));
        const int id = device.GetCommID();
        ASSERT_GE(id, 0);
        std::atomic<bool> go{true};
        std::vector<std::thread> users;
        // Thread 0 writes, thread 1 reads and thread 2 flushes, all on one channel. Each leaves
        // its loop at the first error, which closing the device brings about.
        for (int t = 0; t < 3; ++t)
            users.emplace_back([&, t] {
                char buffer[8] = {'x'};
                while (go.load()) {
                    // Set on every turn because the calls overwrite it with the number of bytes
                    // done.
                    int size = sizeof buffer;
                    const int rc = t == 0   ? commWriteControl(id, buffer, &size)
                                   : t == 1 ? commReadControl(id, buffer, &size)
                                            : commFlushControl(id);
                    if (rc != 0)
                        break;
                }
            });
        // Gives the threads time to be inside their calls when Close begins.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        device.Close();
        EXPECT_FALSE(device.commOpen());
        // Ends any loop that has not met an error. The joins must come before the round ends,
        // since the threads use its locals by reference.
        go.store(false);
        for (std::thread& user : users)
            user.join();
        EXPECT_NE(commValidControl(id), 0);
    }
}

TEST_F(SerialThreads, ResourceTreeReaderAgainstClose) {
    const std::string db = WriteTree();
    const int line = AddLine();
    TYX_SERIAL_SKIP_WITHOUT(
        line >= 0 && gentltest::StartSerialPeer(
                         Pair(line), {"restree", tyx::test::BuildDir() + "/bin/restree-testserver", db}));
    SLine settings;
    settings.baud = 115200;
    settings.control = kResTree;
    // One server process answers all three rounds, so every open has to set up the tree connection
    // afresh.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        CSerialDevice device;
        ASSERT_TRUE(device.Open(Info(DeviceSide(line), settings), 1));
        resSResTree* tree = device.GetResTree();
        ASSERT_NE(tree, nullptr);
        std::int32_t count = 0;
        // A completed request shows that the connection is live in both directions before the
        // close.
        EXPECT_EQ(resGetInt32(tree, ".system.count", &count), reserrOk);
        EXPECT_EQ(count, 300);
        // The tree's reader thread is waiting on the channel while the device closes.
        device.Close();
        EXPECT_FALSE(device.commOpen());
        // The tree goes with the device: the pointer fetched above must not be used after Close,
        // and asking again gives null.
        EXPECT_EQ(device.GetResTree(), nullptr);
    }
}

} // namespace

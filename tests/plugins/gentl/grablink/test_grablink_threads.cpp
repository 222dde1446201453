// The grabber device's threads: the grab thread against StopContinuous, and control-channel
// traffic of other threads against Close.
#include "EuresysGrablinkDevice.h"
#include "GrablinkFixture.h"

#include "linklayer/LinkLayer.h"
#include "tyx/Pixel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

using namespace tyx::cam;

namespace {

class GrablinkThreads : public grablinktest::CGrablinkBench {};

void Count(void* context, void*, std::uint32_t) {
    static_cast<std::atomic<int>*>(context)->fetch_add(1);
}

TEST_F(GrablinkThreads, GrabThreadAgainstStop) {
    const std::string xml = m_dir.file("grabber.xml");
    std::ofstream(xml) << grablinktest::kGrabberXml;
    Configure("tltype CL\ninterfaces 1\ndevices 1\nselfclear 10\ninterval 100\nxml " + xml + "\n");
    const int line = AddLine();
    TYX_GRABLINK_SKIP_WITHOUT(m_lines[line]->ready());
    ConfigureLibrary("port " + LibrarySide(line) + " IF0 - IF0.DEV0\n");
    CEuresysGrablinkDevice device;
    ASSERT_TRUE(device.Open(Info("IF0", "IF0.DEV0", 38400, 1), 3));
    ASSERT_TRUE(device.SetFrameSize(8, 8, tyx::pixelUInt16, tap1X_1Y));
    std::atomic<int> frames{0};
    for (int round = 0; round < 10; ++round) {
        ASSERT_TRUE(device.StartContinuous(&Count, &frames));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(device.StopContinuous());
    }
    EXPECT_GT(frames.load(), 0);
}

TEST_F(GrablinkThreads, ChannelTrafficAgainstClose) {
    const int line = AddLine();
    TYX_GRABLINK_SKIP_WITHOUT(StartPeer(line, {"echo"}));
    ConfigureLibrary("port " + LibrarySide(line) + " IF0 - IF0.DEV0\n");
    for (int round = 0; round < 3; ++round) {
        CEuresysGrablinkDevice device;
        ASSERT_TRUE(device.Open(Info("IF0", "IF0.DEV0", 38400, 1), 1));
        const int id = device.GetCommID();
        ASSERT_GE(id, 0);
        std::atomic<bool> go{true};
        std::vector<std::thread> users;
        for (int t = 0; t < 2; ++t)
            users.emplace_back([&, t] {
                char buffer[8] = {'x'};
                while (go.load()) {
                    int size = sizeof buffer;
                    if (t == 0 ? commWriteControl(id, buffer, &size) != 0
                               : commReadControl(id, buffer, &size) != 0)
                        break;
                }
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        device.Close();
        go.store(false);
        for (std::thread& user : users)
            user.join();
        EXPECT_NE(commValidControl(id), 0);
    }
}

} // namespace

// The CoaXPress grabber's grab thread against StopContinuous and SetFrameSize while frames flow
// (run under ThreadSanitizer too).
#include "CoaxFixture.h"
#include "EuresysGenTLDevice.h"

#include "tyx/Pixel.h"

#include <atomic>

using tyx::cam::CEuresysGenTLDevice;

namespace {

class CoaxThreads : public coaxtest::CCoaxBench {};

void Count(void* context, void*, std::uint32_t) {
    ++*static_cast<std::atomic<int>*>(context);
}

TEST_F(CoaxThreads, StopAndRestartWhileFramesFlow) {
    ConfigureCamera("tltype CXP\ninterval 100\n");
    CEuresysGenTLDevice device;
    ASSERT_TRUE(device.Open(Connector(), 3));
    std::atomic<int> frames{0};
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const int before = frames.load();
        ASSERT_TRUE(device.StartContinuous(Count, &frames));
        EXPECT_TRUE(coaxtest::WaitFor([&] { return frames.load() > before; }));
        if (round % 2) {
            EXPECT_TRUE(device.SetFrameSize(64, 8 + round, tyx::pixelInt16, tyx::cam::tap1X_1Y));
        }
        EXPECT_TRUE(device.StopContinuous());
    }
    // Close from a running acquisition stops it first.
    ASSERT_TRUE(device.StartContinuous(Count, &frames));
    device.Close();
    EXPECT_FALSE(device.StopContinuous());
}

} // namespace

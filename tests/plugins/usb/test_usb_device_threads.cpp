// The device under concurrent use: the resource tree's thread in the tunnel while the stream
// restarts, and "/FrameRate" read from the frame callback while a write restarts the stream.
#include "UsbCameraFixture.h"
#include "UsbPixelTypes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

using namespace tyx::cam;
using namespace tyx::cam::test;

namespace {

const tyx::SGuid kYUY2 = common::guidYUY2;

using UsbDeviceThreads = CUsbCameraFixture;

TEST_F(UsbDeviceThreads, TunnelReadsWhileTheStreamRestarts) {
    ASSERT_TRUE(device.Open(Info("S1"), 3));
    ASSERT_TRUE(device.SetFrameSize(640, 480, kYUY2, tap1X_1Y));
    ASSERT_TRUE(device.StartContinuous(&SFrameSink::Deliver, &sink));
    std::atomic<int> failures{0};
    std::thread reader([&] {
        for (int i = 0; i < 40; ++i) {
            char* serial = nullptr;
            if (resGetString(device.GetResTree(), ".version.product.serial", &serial) != 0)
                ++failures;
            resFreeString(&serial);
        }
    });
    for (int i = 0; i < 40; ++i)
        device.SetFrameSize(i % 2 ? 640 : 1280, i % 2 ? 480 : 720, kYUY2, tap1X_1Y);
    reader.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_TRUE(device.continuousRunning());
}

// A consumer that reads "/FrameRate" for every frame: a write of the rate restarts the stream,
// which joins the streaming thread, so the restart must not hold what the read waits for. One
// frame is held in the callback until the stop has begun, and reads the rate only then.
struct SRateReader {
    CVURKUSBDevice* device = nullptr;
    CUvcDouble* bus = nullptr;
    std::atomic<int> frames{0};
    std::atomic<bool> hold{true};
    std::promise<void> held;
    static void Deliver(void* context, void*, std::uint32_t) {
        auto* self = static_cast<SRateReader*>(context);
        if (self->hold.exchange(false)) {
            self->held.set_value();
            self->bus->WaitForStops(1);
        }
        tyx::CVariant rate;
        self->device->properties.get("/FrameRate", rate);
        self->frames++;
    }
};

TEST_F(UsbDeviceThreads, FrameRateReadFromTheCallbackDuringARestart) {
    ASSERT_TRUE(device.Open(Info("S1"), 3));
    ASSERT_TRUE(device.SetFrameSize(640, 480, kYUY2, tap1X_1Y));
    SRateReader reader;
    reader.device = &device;
    reader.bus = &bus;
    // The stream ends before the reader goes, also when a check below ends the test early: the
    // callback reaches the reader until then.
    struct SStopStream {
        CVURKUSBDevice& device;
        ~SStopStream() { device.StopContinuous(); }
    } stopStream{device};
    ASSERT_TRUE(device.StartContinuous(&SRateReader::Deliver, &reader));
    ASSERT_EQ(reader.held.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    auto write =
        std::async(std::launch::async, [&] { device.properties.set("/FrameRate", tyx::CVariant(60.0)); });
    if (write.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "a \"/FrameRate\" write deadlocked against the frame callback";
        std::_Exit(1); // the stuck threads cannot be joined
    }
    EXPECT_EQ(FrameRate(), 60.0);
    EXPECT_TRUE(device.continuousRunning());
    reader.frames = 0;
    EXPECT_TRUE(bus.WaitForFrames(1));
    EXPECT_EQ(bus.starts().size(), 2u);
}

} // namespace

// The emulated Quelm camera through the camera object and the loaded plug-in: the camera type
// "Quelm" brings the plug-in's "Quelm" filter, the video setup writes the 1024 x 770 packet size,
// raw frames arrive whole with rising header counters and convert into images, and a frame-rate
// change answers as soon as a frame parsed after it has set the data-valid flag, while another
// thread takes the reduce records at the same time.
#include "CorvathScenario.h"
#include "EmulatorFrames.h"

#include "tyx/Log.h"
#include "tyx/cam/CameraFinder.h"
#include "tyx/cam/CameraObject.h"
#include "tyx/cam/GenICam.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/reduce/Filter.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/ReduceObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace tyx::cam;
using namespace tyx::cam::test;

constexpr std::uint32_t kPacketBytes = 1024u * 770u * 2u;
constexpr std::size_t kHeaderOffset = std::size_t(1024) * 768 * 2;

class QuelmStreaming : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(UseCorvathScenario(true)); }

    // The replay file lives under $HOME: a home of the test's own holds none.
    CScratchHome m_home;
};

TEST_F(QuelmStreaming, FramesAndAChangeThroughTheCameraObject) {
    ASSERT_TRUE(tyx::reduce::filterFactory().Create(tyx::CString("Quelm")));
    CCameraFinder::setEnableEmulators(true);
    tyx::TSharedPtr<IInterface> emulator = interfaces()->getByName("CorvathEmu");
    ASSERT_TRUE(emulator);
    tyx::TSharedPtr<IDevice> device = emulator->CreateDevice();
    ASSERT_TRUE(device->Open(emulator->defaultDevice, IDevice::kCommChannel | IDevice::kVideoChannel));

    CCamera camera;
    ASSERT_TRUE(camera.Connect(device, device, true, "Quelm", true));
    ASSERT_TRUE(camera.filter());
    EXPECT_STREQ(camera.filter()->GetName().c_str(), "Quelm");
    ASSERT_TRUE(camera.videoStarted());
    tyx::TSharedPtr<gic::IGenICam> map = device->GetGenICam(false);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->GetIntegerValue("Width"), 1024);
    EXPECT_EQ(map->GetIntegerValue("Height"), 770);
    camera.setTimeout(10000);

    // Raw frames: the whole packet, the header block below the window, the counter rising by one
    // window a frame (frames dropped by a full queue skip counters).
    int previous = -1;
    for (int i = 0; i < 10; ++i) {
        std::uint32_t bytes = 0;
        void* frame = camera.GrabFrame(bytes);
        ASSERT_TRUE(frame) << i;
        ASSERT_EQ(bytes, kPacketBytes);
        const auto* header = static_cast<const unsigned char*>(frame) + kHeaderOffset;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(header), 4), "QLMH");
        const int counter = header[12] << 8 | header[13];
        camera.ReleaseFrame(frame);
        EXPECT_GT(counter, previous) << i;
        previous = counter;
    }
    ASSERT_TRUE(camera.GrabFrame(-1));
    EXPECT_EQ(camera.width(), 1024);
    EXPECT_EQ(camera.height(), 768);

    // The change waits for a frame parsed after it; the caller keeps grabbing and parsing, and a
    // third thread takes the reduce records as the camera object would on a change event.
    tyx::TSharedPtr<IController> controller = camera.controller();
    tyx::reduce::CReduceObjectArray& objects = *camera.reduceObjects();
    const tyx::TSharedPtr<tyx::reduce::IFilter> filter = camera.filter();
    tyx::SGuid type;
    ASSERT_TRUE(controller->GetPixelType(type));
    tyx::logger().setVerbose(true);
    tyx::test::CLogCapture log;
    std::atomic<bool> changing{true};
    std::thread records([&] {
        while (changing.load()) {
            {
                tyx::reduce::CReduceObjectsWriteLock lock(objects);
                controller->GetReduceObjects(objects);
            }
            std::this_thread::yield();
        }
    });
    // Each raw frame is parsed by the camera's filter under the records' write lock, as the live
    // source does; the camera object's own conversion reads the records without that lock, so it
    // does not run beside another thread that fills them.
    const SChangeResult change =
        TimeChange([&] { return controller->SetFrameRateIndex(0, 0); },
                   [&] {
                       std::uint32_t bytes = 0;
                       void* frame = camera.GrabFrame(bytes);
                       if (!frame)
                           return;
                       {
                           tyx::reduce::CReduceObjectsWriteLock lock(objects);
                           std::uint8_t preset = 0;
                           filter->ParseReduceObjects(frame, type, 1024, 768, bytes, objects, preset);
                       }
                       camera.ReleaseFrame(frame);
                   },
                   changing);
    records.join();
    tyx::logger().setVerbose(false);
    EXPECT_TRUE(change.answer);
    EXPECT_EQ(log.Count("Timed out waiting for valid data."), 0u);
    EXPECT_LT(change.took, kValidDataWait / 2);
    {
        tyx::reduce::CReduceObjectsReadLock lock(objects);
        const tyx::TSharedPtr<tyx::reduce::CFrameInfoReduceObject> info = objects.GetFrameInfo(0, false);
        ASSERT_TRUE(info);
        EXPECT_TRUE(info->dataValid);
        EXPECT_EQ(info->extra.IndexOf("Mark"), 2);
    }
    camera.Disconnect();
}

} // namespace

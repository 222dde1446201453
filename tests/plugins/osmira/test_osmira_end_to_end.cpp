// The emulated Osmira camera through the whole camera stack, with the plug-in loaded by the
// framework's loader from a folder of the test's: discovery with emulators on finds the camera
// "Osmira" on the interface "OsmiraEmu" (and nothing while cooled cameras are off), the camera
// object connects it with the Osmira controller, and 100 frames arrive in order through the
// camera's buffer queue.
#include "PluginFolder.h"

#include "tyx/cam/CameraFinder.h"
#include "tyx/cam/CameraObject.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PatternGenerator.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tyx::cam::test {
namespace {

class OsmiraEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadPluginFolderOnce({TYX_OSMIRA_PLUGIN}));
        ASSERT_TRUE(cameras()->getByName("Osmira"));
        CCameraFinder::setEnableEmulators(true);
    }
    void TearDown() override {
        CCameraFinder::setEnableEmulators(false);
        cameras()->setEnableCooledCameras(true);
    }
};

TEST_F(OsmiraEndToEnd, DiscoveryFindsTheEmulatedCamera) {
    CCameraFinder finder;
    ASSERT_TRUE(finder.Find(kindComm | kindVideo | kindBoth | kindEmulatorsOnly));
    ASSERT_EQ(finder.size(), 1u);
    const SCameraInfo info = finder.at(0);
    EXPECT_EQ(info.name, "Osmira");
    EXPECT_EQ(info.controller, "Osmira");
    EXPECT_EQ(info.identity, "OSM-640 SLS 20241107");
    EXPECT_EQ(info.comm.interfaceName, "OsmiraEmu");
    EXPECT_EQ(info.video.deviceName, "Default");

    cameras()->setEnableCooledCameras(false);
    EXPECT_FALSE(finder.Find(kindComm | kindVideo | kindBoth | kindEmulatorsOnly));
    EXPECT_EQ(finder.size(), 0u);
}

// The queue holds each frame as the camera's frame filter copies it, the image rows first and the
// header line after them: each frame's number is read from the stamp of the unit-test pattern,
// whose low byte advances by one per frame the emulator makes.
TEST_F(OsmiraEndToEnd, HundredFramesArriveInOrder) {
    CCameraFinder finder;
    ASSERT_TRUE(finder.Find(kindComm | kindVideo | kindBoth | kindEmulatorsOnly));
    ASSERT_EQ(finder.size(), 1u);
    CCamera camera;
    camera.setCameraInfo(finder.at(0));
    ASSERT_TRUE(camera.Connect(true, true));
    ASSERT_TRUE(camera.videoStarted());
    std::uint16_t width = 0, height = 0;
    ASSERT_TRUE(camera.GetImageSize(width, height));
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 512);
    CPatternGenerator stamp;
    stamp.setWidth(width);
    stamp.setHeight(height);
    stamp.setPatternType(CPatternGenerator::kUnitTestPattern);
    stamp.setDataType(tyx::UInt16);
    stamp.setMinValue(0.0);
    stamp.setMaxValue(16383.0);
    ASSERT_TRUE(stamp.Init());
    camera.setTimeout(5000);
    ASSERT_TRUE(camera.StartAcquire());
    int previous = -1;
    for (int i = 0; i < 100; ++i) {
        std::uint32_t size = 0;
        void* frame = camera.GrabFrame(size);
        ASSERT_NE(frame, nullptr) << i;
        ASSERT_GE(size, std::uint32_t(width) * height * 2) << i;
        unsigned char number = 0;
        const bool stamped = stamp.DecodeUnitTestData(frame, number);
        camera.ReleaseFrame(frame);
        ASSERT_TRUE(stamped) << i;
        // Later than the frame before, by fewer frames than the queue could have dropped.
        if (previous >= 0) {
            const int step = (number - previous + 256) % 256;
            ASSERT_GE(step, 1) << i;
            ASSERT_LE(step, 16) << i;
        }
        previous = number;
    }
    stamp.Fini();
    camera.EndAcquire();
    camera.Disconnect();
    EXPECT_FALSE(camera.isConnected());
}

} // namespace
} // namespace tyx::cam::test

// The live source over the emulated test camera: a stream of frames with rising numbers, the
// settings that come back on the next connection, and a camera that vanishes and comes back.
#include "EmuFixture.h"

#include "models/QtTestApplication.h"
#include "tyx/XMLStore.h"
#include "tyx/ir/ImageData.h"
#include "tyx/ir/Realtime.h"
#include "tyx/reduce/FOVReduceObject.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tyx::ir {
namespace {

namespace emu = tyx::cam::test::emu;

class RealtimeEmu : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorder's worker thread runs a Qt event loop, which wants the application object.
        tyx::test::TestApplication();
        ASSERT_TRUE(emu::CEmuPlugin::Get().ready());
        ASSERT_TRUE(root.valid());
        camera = emu::FindEmuCamera();
        ASSERT_TRUE(camera.name.Equals(emu::kCameraName));
        realtime.setSettingsDir(root.path().c_str());
    }
    void TearDown() override {
        emu::SetEmuVanished(false);
        realtime.Disconnect();
        tyx::cam::interfaces()->setEnableEmulators(false);
    }

    tyx::test::CTempDir root{"tyxir-realtime-emu"};
    tyx::cam::SCameraInfo camera;
    SImageData image;
    CRealtime realtime{&image, nullptr, nullptr};
};

TEST_F(RealtimeEmu, HundredFramesWithRisingNumbers) {
    ASSERT_TRUE(realtime.Connect(camera));
    EXPECT_EQ(realtime.width(), emu::kWidth);
    EXPECT_EQ(realtime.height(), emu::kHeight);
    int last = -1;
    for (int i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(realtime.GrabFrame(-1));
        const emu::SEmuFrame frame =
            emu::DecodeEmuFrame(image.original.data, std::uint32_t(image.numPixels * 2));
        ASSERT_TRUE(frame.valid);
        if (last >= 0) {
            // Frames may be dropped behind a slow grab, never repeated or reordered.
            const int step = (frame.frameByte - last + 256) % 256;
            EXPECT_GT(step, 0);
            EXPECT_LT(step, 128);
        }
        last = frame.frameByte;
    }
    EXPECT_EQ(image.frameNumber, 100u);
}

TEST_F(RealtimeEmu, AVanishedCameraReportsItsLinkLostUntilItIsBack) {
    EXPECT_FALSE(realtime.linkLost()) << "no camera, no loss";
    ASSERT_TRUE(realtime.Connect(camera));
    EXPECT_FALSE(realtime.linkLost());
    ASSERT_TRUE(realtime.GrabFrame(-1));
    ASSERT_TRUE(emu::SetEmuVanished(true));
    EXPECT_TRUE(realtime.linkLost());
    // Whatever was queued before the switch is taken (the queue is two deep); then nothing comes.
    bool grabbed = true;
    for (int i = 0; i < 4 && grabbed; ++i)
        grabbed = realtime.GrabFrame(-1);
    EXPECT_FALSE(grabbed) << "no frame while the camera is away";
    EXPECT_TRUE(realtime.isConnected()) << "the connection stays while the camera is away";
    ASSERT_TRUE(emu::SetEmuVanished(false));
    EXPECT_FALSE(realtime.linkLost());
    EXPECT_TRUE(realtime.GrabFrame(-1)) << "frames again";
    realtime.Disconnect();
    EXPECT_FALSE(realtime.linkLost());
}

TEST_F(RealtimeEmu, ReconnectRestoresTheStoredSettings) {
    ASSERT_TRUE(realtime.Connect(camera));
    const std::filesystem::path dir(realtime.cameraSettingsDir().c_str());
    {
        tyx::reduce::CReduceObjectsWriteLock lock(image.reduceObjects);
        image.reduceObjects.GetFOV(true)->ihFov = 321.0;
    }
    realtime.Disconnect();
    EXPECT_TRUE(std::filesystem::exists(dir / "info.info"));
    EXPECT_TRUE(std::filesystem::exists(dir / "controller.xml"));
    tyx::CXMLStore config;
    config.SetString("mNUCNames[1]", "warm");
    ASSERT_TRUE(config.Save((dir / "config.xml").string().c_str()));
    {
        tyx::reduce::CReduceObjectsWriteLock lock(image.reduceObjects);
        image.reduceObjects.Reset();
    }
    ASSERT_TRUE(realtime.Connect(camera));
    ASSERT_TRUE(image.reduceObjects.GetFOV(false));
    EXPECT_EQ(image.reduceObjects.GetFOV(false)->ihFov, 321.0);
    EXPECT_EQ(realtime.GetNUCName(1), tyx::CString("warm"));
    EXPECT_EQ(realtime.GetNUCName(0), tyx::CString());
}

} // namespace
} // namespace tyx::ir

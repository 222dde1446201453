#pragma once
// The logged worker fixture over the emulated test camera: the plug-in loaded, the camera found,
// and the live source's settings in a folder of the test's own.
#include "EmuFixture.h"
#include "SignalLog.h"

#include "tyx/test/TempDir.h"

class CameraWorkerTest : public LoggedWorkerTest {
protected:
    void SetUp() override {
        LoggedWorkerTest::SetUp();
        ASSERT_TRUE(tyx::cam::test::emu::CEmuPlugin::Get().ready());
        ASSERT_TRUE(root.valid());
        camera = tyx::cam::test::emu::FindEmuCamera();
        ASSERT_TRUE(camera.name.Equals(tyx::cam::test::emu::kCameraName));
        // Settings of this run stay in its own folder.
        worker->run([w = worker, dir = root.path()] { w->realtime()->setSettingsDir(dir.c_str()); })
            .waitForFinished();
    }
    void TearDown() override {
        LoggedWorkerTest::TearDown();
        tyx::cam::interfaces()->setEnableEmulators(false);
    }
    void ConnectAndWait() {
        worker->Connect(camera);
        Sync();
        ASSERT_TRUE(log->has("connected"));
    }

    tyx::test::CTempDir root{"tyxir-docworker-camera"};
    tyx::cam::SCameraInfo camera;
};

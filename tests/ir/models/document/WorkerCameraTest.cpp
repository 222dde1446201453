// The worker over the emulated test camera: connecting announces without rendering and the first
// tick renders, the autofocus events are subscribed once however often the camera is connected
// and never after Disconnect or the worker's end, a camera that sends nothing gives a silent
// tick, and destruction runs the Disconnect body.
#include "EmuFixture.h"
#include "SignalLog.h"
#include "WorkerFixture.h"

#include "tyx/test/TempDir.h"

#include <string>
#include <vector>

namespace {

namespace emu = tyx::cam::test::emu;
using Entries = std::vector<std::string>;

class WorkerCamera : public LoggedWorkerTest {
protected:
    void SetUp() override {
        LoggedWorkerTest::SetUp();
        ASSERT_TRUE(emu::CEmuPlugin::Get().ready());
        ASSERT_TRUE(root.valid());
        camera = emu::FindEmuCamera();
        ASSERT_TRUE(camera.name.Equals(emu::kCameraName));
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
    // The controller's autofocus subscribers: show and hide.
    static std::pair<std::size_t, std::size_t> Subscribers(const tyx::TSharedPtr<tyx::cam::IController>& c) {
        return {c->ShowAutoFocusRoi.size(), c->HideAutoFocusRoi.size()};
    }

    tyx::test::CTempDir root{"tyxir-docworker-camera"};
    tyx::cam::SCameraInfo camera;
};

TEST_F(WorkerCamera, AFieldOfViewChangeStaysInMemoryAndTheNextFrameIsProcessed) {
    ConnectAndWait();
    worker->QueueTick();
    Sync();
    std::vector<double> sent;
    QObject::connect(
        worker, &DocumentModelWorker::updateFov, worker,
        [&sent](tyx::reduce::CFOVReduceObject fov) { sent.push_back(fov.valid ? fov.ihFov : -1.0); },
        Qt::DirectConnection);
    log->clear();
    tyx::reduce::CFOVReduceObject fov;
    fov.valid = true;
    fov.ihFov = 812.5;
    fov.ivFov = 640.0;
    worker->SetFov(fov);
    Sync();
    EXPECT_EQ(sent, std::vector<double>{812.5});
    EXPECT_EQ(log->only({"updateFov", "renderedImage"}), (Entries{"updateFov", "renderedImage"}));
    const double held = worker
                            ->run([w = worker] {
                                tyx::reduce::CReduceObjectsReadLock lock(*w->reduceObjects());
                                const auto record = w->reduceObjects()->GetFOV(false);
                                return record && record->valid ? record->ihFov : -1.0;
                            })
                            .result();
    EXPECT_EQ(held, 812.5);
}

TEST_F(WorkerCamera, ConnectingRendersNothingAndTheFirstTickDoes) {
    ConnectAndWait();
    EXPECT_TRUE(worker->isLive());
    EXPECT_TRUE(worker->autoSaveWorkspace());
    EXPECT_EQ(log->only({"isLiveChanged", "autoSaveWorkspaceChanged", "renderedImage", "connected"}),
              (Entries{"isLiveChanged", "autoSaveWorkspaceChanged(1)", "connected"}));
    log->clear();
    worker->QueueTick();
    Sync();
    EXPECT_EQ(log->only({"frameNumberChanged", "renderedImage", "tickChanged"}),
              (Entries{"renderedImage", "tickChanged(0)"}));
    EXPECT_TRUE(log->has("initSegmentation"));
}

TEST_F(WorkerCamera, TheAutofocusEventsHaveOneSubscriptionWhileConnected) {
    ConnectAndWait();
    const auto controller = worker->controller();
    ASSERT_TRUE(controller);
    EXPECT_EQ(Subscribers(controller), std::make_pair(std::size_t(1), std::size_t(1)));
    // A second Connect over the first releases it and connects the same camera again.
    log->clear();
    ConnectAndWait();
    EXPECT_EQ(log->only({"disconnected", "connected"}), (Entries{"disconnected", "connected"}));
    const auto again = worker->controller();
    ASSERT_TRUE(again);
    EXPECT_EQ(Subscribers(again), std::make_pair(std::size_t(1), std::size_t(1)));
    if (again.get() != controller.get()) {
        EXPECT_EQ(Subscribers(controller), std::make_pair(std::size_t(0), std::size_t(0)));
    }
    // The events reach the worker's signals.
    int shown = 0;
    QObject::connect(
        worker, &DocumentModelWorker::showAutoFocusRoi, worker,
        [&shown](int x, int y, int width, int height) { shown += x + y + width + height; },
        Qt::DirectConnection);
    again->ShowAutoFocusRoi(1, 2, 3, 4);
    EXPECT_EQ(shown, 10);
    worker->Disconnect();
    Sync();
    EXPECT_EQ(Subscribers(again), std::make_pair(std::size_t(0), std::size_t(0)));
    EXPECT_TRUE(log->has("disconnected"));
}

TEST_F(WorkerCamera, ACameraThatSendsNothingGivesASilentTick) {
    ConnectAndWait();
    ASSERT_TRUE(worker->videoDevice());
    worker->videoDevice()->StopContinuous();
    // Frames still queued before the stop may come first.
    for (int i = 0; i < 4; ++i) {
        worker->QueueTick();
        Sync();
    }
    log->clear();
    worker->QueueTick();
    Sync();
    EXPECT_EQ(log->entries(), Entries{});
}

TEST_F(WorkerCamera, DestructionRunsTheDisconnectBody) {
    ConnectAndWait();
    const auto controller = worker->controller();
    ASSERT_TRUE(controller);
    ASSERT_TRUE(StopWorker());
    EXPECT_TRUE(log->has("disconnected"));
    // The controller outlives the worker and calls into it no more.
    EXPECT_EQ(Subscribers(controller), std::make_pair(std::size_t(0), std::size_t(0)));
}

} // namespace

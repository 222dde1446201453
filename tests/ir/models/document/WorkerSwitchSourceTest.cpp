// Changing the source of a worker over the emulated test camera: a file opened while the camera
// is connected first disconnects it (the camera's autofocus events keep no delegate into the
// worker), a camera connected over an open file first closes the file, and a preset chosen for
// the camera renders one of its frames at once.
#include "CameraWorkerFixture.h"
#include "PipelineFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::string>;

class WorkerSwitchSource : public CameraWorkerTest {
protected:
    void SetUp() override {
        CameraWorkerTest::SetUp();
        ASSERT_FALSE(movie.path().empty());
    }
    Entries Sources() const {
        return log->only({"isLiveChanged", "autoSaveWorkspaceChanged", "closed", "disconnected", "opened",
                          "openFailed", "connected", "connectFailed"});
    }

    tyx::test::CTempDir scratch{"tyxir-docworker-switch-files"};
    pipelinefixture::CTempMovie movie{pipelinefixture::SMovie{64, 48, 3}};
};

TEST_F(WorkerSwitchSource, AFileOpenedOverTheCameraDisconnectsItFirst) {
    struct Case {
        const char* name;
        bool openable;
        Entries expected;
    };
    const Case cases[] = {
        {"a movie", true, {"isLiveChanged", "autoSaveWorkspaceChanged(0)", "disconnected", "opened"}},
        {"a missing file",
         false,
         {"isLiveChanged", "autoSaveWorkspaceChanged(0)", "disconnected", "openFailed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        ConnectAndWait();
        const auto controller = worker->controller();
        ASSERT_TRUE(controller);
        log->clear();
        worker->Open(QString::fromStdString(c.openable ? movie.path() : scratch.file("missing.zdq")));
        Sync();
        EXPECT_EQ(Sources(), c.expected);
        EXPECT_FALSE(worker->isLive());
        EXPECT_FALSE(worker->autoSaveWorkspace());
        EXPECT_FALSE(worker->controller());
        // The camera's controller may outlive the worker: it calls into it no more.
        EXPECT_EQ(std::make_pair(controller->ShowAutoFocusRoi.size(), controller->HideAutoFocusRoi.size()),
                  std::make_pair(std::size_t(0), std::size_t(0)));
        EXPECT_EQ(worker->numFrames(), c.openable ? 3u : 0u);
        // Only the file is left to release.
        log->clear();
        ASSERT_TRUE(StopWorker());
        EXPECT_EQ(Sources(), c.openable ? Entries{"closed"} : Entries{});
    }
}

TEST_F(WorkerSwitchSource, ACameraConnectedOverAFileClosesItFirst) {
    worker->Open(QString::fromStdString(movie.path()));
    Sync();
    ASSERT_TRUE(log->has("opened"));
    log->clear();
    ConnectAndWait();
    EXPECT_EQ(Sources(), (Entries{"isLiveChanged", "autoSaveWorkspaceChanged(1)", "closed", "connected"}));
    EXPECT_EQ(worker->numFrames(), 0u);
    log->clear();
    ASSERT_TRUE(StopWorker());
    EXPECT_EQ(Sources(), Entries{"disconnected"});
}

TEST_F(WorkerSwitchSource, APresetChosenForTheCameraRendersAtOnceAsATick) {
    ConnectAndWait();
    log->clear();
    worker->SetActivePreset(-1);
    Sync();
    EXPECT_EQ(log->only({"frameNumberChanged", "renderedImage", "tickChanged"}),
              (Entries{"renderedImage", "tickChanged(0)"}));
}

} // namespace

// The worker over the emulated test camera: connecting announces without rendering and the first
// tick renders, the autofocus events are subscribed once however often the camera is connected
// and never after Disconnect or the worker's end, a camera that sends nothing gives a silent
// tick, and destruction runs the Disconnect body.
#include "EmuFixture.h"
#include "SignalLog.h"
#include "WorkerFixture.h"

#include "tyx/Bitmap.h"
#include "tyx/file/ImagerFile.h"
#include "tyx/test/TempDir.h"

#include <QImage>

#include <string>
#include <vector>

namespace {

namespace emu = tyx::cam::test::emu;
using Entries = std::vector<std::string>;

// Finds the emulated camera once per test and leaves connecting to the test itself, so each one
// can watch the connection from its start. A failed assertion in SetUp keeps the test body from
// running, while TearDown still runs.
class WorkerCamera : public LoggedWorkerTest {
protected:
    void SetUp() override {
        LoggedWorkerTest::SetUp();
        ASSERT_TRUE(emu::CEmuPlugin::Get().ready());
        ASSERT_TRUE(root.valid());
        camera = emu::FindEmuCamera();
        // Comparing the name makes sure that the search really found the emulated camera before a
        // test connects to it.
        ASSERT_TRUE(camera.name.Equals(emu::kCameraName));
        // Settings of this run stay in its own folder.
        worker->run([w = worker, dir = root.path()] { w->realtime()->setSettingsDir(dir.c_str()); })
            .waitForFinished();
    }
    void TearDown() override {
        LoggedWorkerTest::TearDown();
        // The switch belongs to the shared interfaces() and not to this fixture, so it is turned
        // off again, after the base class has done its own teardown.
        tyx::cam::interfaces()->setEnableEmulators(false);
    }
    // An entry from an earlier connection would satisfy the check, so clear the log before
    // connecting a second time. The assertion leaves this helper only; the calling test goes on.
    void ConnectAndWait() {
        worker->Connect(camera);
        Sync();
        ASSERT_TRUE(log->has("connected"));
    }
    // The controller's autofocus subscribers: show and hide.
    static std::pair<std::size_t, std::size_t> Subscribers(const tyx::TSharedPtr<tyx::cam::IController>& c) {
        // A pair of (1,1) means one subscription to each event, (0,0) that both were released.
        return {c->ShowAutoFocusRoi.size(), c->HideAutoFocusRoi.size()};
    }

    // As a member the folder lasts until the fixture is destroyed, which is after TearDown.
    tyx::test::CTempDir root{"tyxir-docworker-camera"};
    tyx::cam::SCameraInfo camera;
};

TEST_F(WorkerCamera, AFieldOfViewChangeStaysInMemoryAndTheNextFrameIsProcessed) {
    ConnectAndWait();
    // Connecting renders nothing, so a tick must first bring the frame that the new field of view
    // is to process again.
    worker->QueueTick();
    Sync();
    // Filled on the worker's thread through the direct connection and read after Sync; -1.0 marks
    // a record that is not valid.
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
    // One entry of each: the record is announced before the frame is rendered, and the frame is
    // not rendered twice.
    EXPECT_EQ(log->only({"updateFov", "renderedImage"}), (Entries{"updateFov", "renderedImage"}));
    // Reads the worker's own record under the read lock, since the signal alone would not show
    // that the value was kept. A missing or invalid record gives -1.0.
    const double held = worker
                            ->run([w = worker] {
                                tyx::reduce::CReduceObjectsReadLock lock(*w->reduceObjects());
                                const auto record = w->reduceObjects()->GetFOV(false);
                                return record && record->valid ? record->ihFov : -1.0;
                            })
                            .result();
    EXPECT_EQ(held, 812.5);
}

// The radiometric JPEG of a live superframe whose sub-frames 1 and 3 are invalid embeds the
// others, each under its index as preset; the data are the raw sub-frames, not the picture.
TEST_F(WorkerCamera, RadiometricJpegOfALiveSuperframe) {
    ConnectAndWait();
    worker->QueueTick();
    Sync();
    const std::string target = root.file("live.jpg");
    using Sub = std::vector<std::uint8_t>;
    // The whole exchange is one worker command, so no tick can run while the frame's fields are
    // replaced. Capturing target by reference works because result() blocks until the command has
    // ended.
    const auto [written, subs] =
        worker
            ->run([w = worker, &target] {
                tyx::ir::CPipeline& p = DocumentModelWorkerProbe::pipeline(*w);
                tyx::SImageData& image = *p.imageData();
                // The live fields put back afterwards, so no pointer into the buffers stays.
                const bool keptSuperframe = image.isSuperframe;
                // Holds the descriptors and not the samples: putting them back restores the former
                // pointers.
                tyx::STypedData keptSubs[tyx::SImageData::kSubframes];
                bool keptValid[tyx::SImageData::kSubframes];
                for (int i = 0; i < tyx::SImageData::kSubframes; ++i) {
                    keptSubs[i] = image.subframes[i];
                    keptValid[i] = image.subframeValid[i];
                }
                const tyx::STypedData raw = p.original();
                // The sub-frames are stored like the original frame, so its type gives the bytes
                // per sample. The cast makes the product a std::size_t from the first factor on.
                const std::size_t bytes = std::size_t(p.width()) * p.height() * tyx::DataTypeSize(raw.type);
                // Sized once before the loop, since image.subframes keeps pointers into these
                // buffers until the fields are put back.
                std::vector<Sub> buffers(tyx::SImageData::kSubframes);
                image.isSuperframe = true;
                for (int i = 0; i < tyx::SImageData::kSubframes; ++i) {
                    // Each sub-frame gets its own byte: index 0 is filled with 0x11, index 2 with
                    // 0x33 and index 7 with 0x88, so a mixed-up order shows in the samples.
                    buffers[i].assign(bytes, std::uint8_t(0x11 * (i + 1)));
                    image.subframes[i] = tyx::STypedData{buffers[i].data(), raw.type};
                    image.subframeValid[i] = i != 1 && i != 3;
                }
                ExportSettings settings;
                settings.exportMode = ExportEnums::MODE_CURRENT_IMAGE;
                settings.exportFormat = ExportEnums::FORMAT_RADIOMETRIC_JPEG;
                settings.outputDir =
                    QString::fromStdString(std::filesystem::path(target).parent_path().string());
                // The name has no extension; the file is later opened as live.jpg, so the export
                // has to add it.
                settings.outputName = QStringLiteral("live");
                QImage picture(int(p.width()), int(p.height()), QImage::Format_RGB888);
                // A uniform picture unlike the sub-frames, so samples taken from it by mistake
                // would not compare equal.
                picture.fill(Qt::darkGray);
                const bool ok = DocumentModelWorkerProbe::ExportFrameRadiometic(*w, settings, picture);
                // Put back after the export, which still reads the buffers, and before the command
                // ends, so later ticks work on the frame's own data.
                image.isSuperframe = keptSuperframe;
                for (int i = 0; i < tyx::SImageData::kSubframes; ++i) {
                    image.subframes[i] = keptSubs[i];
                    image.subframeValid[i] = keptValid[i];
                }
                return std::make_pair(ok, buffers);
            })
            .result();
    ASSERT_TRUE(written);
    auto movie = tyx::file::imagerFileFactory().Open(tyx::fileSystem(), target.c_str(), 0);
    ASSERT_TRUE(movie);
    const std::vector<int> expected = {0, 2, 4, 5, 6, 7};
    ASSERT_EQ(movie->nFrames(), expected.size());
    for (unsigned f = 0; f < movie->nFrames(); ++f) {
        Sub samples(subs[0].size());
        // 0xFF is none of the expected presets, so a GetFrame that leaves the preset unset is
        // noticed.
        unsigned char preset = 0xFF;
        tyx::reduce::CReduceObjectArray objects;
        ASSERT_TRUE(movie->GetFrame(samples.data(), f, preset, objects));
        EXPECT_EQ(preset, expected[f]);
        // Position in the file and index differ after the first gap: frame 1 has preset 2 and must
        // hold the 0x33 bytes of sub-frame 2.
        EXPECT_EQ(samples, subs[std::size_t(expected[f])]) << f;
    }
}

TEST_F(WorkerCamera, ConnectingRendersNothingAndTheFirstTickDoes) {
    ConnectAndWait();
    EXPECT_TRUE(worker->isLive());
    EXPECT_TRUE(worker->autoSaveWorkspace());
    // The filter lets renderedImage through and the expected list lacks it, which is the proof
    // that connecting rendered nothing.
    EXPECT_EQ(log->only({"isLiveChanged", "autoSaveWorkspaceChanged", "renderedImage", "connected"}),
              (Entries{"isLiveChanged", "autoSaveWorkspaceChanged(1)", "connected"}));
    log->clear();
    worker->QueueTick();
    Sync();
    // Here frameNumberChanged is the name asked for but not expected: a live tick renders and
    // counts without sending a frame number.
    EXPECT_EQ(log->only({"frameNumberChanged", "renderedImage", "tickChanged"}),
              (Entries{"renderedImage", "tickChanged(0)"}));
    EXPECT_TRUE(log->has("initSegmentation"));
}

TEST_F(WorkerCamera, TheAutofocusEventsHaveOneSubscriptionWhileConnected) {
    ConnectAndWait();
    // Holding this pointer keeps the first controller alive through the second Connect, so its
    // subscribers can still be counted and its address cannot be reused by the new one.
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
    // The second Connect may give the same controller again; the old one must be without
    // subscribers only when it is a different object.
    if (again.get() != controller.get()) {
        EXPECT_EQ(Subscribers(controller), std::make_pair(std::size_t(0), std::size_t(0)));
    }
    // The events reach the worker's signals.
    int shown = 0;
    QObject::connect(
        worker, &DocumentModelWorker::showAutoFocusRoi, worker,
        [&shown](int x, int y, int width, int height) { shown += x + y + width + height; },
        Qt::DirectConnection);
    // Called on the test thread and checked without a Sync, so the signal has to be emitted within
    // the call. One subscription adds 1+2+3+4 = 10; a doubled one would give 20.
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
        // A Sync after each tick lets it finish before the next is queued, so the waiting frames
        // are used up one by one.
        worker->QueueTick();
        Sync();
    }
    log->clear();
    worker->QueueTick();
    Sync();
    // The whole log is compared, without a filter: not even tickChanged may come from a tick that
    // found no frame.
    EXPECT_EQ(log->entries(), Entries{});
}

TEST_F(WorkerCamera, DestructionRunsTheDisconnectBody) {
    ConnectAndWait();
    // A shared pointer taken before the worker ends, so the subscribers can be counted afterwards.
    const auto controller = worker->controller();
    ASSERT_TRUE(controller);
    ASSERT_TRUE(StopWorker());
    EXPECT_TRUE(log->has("disconnected"));
    // The controller outlives the worker and calls into it no more.
    EXPECT_EQ(Subscribers(controller), std::make_pair(std::size_t(0), std::size_t(0)));
}

} // namespace

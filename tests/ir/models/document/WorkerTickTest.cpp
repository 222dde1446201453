// The frame tick over a fixture movie of 25 frames: playing forwards and backwards with and
// without loop playback, re-rendering while stopped, steps, jumps, bounds, the cursor, the first
// frame's level and span, and the image grab.
#include "PipelineFixture.h"
#include "SignalLog.h"
#include "WorkerFixture.h"

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Probe = DocumentModelWorkerProbe;
using Entries = std::vector<std::string>;

// Tests post requests to the worker, wait with Sync and then compare the log, so an expected list
// states both which signals came and in what order.
class WorkerTick : public LoggedWorkerTest {
protected:
    // Builds the movie before the worker opens it, and returns only once the log shows the open
    // succeeded. The default of 25 frames makes 24 the last frame number.
    void Open(const pipelinefixture::SMovie& spec = pipelinefixture::SMovie{64, 48, 25}) {
        movie = std::make_unique<pipelinefixture::CTempMovie>(spec);
        ASSERT_FALSE(movie->path().empty());
        worker->Open(QString::fromStdString(movie->path()));
        Sync();
        ASSERT_TRUE(log->has("opened"));
    }
    // Runs what was posted, then logs afresh.
    void Settle() {
        // The order matters: clearing before Sync would let signals of requests still waiting land
        // in the fresh log and be counted for the next action.
        Sync();
        log->clear();
    }
    // Keeps the order between these three signals and drops the rest, such as tickChanged, which
    // tests check on their own.
    Entries Frames() const { return log->only({"frameNumberChanged", "stopped", "renderedImage"}); }

    // Held by the fixture because the worker goes on reading frames from the file after Open
    // returns.
    std::unique_ptr<pipelinefixture::CTempMovie> movie;
};

TEST_F(WorkerTick, PlayingStepsByTheSpeedWithinTheBounds) {
    struct Case {
        int speed;
        bool loop;
        unsigned from;
        Entries expected;
    };
    // Without loop a tick that would leave the bounds stops instead of halting at the edge: 19 + 3
    // = 22 lies past 20 and 11 - 2 = 9 lies before 10, so neither case shows a new frame or image.
    const Case cases[] = {
        // 20, wrap to 10, 11.
        {3, true, 19, {"frameNumberChanged(11)", "renderedImage"}},
        {3, false, 19, {"stopped"}},
        {1, true, 12, {"frameNumberChanged(13)", "renderedImage"}},
        // 10, wrap to 20.
        {-2, true, 11, {"frameNumberChanged(20)", "renderedImage"}},
        {-2, false, 11, {"stopped"}},
    };
    Open();
    // The cases share one worker, so each sets bounds, frame and speed again; Play also undoes the
    // stop a case before it may have caused.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.speed) + (c.loop ? " loop from " : " from ") + std::to_string(c.from));
        worker->SetBounds(10, 20, c.loop);
        worker->JumpTo(c.from);
        worker->Play(c.speed);
        Settle();
        worker->QueueTick();
        Sync();
        EXPECT_EQ(Frames(), c.expected);
        // Two expected entries mean a frame was shown, and just then the tick counter is sent. A
        // tick that only stops playback sends none.
        EXPECT_EQ(log->only({"tickChanged"}).size(), c.expected.size() == 2 ? 1u : 0u);
    }
}

TEST_F(WorkerTick, AStoppedTickRendersAgainWithoutANewFrame) {
    Open();
    worker->JumpTo(5);
    Settle();
    worker->QueueTick();
    // Waiting for an empty job keeps the second tick from being queued while the first may still
    // be waiting, so two separate renders can be expected.
    worker->run([] {}).waitForFinished();
    worker->QueueTick();
    Sync();
    // The frame stays at 5, so no frame number is sent, yet the tick counter goes from 0 to 1: it
    // counts renders, not frames.
    EXPECT_EQ(log->only({"frameNumberChanged", "renderedImage", "tickChanged"}),
              (Entries{"renderedImage", "tickChanged(0)", "renderedImage", "tickChanged(1)"}));
}

TEST_F(WorkerTick, StepsMoveOneFrameAndNeverWrap) {
    Open();
    // Loop is on, so that staying at frame 10 below shows that a step ignores it.
    worker->SetBounds(10, 20, true);
    worker->JumpToFirst();
    // Playback has to be running here, or the step back would have nothing to stop.
    worker->Play(3);
    Settle();
    // Only 1 and -1 are steps; 2 posts nothing, so playback is not stopped.
    worker->Step(2);
    Sync();
    EXPECT_EQ(Frames(), Entries{});
    // From frame 10, the first one in bounds, a step back has nowhere to go: it ends playback but
    // neither wraps to 20 nor renders.
    worker->Step(-1);
    Sync();
    EXPECT_EQ(Frames(), Entries{"stopped"});
    // The log was not cleared, so "stopped" is still the entry from the step back. This step finds
    // playback stopped already and adds only frame 11 and its image.
    worker->Step(1);
    Sync();
    EXPECT_EQ(Frames(), (Entries{"stopped", "frameNumberChanged(11)", "renderedImage"}));
}

TEST_F(WorkerTick, BoundsAreOrderedAndEndAtTheLastFrame) {
    Open();
    Settle();
    // The pair is swapped to 10 and 30, then the end is cut to 24, the last of the 25 frames.
    worker->SetBounds(30, 10, true);
    Sync();
    // The bounds are read in a job on the worker, behind the change just posted.
    EXPECT_EQ(worker->run([w = worker] { return Probe::bounds(*w); }).result(), std::make_pair(10u, 24u));
    // Frame 0 lay before the new start.
    EXPECT_EQ(Frames(), (Entries{"frameNumberChanged(10)", "renderedImage"}));
    log->clear();
    worker->JumpToLast();
    Sync();
    EXPECT_EQ(Frames(), (Entries{"frameNumberChanged(24)", "renderedImage"}));
    // A frame inside the new bounds stays and is not rendered again.
    log->clear();
    worker->SetBounds(12, 24, false);
    Sync();
    EXPECT_EQ(Frames(), Entries{});
}

TEST_F(WorkerTick, OfTwoWaitingJumpsOnlyTheLastRuns) {
    Open();
    Settle();
    // With the worker held, both jumps are still waiting when the second is posted. Otherwise the
    // jump to 15 could run first and show its own frame.
    HoldWorker();
    worker->JumpTo(15);
    worker->JumpToFirst();
    OpenGate();
    Sync();
    EXPECT_EQ(Frames(), (Entries{"frameNumberChanged(0)", "renderedImage"}));
}

TEST_F(WorkerTick, ACursorOutsideTheFrameIsIgnored) {
    Open();
    // Cursor values in counts, as the movie stores them.
    worker->SetUnit(tyx::unitCounts, tyx::eTempCelsius);
    worker->JumpTo(2);
    worker->SetCursor(5, 7);
    Settle();
    // For 64 x 48 pixels the valid positions are 0 to 63 and 0 to 47, so each point lies just
    // beyond a different edge.
    const int outside[][2] = {{-1, 0}, {64, 0}, {0, 48}, {0, -1}};
    for (auto [x, y] : outside)
        worker->SetCursor(x, y);
    Sync();
    // The whole log is compared, so a position outside may not send even a cleared cursor value.
    EXPECT_EQ(log->entries(), Entries{});
    // The next frame still reports the kept position.
    worker->QueueTick();
    // Playback is stopped, so the tick renders frame 2 again, and the value expected is that of
    // pixel (5, 7) in frame 2.
    Sync();
    const auto values = log->only({"cursorValueChanged"});
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0],
              "cursorValueChanged(" + std::to_string(pipelinefixture::Counts({64, 48, 25}, 5, 7, 2)) + ")");
}

// Worker thread: the level-and-span state before the first frame.
enum class ELevel { FromImage, ManualWithoutRange, ManualWithRange };

TEST_F(WorkerTick, TheFirstFrameSendsTheManualRangeItMade) {
    struct Case {
        ELevel level;
        Entries expected;
    };
    // Only manual mode without a range makes the first frame choose one, and it is announced by
    // initLevelAndSpan in place of levelAndSpanUpdated. A range already given, 4000 to 6000, goes
    // out as an ordinary update.
    const Case cases[] = {
        {ELevel::FromImage, {"levelAndSpanUpdated", "initSegmentation", "vbqFusionLevelAndSpanUpdated"}},
        {ELevel::ManualWithoutRange,
         {"initLevelAndSpan", "initSegmentation", "vbqFusionLevelAndSpanUpdated"}},
        {ELevel::ManualWithRange,
         {"levelAndSpanUpdated", "initSegmentation", "vbqFusionLevelAndSpanUpdated"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.level));
        // A first frame comes once per opened file, so each case needs a new worker.
        Restart();
        Open();
        worker
            ->run([w = worker, level = c.level] {
                auto& pipeline = Probe::pipeline(*w);
                // FromImage matches neither condition and keeps the state that opening left.
                if (level == ELevel::ManualWithoutRange)
                    pipeline.scaleUpdater()->setLevelAndSpan(tyx::ir::LS_MANUAL);
                if (level == ELevel::ManualWithRange)
                    pipeline.SetLevelAndSpan(tyx::ir::LS_MANUAL, 4000.0, 6000.0);
            })
            .waitForFinished();
        Settle();
        worker->QueueTick();
        Sync();
        EXPECT_EQ(log->only({"initLevelAndSpan", "levelAndSpanUpdated", "initSegmentation",
                             "vbqFusionLevelAndSpanUpdated"}),
                  c.expected);
        // Later ticks are no first ones.
        log->clear();
        // The second tick gives the same single entry in all three cases: even the range the first
        // frame made is now an ordinary update.
        worker->QueueTick();
        Sync();
        EXPECT_EQ(log->only({"initLevelAndSpan", "levelAndSpanUpdated", "initSegmentation",
                             "vbqFusionLevelAndSpanUpdated"}),
                  Entries{"levelAndSpanUpdated"});
    }
}

// Ranges set at open, as the workspace sets them before the first frame, in the current unit.
TEST_F(WorkerTick, RangesSetBeforeTheFirstFrameSurviveIt) {
    Open();
    worker
        ->run([w = worker] {
            Probe::pipeline(*w).SetSegmentation(true, 4100.0, 5200.0);
            Probe::pipeline(*w).SetLevelAndSpan(tyx::ir::LS_MANUAL, 3900.0, 6100.0);
        })
        .waitForFinished();
    using Range = std::tuple<bool, double, double>;
    std::vector<Range> segmentation;
    std::vector<Range> levelAndSpan;
    // The direct connection runs the lambda on the thread that emits, so the vectors may be read
    // only after Sync.
    QObject::connect(
        worker, &DocumentModelWorker::initSegmentation, worker,
        [&segmentation](bool enabled, double min, double max) {
            segmentation.emplace_back(enabled, min, max);
        },
        Qt::DirectConnection);
    // The leading true is filler that lets both lists share the Range type.
    QObject::connect(
        worker, &DocumentModelWorker::levelAndSpanUpdated, worker,
        [&levelAndSpan](double min, double max) { levelAndSpan.emplace_back(true, min, max); },
        Qt::DirectConnection);
    worker->QueueTick();
    Sync();
    // One entry each: the first frame sends the given range once and does not replace it with one
    // of its own.
    EXPECT_EQ(segmentation, (std::vector<Range>{{true, 4100.0, 5200.0}}));
    EXPECT_EQ(levelAndSpan, (std::vector<Range>{{true, 3900.0, 6100.0}}));
    // Set, so not sent as the first frame's own.
    EXPECT_FALSE(log->has("initLevelAndSpan"));
}

TEST_F(WorkerTick, AGrabCopiesTheFinalFrame) {
    Open(pipelinefixture::SMovie{640, 512, 2});
    // The frame as the movie stores it, not in the temperature the document starts in.
    worker->SetUnit(tyx::unitCounts, tyx::eTempCelsius);
    worker->JumpTo(1);
    Sync();
    // Two receivers share one copy; the last to let go frees it.
    GrabbedImage first, second;
    QObject::connect(
        worker, &DocumentModelWorker::imageGrabbed, worker, [&first](GrabbedImage image) { first = image; },
        Qt::DirectConnection);
    QObject::connect(
        worker, &DocumentModelWorker::imageGrabbed, worker, [&second](GrabbedImage image) { second = image; },
        Qt::DirectConnection);
    worker->GrabImage();
    Sync();
    EXPECT_EQ(first.width, 640u);
    EXPECT_EQ(first.height, 512u);
    EXPECT_EQ(first.dataType, tyx::UInt16);
    // 640 x 512 pixels of two bytes each make 655360 bytes.
    EXPECT_EQ(first.size, 655360u);
    ASSERT_TRUE(first.data);
    // Equal pointers show that both receivers hold the same buffer and that the pixels were not
    // copied for each.
    EXPECT_EQ(first.data, second.data);
    const auto expected = pipelinefixture::Frame({640, 512, 2}, 1);
    EXPECT_EQ(std::memcmp(first.data.get(), expected.data(), first.size), 0);
}

TEST_F(WorkerTick, AGrabWithoutAFrameIsEmpty) {
    GrabbedImage grabbed;
    // A value the empty image must overwrite: if no signal came, the width would stay 1 and the
    // test would fail.
    grabbed.width = 1;
    QObject::connect(
        worker, &DocumentModelWorker::imageGrabbed, worker,
        [&grabbed](GrabbedImage image) { grabbed = image; }, Qt::DirectConnection);
    worker->GrabImage();
    Sync();
    EXPECT_EQ(grabbed.width, 0u);
    EXPECT_FALSE(grabbed.data);
    EXPECT_EQ(grabbed.size, 0u);
}

} // namespace

// Presets and superframes through the worker, over a two-preset movie whose first and last
// superframes were cut short by the recording: choosing the active preset, the switches that
// discard incomplete superframes, and the signal for skipped ones from opening, steps, jumps and
// the frame tick.
#include "SignalLog.h"
#include "WorkerFixture.h"

#include "tyx/test/Movie.h"
#include "tyx/test/MovieFixture.h"
#include "tyx/test/TempDir.h"

#include <string>
#include <vector>

namespace {

using Probe = DocumentModelWorkerProbe;
using Entries = std::vector<std::string>;

constexpr const char* kDiscarded = "didDiscardIncompleteSuperframesChanged(1)";

// The presets of the movie's frames. Superframes begin at frames 0, 1, 3 and 5 (where the presets
// stop rising); those at 0 (preset 1 alone) and 5 (preset 0 alone) are incomplete.
const std::vector<unsigned char> kPresets = {1, 0, 1, 0, 1, 0};

class WorkerPresets : public LoggedWorkerTest {
protected:
    void SetUp() override {
        LoggedWorkerTest::SetUp();
        ASSERT_TRUE(dir.valid());
        tyx::test::SMovieSpec spec;
        spec.presets = 2;
        spec.superframing = true;
        spec.frames = unsigned(kPresets.size());
        std::vector<tyx::test::SMovieFrame> frames(kPresets.size());
        for (unsigned f = 0; f < frames.size(); ++f) {
            frames[f].bytes = tyx::test::FrameBytes(spec, f);
            frames[f].preset = kPresets[f];
        }
        path = tyx::test::WriteMovie(dir.file("presets.zdq"), tyx::test::MakeHeader(spec), frames);
        ASSERT_FALSE(path.empty());
    }
    // Opens the movie, showing superframes when canSuperframe, and waits until the open has run.
    void Open(bool canSuperframe) {
        worker->Init(canSuperframe, false);
        worker->Open(QString::fromStdString(path));
        Sync();
        ASSERT_TRUE(log->has("opened"));
    }
    // Runs what was posted, then logs afresh.
    void Settle() {
        Sync();
        log->clear();
    }
    Entries Frames() const {
        return log->only(
            {"frameNumberChanged", "renderedImage", "stopped", "didDiscardIncompleteSuperframesChanged"});
    }
    int ActivePreset() {
        return worker->run([w = worker] { return Probe::activePreset(*w); }).result();
    }

    tyx::test::CTempDir dir{"tyx_docworker_presets"};
    std::string path;
};

TEST_F(WorkerPresets, TheActivePresetShowsItsNearestFrame) {
    struct Case {
        const char* name;
        unsigned from;
        int preset;
        Entries expected;
    };
    const Case cases[] = {
        // Frames 1 and 3 are as near: the earlier one wins.
        {"preset 0 between two of its frames", 2, 0, {"frameNumberChanged(1)", "renderedImage"}},
        {"preset 1 on one of its frames", 2, 1, {"frameNumberChanged(2)", "renderedImage"}},
        {"a preset without frames", 4, 3, {}},
        {"any preset", 4, -1, {"frameNumberChanged(4)", "renderedImage"}},
        {"superframes between two complete ones", 2, -2, {"frameNumberChanged(1)", "renderedImage"}},
        {"superframes from the cut first one", 0, -2, {"frameNumberChanged(1)", "renderedImage", kDiscarded}},
        {"superframes from the cut last one", 5, -2, {"frameNumberChanged(3)", "renderedImage", kDiscarded}},
    };
    Open(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        worker->SetActivePreset(-1);
        worker->JumpTo(c.from);
        Settle();
        worker->SetActivePreset(c.preset);
        Sync();
        EXPECT_EQ(Frames(), c.expected);
        EXPECT_EQ(ActivePreset(), c.preset);
    }
    // The frame that a preset without frames left on screen is still the one shown.
    worker->SetActivePreset(3);
    worker->SetActivePreset(-1);
    Settle();
    worker->JumpTo(4);
    Sync();
    EXPECT_EQ(Frames(), (Entries{"frameNumberChanged(4)", "renderedImage"}));
}

TEST_F(WorkerPresets, OpeningOnSuperframesSkipsACutFirstOneUnlessThatIsFine) {
    struct Case {
        bool okToDiscardFirstAndLast;
        Entries expected;
    };
    const Case cases[] = {
        {false, {"initActivePreset(-2)", kDiscarded, "opened"}},
        {true, {"initActivePreset(-2)", "opened"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.okToDiscardFirstAndLast);
        Restart();
        worker->SetOkToDiscardFirstAndLastSuperframe(c.okToDiscardFirstAndLast);
        // The switch itself announces nothing.
        Sync();
        EXPECT_EQ(log->entries(), Entries{});
        Open(true);
        EXPECT_EQ(log->only({"initActivePreset", "didDiscardIncompleteSuperframesChanged", "opened"}),
                  c.expected);
        // Either way the first superframe shown is the first complete one.
        Settle();
        worker->JumpToFirst();
        Sync();
        EXPECT_EQ(log->only({"frameNumberChanged"}), Entries{"frameNumberChanged(1)"});
    }
}

TEST_F(WorkerPresets, DiscardingIncompleteSuperframesMovesOffACutOne) {
    enum EJump { eFirst, eLast, eThree };
    struct Case {
        const char* name;
        bool okToDiscardFirstAndLast;
        bool discardBefore;
        EJump jump;
        bool discard;
        Entries expected;
    };
    const Case cases[] = {
        {"kept superframes on a complete one", false, true, eFirst, false, {}},
        {"the cut first one",
         false,
         false,
         eFirst,
         true,
         {"frameNumberChanged(1)", "renderedImage", kDiscarded}},
        {"the cut last one",
         false,
         false,
         eLast,
         true,
         {"frameNumberChanged(3)", "renderedImage", kDiscarded}},
        {"the cut first one, which is fine",
         true,
         false,
         eFirst,
         true,
         {"frameNumberChanged(1)", "renderedImage"}},
        {"discarding again on a complete one", false, true, eThree, true, {}},
        {"keeping on a cut one", false, false, eLast, false, {}},
    };
    Open(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        worker->SetOkToDiscardFirstAndLastSuperframe(c.okToDiscardFirstAndLast);
        worker->SetDiscardIncompleteSuperframes(c.discardBefore);
        if (c.jump == eFirst)
            worker->JumpToFirst();
        else if (c.jump == eLast)
            worker->JumpToLast();
        else
            worker->JumpTo(3);
        Settle();
        worker->SetDiscardIncompleteSuperframes(c.discard);
        Sync();
        EXPECT_EQ(Frames(), c.expected);
    }
}

TEST_F(WorkerPresets, MovingOverACutSuperframeSignalsIt) {
    enum EMove { eStepForwards, eStepBackwards, eJump, ePlay };
    struct Case {
        const char* name;
        unsigned from;
        EMove move;
        int value; // the frame of a jump, the speed of a play
        bool loop;
        Entries expected;
    };
    const Case cases[] = {
        {"a step onto the cut last one", 3, eStepForwards, 0, false, {kDiscarded}},
        {"a step back onto the cut first one", 1, eStepBackwards, 0, false, {kDiscarded}},
        {"a step between complete ones",
         1,
         eStepForwards,
         0,
         false,
         {"frameNumberChanged(3)", "renderedImage"}},
        {"a jump to the cut first one",
         3,
         eJump,
         0,
         false,
         {"frameNumberChanged(1)", "renderedImage", kDiscarded}},
        {"a jump to the cut last one",
         1,
         eJump,
         5,
         false,
         {"frameNumberChanged(3)", "renderedImage", kDiscarded}},
        // Also when the tick then stops.
        {"playing into the cut last one", 3, ePlay, 1, false, {kDiscarded, "stopped"}},
        // Past the end, then the wrap meets the cut first one.
        {"looping past both cut ones",
         3,
         ePlay,
         1,
         true,
         {kDiscarded, kDiscarded, "frameNumberChanged(1)", "renderedImage"}},
        {"looping backwards past both",
         1,
         ePlay,
         -1,
         true,
         {kDiscarded, kDiscarded, "frameNumberChanged(3)", "renderedImage"}},
        {"playing between complete ones", 1, ePlay, 1, false, {"frameNumberChanged(3)", "renderedImage"}},
    };
    Open(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        worker->SetBounds(0, 5, c.loop);
        worker->JumpTo(c.from);
        Settle();
        switch (c.move) {
        case eStepForwards:
            worker->Step(1);
            break;
        case eStepBackwards:
            worker->Step(-1);
            break;
        case eJump:
            worker->JumpTo(unsigned(c.value));
            break;
        case ePlay:
            worker->Play(c.value);
            worker->QueueTick();
            break;
        }
        Sync();
        EXPECT_EQ(Frames(), c.expected);
        worker->Play(0);
    }
}

} // namespace

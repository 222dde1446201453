// The file player: the tick interval, the speed the open completes with, the bounds and the loop
// flag, steps and jumps while playing, the names that reach the worker, and a real open, close
// and destruction over a fixture movie.
#include "DocumentStateFixture.h"

#include "PipelineFixture.h"
#include "tyxir/document/FilePlayerModel.h"

#include <QSignalSpy>
#include <QUrl>

#include <cmath>
#include <limits>

namespace {

using D = DocumentModel;
using Probe = DocumentModelWorkerProbe;

class FilePlayerTest : public DocumentStateTest {
protected:
    void SetUp() override {
        DocumentStateTest::SetUp();
        player = doc->filePlayer();
        // A slow pace, so that no timeout posts a tick while a test counts commands.
        player->setTargetDisplayRate(0.001f);
        trace->Take();
    }
    void Frames(unsigned int n) { Probe::SetNumFrames(*worker, n); }

    FilePlayerModel* player = nullptr;
};

TEST_F(DocumentStateTest, TheTickIntervalFollowsTheRate) {
    FilePlayerModel* player = doc->filePlayer();
    EXPECT_EQ(player->targetDisplayRate(), 16.0f);
    EXPECT_EQ(player->tickInterval(), 63);
    struct SCase {
        float rate;
        int interval;
        bool changes;
    };
    // Rates that are not positive numbers are refused: the interval divides by the rate.
    const SCase cases[] = {
        {30.0f, 33, true},   {7.0f, 143, true},
        {7.0f, 143, false},  {0.0f, 143, false},
        {-5.0f, 143, false}, {std::numeric_limits<float>::quiet_NaN(), 143, false},
        {16.0f, 63, true},   {std::numeric_limits<float>::infinity(), 0, true},
        {3000.0f, 0, true},
    };
    QSignalSpy rates(player, &FilePlayerModel::targetDisplayRateChanged);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.rate);
        const auto before = rates.count();
        player->setTargetDisplayRate(c.rate);
        EXPECT_EQ(player->tickInterval(), c.interval);
        EXPECT_EQ(rates.count() - before, c.changes ? 1 : 0);
        EXPECT_FALSE(player->ticking());
    }
    EXPECT_EQ(trace->Count(), 0u);
}

TEST_F(FilePlayerTest, TheOpenCompletesPlayingOnlyASeveralFrameFile) {
    struct SCase {
        unsigned int frames;
        int before;
        int after;
        size_t sends;
        bool ticking;
    };
    const SCase cases[] = {
        {5, 0, 1, 1, true},  {5, 1, 1, 0, true},  {5, -2, 1, 1, true},
        {1, 0, 0, 0, false}, {0, 0, 0, 0, false}, {1, 3, 0, 1, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames at speed " + std::to_string(c.before));
        SetUp();
        player->setPlaySpeed(c.before);
        Frames(c.frames);
        trace->Take();
        log.clear();
        QObject::connect(player, &FilePlayerModel::openingChanged, doc, [this] { log.push_back("opening"); });
        QObject::connect(player, &FilePlayerModel::openedChanged, doc, [this] { log.push_back("opened"); });
        Report([w = worker] { emit w->opened(); });
        EXPECT_EQ(player->playSpeed(), c.after);
        EXPECT_EQ(player->ticking(), c.ticking);
        EXPECT_TRUE(player->opened());
        EXPECT_FALSE(player->opening());
        EXPECT_EQ(log, std::vector<std::string>({"opening", "opened"}));
        EXPECT_EQ(trace->Count(), c.sends);
        TearDown();
    }
}

TEST_F(FilePlayerTest, BoundsClampAndEqualValuesPostNothing) {
    struct SStep {
        const char* what;
        unsigned int frames;
        char which; // 's' start, 'e' end, 'l' loop
        unsigned int value;
        unsigned int start, end;
        bool loop;
        size_t sends;
    };
    const SStep steps[] = {
        {"end without a file", 0, 'e', 5, 0, 0, true, 0},
        {"end beyond the last frame", 10, 'e', 20, 0, 9, true, 1},
        {"end at the last frame", 10, 'e', 9, 0, 9, true, 0},
        {"start beyond the end", 10, 's', 12, 9, 9, true, 1},
        {"start inside", 10, 's', 3, 3, 9, true, 1},
        {"end below the start", 10, 'e', 1, 3, 3, true, 1},
        {"the same loop flag", 10, 'l', 1, 3, 3, true, 0},
        {"no loop", 10, 'l', 0, 3, 3, false, 1},
        {"end with the frames gone", 0, 'e', 7, 3, 0, false, 1},
    };
    for (const SStep& s : steps) {
        SCOPED_TRACE(s.what);
        Frames(s.frames);
        if (s.which == 's')
            player->setBoundStart(s.value);
        else if (s.which == 'e')
            player->setBoundEnd(s.value);
        else
            player->setLoopPlayback(s.value != 0);
        EXPECT_EQ(player->boundStart(), s.start);
        EXPECT_EQ(player->boundEnd(), s.end);
        EXPECT_EQ(player->loopPlayback(), s.loop);
        const std::vector<int> sent = trace->Take();
        EXPECT_EQ(sent.size(), s.sends);
        if (s.sends == 1) {
            EXPECT_EQ(sent.front(), DocumentModelWorker::eBounds);
        }
    }
}

TEST_F(FilePlayerTest, JumpsAndStepsStopTheTimerWhileTheWorkerStopsTheSpeed) {
    Frames(10);
    struct SAction {
        const char* what;
        void (*act)(FilePlayerModel&);
        bool stopsTimer;
        size_t sends;
    };
    const SAction actions[] = {
        {"jump", [](FilePlayerModel& p) { p.jumpTo(4); }, true, 1},
        {"frame number write", [](FilePlayerModel& p) { p.setProperty("frameNumber", 6u); }, true, 1},
        {"first", [](FilePlayerModel& p) { p.jumpToFirst(); }, true, 1},
        {"last", [](FilePlayerModel& p) { p.jumpToLast(); }, true, 1},
        {"step forward", [](FilePlayerModel& p) { p.step(1); }, true, 1},
        {"step back", [](FilePlayerModel& p) { p.step(-1); }, true, 1},
        // The worker ignores other directions, so nothing at all happens.
        {"step by two", [](FilePlayerModel& p) { p.step(2); }, false, 0},
        {"step by none", [](FilePlayerModel& p) { p.step(0); }, false, 0},
    };
    for (const SAction& a : actions) {
        SCOPED_TRACE(a.what);
        player->setPlaySpeed(0);
        player->setPlaySpeed(2);
        ASSERT_TRUE(player->ticking());
        trace->Take();
        a.act(*player);
        EXPECT_EQ(player->ticking(), !a.stopsTimer);
        EXPECT_EQ(player->playSpeed(), 2);
        EXPECT_EQ(trace->Count(), a.sends);
    }
    QSignalSpy speeds(player, &FilePlayerModel::playSpeedChanged);
    Report([w = worker] {
        emit w->stopped();
        emit w->stopped();
    });
    EXPECT_EQ(player->playSpeed(), 0);
    EXPECT_FALSE(player->ticking());
    EXPECT_EQ(speeds.count(), 1);
    EXPECT_EQ(trace->Count(), 0u);
}

TEST_F(FilePlayerTest, SpeedWritesPostPlay) {
    struct SStep {
        int speed;
        bool ticking;
        size_t sends;
    };
    const SStep steps[] = {{0, false, 0}, {-3, true, 1}, {-3, true, 0}, {1, true, 1}, {0, false, 1}};
    for (const SStep& s : steps) {
        SCOPED_TRACE(s.speed);
        player->setPlaySpeed(s.speed);
        EXPECT_EQ(player->ticking(), s.ticking);
        EXPECT_EQ(trace->Count(), s.sends);
    }
}

TEST_F(FilePlayerTest, NamesReachTheWorkerAsPathsOrItems) {
    struct SCase {
        QString given;
        QString path;
    };
    const SCase cases[] = {
        {"xvor://recorder/take 7", "xvor://recorder/take 7"},
        {"mat://movie/42", "mat://movie/42"},
        {"file:///tmp/some%20dir/clip.zdq", "/tmp/some dir/clip.zdq"},
        {"XVOR://recorder/take", ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        QSignalSpy opening(player, &FilePlayerModel::openingChanged);
        player->open(c.given);
        EXPECT_EQ(player->filename(), c.given);
        EXPECT_TRUE(player->opening());
        EXPECT_EQ(opening.count(), 1);
        EXPECT_EQ(doc->uuid(), QUuid::createUuidV5(D::uuidNamespace, c.path.toUtf8()));
        EXPECT_EQ(trace->Count(), 1u);
    }
    // None of the four names opens; the worker's failures come first, then this one.
    QSignalSpy failed(player, &FilePlayerModel::openFailed);
    Report([w = worker] { emit w->openFailed(); });
    EXPECT_FALSE(player->opening());
    EXPECT_EQ(failed.count(), 5);
}

TEST_F(FilePlayerTest, AClosedDocumentStopsPlaying) {
    Frames(5);
    Report([w = worker] { emit w->opened(); });
    ASSERT_EQ(player->playSpeed(), 1);
    EXPECT_EQ(trace->Count(), 1u);
    player->close();
    EXPECT_EQ(trace->Count(), 1u);
    EXPECT_TRUE(player->opened());
    Report([w = worker] { emit w->closed(); });
    EXPECT_FALSE(player->opened());
    EXPECT_EQ(player->playSpeed(), 0);
    EXPECT_FALSE(player->ticking());
    EXPECT_EQ(trace->Count(), 0u);
}

TEST_F(FilePlayerTest, WorkerReportsStoreWhatChanged) {
    QSignalSpy frames(player, &FilePlayerModel::frameNumberChanged);
    QSignalSpy counts(player, &FilePlayerModel::numFramesChanged);
    QSignalSpy starts(player, &FilePlayerModel::boundStartChanged);
    QSignalSpy ends(player, &FilePlayerModel::boundEndChanged);
    Report([w = worker] {
        emit w->frameNumberChanged(0);
        emit w->frameNumberChanged(3);
        emit w->frameNumberChanged(3);
        emit w->initPlayBounds(0, 24);
        emit w->initPlayBounds(0, 24);
        emit w->initPlayBounds(2, 24);
    });
    EXPECT_EQ(player->frameNumber(), 3u);
    EXPECT_EQ(frames.count(), 1);
    EXPECT_EQ(counts.count(), 3);
    EXPECT_EQ(starts.count(), 1);
    EXPECT_EQ(ends.count(), 1);
    EXPECT_EQ(player->boundStart(), 2u);
    EXPECT_EQ(player->boundEnd(), 24u);
    EXPECT_EQ(trace->Count(), 0u);
}

TEST_F(FilePlayerTest, ARealMovieOpensPlaysClosesAndGoesWithItsDocument) {
    pipelinefixture::CTempMovie movie(pipelinefixture::SMovie{64, 48, 4});
    ASSERT_FALSE(movie.path().empty());
    trace.reset();
    const QString url = QUrl::fromLocalFile(QString::fromStdString(movie.path())).toString();
    player->open(url);
    ASSERT_TRUE(ProcessEventsUntil([&] { return player->opened(); }));
    EXPECT_EQ(player->numFrames(), 4u);
    EXPECT_EQ(player->boundEnd(), 3u);
    EXPECT_EQ(player->playSpeed(), 1);
    EXPECT_TRUE(player->ticking());
    EXPECT_EQ(doc->name().toStdString(), movie.path().substr(movie.path().rfind('/') + 1));
    player->setTargetDisplayRate(200.0f);
    ASSERT_TRUE(ProcessEventsUntil([&] { return player->frameNumber() != 0; }));
    player->close();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !player->opened(); }));
    EXPECT_EQ(player->playSpeed(), 0);
    // Again, and the document goes while the file plays.
    player->open(url);
    ASSERT_TRUE(ProcessEventsUntil([&] { return player->opened(); }));
    EXPECT_TRUE(player->ticking());
    root.reset();
    QCoreApplication::processEvents();
}

} // namespace

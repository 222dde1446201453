// The SSD tab's model over the scripted recorder of KdwUiSsdDoubles.h: the interaction table, a
// poll dropped when a command came after it started, the drive read on every fifth poll, no poll
// while disconnected or in flight, the recorder commands with their calls and local states, the
// confirmed and unconditional setters, the settings read's order and clamps, the byte texts and
// rate limits, and the movie list loading a movie by the camera's own index.
#include "KdwUiFixture.h"
#include "KdwUiSsdDoubles.h"

#include "SsdTabModel.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <string>
#include <vector>

using tyx::cam::test::CKdwUiSsdCamera;
using tyx::cam::test::CKdwUiSsdController;
using Fixture = tyx::cam::test::TUiFixture<CKdwUiSsdCamera, CKdwUiSsdController>;
using S = SsdTabModel;

namespace {

// Drives the tab model against a camera double that records each call and answers from scripted
// states, failures and movies. A test scripts the double, takes the model from Tab(), acts on it,
// then compares the recorded operations, the controller's window writes and the model's own
// values. Polls come in two forms: updateTimerHandler runs in the background and has to be waited
// for, while updateTimerHandlerDirect has applied its result when it returns. The double's gate
// holds a background call in place where a test needs two things to overlap. kWait, in
// milliseconds, bounds these waits.
constexpr int kWait = 10000;

// The tab of a fresh model with its timer stopped: the test polls itself.
SsdTabModel& Tab(Fixture& f) {
    // The order matters: the timer stops first so that no new poll begins, the wait lets jobs
    // already on the pool finish, and only then is the call record cleared. Cleared earlier, a
    // late job could still add calls that the test would count as its own.
    SsdTabModel& tab = *f.Make().ssdTabModel();
    tab.findChild<QTimer*>(QStringLiteral("pollTimer"))->stop();
    QThreadPool::globalInstance()->waitForDone(kWait);
    f.camera->Clear();
    return tab;
}

// The recorder operations of the camera since the last clear, without the reads of a poll.
std::vector<std::string> Commands(const CKdwUiSsdCamera& camera) {
    // rfind with position 0 is a starts-with test. The prefix GetSsdDrive drops both
    // GetSsdDrivePresent and GetSsdDriveRecognized, while GetSsdPlaybackFrame stays in, because
    // several commands read the frame back as part of their own work.
    std::vector<std::string> found;
    for (const std::string& op : camera.Operations())
        if (op.rfind("GetSsdState", 0) != 0 && op.rfind("GetSsdDrive", 0) != 0)
            found.push_back(op);
    return found;
}

// The height is given in recorded rows, one more than the model shows, so 241 stands for a 240-row
// movie. The zeroed record and the copy limited to one byte less than the field keep the name
// terminated even when it is too long.
kdwSSsdMovieInfo Movie(const char* name, unsigned number, unsigned short width, unsigned short height) {
    kdwSSsdMovieInfo info{};
    std::strncpy(info.name, name, sizeof info.name - 1);
    info.number = number;
    info.width = width;
    info.height = height;
    info.numFrames = 100;
    return info;
}

} // namespace

// Each slot makes its own Fixture, so scripted states, failures and recorded calls do not carry
// over from one test to the next.
class TestSsdTab : public QObject {
    Q_OBJECT

private slots:
    void interactionTable() {
        // The position in the array is the state number: states 2, 5, 7, 8 and 9 block
        // interaction, the other values up to 10 allow it.
        const bool expected[] = {true, true, false, true, true, false, true, false, false, false, true};
        for (int state = 0; state <= 10; ++state)
            QCOMPARE(SsdTabModel::CanInteractIn(state), expected[state]);
        // Numbers outside the table, a negative one included, must answer false and not fall
        // through to true.
        for (int state : {11, 12, 13, 14, -1, 255})
            QVERIFY(!SsdTabModel::CanInteractIn(state));
    }

    void byteTextsAndRateLimit() {
        // A unit changes at exactly 1024: 1023 is still bytes, and 1536 / 1024 gives 1.50 KB. The
        // last row is 1024 to the fifth power; as TB is the largest unit, the number grows to
        // 1024.00 instead.
        const struct {
            long long bytes;
            const char* text;
        } rows[] = {{0, "0.00 bytes"},       {500, "500.00 bytes"},
                    {1023, "1023.00 bytes"}, {1024, "1.00 KB"},
                    {1536, "1.50 KB"},       {1024ll * 1024 * 1024 * 1024 * 1024, "1024.00 TB"}};
        for (const auto& row : rows)
            QCOMPARE(SsdTabModel::convertBytesToHumanReadable(row.bytes), QString::fromLatin1(row.text));
        // The height passed is one less than the rows counted: 511 becomes 512, and 262144000 / (2
        // * 640 * 512) gives a limit of 400.
        QCOMPARE(SsdTabModel::MovieRateLimit(640, 511), 262144000.0 / (2.0 * 640 * 512));
        // A zero width would make the divisor zero; the limit is then 0.0.
        QCOMPARE(SsdTabModel::MovieRateLimit(0, 0), 0.0);
    }

    // A poll that read the camera before a command acted is dropped; the next one applies.
    void pollStartedBeforeLocalStateIsDropped() {
        Fixture f;
        SsdTabModel& tab = Tab(f);
        f.camera->states = {S::PLAYING};
        // Armed before the poll starts, so the poll is sure to be held inside the camera when the
        // command below acts.
        f.camera->gate.Arm("GetSsdState");
        tab.updateTimerHandler();
        QVERIFY(tab.pollInFlight());
        // Runs while the poll is still held. The state it sets locally is newer than anything that
        // poll can bring back.
        tab.triggerRecording();
        QCOMPARE(tab.state(), S::TRIGGERED);
        QVERIFY(!tab.canInteract());
        f.camera->gate.Open();
        // The released poll carries PLAYING, which is older than the trigger, so after it ends the
        // state must still be TRIGGERED.
        QVERIFY(QTest::qWaitFor([&] { return !tab.pollInFlight(); }, kWait));
        QCOMPARE(tab.state(), S::TRIGGERED);
        // This poll starts after the command, so its PLAYING is accepted; that shows only the
        // stale result was dropped and polling goes on.
        tab.updateTimerHandler();
        QVERIFY(QTest::qWaitFor([&] { return !tab.pollInFlight(); }, kWait));
        QCOMPARE(tab.state(), S::PLAYING);
        QVERIFY(tab.canInteract());
        QCOMPARE(tab.currentFrame(), 5u);
    }

    void noPollWhileDisconnectedOrInFlight() {
        Fixture f;
        SsdTabModel& tab = Tab(f);
        // With the controller disconnected, the background poll, the direct poll and arm must each
        // return before reaching the camera, hence the empty record below.
        f.controller->isConnected = false;
        tab.updateTimerHandler();
        tab.updateTimerHandlerDirect();
        tab.arm();
        QVERIFY(!tab.pollInFlight());
        QVERIFY(f.camera->Operations().empty());
        f.controller->isConnected = true;
        // The gate keeps the first poll in flight while the second is asked for. Without it the
        // first might already have ended, and a second state read would be correct.
        f.camera->gate.Arm("GetSsdState");
        tab.updateTimerHandler();
        tab.updateTimerHandler();
        f.camera->gate.Open();
        QVERIFY(QTest::qWaitFor([&] { return !tab.pollInFlight(); }, kWait));
        QCOMPARE(f.camera->Count("GetSsdState"), 1);
    }

    void driveReadOnEveryFifthPoll() {
        Fixture f;
        SsdTabModel& tab = Tab(f);
        // Present and recognized get different values, so a mix-up of the two reads would show.
        f.camera->driveRecognized = false;
        // Ten polls that succeed contain two drive reads, one in each five.
        for (int i = 0; i < 10; ++i)
            tab.updateTimerHandlerDirect();
        QCOMPARE(f.camera->Count("GetSsdDrivePresent"), 2);
        QVERIFY(tab.drivePresent());
        QVERIFY(!tab.driveRecognized());
        // A failed state read applies nothing and does not count.
        f.camera->failures = {"GetSsdState"};
        // Ten more polls would add two drive reads if failed ones counted; the total stays at 2.
        for (int i = 0; i < 10; ++i)
            tab.updateTimerHandlerDirect();
        QCOMPARE(f.camera->Count("GetSsdDrivePresent"), 2);
    }

    void unknownStateByteShowsDisarmed() {
        Fixture f;
        SsdTabModel& tab = Tab(f);
        // The double hands out the states in turn: the first poll gets PLAYING, the second gets
        // 200, which is no known state.
        f.camera->states = {S::PLAYING, 200};
        tab.updateTimerHandlerDirect();
        QCOMPARE(tab.state(), S::PLAYING);
        tab.updateTimerHandlerDirect();
        QCOMPARE(tab.state(), S::DISARMED);
        QVERIFY(!tab.canInteract());
    }

    // Each row names the state the camera reports first, the command to invoke, the recorder calls
    // expected in order and the state the model shows straight after.
    void commands_data() {
        QTest::addColumn<int>("cameraState");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("state");
        const QStringList none;
        QTest::newRow("disarm") << int(S::ARMED) << "disarm" << QStringList{"SsdDisarm"} << int(S::DISARMED);
        QTest::newRow("trigger") << 0 << "triggerRecording" << QStringList{"SsdTrigger"} << int(S::TRIGGERED);
        QTest::newRow("record pause")
            << 0 << "pauseRecording" << QStringList{"SsdRecordPause"} << int(S::RECORD_PAUSED);
        QTest::newRow("record resume")
            << 0 << "resumeRecording" << QStringList{"SsdRecordResume"} << int(S::TRIGGERED);
        QTest::newRow("format") << 0 << "format" << QStringList{"SsdFormatDrive"} << int(S::FORMATTING);
        QTest::newRow("play") << int(S::COMPLETE) << "play" << QStringList{"SsdPlayBuffer"}
                              << int(S::PLAYING);
        // play picks its call by the current state: a paused buffer is resumed, whereas a complete
        // one is played with SsdPlayBuffer.
        QTest::newRow("resume play") << int(S::PAUSED) << "play" << QStringList{"SsdResumeBuffer"}
                                     << int(S::PLAYING);
        // Pause, both skips and stop read the playback frame after their command, because the
        // shown frame would otherwise be the one from the last poll.
        QTest::newRow("pause") << int(S::PLAYING) << "pause"
                               << QStringList{"SsdPauseBuffer", "GetSsdPlaybackFrame"} << int(S::PAUSED);
        QTest::newRow("forward") << int(S::PLAYING) << "skipForwardToNextFrame"
                                 << QStringList{"SsdSkipForward", "GetSsdPlaybackFrame"} << int(S::PAUSED);
        QTest::newRow("backward") << int(S::PLAYING) << "skipBackwardToPreviousFrame"
                                  << QStringList{"SsdSkipBackward", "GetSsdPlaybackFrame"} << int(S::PAUSED);
        // No movie is loaded here, so stop ends in COMPLETE and sends no SsdUnload; the case with
        // a movie has its own test below.
        QTest::newRow("stop") << int(S::PLAYING) << "stop"
                              << QStringList{"SsdStopBuffer", "GetSsdPlaybackFrame"} << int(S::COMPLETE);
    }
    void commands() {
        QFETCH(int, cameraState);
        QFETCH(QString, command);
        QFETCH(QStringList, calls);
        QFETCH(int, state);
        Fixture f;
        SsdTabModel& tab = Tab(f);
        f.camera->states = {static_cast<unsigned char>(cameraState)};
        // A direct poll brings the model into the row's starting state; clearing the record
        // afterwards leaves only the command's calls to compare.
        tab.updateTimerHandlerDirect();
        f.camera->Clear();
        // Invoking by name returns false if the method is not known to Qt's meta-object, so a
        // misspelled row fails here and not at the comparison.
        QVERIFY(QMetaObject::invokeMethod(&tab, command.toLatin1().constData()));
        QStringList made;
        for (const std::string& op : Commands(*f.camera))
            made << QString::fromStdString(op);
        QCOMPARE(made, calls);
        QCOMPARE(int(tab.state()), state);
        QCOMPARE(tab.canInteract(), SsdTabModel::CanInteractIn(state));
    }

    void armDuringPlaybackStopsItFirst() {
        Fixture f;
        SsdTabModel& tab = Tab(f);
        // PLAYING is for the setup poll, ARMED for the poll that arm makes itself at the end.
        f.camera->states = {S::PLAYING, S::ARMED};
        tab.updateTimerHandlerDirect();
        tab.setFilename(QStringLiteral("näme"));
        tab.setFramesToRecord(300);
        tab.setPretriggerFramesToRecord(20);
        // Drops whatever the setup recorded, so the list below holds arm's own calls alone.
        f.camera->Clear();
        // Created after the setup poll, so the change to PLAYING is not counted.
        QSignalSpy states(&tab, &SsdTabModel::stateChanged);
        tab.arm();
        // Playback has to end first, and SsdArm has to come last so that the recorder is armed
        // with the new settings. The window follows from the frame count: 300 frames give start 0
        // and end 299.
        QCOMPARE(Commands(*f.camera), (std::vector<std::string>{
                                          "SsdStopBuffer", "SetSsdNumFrames", "SetSsdPretriggerFrames",
                                          "SetSsdSaveName", "SetSsdStartFrame", "SetSsdEndFrame", "SsdArm"}));
        QCOMPARE(f.camera->Arguments("SetSsdNumFrames"), std::vector<std::string>{"300"});
        QCOMPARE(f.camera->Arguments("SetSsdEndFrame"), std::vector<std::string>{"299"});
        QCOMPARE(tab.startFrame(), 0u);
        QCOMPARE(tab.endFrame(), 299u);
        QVERIFY(!tab.fromDisk());
        // ARMING, then the immediate poll's ARMED.
        QCOMPARE(states.count(), 2);
        QCOMPARE(tab.state(), S::ARMED);
    }

    void stopUnloadsAMovieAndRestoresTheWindow() {
        Fixture f;
        f.camera->movies = {Movie("a", 1, 320, 241)};
        SsdTabModel& tab = Tab(f);
        tab.loadAndViewFiles();
        // The rows arrive from a background job, so at(0) below is valid only after this wait.
        QVERIFY(QTest::qWaitFor([&] { return !tab.fileListLoading(); }, kWait));
        // Scripted just before the load, so that the recorder reports the movie as loaded when the
        // model asks.
        f.camera->states = {S::MOVIE_LOADED};
        tab.loadMovie(qobject_cast<SsdMovieFileInfoModel*>(tab.fileListModel()->at(0)));
        QVERIFY(QTest::qWaitFor([&] { return !tab.movieLoading(); }, kWait));
        QVERIFY(tab.movieLoaded());
        // The movie has 241 recorded rows, so the camera window becomes 320 by 240.
        QCOMPARE(f.controller->windows, std::vector<std::string>{"0,0,320,240"});
        f.camera->Clear();
        tab.stop();
        // SsdUnload belongs between the stop and the frame read, and it appears only because a
        // movie was loaded.
        QCOMPARE(Commands(*f.camera),
                 (std::vector<std::string>{"SsdStopBuffer", "SsdUnload", "GetSsdPlaybackFrame"}));
        QCOMPARE(tab.state(), S::DISARMED);
        QVERIFY(!tab.movieLoaded());
        // The second entry is the window from before the load, put back by stop.
        QCOMPARE(f.controller->windows, (std::vector<std::string>{"0,0,320,240", "0,0,640,512"}));
    }

    // A refused write leaves a confirmed setter's value and only re-emits; an unconditional one
    // stores it whatever the camera answers.
    void confirmedAgainstUnconditional() {
        Fixture f;
        SsdTabModel& tab = Tab(f);
        // These failures cover both kinds of setter: rearm, record mode and gating are confirmed,
        // loop playback and start frame are unconditional.
        f.camera->failures = {"SetSsdAutoRearm", "SetSsdRecordMode", "SetSsdRecordGated",
                              "SetSsdLoopPlayback", "SetSsdStartFrame"};
        QSignalSpy rearm(&tab, &SsdTabModel::autoRearmChanged);
        QSignalSpy mode(&tab, &SsdTabModel::recordModeChanged);
        QSignalSpy capacity(&tab, &SsdTabModel::maxFramesToRecordChanged);
        QSignalSpy loop(&tab, &SsdTabModel::loopPlaybackChanged);
        tab.setAutoRearm(true);
        tab.setRecordMode(S::MODE_TO_DISK);
        tab.setRecordGated(true);
        tab.setLoopPlayback(true);
        tab.setStartFrame(7);
        QVERIFY(!tab.autoRearm());
        QCOMPARE(tab.recordMode(), S::MODE_TO_MEMORY);
        QVERIFY(!tab.recordGated());
        // One signal although the value did not change: it lets a control that already shows the
        // new value go back to the real one.
        QCOMPARE(rearm.count(), 1);
        QCOMPARE(mode.count(), 1);
        // The record mode was refused, so the frame capacity tied to it must not be announced
        // either.
        QCOMPARE(capacity.count(), 0);
        QVERIFY(tab.loopPlayback());
        QCOMPARE(loop.count(), 1);
        QCOMPARE(tab.startFrame(), 7u);
        f.camera->failures.clear();
        // With the failures gone the same call is accepted, and the capacity signal follows the
        // mode.
        tab.setRecordMode(S::MODE_TO_DISK);
        QCOMPARE(tab.recordMode(), S::MODE_TO_DISK);
        QCOMPARE(capacity.count(), 1);
        // The duration goes to the camera in milliseconds: 20 seconds are sent as 20000.
        tab.setRecordDuration(QTime(0, 0, 20));
        QCOMPARE(f.camera->Arguments("SetSsdRecordDuration"), std::vector<std::string>{"20000"});
        // The same value again writes nothing.
        tab.setRecordMode(S::MODE_TO_DISK);
        // One refused and one accepted write make 2; the repeated value adds none.
        QCOMPARE(f.camera->Count("SetSsdRecordMode"), 2);
    }

    void currentFramePastTheEndMovesToEndFrame() {
        Fixture f;
        SsdTabModel& tab = Tab(f);
        // Two polls take the model from TRIGGERED to COMPLETE, which is the moment it takes over
        // the frame count and sets the end frame.
        f.camera->states = {S::TRIGGERED, S::COMPLETE};
        tab.updateTimerHandlerDirect();
        tab.updateTimerHandlerDirect();
        // Without record modes the recording holds the frame count.
        QCOMPARE(tab.totalFramesInFile(), 1000u);
        // Frames count from zero, so the last of 1000 is 999.
        QCOMPARE(tab.endFrame(), 999u);
        QCOMPARE(f.camera->Arguments("SetSsdEndFrame"), std::vector<std::string>{"999"});
        tab.setEndFrame(600);
        f.camera->Clear();
        // Frame 1000 is outside a file of 1000 frames. The target is then the chosen end frame,
        // 600, and not the file's last frame.
        tab.setCurrentFrame(1000);
        QCOMPARE(f.camera->Arguments("SsdSkipToFrame"), std::vector<std::string>{"600"});
        QCOMPARE(tab.currentFrame(), 600u);
        // 699 is past the end frame but still inside the file, so it is kept as given.
        tab.setCurrentFrame(699);
        QCOMPARE(tab.currentFrame(), 699u);
    }

    void settingsReadClampsAndFallsBack() {
        Fixture f;
        // Set out of range on purpose: 3000 frames against room for 1500, and a pretrigger of
        // 5000.
        f.camera->numFrames = 3000;
        f.camera->maxFrames = 1500;
        f.camera->pretrigger = 5000;
        f.camera->saveName = "";
        f.camera->recordModes = false;
        SsdTabModel& tab = Tab(f);
        tab.refresh();
        // Both flags are needed: hasRefreshed tells that a read has ended, refreshing that none is
        // running.
        QVERIFY(QTest::qWaitFor([&] { return tab.hasRefreshed() && !tab.refreshing(); }, kWait));
        const std::vector<std::string> ops = f.camera->Operations();
        // Compares only the first 13 calls, whose order is fixed; what follows depends on the
        // answers.
        const std::vector<std::string> head(ops.begin(), ops.begin() + 13);
        QCOMPARE(head, (std::vector<std::string>{
                           "GetSsdDrivePresent", "GetSsdDriveRecognized", "GetSsdLoopPlayback",
                           "GetSsdAutoPlay", "GetSsdAutoSave", "GetSsdState", "GetSsdNumFrames",
                           "GetSsdMaxNumFrames", "GetSsdPretriggerFrames", "GetSsdPlaybackRate",
                           "GetSsdStartFrame", "GetSsdEndFrame", "GetSsdRecordModeAvailable"}));
        // The camera reported no record modes, so the mode itself is not asked for and stays
        // MODE_TO_MEMORY.
        QCOMPARE(f.camera->Count("GetSsdRecordMode"), 0);
        // Pretrigger to min(frames, 128), frames to the memory's capacity.
        QCOMPARE(tab.pretriggerFramesToRecord(), 128u);
        QCOMPARE(tab.framesToRecord(), 1500u);
        QCOMPARE(tab.filename(), QStringLiteral("Untitled"));
        QVERIFY(tab.canDownload());
        QCOMPARE(tab.averageFrameRate(), 50.0);
        // 1500 frames at 50 per second last 30 seconds.
        QCOMPARE(tab.maxRecordDuration(), QTime(0, 0, 30));
        QCOMPARE(tab.windowWidth(), 640);
        QVERIFY(!tab.recordModeAvailable());
        QCOMPARE(tab.recordMode(), S::MODE_TO_MEMORY);
        QVERIFY(!tab.movieLoaded());
    }

    void maxRecordDuration() {
        Fixture f;
        f.controller->averageRate = 50.0;
        f.camera->maxFrames = 1000;
        SsdTabModel& tab = Tab(f);
        tab.refresh();
        QVERIFY(QTest::qWaitFor([&] { return tab.hasRefreshed() && !tab.refreshing(); }, kWait));
        QCOMPARE(tab.maxRecordDuration(), QTime(0, 0, 20));
        // A rate of zero would divide by zero; the longest duration must then read 0:00. For 1000
        // frames at 50 it was 20 seconds.
        f.controller->averageRate = 0.0;
        tab.refresh();
        QVERIFY(QTest::qWaitFor([&] { return tab.hasRefreshed() && !tab.refreshing(); }, kWait));
        QCOMPARE(tab.maxRecordDuration(), QTime(0, 0));
    }

    // A movie whose record fails is left out; the movie after it still loads by its own index.
    void movieListKeepsTheCameraIndex() {
        Fixture f;
        f.camera->movies = {Movie("a", 1, 640, 513), Movie("b", 2, 640, 513), Movie("c", 3, 640, 513)};
        // Index 1 is movie b, the middle one, so list position and camera index differ for the
        // movie after it.
        f.camera->failingMovies = {1};
        SsdTabModel& tab = Tab(f);
        QSignalSpy loading(&tab, &SsdTabModel::fileListLoadingChanged);
        tab.loadAndViewFiles();
        // Asked for while the first listing runs, so it is ignored: one movie count read and two
        // flag changes in all.
        tab.loadAndViewFiles();
        QVERIFY(tab.fileListLoading());
        QVERIFY(QTest::qWaitFor([&] { return !tab.fileListLoading(); }, kWait));
        QCOMPARE(loading.count(), 2);
        QCOMPARE(f.camera->Count("GetSsdMovieCount"), 1);
        QCOMPARE(tab.fileListModel()->size(), 2);
        auto* c = qobject_cast<SsdMovieFileInfoModel*>(tab.fileListModel()->at(1));
        QCOMPARE(c->name(), QStringLiteral("c"));
        // c is at position 1 in the list but keeps index 2, and it is this index that SsdLoadMovie
        // gets below.
        QCOMPARE(c->index(), 2);
        QCOMPARE(tab.totalSpace(), QStringLiteral("1.00 TB"));
        QCOMPARE(tab.usedSpace(), QStringLiteral("1.50 KB"));
        QCOMPARE(tab.freeSpace(), QStringLiteral("0.00 bytes"));
        QSignalSpy loaded(&tab, &SsdTabModel::didLoadMovie);
        tab.loadMovie(c);
        // LOADING is shown at once, before the background load has answered.
        QCOMPARE(tab.state(), S::LOADING);
        QVERIFY(QTest::qWaitFor([&] { return !tab.movieLoading(); }, kWait));
        QCOMPARE(f.camera->Arguments("SsdLoadMovie"), std::vector<std::string>{"2"});
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(tab.loadedMovieName(), QStringLiteral("c"));
        QCOMPARE(tab.loadedMovieNumber(), 3u);
        QVERIFY(tab.fromDisk());
        // 513 recorded rows show as 512, which already matches the 640 by 512 window, so no window
        // is written.
        QVERIFY(f.controller->windows.empty());
        // An empty drive, and a failed count, give an empty list.
        f.camera->failures = {"GetSsdMovieCount", "GetSsdDriveSpaceFree"};
        tab.loadAndViewFiles();
        QVERIFY(QTest::qWaitFor([&] { return !tab.fileListLoading(); }, kWait));
        QCOMPARE(tab.fileListModel()->size(), 0);
        QCOMPARE(tab.freeSpace(), QStringLiteral("Unknown"));
    }

    void loadEndsWhenTheWindowCannotBeSet() {
        Fixture f;
        f.camera->movies = {Movie("a", 1, 320, 241)};
        // The 320 by 240 movie needs another window and that write is refused, so the load must
        // end before the camera is asked to load anything.
        f.controller->windowWritable = false;
        SsdTabModel& tab = Tab(f);
        tab.loadAndViewFiles();
        QVERIFY(QTest::qWaitFor([&] { return !tab.fileListLoading(); }, kWait));
        tab.loadMovie(qobject_cast<SsdMovieFileInfoModel*>(tab.fileListModel()->at(0)));
        // Checked without a wait: the failure is known before loadMovie returns.
        QVERIFY(!tab.movieLoading());
        QCOMPARE(f.camera->Count("SsdLoadMovie"), 0);
        QCOMPARE(tab.state(), S::LOADING);
    }

private:
    // As a member it is built before the first slot runs and lasts until the test object goes, so
    // one sandbox serves them all.
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-ssd-tab"};
};

QTEST_MAIN(TestSsdTab)
#include "test_camuikdw_ssd_tab.moc"

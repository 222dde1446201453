// The live camera model of a document connected to the emulated test camera through the real
// document worker: the connection states and their signals, the camera-family model from the
// camera UI host's creators, coalesced display ticks, the document UUID of a camera identity
// (against Python's uuid5) and the correction and calibration file operations with their script
// callbacks.
#include "AllSignalsLog.h"
#include "EmuFixture.h"
#include "QtTestApplication.h"
#include "TestCorrections.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/live/RealtimeModel.h"
#include "tyxir/root/PyrroxModel.h"
#include "tyxir/usercal/UserCorrectionBadPixelStatusModel.h"
#include "tyxir/usercal/UserCorrectionModel.h"
#include "tyxui/ObjectListModel.h"

#include "tyx/FileSystem.h"
#include "tyx/cam/ui/CameraInfo.h"
#include "tyx/cam/ui/ControllerModelFactory.h"
#include "tyx/ir/Realtime.h"
#include "tyx/test/Environment.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <QJSEngine>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace emu = tyx::cam::test::emu;
using Names = std::vector<std::string>;
using CorrectionPtr = tyx::TSharedPtr<tyx::reduce::CCorrectionReduceObject>;

// The QML path that TestCreator hands out. The tests compare controllerQml() with it, so nothing
// here loads such a file.
constexpr const char* kPanel = "family/panel.qml";

// The camera UI creator of these tests: accepts a controller while g_accept holds.
std::atomic<bool> g_accept{false};
// The creator gives the new object the parent it is handed, and the tests expect that parent to be
// the RealtimeModel.
bool TestCreator(tyx::TSharedPtr<tyx::cam::IController> controller, QObject* parent, QObject*& model,
                 QString& qml) {
    // A refusal returns before either output is touched. With g_accept false the model is then
    // expected to report a null cameraModel() and an empty controllerQml().
    if (!g_accept.load() || !controller)
        return false;
    model = new QObject(parent);
    qml = QString::fromLatin1(kPanel);
    return true;
}

} // namespace

// What a script callback saw when it ran: its argument, whether it ran on the GUI thread and how
// many of the worker's pushes had been emitted by then.
class CScriptProbe : public QObject {
    Q_OBJECT
public:
    // A snapshot taken inside the callback. The push counts are copied here because the live
    // counters may go on rising before the test gets to compare them.
    struct SCall {
        bool result;
        bool onGuiThread;
        int nucMaskPushes, userCalPushes;
    };
    std::vector<SCall> calls;
    // Raised through direct connections, thus on whatever thread emits the worker's signals, and
    // read on the GUI thread; hence atomic.
    std::atomic<int> nucMaskPushes{0}, userCalPushes{0};

    // thread() is the thread the probe was made on, which is the one running the test and its
    // event loop, so the comparison tells whether the callback came there.
    Q_INVOKABLE void take(bool result) {
        calls.push_back(
            {result, QThread::currentThread() == thread(), nucMaskPushes.load(), userCalPushes.load()});
    }
};

namespace {

// Each test gets a new root model, document and script engine. The creator's registration and
// g_accept outlast a test, so SetUp has to set the flag again.
class RealtimeCamera : public ::testing::Test {
protected:
    void SetUp() override {
        tyx::test::TestApplication();
        // Qt's test mode moves the standard paths to separate test locations, so a run does not
        // touch the settings of the user who starts it. It has to come before the models are made.
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(emu::CEmuPlugin::Get().ready());
        ASSERT_TRUE(dir.valid() && user.valid());
        camera = emu::FindEmuCamera();
        ASSERT_TRUE(camera.name.Equals(emu::kCameraName));
        // Registered once per process; a second registration is refused and changes nothing.
        tyx::cam::ui::controllerModelFactory()->Register(&TestCreator);
        // Needed for every test: the camera-family test ends with the flag false, and a later test
        // in the same process would otherwise get no family model.
        g_accept = true;
        root = std::make_unique<PyrroxModel>();
        doc = root->createDocument();
        model = doc->realtime();
        DocumentModelWorker* w = doc->worker();
        // Runs on the worker thread and is waited for, so the settings directory is in place
        // before a test can connect. The path is captured by value and lives as long as the task.
        w->run([w, path = dir.path()] { w->realtime()->setSettingsDir(path.c_str()); }).waitForFinished();
        // A direct connection counts at the moment of emission. A queued one would count only when
        // the GUI thread next ran its events, and the order of push and callback could no longer
        // be told.
        QObject::connect(
            w, &DocumentModelWorker::updateNucMask, &probe, [this] { ++probe.nucMaskPushes; },
            Qt::DirectConnection);
        QObject::connect(
            w, &DocumentModelWorker::updateHasUserCal, &probe, [this] { ++probe.userCalPushes; },
            Qt::DirectConnection);
        engine = std::make_unique<QJSEngine>();
        // The probe is a member of the fixture, so the engine's garbage collector must not delete
        // it.
        QJSEngine::setObjectOwnership(&probe, QJSEngine::CppOwnership);
        engine->globalObject().setProperty("probe", engine->newQObject(&probe));
        // The model belongs to this engine, which gives the callbacks their arguments.
        engine->newQObject(model);
        // The function only forwards its argument to the probe, so each call from the model adds
        // one entry to probe.calls.
        callback = engine->evaluate("(function (result) { probe.take(result); })");
        ASSERT_TRUE(callback.isCallable());
    }
    // The order matters. The models go first, while the engine and the callback they may still
    // hold exist; then the callback, which is a value of the engine; then the engine itself. After
    // root is reset, doc and model must not be used.
    void TearDown() override {
        emu::SetEmuVanished(false);
        root.reset();
        callback = QJSValue();
        engine.reset();
        tyx::cam::interfaces()->setEnableEmulators(false);
    }
    // Connects info and waits for the answer: whether the model reports a connection.
    bool Connect(tyx::cam::ui::CameraInfo* info) {
        // The spy has to exist before connect(), which emits the first connectingChanged before it
        // returns. The second one comes with the answer, whether the connection succeeded or
        // failed, so waiting for two covers both outcomes.
        QSignalSpy answered(model, &RealtimeModel::connectingChanged);
        model->connect(info);
        EXPECT_TRUE(tyx::test::ProcessEventsUntil([&] { return answered.count() >= 2; }, 20000));
        // Read after the wait and not inside the signal, because connectedChanged follows the
        // second connectingChanged.
        return model->connected();
    }
    bool Connect() {
        // This info may end with the function: the model keeps a copy of its own, as the first
        // test checks.
        tyx::cam::ui::CameraInfo info(camera, nullptr);
        return Connect(&info);
    }
    // Waits for connectedChanged and not for connected() to turn false. After a camera loss
    // connected() is false already, and the signal still marks the end of the disconnection.
    void Disconnect() {
        QSignalSpy answered(model, &RealtimeModel::connectedChanged);
        model->disconnect();
        EXPECT_TRUE(tyx::test::ProcessEventsUntil([&] { return answered.count() >= 1; }, 20000));
    }
    // Waits for the callbacks so far.
    void AwaitCalls(std::size_t count) {
        EXPECT_TRUE(tyx::test::ProcessEventsUntil([&] { return probe.calls.size() >= count; }, 20000));
        // The wait ends at count or more, so this exact comparison is what catches a callback that
        // ran twice.
        ASSERT_EQ(probe.calls.size(), count);
    }
    // The model's file operations take URLs, not paths. This gives the file URL of a name in the
    // user directory, whether or not the file exists yet.
    QString Url(const std::string& name) const {
        return QUrl::fromLocalFile(QString::fromStdString(user.file(name))).toString();
    }
    // A copy of the preset's correction on the worker; empty when there is none.
    CorrectionPtr Correction(std::uint8_t preset) {
        // result() blocks until the worker has run the task, so the call also waits for work
        // queued to the worker before it. The clearing test relies on that.
        DocumentModelWorker* w = doc->worker();
        return w
            ->run([w, preset] {
                CorrectionPtr copy;
                w->realtime()->BackupCorrection(preset, copy);
                return copy;
            })
            .result();
    }
    void Install(std::uint8_t preset) {
        // Puts a correction straight into the worker's live object, past the model's file
        // operations. The last argument follows the preset, 1 for preset 0 and 3 for preset 2, so
        // the presets are not given equal input.
        DocumentModelWorker* w = doc->worker();
        w->run([w, preset] {
             CorrectionPtr c =
                 tyx::ir::test::MakeCorrection(emu::kWidth, emu::kHeight, preset, 7, preset + 1);
             w->realtime()->RestoreCorrection(preset, c);
         }).waitForFinished();
    }

    tyx::test::CTempDir dir{"tyxir-realtime-camera"};
    tyx::test::CTempDir user{"tyxir-realtime-user"};
    // A copy of the description, which a test may change before it connects, as the wizard test
    // does for the presets and the pixel type.
    tyx::cam::SCameraInfo camera;
    std::unique_ptr<PyrroxModel> root;
    DocumentModel* doc = nullptr;
    RealtimeModel* model = nullptr;
    // Declared before the engine and so destroyed after it, since the engine holds a wrapper of
    // this object.
    CScriptProbe probe;
    std::unique_ptr<QJSEngine> engine;
    QJSValue callback;
};

TEST_F(RealtimeCamera, ConnectRunsTheDisplayAndDisconnectPausesIt) {
    // Starts from a known pause, so the isPausedChanged expected below can only come from the
    // connection.
    model->stop();
    tyx::cam::ui::CameraInfo info(camera, nullptr);
    tyx::test::CAllSignalsLog log(model);
    tyx::test::CAllSignalsLog docLog(doc);
    QSignalSpy answered(model, &RealtimeModel::connectingChanged);
    model->connect(&info);
    // Connecting: the copy is the model's, the document has the camera's identity.
    EXPECT_TRUE(model->connecting());
    // No events have run since connect(), so the state up to here is what the call itself sets;
    // the worker's answer cannot have arrived.
    EXPECT_FALSE(model->connected());
    EXPECT_TRUE(model->isPaused());
    ASSERT_NE(model->cameraInfo(), nullptr);
    EXPECT_NE(model->cameraInfo(), &info);
    EXPECT_EQ(model->cameraInfo()->parent(), model);
    EXPECT_EQ(model->cameraInfo()->identity(), info.identity());
    EXPECT_EQ(doc->moduleName(), info.identity());
    // Both signals are emitted inside connect(). The document's own change shows in docLog, since
    // each log follows one object.
    EXPECT_EQ(log.names, (Names{"connectingChanged", "snapshotFilenameSettingsChanged"}));
    EXPECT_EQ(std::count(docLog.names.begin(), docLog.names.end(), "nameChanged"), 1);

    log.names.clear();
    // The count includes the signal already emitted by connect(), so the wait ends at the one from
    // the worker's answer.
    ASSERT_TRUE(tyx::test::ProcessEventsUntil([&] { return answered.count() >= 2; }, 20000));
    // The display is running before the model reports the connection, so a handler of
    // connectedChanged already finds isPaused() false.
    EXPECT_EQ(log.names, (Names{"isPausedChanged", "connectingChanged", "connectedChanged"}));
    EXPECT_TRUE(model->connected());
    EXPECT_FALSE(model->connecting());
    EXPECT_FALSE(model->isPaused());
    EXPECT_TRUE(model->controller());
    EXPECT_TRUE(doc->isLive());
    // A live document is named by its camera's identity.
    EXPECT_EQ(doc->name(), info.identity());

    // Ticks of the running display reach the worker as frame steps.
    QSignalSpy ticks(doc, &DocumentModel::tickChanged);
    EXPECT_TRUE(tyx::test::ProcessEventsUntil([&] { return ticks.count() >= 3; }, 10000));

    // Kept to compare after the disconnection, which must leave this same object in place and not
    // a new one.
    QObject* family = model->cameraModel();
    ASSERT_NE(family, nullptr);
    log.names.clear();
    QSignalSpy disconnected(model, &RealtimeModel::connectedChanged);
    model->disconnect();
    // Nothing changes before the worker's answer.
    EXPECT_TRUE(model->connected());
    EXPECT_FALSE(model->isPaused());
    ASSERT_TRUE(tyx::test::ProcessEventsUntil([&] { return disconnected.count() >= 1; }, 10000));
    EXPECT_EQ(log.names, (Names{"isPausedChanged", "connectedChanged"}));
    EXPECT_FALSE(model->connected());
    EXPECT_FALSE(model->connecting());
    EXPECT_TRUE(model->isPaused());
    // Only the controller goes. The family model, its QML path and the camera info stay until
    // another connection replaces them.
    EXPECT_FALSE(model->controller());
    EXPECT_EQ(model->cameraModel(), family);
    EXPECT_EQ(model->controllerQml(), QString::fromLatin1(kPanel));
    EXPECT_NE(model->cameraInfo(), nullptr);
}

TEST_F(RealtimeCamera, AFailedConnectLeavesTheModelIdleAndPaused) {
    // The description stays that of the test camera except for the interface names, which match no
    // interface, so the worker's attempt to open it fails.
    tyx::cam::SCameraInfo unknown = camera;
    unknown.comm.interfaceName = "NoSuchInterface";
    unknown.video.interfaceName = "NoSuchInterface";
    tyx::cam::ui::CameraInfo info(unknown, nullptr);
    QSignalSpy failed(model, &RealtimeModel::connectFailed);
    tyx::test::CAllSignalsLog log(model);
    model->connect(&info);
    // Waits for connectFailed because it is the last of the row; a wait on connectingChanged could
    // end before it.
    ASSERT_TRUE(tyx::test::ProcessEventsUntil([&] { return failed.count() >= 1; }, 10000));
    // Neither isPausedChanged nor connectedChanged appears: a failed attempt never starts the
    // display, and the model was not connected before.
    EXPECT_EQ(log.names, (Names{"connectingChanged", "snapshotFilenameSettingsChanged", "connectingChanged",
                                "connectFailed"}));
    EXPECT_FALSE(model->connecting());
    EXPECT_FALSE(model->connected());
    EXPECT_TRUE(model->isPaused());
    EXPECT_NE(model->cameraInfo(), nullptr);
}

// The connected camera vanishes (the emulated camera's switch) and comes back, or is disconnected
// while it is away: the QML properties show the loss as connecting with "camera lost" and the
// return as connected with "camera back"; a disconnection ends the loss and clears the message.
TEST_F(RealtimeCamera, ALostCameraShowsInTheConnectionState) {
    struct SCase {
        const char* name;
        bool comesBack;
    };
    // Both cases use one model, so the empty message expected at the start of the second also
    // shows that the first left nothing behind.
    for (const SCase c : {SCase{"comes back", true}, SCase{"disconnected while away", false}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Connect());
        // Read by name through the property system, as QML does. An unknown name would give an
        // empty string or false, so a renamed property can make the checks for those values pass
        // by accident.
        auto text = [&](const char* name) { return model->property(name).toString(); };
        auto flag = [&](const char* name) { return model->property(name).toBool(); };
        EXPECT_EQ(text("connectionMessage"), QString());
        tyx::test::CAllSignalsLog log(model);
        ASSERT_TRUE(emu::SetEmuVanished(true));
        EXPECT_TRUE(
            tyx::test::ProcessEventsUntil([&] { return text("connectionMessage") == "camera lost"; }, 10000));
        EXPECT_FALSE(flag("connected"));
        EXPECT_TRUE(flag("connecting"));
        // The message changes first, so a handler of any of the later signals can already read why
        // the state changed.
        EXPECT_EQ(log.names,
                  (Names{"connectionMessageChanged", "connectingChanged", "connectedChanged", "cameraLost"}));
        log.names.clear();
        if (c.comesBack) {
            ASSERT_TRUE(emu::SetEmuVanished(false));
            EXPECT_TRUE(tyx::test::ProcessEventsUntil(
                [&] { return text("connectionMessage") == "camera back"; }, 10000));
            EXPECT_TRUE(flag("connected"));
            EXPECT_FALSE(flag("connecting"));
            EXPECT_EQ(log.names, (Names{"connectionMessageChanged", "connectingChanged", "connectedChanged",
                                        "cameraBack"}));
        }
        // In the second case the camera is still away here. It is switched on again only after the
        // disconnection, so its return cannot be taken for a "camera back".
        Disconnect();
        emu::SetEmuVanished(false);
        EXPECT_FALSE(flag("connected"));
        EXPECT_FALSE(flag("connecting"));
        EXPECT_EQ(text("connectionMessage"), QString());
    }
}

TEST_F(RealtimeCamera, TheCameraFamilyModelIsTheAcceptingCreatorsOrNone) {
    struct SCase {
        bool accept;
        bool hasModel;
        QString qml;
    };
    // The refusing case comes second on the same model, so it also checks that a new connection
    // drops the family model and QML path of the one before.
    const SCase cases[] = {{true, true, QString::fromLatin1(kPanel)}, {false, false, QString()}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.accept);
        g_accept = c.accept;
        ASSERT_TRUE(Connect());
        EXPECT_EQ(model->cameraModel() != nullptr, c.hasModel);
        if (model->cameraModel() != nullptr) {
            EXPECT_EQ(model->cameraModel()->parent(), model);
        }
        EXPECT_EQ(model->controllerQml(), c.qml);
        Disconnect();
    }
}

TEST_F(RealtimeCamera, TicksOfABusyWorkerAreCoalesced) {
    ASSERT_TRUE(Connect());
    // At 1000 ticks a second the 200 ms wait below leaves room for up to about 200 ticks, far more
    // than the one allowed.
    model->setTargetDisplayRate(1000.0f);
    // The worker is held while the display timer fires many times.
    std::atomic<bool> release{false};
    DocumentModelWorker* w = doc->worker();
    // Occupies the worker thread until release is set. The bound of 10000 sleeps of at least 1 ms,
    // ten seconds or more, ends the task even if release never comes. It refers to a local
    // variable, so it has to finish before the test returns.
    QFuture<void> held = w->run([&release] {
        for (int i = 0; i < 10000 && !release.load(); ++i)
            QThread::msleep(1);
    });
    QSignalSpy ticks(doc, &DocumentModel::tickChanged);
    // A condition that never holds turns the wait into a plain 200 ms of running events, in which
    // the display timer can fire.
    tyx::test::ProcessEventsUntil([] { return false; }, 200);
    // Stopped before the worker is released; otherwise new ticks sent to a free worker would be
    // counted along with the waiting one.
    model->stop();
    release = true;
    held.waitForFinished();
    // The empty task runs after the work already queued, so a waiting tick has been handled when
    // it finishes. The 50 ms after it let the resulting signal reach the spy.
    w->run([] {}).waitForFinished();
    tyx::test::ProcessEventsUntil([] { return false; }, 50);
    // One waiting tick at most, however many the timer sent.
    EXPECT_LE(ticks.count(), 1);
    Disconnect();
}

TEST_F(RealtimeCamera, OneIdentityGivesOneUuidEqualToPythons) {
    tyx::cam::ui::CameraInfo info(camera, nullptr);
    // The letter outside ASCII makes the result depend on the encoding: Python's uuid5 hashes the
    // name as UTF-8, so the document has to do the same. The space and the # also need the shell
    // quoting below.
    info.setIdentity(QStringLiteral("Emu camera \u00e9 #7"));
    model->connect(&info);
    // Read straight after connect(), so the UUID has to follow from the identity alone and not
    // from the worker's answer.
    const QUuid first = doc->uuid();
    tyx::cam::ui::CameraInfo again(camera, nullptr);
    again.setIdentity(info.identity());
    model->connect(&again);
    EXPECT_EQ(doc->uuid(), first);
    const std::string script = "import sys, uuid; "
                               "print(uuid.uuid5(uuid.UUID('8130645f-57bd-4c5a-9544-1fa63e24b4e2'), "
                               "sys.argv[1]))";
    int status = -1;
    const std::string out =
        tyx::test::RunCommand(tyx::test::Python() + " -c " + tyx::test::ShellQuote(script) + " " +
                                  tyx::test::ShellQuote(info.identity().toStdString()),
                              &status);
    ASSERT_EQ(status, 0);
    // Python's print ends the line, hence the added newline. Both sides write the UUID in lower
    // case and without braces.
    EXPECT_EQ(first.toString(QUuid::WithoutBraces).toStdString() + "\n", out);
    // Lets the attempt end before TearDown destroys the model.
    EXPECT_TRUE(tyx::test::ProcessEventsUntil([&] { return !model->connecting(); }, 10000));
}

TEST_F(RealtimeCamera, FileOperationsCallBackOnTheGuiThreadAfterTheirPushes) {
    ASSERT_TRUE(Connect());
    // Gives the first save something to write; without a correction in preset 0 there would be no
    // c.xnuc for the loads that follow.
    Install(0);
    {
        std::ofstream bad(user.file("bad.xnuc"), std::ios::binary);
        bad << "not an archive";
    }
    ASSERT_TRUE(tyx::ir::test::MakeCalibration(30.0).Save(tyx::fileSystem(), user.file("good.rcal").c_str()));
    {
        std::ofstream bad(user.file("bad.rcal"), std::ios::binary);
        bad << "not a calibration";
    }
    struct SCase {
        const char* what;
        std::function<void()> run;
        bool result;
        int nucMask, userCal; // pushes before the callback, counted from the case's start
    };
    RealtimeModel* m = model;
    QJSValue cb = callback;
    // The order matters: c.xnuc, p.zip and cal.zip are written by one case and read by a later
    // one. Loads push their state even when they fail, saves push nothing, and a calibration pack
    // pushes both kinds. So loading bad.xnuc as a calibration pack gives false with counts 1 and
    // 1.
    const SCase cases[] = {
        {"save correction", [&] { m->saveCorrectionThen(0, Url("c.xnuc"), cb); }, true, 0, 0},
        {"load correction", [&] { m->loadCorrectionThen(1, Url("c.xnuc"), cb); }, true, 1, 0},
        {"load bad correction", [&] { m->loadCorrectionThen(1, Url("bad.xnuc"), cb); }, false, 1, 0},
        {"load correction from no file URL", [&] { m->loadCorrectionThen(1, "http://host/c.xnuc", cb); },
         false, 1, 0},
        {"save correction pack", [&] { m->saveCorrectionPackThen(Url("p.zip"), cb); }, true, 0, 0},
        {"load correction pack", [&] { m->loadCorrectionPackThen(Url("p.zip"), cb); }, true, 1, 0},
        {"load bad correction pack", [&] { m->loadCorrectionPackThen(Url("bad.xnuc"), cb); }, false, 1, 0},
        {"load calibration", [&] { m->loadCalibrationThen(Url("good.rcal"), cb); }, true, 0, 1},
        {"load bad calibration", [&] { m->loadCalibrationThen(Url("bad.rcal"), cb); }, false, 0, 1},
        {"save calibration", [&] { m->saveCalibrationThen(Url("saved.rcal"), cb); }, true, 0, 0},
        {"save calibration to no file URL", [&] { m->saveCalibrationThen("saved.rcal", cb); }, false, 0, 0},
        {"save calibration pack", [&] { m->saveCalibrationPackThen(Url("cal.zip"), cb); }, true, 0, 0},
        {"load calibration pack", [&] { m->loadCalibrationPackThen(Url("cal.zip"), cb); }, true, 1, 1},
        {"load bad calibration pack", [&] { m->loadCalibrationPackThen(Url("bad.xnuc"), cb); }, false, 1, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The counters run on through the whole test, so each case compares differences from its
        // own start.
        const int nucBefore = probe.nucMaskPushes.load();
        const int calBefore = probe.userCalPushes.load();
        const std::size_t before = probe.calls.size();
        c.run();
        // The callback comes from the event loop after the call has returned, also when the
        // worker finished the operation before the call attached it.
        EXPECT_EQ(probe.calls.size(), before);
        AwaitCalls(before + 1);
        const CScriptProbe::SCall& call = probe.calls.back();
        EXPECT_EQ(call.result, c.result);
        EXPECT_TRUE(call.onGuiThread);
        // The count is the one seen inside the callback, so a push emitted after it would show as
        // 0 here and fail.
        EXPECT_EQ(call.nucMaskPushes - nucBefore, c.nucMask);
        EXPECT_EQ(call.userCalPushes - calBefore, c.userCal);
    }
    // The loaded correction of preset 1 is the one saved from preset 0.
    EXPECT_TRUE(Correction(1));
    // Bit n stands for preset n, so preset 1 is 0x02. The masked value is either 0 or 2, and the
    // comparison holds just when the bit is set.
    EXPECT_GE(doc->hasNucMask() & 0x02, 0x02);
    EXPECT_TRUE(doc->hasUserCal());

    // Disconnected, a correction load fails. It fails at once, so the worker often finishes it
    // before the call returns; its callback still comes afterwards, from the event loop, once.
    Disconnect();
    // Which side finishes first varies from run to run, so the rounds give both orders a chance to
    // occur.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const int nucBefore = probe.nucMaskPushes.load();
        const std::size_t before = probe.calls.size();
        model->loadCorrectionThen(0, Url("c.xnuc"), callback);
        EXPECT_EQ(probe.calls.size(), before);
        AwaitCalls(before + 1);
        EXPECT_FALSE(probe.calls.back().result);
        EXPECT_EQ(probe.calls.back().nucMaskPushes - nucBefore, 1);
    }
}

TEST_F(RealtimeCamera, ClearingAllPresetsClearsEveryCorrectionAndPresetEightNone) {
    ASSERT_TRUE(Connect());
    struct SCase {
        int preset;
        bool zeroLeft, threeLeft;
    };
    // 8 names no correction and clears nothing, 3 clears its own preset only, and -1 clears all of
    // them. Both presets are installed anew for each case, since the one before may have cleared
    // them.
    const SCase cases[] = {{8, true, true}, {3, true, false}, {-1, false, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.preset);
        Install(0);
        Install(3);
        // Taken after the two installs, so that a push they may cause is not counted.
        const int nucBefore = probe.nucMaskPushes.load();
        model->clearCorrection(c.preset);
        // Correction() waits for the worker, so the clearing is done by now. The push count below
        // must be read after these calls; straight after clearCorrection() it could still be 0.
        EXPECT_EQ(bool(Correction(0)), c.zeroLeft);
        EXPECT_EQ(bool(Correction(3)), c.threeLeft);
        // One push comes in every case, also for preset 8, where no correction changes.
        EXPECT_EQ(probe.nucMaskPushes.load() - nucBefore, 1);
    }
}

TEST_F(RealtimeCamera, TheRootModelConnectsANewDocumentToTheDescribedCamera) {
    tyx::cam::ui::CameraInfo info(camera, nullptr);
    DocumentModel* live = root->createDocument(&info);
    // The fixture's document stays as it was. The root makes another one, activates it and starts
    // its connection before createDocument() returns.
    ASSERT_NE(live, doc);
    EXPECT_EQ(root->activeDocument(), live);
    EXPECT_TRUE(live->realtime()->connecting());
    EXPECT_EQ(live->moduleName(), info.identity());
    EXPECT_TRUE(tyx::test::ProcessEventsUntil([&] { return live->realtime()->connected(); }, 10000));
}

TEST_F(RealtimeCamera, EachConnectionLoadsTheCamerasUserNucSettings) {
    using UC = UserCorrectionModel;
    ASSERT_TRUE(Connect());
    // Asked for while connected, since the directory belongs to the connected camera. It stays the
    // same for the later connections, so the test can write the file there in between.
    const std::string cameraDir = doc->worker()->realtime()->cameraSettingsDir().c_str();
    ASSERT_FALSE(cameraDir.empty());
    Disconnect();
    struct SCase {
        const char* what;
        const char* text; // the file, or null for none
        UC::ENUC_TYPE type;
        uint frames;
        bool factory;
    };
    // In sequence: a file that cannot be read leaves what the one before gave.
    const SCase cases[] = {
        {"no file", nullptr, UC::TWO_POINT, 16, true},
        {"offset",
         R"(<?xml version="1.0"?><nucSettings><general nucType="Update Offset" numFrames="8"/>)"
         R"(<badPixel useFactoryBadPixels="false"/></nucSettings>)",
         UC::UPDATE_OFFSET, 8, false},
        {"garbage", "\x01not xml", UC::UPDATE_OFFSET, 8, false},
        {"unknown words",
         R"(<nucSettings><general nucType="one-point" numFrames="x"/>)"
         R"(<badPixel useFactoryBadPixels="True"/></nucSettings>)",
         UC::TWO_POINT, 0, false},
        {"one-point",
         R"(<nucSettings><general nucType="One-Point" numFrames="32"/>)"
         R"(<badPixel useFactoryBadPixels="true"/></nucSettings>)",
         UC::ONE_POINT, 32, true},
    };
    // One object serves all the connections, which is why a file that cannot be read can leave the
    // earlier values standing.
    UC* nuc = model->userCorrection();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.text != nullptr) {
            // Written while disconnected and closed at the end of the block, so the whole text is
            // on disk before the connection reads it.
            std::ofstream file(cameraDir + "/nucSettings.xml", std::ios::binary | std::ios::trunc);
            file << c.text;
        }
        ASSERT_TRUE(Connect());
        EXPECT_EQ(nuc->nucType(), c.type);
        EXPECT_EQ(nuc->numFrames(), c.frames);
        EXPECT_EQ(nuc->useFactoryBadPixels(), c.factory);
        Disconnect();
    }
}

// Exact equality, element by element. The sizes are compared first because std::equal with three
// iterators would read past the end of a shorter b.
template <class T> bool Same(const tyx::TArray<T>& a, const tyx::TArray<T>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// A two-point run through the real worker, live source and recorder on a camera that offers
// presets 0 and 2 and superframes them in preset-word frames, with every available preset active:
// each state acquires preset 0, then 2. Accept keeps both new corrections and saves the options;
// discard after another run puts the accepted corrections back.
TEST_F(RealtimeCamera, TheUserNucWizardCorrectsEveryPresetAndDiscardRestores) {
    using UC = UserCorrectionModel;
    // 0x05 has bits 0 and 2 set, for presets 0 and 2.
    camera = emu::WithPresets(camera, 0x05);
    camera.pixelType = tyx::pixelUInt16PS;
    ASSERT_TRUE(Connect());
    DocumentModelWorker* w = doc->worker();
    // Asked on the worker, which holds the controller. The result is false both when there is no
    // controller and when the camera refuses the mode.
    const bool superframing = w->run([w] {
                                   const tyx::TSharedPtr<tyx::cam::IController> c = w->controller();
                                   return c && c->SetSequencingMode(tyx::cam::IController::seqSuperframing);
                               }).result();
    ASSERT_TRUE(superframing);
    // The presets reach the document through events, so they are awaited before all of them are
    // made active.
    ASSERT_TRUE(tyx::test::ProcessEventsUntil([&] { return doc->availablePresets() == 0x05; }, 10000));
    doc->setActivePreset(DocumentModel::PRESET_ALL);
    UC* nuc = model->userCorrection();
    nuc->setNumFrames(2);
    nuc->setDetectTwinklingPixels(false);
    nuc->setUseFactoryBadPixels(false);
    nuc->setDetectADBadPixels(false);
    nuc->setDetectGainBadPixels(false);
    std::vector<int> current;
    // One whole pass of the wizard. It returns whether the run ended in time; a canceled run ends
    // too, so the callers check nucResult() as well.
    auto run = [&] {
        nuc->init();
        current.clear();
        // Connected after init(), so changes made by the reset are not recorded, and before
        // start(), so that none of the run's own are missed.
        const QMetaObject::Connection watch = QObject::connect(
            nuc, &UC::currentPresetChanged, [&] { current.push_back(nuc->currentPreset()); });
        nuc->start();
        const bool ended = tyx::test::ProcessEventsUntil(
            [&] {
                // The wait's condition also drives the wizard: between two rounds of events it
                // goes on to the next state whenever the model allows it.
                if (nuc->canNext())
                    nuc->next();
                return nuc->nucState() == UC::DONE || nuc->nucState() == UC::CANCELED;
            },
            30000);
        // Without this the second run would have two watchers and record each change twice.
        QObject::disconnect(watch);
        return ended;
    };
    const std::uint8_t presets[] = {0, 2};
    ASSERT_TRUE(run());
    EXPECT_EQ(nuc->nucResult(), UC::SUCCESS);
    // Entries are positions in the list of presets, not preset numbers: entry 1 is preset 2.
    ASSERT_EQ(nuc->nucPresets()->size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(qobject_cast<UserCorrectionBadPixelStatusModel*>(nuc->nucPresets()->at(i))->preset(),
                  presets[i]);
    // Both sources: preset 0 (entry 0), then preset 2 (entry 1), then back to entry 0.
    EXPECT_EQ(current, (std::vector<int>{1, 0, 1, 0}));
    CorrectionPtr accepted[2];
    for (int i = 0; i < 2; ++i) {
        accepted[i] = Correction(presets[i]);
        ASSERT_TRUE(accepted[i]) << int(presets[i]);
    }
    nuc->accept();
    const std::string cameraDir = w->realtime()->cameraSettingsDir().c_str();
    EXPECT_TRUE(std::ifstream(cameraDir + "/nucSettings.xml").good());

    // A second run changes the corrections; discard restores the ones it found.
    CorrectionPtr installed[2];
    // Known corrections replace the accepted ones, and copies are kept. These copies are what the
    // discard has to bring back.
    for (int i = 0; i < 2; ++i) {
        Install(presets[i]);
        installed[i] = Correction(presets[i]);
        ASSERT_TRUE(installed[i]);
    }
    ASSERT_TRUE(run());
    EXPECT_EQ(nuc->nucResult(), UC::SUCCESS);
    EXPECT_EQ(current, (std::vector<int>{1, 0, 1, 0}));
    for (int i = 0; i < 2; ++i) {
        CorrectionPtr computed = Correction(presets[i]);
        ASSERT_TRUE(computed);
        // Shows that the run really replaced the installed corrections; otherwise the check after
        // discard() would hold without anything being restored.
        EXPECT_FALSE(Same(computed->offsetTable, installed[i]->offsetTable)) << int(presets[i]);
    }
    nuc->discard();
    // The restoring may still be under way when discard() returns, so both presets are read again
    // from the worker until gains and offsets match the copies exactly.
    EXPECT_TRUE(tyx::test::ProcessEventsUntil(
        [&] {
            for (int i = 0; i < 2; ++i) {
                CorrectionPtr now = Correction(presets[i]);
                if (!now || !Same(now->gainTable, installed[i]->gainTable) ||
                    !Same(now->offsetTable, installed[i]->offsetTable))
                    return false;
            }
            return true;
        },
        10000));
}

} // namespace

#include "RealtimeCameraTest.moc"

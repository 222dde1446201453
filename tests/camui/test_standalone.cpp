// The stand-alone camera model over the finder test plug-in and a UI test plug-in that makes a
// model for any controller (both loaded from a scenario folder): kind selection, the connect
// transitions with their signals, refused requests while connecting, disconnecting and
// destruction while a step runs.
#include "plugins/FinderPluginAccess.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/ui/PluginLoader.h"
#include "tyx/cam/ui/StandaloneModel.h"
#include "tyx/test/TempDir.h"
#include "tyx/test/Threads.h"

#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <chrono>
#include <memory>
#include <sys/syscall.h>
#include <thread>

using tyx::cam::SCameraInfo;
using tyx::cam::ui::CameraInfo;
using tyx::cam::ui::StandaloneModel;

namespace {

// Passed to the finder plug-in fixture in initTestCase, whose folder then also serves as the UI
// plug-in directory.
constexpr const char kUiPlugin[] = "libtyxcamuiTestAll.so";
// Expected twice in kindSelection: as the model's controllerQml() and as the object name of the
// camera model made for the kind.
constexpr const char kUiPluginQml[] = "all/main.qml";

// The model's signals in the order they came, by short names.
struct SRecorder {
    // Only signals sent after construction are recorded, so tests build the recorder after their
    // setup steps to keep those signals out of the list.
    explicit SRecorder(StandaloneModel& model) {
        QObject::connect(&model, &StandaloneModel::controllerChanged, &context,
                         [this] { order.append("controller"); });
        QObject::connect(&model, &StandaloneModel::connectedChanged, &context,
                         [this] { order.append("connected"); });
        QObject::connect(&model, &StandaloneModel::canSelectControllerChanged, &context,
                         [this] { order.append("canSelect"); });
        QObject::connect(&model, &StandaloneModel::connectingChanged, &context,
                         [this] { order.append("connecting"); });
        QObject::connect(&model, &StandaloneModel::disconnectingChanged, &context,
                         [this] { order.append("disconnecting"); });
    }
    // Gives an empty string when nothing was recorded, so comparing with QString() asserts that no
    // signal came at all.
    QString text() const { return order.join(','); }
    // Ends the connections with the recorder, which may go before the model.
    QObject context;
    QStringList order;
};

// Builds the camera a test asks the model to connect to. The kind travels in info.name, and
// deviceName serves as both identity and device name. The caller owns the result and, in these
// tests, keeps it until the connect has ended.
std::unique_ptr<CameraInfo> Camera(const char* kind, const char* interfaceName,
                                   const char* deviceName = "L1") {
    SCameraInfo info;
    info.name = kind;
    info.identity = deviceName;
    info.comm.interfaceName = interfaceName;
    info.comm.deviceName = deviceName;
    info.comm.baseType = interfaceName;
    return std::make_unique<CameraInfo>(info, nullptr);
}

// Runs the event loop until the connect step is over or 20 seconds have passed. True means only
// that the step ended, not that it succeeded, so callers check connected() separately.
bool WaitForConnect(StandaloneModel& model) {
    return QTest::qWaitFor([&model] { return !model.connecting(); }, 20000);
}

} // namespace

// Qt Test calls initTestCase once, then init and cleanup around each test function, and around
// each data row where a _data slot supplies rows. The plug-in fixture is shared by all tests,
// while each test builds its own model.
class CamUiStandaloneTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsWithoutAKind();
    void kindSelection();
    void unknownKindChangesNothing();
    void canSelectControllerSignalsOnChange();
    void configDirIsTheLocalDataLocationAsAUrl();
    void connectTransitions_data();
    void connectTransitions();
    void disconnectKeepsControllerAndModel();
    void connectWhileConnectedDisconnectsFirst();
    void requestsWhileConnectingAreRefused();
    void idleDisconnectAndNullCameraAreIgnored();
    void destructionDuringAStepWaitsAndUndoesIt_data();
    void destructionDuringAStepWaitsAndUndoesIt();

private:
    // Created in initTestCase rather than with the test object, because HOME has to be redirected
    // first.
    std::unique_ptr<tyx::cam::test::CFinderPlugin> m_plugin;
    tyx::test::CTempDir m_scratch{"camui-standalone"};
};

void CamUiStandaloneTest::initTestCase() {
    // A failed check in initTestCase makes Qt Test skip the test functions, so none runs without
    // the folder or the plug-ins.
    QVERIFY(m_scratch.valid());
    // The camera loader prepares a GenICam cache below HOME: keep it out of the real home.
    QVERIFY(qputenv("HOME", QByteArray::fromStdString(m_scratch.file("home"))));
    // The list type is spelled out because make_unique cannot deduce a braced list through its
    // forwarding parameters.
    m_plugin = std::make_unique<tyx::cam::test::CFinderPlugin>(std::initializer_list<std::string>{kUiPlugin});
    QVERIFY(m_plugin->ready());
    // The UI plug-ins come from the same folder.
    QVERIFY(tyx::cam::ui::priv::SetPluginDirectoryForTests(m_plugin->folder().c_str()));
}

// Starts each test and data row with no step held and the call counters reset. The tests compare
// absolute counts, so a count left over from an earlier row would break them.
void CamUiStandaloneTest::init() {
    m_plugin->Hold(false);
    m_plugin->Reset();
}

void CamUiStandaloneTest::cleanup() {
    m_plugin->Hold(false);
}

// A fresh model lists the kinds of the camera registry in the registry's order but selects none:
// empty name, index -1, no controller and no camera model. The finder exists from the start as a
// child of the model.
void CamUiStandaloneTest::startsWithoutAKind() {
    StandaloneModel model;
    tyx::TArray<tyx::CString> names;
    tyx::cam::cameras()->GetNames(names);
    // The sizes are compared first because a failed QCOMPARE leaves the function, which keeps at()
    // in the loop within range.
    QCOMPARE(model.controllerNames().size(), qsizetype(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i)
        QCOMPARE(model.controllerNames().at(qsizetype(i)), QString::fromUtf8(names[i].c_str()));
    const qsizetype accept = model.controllerNames().indexOf("TestAccept");
    QVERIFY(accept >= 0);
    QCOMPARE(model.controllerDisplayNames().at(accept), QString("TestAccept shown"));
    QCOMPARE(model.controllerName(), QString());
    QCOMPARE(model.controllerIndex(), -1);
    QCOMPARE(model.cameraModel(), nullptr);
    QVERIFY(!model.controller());
    QVERIFY(model.cameraFinder());
    QCOMPARE(model.cameraFinder()->parent(), &model);
    QVERIFY(!model.connected() && !model.connecting() && !model.disconnecting() &&
            !model.canSelectController());
}

// Selection takes effect before the setter returns: the checks follow each call directly, without
// running the event loop.
void CamUiStandaloneTest::kindSelection() {
    StandaloneModel model;
    SRecorder recorder(model);
    model.setControllerName("TestAccept");
    QCOMPARE(recorder.text(), QString("controller"));
    QCOMPARE(model.controllerIndex(), int(model.controllerNames().indexOf("TestAccept")));
    QVERIFY(model.controller());
    // A QPointer turns null when its object is destroyed, which lets the test see later that the
    // old camera model is gone.
    QPointer<QObject> first = model.cameraModel();
    QVERIFY(first);
    QCOMPARE(first->parent(), &model);
    QCOMPARE(first->objectName(), QString(kUiPluginQml));
    QCOMPARE(model.controllerQml(), QString(kUiPluginQml));
    // The current name, by name or index, and indices out of range change nothing.
    model.setControllerName("TestAccept");
    model.setControllerIndex(model.controllerIndex());
    model.setControllerIndex(-1);
    model.setControllerIndex(int(model.controllerNames().size()));
    QCOMPARE(recorder.text(), QString("controller"));
    QCOMPARE(model.cameraModel(), first.data());
    // Another kind by index: the old camera model goes.
    model.setControllerIndex(int(model.controllerNames().indexOf("TestRefuse")));
    // Just one more signal, although both the controller and the camera model were replaced.
    QCOMPARE(recorder.text(), QString("controller,controller"));
    QCOMPARE(model.controllerName(), QString("TestRefuse"));
    QVERIFY(first.isNull());
    QVERIFY(model.cameraModel());
    // A kind whose controller is not registered: no controller, so no camera model.
    model.setControllerName("TestOrphan");
    // The kind is known by name, so the selection still changes and signals, unlike a name that is
    // not in the list.
    QCOMPARE(recorder.text(), QString("controller,controller,controller"));
    QVERIFY(!model.controller());
    QCOMPARE(model.cameraModel(), nullptr);
}

// An unknown name leaves name, controller and camera model as they were. The lower-case
// "testaccept" counts as unknown too, so names are matched with case.
void CamUiStandaloneTest::unknownKindChangesNothing() {
    StandaloneModel model;
    model.setControllerName("TestAccept");
    QPointer<QObject> cameraModel = model.cameraModel();
    // Holding this copy keeps the controller alive, so a replacement could not reuse its address
    // and pass the pointer comparison below.
    const auto controller = model.controller();
    SRecorder recorder(model);
    model.setControllerName("NoSuchKind");
    model.setControllerName("testaccept");
    QCOMPARE(recorder.text(), QString());
    QCOMPARE(model.controllerName(), QString("TestAccept"));
    QCOMPARE(model.controller().get(), controller.get());
    QVERIFY(!cameraModel.isNull());
    QCOMPARE(model.cameraModel(), cameraModel.data());
}

void CamUiStandaloneTest::canSelectControllerSignalsOnChange() {
    StandaloneModel model;
    SRecorder recorder(model);
    // The value starts as false, so of the four calls (false, true, true, false) only the second
    // and the fourth change it, which gives two signals.
    model.setCanSelectController(false);
    model.setCanSelectController(true);
    model.setCanSelectController(true);
    model.setCanSelectController(false);
    QCOMPARE(recorder.text(), QString("canSelect,canSelect"));
}

void CamUiStandaloneTest::configDirIsTheLocalDataLocationAsAUrl() {
    StandaloneModel model;
    const QUrl url(model.configDir());
    QCOMPARE(url.scheme(), QString("file"));
    QCOMPARE(url.toLocalFile(), QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
}

// Each row gives the kind selected beforehand, the camera to connect to and the expected outcome.
// In signalsSeen the first "connecting" marks the start of the step and the last its end. Values
// must be streamed in the order of the columns; string literals are accepted for QString columns.
void CamUiStandaloneTest::connectTransitions_data() {
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("interfaceName");
    QTest::addColumn<QString>("deviceName");
    QTest::addColumn<QString>("signalsSeen");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("kindAfter");
    // Counts of device opens, device closes and controller connects.
    QTest::addColumn<QString>("counts");
    QTest::newRow("no such interface") << "TestAccept"
                                       << "TestAccept"
                                       << "NoSuchInterface"
                                       << "L1"
                                       << "connecting,connecting" << false << "TestAccept"
                                       << "0,0,0";
    QTest::newRow("no device") << "TestAccept"
                               << "TestAccept"
                               << "TestNoDevice"
                               << "L1"
                               << "connecting,connecting" << false << "TestAccept"
                               << "0,0,0";
    // The refused open is counted as an attempt, but nothing was opened, so no close follows:
    // "1,0,0".
    QTest::newRow("device refuses to open") << "TestAccept"
                                            << "TestAccept"
                                            << "TestLink"
                                            << "Refuse"
                                            << "connecting,connecting" << false << "TestAccept"
                                            << "1,0,0";
    // The device is opened before the controller is looked at, so it has to be closed again:
    // "1,1,0". The switch to the camera's kind stays in place after the failure.
    QTest::newRow("no controller for the kind") << "TestAccept"
                                                << "TestOrphan"
                                                << "TestLink"
                                                << "L1"
                                                << "connecting,controller,connecting" << false << "TestOrphan"
                                                << "1,1,0";
    // The controller's connect is reached and counted although it refuses, and the device is
    // closed afterwards: "1,1,1".
    QTest::newRow("controller refuses") << "TestRefuse"
                                        << "TestRefuse"
                                        << "TestLink"
                                        << "L1"
                                        << "connecting,connecting" << false << "TestRefuse"
                                        << "1,1,1";
    QTest::newRow("another kind refuses") << "TestAccept"
                                          << "TestRefuse"
                                          << "TestLink"
                                          << "L1"
                                          << "connecting,controller,connecting" << false << "TestRefuse"
                                          << "1,1,1";
    // On success the device stays open, hence no close in "1,0,1", and connected is signalled
    // before connecting ends.
    QTest::newRow("connected") << "TestAccept"
                               << "TestAccept"
                               << "TestLink"
                               << "L1"
                               << "connecting,connected,connecting" << true << "TestAccept"
                               << "1,0,1";
    QTest::newRow("another kind connects")
        << "TestRefuse"
        << "TestAccept"
        << "TestLink"
        << "L1"
        << "connecting,controller,connected,connecting" << true << "TestAccept"
        << "1,0,1";
    // Unlike TestOrphan, this name is not in the model's list, so the selection does not move and
    // no controller signal comes. The device is still opened and closed.
    QTest::newRow("unregistered kind") << "TestAccept"
                                       << "NoSuchKind"
                                       << "TestLink"
                                       << "L1"
                                       << "connecting,connecting" << false << "TestAccept"
                                       << "1,1,0";
    // With nothing selected, connecting picks the camera's kind itself, so the controller signal
    // appears as it does for a change of kind.
    QTest::newRow("no kind selected") << ""
                                      << "TestAccept"
                                      << "TestLink"
                                      << "L1"
                                      << "connecting,controller,connected,connecting" << true << "TestAccept"
                                      << "1,0,1";
}

void CamUiStandaloneTest::connectTransitions() {
    QFETCH(QString, selected);
    QFETCH(QString, kind);
    QFETCH(QString, interfaceName);
    QFETCH(QString, deviceName);
    QFETCH(QString, signalsSeen);
    QFETCH(bool, connected);
    QFETCH(QString, kindAfter);
    QFETCH(QString, counts);
    StandaloneModel model;
    model.setControllerName(selected);
    QPointer<QObject> cameraModel = model.cameraModel();
    // Built after the selection, so a "controller" entry can only come from the connect itself.
    SRecorder recorder(model);
    auto camera = Camera(kind.toUtf8().constData(), interfaceName.toUtf8().constData(),
                         deviceName.toUtf8().constData());
    model.connect(camera.get());
    // The connect is still pending when the call returns; its result arrives while WaitForConnect
    // runs the event loop.
    QVERIFY(model.connecting());
    QVERIFY(WaitForConnect(model));
    QCOMPARE(recorder.text(), signalsSeen);
    QCOMPARE(model.connected(), connected);
    QCOMPARE(bool(model.device()), connected);
    QCOMPARE(model.controllerName(), kindAfter);
    QCOMPARE(QString("%1,%2,%3")
                 .arg(m_plugin->Count("open"))
                 .arg(m_plugin->Count("close"))
                 .arg(m_plugin->Count("connect")),
             counts);
    // The requested camera is kept as cameraInfo() even when the connect failed.
    QCOMPARE(model.cameraInfo().comm.deviceName, tyx::CString(deviceName.toStdString()));
    if (kindAfter == selected) {
        // The kind stayed: so did its camera model.
        QCOMPARE(model.cameraModel(), cameraModel.data());
    } else {
        // The old camera model went with the old kind. In the row without a selection there was
        // none, so the pointer was null from the start.
        QVERIFY(cameraModel.isNull());
    }
    // Connecting opens the communication channel only; video stays closed.
    if (connected)
        QVERIFY(model.device()->commOpen() && !model.device()->videoOpen());
}

// Disconnecting completes within the call, so nothing is waited for. It releases the device but
// leaves the selected kind, its controller and the camera model in place, ready for another
// connect.
void CamUiStandaloneTest::disconnectKeepsControllerAndModel() {
    StandaloneModel model;
    auto camera = Camera("TestAccept", "TestLink");
    model.connect(camera.get());
    QVERIFY(WaitForConnect(model));
    QVERIFY(model.connected());
    const auto controller = model.controller();
    QObject* cameraModel = model.cameraModel();
    SRecorder recorder(model);
    model.disconnect();
    QCOMPARE(recorder.text(), QString("disconnecting,connected,disconnecting"));
    QVERIFY(!model.connected());
    QVERIFY(!model.device());
    QCOMPARE(m_plugin->Count("disconnect"), 1);
    QCOMPARE(m_plugin->Count("close"), 1);
    QCOMPARE(model.controller().get(), controller.get());
    QCOMPARE(model.cameraModel(), cameraModel);
}

// A connect request on a connected model runs a full disconnect before the new connect starts. The
// signals therefore form two complete sequences, one after the other.
void CamUiStandaloneTest::connectWhileConnectedDisconnectsFirst() {
    StandaloneModel model;
    auto first = Camera("TestAccept", "TestLink", "L1");
    auto second = Camera("TestAccept", "TestLink", "L2");
    model.connect(first.get());
    QVERIFY(WaitForConnect(model));
    QVERIFY(model.connected());
    SRecorder recorder(model);
    model.connect(second.get());
    QVERIFY(WaitForConnect(model));
    QCOMPARE(recorder.text(),
             QString("disconnecting,connected,disconnecting,connecting,connected,connecting"));
    QVERIFY(model.connected());
    QCOMPARE(model.cameraInfo().comm.deviceName, tyx::CString("L2"));
    QCOMPARE(m_plugin->Count("disconnect"), 1);
    // The first connect counts as well, since the counters are reset only between tests.
    QCOMPARE(m_plugin->Count("connect"), 2);
}

void CamUiStandaloneTest::requestsWhileConnectingAreRefused() {
    StandaloneModel model;
    model.setControllerName("TestAccept");
    // Set before the connect; otherwise the step could finish before the requests below are made.
    m_plugin->Hold(true);
    auto camera = Camera("TestAccept", "TestLink", "L1");
    auto other = Camera("TestRefuse", "TestLink", "L2");
    model.connect(camera.get());
    // A count of 1 shows that the step has reached the controller's connect, where the hold keeps
    // it, so the requests below arrive in the middle of a step.
    QVERIFY(QTest::qWaitFor([this] { return m_plugin->Count("connect") == 1; }, 10000));
    SRecorder recorder(model);
    // This camera differs in kind and device, so an accepted request would show in the controller
    // name or in cameraInfo().
    model.connect(other.get());
    model.disconnect();
    model.setControllerName("TestRefuse");
    model.setControllerIndex(int(model.controllerNames().indexOf("TestRefuse")));
    QCOMPARE(recorder.text(), QString());
    QCOMPARE(model.controllerName(), QString("TestAccept"));
    QVERIFY(model.connecting());
    m_plugin->Hold(false);
    QVERIFY(WaitForConnect(model));
    // The start of the step was signalled before the recorder existed, which leaves only
    // "connected" and the end of connecting.
    QCOMPARE(recorder.text(), QString("connected,connecting"));
    QVERIFY(model.connected());
    QCOMPARE(model.cameraInfo().comm.deviceName, tyx::CString("L1"));
    // Still one connect and one open: the refused requests were dropped, not queued until the step
    // ended.
    QCOMPARE(m_plugin->Count("connect"), 1);
    QCOMPARE(m_plugin->Count("open"), 1);
}

void CamUiStandaloneTest::idleDisconnectAndNullCameraAreIgnored() {
    StandaloneModel model;
    model.setControllerName("TestAccept");
    SRecorder recorder(model);
    model.disconnect();
    model.connect(nullptr);
    QCOMPARE(recorder.text(), QString());
    QVERIFY(!model.connecting());
    QCOMPARE(m_plugin->Count("disconnect"), 0);
}

// The expected number of controller disconnects differs: 1 when the held connect succeeds and has
// to be undone, 0 when the controller refuses. The device is opened and closed once in both rows.
void CamUiStandaloneTest::destructionDuringAStepWaitsAndUndoesIt_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("disconnects");
    QTest::newRow("controller connects") << "TestAccept" << 1;
    QTest::newRow("controller refuses") << "TestRefuse" << 0;
}

void CamUiStandaloneTest::destructionDuringAStepWaitsAndUndoesIt() {
    QFETCH(QString, kind);
    QFETCH(int, disconnects);
    // Held by pointer so that the test decides when the destructor runs.
    auto model = std::make_unique<StandaloneModel>();
    model->setControllerName(kind);
    m_plugin->Hold(true);
    auto camera = Camera(kind.toUtf8().constData(), "TestLink");
    model->connect(camera.get());
    QVERIFY(QTest::qWaitFor([this] { return m_plugin->Count("connect") == 1; }, 10000));
    // The destructor waits for the held step: let it go from another thread once it sleeps.
    const pid_t destroyer = tyx::test::CurrentThreadId();
    std::thread release([this, destroyer] {
        // Waits until the destroying thread sits in a futex call, that is, blocks in the
        // destructor. Releasing earlier could let the step end first, and the wait would go
        // untested.
        tyx::test::WaitInSystemCall(destroyer, {SYS_futex});
        m_plugin->Hold(false);
    });
    model.reset();
    // Joined before the checks: a failing QCOMPARE returns at once, and destroying a joinable
    // std::thread terminates the program.
    release.join();
    // The model is gone by now, so these counts show that the undo was complete when the
    // destructor returned.
    QCOMPARE(m_plugin->Count("disconnect"), disconnects);
    QCOMPARE(m_plugin->Count("open"), 1);
    QCOMPARE(m_plugin->Count("close"), 1);
}

// Supplies main() with the application object that the event loop waits rely on. The moc output is
// included after it because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(CamUiStandaloneTest)
#include "test_standalone.moc"

// The live viewer's window in-process: "qrc:/IrLiveViewer.qml" over the real IR library and the
// emulated test camera (the only camera plug-in the loader sees). Covers connecting and
// disconnecting, a description whose interface does not exist, the last camera at start (also an
// unreadable one), a camera that vanishes mid-stream, the "BP" button against the camera's
// bad-pixel state (no picker, picking, a held download, refused transfers), the target display
// rate, and the camera-controls popup with a family model of the test's own.
#include "EmuFixture.h"
#include "tyx/cam/ui/CameraFinderModel.h"
#include "tyx/cam/ui/CameraInfo.h"
#include "tyx/cam/ui/ControllerModelFactory.h"
#include "tyxir/InitPlugin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QUrl>

#include <atomic>

namespace {

namespace emu = tyx::cam::test::emu;

// Made on the first call in main() and shared from then on; it is removed with its contents when
// the process ends. The last camera's file is kept in here, so one run cannot connect the camera
// of another.
QTemporaryDir& Home() {
    static QTemporaryDir dir;
    return dir;
}

// The folder of the window's "lastCamera.xml" (the application data folder).
QString ConfigDir() {
    // Must agree with main(): "/data" is the value given to XDG_DATA_HOME, and the two folder
    // names are the organization and application names set there. The tests write and delete the
    // last camera's file through this path, so a mismatch would leave the window reading another
    // file.
    return Home().path() + QStringLiteral("/data/VURK Systems/Ir Live Viewer");
}
QString LastCameraPath() {
    return ConfigDir() + QStringLiteral("/lastCamera.xml");
}

// The family model of the test's creator: always connected, as a family model of a connected
// camera reports.
class PanelModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)
public:
    using QObject::QObject;
    bool connected() const { return true; }
signals:
    // Never emitted, as the value never changes. It is there for the NOTIFY of the property,
    // without which QML warns when a binding reads it.
    void connectedChanged();
};

// Whether the test's creator accepts controllers (it accepts any while on).
std::atomic<bool> g_acceptControllers{false};

// Registered once in initTestCase() and steered by g_acceptControllers. On refusal it returns
// false and leaves model and qml as they were; on success both are set and the new model belongs
// to the given parent.
bool CreatePanelModel(tyx::TSharedPtr<tyx::cam::IController> controller, QObject* parent, QObject*& model,
                      QString& qml) {
    if (!controller || !g_acceptControllers)
        return false;
    model = new PanelModel(parent);
    qml = QStringLiteral("livepanel/panel.qml");
    return true;
}

} // namespace

// Holds at most one window at a time. Most tests share the one loaded by initTestCase(), init()
// resets the emulator and the kept camera before each of them, and cleanup() disconnects
// afterwards. A test that calls Load() replaces the window for all later tests too.
class TestLiveViewer : public QObject {
    Q_OBJECT

    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Owned by the engine and null whenever no window is loaded. Find() and the property readers
    // below use it unchecked, so they may be called only after a successful Load().
    QQuickWindow* m_window = nullptr;
    QString m_cameraXml; // the emulated camera's description as CameraInfo::save writes it

    QObject* Find(const char* name) const {
        QObject* found = m_window->findChild<QObject*>(QString::fromLatin1(name));
        if (!found)
            qWarning("no object %s", name);
        return found;
    }
    bool Enabled(const char* name) const { return Find(name)->property("enabled").toBool(); }
    bool Visible(const char* name) const { return Find(name)->property("visible").toBool(); }
    QObject* Document() const { return m_window->property("document").value<QObject*>(); }
    // The live model belongs to the document: it is null while no camera is connected and another
    // object after each new connection, so it should not be kept across a disconnect.
    QObject* Realtime() const {
        QObject* doc = Document();
        return doc ? doc->property("realtime").value<QObject*>() : nullptr;
    }
    QObject* Finder() const {
        QObject* backend = m_window->property("backend").value<QObject*>();
        return backend->property("cameraFinder").value<QObject*>();
    }
    QObject* Picker() const { return m_window->property("badPixelPickerModel").value<QObject*>(); }

    // Loads a new window, connecting the last camera at start when asked.
    bool Load(bool connectLast) {
        // The old window goes first, so that its camera is released before a new window may try to
        // connect the same one.
        Unload();
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->addImportPath(QStringLiteral(":/"));
        tyxirInitPlugin(m_engine.get());
        // Initial properties only count for objects created afterwards, so this has to stand
        // before load().
        if (connectLast)
            m_engine->setInitialProperties({{QStringLiteral("connectLastCameraAtStart"), true}});
        m_engine->load(QUrl(QStringLiteral("qrc:/IrLiveViewer.qml")));
        if (m_engine->rootObjects().isEmpty())
            return false;
        m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
        return m_window && QTest::qWaitForWindowExposed(m_window);
    }
    // The order is the point: disconnect while the window can still do it, forget the pointer,
    // destroy the engine, let work in the thread pool run out, and last delete what was put off
    // with deleteLater. It also works when nothing is loaded.
    void Unload() {
        if (m_window)
            QMetaObject::invokeMethod(m_window, "doDisconnect");
        m_window = nullptr;
        m_engine.reset();
        QThreadPool::globalInstance()->waitForDone(20000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A description loaded by the window's finder from XML text, owned by the test.
    QObject* Camera(const QString& xml) {
        auto* finder = qobject_cast<tyx::cam::ui::CameraFinderModel*>(Finder());
        QObject* info = finder ? finder->loadCameraInfoFromString(xml) : nullptr;
        // A parent keeps the QML engine's garbage collector from deleting the description while
        // the test holds the pointer. The descriptions then live as long as the test object,
        // beyond the window that loaded them.
        if (info)
            info->setParent(this);
        return info;
    }
    // Only starts the connection. Callers follow it with WaitConnected() or, when it should fail,
    // with DialogOpen().
    void Connect(QObject* camera) {
        QMetaObject::invokeMethod(m_window, "doConnect", Q_ARG(QVariant, QVariant::fromValue(camera)));
    }
    bool WaitConnected() const {
        return QTest::qWaitFor(
            [this] {
                // Looked up in each attempt, because the document may appear only after the call
                // to Connect() has returned.
                QObject* realtime = Realtime();
                return realtime && realtime->property("connected").toBool();
            },
            20000);
    }
    // Waits for two more rendered images: the live source runs.
    bool WaitFrames() const {
        QObject* doc = Document();
        if (!doc)
            return false;
        // The spy starts counting here, so images from before the call do not count. The signal is
        // named by text since the document is known only as a QObject.
        QSignalSpy images(doc, SIGNAL(imageChanged()));
        return QTest::qWaitFor([&images] { return images.count() >= 2; }, 20000);
    }
    bool ConnectEmu() {
        Connect(Camera(m_cameraXml));
        return WaitConnected() && WaitFrames();
    }
    // Describes the whole idle window and does not wait. A test that uses it straight after a
    // disconnect thereby also demands that the window is back in this state at once.
    bool NotConnected() const {
        return Document() == nullptr && Visible("noCameraText") && !Visible("imageView") &&
               Enabled("connectButton") && !Enabled("disconnectButton");
    }
    bool DialogOpen(const char* name) const {
        QObject* dialog = Find(name);
        return QTest::qWaitFor([dialog] { return dialog->property("opened").toBool(); }, 10000);
    }
    void CloseDialog(const char* name) { QMetaObject::invokeMethod(Find(name), "close"); }
    // Sends a real click to the item's centre. False means the click was not sent, as the item is
    // missing, hidden or disabled; true does not say that the item reacted, so the callers check
    // the effect.
    bool Click(const char* name) {
        auto* item = qobject_cast<QQuickItem*>(Find(name));
        if (!item || !item->isVisible() || !item->isEnabled())
            return false;
        QTest::mouseClick(m_window, Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        return true;
    }

private slots:
    void initTestCase() {
        QVERIFY(emu::CEmuPlugin::Get().ready());
        // The creator has to be known before a camera is connected; while the switch is off it
        // refuses, so the tests see a camera without a family model by default.
        QVERIFY(tyx::cam::ui::controllerModelFactory()->Register(&CreatePanelModel));
        const tyx::cam::SCameraInfo info = emu::FindEmuCamera();
        QVERIFY(!info.name.IsEmpty());
        QTemporaryDir scratch;
        const QString path = scratch.filePath(QStringLiteral("camera.xml"));
        // The description goes through a file and is kept as text. The tests can then alter it,
        // write it as the last camera or load it again, and the scratch folder may vanish with
        // this function.
        QVERIFY(info.Save(tyx::CString(path.toUtf8().constData())));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        m_cameraXml = QString::fromUtf8(file.readAll());
        QVERIFY(Load(false));
    }

    // Runs before each test function and each data row. A last camera, a refusal or a held
    // download left by one test would otherwise decide the outcome of the next.
    void init() {
        QFile::remove(LastCameraPath());
        g_acceptControllers = false;
        if (emu::CEmuBadPixels* state = emu::EmuBadPixels())
            state->Reset();
    }

    // Also runs after a failed check, when the window may be gone or still connected. The error
    // dialogs are closed here because some tests end with one open, and it could keep the clicks
    // of the next test from reaching their buttons.
    void cleanup() {
        if (m_window)
            QMetaObject::invokeMethod(m_window, "doDisconnect");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const char* dialog : {"connectErrorDialog", "bplErrorDialog"})
            if (m_window)
                CloseDialog(dialog);
    }

    void cleanupTestCase() { Unload(); }

    void notConnectedAtStart() {
        QCOMPARE(m_window->title(), QStringLiteral("Ir Live Viewer"));
        QVERIFY(NotConnected());
        // Holds only as long as no camera has been connected in this window, since connecting sets
        // lastCamera. Qt Test runs the functions in the order of their declaration, so this test
        // has to stay first.
        QCOMPARE(m_window->property("lastCamera").value<QObject*>(), nullptr);
        for (const char* name : {"fitButton", "paletteButton", "cameraControlsButton", "enhancementButton",
                                 "settingsButton", "minimapButton"})
            QVERIFY2(!Enabled(name), name);
        QVERIFY(!Visible("badPixelsButton"));
        QVERIFY(m_window->property("lastDirectoryOpened").toString().size() > 0);
        QVERIFY(m_window->property("lastCameraFname").toString().endsWith("/lastCamera.xml"));
    }

    void connectShowsLiveFramesAndKeepsTheLastCamera() {
        QVERIFY(ConnectEmu());
        QObject* doc = Document();
        QVERIFY(doc->property("isLive").toBool());
        QVERIFY(!Visible("noCameraText"));
        QVERIFY(Visible("imageView"));
        QVERIFY(!Enabled("connectButton"));
        QVERIFY(Enabled("disconnectButton"));
        QCOMPARE(doc->property("showSaturationColors").toBool(), false);
        QCOMPARE(Find("imageView")->property("rois").value<QObject*>(),
                 doc->property("rois").value<QObject*>());
        // The description is kept and read back as the last camera.
        QVERIFY(QFile::exists(LastCameraPath()));
        // Read from the window and not from the file, so the test shows that the kept description
        // could be loaded again and still names the emulated camera.
        QObject* last = m_window->property("lastCamera").value<QObject*>();
        QVERIFY(last);
        QCOMPARE(last->property("identity").toString(), QStringLiteral("Emu0"));
        // Without a family model the camera controls stay disabled and empty.
        QVERIFY(!Enabled("cameraControlsButton"));
        // init() has switched the test's creator off, so no family model is made and the loader
        // has nothing to show. cameraControlsHostTheFamilyPanel() covers the other case.
        QCOMPARE(Find("cameraPanel")->property("item").value<QObject*>(), nullptr);

        QVERIFY(Click("disconnectButton"));
        QVERIFY(NotConnected());
        QCOMPARE(Find("imageView")->property("rois").value<QObject*>(), nullptr);
    }

    void aMissingInterfaceFailsToConnect() {
        QString xml = m_cameraXml;
        xml.replace(QStringLiteral("value=\"TestEmu\" />"), QStringLiteral("value=\"NoSuchInterface\" />"));
        // Guards the replacement above, which depends on the exact spacing of the saved XML. If it
        // matched nothing, the camera would connect and the test would fail with no hint of the
        // cause.
        QVERIFY(xml.contains("NoSuchInterface"));
        QObject* camera = Camera(xml);
        QVERIFY(camera);
        Connect(camera);
        QVERIFY(DialogOpen("connectErrorDialog"));
        QCOMPARE(Find("connectErrorText")->property("text").toString(),
                 QStringLiteral("Failed to connect to the camera."));
        QCOMPARE(Find("connectErrorDialog")->property("title").toString(), QStringLiteral("Error"));
        QVERIFY(NotConnected());
    }

    void theLastCameraConnectsAtStartWhenAsked_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("connects");
        // "emu" is a marker that the test replaces with the emulated camera's description; the
        // other rows are written to the file as they stand, one cut off in the middle of a tag and
        // one with no bytes.
        QTest::newRow("the emulated camera") << QByteArray("emu") << true;
        QTest::newRow("not a description") << QByteArray("<configuration><key") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void theLastCameraConnectsAtStartWhenAsked() {
        QFETCH(QByteArray, content);
        QFETCH(bool, connects);
        // The folder need not exist yet, for instance when this test is run alone, and QFile does
        // not create it. The file is then closed before Load(), so that the window finds all of
        // its content.
        QDir().mkpath(ConfigDir());
        QFile file(LastCameraPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content == "emu" ? m_cameraXml.toUtf8() : content);
        file.close();
        QVERIFY(Load(true));
        if (connects) {
            QVERIFY(WaitConnected());
            QVERIFY(WaitFrames());
        } else {
            QVERIFY(NotConnected());
        }
        // The kept file is still there, so this shows that the window does not connect by itself
        // unless asked. It also leaves later tests a window without the start option.
        QVERIFY(Load(false));
        QVERIFY(NotConnected());
    }

    void aCameraThatVanishesEndsTheLiveDocument() {
        QVERIFY(ConnectEmu());
        QVERIFY(emu::SetEmuVanished(true));
        // The result is stored and checked only after the camera is back. A failed QVERIFY returns
        // from the function at once, and checking here would leave the emulator without its camera
        // for all later tests.
        const bool ended = QTest::qWaitFor([this] { return Document() == nullptr; }, 20000);
        QVERIFY(emu::SetEmuVanished(false));
        QVERIFY(ended);
        QVERIFY(NotConnected());
        // The camera can be connected again.
        QVERIFY(ConnectEmu());
    }

    void badPixelsButtonFollowsThePicker() {
        emu::CEmuBadPixels* state = emu::EmuBadPixels();
        QVERIFY(state);
        // A camera without a picker: no button.
        state->SetHasPicker(false);
        // Whether the camera has a picker is set before connecting, and the test connects anew
        // after each change of it.
        QVERIFY(ConnectEmu());
        QVERIFY(!Picker()->property("supported").toBool());
        QVERIFY(!Visible("badPixelsButton"));
        QMetaObject::invokeMethod(m_window, "doDisconnect");

        // With a picker: shown; a held download keeps it disabled; picking highlights it.
        state->SetHasPicker(true);
        QVERIFY(ConnectEmu());
        QTRY_VERIFY(Visible("badPixelsButton"));
        QVERIFY(Enabled("badPixelsButton"));
        QVERIFY(!Find("badPixelsButton")->property("highlighted").toBool());
        state->HoldDownloads(true);
        QVERIFY(Click("badPixelsButton"));
        // Without the hold the download could be over before the busy state is ever seen. Held, it
        // stays busy until released, and the disabled button can be checked without a race.
        QTRY_VERIFY(Picker()->property("busy").toBool());
        QVERIFY(!Enabled("badPixelsButton"));
        state->HoldDownloads(false);
        QTRY_VERIFY_WITH_TIMEOUT(!Picker()->property("busy").toBool(), 20000);
        QVERIFY(Enabled("badPixelsButton"));
        QVERIFY(Picker()->property("enabled").toBool());
        QVERIFY(Find("badPixelsButton")->property("highlighted").toBool());
        // A second click ends picking.
        QVERIFY(Click("badPixelsButton"));
        QTRY_VERIFY(!Picker()->property("enabled").toBool());
        QVERIFY(!Find("badPixelsButton")->property("highlighted").toBool());

        // Disconnecting while picking lets go of the view's picker: the next camera picks again.
        QVERIFY(Click("badPixelsButton"));
        QTRY_VERIFY_WITH_TIMEOUT(Picker()->property("enabled").toBool(), 20000);
        // Disconnects with picking still on and connects again in the same window. A view that
        // kept the old picker would show up in the last checks, where picking must start and the
        // button be highlighted once more.
        QVERIFY(Click("disconnectButton"));
        QVERIFY(NotConnected());
        QVERIFY(ConnectEmu());
        QTRY_VERIFY(Visible("badPixelsButton"));
        QVERIFY(Click("badPixelsButton"));
        QTRY_VERIFY_WITH_TIMEOUT(Picker()->property("enabled").toBool(), 20000);
        QVERIFY(Find("badPixelsButton")->property("highlighted").toBool());
    }

    void refusedBadPixelTransfersShowTheError() {
        emu::CEmuBadPixels* state = emu::EmuBadPixels();
        QVERIFY(state);
        QVERIFY(ConnectEmu());
        QTRY_VERIFY(Visible("badPixelsButton"));

        // A refused download.
        state->RefuseDownload(0xFFFF);
        QVERIFY(Click("badPixelsButton"));
        QVERIFY(DialogOpen("bplErrorDialog"));
        QCOMPARE(Find("bplErrorText")->property("text").toString(),
                 QStringLiteral("Failed to download/upload bad pixel list."));
        QCOMPARE(Find("bplErrorDialog")->property("title").toString(), QStringLiteral("Error"));
        QVERIFY(Click("bplErrorOk"));
        // Closing can take a moment, and the dialog must be gone before the next click on the "BP"
        // button can get through.
        QTRY_VERIFY(!Find("bplErrorDialog")->property("visible").toBool());
        QTRY_VERIFY(!Picker()->property("busy").toBool());
        QVERIFY(!Picker()->property("enabled").toBool());

        // A refused upload: one toggled pixel, then accept.
        state->RefuseDownload(0);
        state->RefuseUpload(0xFFFF);
        QVERIFY(Click("badPixelsButton"));
        // Picking must really be on before a pixel can be toggled, so both conditions are waited
        // for: the download is over and it was not refused this time.
        QTRY_VERIFY_WITH_TIMEOUT(
            !Picker()->property("busy").toBool() && Picker()->property("enabled").toBool(), 20000);
        auto* view = qobject_cast<QQuickItem*>(Find("imageView"));
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
        // The key goes straight to the view, so the test does not depend on which item has the
        // focus. sendEvent returns after the event is handled, which is why it may live on the
        // stack and isAccepted() can be read right away.
        QCoreApplication::sendEvent(view, &space);
        QVERIFY(space.isAccepted());
        QMetaObject::invokeMethod(Picker(), "accept");
        QVERIFY(DialogOpen("bplErrorDialog"));
    }

    void targetDisplayRateWritesTheLiveModel() {
        auto* field = qobject_cast<QQuickItem*>(Find("rateField"));
        QCOMPARE(field->property("text").toString(), QString());
        QVERIFY(ConnectEmu());
        QObject* realtime = Realtime();
        // The field shows one decimal, so a rate of 30 would read "30.0". Without a camera it is
        // empty, as checked above.
        QCOMPARE(field->property("text").toString(),
                 QString::number(realtime->property("targetDisplayRate").toDouble(), 'f', 1));
        QMetaObject::invokeMethod(Find("settingsPopup"), "open");
        QTRY_VERIFY(Find("settingsPopup")->property("opened").toBool());
        field->forceActiveFocus();
        field->setProperty("text", QStringLiteral("12.5"));
        // A text set from code emits no editingFinished, so the signal is sent by hand. 12.5
        // survives both the conversion to a number and the single decimal, so model and text can
        // be compared exactly.
        QMetaObject::invokeMethod(field, "editingFinished");
        QCOMPARE(realtime->property("targetDisplayRate").toDouble(), 12.5);
        QCOMPARE(field->property("text").toString(), QStringLiteral("12.5"));
        QMetaObject::invokeMethod(Find("settingsPopup"), "close");
    }

    void cameraControlsHostTheFamilyPanel() {
        // Must be on before the connection, which is when the controller is offered to the
        // creator; init() switches it off again for the next test.
        g_acceptControllers = true;
        QVERIFY(ConnectEmu());
        QObject* realtime = Realtime();
        QTRY_VERIFY(realtime->property("cameraModel").value<QObject*>() != nullptr);
        QVERIFY(Enabled("cameraControlsButton"));
        QVERIFY(Click("cameraControlsButton"));
        QObject* popup = Find("cameraControlsPopup");
        QTRY_VERIFY(popup->property("opened").toBool());
        QVERIFY(Find("cameraControlsButton")->property("highlighted").toBool());
        QObject* loader = Find("cameraPanel");
        QTRY_VERIFY(loader->property("item").value<QObject*>() != nullptr);
        auto* item = loader->property("item").value<QQuickItem*>();
        // The family's path behind "../", which resolves to the file at the resource root.
        QCOMPARE(loader->property("source").toUrl(), QUrl(QStringLiteral("../livepanel/panel.qml")));
        QCOMPARE(loader->property("cameraModel").value<QObject*>(),
                 realtime->property("cameraModel").value<QObject*>());
        // The panel read its model from the loader.
        QCOMPARE(item->property("familyModel").value<QObject*>(),
                 realtime->property("cameraModel").value<QObject*>());
        // The popup takes its size from the panel's implicit size, so a panel that gives none
        // would leave it empty. Once the panel is gone the width has to fall back to 0.
        QCOMPARE(popup->property("contentWidth").toReal(), item->implicitWidth());
        QCOMPARE(popup->property("contentHeight").toReal(), item->implicitHeight());

        // Disconnecting while the popup is open empties it.
        QMetaObject::invokeMethod(m_window, "doDisconnect");
        // The wait covers the unloading of the panel. From here on "item" may point to a deleted
        // object and must not be used; the loader and the popup belong to the window and remain.
        QTRY_COMPARE(loader->property("item").value<QObject*>(), nullptr);
        QCOMPARE(loader->property("cameraModel").value<QObject*>(), nullptr);
        QCOMPARE(popup->property("contentWidth").toReal(), 0.0);
        QVERIFY(!Enabled("cameraControlsButton"));
        QMetaObject::invokeMethod(popup, "close");
    }
};

// Everything the application or the library may read from the environment is set before
// QApplication and the first plug-in use, since a value set later might not be seen.
int main(int argc, char** argv) {
    if (!Home().isValid())
        return 1;
    qputenv("XDG_DATA_HOME", (Home().path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (Home().path() + "/config").toUtf8());
    qputenv("TYXIR_ENABLE_EMULATORS", "1");
    // The UI plug-ins of the build stay out: the test's creator is the only one.
    qputenv("TYXCAMUI_WHITELIST", "none");
    // With XDG_DATA_HOME these two names make up the folder that ConfigDir() spells out, so they
    // must be changed together.
    QCoreApplication::setOrganizationName(QStringLiteral("VURK Systems"));
    QCoreApplication::setApplicationName(QStringLiteral("Ir Live Viewer"));
    QApplication app(argc, argv);
    TestLiveViewer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_live_viewer.moc"

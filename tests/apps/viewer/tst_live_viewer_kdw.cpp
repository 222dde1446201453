// The live viewer's window in-process over the emulated Kdw camera (the Kdw camera plug-in the only
// one the loader sees, no UI plug-in): a factory calibration made active on the camera's preset
// while it streams adds temperature to the units the document offers, and taking it back leaves
// counts alone again.
#include "tyx/cam/Controller.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/cam/ui/CameraFinderModel.h"
#include "tyx/cam/ui/ControllerModelFactory.h"
#include "tyx/test/TempDir.h"
#include "tyxir/InitPlugin.h"
#include "tyxir/document/DocumentModel.h"

#include <QApplication>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QUrl>

#include <filesystem>
#include <mutex>

namespace {

// The directory is created on the first call, which main makes before the application object
// exists. As a static it is removed only after main has returned, so the paths built from it stay
// valid for the whole run.
QTemporaryDir& Home() {
    static QTemporaryDir dir;
    return dir;
}

// The controller of the connected camera, as the camera UI library hands it to a family's creator;
// the creator makes no model.
std::mutex g_lock;
// Written by KeepController, read through Controller() and emptied in cleanupTestCase, each time
// under g_lock.
tyx::TSharedPtr<tyx::cam::IController> g_controller;

// Returning false with the model pointer and the error string untouched leaves the stored
// controller as the call's only effect. A later call replaces the controller kept before.
bool KeepController(tyx::TSharedPtr<tyx::cam::IController> controller, QObject*, QObject*&, QString&) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_controller = controller;
    return false;
}

// The shared pointer is copied under the lock, so the caller's copy stays usable when the global
// is replaced or emptied. It is empty until KeepController has run.
tyx::TSharedPtr<tyx::cam::IController> Controller() {
    std::lock_guard<std::mutex> guard(g_lock);
    return g_controller;
}

} // namespace

class TestLiveViewerKdw : public QObject {
    Q_OBJECT

    tyx::test::CTempDir m_plugins{"liveviewer-kdw"};
    // The engine owns the loaded root objects, so m_window is a borrowed pointer that must not be
    // used after the engine is reset.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow* m_window = nullptr;

    // Looks the property up afresh on each call and gives null while it holds no DocumentModel,
    // which lets the test poll it. m_window must be set.
    DocumentModel* Document() const {
        return qobject_cast<DocumentModel*>(m_window->property("document").value<QObject*>());
    }

private slots:
    void initTestCase() {
        QVERIFY(m_plugins.valid());
        const std::filesystem::path plugin(TYX_KDW_PLUGIN);
        std::error_code error;
        // The error_code overload reports a failure through error instead of throwing, so the
        // check below can fail the set-up cleanly.
        std::filesystem::create_symlink(plugin, m_plugins.file(plugin.filename().string()), error);
        QVERIFY(!error);
        QVERIFY(tyx::cam::priv::SetPluginDirectoryForTests(m_plugins.path().c_str()));
        QVERIFY(tyx::cam::interfaces()->getByName("KDWEmu"));
        // Registered before the window is loaded, so the creator is in place before the test
        // connects a camera.
        QVERIFY(tyx::cam::ui::controllerModelFactory()->Register(&KeepController));
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->addImportPath(QStringLiteral(":/"));
        tyxirInitPlugin(m_engine.get());
        m_engine->load(QUrl(QStringLiteral("qrc:/IrLiveViewer.qml")));
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
        QVERIFY(m_window && QTest::qWaitForWindowExposed(m_window));
    }

    void cleanupTestCase() {
        // Qt Test runs this slot even when initTestCase failed, so there may be no window yet.
        if (m_window)
            QMetaObject::invokeMethod(m_window, "doDisconnect");
        m_window = nullptr;
        m_engine.reset();
        // Pool tasks may outlive the window, so they get up to 20 s to finish. Deferred deletions
        // are then carried out by hand, as no event loop is running here to do it, and the kept
        // controller is released last.
        QThreadPool::globalInstance()->waitForDone(20000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::lock_guard<std::mutex> guard(g_lock);
        g_controller = {};
    }

    void aCalibratedPresetOffersTemperature() {
        QFile description(QStringLiteral(TYX_KDW_CAMERA));
        QVERIFY(description.open(QIODevice::ReadOnly));
        QObject* backend = m_window->property("backend").value<QObject*>();
        auto* finder = qobject_cast<tyx::cam::ui::CameraFinderModel*>(
            backend->property("cameraFinder").value<QObject*>());
        QVERIFY(finder);
        QObject* camera = finder->loadCameraInfoFromString(QString::fromUtf8(description.readAll()));
        QVERIFY(camera);
        // The parent gives the camera object an owner: it outlives this slot and is deleted with
        // the test object.
        camera->setParent(this);
        QMetaObject::invokeMethod(m_window, "doConnect", Q_ARG(QVariant, QVariant::fromValue(camera)));
        QTRY_VERIFY_WITH_TIMEOUT(Document() != nullptr, 20000);
        DocumentModel* document = Document();
        {
            // The spy counts only signals sent after its creation, so two of them show that images
            // keep arriving. The block ends the spy's life before the calibration steps.
            QSignalSpy images(document, SIGNAL(imageChanged()));
            QTRY_VERIFY_WITH_TIMEOUT(images.count() >= 2, 20000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(Controller(), 20000);
        const tyx::TSharedPtr<tyx::cam::IController> controller = Controller();
        QVERIFY(document->hasUnit(DocumentModel::COUNTS));
        QVERIFY(!document->hasUnit(DocumentModel::TEMPERATURE_FACTORY));

        // The calibration is set per preset, so the active one is asked for instead of assumed.
        std::uint8_t preset = 0;
        QVERIFY(controller->GetActivePreset(preset));
        tyx::TArray<tyx::cam::IController::SFactoryCalibration> calibrations;
        QVERIFY(controller->GetFactoryCalibrations(calibrations));
        QVERIFY(!calibrations.empty());
        QCOMPARE(QString::fromUtf8(calibrations[0].name.c_str()), QStringLiteral("-20 to 150 C"));
        QVERIFY(controller->SetActiveFactoryCalibration(preset, 0, true));
        // The document may take up the change only after the call has returned, so the unit is
        // polled while events are processed.
        QTRY_VERIFY_WITH_TIMEOUT(document->hasUnit(DocumentModel::TEMPERATURE_FACTORY), 10000);

        // No calibration (the index past the list): counts alone again.
        QVERIFY(controller->SetActiveFactoryCalibration(preset, int(calibrations.size()), true));
        // The index passed above equals the list's size: with one calibration, 0 selects it and 1
        // selects none.
        QTRY_VERIFY_WITH_TIMEOUT(!document->hasUnit(DocumentModel::TEMPERATURE_FACTORY), 10000);
        QVERIFY(document->hasUnit(DocumentModel::COUNTS));
        QMetaObject::invokeMethod(m_window, "doDisconnect");
    }
};

int main(int argc, char** argv) {
    if (!Home().isValid())
        return 1;
    // The environment is set before QApplication and any plug-in loading, so whatever reads it
    // later sees these values. On Linux, Qt takes its data and config locations from the two XDG
    // variables, which keeps the user's own files out of the test.
    qputenv("XDG_DATA_HOME", (Home().path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (Home().path() + "/config").toUtf8());
    qputenv("TYXIR_ENABLE_EMULATORS", "1");
    // The UI plug-ins of the build stay out: the test's creator is the only one.
    qputenv("TYXCAMUI_WHITELIST", "none");
    QCoreApplication::setOrganizationName(QStringLiteral("VURK Systems"));
    QCoreApplication::setApplicationName(QStringLiteral("Ir Live Viewer"));
    QApplication app(argc, argv);
    TestLiveViewerKdw test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_live_viewer_kdw.moc"

// The state store and the About box over the plug-in's emulated camera: the Kdw camera plug-in
// loaded by the camera loader, a "KDWEmu" device opened and its controller connected; a state file
// is uploaded into the camera's store, listed and downloaded byte for byte; renames, deletes,
// saves and loads end as failures (the emulated tree has no power-up state folder and no store or
// load command); and the About box lists the camera's identity.
#include "AboutItemModel.h"
#include "CameraStateEntry.h"
#include "KdwCameraModel.h"
#include "KdwUiEmulated.h"
#include "KdwUiSandbox.h"

#include "tyx/cam/Factories.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/test/TempDir.h"

#include <QFile>
#include <QTest>
#include <QThreadPool>
#include <QUrl>

namespace {

constexpr int kWait = 20000;

QStringList Names(CameraStateModel& states) {
    QStringList names;
    for (const CameraStateEntry* entry : states.entries()->toList<CameraStateEntry>())
        names << entry->name();
    return names;
}

bool Listed(CameraStateModel& states) {
    states.refresh();
    return QTest::qWaitFor([&] { return !states.refreshing(); }, kWait);
}

bool JobEnds(CameraStateModel& states) {
    return QTest::qWaitFor([&] { return !states.saving() && !states.loading(); }, kWait);
}

} // namespace

class TestKdwDialogsEmulated : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_sandbox.valid());
        QVERIFY(m_cameraPlugins.valid());
        QVERIFY(tyx::cam::test::LoadKdwPluginFrom(m_cameraPlugins));
        tyx::cam::interfaces();
        QVERIFY(tyx::cam::controllerFactory()->IsRegistered("KDW"));
    }

    void aStateFileGoesUpIsListedAndComesBack() {
        const tyx::TSharedPtr<tyx::cam::IKDWController> controller =
            tyx::cam::test::ConnectEmulatedKdwController();
        QVERIFY(controller);
        const std::string local = m_files.file("smoke state.rsc");
        {
            QFile file(QString::fromStdString(local));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("emulated state file\n");
        }
        {
            KdwCameraModel camera(controller, nullptr);
            CameraStateModel& states = *camera.cameraState();
            QVERIFY(Listed(states));
            QVERIFY(states.hasRefreshed());
            const QStringList before = Names(states);
            QVERIFY(!states.stateExists("smoke state"));

            states.uploadState(QUrl::fromLocalFile(QString::fromStdString(local)).toString());
            QVERIFY(QTest::qWaitFor([&] { return !states.transferring(); }, kWait));
            QVERIFY(states.transferOk());
            // The upload's end listed the store again.
            QVERIFY(QTest::qWaitFor([&] { return !states.refreshing(); }, kWait));
            QVERIFY(Names(states).contains("smoke state"));
            QVERIFY(states.stateExists("smoke state"));

            const std::string copy = m_files.file("copy.rsc");
            states.downloadState("smoke state", QUrl::fromLocalFile(QString::fromStdString(copy)).toString());
            QVERIFY(QTest::qWaitFor([&] { return !states.transferring(); }, kWait));
            QVERIFY(states.transferOk());
            QFile copied(QString::fromStdString(copy));
            QVERIFY(copied.open(QIODevice::ReadOnly));
            QCOMPARE(copied.readAll(), QByteArray("emulated state file\n"));

            // The emulated camera's tree names no power-up state folder and has no store or load
            // command: renames, deletes, saves and loads fail there, and the model shows each as
            // a failure, without a message and with the list as it was.
            const QStringList listed = Names(states);
            states.renameState("smoke state", "smoke renamed");
            states.deleteState("smoke state");
            QCOMPARE(Names(states), listed);
            states.saveStateAs("smoke saved");
            QVERIFY(JobEnds(states));
            QVERIFY(!states.canSaveState());
            states.loadState("smoke state");
            QVERIFY(JobEnds(states));
            QVERIFY(!states.canSaveState());
            QVERIFY(!before.contains("smoke state"));
        }
        QThreadPool::globalInstance()->waitForDone(kWait);
        controller->Disconnect();
    }

    void theAboutBoxListsTheCamerasIdentity() {
        const tyx::TSharedPtr<tyx::cam::IKDWController> controller =
            tyx::cam::test::ConnectEmulatedKdwController();
        QVERIFY(controller);
        {
            KdwCameraModel camera(controller, nullptr);
            AboutModel& about = *camera.aboutModel();
            about.refresh();
            QVERIFY(QTest::qWaitFor([&] { return about.hasRefreshed(); }, kWait));
            const QList<AboutItemModel*> rows = about.nameValueListModel()->toList<AboutItemModel>();
            QVERIFY(rows.size() >= 2);
            QCOMPARE(rows[0]->name(), QStringLiteral("Camera Model"));
            QCOMPARE(rows[0]->value(), camera.model());
            QVERIFY(!rows[0]->value().isEmpty());
            QCOMPARE(rows[1]->name(), QStringLiteral("Camera Serial"));
            QCOMPARE(rows[1]->value(), camera.serial());
            // Its type names and its own component list follow.
            QCOMPARE(rows[2]->name(), QStringLiteral("Camera Type"));
            QCOMPARE(rows[2]->value(), camera.cameraTypeName());
            QVERIFY(rows.size() > 6);
        }
        QThreadPool::globalInstance()->waitForDone(kWait);
        controller->Disconnect();
    }

private:
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-dialogs-emulated"};
    tyx::test::CTempDir m_cameraPlugins{"camuikdw-dialogs-plugins"};
    tyx::test::CTempDir m_files{"camuikdw-dialogs-files"};
};

QTEST_GUILESS_MAIN(TestKdwDialogsEmulated)
#include "test_camuikdw_dialogs_emulated.moc"

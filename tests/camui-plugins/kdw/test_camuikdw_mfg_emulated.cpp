// The manufacturing tab over the plug-in's emulated camera: the identity refresh gives what the
// SDK reads from the camera directly, and a factory list placed on the camera (at the name its
// board type gives it) comes back through the export as the same file, with its listing.
#include "KdwCameraModel.h"
#include "KdwUiEmulated.h"
#include "KdwUiSandbox.h"

#include "kdw/kdwSDK.h"
#include "kdw/kdwSDK.hpp"
#include "tyx/cam/Factories.h"
#include "tyx/cam/kdw/BadPixelList.h"
#include "tyx/test/TempDir.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QThreadPool>
#include <QUrl>

#include <string>

namespace {

// Compares the models with direct SDK calls on one connected emulated camera, which the tests
// share through m_controller. initTestCase() loads the plug-in before it asks the factory for
// "KDW" and connects; cleanupTestCase() disconnects last. Each test makes its own KdwCameraModel
// on that controller and waits for the thread pool before the model goes out of scope. Waits are
// in milliseconds.
constexpr int kWait = 20000;

// A file that cannot be opened reads as empty, the same as a file without content.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestKdwMfgEmulated : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_sandbox.valid());
        QVERIFY(m_cameraPlugins.valid());
        QVERIFY(tyx::cam::test::LoadKdwPluginFrom(m_cameraPlugins));
        tyx::cam::interfaces();
        QVERIFY(tyx::cam::controllerFactory()->IsRegistered("KDW"));
        m_controller = tyx::cam::test::ConnectEmulatedKdwController();
        QVERIFY(m_controller);
    }
    void cleanupTestCase() {
        // Background reads use the controller, so they have to end before it is disconnected.
        QThreadPool::globalInstance()->waitForDone(kWait);
        // Still null when initTestCase() stopped before the connection was made.
        if (m_controller)
            m_controller->Disconnect();
    }

    void identityRefreshReadsTheCamera() {
        void* handle = m_controller->sdk();
        unsigned char board = 0, type = 0, subtype = 0, detector = 0, readout = 0;
        QCOMPARE(kdwGetBoardType(handle, &board), 0u);
        QCOMPARE(kdwGetCameraType(handle, &type), 0u);
        QCOMPARE(kdwGetCameraSubtype(handle, &subtype), 0u);
        QCOMPARE(kdwGetDetectorType(handle, &detector), 0u);
        QCOMPARE(kdwGetReadout(handle, &readout), 0u);
        char serial[255] = {};
        QCOMPARE(kdwGetCameraSN(handle, serial, sizeof serial), 0u);

        KdwCameraModel camera(m_controller, nullptr);
        MfgTabModel* mfg = camera.mfgTabModel();
        // Lets a read that is already running end first, so that the refresh below is one of its
        // own.
        QVERIFY(QTest::qWaitFor([mfg] { return !mfg->refreshing(); }, kWait));
        mfg->refresh();
        QVERIFY(QTest::qWaitFor([mfg] { return mfg->hasRefreshed() && !mfg->refreshing(); }, kWait));
        QCOMPARE(mfg->boardType(), int(board));
        QCOMPARE(mfg->cameraType(), int(type));
        QCOMPARE(mfg->cameraSubType(), int(subtype));
        QCOMPARE(mfg->detector(), int(detector));
        QCOMPARE(mfg->readout(), int(readout));
        QCOMPARE(mfg->serial(), QString::fromUtf8(serial));
        QVERIFY(!mfg->model().isEmpty());
        // The model is a local object; tasks still in the pool must be done before it is
        // destroyed.
        QThreadPool::globalInstance()->waitForDone(kWait);
    }

    void factoryListComesBackThroughTheExport() {
        void* handle = m_controller->sdk();
        unsigned char board = 0;
        QCOMPARE(kdwGetBoardType(handle, &board), 0u);
        // The path depends on the board type, so it is built from the type just read from this
        // camera.
        const tyx::CString cameraPath =
            tyx::cam::kdw::BadPixelListCameraPath(board, tyx::cam::kdw::kFactoryBadPixelListPreset);
        tyx::cam::kdw::CBadPixelList list;
        list.Create(32, 16);
        // The last pixel of a 32 by 16 image, since coordinates count from 0. It is added before
        // (4, 2) on purpose for the listing, which keeps the order of the list and does not sort.
        list.Append(31, 15);
        list.Append(4, 2);
        const std::string placed = m_files.file("placed.bpl");
        QVERIFY(list.Save(tyx::CString(placed.c_str())));
        // The emulated camera's file system starts without the factory list's folder.
        const std::string cameraFolder(cameraPath.c_str(), std::string(cameraPath.c_str()).rfind('/'));
        kdwCreateDir(handle, cameraFolder.c_str());
        QCOMPARE(kdwUploadFileStd(handle, cameraPath.c_str(), placed.c_str(), {}), 0u);

        KdwCameraModel camera(m_controller, nullptr);
        OrnavoModel* tools = camera.ornavoModel();
        // The entry for the factory list, as the exported name factory.bpl shows.
        tools->setSelectedSaveBplIndex(5);
        const QString folder = QString::fromStdString(m_files.file("export"));
        QVERIFY(QDir().mkpath(folder));
        // The files are compared right after the call, so the export has to be complete when it
        // returns.
        QVERIFY(tools->saveBplForSelectedIndexAction(QUrl::fromLocalFile(folder)));
        QCOMPARE(ReadFile(folder + QStringLiteral("/factory.bpl")), ReadFile(QString::fromStdString(placed)));
        // The listing ends its lines with CR LF and pads each coordinate to four characters.
        QCOMPARE(
            ReadFile(folder + QStringLiteral("/factory.bpl.txt")),
            QByteArray("Width:  32\r\nHeight: 16\r\nCount:  2\r\n   X,   Y\r\n  31,  15\r\n   4,   2\r\n"));
        QVERIFY(QFile::exists(folder + QStringLiteral("/factory.bpl.png")));
        QThreadPool::globalInstance()->waitForDone(kWait);
    }

private:
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-mfg-emulated"};
    tyx::test::CTempDir m_cameraPlugins{"camuikdw-mfg-plugins"};
    tyx::test::CTempDir m_files{"camuikdw-mfg-files"};
    // Declared last and so destroyed first, before the temporary folders go.
    tyx::TSharedPtr<tyx::cam::IKDWController> m_controller;
};

QTEST_MAIN(TestKdwMfgEmulated)
#include "test_camuikdw_mfg_emulated.moc"

// The NUC store, the correction tab and the NUC procedure over the plug-in's emulated camera: the
// Kdw camera plug-in loaded by the camera loader, a "KDWEmu" device opened and its controller
// connected. A NUC file made with kdwSaveNUCFile is uploaded into the camera's store, listed with
// its window, downloaded again byte for byte, and deleted; a preset's NUC is saved under a new
// name, unloaded and loaded back; and a one-point NUC runs to ready, the user's go-ahead passed on
// while the camera waits for the blackbody.
#include "CorrectionTabModel.h"
#include "KdwCameraModel.h"
#include "KdwUiEmulated.h"
#include "KdwUiSandbox.h"
#include "NucProcessModel.h"

#include "kdw/kdwSDK.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/test/TempDir.h"

#include <QFile>
#include <QTest>
#include <QThreadPool>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int kWait = 20000;

QByteArray ReadFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString UrlOf(const std::string& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path)).toString();
}

} // namespace

class TestKdwNucEmulated : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_sandbox.valid());
        QVERIFY(m_cameraPlugins.valid());
        QVERIFY(tyx::cam::test::LoadKdwPluginFrom(m_cameraPlugins));
        tyx::cam::interfaces();
        QVERIFY(tyx::cam::controllerFactory()->IsRegistered("KDW"));
    }

    void aNucGoesUpComesBackAndGoes() {
        const tyx::TSharedPtr<tyx::cam::IKDWController> controller =
            tyx::cam::test::ConnectEmulatedKdwController();
        QVERIFY(controller);

        // A small NUC of our own: a 16 x 8 window of distinct words.
        kdwSNUCInfo header{};
        QCOMPARE(kdwDefaultNUCInfo(&header), 0u);
        header.windowWidth = 16;
        header.windowHeight = 8;
        std::vector<std::uint32_t> table(16 * 8);
        for (std::size_t i = 0; i < table.size(); ++i)
            table[i] = std::uint32_t(0x40000000u + i * 4u);
        const std::string local = m_files.file("smoke nuc.nuc");
        QCOMPARE(kdwSaveNUCFile(local.c_str(), &header, table.data()), 0u);
        const QByteArray original = ReadFile(local);
        QVERIFY(!original.isEmpty());

        {
            KdwCameraModel camera(controller, nullptr);
            NucListModel* list = camera.nucList();
            list->refresh();
            QVERIFY(QTest::qWaitFor([list] { return !list->refreshing(); }, kWait));
            const int before = list->rowCount();
            QVERIFY(!list->nucExists("smoke nuc"));

            list->uploadNuc(UrlOf(local));
            QVERIFY(QTest::qWaitFor([list] { return !list->transferring(); }, kWait));
            QVERIFY(list->transferOk());
            // The upload refreshed the list.
            QVERIFY(QTest::qWaitFor([list] { return !list->refreshing(); }, kWait));
            QCOMPARE(list->rowCount(), before + 1);
            int row = -1;
            for (int i = 0; i < list->rowCount(); ++i)
                row = list->nameAt(i) == QStringLiteral("smoke nuc") ? i : row;
            QVERIFY(row >= 0);
            QVERIFY(list->nucExists("smoke nuc"));
            QCOMPARE(list->data(list->index(row), NucListModel::SizeRole).toUInt(), uint(original.size()));
            // The emulated camera answers no description query of a stored NUC, so the row comes
            // without its window and integration time (infoOk false); the size is the file's.
            const std::string copy = m_files.file("copy.nuc");
            list->downloadNuc("smoke nuc", UrlOf(copy));
            QVERIFY(QTest::qWaitFor([list] { return !list->transferring(); }, kWait));
            QVERIFY(list->transferOk());
            QCOMPARE(ReadFile(copy), original);

            list->deleteNuc("smoke nuc");
            QCOMPARE(list->rowCount(), before);
            QVERIFY(!list->nucExists("smoke nuc"));
        }
        QThreadPool::globalInstance()->waitForDone(kWait);
        controller->Disconnect();
    }

    void aPresetNucIsSavedUnloadedAndLoadedBack() {
        const tyx::TSharedPtr<tyx::cam::IKDWController> controller =
            tyx::cam::test::ConnectEmulatedKdwController();
        QVERIFY(controller);
        {
            KdwCameraModel camera(controller, nullptr);
            CorrectionTabModel* tab = camera.correctionTabModel();
            const auto done = [tab] { return QTest::qWaitFor([tab] { return !tab->refreshing(); }, kWait); };
            tab->refresh();
            QVERIFY(done());
            QVERIFY(tab->hasRefreshed());

            tab->saveNuc(0, QStringLiteral("smoke copy"));
            QVERIFY(done());
            NucListModel* list = camera.nucList();
            list->refresh();
            QVERIFY(QTest::qWaitFor([list] { return !list->refreshing(); }, kWait));
            QVERIFY(list->nucExists("smoke copy"));

            tab->unloadNuc(0);
            QVERIFY(done());
            QCOMPARE(tab->nucNamePS0(), QString());
            QCOMPARE(int(camera.hasNucMask()) & 1, 0);

            // The table alone, then the table with the settings recorded in it.
            for (const bool settings : {false, true}) {
                camera.loadNucOptions()->setLoadSettings(settings);
                tab->loadNuc(0, QStringLiteral("smoke copy"));
                QVERIFY(done());
                QCOMPARE(tab->nucNamePS0(), QStringLiteral("smoke copy"));
                QCOMPARE(int(camera.hasNucMask()) & 1, 1);
            }
            tab->refresh();
            QVERIFY(done());
            QCOMPARE(tab->nucNamePS0(), QStringLiteral("smoke copy"));
        }
        QThreadPool::globalInstance()->waitForDone(kWait);
        controller->Disconnect();
    }

    void aOnePointNucRunsToReady() {
        const tyx::TSharedPtr<tyx::cam::IKDWController> controller =
            tyx::cam::test::ConnectEmulatedKdwController();
        QVERIFY(controller);
        {
            KdwCameraModel camera(controller, nullptr);
            NucProcessModel* process = camera.nucProcess();
            process->refresh();
            QVERIFY(QTest::qWaitFor([process] { return !process->refreshing(); }, kWait));
            process->setPreset(0);
            process->setNucType(NucProcessModel::TYPE_ONE_POINT);
            process->setNucSource(NucProcessModel::SOURCE_EXTERNAL);
            process->start();
            QVERIFY(process->inProgress());
            // The camera waits for the blackbody until the user goes on.
            QVERIFY(QTest::qWaitFor([process] { return process->canNext(); }, kWait));
            QCOMPARE(process->status(), NucProcessModel::STATUS_WAITING_FOR_FIRST_SOURCE_EXTERNAL);
            process->next();
            QVERIFY(!process->canNext());
            QVERIFY(QTest::qWaitFor([process] { return !process->inProgress(); }, kWait));
            QCOMPARE(process->status(), NucProcessModel::STATUS_READY);
            QCOMPARE(process->result(), NucProcessModel::RESULT_OKAY);
            QVERIFY(!process->statusTimer().isActive());
            process->accept();
        }
        QThreadPool::globalInstance()->waitForDone(kWait);
        controller->Disconnect();
    }

private:
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-nuc-emulated"};
    tyx::test::CTempDir m_cameraPlugins{"camuikdw-nuc-plugins"};
    tyx::test::CTempDir m_files{"camuikdw-nuc-files"};
};

QTEST_GUILESS_MAIN(TestKdwNucEmulated)
#include "test_camuikdw_nuc_emulated.moc"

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
#include "NucInfoModel.h"
#include "NucProcessModel.h"

#include "kdw/kdwSDK.h"
#include "restree/ResTree.h"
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

int AppendChunk(std::uint32_t offset, void* data, std::uint32_t count, void* context) {
    QByteArray& bytes = *static_cast<QByteArray*>(context);
    if (offset != std::uint32_t(bytes.size()))
        return 1;
    bytes.append(static_cast<const char*>(data), qsizetype(count));
    return 0;
}

// A file of the camera's own file system, read from its tree; empty when it cannot be read.
QByteArray StoredFile(const tyx::TSharedPtr<tyx::cam::IDevice>& device, const std::string& path) {
    QByteArray bytes;
    if (resRecvFile(device->GetResTree(), path.c_str(), AppendChunk, &bytes, nullptr, nullptr) != reserrOk)
        return {};
    return bytes;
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
            // The camera reads the stored NUC's header: the row has its window and integration time.
            QVERIFY(list->data(list->index(row), NucListModel::InfoOkRole).toBool());
            QCOMPARE(list->data(list->index(row), NucListModel::WidthRole).toUInt(), 16u);
            QCOMPARE(list->data(list->index(row), NucListModel::HeightRole).toUInt(), 8u);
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

    // A NUC the camera makes and the user accepts is saved under its name into the preset, as the
    // correction tab does on acceptance: the preset shows it loaded, also after a refresh; the list
    // shows its window and integration time; and a download of it, by its listed name and by that
    // name with the ".nuc" ending, is the camera's stored file byte for byte. A NUC the camera
    // does not have fails to download and leaves no file.
    void aNucMadeOnTheCameraIsLoadedAndComesBackWhole() {
        tyx::TSharedPtr<tyx::cam::IDevice> device;
        const tyx::TSharedPtr<tyx::cam::IKDWController> controller =
            tyx::cam::test::ConnectEmulatedKdwController(&device);
        QVERIFY(controller);
        void* sdk = controller->sdk();
        std::uint16_t x = 0, y = 0, width = 0, height = 0;
        QCOMPARE(kdwGetWindow(sdk, 0, &x, &y, &width, &height), 0u);
        {
            KdwCameraModel camera(controller, nullptr);
            NucProcessModel* process = camera.nucProcess();
            process->refresh();
            QVERIFY(QTest::qWaitFor([process] { return !process->refreshing(); }, kWait));
            // A new NUC averages the frames the camera proposes.
            QCOMPARE(process->numFrames(), 16);
            process->setPreset(0);
            process->setNucType(NucProcessModel::TYPE_TWO_POINT);
            process->setNucSource(NucProcessModel::SOURCE_EXTERNAL);
            process->start();
            for (int source = 0; source < 2; ++source) {
                QVERIFY(QTest::qWaitFor([process] { return process->canNext(); }, kWait));
                process->next();
            }
            QVERIFY(QTest::qWaitFor([process] { return !process->inProgress(); }, kWait));
            QCOMPARE(process->result(), NucProcessModel::RESULT_OKAY);
            process->accept();

            CorrectionTabModel* tab = camera.correctionTabModel();
            const auto done = [tab] { return QTest::qWaitFor([tab] { return !tab->refreshing(); }, kWait); };
            tab->refresh();
            QVERIFY(done());
            tab->saveNuc(0, QStringLiteral("made here"));
            QVERIFY(done());
            QCOMPARE(tab->nucNamePS0(), QStringLiteral("made here"));
            tab->refresh();
            QVERIFY(done());
            QCOMPARE(tab->nucNamePS0(), QStringLiteral("made here"));
            QCOMPARE(int(camera.hasNucMask()) & 1, 1);

            NucListModel* list = camera.nucList();
            list->refresh();
            QVERIFY(QTest::qWaitFor([list] { return !list->refreshing(); }, kWait));
            int row = -1;
            for (int i = 0; i < list->rowCount(); ++i)
                row = list->nameAt(i) == QStringLiteral("made here") ? i : row;
            QVERIFY(row >= 0);
            const QModelIndex at = list->index(row);
            QVERIFY(at.data(NucListModel::InfoOkRole).toBool());
            QCOMPARE(at.data(NucListModel::WidthRole).toUInt(), uint(width));
            QCOMPARE(at.data(NucListModel::HeightRole).toUInt(), uint(height));
            double ms = 0.0;
            QVERIFY(controller->GetIntegrationTime(0, ms));
            QCOMPARE(at.data(NucListModel::IntTimeRole).toDouble(), ms);
            // Its description reads whole: every row of the header.
            std::unique_ptr<NucInfoModel> info(list->infoAt(row));
            QVERIFY(info);
            QVERIFY(QTest::qWaitFor([&info] { return !info->refreshing(); }, kWait));
            QVERIFY(info->status());
            QVERIFY(info->rowCount() >= 41);

            // The store keeps it as a ".nuc" file; the list names it without the ending.
            QCOMPARE(list->nameAt(row), QStringLiteral("made here"));
            const QByteArray stored = StoredFile(device, "/flashfs/system/nucs/made here.nuc");
            QVERIFY(stored.size() > std::int64_t{width} * height * 4);
            for (const QString& name : {QStringLiteral("made here"), QStringLiteral("made here.nuc")}) {
                const std::string local = m_files.file("downloaded " + name.toStdString());
                list->downloadNuc(name, UrlOf(local));
                QVERIFY(QTest::qWaitFor([list] { return !list->transferring(); }, kWait));
                QVERIFY(list->transferOk());
                QCOMPARE(ReadFile(local), stored);
            }
            const std::string missing = m_files.file("missing.nuc");
            list->downloadNuc(QStringLiteral("not on the camera"), UrlOf(missing));
            QVERIFY(QTest::qWaitFor([list] { return !list->transferring(); }, kWait));
            QVERIFY(!list->transferOk());
            QVERIFY(!std::filesystem::exists(missing));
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

// The SSD tab over the plug-in's emulated camera: the Kdw camera plug-in loaded by the camera
// loader, a device of its "KDWEmu" interface opened on the first emulated model with its live
// stream running, a few frames recorded with the tab's own controls, and the whole movie
// downloaded by the tab through the real controller, SDK and resource-tree back-end into a Zdq
// movie that the imager-file reader opens with every recorded frame; then, with the live stream
// stopped, a recording that the camera's own recorder clock completes; last, the camera going
// away in the middle of a recording while the tab refreshes.
#include "KdwUiEmulated.h"
#include "KdwUiSandbox.h"

#include "KdwCameraModel.h"
#include "SsdTabModel.h"
#include "kdw/kdwSDK.h"
#include "tyx/FileSystem.h"
#include "tyx/file/ImagerFile.h"
#include "tyx/test/TempDir.h"

#include <QTest>
#include <QThreadPool>
#include <QUrl>

#include <atomic>
#include <memory>

namespace {

constexpr int kWait = 20000;
constexpr unsigned char kTriggered = 2;
constexpr unsigned char kComplete = 3;

std::atomic<int> g_liveFrames{0};

void CountFrame(void*, void*, std::uint32_t) {
    ++g_liveFrames;
}

} // namespace

class TestKdwSsdEmulated : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_sandbox.valid());
        QVERIFY(m_plugins.valid());
        QVERIFY(m_movies.valid());
        QVERIFY(tyx::cam::test::LoadKdwPluginFrom(m_plugins));
        tyx::cam::interfaces();
        m_controller = tyx::cam::test::ConnectEmulatedKdwController(&m_device);
        QVERIFY(m_controller);
        QVERIFY(m_controller->SetupVideo(m_device));
        QVERIFY(m_device->StartContinuous(&CountFrame, nullptr));
        m_model = std::make_unique<KdwCameraModel>(m_controller, nullptr);
        QVERIFY(m_model->connected());
    }
    void cleanupTestCase() {
        m_model.reset();
        QThreadPool::globalInstance()->waitForDone(kWait);
        if (m_device)
            m_device->StopContinuous();
        if (m_controller)
            m_controller->Disconnect();
        m_controller = {};
        m_device = {};
    }

private:
    // Records frames with the tab's controls; true once the camera's recorder holds them.
    bool Record(SsdTabModel* tab, unsigned int frames) {
        tab->setFramesToRecord(frames);
        tab->arm();
        tab->triggerRecording();
        void* sdk = m_controller->sdk();
        unsigned int acquired = 0;
        const bool complete = QTest::qWaitFor(
            [&] {
                unsigned char state = 0;
                return kdwGetSsdState(sdk, &state) == 0 && state == kComplete &&
                       kdwGetSsdNumFramesAcquired(sdk, &acquired) == 0;
            },
            kWait);
        if (!complete || acquired != frames)
            qWarning("recorded %u frames of %u", acquired, frames);
        return complete && acquired == frames;
    }

private slots:
    void aRecordedMovieDownloads() {
        SsdTabModel* tab = m_model->ssdTabModel();
        QVERIFY(tab);
        tab->refresh();
        QVERIFY(QTest::qWaitFor([tab] { return tab->hasRefreshed() && !tab->refreshing(); }, kWait));

        constexpr unsigned int kFrames = 5;
        QVERIFY(Record(tab, kFrames));

        const std::string path = m_movies.file("recorded.zdq");
        tab->downloadEntireMovie(QUrl::fromLocalFile(QString::fromStdString(path)).toString());
        QVERIFY(QTest::qWaitFor([tab] { return !tab->downloading() && !tab->downloadWorker(); }, kWait));
        QVERIFY(tab->downloadOk());

        auto movie = tyx::file::imagerFileFactory().Open(tyx::fileSystem(), path.c_str(), 0);
        QVERIFY2(movie, tyx::file::imagerFileFactory().lastError().c_str());
        QCOMPARE(static_cast<unsigned int>(movie->nFrames()), kFrames);
        movie = {};

        // The live stream goes on after the download.
        const int seen = g_liveFrames.load();
        QVERIFY(QTest::qWaitFor([seen] { return g_liveFrames.load() > seen + 1; }, kWait));
    }

    // The panel runs no live stream of its own: the camera's recorder records what its sensor
    // sees regardless, and the tab sees the recording complete.
    void aRecordingCompletesWithoutALiveStream() {
        QVERIFY(m_device->StopContinuous());
        SsdTabModel* tab = m_model->ssdTabModel();
        QVERIFY(tab);
        constexpr unsigned int kFrames = 4;
        QVERIFY(Record(tab, kFrames));
        // The tab sees it too, with the whole recording as its range.
        QVERIFY(QTest::qWaitFor(
            [tab] { return tab->state() == SsdTabModel::COMPLETE && tab->endFrame() == kFrames - 1; },
            kWait));
    }

    // The camera goes away while its recorder's clock records and the tab reads its settings: the
    // controller disconnects and the device closes, as the panel's disconnect does; the refresh
    // ends and the model reports the camera gone, nothing crashes.
    void aCameraGoingAwayMidRecordingEndsCleanly() {
        SsdTabModel* tab = m_model->ssdTabModel();
        QVERIFY(tab);
        QVERIFY(!m_device->continuousRunning());
        tab->setFramesToRecord(100);
        tab->arm();
        tab->triggerRecording();
        void* sdk = m_controller->sdk();
        QVERIFY(QTest::qWaitFor(
            [sdk] {
                unsigned char state = 0;
                return kdwGetSsdState(sdk, &state) == 0 && state == kTriggered;
            },
            kWait));
        tab->refresh();
        m_controller->Disconnect();
        m_device->Close();
        QVERIFY(!m_device->commOpen());
        QVERIFY(QTest::qWaitFor([tab] { return !tab->refreshing(); }, kWait));
        QVERIFY(QTest::qWaitFor([this] { return !m_model->connected(); }, kWait));
    }

private:
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-ssd-emulated"};
    tyx::test::CTempDir m_plugins{"camuikdw-ssd-emulated-plugins"};
    tyx::test::CTempDir m_movies{"camuikdw-ssd-emulated-movies"};
    tyx::TSharedPtr<tyx::cam::IDevice> m_device;
    tyx::TSharedPtr<tyx::cam::IKDWController> m_controller;
    std::unique_ptr<KdwCameraModel> m_model;
};

QTEST_GUILESS_MAIN(TestKdwSsdEmulated)
#include "test_camuikdw_ssd_emulated.moc"

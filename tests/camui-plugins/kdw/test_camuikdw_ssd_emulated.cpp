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
#include "tyx/reduce/Filter.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"
#include "tyx/test/TempDir.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QUrl>

#include <atomic>
#include <memory>
#include <vector>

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

    // The downloaded movie describes the camera as the suite's own recordings do: its model and
    // serial, the window's size, the camera's pixel type with the header line above the image, and
    // the integration time and frame rate of the preset it recorded; its frames open through the
    // family's filter as the image alone, the header line left out.
    void CheckDescribedAsRecorded(tyx::file::IImagerFile& movie) {
        void* sdk = m_controller->sdk();
        std::uint16_t x = 0, y = 0, width = 0, height = 0;
        QCOMPARE(kdwGetWindow(sdk, 0, &x, &y, &width, &height), 0u);
        tyx::reduce::CReduceObjectArray objects;
        QVERIFY(movie.GetReduceObjects(objects));
        const auto source = objects.GetSourceInfo(false);
        QVERIFY(source);
        QCOMPARE(QString::fromUtf8(source->cameraModel.c_str()), QStringLiteral("QS5410"));
        QCOMPARE(QString::fromUtf8(source->camera.c_str()), QStringLiteral("QS5410"));
        QVERIFY(!source->cameraSerial.empty());
        QCOMPARE(source->imageWidth, width);
        QCOMPARE(source->imageHeight, height);
        QCOMPARE(source->offsetTop, 1);
        QVERIFY(tyx::reduce::filterFactory().Create(source->pixelType));
        // The recorded preset's frame information names the values of the header line.
        const auto info = objects.GetFrameInfo(0, false);
        QVERIFY(info);
        QVERIFY(info->extra.find("IntegrationTime"));
        const auto& preset = source->presetInfo[0];
        QVERIFY(preset.available && preset.intTimeValid && preset.frameRateValid);
        double ms = 0.0, hertz = 0.0;
        QVERIFY(m_controller->GetIntegrationTime(0, ms));
        QCOMPARE(kdwGetFrameRate(sdk, 0, &hertz), 0u);
        QCOMPARE(preset.intTime, ms);
        QCOMPARE(qRound(preset.frameRate * 100), qRound(hertz * 100));

        QCOMPARE(movie.xPixels(), unsigned{width});
        QCOMPARE(movie.yPixels(), unsigned{height});
        std::vector<std::uint16_t> image(std::size_t{width} * height);
        std::vector<std::uint16_t> stored(movie.GetStoredFrameSize() / 2);
        unsigned char framePreset = 0xFF;
        tyx::reduce::CReduceObjectArray frameObjects;
        QVERIFY(movie.GetFrame(image.data(), 0, framePreset, frameObjects));
        QVERIFY(movie.GetFrame(stored.data(), 0));
        QCOMPARE(framePreset, static_cast<unsigned char>(0));
        // The image's first row is the stored frame's second line, in 14-bit counts.
        QVERIFY(stored.size() >= std::size_t{width} * (height + 1));
        for (std::uint16_t i = 0; i < width; ++i)
            QCOMPARE(image[i], static_cast<std::uint16_t>(stored[width + i] & 0x3FFF));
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
        CheckDescribedAsRecorded(*movie);
        movie = {};

        // The live stream goes on after the download.
        const int seen = g_liveFrames.load();
        QVERIFY(QTest::qWaitFor([seen] { return g_liveFrames.load() > seen + 1; }, kWait));
    }

    // "Download the recording": the camera asks for each finished recording, and the tab
    // downloads it into the chosen folder under the save name and the count, then tells the camera
    // it is done. The next recording takes the next count.
    void aFinishedRecordingDownloadsItself() {
        SsdTabModel* tab = m_model->ssdTabModel();
        QVERIFY(tab);
        tab->setAutoDownload(true);
        QVERIFY(QTest::qWaitFor([tab] { return tab->autoDownload(); }, kWait));
        tab->setAutoDownloadDirectory(QString::fromStdString(m_movies.path()));
        tab->setFilename(QStringLiteral("auto"));
        tab->setAutoDownloadCount(4);
        QSignalSpy finished(tab, &SsdTabModel::downloadingChanged);

        constexpr unsigned int kFrames = 3;
        QVERIFY(Record(tab, kFrames));
        const std::string path = m_movies.file("auto-4.zdq");
        QVERIFY(QTest::qWaitFor([&] { return !finished.isEmpty() && !tab->downloading(); }, kWait));
        QVERIFY(tab->downloadOk());
        QCOMPARE(tab->autoDownloadCount(), 5u);
        auto movie = tyx::file::imagerFileFactory().Open(tyx::fileSystem(), path.c_str(), 0);
        QVERIFY2(movie, tyx::file::imagerFileFactory().lastError().c_str());
        QCOMPARE(static_cast<unsigned int>(movie->nFrames()), kFrames);
        CheckDescribedAsRecorded(*movie);
        movie = {};
        // The camera's request has ended: the recording stays, and no second download follows.
        unsigned char state = 0;
        QCOMPARE(kdwGetSsdState(m_controller->sdk(), &state), 0u);
        QCOMPARE(state, kComplete);
        QTest::qWait(1500);
        QVERIFY(!tab->downloading());
        QCOMPARE(tab->autoDownloadCount(), 5u);

        tab->setAutoDownload(false);
        QVERIFY(QTest::qWaitFor([tab] { return !tab->autoDownload(); }, kWait));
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

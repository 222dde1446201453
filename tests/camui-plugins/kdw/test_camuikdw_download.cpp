// The SSD tab's downloads over the scripted recorder download of KdwUiDownloadDoubles.h: the
// worker's progress arithmetic and abort, its steps for a frame range, a time range and a movie
// of the drive, a second request dropped, and the automatic download's table: what it downloads,
// the file names it chooses and that they stay in the chosen folder.
#include "KdwUiDownloadDoubles.h"
#include "KdwUiFixture.h"

#include "DownloadWorker.h"
#include "SsdTabModel.h"

#include "tyx/test/Environment.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cstring>
#include <string>
#include <vector>

using tyx::cam::test::CKdwUiDownloadCamera;
using tyx::cam::test::CKdwUiDownloadController;
using Fixture = tyx::cam::test::TUiFixture<CKdwUiDownloadCamera, CKdwUiDownloadController>;

namespace {

constexpr int kWait = 10000;

// Stops the poll timer before draining the thread pool, so that no timed poll starts new work
// after the wait, and clears the camera's log last, so that a test counts just the calls it causes
// itself. The timer is looked up by its object name; if that name changed, findChild would give
// null here.
SsdTabModel& Tab(Fixture& f) {
    SsdTabModel& tab = *f.Make().ssdTabModel();
    tab.findChild<QTimer*>(QStringLiteral("pollTimer"))->stop();
    QThreadPool::globalInstance()->waitForDone(kWait);
    f.camera->Clear();
    return tab;
}

// The tab takes its targets as URL text while the controller double records plain paths, so tests
// pass Url(path) in and compare the recorded path with path itself.
QString Url(const std::string& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path)).toString();
}

// Waits for both the flag and the worker pointer, with the event loop running meanwhile. The
// condition is tested first, so a request that had not yet raised downloading or set its worker on
// return would look finished at once. False means that 10 seconds went by.
bool Finished(SsdTabModel& tab) {
    return QTest::qWaitFor([&tab] { return !tab.downloading() && !tab.downloadWorker(); }, kWait);
}

// The frames of a finished Zdq movie as the independent reader counts them; -1 when it fails.
int ReaderFrames(const std::string& path) {
    // Starts as a failure, and the output is parsed just for exit status 0, so a reader that fails
    // gives -1, which matches no expected frame count.
    int status = -1;
    const std::string out = tyx::test::RunCommand(tyx::test::ShellQuote(tyx::test::Python()) + " " +
                                                      tyx::test::ShellQuote(ZDQ_READER) + " frames " +
                                                      tyx::test::ShellQuote(path),
                                                  &status);
    return status == 0 ? std::stoi(out) : -1;
}

// The recorder operations of a download (loads, stops, unloads and the automatic-download calls).
std::vector<std::string> RecorderCalls(const CKdwUiDownloadCamera& camera) {
    std::vector<std::string> found;
    // Reads such as GetSsdState are left out and the order is kept, so a test can compare the
    // whole sequence exactly. The rfind at position 0 is a prefix test that takes in both
    // SsdAutoDownloadStart and SsdAutoDownloadDone.
    for (const std::string& op : camera.Operations())
        if (op == "SsdLoadMovie" || op == "SsdStopBuffer" || op == "SsdUnload" ||
            op.rfind("SsdAutoDownload", 0) == 0)
            found.push_back(op);
    return found;
}

// The struct is zeroed first and at most size - 1 bytes of the name are copied, so the name stays
// terminated.
kdwSSsdMovieInfo Movie(unsigned number) {
    kdwSSsdMovieInfo info{};
    std::strncpy(info.name, "m", sizeof info.name - 1);
    info.number = number;
    info.width = 640;
    info.height = 513;
    info.numFrames = 6;
    return info;
}

} // namespace

// Each test that downloads declares its temporary folder before its fixture; locals are destroyed
// in reverse order, so the model and its worker are gone before the folder is.
class TestDownload : public QObject {
    Q_OBJECT

private slots:
    void progressReports() {
        // The worker has no controller and is not started: progress() is called directly on the
        // test's thread, so its signals are in the spies when the call returns.
        DownloadWorker worker(nullptr, {}, QString(), 0u, 0u);
        QSignalSpy percent(&worker, &DownloadWorker::progressChanged);
        QSignalSpy grabbing(&worker, &DownloadWorker::grabbingDroppedFramesChanged);
        // The percentage is current * 100 / total rounded down, so 1 of 3 gives 33 and 2 of 3
        // gives 66. A total of 0 gives 0, even with a current of 7, instead of a division by zero.
        const struct {
            int stage;
            unsigned current, total;
            int percent;
        } reports[] = {{0, 50, 200, 25}, {0, 1, 3, 33}, {0, 0, 0, 0},  {1, 2, 3, 66},
                       {1, 3, 3, 100},   {0, 7, 0, 0},  {0, 1, 1, 100}};
        for (const auto& r : reports) {
            // An answer of 0 lets the download go on. takeLast removes the signal it reads, so one
            // signal cannot serve two reports.
            QCOMPARE(worker.progress(r.stage, r.current, r.total), 0);
            QCOMPARE(percent.takeLast().at(0).toInt(), r.percent);
        }
        // Stage 1 after stage 0 is announced once, and so is the return to stage 0.
        QCOMPARE(grabbing.size(), 2);
        // The stages run 0, 0, 0, 1, 1, 0, 0: the true comes with the fourth report and the false
        // with the sixth.
        QCOMPARE(grabbing.at(0).at(0).toBool(), true);
        QCOMPARE(grabbing.at(1).at(0).toBool(), false);
        // Aborting takes effect through the answer to the next report, which turns to -1 although
        // 4 of 6 is an ordinary step.
        worker.abort();
        QCOMPARE(worker.progress(0, 4, 6), -1);
    }

    void frameRangeDownloadWritesTheMovie() {
        tyx::test::CTempDir dir("kdwdownload");
        Fixture f;
        SsdTabModel& tab = Tab(f);
        QSignalSpy downloading(&tab, &SsdTabModel::downloadingChanged);
        tab.downloadFrameRange(Url(dir.file("part.zdq")), 1, 3);
        // The flag has to be up when the request returns, since Finished would otherwise succeed
        // before the download began.
        QVERIFY(tab.downloading());
        QVERIFY(Finished(tab));
        QVERIFY(tab.downloadOk());
        QCOMPARE(tab.progress(), 100);
        // One change up and one down.
        QCOMPARE(downloading.size(), 2);
        const auto downloads = f.controller->downloads();
        QCOMPARE(downloads.size(), std::size_t(1));
        QCOMPARE(downloads[0].path, dir.file("part.zdq"));
        QCOMPARE(downloads[0].first, 1u);
        QCOMPARE(downloads[0].last, 3u);
        // Both ends of the range are included: frames 1, 2 and 3 make three.
        QCOMPARE(ReaderFrames(dir.file("part.zdq")), 3);
        // What the recorder holds is downloaded as it is: no movie is loaded or unloaded.
        QVERIFY(RecorderCalls(*f.camera).empty());

        tab.downloadEntireMovie(Url(dir.file("all.zdq")));
        QVERIFY(Finished(tab));
        // The entire movie is asked for with the largest 32-bit value as its last frame, not with
        // a frame count; the file still holds just the 6 frames there are.
        QCOMPARE(f.controller->downloads().back().last, 0xFFFFFFFFu);
        QCOMPARE(ReaderFrames(dir.file("all.zdq")), 6);
    }

    void droppedFramesAndFailures() {
        tyx::test::CTempDir dir("kdwdownload");
        Fixture f;
        f.controller->droppedFrames = 2;
        SsdTabModel& tab = Tab(f);
        QSignalSpy grabbing(&tab, &SsdTabModel::grabbingDroppedFramesChanged);
        tab.downloadEntireMovie(Url(dir.file("a.zdq")));
        QVERIFY(Finished(tab));
        // Fetching dropped frames again is not a failure, and the flag it raised is still up after
        // the end: the spy has seen the rise and no fall.
        QVERIFY(tab.downloadOk());
        QVERIFY(tab.grabbingDroppedFrames());
        QCOMPARE(grabbing.size(), 1);
        // The next download starts with the flag down again.
        f.controller->droppedFrames = 0;
        f.controller->downloadFails = true;
        tab.downloadEntireMovie(Url(dir.file("b.zdq")));
        // Checked before waiting, so the flag must come down within the request itself and not at
        // the worker's end.
        QVERIFY(!tab.grabbingDroppedFrames());
        QVERIFY(Finished(tab));
        QVERIFY(!tab.downloadOk());
    }

    void abortStopsTheDownload() {
        tyx::test::CTempDir dir("kdwdownload");
        Fixture f;
        SsdTabModel& tab = Tab(f);
        // Holds the download inside the controller, so that the second request, the polls and the
        // abort below all meet a worker that is still running.
        f.controller->hold();
        tab.downloadEntireMovie(Url(dir.file("a.zdq")));
        QVERIFY(QTest::qWaitFor([&f] { return f.controller->waiting(); }, kWait));
        // A second request meanwhile is dropped: its worker is deleted without running.
        tab.downloadFrameRange(Url(dir.file("b.zdq")), 0, 1);
        // The dropped worker may need some turns of the event loop to go, so the test waits until
        // one worker child is left.
        QVERIFY(QTest::qWaitFor([&tab] { return tab.findChildren<DownloadWorker*>().size() == 1; }, kWait));
        // While the worker runs, polls do not read the recorder.
        f.camera->Clear();
        tab.updateTimerHandler();
        tab.updateTimerHandlerDirect();
        QCOMPARE(f.camera->Count("GetSsdState"), 0);
        // The abort comes before the gate opens; the other way round the download could run to its
        // end first.
        tab.abortDownload();
        f.controller->open();
        QVERIFY(Finished(tab));
        QVERIFY(!tab.downloadOk());
        const auto answers = f.controller->progressAnswers();
        // The first report was answered before the abort and the last one after it. The single
        // download recorded shows that the second request did not reach the controller.
        QCOMPARE(answers.front(), 0);
        QCOMPARE(answers.back(), -1);
        QCOMPARE(f.controller->downloads().size(), std::size_t(1));
    }

    void timeRange() {
        tyx::test::CTempDir dir("kdwdownload");
        Fixture f;
        SsdTabModel& tab = Tab(f);
        // Times that name no frames: the search fails, nothing is downloaded and the search flag stays.
        tab.downloadTimeRange(Url(dir.file("a.zdq")), QStringLiteral("045:13:07:09.250000"),
                              QStringLiteral("045:13:07:10.000000"));
        QVERIFY(Finished(tab));
        QVERIFY(!tab.downloadOk());
        QVERIFY(tab.findingFrameLimits());
        QVERIFY(f.controller->downloads().empty());
        QCOMPARE(f.controller->searches().size(), std::size_t(1));
        // The text reads as day 45, 13:07:09, with the fraction .250000 split into 250
        // milliseconds and 0 microseconds.
        QCOMPARE(f.controller->searches()[0].first, tyx::CDateTime::NewYDHMS(45, 13, 7, 9, 250, 0));
        // A text that does not read is not searched for at all.
        tab.downloadTimeRange(Url(dir.file("b.zdq")), QStringLiteral("garbage"),
                              QStringLiteral("045:13:07:10.000000"));
        QVERIFY(Finished(tab));
        QVERIFY(!tab.downloadOk());
        QVERIFY(tab.findingFrameLimits());
        // The count is still 1 from the first request, so the unreadable start time was turned
        // down before the controller was asked.
        QCOMPARE(f.controller->searches().size(), std::size_t(1));
        // Found frames are downloaded, and the flag comes down.
        f.controller->framesForTime = std::make_pair(2u, 4u);
        tab.downloadTimeRange(Url(dir.file("c.zdq")), QStringLiteral("045:13:07:09.250000"),
                              QStringLiteral("045:13:07:10.000000"));
        QVERIFY(Finished(tab));
        QVERIFY(tab.downloadOk());
        QVERIFY(!tab.findingFrameLimits());
        // The pair found by the search, 2 and 4, goes unchanged into the download as its first and
        // last frame.
        QCOMPARE(f.controller->downloads().back().first, 2u);
        QCOMPARE(f.controller->downloads().back().last, 4u);
    }

    void automaticDownloadTable() {
        // Each row sets the record mode and the call that fails, and gives the exact recorder
        // calls expected and whether a file is downloaded. The failing rows end at different
        // points: a failed load still reaches SsdAutoDownloadDone, an unreadable count does not.
        const struct {
            const char* name;
            bool toDisk;
            bool countFails;
            bool loadFails;
            std::vector<std::string> calls; // recorder calls
            bool downloads;
        } cases[] = {
            {"to memory", false, false, false, {"SsdAutoDownloadStart", "SsdAutoDownloadDone"}, true},
            {"to disk",
             true,
             false,
             false,
             {"SsdAutoDownloadStart", "SsdLoadMovie", "SsdStopBuffer", "SsdUnload", "SsdAutoDownloadDone"},
             true},
            {"unreadable count", true, true, false, {"SsdAutoDownloadStart"}, false},
            {"failing load",
             true,
             false,
             true,
             {"SsdAutoDownloadStart", "SsdLoadMovie", "SsdAutoDownloadDone"},
             false},
        };
        for (const auto& c : cases) {
            tyx::test::CTempDir dir("kdwautodownload");
            Fixture f;
            f.camera->movies = {Movie(1), Movie(2), Movie(3)};
            f.camera->states = {12};
            if (c.countFails)
                f.camera->failures.insert("GetSsdMovieCount");
            if (c.loadFails)
                f.camera->failingLoads.insert(2);
            SsdTabModel& tab = Tab(f);
            if (c.toDisk)
                tab.setRecordMode(SsdTabModel::MODE_TO_DISK);
            tab.setAutoDownloadDirectory(QString::fromStdString(dir.path()));
            tab.setAutoDownloadCount(7);
            // Cleared again after the setters, so the log compared below starts with the poll.
            // That single direct poll is what starts the automatic download.
            f.camera->Clear();
            tab.updateTimerHandlerDirect();
            QVERIFY2(Finished(tab), c.name);
            QCOMPARE(RecorderCalls(*f.camera), c.calls);
            QCOMPARE(f.controller->downloads().size(), std::size_t(c.downloads ? 1 : 0));
            // The number moves from 7 to 8 after a download and also after a failed load, so a
            // failed load uses its number up. When the movie count cannot be read it stays at 7.
            if (c.loadFails || c.downloads)
                QCOMPARE(tab.autoDownloadCount(), 8u);
            else
                QCOMPARE(tab.autoDownloadCount(), 7u);
            if (c.downloads) {
                // The file carries the number from before the step: run-7.zdq, while the counter
                // already stands at 8.
                QCOMPARE(f.controller->downloads()[0].path, dir.file("run-7.zdq"));
                QVERIFY(tab.downloadOk());
                QCOMPARE(ReaderFrames(dir.file("run-7.zdq")), 6);
            }
            // The failing row depends on this argument too: failingLoads holds 2, so a load of any
            // other movie would not fail there.
            if (c.toDisk && !c.countFails)
                QCOMPARE(f.camera->Arguments("SsdLoadMovie"), std::vector<std::string>{"2"});
            // The name came from the camera's save name, without announcing it.
            if (!c.countFails)
                QCOMPARE(tab.filename(), QStringLiteral("run"));
        }
    }

    void automaticDownloadNames() {
        tyx::test::CTempDir dir("kdwautodownload");
        const QString folder = QString::fromStdString(dir.path());
        QCOMPARE(SsdTabModel::AutoDownloadPath(folder, QStringLiteral("run"), 7), folder + "/run-7.zdq");
        // Opening for writing creates an empty file, and the temporary closes it at once. Its
        // existence is enough to make the name taken.
        QFile(folder + "/run-7.zdq").open(QIODevice::WriteOnly);
        // A taken name is not overwritten: a counter in brackets is added, and it goes up until a
        // free name is found, here (1) and then (2).
        QCOMPARE(SsdTabModel::AutoDownloadPath(folder, QStringLiteral("run"), 7), folder + "/run-7 (1).zdq");
        QFile(folder + "/run-7 (1).zdq").open(QIODevice::WriteOnly);
        QCOMPARE(SsdTabModel::AutoDownloadPath(folder, QStringLiteral("run"), 7), folder + "/run-7 (2).zdq");
        // Save names that would leave the folder, or cut the name as URL text, stay one file of it.
        for (const char* name : {"../x", "a/b", "a#b?c", "..", "/etc/passwd"}) {
            const QString path = SsdTabModel::AutoDownloadPath(folder, QString::fromUtf8(name), 1);
            // The file's direct parent must be the folder itself, which rules out both climbing
            // out and making a subfolder, as a/b would.
            QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath());
            QVERIFY2(QFileInfo(path).fileName().endsWith(QStringLiteral("-1.zdq")), qPrintable(path));
        }
        // The question mark is replaced by an underscore while the # is kept, so the # must also
        // survive on the way to the file.
        QCOMPARE(QFileInfo(SsdTabModel::AutoDownloadPath(folder, QStringLiteral("a#b?c"), 1)).fileName(),
                 QStringLiteral("a#b_c-1.zdq"));

        // A camera whose save name climbs out of the folder gets its file inside it.
        Fixture f;
        f.camera->states = {12};
        f.camera->saveName = "../x";
        SsdTabModel& tab = Tab(f);
        // The folder is given with a trailing slash, which the tab keeps; the downloaded file's
        // parent must still come out as the plain folder.
        tab.setAutoDownloadDirectoryUrl(Url(dir.path() + "/"));
        QCOMPARE(tab.autoDownloadDirectory(), folder + "/");
        tab.updateTimerHandlerDirect();
        QVERIFY(Finished(tab));
        QCOMPARE(f.controller->downloads().size(), std::size_t(1));
        QCOMPARE(QFileInfo(QString::fromStdString(f.controller->downloads()[0].path)).absolutePath(), folder);
        QVERIFY(tab.downloadOk());
    }

    void destroyingTheTabStopsTheDownload() {
        tyx::test::CTempDir dir("kdwdownload");
        Fixture f;
        // With this set the download goes on until a report is answered with a stop, so it cannot
        // end by itself before the tab is destroyed.
        f.controller->untilStopped = true;
        SsdTabModel& tab = Tab(f);
        tab.downloadEntireMovie(Url(dir.file("a.zdq")));
        QVERIFY(QTest::qWaitFor([&f] { return !f.controller->progressAnswers().empty(); }, kWait));
        // This destroys the tab, so the reference must not be used from here on. The controller
        // belongs to the fixture and can still be asked.
        f.model.reset();
        const auto answers = f.controller->progressAnswers();
        // Read straight after the reset without waiting, so the stop must have reached the worker
        // by the time the destructor returns.
        QCOMPARE(answers.back(), -1);
    }

private:
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-download"};
};

QTEST_MAIN(TestDownload)
#include "test_camuikdw_download.moc"

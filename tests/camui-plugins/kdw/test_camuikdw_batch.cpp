// The batch download over the scripted recorder download of KdwUiDownloadDoubles.h: the entry's
// values, checks and range resets, duplicate output names, a run of several entries with their
// statuses, log lines and counts, the camera window changed and put back, a playing movie
// stopped first, the qfmov conversion (kept or not, with a calibration pack, cancelled, failing
// to write in a child process with a file-size limit), output files never overwritten, bad input
// and the model destroyed while it runs.
#include "KdwUiDownloadDoubles.h"
#include "KdwUiFixture.h"

#include "BatchDownloadModel.h"
#include "SsdMovieFileInfoModel.h"
#include "SsdTabModel.h"

#include "tyx/CalPack.h"
#include "tyx/NucFile.h"
#include "tyx/file/QFMOVImagerFile.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/test/Environment.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <csignal>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <vector>

using tyx::cam::test::CKdwUiDownloadCamera;
using tyx::cam::test::CKdwUiDownloadController;
using Fixture = tyx::cam::test::TUiFixture<CKdwUiDownloadCamera, CKdwUiDownloadController>;
using E = BatchDownloadEntry;

namespace {

// Milliseconds, the upper limit for the waits on batches and on the thread pool.
constexpr int kWait = 20000;

// Builds the tab with its own polling out of the way. The order matters: the timer stops first so
// that no new poll is queued, then the pool finishes what is already running, and only then is the
// log cleared, so no late poll can add calls to it. The reference stays valid only as long as the
// fixture's model.
SsdTabModel& Tab(Fixture& f) {
    SsdTabModel& tab = *f.Make().ssdTabModel();
    tab.findChild<QTimer*>(QStringLiteral("pollTimer"))->stop();
    QThreadPool::globalInstance()->waitForDone(kWait);
    f.camera->Clear();
    return tab;
}

// The structure is zeroed first, so fields not set here are 0. The day is the day of the year.
kdwSIRIG Irig(unsigned short day, unsigned char hour, unsigned char minute, unsigned char second,
              unsigned short ms, unsigned short us) {
    kdwSIRIG t{};
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    t.millisecond = ms;
    t.microsecond = us;
    return t;
}

// The structure starts zeroed and at most size - 1 characters are copied, so even a name that is
// too long ends in a zero. The height includes one row beyond the image: 513 stands for a picture
// of 512 rows. The start time carries 123 microseconds on purpose for the tests of what is kept.
kdwSSsdMovieInfo Movie(const char* name, unsigned number, unsigned short width = 640,
                       unsigned short height = 513, unsigned frames = 6) {
    kdwSSsdMovieInfo info{};
    std::strncpy(info.name, name, sizeof info.name - 1);
    info.number = number;
    info.width = width;
    info.height = height;
    info.numFrames = frames;
    info.startTime = Irig(45, 13, 7, 9, 250, 123);
    info.endTime = Irig(45, 13, 7, 11, 0, 0);
    return info;
}

// The movie is a child of the tab and is freed with it. The index is what the recorder is asked to
// load; the number in the movie info goes into the output name. Returns null when the batch
// refuses the entry, as it does while running.
BatchDownloadEntry* Add(SsdTabModel& tab, int index, const kdwSSsdMovieInfo& info) {
    auto* movie = new SsdMovieFileInfoModel(index, info, &tab);
    return tab.batchDownload()->add(movie);
}

// The spy is attached before start(), so a signal sent at once is counted. wait() only sees
// signals that arrive during the wait and returns false for an earlier one, hence the second test
// of the size.
bool Run(BatchDownloadModel& batch) {
    QSignalSpy done(&batch, &BatchDownloadModel::doneDownloading);
    batch.start();
    return done.wait(kWait) || done.size() == 1;
}

// Gives the statuses in entry order as plain ints, so one comparison covers the whole batch and
// shows every value when it fails.
std::vector<int> Statuses(const BatchDownloadModel& batch) {
    std::vector<int> found;
    for (int i = 0; i < batch.entries()->size(); ++i)
        found.push_back(qobject_cast<E*>(batch.entries()->at(i))->status());
    return found;
}

QStringList Log(const BatchDownloadModel& batch) {
    QStringList lines;
    for (int i = 0; i < batch.log()->size(); ++i)
        lines.append(batch.log()->at(i));
    return lines;
}

bool Exists(const std::string& path) {
    return QFile::exists(QString::fromStdString(path));
}

// Counts the frames with a Python reader in its own process, so the check does not rest on the C++
// code that wrote the file. Every part is quoted for the shell because the temporary path is not
// under the test's control. Returns -1 when the reader exits with an error, for example for a
// missing file.
int ReaderFrames(const std::string& path) {
    int status = -1;
    const std::string out = tyx::test::RunCommand(tyx::test::ShellQuote(tyx::test::Python()) + " " +
                                                      tyx::test::ShellQuote(ZDQ_READER) + " frames " +
                                                      tyx::test::ShellQuote(path),
                                                  &status);
    return status == 0 ? std::stoi(out) : -1;
}

// Returns 0 both for a file that does not open and for one without frames, so a comparison with 6
// covers both.
unsigned QfmovFrames(const std::string& path) {
    tyx::file::CQFMOVImagerFile movie;
    return movie.Open(tyx::fileSystem(), path.c_str(), 2) ? movie.nFrames() : 0u;
}

} // namespace

// Slots that write files declare the directory before the fixture, so the model is destroyed first
// and the directory outlives the work done in it.
class TestBatch : public QObject {
    Q_OBJECT

private slots:
    void entryFromMovie() {
        Fixture f;
        SsdTabModel& tab = Tab(f);
        E* entry = Add(tab, 4, Movie("run", 12, 320, 257, 100));
        QVERIFY(entry);
        QCOMPARE(entry->index(), 4);
        QCOMPARE(entry->file(), QStringLiteral("run"));
        // The default output name is the movie number, a dash and the movie name, without an
        // extension.
        QCOMPARE(entry->outFile(), QStringLiteral("12-run"));
        QCOMPARE(entry->startFrame(), 0ull);
        // The end frame is the index of the last frame: 100 frames end at 99.
        QCOMPARE(entry->endFrame(), 99ull);
        QCOMPARE(entry->totalFrames(), 100ull);
        QCOMPARE(entry->width(), 320u);
        // The recorded height of 257 is shown without its extra row.
        QCOMPARE(entry->height(), 256u);
        QCOMPARE(entry->status(), E::STATUS_NOT_STARTED);
        QCOMPARE(entry->rangeType(), E::RANGE_ENTIRE_FILE);
        // The text stops at milliseconds; the 123 microseconds of the movie's start time do not
        // appear.
        QCOMPARE(entry->startTimeString(), QStringLiteral("045:13:07:09.250"));
        QCOMPARE(entry->endTimeString(), QStringLiteral("045:13:07:11.000"));
        QVERIFY(entry->startTime().isValid());
        QVERIFY(entry->validAll());
        QCOMPARE(tab.batchDownload()->currentEntryFileNumber(), -1);
    }

    void irigTexts() {
        // Each row pairs an input with the text expected after parsing and formatting. A leading
        // year is accepted but not shown, and digits after the third decimal are dropped. The
        // fraction is read as a number of milliseconds, not as a decimal fraction: .25 becomes
        // .025. Day 366 is accepted, a missing fraction means .000, and six fields or three fields
        // are invalid.
        const struct {
            const char* text;
            const char* shown; // nullptr: invalid
        } cases[] = {{"045:13:07:09.250", "045:13:07:09.250"},
                     {"2024:045:13:07:09.250", "045:13:07:09.250"},
                     {"045:13:07:09.250123", "045:13:07:09.250"},
                     {"045:13:07:09.25", "045:13:07:09.025"},
                     {"366:23:59:59.999", "366:23:59:59.999"},
                     {"060:00:00:00", "060:00:00:00.000"},
                     {"1:2:3:4:5:6", nullptr},
                     {"13:07:09", nullptr},
                     {"garbage", nullptr}};
        for (const auto& c : cases) {
            const QDateTime time = IrigStringToDateTime(QString::fromLatin1(c.text));
            QCOMPARE(time.isValid(), c.shown != nullptr);
            if (c.shown)
                QCOMPARE(DateTimeToIrigString(time), QString::fromLatin1(c.shown));
        }
        const QDateTime t = IrigStringToDateTime(QStringLiteral("045:13:07:09.250"));
        // Converting on to the library's time type keeps the day of the year and the milliseconds,
        // with zero microseconds.
        QCOMPARE(IrigTimeToDateTime(t), tyx::CDateTime::NewYDHMS(45, 13, 7, 9, 250, 0));
    }

    // Changing the range type resets the values the new type does not use, and only the values in
    // use count for validity. The first half checks the resets, the second the validity.
    void rangeTypeResetsAndChecks() {
        Fixture f;
        SsdTabModel& tab = Tab(f);
        E* entry = Add(tab, 0, Movie("run", 1, 640, 513, 100));
        const QDateTime initialStart = entry->startTime(), initialEnd = entry->endTime();
        // Sets frames and times that differ from the movie's but form valid ranges, so whatever
        // the next change of type resets can be told from what it keeps.
        const auto edit = [entry] {
            entry->setStartFrame(5);
            entry->setEndFrame(7);
            entry->setStartTimeString(QStringLiteral("045:13:07:10.000"));
            entry->setEndTimeString(QStringLiteral("045:13:07:10.500"));
        };
        // Frames: the times go back to the movie's; the frames stay.
        entry->setRangeType(E::RANGE_IRIG);
        edit();
        entry->setRangeType(E::RANGE_FRAMES);
        QCOMPARE(entry->startFrame(), 5ull);
        QCOMPARE(entry->startTime(), initialStart);
        QCOMPARE(entry->endTime(), initialEnd);
        // Time: the frames become 0 to the frame count; the times stay.
        edit();
        QSignalSpy valid(entry, &E::validAllChanged);
        entry->setRangeType(E::RANGE_IRIG);
        QCOMPARE(entry->startFrame(), 0ull);
        // The reset ends at the frame count, 100, not at the last index, 99, which a new entry
        // starts with.
        QCOMPARE(entry->endFrame(), 100ull);
        QCOMPARE(entry->startTimeString(), QStringLiteral("045:13:07:10.000"));
        // The range is valid before and after, yet the switch announces it once.
        QCOMPARE(valid.size(), 1);
        // Entire file: both.
        edit();
        entry->setRangeType(E::RANGE_ENTIRE_FILE);
        QCOMPARE(entry->startFrame(), 0ull);
        QCOMPARE(entry->endFrame(), 100ull);
        QCOMPARE(entry->startTime(), initialStart);

        entry->setRangeType(E::RANGE_FRAMES);
        entry->setStartFrame(9);
        entry->setEndFrame(8);
        // Start 9 lies after end 8, so the frame range is invalid.
        QVERIFY(!entry->validFrameRange());
        QVERIFY(!entry->validAll());
        entry->setRangeType(E::RANGE_IRIG);
        // Changing to the time range resets the bad frames, and the times still hold the movie's
        // own valid range.
        QVERIFY(entry->validAll());
        // The end is now 13:07:00, before the start at 13:07:09.250.
        entry->setEndTimeString(QStringLiteral("045:13:07:00.000"));
        QVERIFY(!entry->validTimeRange());
        QVERIFY(!entry->validAll());
        entry->setRangeType(E::RANGE_ENTIRE_FILE);
        // The entire file needs no range, so the bad times no longer count. An empty output name,
        // set next, makes the entry invalid whatever the range type.
        QVERIFY(entry->validAll());
        entry->setOutFile(QString());
        QVERIFY(!entry->validOutFile());
        QVERIFY(!entry->validAll());
    }

    void duplicateOutputNames() {
        Fixture f;
        SsdTabModel& tab = Tab(f);
        BatchDownloadModel& batch = *tab.batchDownload();
        // Entries 0 and 2 share a name. The two empty names are not treated as duplicates of each
        // other, and the comparison minds case, so "A" does not clash with "a".
        const char* names[] = {"a", "b", "a", "", "", "A"};
        std::vector<E*> entries;
        for (int i = 0; i < 6; ++i)
            entries.push_back(Add(tab, i, Movie("m", unsigned(i))));
        // The names are set in a second pass, once all entries exist, so each change is checked
        // against the full list. Until then the default names differ by movie number.
        for (int i = 0; i < 6; ++i)
            entries[i]->setOutFile(QString::fromLatin1(names[i]));
        const bool flagged[] = {true, false, true, false, false, false};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(entries[i]->hasDuplicateOutputName(), flagged[i]);
        QVERIFY(batch.checkAndSetDuplicateOutputs());
        // With the third entry renamed no pair is left. The first entry's flag must clear although
        // that entry itself was not touched.
        entries[2]->setOutFile(QStringLiteral("c"));
        QVERIFY(!entries[0]->hasDuplicateOutputName());
        QVERIFY(!batch.checkAndSetDuplicateOutputs());
        // Removing one of a pair clears the other's flag.
        entries[1]->setOutFile(QStringLiteral("a"));
        QVERIFY(entries[0]->hasDuplicateOutputName());
        batch.remove(entries[1]);
        QVERIFY(!entries[0]->hasDuplicateOutputName());
        QCOMPARE(batch.entries()->size(), 5);
    }

    // Four entries cover the three range types and a failed load in one run, so the test also
    // shows that a failure does not stop the batch and that the movies are handled strictly one
    // after another.
    void runOfFourEntries() {
        tyx::test::CTempDir dir("kdwbatch");
        Fixture f;
        f.camera->states = {4}; // a movie plays
        // The answer the controller gives to a search by time: frames 2 to 4, which must be the
        // ones downloaded for the second entry.
        f.controller->framesForTime = std::make_pair(2u, 4u);
        // The number is the movie's index, so it is the fourth entry that fails to load.
        f.camera->failingLoads = {3};
        SsdTabModel& tab = Tab(f);
        BatchDownloadModel& batch = *tab.batchDownload();
        // The folder is given as a file URL here and as a plain path in other tests; both forms
        // are accepted.
        batch.setOutputDir(QUrl::fromLocalFile(QString::fromStdString(dir.path())).toString());
        E* frames = Add(tab, 0, Movie("a", 1));
        frames->setRangeType(E::RANGE_FRAMES);
        frames->setStartFrame(1);
        frames->setEndFrame(3);
        E* irig = Add(tab, 1, Movie("b", 2));
        irig->setRangeType(E::RANGE_IRIG);
        E* whole = Add(tab, 2, Movie("c", 3));
        whole->setRangeType(E::RANGE_FRAMES);
        // The detour through the frame range makes the reset put 6 in the end frame. The download
        // of the entire file must not use that value: it asks for 0 to 0xFFFFFFFF.
        whole->setRangeType(E::RANGE_ENTIRE_FILE);
        Add(tab, 3, Movie("d", 4));
        QSignalSpy current(&batch, &BatchDownloadModel::currentEntryChanged);
        QVERIFY(Run(batch));
        QCOMPARE(Statuses(batch), (std::vector<int>{E::STATUS_SUCCEEDED, E::STATUS_SUCCEEDED,
                                                    E::STATUS_SUCCEEDED, E::STATUS_FAILED}));
        // Only the entry with a time range logs a scan. A failed entry logs the cause first and
        // then the general line.
        QCOMPARE(Log(batch), (QStringList{"Processing movie: a", "Processing movie: b",
                                          "Scanning movie for frames in irig time range 045:13:07:09.250 to "
                                          "045:13:07:11.000",
                                          "Processing movie: c", "Processing movie: d",
                                          "Failed to load movie.", "Failed to extract file"}));
        QCOMPARE(batch.itemsSucceeded(), 3);
        QCOMPARE(batch.itemsFailed(), 1);
        QCOMPARE(batch.itemsNotStarted(), 0);
        // Progress counts finished entries, so it reaches 1.0 although one of them failed.
        QCOMPARE(batch.progress(), 1.0);
        QVERIFY(!batch.downloading());
        QCOMPARE(batch.currentEntryFileNumber(), -1);
        QCOMPARE(current.size(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(qobject_cast<E*>(batch.entries()->at(i))->progress(), 1.0);
        const auto downloads = f.controller->downloads();
        // The fourth movie never loaded, so it has no download.
        QCOMPARE(downloads.size(), std::size_t(3));
        QCOMPARE(downloads[0].path, dir.file("1-a.zdq"));
        QCOMPARE(downloads[0].first, 1u);
        QCOMPARE(downloads[0].last, 3u);
        QCOMPARE(downloads[1].first, 2u);
        QCOMPARE(downloads[1].last, 4u);
        QCOMPARE(downloads[2].first, 0u);
        QCOMPARE(downloads[2].last, 0xFFFFFFFFu);
        // Both ends are included: frames 1 to 3 are three frames.
        QCOMPARE(ReaderFrames(dir.file("1-a.zdq")), 3);
        QCOMPARE(ReaderFrames(dir.file("3-c.zdq")), 6);
        // The search uses the entry's own start time, which carries milliseconds only; the movie's
        // extra 123 microseconds are gone.
        QCOMPARE(f.controller->searches().at(0).first, tyx::CDateTime::NewYDHMS(45, 13, 7, 9, 250, 0));
        // The playing movie was stopped and unloaded before the first load; each loaded movie after.
        std::vector<std::string> calls;
        // Only the calls that load, stop and unload are kept, since their order is what matters;
        // the other camera calls in between are left out.
        for (const std::string& op : f.camera->Operations())
            if (op == "SsdLoadMovie" || op == "SsdStopBuffer" || op == "SsdUnload")
                calls.push_back(op);
        QCOMPARE(calls,
                 (std::vector<std::string>{"SsdStopBuffer", "SsdUnload", "SsdLoadMovie", "SsdStopBuffer",
                                           "SsdUnload", "SsdLoadMovie", "SsdStopBuffer", "SsdUnload",
                                           "SsdLoadMovie", "SsdStopBuffer", "SsdUnload", "SsdLoadMovie"}));
        // The recorder is addressed by the movie's index, 0 to 3, not by its number, 1 to 4.
        QCOMPARE(f.camera->Arguments("SsdLoadMovie"), (std::vector<std::string>{"0", "1", "2", "3"}));
        // The whole-file range reset ends at the frame count; the frame range reset is passed as the last
        // frame.
        batch.removeAll();
        E* reset = Add(tab, 0, Movie("e", 5));
        reset->setRangeType(E::RANGE_IRIG);
        reset->setRangeType(E::RANGE_FRAMES);
        // The first change of type sets the end to the frame count, 6, and the second leaves it.
        // The last of the six frames has index 5, so 5 is what the download must get.
        QCOMPARE(reset->endFrame(), 6ull);
        QVERIFY(Run(batch));
        // The controller keeps the downloads of the first run too, so the new one is the last in
        // the list.
        QCOMPARE(f.controller->downloads().back().last, 5u);
    }

    // Each movie needs the camera window to match its picture. Whatever ends the batch, the last
    // window written must be the full 640 by 512 it started with.
    void windowChangedAndRestored() {
        const struct {
            const char* name;
            bool cancel;
            bool failLast;
        } cases[] = {{"after success", false, false},
                     {"after a failure", false, true},
                     {"after a cancel", true, false}};
        for (const auto& c : cases) {
            tyx::test::CTempDir dir("kdwbatch");
            Fixture f;
            if (c.failLast)
                f.camera->failingLoads = {1};
            SsdTabModel& tab = Tab(f);
            BatchDownloadModel& batch = *tab.batchDownload();
            batch.setOutputDir(QString::fromStdString(dir.path()));
            Add(tab, 0, Movie("small", 1, 320, 257));
            Add(tab, 1, Movie("other", 2, 160, 121));
            Add(tab, 2, Movie("last", 3));
            QSignalSpy done(&batch, &BatchDownloadModel::doneDownloading);
            if (c.cancel)
                f.controller->hold();
            batch.start();
            if (c.cancel) {
                QVERIFY(QTest::qWaitFor([&f] { return f.controller->waiting(); }, kWait));
                batch.cancel();
                f.controller->open();
            }
            QVERIFY2(done.wait(kWait) || done.size() == 1, c.name);
            const auto& windows = f.controller->windows;
            QVERIFY2(!windows.empty(), c.name);
            // The first movie is 320 wide with 257 recorded rows, so the window is set to 320 by
            // 256 without the extra row.
            QCOMPARE(windows.front(), std::string("0,0,320,256"));
            QCOMPARE(windows.back(), std::string("0,0,640,512"));
            if (c.cancel) {
                QCOMPARE(Statuses(batch),
                         (std::vector<int>{E::STATUS_FAILED, E::STATUS_NOT_STARTED, E::STATUS_NOT_STARTED}));
                QCOMPARE(Log(batch).back(), QStringLiteral("Extract canceled"));
                // A cancel replaces the general failure line, although the entry it interrupts
                // still gets the failed status.
                QVERIFY(!Log(batch).contains(QStringLiteral("Failed to extract file")));
                QCOMPARE(batch.itemsNotStarted(), 2);
                // Exactly two writes: the window for the first movie and the one that puts the old
                // window back. The remaining entries were never started and set none.
                QCOMPARE(windows.size(), std::size_t(2));
            }
            if (c.failLast)
                QCOMPARE(Statuses(batch)[1], int(E::STATUS_FAILED));
        }
    }

    // The movie is first downloaded as a Zdq file and then converted. The rows check that the Zdq
    // file stays only when asked for and that the corrections of a calibration pack end up in the
    // converted file.
    void conversion() {
        const struct {
            const char* name;
            bool keep;
            bool pack;
        } cases[] = {{"kept", true, false}, {"not kept", false, false}, {"with a pack", false, true}};
        for (const auto& c : cases) {
            tyx::test::CTempDir dir("kdwbatch");
            Fixture f;
            SsdTabModel& tab = Tab(f);
            BatchDownloadModel& batch = *tab.batchDownload();
            batch.setOutputDir(QString::fromStdString(dir.path()));
            batch.setConvertToQfmov(true);
            batch.setKeepZdqFile(c.keep);
            if (c.pack) {
                tyx::CCalPack pack;
                // Presets 0 and 2 get the gains 9 and 11, and preset 1 gets none. The different
                // values show that each correction keeps its own preset, and the gap must remain a
                // gap in the converted movie.
                for (int p : {0, 2}) {
                    auto* nuc = pack.nuc(p, true);
                    QVERIFY(nuc->Create(640, 512, p, tyx::CNucFile::TableAll));
                    nuc->gain[0] = 9.0f + float(p);
                }
                QVERIFY(pack.Save(tyx::fileSystem(), dir.file("cal.xnucpk").c_str()));
                batch.setAddCalFile(true);
                // The pack, like the output folder, may be named by a file URL.
                batch.setCalFilename(
                    QUrl::fromLocalFile(QString::fromStdString(dir.file("cal.xnucpk"))).toString());
            }
            Add(tab, 0, Movie("run", 1));
            QVERIFY(Run(batch));
            QCOMPARE(Statuses(batch), std::vector<int>{E::STATUS_SUCCEEDED});
            QVERIFY(Log(batch).contains(QStringLiteral("Converting to qfmov.")));
            QCOMPARE(Exists(dir.file("1-run.zdq")), c.keep);
            // The number of frames must be that of the recorded movie, whose default is six.
            QCOMPARE(QfmovFrames(dir.file("1-run.qfmov")), 6u);
            if (c.pack) {
                tyx::file::CQFMOVImagerFile movie;
                QVERIFY(movie.Open(tyx::fileSystem(), dir.file("1-run.qfmov").c_str(), 2));
                tyx::reduce::CReduceObjectArray objects;
                QVERIFY(movie.GetReduceObjects(objects));
                for (unsigned char p : {0, 2}) {
                    auto correction = objects.GetCorrection(p, false);
                    QVERIFY(correction);
                    QCOMPARE(correction->gain()[0], 9.0f + float(p));
                }
                // Preset 1 was not in the pack, so no correction may appear for it.
                QVERIFY(!objects.GetCorrection(1, false));
            }
        }
    }

    void conversionCancelledOrRefused() {
        tyx::test::CTempDir dir("kdwbatch");
        Fixture f;
        SsdTabModel& tab = Tab(f);
        BatchDownloadModel& batch = *tab.batchDownload();
        batch.setOutputDir(QString::fromStdString(dir.path()));
        batch.setConvertToQfmov(true);
        batch.setKeepZdqFile(false);
        // Cancelled once the movie is downloaded: the conversion stops after its first frame.
        f.controller->afterDownload = [&batch] {
            QMetaObject::invokeMethod(&batch, "cancel", Qt::BlockingQueuedConnection);
        };
        Add(tab, 0, Movie("run", 1));
        Add(tab, 1, Movie("next", 2));
        QVERIFY(Run(batch));
        QCOMPARE(Statuses(batch), (std::vector<int>{E::STATUS_FAILED, E::STATUS_NOT_STARTED}));
        // mid(1) drops the opening "Processing movie" line. A cancelled conversion logs its own
        // failure and then the cancel, without the general failure line.
        QCOMPARE(Log(batch).mid(1),
                 (QStringList{"Converting to qfmov.", "Failed to convert to qfmov.", "Extract canceled"}));
        // The Zdq file stays whole even though it was not to be kept: it is removed only after a
        // conversion that succeeded. No qfmov file may be left behind.
        QCOMPARE(ReaderFrames(dir.file("1-run.zdq")), 6);
        QVERIFY(!Exists(dir.file("1-run.qfmov")));
        // A pack that does not load fails the conversion and keeps the Zdq file.
        f.controller->afterDownload = nullptr;
        batch.removeAll();
        // The file kept by the first run must go, because a batch refuses to write over an
        // existing output.
        QFile::remove(QString::fromStdString(dir.file("1-run.zdq")));
        batch.setAddCalFile(true);
        batch.setCalFilename(
            QUrl::fromLocalFile(QString::fromStdString(dir.file("missing.xcalpk"))).toString());
        Add(tab, 0, Movie("run", 1));
        QVERIFY(Run(batch));
        QCOMPARE(Statuses(batch), std::vector<int>{E::STATUS_FAILED});
        QVERIFY(Log(batch).contains(QStringLiteral("Failed to convert to qfmov.")));
        QVERIFY(Log(batch).contains(QStringLiteral("Failed to extract file")));
        QCOMPARE(ReaderFrames(dir.file("1-run.zdq")), 6);
    }

    // Run by conversionWriteFailure in a child process: the qfmov file may not grow past half the
    // downloaded movie once it is downloaded.
    void childWriteLimit() {
        // In a normal run the variable is not set and the slot is skipped. conversionWriteFailure
        // sets it to the directory to work in.
        if (qEnvironmentVariableIsEmpty("TYX_KDW_BATCH_CHILD"))
            QSKIP("runs in the child process of conversionWriteFailure");
        const std::string dir = qEnvironmentVariable("TYX_KDW_BATCH_CHILD").toStdString();
        Fixture f;
        SsdTabModel& tab = Tab(f);
        BatchDownloadModel& batch = *tab.batchDownload();
        batch.setOutputDir(QString::fromStdString(dir));
        batch.setConvertToQfmov(true);
        batch.setKeepZdqFile(false);
        const std::string zdq = dir + "/1-run.zdq";
        // The limit is set after the download, so it strikes the conversion and not the Zdq file.
        // The default action of SIGXFSZ ends the process; with the signal ignored, a write past
        // the limit fails with an error the conversion can report. For a movie of 4000000 bytes
        // the limit would be 2000000.
        f.controller->afterDownload = [zdq] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlim_t size = rlim_t(QFile(QString::fromStdString(zdq)).size() / 2);
            // The hard limit is lowered too, and an ordinary process cannot raise it again. It
            // also applies to every file the process writes, which is why this runs in a child.
            const rlimit limit{size, size};
            setrlimit(RLIMIT_FSIZE, &limit);
        };
        Add(tab, 0, Movie("run", 1));
        QVERIFY(Run(batch));
        QCOMPARE(Statuses(batch), std::vector<int>{E::STATUS_FAILED});
        QVERIFY(Log(batch).contains(QStringLiteral("Failed to convert to qfmov.")));
        // The downloaded movie survives the failed conversion although it was not to be kept, and
        // the partial qfmov file is gone.
        QVERIFY(Exists(zdq));
        QVERIFY(!Exists(dir + "/1-run.qfmov"));
    }

    // The parent owns the directory, so the files are still there for it to check after the child
    // has ended.
    void conversionWriteFailure() {
        tyx::test::CTempDir dir("kdwbatch");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TYX_KDW_BATCH_CHILD"), QString::fromStdString(dir.path()));
        child.setProcessEnvironment(env);
        // Starts this same test program with the name of a single slot, so the child runs only
        // that one.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childWriteLimit")});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray out = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, out.constData());
        // A skipped slot also ends with exit code 0, so the PASS line is needed to know that the
        // child really ran the test.
        QVERIFY2(out.contains("PASS   : TestBatch::childWriteLimit"), out.constData());
        // The Zdq file the child kept is whole.
        QCOMPARE(ReaderFrames(dir.file("1-run.zdq")), 6);
    }

    void existingOutputIsNotOverwritten() {
        // With conversion on, an existing qfmov file alone is enough to refuse the entry, although
        // the Zdq name is still free.
        const struct {
            const char* existing;
            bool convert;
        } cases[] = {{"1-run.zdq", false}, {"1-run.qfmov", true}};
        for (const auto& c : cases) {
            tyx::test::CTempDir dir("kdwbatch");
            Fixture f;
            SsdTabModel& tab = Tab(f);
            BatchDownloadModel& batch = *tab.batchDownload();
            batch.setOutputDir(QString::fromStdString(dir.path()));
            batch.setConvertToQfmov(c.convert);
            QFile existing(QString::fromStdString(dir.file(c.existing)));
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write("mine");
            existing.close();
            Add(tab, 0, Movie("run", 1));
            QVERIFY(Run(batch));
            QCOMPARE(Statuses(batch), std::vector<int>{E::STATUS_FAILED});
            QVERIFY(Log(batch).contains(QStringLiteral("Output file already exists: ") +
                                        QString::fromStdString(dir.file(c.existing))));
            // The check comes before the download, so nothing was fetched for an entry that could
            // not be saved.
            QVERIFY(f.controller->downloads().empty());
            QVERIFY(existing.open(QIODevice::ReadOnly));
            // The content is compared as well, since the file could still exist but have been
            // emptied.
            QCOMPARE(existing.readAll(), QByteArray("mine"));
        }
    }

    // Names with a path in them must not lead out of the output folder or into a subfolder. Only
    // the folder is checked; the test does not fix how the names are changed.
    void outputNamesStayInTheFolder() {
        tyx::test::CTempDir dir("kdwbatch");
        Fixture f;
        SsdTabModel& tab = Tab(f);
        BatchDownloadModel& batch = *tab.batchDownload();
        batch.setOutputDir(QString::fromStdString(dir.path()));
        Add(tab, 0, Movie("m", 1))->setOutFile(QStringLiteral("../up"));
        Add(tab, 1, Movie("m", 2))->setOutFile(QStringLiteral("a/b"));
        QVERIFY(Run(batch));
        const auto downloads = f.controller->downloads();
        QCOMPARE(downloads.size(), std::size_t(2));
        for (const auto& d : downloads)
            QCOMPARE(QFileInfo(QString::fromStdString(d.path)).absolutePath(),
                     QString::fromStdString(dir.path()));
    }

    // Each row breaks one step of an entry and lists the whole log, so it shows both how far the
    // entry got and which message it left.
    void badInput() {
        const struct {
            const char* name;
            bool windowReadable, windowWritable, unreadableTime, downloadFails;
            QStringList log;
        } cases[] = {
            {"unreadable time",
             true,
             true,
             true,
             false,
             {"Processing movie: m",
              "Scanning movie for frames in irig time range 000:00:00:00.000 to 045:13:07:11.000",
              "Failed to find frame range.", "Failed to extract file"}},
            {"window unreadable",
             false,
             true,
             false,
             false,
             {"Processing movie: m", "Failed to extract file"}},
            {"window refused", true, false, false, false, {"Processing movie: m", "Failed to extract file"}},
            {"download fails",
             true,
             true,
             false,
             true,
             {"Processing movie: m", "Failed to download movie.", "Failed to extract file"}},
        };
        for (const auto& c : cases) {
            tyx::test::CTempDir dir("kdwbatch");
            Fixture f;
            f.controller->windowReadable = c.windowReadable;
            f.controller->windowWritable = c.windowWritable;
            f.controller->downloadFails = c.downloadFails;
            // An answer to a time search is ready in every row, so a missing frame range cannot
            // come from the controller having none.
            f.controller->framesForTime = std::make_pair(0u, 1u);
            SsdTabModel& tab = Tab(f);
            BatchDownloadModel& batch = *tab.batchDownload();
            batch.setOutputDir(QString::fromStdString(dir.path()));
            // The row with the refused window uses a width of 320, so the window has to be changed
            // and the refusal has an effect. The others keep 640 by 512.
            E* entry = Add(tab, 0, Movie("m", 1, c.windowWritable ? 640 : 320, 513));
            if (c.unreadableTime) {
                entry->setRangeType(E::RANGE_IRIG);
                entry->setStartTimeString(QStringLiteral("garbage"));
            }
            QVERIFY2(Run(batch), c.name);
            QCOMPARE(Statuses(batch), std::vector<int>{E::STATUS_FAILED});
            QCOMPARE(Log(batch), c.log);
            QVERIFY(f.controller->searches().empty());
        }
    }

    void addAndRemoveRefusedWhileRunning() {
        tyx::test::CTempDir dir("kdwbatch");
        Fixture f;
        SsdTabModel& tab = Tab(f);
        BatchDownloadModel& batch = *tab.batchDownload();
        batch.setOutputDir(QString::fromStdString(dir.path()));
        E* entry = Add(tab, 0, Movie("m", 1));
        f.controller->hold();
        QSignalSpy done(&batch, &BatchDownloadModel::doneDownloading);
        batch.start();
        // The flag is already set when start() returns, before the worker has reached the
        // download.
        QVERIFY(batch.downloading());
        QVERIFY(QTest::qWaitFor([&f] { return f.controller->waiting(); }, kWait));
        // This is the movie's number, 1, and not its index, 0.
        QCOMPARE(batch.currentEntryFileNumber(), 1);
        // While the batch runs, add() returns null and both ways of removing do nothing, so the
        // one entry stays.
        QVERIFY(!Add(tab, 1, Movie("n", 2)));
        batch.remove(entry);
        batch.removeAll();
        QCOMPARE(batch.entries()->size(), 1);
        // Editing the entry meanwhile changes nothing of the running batch.
        entry->setOutFile(QStringLiteral("renamed"));
        // While the batch runs the tab's polls do not read the recorder.
        f.camera->Clear();
        // Calls the poll's handler by hand, since Tab() has stopped the timer.
        tab.updateTimerHandlerDirect();
        QCOMPARE(f.camera->Count("GetSsdState"), 0);
        f.controller->open();
        QVERIFY(done.wait(kWait) || done.size() == 1);
        // The path was fixed when the batch started, so the new name given during the run has no
        // effect on it.
        QCOMPARE(f.controller->downloads().at(0).path, dir.file("1-m.zdq"));
        // Once the batch is over, removing works again.
        batch.removeAll();
        QCOMPARE(batch.entries()->size(), 0);
    }

    void destroyingTheModelCancels() {
        tyx::test::CTempDir dir("kdwbatch");
        Fixture f;
        // The download goes on until a progress report is answered with a request to stop, so the
        // batch cannot end by itself before the model is destroyed.
        f.controller->untilStopped = true;
        SsdTabModel& tab = Tab(f);
        BatchDownloadModel& batch = *tab.batchDownload();
        batch.setOutputDir(QString::fromStdString(dir.path()));
        Add(tab, 0, Movie("m", 1));
        Add(tab, 1, Movie("n", 2));
        batch.start();
        // A first answered progress report shows that the download is really under way.
        QVERIFY(QTest::qWaitFor([&f] { return !f.controller->progressAnswers().empty(); }, kWait));
        // The destructor has to end the running download before it returns: the checks below read
        // the results at once, without waiting.
        f.model.reset();
        // The last progress report was answered with -1, which tells the download to stop. The
        // second entry was never begun, so there is only one download.
        QCOMPARE(f.controller->progressAnswers().back(), -1);
        QCOMPARE(f.controller->downloads().size(), std::size_t(1));
    }

private:
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-batch"};
};

QTEST_MAIN(TestBatch)
#include "test_camuikdw_batch.moc"

// The NUC store's list over the NUC store's mock camera: rows from the listing (dates from the
// file times, rows whose description fails), the free space and its text, one listing at a time,
// delete, rename, the name checks and size guesses, and the transfers on their own thread:
// progress, uploads refreshing and downloads not, one transfer at a time, aborting, failed and
// aborted downloads leaving a local file as it was, and the model destroyed during a transfer.
#include "KdwUiFixture.h"
#include "KdwUiNucDoubles.h"

#include "FileTime.h"
#include "NucInfoModel.h"
#include "NucListModel.h"

#include "tyx/test/TempDir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

using tyx::cam::test::CKdwUiController;
using tyx::cam::test::CKdwUiNucCamera;
using Fixture = tyx::cam::test::TUiFixture<CKdwUiNucCamera, CKdwUiController>;

namespace {

// An upper bound in milliseconds, not a delay: qWaitFor returns as soon as its predicate holds, so
// a passing test seldom waits long.
constexpr int kWait = 10000;
// 2026-12-31 12:34:56.789 UTC as a file time.
constexpr std::uint64_t kListedTicks = 134431940967890000ull;
// The same instant as kListedTicks. File times count 100 ns steps, so the trailing 7890000 ticks
// are the .789 s here; changing one constant means changing the other.
const QDateTime kListedTime(QDate(2026, 12, 31), QTime(12, 34, 56, 789), Qt::UTC);

// Runs one listing to its end. qWaitFor processes events while it waits, so results posted from
// another thread can arrive. It counts on refresh() raising refreshing() before it returns;
// otherwise the predicate would hold at once. False means the time ran out, not that the listing
// failed.
bool Listed(NucListModel& list) {
    list.refresh();
    return QTest::qWaitFor([&] { return !list.refreshing(); }, kWait);
}

// True means that no transfer runs any more, whether it worked, failed or was aborted; callers
// look at transferOk() for the outcome.
bool TransferEnds(NucListModel& list) {
    return QTest::qWaitFor([&] { return !list.transferring(); }, kWait);
}

// Keeps row order and duplicates, so comparing the result also catches a moved row or one of two
// equal names removed in the wrong place.
QStringList Names(const NucListModel& list) {
    QStringList names;
    for (int row = 0; row < list.rowCount(); ++row)
        names << list.nameAt(row);
    return names;
}

// The transfer tests hand over file URLs in string form rather than plain paths, so the model has
// to turn them back into local paths.
QString UrlOf(const std::string& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path)).toString();
}

// WriteOnly truncates, so old content does not survive. A short write counts as failure, and the
// file closes when the function returns, before the model opens it.
bool WriteFile(const std::string& path, const QByteArray& bytes) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The marker keeps a file that cannot be opened apart from an empty one, which gives an empty
// array. A comparison with "old" therefore fails in both cases.
QByteArray ReadFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Bytes that span several transfer blocks.
std::string Blocks(int count, char fill) {
    // The extra 17 bytes leave a partial last block: Blocks(3, 'u') is three full blocks and 17
    // bytes, so a copy that handles full blocks alone would lose the tail.
    return std::string(std::size_t(count) * CKdwUiNucCamera::kBlock + 17, fill);
}

} // namespace

// Each slot builds its own fixture or a model without a camera, so no camera state passes from one
// test to the next. Slots ending in _data supply the rows for the slot of the same name.
class TestKdwNucList : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before the first test function, so the sandbox exists before any fixture
    // or model is made.
    void initTestCase() { m_sandbox = std::make_unique<tyx::cam::test::CUiSandbox>("camuikdw-nuc-list"); }

    void rowsComeFromTheListing() {
        Fixture fixture;
        fixture.camera->AddNuc("cold", std::string(100, 'c'), 320, 256, 2500);
        fixture.camera->AddNuc("hot", std::string(200, 'h'), 640, 512, 5000);
        fixture.camera->AddNuc("odd", "o");
        // Without its description "odd" still has to get a row, with InfoOkRole false.
        fixture.camera->descriptions.erase("odd");
        fixture.camera->listingTimes["hot"] = kListedTicks;
        // The reference stays valid only as long as the fixture's model, which owns the list; see
        // destroyedDuringATransferAbortsIt, where the model goes first.
        NucListModel& list = *fixture.Make().nucList();
        QVERIFY(Listed(list));
        QCOMPARE(Names(list), QStringList({"cold", "hot", "odd"}));
        const QModelIndex hot = list.index(1);
        QCOMPARE(list.data(hot, NucListModel::NameRole).toString(), QStringLiteral("hot"));
        QCOMPARE(list.data(hot, NucListModel::SizeRole).toUInt(), 200u);
        QCOMPARE(list.data(hot, NucListModel::DateRole).toDateTime(), kListedTime);
        QCOMPARE(list.data(hot, NucListModel::WidthRole).toUInt(), 640u);
        QCOMPARE(list.data(hot, NucListModel::HeightRole).toUInt(), 512u);
        // The 5000 given to AddNuc are clocks; the camera's conversion turns them into 5.0 ms for
        // the row.
        QCOMPARE(list.data(hot, NucListModel::IntTimeRole).toDouble(), 5.0);
        QVERIFY(list.data(hot, NucListModel::InfoOkRole).toBool());
        QCOMPARE(list.data(hot, NucListModel::IndexRole).toInt(), 1);
        QCOMPARE(list.data(hot, Qt::DisplayRole).toString(), QStringLiteral("hot"));
        // "cold" was given no listing time. The expected date is the origin of file times,
        // 1601-01-01 UTC, which is what a tick count of 0 converts to.
        QCOMPARE(list.data(list.index(0), NucListModel::DateRole).toDateTime(),
                 QDateTime(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC));
        QVERIFY(!list.data(list.index(2), NucListModel::InfoOkRole).toBool());
        // Views written in QML reach the roles by these names, so changing one breaks its bindings
        // without a compile error.
        QCOMPARE(list.roleNames().value(NucListModel::IndexRole), QByteArray("index"));
        QCOMPARE(list.roleNames().value(NucListModel::IntTimeRole), QByteArray("intTime"));
    }

    void aRowWithoutItsIntegrationTimeHasNoInfo() {
        Fixture fixture;
        fixture.camera->AddNuc("hot", "h");
        // The description itself can be read here; the failing conversion of the integration time
        // alone is enough to mark the row as having no info, and infoAt() then gives null.
        fixture.camera->failures.insert("ClocksToMilliseconds");
        NucListModel& list = *fixture.Make().nucList();
        QVERIFY(Listed(list));
        QCOMPARE(list.rowCount(), 1);
        QVERIFY(!list.data(list.index(0), NucListModel::InfoOkRole).toBool());
        QCOMPARE(list.infoAt(0), nullptr);
    }

    void aFailedListingGivesNoRowsButReadsTheFreeSpace() {
        Fixture fixture;
        fixture.camera->AddNuc("hot", "h");
        // The listing and the free space are separate reads: a failing ListNUCs empties the rows
        // but must not keep the 4096 bytes from being reported.
        fixture.camera->failures.insert("ListNUCs");
        fixture.camera->freeSpace = 4096;
        NucListModel& list = *fixture.Make().nucList();
        QVERIFY(Listed(list));
        QCOMPARE(list.rowCount(), 0);
        QCOMPARE(list.freeSpace(), 4096ull);
    }

    // The unit is chosen from the byte count before rounding. 1048575 bytes are still below 1 MB,
    // so they are divided by 1024 to 1023.999 and rounded to "1024.00 KB"; one byte more gives
    // "1.00 MB". Plain bytes have no decimals.
    void freeSpaceText_data() {
        QTest::addColumn<qulonglong>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("1023") << 1023ull << "1023 B";
        QTest::newRow("1024") << 1024ull << "1.00 KB";
        QTest::newRow("1048575") << 1048575ull << "1024.00 KB";
        QTest::newRow("1048576") << 1048576ull << "1.00 MB";
        QTest::newRow("2^30") << 1073741824ull << "1.00 GB";
    }
    void freeSpaceText() {
        QFETCH(qulonglong, bytes);
        QFETCH(QString, text);
        Fixture fixture;
        fixture.camera->freeSpace = bytes;
        NucListModel& list = *fixture.Make().nucList();
        // Nothing is read at construction: until the first refresh the free space is 0, whatever
        // the camera holds.
        QCOMPARE(list.freeSpaceString(), QStringLiteral("0 B"));
        QSignalSpy changed(&list, &NucListModel::freeSpaceChanged);
        QVERIFY(Listed(list));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(list.freeSpace(), bytes);
        QCOMPARE(list.freeSpaceString(), text);
        // The same value again signals nothing.
        QVERIFY(Listed(list));
        QCOMPARE(changed.count(), 1);
    }

    void refreshIsIgnoredWhileAListingRuns() {
        Fixture fixture;
        fixture.camera->AddNuc("cold", "c");
        fixture.camera->AddNuc("hot", "h");
        NucListModel& list = *fixture.Make().nucList();
        QVERIFY(Listed(list));
        // The spies are made after the first listing, so they count just what the second one does.
        QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
        QSignalSpy refreshing(&list, &NucListModel::refreshingChanged);
        // The gate holds the camera call open, which makes it certain that the next refresh()
        // falls within a running listing instead of depending on thread timing.
        fixture.camera->gate.Arm("ListNUCs");
        list.refresh();
        QVERIFY(fixture.camera->gate.WaitEntered(std::chrono::milliseconds(kWait)));
        // Every row went at once, in one notification.
        QCOMPARE(list.rowCount(), 0);
        QCOMPARE(removed.count(), 1);
        // The arguments of rowsRemoved are parent, first and last: 0 to 1 covers both rows.
        QCOMPARE(removed.at(0).at(1).toInt(), 0);
        QCOMPARE(removed.at(0).at(2).toInt(), 1);
        list.refresh();
        // The gate has to open before the wait below, or the held listing could not finish and the
        // wait would time out.
        fixture.camera->gate.Open();
        QVERIFY(QTest::qWaitFor([&] { return !list.refreshing(); }, kWait));
        // One call from Listed() and one from the gated refresh. A queued or parallel third
        // listing would make it 3.
        QCOMPARE(fixture.camera->Count("ListNUCs"), 2);
        // One change to true and one to false; the ignored refresh adds no signal of its own.
        QCOMPARE(refreshing.count(), 2);
        QCOMPARE(Names(list), QStringList({"cold", "hot"}));
    }

    // The listing is hot, cold, hot. Deleting "hot" takes row 0 and leaves cold, hot; an unknown
    // name or a refusal by the camera leaves the three rows.
    void deleteRemovesTheFirstMatchAndRereadsTheFreeSpace_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("deleteFails");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("listed twice") << "hot" << false << QStringList({"cold", "hot"});
        QTest::newRow("absent") << "warm" << false << QStringList({"hot", "cold", "hot"});
        QTest::newRow("refused") << "hot" << true << QStringList({"hot", "cold", "hot"});
    }
    void deleteRemovesTheFirstMatchAndRereadsTheFreeSpace() {
        QFETCH(QString, name);
        QFETCH(bool, deleteFails);
        QFETCH(QStringList, rows);
        Fixture fixture;
        fixture.camera->AddNuc("cold", "c");
        fixture.camera->AddNuc("hot", "h");
        fixture.camera->listingOrder = {"hot", "cold", "hot"};
        fixture.camera->freeSpace = 1000;
        NucListModel& list = *fixture.Make().nucList();
        QVERIFY(Listed(list));
        if (deleteFails)
            fixture.camera->failures.insert("DeleteNUC");
        // Changed behind the model's back after the listing, so the new value can reach the model
        // through a fresh read alone. All three cases expect that read, the refused delete
        // included.
        fixture.camera->freeSpace = 2000;
        QSignalSpy changed(&list, &NucListModel::freeSpaceChanged);
        list.deleteNuc(name);
        // Checked with no wait in between: deleteNuc() has updated the rows and the free space by
        // the time it returns.
        QCOMPARE(Names(list), rows);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(list.freeSpace(), 2000ull);
    }

    void aRenamedNucMovesToTheEnd() {
        Fixture fixture;
        fixture.camera->AddNuc("a", "1");
        fixture.camera->AddNuc("b", "22");
        fixture.camera->AddNuc("c", "333");
        NucListModel& list = *fixture.Make().nucList();
        QVERIFY(Listed(list));
        list.renameNuc("a", "z");
        QCOMPARE(Names(list), QStringList({"b", "c", "z"}));
        // The one-byte size belonged to "a" and has moved with the row, so a rename must not
        // replace the row with a blank one.
        QCOMPARE(list.data(list.index(2), NucListModel::SizeRole).toUInt(), 1u);
        QVERIFY(fixture.camera->HoldsNuc("z"));
        // A refused rename and one of a name without a row leave the rows.
        fixture.camera->failures.insert("RenameNUC");
        list.renameNuc("b", "y");
        QCOMPARE(Names(list), QStringList({"b", "c", "z"}));
        fixture.camera->failures.clear();
        // Added after the listing, so the camera knows this NUC and the model has no row for it.
        // Renaming it must not make a row appear.
        fixture.camera->AddNuc("unlisted", "u");
        list.renameNuc("unlisted", "x");
        QCOMPARE(Names(list), QStringList({"b", "c", "z"}));
    }

    void checksAskTheCamera() {
        Fixture fixture;
        fixture.camera->AddNuc("hot", "h");
        fixture.camera->AddNuc("factory", "f");
        fixture.camera->factoryNucs = {"factory"};
        // No listing is made in this test, so the list has no rows and the answers can come from
        // the camera alone.
        NucListModel& list = *fixture.Make().nucList();
        QVERIFY(list.nucExists("hot"));
        QVERIFY(!list.nucExists("cold"));
        QVERIFY(list.isFactoryNuc("factory"));
        QVERIFY(!list.isFactoryNuc("hot"));
        fixture.camera->failures.insert("IsFactoryNUC");
        // A question the camera fails to answer counts as "not a factory NUC", although this one
        // is.
        QVERIFY(!list.isFactoryNuc("factory"));
        // Four bytes for each pixel of the window plus 1024: 640 * 512 * 4 + 1024 = 1311744. When
        // the window cannot be read, the guess is 0.
        QCOMPARE(list.guessNucSize(), 640u * 512u * 4u + 1024u);
        fixture.camera->failures.insert("GetWindow");
        QCOMPARE(list.guessNucSize(), 0u);
    }

    void nucNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "hot 2" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("leading blank") << " hot" << false;
        // The nine printable characters that Windows refuses in file names. Each is placed in the
        // middle, as in "a:b", so that the position is not what makes the name invalid.
        for (const char* refused : {"/", "\\", ":", "*", "?", "\"", "<", ">", "|"})
            QTest::newRow(refused) << QStringLiteral("a%1b").arg(QLatin1String(refused)) << false;
    }
    void nucNames() {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        // The name check needs no camera, hence the null pointer.
        NucListModel list(nullptr);
        QCOMPARE(list.nucNameValid(name), valid);
    }

    void localFileSizes() {
        tyx::test::CTempDir scratch("nuclist");
        const std::string path = scratch.file("hot.nuc");
        QVERIFY(WriteFile(path, QByteArray(1234, 'n')));
        NucListModel list(nullptr);
        // URL and plain path must give the same size. A file that is not there gives 0, so callers
        // cannot tell it from an empty file by the size.
        QCOMPARE(list.localFileSize(UrlOf(path)), 1234ull);
        QCOMPARE(list.localFileSize(QString::fromStdString(path)), 1234ull);
        QCOMPARE(list.localFileSize(UrlOf(scratch.file("cold.nuc"))), 0ull);
    }

    void namesAndDescriptionsOfRows() {
        Fixture fixture;
        fixture.camera->AddNuc("hot", std::string(300, 'h'));
        fixture.camera->AddNuc("odd", "o");
        fixture.camera->descriptions.erase("odd");
        fixture.camera->listingTimes["hot"] = kListedTicks;
        NucListModel& list = *fixture.Make().nucList();
        QVERIFY(Listed(list));
        // With two rows the valid indexes are 0 and 1; -1 and 2 test the first value outside at
        // either end. Names come back empty and infos null.
        QCOMPARE(list.nameAt(-1), QString());
        QCOMPARE(list.nameAt(2), QString());
        QCOMPARE(list.infoAt(-1), nullptr);
        QCOMPARE(list.infoAt(2), nullptr);
        QCOMPARE(list.infoAt(1), nullptr);
        // infoAt() makes an object without a parent, so the caller has to delete it. Declared
        // after the fixture, it is also destroyed before the fixture and its camera.
        std::unique_ptr<NucInfoModel> info(list.infoAt(0));
        QVERIFY(info);
        QCOMPARE(info->parent(), nullptr);
        QVERIFY(QTest::qWaitFor([&] { return !info->refreshing(); }, kWait));
        QVERIFY(info->status());
        // The listing's date and size travel to the description; the camera is not asked again.
        QCOMPARE(info->data(info->index(1), NucInfoModel::ValueRole).toString(), QStringLiteral("300 B"));
        QCOMPARE(info->data(info->index(2), NucInfoModel::ValueRole).toString(), kListedTime.toString());
        QCOMPARE(fixture.camera->Count("GetNUCFileInfo"), 0);
    }

    // The percentage is cut off, not rounded: 2 of 3 is 66.67 and reports 66. For 4000000000 the
    // product with 100 no longer fits 32 bits, so the calculation needs a wider type. A total of 0
    // reports 0 instead of dividing by it.
    void progressIsTruncatedPercent_data() {
        QTest::addColumn<uint>("done");
        QTest::addColumn<uint>("total");
        QTest::addColumn<int>("percent");
        QTest::newRow("50 of 200") << 50u << 200u << 25;
        QTest::newRow("1 of 3") << 1u << 3u << 33;
        QTest::newRow("2 of 3") << 2u << 3u << 66;
        QTest::newRow("all") << 4000000000u << 4000000000u << 100;
        QTest::newRow("total 0") << 5u << 0u << 0;
    }
    void progressIsTruncatedPercent() {
        QFETCH(uint, done);
        QFETCH(uint, total);
        QFETCH(int, percent);
        // Called directly on the test's thread; with neither camera nor file the worker can still
        // compute and report progress.
        NucTransferWorker worker(true, {}, {}, nullptr, {}, nullptr);
        QSignalSpy reported(&worker, &NucTransferWorker::progressChanged);
        // The return value answers the copying side: 0 lets it go on, and -1, given after abort(),
        // tells it to stop.
        QCOMPARE(worker.progress(done, total), 0);
        QCOMPARE(reported.count(), 1);
        QCOMPARE(reported.at(0).at(0).toInt(), percent);
        worker.abort();
        QCOMPARE(worker.progress(done, total), -1);
    }

    void aSuccessfulUploadRefreshes() {
        Fixture fixture;
        tyx::test::CTempDir scratch("nuclist");
        const std::string path = scratch.file("new hot.nuc");
        const std::string bytes = Blocks(3, 'u');
        QVERIFY(WriteFile(path, QByteArray::fromStdString(bytes)));
        fixture.camera->freeSpace = 5000;
        NucListModel& list = *fixture.Make().nucList();
        QSignalSpy transferring(&list, &NucListModel::transferringChanged);
        QSignalSpy progress(&list, &NucListModel::progressChanged);
        list.uploadNuc(UrlOf(path));
        // True before any event is processed, so a user interface can block a second transfer
        // straight after the call.
        QVERIFY(list.transferring());
        QVERIFY(list.transferUpload());
        QCOMPARE(list.progress(), 0);
        QVERIFY(TransferEnds(list));
        QVERIFY(list.transferOk());
        // Once for the start and once for the end.
        QCOMPARE(transferring.count(), 2);
        QCOMPARE(list.progress(), 100);
        QVERIFY(progress.count() >= 2);
        // The camera names the NUC after the file, without its extension.
        QVERIFY(fixture.camera->HoldsNuc("new hot"));
        QCOMPARE(fixture.camera->files[CKdwUiNucCamera::Key("nuc", "new hot")], bytes);
        // Looked at before the wait for the rows, as the free space is already up to date when the
        // transfer has ended.
        QCOMPARE(list.freeSpace(), 5000ull);
        // The upload starts a listing by itself. It may have finished by now, so either a listing
        // still running or one already made is accepted.
        QVERIFY(list.refreshing() || fixture.camera->Count("ListNUCs") == 1);
        QVERIFY(QTest::qWaitFor([&] { return !list.refreshing(); }, kWait));
        QCOMPARE(Names(list), QStringList({"new hot"}));
    }

    void aSuccessfulDownloadWritesTheFileAndDoesNotRefresh() {
        Fixture fixture;
        const std::string bytes = Blocks(2, 'd');
        fixture.camera->AddNuc("hot", bytes);
        tyx::test::CTempDir scratch("nuclist");
        const std::string path = scratch.file("hot.nuc");
        NucListModel& list = *fixture.Make().nucList();
        list.downloadNuc("hot", UrlOf(path));
        QVERIFY(!list.transferUpload());
        QVERIFY(TransferEnds(list));
        QVERIFY(list.transferOk());
        QCOMPARE(ReadFile(path), QByteArray::fromStdString(bytes));
        // A download changes nothing on the camera, so neither the flag nor the call count may
        // show a listing.
        QVERIFY(!list.refreshing());
        QCOMPARE(fixture.camera->Count("ListNUCs"), 0);
    }

    void aFailedTransferReportsIt_data() {
        QTest::addColumn<bool>("upload");
        QTest::newRow("upload") << true;
        QTest::newRow("download") << false;
    }
    void aFailedTransferReportsIt() {
        QFETCH(bool, upload);
        Fixture fixture;
        tyx::test::CTempDir scratch("nuclist");
        const std::string path = scratch.file("hot.nuc");
        // An upload of a file that is not there, a download of a NUC the camera lacks; either
        // leaves the local file as it was.
        NucListModel& list = *fixture.Make().nucList();
        if (upload) {
            list.uploadNuc(UrlOf(scratch.file("absent.nuc")));
        } else {
            // The existing content must survive: the camera has no "hot", so a download that
            // truncated its target before asking would lose it.
            QVERIFY(WriteFile(path, "old"));
            list.downloadNuc("hot", UrlOf(path));
        }
        QVERIFY(TransferEnds(list));
        QVERIFY(!list.transferOk());
        QCOMPARE(fixture.camera->Count("ListNUCs"), 0);
        if (!upload)
            QCOMPARE(ReadFile(path), QByteArray("old"));
    }

    void aDownloadFailingMidwayLeavesTheLocalFile() {
        Fixture fixture;
        fixture.camera->AddNuc("hot", Blocks(4, 'd'));
        // Two blocks arrive before the camera reports the error, so the download has real data in
        // hand. Those bytes must not show up in the target, which still reads "old".
        fixture.camera->failAfterBlocks = 2;
        fixture.camera->failResult = 7;
        tyx::test::CTempDir scratch("nuclist");
        const std::string path = scratch.file("hot.nuc");
        QVERIFY(WriteFile(path, "old"));
        NucListModel& list = *fixture.Make().nucList();
        list.downloadNuc("hot", UrlOf(path));
        QVERIFY(TransferEnds(list));
        QVERIFY(!list.transferOk());
        QCOMPARE(ReadFile(path), QByteArray("old"));
    }

    void abortStopsAtTheNextProgressCall() {
        Fixture fixture;
        fixture.camera->AddNuc("hot", Blocks(2, 'd'));
        // Keeps the copy running until it is told to stop, so the calls below surely meet a
        // transfer in progress.
        fixture.camera->stall = true;
        tyx::test::CTempDir scratch("nuclist");
        const std::string path = scratch.file("hot.nuc");
        QVERIFY(WriteFile(path, "old"));
        NucListModel& list = *fixture.Make().nucList();
        list.abort(); // nothing runs: nothing happens
        list.downloadNuc("hot", UrlOf(path));
        // A second transfer while one runs is ignored.
        list.uploadNuc(UrlOf(path));
        // Still the download's direction: the ignored upload must not overwrite the state of the
        // running transfer.
        QVERIFY(!list.transferUpload());
        list.abort();
        QVERIFY(TransferEnds(list));
        // Shows that the camera's copy ended because progress() told it to stop, not because the
        // stall ran out.
        QVERIFY(fixture.camera->stallStopped);
        QVERIFY(!list.transferOk());
        QCOMPARE(fixture.camera->Count("UploadNUCStdEx"), 0);
        QCOMPARE(ReadFile(path), QByteArray("old"));
    }

    void destroyedDuringATransferAbortsIt() {
        Fixture fixture;
        tyx::test::CTempDir scratch("nuclist");
        const std::string path = scratch.file("hot.nuc");
        QVERIFY(WriteFile(path, QByteArray::fromStdString(Blocks(2, 'u'))));
        fixture.camera->stall = true;
        NucListModel& list = *fixture.Make().nucList();
        list.uploadNuc(UrlOf(path));
        // The copy has to be inside the camera call first; otherwise the model could be destroyed
        // before there is anything to abort.
        QVERIFY(QTest::qWaitFor([&] { return fixture.camera->stalling.load(); }, kWait));
        // Destroys the list as well, so `list` must not be used below. The flag is read right
        // after this line, without a wait: the destructor has to abort the copy and see it end
        // before it returns.
        fixture.model.reset();
        // The destructor's abort, not the stall's time limit, ended the copy.
        QVERIFY(fixture.camera->stallStopped);
        // A stopped upload must not leave a partial NUC under the file's name.
        QVERIFY(!fixture.camera->HoldsNuc("hot"));
    }

    void withoutACameraNothingBreaks() {
        NucListModel list(nullptr);
        // Even with no camera a listing has to lower refreshing() again, and a transfer has to end
        // as failed, or callers would wait forever.
        QVERIFY(Listed(list));
        QCOMPARE(list.rowCount(), 0);
        list.deleteNuc("hot");
        list.renameNuc("hot", "cold");
        QVERIFY(!list.nucExists("hot"));
        QCOMPARE(list.guessNucSize(), 0u);
        list.downloadNuc("hot", QStringLiteral("file:///nowhere/hot.nuc"));
        QVERIFY(TransferEnds(list));
        QVERIFY(!list.transferOk());
    }

private:
    std::unique_ptr<tyx::cam::test::CUiSandbox> m_sandbox;
};

// Runs the slots under a QCoreApplication, which supplies the event loop the waits depend on
// without needing a display.
QTEST_GUILESS_MAIN(TestKdwNucList)
#include "test_camuikdw_nuc_list.moc"

// The camera's state store behind the state dialog, over the state store's mock camera: the names
// saveStateAs refuses, the save and load jobs' results and their exclusion with each other and
// with transfers, the rule that allows saving under the current name, the listing (order, dates,
// a refused one), delete and rename, and the transfers on their own thread: an upload naming the
// state and refreshing, a download not, abort, a failed download keeping the local file, and the
// model destroyed during a transfer.
#include "KdwUiDialogDoubles.h"
#include "KdwUiFixture.h"

#include "CameraStateEntry.h"
#include "CameraStateModel.h"

#include "tyx/test/TempDir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using tyx::cam::test::CKdwUiStateCamera;
using tyx::cam::test::CKdwUiStateController;
using Fixture = tyx::cam::test::TUiFixture<CKdwUiStateCamera, CKdwUiStateController>;

namespace {

// Exercises the state model against a camera double that keeps states by name, records calls and
// can be told to refuse a call, hold it at a gate or stall a copy. Saves, loads, listings and name
// reads run on the global thread pool and send their results back through the event loop, so
// Settled() waits for the pool and then delivers events. Transfers use a thread of their own and
// are awaited through the transferring flag. Made() scripts the current name, builds the model and
// waits for its first name read. kWait bounds the waits, in milliseconds.
constexpr int kWait = 10000;
// 2026-12-31 12:34:56.789 UTC as a file time.
constexpr std::uint64_t kListedTicks = 134431940967890000ull;

// Every job on the pool has ended and its result has reached the model.
bool Settled() {
    // The wait comes first, since a job still running could post its result after the events were
    // delivered. It does not cover transfers, which are not on this pool.
    if (!QThreadPool::globalInstance()->waitForDone(kWait))
        return false;
    // A job's result reaches the model as a queued event, so the end of the job alone changes
    // nothing the test can see.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return true;
}

// The state model of a camera whose current state is current, once its first name read is in.
CameraStateModel& Made(Fixture& fixture, const std::string& current = "day") {
    // Set before the model is made, because making it starts the first read of the name.
    fixture.camera->currentName = current;
    CameraStateModel& states = *fixture.Make().cameraState();
    // qFail only marks the test as failed and does not leave it, so the reference is still
    // returned.
    if (!Settled())
        QTest::qFail("The first name read did not end", __FILE__, __LINE__);
    return states;
}

bool JobEnds(CameraStateModel& states) {
    // qWaitFor runs the event loop between checks, which the job's result needs to arrive. Both
    // flags are tested, so one helper serves saves and loads.
    return QTest::qWaitFor([&] { return !states.saving() && !states.loading(); }, kWait);
}

bool Listed(CameraStateModel& states) {
    states.refresh();
    // The flag tells that the listing is done; Settled then brings in whatever else the refresh
    // started, such as the name read.
    return QTest::qWaitFor([&] { return !states.refreshing(); }, kWait) && Settled();
}

bool TransferEnds(CameraStateModel& states) {
    return QTest::qWaitFor([&] { return !states.transferring(); }, kWait);
}

QStringList Names(CameraStateModel& states) {
    QStringList names;
    // Takes the names in the order of the rows, so comparisons check the order as well as the
    // content.
    for (const CameraStateEntry* entry : states.entries()->toList<CameraStateEntry>())
        names << entry->name();
    return names;
}

QString UrlOf(const std::string& path) {
    // The model takes transfer paths as URL strings, so a plain path is turned into a file URL
    // first.
    return QUrl::fromLocalFile(QString::fromStdString(path)).toString();
}

bool WriteFile(const std::string& path, const QByteArray& bytes) {
    QFile file(QString::fromStdString(path));
    // A short write counts as failure too, so a test never goes on with a truncated source file.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    // A marker text tells a file that cannot be opened from one that is empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestKdwStates : public QObject {
    Q_OBJECT

private slots:
    // Made here and not in the constructor, so it exists before the first test slot and is shared
    // by the rest.
    void initTestCase() { m_sandbox = std::make_unique<tyx::cam::test::CUiSandbox>("camuikdw-states"); }

    // Only the exact spelling of the two default names is refused when saving; another case is an
    // ordinary name at this point.
    void saveStateAsRefusesOnlyTheExactDefaultNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("saved");
        QTest::newRow("hard defaults exactly") << "Hard Defaults" << false;
        QTest::newRow("factory defaults exactly") << "Factory Defaults" << false;
        QTest::newRow("hard defaults in lower case") << "hard defaults" << true;
        QTest::newRow("factory defaults in upper case") << "FACTORY DEFAULTS" << true;
        QTest::newRow("another name") << "night" << true;
    }
    void saveStateAsRefusesOnlyTheExactDefaultNames() {
        QFETCH(QString, name);
        QFETCH(bool, saved);
        Fixture fixture;
        CameraStateModel& states = Made(fixture);
        QSignalSpy saving(&states, &CameraStateModel::savingChanged);
        states.saveStateAs(name);
        // Read before the event loop runs again, so an accepted save has raised its flag once and
        // not lowered it yet; a refused one raises nothing.
        QCOMPARE(saving.count(), saved ? 1 : 0);
        QVERIFY(JobEnds(states));
        QCOMPARE(fixture.camera->Named("SaveStateAs").size(), std::size_t(saved ? 1 : 0));
        QCOMPARE(states.currentStateName(), saved ? name : QStringLiteral("day"));
        // Still true after saving as "hard defaults": the save's own result does not apply the
        // rule about default names.
        QVERIFY(states.canSaveState());
        if (!saved)
            return;
        // The camera now calls the state by that name; the next name read applies the rule, which
        // compares without regard to case.
        QVERIFY(Listed(states));
        QCOMPARE(states.currentStateName(), name);
        // For "FACTORY DEFAULTS" the flag goes from true after the save to false after the
        // listing, while for "night" it stays true.
        QCOMPARE(states.canSaveState(), name.compare("hard defaults", Qt::CaseInsensitive) != 0 &&
                                            name.compare("factory defaults", Qt::CaseInsensitive) != 0);
    }

    // Each row gives an operation, the camera call that refuses it if there is one, and the name
    // and save flag expected at the end. The last column tells whether the loading or the saving
    // flag moves.
    void eachOperationEndsWithItsNameAndFlag_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("canSave");
        QTest::addColumn<bool>("loads");
        // A failure keeps the shown name and turns saving under it off.
        QTest::newRow("save") << "saveState"
                              << ""
                              << "day" << true << false;
        QTest::newRow("save refused") << "saveState"
                                      << "SaveStateAs"
                                      << "day" << false << false;
        QTest::newRow("save as") << "saveStateAs"
                                 << ""
                                 << "night" << true << false;
        QTest::newRow("save as refused") << "saveStateAs"
                                         << "SaveStateAs"
                                         << "day" << false << false;
        QTest::newRow("load") << "loadState"
                              << ""
                              << "night" << true << true;
        QTest::newRow("load refused") << "loadState"
                                      << "LoadState"
                                      << "day" << false << true;
        // The load succeeds, yet saving is off, because a default state may not be saved under its
        // own name.
        QTest::newRow("factory defaults") << "loadFactoryDefaults"
                                          << ""
                                          << "Factory Defaults" << false << true;
        QTest::newRow("factory defaults refused") << "loadFactoryDefaults"
                                                  << "LoadFactoryDefaults"
                                                  << "day" << false << true;
        QTest::newRow("save factory defaults") << "saveFactoryDefaults"
                                               << ""
                                               << "Factory Defaults" << false << false;
        QTest::newRow("save factory defaults refused") << "saveFactoryDefaults"
                                                       << "SaveFactoryDefaults"
                                                       << "day" << false << false;
        QTest::newRow("hard defaults") << "loadHardDefaults"
                                       << ""
                                       << "Hard Defaults" << false << true;
        QTest::newRow("hard defaults refused") << "loadHardDefaults"
                                               << "LoadHardDefaults"
                                               << "day" << false << true;
    }
    void eachOperationEndsWithItsNameAndFlag() {
        QFETCH(QString, operation);
        QFETCH(QString, failing);
        QFETCH(QString, name);
        QFETCH(bool, canSave);
        QFETCH(bool, loads);
        Fixture fixture;
        // The state that loadState asks for must exist on the camera, or the successful load would
        // fail as well.
        fixture.camera->AddState("night");
        if (!failing.isEmpty())
            fixture.camera->failures.insert(failing.toStdString());
        CameraStateModel& states = Made(fixture);
        QVERIFY(states.canSaveState());
        QSignalSpy saving(&states, &CameraStateModel::savingChanged);
        QSignalSpy loading(&states, &CameraStateModel::loadingChanged);
        // Turns the row's text into a call; at() throws for a name missing from the map, so a
        // misspelled row cannot pass unnoticed.
        const std::map<QString, std::function<void()>> operations = {
            {"saveState", [&] { states.saveState(); }},
            {"saveStateAs", [&] { states.saveStateAs("night"); }},
            {"loadState", [&] { states.loadState("night"); }},
            {"loadFactoryDefaults", [&] { states.loadFactoryDefaults(); }},
            {"saveFactoryDefaults", [&] { states.saveFactoryDefaults(); }},
            {"loadHardDefaults", [&] { states.loadHardDefaults(); }}};
        operations.at(operation)();
        // The flag has to be up when the call returns, so that a second operation cannot slip in
        // before the job begins.
        QCOMPARE(loads ? states.loading() : states.saving(), true);
        QVERIFY(JobEnds(states));
        // Two changes are one rise and one fall, on failure as well; the flag of the other kind
        // must not move.
        QCOMPARE(saving.count(), loads ? 0 : 2);
        QCOMPARE(loading.count(), loads ? 2 : 0);
        QCOMPARE(states.currentStateName(), name);
        QCOMPARE(states.canSaveState(), canSave);
    }

    void saveStateNeedsTheCanSaveFlag() {
        Fixture fixture;
        CameraStateModel& states = Made(fixture, "Factory Defaults");
        QVERIFY(!states.canSaveState());
        QSignalSpy saving(&states, &CameraStateModel::savingChanged);
        states.saveState();
        QCOMPARE(saving.count(), 0);
        // Gives a job started against the rule the time to reach the camera before the calls are
        // counted.
        QVERIFY(Settled());
        QCOMPARE(fixture.camera->Count("SaveState"), 0);
    }

    void savesLoadsAndTransfersExcludeEachOther() {
        Fixture fixture;
        // Several blocks long, so the copy cannot be over after its first block.
        fixture.camera->AddState("night", std::string(3 * CKdwUiStateCamera::kBlock, 's'));
        tyx::test::CTempDir scratch("states");
        const std::string path = scratch.file("night.rsc");
        CameraStateModel& states = Made(fixture);
        fixture.camera->gate.Arm("SaveStateAs");
        states.saveStateAs("evening");
        // Waits until the save is really inside the camera, so the calls below meet a running job
        // and not one still queued.
        QVERIFY(fixture.camera->gate.WaitEntered(std::chrono::milliseconds(kWait)));
        // While the save runs no other save or load starts, and no flag moves.
        QSignalSpy saving(&states, &CameraStateModel::savingChanged);
        QSignalSpy loading(&states, &CameraStateModel::loadingChanged);
        states.saveState();
        states.saveStateAs("other");
        states.loadState("night");
        states.loadFactoryDefaults();
        states.saveFactoryDefaults();
        states.loadHardDefaults();
        QCOMPARE(saving.count() + loading.count(), 0);
        // A transfer may start meanwhile.
        fixture.camera->stall = true;
        // Started during the save, and stalled so that it still runs when the save has ended.
        states.downloadState("night", UrlOf(path));
        QVERIFY(states.transferring());
        fixture.camera->gate.Open();
        QVERIFY(JobEnds(states));
        QCOMPARE(states.currentStateName(), QStringLiteral("evening"));
        // While the transfer runs no save or load starts.
        QVERIFY(QTest::qWaitFor([&] { return fixture.camera->stalling.load(); }, kWait));
        // Removes the signal of the first save's end, so that any count below comes from a new
        // job.
        saving.clear();
        states.saveStateAs("late");
        states.loadHardDefaults();
        QCOMPARE(saving.count() + loading.count(), 0);
        states.abort();
        QVERIFY(TransferEnds(states));
        QVERIFY(Settled());
        // Of the three names tried, only "evening" reached the camera; "other" and "late" were
        // dropped, not kept for later.
        QCOMPARE(fixture.camera->Named("SaveStateAs"), std::vector<std::string>{"evening"});
        QVERIFY(fixture.camera->Named("LoadState").empty());
        QCOMPARE(fixture.camera->Count("LoadHardDefaults") + fixture.camera->Count("SaveFactoryDefaults"), 0);
    }

    // Covers the reasons that turn saving off: a default name in any case, the camera's own
    // factory flag, a name that is not valid, and a name that could not be read.
    void theCurrentNameDecidesWhetherItMayBeSavedUnder_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("factory");
        QTest::addColumn<bool>("nameRead");
        QTest::addColumn<bool>("canSave");
        QTest::newRow("a plain name") << "day" << false << true << true;
        QTest::newRow("hard defaults in any case") << "HARD defaults" << false << true << false;
        QTest::newRow("factory defaults in any case") << "factory Defaults" << false << true << false;
        // The name alone would be allowed; the camera's factory flag is what forbids it.
        QTest::newRow("the factory default state") << "day" << true << true << false;
        QTest::newRow("empty") << "" << false << true << false;
        QTest::newRow("leading blank") << " day" << false << true << false;
        QTest::newRow("slash") << "day/night" << false << true << false;
        QTest::newRow("vertical bar") << "day|night" << false << true << false;
        QTest::newRow("inner blank") << "late day" << false << true << true;
        QTest::newRow("name refused") << "day" << false << false << false;
    }
    void theCurrentNameDecidesWhetherItMayBeSavedUnder() {
        QFETCH(QString, current);
        QFETCH(bool, factory);
        QFETCH(bool, nameRead);
        QFETCH(bool, canSave);
        Fixture fixture;
        // The flag and the failure have to be in place before Made(), whose first name read
        // depends on them.
        fixture.camera->factoryState = factory;
        if (!nameRead)
            fixture.camera->failures.insert("GetStateName");
        CameraStateModel& states = Made(fixture, current.toStdString());
        QCOMPARE(states.canSaveState(), canSave);
        // A refused read leaves the name empty, not the one the camera holds.
        QCOMPARE(states.currentStateName(), nameRead ? current : QString());
        // A refresh reads it again and announces both values, changed or not.
        QSignalSpy name(&states, &CameraStateModel::currentStateNameChanged);
        QSignalSpy flag(&states, &CameraStateModel::canSaveStateChanged);
        QVERIFY(Listed(states));
        // One signal each although both values are as before.
        QCOMPARE(name.count(), 1);
        QCOMPARE(flag.count(), 1);
        QCOMPARE(states.canSaveState(), canSave);
    }

    void theListingKeepsTheCameraOrderAndDates() {
        Fixture fixture;
        fixture.camera->AddState("b");
        fixture.camera->AddState("a");
        // Not alphabetical, so a model that sorted its rows would fail.
        fixture.camera->stateOrder = {"b", "a"};
        fixture.camera->stateTimes["a"] = kListedTicks;
        CameraStateModel& states = Made(fixture);
        QSignalSpy refreshed(&states, &CameraStateModel::hasRefreshedChanged);
        QVERIFY(Listed(states));
        QCOMPARE(Names(states), (QStringList{"b", "a"}));
        const QList<CameraStateEntry*> entries = states.entries()->toList<CameraStateEntry>();
        // File times count steps of 100 nanoseconds from the start of 1601, so the last 7890000
        // steps of the value are the 789 milliseconds.
        QCOMPARE(entries[1]->date(), QDateTime(QDate(2026, 12, 31), QTime(12, 34, 56, 789), Qt::UTC));
        // "b" was given no time, and a count of zero is the first moment of 1601.
        QCOMPARE(entries[0]->date(), QDateTime(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC));
        QVERIFY(states.hasRefreshed());
        QVERIFY(Listed(states));
        // The first listing sets hasRefreshed and the second finds it set, so there is one signal.
        // The names are the same again because a listing replaces the rows and does not add to
        // them.
        QCOMPARE(refreshed.count(), 1);
        QCOMPARE(Names(states), (QStringList{"b", "a"}));
    }

    void aRefusedListingShowsNoRows() {
        Fixture fixture;
        fixture.camera->AddState("a");
        CameraStateModel& states = Made(fixture);
        // One good listing first, so there is a row that the refused one has to clear.
        QVERIFY(Listed(states));
        QCOMPARE(Names(states), QStringList{"a"});
        fixture.camera->failures.insert("ListStates");
        QSignalSpy refreshing(&states, &CameraStateModel::refreshingChanged);
        QVERIFY(Listed(states));
        QVERIFY(Names(states).isEmpty());
        QVERIFY(states.hasRefreshed());
        QVERIFY(!states.refreshing());
        // The flag rises and falls for a refused listing too; otherwise the view would stay busy.
        QCOMPARE(refreshing.count(), 2);
    }

    void aListingAskedForDuringOneIsDropped() {
        Fixture fixture;
        fixture.camera->AddState("a");
        CameraStateModel& states = Made(fixture);
        fixture.camera->gate.Arm("ListStates");
        states.refresh();
        // The first listing now waits inside the camera, so the next refresh is sure to meet one
        // in progress.
        QVERIFY(fixture.camera->gate.WaitEntered(std::chrono::milliseconds(kWait)));
        states.refresh();
        fixture.camera->gate.Open();
        QVERIFY(QTest::qWaitFor([&] { return !states.refreshing(); }, kWait));
        QVERIFY(Settled());
        // Still 1 after everything settled: the second request was dropped and not queued.
        QCOMPARE(fixture.camera->Count("ListStates"), 1);
        QCOMPARE(Names(states), QStringList{"a"});
    }

    void renameMovesTheStateLastAndDeleteRemovesIt() {
        Fixture fixture;
        for (const char* name : {"a", "b", "c"})
            fixture.camera->AddState(name);
        // Only "a" gets a date, so the check below can tell whether the renamed row took it along.
        fixture.camera->stateTimes["a"] = kListedTicks;
        CameraStateModel& states = Made(fixture);
        QVERIFY(Listed(states));
        // No listing follows, so the model changes its own rows: "a" leaves the first place and
        // "z" is added at the end.
        states.renameState("a", "z");
        QCOMPARE(Names(states), (QStringList{"b", "c", "z"}));
        QCOMPARE(states.entries()->toList<CameraStateEntry>().last()->date(),
                 QDateTime(QDate(2026, 12, 31), QTime(12, 34, 56, 789), Qt::UTC));
        QVERIFY(fixture.camera->HoldsState("z") && !fixture.camera->HoldsState("a"));
        states.deleteState("c");
        QCOMPARE(Names(states), (QStringList{"b", "z"}));
        QVERIFY(!fixture.camera->HoldsState("c"));
        // A state the camera holds but the list does not show changes only the camera.
        fixture.camera->AddState("hidden");
        // "hidden" was added after the listing and has no row; the camera is changed while the
        // rows stay as they are.
        states.renameState("hidden", "shown");
        states.deleteState("shown");
        QCOMPARE(Names(states), (QStringList{"b", "z"}));
        QVERIFY(!fixture.camera->HoldsState("shown"));
        // Refused calls change nothing.
        fixture.camera->failures = {"RenameState", "DeleteState"};
        // With both calls refused the rows must not change, since they would then differ from what
        // the camera holds.
        states.renameState("b", "y");
        states.deleteState("z");
        QCOMPARE(Names(states), (QStringList{"b", "z"}));
    }

    void namesAreCheckedAndLookedUp_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "day" << true;
        QTest::newRow("inner blank") << "late day" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("leading blank") << " day" << false;
        // Puts each character in the middle of a name, for example "a/b", so that it is not its
        // place at an end that makes the name invalid.
        for (const char* bad : {"/", "\\", ":", "*", "?", "\"", "<", ">", "|"})
            QTest::newRow(bad) << QStringLiteral("a%1b").arg(QLatin1String(bad)) << false;
    }
    void namesAreCheckedAndLookedUp() {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        Fixture fixture;
        fixture.camera->AddState("day");
        CameraStateModel& states = Made(fixture);
        QCOMPARE(states.stateNameValid(name), valid);
        // Only "day" is on the camera: "late day" is a valid name and still does not exist.
        QCOMPARE(states.stateExists(name), name == "day");
    }

    void anUploadNamesTheStateAndRefreshes() {
        Fixture fixture;
        tyx::test::CTempDir scratch("states");
        // Two dots show that only the last suffix is cut: the state is called "x.y", not "x".
        const std::string path = scratch.file("x.y.rsc");
        // Two full blocks and 5 bytes, so the copy has to handle a last block that is not full.
        const QByteArray bytes(2 * CKdwUiStateCamera::kBlock + 5, 'u');
        QVERIFY(WriteFile(path, bytes));
        CameraStateModel& states = Made(fixture);
        // Both spies are made before the upload starts, so they see its first signals.
        QSignalSpy progress(&states, &CameraStateModel::progressChanged);
        QSignalSpy refreshing(&states, &CameraStateModel::refreshingChanged);
        states.uploadState(UrlOf(path));
        // The flag and the direction are set when the call returns, before the copy has done
        // anything.
        QVERIFY(states.transferring());
        QVERIFY(states.transferUpload());
        QVERIFY(TransferEnds(states));
        QVERIFY(states.transferOk());
        QCOMPARE(states.progress(), 100);
        QVERIFY(progress.count() >= 2);
        QVERIFY(fixture.camera->HoldsState("x.y"));
        QCOMPARE(QByteArray::fromStdString(fixture.camera->files[CKdwUiStateCamera::Key("state", "x.y")]),
                 bytes);
        // The upload's end started a listing.
        QVERIFY(refreshing.count() >= 1);
        // The listing is started by the end of the transfer and runs on its own, so the new name
        // is there only after this second wait.
        QVERIFY(QTest::qWaitFor([&] { return !states.refreshing(); }, kWait));
        QCOMPARE(Names(states), QStringList{"x.y"});
    }

    void aDownloadWritesTheFileAndDoesNotRefresh() {
        Fixture fixture;
        fixture.camera->AddState("day", "the state");
        tyx::test::CTempDir scratch("states");
        const std::string path = scratch.file("day.rsc");
        CameraStateModel& states = Made(fixture);
        QSignalSpy refreshing(&states, &CameraStateModel::refreshingChanged);
        states.downloadState("day", UrlOf(path));
        QVERIFY(!states.transferUpload());
        QVERIFY(TransferEnds(states));
        QVERIFY(states.transferOk());
        QCOMPARE(ReadFile(path), QByteArray("the state"));
        // A listing started by mistake would have reached the camera by now, so the two zeros
        // below mean something.
        QVERIFY(Settled());
        QCOMPARE(refreshing.count(), 0);
        QCOMPARE(fixture.camera->Count("ListStates"), 0);
    }

    void failedAndAbortedDownloadsLeaveTheLocalFile_data() {
        QTest::addColumn<bool>("abort");
        QTest::newRow("missing state") << false;
        QTest::newRow("aborted") << true;
    }
    void failedAndAbortedDownloadsLeaveTheLocalFile() {
        QFETCH(bool, abort);
        Fixture fixture;
        // Without this branch the camera has no state "day", and the download fails by itself.
        if (abort) {
            fixture.camera->AddState("day", std::string(2 * CKdwUiStateCamera::kBlock, 'd'));
            fixture.camera->stall = true;
        }
        tyx::test::CTempDir scratch("states");
        const std::string path = scratch.file("day.rsc");
        // The old content shows whether a failed download has touched the target file.
        QVERIFY(WriteFile(path, "old"));
        CameraStateModel& states = Made(fixture);
        states.abort(); // nothing runs: nothing happens
        states.downloadState("day", UrlOf(path));
        // A second transfer while one runs is ignored.
        states.uploadState(UrlOf(path));
        // Still the download's direction, so the upload above has not replaced the running
        // transfer.
        QVERIFY(!states.transferUpload());
        if (abort) {
            // Aborts only once the copy is stuck, so the abort meets a running copy and not one
            // about to start.
            QVERIFY(QTest::qWaitFor([&] { return fixture.camera->stalling.load(); }, kWait));
            states.abort();
        }
        QVERIFY(TransferEnds(states));
        QVERIFY(!states.transferOk());
        // True only if an abort ended the stall; the missing state never stalls.
        QCOMPARE(fixture.camera->stallStopped.load(), abort);
        QCOMPARE(fixture.camera->Count("UploadStateStd"), 0);
        QCOMPARE(ReadFile(path), QByteArray("old"));
    }

    // Calls the worker's progress and abort directly. The copy is never started, so null pointers
    // and empty names are enough to build it.
    void theWorkerAnswersMinusOneOnceAborted() {
        CameraStateTransferWorker worker(nullptr, nullptr, false, QString(), QString());
        QSignalSpy progress(&worker, &CameraStateTransferWorker::progressChanged);
        // The return value tells the copy whether to go on: 0 continues, -1 stops.
        QCOMPARE(worker.progress(1, 3), 0);
        // A total of zero is reported as 0 percent and does not divide.
        QCOMPARE(worker.progress(5, 0), 0);
        worker.abort();
        // The progress is still announced after the abort; only the answer changes.
        QCOMPARE(worker.progress(2, 3), -1);
        QCOMPARE(progress.count(), 3);
        QCOMPARE(progress[0][0].toInt(), 33);
        QCOMPARE(progress[1][0].toInt(), 0);
        // Percentages are cut, not rounded: 2 of 3 blocks give 66.
        QCOMPARE(progress[2][0].toInt(), 66);
    }

    void destroyedDuringATransferReturnsPromptly() {
        Fixture fixture;
        tyx::test::CTempDir scratch("states");
        const std::string path = scratch.file("night.rsc");
        QVERIFY(WriteFile(path, QByteArray(2 * CKdwUiStateCamera::kBlock, 'u')));
        fixture.camera->stall = true;
        CameraStateModel& states = Made(fixture);
        states.uploadState(UrlOf(path));
        // The copy must be stalled before the model goes, or the destructor might find nothing to
        // stop.
        QVERIFY(QTest::qWaitFor([&] { return fixture.camera->stalling.load(); }, kWait));
        // Destroys the state model along with the whole model, so states must not be used after
        // this line.
        fixture.model.reset();
        // The destructor's abort, not the stall's time limit, ended the copy.
        QVERIFY(fixture.camera->stallStopped);
        // A copy stopped halfway must not leave a partial state on the camera.
        QVERIFY(!fixture.camera->HoldsState("night"));
    }

    void aJobOutlivesItsModel() {
        Fixture fixture;
        CameraStateModel& states = Made(fixture);
        fixture.camera->gate.Arm("SaveStateAs");
        states.saveStateAs("night");
        QVERIFY(fixture.camera->gate.WaitEntered(std::chrono::milliseconds(kWait)));
        // The model goes while its job waits in the camera: the job holds the controller, not the
        // model, and its result is dropped.
        fixture.model.reset();
        // Opened only after the model is gone, so the save's result arrives with nobody left to
        // take it.
        fixture.camera->gate.Open();
        QVERIFY(Settled());
        // The save itself was carried out; only its result was lost.
        QCOMPARE(fixture.camera->Named("SaveStateAs"), std::vector<std::string>{"night"});
    }

    void withoutACameraNothingBreaks() {
        // With no controller at all each call has to return and leave its flag lowered, and a
        // listing gives no rows.
        CameraStateModel states(nullptr);
        QVERIFY(Settled());
        QVERIFY(!states.canSaveState());
        QVERIFY(Listed(states));
        QVERIFY(Names(states).isEmpty());
        states.saveStateAs("x");
        states.loadState("x");
        QVERIFY(JobEnds(states));
        states.deleteState("x");
        states.renameState("x", "y");
        QVERIFY(!states.stateExists("x"));
        states.uploadState(QStringLiteral("not a url"));
        // The transfer still has to end and report failure when there is neither a camera nor a
        // usable path.
        QVERIFY(TransferEnds(states));
        QVERIFY(!states.transferOk());
    }

private:
    // Empty until initTestCase fills it, then kept for the life of the test object so that all
    // slots use the same one.
    std::unique_ptr<tyx::cam::test::CUiSandbox> m_sandbox;
};

QTEST_MAIN(TestKdwStates)
#include "test_camuikdw_states.moc"

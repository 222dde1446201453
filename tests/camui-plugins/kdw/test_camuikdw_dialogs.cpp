// The models of the camera clock, filter-name and About dialogs over the scripted camera of
// KdwUiDialogDoubles.h: the clock read into local time and written into both clocks, the years
// the real-time clock cannot hold and a refused write; the 64 filter names read, edited, checked
// and written, with the shown filter lists refreshed; the About rows, the operating time's text,
// the saved file against its golden, and the save folder.
#include "KdwUiDialogDoubles.h"
#include "KdwUiFixture.h"

#include "AboutItemModel.h"
#include "AboutModel.h"
#include "AdjustTimeModel.h"
#include "EditFilterNamesModel.h"
#include "FilterNameEditorItemModel.h"

#include "kdw/kdwIdentity.h"
#include "kdw/kdwNames.h"
#include "tyx/test/TempDir.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QUrl>

#include <memory>
#include <string>

using tyx::cam::test::CKdwUiController;
using tyx::cam::test::CKdwUiDialogCamera;
using Fixture = tyx::cam::test::TUiFixture<CKdwUiDialogCamera, CKdwUiController>;

namespace {

// Limit in milliseconds for the pool, the gate and the event loop waits; reached only when
// something hangs.
constexpr int kWait = 10000;

// Waits for the jobs on the global pool, then delivers what they posted to this thread. The order
// matters: events handled before the pool is empty could miss the result of a job still running.
// False means a job did not end in time.
bool Settled() {
    if (!QThreadPool::globalInstance()->waitForDone(kWait))
        return false;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return true;
}

template <class Model> bool Refreshed(Model& model) {
    model.refresh();
    // The flag alone is not enough. The About model leaves it down on later refreshes, so the
    // first wait returns at once there and Settled() is what brings the result in.
    return QTest::qWaitFor([&] { return !model.refreshing(); }, kWait) && Settled();
}

QDateTime Local(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::LocalTime);
}

// The tests call this again after a refresh and do not go on using row pointers from before it, as
// a read may replace the rows.
QList<FilterNameEditorItemModel*> Rows(EditFilterNamesModel& names) {
    return names.filterListModel()->toList<FilterNameEditorItemModel>();
}

QStringList AboutRows(AboutModel& about) {
    QStringList rows;
    for (const AboutItemModel* row : about.nameValueListModel()->toList<AboutItemModel>())
        rows << row->name() + "=" + row->value();
    return rows;
}

// For the library's name functions that take one code. The buffer starts zeroed, so a function
// that writes nothing gives an empty text. The subtype's name depends on the type as well and is
// fetched directly where it is needed.
QString CodeName(unsigned (*name)(unsigned char, char*, int), unsigned char code) {
    char buffer[200] = {};
    name(code, buffer, int(sizeof buffer));
    return QString::fromUtf8(buffer);
}

// Every camera answer of the About box but the model and serial number fails.
void OnlyIdentity(CKdwUiDialogCamera& camera) {
    // The assignment replaces whatever failures were set before. Tests that want one of these
    // answers after all erase its name from the set afterwards.
    camera.failures = {"GetCameraType",   "GetCameraSubtype", "GetReadout",
                       "GetDetectorType", "GetOperatingTime", "GetCameraExtraInfo"};
}

} // namespace

class TestKdwDialogs : public QObject {
    Q_OBJECT

private slots:
    // Runs before the first test function, so the sandbox is there before any fixture is built.
    void initTestCase() { m_sandbox = std::make_unique<tyx::cam::test::CUiSandbox>("camuikdw-dialogs"); }

    // ---- Camera clock -------------------------------------------------------------------------

    void theClockReadsAsLocalTime() {
        Fixture fixture;
        AdjustTimeModel& clock = *fixture.Make().adjustTime();
        // Building the model does not read the clock; until the first read the time is invalid.
        QVERIFY(!clock.cameraTime().isValid());
        QSignalSpy time(&clock, &AdjustTimeModel::cameraTimeChanged);
        QSignalSpy refreshed(&clock, &AdjustTimeModel::hasRefreshedChanged);
        QVERIFY(Refreshed(clock));
        QCOMPARE(clock.cameraTime(), Local(2024, 2, 29, 13, 5, 9));
        // Checked apart from the value because QDateTime compares moments: the same instant held
        // in UTC would pass the comparison above and still show other digits.
        QCOMPARE(clock.cameraTime().timeSpec(), Qt::LocalTime);
        QCOMPARE(time.count(), 1);
        QVERIFY(clock.hasRefreshed());
        // An unchanged clock announces nothing on refresh(), and its time on getCameraTime().
        QVERIFY(Refreshed(clock));
        QCOMPARE(time.count(), 1);
        clock.getCameraTime();
        QVERIFY(QTest::qWaitFor([&] { return !clock.refreshing(); }, kWait));
        QCOMPARE(time.count(), 2);
        // Three reads have ended by now, but hasRefreshed went up with the first and stays up, so
        // it signals once.
        QCOMPARE(refreshed.count(), 1);
    }

    void aFailedOrNonsensicalReadKeepsTheTime_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("refused") << true;
        QTest::newRow("month 13") << false;
    }
    void aFailedOrNonsensicalReadKeepsTheTime() {
        QFETCH(bool, fails);
        Fixture fixture;
        AdjustTimeModel& clock = *fixture.Make().adjustTime();
        QVERIFY(Refreshed(clock));
        if (fails)
            fixture.camera->failures.insert("GetRealTimeClock");
        else
            fixture.camera->clock[1] = 13;
        // Set up after the good read, so the counts cover the failed one alone.
        QSignalSpy time(&clock, &AdjustTimeModel::cameraTimeChanged);
        QSignalSpy refreshing(&clock, &AdjustTimeModel::refreshingChanged);
        clock.getCameraTime();
        QVERIFY(QTest::qWaitFor([&] { return !clock.refreshing(); }, kWait));
        // getCameraTime() announces even an unchanged time, but only when the read gave a valid
        // one. Month 13 comes back without an error from the camera and has to be caught when the
        // date is built.
        QCOMPARE(time.count(), 0);
        // Up when the read starts and down when it ends, also on failure; otherwise the dialog
        // would stay busy.
        QCOMPARE(refreshing.count(), 2);
        QCOMPARE(clock.cameraTime(), Local(2024, 2, 29, 13, 5, 9));
        QVERIFY(clock.hasRefreshed());
    }

    void aReadAskedForDuringOneIsDropped() {
        Fixture fixture;
        AdjustTimeModel& clock = *fixture.Make().adjustTime();
        // The gate holds the first read inside the camera, so both requests below surely arrive
        // while it runs.
        fixture.camera->gate.Arm("GetRealTimeClock");
        clock.refresh();
        QVERIFY(fixture.camera->gate.WaitEntered(std::chrono::milliseconds(kWait)));
        clock.getCameraTime();
        clock.refresh();
        fixture.camera->gate.Open();
        QVERIFY(QTest::qWaitFor([&] { return !clock.refreshing(); }, kWait));
        // A request wrongly queued would still be running after the flag first went down. Draining
        // the pool before counting makes it show as a second call.
        QVERIFY(Settled());
        QCOMPARE(fixture.camera->Count("GetRealTimeClock"), 1);
    }

    // The real-time clock takes the year less 2000, then month, day, hour, minute and second;
    // milliseconds are dropped. The IRIG time takes the full year, the day of the year, the time
    // and the milliseconds, with a 0 last. 31 December 2024 is day 366, and 1 March 2255 is day 31
    // + 28 + 1 = 60.
    void aNewTimeGoesToBothClocks_data() {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("realTimeClock");
        QTest::addColumn<QString>("irig");
        QTest::newRow("last second of a leap year")
            << Local(2024, 12, 31, 23, 59, 59, 500) << "24,12,31,23,59,59"
            << "2024,366,23,59,59,500,0";
        QTest::newRow("first day the clock holds") << Local(2000, 1, 1, 0, 0, 0) << "0,1,1,0,0,0"
                                                   << "2000,1,0,0,0,0,0";
        QTest::newRow("last year the clock holds") << Local(2255, 3, 1, 1, 2, 3, 4) << "255,3,1,1,2,3"
                                                   << "2255,60,1,2,3,4,0";
    }
    void aNewTimeGoesToBothClocks() {
        QFETCH(QDateTime, time);
        QFETCH(QString, realTimeClock);
        QFETCH(QString, irig);
        Fixture fixture;
        AdjustTimeModel& clock = *fixture.Make().adjustTime();
        QSignalSpy changed(&clock, &AdjustTimeModel::cameraTimeChanged);
        // No wait follows: both clocks are written before the setter returns.
        clock.setCameraTime(time);
        QCOMPARE(fixture.camera->Arguments("SetRealTimeClock"),
                 std::vector<std::string>{realTimeClock.toStdString()});
        QCOMPARE(fixture.camera->Arguments("SetIRIGTime"), std::vector<std::string>{irig.toStdString()});
        // The model keeps the time as it was set, with the 500 ms of the first row that the
        // real-time clock does not receive.
        QCOMPARE(clock.cameraTime(), time);
        QCOMPARE(changed.count(), 1);
        // The same time again ("Set" with no field changed) writes nothing.
        clock.setCameraTime(time);
        QCOMPARE(fixture.camera->Count("SetRealTimeClock"), 1);
        QCOMPARE(fixture.camera->Count("SetIRIGTime"), 1);
        QCOMPARE(changed.count(), 1);
    }

    // The years just outside 2000 to 2255 would give offsets of -1 and 256, neither of which fits
    // in one byte. 30 February makes a QDateTime that is not null but invalid, so both kinds are
    // covered.
    void timesTheClockCannotHoldAreRefused_data() {
        QTest::addColumn<QDateTime>("time");
        QTest::newRow("1999") << Local(1999, 12, 31, 23, 59, 59);
        QTest::newRow("2256") << Local(2256, 1, 1, 0, 0, 0);
        QTest::newRow("invalid") << QDateTime(QDate(2024, 2, 30), QTime(10, 0));
        QTest::newRow("null") << QDateTime();
    }
    void timesTheClockCannotHoldAreRefused() {
        QFETCH(QDateTime, time);
        Fixture fixture;
        AdjustTimeModel& clock = *fixture.Make().adjustTime();
        QVERIFY(Refreshed(clock));
        QSignalSpy changed(&clock, &AdjustTimeModel::cameraTimeChanged);
        clock.setCameraTime(time);
        // Neither clock may be touched: the check comes before the first write, so the two cannot
        // end up with different times.
        QCOMPARE(fixture.camera->Count("SetRealTimeClock") + fixture.camera->Count("SetIRIGTime"), 0);
        QCOMPARE(clock.cameraTime(), Local(2024, 2, 29, 13, 5, 9));
        // Bound views hear of it and show the time the model still holds.
        QCOMPARE(changed.count(), 1);
    }

    void aRefusedClockWriteKeepsTheShownTime() {
        Fixture fixture;
        fixture.camera->failures.insert("SetRealTimeClock");
        AdjustTimeModel& clock = *fixture.Make().adjustTime();
        QVERIFY(Refreshed(clock));
        QSignalSpy changed(&clock, &AdjustTimeModel::cameraTimeChanged);
        clock.setCameraTime(Local(2025, 6, 1, 8, 0, 0));
        // The IRIG write is still tried after the real-time clock refused.
        QCOMPARE(fixture.camera->Count("SetIRIGTime"), 1);
        QCOMPARE(clock.cameraTime(), Local(2024, 2, 29, 13, 5, 9));
        // The value is the old one, yet the signal comes, so that a view showing the rejected
        // entry goes back to the clock's time.
        QCOMPARE(changed.count(), 1);
        // A refused IRIG write alone does not keep the new time from showing.
        fixture.camera->failures = {"SetIRIGTime"};
        // The set above was replaced, not added to, so the real-time clock accepts this write. Its
        // result alone decides whether the new time shows.
        clock.setCameraTime(Local(2025, 6, 1, 8, 0, 0));
        QCOMPARE(clock.cameraTime(), Local(2025, 6, 1, 8, 0, 0));
    }

    void syncWritesTheComputersTime() {
        Fixture fixture;
        AdjustTimeModel& clock = *fixture.Make().adjustTime();
        // Taken on both sides of the call, so the test needs no tolerance. It also requires the
        // model to keep milliseconds: a time cut to whole seconds would usually lie before
        // `before`.
        const QDateTime before = QDateTime::currentDateTime();
        clock.syncCameraTimeToPC();
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY(clock.cameraTime() >= before && clock.cameraTime() <= after);
        QCOMPARE(fixture.camera->Count("SetRealTimeClock"), 1);
        QCOMPARE(fixture.camera->Count("SetIRIGTime"), 1);
    }

    // ---- Filter names -------------------------------------------------------------------------

    void withoutFilterInformationTheBuiltInNamesShow() {
        Fixture fixture;
        EditFilterNamesModel& names = *fixture.Make().editFilterNamesModel();
        // An empty list counts as not valid, so nothing can be approved before the names have been
        // read.
        QVERIFY(!names.validateAll()); // no rows yet
        QSignalSpy list(&names, &EditFilterNamesModel::filterListModelChanged);
        QVERIFY(Refreshed(names));
        // One signal for the whole list, not one for each of the 64 rows.
        QCOMPARE(list.count(), 1);
        const QList<FilterNameEditorItemModel*> rows = Rows(names);
        QCOMPARE(rows.size(), 64);
        for (int id = 0; id < 64; ++id) {
            QCOMPARE(rows[id]->filterID(), id);
            // The row's position and its filter id agree, which lets the other tests pick a row by
            // its id.
            QCOMPARE(rows[id]->name(), QString::fromUtf8(kdwGetFilterName(std::uint8_t(id))));
            QVERIFY(rows[id]->isDefault());
            QVERIFY(!rows[id]->hasBeenModified());
        }
        QVERIFY(names.validateAll());
    }

    void theCamerasOwnNamesShowAndAFailedReadShowsEmpty() {
        Fixture fixture;
        // From here on the camera says it holds names of its own, so the built-in ones no longer
        // stand in for it.
        fixture.camera->filterInfo = true;
        fixture.camera->filterNames = {{0, "Clear"}, {63, "ND 2"}};
        EditFilterNamesModel& names = *fixture.Make().editFilterNamesModel();
        QVERIFY(Refreshed(names));
        QList<FilterNameEditorItemModel*> rows = Rows(names);
        QCOMPARE(rows[0]->name(), QStringLiteral("Clear"));
        QCOMPARE(rows[63]->name(), QStringLiteral("ND 2"));
        // The built-in name is kept beside the camera's, so a row can still be reset to it.
        QCOMPARE(rows[63]->defaultName(), QString::fromUtf8(kdwGetFilterName(63)));
        QVERIFY(!rows[0]->isDefault());
        // Unnamed ids read empty, which fails the check.
        QVERIFY(rows[1]->name().isEmpty());
        QVERIFY(!names.validateAll());
        // A failed question is not the same as "no filter information": the rows then read empty,
        // where a plain no would give the built-in names.
        fixture.camera->failures.insert("GetFilterInfoAvailable");
        QVERIFY(Refreshed(names));
        // Fetched again, since the refresh made a new read of the list.
        rows = Rows(names);
        QCOMPARE(rows.size(), 64);
        QVERIFY(rows[0]->name().isEmpty());
    }

    void editingMarksARowForGood() {
        Fixture fixture;
        EditFilterNamesModel& names = *fixture.Make().editFilterNamesModel();
        QVERIFY(Refreshed(names));
        FilterNameEditorItemModel* row = Rows(names)[5];
        const QString first = row->name();
        QSignalSpy name(row, &FilterNameEditorItemModel::nameChanged);
        QSignalSpy modified(row, &FilterNameEditorItemModel::hasBeenModifiedChanged);
        QSignalSpy isDefault(row, &FilterNameEditorItemModel::isDefaultChanged);
        // "Reset to Default" on a row that shows its built-in name changes nothing.
        row->useDefault();
        row->setName(first);
        // Setting the name a row already has is no edit, so neither call marks the row or signals.
        QCOMPARE(name.count() + modified.count() + isDefault.count(), 0);
        QVERIFY(!row->hasBeenModified());
        row->setName("Edited");
        QVERIFY(!row->isDefault());
        row->setName(first);
        QCOMPARE(name.count(), 2);
        // Both edits signal, although the flag was already true at the second. A row is not
        // unmarked by getting its first name back.
        QCOMPARE(modified.count(), 2);
        QCOMPARE(isDefault.count(), 2);
        QVERIFY(row->isDefault());
        QVERIFY(row->hasBeenModified());
        // Edited and then reset, row 7 ends with its built-in name but stays marked, so it must be
        // among the rows written below.
        Rows(names)[7]->setName("Seven");
        Rows(names)[7]->useDefault();
        names.saveAllModified();
        // Rows edited back are written again; untouched rows are not.
        const auto written = fixture.camera->writtenFilterNames();
        // Two of 64, in order of their ids. The writes are done when saveAllModified() returns, so
        // nothing has to be waited for.
        QCOMPARE(written.size(), std::size_t(2));
        QCOMPARE(written[0], std::make_pair(5u, first.toStdString()));
        QCOMPARE(written[1], std::make_pair(7u, std::string(kdwGetFilterName(7))));
        // Saving does not take the mark away.
        QVERIFY(row->hasBeenModified());
    }

    // Both edges of the allowed length, with the first length past the upper one and the empty
    // name.
    void namesMustHoldOneTo199Characters_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("valid");
        QTest::newRow("1") << 1 << true;
        QTest::newRow("199") << 199 << true;
        QTest::newRow("200") << 200 << false;
        QTest::newRow("empty") << 0 << false;
    }
    void namesMustHoldOneTo199Characters() {
        QFETCH(int, length);
        QFETCH(bool, valid);
        Fixture fixture;
        EditFilterNamesModel& names = *fixture.Make().editFilterNamesModel();
        QVERIFY(Refreshed(names));
        // Counted in UTF-16 units: "é" is one.
        Rows(names)[63]->setName(QString(length, QChar(0xE9)));
        // The edited row is the last, so the check has to go through the whole list. 199 of these
        // characters take 398 bytes in UTF-8, so counting bytes would wrongly refuse them.
        QCOMPARE(names.validateAll(), valid);
    }

    void savingRefreshesOnlyTheShownFilterLists_data() {
        QTest::addColumn<bool>("setupShown");
        QTest::addColumn<bool>("mfgShown");
        QTest::newRow("neither") << false << false;
        QTest::newRow("setup tab") << true << false;
        QTest::newRow("manufacturing tab") << false << true;
        QTest::newRow("both") << true << true;
    }
    void savingRefreshesOnlyTheShownFilterLists() {
        QFETCH(bool, setupShown);
        QFETCH(bool, mfgShown);
        Fixture fixture;
        KdwCameraModel& camera = fixture.Make();
        EditFilterNamesModel& names = *camera.editFilterNamesModel();
        QVERIFY(Refreshed(names));
        camera.setupFilterWheelSettingsModel()->setVisible(setupShown);
        camera.mfgMolloxFilterSettingsModel()->setVisible(mfgShown);
        // Made after the visibility is set, so signals raised by setVisible() itself are not
        // counted.
        QSignalSpy setup(camera.setupFilterWheelSettingsModel(), &SettingsModel::refreshingChanged);
        QSignalSpy mfg(camera.mfgMolloxFilterSettingsModel(), &SettingsModel::refreshingChanged);
        // No row was edited, so no name is written, yet the lists on show are refreshed all the
        // same.
        names.saveAllModified();
        QVERIFY(fixture.camera->writtenFilterNames().empty());
        // Read without waiting: the flag goes up before saveAllModified() returns.
        QCOMPARE(setup.count() > 0, setupShown);
        QCOMPARE(mfg.count() > 0, mfgShown);
        // Lets the refresh jobs started above end before the fixture they read from is destroyed.
        QVERIFY(Settled());
    }

    void aRefreshAskedForDuringOneIsDropped() {
        Fixture fixture;
        EditFilterNamesModel& names = *fixture.Make().editFilterNamesModel();
        QVERIFY(Refreshed(names));
        Rows(names)[0]->setName("Kept");
        fixture.camera->gate.Arm("GetFilterInfoAvailable");
        names.refresh();
        QVERIFY(fixture.camera->gate.WaitEntered(std::chrono::milliseconds(kWait)));
        names.refresh();
        // The rows stay as they are until the running read ends.
        QCOMPARE(Rows(names)[0]->name(), QStringLiteral("Kept"));
        fixture.camera->gate.Open();
        QVERIFY(QTest::qWaitFor([&] { return !names.refreshing(); }, kWait));
        QVERIFY(Settled());
        // A read asks once for each of the 64 ids: one round for the first refresh and one for the
        // gated one. Had the dropped request run, there would be 192 calls.
        QCOMPARE(fixture.camera->Count("GetFilterInfoAvailable"), 2 * 64);
        // The refresh replaces the unsaved "Kept" with the name read from the camera side.
        QCOMPARE(Rows(names)[0]->name(), QString::fromUtf8(kdwGetFilterName(0)));
        QCOMPARE(names.visible(), false);
        QSignalSpy visible(&names, &EditFilterNamesModel::visibleChanged);
        names.setVisible(true);
        names.setVisible(true);
        // The second call sets the value already held and stays silent.
        QCOMPARE(visible.count(), 1);
    }

    // ---- About box ----------------------------------------------------------------------------

    void aCameraThatAnswersOnlyItsIdentityGivesTwoRows() {
        Fixture fixture;
        OnlyIdentity(*fixture.camera);
        AboutModel& about = *fixture.Make().aboutModel();
        // This model starts with the flag up, before any refresh was asked for, and the first
        // result takes it down.
        QVERIFY(about.refreshing());
        QVERIFY(!about.hasRefreshed());
        QVERIFY(Refreshed(about));
        QCOMPARE(AboutRows(about), (QStringList{"Camera Model=Model 3-000-0", "Camera Serial=SN-0042"}));
        QVERIFY(about.hasRefreshed());
        // Unreadable model and serial still give their rows.
        fixture.camera->failures.insert("GetCameraModel");
        // Added to the failures of OnlyIdentity(), so now no answer is left, and the two rows
        // remain with empty values.
        fixture.camera->failures.insert("GetCameraSN");
        QVERIFY(Refreshed(about));
        QCOMPARE(AboutRows(about), (QStringList{"Camera Model=", "Camera Serial="}));
    }

    void everyAnswerGivesItsRowInOrder() {
        Fixture fixture;
        // 125 minutes are 2 full hours and 5 left over.
        fixture.camera->operatingMinutes = 125;
        // The "%1" must come out as it is. Text put together with QString::arg() could take it for
        // a placeholder if the value were inserted before another argument.
        fixture.camera->extraInfo = {{"Firmware", "1.2.3 (%1)"}, {"Checksum", "0xBEEF"}};
        AboutModel& about = *fixture.Make().aboutModel();
        QVERIFY(Refreshed(about));
        const auto& c = *fixture.camera;
        QCOMPARE(
            AboutRows(about),
            (QStringList{"Camera Model=Model 3-000-0", "Camera Serial=SN-0042",
                         "Camera Type=" + CodeName(kdwGetCameraTypeName, c.type),
                         "Camera SubType=" +
                             [&] {
                                 char buffer[200] = {};
                                 // The same subtype code can have another name under another type,
                                 // so the type is passed too.
                                 kdwGetCameraSubtypeName(c.type, c.subtype, buffer, 200);
                                 return QString::fromUtf8(buffer);
                             }(),
                         "ROIC Type=" + CodeName(kdwGetReadoutName, c.readout),
                         "Detector Type=" + CodeName(kdwGetDetectorTypeName, c.detector),
                         "Operating Time=2 hours, 5 minutes", "Firmware=1.2.3 (%1)", "Checksum=0xBEEF"}));
        // Without the type the subtype is named for type 0.
        fixture.camera->failures = {"GetCameraType"};
        // The set now holds this one failure, so the other questions are answered again.
        QVERIFY(Refreshed(about));
        char buffer[200] = {};
        kdwGetCameraSubtypeName(0, c.subtype, buffer, 200);
        QVERIFY(AboutRows(about).contains("Camera SubType=" + QString::fromUtf8(buffer)));
        // The type's own row is left out, while the subtype keeps its row.
        QVERIFY(!AboutRows(about).join(" ").contains("Camera Type="));
    }

    // Hours are the minutes divided by 60 and minutes the rest, both shown even when zero. The
    // words stay plural, so 60 gives "1 hours, 0 minutes".
    void theOperatingTimeReadsInHoursAndMinutes_data() {
        QTest::addColumn<uint>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("125") << 125u << "2 hours, 5 minutes";
        QTest::newRow("59") << 59u << "0 hours, 59 minutes";
        QTest::newRow("0") << 0u << "0 hours, 0 minutes";
        QTest::newRow("60") << 60u << "1 hours, 0 minutes";
    }
    void theOperatingTimeReadsInHoursAndMinutes() {
        QFETCH(uint, minutes);
        QFETCH(QString, text);
        QCOMPARE(AboutModel::OperatingTimeText(minutes), text);
    }

    void theSavedFileMatchesItsGolden() {
        Fixture fixture;
        OnlyIdentity(*fixture.camera);
        // Lets the extra information through again, so the file has more than the two identity
        // rows.
        fixture.camera->failures.erase("GetCameraExtraInfo");
        // Characters outside ASCII in a value and in a label, to pin the file's encoding: the
        // degree sign must be saved as the two bytes C2 B0.
        fixture.camera->model = "M \u00b0";
        fixture.camera->serial = "SN-7";
        fixture.camera->extraInfo = {{"Firmware", "1.2.3 (%1)"}, {"Sensor \u00b5", "42"}};
        AboutModel& about = *fixture.Make().aboutModel();
        tyx::test::CTempDir scratch("about");
        const QString path = QString::fromStdString(scratch.file("about.txt"));
        // Before the first refresh the file holds only the header.
        QVERIFY(about.saveTextFile(QUrl::fromLocalFile(path).toString()));
        QFile early(path);
        QVERIFY(early.open(QIODevice::ReadOnly));
        // The file is opened without text mode, so the CR LF line ends are compared as they are.
        // The model name is in the header although no refresh has run yet.
        QCOMPARE(early.readAll(), QByteArray("M \xc2\xb0 Cam Panel Information\r\n\r\n"));
        early.close();
        QVERIFY(Refreshed(about));
        // Writes to the same path again. The comparison takes in the whole file, so the first
        // header must have been replaced and not added to.
        QVERIFY(about.saveTextFile(QUrl::fromLocalFile(path).toString()));
        QFile saved(path);
        QFile golden(QStringLiteral(TYX_KDW_UI_DATA "/about_golden.txt"));
        QVERIFY(saved.open(QIODevice::ReadOnly) && golden.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), golden.readAll());
    }

    void aMissingFolderIsNotCreated() {
        Fixture fixture;
        AboutModel& about = *fixture.Make().aboutModel();
        tyx::test::CTempDir scratch("about");
        const QString folder = QString::fromStdString(scratch.file("missing"));
        QVERIFY(!about.saveTextFile(QUrl::fromLocalFile(folder + "/about.txt").toString()));
        // The failed save must not leave the folder behind either.
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(!about.saveTextFile(QString()));
        // An empty address and one that is not a local file are both refused with false.
        QVERIFY(!about.saveTextFile(QStringLiteral("http://example.invalid/about.txt")));
    }

    void theLaterOfTwoRefreshesWins() {
        Fixture fixture;
        OnlyIdentity(*fixture.camera);
        // Answered again, because the gate below is set on this call.
        fixture.camera->failures.erase("GetOperatingTime");
        AboutModel& about = *fixture.Make().aboutModel();
        // Brings the model past its first refresh, after which the flag no longer goes up.
        QVERIFY(Refreshed(about));
        fixture.camera->model = "First";
        // The model name is asked for before the operating time, so a job held here has already
        // read "First". Changing the name after WaitEntered() therefore reaches only the second
        // job.
        fixture.camera->gate.Arm("GetOperatingTime");
        about.refresh();
        QVERIFY(fixture.camera->gate.WaitEntered(std::chrono::milliseconds(kWait)));
        fixture.camera->model = "Second";
        QSignalSpy rows(&about, &AboutModel::nameValueListModelChanged);
        QSignalSpy refreshing(&about, &AboutModel::refreshingChanged);
        about.refresh();
        fixture.camera->gate.Open();
        // Waits for the rows because the `refreshing` flag is down throughout and would end the
        // wait at once.
        QVERIFY(QTest::qWaitFor([&] { return rows.count() > 0; }, kWait));
        // Gives the older job time to end too, so that a result it wrongly delivered would raise
        // the count to 2.
        QVERIFY(Settled());
        QCOMPARE(rows.count(), 1);
        QCOMPARE(AboutRows(about).first(), QStringLiteral("Camera Model=Second"));
        // Later refreshes leave `refreshing` down; its signal still comes with each result.
        QVERIFY(!about.refreshing());
        QCOMPARE(refreshing.count(), 1);
    }

    void aRefreshOutlivesItsModel() {
        Fixture fixture;
        AboutModel& about = *fixture.Make().aboutModel();
        fixture.camera->gate.Arm("GetCameraModel");
        about.refresh();
        QVERIFY(fixture.camera->gate.WaitEntered(std::chrono::milliseconds(kWait)));
        // The camera model goes while the job waits in the camera: the job reads on with the
        // handle of the controller it holds, never through the models, and its rows are dropped.
        fixture.model.reset();
        fixture.camera->gate.Open();
        // The pool must run dry here, as the job has no model left whose flag could be watched.
        QVERIFY(Settled());
        // The questions after the gated one were still asked, so the job read to its end and did
        // not stop when its model went.
        QCOMPARE(fixture.camera->Count("GetCameraSN"), 1);
        QCOMPARE(fixture.camera->Count("GetCameraExtraInfo"), 1);
    }

    void lastDirectoryIsNeverInvalid() {
        Fixture fixture;
        AboutModel& about = *fixture.Make().aboutModel();
        const QUrl home = QUrl::fromLocalFile(QDir::homePath());
        QCOMPARE(about.lastDirectory(), home);
        QSignalSpy changed(&about, &AboutModel::lastDirectoryChanged);
        const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/tmp"));
        about.setLastDirectory(folder);
        about.setLastDirectory(folder);
        QCOMPARE(changed.count(), 1);
        about.setLastDirectory(QUrl());
        QCOMPARE(about.lastDirectory(), home);
        // The bracket of the address is never closed, so QUrl holds it as invalid though not
        // empty. The home folder is already set, so this call changes nothing.
        about.setLastDirectory(QUrl(QStringLiteral("http://[::1")));
        QCOMPARE(about.lastDirectory(), home);
        // One signal for /tmp and one for the return to the home folder.
        QCOMPARE(changed.count(), 2);
    }

private:
    std::unique_ptr<tyx::cam::test::CUiSandbox> m_sandbox;
};

QTEST_MAIN(TestKdwDialogs)
#include "test_camuikdw_dialogs.moc"

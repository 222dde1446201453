// The manufacturing tab's filter-slot and ROIC sections over CKDWSDKMock behind the controller
// double: the rows a slot count gives, the slot reads that empty the list, the move of the wheel
// with the id asked for, the write of the slot table, the 64 filter-id names; the ROIC timing
// with its times in microseconds, the clock, and the confirmed writes.
#include "KdwUiMfgSettingsDoubles.h"

#include "FilterWheelItemModel.h"

#include "kdw/kdwNames.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <limits>

using tyx::cam::test::Refreshed;
using tyx::cam::test::SMfgSettingsFixture;
using Log = std::vector<std::string>;
using kdw::test::Describe;

namespace {

// Checks the filter wheel and ROIC models against the scripted camera, by the values they show,
// the signals they send and the SDK calls recorded. The filter section builds its rows from a slot
// count and the slot ids, then finds the current filter among them; moving the wheel runs in the
// background, while applyFilterIDs() writes first and then starts a read. The ROIC section holds
// widths in clocks and derives times from them with the clock frequency, so a new clock changes
// the times without changing a width. Its setters write at once. Each test starts from a fresh
// fixture.
FilterWheelItemModel* Row(MfgMolloxFilterSettingsModel* model, int row) {
    return qobject_cast<FilterWheelItemModel*>(model->filterListModel()->at(row));
}

// The count is set apart from the ids, so the two may disagree, as with a count of 5 and four ids.
// Slots beyond the ids given keep what they held, and the ids must fit into filterIDs, since
// std::copy does not check.
void Slots(SMfgSettingsFixture& f, unsigned char count, std::initializer_list<unsigned char> ids) {
    f.camera->numFilters = count;
    std::copy(ids.begin(), ids.end(), f.camera->filterIDs);
}

// The text a row is expected to show: the id, a dash and the name the SDK's own table gives for
// that id.
QString SlotName(int id) {
    return QString::number(id) + QStringLiteral(" - ") +
           QString::fromUtf8(kdwGetFilterName(static_cast<std::uint8_t>(id)));
}

} // namespace

class TestKdwMfgFilterRoic : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_sandbox.valid()); }

    void rowsPerSlotCount_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rows");
        QTest::newRow("three") << 3 << 3;
        QTest::newRow("four") << 4 << 4;
        // Five slots give three rows, not five and not four: the number of rows does not simply
        // follow the count.
        QTest::newRow("five") << 5 << 3;
        QTest::newRow("none") << 0 << 0;
    }
    void rowsPerSlotCount() {
        QFETCH(int, count);
        QFETCH(int, rows);
        SMfgSettingsFixture f;
        Slots(f, static_cast<unsigned char>(count), {5, 6, 7, 8});
        // The ids run from 5, so row r holds 5 + r, and the current id 7 is found in row 2 for
        // both three and four rows. Without rows there is nothing to select and the index is -1.
        f.camera->currentFilterID = 7;
        MfgMolloxFilterSettingsModel* filters = f.Make().mfgMolloxFilterSettingsModel();
        QSignalSpy listChanged(filters, &MfgMolloxFilterSettingsModel::filterListModelChanged);
        QVERIFY(Refreshed(filters));
        // One signal for the whole list, not one per row.
        QCOMPARE(listChanged.count(), 1);
        QCOMPARE(filters->filterListModel()->size(), rows);
        for (int row = 0; row < rows; ++row) {
            FilterWheelItemModel* item = Row(filters, row);
            QVERIFY(item);
            QCOMPARE(item->filterID(), 5 + row);
            QCOMPARE(item->slotID(), row);
            QCOMPARE(item->filterName(), SlotName(5 + row));
        }
        QCOMPARE(filters->selectedFilterIndex(), rows ? 2 : -1);
    }

    // The four slot ids are read until one fails, and any failure empties the list.
    void aFailedSlotReadEmptiesTheList_data() {
        QTest::addColumn<int>("slot");
        for (int slot = 0; slot < 4; ++slot)
            QTest::newRow(QByteArray::number(slot).constData()) << slot;
    }
    void aFailedSlotReadEmptiesTheList() {
        QFETCH(int, slot);
        SMfgSettingsFixture f;
        // Three rows are shown, but slot 3 is read as well, so its failure empties the list just
        // like that of a slot with a row.
        Slots(f, 3, {5, 6, 7, 8});
        f.camera->currentFilterID = 6;
        MfgMolloxFilterSettingsModel* filters = f.Make().mfgMolloxFilterSettingsModel();
        QVERIFY(Refreshed(filters));
        QCOMPARE(filters->filterListModel()->size(), 3);
        QPointer<FilterWheelItemModel> old = Row(filters, 0);
        // Set only after a good read, so that there are rows and a selection for the failure to
        // act on.
        f.camera->failingSlot = slot;
        f.camera->Clear();
        QVERIFY(Refreshed(filters));
        // Reading stops at the slot that fails: with slot 2 failing the calls are for 0, 1 and 2,
        // which makes three.
        QCOMPARE(f.camera->Count("GetFilterIDInSlot"), slot + 1);
        QCOMPARE(filters->filterListModel()->size(), 0);
        // The selection stays at 1, where the first read put it, although the list is now empty.
        // Code that uses the index as a row has to check it against the size of the list.
        QCOMPARE(filters->selectedFilterIndex(), 1);
        // The dropped rows are freed.
        QTRY_VERIFY_WITH_TIMEOUT(old.isNull(), 10000);
    }

    void theSelectionFollowsTheCurrentFilter() {
        SMfgSettingsFixture f;
        // The id 6 sits in rows 1 and 2, so the result shows which of two equal ids wins.
        Slots(f, 4, {5, 6, 6, 8});
        f.camera->currentFilterID = 6;
        MfgMolloxFilterSettingsModel* filters = f.Make().mfgMolloxFilterSettingsModel();
        QVERIFY(Refreshed(filters));
        // The first row that holds the id.
        QCOMPARE(filters->selectedFilterIndex(), 1);
        // An id no slot holds, and an unreadable one, leave the selection.
        f.camera->currentFilterID = 40;
        QVERIFY(Refreshed(filters));
        QCOMPARE(filters->selectedFilterIndex(), 1);
        // The id 8 is in row 3, so a model that used the value of the failed read would move the
        // selection there.
        f.camera->currentFilterID = 8;
        f.camera->failures = {"GetCurrentFilterID"};
        QVERIFY(Refreshed(filters));
        QCOMPARE(filters->selectedFilterIndex(), 1);
    }

    void theNamesOfThe64FilterIds() {
        SMfgSettingsFixture f;
        f.camera->filterInfoAvailable = true;
        // Only three of the ids have a name; the others must still take their place in the list,
        // empty, because the position in the list is the id.
        f.camera->filterInfoNames = {{0, "Open"}, {5, "ND 0.6"}, {63, "Empty"}};
        MfgMolloxFilterSettingsModel* filters = f.Make().mfgMolloxFilterSettingsModel();
        QSignalSpy names(filters, &MfgMolloxFilterSettingsModel::filterIDNameStringListModelChanged);
        QVERIFY(Refreshed(filters));
        QCOMPARE(names.count(), 1);
        const QStringList list = filters->filterIDNameStringListModel();
        QCOMPARE(list.size(), 64);
        QCOMPARE(list[0], QStringLiteral("Open"));
        QCOMPARE(list[5], QStringLiteral("ND 0.6"));
        QCOMPARE(list[1], QString());
        QCOMPARE(list[63], QStringLiteral("Empty"));
        // One read for each id, all with the same buffer size.
        QCOMPARE(f.camera->filterNameSizes, std::vector<int>(64, 257));
        // Failed reads give empty names, still 64 of them.
        f.camera->failures = {"GetFilterInfoName"};
        QVERIFY(Refreshed(filters));
        QCOMPARE(filters->filterIDNameStringListModel(), QStringList(64, QString()));
    }

    // The move takes the id the row held when it was asked for, although the row is edited while
    // the camera moves; the busy flag stays up until the camera call returns, whatever it answers.
    void theMoveTakesTheIdAskedFor() {
        SMfgSettingsFixture f;
        Slots(f, 3, {5, 6, 7, 0});
        f.camera->currentFilterID = 5;
        MfgMolloxFilterSettingsModel* filters = f.Make().mfgMolloxFilterSettingsModel();
        QVERIFY(Refreshed(filters));
        f.camera->Clear();
        // The call is both held by the gate and refused once it goes on, so this test also covers
        // the flag after a failed move.
        f.camera->failures = {"SetCurrentFilterID"};
        f.camera->gate.Arm("SetCurrentFilterID");
        QSignalSpy busy(filters, &MfgMolloxFilterSettingsModel::filterSelectionInProgressChanged);
        // The index and the busy flag are checked before the camera has answered, so
        // selectFilter() sets both itself and does not wait for the move.
        filters->selectFilter(1);
        QCOMPARE(filters->selectedFilterIndex(), 1);
        QVERIFY(filters->filterSelectionInProgress());
        QVERIFY(f.camera->gate.WaitEntered(std::chrono::milliseconds(10000)));
        // Changes the id in the row from 6 to 33 while the call is held. The argument compared
        // below must still be 6, so the id has to be taken before the move starts and not looked
        // up in the row later.
        Row(filters, 1)->setFilterID(33);
        // Gives queued events a chance to run, so that a flag dropped too early would be seen.
        QCoreApplication::processEvents();
        QVERIFY(filters->filterSelectionInProgress());
        f.camera->gate.Open();
        QTRY_VERIFY_WITH_TIMEOUT(!filters->filterSelectionInProgress(), 10000);
        // Once up and once down.
        QCOMPARE(busy.count(), 2);
        QCOMPARE(f.camera->Arguments("SetCurrentFilterID"), Log{Describe(static_cast<unsigned char>(6))});
        // Nothing is read back.
        QCOMPARE(f.camera->Count("GetCurrentFilterID"), 0);
        // A row outside the list moves nothing, and the flag still falls.
        f.camera->Clear();
        // The list has three rows, so 7 names none of them. The flag must still come down, or the
        // section would stay busy for good.
        filters->selectFilter(7);
        QTRY_VERIFY_WITH_TIMEOUT(!filters->filterSelectionInProgress(), 10000);
        QCOMPARE(f.camera->Count("SetCurrentFilterID"), 0);
    }

    void applyWritesTheSlotTableThenReads() {
        SMfgSettingsFixture f;
        // The camera reports five slots, which gives three rows; the write goes by the rows.
        Slots(f, 5, {5, 6, 7, 8});
        MfgMolloxFilterSettingsModel* filters = f.Make().mfgMolloxFilterSettingsModel();
        QVERIFY(Refreshed(filters));
        Row(filters, 0)->setFilterID(10);
        // 300 is 256 + 44, so 44 is what reaches the camera and what the read brings back.
        Row(filters, 2)->setFilterID(300); // cut to its low byte
        f.camera->Clear();
        // The three writes are done when this returns, while the read that follows is still
        // running. Rows are written whether edited or not: row 1 goes out with its old id 6.
        filters->applyFilterIDs();
        // Three rows although the count is five.
        QCOMPARE(
            f.camera->Arguments("SetFilterIDInSlot"),
            (Log{Describe(static_cast<unsigned char>(0)) + "," + Describe(static_cast<unsigned char>(10)),
                 Describe(static_cast<unsigned char>(1)) + "," + Describe(static_cast<unsigned char>(6)),
                 Describe(static_cast<unsigned char>(2)) + "," + Describe(static_cast<unsigned char>(44))}));
        QVERIFY(filters->refreshing());
        // The rows are replaced by this read, so they are fetched again from the model afterwards.
        QTRY_VERIFY_WITH_TIMEOUT(filters->hasRefreshed() && !filters->refreshing(), 10000);
        QCOMPARE(Row(filters, 0)->filterID(), 10);
        QCOMPARE(Row(filters, 2)->filterID(), 44);
        const Log operations = f.camera->Operations();
        // The writes take places 0 to 2, so place 3 is the first call of the read. A read that
        // began earlier could bring back the old ids.
        QCOMPARE(operations.at(3), std::string("GetNumFilters"));
    }

    // The time in microseconds is the width divided by the clock in megahertz: 100 clocks at 40
    // MHz last 2.5, and at 0.5 MHz they last 200.
    void roicTimesFollowTheClock_data() {
        QTest::addColumn<uint>("clock");
        QTest::addColumn<uint>("width");
        QTest::addColumn<double>("time");
        QTest::newRow("40 MHz") << 40000000u << 100u << 2.5;
        QTest::newRow("500 kHz") << 500000u << 100u << 200.0;
        QTest::newRow("1 MHz") << 1000000u << 7u << 7.0;
        // The result is not a round number, so a clock cut to whole kilohertz or megahertz would
        // show.
        QTest::newRow("333 kHz") << 333333u << 1u << 1.0 / 0.333333;
    }
    void roicTimesFollowTheClock() {
        QFETCH(uint, clock);
        QFETCH(uint, width);
        QFETCH(double, time);
        SMfgSettingsFixture f;
        f.camera->clockHz = clock;
        // The three widths get the same value, so one expected time serves them all.
        f.camera->lineDeadWidth = width;
        f.camera->preIntWidth = width;
        f.camera->postIntWidth = width;
        MfgRoicConfigModel* roic = f.Make().mfgTabModel()->roicConfig();
        QVERIFY(Refreshed(roic));
        QCOMPARE(roic->clockHz(), clock);
        QCOMPARE(roic->lineDeadTime(), time);
        QCOMPARE(roic->preIntTime(), time);
        QCOMPARE(roic->postIntTime(), time);
    }

    void roicReadAndTimeEntry() {
        SMfgSettingsFixture f;
        f.camera->clockHz = 40000000;
        f.camera->lineDeadWidth = 100;
        f.camera->preIntWidth = 8;
        f.camera->postIntWidth = 9;
        f.camera->preDeadRows = 2;
        f.camera->postDeadRows = 3;
        f.camera->extraLSync = true;
        MfgRoicConfigModel* roic = f.Make().mfgTabModel()->roicConfig();
        f.camera->Clear();
        QVERIFY(Refreshed(roic));
        // Eight reads in a fixed order, with the clock last, after the widths it turns into times.
        QCOMPARE(f.camera->Operations(),
                 (Log{"GetMfgOverrideRoicConfig", "GetMfgHasExtraLSync", "GetMfgLineDeadWidth",
                      "GetMfgPreIntDeadWidth", "GetMfgPostIntDeadWidth", "GetMfgPreDeadRows",
                      "GetMfgPostDeadRows", "GetClockFrequency"}));
        QVERIFY(roic->hasExtraLSync());
        QCOMPARE(roic->preDeadRows(), 2u);
        QCOMPARE(roic->postDeadRows(), 3u);
        QCOMPARE(roic->lineDeadTime(), 2.5);
        // 2.51 us at 40 clocks per microsecond is 100.4 clocks: rounded up.
        f.camera->Clear();
        roic->setLineDeadTime(2.51);
        QCOMPARE(f.camera->Arguments("SetMfgLineDeadWidth"), Log{Describe(101u)});
        QCOMPARE(roic->lineDeadWidth(), 101u);
        // A time that gives the width held writes nothing but re-signals the width.
        QSignalSpy line(roic, &MfgRoicConfigModel::lineDeadWidthChanged);
        f.camera->Clear();
        // 2.52 us is 100.8 clocks, again 101, so there is nothing to write. The signal is still
        // needed: the view shows the 2.52 typed in, while the width held stands for 101 / 40 =
        // 2.525 us.
        roic->setLineDeadTime(2.52);
        QCOMPARE(f.camera->Operations(), Log());
        QCOMPARE(line.count(), 1);
        // Times that are no width give 0, beyond any width the largest.
        roic->setPreIntTime(-4.0);
        QCOMPARE(roic->preIntWidth(), 0u);
        roic->setPostIntTime(std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(roic->postIntWidth(), 0u);
        // Far beyond 32 bits. Converting such a double to an unsigned integer is undefined in C++,
        // so the value has to be limited before the conversion.
        roic->setPostIntTime(1e300);
        QCOMPARE(roic->postIntWidth(), std::numeric_limits<std::uint32_t>::max());
    }

    // A new clock alone re-signals the three widths; a clock of 0 is a failed read.
    void theClockResignalsTheWidths_data() {
        QTest::addColumn<uint>("clock");
        QTest::addColumn<bool>("clockFails");
        QTest::addColumn<int>("emitted");
        QTest::addColumn<uint>("kept");
        // The width stays at 100 clocks, but its time goes from 2.5 to 5 us. The times have no
        // news of their own here, so the signals of the widths announce the change.
        QTest::newRow("new clock") << 20000000u << false << 1 << 20000000u;
        QTest::newRow("same clock") << 40000000u << false << 0 << 40000000u;
        QTest::newRow("zero clock") << 0u << false << 0 << 40000000u;
        // The camera does hold a new clock here, but the read fails, so the 40 MHz known before
        // stay in use.
        QTest::newRow("failed read") << 20000000u << true << 0 << 40000000u;
    }
    void theClockResignalsTheWidths() {
        QFETCH(uint, clock);
        QFETCH(bool, clockFails);
        QFETCH(int, emitted);
        QFETCH(uint, kept);
        SMfgSettingsFixture f;
        f.camera->clockHz = 40000000;
        f.camera->lineDeadWidth = 100;
        MfgRoicConfigModel* roic = f.Make().mfgTabModel()->roicConfig();
        QVERIFY(Refreshed(roic));
        f.camera->clockHz = clock;
        if (clockFails)
            f.camera->failures = {"GetClockFrequency"};
        // The spies are made after the first refresh, so they count only what the second one
        // signals.
        QSignalSpy line(roic, &MfgRoicConfigModel::lineDeadWidthChanged);
        QSignalSpy pre(roic, &MfgRoicConfigModel::preIntWidthChanged);
        QSignalSpy post(roic, &MfgRoicConfigModel::postIntWidthChanged);
        QSignalSpy rows(roic, &MfgRoicConfigModel::preDeadRowsChanged);
        QSignalSpy refreshed(roic, &MfgRoicConfigModel::hasRefreshedChanged);
        QVERIFY(Refreshed(roic));
        QCOMPARE(line.count(), emitted);
        QCOMPARE(pre.count(), emitted);
        QCOMPARE(post.count(), emitted);
        // Rows are a plain count that the clock has no part in, so a new clock gives no signal for
        // them.
        QCOMPARE(rows.count(), 0);
        QCOMPARE(refreshed.count(), 0);
        QCOMPARE(roic->clockHz(), kept);
        // A clock of 0 taken over from the camera would make this a division by zero; keeping the
        // last good one leaves the times usable.
        QCOMPARE(roic->lineDeadTime(), 100.0 / (kept / 1e6));
    }

    // Each value is written at once and kept only when the camera takes it; its signal follows
    // either way. The value held writes nothing.
    void roicWritesAreConfirmed_data() {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("write");
        QTest::addColumn<QByteArray>("signal");
        QTest::newRow("extra line sync") << QByteArray("hasExtraLSync") << QVariant(true)
                                         << "SetMfgHasExtraLSync" << QByteArray("hasExtraLSyncChanged");
        QTest::newRow("line dead width") << QByteArray("lineDeadWidth") << QVariant(12u)
                                         << "SetMfgLineDeadWidth" << QByteArray("lineDeadWidthChanged");
        QTest::newRow("pre int width") << QByteArray("preIntWidth") << QVariant(13u)
                                       << "SetMfgPreIntDeadWidth" << QByteArray("preIntWidthChanged");
        QTest::newRow("post int width") << QByteArray("postIntWidth") << QVariant(14u)
                                        << "SetMfgPostIntDeadWidth" << QByteArray("postIntWidthChanged");
        QTest::newRow("pre dead rows") << QByteArray("preDeadRows") << QVariant(15u) << "SetMfgPreDeadRows"
                                       << QByteArray("preDeadRowsChanged");
        QTest::newRow("post dead rows") << QByteArray("postDeadRows") << QVariant(16u) << "SetMfgPostDeadRows"
                                        << QByteArray("postDeadRowsChanged");
    }
    void roicWritesAreConfirmed() {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        QFETCH(QString, write);
        QFETCH(QByteArray, signal);
        SMfgSettingsFixture f;
        MfgRoicConfigModel* roic = f.Make().mfgTabModel()->roicConfig();
        // No refresh has run, so this is the value the model starts with. Writes do not need an
        // earlier read.
        const QVariant before = roic->property(property.constData());
        // The leading "2" is what Qt's SIGNAL() macro puts before a signature. It is needed here
        // because the name is put together at run time, for example "2preIntWidthChanged()".
        QSignalSpy changed(roic, (QByteArray("2") + signal + "()").constData());
        f.camera->Clear();
        roic->setProperty(property.constData(), before);
        QCOMPARE(f.camera->Operations(), Log());
        QCOMPARE(changed.count(), 0);
        // Refused: kept, signalled.
        f.camera->failures = {write.toStdString()};
        roic->setProperty(property.constData(), value);
        QCOMPARE(f.camera->Count(write.toStdString()), 1);
        QCOMPARE(changed.count(), 1);
        // The signal came although the value did not change, so a view that shows the new value
        // goes back to the old one.
        QCOMPARE(roic->property(property.constData()), before);
        // Taken: stored, signalled.
        f.camera->failures.clear();
        roic->setProperty(property.constData(), value);
        // The count includes the refused write above, since the record was not cleared in between.
        QCOMPARE(f.camera->Count(write.toStdString()), 2);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(roic->property(property.constData()), value);
    }

    // After an accepted override the flag shown is the one the camera reports.
    void theOverrideFlagIsReadBack() {
        SMfgSettingsFixture f;
        MfgRoicConfigModel* roic = f.Make().mfgTabModel()->roicConfig();
        QSignalSpy changed(roic, &MfgRoicConfigModel::overrideDefaultsChanged);
        f.camera->roicOverride = false; // the camera does not take it
        f.camera->Clear();
        roic->setOverrideDefaults(true);
        QCOMPARE(f.camera->Operations(), (Log{"SetMfgOverrideRoicConfig", "GetMfgOverrideRoicConfig"}));
        // The write succeeded but the camera still reports false, so the flag stays down; storing
        // the requested value would show true.
        QVERIFY(!roic->overrideDefaults());
        QCOMPARE(changed.count(), 1);
        // From here the camera reports true, so the same request now raises the flag.
        f.camera->roicOverride = true;
        roic->setOverrideDefaults(true);
        QVERIFY(roic->overrideDefaults());
        QCOMPARE(changed.count(), 2);
        // A refused write reads nothing back.
        f.camera->failures = {"SetMfgOverrideRoicConfig"};
        f.camera->Clear();
        roic->setOverrideDefaults(false);
        QCOMPARE(f.camera->Operations(), Log{"SetMfgOverrideRoicConfig"});
        // Still the value from the last read, not the false asked for, and signalled once more.
        QVERIFY(roic->overrideDefaults());
        QCOMPARE(changed.count(), 3);
    }

    void aVanishedCameraKeepsTheRoicValues() {
        SMfgSettingsFixture f;
        f.camera->clockHz = 40000000;
        f.camera->lineDeadWidth = 100;
        MfgRoicConfigModel* roic = f.Make().mfgTabModel()->roicConfig();
        QVERIFY(Refreshed(roic));
        // Without a handle there is no camera to ask. The refresh must still come to an end, and
        // the widths and the clock stay as last read instead of falling to 0.
        f.controller->handle = nullptr;
        QVERIFY(Refreshed(roic));
        QCOMPARE(roic->lineDeadWidth(), 100u);
        QCOMPARE(roic->clockHz(), 40000000u);
        QSignalSpy line(roic, &MfgRoicConfigModel::lineDeadWidthChanged);
        roic->setLineDeadWidth(5);
        QCOMPARE(roic->lineDeadWidth(), 100u);
        // A write without a camera counts as refused: the width stays at 100, and the signal tells
        // the view to show it again.
        QCOMPARE(line.count(), 1);
    }

private:
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-mfg-filter-roic"};
};

// The models are tested without any view, so an application object without a GUI is enough for
// signals and the event loop.
QTEST_GUILESS_MAIN(TestKdwMfgFilterRoic)
#include "test_camuikdw_mfg_filter_roic.moc"

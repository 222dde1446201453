// The filter wheel panel of the Setup tab over CKDWSDKMock behind the controller double: one item
// per reported filter, the filter in the beam, a scan asked for during a read, the moves to a
// filter and to a slot for an exchange, and the disposal of the items a read drops.
#include "KdwUiPanelDoubles.h"

#include "FilterWheelItemModel.h"

#include "kdw/kdwSDK.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using tyx::cam::test::SPanelFixture;
using Log = std::vector<std::string>;
using kdw::test::Describe;

namespace {

// hasRefreshed can still be true from an earlier read, so on a second call it is refreshing that
// tells when the new read has ended. This needs refresh() to raise that flag before it returns.
bool Refreshed(SetupFilterWheelSettingsModel* wheel) {
    wheel->refresh();
    return QTest::qWaitFor([wheel] { return wheel->hasRefreshed() && !wheel->refreshing(); }, 10000);
}

// Gives null when the row holds no FilterWheelItemModel, so callers check the result before using
// it.
FilterWheelItemModel* Item(SetupFilterWheelSettingsModel* wheel, int row) {
    return qobject_cast<FilterWheelItemModel*>(wheel->filterListModel()->at(row));
}

// Copies without a bounds check, so the list must fit the camera's array. The number of IDs
// reported is set apart from this, through numFilters.
void Ids(SPanelFixture& f, std::initializer_list<unsigned char> ids) {
    std::copy(ids.begin(), ids.end(), f.camera->filterIDs);
}

} // namespace

class TestKdwFilterWheel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_sandbox.valid()); }

    // The selected column is the row whose ID equals the current one, or -1 when no reported
    // filter has it. In the first row the IDs are 5 to 8 and the current one is 8, which gives row
    // 3.
    void oneItemPerReportedFilter_data() {
        QTest::addColumn<int>("filters");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("selected");
        QTest::newRow("four") << 4 << 8 << 4 << 3;
        QTest::newRow("three") << 3 << 7 << 3 << 2;
        // ID 7 is in the camera's array at index 2, but with two filters reported just 5 and 6
        // count, so nothing is selected.
        QTest::newRow("two, current in slot 2") << 2 << 7 << 2 << -1;
        QTest::newRow("two") << 2 << 6 << 2 << 1;
        // The current ID 5 matches the first array entry, yet no filter is reported, so there is
        // neither a row nor a selection.
        QTest::newRow("none") << 0 << 5 << 0 << -1;
    }
    void oneItemPerReportedFilter() {
        QFETCH(int, filters);
        QFETCH(int, current);
        QFETCH(int, rows);
        QFETCH(int, selected);
        SPanelFixture f;
        f.camera->numFilters = static_cast<unsigned char>(filters);
        Ids(f, {5, 6, 7, 8});
        f.camera->currentFilterID = static_cast<unsigned char>(current);
        SetupFilterWheelSettingsModel* wheel = f.Make().setupFilterWheelSettingsModel();
        QVERIFY(Refreshed(wheel));
        QCOMPARE(wheel->filterListModel()->size(), rows);
        for (int row = 0; row < rows; ++row) {
            FilterWheelItemModel* item = Item(wheel, row);
            QVERIFY(item);
            // The IDs are consecutive from 5, so the expected ID follows from the row; this also
            // checks that the reported order is kept.
            QCOMPARE(item->filterID(), 5 + row);
            QCOMPARE(item->filterName(), QString::fromUtf8(kdwGetFilterName(static_cast<uint8_t>(5 + row))));
            QCOMPARE(item->slotID(), -1);
        }
        QCOMPARE(wheel->selectedFilterIndex(), selected);
    }

    void unreadableWheelsListNothing_data() {
        QTest::addColumn<QString>("failing");
        QTest::newRow("count") << "GetNumFilters";
        QTest::newRow("ids") << "GetFilterIDs";
    }
    void unreadableWheelsListNothing() {
        QFETCH(QString, failing);
        SPanelFixture f;
        f.camera->numFilters = 3;
        Ids(f, {5, 6, 7, 8});
        f.camera->currentFilterID = 6;
        SetupFilterWheelSettingsModel* wheel = f.Make().setupFilterWheelSettingsModel();
        QVERIFY(Refreshed(wheel));
        // A good read comes first, so that there is a selection to keep: ID 6 is in row 1.
        QCOMPARE(wheel->selectedFilterIndex(), 1);
        // The current filter is made unreadable as well; if it could be read, the selection would
        // be worked out anew.
        f.camera->failures = {failing.toStdString(), "GetCurrentFilterID"};
        QVERIFY(Refreshed(wheel));
        // The read still counts as done and empties the list, so the selected index 1 can outlive
        // the row it named.
        QCOMPARE(wheel->filterListModel()->size(), 0);
        // An unreadable current filter keeps the selection.
        QCOMPARE(wheel->selectedFilterIndex(), 1);
    }

    void aFilterFoundTwiceSelectsTheFirst() {
        SPanelFixture f;
        f.camera->numFilters = 4;
        Ids(f, {5, 6, 6, 8});
        // ID 6 stands in rows 1 and 2, and the lower row is taken.
        f.camera->currentFilterID = 6;
        SetupFilterWheelSettingsModel* wheel = f.Make().setupFilterWheelSettingsModel();
        QVERIFY(Refreshed(wheel));
        QCOMPARE(wheel->selectedFilterIndex(), 1);
    }

    void aScanAskedForDuringAReadComesWithTheNext() {
        SPanelFixture f;
        f.camera->numFilters = 3;
        SetupFilterWheelSettingsModel* wheel = f.Make().setupFilterWheelSettingsModel();
        // Armed before the refresh, so the read stops inside GetNumFilters and forceScan below
        // surely arrives while it is running.
        f.camera->gate.Arm("GetNumFilters");
        wheel->refresh();
        // Polls the gate with no wait of its own, so the event loop keeps running while the read
        // gets there.
        QVERIFY(QTest::qWaitFor([&f] { return f.camera->gate.WaitEntered(std::chrono::milliseconds(0)); },
                                10000));
        wheel->forceScan();
        f.camera->gate.Open();
        QTRY_VERIFY_WITH_TIMEOUT(wheel->hasRefreshed() && !wheel->refreshing(), 10000);
        // A scan belongs after GetNumFilters, where this read was held, so it could still have
        // come in time; the request is left for the next read all the same.
        QCOMPARE(f.camera->Count("ScanFilters"), 0);
        f.camera->Clear();
        QVERIFY(Refreshed(wheel));
        Log first = f.camera->Operations();
        // The min keeps resize from padding a shorter log with empty strings.
        first.resize(std::min<std::size_t>(first.size(), 3));
        QCOMPARE(first, (Log{"GetNumFilters", "ScanFilters", "GetFilterIDs"}));
        // Once only.
        f.camera->Clear();
        QVERIFY(Refreshed(wheel));
        QCOMPARE(f.camera->Count("ScanFilters"), 0);
    }

    void movingTheWheel() {
        SPanelFixture f;
        f.camera->numFilters = 3;
        Ids(f, {5, 6, 7, 0});
        f.camera->currentFilterID = 6;
        SetupFilterWheelSettingsModel* wheel = f.Make().setupFilterWheelSettingsModel();
        QVERIFY(Refreshed(wheel));
        f.camera->Clear();
        QSignalSpy replacing(wheel,
                             &SetupFilterWheelSettingsModel::filterReplacementSelectionInProgressChanged);
        QSignalSpy selecting(wheel, &SetupFilterWheelSettingsModel::filterSelectionInProgressChanged);
        QSignalSpy selected(wheel, &SetupFilterWheelSettingsModel::selectedFilterIndexChanged);
        // The selected slot for an exchange: no move, but the flag rises and falls.
        wheel->replaceFilter(1);
        QVERIFY(wheel->filterReplacementSelectionInProgress());
        QTRY_VERIFY_WITH_TIMEOUT(!wheel->filterReplacementSelectionInProgress(), 10000);
        // One change up and one down. Row 1 is already in the beam, so the camera gets no call.
        QCOMPARE(replacing.count(), 2);
        QCOMPARE(selected.count(), 0);
        QCOMPARE(f.camera->Operations(), Log());
        // Another slot moves the wheel.
        wheel->replaceFilter(2);
        QTRY_VERIFY_WITH_TIMEOUT(!wheel->filterReplacementSelectionInProgress(), 10000);
        // Row 2 holds ID 7, and it is the ID that is sent, not the row. The cast matters because
        // the expected text is made from an unsigned char.
        QCOMPARE(f.camera->Arguments("SetCurrentFilterID"), Log{Describe(static_cast<unsigned char>(7))});
        QCOMPARE(wheel->selectedFilterIndex(), 2);
        // Selecting the selected row still commands the wheel, even when it refuses.
        f.camera->Clear();
        f.camera->failures = {"SetCurrentFilterID"};
        wheel->selectFilter(2);
        QVERIFY(wheel->filterSelectionInProgress());
        QTRY_VERIFY_WITH_TIMEOUT(!wheel->filterSelectionInProgress(), 10000);
        QCOMPARE(f.camera->Arguments("SetCurrentFilterID"), Log{Describe(static_cast<unsigned char>(7))});
        // The flag rises and falls once even though the camera refuses, so a failed move does not
        // leave it up.
        QCOMPARE(selecting.count(), 2);
        // This spy has run since before the exchanges, so the 2 is the total over both commanded
        // moves.
        QCOMPARE(selected.count(), 2);
        // Setting the index moves nothing.
        f.camera->Clear();
        // The setter changes the model's index alone; moving the wheel takes selectFilter or
        // replaceFilter.
        wheel->setSelectedFilterIndex(0);
        QCOMPARE(wheel->selectedFilterIndex(), 0);
        QCOMPARE(f.camera->Operations(), Log());
    }

    void itemsDroppedByAReadAreDestroyed() {
        SPanelFixture f;
        f.camera->numFilters = 3;
        Ids(f, {5, 6, 7, 0});
        SetupFilterWheelSettingsModel* wheel = f.Make().setupFilterWheelSettingsModel();
        QVERIFY(Refreshed(wheel));
        // A QPointer turns null when its object is destroyed, so the old item can be watched
        // without keeping it alive.
        QPointer<FilterWheelItemModel> old = Item(wheel, 0);
        QVERIFY(old);
        QVERIFY(Refreshed(wheel));
        QCOMPARE(wheel->filterListModel()->size(), 3);
        // Holds when the row has a new object or the old one is already gone: a read replaces the
        // items even when the filters are the same.
        QVERIFY(Item(wheel, 0) != old.data() || old.isNull());
        // The old item may be destroyed later than the read ends, so the wait lets the event loop
        // run until it is.
        QTRY_VERIFY_WITH_TIMEOUT(old.isNull(), 10000);
    }

private:
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-filter-wheel"};
};

// No window is shown, so a core application is enough; its event loop is still needed for the
// waits.
QTEST_GUILESS_MAIN(TestKdwFilterWheel)
#include "test_camuikdw_filter_wheel.moc"

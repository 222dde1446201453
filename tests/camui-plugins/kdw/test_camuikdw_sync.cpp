// The sync settings over CKDWSDKMock behind the scripted controller double: the trigger-mode
// choices with and without preset sequencing, the trigger-mode index, the snapped trigger rate,
// the IRIG trigger time written whole, the tri-level sync source, a read that keeps what it could
// not read, and setters that keep only what the camera took.
#include "KdwUiSetupDoubles.h"

#include "kdw/kdwSDK.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

using tyx::cam::test::SSetupFixture;
using Log = std::vector<std::string>;
using ESequencingMode = tyx::cam::IController::ESequencingMode;
using kdw::test::Describe;

namespace {

// The sync settings of a camera model made by f, after one read.
SyncSettingsModel* Read(SSetupFixture& f) {
    // Each call makes the fixture's camera model, so the camera and controller doubles must be
    // scripted before it. A test that has to connect to the model before its first read calls
    // Make() and refresh() itself.
    SyncSettingsModel* sync = f.Make().syncSettings();
    sync->refresh();
    // refresh() only starts the read, so the event loop has to run until it ends, for at most ten
    // seconds. On a timeout qFail marks the test as failed but does not leave this function, and
    // the caller still gets the model.
    if (!QTest::qWaitFor([sync] { return sync->hasRefreshed(); }, 10000))
        QTest::qFail("The sync settings' read did not end", __FILE__, __LINE__);
    return sync;
}

} // namespace

// Each test builds its own SSetupFixture, scripts the camera and controller doubles through it,
// and then compares the model's properties, its signals and the SDK calls that the camera double
// recorded. The tests share only the sandbox and the signal counter, so they can run in any order.
class TestKdwSync : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before the tests and runs none of them if it fails.
    void initTestCase() { QVERIFY(m_sandbox.valid()); }

    // Each row gives the modes the controller offers, its current mode and the camera's trigger
    // mode, followed by the list and the row the model must derive from them.
    void triggerModeChoicesFollowPresetSequencing_data() {
        QTest::addColumn<std::vector<ESequencingMode>>("modes");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("triggerMode");
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<int>("index");
        const QStringList two = {"Free Run", "Triggered Free Run"};
        const std::vector<ESequencingMode> all = {tyx::cam::IController::seqSinglePreset,
                                                  tyx::cam::IController::seqSuperframing,
                                                  tyx::cam::IController::seqPresetSequencing};
        // Trigger mode 3 has no row in a list of three, so the index is -1 while triggerMode()
        // still reports the 3 that was read.
        QTest::newRow("no preset sequencing")
            << std::vector<ESequencingMode>{tyx::cam::IController::seqSinglePreset,
                                            tyx::cam::IController::seqSuperframing}
            << 0 << 3 << (two + QStringList{"Triggered Superframe"}) << -1;
        // Offering preset sequencing changes the third text from "Triggered Superframe" to
        // "Triggered Sequence". The fourth choice appears only once that mode is the current one,
        // as in the next row.
        QTest::newRow("preset sequencing offered, single preset")
            << all << 0 << 2 << (two + QStringList{"Triggered Sequence"}) << 2;
        QTest::newRow("preset sequencing on")
            << all << 2 << 3 << (two + QStringList{"Triggered Sequence", "Triggered Preset Advance"}) << 3;
    }
    void triggerModeChoicesFollowPresetSequencing() {
        QFETCH(std::vector<ESequencingMode>, modes);
        QFETCH(int, mode);
        QFETCH(int, triggerMode);
        QFETCH(QStringList, choices);
        QFETCH(int, index);
        SSetupFixture f;
        f.controller->sequencingModes = modes;
        f.controller->sequencingMode = ESequencingMode(mode);
        // The doubles are filled in before Read(), because the read runs while Read() waits and
        // the comparisons below look at its result.
        f.camera->triggerMode = static_cast<unsigned char>(triggerMode);
        SyncSettingsModel* sync = Read(f);
        // The size stands in for "preset sequencing is offered": the first row lists two modes and
        // the other two list three. A new row with another number of modes would need a different
        // test here.
        QCOMPARE(sync->sequencingSupported(), modes.size() == 3);
        QCOMPARE(sync->triggerModeStrings(), choices);
        QCOMPARE(sync->triggerMode(), triggerMode);
        QCOMPARE(sync->triggerModeIndex(), index);
    }

    void switchingToPresetSequencingAddsPresetAdvance() {
        SSetupFixture f;
        f.controller->sequencingModes = {tyx::cam::IController::seqSinglePreset,
                                         tyx::cam::IController::seqPresetSequencing};
        // Trigger mode 3 is the one that has a row only while preset sequencing is on, so it shows
        // whether the index follows the list.
        f.camera->triggerMode = 3;
        KdwCameraModel& camera = f.Make();
        SyncSettingsModel* sync = camera.syncSettings();
        sync->refresh();
        QTRY_VERIFY(sync->hasRefreshed());
        QCOMPARE(sync->triggerModeStrings().size(), 3);
        QCOMPARE(sync->triggerModeIndex(), -1);
        QStringList order;
        // Both handlers append to one list, which gives the order across the two signals. Two
        // separate signal spies would give only their counts.
        connect(sync, &SyncSettingsModel::triggerModeStringsChanged, this, [&] { order.append("strings"); });
        connect(sync, &SyncSettingsModel::triggerModeChanged, this, [&] { order.append("mode"); });
        // The general panel switches the mode and tells the sync settings.
        f.controller->sequencingMode = tyx::cam::IController::seqPresetSequencing;
        // The checks that follow do not wait, so the sync settings must be up to date by the time
        // this setter returns.
        camera.setupGeneralModel()->setSequencingMode(SetupGeneralModel::PRESET_SEQUENCING);
        QCOMPARE(sync->triggerModeStrings().size(), 4);
        QCOMPARE(sync->triggerModeStrings().last(), QStringLiteral("Triggered Preset Advance"));
        // The camera's trigger mode was 3 all along. The index moves from -1 to 3 only because the
        // list grew from three rows to four.
        QCOMPARE(sync->triggerModeIndex(), 3);
        // The strings must be announced before the mode, since row 3 exists for a listener only
        // after it has taken the longer list.
        QCOMPARE(order, (QStringList{"strings", "mode"}));
        // A controller that cannot tell its mode keeps the choices.
        f.controller->failures = {"GetSequencingMode"};
        // Single preset would cut the list back to three rows if it were read. With the query
        // failing, four rows must remain and no further signal may come.
        f.controller->sequencingMode = tyx::cam::IController::seqSinglePreset;
        sync->sequencingModeChanged();
        QCOMPARE(sync->triggerModeStrings().size(), 4);
        QCOMPARE(order.size(), 2);
    }

    void triggerModeIndexOutsideTheChoicesChangesNothing() {
        SSetupFixture f;
        f.camera->triggerMode = 1;
        SyncSettingsModel* sync = Read(f);
        QCOMPARE(sync->triggerModeIndex(), 1);
        f.camera->Clear();
        // The spy is created after the first read, so signals from that read are not counted.
        QSignalSpy mode(sync, &SyncSettingsModel::triggerModeChanged);
        // Row 3 is one past the end of the three choices, -1 is the "no row" value, and 1 is the
        // row already selected. None of them may reach the camera or raise the signal.
        for (int index : {3, -1, 1})
            sync->setTriggerModeIndex(index);
        QCOMPARE(f.camera->Operations(), Log());
        QCOMPARE(mode.count(), 0);
        sync->setTriggerModeIndex(2);
        // The row number is also the trigger mode that is sent, here 2 as an unsigned char.
        QCOMPARE(f.camera->Arguments("SetTriggerMode"), Log{Describe(static_cast<unsigned char>(2))});
        QCOMPARE(sync->triggerMode(), 2);
        QCOMPARE(mode.count(), 1);
    }

    // The camera holds 30 Hz in all rows. "shown" is the rate the model must end with, and
    // "written" tells whether the camera must be sent that rate.
    void theTriggerRateIsSnappedFirst_data() {
        QTest::addColumn<double>("asked");
        QTest::addColumn<double>("snapped"); // 0: the snap fails
        QTest::addColumn<double>("shown");
        QTest::addColumn<bool>("written");
        // 29.7 becomes 30.0 after snapping, which equals the held rate, so nothing is sent and
        // nothing is signalled. Comparing before the snap would cause a needless write.
        QTest::newRow("snaps to the held rate") << 29.7 << 30.0 << 30.0 << false;
        QTest::newRow("snaps to a new rate") << 44.0 << 45.0 << 45.0 << true;
        // When the camera cannot snap, the asked rate is used as it is: 50.0 is written and shown.
        QTest::newRow("the snap fails") << 50.0 << 0.0 << 50.0 << true;
        QTest::newRow("the held rate itself") << 30.0 << 30.0 << 30.0 << false;
    }
    void theTriggerRateIsSnappedFirst() {
        QFETCH(double, asked);
        QFETCH(double, snapped);
        QFETCH(double, shown);
        QFETCH(bool, written);
        SSetupFixture f;
        f.camera->internalTriggerRate = 30.0;
        SyncSettingsModel* sync = Read(f);
        QCOMPARE(sync->triggerRate(), 30.0);
        // 0.0 is a marker in the table and not a rate to script. It makes the SnapHertz call
        // itself fail.
        if (snapped == 0.0)
            f.camera->failures = {"SnapHertz"};
        else
            f.camera->snaps[asked] = snapped;
        // Clear() drops the recorded calls but keeps the scripted snaps, so it can come after the
        // set-up above.
        f.camera->Clear();
        QSignalSpy rate(sync, &SyncSettingsModel::triggerRateChanged);
        sync->setTriggerRate(asked);
        // The snap is asked for exactly once in all four rows, even when the asked rate is the
        // held one. The comparison with the held rate therefore comes after the snap.
        QCOMPARE(f.camera->Arguments("SnapHertz").size(), std::size_t(1));
        QCOMPARE(f.camera->Arguments("SetInternalTriggerRate"), written ? Log{Describe(shown)} : Log());
        QCOMPARE(sync->triggerRate(), shown);
        QCOMPARE(rate.count(), written ? 1 : 0);
    }

    void aTimePartWritesTheWholeTriggerTime() {
        SSetupFixture f;
        // The order is the SDK's: day first, then hour and minute, with microseconds last. All six
        // values differ, so two swapped parts would show in the written call.
        const unsigned short time[6] = {200, 13, 14, 15, 500, 250};
        std::copy(std::begin(time), std::end(time), f.camera->triggerTime);
        SyncSettingsModel* sync = Read(f);
        QCOMPARE(sync->triggerTimeDay(), 200);
        QCOMPARE(sync->triggerTimeMicrosecond(), 250);
        f.camera->Clear();
        QSignalSpy minute(sync, &SyncSettingsModel::triggerTimeMinuteChanged);
        QSignalSpy hour(sync, &SyncSettingsModel::triggerTimeHourChanged);
        // 14 is the minute already held and must write nothing. Only the 45 may produce the single
        // call expected below.
        sync->setTriggerTimeMinute(14);
        sync->setTriggerTimeMinute(45);
        // The casts give Describe the argument types of the call: the day and the last two parts
        // are unsigned short, the other three are unsigned char.
        const auto u8 = [](int v) { return Describe(static_cast<unsigned char>(v)); };
        const auto u16 = [](int v) { return Describe(static_cast<unsigned short>(v)); };
        const std::string whole =
            u16(200) + "," + u8(13) + "," + u8(45) + "," + u8(15) + "," + u16(500) + "," + u16(250);
        // The SDK takes the time only as a whole, so changing the minute sends the five other
        // parts again with the values last read.
        QCOMPARE(f.camera->Arguments("SetIRIGTriggerTime"), Log{whole});
        QCOMPARE(sync->triggerTimeMinute(), 45);
        QCOMPARE(minute.count(), 1);
        // A time the camera refuses changes nothing.
        f.camera->failures = {"SetIRIGTriggerTime"};
        // Hour 23 differs from the held 13, so it is sent. The refusal must leave both the
        // property and its signal untouched.
        sync->setTriggerTimeHour(23);
        QCOMPARE(sync->triggerTimeHour(), 13);
        QCOMPARE(hour.count(), 0);
    }

    void triLevelSyncOffersAFourthSource() {
        SSetupFixture f;
        SyncSettingsModel* sync = f.Make().syncSettings();
        // Before any read the model offers the three common sources, so the fourth can only come
        // from what the camera reports.
        QCOMPARE(sync->syncSourceStrings(), (QStringList{"Internal", "External", "Video"}));
        // Board 3 from version 3.4 has tri-level sync.
        f.camera->boardType = 3;
        // Index 1 of the version is its minor number. The major number stays as the fixture set
        // it.
        f.camera->version[1] = 4;
        f.camera->frameSyncSource = 3;
        QStringList order;
        connect(sync, &SyncSettingsModel::syncSourceStringsChanged, this, [&] { order.append("strings"); });
        connect(sync, &SyncSettingsModel::syncSourceChanged, this, [&] { order.append("source"); });
        // The handlers have to be connected before the first read, which is why this test does not
        // use Read().
        sync->refresh();
        QTRY_VERIFY(sync->hasRefreshed());
        QCOMPARE(sync->syncSourceStrings(), (QStringList{"Internal", "External", "Video", "Tri-level"}));
        QCOMPARE(sync->syncSource(), 3);
        // The source as read, then the rows, then the source again for the view to reselect it.
        QCOMPARE(order, (QStringList{"source", "strings", "source"}));
    }

    void aReadKeepsWhatItCouldNotRead() {
        SSetupFixture f;
        f.camera->triggerSource = 2;
        // Index 1 of the array is the delay of PS1, so the index is the preset's number.
        f.camera->syncOutDelay[1] = 7.5f;
        f.camera->sequenceCount = 9;
        SyncSettingsModel* sync = Read(f);
        QCOMPARE(sync->triggerSource(), 2);
        QCOMPARE(sync->syncOutDelayPS1(), 7.5f);
        QCOMPARE(sync->sequenceCount(), std::uint32_t(9));
        // The sync mode is never scripted here. It stays 0 over both reads and serves as the value
        // that must not be signalled below.
        QCOMPARE(sync->syncMode(), 0);
        f.camera->triggerSource = 1;
        f.camera->syncOutDelay[1] = 1.0f;
        f.camera->sequenceCount = 4;
        // Only these two reads fail. The others in the same refresh must still be taken over,
        // which the sequence count shows by going from 9 to 4.
        f.camera->failures = {"GetTriggerSource", "GetSyncOutDelay"};
        QSignalSpy source(sync, &SyncSettingsModel::triggerSourceChanged);
        QSignalSpy mode(sync, &SyncSettingsModel::syncModeChanged);
        QSignalSpy count(sync, &SyncSettingsModel::sequenceCountChanged);
        sync->refresh();
        // refresh() takes the flag back at once. Without that, the wait on the next line would
        // succeed on the first read's flag and the old values would be compared.
        QVERIFY(!sync->hasRefreshed());
        QTRY_VERIFY(sync->hasRefreshed());
        QCOMPARE(sync->triggerSource(), 2);
        QCOMPARE(sync->syncOutDelayPS1(), 7.5f);
        QCOMPARE(sync->sequenceCount(), std::uint32_t(4));
        // Only values that changed are signalled.
        QCOMPARE(source.count(), 0);
        QCOMPARE(mode.count(), 0);
        QCOMPARE(count.count(), 1);
    }

    // Each case sets one value three times: refused by the camera, then accepted, then repeated.
    // This checks in turn that a refusal leaves the model alone, that success signals once, and
    // that a held value is not sent again.
    void settersKeepOnlyWhatTheCameraTook() {
        struct SCase {
            // The name serves three times: as the call that is made to fail, as the key to the
            // recorded arguments, and as the message when a check fails.
            const char* operation;
            std::function<void(SyncSettingsModel*)> set;
            // All properties are read as double so that one loop can compare integers and floats.
            // The values used, such as 3.5 and -2, are exact in both float and double, which makes
            // the == comparisons valid.
            std::function<double(SyncSettingsModel*)> get;
            double before;
            double after;
            std::string arguments;
        };
        // The delay case expects two arguments, the preset number 2 and then 3.5, because one SDK
        // call serves the delays of all presets.
        const SCase cases[] = {
            {"SetTriggerSource", [](SyncSettingsModel* s) { s->setTriggerSource(2); },
             [](SyncSettingsModel* s) { return double(s->triggerSource()); }, 0, 2,
             Describe(static_cast<unsigned char>(2))},
            {"SetSequenceCount", [](SyncSettingsModel* s) { s->setSequenceCount(12); },
             [](SyncSettingsModel* s) { return double(s->sequenceCount()); }, 0, 12, Describe(12u)},
            {"SetSyncOutDelay", [](SyncSettingsModel* s) { s->setSyncOutDelayPS2(3.5f); },
             [](SyncSettingsModel* s) { return double(s->syncOutDelayPS2()); }, 0, 3.5,
             Describe(static_cast<unsigned char>(2)) + "," + Describe(3.5f)},
            {"SetTriggerPolarity", [](SyncSettingsModel* s) { s->setTriggerInPolarity(1); },
             [](SyncSettingsModel* s) { return double(s->triggerInPolarity()); }, 0, 1,
             Describe(static_cast<unsigned char>(1))},
            {"SetFrameSyncDelay", [](SyncSettingsModel* s) { s->setSyncInDelay(-2.0f); },
             [](SyncSettingsModel* s) { return double(s->syncInDelay()); }, 0, -2, Describe(-2.0f)},
        };
        for (const SCase& c : cases) {
            SSetupFixture f;
            SyncSettingsModel* sync = Read(f);
            // Every signal the model declares counts.
            const QMetaObject* meta = sync->metaObject();
            // The slot is looked up by its signature text, so renaming countSignal() or giving it
            // a parameter must be repeated here.
            const QMetaMethod counter = metaObject()->method(metaObject()->indexOfSlot("countSignal()"));
            // methodOffset() is the first method the model's own class declares, so signals
            // inherited from QObject, such as destroyed(), are not connected.
            for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
                // The method table holds slots and invokable methods too, and only signals can be
                // connected as a source.
                if (meta->method(i).methodType() == QMetaMethod::Signal)
                    connect(sync, meta->method(i), this, counter);
            }
            // The counter belongs to the test object and still holds the previous case's count.
            m_signals = 0;
            f.camera->Clear();
            f.camera->failures = {c.operation};
            c.set(sync);
            QVERIFY2(c.get(sync) == c.before, c.operation);
            QVERIFY2(m_signals == 0, c.operation);
            f.camera->failures.clear();
            c.set(sync);
            QVERIFY2(c.get(sync) == c.after, c.operation);
            QVERIFY2(m_signals == 1, c.operation);
            // The same value again writes nothing.
            c.set(sync);
            // Two entries are expected after three calls to the setter: the refused write, which
            // is recorded as well, and the accepted one. A third entry would mean that the
            // repeated value was sent.
            QCOMPARE(f.camera->Arguments(c.operation), (Log{c.arguments, c.arguments}));
        }
    }

    void triggerAndRearmReachTheSdk() {
        SSetupFixture f;
        SyncSettingsModel* sync = f.Make().syncSettings();
        // Calls made while the camera model was set up are dropped, so the comparison below sees
        // only the two commands.
        f.camera->Clear();
        f.camera->failures = {"SoftwareTrigger"};
        sync->trigger();
        sync->rearm();
        // The failed trigger is recorded too, and it must not keep the rearm from being sent.
        // Neither command needs a refresh first.
        QCOMPARE(f.camera->Operations(), (Log{"SoftwareTrigger", "RearmTrigger"}));
    }

public slots:
    // This slot is public because Qt Test runs private slots as tests.
    void countSignal() { ++m_signals; }

private:
    // The sandbox is built with the test object, so it is in place before initTestCase() checks it
    // and before any camera model is made.
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-sync"};
    int m_signals = 0;
};

// This main creates a QCoreApplication, which supplies the event loop for the waits and needs no
// display. The .moc include after it is required because the Q_OBJECT class is defined in a source
// file.
QTEST_GUILESS_MAIN(TestKdwSync)
#include "test_camuikdw_sync.moc"

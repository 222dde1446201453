// The Setup tab model's state over CKDWSDKMock behind the controller double: the full read gated by
// the camera's capabilities (which calls, in which order), the gain-level names, the values it
// applies, the setters that keep only what the camera took and those that store before the call,
// the camera's event queue (read only while the tab is shown and no lens task runs), the flag and
// cooler polls that follow the tab and the connection, and the noise-reduction flag.
#include "KdwUiLensDoubles.h"

#include "SetupTabModel.h"

#include "kdw/kdwSDK.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>

using tyx::cam::test::CLensCamera;
using tyx::cam::test::SLensFixture;
using Log = std::vector<std::string>;
using kdw::test::Describe;
using Script = std::function<void(CLensCamera&)>;

// Test tables pass their columns through QVariant, so the std::function alias is declared as a
// meta-type; the macro has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(Script)

namespace {

// Limits the waits for a worker to reach an armed gate; the qWaitFor calls spell the same ten
// seconds as 10000 milliseconds.
constexpr auto kWait = std::chrono::seconds(10);

// The read runs off the calling thread, so the wait has to keep the event loop turning for its
// results to arrive. Both flags are tested because after an earlier refresh one of them alone
// could describe the old read. False means the read did not end within ten seconds.
bool Refreshed(SetupTabModel* tab) {
    tab->refresh();
    return QTest::qWaitFor([tab] { return tab->hasRefreshed() && !tab->refreshing(); }, 10000);
}

// The calls of the full read: the log up to the read's last call, which is always the
// athermalization's (later calls are the metadata loads it starts).
Log ReadCalls(const CLensCamera& camera) {
    Log calls = camera.Operations();
    // Searches from the back so that the later of the two athermalization calls ends the read when
    // both were made.
    const auto last = std::find_if(calls.rbegin(), calls.rend(), [](const std::string& name) {
        // A prefix test: it matches GetLensAthermalizationEnabledAvailable as well as
        // GetLensAthermalizationEnabled, whichever came last.
        return name.rfind("GetLensAthermalization", 0) == 0;
    });
    // base() of a reverse iterator points one past the element found, so that call stays and only
    // what follows goes: with the match at index 5 of 8 calls, 6 and 7 are erased. Without a match
    // base() is begin(), the result is empty and the comparison in the test fails.
    calls.erase(last.base(), calls.end());
    return calls;
}

// The calls a read makes whatever the capabilities are. The order counts, since the logs are
// compared element by element, and the last entry is the one ReadCalls() cuts after.
const Log kAlways = {"GetHSMAvailable",  "GetHSMEnabled",      "GetRevertEnabled",
                     "GetInvertEnabled", "GetFrameSyncSource", "GetLensAthermalizationEnabledAvailable"};

// Appends to its own copy, so the shared lists stay as they are. With one argument it puts the
// optional reads in front of kAlways, which is where most capability groups belong.
Log With(Log before, const Log& after = kAlways) {
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

// Calls the slot by name in place of waiting for the timer. Caller and model share a thread, so
// the slot has run when this returns, though work it hands to the pool may not have. The QVERIFY
// fails if no such slot exists, but it leaves only this helper, not the calling test.
void Tick(SetupTabModel* tab) {
    QVERIFY(QMetaObject::invokeMethod(tab, "timeoutEventQueueTimer"));
}

} // namespace

// The tests that need a camera each build their own SLensFixture, so no camera setting or logged
// call carries over from one to the next; the sandbox is the only thing they share.
class TestKdwSetupTab : public QObject {
    Q_OBJECT

private slots:
    // QTest runs this first and skips the tests when it fails.
    void initTestCase() { QVERIFY(m_sandbox.valid()); }

    // Each row switches on a capability and gives the exact log expected, so an extra call or a
    // changed order fails as much as a missing one.
    void refreshReadsWhatTheCapabilitiesAllow_data() {
        QTest::addColumn<Script>("script");
        QTest::addColumn<Log>("calls");
        const Log gain = {"GetReadout", "GetGainLevel"};
        const Log focus = {"GetAutoFocusROISize", "GetAutoFocusROIPosition",
                           "GetAutoFocusROIShowWhenFocusing", "GetVideoOverlayShowFocusROI",
                           "GetFocusManualMode"};
        QTest::newRow("none") << Script([](CLensCamera&) {}) << kAlways;
        // A single level leaves nothing to choose, so neither the readout nor the level is read,
        // just as without gain.
        QTest::newRow("one gain level") << Script([](CLensCamera& c) { c.gainLevels = 1; }) << kAlways;
        QTest::newRow("gain") << Script([](CLensCamera& c) { c.gainLevels = 3; }) << With(gain);
        QTest::newRow("two-position lens")
            << Script([](CLensCamera& c) { c.fovPresent = true; }) << With({"GetFOV"});
        // Continuous zoom replaces GetFOV with the position and range; it does not add to it.
        QTest::newRow("continuous zoom") << Script([](CLensCamera& c) {
            c.fovPresent = true;
            c.fovContinuous = true;
        }) << With({"GetFOVPos", "GetFOVRange"});
        QTest::newRow("lens cover") << Script([](CLensCamera& c) { c.lensCoverPresent = true; })
                                    << With({"GetLensCoverState"});
        QTest::newRow("focus") << Script([](CLensCamera& c) { c.focusPresent = true; }) << With(focus);
        QTest::newRow("focus to distance")
            << Script([](CLensCamera& c) { c.focusToDistanceAvailable = true; })
            << With({"GetFocusToDistanceMin", "GetFocusToDistanceMax"});
        // The arguments are turned round here: whether athermalization is enabled is asked only
        // after the camera has said it is available, and that answer is the last call of kAlways.
        QTest::newRow("athermalization") << Script([](CLensCamera& c) { c.athermalizationAvailable = true; })
                                         << With(kAlways, {"GetLensAthermalizationEnabled"});
        // Fixes the order between the groups: gain, field of view, lens cover, focus, focus to
        // distance, the unconditional calls, then athermalization.
        QTest::newRow("everything")
            << Script([](CLensCamera& c) {
                   c.gainLevels = 2;
                   c.fovPresent = true;
                   c.fovContinuous = true;
                   c.lensCoverPresent = true;
                   c.focusPresent = true;
                   c.focusToDistanceAvailable = true;
                   c.athermalizationAvailable = true;
               })
            << With(With(With(gain, {"GetFOVPos", "GetFOVRange", "GetLensCoverState"}), focus),
                    With({"GetFocusToDistanceMin", "GetFocusToDistanceMax"},
                         With(kAlways, {"GetLensAthermalizationEnabled"})));
    }
    void refreshReadsWhatTheCapabilitiesAllow() {
        QFETCH(Script, script);
        QFETCH(Log, calls);
        SLensFixture f;
        // The script has to run before MakeConfigured(), because the capabilities that gate the
        // read are taken from the camera at configuration.
        script(*f.camera);
        SetupTabModel* tab = f.MakeConfigured().setupTabModel();
        // Drops the calls the configuration made, so the log begins with the refresh.
        f.camera->Clear();
        QVERIFY(Refreshed(tab));
        QCOMPARE(ReadCalls(*f.camera), calls);
    }

    void gainLevelNames_data() {
        QTest::addColumn<int>("levels");
        QTest::addColumn<int>("readout");
        QTest::addColumn<QStringList>("names");
        // With readout 1 no level has a name, so each shows its number, counted from 0.
        QTest::newRow("unnamed") << 3 << 1 << QStringList{"0", "1", "2"};
        QTest::newRow("named") << 2 << 18 << QStringList{"High", "Low"};
        // Readout 18 names two levels; the third's name fails and shows its number.
        QTest::newRow("one failing") << 3 << 18 << QStringList{"High", "Low", "2"};
    }
    void gainLevelNames() {
        QFETCH(int, levels);
        QFETCH(int, readout);
        QFETCH(QStringList, names);
        SLensFixture f;
        f.camera->gainLevels = static_cast<unsigned char>(levels);
        f.camera->readout = static_cast<unsigned char>(readout);
        f.camera->gainLevel = 1;
        SetupTabModel* tab = f.MakeConfigured().setupTabModel();
        QSignalSpy changed(tab, &SetupTabModel::fpaGainLevelsChanged);
        QVERIFY(Refreshed(tab));
        QCOMPARE(tab->fpaGainLevels(), names);
        // The list is replaced as a whole: one signal for two or three names.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(tab->selectedFPAGainLevel(), 1);
    }

    // The double's default camera offers no gain choice, so the list must stay empty and silent
    // rather than be set to an empty list with a signal.
    void withoutGainTheLevelsStayUntouched() {
        SLensFixture f;
        SetupTabModel* tab = f.MakeConfigured().setupTabModel();
        QSignalSpy changed(tab, &SetupTabModel::fpaGainLevelsChanged);
        QVERIFY(Refreshed(tab));
        QVERIFY(tab->fpaGainLevels().isEmpty());
        QCOMPARE(changed.count(), 0);
    }

    void refreshAppliesWhatItRead() {
        SLensFixture f;
        CLensCamera& c = *f.camera;
        c.focusPresent = true;
        c.focusToDistanceAvailable = true;
        c.lensCoverPresent = true;
        c.afRoiSize = 100; // not an edge length of the list
        c.afRoiPosition = 2;
        // Overlay off and shown while focusing on is the pair that gives index 1 below.
        c.showFocusRoiOnVideo = false;
        c.showFocusRoiWhileFocusing = true;
        c.distanceMinimum = 0.4567f;
        c.distanceMaximum = 25.0f;
        c.lensCoverState = 1;
        c.hsmAvailable = true;
        c.hsmEnabled = true;
        c.hflip = true;
        c.frameSyncSource = 2;
        c.athermalizationAvailable = true;
        c.athermalizationEnabled = true;
        // This value is read with the focus group, so it takes effect only because focusPresent is
        // set too.
        c.focusManualMode = true;
        SetupTabModel* tab = f.MakeConfigured().setupTabModel();
        // The spies are made after the configuration and therefore count only what the refresh
        // signals.
        QSignalSpy refreshed(tab, &SetupTabModel::hasRefreshedChanged);
        QSignalSpy lens(tab, &SetupTabModel::lensBasedControlsEnabledChanged);
        QSignalSpy vflip(tab, &SetupTabModel::vflipImageChanged);
        QVERIFY(Refreshed(tab));
        // 100 matches no entry and falls back to index 3, as conversions() also checks.
        QCOMPARE(tab->selectedAFRoiSizeIndex(), 3);
        QCOMPARE(tab->selectedAFRoiPositionIndex(), 2);
        QCOMPARE(tab->selectedAFRoiShowWhenIndex(), 1);
        QCOMPARE(tab->distanceMinimum(), 0.4567f);
        QCOMPARE(tab->distanceMaximum(), 25.0f);
        // Cut to millimetres, never rounded up out of range.
        QCOMPARE(tab->distanceToFocus(), 0.456f);
        QCOMPARE(tab->selectedLensCoverStateIndex(), 1);
        QVERIFY(tab->hsmAvailable() && tab->hsmEnabled() && tab->hflipImage() && !tab->vflipImage());
        QCOMPARE(vflip.count(), 0); // unchanged, not signalled
        QCOMPARE(tab->syncSource(), 2);
        QVERIFY(tab->athermalizationEnabledAvailable() && tab->athermalizationEnabled());
        // The lens motor is disengaged: the lens controls go.
        QVERIFY(!tab->lensBasedControlsEnabled());
        QCOMPARE(lens.count(), 1);
        QCOMPARE(refreshed.count(), 2); // down at the start, up at the end
    }

    void failedReadsLeaveTheValues() {
        SLensFixture f;
        f.camera->hsmAvailable = true;
        f.camera->frameSyncSource = 1;
        SetupTabModel* tab = f.MakeConfigured().setupTabModel();
        QVERIFY(Refreshed(tab));
        // The camera's values change along with the failures. If the model took a value from a
        // failed call, it would show false and 0 in place of the true and 1 of the first read.
        f.camera->failures = {"GetHSMAvailable", "GetFrameSyncSource"};
        f.camera->hsmAvailable = false;
        f.camera->frameSyncSource = 0;
        // The refresh still runs to its end; a failed call costs only its own value.
        QVERIFY(Refreshed(tab));
        QVERIFY(tab->hsmAvailable());
        QCOMPARE(tab->syncSource(), 1);
    }

    void refreshTwiceStartsOneRead() {
        SLensFixture f;
        SetupTabModel* tab = f.MakeConfigured().setupTabModel();
        f.camera->Clear();
        // Holds the first read inside this call, so the second refresh() is sure to come while the
        // first is running.
        f.camera->gate.Arm("GetHSMAvailable");
        tab->refresh();
        QVERIFY(f.camera->gate.WaitEntered(kWait));
        tab->refresh();
        // Has to come before the wait, since the read cannot finish while the gate is shut.
        f.camera->gate.Open();
        QVERIFY(QTest::qWaitFor([tab] { return !tab->refreshing(); }, 10000));
        QCOMPARE(f.camera->Count("GetHSMAvailable"), 1);
    }

    void conversions() {
        QCOMPARE(SetupTabModel::convertAFRoiSizeIndexToPixelSize(0), 16u);
        QCOMPARE(SetupTabModel::convertAFRoiSizeIndexToPixelSize(5), 512u);
        // Indexes past either end, 6 and -1, give 128 rather than an error.
        QCOMPARE(SetupTabModel::convertAFRoiSizeIndexToPixelSize(6), 128u);
        QCOMPARE(SetupTabModel::convertAFRoiSizeIndexToPixelSize(-1), 128u);
        QCOMPARE(SetupTabModel::convertPixelSizeToAFRoiSizeIndex(16), 0);
        QCOMPARE(SetupTabModel::convertPixelSizeToAFRoiSizeIndex(512), 5);
        QCOMPARE(SetupTabModel::convertPixelSizeToAFRoiSizeIndex(100), 3);
        // The setter test below shows no index that writes both settings as true, yet a camera may
        // hold that pair; it reads as index 0.
        QCOMPARE(SetupTabModel::convertAFRoiShowWhenBoolsToIndex(true, true), 0);
        QCOMPARE(SetupTabModel::convertAFRoiShowWhenBoolsToIndex(false, true), 1);
        QCOMPARE(SetupTabModel::convertAFRoiShowWhenBoolsToIndex(false, false), 2);
    }

    // Each property gets two rows, one where the camera takes the value and one where it refuses,
    // and the model may keep the value only in the first. The values differ from the starting
    // ones, because an equal value would make no call at all.
    void settersKeepWhatTheCameraTook_data() {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("stored");
        // The argument is the text Describe() makes, the form in which the double logs it. It is
        // what the camera receives, not the property's value: size index 4 goes out as 256.
        struct SRow {
            const char* property;
            QVariant value;
            const char* operation;
            std::string argument;
        };
        const SRow rows[] = {
            {"hsmEnabled", true, "SetHSMEnabled", Describe(true)},
            {"hflipImage", true, "SetRevertEnabled", Describe(true)},
            {"vflipImage", true, "SetInvertEnabled", Describe(true)},
            {"syncSource", 2, "SetFrameSyncSource", Describe(static_cast<unsigned char>(2))},
            {"selectedFPAGainLevel", 1, "SetGainLevel", Describe(static_cast<unsigned char>(1))},
            {"athermalizationEnabled", true, "SetLensAthermalizationEnabled", Describe(true)},
            {"selectedAFRoiSizeIndex", 4, "SetAutoFocusROISize", Describe(static_cast<unsigned short>(256))},
        };
        for (const SRow& row : rows) {
            for (const bool fails : {false, true}) {
                QTest::addRow("%s %s", row.property, fails ? "refused" : "taken")
                    << QByteArray(row.property) << row.value << QString::fromLatin1(row.operation)
                    << QString::fromStdString(row.argument) << fails << !fails;
            }
        }
        // Stored before the call, whatever it answers.
        QTest::newRow("selectedAFRoiPositionIndex refused")
            << QByteArray("selectedAFRoiPositionIndex") << QVariant(4) << QString("SetAutoFocusROIPosition")
            << QString::fromStdString(Describe(static_cast<unsigned char>(4))) << true << true;
    }
    void settersKeepWhatTheCameraTook() {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        QFETCH(QString, operation);
        QFETCH(QString, argument);
        QFETCH(bool, fails);
        QFETCH(bool, stored);
        SLensFixture f;
        SetupTabModel* tab = f.MakeConfigured().setupTabModel();
        f.camera->Clear();
        if (fails)
            f.camera->failures = {operation.toStdString()};
        // Going through the meta-object lets one test body serve every row. A misspelt name gives
        // an invalid property, whose write() fails the QVERIFY below.
        const QMetaProperty meta = tab->metaObject()->property(tab->metaObject()->indexOfProperty(property));
        QSignalSpy changed(tab, meta.notifySignal());
        const QVariant before = meta.read(tab);
        // write() returns true once the setter has been called, even if the camera refused, so a
        // refusal shows only in the value read back and the signal count.
        QVERIFY(meta.write(tab, value));
        // Exactly one call is expected, refused or not: the model does not try again.
        QCOMPARE(f.camera->Arguments(operation.toStdString()), Log{argument.toStdString()});
        QCOMPARE(meta.read(tab), stored ? value : before);
        QCOMPARE(changed.count(), stored ? 1 : 0);
        // The same value again asks nothing.
        f.camera->Clear();
        f.camera->failures.clear();
        // Writes back the model's current value, which after a refusal is the old one, so the
        // setter has to compare with what it kept and not with what was last asked for.
        QVERIFY(meta.write(tab, meta.read(tab)));
        QCOMPARE(f.camera->Operations(), Log());
    }

    // One index stands for two camera settings: 0 is overlay on, 1 is shown while focusing only, 2
    // is both off. The last row shows the order of the calls: once the overlay call is refused,
    // the second is not made.
    void showWhenWritesBothSettings_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("overlayFails");
        QTest::addColumn<Log>("overlay");
        QTest::addColumn<Log>("whileFocusing");
        QTest::newRow("always") << 0 << false << Log{Describe(true)} << Log{Describe(false)};
        QTest::newRow("while focusing") << 1 << false << Log{Describe(false)} << Log{Describe(true)};
        QTest::newRow("never") << 2 << false << Log{Describe(false)} << Log{Describe(false)};
        QTest::newRow("overlay refused") << 2 << true << Log{Describe(false)} << Log();
    }
    void showWhenWritesBothSettings() {
        QFETCH(int, index);
        QFETCH(bool, overlayFails);
        SLensFixture f;
        SetupTabModel* tab = f.MakeConfigured().setupTabModel();
        // Start where every index is a change.
        tab->setSelectedAFRoiShowWhenIndex(-1);
        // Forgets the calls made by the step to -1, which would otherwise be counted with those of
        // the index under test.
        f.camera->Clear();
        if (overlayFails)
            f.camera->failures = {"SetVideoOverlayShowFocusROI"};
        QSignalSpy changed(tab, &SetupTabModel::selectedAFRoiShowWhenIndexChanged);
        tab->setSelectedAFRoiShowWhenIndex(index);
        // QTEST compares with the column of that name in the current row, which is why overlay and
        // whileFocusing are not fetched above.
        QTEST(f.camera->Arguments("SetVideoOverlayShowFocusROI"), "overlay");
        QTEST(f.camera->Arguments("SetAutoFocusROIShowWhenFocusing"), "whileFocusing");
        // The index is kept even in the refused row, unlike the settings that follow the camera's
        // answer.
        QCOMPARE(tab->selectedAFRoiShowWhenIndex(), index);
        QCOMPARE(changed.count(), 1);
    }

    // The timer already runs though the tab was never shown: hiding the tab does not stop it, the
    // slot itself decides whether to read. Its five-second interval is why the other tests call
    // Tick().
    void eventQueueTimerRunsFromTheStart() {
        SLensFixture f;
        SetupTabModel* tab = f.MakeConfigured().setupTabModel();
        auto* timer = tab->findChild<QTimer*>(QStringLiteral("eventQueueTimer"));
        QVERIFY(timer);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 5000);
    }

    void lensChangeEventReconfiguresAndRefreshes() {
        SLensFixture f;
        KdwCameraModel& camera = f.MakeConfigured();
        SetupTabModel* tab = camera.setupTabModel();
        tab->setVisible(true);
        QVERIFY(!camera.cameraCapabilitiesModel()->hasFocus());
        // The camera got a lens with focus; it says so in its queue.
        f.camera->focusPresent = true;
        f.camera->Queue(1);
        // Empties the call log only; the event queued just before must survive it for the tick to
        // find.
        f.camera->Clear();
        QSignalSpy capabilities(camera.cameraCapabilitiesModel(),
                                &CameraCapabilitiesModel::cameraCapabilitiesChanged);
        Tick(tab);
        QVERIFY(QTest::qWaitFor([tab] { return tab->hasRefreshed() && !tab->refreshing(); }, 10000));
        // The event leads to one reconfiguration, and the capabilities model signals once for it.
        QCOMPARE(f.controller->reconfigures.load(), 1);
        QCOMPARE(capabilities.count(), 1);
        QVERIFY(camera.cameraCapabilitiesModel()->hasFocus());
        // The refresh read the focus values the new capabilities allow.
        QCOMPARE(f.camera->Count("GetAutoFocusROISize"), 1);
    }

    // Only event 2 starts a refresh; an empty queue and a number the model does not know are both
    // passed over, and none of the three reconfigures the camera.
    void settingsEventRefreshesOnly_data() {
        QTest::addColumn<int>("event");
        QTest::addColumn<bool>("refreshes");
        QTest::newRow("settings changed") << 2 << true;
        QTest::newRow("none") << 0 << false;
        QTest::newRow("unknown") << 7 << false;
    }
    void settingsEventRefreshesOnly() {
        QFETCH(int, event);
        QFETCH(bool, refreshes);
        SLensFixture f;
        SetupTabModel* tab = f.MakeConfigured().setupTabModel();
        tab->setVisible(true);
        f.camera->Queue(kdwEEventType(event));
        f.camera->Clear();
        // A full refresh signals twice, once when it starts and once when it ends, hence the
        // counts of 2 and 0 below.
        QSignalSpy refreshing(tab, &SetupTabModel::refreshingChanged);
        Tick(tab);
        // The read of the queue comes back; a refresh it starts ends too.
        QVERIFY(QTest::qWaitFor([&] { return f.camera->Count("ReadEventQueue") == 1; }, 10000));
        if (refreshes)
            QVERIFY(QTest::qWaitFor([&] { return refreshing.count() == 2; }, 10000));
        // Lets pool work finish and then delivers its queued results. Without both steps the rows
        // that expect no refresh could pass simply because one had not shown up yet.
        QThreadPool::globalInstance()->waitForDone(10000);
        QCoreApplication::processEvents();
        QCOMPARE(refreshing.count(), refreshes ? 2 : 0);
        QCOMPARE(f.controller->reconfigures.load(), 0);
    }

    void eventsWaitWhileHidden() {
        SLensFixture f;
        SetupTabModel* tab = f.MakeConfigured().setupTabModel();
        f.camera->Queue(1);
        f.camera->Clear();
        Tick(tab);
        QCOMPARE(f.camera->Count("ReadEventQueue"), 0);
        tab->setVisible(true);
        Tick(tab);
        QVERIFY(QTest::qWaitFor([&] { return f.controller->reconfigures.load() == 1; }, 10000));
        // Counts over both ticks: one read in all means the hidden tick made none, and that the
        // event stayed in the camera until the tab was shown.
        QCOMPARE(f.camera->Count("ReadEventQueue"), 1);
    }

    void eventsWaitWhileALensTaskRuns() {
        SLensFixture f;
        SetupTabModel* tab = f.MakeConfigured().setupTabModel();
        tab->setVisible(true);
        f.camera->Clear();
        // Holds the focus move inside the camera call, so the lens task is certainly still running
        // at the first tick.
        f.camera->gate.Arm("FocusNear");
        tab->focusMinimum();
        QVERIFY(f.camera->gate.WaitEntered(kWait));
        Tick(tab);
        QCOMPARE(f.camera->Count("ReadEventQueue"), 0);
        f.camera->gate.Open();
        // The lens controls come back when the task has ended; only then may a tick read the queue
        // again.
        QVERIFY(QTest::qWaitFor([tab] { return tab->lensBasedControlsEnabled(); }, 10000));
        Tick(tab);
        QVERIFY(QTest::qWaitFor([&] { return f.camera->Count("ReadEventQueue") == 1; }, 10000));
    }

    void pollsFollowTheTabAndTheConnection() {
        SLensFixture f;
        KdwCameraModel& camera = f.MakeConfigured();
        SetupTabModel* tab = camera.setupTabModel();
        FlagSettingsModel* flag = camera.flagSettings();
        SetupCoolerSettingsModel* cooler = camera.setupCoolerSettingsModel();
        // Opening a panel starts its poll; hiding the tab stops both, showing it starts both again.
        tab->setVisible(true);
        // A poll needs three things at once: its panel open, the tab shown and the camera
        // connected. The steps below take these away and restore them in turn.
        flag->setVisible(true);
        cooler->setVisible(true);
        tab->setVisible(false);
        QVERIFY(!flag->polling() && !cooler->polling());
        tab->setVisible(true);
        QVERIFY(flag->polling() && cooler->polling());
        // The double's flag changes before the signal, so that handlers asking the controller
        // already see the new state.
        f.controller->isConnected = false;
        emit camera.connectedChanged();
        QVERIFY(!flag->polling() && !cooler->polling());
        f.controller->isConnected = true;
        emit camera.connectedChanged();
        // Both polls resume although neither panel was touched: an open panel stays marked as open
        // through a lost connection.
        QVERIFY(flag->polling() && cooler->polling());
        // A closed panel is not started by the tab.
        tab->setVisible(false);
        // Closed while the tab is hidden, when its poll is stopped anyway, so the model has to
        // remember the closing until the tab returns.
        flag->setVisible(false);
        tab->setVisible(true);
        QVERIFY(!flag->polling() && cooler->polling());
    }

    void reduceNoiseGoesToTheController() {
        SLensFixture f;
        KdwCameraModel& camera = f.MakeConfigured();
        SetupTabModel* tab = camera.setupTabModel();
        f.controller->clearLog();
        QSignalSpy changed(tab, &SetupTabModel::reduceNoiseChanged);
        // False is the starting value, so this must neither signal nor write to the controller.
        tab->setReduceNoise(false);
        QCOMPARE(changed.count(), 0);
        QVERIFY(f.controller->noiseWrites.empty());
        // Gives a re-read of the rates time to reach the log before the log is checked for being
        // empty.
        QThreadPool::globalInstance()->waitForDone(10000);
        QCoreApplication::processEvents();
        QVERIFY(f.controller->log("GetFrameRates").empty());
        tab->setReduceNoise(true);
        QCOMPARE(changed.count(), 1);
        // The write has reached the controller by the time the setter returns, whereas the rates
        // are read later and have to be waited for.
        QCOMPARE(f.controller->noiseWrites, std::vector<bool>{true});
        QVERIFY(tab->reduceNoise());
        // The presets read their rates again, which depend on the flag.
        QVERIFY(QTest::qWaitFor([&] { return f.controller->log("GetFrameRates").size() == 4; }, 10000));
    }

private:
    // Constructed with the test object, before initTestCase() checks it, and kept until the last
    // test is over.
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-setup-tab"};
};

// Creates a QCoreApplication without a GUI: the models need an event loop for timers and queued
// results, but no window.
QTEST_GUILESS_MAIN(TestKdwSetupTab)
#include "test_camuikdw_setup_tab.moc"

// The flag and cooler panels of the Setup tab over CKDWSDKMock behind the controller double: reads
// guided by the flag capabilities and by the cooler type, the once-a-second temperature polls
// (started and stopped with the panel, skipping ticks while a poll is held), the flag state and
// cooler switch written at once, and the desired flag temperature and the cooler's settings
// written only on demand.
#include "KdwUiPanelDoubles.h"

#include "kdw/kdwSDK.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using tyx::cam::test::SPanelFixture;
using Log = std::vector<std::string>;
using kdw::test::Describe;

namespace {

// Waits for a model's full read to end.
template <class Model> bool Refreshed(Model* model) {
    // hasRefreshed() alone could still be true from an earlier read, so refreshing() must be false
    // as well. qWaitFor keeps this thread's event loop running, which lets results from other
    // threads arrive, and gives false after 10 s.
    model->refresh();
    return QTest::qWaitFor([model] { return model->hasRefreshed() && !model->refreshing(); }, 10000);
}

// The poll timer of a model.
QTimer* PollTimer(QObject* model) {
    // The search goes by type alone, as the timer is private to the model. It yields the first
    // QTimer found among the children, or null if there is none, so a second timer in the model
    // would make the result ambiguous.
    return model->findChild<QTimer*>();
}

} // namespace

// Each test builds its own fixture, so camera values, failures and logged calls do not leak from
// one test to the next; the sandbox alone is shared.
class TestKdwFlagCooler : public QObject {
    Q_OBJECT

private slots:
    // A failure in initTestCase makes Qt Test skip the remaining test functions, so nothing runs
    // without a valid sandbox.
    void initTestCase() { QVERIFY(m_sandbox.valid()); }

    // Each row pairs two capabilities with the exact calls expected and the values then shown. The
    // camera holds the same non-default values in every row, so a zero or false in a row means
    // that the value was not read.
    void flagReadFollowsTheCapabilities_data() {
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("cooled");
        QTest::addColumn<Log>("calls");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<float>("current");
        QTest::addColumn<float>("desired");
        // The cooler capability is set here on purpose: without a flag it must not lead to a
        // single read.
        QTest::newRow("no flag") << false << true << Log() << 0 << false << 0.0f << 0.0f;
        QTest::newRow("flag without cooler")
            << true << false << Log{"GetFlagState"} << 1 << false << 0.0f << 0.0f;
        // Calls are compared as a whole list, so their order counts: state, switch, current
        // temperature, desired temperature.
        QTest::newRow("flag with cooler")
            << true << true
            << Log{"GetFlagState", "GetFlagCoolerEnabled", "GetFlagTemperature", "GetFlagDesiredTemperature"}
            << 1 << true << 31.5f << 25.0f;
    }
    void flagReadFollowsTheCapabilities() {
        QFETCH(bool, present);
        QFETCH(bool, cooled);
        QFETCH(Log, calls);
        SPanelFixture f;
        // The capabilities are set before MakeConfigured(), so that they are in place when the
        // models are configured.
        f.camera->flagPresent = present;
        f.camera->flagCooled = cooled;
        f.camera->flagState = 1;
        f.camera->flagCoolerEnabled = true;
        f.camera->flagTemperature = 31.5f;
        f.camera->flagDesiredTemperature = 25.0f;
        FlagSettingsModel* flag = f.MakeConfigured().flagSettings();
        // Drops the calls made while configuring, so that the log compared below holds those of
        // the refresh alone. The camera's values stay.
        f.camera->Clear();
        QSignalSpy stateChanged(flag, &FlagSettingsModel::selectedFlagStateIndexChanged);
        QVERIFY(Refreshed(flag));
        QCOMPARE(f.camera->Operations(), calls);
        QFETCH(int, state);
        QFETCH(bool, enabled);
        QFETCH(float, current);
        QFETCH(float, desired);
        QCOMPARE(flag->selectedFlagStateIndex(), state);
        QCOMPARE(flag->coolerEnabled(), enabled);
        QCOMPARE(flag->currentFlagTemperature(), current);
        QCOMPARE(flag->desiredFlagTemperature(), desired);
        // Applied whole, changed or not.
        QCOMPARE(stateChanged.count(), 1);
        // A full read leaves the desired temperature marked valid; a refused apply is what clears
        // the mark.
        QVERIFY(flag->desiredSetWasValid());
    }

    // A failed full read resets the flag's values to their defaults, unlike a failed poll, which
    // keeps the last temperature.
    void failedFlagReadsFallBack() {
        SPanelFixture f;
        f.camera->flagPresent = true;
        f.camera->flagCooled = true;
        f.camera->flagState = 1;
        f.camera->flagCoolerEnabled = true;
        f.camera->flagTemperature = 31.5f;
        f.camera->flagDesiredTemperature = 25.0f;
        FlagSettingsModel* flag = f.MakeConfigured().flagSettings();
        // The first read must succeed and bring in non-default values; otherwise the zeros checked
        // after the second could be mere initial values.
        QVERIFY(Refreshed(flag));
        QCOMPARE(flag->selectedFlagStateIndex(), 1);
        // Failures are chosen by operation name. All four are listed, so each value has to fall
        // back on its own.
        f.camera->failures = {"GetFlagState", "GetFlagCoolerEnabled", "GetFlagTemperature",
                              "GetFlagDesiredTemperature"};
        QVERIFY(Refreshed(flag));
        QCOMPARE(flag->selectedFlagStateIndex(), 0);
        QCOMPARE(flag->coolerEnabled(), false);
        QCOMPARE(flag->currentFlagTemperature(), 0.0f);
        QCOMPARE(flag->desiredFlagTemperature(), 0.0f);
    }

    void thePollFollowsThePanel() {
        SPanelFixture f; // no flag: the poll still asks for the temperature
        f.camera->flagTemperature = 12.5f;
        FlagSettingsModel* flag = f.MakeConfigured().flagSettings();
        f.camera->Clear();
        QElapsedTimer shown;
        // Started before the panel is shown, so the measured time cannot come out shorter than the
        // timer's real wait.
        shown.start();
        flag->setVisible(true);
        QVERIFY(flag->polling());
        // Showing the panel starts the timer but reads nothing at once; the first temperature
        // comes with the first tick.
        QCOMPARE(f.camera->Count("GetFlagTemperature"), 0);
        QTRY_VERIFY_WITH_TIMEOUT(flag->currentFlagTemperature() == 12.5f, 10000);
        // A coarse timer may fire a little early, never a tick's worth.
        QVERIFY(shown.elapsed() >= FlagSettingsModel::kPollIntervalMs * 9 / 10);
        QCOMPARE(f.camera->Operations(), Log{"GetFlagTemperature"});
        // A failed poll changes nothing.
        f.camera->failures = {"GetFlagTemperature"};
        // The camera's value changes along with the failure, so a model that took the result of a
        // failed read would have a new value to show.
        f.camera->flagTemperature = 40.0f;
        QSignalSpy current(flag, &FlagSettingsModel::currentFlagTemperatureChanged);
        // The log still holds the successful poll, so a count of two means that a failing one has
        // been made.
        QTRY_VERIFY_WITH_TIMEOUT(f.camera->Count("GetFlagTemperature") >= 2, 10000);
        QCOMPARE(flag->currentFlagTemperature(), 12.5f);
        QCOMPARE(current.count(), 0);
        // Hiding stops it at once; the Setup tab's stop does the same while the panel stays shown.
        flag->setVisible(false);
        QVERIFY(!flag->polling());
        // Showing the panel again restarts the poll, which leaves it running for the check of
        // setPolling() below.
        flag->setVisible(true);
        QVERIFY(flag->polling());
        flag->setPolling(false);
        QVERIFY(!flag->polling());
        QVERIFY(flag->visible());
        // Polling resumes without hiding and showing the panel again, so the two switches can be
        // used apart.
        flag->setPolling(true);
        QVERIFY(flag->polling());
    }

    // At most one poll may be under way: a tick that finds the previous one unfinished is dropped,
    // not queued. Otherwise a slow camera would pile up reads on the pool.
    void aHeldPollSkipsTicks() {
        SPanelFixture f;
        f.camera->flagTemperature = 20.0f;
        FlagSettingsModel* flag = f.MakeConfigured().flagSettings();
        f.camera->Clear();
        // Armed before the panel is shown, so that the very first poll is the one held inside the
        // camera call.
        f.camera->gate.Arm("GetFlagTemperature");
        // Skipped ticks leave no trace in the camera's log, so the timer itself is watched to
        // prove that they happened.
        QSignalSpy ticks(PollTimer(flag), &QTimer::timeout);
        flag->setVisible(true);
        // The timer ticks on this thread's event loop, so the wait keeps it running.
        QVERIFY(QTest::qWaitFor([&f] { return f.camera->gate.WaitEntered(std::chrono::milliseconds(0)); },
                                10000));
        // The first tick started the held poll, so at least three more have found it still
        // running.
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 4, 10000);
        // One poll on the pool, however many ticks went by.
        QCOMPARE(f.camera->Count("GetFlagTemperature"), 1);
        // The held read now ends with 20.0, and a further read must follow. That second wait shows
        // that polling recovers after a hold instead of staying blocked.
        f.camera->gate.Open();
        QTRY_VERIFY_WITH_TIMEOUT(flag->currentFlagTemperature() == 20.0f, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(f.camera->Count("GetFlagTemperature") >= 2, 10000);
        flag->setVisible(false);
    }

    void flagSettersWriteTheCamera() {
        SPanelFixture f;
        FlagSettingsModel* flag = f.MakeConfigured().flagSettings();
        f.camera->Clear();
        // The model has not been refreshed, so it starts at state 0; this is why setting 0 below
        // counts as no change.
        QSignalSpy state(flag, &FlagSettingsModel::selectedFlagStateIndexChanged);
        // The same state sends nothing.
        flag->setSelectedFlagStateIndex(0);
        QCOMPARE(f.camera->Operations(), Log());
        // A refused state is still shown.
        f.camera->failures = {"SetFlagState"};
        flag->setSelectedFlagStateIndex(1);
        QCOMPARE(f.camera->Arguments("SetFlagState"), Log{Describe(static_cast<unsigned char>(1))});
        QCOMPARE(flag->selectedFlagStateIndex(), 1);
        QCOMPARE(state.count(), 1);
        // The cooler switch is kept only when the camera took it.
        QSignalSpy enabled(flag, &FlagSettingsModel::coolerEnabledChanged);
        // Assigning replaces the whole set, so SetFlagState would succeed again from here on.
        f.camera->failures = {"SetFlagCoolerEnabled"};
        flag->setCoolerEnabled(true);
        QCOMPARE(f.camera->Arguments("SetFlagCoolerEnabled"), Log{Describe(true)});
        QVERIFY(!flag->coolerEnabled());
        QCOMPARE(enabled.count(), 0);
        f.camera->failures.clear();
        flag->setCoolerEnabled(true);
        QVERIFY(flag->coolerEnabled());
        QCOMPARE(enabled.count(), 1);
        // The refused attempt left the model at false, so the second call with true is a real
        // change and reaches the camera as well.
        QCOMPARE(f.camera->Count("SetFlagCoolerEnabled"), 2);
    }

    void theDesiredTemperatureIsWrittenOnApply() {
        SPanelFixture f;
        FlagSettingsModel* flag = f.MakeConfigured().flagSettings();
        f.camera->Clear();
        QSignalSpy valid(flag, &FlagSettingsModel::desiredSetWasValidChanged);
        // The setter keeps the value in the model alone; the camera sees 18.5 when it is applied.
        flag->setDesiredFlagTemperature(18.5f);
        QCOMPARE(f.camera->Operations(), Log());
        f.camera->failures = {"SetFlagDesiredTemperature"};
        flag->applyDesiredFlagTemperature();
        QCOMPARE(f.camera->Arguments("SetFlagDesiredTemperature"), Log{Describe(18.5f)});
        QVERIFY(!flag->desiredSetWasValid());
        QCOMPARE(valid.count(), 1);
        // The view resets the flag as the user edits again.
        flag->setDesiredSetWasValid(true);
        f.camera->failures.clear();
        // This apply succeeds while the mark is already true and signals all the same. The three
        // signals are the refused apply, the reset by the view and this one.
        flag->applyDesiredFlagTemperature();
        QVERIFY(flag->desiredSetWasValid());
        // Signalled on every apply.
        QCOMPARE(valid.count(), 3);
    }

    // Only type 1, read successfully, selects the detector's temperature. Type 0, type 2 and a
    // failed read all fall back to the flag's.
    void theCooledTemperatureFollowsTheType_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("typeFails");
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("actual");
        QTest::addColumn<QString>("source");
        QTest::newRow("detector") << 1 << false << "Detector" << 77.0f << "GetFPATemperature";
        QTest::newRow("flag") << 0 << false << "NUC flag" << 30.0f << "GetFlagTemperature";
        QTest::newRow("undetermined") << 2 << false << "Undetermined" << 30.0f << "GetFlagTemperature";
        // The camera does hold type 1 here, but its read fails, so the flag is the source and not
        // the detector.
        QTest::newRow("unreadable") << 1 << true << "N/A" << 30.0f << "GetFlagTemperature";
    }
    void theCooledTemperatureFollowsTheType() {
        QFETCH(int, type);
        QFETCH(bool, typeFails);
        QFETCH(QString, text);
        QFETCH(float, actual);
        QFETCH(QString, source);
        SPanelFixture f;
        f.camera->coolerType = static_cast<unsigned char>(type);
        if (typeFails)
            f.camera->failures = {"MfgGetCoolerType"};
        // The three temperatures differ, so a value taken from the wrong source cannot pass
        // unnoticed.
        f.camera->fpaTemperature = 77.0f;
        f.camera->flagTemperature = 30.0f;
        f.camera->internal = 35.0f;
        f.camera->coolerPower = true;
        f.camera->coolerSetpoint = 75.0f;
        SetupCoolerSettingsModel* cooler = f.MakeConfigured().setupCoolerSettingsModel();
        QVERIFY(Refreshed(cooler));
        QCOMPARE(cooler->coolerType(), text);
        QCOMPARE(cooler->actualTemp(), actual);
        QCOMPARE(cooler->internalTemp(), 35.0f);
        QVERIFY(cooler->coolerEnabled());
        QCOMPARE(cooler->setpoint(), 75.0f);
        // The poll reads the same source.
        f.camera->Clear();
        // Both sources rise by one degree, so one expectation fits every row: 77 becomes 78 for
        // the detector and 30 becomes 31 for the flag.
        f.camera->fpaTemperature = 78.0f;
        f.camera->flagTemperature = 31.0f;
        cooler->setVisible(true);
        QTRY_VERIFY_WITH_TIMEOUT(cooler->actualTemp() != actual, 10000);
        cooler->setVisible(false);
        QCOMPARE(cooler->actualTemp(), actual + 1.0f);
        // A poll reads the internal temperature too, so only the first call is compared: the one
        // for the actual temperature.
        QCOMPARE(f.camera->Operations().front(), source.toStdString());
    }

    void aPollWithOnlyTheInternalTemperature() {
        SPanelFixture f;
        f.camera->coolerType = 1;
        f.camera->fpaTemperature = 77.0f;
        SetupCoolerSettingsModel* cooler = f.MakeConfigured().setupCoolerSettingsModel();
        QVERIFY(Refreshed(cooler));
        // The detector's read fails while the internal one succeeds. A poll applies each value by
        // itself, so one failure must not hold back the other.
        f.camera->failures = {"GetFPATemperature"};
        f.camera->internal = 41.0f;
        QSignalSpy actual(cooler, &SetupCoolerSettingsModel::actualTempChanged);
        // The poll is started directly; the panel does not have to be shown for it to run.
        cooler->setPolling(true);
        QTRY_VERIFY_WITH_TIMEOUT(cooler->internalTemp() == 41.0f, 10000);
        cooler->setPolling(false);
        QCOMPARE(cooler->actualTemp(), 77.0f);
        QCOMPARE(actual.count(), 0);
        // A read that fails leaves every value but the type as it was.
        f.camera->failures = {"MfgGetCoolerType", "MfgGetCoolerPowerEnabled", "GetFlagTemperature",
                              "GetVqTemperatures", "MfgGetCoolerSetpoint"};
        // With the type unreadable the actual temperature would come from the flag, so
        // GetFlagTemperature has to fail here for 77.0 to survive.
        QVERIFY(Refreshed(cooler));
        QCOMPARE(cooler->coolerType(), QStringLiteral("N/A"));
        QCOMPARE(cooler->actualTemp(), 77.0f);
        QCOMPARE(cooler->internalTemp(), 41.0f);
    }

    // Unlike the flag's cooler switch, this one stays in the model until applySettings() sends it
    // together with the setpoint.
    void coolerSettingsReachTheCameraOnApply() {
        SPanelFixture f;
        SetupCoolerSettingsModel* cooler = f.MakeConfigured().setupCoolerSettingsModel();
        f.camera->Clear();
        QSignalSpy enabled(cooler, &SetupCoolerSettingsModel::coolerEnabledChanged);
        cooler->setCoolerEnabled(true);
        // Setting the same value again must not signal, hence the single change counted below.
        cooler->setCoolerEnabled(true);
        cooler->setSetpoint(-20.0f);
        QCOMPARE(enabled.count(), 1);
        QCOMPARE(f.camera->Operations(), Log());
        cooler->applySettings();
        // Power is written before the setpoint. The extra parentheses keep the preprocessor from
        // splitting the braced list at its comma.
        QCOMPARE(f.camera->Operations(), (Log{"MfgSetCoolerPowerEnabled", "MfgSetCoolerSetpoint"}));
        QCOMPARE(f.camera->Arguments("MfgSetCoolerPowerEnabled"), Log{Describe(true)});
        QCOMPARE(f.camera->Arguments("MfgSetCoolerSetpoint"), Log{Describe(-20.0f)});
    }

private:
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-flag-cooler"};
};

// A QCoreApplication is enough: the models need an event loop for timers and queued results, but
// no window is created.
QTEST_GUILESS_MAIN(TestKdwFlagCooler)
#include "test_camuikdw_flag_cooler.moc"

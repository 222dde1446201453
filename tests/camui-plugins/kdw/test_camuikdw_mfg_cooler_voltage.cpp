// The manufacturing tab's cooler and voltage sections over CKDWSDKMock behind the controller
// double: the cooler type and the temperature it picks, the regulation group and the Apply order;
// the named voltages with their rounded limits, the confirmed write of a voltage, and the items
// replaced by every read.
#include "KdwUiMfgSettingsDoubles.h"

#include "VoltageItemModel.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <limits>

using tyx::cam::test::CMfgSettingsCamera;
using tyx::cam::test::Refreshed;
using tyx::cam::test::SMfgSettingsFixture;
using Log = std::vector<std::string>;
using kdw::test::Describe;

namespace {

// Drives the cooler and voltage models against a scripted camera and checks both the values the
// models show and the SDK calls that reached the camera. A test builds its own
// SMfgSettingsFixture, sets the camera's fields and failures, takes a model from Make() and
// refreshes it before comparing values that come from the camera. Clear() drops the calls recorded
// so far but keeps the fields and failures, so it stands just before the step whose calls are
// compared. Reads run in the background, while the setters and applySettings() have made their
// writes by the time they return.
VoltageItemModel* Item(MfgVoltageSettingsModel* model, int row) {
    return qobject_cast<VoltageItemModel*>(model->voltageListModel()->at(row));
}

// A voltage needs both entries: the name in voltageNames gives the row and its place in the list,
// and the map holds the values for that name. Adding the same name twice would list it twice over
// one set of values, the later one.
void AddVoltage(CMfgSettingsCamera& camera, const std::string& name, CMfgSettingsCamera::SVoltage voltage) {
    camera.voltageNames.push_back(name);
    camera.voltages[name] = std::move(voltage);
}

} // namespace

class TestKdwMfgCoolerVoltage : public QObject {
    Q_OBJECT

private slots:
    // Runs before the other slots; if the sandbox could not be set up, QTest runs none of the
    // tests.
    void initTestCase() { QVERIFY(m_sandbox.valid()); }

    // Only a type of 1 that was read without error leads to the detector temperature; the other
    // rows fall back to the flag temperature. The two temperatures differ (31.5 and 77.25), so the
    // value shown also tells which read it came from.
    void theCoolerTypeChoosesTheTemperature_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("typeFails");
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("actual");
        QTest::addColumn<QString>("temperatureRead");
        QTest::newRow("flag cooler") << 0 << false << "NUC flag" << 31.5f << "GetFlagTemperature";
        QTest::newRow("detector cooler") << 1 << false << "Detector" << 77.25f << "GetFPATemperature";
        QTest::newRow("undetermined") << 2 << false << "Undetermined" << 31.5f << "GetFlagTemperature";
        // A type that was read but has no name gives an empty text, which keeps it apart from the
        // "N/A" of a failed read.
        QTest::newRow("unnamed type") << 3 << false << "" << 31.5f << "GetFlagTemperature";
        // The camera holds 1 here, so a model that used the type in spite of the failed read would
        // ask for GetFPATemperature and show 77.25.
        QTest::newRow("unreadable type") << 1 << true << "N/A" << 31.5f << "GetFlagTemperature";
    }
    void theCoolerTypeChoosesTheTemperature() {
        QFETCH(int, type);
        QFETCH(bool, typeFails);
        QFETCH(QString, text);
        QFETCH(float, actual);
        QFETCH(QString, temperatureRead);
        SMfgSettingsFixture f;
        f.camera->coolerType = static_cast<unsigned char>(type);
        f.camera->flagTemperature = 31.5f;
        f.camera->fpaTemperature = 77.25f;
        f.camera->internal = 40.0f;
        f.camera->coolerPower = true;
        f.camera->coolerSetup[0] = 1.0f;
        f.camera->coolerSetup[1] = 2.0f;
        f.camera->coolerSetup[2] = 3.0f;
        f.camera->coolerSetup[3] = 4.0f;
        f.camera->coolerSetpoint = -20.0f;
        if (typeFails)
            f.camera->failures = {"MfgGetCoolerType"};
        MfgCoolerSettingsModel* cooler = f.Make().mfgCoolerSettingsModel();
        // The text is "N/A" before the first read too. In the row with the failing type read it
        // therefore does not change, yet the signal is still expected once.
        QCOMPARE(cooler->coolerType(), QStringLiteral("N/A"));
        f.camera->Clear();
        QSignalSpy typeChanged(cooler, &MfgCoolerSettingsModel::coolerTypeChanged);
        QVERIFY(Refreshed(cooler));
        // The type has to be read first, because the third call depends on it.
        QCOMPARE(f.camera->Operations(),
                 (Log{"MfgGetCoolerType", "MfgGetCoolerPowerEnabled", temperatureRead.toStdString(),
                      "GetVqTemperatures", "MfgGetCoolerSetup", "MfgGetCoolerSetpoint"}));
        QCOMPARE(typeChanged.count(), 1);
        QCOMPARE(cooler->coolerType(), text);
        QCOMPARE(cooler->actualTemp(), actual);
        QCOMPARE(cooler->internalTemp(), 40.0f);
        QVERIFY(cooler->coolerEnabled());
        QCOMPARE(cooler->kP(), 1.0f);
        QCOMPARE(cooler->kI(), 2.0f);
        QCOMPARE(cooler->kD(), 3.0f);
        QCOMPARE(cooler->kOff(), 4.0f);
        QCOMPARE(cooler->setpoint(), -20.0f);
    }

    // The four regulation values come from one SDK call, so they are taken or kept together. Only
    // the first is set here, yet each of the four signals is expected once after a successful
    // read.
    void theRegulationIsOneGroup() {
        SMfgSettingsFixture f;
        f.camera->coolerSetup[0] = 1.0f;
        MfgCoolerSettingsModel* cooler = f.Make().mfgCoolerSettingsModel();
        QSignalSpy p(cooler, &MfgCoolerSettingsModel::kPChanged);
        QSignalSpy i(cooler, &MfgCoolerSettingsModel::kIChanged);
        QSignalSpy d(cooler, &MfgCoolerSettingsModel::kDChanged);
        QSignalSpy offset(cooler, &MfgCoolerSettingsModel::kOffChanged);
        QSignalSpy type(cooler, &MfgCoolerSettingsModel::coolerTypeChanged);
        QVERIFY(Refreshed(cooler));
        for (QSignalSpy* spy : {&p, &i, &d, &offset})
            QCOMPARE(spy->count(), 1);
        // A failed group read keeps all four; the type text signals on every read.
        f.camera->failures = {"MfgGetCoolerSetup", "MfgGetCoolerSetpoint"};
        // The camera's value moves away from the one held; otherwise a kP of 1.0 would not tell a
        // kept value from one read again.
        f.camera->coolerSetup[0] = 9.0f;
        QVERIFY(Refreshed(cooler));
        for (QSignalSpy* spy : {&p, &i, &d, &offset})
            QCOMPARE(spy->count(), 1);
        QCOMPARE(type.count(), 2);
        QCOMPARE(cooler->kP(), 1.0f);
    }

    // Works without a refresh: the values entered through the setters are what gets written.
    void coolerApplyWritesPowerRegulationSetpoint() {
        SMfgSettingsFixture f;
        MfgCoolerSettingsModel* cooler = f.Make().mfgCoolerSettingsModel();
        QSignalSpy p(cooler, &MfgCoolerSettingsModel::kPChanged);
        cooler->setCoolerEnabled(true);
        cooler->setKP(1.5f);
        // The repeated value must not signal again, which is why the kP spy ends at 1 and not 2.
        cooler->setKP(1.5f);
        cooler->setKI(0.25f);
        cooler->setKD(0.125f);
        cooler->setKOff(-2.0f);
        cooler->setSetpoint(18.0f);
        QCOMPARE(p.count(), 1);
        f.camera->Clear();
        // The calls are compared straight after this line without waiting, so applySettings() has
        // to finish its writes before it returns. Power goes first, then the regulation, then the
        // setpoint.
        cooler->applySettings();
        QCOMPARE(f.camera->Operations(),
                 (Log{"MfgSetCoolerPowerEnabled", "MfgSetCoolerSetup", "MfgSetCoolerSetpoint"}));
        QCOMPARE(f.camera->Arguments("MfgSetCoolerPowerEnabled"), Log{Describe(true)});
        // The regulation is written as one call with its values in the order kP, kI, kD, offset;
        // swapped arguments would show up here because the four values differ.
        QCOMPARE(f.camera->Arguments("MfgSetCoolerSetup"), Log{Describe(1.5f) + "," + Describe(0.25f) + "," +
                                                               Describe(0.125f) + "," + Describe(-2.0f)});
        QCOMPARE(f.camera->Arguments("MfgSetCoolerSetpoint"), Log{Describe(18.0f)});
    }

    // Limits are kept in millivolts, halves away from zero on both sides of it.
    void voltagesWithTheirLimits_data() {
        QTest::addColumn<float>("minimum");
        QTest::addColumn<float>("maximum");
        QTest::addColumn<double>("shownMinimum");
        QTest::addColumn<double>("shownMaximum");
        // 1.23449 V is 1234.49 mV and goes down to 1234, while 4.56751 V is 4567.51 mV and goes up
        // to 4568. The range shown is thus slightly wider than the one the camera gives, at both
        // ends.
        QTest::newRow("down and up") << 1.23449f << 4.56751f << 1.234 << 4.568;
        // 0.0625 has an exact binary form, so 62.5 mV is a true half. Rounding to even would give
        // 62 and rounding upwards would give -62 for the minimum; away from zero gives 63 and -63.
        QTest::newRow("halves") << -0.0625f << 0.0625f << -0.063 << 0.063;
        QTest::newRow("whole") << -5.0f << 5.0f << -5.0 << 5.0;
    }
    void voltagesWithTheirLimits() {
        QFETCH(float, minimum);
        QFETCH(float, maximum);
        QFETCH(double, shownMinimum);
        QFETCH(double, shownMaximum);
        SMfgSettingsFixture f;
        AddVoltage(*f.camera, "VDET", {"Detector bias", 2.5f, true, minimum, maximum});
        // The second voltage differs in its editable flag, which shows that the flag belongs to
        // the row and that rows follow the order of the names.
        AddVoltage(*f.camera, "VREF", {"Reference", 1.0f, false, 0.0f, 3.3f});
        MfgVoltageSettingsModel* voltages = f.Make().mfgVoltageSettingsModel();
        QVERIFY(Refreshed(voltages));
        QCOMPARE(voltages->voltageListModel()->size(), 2);
        VoltageItemModel* first = Item(voltages, 0);
        // Item() gives null when the object in the row is of another type, so this is checked
        // before the first use.
        QVERIFY(first);
        QCOMPARE(first->sdkName(), QStringLiteral("VDET"));
        QCOMPARE(first->displayName(), QStringLiteral("Detector bias"));
        QCOMPARE(first->volts(), 2.5f);
        QVERIFY(first->editable());
        QCOMPARE(first->minVolts(), shownMinimum);
        QCOMPARE(first->maxVolts(), shownMaximum);
        QCOMPARE(Item(voltages, 1)->sdkName(), QStringLiteral("VREF"));
        QVERIFY(!Item(voltages, 1)->editable());
    }

    // The camera holds values other than the presets, so the empty name, the zeros and the false
    // flag can only come from the failed reads. The row itself stays, since its SDK name comes
    // from the list and not from those four reads.
    void failedReadsGiveThePresets() {
        SMfgSettingsFixture f;
        AddVoltage(*f.camera, "VDET", {"Detector bias", 2.5f, true, 1.0f, 3.0f});
        f.camera->failures = {"GetVoltageDisplayName", "GetVoltage", "GetVoltageEditable",
                              "GetVoltageLimits"};
        MfgVoltageSettingsModel* voltages = f.Make().mfgVoltageSettingsModel();
        QVERIFY(Refreshed(voltages));
        QCOMPARE(voltages->voltageListModel()->size(), 1);
        VoltageItemModel* item = Item(voltages, 0);
        QCOMPARE(item->sdkName(), QStringLiteral("VDET"));
        QCOMPARE(item->displayName(), QString());
        QCOMPARE(item->volts(), 0.0f);
        QVERIFY(!item->editable());
        QCOMPARE(item->minVolts(), 0.0);
        QCOMPARE(item->maxVolts(), 0.0);
        // An unreadable list gives no voltages.
        f.camera->failures = {"ListVoltages"};
        QVERIFY(Refreshed(voltages));
        QCOMPARE(voltages->voltageListModel()->size(), 0);
    }

    // The write of a voltage: refused outside the limits (as shown, in millivolts) without a
    // write, kept only when the camera takes it, and signalled in every case so that the view
    // shows the value kept.
    void settingAVoltage_data() {
        QTest::addColumn<float>("value");
        QTest::addColumn<bool>("cameraRefuses");
        QTest::addColumn<bool>("written");
        QTest::addColumn<float>("kept");
        QTest::newRow("inside") << 2.0f << false << true << 2.0f;
        // Lies below the camera's own 1.23449 but is accepted, since the check uses the limit as
        // shown. One millivolt lower, in the row "below", it is refused.
        QTest::newRow("the lowest shown") << 1.234f << false << true << 1.234f;
        // Above the camera's own 4.56751, and accepted for the same reason; 4.569 is the first
        // millivolt refused.
        QTest::newRow("the highest shown") << 4.568f << false << true << 4.568f;
        QTest::newRow("below") << 1.233f << false << false << 2.5f;
        QTest::newRow("above") << 4.569f << false << false << 2.5f;
        QTest::newRow("far above") << 1000.0f << false << false << 2.5f;
        // Comparisons with NaN are false, so a check that only asks whether the value is below the
        // minimum or above the maximum would let it through to the camera.
        QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << false << false << 2.5f;
        QTest::newRow("refused by the camera") << 3.0f << true << true << 2.5f;
    }
    void settingAVoltage() {
        QFETCH(float, value);
        QFETCH(bool, cameraRefuses);
        QFETCH(bool, written);
        QFETCH(float, kept);
        SMfgSettingsFixture f;
        AddVoltage(*f.camera, "VDET", {"Detector bias", 2.5f, true, 1.23449f, 4.56751f});
        MfgVoltageSettingsModel* voltages = f.Make().mfgVoltageSettingsModel();
        QVERIFY(Refreshed(voltages));
        VoltageItemModel* item = Item(voltages, 0);
        if (cameraRefuses)
            f.camera->failures = {"SetVoltage"};
        f.camera->Clear();
        // The spy has to be made after the refresh, because a refresh replaces the items and a spy
        // on an earlier one would hear nothing.
        QSignalSpy changed(item, &VoltageItemModel::voltsChanged);
        item->setVolts(value);
        QCOMPARE(f.camera->Count("SetVoltage"), written ? 1 : 0);
        // One signal also where the value stays at 2.5: a view that already shows the entered
        // number needs it to go back to the value kept.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(item->volts(), kept);
        if (written && !cameraRefuses) {
            QCOMPARE(f.camera->voltageWrites.size(), std::size_t(1));
            QCOMPARE(f.camera->voltageWrites[0].first, std::string("VDET"));
            QCOMPARE(f.camera->voltageWrites[0].second, value);
        }
        // The value held changes nothing.
        item->setVolts(kept);
        QCOMPARE(changed.count(), 1);
    }

    // Limits that hold no value (reversed, or not numbers) let no value through.
    void absurdLimitsRefuseEveryValue_data() {
        QTest::addColumn<float>("minimum");
        QTest::addColumn<float>("maximum");
        // 3.0 lies between the two numbers and is refused all the same, as it is below the minimum
        // of 5 and above the maximum of 1.
        QTest::newRow("reversed") << 5.0f << 1.0f;
        QTest::newRow("not numbers") << std::numeric_limits<float>::quiet_NaN()
                                     << std::numeric_limits<float>::quiet_NaN();
        // The minimum is plus infinity and the maximum minus infinity, so this is a reversed range
        // too, and one that cannot be turned into whole millivolts.
        QTest::newRow("infinite") << std::numeric_limits<float>::infinity()
                                  << -std::numeric_limits<float>::infinity();
    }
    void absurdLimitsRefuseEveryValue() {
        QFETCH(float, minimum);
        QFETCH(float, maximum);
        SMfgSettingsFixture f;
        AddVoltage(*f.camera, "VDET", {"Detector bias", 2.5f, true, minimum, maximum});
        MfgVoltageSettingsModel* voltages = f.Make().mfgVoltageSettingsModel();
        QVERIFY(Refreshed(voltages));
        VoltageItemModel* item = Item(voltages, 0);
        f.camera->Clear();
        QSignalSpy changed(item, &VoltageItemModel::voltsChanged);
        // None of these is the 2.5 held, which would return without a signal. Each one therefore
        // reaches the limit check and signals once, four in total.
        for (float value : {0.0f, 1.0f, 3.0f, 5.0f})
            item->setVolts(value);
        QCOMPARE(f.camera->Count("SetVoltage"), 0);
        QCOMPARE(item->volts(), 2.5f);
        QCOMPARE(changed.count(), 4);
    }

    // 2.0 lies within the limits of 0 and 3.3, so only the editable flag can stop the write.
    // Unlike a value refused by the limits, this one gives no signal.
    void aVoltageThatIsNotEditableIsNeverWritten() {
        SMfgSettingsFixture f;
        AddVoltage(*f.camera, "VREF", {"Reference", 1.0f, false, 0.0f, 3.3f});
        MfgVoltageSettingsModel* voltages = f.Make().mfgVoltageSettingsModel();
        QVERIFY(Refreshed(voltages));
        VoltageItemModel* item = Item(voltages, 0);
        f.camera->Clear();
        QSignalSpy changed(item, &VoltageItemModel::voltsChanged);
        item->setVolts(2.0f);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(item->volts(), 1.0f);
        QCOMPARE(f.camera->Operations(), Log());
    }

    // Once refreshed the section keeps its layout: hasRefreshed stays up through later reads, also
    // one that finds no voltages, and every read replaces (and frees) the items.
    void laterReadsKeepTheLayoutAndReplaceTheItems() {
        SMfgSettingsFixture f;
        AddVoltage(*f.camera, "VDET", {"Detector bias", 2.5f, true, 1.0f, 3.0f});
        MfgVoltageSettingsModel* voltages = f.Make().mfgVoltageSettingsModel();
        QVERIFY(!voltages->hasRefreshed());
        QVERIFY(Refreshed(voltages));
        // A QPointer turns null when its object is destroyed, which is how the test sees that the
        // item was freed.
        QPointer<VoltageItemModel> old = Item(voltages, 0);
        QSignalSpy refreshed(voltages, &SettingsModel::hasRefreshedChanged);
        // The gate holds the ListVoltages call until Open(), so the state in the middle of a read
        // can be checked. WaitEntered() makes sure that the read has really got there.
        f.camera->gate.Arm("ListVoltages");
        voltages->refresh();
        QVERIFY(f.camera->gate.WaitEntered(std::chrono::milliseconds(10000)));
        QVERIFY(voltages->refreshing());
        QVERIFY(voltages->hasRefreshed());
        // Must come before the wait below, as the refresh cannot end while its call is held.
        f.camera->gate.Open();
        QTRY_VERIFY_WITH_TIMEOUT(!voltages->refreshing(), 10000);
        QCOMPARE(voltages->voltageListModel()->size(), 1);
        QVERIFY(Item(voltages, 0) != old.data() || old.isNull());
        // The old item may outlive the end of the refresh for a moment, so its end is waited for
        // with the event loop running.
        QTRY_VERIFY_WITH_TIMEOUT(old.isNull(), 10000);
        old = Item(voltages, 0);
        // Only the names are cleared; the values stay in the map, and without a name they give no
        // row.
        f.camera->voltageNames.clear();
        QVERIFY(Refreshed(voltages));
        QCOMPARE(voltages->voltageListModel()->size(), 0);
        QVERIFY(voltages->hasRefreshed());
        // The spy was made after the first refresh, so a count of 0 means that the flag did not
        // drop and rise again in between.
        QCOMPARE(refreshed.count(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(old.isNull(), 10000);
    }

private:
    // Lives as long as the test object, so one sandbox serves all the tests here.
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-mfg-cooler-voltage"};
};

QTEST_GUILESS_MAIN(TestKdwMfgCoolerVoltage)
#include "test_camuikdw_mfg_cooler_voltage.moc"

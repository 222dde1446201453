// The Advanced tab's analog and saturation sections over CKDWSDKMock behind the controller double:
// the analog read guided by the skimming capability with limits kept whole, the setters, the
// saturation thresholds with the count read after each change, and the once-a-second poll of the
// saturated pixels that follows the section and the tab and skips ticks while a poll is held.
#include "KdwUiAdvancedDoubles.h"

#include "kdw/kdwSDK.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using tyx::cam::test::Refreshed;
using tyx::cam::test::SAdvancedFixture;
using Log = std::vector<std::string>;
using kdw::test::Describe;

namespace {

// The cast hands Describe the preset as an unsigned char, so the text matches the recorded preset
// argument.
std::string Preset(int preset) {
    return Describe(static_cast<unsigned char>(preset));
}

} // namespace

// Each slot makes its own camera and model. Most clear the camera's log after building the model,
// so that the exact call lists hold nothing from the setup.
class TestKdwAnalogSaturation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_sandbox.valid()); }

    // Both rows share the first four calls in the same order, and the capability only appends
    // three more. The lists are compared as sequences, so the order of the reads is part of the
    // check.
    void theAnalogReadFollowsTheSkimmingCapability_data() {
        QTest::addColumn<bool>("skimming");
        QTest::addColumn<Log>("calls");
        const Log common = {"GetGlobalOffsetVoltage", "GetGlobalOffsetVoltageLimits", "GetFPABias",
                            "GetFPABiasLimits"};
        Log all = common;
        all.insert(all.end(), {"GetSkimmingVoltage", "GetSkimmingVoltageLimits", "GetSkimmingEnabled"});
        QTest::newRow("without skimming") << false << common;
        QTest::newRow("with skimming") << true << all;
    }
    void theAnalogReadFollowsTheSkimmingCapability() {
        QFETCH(bool, skimming);
        QFETCH(Log, calls);
        SAdvancedFixture f;
        // The skimming values are scripted in both rows. Without the capability the camera still
        // holds 3.5, limits 1 to 5 and an enabled switch, so a read that ignored the capability
        // would show them.
        f.camera->skimmingAvailable = skimming;
        f.camera->globalOffset = 1.25f;
        f.camera->globalOffsetLimits[0] = -2.0f;
        f.camera->globalOffsetLimits[1] = 2.0f;
        f.camera->fpaBias = 450.0f;
        f.camera->fpaBiasLimits[0] = 100.0f;
        f.camera->fpaBiasLimits[1] = 900.0f;
        f.camera->skimmingVoltage = 3.5f;
        f.camera->skimmingLimits[0] = 1.0f;
        f.camera->skimmingLimits[1] = 5.0f;
        f.camera->skimmingEnabled = true;
        AdvancedAnalogSettingsModel* analog = f.MakeConfigured().advancedAnalogSettingsModel();
        // Without the capability the values the user set stand.
        analog->setSkimmingValue(0.5f);
        f.camera->Clear();
        QSignalSpy limits(analog, &AdvancedAnalogSettingsModel::globalOffsetLimitsChanged);
        QVERIFY(Refreshed(analog));
        QCOMPARE(f.camera->Operations(), calls);
        QCOMPARE(analog->globalOffsetValue(), 1.25f);
        QCOMPARE(analog->globalOffsetLimitMin(), -2.0f);
        QCOMPARE(analog->globalOffsetLimitMax(), 2.0f);
        QCOMPARE(analog->detectorBiasValue(), 450.0f);
        QCOMPARE(analog->detectorBiasLimitMax(), 900.0f);
        // The minimum and the maximum both change in this read, but they share one signal.
        QCOMPARE(limits.count(), 1);
        // Without skimming the 0.5 set above stands, the limits keep their initial zeros and the
        // switch stays off.
        QCOMPARE(analog->skimmingValue(), skimming ? 3.5f : 0.5f);
        QCOMPARE(analog->skimmingLimitMin(), skimming ? 1.0f : 0.0f);
        QCOMPARE(analog->skimmingLimitMax(), skimming ? 5.0f : 0.0f);
        QCOMPARE(analog->skimmingEnabled(), skimming);
    }

    // A first read sets the limits to 100 and 900. In the second the bias itself is readable and
    // its limits are not, so the value must move while the limits stay.
    void aFailingLimitsCallKeepsBothLimits() {
        SAdvancedFixture f;
        f.camera->fpaBias = 300.0f;
        f.camera->fpaBiasLimits[0] = 100.0f;
        f.camera->fpaBiasLimits[1] = 900.0f;
        AdvancedAnalogSettingsModel* analog = f.MakeConfigured().advancedAnalogSettingsModel();
        QVERIFY(Refreshed(analog));
        f.camera->failures = {"GetFPABiasLimits"};
        f.camera->fpaBias = 350.0f;
        // The new limits differ from the old ones at both ends, so taking either of them would
        // show in the checks below.
        f.camera->fpaBiasLimits[0] = 0.0f;
        f.camera->fpaBiasLimits[1] = 1.0f;
        QSignalSpy limits(analog, &AdvancedAnalogSettingsModel::detectorBiasLimitsChanged);
        QSignalSpy bias(analog, &AdvancedAnalogSettingsModel::detectorBiasValueChanged);
        QVERIFY(Refreshed(analog));
        QCOMPARE(analog->detectorBiasValue(), 350.0f);
        QCOMPARE(analog->detectorBiasLimitMin(), 100.0f);
        QCOMPARE(analog->detectorBiasLimitMax(), 900.0f);
        QCOMPARE(limits.count(), 0);
        // The spy was made after the first read, so the single signal is the step from 300 to 350.
        QCOMPARE(bias.count(), 1);
    }

    void analogSettersWriteOncePerChange() {
        SAdvancedFixture f;
        AdvancedAnalogSettingsModel* analog = f.MakeConfigured().advancedAnalogSettingsModel();
        f.camera->Clear();
        // Refused writes are still shown; the limits are not enforced here.
        f.camera->failures = {"SetGlobalOffsetVoltage", "SetFPABias", "SetSkimmingVoltage",
                              "SetSkimmingEnabled"};
        QSignalSpy offset(analog, &AdvancedAnalogSettingsModel::globalOffsetValueChanged);
        analog->setGlobalOffsetValue(7.5f);
        analog->setGlobalOffsetValue(7.5f);
        analog->setDetectorBiasValue(-20.0f);
        analog->setSkimmingValue(2.0f);
        analog->setSkimmingEnabled(true);
        analog->setSkimmingEnabled(true);
        // Six setter calls lead to four writes: the second 7.5 and the second true equal what is
        // already shown.
        QCOMPARE(f.camera->Operations(),
                 (Log{"SetGlobalOffsetVoltage", "SetFPABias", "SetSkimmingVoltage", "SetSkimmingEnabled"}));
        // The negative bias goes out as given, neither clamped nor dropped.
        QCOMPARE(f.camera->Arguments("SetFPABias"), Log{Describe(-20.0f)});
        QCOMPARE(offset.count(), 1);
        QCOMPARE(analog->globalOffsetValue(), 7.5f);
        QCOMPARE(analog->detectorBiasValue(), -20.0f);
        QCOMPARE(analog->skimmingValue(), 2.0f);
        QVERIFY(analog->skimmingEnabled());
    }

    void theSaturationReadTakesEveryPreset() {
        SAdvancedFixture f;
        // The values differ by preset and by kind: preset 2 has a count threshold of 1002 and
        // preset 3 has 13 saturated pixels. A swapped index or a mixed-up kind would therefore
        // give a wrong number.
        for (int preset = 0; preset < 4; ++preset) {
            f.camera->countThreshold[preset] = static_cast<unsigned short>(1000 + preset);
            f.camera->pixelThreshold[preset] = 2000u + unsigned(preset);
            f.camera->saturatedPixels[preset] = 10u + unsigned(preset);
        }
        f.camera->failures = {"GetSaturationPixelThreshold"};
        AdvancedSaturationSettingsModel* saturation = f.MakeConfigured().advancedSaturationSettingsModel();
        f.camera->Clear();
        QVERIFY(Refreshed(saturation));
        // The read goes kind by kind, not preset by preset: four count thresholds, four pixel
        // thresholds, four pixel counts. The failing pixel thresholds neither shorten their own
        // group nor stop the group after it.
        Log expected(4, "GetSaturationCountThreshold");
        expected.insert(expected.end(), 4, "GetSaturationPixelThreshold");
        expected.insert(expected.end(), 4, "GetSaturatedPixels");
        QCOMPARE(f.camera->Operations(), expected);
        // 1000 + 2 and 10 + 3 arrive, while the pixel threshold that could not be read keeps its
        // initial 0.
        QCOMPARE(saturation->presetTwoCountThreshold(), 1002);
        QCOMPARE(saturation->presetTwoPixelThreshold(), 0);
        QCOMPARE(saturation->presetThreeSaturatedPixels(), 13);
        // A closed section does not poll after a read.
        QVERIFY(!saturation->polling());
    }

    // Two flags choose the setter and whether the pixel read after it fails. The failing read is
    // run for the count threshold only.
    void aThresholdChangeReadsThatPresetsPixels_data() {
        QTest::addColumn<bool>("count"); // else the pixel threshold
        QTest::addColumn<bool>("readFails");
        QTest::newRow("count threshold") << true << false;
        QTest::newRow("pixel threshold") << false << false;
        QTest::newRow("count unreadable") << true << true;
    }
    void aThresholdChangeReadsThatPresetsPixels() {
        QFETCH(bool, count);
        QFETCH(bool, readFails);
        SAdvancedFixture f;
        // Only preset 2 gets a value here, so 77 can come only from reading that preset.
        f.camera->saturatedPixels[2] = 77;
        AdvancedSaturationSettingsModel* saturation = f.MakeConfigured().advancedSaturationSettingsModel();
        f.camera->Clear();
        // A refused threshold is still shown.
        const std::string setter = count ? "SetSaturationCountThreshold" : "SetSaturationPixelThreshold";
        f.camera->failures = {setter};
        if (readFails)
            f.camera->failures.insert("GetSaturatedPixels");
        // Both signals have the same member function type, so the conditional expression can pick
        // one and a single spy serves every row.
        QSignalSpy threshold(saturation,
                             count ? &AdvancedSaturationSettingsModel::presetTwoCountThresholdChanged
                                   : &AdvancedSaturationSettingsModel::presetTwoPixelThresholdChanged);
        QSignalSpy pixels(saturation, &AdvancedSaturationSettingsModel::presetTwoSaturatedPixelsChanged);
        if (count)
            saturation->setPresetTwoCountThreshold(4000);
        else
            saturation->setPresetTwoPixelThreshold(0x100000);
        // The setter comes first, then one read of the pixels. The setter fails in every row, so
        // the read does not depend on the camera accepting the threshold.
        QCOMPARE(f.camera->Operations(), (Log{setter, "GetSaturatedPixels"}));
        // The two thresholds differ in width: the count is sent as an unsigned short, the pixel
        // threshold as an unsigned. 0x100000 is 1048576, above the 65535 an unsigned short can
        // hold, so a narrowed value would not match.
        QCOMPARE(f.camera->Arguments(setter).front(),
                 Preset(2) + "," +
                     (count ? Describe(static_cast<unsigned short>(4000)) : Describe(unsigned(0x100000))));
        QCOMPARE(f.camera->Arguments("GetSaturatedPixels").size(), std::size_t(1));
        QCOMPARE(threshold.count(), 1);
        QCOMPARE(count ? saturation->presetTwoCountThreshold() : saturation->presetTwoPixelThreshold(),
                 count ? 4000 : 0x100000);
        // A failed pixel read leaves the initial 0 and sends no signal.
        QCOMPARE(saturation->presetTwoSaturatedPixels(), readFails ? 0 : 77);
        QCOMPARE(pixels.count(), readFails ? 0 : 1);
        // The same value again sends nothing.
        f.camera->Clear();
        if (count)
            saturation->setPresetTwoCountThreshold(4000);
        else
            saturation->setPresetTwoPixelThreshold(0x100000);
        QCOMPARE(f.camera->Operations(), Log());
    }

    // The poll runs only while the section is open and the tab is shown. Each of the two
    // conditions is switched off and on again while the other holds.
    void thePollFollowsTheSectionAndTheTab() {
        SAdvancedFixture f;
        f.camera->saturatedPixels[1] = 5;
        AdvancedSaturationSettingsModel* saturation = f.MakeConfigured().advancedSaturationSettingsModel();
        // The tab shown on a closed section leaves the poll stopped.
        saturation->saturatedPixelsUpdateActiveIfVisible(true);
        QVERIFY(!saturation->polling());
        f.camera->Clear();
        saturation->setVisible(true);
        QVERIFY(saturation->polling());
        QTRY_VERIFY_WITH_TIMEOUT(saturation->presetOneSaturatedPixels() == 5, 10000);
        // One poll reads all four presets, whichever of them has changed. The list is compared as
        // soon as the value arrives, before another tick adds its own four calls.
        QCOMPARE(f.camera->Operations(), Log(4, "GetSaturatedPixels"));
        // The tab hidden stops it, shown again restarts it.
        saturation->saturatedPixelsUpdateActiveIfVisible(false);
        QVERIFY(!saturation->polling());
        saturation->saturatedPixelsUpdateActiveIfVisible(true);
        QVERIFY(saturation->polling());
        // Closing stops it; reopening restarts it.
        saturation->setVisible(false);
        QVERIFY(!saturation->polling());
        saturation->setVisible(true);
        QVERIFY(saturation->polling());
        saturation->setVisible(false);
    }

    // The gate holds the first read inside its first camera call, which leaves time to change the
    // section and the tab and to ask for a second read while the first still runs.
    void aRefreshRestartsThePollWhileAReadRuns() {
        SAdvancedFixture f;
        AdvancedSaturationSettingsModel* saturation = f.MakeConfigured().advancedSaturationSettingsModel();
        f.camera->gate.Arm("GetSaturationCountThreshold");
        saturation->refresh();
        // Only when the worker is inside the held call is the read known to be running. Without
        // this wait the second refresh() could come before it.
        QVERIFY(f.camera->gate.WaitEntered(std::chrono::milliseconds(10000)));
        saturation->setVisible(true);
        saturation->saturatedPixelsUpdateActiveIfVisible(false);
        QVERIFY(!saturation->polling());
        // This call does two separate things: it restarts the poll even though the tab was last
        // reported hidden, and it starts no second read because one is running.
        saturation->refresh();
        QVERIFY(saturation->polling());
        QVERIFY(saturation->refreshing());
        f.camera->gate.Open();
        QTRY_VERIFY_WITH_TIMEOUT(saturation->hasRefreshed() && !saturation->refreshing(), 10000);
        // The dropped refresh read nothing more.
        QCOMPARE(f.camera->Count("GetSaturationCountThreshold"), 4);
        saturation->setVisible(false);
    }

    void aHeldPollSkipsTicks() {
        SAdvancedFixture f;
        f.camera->saturatedPixels[0] = 9;
        AdvancedSaturationSettingsModel* saturation = f.MakeConfigured().advancedSaturationSettingsModel();
        f.camera->Clear();
        f.camera->gate.Arm("GetSaturatedPixels");
        // The lookup gives no name and relies on the poll's timer being the QTimer found among the
        // model's children. The spy must exist before the section opens, or the first ticks would
        // be missed.
        QSignalSpy ticks(saturation->findChild<QTimer*>(), &QTimer::timeout);
        saturation->setVisible(true);
        // The timer ticks on this thread's event loop, so the wait keeps it running.
        QVERIFY(QTest::qWaitFor([&f] { return f.camera->gate.WaitEntered(std::chrono::milliseconds(0)); },
                                10000));
        // At one tick a second, four ticks take about four seconds, well inside the limit.
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 4, 10000);
        // One poll on the pool, however many ticks went by.
        QCOMPARE(f.camera->Count("GetSaturatedPixels"), 1);
        f.camera->gate.Open();
        QTRY_VERIFY_WITH_TIMEOUT(saturation->presetZeroSaturatedPixels() == 9, 10000);
        // Eight calls are two full polls of four presets, so ticks start new polls again once the
        // held one has finished.
        QTRY_VERIFY_WITH_TIMEOUT(f.camera->Count("GetSaturatedPixels") >= 8, 10000);
        // Closing the section stops the timer before the fixture is destroyed.
        saturation->setVisible(false);
    }

private:
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-analog-saturation"};
};

QTEST_GUILESS_MAIN(TestKdwAnalogSaturation)
#include "test_camuikdw_analog_saturation.moc"

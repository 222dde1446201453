// The manufacturing tab's NUC and miscellaneous settings over CKDWSDKMock behind the controller
// double: the read and its groups, a read asked for during a read, the held values and the order
// and width of what Apply writes.
#include "KdwUiMfgSettingsDoubles.h"

#include "kdw/kdwSDK.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using tyx::cam::test::Refreshed;
using tyx::cam::test::SMfgSettingsFixture;
using Log = std::vector<std::string>;
using kdw::test::Describe;

// Drives the NUC and miscellaneous settings models against a camera double that logs each SDK call
// with its arguments. Each test builds its own fixture, lets Make() create the models and clears
// the log where only the calls of the next step should count. Refreshed runs a read to its end,
// while applySettings writes the held values. The table kNucReads pairs each camera read with the
// signal it raises, and both the order test and the failure test are built from it, so its order
// must stay that of the model's reads.
Q_DECLARE_METATYPE(std::string)

namespace {

// The NUC values a read finds.
void Script(tyx::cam::test::CMfgSettingsCamera& c) {
    // These values differ from what a fresh model holds: its indexes start at -1 and its flags at
    // false. A value left unread therefore shows up in the comparisons. The two gains and the two
    // AD limits also differ from each other, so a swapped pair fails.
    c.nucType = 2;
    c.nucSource = 1;
    c.gains[0] = 0.25f;
    c.gains[1] = 1.75f;
    c.ads[0] = 100;
    c.ads[1] = 16000;
    c.detectBadPixels = true;
    c.nucNumFrames = 16;
    c.twinklerDetect = true;
    c.twinklerFrames = 1000;
    c.twinklerDelta = 42;
    c.flagMaxTemp = 60.5f;
    c.stableDelta = 0.5f;
    c.stableCount = 10;
    c.flagTimeout = 20000;
    c.useFactoryBadPixels = true;
    c.showBadPixels = true;
    c.digitalOutputNuc = true;
    c.videoOutputNuc = true;
}

// The signal of each read of the NUC model, in read order.
const std::vector<std::pair<std::string, const char*>> kNucReads = {
    {"GetNUCType", "selectedNucTypeIndexChanged"},
    {"GetNUCSource", "selectedNucSourceIndexChanged"},
    {"GetNUCSetup", "nucSetupChanged"},
    {"GetNUCNumFrames", "nucNumFramesChanged"},
    {"GetTwinklerSetup", "twinklerSetupChanged"},
    {"GetNUCFlagConfig", "flagSetupChanged"},
    {"GetNUCUseFactoryBadPixels", "useFactoryBadPixelsChanged"},
    {"GetShowBadPixels", "showBadPixelsChanged"},
    {"GetDigitalOutputNUCEnabled", "nucDigitalDataChanged"},
    {"GetVideoOutputNUCEnabled", "nucVideoOutputChanged"},
};

// Builds the string that Qt's SIGNAL() macro would give, the code "2" before the signature, so a
// table can name signals as plain text: "nucSetupChanged" becomes "2nucSetupChanged()". Only
// signals without parameters match. The spy sits in a unique_ptr because a QSignalSpy can be
// neither copied nor moved into a vector.
std::unique_ptr<QSignalSpy> Spy(QObject* model, const char* signal) {
    return std::make_unique<QSignalSpy>(model, (QByteArray("2") + signal + "()").constData());
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the rows for the one
// of the same name. The fixture is local to each test body, so a row with failures or changed
// camera values leaves nothing behind for the next.
class TestKdwMfgNucMisc : public QObject {
    Q_OBJECT

private slots:
    // A failure here makes Qt Test skip the remaining tests, so none of them runs without its
    // sandbox.
    void initTestCase() { QVERIFY(m_sandbox.valid()); }

    void theReadTakesEveryValueInOrder() {
        SMfgSettingsFixture f;
        Script(*f.camera);
        MfgNucSettingsModel* nuc = f.Make().mfgNucSettingsModel();
        // Both indexes are -1 until a read has ended: making the model does not fill them,
        // although the camera already holds 2 and 1.
        QCOMPARE(nuc->selectedNucTypeIndex(), -1);
        QCOMPARE(nuc->selectedNucSourceIndex(), -1);
        // The log is emptied after Make() so that it holds the calls of the read alone.
        f.camera->Clear();
        QVERIFY(Refreshed(nuc));
        Log expected;
        // Comparing the whole log catches a missing, repeated or additional call as well as a
        // changed order.
        for (const auto& read : kNucReads)
            expected.push_back(read.first);
        QCOMPARE(f.camera->Operations(), expected);
        QCOMPARE(nuc->selectedNucTypeIndex(), 2);
        QCOMPARE(nuc->selectedNucSourceIndex(), 1);
        // The five values from here to detectBadPixels come from the single GetNUCSetup call, so
        // they succeed or fail together. The twinkler and flag values are grouped the same way
        // under their own calls.
        QCOMPARE(nuc->gainMin(), 0.25f);
        QCOMPARE(nuc->gainMax(), 1.75f);
        QCOMPARE(nuc->adMin(), 100);
        QCOMPARE(nuc->adMax(), 16000);
        QVERIFY(nuc->detectBadPixels());
        QCOMPARE(nuc->nucNumFrames(), 16);
        QVERIFY(nuc->useTwinklerDetection());
        QCOMPARE(nuc->twinklerNumFrames(), 1000);
        QCOMPARE(nuc->twinklerDelta(), 42);
        QCOMPARE(nuc->flagMaxTemp(), 60.5f);
        QCOMPARE(nuc->stableDelta(), 0.5f);
        QCOMPARE(nuc->stableCount(), 10u);
        QCOMPARE(nuc->timeout(), 20000u);
        QVERIFY(nuc->useFactoryBadPixels());
        QVERIFY(nuc->showBadPixels());
        QVERIFY(nuc->nucDigitalData());
        QVERIFY(nuc->nucVideoOutput());
    }

    // A failed read keeps its value or group without a signal; every other read signals once,
    // changed or not, and the read still ends as refreshed.
    void aFailedReadKeepsItsGroup_data() {
        // The row carries the index rather than the name, because the index finds both the read to
        // fail and the spy that must stay silent.
        QTest::addColumn<int>("failing");
        for (int i = 0; i < int(kNucReads.size()); ++i)
            QTest::newRow(kNucReads[std::size_t(i)].first.c_str()) << i;
    }
    void aFailedReadKeepsItsGroup() {
        QFETCH(int, failing);
        SMfgSettingsFixture f;
        Script(*f.camera);
        MfgNucSettingsModel* nuc = f.Make().mfgNucSettingsModel();
        // This first read succeeds and loads the scripted values. Without it a failed group would
        // keep the values of a fresh model, and nothing would show that a read value survives.
        QVERIFY(Refreshed(nuc));
        f.camera->failures = {kNucReads[std::size_t(failing)].first};
        // What the camera now holds; only the failed group keeps the old values.
        f.camera->gains[0] = 0.5f;
        // Only one value of the pair changes: adMin must still be 100 in every row, while adMax
        // tells old from new.
        f.camera->ads[1] = 9000;
        f.camera->twinklerDelta = 7;
        f.camera->stableCount = 3;
        f.camera->nucNumFrames = 32;
        // The spies are made after the first read, so their counts cover the second one only.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (const auto& read : kNucReads)
            spies.push_back(Spy(nuc, read.second));
        QVERIFY(Refreshed(nuc));
        // In the GetNUCSetup row, index 2, the third spy counts 0 and the other nine count 1 each.
        // The NUC type also signals there although it is read as 2 both times.
        for (int i = 0; i < int(kNucReads.size()); ++i)
            QCOMPARE(spies[std::size_t(i)]->count(), i == failing ? 0 : 1);
        // Each flag below picks the expected value for its group. In the GetNUCSetup row gainMin
        // stays 0.25 and adMax 16000, while twinklerDelta moves to 7, stableCount to 3 and
        // nucNumFrames to 32.
        const bool setupFailed = kNucReads[std::size_t(failing)].first == "GetNUCSetup";
        QCOMPARE(nuc->gainMin(), setupFailed ? 0.25f : 0.5f);
        QCOMPARE(nuc->gainMax(), 1.75f);
        QCOMPARE(nuc->adMin(), 100);
        QCOMPARE(nuc->adMax(), setupFailed ? 16000 : 9000);
        QVERIFY(nuc->detectBadPixels());
        const bool twinklerFailed = kNucReads[std::size_t(failing)].first == "GetTwinklerSetup";
        QCOMPARE(nuc->twinklerDelta(), twinklerFailed ? 42 : 7);
        const bool flagFailed = kNucReads[std::size_t(failing)].first == "GetNUCFlagConfig";
        QCOMPARE(nuc->stableCount(), flagFailed ? 10u : 3u);
        const bool framesFailed = kNucReads[std::size_t(failing)].first == "GetNUCNumFrames";
        QCOMPARE(nuc->nucNumFrames(), framesFailed ? 16 : 32);
    }

    // Holds a read in the middle of its calls, asks for another and checks that the second leaves
    // no trace: no signal, and no further camera call once the first has ended.
    void aReadAskedForDuringAReadIsDropped() {
        SMfgSettingsFixture f;
        MfgNucSettingsModel* nuc = f.Make().mfgNucSettingsModel();
        f.camera->Clear();
        // The gate has to be armed before refresh(), or the read could pass GetNUCSetup before
        // there is anything to stop it.
        f.camera->gate.Arm("GetNUCSetup");
        QSignalSpy refreshing(nuc, &SettingsModel::refreshingChanged);
        QSignalSpy refreshed(nuc, &SettingsModel::hasRefreshedChanged);
        nuc->refresh();
        // This wait blocks the test's thread while the read goes on to the gate, so the read runs
        // on another thread. GetNUCSetup is the third call, which means GetNUCType has been logged
        // by now.
        QVERIFY(f.camera->gate.WaitEntered(std::chrono::milliseconds(10000)));
        // Both signals have already come once without the event loop running here: refresh()
        // raises them itself when it starts.
        QCOMPARE(refreshing.count(), 1);
        QCOMPARE(refreshed.count(), 1);
        nuc->refresh();
        QCOMPARE(refreshing.count(), 1);
        QCOMPARE(refreshed.count(), 1);
        QVERIFY(nuc->refreshing());
        f.camera->gate.Open();
        // The wait runs the event loop, which lets the result of the worker reach the model. Both
        // conditions are needed, as the end of a read sets hasRefreshed and clears refreshing.
        QTRY_VERIFY_WITH_TIMEOUT(nuc->hasRefreshed() && !nuc->refreshing(), 10000);
        // A second read would have logged GetNUCType again. The signal counts of 2 stand for one
        // start and one end.
        QCOMPARE(f.camera->Count("GetNUCType"), 1);
        QCOMPARE(refreshing.count(), 2);
        QCOMPARE(refreshed.count(), 2);
    }

    // The setters hold the value and signal only a change; nothing reaches the camera.
    void settersSignalOnlyChanges_data() {
        // Each row names a property, a value that differs from the one a fresh model holds, and
        // the signal of its group. A row whose value equalled the initial one would fail, since
        // the test expects exactly one signal from it.
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("signal");
        QTest::newRow("type") << QByteArray("selectedNucTypeIndex") << QVariant(1)
                              << QByteArray("selectedNucTypeIndexChanged");
        QTest::newRow("source") << QByteArray("selectedNucSourceIndex") << QVariant(0)
                                << QByteArray("selectedNucSourceIndexChanged");
        // The properties of one group share a signal: detectBadPixels, both AD limits and both
        // gains all raise nucSetupChanged.
        QTest::newRow("detect") << QByteArray("detectBadPixels") << QVariant(true)
                                << QByteArray("nucSetupChanged");
        QTest::newRow("adMin") << QByteArray("adMin") << QVariant(5) << QByteArray("nucSetupChanged");
        QTest::newRow("adMax") << QByteArray("adMax") << QVariant(500) << QByteArray("nucSetupChanged");
        QTest::newRow("gainMin") << QByteArray("gainMin") << QVariant(0.5f) << QByteArray("nucSetupChanged");
        QTest::newRow("gainMax") << QByteArray("gainMax") << QVariant(1.5f) << QByteArray("nucSetupChanged");
        QTest::newRow("frames") << QByteArray("nucNumFrames") << QVariant(8)
                                << QByteArray("nucNumFramesChanged");
        QTest::newRow("twinkler") << QByteArray("useTwinklerDetection") << QVariant(true)
                                  << QByteArray("twinklerSetupChanged");
        QTest::newRow("twinkler frames")
            << QByteArray("twinklerNumFrames") << QVariant(64) << QByteArray("twinklerSetupChanged");
        QTest::newRow("twinkler delta")
            << QByteArray("twinklerDelta") << QVariant(12) << QByteArray("twinklerSetupChanged");
        QTest::newRow("flag max") << QByteArray("flagMaxTemp") << QVariant(45.0f)
                                  << QByteArray("flagSetupChanged");
        QTest::newRow("stable delta")
            << QByteArray("stableDelta") << QVariant(0.2f) << QByteArray("flagSetupChanged");
        QTest::newRow("stable count")
            << QByteArray("stableCount") << QVariant(5u) << QByteArray("flagSetupChanged");
        QTest::newRow("timeout") << QByteArray("timeout") << QVariant(30000u)
                                 << QByteArray("flagSetupChanged");
        QTest::newRow("factory") << QByteArray("useFactoryBadPixels") << QVariant(true)
                                 << QByteArray("useFactoryBadPixelsChanged");
        QTest::newRow("show") << QByteArray("showBadPixels") << QVariant(true)
                              << QByteArray("showBadPixelsChanged");
        QTest::newRow("video") << QByteArray("nucVideoOutput") << QVariant(true)
                               << QByteArray("nucVideoOutputChanged");
        QTest::newRow("digital") << QByteArray("nucDigitalData") << QVariant(true)
                                 << QByteArray("nucDigitalDataChanged");
    }
    void settersSignalOnlyChanges() {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        QFETCH(QByteArray, signal);
        SMfgSettingsFixture f;
        MfgNucSettingsModel* nuc = f.Make().mfgNucSettingsModel();
        f.camera->Clear();
        const std::unique_ptr<QSignalSpy> spy = Spy(nuc, signal.constData());
        // Writes the property's own value back, which must stay silent. setProperty returns false
        // for a name the class does not declare as a property, so the check covers the spelling of
        // the row too.
        QVERIFY(nuc->setProperty(property.constData(), nuc->property(property.constData())));
        QCOMPARE(spy->count(), 0);
        QVERIFY(nuc->setProperty(property.constData(), value));
        QCOMPARE(spy->count(), 1);
        QCOMPARE(nuc->property(property.constData()), value);
        // Setting the new value a second time is no change, so the count stays at 1.
        QVERIFY(nuc->setProperty(property.constData(), value));
        QCOMPARE(spy->count(), 1);
        QCOMPARE(f.camera->Operations(), Log());
    }

    // No read comes first: Apply sends whatever the model holds, set or not. showBadPixels and
    // nucVideoOutput are left alone on purpose of the checks below, which expect false for them.
    void applyWritesEveryValueInOrder() {
        SMfgSettingsFixture f;
        MfgNucSettingsModel* nuc = f.Make().mfgNucSettingsModel();
        nuc->setSelectedNucTypeIndex(1);
        nuc->setSelectedNucSourceIndex(0);
        nuc->setGainMin(0.5f);
        nuc->setGainMax(1.5f);
        nuc->setAdMin(10);
        nuc->setAdMax(16383);
        nuc->setDetectBadPixels(true);
        nuc->setNucNumFrames(64);
        nuc->setUseTwinklerDetection(true);
        // Too large for 16 bits, so it arrives whole only because the frame count is passed as a
        // 32-bit unsigned value.
        nuc->setTwinklerNumFrames(1048575);
        // The same 300 that is cut to 44 as a stable count arrives whole here, as the twinkler
        // delta is passed in 16 bits.
        nuc->setTwinklerDelta(300);
        nuc->setFlagMaxTemp(70.0f);
        nuc->setStableDelta(1.25f);
        // Beyond a byte: the camera takes the low byte, 300 - 256.
        nuc->setStableCount(300);
        nuc->setTimeout(15000);
        nuc->setUseFactoryBadPixels(true);
        nuc->setNucDigitalData(true);
        f.camera->Clear();
        nuc->applySettings();
        QCOMPARE(f.camera->Operations(),
                 (Log{"SetNUCType", "SetNUCSource", "SetNUCSetup", "SetNUCNumFrames", "SetTwinklerSetup",
                      "SetNUCFlagConfig", "SetNUCUseFactoryBadPixels", "SetShowBadPixels",
                      "SetDigitalOutputNUCEnabled", "SetVideoOutputNUCEnabled"}));
        // Gives the argument text of the first logged call of an operation. at(0) throws when
        // there was none, so a missing write cannot pass unnoticed.
        const auto args = [&f](const char* operation) { return f.camera->Arguments(operation).at(0); };
        // The casts give each expected argument the type of the SDK parameter, so the comparison
        // is made at that width and not as int.
        QCOMPARE(args("SetNUCType"), Describe(static_cast<unsigned char>(1)));
        QCOMPARE(args("SetNUCSetup"),
                 Describe(0.5f) + "," + Describe(1.5f) + "," + Describe(static_cast<unsigned short>(10)) +
                     "," + Describe(static_cast<unsigned short>(16383)) + "," + Describe(true));
        QCOMPARE(args("SetNUCNumFrames"), Describe(static_cast<unsigned char>(64)));
        QCOMPARE(args("SetTwinklerSetup"), Describe(true) + "," + Describe(1048575u) + "," +
                                               Describe(static_cast<unsigned short>(300)));
        QCOMPARE(args("SetNUCFlagConfig"), Describe(70.0f) + "," + Describe(1.25f) + "," +
                                               Describe(static_cast<unsigned char>(44)) + "," +
                                               Describe(15000u));
        // Of the last three flags only the digital output was set, so the pattern false, true,
        // false also shows two outputs mixed up.
        QCOMPARE(args("SetShowBadPixels"), Describe(false));
        QCOMPARE(args("SetDigitalOutputNUCEnabled"), Describe(true));
        QCOMPARE(args("SetVideoOutputNUCEnabled"), Describe(false));
        // Refused writes change nothing shown, and nothing is read back.
        f.camera->Clear();
        // Apply does not stop at a refused write: after SetNUCType and SetNUCSetup fail, the last
        // write of the sequence is still made once.
        f.camera->failures = {"SetNUCType", "SetNUCSetup"};
        nuc->applySettings();
        QCOMPARE(f.camera->Count("SetVideoOutputNUCEnabled"), 1);
        QCOMPARE(nuc->selectedNucTypeIndex(), 1);
        QCOMPARE(f.camera->Count("GetNUCType"), 0);
    }

    // Takes the smaller model through read, failed read, setters and Apply in one fixture, so the
    // signal counts below add up over the steps.
    void miscellaneousSettings() {
        SMfgSettingsFixture f;
        f.camera->ddeThreshold = 1200;
        f.camera->clockPhaseShift = 99999999;
        MfgMiscSettingsModel* misc = f.Make().mfgMiscSettingsModel();
        f.camera->Clear();
        QSignalSpy threshold(misc, &MfgMiscSettingsModel::ddeThresholdChanged);
        QSignalSpy shift(misc, &MfgMiscSettingsModel::fpaClockPhaseShiftChanged);
        QVERIFY(Refreshed(misc));
        QCOMPARE(f.camera->Operations(), (Log{"GetVideoAGCDDEThreshold", "MfgGetClockPhaseShift"}));
        QCOMPARE(misc->ddeThreshold(), 1200);
        QCOMPARE(misc->fpaClockPhaseShift(), 99999999);
        QCOMPARE(threshold.count(), 1);
        QCOMPARE(shift.count(), 1);
        // A failed read keeps its value without a signal.
        f.camera->failures = {"GetVideoAGCDDEThreshold"};
        // Both camera values change but only the threshold read fails: the model keeps 1200 and
        // takes 7, and only the clock shift signals again, giving counts of 1 and 2.
        f.camera->ddeThreshold = 5;
        f.camera->clockPhaseShift = 7;
        QVERIFY(Refreshed(misc));
        QCOMPARE(misc->ddeThreshold(), 1200);
        QCOMPARE(misc->fpaClockPhaseShift(), 7);
        QCOMPARE(threshold.count(), 1);
        QCOMPARE(shift.count(), 2);
        // Held values, then Apply in order.
        f.camera->failures.clear();
        f.camera->Clear();
        // 1200 is the value still held, so this call is silent. Only 16383 raises the threshold
        // count from 1 to 2.
        misc->setDdeThreshold(1200);
        misc->setDdeThreshold(16383);
        misc->setFpaClockPhaseShift(100000000);
        QCOMPARE(threshold.count(), 2);
        QCOMPARE(f.camera->Operations(), Log());
        misc->applySettings();
        QCOMPARE(f.camera->Operations(), (Log{"SetVideoAGCDDEThreshold", "MfgSetClockPhaseShift"}));
        QCOMPARE(f.camera->Arguments("SetVideoAGCDDEThreshold"),
                 Log{Describe(static_cast<unsigned short>(16383))});
        // The clock shift is passed as a 32-bit unsigned value, since 100000000 does not fit in 16
        // bits, unlike the threshold above.
        QCOMPARE(f.camera->Arguments("MfgSetClockPhaseShift"), Log{Describe(100000000u)});
    }

    // Without an SDK handle (the camera went away) every read fails: the values stay, the read
    // ends, and Apply writes into nothing.
    void aVanishedCameraKeepsTheValues() {
        SMfgSettingsFixture f;
        Script(*f.camera);
        KdwCameraModel& model = f.Make();
        MfgNucSettingsModel* nuc = model.mfgNucSettingsModel();
        QVERIFY(Refreshed(nuc));
        // Only the controller loses its handle. The camera double lives on, so its log can still
        // show that no call arrives.
        f.controller->handle = nullptr;
        QVERIFY(Refreshed(nuc));
        QVERIFY(Refreshed(model.mfgMiscSettingsModel()));
        // These are the values of the first read, 16000 and 2; the failed read neither cleared
        // them nor put the indexes back to -1.
        QCOMPARE(nuc->adMax(), 16000);
        QCOMPARE(nuc->selectedNucTypeIndex(), 2);
        // Without this the calls of the successful first read would still be in the log, and the
        // check for an empty log would fail.
        f.camera->Clear();
        nuc->applySettings();
        model.mfgMiscSettingsModel()->applySettings();
        QCOMPARE(f.camera->Operations(), Log());
    }

private:
    // Built with the test object, so it exists before the first fixture and lasts until the last
    // test has run.
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-mfg-nuc-misc"};
};

// A core application without a GUI is enough here; its event loop is what the waits for a read
// rely on.
QTEST_GUILESS_MAIN(TestKdwMfgNucMisc)
#include "test_camuikdw_mfg_nuc_misc.moc"

// KdwCameraModel over CKDWSDKMock behind the controller double: the controller's notifications
// and their thread, the camera-wide values and the NUC mask, the key and number helpers, the
// manufacturing mode in the settings store, the order of refreshAllVisible, the emulator's test
// values and what destruction leaves behind.
#include "KdwUiFixture.h"

#include "EmuFixture.h"
#include "tyx/cam/ui/LocaleText.h"
#include "tyxui/InvokeEvent.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <thread>

using tyx::cam::test::CKdwUiCamera;
using tyx::cam::test::CKdwUiController;
using tyx::cam::test::CKdwUiDevice;
using tyx::cam::test::SFixture;

namespace {

QStringList Names(const std::vector<std::string>& names) {
    QStringList list;
    for (const std::string& name : names)
        list.append(QString::fromStdString(name));
    return list;
}

} // namespace

// Every slot builds its own SFixture and takes its KdwCameraModel from Make(), so fake camera and
// controller state never passes from one test to the next. The settings store does outlive a
// fixture, which is why init() clears the one key these tests use. Mock fields set before Make()
// are seen by the construction; fields set after it are seen only when the model reads again.
class TestKdwCameraModel : public QObject {
    Q_OBJECT

private slots:
    // A failed check here makes Qt Test skip the test functions, so none of them runs without the
    // sandbox or the emulator plugin.
    void initTestCase() {
        QVERIFY(m_sandbox.valid());
        QVERIFY(tyx::cam::test::emu::CEmuPlugin::Get().ready());
    }
    // Qt Test calls this before each test function and each data row. Constructing a model with
    // nothing stored writes 1 under this key, so without the removal a row that expects an empty
    // store would find the value of the row before it.
    void init() { QSettings().remove(QString::fromLatin1(KdwCameraModel::kMfgTabVisibilityKey)); }

    void cameraWideValuesComeFromTheSdk() {
        SFixture f;
        KdwCameraModel& model = f.Make();
        // The handle is taken afresh for every read, and nothing else of the controller is used
        // (the construction's read of the general panel asks the controller more).
        const std::size_t asked = f.controller->calls().size();
        QCOMPARE(model.model(), QStringLiteral("Model 3-000-0"));
        QCOMPARE(model.serial(), QStringLiteral("SN-0042"));
        const std::vector<std::string> calls = f.controller->calls();
        QCOMPARE(calls.size(), asked + 2);
        for (std::size_t i = asked; i < calls.size(); ++i)
            QCOMPARE(QString::fromStdString(calls[i]), QStringLiteral("sdk"));
        QVERIFY(model.connected());
        QVERIFY(!model.cameraTypeName().isEmpty());
        // Only these two calls are made to fail. The strings read through them must come back
        // empty, not as the text of the earlier successful read, while the serial number has its
        // own call and still answers.
        f.camera->failures = {"GetCameraModel", "GetCameraType"};
        QCOMPARE(model.model(), QString());
        QCOMPARE(model.cameraTypeName(), QString());
        QCOMPARE(model.cameraSubtypeName(), QString());
        QCOMPARE(model.serial(), QStringLiteral("SN-0042"));
    }

    void connectedRaisedOnAnotherThreadIsHandledOnTheGuiThread() {
        SFixture f;
        f.camera->nucNames[1].append("nuc1");
        KdwCameraModel& model = f.Make();
        // Preset 1 has a name, so bit 1 is set: 1 << 1 = 2. No update was requested, so the mask
        // was already read during construction.
        QCOMPARE(int(model.hasNucMask()), 2);
        QSignalSpy connected(&model, &KdwCameraModel::connectedChanged);
        QSignalSpy modelName(&model, &KdwCameraModel::modelChanged);
        QSignalSpy serial(&model, &KdwCameraModel::serialChanged);
        QSignalSpy capabilities(model.cameraCapabilitiesModel(),
                                &CameraCapabilitiesModel::cameraCapabilitiesChanged);
        QSignalSpy mask(&model, &ControllerModel::hasNucMaskChanged);
        QThread* signalThread = nullptr;
        // The direct connection runs the lambda on the thread that emits. With the default
        // connection type and the model as context, Qt would move the call to the model's thread,
        // and the recorded thread would prove nothing about the emitter.
        connect(
            &model, &KdwCameraModel::connectedChanged, &model,
            [&] { signalThread = QThread::currentThread(); }, Qt::DirectConnection);
        // The name moves from preset 1 to preset 3, so a fresh read gives 1 << 3 = 8. A read that
        // only added bits would give 10.
        f.camera->nucNames[1].clear();
        f.camera->nucNames[3].append("nuc3");
        // Joining at once means Raise has returned before the checks, and the mock is not touched
        // by two threads at the same time. No event loop has run yet on this thread, so a queued
        // notification must still be pending.
        std::thread([&] { f.controller->Raise("Connected"); }).join();
        // Nothing runs on the raising thread: the notification waits in the model's queue.
        QCOMPARE(connected.count(), 0);
        // The macro runs the event loop until the count is reached or the wait times out. The
        // comparisons after it do not wait, so the model, serial, capabilities and mask signals
        // must be out by the time this one is seen.
        QTRY_COMPARE(connected.count(), 1);
        QCOMPARE(signalThread, QThread::currentThread());
        QCOMPARE(modelName.count(), 1);
        QCOMPARE(serial.count(), 1);
        QCOMPARE(capabilities.count(), 1);
        QCOMPARE(mask.count(), 1);
        QCOMPARE(int(model.hasNucMask()), 8);
    }

    void disconnectedAndOtherNamesChangeNothingElse() {
        SFixture f;
        f.camera->nucNames[0].append("nuc0");
        KdwCameraModel& model = f.Make();
        QSignalSpy connected(&model, &KdwCameraModel::connectedChanged);
        QSignalSpy modelName(&model, &KdwCameraModel::modelChanged);
        QSignalSpy capabilities(model.cameraCapabilitiesModel(),
                                &CameraCapabilitiesModel::cameraCapabilitiesChanged);
        QSignalSpy mask(&model, &ControllerModel::hasNucMaskChanged);
        // Both changes come before the raises, so the handler finds a disconnected controller. The
        // name is cleared to expose an unwanted read: the mask would drop from 1 to 0 if the
        // presets were asked again.
        f.controller->isConnected = false;
        f.camera->nucNames[0].clear();
        f.controller->Raise("PS0.FrameRate");
        // Names are matched with their case. If this spelling counted as well, connectedChanged
        // would be emitted twice below.
        f.controller->Raise("connected");
        f.controller->Raise("Connected");
        QTRY_COMPARE(connected.count(), 1);
        // The notifications are delivered in order, so the two others ran before it.
        QCOMPARE(modelName.count(), 0);
        QCOMPARE(capabilities.count(), 0);
        QCOMPARE(mask.count(), 0);
        QCOMPARE(int(model.hasNucMask()), 1);
        QVERIFY(!model.connected());
    }

    void nucMaskAsksPresetsZeroToThree() {
        SFixture f;
        f.camera->nucNames[0].append("a");
        f.camera->nucNames[1].append("b");
        f.camera->nucNames[2].append("c");
        KdwCameraModel& model = f.Make();
        QCOMPARE(int(model.hasNucMask()), 7);
        // Preset 1 fails, preset 3 answers an empty name.
        f.camera->Clear();
        // Preset 1 had its bit set a moment ago, so this also shows that a failed query clears the
        // bit and does not keep the old one. Bits 0 and 2 remain: 1 + 4 = 5.
        f.camera->failingNucPresets = {1};
        QSignalSpy mask(&model, &ControllerModel::hasNucMaskChanged);
        model.updateHasNucMask();
        QCOMPARE(int(model.hasNucMask()), 5);
        QCOMPARE(mask.count(), 1);
        // Four queries, one for each of presets 0 to 3: the failure on preset 1 does not end the
        // loop.
        QCOMPARE(Names(f.camera->Operations()), QStringList(4, QStringLiteral("GetNUCName")));
    }

    void presetBitsAreSetClearedAndAlwaysSignalled() {
        SFixture f;
        KdwCameraModel& model = f.Make();
        QSignalSpy mask(&model, &ControllerModel::hasNucMaskChanged);
        struct SStep {
            std::uint8_t preset;
            bool hasNuc;
            int mask;
        };
        // Each row gives the mask expected after it, built on the row before: 4, then 4 | 1 = 5,
        // then 5 without bit 2 = 1, then 1 | 0x80 = 0x81. Presets 8 and 9 lie beyond bit 7 and
        // must leave the mask alone; they must not wrap round to a low bit.
        const SStep steps[] = {{2, true, 4},    {2, true, 4},    {0, true, 5},    {2, false, 1},
                               {7, true, 0x81}, {9, true, 0x81}, {8, false, 0x81}};
        int emitted = 0;
        for (const SStep& step : steps) {
            model.setPresetHasNuc(step.preset, step.hasNuc);
            QCOMPARE(int(model.hasNucMask()), step.mask);
            // The count grows on each step, including those that leave the mask as it was, so
            // listeners cannot take the signal as proof of a change.
            QCOMPARE(mask.count(), ++emitted);
        }
        // Reads through the meta-object, the way a QML binding does, so the property declaration
        // is checked along with the getter.
        QCOMPARE(model.property("hasNucMask").toInt(), 0x81);
    }

    void keysFoldTheirModifiers_data() {
        QTest::addColumn<uint>("modifiers");
        QTest::addColumn<uint>("key");
        QTest::addColumn<uint>("folded");
        // When the pressed key is itself Shift, Control or Alt, only the modifier bits remain: the
        // key code 0x01000021 vanishes and 0x06000000 is the result. For an ordinary key the two
        // are joined, as in the last row: 0x06000000 | 0x4D = 0x0600004D.
        QTest::newRow("shift+control on control") << 0x06000000u << 0x01000021u << 0x06000000u;
        QTest::newRow("meta dropped") << 0x10000000u << 0x52u << 0x52u;
        QTest::newRow("keypad dropped") << 0x20000000u << 0x30u << 0x30u;
        QTest::newRow("shift key alone") << 0x02000000u << 0x01000020u << 0x02000000u;
        QTest::newRow("alt key alone") << 0x08000000u << 0x01000023u << 0x08000000u;
        // Meta is not among the modifiers that are kept, so its key code has to survive; dropping
        // both would leave 0.
        QTest::newRow("meta key is a key") << 0x10000000u << 0x01000022u << 0x01000022u;
        QTest::newRow("ctrl+shift+M") << 0x06000000u << 0x4Du << 0x0600004Du;
    }
    void keysFoldTheirModifiers() {
        QFETCH(uint, modifiers);
        QFETCH(uint, key);
        QFETCH(uint, folded);
        SFixture f;
        QCOMPARE(f.Make().integrateModifiersIntoKey(modifiers, key), folded);
    }

    void numbersFollowTheSystemLocale() {
        SFixture f;
        KdwCameraModel& model = f.Make();
        // The expected text comes from the shared helper with the system locale, not from a
        // literal, because the separators depend on the machine that runs the test.
        QCOMPARE(model.safeConvertFloatToLocaleString(1234.5678, 2),
                 tyx::cam::ui::safeConvertFloatToLocaleString(1234.5678, 2, QLocale::system()));
    }

    void manufacturingModeLivesInTheSettingsStore() {
        const QString key = QString::fromLatin1(KdwCameraModel::kMfgTabVisibilityKey);
        {
            // No stored value: the mode is on, and the value is written back.
            SFixture f;
            KdwCameraModel& model = f.Make();
            QVERIFY(model.manufacturingMode());
            QCOMPARE(QSettings().value(key).toInt(), 1);
            QSignalSpy changed(&model, &KdwCameraModel::manufacturingModeChanged);
            // The mode is already on, so setting it again must not signal.
            model.setManufacturingMode(true);
            QCOMPARE(changed.count(), 0);
            model.setManufacturingMode(false);
            QCOMPARE(changed.count(), 1);
            // The value is read back while the model still exists, so the setter itself has to
            // write it; a write left to the destructor would be too late.
            QCOMPARE(QSettings().value(key).toInt(), 0);
        }
        // A stored 0 starts the next model with the mode off.
        SFixture f;
        // The first fixture and its model ended with the block above, so the stored 0 is all that
        // can carry the mode over. Construction must also leave that 0 in place and not write the
        // default 1 over it.
        KdwCameraModel& model = f.Make();
        QVERIFY(!model.manufacturingMode());
        QCOMPARE(QSettings().value(key).toInt(), 0);
    }

    void refreshAllVisibleOrder_data() {
        QTest::addColumn<bool>("ssd");
        QTest::addColumn<int>("stored"); // -1: nothing stored
        QTest::addColumn<QStringList>("tabs");
        // These five tabs are expected in every row. The recorder tab is added only with a
        // recorder, the manufacturing tab only when the mode is on, and the recorder tab comes
        // first when both are there. Nothing stored counts as on.
        const QStringList five = {"status", "setup", "correction", "video", "advanced"};
        QTest::newRow("no recorder, nothing stored") << false << -1 << (five + QStringList{"mfg"});
        QTest::newRow("recorder, stored 1") << true << 1 << (five + QStringList{"ssd", "mfg"});
        QTest::newRow("recorder, stored 0") << true << 0 << (five + QStringList{"ssd"});
        QTest::newRow("no recorder, stored 0") << false << 0 << five;
    }
    void refreshAllVisibleOrder() {
        QFETCH(bool, ssd);
        QFETCH(int, stored);
        QFETCH(QStringList, tabs);
        const QString key = QString::fromLatin1(KdwCameraModel::kMfgTabVisibilityKey);
        // Stored before Make(), since the model takes its starting mode from the store.
        if (stored >= 0)
            QSettings().setValue(key, stored);
        SFixture f;
        // The recorder is in place before the model exists, so whatever the construction reads
        // already sees it.
        f.camera->ssd = ssd;
        f.controller->record.configure(f.controller);
        KdwCameraModel& model = f.Make();
        QCOMPARE(model.cameraCapabilitiesModel()->hasSsd(), ssd);
        // The constructor's read of the general panel ends first.
        QTRY_VERIFY(model.setupGeneralModel()->hasRefreshed());

        // Recording begins only after the general panel has finished its first refresh, so that
        // refresh cannot appear in the list.
        QStringList order;
        // The sources are of different classes, so the lambda is generic and takes the signal from
        // the static type of the pointer it is given.
        auto watch = [&](auto* source, const char* name) {
            connect(source, &std::remove_pointer_t<decltype(source)>::refreshingChanged, this,
                    [&order, source, name] {
                        // The signal fires when a refresh starts and again when it ends. Only the
                        // start is recorded, so one refresh gives one entry.
                        if (source->refreshing())
                            order.append(QString::fromLatin1(name));
                    });
        };
        watch(model.statusTabModel(), "status");
        watch(model.setupTabModel(), "setup");
        watch(model.correctionTabModel(), "correction");
        watch(model.videoTabModel(), "video");
        watch(model.advancedTabModel(), "advanced");
        watch(model.ssdTabModel(), "ssd");
        watch(model.mfgTabModel(), "mfg");
        struct SPanel {
            SettingsModel* model;
            const char* name;
            bool visible;
        };
        // The rows stand in the order in which the refreshes are expected. Of the hidden panels,
        // filterWheel, agcRoi and mfgVoltage must be missing from the result, while sync must
        // still appear.
        const SPanel panels[] = {{model.setupGeneralModel(), "general", true},
                                 {model.syncSettings(), "sync", false},
                                 {model.videoOutputSettings(), "videoOutput", true},
                                 {model.setupFilterWheelSettingsModel(), "filterWheel", false},
                                 {model.setupCoolerSettingsModel(), "cooler", true},
                                 {model.flagSettings(), "flag", true},
                                 {model.agcRoiSettings(), "agcRoi", false},
                                 {model.overlaySettings(), "overlay", true},
                                 {model.advancedAnalogSettingsModel(), "analog", true},
                                 {model.advancedSaturationSettingsModel(), "saturation", true},
                                 {model.advancedLockinSettingsModel(), "lockin", true},
                                 {model.advancedMiscSettingsModel(), "misc", true},
                                 {model.mfgNucSettingsModel(), "mfgNuc", true},
                                 {model.mfgVoltageSettingsModel(), "mfgVoltage", false},
                                 {model.ornavoModel(), "tools", true},
                                 {model.mfgCoolerSettingsModel(), "mfgCooler", true},
                                 {model.mfgMolloxFilterSettingsModel(), "mfgFilter", true},
                                 {model.mfgMiscSettingsModel(), "mfgMisc", true}};
        for (const SPanel& panel : panels) {
            // The flag is set before the panel is watched, so a refresh that the flag itself might
            // start is not recorded as part of refreshAllVisible.
            panel.model->setVisible(panel.visible);
            watch(panel.model, panel.name);
        }
        model.refreshAllVisible();
        // The sync settings follow the general panel whatever their own flag; lock-in is not
        // refreshed here.
        const QStringList settings = {"general", "sync",      "videoOutput", "cooler", "flag",
                                      "overlay", "analog",    "saturation",  "misc",   "mfgNuc",
                                      "tools",   "mfgCooler", "mfgFilter",   "mfgMisc"};
        // Compared without running the event loop, so every refresh has to start inside the call,
        // tabs first and panels after them. The panel list is the same in all rows: the
        // manufacturing panels follow their own visible flags even when the mode is off and their
        // tab is left out.
        QCOMPARE(order, tabs + settings);
        // The refreshes end later, through the event loop, so the test lets the panels finish
        // while the fixture is still alive.
        for (const SPanel& panel : panels)
            QTRY_VERIFY(!panel.model->refreshing());
    }

    void cameraStateLoadEndRefreshesWhatIsShown() {
        SFixture f;
        KdwCameraModel& model = f.Make();
        QTRY_VERIFY(model.setupGeneralModel()->hasRefreshed());
        QSignalSpy status(model.statusTabModel(), &PatternTabModel::refreshingChanged);
        // Only the end of loading triggers the refresh; its start must leave the status tab
        // untouched.
        model.cameraState()->setLoading(true);
        QCOMPARE(status.count(), 0);
        model.cameraState()->setLoading(false);
        QVERIFY(status.count() >= 1);
        // The refresh starts inside setLoading(false) but needs the event loop to finish, so it is
        // still running here.
        QVERIFY(model.statusTabModel()->refreshing());
        QTRY_VERIFY(model.statusTabModel()->hasRefreshed());
    }

    void testValuesOnAnEmulatedCamera() {
        SFixture f;
        // The shared pointer on the next line takes ownership. The raw pointer is kept only to
        // inspect the recorded writes, and stays valid while the controller holds the device.
        auto* device = new CKdwUiDevice(tyx::cam::test::emu::kInterfaceName);
        f.controller->connectedDevice = tyx::TSharedPtr<tyx::cam::IDevice>(device);
        KdwCameraModel& model = f.Make();
        QVERIFY(model.isEmulator());
        QSignalSpy pattern(&model, &KdwCameraModel::testPatternChanged);
        QSignalSpy profile(&model, &KdwCameraModel::chamberProfileChanged);
        QSignalSpy record(&model, &KdwCameraModel::recordStartChanged);
        QSignalSpy bb1(&model, &KdwCameraModel::bb1TempChanged);
        model.setTestPattern(3);
        // An equal value is dropped before it reaches the device: one signal and one "/Pattern"
        // write for the two calls.
        model.setTestPattern(3);
        model.setChamberProfile(QStringLiteral("Ramp °C"));
        // Differs from the previous text only in case and still counts as a change, hence two
        // signals and two writes.
        model.setChamberProfile(QStringLiteral("ramp °C"));
        model.setRecordStart(true);
        model.setBb1Temp(35.5f);
        // The value already reads as 0, so nothing is written. That is why the seven setter calls
        // leave five writes and none for the second temperature.
        model.setBb2Temp(0.0f);
        QCOMPARE(model.testPattern(), 3);
        QCOMPARE(model.chamberProfile(), QStringLiteral("ramp °C"));
        QVERIFY(model.recordStart());
        QCOMPARE(model.bb1Temp(), 35.5f);
        QCOMPARE(pattern.count(), 1);
        QCOMPARE(profile.count(), 2);
        QCOMPARE(record.count(), 1);
        QCOMPARE(bb1.count(), 1);
        const std::vector<std::string> writes = {"/Pattern", "/ChamberProfile", "/ChamberProfile",
                                                 "/RecordStart", "/BlackbodyTemp1"};
        QCOMPARE(Names(device->writes), Names(writes));
        // The variant type is checked too, because an int, float or bool sent as another type
        // could still convert to the same number.
        QCOMPARE(device->values["/Pattern"].getType(), tyx::CVariant::typeInt32);
        QCOMPARE(device->values["/BlackbodyTemp1"].getType(), tyx::CVariant::typeFlt32);
        QCOMPARE(device->values["/RecordStart"].getType(), tyx::CVariant::typeBool);
    }

    void testValuesElsewhereAreDefaults() {
        struct SCase {
            const char* name;
            const char* interface; // null: no device
        };
        const SCase cases[] = {{"interface not registered", "NoSuchInterface"}, {"no device", nullptr}};
        for (const SCase& c : cases) {
            SFixture f;
            CKdwUiDevice* device = c.interface ? new CKdwUiDevice(c.interface) : nullptr;
            if (device) {
                // A value other than the default is planted, so the 0 expected below shows that
                // the device is not consulted when its interface is not the emulator's.
                device->values["/Pattern"] = tyx::CVariant(7);
                f.controller->connectedDevice = tyx::TSharedPtr<tyx::cam::IDevice>(device);
            }
            KdwCameraModel& model = f.Make();
            QVERIFY2(!model.isEmulator(), c.name);
            QSignalSpy pattern(&model, &KdwCameraModel::testPatternChanged);
            QCOMPARE(model.testPattern(), 0);
            QCOMPARE(model.chamberProfile(), QString());
            QVERIFY(!model.ssdTransfer());
            QCOMPARE(model.bb2Temp(), 0.0f);
            // Both values differ from the defaults, so a setter that worked here would signal and
            // write. Without an emulator the calls must have no effect.
            model.setTestPattern(5);
            model.setSsdTransfer(true);
            QCOMPARE(pattern.count(), 0);
            if (device)
                QVERIFY2(device->writes.empty(), c.name);
        }
    }

    void invokeEventsAreTheReservedRange_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("runs");
        // The rows sit on both sides of each limit: 1000 and 2000 are inside the range, 999 and
        // 2001 just outside.
        QTest::newRow("999") << 999 << false;
        QTest::newRow("1000") << 1000 << true;
        QTest::newRow("2000") << 2000 << true;
        QTest::newRow("2001") << 2001 << false;
    }
    void invokeEventsAreTheReservedRange() {
        QFETCH(int, type);
        QFETCH(bool, runs);
        SFixture f;
        KdwCameraModel& model = f.Make();
        bool ran = false;
        // The event is handed straight to event() and never posted, so Qt does not delete it and
        // the test has to own it.
        std::unique_ptr<IInvokeEvent> event(MakeInvokeEvent(type, [&] { ran = true; }));
        // Outside the range QObject::event answers (true for 2001, a user type; false for 999).
        QObject plain;
        const bool answer = model.event(event.get());
        QCOMPARE(ran, runs);
        // Inside the range the model must answer true. Outside it the answer has to equal that of
        // a plain QObject, which shows that the model passes the event on to its base class.
        QCOMPARE(answer, runs || plain.event(event.get()));
    }

    void destructionUnsubscribesAndDropsPendingNotifications() {
        SFixture f;
        const std::size_t before = f.controller->subscribers();
        {
            f.Make();
            QCOMPARE(f.controller->subscribers(), before + 1);
            // A second model subscribes on its own; the same model never twice.
            KdwCameraModel other(f.shared, nullptr);
            QCOMPARE(f.controller->subscribers(), before + 2);
            // Queues a notification for both models. The first is destroyed before the event loop
            // runs, so its pending one must vanish with it while the other's is still delivered.
            f.controller->Raise("Connected");
            f.model.reset();
            QCOMPARE(f.controller->subscribers(), before + 1);
            // The spy can be attached after the raise because nothing has been delivered yet.
            QSignalSpy connected(&other, &KdwCameraModel::connectedChanged);
            QTRY_COMPARE(connected.count(), 1);
        }
        QCOMPARE(f.controller->subscribers(), before);
        // A raise after both are gone reaches nobody.
        f.controller->Raise("Connected");
        // Anything still queued for a destroyed model would be delivered here, so getting through
        // this call is the check.
        QCoreApplication::processEvents();
    }

    void anEmptyControllerGivesDefaults() {
        KdwCameraModel model(tyx::TSharedPtr<tyx::cam::IKDWController>(), nullptr);
        QVERIFY(!model.connected());
        QVERIFY(!model.isEmulator());
        QCOMPARE(model.model(), QString());
        QCOMPARE(int(model.hasNucMask()), 0);
        // With no controller to ask, the refresh must still run to its end; otherwise the tab
        // would stay in its refreshing state.
        model.refreshAllVisible();
        QTRY_VERIFY(model.statusTabModel()->hasRefreshed());
    }

private:
    // Built together with the test object, so it is in place before initTestCase() and lasts
    // through all the tests.
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-camera-model"};
};

// Runs under a QCoreApplication, so no display is needed. The GUI thread of these tests is simply
// the main thread, where the QTRY macros run the event loop.
QTEST_GUILESS_MAIN(TestKdwCameraModel)
#include "test_camuikdw_camera_model.moc"

// The Setup tab's general panel and its preset models over CKDWSDKMock behind the scripted
// controller double: the window sizes and the custom window, the factory calibrations, the
// presets and sequencing modes, the superframe and frame rates (an index outside a rate list
// changes nothing), one read at a time that never lowers hasRefreshed, and the preset models'
// records, partial reads and setters.
#include "KdwUiSetupDoubles.h"

#include "kdw/kdwSDK.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <chrono>
#include <cmath>
#include <limits>

using tyx::cam::test::SSetupFixture;
using SWindowSize = tyx::cam::IController::SWindowSize;
using Log = std::vector<std::string>;

namespace {

// The names of the signals an object emits, in order, for the signals given.
class CSignalOrder : public QObject {
public:
    // The comma fold makes one connection per pair, left to right, so any number of signals can be
    // watched. The lambda takes no parameters, so signals with different arguments all fit. With
    // this as the context object, the connections end when the recorder is destroyed. The label is
    // kept as a bare pointer, so pass string literals.
    template <class T, class... S> CSignalOrder(T* source, std::pair<const char*, S>... watched) {
        (connect(source, watched.second, this, [this, name = watched.first] { names.append(name); }), ...);
    }
    // One entry per emission, repeats included, so the length also counts the signals.
    QStringList names;
};

// Lets every read on the pool end and its record reach the model.
bool Settle() {
    // Gives up after ten seconds and returns false, which callers turn into a failure with
    // QVERIFY.
    const bool done = QThreadPool::globalInstance()->waitForDone(10000);
    // No event loop runs at this point, so a result that a pool thread has queued for the model
    // stays undelivered until it is sent here. Doing this before the wait would miss records that
    // are still being read.
    QCoreApplication::sendPostedEvents();
    return done;
}

// Builds a full record whose timing values vary while the rest are fixed. The fixed values differ
// from what a freshly read preset of the doubles holds, which is why the first record applied in
// aRecordSignalsOnlyWhatChanged makes every spy count one.
KdwCameraPresetModel::PresetFullRefreshResult Record(double time, double rate, QList<qreal> rates,
                                                     int index) {
    KdwCameraPresetModel::PresetFullRefreshResult record;
    record.integrationTime = time;
    record.frameRate = rate;
    record.frameRates = std::move(rates);
    record.frameRateIndex = index;
    record.dwellCount = 3;
    record.subframeEnabled = true;
    record.activeFactoryCalibrationIndex = 1;
    record.factoryCalibrationLoaded = true;
    return record;
}

} // namespace

// Each test builds its own SSetupFixture, so no scripted value carries over to the next. Make()
// returns models that have already finished their first read, so whatever that read should see
// must be scripted before it. Values changed on the doubles afterwards show what a setter reads
// again.
class TestKdwSetupGeneral : public QObject {
    Q_OBJECT

private slots:
    // When initTestCase fails, Qt Test runs none of the other test functions, so an unusable
    // sandbox stops the whole class here.
    void initTestCase() { QVERIFY(m_sandbox.valid()); }

    // The rows fix the fallback of the selection: with no usable index from the camera, the last
    // entry of the list is selected, whether or not that entry is "Custom".
    void windowSizesAndTheirSelection_data() {
        QTest::addColumn<bool>("custom");
        QTest::addColumn<int>("reported"); // GetWindowSizeIndex; -2: the call fails
        QTest::addColumn<bool>("sizesFail");
        QTest::addColumn<QStringList>("strings");
        QTest::addColumn<int>("index");
        const QStringList standard = {"640x512", "320x256", "1024x8"};
        QTest::newRow("standard sizes only") << false << 1 << false << standard << 1;
        // Three standard sizes take indexes 0 to 2, so "Custom" lands at 3, and the reported -1
        // selects it.
        QTest::newRow("non-standard window, custom allowed")
            << true << -1 << false << (standard + QStringList{"Custom"}) << 3;
        // Without a "Custom" entry the fallback is still the last one, here 1024x8 at index 2.
        QTest::newRow("index unreadable, no custom") << false << -2 << false << standard << 2;
        // Custom windows are allowed and index 0 is reported, yet an unreadable list stays empty:
        // "Custom" is not added on its own, and the index becomes -1.
        QTest::newRow("sizes unreadable") << true << 0 << true << QStringList() << -1;
    }
    void windowSizesAndTheirSelection() {
        QFETCH(bool, custom);
        QFETCH(int, reported);
        QFETCH(bool, sizesFail);
        QFETCH(QStringList, strings);
        QFETCH(int, index);
        SSetupFixture f;
        f.controller->windowSizes = {SWindowSize(640, 512), SWindowSize(320, 256), SWindowSize(1024, 8)};
        f.controller->canWindowCustom = custom;
        f.controller->windowSizeIndex = reported;
        if (reported == -2)
            f.controller->failures.insert("GetWindowSizeIndex");
        if (sizesFail)
            f.controller->failures.insert("GetWindowSizes");
        SetupGeneralModel* general = f.Make().setupGeneralModel();
        QCOMPARE(general->windowSizeStrings(), strings);
        QCOMPARE(general->windowSizeIndex(), index);
        QCOMPARE(general->canWindowCustom(), custom);
        // Holds in the second row too, where the selected entry is "Custom": the flag follows a
        // choice made through the setters, not the index found by a read.
        QVERIFY(!general->selectedWindowSizeIsCustom());

        QSignalSpy indexChanged(general, &SetupGeneralModel::windowSizeIndexChanged);
        QSignalSpy customChanged(general, &SetupGeneralModel::selectedWindowSizeIsCustomChanged);
        if (strings.isEmpty()) {
            // Nothing to choose from: no call, no store, no signal.
            f.controller->clearLog();
            general->setWindowSizeIndex(0);
            QCOMPARE(general->windowSizeIndex(), -1);
            QCOMPARE(indexChanged.count(), 0);
            QCOMPARE(customChanged.count(), 0);
            QCOMPARE(f.controller->log("SetWindowSizeIndex"), Log());
            return;
        }
        // Only the "Custom" entry makes the selection custom.
        for (int entry = int(strings.size()) - 1; entry >= 0; --entry) {
            // An entry that is already current is passed over, as the flag checked below belongs
            // to an entry just chosen. Starting at 3 the loop chooses 2, 1, 0; starting at 1 it
            // also chooses 2, 1, 0. Choosing "Custom" from a standard size is traced in the next
            // test.
            if (entry == general->windowSizeIndex())
                continue;
            general->setWindowSizeIndex(entry);
            QCOMPARE(general->windowSizeIndex(), entry);
            QCOMPARE(general->selectedWindowSizeIsCustom(), custom && entry == int(strings.size()) - 1);
        }
        // The size changes above started preset reads on the pool. They are brought to an end
        // here, while the fixture they use still exists.
        QVERIFY(Settle());
    }

    // The camera's window is moved behind the model's back, so the model can show the new
    // rectangle only if it asks for it. That separates the two kinds of entry: "Custom" must leave
    // the shown window alone, a standard size must fetch it.
    void theCustomEntryKeepsTheWindowAndAStandardSizeShowsTheCamerasWindow() {
        SSetupFixture f;
        f.controller->windowSizes = {SWindowSize(640, 512), SWindowSize(320, 256)};
        f.controller->canWindowCustom = true;
        f.controller->windowSizeIndex = 0;
        SetupGeneralModel* general = f.Make().setupGeneralModel();
        QCOMPARE(general->window(), QRect(0, 0, 640, 512));
        // The four elements are left, top, width and height, as the rectangle expected after the
        // second choice shows.
        f.controller->window[0] = 160;
        f.controller->window[1] = 128;
        f.controller->window[2] = 320;
        f.controller->window[3] = 256;
        f.controller->clearLog();
        QSignalSpy window(general, &SetupGeneralModel::windowChanged);
        // Two standard sizes fill indexes 0 and 1, so 2 is "Custom". The choice is still passed to
        // the controller.
        general->setWindowSizeIndex(2);
        QCOMPARE(f.controller->log("SetWindowSizeIndex"), Log{"SetWindowSizeIndex(2)"});
        // The open parenthesis keeps GetWindowSizes, GetWindowSizeIndex and GetWindowLimits out of
        // the match.
        QCOMPARE(f.controller->log("GetWindow("), Log());
        QVERIFY(general->selectedWindowSizeIsCustom());
        QCOMPARE(general->window(), QRect(0, 0, 640, 512));
        QCOMPARE(window.count(), 0);
        // Every window change reads the presets' timing again.
        QVERIFY(Settle());
        // One read for each of the four presets. The count is stable only after Settle(), since
        // the reads run on the pool.
        QCOMPARE(f.controller->log("GetIntegrationTime").size(), std::size_t(4));

        // Back to a standard size: the flag drops, and the window shown is the one the camera
        // reports, offset 160,128 included, not a rectangle worked out from the chosen size.
        general->setWindowSizeIndex(1);
        QCOMPARE(f.controller->log("SetWindowSizeIndex"),
                 (Log{"SetWindowSizeIndex(2)", "SetWindowSizeIndex(1)"}));
        QVERIFY(!general->selectedWindowSizeIsCustom());
        QCOMPARE(general->window(), QRect(160, 128, 320, 256));
        QCOMPARE(window.count(), 1);
        QVERIFY(Settle());
        // The log was not cleared in between, so the four reads of the first change and the four
        // of this one add up to eight.
        QCOMPARE(f.controller->log("GetIntegrationTime").size(), std::size_t(8));
    }

    // In both rows the flag ends up set, even when the camera matches the window to standard size
    // 1. Index and flag may therefore disagree after setWindow(): the index says what the camera
    // names, the flag that the window was set by hand.
    void setWindowPassesItsSizeAndEndsCustom_data() {
        QTest::addColumn<int>("reported");
        QTest::addColumn<int>("index");
        QTest::newRow("the camera names a standard size") << 1 << 1;
        // The camera's -1 falls back to the last entry, which is "Custom" at index 2.
        QTest::newRow("the camera names none") << -1 << 2;
    }
    void setWindowPassesItsSizeAndEndsCustom() {
        QFETCH(int, reported);
        QFETCH(int, index);
        SSetupFixture f;
        f.controller->windowSizes = {SWindowSize(640, 512), SWindowSize(320, 256)};
        f.controller->canWindowCustom = true;
        f.controller->windowSizeIndex = 0;
        SetupGeneralModel* general = f.Make().setupGeneralModel();
        f.controller->clearLog();
        // Changed after the first read, which saw 0. The index expected below can be reached only
        // if setWindow() asks the camera for it again.
        f.controller->windowSizeIndex = reported;
        QSignalSpy custom(general, &SetupGeneralModel::selectedWindowSizeIsCustomChanged);
        // Left 16 to right 335 and top 8 to bottom 263: 320 by 256 pixels.
        const QRect window(QPoint(16, 8), QPoint(335, 263));
        // A QRect built from two points includes both corners, so its width is 335 - 16 + 1 = 320
        // and its height 263 - 8 + 1 = 256. Passing right minus left would send a window one pixel
        // short in each direction.
        general->setWindow(window);
        QCOMPARE(f.controller->log("SetWindow("), Log{"SetWindow(16,8,320,256)"});
        QCOMPARE(general->window(), window);
        QCOMPARE(general->windowSizeIndex(), index);
        QVERIFY(general->selectedWindowSizeIsCustom());
        QCOMPARE(custom.count(), 1);
        QVERIFY(Settle());
        // A window set by hand renews the timing of all four presets, just as a chosen size does.
        QCOMPARE(f.controller->log("GetFrameRates").size(), std::size_t(4));
        // The same rectangle again asks nothing.
        general->setWindow(window);
        QCOMPARE(f.controller->log("SetWindow(").size(), std::size_t(1));
        QCOMPARE(custom.count(), 1);
    }

    // "No Factory Calibration" closes the list in each row, so its index equals the number of
    // calibrations: 2, 0 and 0. The preset models depend on this position when they show or choose
    // it.
    void factoryCalibrationsEndWithNoFactoryCalibration_data() {
        QTest::addColumn<std::vector<std::string>>("calibrations");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QStringList>("strings");
        const QString none = QStringLiteral("No Factory Calibration");
        // The literal is split before the C because a \x escape takes in every hexadecimal digit
        // that follows, and C is one of them. The two bytes are the UTF-8 form of the degree sign,
        // so the row also shows that names are decoded as UTF-8.
        QTest::newRow("two, one with a UTF-8 name")
            << std::vector<std::string>{"-20 to 120 \xC2\xB0"
                                        "C",
                                        "Hot"}
            << false << QStringList{QStringLiteral("-20 to 120 °C"), QStringLiteral("Hot"), none};
        QTest::newRow("none") << std::vector<std::string>{} << false << QStringList{none};
        // The double does hold "Hot", but a failed call adds nothing to the list.
        QTest::newRow("unreadable") << std::vector<std::string>{"Hot"} << true << QStringList{none};
    }
    void factoryCalibrationsEndWithNoFactoryCalibration() {
        QFETCH(std::vector<std::string>, calibrations);
        QFETCH(bool, fails);
        QFETCH(QStringList, strings);
        SSetupFixture f;
        f.controller->calibrations = calibrations;
        // Set apart from the list: the model must report it as true even in the rows where no
        // calibration could be listed.
        f.controller->factoryCalibrated = true;
        if (fails)
            f.controller->failures.insert("GetFactoryCalibrations");
        SetupGeneralModel* general = f.Make().setupGeneralModel();
        QCOMPARE(general->factoryCalibrationStrings(), strings);
        QVERIFY(general->isFactoryCalibrated());
    }

    // The last row gives the substitutes for failed calls. They are not all zero: the GigE preset
    // becomes 4, while the video and active presets become 0. The number of presets is 4 there
    // although the board type is 6, because that type could not be read.
    void cameraValuesAndTheirSubstitutes_data() {
        QTest::addColumn<bool>("fail");
        QTest::addColumn<int>("board");
        QTest::addColumn<int>("presets");
        QTest::addColumn<int>("video");
        QTest::addColumn<int>("gigE");
        QTest::addColumn<int>("active");
        QTest::addColumn<QRect>("window");
        QTest::newRow("read") << false << 0 << 4 << 2 << 1 << 3 << QRect(0, 0, 640, 512);
        QTest::newRow("one preset on board type 6")
            << false << 6 << 1 << 2 << 1 << 3 << QRect(0, 0, 640, 512);
        QTest::newRow("every call fails") << true << 6 << 4 << 0 << 4 << 0 << QRect();
    }
    void cameraValuesAndTheirSubstitutes() {
        QFETCH(bool, fail);
        QFETCH(int, board);
        QFETCH(int, presets);
        QFETCH(int, video);
        QFETCH(int, gigE);
        QFETCH(int, active);
        QFETCH(QRect, window);
        SSetupFixture f;
        f.camera->boardType = static_cast<unsigned char>(board);
        f.camera->videoPreset = 2;
        f.camera->gigEPreset = 1;
        f.camera->activePreset = 3;
        f.controller->sequencingMode = tyx::cam::IController::seqSuperframing;
        f.controller->superframeRate = 12.5;
        // The failures are in place before Make(), so the first read already meets them, and the
        // values scripted above must not show up in the model.
        if (fail) {
            f.camera->failures = {"GetBoardType", "GetVideoPreset", "GetGigEPreset", "GetActivePreset"};
            f.controller->failures = {"GetWindow", "GetWindowLimits", "GetSequencingMode",
                                      "GetSuperframeRate"};
        }
        SetupGeneralModel* general = f.Make().setupGeneralModel();
        QCOMPARE(general->numPresets(), presets);
        QCOMPARE(general->videoPreset(), video);
        QCOMPARE(general->gigEPreset(), gigE);
        QCOMPARE(general->activePreset(), active);
        QCOMPARE(general->window(), window);
        // The limits and increments of the successful rows are the double's own defaults, since
        // this test does not set them.
        QCOMPARE(general->windowMinSize(), fail ? QSize(0, 0) : QSize(16, 8));
        QCOMPARE(general->windowMaxSize(), fail ? QSize(0, 0) : QSize(640, 512));
        QCOMPARE(general->windowIncrement(), fail ? QPoint(0, 0) : QPoint(16, 4));
        // A failed read of the mode gives SINGLE_PRESET, even though the controller is in
        // superframing.
        QCOMPARE(general->sequencingMode(),
                 fail ? SetupGeneralModel::SINGLE_PRESET : SetupGeneralModel::SUPERFRAMING);
        QCOMPARE(general->superframeRate(), fail ? 0.0 : 12.5);
        // A read whose calls failed still counts as finished, so the panel does not wait forever
        // for a camera that does not answer.
        QVERIFY(general->hasRefreshed());
    }

    void psGivesTheFourPresetModels() {
        SSetupFixture f;
        KdwCameraModel& camera = f.Make();
        SetupGeneralModel* general = camera.setupGeneralModel();
        for (int preset = 0; preset < 4; ++preset) {
            KdwCameraPresetModel* model = general->ps(preset);
            QVERIFY(model);
            QCOMPARE(int(model->preset()), preset);
            // The camera model is the parent and so owns the preset models; the panel only hands
            // out pointers, which callers must not delete.
            QCOMPARE(model->parent(), &camera);
        }
        // Valid presets are 0 to 3. Anything else gives a null pointer, which callers have to
        // expect.
        QCOMPARE(general->ps(4), nullptr);
        QCOMPARE(general->ps(-1), nullptr);
    }

    void presetSettersCallTheControllerOrTheSdk() {
        SSetupFixture f;
        SetupGeneralModel* general = f.Make().setupGeneralModel();
        // The first read made calls of its own. Both logs are emptied so that only the setters'
        // calls are compared.
        f.controller->clearLog();
        f.camera->Clear();
        QSignalSpy active(general, &SetupGeneralModel::activePresetChanged);
        QSignalSpy gigE(general, &SetupGeneralModel::gigEPresetChanged);
        QSignalSpy video(general, &SetupGeneralModel::videoPresetChanged);
        // The models already show 0 for all three, so setting 0 again must reach neither the
        // controller nor the SDK.
        general->setActivePreset(0);
        general->setGigEPreset(0);
        general->setVideoPreset(0);
        QCOMPARE(f.controller->log(), Log());
        QCOMPARE(f.camera->Arguments("SetGigEPreset").size(), std::size_t(0));
        // A camera that refuses still shows what was asked for.
        f.camera->failures = {"SetGigEPreset"};
        general->setActivePreset(2);
        general->setGigEPreset(1);
        general->setVideoPreset(3);
        // The active and video presets go through the controller. The GigE preset goes straight to
        // the SDK and leaves no entry in this log.
        QCOMPARE(f.controller->log(), (Log{"SetActivePreset(2)", "SetVideoPreset(3)"}));
        // Describe() writes the expected argument in the form the mock records. The cast gives it
        // the type the SDK call takes, so that the two texts can match.
        QCOMPARE(f.camera->Arguments("SetGigEPreset"),
                 Log{kdw::test::Describe(static_cast<unsigned char>(1))});
        QCOMPARE(general->activePreset(), 2);
        QCOMPARE(general->gigEPreset(), 1);
        QCOMPARE(general->videoPreset(), 3);
        QCOMPARE(active.count() + gigE.count() + video.count(), 3);
    }

    void sequencingModeIndexSetsTheModeAndRebuildsTheTriggerModes() {
        SSetupFixture f;
        // The order of this list is the meaning of the index: the strings follow it one by one,
        // and index 2 stands for preset sequencing.
        f.controller->sequencingModes = {tyx::cam::IController::seqSinglePreset,
                                         tyx::cam::IController::seqSuperframing,
                                         tyx::cam::IController::seqPresetSequencing};
        KdwCameraModel& camera = f.Make();
        SetupGeneralModel* general = camera.setupGeneralModel();
        QCOMPARE(general->sequencingModeStrings(),
                 (QStringList{"Single Preset", "Superframing", "Preset Sequencing"}));
        QCOMPARE(general->sequencingModeIndex(), 0);
        QSignalSpy mode(general, &SetupGeneralModel::sequencingModeChanged);
        QSignalSpy triggerModes(camera.syncSettings(), &SyncSettingsModel::triggerModeStringsChanged);
        // Of the indexes tried next, 3 is one past the end, -1 lies below the start, and 0 is the
        // current selection. None of them may cause a call or a signal.
        f.controller->clearLog();
        // Outside the list: nothing.
        for (int index : {3, -1, 0})
            general->setSequencingModeIndex(index);
        QCOMPARE(f.controller->log(), Log());
        QCOMPARE(mode.count(), 0);
        // The double reports the new mode from here on, so that a read back during the change
        // agrees with the choice.
        f.controller->sequencingMode = tyx::cam::IController::seqPresetSequencing;
        general->setSequencingModeIndex(2);
        QCOMPARE(f.controller->log("SetSequencingMode"), Log{"SetSequencingMode(2)"});
        QCOMPARE(general->sequencingMode(), SetupGeneralModel::PRESET_SEQUENCING);
        QCOMPARE(general->sequencingModeIndex(), 2);
        // One choice emits sequencingModeChanged twice but rebuilds the trigger modes once, so a
        // slot on the mode signal must cope with being called again for the same mode.
        QCOMPARE(mode.count(), 2);
        QCOMPARE(triggerModes.count(), 1);
    }

    void superframeRateByIndexOrFree() {
        SSetupFixture f;
        f.controller->superframeRates = {30.0, 60.0, 120.0};
        f.controller->superframeRate = 30.0;
        f.controller->superframeRateIndex = 0;
        SetupGeneralModel* general = f.Make().setupGeneralModel();
        QCOMPARE(general->superframeRates(), (QList<qreal>{30.0, 60.0, 120.0}));
        f.controller->clearLog();
        CSignalOrder order(general, std::pair{"index", &SetupGeneralModel::superframeRateIndexChanged},
                           std::pair{"rate", &SetupGeneralModel::superframeRateChanged});
        // 60 is entry 1 of the list, so it is sent as an index. 45 is not in the list: it is sent
        // as a free rate and the index becomes -1. Choosing index 2 afterwards takes the rate 120
        // from the list.
        general->setSuperframeRate(60.0);
        QCOMPARE(general->superframeRateIndex(), 1);
        general->setSuperframeRate(45.0);
        QCOMPARE(general->superframeRateIndex(), -1);
        QCOMPARE(general->superframeRate(), 45.0);
        general->setSuperframeRateIndex(2);
        QCOMPARE(general->superframeRate(), 120.0);
        QCOMPARE(f.controller->log(),
                 (Log{"SetSuperframeRateIndex(1)", "SetSuperframeRate(45,1)", "SetSuperframeRateIndex(2)"}));
        // Three changes, each signalling the index before the rate.
        QCOMPARE(order.names, (QStringList{"index", "rate", "index", "rate", "index", "rate"}));
        // An index outside the list, as after a failed read, changes nothing.
        for (int index : {3, -1, 2})
            general->setSuperframeRateIndex(index);
        // Of the three indexes, 3 and -1 are out of range and 2 is already selected, so the log
        // still holds only the earlier calls.
        QCOMPARE(f.controller->log().size(), std::size_t(3));
        QCOMPARE(order.names.size(), 6);
        QCOMPARE(general->superframeRate(), 120.0);
    }

    void twoQuickRefreshesGiveOneReadAndHasRefreshedStaysUp() {
        SSetupFixture f;
        f.controller->windowSizes = {SWindowSize(640, 512)};
        // The read's last call waits until the test lets it go.
        f.camera->gate.Arm("GetActivePreset");
        // Unlike Make(), this returns while the first read is still under way, which the armed
        // gate makes certain.
        KdwCameraModel& camera = f.MakeReading();
        SetupGeneralModel* general = camera.setupGeneralModel();
        // Waits until the worker has reached the gated call. From then on the first read is surely
        // running, and the refresh() below is a second request on top of it.
        QVERIFY(f.camera->gate.WaitEntered(std::chrono::seconds(10)));
        QVERIFY(general->refreshing());
        // The spy is attached when refreshing is already true, so its first count is the fall at
        // the end of the read.
        QSignalSpy refreshing(general, &SettingsModel::refreshingChanged);
        QSignalSpy refreshed(general, &SettingsModel::hasRefreshedChanged);
        QSignalSpy sizes(general, &SetupGeneralModel::windowSizeStringsChanged);
        general->refresh();
        QCOMPARE(refreshing.count(), 0);
        f.camera->gate.Open();
        // The result arrives through the event loop, so the check must be a waiting one. A plain
        // QVERIFY would look before the record had been delivered.
        QTRY_VERIFY(!general->refreshing());
        QCOMPARE(f.controller->log("GetWindowSizes").size(), std::size_t(1));
        QCOMPARE(sizes.count(), 1);
        QCOMPARE(refreshing.count(), 1);
        QCOMPARE(refreshed.count(), 1);
        QVERIFY(general->hasRefreshed());
        // A later read keeps the panel usable throughout.
        general->refresh();
        QVERIFY(general->refreshing());
        QVERIFY(general->hasRefreshed());
        QTRY_VERIFY(!general->refreshing());
        QCOMPARE(refreshed.count(), 1);
        // One fall from the first read, then a rise and a fall from the second. hasRefreshed rose
        // once and did not move again.
        QCOMPARE(refreshing.count(), 3);
        QCOMPARE(f.controller->log("GetWindowSizes").size(), std::size_t(2));
    }

    // The preset models.

    void presetRecordsShowTheFactoryCalibration_data() {
        QTest::addColumn<int>("active"); // what the controller reports
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("loaded");
        // With two calibrations, indexes 0 and 1 are real and 2 is "No Factory Calibration", so -1
        // from the controller is shown as 2.
        QTest::newRow("none active: the last entry") << -1 << 2 << false;
        QTest::newRow("a calibration") << 1 << 1 << true;
        // Only -1 is translated. Other indexes outside the list are shown as reported, neither
        // clamped nor moved to the last entry, and count as not loaded.
        QTest::newRow("past the calibrations") << 5 << 5 << false;
        QTest::newRow("another negative index") << -3 << -3 << false;
    }
    void presetRecordsShowTheFactoryCalibration() {
        QFETCH(int, active);
        QFETCH(int, index);
        QFETCH(bool, loaded);
        SSetupFixture f;
        f.controller->calibrations = {"Low", "High"};
        f.controller->presets[2].activeFactoryCalibration = active;
        KdwCameraPresetModel* preset = f.Make().setupGeneralModel()->ps(2);
        QCOMPARE(preset->activeFactoryCalibrationIndex(), index);
        QCOMPARE(preset->factoryCalibrationLoaded(), loaded);
    }

    void choosingACalibrationPassesTheIndexAndUpdatesTheNucMask() {
        SSetupFixture f;
        f.controller->calibrations = {"Low", "High"};
        f.controller->presets[0].activeFactoryCalibration = 1;
        KdwCameraModel& camera = f.Make();
        KdwCameraPresetModel* preset = camera.setupGeneralModel()->ps(0);
        QVERIFY(preset->factoryCalibrationLoaded());
        QSignalSpy changed(preset, &KdwCameraPresetModel::activeFactoryCalibrationIndexChanged);
        QSignalSpy mask(&camera, &ControllerModel::hasNucMaskChanged);
        f.controller->clearLog();
        f.camera->Clear();
        // Renamed after the first read, so the mask can become 1 only if choosing a calibration
        // reads the NUC names again.
        f.camera->nucNames[0] = "after";
        // "No Factory Calibration", then a calibration again.
        preset->setActiveFactoryCalibrationIndex(2);
        QVERIFY(!preset->factoryCalibrationLoaded());
        QCOMPARE(int(camera.hasNucMask()), 1);
        preset->setActiveFactoryCalibrationIndex(0);
        QVERIFY(preset->factoryCalibrationLoaded());
        preset->setActiveFactoryCalibrationIndex(0);
        // The entry for no calibration is passed as its list index 2, not turned back into -1.
        // Choosing 0 a second time adds no call.
        QCOMPARE(f.controller->log(),
                 (Log{"SetActiveFactoryCalibration(0,2,1)", "SetActiveFactoryCalibration(0,0,1)"}));
        QCOMPARE(changed.count(), 2);
        // The names stay the same between the two choices, yet each choice signals the mask.
        QCOMPARE(mask.count(), 2);
        // Two effective choices, each reading the name for all four presets.
        QCOMPARE(f.camera->Arguments("GetNUCName").size(), std::size_t(8));
    }

    void aRecordSignalsOnlyWhatChanged() {
        SSetupFixture f;
        KdwCameraPresetModel* preset = f.Make().setupGeneralModel()->ps(1);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QSignalSpy time(preset, &KdwCameraPresetModel::integrationTimeChanged);
        QSignalSpy rate(preset, &KdwCameraPresetModel::frameRateChanged);
        QSignalSpy rates(preset, &KdwCameraPresetModel::frameRatesChanged);
        QSignalSpy index(preset, &KdwCameraPresetModel::frameRateIndexChanged);
        QSignalSpy calibration(preset, &KdwCameraPresetModel::activeFactoryCalibrationIndexChanged);
        QSignalSpy dwell(preset, &KdwCameraPresetModel::dwellCountChanged);
        QSignalSpy subframe(preset, &KdwCameraPresetModel::subframeEnabledChanged);
        QList<QSignalSpy*> spies = {&time, &rate, &rates, &index, &calibration, &dwell, &subframe};
        const auto record = Record(2.5, 50.0, {25.0, nan, 100.0}, 0);
        preset->ApplyFullRefreshResult(record);
        for (QSignalSpy* spy : spies)
            QCOMPARE(spy->count(), 1);
        // The same values again, a NaN at the same place of the rates included: nothing.
        preset->ApplyFullRefreshResult(record);
        for (QSignalSpy* spy : spies)
            QCOMPARE(spy->count(), 1);
        // A NaN value always counts as a change.
        preset->ApplyFullRefreshResult(Record(nan, 50.0, {25.0, nan, 100.0}, 0));
        // NaN compares unequal even to itself, so this identical record signals the time once
        // more: one change from the first record and two from these make three. The rate stays at
        // 50 and keeps its single count.
        preset->ApplyFullRefreshResult(Record(nan, 50.0, {25.0, nan, 100.0}, 0));
        QCOMPARE(time.count(), 3);
        QCOMPARE(rate.count(), 1);
        // A partial record leaves the values it does not carry.
        KdwCameraPresetModel::PresetPartialRefreshResult partial;
        // Of the four values carried, only the time (now 4) and the index (0 to 2) differ from the
        // model. The rate and the list repeat what it holds and must stay silent.
        partial.integrationTime = 4.0;
        partial.frameRate = 50.0;
        partial.frameRates = {25.0, nan, 100.0};
        partial.frameRateIndex = 2;
        preset->ApplyPartialRefreshResult(partial);
        QCOMPARE(time.count(), 4);
        QCOMPARE(rates.count(), 1);
        QCOMPARE(index.count(), 2);
        // Still the 3 of the full record: a field the partial record lacks must not be reset to a
        // default.
        QCOMPARE(preset->dwellCount(), std::uint32_t(3));
        QCOMPARE(calibration.count(), 1);
    }

    void anIntegrationTimeChangeStartsOnePartialRead() {
        SSetupFixture f;
        // The first four values are the integration time, the frame rate, the list of rates and
        // the index into it.
        f.controller->presets[0] = {2.0, 100.0, {100.0, 50.0}, 0, false, 0, -1};
        KdwCameraPresetModel* preset = f.Make().setupGeneralModel()->ps(0);
        f.controller->clearLog();
        // The controller fits the frame rate to the new time.
        f.controller->presets[0].integrationTime = 15.0;
        f.controller->presets[0].frameRate = 50.0;
        f.controller->presets[0].frameRateIndex = 1;
        // Holds the partial read at its first call, so that the second time is set while that read
        // is surely running.
        f.controller->gate.Arm("GetIntegrationTime");
        QSignalSpy rate(preset, &KdwCameraPresetModel::frameRateChanged);
        preset->setIntegrationTime(12.0);
        QVERIFY(f.controller->gate.WaitEntered(std::chrono::seconds(10)));
        preset->setIntegrationTime(15.0);
        // The setter shows the new time at once, without waiting for the read that is still held.
        QCOMPARE(preset->integrationTime(), 15.0);
        f.controller->gate.Open();
        QVERIFY(Settle());
        QCOMPARE(preset->frameRate(), 50.0);
        // GetIntegrationTime appears once although the time was set twice: the second change joins
        // the running read. The frame rate calls come after the second set, so the model ends with
        // the rate that fits 15, not 12.
        QCOMPARE(f.controller->log(),
                 (Log{"SetIntegrationTime(0,12,1)", "GetIntegrationTime(0)", "SetIntegrationTime(0,15,1)",
                      "GetFrameRate(0)", "GetFrameRates(0)", "GetFrameRateIndex(0)"}));
        QCOMPARE(preset->frameRateIndex(), 1);
        QCOMPARE(rate.count(), 1);
    }

    void setFrameRateInAndOutsideTheList() {
        SSetupFixture f;
        // The camera runs 49 Hz while it names the 50 Hz entry.
        f.controller->presets[3] = {1.0, 49.0, {25.0, 50.0, 100.0}, 1, false, 0, -1};
        KdwCameraPresetModel* preset = f.Make().setupGeneralModel()->ps(3);
        f.controller->clearLog();
        CSignalOrder order(preset, std::pair{"index", &KdwCameraPresetModel::frameRateIndexChanged},
                           std::pair{"rate", &KdwCameraPresetModel::frameRateChanged});
        // The index is already 1, but the rate is 49 and not 50. The setter must compare rates:
        // comparing indexes would skip the call and leave the camera at 49. The index signal is
        // sent here even though its value stays 1.
        preset->setFrameRate(50.0);
        QCOMPARE(preset->frameRateIndex(), 1);
        preset->setFrameRate(33.0);
        QCOMPARE(preset->frameRateIndex(), -1);
        // Same rate as before, so neither a call nor a signal follows.
        preset->setFrameRate(33.0);
        QCOMPARE(f.controller->log(), (Log{"SetFrameRateIndex(3,1)", "SetFrameRate(3,33,1)"}));
        QCOMPARE(order.names, (QStringList{"index", "rate", "index", "rate"}));
    }

    void frameRateIndexOutsideTheListChangesNothing_data() {
        QTest::addColumn<QList<qreal>>("rates");
        QTest::addColumn<int>("index");
        QTest::newRow("empty list, the maximum button's index 0") << QList<qreal>{} << 0;
        QTest::newRow("past the end") << QList<qreal>{25.0, 50.0} << 2;
        QTest::newRow("-1") << QList<qreal>{25.0, 50.0} << -1;
    }
    void frameRateIndexOutsideTheListChangesNothing() {
        QFETCH(QList<qreal>, rates);
        QFETCH(int, index);
        SSetupFixture f;
        // A rate found in none of the lists, so taking any entry by mistake would show.
        f.controller->presets[1].frameRate = 10.0;
        f.controller->presets[1].frameRateIndex = 1;
        f.controller->presets[1].frameRates = std::vector<double>(rates.begin(), rates.end());
        if (rates.isEmpty())
            f.controller->presets[1].frameRateIndex = 5;
        // In each row the current index differs from the one asked for: 5 against 0, 1 against 2,
        // 1 against -1. It is therefore the range check that stops the setter, not the test for an
        // unchanged value.
        KdwCameraPresetModel* preset = f.Make().setupGeneralModel()->ps(1);
        f.controller->clearLog();
        QSignalSpy changed(preset, &KdwCameraPresetModel::frameRateIndexChanged);
        preset->setFrameRateIndex(index);
        QCOMPARE(f.controller->log(), Log());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(preset->frameRate(), 10.0);
        // An empty list has no valid index to go on with.
        if (rates.isEmpty())
            return;
        // The counterpart: a valid index does reach the controller, and the model takes the rate
        // from that place in the list, 25.
        preset->setFrameRateIndex(0);
        QCOMPARE(f.controller->log(), Log{"SetFrameRateIndex(1,0)"});
        QCOMPARE(preset->frameRate(), 25.0);
    }

    void subframeAndDwellCountWriteThrough() {
        SSetupFixture f;
        KdwCameraPresetModel* preset = f.Make().setupGeneralModel()->ps(2);
        f.controller->clearLog();
        QSignalSpy subframe(preset, &KdwCameraPresetModel::subframeEnabledChanged);
        QSignalSpy dwell(preset, &KdwCameraPresetModel::dwellCountChanged);
        // False and 0 are what the model already holds, so these two calls write nothing.
        preset->setSubframeEnabled(false);
        preset->setDwellCount(0);
        f.controller->failures = {"SetDwellCount"};
        preset->setSubframeEnabled(true);
        preset->setDwellCount(7);
        // The refused SetDwellCount is logged as well. The model keeps 7 all the same and signals
        // it once, so it shows the requested count rather than the camera's.
        QCOMPARE(f.controller->log(), (Log{"SetSubframeEnabled(2,1)", "SetDwellCount(2,7)"}));
        QCOMPARE(preset->dwellCount(), std::uint32_t(7));
        QCOMPARE(subframe.count() + dwell.count(), 2);
    }

private:
    // Built with the test object, so it exists before initTestCase checks it and lasts until the
    // final test has run.
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-setup-general"};
};

// Creates a QCoreApplication without a GUI. The tests need that object to deliver posted events
// and to run the waiting checks, but no display.
QTEST_GUILESS_MAIN(TestKdwSetupGeneral)
#include "test_camuikdw_setup_general.moc"

// The Corvath camera model and its preset model over the scripted controller: reads and their
// failure defaults, OnConnected's emissions, the notice table, the setters' checks, the lens
// check and notices raised on worker threads, and the creator's answers.
#include "CorvathCameraModel.h"
#include "CorvathCameraPresetModel.h"
#include "CorvathPlugin.h"
#include "CorvathUiDouble.h"
#include "SignalLog.h"
#include "tyx/cam/ui/ControllerModelFactory.h"
#include "tyx/cam/ui/LocaleText.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

using tyx::cam::test::CCorvathUiController;

namespace {

// Members are destroyed in reverse order: the log goes first and hears nothing of the model's end,
// and the controller is still held while the model unsubscribes.
struct SFixture {
    tyx::TSharedPtr<CCorvathUiController> controller{new CCorvathUiController};
    std::unique_ptr<CorvathCameraModel> model;
    CSignalLog log;

    // With a connected controller the model's constructor runs OnConnected, which builds the noise
    // reduction and data mode lists. The log starts watching only after that, and the call log is
    // cleared last, so a test begins with both empty.
    explicit SFixture(bool connected = true) {
        controller->isConnected = connected;
        model = std::make_unique<CorvathCameraModel>(
            tyx::TSharedPtr<tyx::cam::ICorvathController>(controller), nullptr);
        log.Watch(model.get());
        // The preset model is an object of its own. Sharing one log under the prefix "ps." lets a
        // test compare the order of signals across both objects.
        log.Watch(model->ps(0), "ps.");
        controller->calls.clear();
    }
    // Calls the handler directly instead of going through the event, so the raise lock is not
    // needed. processEvents then delivers whatever the handler posted; without it a test could
    // read the log too early.
    void Notice(const char* name) {
        model->OnValueChangedController(name);
        QCoreApplication::processEvents();
    }
};

} // namespace

// QtTest runs the slots in the order declared here. The tests share no fixture, so one can be run
// alone or moved; only creatorRegistersOnce uses the factory and changes the environment.
class CorvathModelTest : public QObject {
    Q_OBJECT
private slots:
    void readsAnswerTheController();
    void readsFallBackWhenCallsFail();
    void activeCalibrationIndexWithNoneActive();
    void onConnectedEmitsInOrderAndBuildsLists();
    void constructorSkipsOnConnectedWhileDisconnected();
    void noticeTable_data();
    void noticeTable();
    void connectedNoticeWhileDisconnected();
    void noiseReductionSetter();
    void dataModeSetter();
    void autoNucSetterEmitsNothing();
    void macroModeAndAlignmentEmitAfterSuccess();
    void fovSetter();
    void digitalOptions();
    void textsOutsideTheTablesAreEmpty();
    void lensTimer();
    void invokablesReachTheController();
    void workerNoticesReachTheGuiThread();
    void destroyingWhileWorkerRaises();
    void creatorAnswers();
    void creatorRegistersOnce();
};

// The expected values are the double's starting values in the model's own terms, so a changed
// default in CCorvathUiController has to be followed here.
void CorvathModelTest::readsAnswerTheController() {
    SFixture f;
    CorvathCameraModel& m = *f.model;
    QCOMPARE(m.windowSizeStrings(), QStringList({"640x480", "320x240"}));
    QCOMPARE(m.windowSizeIndex(), 1);
    QVERIFY(m.isFactoryCalibrated());
    QCOMPARE(m.factoryCalibrationStrings(), QStringList({"-20 to 120", "0 to 650"}));
    // QRect takes x, y, width and height, the same order in which GetWindow fills them.
    QCOMPARE(m.window(), QRect(8, 16, 320, 240));
    QCOMPARE(m.sequencingMode(), CorvathCameraModel::SUPERFRAMING);
    QCOMPARE(m.activePreset(), 2);
    QVERIFY(m.connected());
    QCOMPARE(m.noiseReductionStrings(), QStringList({"Off", "On"}));
    QCOMPARE(m.noiseReductionIndex(), 1);
    // The controller lists the modes 0 and 2, and each gets its text by value, not by position: 0
    // is "IR" and 2 is "Visible".
    QCOMPARE(m.dataModeStrings(), QStringList({"IR", "Visible"}));
    QCOMPARE(m.dataModeIndex(), 0);
    QVERIFY(m.autoNuc());
    QVERIFY(m.showGraphics());
    for (bool flag :
         {m.noiseReductionSupported(), m.showGraphicsSupported(), m.focusNearFarSupported(),
          m.focusPlusMinusSupported(), m.focusAutoSupported(), m.canWindow(), m.canSetFrameRate(),
          m.canSetCustomFrameRate(), m.macroModeSupported(), m.vbqAlignmentSupported(), m.dualFovSupported()})
        QVERIFY(flag);
    QCOMPARE(m.numInputs(), 2);
    QCOMPARE(m.numOutputs(), 1);
    QVERIFY(m.macroModeEditable());
    QVERIFY(m.macroModeEnabled());
    QCOMPARE(m.vbqAlignment(), 1.25);
    QCOMPARE(m.fovState(), CorvathCameraModel::FOV_TELE);
    QCOMPARE(m.hasNucMask(), uchar(1));
    // Only preset 0 has a model. Other numbers, negative ones included, give null, so a caller has
    // to check before using the result.
    QVERIFY(m.ps(1) == nullptr);
    QVERIFY(m.ps(-1) == nullptr);

    CorvathCameraPresetModel& p = *m.ps(0);
    QCOMPARE(p.activeFactoryCalibrationIndex(), 1);
    QVERIFY(p.factoryCalibrationLoaded());
    QCOMPARE(p.integrationTime(), 0.5);
    QCOMPARE(p.frameRate(), 60.0);
    QVERIFY(p.subframeEnabled());
    QCOMPARE(p.dwellCount(), 7u);
    QCOMPARE(p.frameRates(), QList<double>({30.0, 60.0}));
    QCOMPARE(p.frameRateIndex(), 1);

    // A current value missing from the model's list has no index.
    f.controller->noiseReduction = tyx::cam::ICorvathController::noiseReductionHigh;
    QCOMPARE(m.noiseReductionIndex(), -1);
    f.controller->dataMode = 4;
    QCOMPARE(m.dataModeIndex(), -1);
    // Macro mode is still supported and still on. Only the data mode has moved, from 0 to 4, and
    // that alone ends editing.
    QVERIFY(!m.macroModeEditable());
}

// The failures start after the constructor has run, so the lists built by OnConnected are still
// there. The noise reduction and data mode indexes are -1 because the current value can't be read,
// not because a list is empty.
void CorvathModelTest::readsFallBackWhenCallsFail() {
    SFixture f;
    f.controller->failAll = true;
    CorvathCameraModel& m = *f.model;
    QVERIFY(m.windowSizeStrings().isEmpty());
    QCOMPARE(m.windowSizeIndex(), -1);
    QVERIFY(!m.isFactoryCalibrated());
    QVERIFY(m.factoryCalibrationStrings().isEmpty());
    QVERIFY(m.window().isNull());
    // The fallback of an enum read is an ordinary value of that enum. A failed read therefore
    // can't be told from a real single preset here, or from a real wide lens below.
    QCOMPARE(m.sequencingMode(), CorvathCameraModel::SINGLE_PRESET);
    QCOMPARE(m.activePreset(), 0);
    QCOMPARE(m.noiseReductionIndex(), -1);
    QCOMPARE(m.dataModeIndex(), -1);
    for (bool flag :
         {m.autoNuc(), m.showGraphics(), m.noiseReductionSupported(), m.showGraphicsSupported(),
          m.focusNearFarSupported(), m.focusPlusMinusSupported(), m.focusAutoSupported(), m.canWindow(),
          m.canSetFrameRate(), m.canSetCustomFrameRate(), m.macroModeSupported(), m.macroModeEditable(),
          m.macroModeEnabled(), m.vbqAlignmentSupported(), m.dualFovSupported()})
        QVERIFY(!flag);
    QCOMPARE(m.numInputs(), 0);
    QCOMPARE(m.numOutputs(), 0);
    QCOMPARE(m.vbqAlignment(), 0.0);
    QCOMPARE(m.fovState(), CorvathCameraModel::FOV_WIDE);
    // The option lists are fetched from the controller at the time of the call, so a failure
    // empties them, while the stored noise reduction and data mode lists would survive it.
    QVERIFY(m.inputOptions(0).isEmpty());
    QCOMPARE(m.inputOptionIndex(0), -1);
    QVERIFY(m.outputOptions(0).isEmpty());
    QCOMPARE(m.outputOptionIndex(0), -1);

    CorvathCameraPresetModel& p = *m.ps(0);
    QCOMPARE(p.activeFactoryCalibrationIndex(), -1);
    QVERIFY(!p.factoryCalibrationLoaded());
    QCOMPARE(p.integrationTime(), 0.0);
    QCOMPARE(p.frameRate(), 0.0);
    QVERIFY(!p.subframeEnabled());
    QCOMPARE(p.dwellCount(), 0u);
    QVERIFY(p.frameRates().isEmpty());
    QCOMPARE(p.frameRateIndex(), -1);
    // Failing sets are silent.
    m.setMacroModeEnabled(false);
    m.setVbqAlignment(2.0);
    QVERIFY(f.log.names.isEmpty());
}

// Two answers must stay apart. A controller index of -1, nothing active, becomes the number of
// calibrations, here 2, one past the last entry; -1 from the model means that a read failed.
void CorvathModelTest::activeCalibrationIndexWithNoneActive() {
    SFixture f;
    CorvathCameraPresetModel& p = *f.model->ps(0);
    f.controller->activeCalibration = -1;
    QCOMPARE(p.activeFactoryCalibrationIndex(), f.model->factoryCalibrationStrings().size());
    QVERIFY(!p.factoryCalibrationLoaded());
    // Either read failing gives -1.
    f.controller->failures = {"GetFactoryCalibrations"};
    QCOMPARE(p.activeFactoryCalibrationIndex(), -1);
    // Assigning the set replaces it, so the calibration list answers again and only the active
    // index fails.
    f.controller->failures = {"GetActiveFactoryCalibration"};
    QCOMPARE(p.activeFactoryCalibrationIndex(), -1);
    // The setter applies at once.
    f.controller->failures.clear();
    p.setActiveFactoryCalibrationIndex(0);
    QVERIFY(f.controller->Called("SetActiveFactoryCalibration 0"));
    QVERIFY(f.log.names.isEmpty());
}

void CorvathModelTest::onConnectedEmitsInOrderAndBuildsLists() {
    SFixture f;
    f.controller->noiseReductions = {tyx::cam::ICorvathController::noiseReductionOn,
                                     tyx::cam::ICorvathController::ENoiseReduction(7)};
    // The fixture's constructor has already built the lists once, so the new values are seen only
    // after the OnConnected call below. Mode 3 becomes "Screen" and 1 becomes "Scaled IR", in the
    // controller's order; 9 lies beyond the five texts.
    f.controller->dataModes = {3, 1, 9};
    f.model->OnConnected();
    // The order matters to bound views: window sizes, calibrations and frame rates are each
    // announced before the index into them, so that an index is not applied to an outdated list.
    const QStringList expected = {"windowSizeStringsChanged",
                                  "windowSizeIndexChanged",
                                  "isFactoryCalibratedChanged",
                                  "factoryCalibrationsChanged",
                                  "ps.activeFactoryCalibrationIndexChanged",
                                  "ps.frameRateChanged",
                                  "ps.integrationTimeChanged",
                                  "ps.subframeEnabledChanged",
                                  "ps.dwellCountChanged",
                                  "ps.frameRatesChanged",
                                  "ps.frameRateIndexChanged",
                                  "modelChanged",
                                  "serialChanged",
                                  "windowChanged",
                                  "sequencingModeChanged",
                                  "activePresetChanged",
                                  "dataModeIndexChanged",
                                  "showGraphicsChanged",
                                  "noiseReductionIndexChanged",
                                  "autoNucChanged",
                                  "macroModeEnabledChanged",
                                  "vbqAlignmentChanged",
                                  "fovStateChanged"};
    QCOMPARE(f.log.names, expected);
    // Values outside the text tables keep their place, without text.
    QCOMPARE(f.model->noiseReductionStrings(), QStringList({"On", ""}));
    // Dropping the value without text would shift the entries after it. Keeping an empty text
    // holds each position in the strings equal to the position in the list the setters index.
    QCOMPARE(f.model->dataModeStrings(), QStringList({"Screen", "Scaled IR", ""}));
    // Failing list reads keep the lists of before.
    f.controller->failures = {"GetSupportedNoiseReductions", "GetDataModes"};
    f.model->OnConnected();
    QCOMPARE(f.model->noiseReductionStrings(), QStringList({"On", ""}));
    QCOMPARE(f.model->dataModeStrings(), QStringList({"Screen", "Scaled IR", ""}));
}

void CorvathModelTest::constructorSkipsOnConnectedWhileDisconnected() {
    SFixture f(false);
    // OnConnected is what builds these two lists, so a model made on a disconnected controller has
    // none until a "Connected" notice finds it connected.
    QVERIFY(f.model->noiseReductionStrings().isEmpty());
    QVERIFY(f.model->dataModeStrings().isEmpty());
    // Without lists no index is found and no set happens.
    QCOMPARE(f.model->noiseReductionIndex(), -1);
    f.model->setNoiseReductionIndex(0);
    QVERIFY(!f.controller->CalledPrefix("SetNoiseReduction"));
}

// Each entry of the table becomes three rows: the bare name, the name with "PS0." and the name
// with "PS3.". Its 14 entries give 42 rows, and the six special names at the end make 48.
void CorvathModelTest::noticeTable_data() {
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QStringList>("expected");
    const QStringList none;
    struct SRow {
        const char* name;
        const char* signal;
    };
    // Several names begin alike, such as FrameRate, FrameRates and FrameRateIndex, so a notice has
    // to be matched by its whole name and not by its start.
    const SRow rows[] = {
        {"WindowSizeIndex", "windowSizeIndexChanged"},
        {"WindowSizes", "windowSizeStringsChanged"},
        {"FactoryCalibrations", "factoryCalibrationsChanged"},
        {"IsFactoryCalibrated", "isFactoryCalibratedChanged"},
        {"Window", "windowChanged"},
        {"SequencingMode", "sequencingModeChanged"},
        {"ActivePreset", "activePresetChanged"},
        {"ActiveFactoryCalibration", "ps.activeFactoryCalibrationIndexChanged"},
        {"FrameRate", "ps.frameRateChanged"},
        {"IntegrationTime", "ps.integrationTimeChanged"},
        {"SubframeEnabled", "ps.subframeEnabledChanged"},
        {"DwellCount", "ps.dwellCountChanged"},
        {"FrameRates", "ps.frameRatesChanged"},
        {"FrameRateIndex", "ps.frameRateIndexChanged"},
    };
    for (const SRow& row : rows) {
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << QStringList{row.signal};
        // The prefix is accepted for camera-wide names too: "PS0.WindowSizes" refreshes the same
        // as "WindowSizes".
        const QString prefixed = QStringLiteral("PS0.") + row.name;
        QTest::newRow(qPrintable(prefixed)) << prefixed << QStringList{row.signal};
        // No model exists for presets 1 to 3: their notices refresh nothing.
        const QString other = QStringLiteral("PS3.") + row.name;
        // This also holds for camera-wide names: "PS3.Window" refreshes nothing, although "Window"
        // alone would.
        QTest::newRow(qPrintable(other)) << other << none;
    }
    QTest::newRow("unknown") << "Unknown" << none;
    QTest::newRow("case differs") << "framerate" << none;
    QTest::newRow("empty") << "" << none;
    QTest::newRow("PS4 is no preset prefix") << "PS4.FrameRate" << none;
    // Taking the prefix off leaves an empty name, which has to end like the "empty" row above.
    QTest::newRow("prefix alone") << "PS0." << none;
    QTest::newRow("name continues") << "FrameRateIndexes" << none;
}

void CorvathModelTest::noticeTable() {
    QFETCH(QString, notice);
    QFETCH(QStringList, expected);
    SFixture f;
    f.Notice(notice.toUtf8().constData());
    // Comparing the whole list also catches an extra signal, and the "ps." prefix catches one sent
    // by the wrong object.
    QCOMPARE(f.log.names, expected);
}

void CorvathModelTest::connectedNoticeWhileDisconnected() {
    SFixture f;
    f.controller->isConnected = false;
    f.Notice("Connected");
    // A lost connection announces only itself. The other properties get no signal, since
    // OnConnected is not run.
    QCOMPARE(f.log.names, QStringList({"connectedChanged"}));
    // Connected again: OnConnected's signals first, connectedChanged last.
    f.log.clear();
    f.controller->isConnected = true;
    f.Notice("Connected");
    // OnConnected's 23 signals and connectedChanged make 24. With connectedChanged last, a view
    // that reacts to it finds the lists already rebuilt.
    QCOMPARE(f.log.names.size(), 24);
    QCOMPARE(f.log.names.first(), QString("windowSizeStringsChanged"));
    QCOMPARE(f.log.names.last(), QString("connectedChanged"));
}

void CorvathModelTest::noiseReductionSetter() {
    SFixture f;
    // Index 1 is current: nothing is written.
    f.model->setNoiseReductionIndex(1);
    // The prefix covers every argument. Reads don't disturb the check, as their names begin with
    // "Get".
    QVERIFY(!f.controller->CalledPrefix("SetNoiseReduction"));
    // The list has two entries, so -1 and 2 are the nearest indexes outside it on either side.
    for (int outside : {-1, 2})
        f.model->setNoiseReductionIndex(outside);
    QVERIFY(!f.controller->CalledPrefix("SetNoiseReduction"));
    // Position 0 holds noiseReductionOff, which is logged as 0. The write succeeds, yet the model
    // emits nothing, unlike setDataModeIndex.
    f.model->setNoiseReductionIndex(0);
    QVERIFY(f.controller->Called("SetNoiseReduction 0"));
    QVERIFY(f.log.names.isEmpty());
}

void CorvathModelTest::dataModeSetter() {
    SFixture f;
    f.model->setDataModeIndex(0); // already active
    f.model->setDataModeIndex(2); // outside the list
    QVERIFY(!f.controller->CalledPrefix("SetDataMode"));
    QVERIFY(f.log.names.isEmpty());
    // Position 1 in the list {0, 2} is mode 2, so the entry carries 2: the setter sends the mode
    // and not the index it was given.
    f.model->setDataModeIndex(1);
    QVERIFY(f.controller->Called("SetDataMode 2"));
    // This setter emits the signal itself, without waiting for a notice from the controller.
    QCOMPARE(f.log.names, QStringList({"dataModeIndexChanged"}));
    // Visible now: macro mode is no longer editable.
    QVERIFY(!f.model->macroModeEditable());
}

void CorvathModelTest::autoNucSetterEmitsNothing() {
    SFixture f;
    f.model->setAutoNuc(true); // unchanged
    // The controller already answers true, so the setter has nothing to write and must not call
    // it.
    QVERIFY(!f.controller->CalledPrefix("SetAutomaticCorrectionUpdateEnabled"));
    f.model->setAutoNuc(false);
    QVERIFY(f.controller->Called("SetAutomaticCorrectionUpdateEnabled 0"));
    QVERIFY(f.log.names.isEmpty());
}

void CorvathModelTest::macroModeAndAlignmentEmitAfterSuccess() {
    SFixture f;
    f.model->setMacroModeEnabled(false);
    f.model->setVbqAlignment(2.5);
    QCOMPARE(f.log.names, QStringList({"macroModeEnabledChanged", "vbqAlignmentChanged"}));
    // Checked on the field, because the log keeps only the whole part and would show
    // "SetVbqAlignment 2".
    QCOMPARE(f.controller->vbqAlignment, 2.5);
    f.log.clear();
    // Only the two writes fail; reads still answer. The controller keeps false and 2.5, so a
    // signal now would announce a change that did not happen.
    f.controller->failures = {"SetMacroModeEnabled", "SetVbqAlignment"};
    f.model->setMacroModeEnabled(true);
    f.model->setVbqAlignment(3.0);
    QVERIFY(f.log.names.isEmpty());
}

void CorvathModelTest::fovSetter() {
    SFixture f;
    // The double starts with the tele lens, so this asks for the state it already has.
    f.model->setFovState(CorvathCameraModel::FOV_TELE); // unchanged
    QVERIFY(!f.controller->CalledPrefix("SetDualFovLensState"));
    QVERIFY(f.log.names.isEmpty());
    f.model->setFovState(CorvathCameraModel::FOV_WIDE);
    QVERIFY(f.controller->Called("SetDualFovLensState 0"));
    // A successful lens change refreshes the calibration list first, then the active index in it,
    // and the lens state last.
    QCOMPARE(f.log.names, QStringList({"factoryCalibrationsChanged",
                                       "ps.activeFactoryCalibrationIndexChanged", "fovStateChanged"}));
    // A failing set still re-emits the state, so that bound views fall back.
    f.log.clear();
    f.controller->failures = {"SetDualFovLensState"};
    // The lens is wide since the successful set above, so this is a real change and does reach the
    // controller. The calibration signals stay out because the lens did not move.
    f.model->setFovState(CorvathCameraModel::FOV_TELE);
    QCOMPARE(f.log.names, QStringList({"fovStateChanged"}));
    // An unreadable state counts as wide.
    f.log.clear();
    f.controller->failures = {"GetDualFovLensState"};
    // The failures were replaced, so the write itself would succeed again. The silence comes from
    // the read: it falls back to wide, which equals the state asked for, and the setter stops
    // there.
    f.model->setFovState(CorvathCameraModel::FOV_WIDE);
    QVERIFY(f.log.names.isEmpty());
}

void CorvathModelTest::digitalOptions() {
    SFixture f;
    CorvathCameraModel& m = *f.model;
    QCOMPARE(m.inputOptions(0),
             QStringList({"Do Nothing", "Mark Image (Rising Edge)", "Sync FPA (Falling Edge)"}));
    // The current action, inputSyncFpaFall, is the third entry of the double's list, hence index
    // 2.
    QCOMPARE(m.inputOptionIndex(0), 2);
    QCOMPARE(m.outputOptions(1), QStringList({"Do Nothing", "Set High", "Echo Input"}));
    QCOMPARE(m.outputOptionIndex(1), 1);
    m.setInputOptionIndex(0, 1);
    QVERIFY(f.controller->Called("SetInputAction 1"));
    m.setOutputOptionIndex(0, 2);
    // Index and value differ here: position 2 of the list is outputDigin, whose value is 5, and
    // the value is what the controller must get. For the input above both happen to be 1.
    QVERIFY(f.controller->Called("SetOutputSelection 5"));
    // Drops the two successful writes, which the prefix checks below would otherwise find.
    f.controller->calls.clear();
    // Both lists hold three entries, so -1 and 3 are the first indexes outside them.
    for (int outside : {-1, 3}) {
        m.setInputOptionIndex(0, outside);
        m.setOutputOptionIndex(0, outside);
    }
    QVERIFY(!f.controller->CalledPrefix("SetInputAction"));
    QVERIFY(!f.controller->CalledPrefix("SetOutputSelection"));
    // A current value the list lacks has no index; a failing current read neither.
    f.controller->inputAction = tyx::cam::ICorvathController::inputMarkFall;
    QCOMPARE(m.inputOptionIndex(0), -1);
    f.controller->failures = {"GetOutputSelection"};
    QCOMPARE(m.outputOptionIndex(0), -1);
    // Without the supported list nothing is set.
    f.controller->failures = {"GetSupportedInputActions"};
    // Index 0 would be valid if the list could be read. The setter needs the list to turn an index
    // into an action, so it has to give up before writing.
    m.setInputOptionIndex(0, 0);
    QVERIFY(!f.controller->CalledPrefix("SetInputAction"));
    QVERIFY(f.log.names.isEmpty());
}

void CorvathModelTest::textsOutsideTheTablesAreEmpty() {
    // The count is the size of a text table. Each table is probed at both edges: with 3 noise
    // reduction texts, -1 and 3 must be empty while 2, "High", must not.
    struct SRow {
        QString (*text)(int);
        int count;
    };
    for (const SRow& row :
         {SRow{&CorvathCameraModel::NoiseReductionText, 3}, SRow{&CorvathCameraModel::DataModeText, 5},
          SRow{&CorvathCameraModel::InputActionText, 5}, SRow{&CorvathCameraModel::OutputSelectionText, 6}}) {
        QVERIFY(row.text(-1).isEmpty());
        QVERIFY(row.text(row.count).isEmpty());
        QVERIFY(!row.text(row.count - 1).isEmpty());
    }
    // Fixed positions are checked as well, since a table with its rows swapped would still pass
    // the edge checks.
    QCOMPARE(CorvathCameraModel::OutputSelectionText(3), QString("Frame Start (Rising Edge)"));
    QCOMPARE(CorvathCameraModel::DataModeText(1), QString("Scaled IR"));
    QCOMPARE(CorvathCameraModel::NoiseReductionText(2), QString("High"));
}

void CorvathModelTest::lensTimer() {
    SFixture f;
    // The interval is in milliseconds. The timer has to be running from the constructor on, as
    // nothing else in this test starts it.
    QCOMPARE(f.model->lensTimer().interval(), 5000);
    QVERIFY(f.model->lensTimer().isActive());
    // The slot is called directly, which saves waiting five seconds for the timer. The controller
    // is asked, but with fovChanged still false no view is refreshed.
    f.model->OnTimeoutTimer();
    QVERIFY(f.controller->Called("CheckDualFovChanged"));
    QVERIFY(f.log.names.isEmpty());
    f.controller->fovChanged = true;
    f.model->OnTimeoutTimer();
    // A change found by the check refreshes the same three things, in the same order, as a
    // successful setFovState.
    QCOMPARE(f.log.names, QStringList({"factoryCalibrationsChanged",
                                       "ps.activeFactoryCalibrationIndexChanged", "fovStateChanged"}));
}

void CorvathModelTest::invokablesReachTheController() {
    SFixture f;
    CorvathCameraModel& m = *f.model;
    m.updateCorrection();
    m.focusFar();
    m.focusPlus();
    m.focusMinus();
    m.focusNear();
    m.focusStop();
    m.focusAuto();
    // The whole log is compared in call order, so an extra, missing or repeated call fails the
    // test. updateCorrection takes no argument and passes true on, which is logged as
    // "UpdateCorrection 1".
    QCOMPARE(f.controller->calls,
             std::vector<std::string>({"UpdateCorrection 1", "FocusFar", "FocusPlus", "FocusMinus",
                                       "FocusNear", "FocusStop", "AutoFocus"}));
    CorvathCameraPresetModel& p = *m.ps(0);
    // The values written from here on differ from the double's starting values, so a setter that
    // skips unchanged values still has to write.
    p.setFrameRate(25.0);
    p.setFrameRateIndex(0);
    p.setIntegrationTime(2.0);
    p.setDwellCount(3);
    p.setSubframeEnabled(false);
    m.setWindowSizeIndex(0);
    m.setSequencingMode(CorvathCameraModel::PRESET_SEQUENCING);
    m.setActivePreset(1);
    m.setShowGraphics(false);
    // Arguments appear as whole numbers, so 25.0 is logged as "25" and PRESET_SEQUENCING as 2.
    // Called finds an entry at any position, which leaves room for reads the setters make on the
    // way.
    for (const char* call : {"SetFrameRate 25", "SetFrameRateIndex 0", "SetIntegrationTime 2",
                             "SetDwellCount 3", "SetSubframeEnabled 0", "SetWindowSizeIndex 0",
                             "SetSequencingMode 2", "SetActivePreset 1", "SetShowGraphics 0"})
        QVERIFY2(f.controller->Called(call), call);
    // The setters leave the signals to the controller's notices.
    QVERIFY(f.log.names.isEmpty());
    // Compared with the library function instead of a fixed text, so the result does not depend on
    // the locale the test runs in.
    QCOMPARE(m.safeConvertFloatToLocaleString(1234.5, 2),
             tyx::cam::ui::safeConvertFloatToLocaleString(1234.5, 2));
}

void CorvathModelTest::workerNoticesReachTheGuiThread() {
    SFixture f;
    // The lambda uses the fixture by reference, so the thread must be joined before the fixture
    // goes out of scope. Joining first also means both notices have been raised when the log is
    // checked.
    std::thread worker([&] {
        f.controller->Raise("PS0.FrameRate");
        f.controller->Raise("WindowSizeIndex");
    });
    worker.join();
    // Nothing is emitted on the worker; both arrive through the GUI thread's event loop.
    QVERIFY(f.log.names.isEmpty());
    // Runs the event loop until both signals have arrived, for at most five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(f.log.names.size(), 2, 5000);
    // Posted notices keep the order in which the worker raised them.
    QCOMPARE(f.log.names, QStringList({"ps.frameRateChanged", "windowSizeIndexChanged"}));
    // The log is connected directly, so record runs on the thread that emits. An emission on the
    // worker would have set offThread.
    QVERIFY(!f.log.offThread);
}

// Covers the end of a model's life while another thread keeps raising: unsubscribing must not
// collide with a notice being raised, and notices already posted must not reach the destroyed
// object.
void CorvathModelTest::destroyingWhileWorkerRaises() {
    SFixture f;
    std::atomic<bool> stop{false};
    std::atomic<int> raised{0};
    std::thread worker([&] {
        while (!stop.load()) {
            // "Connected" leads to the model's longest refresh, and the second notice goes on to
            // the preset model, so both objects have work pending when they are destroyed.
            f.controller->Raise("Connected");
            f.controller->Raise("PS0.FrameRateIndex");
            // Counted after both notices, so a count above 50 means that at least 102 have been
            // raised.
            raised.fetch_add(1);
        }
    });
    // Let notices queue up, some delivered, then destroy the model with more still posted.
    QTRY_VERIFY_WITH_TIMEOUT(raised.load() > 50, 5000);
    QCoreApplication::processEvents();
    {
        // Unsubscribing while the worker raises: serialised with raising, as the event requires.
        std::lock_guard lock(f.controller->raiseLock);
        // Taking the lock lets a Raise in progress finish and holds back the next one until the
        // model's destructor has unsubscribed.
        f.model.reset();
    }
    // The lock is free again at this point; if it were still held, the worker could not raise and
    // the count would stand still. Another 50 rounds show that raising goes on without a
    // subscriber.
    const int after = raised.load();
    QTRY_VERIFY_WITH_TIMEOUT(raised.load() > after + 50, 5000);
    stop.store(true);
    // After the join no new notice can be posted, so the processEvents call below deals with all
    // that is left.
    worker.join();
    // What was posted for the destroyed model is dropped.
    QCoreApplication::processEvents();
    QVERIFY(f.controller->ValueChanged.empty());
}

void CorvathModelTest::creatorAnswers() {
    QObject parent;
    QObject* model = nullptr;
    // Starts with a text of its own, so that a refusal that writes to it would be noticed.
    QString qml = "untouched";
    QVERIFY(!CreateModelForController(tyx::TSharedPtr<tyx::cam::IController>(), &parent, model, qml));
    QVERIFY(!CreateModelForController(
        tyx::TSharedPtr<tyx::cam::IController>(new tyx::cam::test::COtherController), &parent, model, qml));
    QVERIFY(model == nullptr);
    QCOMPARE(qml, QString("untouched"));

    tyx::TSharedPtr<CCorvathUiController> controller(new CCorvathUiController);
    QVERIFY(
        CreateModelForController(tyx::TSharedPtr<tyx::cam::IController>(controller), &parent, model, qml));
    auto* corvath = qobject_cast<CorvathCameraModel*>(model);
    QVERIFY(corvath != nullptr);
    QCOMPARE(model->parent(), &parent);
    QCOMPARE(qml, QString("corvath/corvathmain.qml"));
    // The creator was given an IController pointer. The model must end up with the very same
    // object after the cast back to the Corvath interface.
    QVERIFY(corvath->controller().get() == controller.get());
    // The model and its preset model together hold a single subscription, so one raise reaches the
    // handler once.
    QCOMPARE(controller->ValueChanged.size(), 1u);
    delete model;
    QVERIFY(controller->ValueChanged.empty());
}

void CorvathModelTest::creatorRegistersOnce() {
    // No plug-in from the library folder: the factory holds only what this test registers.
    qputenv("TYXCAMUI_WHITELIST", "-");
    // The variable above has to be set before this call, which is the first in this program to ask
    // for the factory.
    auto* factory = tyx::cam::ui::controllerModelFactory();
    QVERIFY(factory->Register(&CreateModelForController));
    // The same function is refused the second time, so a creator can't be entered twice and
    // Register's answer tells whether it was added.
    QVERIFY(!factory->Register(&CreateModelForController));
    QObject parent;
    QObject* model = nullptr;
    QString qml;
    // The test keeps no pointer to this controller. The model belongs to parent and is destroyed
    // with it at the end of the test.
    QVERIFY(factory->Create(tyx::TSharedPtr<tyx::cam::IController>(new CCorvathUiController), &parent, model,
                            qml));
    QVERIFY(qobject_cast<CorvathCameraModel*>(model) != nullptr);
}

// No window is opened here, so a QCoreApplication is enough; its event loop is what delivers the
// posted notices.
QTEST_GUILESS_MAIN(CorvathModelTest)
#include "test_camuicorvath_model.moc"

// The NUC procedure over a scripted camera: the start sequence in order and stopping at the first
// failure, the one-point and offset-update forms without the setup writes, the settings read
// filling only what each call wrote and the flag facts, a scripted run of status polls (a failing
// result read ignored, `canNext` in the two external-wait states, the timer stopping at ready),
// the preset's range and the narrow stores.
#include "KdwUiFixture.h"
#include "KdwUiNucDoubles.h"

#include "NucProcessModel.h"

#include <QSignalSpy>
#include <QTest>

#include <string>
#include <vector>

using tyx::cam::test::CKdwUiController;
using tyx::cam::test::CKdwUiNucProcessCamera;
using Fixture = tyx::cam::test::TUiFixture<CKdwUiNucProcessCamera, CKdwUiController>;
using Model = NucProcessModel;

namespace {

// Upper limit in milliseconds for a wait; the waits end as soon as their condition holds.
constexpr int kWait = 10000;

// The camera operations after the first call of `from`, by name.
std::vector<std::string> OperationsFrom(const CKdwUiNucProcessCamera& camera, const std::string& from) {
    // `on` latches at the first match, so the call named `from` is itself included, and everything
    // after it. Calls made before the start sequence drop out; if `from` never occurred, the
    // result is empty.
    std::vector<std::string> found;
    bool on = false;
    for (const std::string& name : camera.Operations()) {
        on = on || name == from;
        if (on)
            found.push_back(name);
    }
    return found;
}

// Takes one step through the scripted statuses. The return value tells that the poll has ended,
// not that it changed the model: a poll whose result read fails also returns true here.
bool Polled(Model& model) {
    model.refreshStatus();
    return QTest::qWaitFor([&] { return !model.polling(); }, kWait);
}

} // namespace

// The start sequence is run from a table; the other slots each drive a model of their own, some of
// them without a camera.
class TestKdwNucProcess : public QObject {
    Q_OBJECT

private slots:
    void startSequence_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("polls");
        // These eight calls are made for every type, in this order. The comparison is exact, so a
        // swapped, missing or additional call fails the test.
        const QStringList head = {"SetNUCType",
                                  "SetNUCSource",
                                  "SetNUCNumFrames",
                                  "SetNUCPresets",
                                  "SetNUCFlagSetpointType",
                                  "SetNUCFlagSetpointDeltas",
                                  "SetNUCFlagSetpointTemps",
                                  "SetNUCUseFactoryBadPixels"};
        // The two setup writes, gain and ADC limits and twinkler, go between the common head and
        // StartNUC for this type alone.
        QTest::newRow("two-point") << int(Model::TYPE_TWO_POINT) << ""
                                   << (head + QStringList{"SetNUCSetup", "SetTwinklerSetup", "StartNUC"})
                                   << true;
        QTest::newRow("one-point") << int(Model::TYPE_ONE_POINT) << "" << (head + QStringList{"StartNUC"})
                                   << true;
        QTest::newRow("offset update")
            << int(Model::TYPE_UPDATE_OFFSET) << "" << (head + QStringList{"StartNUC"}) << true;
        // A refused call is still recorded, so the list ends with the one that failed. Nothing
        // after it may be sent, least of all StartNUC.
        QTest::newRow("source refused") << int(Model::TYPE_TWO_POINT) << "SetNUCSource"
                                        << QStringList{"SetNUCType", "SetNUCSource"} << false;
        QTest::newRow("start refused")
            << int(Model::TYPE_ONE_POINT) << "StartNUC" << (head + QStringList{"StartNUC"}) << false;
    }
    void startSequence() {
        QFETCH(int, type);
        QFETCH(QString, failing);
        QFETCH(QStringList, calls);
        QFETCH(bool, polls);
        Fixture fixture;
        fixture.camera->failures.insert(failing.toStdString());
        fixture.camera->statuses = {{Model::STATUS_STARTING, "Starting"}};
        Model& model = *fixture.Make().nucProcess();
        model.setNucType(Model::ENUC_TYPE(type));
        model.setPreset(2);
        QSignalSpy progress(&model, &Model::inProgressChanged);
        model.start();
        // Raised before start() returns, which is what lets the second call below be turned away.
        QVERIFY(model.inProgress());
        model.start(); // ignored while in progress
        if (polls) {
            QVERIFY(QTest::qWaitFor([&] { return model.status() == Model::STATUS_STARTING; }, kWait));
            // After a successful start the model keeps asking for the status once a second and
            // stays in progress.
            QVERIFY(model.statusTimer().isActive());
            QCOMPARE(model.statusTimer().interval(), 1000);
            QVERIFY(model.inProgress());
        } else {
            QVERIFY(QTest::qWaitFor([&] { return !model.inProgress(); }, kWait));
            // Up at the start and down at the failure; the ignored second start adds no signal.
            QCOMPARE(progress.count(), 2);
            QVERIFY(!model.statusTimer().isActive());
        }
        // Status polls are left out because their number depends on timing, while the order of the
        // other calls does not.
        QStringList made;
        for (const std::string& name : OperationsFrom(*fixture.camera, "SetNUCType")) {
            if (name != "GetNUCStatus")
                made << QString::fromStdString(name);
        }
        QCOMPARE(made, calls);
        // The preset index becomes four flags of which one is set: 2 gives false,false,true,false.
        // The run refused at the source never gets that far and has no arguments to look at.
        if (calls.contains("SetNUCPresets"))
            QCOMPARE(fixture.camera->Arguments("SetNUCPresets").at(0), std::string("false,false,true,false"));
    }

    void settingsReadFillsWhatEachCallWrote() {
        Fixture fixture;
        // Two of the reads fail, one for a single value and one for a whole group, while the rest
        // succeed; a failure must not stop the reads that follow.
        fixture.camera->failures = {"GetNUCSource", "GetNUCSetup"};
        fixture.camera->nucType = Model::TYPE_ONE_POINT;
        Model& model = *fixture.Make().nucProcess();
        QSignalSpy refreshing(&model, &Model::refreshingChanged);
        QSignalSpy gainMin(&model, &Model::gainMinChanged);
        QSignalSpy flag(&model, &Model::hasFlagChanged);
        model.refresh();
        QVERIFY(model.refreshing());
        model.refresh(); // ignored while reading
        QVERIFY(QTest::qWaitFor([&] { return !model.refreshing(); }, kWait));
        QCOMPARE(refreshing.count(), 2);
        // The second refresh() was dropped, not queued; otherwise the type would have been read
        // twice.
        QCOMPARE(fixture.camera->Count("GetNUCType"), 1);
        QCOMPARE(model.nucType(), Model::TYPE_ONE_POINT);
        QCOMPARE(model.numFrames(), 8);
        QCOMPARE(model.flagSetpointType(), Model::SETPOINT_FIXED);
        QCOMPARE(model.flagSetpointDeltaHigh(), 2.0f);
        QCOMPARE(model.flagSetpointTempLow(), 3.0f);
        QVERIFY(!model.useFactoryBadPixels());
        QCOMPARE(model.twinklerNumFrames(), 64);
        QCOMPARE(model.twinklerDelta(), 99);
        // The failed reads keep the initial values, and a value that did not change signals nothing.
        QCOMPARE(model.nucSource(), Model::SOURCE_EXTERNAL);
        QCOMPARE(model.gainMin(), 0.75f);
        QCOMPARE(model.adcHigh(), 15000);
        QVERIFY(model.detectBadPixels());
        // No signal, as the failed setup read left the value alone.
        QCOMPARE(gainMin.count(), 0);
        QVERIFY(model.hasFlag() && model.hasTempControlledFlag());
        QCOMPARE(flag.count(), 1);
        // The preset is not read.
        QCOMPARE(fixture.camera->Count("GetNUCPresets"), 0);
    }

    void aCameraWithoutAFlagIsNotAskedAboutItsControl() {
        Fixture fixture;
        // The control question makes sense only when a flag exists, so the model must skip it here
        // and answer false by itself.
        fixture.camera->flagPresent = false;
        Model& model = *fixture.Make().nucProcess();
        model.refresh();
        QVERIFY(QTest::qWaitFor([&] { return !model.refreshing(); }, kWait));
        QVERIFY(!model.hasFlag() && !model.hasTempControlledFlag());
        QCOMPARE(fixture.camera->Count("GetFlagTemperatureControlled"), 0);
    }

    void aScriptedRun() {
        Fixture fixture;
        // Polls work through these entries in order. The first waiting status stands twice to show
        // that a repeated status is not taken for a new one.
        fixture.camera->statuses = {
            {Model::STATUS_STARTING, "Starting"},
            {Model::STATUS_WAITING_FOR_FIRST_SOURCE_EXTERNAL, "Present the first source"},
            {Model::STATUS_WAITING_FOR_FIRST_SOURCE_EXTERNAL, "Present the first source"},
            {Model::STATUS_COLLECTING_FIRST_SOURCE, "Collecting"},
            {Model::STATUS_WAITING_FOR_SECOND_SOURCE_EXTERNAL, "Present the second source"},
            {Model::STATUS_READY, "Ready"}};
        Model& model = *fixture.Make().nucProcess();
        QSignalSpy statusSignals(&model, &Model::statusChanged);
        QSignalSpy resultSignals(&model, &Model::resultChanged);
        model.start();
        QVERIFY(QTest::qWaitFor([&] { return model.status() == Model::STATUS_STARTING; }, kWait));
        // The test polls itself from here on.
        const_cast<QTimer&>(model.statusTimer()).stop();
        QVERIFY(!model.canNext());

        QVERIFY(Polled(model));
        QCOMPARE(model.status(), Model::STATUS_WAITING_FOR_FIRST_SOURCE_EXTERNAL);
        QCOMPARE(model.statusText(), QStringLiteral("Present the first source"));
        QVERIFY(model.canNext());
        // Clears canNext at once, without waiting for a poll, so one prompt cannot send
        // ContinueNUC twice by way of the button state.
        model.next();
        QVERIFY(!model.canNext());
        QCOMPARE(fixture.camera->Count("ContinueNUC"), 1);
        // The same status again does not raise canNext.
        QVERIFY(Polled(model));
        QVERIFY(!model.canNext());
        QVERIFY(Polled(model));
        QCOMPARE(model.status(), Model::STATUS_COLLECTING_FIRST_SOURCE);
        QVERIFY(!model.canNext());
        QVERIFY(Polled(model));
        QVERIFY(model.canNext());

        // Ready, but the result cannot be read: the poll is ignored.
        fixture.camera->failures.insert("GetNUCResult");
        QVERIFY(Polled(model));
        // The status was read as ready, but status and result are taken over together or not at
        // all. The model stays in progress, and a later poll can still finish the run.
        QCOMPARE(model.status(), Model::STATUS_WAITING_FOR_SECOND_SOURCE_EXTERNAL);
        QVERIFY(model.inProgress());
        QCOMPARE(resultSignals.count(), 0);

        fixture.camera->failures.clear();
        // Started again so that the inactive timer checked below shows that reaching ready stopped
        // it, not the stop() above.
        const_cast<QTimer&>(model.statusTimer()).start();
        QVERIFY(Polled(model));
        QCOMPARE(model.status(), Model::STATUS_READY);
        QVERIFY(!model.canNext());
        QVERIFY(!model.inProgress());
        QVERIFY(!model.statusTimer().isActive());
        QCOMPARE(resultSignals.count(), 1);
        QCOMPARE(model.result(), Model::RESULT_OKAY);
        QCOMPARE(model.resultText(), QStringLiteral("Okay"));
        // Ten different values, so two counters mixed up on the way from the camera would show.
        const std::vector<int> counts = {
            model.totalBadPixels(), model.factoryBadPixels(), model.newBadPixels(),   model.twinklingPixels(),
            model.aboveGainMax(),   model.belowGainMin(),     model.aboveADMaxSrc1(), model.belowADMinSrc1(),
            model.aboveADMaxSrc2(), model.belowADMinSrc2()};
        QCOMPARE(counts, std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        // Starting, first wait, collecting, second wait, ready. The repeated first wait and the
        // poll with the failed result signal nothing.
        QCOMPARE(statusSignals.count(), 5);

        // Each of these passes one call on to the camera, even though the run has already ended.
        model.accept();
        model.discard();
        model.abort();
        QCOMPARE(fixture.camera->Count("AcceptNUC"), 1);
        QCOMPARE(fixture.camera->Count("DiscardNUC"), 1);
        QCOMPARE(fixture.camera->Count("AbortNUC"), 1);
    }

    void presetRangeAndNarrowStores() {
        Model model(nullptr);
        QSignalSpy preset(&model, &Model::presetChanged);
        // Valid presets are 0 to 3. The values just outside, 4 and -1, are ignored without a
        // signal rather than clamped.
        model.setPreset(4);
        model.setPreset(-1);
        QCOMPARE(model.preset(), 0);
        QCOMPARE(preset.count(), 0);
        model.setPreset(3);
        QCOMPARE(model.preset(), 3);
        // The setters take an int but keep the low bits of a narrower field: 0x1FF becomes 0xFF in
        // 8 bits, 0x12345 becomes 0x2345 in 16, and -1 becomes 0xFFFF.
        model.setNumFrames(0x1FF);
        QCOMPARE(model.numFrames(), 0xFF);
        model.setAdcLow(0x12345);
        QCOMPARE(model.adcLow(), 0x2345);
        model.setTwinklerDelta(-1);
        QCOMPARE(model.twinklerDelta(), 0xFFFF);
        QSignalSpy gain(&model, &Model::gainMaxChanged);
        // 1.5 is already the initial value, so setting it is no change.
        model.setGainMax(1.5f);
        QCOMPARE(gain.count(), 0);
        // NaN never compares equal, not even to itself, so the setter sees a change both times and
        // signals twice.
        model.setGainMax(std::numeric_limits<float>::quiet_NaN());
        model.setGainMax(std::numeric_limits<float>::quiet_NaN());
        QCOMPARE(gain.count(), 2);
    }

    void withoutACameraNothingBreaks() {
        Model model(nullptr);
        // With no camera the start has to fail and lower inProgress() again, not leave the model
        // waiting for a status.
        model.start();
        QVERIFY(QTest::qWaitFor([&] { return !model.inProgress(); }, kWait));
        model.refresh();
        QVERIFY(QTest::qWaitFor([&] { return !model.refreshing(); }, kWait));
        QVERIFY(Polled(model));
        model.next();
        model.abort();
        // The initial status: neither the failed start nor the poll without a camera has changed
        // it.
        QCOMPARE(model.status(), Model::STATUS_READY);
    }

private:
    // A plain member, so the sandbox exists before the first slot runs and outlives all the
    // fixtures made in them.
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-nuc-process"};
};

// No display is needed; the QCoreApplication made here gives the status timer and the waits their
// event loop.
QTEST_GUILESS_MAIN(TestKdwNucProcess)
#include "test_camuikdw_nuc_process.moc"

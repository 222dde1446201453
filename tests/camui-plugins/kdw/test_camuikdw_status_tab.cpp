// The Status tab over CKDWSDKMock behind the controller doubles: the clock texts of both boards,
// the operating time, the rules for a cold detector, the frame texts of each sequencing mode and
// their failures, which ticks read what, a tick skipped while a read runs, and the timer that
// follows the tab's visibility and the camera's connection.
#include "KdwUiVideoDoubles.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using tyx::cam::test::SVideoFixture;
using ESequencingMode = tyx::cam::IController::ESequencingMode;

namespace {

// One timed read, started by hand on a tab whose timer does not run; false when it does not end.
bool Ticked(StatusTabModel* status) {
    // The spy is connected before the tick, so a quick read cannot signal before anyone listens.
    // saturatedChanged serves as the end-of-read mark, which works only because the tab emits it
    // after every finished read, even if the flag did not change or calls failed.
    QSignalSpy done(status, &StatusTabModel::saturatedChanged);
    status->timeoutUpdateTimeTimer();
    return done.wait(10000);
}

// Starts a refresh and runs the event loop until it has ended. For a repeated refresh,
// refreshing() must already be true when refresh() returns, or the wait could end at once on the
// state left by the earlier one.
bool Refreshed(StatusTabModel* status) {
    status->refresh();
    return QTest::qWaitFor([status] { return status->hasRefreshed() && !status->refreshing(); }, 10000);
}

// A shown tab whose camera is not connected: no timer, reads only by hand.
StatusTabModel* HandTicked(SVideoFixture& f) {
    // Must be cleared before the tab is shown: showing it while connected starts the timer, whose
    // own reads would disturb the tick numbers and call counts that the tests check.
    f.controller->isConnected = false;
    StatusTabModel* status = f.Make().statusTabModel();
    status->setVisible(true);
    return status;
}

// Builds an expected number with the system locale's decimal separator, so that the frame texts
// match on any machine: Decimal("7", "50") gives "7.50" or "7,50".
QString Decimal(const char* integral, const char* fraction) {
    return QString::fromLatin1(integral) + QLocale::system().decimalPoint() + QString::fromLatin1(fraction);
}

} // namespace

// Each test builds its own SVideoFixture, so tick counters, call logs and failures never carry
// over from one test or data row to the next. Only the sandbox is shared.
class TestKdwStatusTab : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before the other tests and skips them all if it fails, so nothing runs
    // without a valid sandbox.
    void initTestCase() { QVERIFY(m_sandbox.valid()); }

    // The one year column feeds both clocks: the IRIG text drops the year when it is 0, while the
    // Zandor clock takes two digits, so 24 becomes 2024. An unlocked IRIG text still ends in the
    // space that precedes the "L" of a locked one.
    void clockTexts_data() {
        QTest::addColumn<bool>("zandor");
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("text");
        QTest::newRow("IRIG without a year, locked") << false << 0 << true << "045:07:05:09.012034 L";
        QTest::newRow("IRIG in 2023, unlocked") << false << 2023 << false << "2023-045:07:05:09.012034 ";
        QTest::newRow("Zandor clock") << true << 24 << false << "2024-03-03 14:05:00";
    }
    void clockTexts() {
        QFETCH(bool, zandor);
        QFETCH(int, year);
        QFETCH(bool, locked);
        QFETCH(QString, text);
        SVideoFixture f;
        f.controller->zandor = zandor;
        // The order is year, day of year, hours, minutes, seconds, then two groups of three
        // digits. 45, 7, 5, 9, 12, 34 becomes "045:07:05:09.012034", which shows that every field
        // is padded with zeros.
        const unsigned short irig[7] = {static_cast<unsigned short>(year), 45, 7, 5, 9, 12, 34};
        std::copy(std::begin(irig), std::end(irig), f.camera->irig);
        f.camera->irigLocked = locked;
        const unsigned char clock[6] = {static_cast<unsigned char>(year), 3, 3, 14, 5, 0};
        std::copy(std::begin(clock), std::end(clock), f.camera->clock);
        StatusTabModel* status = HandTicked(f);
        QVERIFY(Ticked(status));
        QCOMPARE(status->time(), text);
        // Only the board's own clock is read.
        QCOMPARE(f.camera->Count("GetRealTimeClock"), zandor ? 1 : 0);
        QCOMPARE(f.camera->Count("GetIRIGTime"), zandor ? 0 : 1);
        // A clock that cannot be read keeps its text, and still signals the saturated flag.
        f.camera->failures = {"GetRealTimeClock", "GetIRIGTime"};
        // Created after the first successful read, so it counts only what the failing read emits.
        QSignalSpy time(status, &StatusTabModel::timeChanged);
        QVERIFY(Ticked(status));
        QCOMPARE(status->time(), text);
        QCOMPARE(time.count(), 0);
    }

    void operatingTimes_data() {
        QTest::addColumn<unsigned>("minutes");
        QTest::addColumn<QString>("text");
        // 125 minutes are 2 x 60 + 5. Minutes are padded to two digits, hours are not.
        QTest::newRow("two hours and five") << 125u << "2 h 05 min";
        QTest::newRow("under an hour") << 59u << "0 h 59 min";
        QTest::newRow("none") << 0u << "0 h 00 min";
    }
    void operatingTimes() {
        QFETCH(unsigned, minutes);
        QFETCH(QString, text);
        SVideoFixture f;
        f.camera->operatingMinutes = minutes;
        StatusTabModel* status = HandTicked(f);
        QVERIFY(Ticked(status));
        QCOMPARE(status->operatingTime(), text);
    }

    // Type 1 is judged against its set-point and only counts as cold with its power known to be
    // on; the other types are judged against an upper limit, whatever their power. The celsius
    // column expects the Celsius flag for type 1 alone.
    void coldDetector_data() {
        QTest::addColumn<int>("coolerType");
        QTest::addColumn<float>("fpa");
        QTest::addColumn<bool>("power");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("cold");
        QTest::addColumn<bool>("celsius");
        // The set-point of -40 C is 233.15 K. 233.4 K is 0.25 K away and counts as cold, while
        // 234.0 K in the next row is 0.85 K away and does not.
        QTest::newRow("detector cooler within 0.5 K") << 1 << 233.4f << true << "" << true << true;
        QTest::newRow("detector cooler 0.85 K off") << 1 << 234.0f << true << "" << false << true;
        QTest::newRow("detector cooler switched off") << 1 << 233.4f << false << "" << false << true;
        QTest::newRow("detector cooler, power unreadable")
            << 1 << 233.4f << true << "MfgGetCoolerPowerEnabled" << false << true;
        // Without a readable set-point the tab assumes 10 C, that is 283.15 K, and 283.3 K lies
        // 0.15 K from it. The -40 C held by the mock must play no part here.
        QTest::newRow("detector cooler, set-point unreadable: 10 C")
            << 1 << 283.3f << true << "MfgGetCoolerSetpoint" << true << true;
        QTest::newRow("other cooler at 77 K, limit unreadable: 80 K")
            << 0 << 77.0f << false << "GetFPAColdTemperature" << true << false;
        QTest::newRow("other cooler at 81 K, limit unreadable")
            << 0 << 81.0f << false << "GetFPAColdTemperature" << false << false;
        // The limit can be read here, so 77 K is compared with 70 K and is too warm. The same 77 K
        // passes above, where the unreadable limit falls back to 80 K.
        QTest::newRow("other cooler above its limit of 70 K") << 2 << 77.0f << false << "" << false << false;
    }
    void coldDetector() {
        QFETCH(int, coolerType);
        QFETCH(float, fpa);
        QFETCH(bool, power);
        QFETCH(QString, failing);
        QFETCH(bool, cold);
        QFETCH(bool, celsius);
        SVideoFixture f;
        f.camera->coolerType = static_cast<unsigned char>(coolerType);
        f.camera->fpaTemperature = fpa;
        f.camera->coolerPower = power;
        f.camera->coolerSetpoint = -40.0f;
        f.camera->coldLimit = 70.0f;
        if (!failing.isEmpty())
            f.camera->failures = {failing.toStdString()};
        StatusTabModel* status = HandTicked(f);
        QSignalSpy coldChanged(status, &StatusTabModel::fpaColdChanged);
        QVERIFY(Ticked(status));
        QCOMPARE(status->fpaCold(), cold);
        QCOMPARE(status->fpaTempCelsius(), celsius);
        // The expected value is the float widened to double, not the decimal literal: 233.4f and
        // 233.4 differ by more than QCOMPARE tolerates for doubles.
        QCOMPARE(status->fpaTemp(), double(fpa));
        // The flag starts out false, so a cold detector signals exactly one change and a warm one
        // signals none.
        QCOMPARE(coldChanged.count(), cold ? 1 : 0);
        QCOMPARE(status->convertKelvinToCelsius(273.15), 0.0);
    }

    void temperaturesAndTheirFailures() {
        SVideoFixture f;
        f.camera->type = 7; // a lens sensor
        f.camera->fpaTemperature = 77.0f;
        f.camera->lensTemperature = 21.5f;
        f.camera->frontPanel = 30.0f;
        f.camera->airGap = 31.0f;
        f.camera->internal = 32.0f;
        f.camera->chassis = 40.0f;
        f.camera->saturated = true;
        f.camera->failures = {"GetTzTemperatures"};
        StatusTabModel* status = HandTicked(f);
        QVERIFY(Ticked(status));
        QVERIFY(status->saturated());
        QVERIFY(status->hasLensTemp());
        QCOMPARE(status->lensTemp(), 21.5);
        QCOMPARE(status->frontPanelTemp(), 30.0);
        QCOMPARE(status->airGapTemp(), 31.0);
        // GetTzTemperatures fails on this first read, so the third place falls back to the
        // internal value of 32 that comes with the panel temperatures.
        QCOMPARE(status->internalChassisTemp(), 32.0);
        // The chassis sensor, once readable, takes the third place.
        f.camera->failures.clear();
        // The first read was tick 0 and temperatures are read on every fifth tick, so only the
        // last of these five, tick 5, picks up the chassis value.
        for (int i = 0; i < 5; ++i)
            QVERIFY(Ticked(status));
        QCOMPARE(status->internalChassisTemp(), 40.0);
        // Nothing readable: every value stays, the saturated flag too.
        f.camera->failures = {"GetFPATemperature", "GetVqTemperatures", "GetTzTemperatures",
                              "GetCameraType",     "GetSaturatedFlag",  "GetOperatingTime"};
        QSignalSpy fpa(status, &StatusTabModel::fpaTempChanged);
        QSignalSpy front(status, &StatusTabModel::frontPanelTempChanged);
        // These are ticks 6 to 10. Tick 10 is the one that tries the temperatures again and meets
        // the failures; fewer rounds would prove nothing about them.
        for (int i = 0; i < 5; ++i)
            QVERIFY(Ticked(status));
        QCOMPARE(fpa.count(), 0);
        QCOMPARE(front.count(), 0);
        QCOMPARE(status->fpaTemp(), 77.0);
        QVERIFY(status->hasLensTemp());
        QVERIFY(status->saturated());
        QCOMPARE(status->operatingTime(), QStringLiteral("0 h 00 min"));
    }

    // A temperature is absent until the camera gives it: never a 0 that it did not read.
    void temperaturesAreAbsentUntilRead_data() {
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<bool>("fpa");
        QTest::addColumn<bool>("panel");
        QTest::addColumn<bool>("internal");
        QTest::newRow("all read") << QStringList() << true << true << true;
        QTest::newRow("FPA unreadable") << QStringList{"GetFPATemperature"} << false << true << true;
        // The panel values come only from GetVqTemperatures, but the internal chassis value has
        // two sources. It is therefore still present here, and absent only in the next row, where
        // both calls fail.
        QTest::newRow("chassis alone") << QStringList{"GetVqTemperatures"} << true << false << true;
        QTest::newRow("none") << QStringList{"GetFPATemperature", "GetVqTemperatures", "GetTzTemperatures"}
                              << false << false << false;
    }
    void temperaturesAreAbsentUntilRead() {
        QFETCH(QStringList, failing);
        QFETCH(bool, fpa);
        QFETCH(bool, panel);
        QFETCH(bool, internal);
        SVideoFixture f;
        for (const QString& name : failing)
            f.camera->failures.insert(name.toStdString());
        StatusTabModel* status = HandTicked(f);
        // Being shown is not enough to have a value: all three flags stay false until a read has
        // succeeded.
        QVERIFY(!status->hasFpaTemp() && !status->hasPanelTemps() && !status->hasInternalChassisTemp());
        QSignalSpy fpaChanged(status, &StatusTabModel::fpaTempChanged);
        QVERIFY(Ticked(status));
        QCOMPARE(status->hasFpaTemp(), fpa);
        QCOMPARE(status->hasPanelTemps(), panel);
        QCOMPARE(status->hasInternalChassisTemp(), internal);
        // The first reading is announced even when it equals the value held before.
        QCOMPARE(fpaChanged.count() > 0, fpa);
    }

    // Ticks count from 0, so the first read includes everything. Running on to tick 61 covers the
    // second operating-time read at tick 60 and one plain tick after it.
    void ticksReadTemperaturesEveryFifthAndTheOperatingTimeEverySixtieth() {
        SVideoFixture f;
        StatusTabModel* status = HandTicked(f);
        QVERIFY(!status->timerRunning());
        std::vector<int> temperatures, operating;
        for (int tick = 0; tick <= 61; ++tick) {
            // Comparing the counts around each tick ties a call to its tick number. This holds
            // because Ticked() returns only after the read has ended.
            const int fpaBefore = f.camera->Count("GetFPATemperature");
            const int hoursBefore = f.camera->Count("GetOperatingTime");
            QVERIFY(Ticked(status));
            if (f.camera->Count("GetFPATemperature") > fpaBefore)
                temperatures.push_back(tick);
            if (f.camera->Count("GetOperatingTime") > hoursBefore)
                operating.push_back(tick);
        }
        QCOMPARE(temperatures, (std::vector<int>{0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60}));
        QCOMPARE(operating, (std::vector<int>{0, 60}));
        QCOMPARE(f.camera->Count("GetSaturatedFlag"), 62);
        // Starting the timer starts the cycle again, with a read at once.
        f.camera->Clear();
        QSignalSpy read(status, &StatusTabModel::saturatedChanged);
        f.controller->isConnected = true;
        f.controller->Raise("Connected");
        QVERIFY(read.wait(10000));
        QVERIFY(status->timerRunning());
        // The next hand tick would have been number 62, which reads neither value. One call of
        // each therefore shows that the counter went back to 0.
        QCOMPARE(f.camera->Count("GetOperatingTime"), 1);
        QCOMPARE(f.camera->Count("GetFPATemperature"), 1);
    }

    void aTickWhileTheReadRunsIsSkipped() {
        SVideoFixture f;
        StatusTabModel* status = HandTicked(f);
        // The gate holds the read inside the mock, so the following ticks are sure to meet a
        // running read without relying on timing. It has to be armed before the tick that it
        // should catch.
        f.camera->gate.Arm("GetSaturatedFlag");
        QSignalSpy done(status, &StatusTabModel::saturatedChanged);
        status->timeoutUpdateTimeTimer();
        QVERIFY(f.camera->gate.WaitEntered(std::chrono::seconds(10)));
        status->timeoutUpdateTimeTimer();
        status->timeoutUpdateTimeTimer();
        f.camera->gate.Open();
        QVERIFY(done.wait(10000));
        QVERIFY(Ticked(status));
        // The held read and the one from Ticked() make two. A tick that was queued instead of
        // dropped would add another.
        QCOMPARE(f.camera->Count("GetSaturatedFlag"), 2);
        // The skipped ticks did not count: the second read was tick 1, without temperatures.
        QCOMPARE(f.camera->Count("GetFPATemperature"), 1);
    }

    void theTimerFollowsVisibilityAndConnection() {
        SVideoFixture f;
        f.controller->isConnected = false;
        KdwCameraModel& model = f.Make();
        StatusTabModel* status = model.statusTabModel();
        QCOMPARE(status->cameraModel(), &model);
        QSignalSpy loaded(status, &StatusTabModel::loadedChanged);
        QSignalSpy visible(status, &StatusTabModel::visibleChanged);
        status->setVisible(true);
        status->setVisible(true);
        // The second setVisible(true) changes nothing and must not signal.
        QCOMPARE(visible.count(), 1);
        QVERIFY(status->loaded());
        QCOMPARE(loaded.count(), 1);
        // Shown while disconnected: no timer, nothing read.
        QVERIFY(!status->timerRunning());
        QCOMPARE(f.camera->Count("GetSaturatedFlag"), 0);
        // Connecting while shown starts it and reads at once.
        QSignalSpy read(status, &StatusTabModel::saturatedChanged);
        // The flag is set before the event is raised, because the tab goes by the connection state
        // it finds when handling the event.
        f.controller->isConnected = true;
        f.controller->Raise("Connected");
        QVERIFY(read.wait(10000));
        QVERIFY(status->timerRunning());
        // The next tick comes from the timer, a second later.
        QVERIFY(read.wait(5000));
        QCOMPARE(read.count(), 2);
        // Hiding stops it; showing again restarts it with a read at once; loaded stays.
        status->setVisible(false);
        QVERIFY(!status->timerRunning());
        QVERIFY(status->loaded());
        // Lets a read still in the thread pool finish and delivers its queued result. Otherwise
        // the tick made on showing the tab could be skipped as overlapping, and no immediate read
        // would follow.
        QThreadPool::globalInstance()->waitForDone(10000);
        QCoreApplication::processEvents();
        status->setVisible(true);
        QVERIFY(status->timerRunning());
        // At least three, not exactly three, since the restarted timer may already have added
        // another read.
        QVERIFY(QTest::qWaitFor([&] { return read.count() >= 3; }, 10000));
        QCOMPARE(loaded.count(), 1);
        // A disconnection stops it as well.
        f.controller->isConnected = false;
        f.controller->Raise("Connected");
        // The same "Connected" event reports both directions; with isConnected false it has to
        // stop the timer. The change may need the event loop to run, hence the wait.
        QVERIFY(QTest::qWaitFor([&] { return !status->timerRunning(); }, 10000));
    }

    // An empty rate or time means that the text of the first refresh must remain. Rates carry two
    // decimals and times six.
    void frameTexts_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("time");
        const QString single = Decimal("30", "00") + " Hz";
        QTest::newRow("single preset")
            << int(ESequencingMode::seqSinglePreset) << "" << single << Decimal("1", "250000") + " ms";
        // The texts give the smallest and largest value over the presets, not the first and last:
        // rates 10, 60, 25, 30 give 10 to 60, and times 4, 0.5, 1, 2 give 0.5 to 4.
        QTest::newRow("preset sequencing")
            << int(ESequencingMode::seqPresetSequencing) << ""
            << Decimal("10", "00") + " to " + Decimal("60", "00") + " Hz"
            << Decimal("0", "500000") + " to " + Decimal("4", "000000") + " ms";
        QTest::newRow("superframing")
            << int(ESequencingMode::seqSuperframing) << "" << Decimal("7", "50") + " Hz (Superframe)"
            << Decimal("0", "500000") + " to " + Decimal("4", "000000") + " ms";
        // The frame rate stays as the first refresh left it.
        QTest::newRow("superframing, rate unreadable")
            << int(ESequencingMode::seqSuperframing) << "GetSuperframeRate" << QString()
            << Decimal("0", "500000") + " to " + Decimal("4", "000000") + " ms";
        QTest::newRow("sequencing, one preset unreadable")
            << int(ESequencingMode::seqPresetSequencing) << "GetFrameRate" << QString() << QString();
        QTest::newRow("sequencing, presets unavailable")
            << int(ESequencingMode::seqPresetSequencing) << "GetAvailablePresets" << QString() << QString();
    }
    void frameTexts() {
        QFETCH(int, mode);
        QFETCH(QString, failing);
        QFETCH(QString, rate);
        QFETCH(QString, time);
        SVideoFixture f;
        // Elements 2 and 3 of the window are its width and height, shown as "320x256".
        f.controller->window[2] = 320;
        f.controller->window[3] = 256;
        f.controller->activePreset = 2;
        f.controller->presets[2].frameRate = 30.0;
        f.controller->presets[2].integrationTime = 1.25;
        StatusTabModel* status = f.Make().statusTabModel();
        // A first refresh in single-preset mode leaves texts that a failing one must keep.
        QVERIFY(Refreshed(status));
        const QString firstRate = status->frameRate();
        const QString firstTime = status->integrationTime();
        QCOMPARE(firstRate, Decimal("30", "00") + " Hz");
        QCOMPARE(status->frameSize(), QStringLiteral("320x256"));
        const double rates[4] = {10.0, 60.0, 25.0, 30.0};
        const double times[4] = {4.0, 0.5, 1.0, 2.0};
        for (int p = 0; p < 4; ++p) {
            f.controller->presets[p].frameRate = rates[p];
            f.controller->presets[p].integrationTime = times[p];
        }
        f.controller->sequencingMode = ESequencingMode(mode);
        f.controller->superframeRate = 7.5;
        // The loop above has overwritten the active preset 2 with 25 Hz and 1 ms. Single-preset
        // mode shows just that preset, so its expected values are put back.
        if (mode == int(ESequencingMode::seqSinglePreset)) {
            f.controller->presets[2].integrationTime = 1.25;
            f.controller->presets[2].frameRate = 30.0;
        }
        // Failures are set only after the first refresh, which has to succeed to leave texts worth
        // keeping.
        if (!failing.isEmpty())
            f.controller->failures = {failing.toStdString()};
        QVERIFY(Refreshed(status));
        QCOMPARE(status->frameRate(), rate.isEmpty() ? firstRate : rate);
        QCOMPARE(status->integrationTime(), time.isEmpty() ? firstTime : time);
        QCOMPARE(status->frameSize(), QStringLiteral("320x256"));
    }

    void aRefreshWhileOneRunsIsDropped() {
        SVideoFixture f;
        StatusTabModel* status = f.Make().statusTabModel();
        // Drops the calls logged while the model was made, so that the count at the end covers the
        // refreshes alone.
        f.controller->clearLog();
        f.controller->gate.Arm("GetWindow");
        status->refresh();
        QVERIFY(f.controller->gate.WaitEntered(std::chrono::seconds(10)));
        status->refresh();
        f.controller->gate.Open();
        // Still true although the gate is open: this thread has not run its event loop since, so
        // the end of the refresh cannot have been applied yet.
        QVERIFY(status->refreshing());
        QVERIFY(QTest::qWaitFor([status] { return status->hasRefreshed() && !status->refreshing(); }, 10000));
        QCOMPARE(status->frameSize(), QStringLiteral("640x512"));
        // A single call shows that the second refresh was neither run alongside the first nor
        // queued to run after it.
        QCOMPARE(f.controller->log("GetWindow").size(), std::size_t(1));
    }

private:
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-status-tab"};
};

// The guiless main provides the application object and event loop that the waits and queued
// signals need, without a display. The .moc include below is required because the Q_OBJECT class
// is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestKdwStatusTab)
#include "test_camuikdw_status_tab.moc"

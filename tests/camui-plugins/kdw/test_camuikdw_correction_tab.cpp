// The Correction tab's model over a scripted camera: the read job's calls by preset count, change-
// only signals with the camera model's NUC mask kept on name changes only, the automatic NUC's
// deltas shown as 1 outside their range, the confirmed writes (the method's too) and the event of
// the automatic NUC switch, the load job's steps by the load options, and requests dropped while a
// job runs or for presets outside 0 to 3.
#include "KdwUiFixture.h"

#include "CorrectionTabModel.h"

#include "kdw/kdwNUC.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using tyx::cam::test::CKdwUiCamera;
using tyx::cam::test::CKdwUiController;

namespace {

// Upper bound in milliseconds for the waits on a job or on the gate. A wait ends as soon as its
// condition holds, so the value costs time only in a run that is about to fail.
constexpr int kWait = 10000;

// Each override calls the base method first and then replaces just the value it answered with. The
// base call has to stay: the tests count these calls by name and make them fail through
// `failures`, and nothing in the overrides does either.
class CCorrectionCamera : public CKdwUiCamera {
public:
    // Board type 6 has one preset, every other four.
    unsigned char boardType = 0;
    // Both defaults lie inside the ranges the tab accepts (5 is between 0 and 2000, 100 between 1
    // and 604799), so a read shows them unchanged unless a test sets others.
    float deltaTemp = 5.0f;
    unsigned int deltaTime = 100;
    bool autoNucEnabled = true;
    kdwSNUCInfo nuc{};
    // In the order x, y, width, height, and the same for every preset. loadSteps() sets the
    // recorded width to 640 or 320 to match this window or differ from it.
    unsigned short window[4] = {0, 0, 640, 512};
    // Chosen around the recorded width of 150: 100 < 150 < 200, so whichever width a load starts
    // from, the minimum wins.
    unsigned int currentFrameWidth = 100, minFrameWidth = 200;
    bool skimmingAvailable = false;
    unsigned char numColors = 0;

    CCorrectionCamera() {
        kdwDefaultNUCInfo(&nuc);
        nuc.frameWidth = 150;
    }
    std::uint32_t GetBoardType(unsigned char* out) override {
        return Put(CKdwUiCamera::GetBoardType(out), out, boardType);
    }
    // The two use flags are fixed and differ, so a mix-up of temperature and time would show in
    // the tab. The values are written only on result 0; a scripted failure hands on what the base
    // method left.
    std::uint32_t GetAutoNUCSetup(bool* enabled, bool* useTemp, float* temp, bool* useTime,
                                  unsigned int* time) override {
        const std::uint32_t result = CKdwUiCamera::GetAutoNUCSetup(enabled, useTemp, temp, useTime, time);
        if (result == 0) {
            *enabled = autoNucEnabled;
            *useTemp = true;
            *temp = deltaTemp;
            *useTime = false;
            *time = deltaTime;
        }
        return result;
    }
    // The name is not looked at: whichever table is asked for, the answer is the one record in
    // `nuc`.
    std::uint32_t QueryNUCInfo(const char* name, kdwSNUCInfo* info) override {
        const std::uint32_t result = CKdwUiCamera::QueryNUCInfo(name, info);
        if (result == 0)
            *info = nuc;
        return result;
    }
    std::uint32_t GetWindow(unsigned char preset, unsigned short* x, unsigned short* y, unsigned short* w,
                            unsigned short* h) override {
        const std::uint32_t result = CKdwUiCamera::GetWindow(preset, x, y, w, h);
        if (result == 0) {
            *x = window[0];
            *y = window[1];
            *w = window[2];
            *h = window[3];
        }
        return result;
    }
    std::uint32_t GetFrameWidth(unsigned char preset, unsigned int* width) override {
        return Put(CKdwUiCamera::GetFrameWidth(preset, width), width, currentFrameWidth);
    }
    std::uint32_t CalcMinFrameWidthEx(unsigned int* width, unsigned short w, unsigned short h, unsigned int i,
                                      bool sequenced) override {
        return Put(CKdwUiCamera::CalcMinFrameWidthEx(width, w, h, i, sequenced), width, minFrameWidth);
    }
    std::uint32_t GetSkimmingAvailable(bool* available) override {
        return Put(CKdwUiCamera::GetSkimmingAvailable(available), available, skimmingAvailable);
    }
    std::uint32_t GetNumColors(unsigned char* count) override {
        return Put(CKdwUiCamera::GetNumColors(count), count, numColors);
    }
};

// The controller double with the window setter logged.
class CCorrectionController : public CKdwUiController {
public:
    // Logs the window without passing it on to the base class or the camera. The step therefore
    // shows up in `windows` and not among the camera's operations, and returning true lets the
    // load job go on.
    bool SetWindow(std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height) override {
        windows.push_back({x, y, width, height});
        return true;
    }
    std::vector<std::vector<int>> windows;
};

using Fixture = tyx::cam::test::TUiFixture<CCorrectionCamera, CCorrectionController>;

// A job's end reaches the model through the event loop, which qWaitFor keeps running. The read,
// load and save jobs share the `refreshing` flag, so this waits for any of them; false means the
// time ran out.
bool Done(CorrectionTabModel& tab) {
    return QTest::qWaitFor([&] { return !tab.refreshing(); }, kWait);
}

// `from` is an index into the camera's log. A test takes the log's length before its request and
// passes it here, which leaves out the calls made while the model was built.
std::vector<std::string> Names(const CCorrectionCamera& camera, std::size_t from) {
    std::vector<std::string> names;
    const std::vector<std::string> all = camera.Operations();
    for (std::size_t i = from; i < all.size(); ++i)
        names.push_back(all[i]);
    return names;
}

} // namespace

class TestKdwCorrectionTab : public QObject {
    Q_OBJECT

private slots:
    // The last row separates what is read from what is shown: with the board type refused, the job
    // asks for one name only, while the tab goes on offering four presets.
    void readsThePresetsTheCameraHas_data() {
        QTest::addColumn<int>("presets");
        QTest::addColumn<bool>("countFails");
        QTest::addColumn<int>("names");
        QTest::newRow("one preset") << 1 << false << 1;
        QTest::newRow("four presets") << 4 << false << 4;
        QTest::newRow("count unread") << 4 << true << 1;
    }
    void readsThePresetsTheCameraHas() {
        QFETCH(int, presets);
        QFETCH(bool, countFails);
        QFETCH(int, names);
        Fixture fixture;
        fixture.camera->boardType = presets == 1 ? 6 : 0;
        if (countFails)
            fixture.camera->failures.insert("GetBoardType");
        CorrectionTabModel& tab = *fixture.Make().correctionTabModel();
        // Building the models may already have called the camera; the counts below are about this
        // one refresh.
        fixture.camera->Clear();
        tab.refresh();
        QVERIFY(Done(tab));
        QCOMPARE(fixture.camera->Count("GetNUCName"), names);
        QCOMPARE(tab.numPresets(), countFails ? 4 : presets);
        QVERIFY(tab.hasRefreshed());
    }

    void signalsOnlyChangesAndKeepsTheNucMask() {
        Fixture fixture;
        fixture.camera->nucNames[0] = "hot";
        fixture.camera->nucNames[2] = "cold";
        KdwCameraModel& camera = fixture.Make();
        CorrectionTabModel& tab = *camera.correctionTabModel();
        // hasNucMask belongs to the camera model, not to the tab, so the tab has to keep it up to
        // date there. The spies are in place before the first read so that its signals count.
        QSignalSpy mask(&camera, &ControllerModel::hasNucMaskChanged);
        QSignalSpy name0(&tab, &CorrectionTabModel::nucNamePS0Changed);
        QSignalSpy name1(&tab, &CorrectionTabModel::nucNamePS1Changed);
        tab.refresh();
        QVERIFY(Done(tab));
        QCOMPARE(tab.nucNamePS0(), QStringLiteral("hot"));
        QCOMPARE(tab.nucNamePS2(), QStringLiteral("cold"));
        QCOMPARE(name0.count(), 1);
        QCOMPARE(name1.count(), 0);
        // One mask signal for each name that changed, here presets 0 and 2. Preset 1 stays empty
        // and gives neither a name signal nor a mask signal.
        QCOMPARE(mask.count(), 2);
        // Bit n stands for preset n having a name: 1 for preset 0 plus 4 for preset 2.
        QCOMPARE(int(camera.hasNucMask()), 0b101);
        tab.refresh();
        QVERIFY(Done(tab));
        QCOMPARE(name0.count(), 1);
        QCOMPARE(mask.count(), 2);
    }

    // The rows pin both edges. A temperature must lie above 0 and below 2000, a time between 1 and
    // 604799: 604800 is the first time refused. The two are judged apart, as the NaN row shows,
    // where the time stays.
    void deltasOutsideTheirRangeShowAsOne_data() {
        QTest::addColumn<float>("temp");
        QTest::addColumn<uint>("time");
        QTest::addColumn<float>("shownTemp");
        QTest::addColumn<uint>("shownTime");
        QTest::newRow("zero") << 0.0f << 0u << 1.0f << 1u;
        QTest::newRow("negative") << -1.0f << 604800u << 1.0f << 1u;
        QTest::newRow("upper limits") << 2000.0f << 604801u << 1.0f << 1u;
        // Comparisons with NaN are false, so a check that looks for values too low or too high
        // would let it through. The check has to ask whether the value is inside the range.
        QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN() << 604799u << 1.0f << 604799u;
        QTest::newRow("inside") << 0.5f << 1u << 0.5f << 1u;
    }
    void deltasOutsideTheirRangeShowAsOne() {
        QFETCH(float, temp);
        QFETCH(uint, time);
        QFETCH(float, shownTemp);
        QFETCH(uint, shownTime);
        Fixture fixture;
        fixture.camera->deltaTemp = temp;
        fixture.camera->deltaTime = time;
        CorrectionTabModel& tab = *fixture.Make().correctionTabModel();
        tab.refresh();
        QVERIFY(Done(tab));
        QCOMPARE(tab.autoNucDeltaTemp(), shownTemp);
        QCOMPARE(tab.autoNucDeltaTime(), shownTime);
        QVERIFY(tab.autoNucEnabled() && tab.autoNucUseDeltaTemp() && !tab.autoNucUseDeltaTime());
    }

    void writesAreConfirmed() {
        Fixture fixture;
        fixture.camera->autoNucEnabled = false;
        CorrectionTabModel& tab = *fixture.Make().correctionTabModel();
        std::vector<std::string> raised;
        fixture.controller->ValueChanged += tyx::delegate<void(tyx::CString)>::FromLamda(
            [&raised](tyx::CString name) { raised.push_back(name.c_str()); });
        QSignalSpy shown(&tab, &CorrectionTabModel::showBadPixelsChanged);
        // A refused write leaves the value and raises no signal. The scripted failure must be
        // cleared before the next try, as it applies to each call of that name.
        fixture.camera->failures.insert("SetShowBadPixels");
        tab.setShowBadPixels(true);
        QVERIFY(!tab.showBadPixels());
        QCOMPARE(shown.count(), 0);
        fixture.camera->failures.clear();
        tab.setShowBadPixels(true);
        QVERIFY(tab.showBadPixels());
        QCOMPARE(shown.count(), 1);
        tab.setShowBadPixels(true);
        // The refused call and the accepted one. The third request asks for the value already held
        // and never reaches the camera.
        QCOMPARE(fixture.camera->Count("SetShowBadPixels"), 2);

        fixture.camera->failures.insert("SetAutoNUCSetup");
        tab.setAutoNucEnabled(true);
        QVERIFY(!tab.autoNucEnabled());
        QVERIFY(raised.empty());
        fixture.camera->failures.clear();
        // This sends the group too, with the switch still off. It raises no event, which is why
        // `raised` holds a single entry below: the event goes with the switch, not with a write of
        // the group.
        tab.setAutoNucDeltaTime(30);
        tab.setAutoNucEnabled(true);
        QVERIFY(tab.autoNucEnabled());
        // The tab was never refreshed in this test, so its use flags are still false although the
        // camera would answer true for the temperature. That is where the "true,false," below
        // comes from: the new switch, then the model's own flag.
        QCOMPARE(raised, std::vector<std::string>({"AutomaticCorrectionUpdateEnabled"}));
        // The group goes as a whole, with the stored values beside the new one.
        QCOMPARE(fixture.camera->Arguments("SetAutoNUCSetup").back().substr(0, 11),
                 std::string("true,false,"));

        QSignalSpy method(&tab, &CorrectionTabModel::selectedCorrectionMethodIndexChanged);
        fixture.camera->failures.insert("SetBadPixelCorrectionMethod");
        tab.setSelectedCorrectionMethodIndex(2);
        QCOMPARE(tab.selectedCorrectionMethodIndex(), 0);
        // Unlike the switches above, the method signals even when the write is refused, so a bound
        // view that already moved to 2 is told to read the index again and goes back to 0. The
        // accepted write brings the count to 2.
        QCOMPARE(method.count(), 1);
        fixture.camera->failures.clear();
        tab.setSelectedCorrectionMethodIndex(2);
        QCOMPARE(tab.selectedCorrectionMethodIndex(), 2);
        QCOMPARE(method.count(), 2);
    }

    // `first` is the start of the job's camera calls. Without settings, or when the record cannot
    // be read, it is the whole job; otherwise the frame width calls follow it.
    void loadSteps_data() {
        QTest::addColumn<bool>("settings");
        QTest::addColumn<bool>("describable");
        QTest::addColumn<bool>("otherWindow");
        QTest::addColumn<bool>("frameRate");
        QTest::addColumn<QStringList>("first");
        QTest::newRow("table only") << false << true << false << false
                                    << QStringList{"LoadNUC", "GetNUCName"};
        // A record that cannot be read does not stop the load: the job goes on as if only the
        // table had been asked for.
        QTest::newRow("undescribed") << true << false << false << false
                                     << QStringList{"QueryNUCInfo", "LoadNUC", "GetNUCName"};
        // A window that differs needs the old table unloaded before the size changes. The window
        // itself is set through the controller double, so no camera call for it appears between
        // UnloadNUC and SetInvertEnabled.
        QTest::newRow("another window")
            << true << true << true << false
            << QStringList{"QueryNUCInfo",     "GetWindow", "UnloadNUC", "SetInvertEnabled",
                           "SetRevertEnabled", "LoadNUC",   "GetNUCName"};
        QTest::newRow("same window with frame rate")
            << true << true << false << true
            << QStringList{"QueryNUCInfo",     "GetWindow", "SetInvertEnabled",
                           "SetRevertEnabled", "LoadNUC",   "GetNUCName"};
    }
    void loadSteps() {
        QFETCH(bool, settings);
        QFETCH(bool, describable);
        QFETCH(bool, otherWindow);
        QFETCH(bool, frameRate);
        QFETCH(QStringList, first);
        Fixture fixture;
        if (!describable)
            fixture.camera->failures.insert("QueryNUCInfo");
        // The camera's window is 640 wide, so 320 makes the recorded window another one and 640
        // leaves it the same.
        fixture.camera->nuc.windowWidth = otherWindow ? 320 : 640;
        fixture.camera->nucNames[1] = "hot";
        KdwCameraModel& camera = fixture.Make();
        LoadNucOptionsModel& options = *camera.loadNucOptions();
        options.setLoadSettings(settings);
        options.setUseFrameRate(frameRate);
        CorrectionTabModel& tab = *camera.correctionTabModel();
        // Taken after the options are set and just before the request, so the names compared below
        // start with the job's first call.
        const std::size_t before = fixture.camera->Calls().size();
        tab.loadNuc(1, "hot");
        // The flag is up as soon as loadNuc() returns. Were it raised later by the job, Done()
        // could see it down and return before the work had begun.
        QVERIFY(tab.refreshing());
        QVERIFY(Done(tab));
        QCOMPARE(tab.nucNamePS1(), QStringLiteral("hot"));
        const std::vector<std::string> made = Names(*fixture.camera, before);
        QStringList head;
        // Stops at the length of `first`, so calls that come later in the job do not enter this
        // comparison.
        for (std::size_t i = 0; i < made.size() && head.size() < first.size(); ++i)
            head << QString::fromStdString(made[i]);
        QCOMPARE(head, first);
        QCOMPARE(fixture.controller->windows.size(), std::size_t(otherWindow ? 1 : 0));
        if (settings && describable) {
            // The frame width: raised to the minimum (200) either way here; the recorded 150 would
            // be kept only above it.
            QCOMPARE(fixture.camera->Arguments("SetFrameWidth"), std::vector<std::string>({"1,200"}));
            // With the frame rate option the recorded width is used and the camera is not asked;
            // without it the job reads the current one. 150 and 100 are both below 200, so only
            // this count tells the two ways apart.
            QCOMPARE(fixture.camera->Count("GetFrameWidth"), frameRate ? 0 : 1);
        } else {
            // Nothing may follow the listed steps here: no setting reaches the camera when there
            // is none to apply.
            QCOMPARE(int(made.size()), first.size());
        }
    }

    // The recorded skimming goes only to a camera that says it has skimming, the recorded colour
    // only to one with two colours or more; a failed question counts as no.
    void skimmingAndColourAreGated_data() {
        QTest::addColumn<bool>("useSkimming");
        QTest::addColumn<bool>("skimmingReadFails");
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("useColor");
        QTest::addColumn<bool>("colorsReadFails");
        QTest::addColumn<int>("colors");
        QTest::addColumn<bool>("skimmingSet");
        QTest::addColumn<bool>("colorSet");
        // The camera has both features here, so only the options keep the values back; the counts
        // below show that it is not even asked.
        QTest::newRow("options off") << false << false << true << false << false << 4 << false << false;
        QTest::newRow("skimming, two colours") << true << false << true << true << false << 2 << true << true;
        QTest::newRow("no skimming, one colour")
            << true << false << false << true << false << 1 << false << false;
        // The camera would answer yes to both, but the refused reads hide it. The questions still
        // count as asked.
        QTest::newRow("questions fail") << true << true << true << true << true << 4 << false << false;
    }
    void skimmingAndColourAreGated() {
        QFETCH(bool, useSkimming);
        QFETCH(bool, skimmingReadFails);
        QFETCH(bool, available);
        QFETCH(bool, useColor);
        QFETCH(bool, colorsReadFails);
        QFETCH(int, colors);
        QFETCH(bool, skimmingSet);
        QFETCH(bool, colorSet);
        Fixture fixture;
        fixture.camera->skimmingAvailable = available;
        fixture.camera->numColors = static_cast<unsigned char>(colors);
        if (skimmingReadFails)
            fixture.camera->failures.insert("GetSkimmingAvailable");
        if (colorsReadFails)
            fixture.camera->failures.insert("GetNumColors");
        // Both recorded values would be written if nothing held them back, so a missing write is
        // the work of the gates.
        fixture.camera->nuc.skimmingEnabled = 1;
        fixture.camera->nuc.color = 3;
        KdwCameraModel& camera = fixture.Make();
        LoadNucOptionsModel& options = *camera.loadNucOptions();
        options.setLoadSettings(true);
        options.setUseSkimming(useSkimming);
        options.setUseColor(useColor);
        CorrectionTabModel& tab = *camera.correctionTabModel();
        fixture.camera->Clear();
        tab.loadNuc(2, "hot");
        QVERIFY(Done(tab));
        QCOMPARE(fixture.camera->Count("GetSkimmingAvailable"), useSkimming ? 1 : 0);
        QCOMPARE(fixture.camera->Count("GetNumColors"), useColor ? 1 : 0);
        QCOMPARE(fixture.camera->Arguments("SetSkimmingEnabled"),
                 skimmingSet ? std::vector<std::string>({"true"}) : std::vector<std::string>());
        QCOMPARE(fixture.camera->Count("SetSkimmingVoltage"), skimmingSet ? 1 : 0);
        // Preset 2, then the recorded colour 3.
        QCOMPARE(fixture.camera->Arguments("SetColor"),
                 colorSet ? std::vector<std::string>({"2,3"}) : std::vector<std::string>());
        if (skimmingSet) {
            // Enabled first, then the voltage, and both after the frame width.
            const std::vector<std::string> made = Names(*fixture.camera, 0);
            const auto at = [&made](const char* name) {
                // A name that is not found gives the length of the list, so a missing call on the
                // left of a comparison fails it. A missing call on the right would pass, but the
                // counts above already rule that out.
                return std::find(made.begin(), made.end(), name) - made.begin();
            };
            QVERIFY(at("SetFrameWidth") < at("SetSkimmingEnabled"));
            QVERIFY(at("SetSkimmingEnabled") < at("SetSkimmingVoltage"));
            if (colorSet)
                QVERIFY(at("SetSkimmingVoltage") < at("SetColor"));
        }
    }

    void requestsOutsideThePresetsOrDuringAJobAreDropped() {
        Fixture fixture;
        CorrectionTabModel& tab = *fixture.Make().correctionTabModel();
        const std::size_t before = fixture.camera->Calls().size();
        tab.loadNuc(4, "hot");
        tab.saveNuc(-1, "hot");
        tab.unloadNuc(7);
        QVERIFY(!tab.refreshing());
        // An unchanged log shows the three requests were dropped before any camera call, not
        // refused by the camera.
        QCOMPARE(fixture.camera->Calls().size(), before);
        // Armed before the refresh, as the job could otherwise run past the call. WaitEntered()
        // then makes sure that the job is inside the camera when the next three requests arrive.
        fixture.camera->gate.Arm("GetBoardType");
        tab.refresh();
        QVERIFY(fixture.camera->gate.WaitEntered(std::chrono::milliseconds(kWait)));
        tab.saveNuc(0, "hot");
        tab.unloadNuc(0);
        tab.refresh();
        fixture.camera->gate.Open();
        QVERIFY(Done(tab));
        QCOMPARE(fixture.camera->Count("SaveNUCAs"), 0);
        QCOMPARE(fixture.camera->Count("UnloadNUC"), 0);
        // One read job in all: the second refresh was dropped, not queued until the first had
        // ended.
        QCOMPARE(fixture.camera->Count("GetShowBadPixels"), 1);
        // Once the job has ended the same kind of request goes through, so dropping lasts no
        // longer than the job.
        tab.saveNuc(0, "warm");
        QVERIFY(Done(tab));
        QCOMPARE(fixture.camera->Count("SaveNUCAs"), 1);
    }

private:
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-correction"};
};

// The models need an event loop for their results but no window system, so a core application is
// enough.
QTEST_GUILESS_MAIN(TestKdwCorrectionTab)
#include "test_camuikdw_correction_tab.moc"

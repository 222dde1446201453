// The AGC region panel of the Video tab over CKDWSDKMock behind the controller double: the region
// sent as offsets and size and read back as the same rectangle, the limits from the video
// preset's window, a window that cannot be read, the unsaved-edits flag and the two switches.
#include "KdwUiVideoDoubles.h"

#include <QSignalSpy>
#include <QTest>

using tyx::cam::test::SVideoFixture;
using Log = std::vector<std::string>;
using kdw::test::Describe;

namespace {

// Starts a read and waits up to ten seconds for its end while the event loop keeps running. A
// timeout returns false, so the QVERIFY around the call fails at the caller's line.
bool Refreshed(AgcRoiSettingsModel* roi) {
    roi->refresh();
    return QTest::qWaitFor([roi] { return roi->hasRefreshed() && !roi->refreshing(); }, 10000);
}

// The parameters are unsigned short, so the int literals in the tests reach Describe in that type.
// The order is left, top, width, height.
std::string Region(unsigned short x, unsigned short y, unsigned short width, unsigned short height) {
    return Describe(x) + "," + Describe(y) + "," + Describe(width) + "," + Describe(height);
}

// Puts the camera in a known state: a region at 10, 20 of 100 by 50, both switches on, and preset
// 2 with a window at 4, 8 of 320 by 256. It must run before the model's first read for these
// values to be the baseline.
void Script(SVideoFixture& f) {
    f.camera->agcRoi[0] = 10;
    f.camera->agcRoi[1] = 20;
    f.camera->agcRoi[2] = 100;
    f.camera->agcRoi[3] = 50;
    f.camera->agcRoiEnabled = true;
    f.camera->agcRoiShown = true;
    f.camera->videoPreset = 2;
    const unsigned short window[4] = {4, 8, 320, 256};
    std::copy(std::begin(window), std::end(window), f.camera->presetWindow);
}

} // namespace

// Each slot builds its own fixture, so scripted values, failures and recorded calls do not carry
// over to the next slot. Only the sandbox is shared.
class TestKdwAgcRoi : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this first and skips the other slots when it fails.
    void initTestCase() { QVERIFY(m_sandbox.valid()); }

    void aRegionIsSentAsOffsetsAndSizeAndReadBackAsTheSameRectangle() {
        SVideoFixture f;
        Script(f);
        AgcRoiSettingsModel* roi = f.Make().agcRoiSettings();
        // Before the first read the window is a null rectangle and the maximum size is QSize's
        // invalid -1 by -1.
        QVERIFY(roi->window().isNull());
        QCOMPARE(roi->windowMaxSize(), QSize(-1, -1));
        // QRect built from two points includes both corners: the width is 109 - 10 + 1 = 100 and
        // the height is 69 - 20 + 1 = 50, which are the sizes expected in the call.
        const QRect region(QPoint(10, 20), QPoint(109, 69));
        QSignalSpy changed(roi, &AgcRoiSettingsModel::windowChanged);
        roi->setWindow(region);
        QCOMPARE(f.camera->Arguments("SetVideoAGCROI"), Log{Region(10, 20, 100, 50)});
        QCOMPARE(roi->window(), region);
        QCOMPARE(changed.count(), 1);
        // The same rectangle again sends nothing.
        f.camera->Clear();
        roi->setWindow(region);
        QCOMPARE(f.camera->Operations(), Log());
        QCOMPARE(changed.count(), 1);
        // A region the camera refuses is not taken; the view keeps its edit.
        f.camera->failures = {"SetVideoAGCROI"};
        // This constructor takes a position and a size, so the values go out as they stand. The
        // refused call is still recorded, while window() keeps the last accepted region.
        roi->setWindow(QRect(0, 0, 8, 8));
        QCOMPARE(f.camera->Arguments("SetVideoAGCROI"), Log{Region(0, 0, 8, 8)});
        QCOMPARE(roi->window(), region);
        QCOMPARE(changed.count(), 1);
        // The camera's 10, 20, 100, 50 reads back as the rectangle that was sent: no change.
        f.camera->failures.clear();
        QVERIFY(Refreshed(roi));
        QCOMPARE(roi->window(), region);
        QCOMPARE(changed.count(), 1);
        QVERIFY(roi->enableAgcRoi());
        QVERIFY(roi->showWhenEnabled());
        QCOMPARE(roi->windowMinSize(), QSize(1, 1));
        // The scripted window supplies both values: its size becomes the maximum and its offset
        // the sub-window position.
        QCOMPARE(roi->windowMaxSize(), QSize(320, 256));
        QCOMPARE(roi->subWindowPosition(), QPointF(4, 8));
        QCOMPARE(roi->fpaSize(), QSize(640, 512));
        QCOMPARE(f.camera->Arguments("GetWindow").size(), std::size_t(1));
        // rfind with position 0 tests for a prefix: the first argument must be preset 2, and the
        // remaining arguments are not compared.
        QVERIFY(f.camera->Arguments("GetWindow").front().rfind(Describe(static_cast<unsigned char>(2)), 0) ==
                0);
    }

    // One row for each of the three calls behind the limits. Whichever fails, the limits must stay
    // as a group.
    void aWindowThatCannotBeReadKeepsTheLimits_data() {
        QTest::addColumn<QString>("failing");
        QTest::newRow("video preset") << "GetVideoPreset";
        QTest::newRow("preset window") << "GetWindow";
        QTest::newRow("window limits") << "GetWindowLimits";
    }
    void aWindowThatCannotBeReadKeepsTheLimits() {
        QFETCH(QString, failing);
        SVideoFixture f;
        Script(f);
        AgcRoiSettingsModel* roi = f.Make().agcRoiSettings();
        QVERIFY(Refreshed(roi));
        // The camera moves on; one read of the window fails.
        f.camera->agcRoi[0] = 30;
        f.camera->agcRoiEnabled = false;
        f.camera->agcRoiShown = false;
        // These two values differ from the first read, so a partly applied read would show. With
        // GetWindowLimits failing, GetWindow still delivers the width of 160, yet the maximum must
        // stay 320 by 256.
        f.camera->presetWindow[2] = 160;
        f.camera->windowLimits[1] = 320;
        f.camera->failures = {failing.toStdString()};
        QSignalSpy max(roi, &AgcRoiSettingsModel::windowMaxSizeChanged);
        QSignalSpy fpa(roi, &AgcRoiSettingsModel::fpaSizeChanged);
        QVERIFY(Refreshed(roi));
        // The region and switches are read apart from the limits and do move on: the left edge is
        // 30 and the width still 100, so the right edge is 30 + 100 - 1 = 129.
        QCOMPARE(roi->window(), QRect(QPoint(30, 20), QPoint(129, 69)));
        QVERIFY(!roi->enableAgcRoi());
        QVERIFY(!roi->showWhenEnabled());
        QCOMPARE(roi->windowMinSize(), QSize(1, 1));
        QCOMPARE(roi->windowMaxSize(), QSize(320, 256));
        QCOMPARE(roi->subWindowPosition(), QPointF(4, 8));
        QCOMPARE(roi->fpaSize(), QSize(640, 512));
        QCOMPARE(max.count(), 0);
        QCOMPARE(fpa.count(), 0);
    }

    void everyReadClearsTheUnsavedFlagAndSignalsTheSwitches() {
        SVideoFixture f;
        Script(f);
        AgcRoiSettingsModel* roi = f.Make().agcRoiSettings();
        QVERIFY(Refreshed(roi));
        // The spies are made after the first read, so the counts below start at zero with the
        // model already filled.
        QSignalSpy unsaved(roi, &AgcRoiSettingsModel::windowSizeHasUnsavedValuesChanged);
        QSignalSpy enabled(roi, &AgcRoiSettingsModel::enableAgcRoiChanged);
        QSignalSpy window(roi, &AgcRoiSettingsModel::windowChanged);
        roi->setWindowSizeHasUnsavedValues(true);
        roi->setWindowSizeHasUnsavedValues(true);
        QCOMPARE(unsaved.count(), 1);
        QVERIFY(Refreshed(roi));
        QVERIFY(!roi->windowSizeHasUnsavedValues());
        QCOMPARE(unsaved.count(), 2);
        // Nothing changed on the camera: the flag's signal still comes, the switches' too.
        QVERIFY(Refreshed(roi));
        QCOMPARE(unsaved.count(), 3);
        // Two reads since the spy was made give two signals, although the switch was true
        // throughout. The window signals only a real change, hence zero.
        QCOMPARE(enabled.count(), 2);
        QCOMPARE(window.count(), 0);
        // Every call fails: only the flag moves.
        f.camera->failures = {"GetVideoAGCROIEnabled", "GetVideoAGCROIShowWhenEnabled", "GetVideoAGCROI",
                              "GetVideoPreset"};
        // The read still counts as finished when its calls fail, so Refreshed returns true here.
        QVERIFY(Refreshed(roi));
        QCOMPARE(unsaved.count(), 4);
        QCOMPARE(enabled.count(), 2);
        QVERIFY(roi->enableAgcRoi());
    }

    void theSwitchesKeepWhatWasAsked() {
        SVideoFixture f;
        // Script is not called, so both switches start off and setting them to true is a change.
        AgcRoiSettingsModel* roi = f.Make().agcRoiSettings();
        f.camera->failures = {"SetVideoAGCROIEnabled", "SetVideoAGCROIShowWhenEnabled"};
        QSignalSpy enabled(roi, &AgcRoiSettingsModel::enableAgcRoiChanged);
        QSignalSpy shown(roi, &AgcRoiSettingsModel::showWhenEnabledChanged);
        roi->setEnableAgcRoi(true);
        roi->setShowWhenEnabled(true);
        roi->setShowWhenEnabled(true);
        QVERIFY(roi->enableAgcRoi());
        QVERIFY(roi->showWhenEnabled());
        QCOMPARE(enabled.count(), 1);
        QCOMPARE(shown.count(), 1);
        // One attempt is recorded per switch. The second setShowWhenEnabled(true) is compared with
        // the value already shown, not with what the camera accepted, so the refused call is not
        // repeated.
        QCOMPARE(f.camera->Arguments("SetVideoAGCROIEnabled"), Log{Describe(true)});
        QCOMPARE(f.camera->Arguments("SetVideoAGCROIShowWhenEnabled"), Log{Describe(true)});
    }

private:
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-agc-roi"};
};

QTEST_GUILESS_MAIN(TestKdwAgcRoi)
#include "test_camuikdw_agc_roi.moc"

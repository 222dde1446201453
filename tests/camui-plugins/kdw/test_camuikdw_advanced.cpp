// The Advanced tab's digital settings over CKDWSDKMock behind the controller double: the read
// guided by the link capabilities, the CoaXPress rows and the selection they give, black hot read
// only when offered, gains written once per change, and the CameraLink mode and CoaXPress link
// count written while writable, paused around the write on the transport the camera streams over.
#include "KdwUiAdvancedDoubles.h"

#include "kdw/kdwSDK.h"

#include <QSignalSpy>
#include <QTest>

using tyx::cam::test::Refreshed;
using tyx::cam::test::SAdvancedFixture;
using Log = std::vector<std::string>;
using kdw::test::Describe;

// Each test scripts the camera's fields, makes the configured model, reads the tab once with
// Refreshed and then compares the mock's log with the tab's properties. Link availability is
// scripted before MakeConfigured. Clear comes after it wherever the log is compared exactly, so
// that calls made while configuring do not count.
class TestKdwAdvanced : public QObject {
    Q_OBJECT

private slots:
    // A failure here makes Qt Test skip the test functions, so none runs without its sandbox.
    void initTestCase() { QVERIFY(m_sandbox.valid()); }

    // The links column holds only the calls a link adds in the middle of the sequence. The common
    // calls around them are put together in the test.
    void theReadFollowsTheLinkCapabilities_data() {
        QTest::addColumn<bool>("cameraLink");
        QTest::addColumn<bool>("coaXPress");
        QTest::addColumn<Log>("links");
        QTest::newRow("neither") << false << false << Log();
        QTest::newRow("CameraLink") << true << false << Log{"GetCameraLinkType", "GetCameraLinkTypeWritable"};
        QTest::newRow("CoaXPress") << false << true
                                   << Log{"GetCoaXPressLinkCount", "GetCoaXPressLinkCountWritable"};
    }
    void theReadFollowsTheLinkCapabilities() {
        QFETCH(bool, cameraLink);
        QFETCH(bool, coaXPress);
        QFETCH(Log, links);
        SAdvancedFixture f;
        f.camera->cameraLinkAvailable = cameraLink;
        f.camera->coaXPressAvailable = coaXPress;
        f.camera->cameraLinkType = 1;
        f.camera->cameraLinkWritable = true;
        f.camera->coaXPressLinks = 2;
        f.camera->digitalGain[2] = 1.5f;
        f.camera->digitalOffset[3] = -12.0f;
        AdvancedTabModel* tab = f.MakeConfigured().advancedTabModel();
        f.camera->Clear();
        QVERIFY(Refreshed(tab));
        // The read asks for four gains, then four offsets, one per preset, then the link, and for
        // black hot last. That makes 9 calls without a link and 11 with one. The comparison is
        // exact, so a changed order fails as much as a missing call.
        Log expected = {"GetDigitalGain",   "GetDigitalGain",   "GetDigitalGain",   "GetDigitalGain",
                        "GetDigitalOffset", "GetDigitalOffset", "GetDigitalOffset", "GetDigitalOffset"};
        expected.insert(expected.end(), links.begin(), links.end());
        expected.push_back("GetBlackHotAvailable");
        QCOMPARE(f.camera->Operations(), expected);
        QCOMPARE(tab->presetTwoGain(), 1.5f);
        QCOMPARE(tab->presetThreeOffset(), -12.0f);
        // The camera's type is used directly as the row, so type 1 selects row 1. Without
        // CameraLink no row is selected, although the camera still has a type scripted.
        QCOMPARE(tab->selectedCameraLinkModeIndex(), cameraLink ? 1 : -1);
        QCOMPARE(tab->cameraLinkModeCanBeModified(), cameraLink);
        QCOMPARE(tab->coaXPressLinksList()->size(), coaXPress ? 2 : 0);
        // Two links select row 1, the second of the two rows. Without CoaXPress the list is empty
        // and the index is -1.
        QCOMPARE(tab->selectedCoaXPressLinksIndex(), coaXPress ? 1 : -1);
    }

    void theLinkCountSelectsItsRow_data() {
        QTest::addColumn<int>("links");
        QTest::addColumn<int>("row");
        QTest::newRow("two") << 2 << 1;
        QTest::newRow("one") << 1 << 0;
        // The rows carry the values 1 and 2, and a count is matched against those values. Three
        // links match neither, so nothing is selected instead of the nearest row.
        QTest::newRow("three") << 3 << -1;
    }
    void theLinkCountSelectsItsRow() {
        QFETCH(int, links);
        QFETCH(int, row);
        SAdvancedFixture f;
        f.camera->coaXPressAvailable = true;
        f.camera->coaXPressLinks = static_cast<unsigned char>(links);
        AdvancedTabModel* tab = f.MakeConfigured().advancedTabModel();
        // Both spies are made before the first read, so they count the signals of both reads.
        QSignalSpy list(tab, &AdvancedTabModel::coaXPressLinksListChanged);
        QSignalSpy selected(tab, &AdvancedTabModel::selectedCoaXPressLinksIndexChanged);
        // Two reads rebuild the rows, never append to them.
        QVERIFY(Refreshed(tab));
        QVERIFY(Refreshed(tab));
        QCOMPARE(tab->coaXPressLinksList()->strings(), (QStringList{"Single", "Dual"}));
        QCOMPARE(tab->coaXPressLinksList()->values(), (QList<int>{1, 2}));
        QCOMPARE(tab->selectedCoaXPressLinksIndex(), row);
        QCOMPARE(list.count(), 2);
        // The second read finds the same link count, yet it is counted too: this signal comes once
        // per read and not once per change, unlike the one of black hot.
        QCOMPARE(selected.count(), 2);
    }

    void blackHotIsReadOnlyWhenOffered_data() {
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("availabilityFails");
        QTest::addColumn<bool>("read");
        QTest::newRow("offered") << true << false << true;
        QTest::newRow("not offered") << false << false << false;
        // The camera offers black hot in this row but the question fails. A failed answer counts
        // as not offered, so the value itself is not asked for.
        QTest::newRow("unknown") << true << true << false;
    }
    void blackHotIsReadOnlyWhenOffered() {
        QFETCH(bool, available);
        QFETCH(bool, availabilityFails);
        QFETCH(bool, read);
        SAdvancedFixture f;
        f.camera->blackHotAvailable = available;
        // Black hot is on at the camera in every row, so a false on the tab shows that the value
        // was not read.
        f.camera->blackHotEnabled = true;
        if (availabilityFails)
            f.camera->failures = {"GetBlackHotAvailable"};
        AdvancedTabModel* tab = f.MakeConfigured().advancedTabModel();
        f.camera->Clear();
        QSignalSpy enabled(tab, &AdvancedTabModel::blackHotEnabledChanged);
        QVERIFY(Refreshed(tab));
        QCOMPARE(f.camera->Count("GetBlackHotEnabled"), read ? 1 : 0);
        QCOMPARE(tab->blackHotAvailable(), available && !availabilityFails);
        QCOMPARE(tab->blackHotEnabled(), read);
        // The tab starts with black hot off, so the first successful read is a change from false
        // to true and gives one signal.
        QCOMPARE(enabled.count(), read ? 1 : 0);
        // An unchanged value is not signalled again.
        QVERIFY(Refreshed(tab));
        QCOMPARE(enabled.count(), read ? 1 : 0);
    }

    void failedReadsKeepTheValues() {
        SAdvancedFixture f;
        f.camera->digitalGain[0] = 2.0f;
        f.camera->cameraLinkAvailable = true;
        f.camera->cameraLinkType = 0;
        AdvancedTabModel* tab = f.MakeConfigured().advancedTabModel();
        QVERIFY(Refreshed(tab));
        QCOMPARE(tab->presetZeroGain(), 2.0f);
        f.camera->failures = {"GetDigitalGain", "GetCameraLinkType"};
        // The camera now holds 3.0 while its read fails. If the tab took the value in spite of the
        // failure, it would show 3.0 and signal a change.
        f.camera->digitalGain[0] = 3.0f;
        QSignalSpy gain(tab, &AdvancedTabModel::presetZeroGainChanged);
        QVERIFY(Refreshed(tab));
        QCOMPARE(tab->presetZeroGain(), 2.0f);
        // The index stays at the 0 of the first read. A failed type read does not drop the
        // selection to -1.
        QCOMPARE(tab->selectedCameraLinkModeIndex(), 0);
        QCOMPARE(gain.count(), 0);
    }

    void aSecondRefreshWhileReadingIsDropped() {
        SAdvancedFixture f;
        AdvancedTabModel* tab = f.MakeConfigured().advancedTabModel();
        f.camera->Clear();
        // The gate holds the first read inside its last camera call, which keeps the tab
        // refreshing for as long as the test needs.
        f.camera->gate.Arm("GetBlackHotAvailable");
        tab->refresh();
        // The second refresh is sent only once the read is known to be inside the camera call, so
        // the two surely overlap.
        QVERIFY(f.camera->gate.WaitEntered(std::chrono::milliseconds(10000)));
        tab->refresh();
        QVERIFY(tab->refreshing());
        // The gate has to open before the wait below, or the first read could not end.
        f.camera->gate.Open();
        QTRY_VERIFY_WITH_TIMEOUT(tab->hasRefreshed() && !tab->refreshing(), 10000);
        // One call in all shows that the second request was dropped and not queued to run after
        // the first.
        QCOMPARE(f.camera->Count("GetBlackHotAvailable"), 1);
    }

    void gainsAndOffsetsAreWrittenOncePerChange() {
        SAdvancedFixture f;
        AdvancedTabModel* tab = f.MakeConfigured().advancedTabModel();
        f.camera->Clear();
        QSignalSpy gain(tab, &AdvancedTabModel::presetOneGainChanged);
        tab->setPresetOneGain(1.25f);
        tab->setPresetOneGain(1.25f);
        // The log joins the arguments with a comma: preset 1, then the gain. The second call sets
        // the value already held, so only one entry is there.
        QCOMPARE(f.camera->Arguments("SetDigitalGain"),
                 Log{Describe(static_cast<unsigned char>(1)) + "," + Describe(1.25f)});
        QCOMPARE(gain.count(), 1);
        // A refused offset is still shown.
        f.camera->failures = {"SetDigitalOffset"};
        // Offsets differ from black hot below: the tab takes the new offset even though the camera
        // refuses it.
        tab->setPresetThreeOffset(-4.5f);
        QCOMPARE(f.camera->Arguments("SetDigitalOffset"),
                 Log{Describe(static_cast<unsigned char>(3)) + "," + Describe(-4.5f)});
        QCOMPARE(tab->presetThreeOffset(), -4.5f);
        // Black hot is kept only when the camera took it.
        QSignalSpy blackHot(tab, &AdvancedTabModel::blackHotEnabledChanged);
        f.camera->failures = {"SetBlackHotEnabled"};
        tab->setBlackHotEnabled(true);
        QVERIFY(!tab->blackHotEnabled());
        f.camera->failures.clear();
        tab->setBlackHotEnabled(true);
        QVERIFY(tab->blackHotEnabled());
        QCOMPARE(blackHot.count(), 1);
        // Both attempts reach the camera. The refused one left the tab at false, so setting true
        // again is still a change and is written, but only the accepted one is signalled.
        QCOMPARE(f.camera->Count("SetBlackHotEnabled"), 2);
    }

    void linkWritesFollowTheStreamingTransport_data() {
        QTest::addColumn<bool>("cameraLink"); // else the CoaXPress link count
        QTest::addColumn<int>("transport");
        QTest::addColumn<bool>("writeFails");
        QTest::addColumn<Log>("stream");
        QTest::addColumn<bool>("taken");
        // The frame size change is reported between the pause and the resume, and only when the
        // camera took the write.
        const Log paused = {"Pause", "FrameSizeChanged", "Resume"};
        QTest::newRow("CameraLink streaming") << true << 1 << false << paused << true;
        QTest::newRow("CameraLink over GigE Vision") << true << 0 << false << Log() << true;
        // A refused write still resumes the stream, so a failure does not leave it paused.
        QTest::newRow("CameraLink refused") << true << 1 << true << Log{"Pause", "Resume"} << false;
        QTest::newRow("CoaXPress streaming") << false << 3 << false << paused << true;
        QTest::newRow("CoaXPress over CameraLink") << false << 1 << false << Log() << true;
        // The stream runs over another transport here, so the refusal touches neither the stream
        // nor the selection.
        QTest::newRow("CoaXPress refused") << false << 0 << true << Log() << false;
    }
    void linkWritesFollowTheStreamingTransport() {
        QFETCH(bool, cameraLink);
        QFETCH(int, transport);
        QFETCH(bool, writeFails);
        QFETCH(Log, stream);
        QFETCH(bool, taken);
        SAdvancedFixture f;
        f.camera->cameraLinkAvailable = cameraLink;
        f.camera->coaXPressAvailable = !cameraLink;
        f.camera->cameraLinkType = 0;
        f.camera->cameraLinkWritable = true;
        f.camera->coaXPressLinks = 1;
        f.camera->coaXPressWritable = true;
        f.camera->transportAvailable = true;
        f.camera->transport = static_cast<unsigned char>(transport);
        tyx::cam::test::CStreamDevice& device = f.Stream();
        AdvancedTabModel* tab = f.MakeConfigured().advancedTabModel();
        // This read brings in the writable flag and row 0 for either link, from type 0 or from a
        // count of 1. Choosing row 1 below is then a real change.
        QVERIFY(Refreshed(tab));
        f.camera->Clear();
        const std::string setter = cameraLink ? "SetCameraLinkType" : "SetCoaXPressLinkCount";
        if (writeFails)
            f.camera->failures = {setter};
        QSignalSpy clChanged(tab, &AdvancedTabModel::selectedCameraLinkModeIndexChanged);
        QSignalSpy cxpChanged(tab, &AdvancedTabModel::selectedCoaXPressLinksIndexChanged);
        if (cameraLink)
            tab->setSelectedCameraLinkModeIndex(1);
        else
            tab->setSelectedCoaXPressLinksIndex(1); // "Dual"
        // CameraLink writes the row number itself, here 1. CoaXPress writes the value of the row,
        // so row 1 sends 2 links.
        QCOMPARE(f.camera->Arguments(setter), Log{Describe(static_cast<unsigned char>(cameraLink ? 1 : 2))});
        QCOMPARE(device.log(), stream);
        QCOMPARE(cameraLink ? tab->selectedCameraLinkModeIndex() : tab->selectedCoaXPressLinksIndex(),
                 taken ? 1 : 0);
        QCOMPARE((cameraLink ? clChanged : cxpChanged).count(), taken ? 1 : 0);
    }

    void linkWritesNeedAWritableSettingAndAKnownTransport() {
        SAdvancedFixture f;
        f.camera->cameraLinkAvailable = true;
        f.camera->cameraLinkType = 0;
        f.camera->cameraLinkWritable = false;
        f.camera->transportAvailable = true;
        f.camera->transport = 1;
        tyx::cam::test::CStreamDevice& device = f.Stream();
        AdvancedTabModel* tab = f.MakeConfigured().advancedTabModel();
        QVERIFY(Refreshed(tab));
        f.camera->Clear();
        // Read only: the selection is stored, nothing reaches the camera.
        tab->setSelectedCameraLinkModeIndex(1);
        QCOMPARE(tab->selectedCameraLinkModeIndex(), 1);
        // The log is wholly empty, so a read-only setting does not even lead to a question about
        // the transport.
        QCOMPARE(f.camera->Operations(), Log());
        // Writable, but the transport cannot be told: nothing is written or changed.
        f.camera->cameraLinkWritable = true;
        // The tab learns that the setting is writable only through a read. The same read puts the
        // camera's type 0 back in place of the stored 1, so the next choice of row 1 is a change
        // again.
        QVERIFY(Refreshed(tab));
        QCOMPARE(tab->selectedCameraLinkModeIndex(), 0);
        f.camera->Clear();
        f.camera->failures = {"GetDeviceTLType"};
        QSignalSpy changed(tab, &AdvancedTabModel::selectedCameraLinkModeIndexChanged);
        tab->setSelectedCameraLinkModeIndex(1);
        QCOMPARE(f.camera->Count("SetCameraLinkType"), 0);
        QCOMPARE(tab->selectedCameraLinkModeIndex(), 0);
        QCOMPARE(changed.count(), 0);
        // The device's log was not cleared in between, so it shows that neither half of the test
        // paused the stream.
        QCOMPARE(device.log(), Log());
    }

private:
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-advanced"};
};

// The guiless main gives the tests an event loop for signals and waits without needing a display.
QTEST_GUILESS_MAIN(TestKdwAdvanced)
#include "test_camuikdw_advanced.moc"

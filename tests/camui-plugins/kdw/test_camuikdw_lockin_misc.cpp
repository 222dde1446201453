// The Advanced tab's lock-in and miscellaneous sections over CKDWSDKMock behind the controller
// double: the filter texts made from the sample rate, the frequency tolerance and the read-back
// setters; the header-mode index conversions, the read guided by the capability and the
// availabilities, and the header-mode writes paused around the change on the transport in use.
#include "KdwUiAdvancedDoubles.h"

#include "kdw/kdwSDK.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using tyx::cam::test::Refreshed;
using tyx::cam::test::SAdvancedFixture;
using Log = std::vector<std::string>;
using kdw::test::Describe;

namespace {

// A number with two decimals as the system locale writes it.
QString Decimals(const char* text) {
    // Literals in this file are written with a point and turned into the locale's form here, so
    // the comparisons also hold where the separator is a comma: "26.37" becomes "26,37" there.
    return QString::fromLatin1(text).replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

// The text the mock is expected to log for a one-byte argument. The cast matters: Describe must be
// given an unsigned char, the type the setters pass, and not an int.
std::string Byte(int value) {
    return Describe(static_cast<unsigned char>(value));
}

} // namespace

// Each test builds its own SAdvancedFixture, so camera values and failures set in one never reach
// the next; the sandbox is the one thing they share. The usual pattern is to set the camera's
// values, configure, clear the log, act, then compare both the logged calls and what the model
// shows.
class TestKdwLockinMisc : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_sandbox.valid()); }

    // The list position is the filter code. With a known rate each text is half the one before,
    // rounded to two decimals (26.37, 13.18, 6.59 and so on); without one, position n reads 1/2^n,
    // so position 3 is "1/8". Position 0 is "Off" in both.
    void theFilterTextsFollowTheSampleRate_data() {
        QTest::addColumn<bool>("known");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("1000 Hz") << true
                                 << QStringList{"Off",
                                                Decimals("26.37"),
                                                Decimals("13.18"),
                                                Decimals("6.59"),
                                                Decimals("3.30"),
                                                Decimals("1.65"),
                                                Decimals("0.82"),
                                                Decimals("0.41")};
        QTest::newRow("unknown") << false
                                 << QStringList{"Off", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64", "1/128"};
    }
    void theFilterTextsFollowTheSampleRate() {
        QFETCH(bool, known);
        QFETCH(QStringList, texts);
        SAdvancedFixture f;
        f.camera->lockinSampleFrequency = 1000.0f;
        f.camera->lockinCoupling = 1;
        f.camera->lockinFilter = 4;
        f.camera->lockinEstFrequency = 12.5f;
        AdvancedLockinSettingsModel* lockin = f.MakeConfigured().advancedLockinSettingsModel();
        // A rate read once and then lost shows the fractions again.
        QVERIFY(Refreshed(lockin));
        // The failure is set after the first refresh has succeeded, so the model already holds
        // 1000 Hz when the rate gets lost.
        if (!known)
            f.camera->failures = {"GetLockinSampleFreq"};
        // Clearing empties the log of the first refresh but leaves the failures in force, as the
        // "unknown" row needs both.
        f.camera->Clear();
        QSignalSpy rate(lockin, &AdvancedLockinSettingsModel::sampleRateChanged);
        QVERIFY(Refreshed(lockin));
        // The same four calls are expected in both rows, because the mock logs a call before it is
        // known to have failed.
        QCOMPARE(f.camera->Operations(), (Log{"GetLockinCoupling", "GetLockinAlphaFilter",
                                              "GetLockinEstInputFreq", "GetLockinSampleFreq"}));
        QCOMPARE(lockin->digitalFilterList(), texts);
        QCOMPARE(lockin->sampleRateIsSet(), known);
        // A lost rate leaves the last number in place, so sampleRate() alone does not tell whether
        // it is valid; sampleRateIsSet() does.
        QCOMPARE(lockin->sampleRate(), 1000.0f);
        // One signal in both rows: a rate read again with an equal value is signalled too, and so
        // is its loss.
        QCOMPARE(rate.count(), 1);
        QCOMPARE(lockin->selectedCouplingIndex(), 1);
        QCOMPARE(lockin->selectedDigitalFilterIndex(), 4);
        QCOMPARE(lockin->estInputFrequency(), 12.5f);
    }

    void theFrequencyIsWrittenBeyondItsTolerance() {
        SAdvancedFixture f;
        f.camera->lockinEstFrequency = 10.0f;
        AdvancedLockinSettingsModel* lockin = f.MakeConfigured().advancedLockinSettingsModel();
        QVERIFY(Refreshed(lockin));
        f.camera->Clear();
        QSignalSpy changed(lockin, &AdvancedLockinSettingsModel::estInputFrequencyChanged);
        // A difference of 0.0005 from the held 10.0 counts as no change and causes no call, while
        // 0.002 is written. The tolerance therefore lies between these two steps, and changing it
        // beyond them breaks this test.
        lockin->setEstInputFrequency(10.0005f);
        QCOMPARE(f.camera->Operations(), Log());
        lockin->setEstInputFrequency(10.002f);
        // The write is followed by a read, and the model takes its value from that read rather
        // than from the argument.
        QCOMPARE(f.camera->Operations(), (Log{"SetLockinEstInputFreq", "GetLockinEstInputFreq"}));
        QCOMPARE(lockin->estInputFrequency(), 10.002f);
        QCOMPARE(changed.count(), 1);
        // A failing read-back keeps the held value.
        f.camera->failures = {"GetLockinEstInputFreq"};
        // The write of 20 goes through and only the read fails. The signal is still sent, so a
        // bound view that shows 20 fetches the held 10.002 again.
        lockin->setEstInputFrequency(20.0f);
        QCOMPARE(lockin->estInputFrequency(), 10.002f);
        QCOMPARE(changed.count(), 2);
    }

    // Starting from filter 2, the setter asks for 5. A write that is taken shows 5, and a refused
    // one shows the 2 that the camera still holds.
    void theFilterShowsTheCodeReadBack_data() {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<int>("shown");
        QTest::newRow("taken") << QString() << 5;
        QTest::newRow("refused") << "SetLockinAlphaFilter" << 2;
        // Unlike the frequency, the filter does not keep its held value when the read fails: it
        // falls back to index 0.
        QTest::newRow("unreadable") << "GetLockinAlphaFilter" << 0;
    }
    void theFilterShowsTheCodeReadBack() {
        QFETCH(QString, failing);
        QFETCH(int, shown);
        SAdvancedFixture f;
        f.camera->lockinFilter = 2;
        AdvancedLockinSettingsModel* lockin = f.MakeConfigured().advancedLockinSettingsModel();
        QVERIFY(Refreshed(lockin));
        f.camera->Clear();
        if (!failing.isEmpty())
            f.camera->failures = {failing.toStdString()};
        QSignalSpy changed(lockin, &AdvancedLockinSettingsModel::selectedDigitalFilterIndexChanged);
        lockin->setSelectedDigitalFilterIndex(5);
        // The read follows even when the write is refused, which is how the view gets back to the
        // camera's real filter.
        QCOMPARE(f.camera->Operations(), (Log{"SetLockinAlphaFilter", "GetLockinAlphaFilter"}));
        QCOMPARE(f.camera->Arguments("SetLockinAlphaFilter"), Log{Byte(5)});
        QCOMPARE(lockin->selectedDigitalFilterIndex(), shown);
        // One signal is expected even in the "refused" row, where the index is 2 before and after;
        // a view that already moved to 5 would otherwise not be corrected.
        QCOMPARE(changed.count(), 1);
        // The coupling is shown whatever the camera answered.
        f.camera->failures = {"SetLockinCoupling"};
        // The first call writes and fails, yet index 1 is kept. The second finds 1 already shown
        // and writes nothing, hence the single logged argument below. No later attempt is made for
        // the same index.
        lockin->setSelectedCouplingIndex(1);
        lockin->setSelectedCouplingIndex(1);
        QCOMPARE(f.camera->Arguments("SetLockinCoupling"), Log{Byte(1)});
        QCOMPARE(lockin->selectedCouplingIndex(), 1);
    }

    // The list has two entries, for modes 0 and 2, so index and mode differ from the second entry
    // on. An index outside the list becomes 255, and a mode without an entry becomes -1. An unset
    // index survives the round trip: -1 gives 255, and 255 gives -1.
    void headerModeIndicesConvert() {
        const struct {
            int index;
            unsigned char mode;
        } toMode[] = {{0, 0}, {1, 2}, {2, 255}, {-1, 255}, {7, 255}};
        for (const auto& c : toMode)
            QCOMPARE(ClCxpHeaderModeIndexToEnum(c.index), c.mode);
        const struct {
            unsigned char mode;
            int index;
        } toIndex[] = {{0, 0}, {2, 1}, {1, -1}, {3, -1}, {255, -1}};
        for (const auto& c : toIndex)
            QCOMPARE(ClCxpHeaderModeEnumToIndex(c.mode), c.index);
    }

    void theMiscReadFollowsTheAvailabilities() {
        SAdvancedFixture f;
        f.camera->integrateOutPolarity = 1;
        f.camera->irigLatchSource = 2;
        f.camera->gigeHeaderAvailable = true;
        f.camera->gigeHeaderMode = 1;
        f.camera->clHeaderAvailable = true;
        f.camera->clHeaderMode = 1; // header only: no CameraLink index
        // Mode 2 would show as index 1 if it were read, so the index 0 checked at the end proves
        // that an unavailable mode is left alone.
        f.camera->cxpHeaderAvailable = false;
        f.camera->cxpHeaderMode = 2;
        AdvancedMiscSettingsModel* misc = f.MakeConfigured().advancedMiscSettingsModel();
        f.camera->Clear();
        QSignalSpy cxp(misc, &AdvancedMiscSettingsModel::cxpHeaderModeIndexChanged);
        QSignalSpy cxpAvailable(misc, &AdvancedMiscSettingsModel::cxpHeaderModeAvailableChanged);
        QVERIFY(Refreshed(misc));
        // The SDK asks the availability again inside a header-mode read; the model asks each once.
        Log asked = f.camera->Operations();
        // std::unique drops neighbouring repeats only: A, A, B becomes A, B. A second question
        // asked later in the sequence would stay in the log and fail the comparison.
        asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
        // The CoaXPress mode read is absent because its availability came back false; the other
        // two are each read right after their availability.
        QCOMPARE(asked, (Log{"GetIntegrateOutPolarity", "GetIRIGLatchSource", "GetGigEHeaderModeAvailable",
                             "GetGigEHeaderMode", "GetCameraLinkHeaderModeAvailable",
                             "GetCameraLinkHeaderMode", "GetCoaXPressHeaderModeAvailable"}));
        QCOMPARE(misc->selectedIntegrateActivePolarityIndex(), 1);
        QCOMPARE(misc->selectedIrigLatchIndex(), 2);
        QVERIFY(misc->gigeHeaderModeAvailable());
        QCOMPARE(misc->gigeHeaderModeIndex(), 1);
        QVERIFY(misc->clHeaderModeAvailable());
        // The mode was read as 1, which the conversion turns into -1, so the list shows no
        // selection although the feature is available.
        QCOMPARE(misc->clHeaderModeIndex(), -1);
        QVERIFY(!misc->cxpHeaderModeAvailable());
        QCOMPARE(misc->cxpHeaderModeIndex(), 0);
        // Unchanged values are not signalled.
        QCOMPARE(cxp.count(), 0);
        QCOMPARE(cxpAvailable.count(), 0);
    }

    // The capability is looked at before any work is started, so such a camera sees no traffic at
    // all, not even the availability questions.
    void aCameraWithoutTheCapabilityIsNotAsked() {
        SAdvancedFixture f;
        f.camera->type = 11; // a plain video camera
        AdvancedMiscSettingsModel* misc = f.MakeConfigured().advancedMiscSettingsModel();
        QVERIFY(!f.model->cameraCapabilitiesModel()->hasAdvancedMiscSettings());
        f.camera->Clear();
        // refresh() is called directly because no finished refresh is to be waited for. The flag
        // being down right afterwards shows that none was begun.
        misc->refresh();
        QVERIFY(!misc->refreshing());
        // Should a read have been queued by mistake, this lets it end and reach the log before the
        // log is compared; otherwise the check could pass too early.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
        QCOMPARE(f.camera->Operations(), Log());
    }

    // The stream is paused only when the controller has a device, the camera reports its
    // transport, and that transport equals the one whose header mode changes. Output and transport
    // use the same codes, so "CameraLink over GigE Vision" has 1 against 0 and is written without
    // a pause.
    void headerModeWritesFollowTheStreamingTransport_data() {
        QTest::addColumn<int>("output");    // 0 GigE Vision, 1 CameraLink, 3 CoaXPress
        QTest::addColumn<bool>("device");   // the controller has a device
        QTest::addColumn<bool>("reported"); // the camera reports its transport
        QTest::addColumn<int>("transport");
        QTest::addColumn<QString>("failing");
        // The calls expected on the stream device, in order; empty when streaming must not be
        // touched.
        QTest::addColumn<Log>("stream");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("taken");
        const Log paused = {"Pause", "FrameSizeChanged", "Resume"};
        QTest::newRow("CameraLink streaming")
            << 1 << true << true << 1 << QString() << paused << true << true;
        QTest::newRow("CameraLink over GigE Vision")
            << 1 << true << true << 0 << QString() << Log() << true << true;
        QTest::newRow("GigE Vision streaming")
            << 0 << true << true << 0 << QString() << paused << true << true;
        QTest::newRow("CoaXPress streaming") << 3 << true << true << 3 << QString() << paused << true << true;
        QTest::newRow("no device") << 1 << false << true << 1 << QString() << Log() << true << true;
        QTest::newRow("transport not reported")
            << 1 << true << false << 1 << QString() << Log() << true << true;
        // A refused write must still resume the stream. The frame size has not changed, so that
        // notice is left out. The call reached the camera, hence written is true while taken is
        // false.
        QTest::newRow("refused while streaming")
            << 1 << true << true << 1 << "SetCameraLinkHeaderMode" << Log{"Pause", "Resume"} << true << false;
        // When a question about the transport fails, it is unknown whether the stream has to be
        // paused, and the mode is not written at all. This differs from a camera that answers that
        // it does not report its transport: there the write goes ahead.
        QTest::newRow("transport unknown")
            << 1 << true << true << 1 << "GetDeviceTLType" << Log() << false << false;
        QTest::newRow("availability unknown")
            << 3 << true << true << 3 << "GetDeviceTLTypeAvailable" << Log() << false << false;
    }
    void headerModeWritesFollowTheStreamingTransport() {
        QFETCH(int, output);
        QFETCH(bool, device);
        QFETCH(bool, reported);
        QFETCH(int, transport);
        QFETCH(QString, failing);
        QFETCH(Log, stream);
        QFETCH(bool, written);
        QFETCH(bool, taken);
        SAdvancedFixture f;
        f.camera->transportAvailable = reported;
        f.camera->transport = static_cast<unsigned char>(transport);
        // Stream() is called only for rows with a device, so in the "no device" row the pointer is
        // null and the stream log is not checked.
        tyx::cam::test::CStreamDevice* logged = device ? &f.Stream() : nullptr;
        AdvancedMiscSettingsModel* misc = f.MakeConfigured().advancedMiscSettingsModel();
        f.camera->Clear();
        // Failures are set after configuring, so they strike the header-mode write and its
        // transport questions and not the set-up.
        if (!failing.isEmpty())
            f.camera->failures = {failing.toStdString()};
        const char* setter = output == 0   ? "SetGigEHeaderMode"
                             : output == 1 ? "SetCameraLinkHeaderMode"
                                           : "SetCoaXPressHeaderMode";
        QSignalSpy changed(misc, output == 0   ? &AdvancedMiscSettingsModel::gigeHeaderModeIndexChanged
                                 : output == 1 ? &AdvancedMiscSettingsModel::clHeaderModeIndexChanged
                                               : &AdvancedMiscSettingsModel::cxpHeaderModeIndexChanged);
        // Index 1: header only on GigE Vision, image only (SDK value 2) on the frame grabbers.
        if (output == 0)
            misc->setGigeHeaderModeIndex(1);
        else if (output == 1)
            misc->setClHeaderModeIndex(1);
        else
            misc->setCxpHeaderModeIndex(1);
        // The same index 1 is sent as 1 on GigE Vision but as 2 on CameraLink and CoaXPress, where
        // it passes through the index conversion.
        QCOMPARE(f.camera->Arguments(setter), written ? Log{Byte(output == 0 ? 1 : 2)} : Log());
        if (logged)
            QCOMPARE(logged->log(), stream);
        const int index = output == 0   ? misc->gigeHeaderModeIndex()
                          : output == 1 ? misc->clHeaderModeIndex()
                                        : misc->cxpHeaderModeIndex();
        // The index starts at 0 and moves, with one signal, only once the camera has accepted the
        // write; a refused or dropped write leaves 0 and sends no signal.
        QCOMPARE(index, taken ? 1 : 0);
        QCOMPARE(changed.count(), taken ? 1 : 0);
    }

    void unsetAndUnchangedHeaderModesWriteNothing() {
        SAdvancedFixture f;
        AdvancedMiscSettingsModel* misc = f.MakeConfigured().advancedMiscSettingsModel();
        f.camera->Clear();
        // An index of -1 stands for no selection and must not reach the camera, where it would
        // convert to 255. The two zeros below equal the starting index, so they are no change.
        // None of the three even asks for the transport.
        misc->setClHeaderModeIndex(-1);
        misc->setCxpHeaderModeIndex(0);
        misc->setGigeHeaderModeIndex(0);
        QCOMPARE(f.camera->Operations(), Log());
        // Polarity and latch are shown whatever the camera answered.
        f.camera->failures = {"SetIntegrateOutPolarity", "SetIRIGLatchSource"};
        misc->setSelectedIntegrateActivePolarityIndex(1);
        misc->setSelectedIrigLatchIndex(2);
        // Each setter makes a single call with no read after it, so a refusal goes unnoticed until
        // the next refresh.
        QCOMPARE(f.camera->Operations(), (Log{"SetIntegrateOutPolarity", "SetIRIGLatchSource"}));
        QCOMPARE(misc->selectedIntegrateActivePolarityIndex(), 1);
        QCOMPARE(misc->selectedIrigLatchIndex(), 2);
    }

private:
    // Built with the test object and kept until the last test has run, so it is in place before
    // the first fixture is made.
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-lockin-misc"};
};

// A QCoreApplication is enough here: the waits need an event loop but no window. The moc output is
// included below because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestKdwLockinMisc)
#include "test_camuikdw_lockin_misc.moc"

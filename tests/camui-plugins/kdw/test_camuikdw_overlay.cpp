// The overlay panel of the Video tab over CKDWSDKMock behind the controller double: the palette
// texts against the SDK's own table, the colours of indices, the colour switches, every field
// switched at once on cameras with different sensors, the user field, refused writes and the
// defaults.
#include "KdwUiVideoDoubles.h"

#include "kdw/kdwCapabilities.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using tyx::cam::test::SVideoFixture;
using Log = std::vector<std::string>;
using kdw::test::Describe;

namespace {

// Starts a read and runs the event loop until it has ended, for at most 10 seconds. Both flags are
// waited for, so the caller goes on only when a read has finished and none is running. A timeout
// gives false, which is why callers wrap the call in QVERIFY.
bool Refreshed(OverlaySettingsModel* overlay) {
    overlay->refresh();
    return QTest::qWaitFor([overlay] { return overlay->hasRefreshed() && !overlay->refreshing(); }, 10000);
}

// The overlay's setters called, in order, without their arguments.
Log Setters(const tyx::cam::test::CVideoCamera& camera) {
    Log found;
    for (const std::string& name : camera.Operations()) {
        // rfind with position 0 can match only at the very start, so this is a prefix test:
        // "SetVideoOverlayShowDate" is kept as "ShowDate", while a "GetVideoOverlay..." call is
        // left out.
        if (name.rfind("SetVideoOverlay", 0) == 0)
            found.push_back(name.substr(std::strlen("SetVideoOverlay")));
    }
    return found;
}

} // namespace

// Each case builds its own SVideoFixture, so camera values, failures and the call log do not carry
// over to the next. The usual order is: set the mock's fields, make the model, refresh, clear the
// log, act, then compare the log. Without the clear, the reads of the refresh would be counted
// with the calls under test.
class TestKdwOverlay : public QObject {
    Q_OBJECT

private slots:
    // When this check fails, Qt Test runs none of the cases below.
    void initTestCase() { QVERIFY(m_sandbox.valid()); }

    void thePaletteAndTheColoursOfIndices() {
        SVideoFixture f;
        f.camera->textColor = 0;
        f.camera->textBackground = 0;
        // 5 is an ordinary entry and 255 the last one, so the lookup is checked up to the end of
        // the table.
        f.camera->agcRoiColor = 5;
        f.camera->focusRoiColor = 255;
        OverlaySettingsModel* overlay = f.Make().overlaySettings();
        // Before the first read the model already answers as it does for index 0 further down: no
        // text colour and a black background.
        QVERIFY(!overlay->overlayTextColor().isValid());
        QCOMPARE(overlay->overlayTextBackgroundColor(), QColor(Qt::black));
        QVERIFY(overlay->textColorsAvailable());
        QVERIFY(Refreshed(overlay));
        kdwSRGB sdk[256] = {};
        // The table comes without a camera, through a null handle, so it is a reference
        // independent of the model.
        QCOMPARE(kdwGetVideoOverlayPalette(nullptr, sdk), 0u);
        const QStringList palette = overlay->videoPaletteStringList();
        QCOMPARE(palette.size(), 256);
        // QColor would also parse upper-case digits, so only this pattern pins the lower-case,
        // six-digit form.
        const QRegularExpression form(QStringLiteral("^#[0-9a-f]{6}$"));
        for (int i = 0; i < 256; ++i) {
            QVERIFY2(form.match(palette[i]).hasMatch(), qPrintable(palette[i]));
            QCOMPARE(QColor(palette[i]), QColor(sdk[i].red, sdk[i].green, sdk[i].blue));
        }
        // Each part takes two digits, with a leading zero where needed: 0 gives 00, 255 gives ff,
        // 127 gives 7f.
        QCOMPARE(OverlaySettingsModel::ColorText(0, 255, 127), QStringLiteral("#00ff7f"));
        // Index 0 is no colour: none for the text, black for the background.
        QVERIFY(!overlay->overlayTextHasColor());
        QVERIFY(!overlay->overlayTextColor().isValid());
        QVERIFY(!overlay->overlayTextBackgroundHasColor());
        QCOMPARE(overlay->overlayTextBackgroundColor(), QColor(Qt::black));
        QCOMPARE(overlay->agcRoiColor(), QColor(sdk[5].red, sdk[5].green, sdk[5].blue));
        QCOMPARE(overlay->focusRoiColor(), QColor(sdk[255].red, sdk[255].green, sdk[255].blue));
        // A colour index set by the view: written, then index and colour signal.
        QSignalSpy index(overlay, &OverlaySettingsModel::agcRoiColorIndexChanged);
        QSignalSpy color(overlay, &OverlaySettingsModel::agcRoiColorChanged);
        f.camera->Clear();
        // The write is refused on purpose: the model must still show index 9 and its colour
        // afterwards, and the refused call still appears in the log.
        f.camera->failures = {"SetVideoOverlayAGCROIColor"};
        overlay->setAgcRoiColorIndex(9);
        // The model already holds 9, so this second call neither writes nor signals; the single
        // logged argument and the signal counts of 1 below depend on that.
        overlay->setAgcRoiColorIndex(9);
        QCOMPARE(f.camera->Arguments("SetVideoOverlayAGCROIColor"),
                 Log{Describe(static_cast<unsigned char>(9))});
        QCOMPARE(overlay->agcRoiColorIndex(), 9);
        QCOMPARE(index.count(), 1);
        QCOMPARE(color.count(), 1);
        QCOMPARE(overlay->agcRoiColor(), QColor(sdk[9].red, sdk[9].green, sdk[9].blue));
    }

    void theColourSwitchesKeepTheIndex_data() {
        QTest::addColumn<bool>("background");
        QTest::newRow("text") << false;
        QTest::newRow("background") << true;
    }
    // Switching a colour off writes index 0 to the camera but leaves the model's own index alone,
    // so switching it on again can restore the earlier colour. With index 7, off and on write 0
    // and then 7.
    void theColourSwitchesKeepTheIndex() {
        QFETCH(bool, background);
        SVideoFixture f;
        f.camera->textColor = 7;
        f.camera->textBackground = 7;
        OverlaySettingsModel* overlay = f.Make().overlaySettings();
        QSignalSpy flag(overlay, background ? &OverlaySettingsModel::overlayTextBackgroundHasColorChanged
                                            : &OverlaySettingsModel::overlayTextHasColorChanged);
        QVERIFY(Refreshed(overlay));
        // The first read signals the flag once, and this count is the base for the total at the
        // end.
        QCOMPARE(flag.count(), 1);
        const auto hasColor = [&] {
            return background ? overlay->overlayTextBackgroundHasColor() : overlay->overlayTextHasColor();
        };
        const auto setHasColor = [&](bool on) {
            background ? overlay->setOverlayTextBackgroundHasColor(on) : overlay->setOverlayTextHasColor(on);
        };
        const std::string write = background ? "SetVideoOverlayTextBackground" : "SetVideoOverlayTextColor";
        QVERIFY(hasColor());
        f.camera->Clear();
        // The flag is already on, so nothing may reach the camera.
        setHasColor(true);
        QCOMPARE(f.camera->Operations(), Log());
        setHasColor(false);
        QVERIFY(!hasColor());
        // The index survives the switch-off; if it became 0 here, the next switch-on would have no
        // colour to write.
        QCOMPARE(background ? overlay->overlayTextBackgroundColorIndex() : overlay->overlayTextColorIndex(),
                 7);
        setHasColor(true);
        QCOMPARE(f.camera->Arguments(write),
                 (Log{Describe(static_cast<unsigned char>(0)), Describe(static_cast<unsigned char>(7))}));
        // One signal from the read, one from off and one from on; the call that changed nothing
        // added none.
        QCOMPARE(flag.count(), 3);
    }

    // Each row lists the writes in the order the model must send them, since the lists are
    // compared as sequences. The temperature fields stand between the common ones, which is why
    // those are split into head and tail.
    void everyFieldAtOnceSkipsMissingSensors_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("userField");
        QTest::addColumn<QStringList>("written");
        const QStringList head = {"ShowAGCROI",     "ShowFocusROI", "ShowLogo", "ShowFocus",    "ShowDate",
                                  "ShowCameraInfo", "ShowTime",     "ShowIRIG", "ShowHourMeter"};
        const QStringList tail = {"ShowFOV", "ShowStateName", "ShowZoom", "ShowPreset", "ShowFrameRate"};
        // Camera type 7: a chassis sensor and a lens sensor, no front panel, air gap or internal.
        QTest::newRow("chassis and lens, user field")
            << 7 << true
            << head + QStringList{"ShowFlag", "ShowPalette"} + tail +
                   QStringList{"ShowLensTemp", "ShowChassisTemp", "ShowUserDefinedField"};
        // Camera type 3: front panel, air gap and internal; no lens, no chassis.
        QTest::newRow("housing sensors")
            << 3 << false
            << head +
                   QStringList{"ShowFrontPanelTemp", "ShowFlag", "ShowAirGapTemp", "ShowPalette",
                               "ShowInternalTemp"} +
                   tail;
    }
    void everyFieldAtOnceSkipsMissingSensors() {
        QFETCH(int, type);
        QFETCH(bool, userField);
        QFETCH(QStringList, written);
        SVideoFixture f;
        // The type decides which temperature fields the model may write, so it is set before the
        // model is made and read.
        f.camera->type = static_cast<unsigned char>(type);
        f.camera->userFieldAvailable = userField;
        f.camera->showDate = true; // already on: not written again
        OverlaySettingsModel* overlay = f.MakeConfigured().overlaySettings();
        QVERIFY(Refreshed(overlay));
        f.camera->Clear();
        QSignalSpy airGap(overlay, &OverlaySettingsModel::showAirGapTempChanged);
        overlay->setAllShowBoolsTo(true);
        QStringList expected = written;
        // The date was read as on, so asking for on again is no change and its write is missing
        // from the log.
        expected.removeAll(QStringLiteral("ShowDate"));
        Log wanted;
        for (const QString& name : expected)
            wanted.push_back(name.toStdString());
        QCOMPARE(Setters(*f.camera), wanted);
        // The call covers the single fields only: the switches for the overlay itself and for
        // messages stay off.
        QVERIFY(!overlay->showOverlay());
        QVERIFY(!overlay->showMessages());
        // Type 7 has no air gap sensor, so its flag stays false without a signal; type 3 turns it
        // on with exactly one.
        QCOMPARE(overlay->showAirGapTemp(), type != 7);
        QCOMPARE(airGap.count(), type != 7 ? 1 : 0);
        QCOMPARE(overlay->showUserDefinedField(), userField);
    }

    void theUserField() {
        SVideoFixture f;
        f.camera->userFieldAvailable = true;
        f.camera->showUserField = true;
        // 64 bytes of UTF-8: the whole field, with the terminating zero in the read's buffer.
        QString text;
        // U+00E9 takes two bytes in UTF-8, so 32 characters fill 64 bytes.
        for (int i = 0; i < 32; ++i)
            text.append(QChar(0xE9));
        f.camera->userText = text.toUtf8().toStdString();
        QCOMPARE(f.camera->userText.size(), std::size_t(64));
        OverlaySettingsModel* overlay = f.Make().overlaySettings();
        QVERIFY(Refreshed(overlay));
        QVERIFY(overlay->userDefinedFieldAvailable());
        QVERIFY(overlay->showUserDefinedField());
        // Comparing the whole text shows that the last character is not cut off at the field's
        // limit.
        QCOMPARE(overlay->userDefinedFieldText(), text);
        // Refused writes keep the old values and still signal.
        QSignalSpy shown(overlay, &OverlaySettingsModel::showUserDefinedFieldChanged);
        QSignalSpy written(overlay, &OverlaySettingsModel::userDefinedFieldTextChanged);
        f.camera->failures = {"SetVideoOverlayShowUserDefinedField", "SetVideoOverlayUserDefinedFieldText"};
        // Unlike the colour index and the other show switches, these two setters take a value only
        // once the camera accepts it. The signal after a refusal lets a bound control go back to
        // the stored value.
        overlay->setShowUserDefinedField(false);
        overlay->setUserDefinedFieldText(QStringLiteral("Line 4"));
        QVERIFY(overlay->showUserDefinedField());
        QCOMPARE(overlay->userDefinedFieldText(), text);
        QCOMPARE(shown.count(), 1);
        QCOMPARE(written.count(), 1);
        // Accepted, they are taken.
        f.camera->failures.clear();
        f.camera->Clear();
        overlay->setShowUserDefinedField(false);
        overlay->setUserDefinedFieldText(QStringLiteral("Line 4"));
        // The same text again is neither written nor signalled: one write is logged, and the
        // signal count of 2 is one refusal plus one acceptance.
        overlay->setUserDefinedFieldText(QStringLiteral("Line 4"));
        QVERIFY(!overlay->showUserDefinedField());
        QCOMPARE(overlay->userDefinedFieldText(), QStringLiteral("Line 4"));
        QCOMPARE(shown.count(), 2);
        QCOMPARE(written.count(), 2);
        QCOMPARE(f.camera->Count("SetVideoOverlayUserDefinedFieldText"), 1);
        // Without a user field neither is read.
        f.camera->userFieldAvailable = false;
        // Cleared so that the zero counts below speak of this read alone.
        f.camera->Clear();
        QVERIFY(Refreshed(overlay));
        QCOMPARE(f.camera->Count("GetVideoOverlayUserDefinedFieldText"), 0);
        QCOMPARE(f.camera->Count("GetVideoOverlayShowUserDefinedField"), 0);
        QVERIFY(!overlay->userDefinedFieldAvailable());
    }

    void switchesKeepWhatWasAskedAndReadsSignalEveryValue() {
        SVideoFixture f;
        f.camera->showDate = true;
        OverlaySettingsModel* overlay = f.Make().overlaySettings();
        QSignalSpy date(overlay, &OverlaySettingsModel::showDateChanged);
        QSignalSpy lens(overlay, &OverlaySettingsModel::hasLensTempChanged);
        QVERIFY(Refreshed(overlay));
        QVERIFY(Refreshed(overlay));
        QCOMPARE(date.count(), 2); // changed, then the same value again
        QCOMPARE(lens.count(), 0); // the flags signal only a change
        // Both writes are refused, yet these switches show what was asked for until a read
        // corrects them.
        f.camera->failures = {"SetVideoOverlayShowDate", "SetVideoOverlayEnabled"};
        overlay->setShowDate(false);
        overlay->setShowOverlay(true);
        QVERIFY(!overlay->showDate());
        QVERIFY(overlay->showOverlay());
        // A value that cannot be read stays.
        f.camera->failures = {"GetVideoOverlayShowDate"};
        // The assignment above replaced the earlier failures, so only the date's read fails. The
        // date therefore keeps the false that was asked for, while the overlay switch is read
        // again and falls back to the camera's false.
        QVERIFY(Refreshed(overlay));
        QVERIFY(!overlay->showDate());
        QVERIFY(!overlay->showOverlay());
    }

    void defaultsAndMessages() {
        SVideoFixture f;
        OverlaySettingsModel* overlay = f.Make().overlaySettings();
        f.camera->Clear();
        overlay->clearMessage();
        // The log holds this one call and nothing else, so clearing the message starts no read.
        QCOMPARE(f.camera->Operations(), Log{"VideoOverlayClearMessage"});
        f.camera->Clear();
        // Restoring the defaults also starts a full read, which is already running when the call
        // returns.
        overlay->useDefaults();
        QVERIFY(overlay->refreshing());
        // Refreshed() is not used here because it would start a refresh of its own and hide a
        // missing one.
        QVERIFY(
            QTest::qWaitFor([overlay] { return overlay->hasRefreshed() && !overlay->refreshing(); }, 10000));
        // The defaults must be applied before the first value is read, or the model would show the
        // old settings.
        QCOMPARE(f.camera->Operations().front(), std::string("VideoOverlayUseDefaults"));
        // One read of a single field stands for one full read: the values are not fetched twice.
        QCOMPARE(f.camera->Count("GetVideoOverlayShowChassisTemp"), 1);
    }

private:
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-overlay"};
};

// Runs the cases under a QCoreApplication, which supplies the event loop the waits need without a
// display.
QTEST_GUILESS_MAIN(TestKdwOverlay)
#include "test_camuikdw_overlay.moc"

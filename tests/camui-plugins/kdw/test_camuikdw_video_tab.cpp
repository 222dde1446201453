// The Video tab over CKDWSDKMock behind the controller double: the formats offered in and out of
// manufacturing mode, which formats are standard definition, the AGC modes by board, the limits
// of the AGC parameters, locking the dampening, palettes, refused writes, the reads that the
// capabilities allow and a camera whose identity cannot be read.
#include "KdwUiVideoDoubles.h"

#include "kdw/kdwCapabilities.hpp"

#include <QSignalSpy>
#include <QTest>

using tyx::cam::test::SVideoFixture;
using Log = std::vector<std::string>;
using kdw::test::Describe;

namespace {

// Both flags are needed for repeated reads: one tells that a read has ended, the other that none
// is still running.
bool Refreshed(VideoTabModel* video) {
    video->refresh();
    return QTest::qWaitFor([video] { return video->hasRefreshed() && !video->refreshing(); }, 10000);
}

// The camera model outside manufacturing mode, whatever the settings store held.
KdwCameraModel& MakeUser(SVideoFixture& f) {
    // Tests script the camera before calling this, and then read through the model it returns.
    KdwCameraModel& model = f.Make();
    model.setManufacturingMode(false);
    return model;
}

// The texts come from the model's own FormatText(), so comparing them checks which formats are
// listed and in what order, but not their wording.
QStringList Texts(const QList<int>& codes) {
    QStringList texts;
    for (int code : codes)
        texts.append(VideoTabModel::FormatText(code));
    return texts;
}

} // namespace

// Each test scripts its own camera double, makes a model in the user's mode or with
// MakeConfigured(), and checks the properties along with the exact SDK calls. Clear() comes before
// the step under test, so that calls made by the set-up are not counted.
class TestKdwVideoTab : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_sandbox.valid()); }

    void formatsInAndOutOfManufacturingMode() {
        SVideoFixture f;
        f.camera->videoFormat = 4; // PAL (Square Pixel)
        KdwCameraModel& model = MakeUser(f);
        VideoTabModel* video = model.videoTabModel();
        // Before a read there is no list and no known format, hence row -1 and not standard
        // definition.
        QCOMPARE(video->formatIndex(), -1);
        QVERIFY(!video->isSD());
        QVERIFY(Refreshed(video));
        // The camera's own list, as the SDK gives it for this camera.
        tyx::TArray<unsigned char> codes;
        QCOMPARE(kdwGetVideoFormats(f.handle, codes), 0u);
        QList<int> camera;
        for (unsigned char code : codes)
            camera.append(code);
        // This fixes the order for the default camera. The scripted code 4 stands fourth, which
        // gives the row 3 expected below.
        QCOMPARE(camera, (QList<int>{0, 3, 1, 4, 2}));
        QCOMPARE(video->formatStrings(), Texts(camera));
        QCOMPARE(video->formatIndex(), 3);
        QVERIFY(video->isSD());
        // Manufacturing mode offers all sixteen, in their fixed order.
        QSignalSpy index(video, &VideoTabModel::formatIndexChanged);
        // The list changes without a refresh. Code 4 moves from row 3 to row 4 because 101 now
        // stands before it, and that move is the one index signal expected.
        model.setManufacturingMode(true);
        const QList<int> all = {0, 3, 101, 1, 4, 102, 2, 6, 12, 10, 5, 7, 13, 11, 8, 9};
        QCOMPARE(video->formatStrings(), Texts(all));
        // Two texts are checked literally, since comparing with Texts() alone would not notice
        // wrong wording.
        QCOMPARE(video->formatStrings().at(2), QStringLiteral("480i"));
        QCOMPARE(video->formatStrings().at(15), QStringLiteral("1080p @ 60Hz"));
        QCOMPARE(video->formatIndex(), 4);
        QCOMPARE(index.count(), 1);
        // A refresh keeps them offered.
        QVERIFY(Refreshed(video));
        QCOMPARE(video->formatStrings().size(), 16);
        // Choosing a row writes its code.
        f.camera->Clear();
        // Row 15 is the last of the sixteen and holds code 9, so the row itself must not be what
        // is sent.
        video->setFormatIndex(15);
        QCOMPARE(f.camera->Arguments("SetVideoFormat"), Log{Describe(static_cast<unsigned char>(9))});
        QVERIFY(!video->isSD());
        // Back in the user's mode: the camera's list and the format's row in it (absent: -1).
        model.setManufacturingMode(false);
        QCOMPARE(video->formatStrings(), Texts(camera));
        // The format is now code 9, which the camera's own list of five does not contain.
        QCOMPARE(video->formatIndex(), -1);
        f.camera->Clear();
        // Row 5 is the first one past the five that the camera offers.
        for (int row : {-1, 5})
            video->setFormatIndex(row);
        QCOMPARE(f.camera->Operations(), Log());
    }

    void standardDefinition_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("sd");
        QTest::addColumn<int>("row");
        // The row is computed from the default camera's order, for example code 4 at row 3.
        for (int code : {0, 1, 3, 4})
            QTest::addRow("code %d", code)
                << 3 << code << true << int(QList<int>{0, 3, 1, 4, 2}.indexOf(code));
        QTest::newRow("SVGA") << 3 << 2 << false << 4;
        // 480i and 576i are listed by camera type 16 and still do not count as standard
        // definition. Among the codes tested, only 0, 1, 3 and 4 do.
        QTest::newRow("480i") << 16 << 101 << false << 0;
        QTest::newRow("576i") << 16 << 102 << false << 1;
        // Camera type 11 offers only the square-pixel formats: PAL is absent yet still SD.
        QTest::newRow("PAL not offered") << 11 << 1 << true << -1;
        // The format is neither listed nor standard definition, which together with the PAL row
        // shows that the two answers are independent.
        QTest::newRow("720p not offered") << 11 << 12 << false << -1;
    }
    void standardDefinition() {
        QFETCH(int, type);
        QFETCH(int, code);
        QFETCH(bool, sd);
        QFETCH(int, row);
        SVideoFixture f;
        f.camera->type = static_cast<unsigned char>(type);
        f.camera->videoFormat = static_cast<unsigned char>(code);
        VideoTabModel* video = MakeUser(f).videoTabModel();
        QVERIFY(Refreshed(video));
        QCOMPARE(video->isSD(), sd);
        QCOMPARE(video->formatIndex(), row);
    }

    void agcModesByBoard_data() {
        QTest::addColumn<int>("board");
        QTest::addColumn<QStringList>("modes");
        QTest::addColumn<int>("ddeRow");
        // Board 6 has no DDE row. A camera that reports DDE there keeps that mode, but its index
        // is -1.
        QTest::newRow("Zandor") << 6 << QStringList{"Plateau", "Auto Linear", "Manual Linear"} << -1;
        QTest::newRow("other boards")
            << 0 << QStringList{"Plateau", "DDE", "Auto Linear", "Manual Linear"} << 1;
    }
    void agcModesByBoard() {
        QFETCH(int, board);
        QFETCH(QStringList, modes);
        QFETCH(int, ddeRow);
        SVideoFixture f;
        f.camera->boardType = static_cast<unsigned char>(board);
        f.camera->agcMethod = 1;
        VideoTabModel* video = MakeUser(f).videoTabModel();
        // 255 is the mode before the first read.
        QCOMPARE(int(video->agcMode()), 255);
        QVERIFY(Refreshed(video));
        QCOMPARE(video->agcModeStrings(), modes);
        QCOMPARE(video->agcMode(), VideoTabModel::AGC_DDE);
        QCOMPARE(video->agcModeIndex(), ddeRow);
        // The last row is manual linear, written as its method code.
        f.camera->Clear();
        QSignalSpy mode(video, &VideoTabModel::agcModeChanged);
        // Manual linear is row 2 on board 6 and row 3 on the others, and both must send code 3.
        // The row has to be translated through the list.
        video->setAgcModeIndex(int(modes.size()) - 1);
        QCOMPARE(f.camera->Arguments("SetVideoAGCMethod"), Log{Describe(static_cast<unsigned char>(3))});
        QCOMPARE(video->agcMode(), VideoTabModel::AGC_MANUAL);
        QCOMPARE(mode.count(), 1);
        // One past the last row is ignored, so the count stays at the single write made above.
        video->setAgcModeIndex(int(modes.size()));
        QCOMPARE(f.camera->Count("SetVideoAGCMethod"), 1);
    }

    void parametersOutsideTheirRangeAreNotSent() {
        SVideoFixture f;
        f.camera->ddeSharpness = 3;
        f.camera->manualHigh = 60000;
        f.camera->brightness = -3;
        VideoTabModel* video = MakeUser(f).videoTabModel();
        QVERIFY(Refreshed(video));
        QCOMPARE(video->ddeSharpness(), 3);
        QCOMPARE(video->manualHigh(), 60000);
        QCOMPARE(video->brightness(), -3);
        f.camera->Clear();
        // 0 and 8 lie just outside the sharpness range, while 65536 and -1 do not fit the unsigned
        // short the SDK takes. All four are dropped and the held values stay.
        video->setDdeSharpness(0);
        video->setDdeSharpness(8);
        video->setManualHigh(65536);
        video->setManualLow(-1);
        QCOMPARE(f.camera->Operations(), Log());
        QCOMPARE(video->ddeSharpness(), 3);
        QCOMPARE(video->manualHigh(), 60000);
        // The upper limits themselves, 7 and 65535, are accepted and sent.
        video->setDdeSharpness(7);
        video->setManualHigh(65535);
        QCOMPARE(f.camera->Arguments("SetVideoAGCDDESharpness"),
                 Log{Describe(static_cast<unsigned short>(7))});
        QCOMPARE(f.camera->Arguments("SetVideoAGCManualHigh"),
                 Log{Describe(static_cast<unsigned short>(65535))});
        // Brightness goes out as a signed byte; the property keeps what was asked.
        video->setBrightness(300);
        // 300 is 256 + 44, so 44 is what remains in a signed byte.
        QCOMPARE(f.camera->Arguments("SetVideoBrightness"), Log{Describe(static_cast<signed char>(44))});
        QCOMPARE(video->brightness(), 300);
        video->resetBrightness();
        QCOMPARE(video->brightness(), 0);
    }

    void refusedWritesKeepTheValueButTheFilterSettings() {
        SVideoFixture f;
        VideoTabModel* video = MakeUser(f).videoTabModel();
        QVERIFY(Refreshed(video));
        // All seven writes are refused, but the model answers in two ways: the first four settings
        // keep their old value, the last three take the new one.
        f.camera->failures = {"SetVideoContrast",
                              "SetVideoOverlayEnabled",
                              "SetVideoAGCPlateauP",
                              "SetVideoAGCFilterRate",
                              "SetVideoUpdateRate",
                              "SetVideoTemporalFilter",
                              "SetVideoTemporalFilterThreshold"};
        QSignalSpy contrast(video, &VideoTabModel::contrastChanged);
        video->setContrast(5);
        video->setShowOverlay(true);
        video->setPlateauP(150);
        video->setFilterRate(2.5f);
        QCOMPARE(video->contrast(), 0);
        QVERIFY(!video->showOverlay());
        QCOMPARE(video->plateauP(), 0u);
        QCOMPARE(video->filterRate(), 0.0f);
        QCOMPARE(contrast.count(), 0);
        // A refused write is recorded too. The rate is a float in the model and goes to the SDK as
        // a double; 2.5 is exact in both.
        QCOMPARE(f.camera->Arguments("SetVideoAGCFilterRate"), Log{Describe(2.5)});
        QSignalSpy rate(video, &VideoTabModel::selectedUpdateRateIndexChanged);
        video->setSelectedUpdateRateIndex(1);
        video->setSelectedTemporalFilterIndex(2);
        video->setTemporalFilterThreshold(300);
        // For the update rate and the two temporal filter settings the model keeps what was asked
        // and signals it, even though the camera refused.
        QCOMPARE(video->selectedUpdateRateIndex(), 1);
        QCOMPARE(video->selectedTemporalFilterIndex(), 2);
        QCOMPARE(video->temporalFilterThreshold(), 300u);
        QCOMPARE(rate.count(), 1);
        QCOMPARE(f.camera->Arguments("SetVideoTemporalFilterThreshold"),
                 Log{Describe(static_cast<unsigned short>(300))});
    }

    // "written" lists the dampening values sent in order. Locking sends 0 and unlocking sends back
    // the value held before it, 0.3 here. A camera that was already at 0 has no such value, and
    // unlocking sends 0.5.
    void lockingTheDampening_data() {
        QTest::addColumn<float>("camera");
        QTest::addColumn<QList<float>>("written");
        QTest::newRow("locking 0.3, then unlocking") << 0.3f << QList<float>{0.0f, 0.3f};
        QTest::newRow("unlocking a camera's 0") << 0.0f << QList<float>{0.5f};
    }
    void lockingTheDampening() {
        QFETCH(float, camera);
        QFETCH(QList<float>, written);
        SVideoFixture f;
        f.camera->dampening = camera;
        VideoTabModel* video = MakeUser(f).videoTabModel();
        // The model counts as locked before any read.
        QVERIFY(video->lockFilterDampening());
        QSignalSpy lock(video, &VideoTabModel::lockFilterDampeningChanged);
        QVERIFY(Refreshed(video));
        // Reading 0.3 unlocks and signals once. Reading 0 leaves the lock as it was, without a
        // signal.
        QCOMPARE(lock.count(), camera != 0.0f ? 1 : 0);
        f.camera->Clear();
        // The state it is in already: nothing.
        video->setLockFilterDampening(camera == 0.0f);
        QCOMPARE(f.camera->Operations(), Log());
        // Only the row with 0.3 has something to lock. The row with 0 is locked already and goes
        // straight to unlocking.
        if (camera != 0.0f) {
            video->setLockFilterDampening(true);
            QVERIFY(video->lockFilterDampening());
            QCOMPARE(video->filterDampening(), 0.0f);
        }
        video->setLockFilterDampening(false);
        QVERIFY(!video->lockFilterDampening());
        Log expected;
        for (float value : written)
            expected.push_back(Describe(value));
        QCOMPARE(f.camera->Arguments("SetVideoAGCDampening"), expected);
        QCOMPARE(video->filterDampening(), written.last());
        // A dampening set to 0 locks it as well.
        QSignalSpy locked(video, &VideoTabModel::lockFilterDampeningChanged);
        video->setFilterDampening(0.0f);
        QVERIFY(video->lockFilterDampening());
        QCOMPARE(locked.count(), 1);
    }

    void palettes() {
        SVideoFixture f;
        f.camera->palettes = {"Iron", "Rainbow", "Grey"};
        // The camera reports its palette by name, and the model finds the row by looking for that
        // name in the list.
        f.camera->palette = "Rainbow";
        VideoTabModel* video = MakeUser(f).videoTabModel();
        QVERIFY(Refreshed(video));
        QCOMPARE(video->palettes(), (QStringList{"Iron", "Rainbow", "Grey"}));
        QCOMPARE(video->paletteIndex(), 1);
        f.camera->Clear();
        // Row 3 is one past the three names, so nothing is loaded.
        video->setPaletteIndex(3);
        QCOMPARE(f.camera->Operations(), Log());
        video->setPaletteIndex(2);
        QCOMPARE(f.camera->Count("LoadPalette"), 1);
        QCOMPARE(video->paletteIndex(), 2);
        // A name that fills the whole buffer without a terminating zero, and a case that differs:
        // neither matches a listed name.
        f.camera->palette = std::string(VideoTabModel::kPaletteNameSize, 'P');
        // The same name is added to the list as its fourth entry.
        f.camera->palettes.push_back(f.camera->palette);
        QVERIFY(Refreshed(video));
        // The full-length name is found at row 3, so a name without a terminating zero must be
        // read up to the buffer's size and no further.
        QCOMPARE(video->paletteIndex(), 3);
        f.camera->palette = "iron";
        QVERIFY(Refreshed(video));
        // The comparison is case-sensitive: "iron" does not match the listed "Iron".
        QCOMPARE(video->paletteIndex(), -1);
    }

    void updateRateAndTemporalFilterOnlyWhereOffered_data() {
        QTest::addColumn<int>("board");
        // "reads" is 1 or 0 and serves below as a factor for the number of calls per refresh.
        QTest::addColumn<int>("reads");
        QTest::newRow("board 0 offers both") << 0 << 1;
        QTest::newRow("board 3 offers neither") << 3 << 0;
    }
    void updateRateAndTemporalFilterOnlyWhereOffered() {
        QFETCH(int, board);
        QFETCH(int, reads);
        SVideoFixture f;
        f.camera->boardType = static_cast<unsigned char>(board);
        f.camera->updateRate = 1;
        f.camera->temporalFilter = 2;
        f.camera->temporalFilterThreshold = 40;
        VideoTabModel* video = f.MakeConfigured().videoTabModel();
        QSignalSpy rate(video, &VideoTabModel::selectedUpdateRateIndexChanged);
        QVERIFY(Refreshed(video));
        // The second read finds the same values, which shows that the update rate is signalled
        // even when it has not changed.
        QVERIFY(Refreshed(video));
        QCOMPARE(f.camera->Count("GetVideoUpdateRate"), 2 * reads);
        QCOMPARE(f.camera->Count("GetVideoTemporalFilterThreshold"), 2 * reads);
        QCOMPARE(rate.count(), 2 * reads); // signalled at every read, changed or not
        // Where the board offers neither setting, the scripted 1 and 40 are not read and the model
        // stays at 0.
        QCOMPARE(video->selectedUpdateRateIndex(), reads ? 1 : 0);
        QCOMPARE(video->temporalFilterThreshold(), reads ? 40u : 0u);
    }

    void aCameraWhoseIdentityCannotBeReadChangesNothing() {
        SVideoFixture f;
        f.camera->videoFormat = 1;
        // The failure is scripted before the model is made, so no step ever sees a readable
        // identity.
        f.camera->failures = {"GetCameraSubtype"};
        VideoTabModel* video = MakeUser(f).videoTabModel();
        f.camera->Clear();
        QSignalSpy strings(video, &VideoTabModel::agcModeStringsChanged);
        // The refresh still ends normally. It skips the format read and leaves the lists and the
        // AGC mode as they were before any read.
        QVERIFY(Refreshed(video));
        QCOMPARE(f.camera->Count("GetVideoFormat"), 0);
        QCOMPARE(strings.count(), 0);
        QVERIFY(video->formatStrings().isEmpty());
        QCOMPARE(int(video->agcMode()), 255);
    }

private:
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-video-tab"};
};

QTEST_GUILESS_MAIN(TestKdwVideoTab)
#include "test_camuikdw_video_tab.moc"

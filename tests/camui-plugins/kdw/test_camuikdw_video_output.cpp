// The video output panel of the Setup tab over CKDWSDKMock behind the controller double: the zoom
// factors the board offers with the current one's row and magnification, a list left alone when it
// has not changed, the display size by video format, offsets held until Apply, and zoom rows
// outside the list.
#include "KdwUiPanelDoubles.h"

#include <QSignalSpy>
#include <QTest>

using tyx::cam::test::SPanelFixture;
using Log = std::vector<std::string>;
using kdw::test::Describe;

namespace {

// Waits until a read has ended and no other is running, and returns false after ten seconds. The
// tests also use it for a second read on the same model.
bool Refreshed(VideoOutputSettingsModel* video) {
    video->refresh();
    return QTest::qWaitFor([video] { return video->hasRefreshed() && !video->refreshing(); }, 10000);
}

// A board that offers 1x, 4/3x, 2x and 4x (board 3 before version 3.4) or 1x and BestFit (board
// 4 from version 3.4).
void Board(SPanelFixture& f, unsigned char board, unsigned short minor) {
    f.camera->boardType = board;
    // The major version is fixed at 3 and only the minor one varies. A model takes up the new
    // board at its next refresh.
    f.camera->version[0] = 3;
    f.camera->version[1] = minor;
}

} // namespace

// Each test has its own camera double and model. The expected zoom rows rest on the boards that
// Board() sets up.
class TestKdwVideoOutput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_sandbox.valid()); }

    // "code" is the camera's zoom factor, "row" its place in the list and "scale" the
    // magnification. Codes and rows differ: in the list of four, code 4 is row 1 and code 2 is row
    // 2.
    void zoomFactorsAndTheCurrentOne_data() {
        QTest::addColumn<int>("board");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("row");
        QTest::addColumn<float>("scale");
        const QStringList four = {"1x", "4/3x", "2x", "4x"};
        QTest::newRow("2x of four") << 3 << 0 << 2 << four << 2 << 2.0f;
        // The magnification of 4/3x is the rounded 1.3 and not 1.333.
        QTest::newRow("4/3x of four") << 3 << 0 << 4 << four << 1 << 1.3f;
        // BestFit has no fixed magnification and is reported as 0.
        QTest::newRow("BestFit") << 4 << 4 << 5 << QStringList{"1x", "BestFit"} << 1 << 0.0f;
        // The scale is derived from the code and not from the row, so a code without a row still
        // has one: row -1, scale 0.5.
        QTest::newRow("a code not listed") << 3 << 0 << 0 << four << -1 << 0.5f;
    }
    void zoomFactorsAndTheCurrentOne() {
        QFETCH(int, board);
        QFETCH(int, minor);
        QFETCH(int, code);
        QFETCH(QStringList, texts);
        QFETCH(int, row);
        QFETCH(float, scale);
        SPanelFixture f;
        Board(f, static_cast<unsigned char>(board), static_cast<unsigned short>(minor));
        f.camera->videoZoomFactor = static_cast<unsigned char>(code);
        VideoOutputSettingsModel* video = f.Make().videoOutputSettings();
        QVERIFY(Refreshed(video));
        QCOMPARE(video->zoomFactorListModel()->strings(), texts);
        QCOMPARE(video->selectedZoomFactorIndex(), row);
        QCOMPARE(video->zoomScale(), scale);
        // The same list again is left alone, without its signal.
        QSignalSpy values(video->zoomFactorListModel(), &StringIntDisplaySanityModel::valuesChanged);
        QSignalSpy index(video, &VideoOutputSettingsModel::selectedZoomFactorIndexChanged);
        QVERIFY(Refreshed(video));
        QCOMPARE(values.count(), 0);
        QCOMPARE(index.count(), 0);
        // The number of rows is the first index past the end, and the conversion answers it with
        // 1.0.
        QCOMPARE(video->convertZoomFactorIndexToRealZoomFactor(int(texts.size())), 1.0f);
        // Where the current code has no row, row 0 is converted instead. That row is "1x" and
        // gives 1.0.
        QCOMPARE(video->convertZoomFactorIndexToRealZoomFactor(row < 0 ? 0 : row), row < 0 ? 1.0f : scale);
    }

    void aChangedListIsRebuilt() {
        SPanelFixture f;
        Board(f, 3, 0);
        f.camera->videoZoomFactor = 1;
        VideoOutputSettingsModel* video = f.Make().videoOutputSettings();
        QVERIFY(Refreshed(video));
        QCOMPARE(video->selectedZoomFactorIndex(), 0);
        // The camera is changed behind the model's back, so the model learns of the other board
        // only through the next refresh.
        Board(f, 4, 4);
        f.camera->videoZoomFactor = 5;
        QSignalSpy index(video, &VideoOutputSettingsModel::selectedZoomFactorIndexChanged);
        QVERIFY(Refreshed(video));
        QCOMPARE(video->zoomFactorListModel()->values(), (QList<int>{1, 5}));
        QCOMPARE(video->selectedZoomFactorIndex(), 1);
        QCOMPARE(index.count(), 2); // the new list, then the new row
        // A list that cannot be read stays as it was.
        f.camera->failures = {"GetBoardType"};
        // The refresh still ends when the board type cannot be read; only the list is left out of
        // the update.
        QVERIFY(Refreshed(video));
        QCOMPARE(video->zoomFactorListModel()->values(), (QList<int>{1, 5}));
    }

    // The flag is expected for code 3 only. Code 101 has the same 640 by 480 display and is still
    // not reported as NTSC.
    void theDisplayFollowsTheVideoFormat_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("ntsc");
        QTest::newRow("PAL-SP as 102") << 102 << QSize(640, 512) << false;
        QTest::newRow("NTSC-SP as 101") << 101 << QSize(640, 480) << false;
        QTest::newRow("NTSC-SP") << 3 << QSize(640, 480) << true;
        QTest::newRow("SVGA") << 2 << QSize(800, 600) << false;
        QTest::newRow("720P50Hz") << 12 << QSize(1280, 720) << false;
        QTest::newRow("SXGA") << 6 << QSize(1280, 1024) << false;
        QTest::newRow("1080P25Hz") << 13 << QSize(1920, 1080) << false;
    }
    void theDisplayFollowsTheVideoFormat() {
        QFETCH(int, format);
        QFETCH(QSize, size);
        QFETCH(bool, ntsc);
        SPanelFixture f;
        f.camera->videoFormat = static_cast<unsigned char>(format);
        VideoOutputSettingsModel* video = f.Make().videoOutputSettings();
        // Until the first read the model answers with 640 by 480 and NTSC.
        QCOMPARE(video->displaySize(), QSize(640, 480));
        QVERIFY(video->videoFormatIsNtsc());
        QSignalSpy changed(video, &VideoOutputSettingsModel::videoFormatChanged);
        QVERIFY(Refreshed(video));
        QCOMPARE(video->displaySize(), size);
        QCOMPARE(video->videoFormatIsNtsc(), ntsc);
        // The signal is expected once in every row, even for "NTSC-SP", whose size and flag equal
        // the ones before the read. It announces the format and not a change of size.
        QCOMPARE(changed.count(), 1);
    }

    void positionAndOffsets() {
        SPanelFixture f;
        f.camera->videoPosition = 2;
        f.camera->videoOffset[0] = 10;
        f.camera->videoOffset[1] = -4;
        f.camera->boardType = 4; // the position cannot be written
        VideoOutputSettingsModel* video = f.Make().videoOutputSettings();
        QVERIFY(Refreshed(video));
        QCOMPARE(video->selectedVideoOutputPositionIndex(), 2);
        QCOMPARE(video->videoOutputOffset(), QPoint(10, -4));
        QVERIFY(!video->canChangePosition());
        f.camera->Clear();
        // The position is written at once; the same one sends nothing.
        video->setSelectedVideoOutputPositionIndex(2);
        QCOMPARE(f.camera->Operations(), Log());
        // The setter does not depend on canChangePosition(): the flag is false for this board, and
        // the new position is still sent.
        video->setSelectedVideoOutputPositionIndex(1);
        QCOMPARE(f.camera->Arguments("SetVideoPosition"), Log{Describe(static_cast<unsigned char>(1))});
        f.camera->Clear();
        // Offsets are held until Apply, which writes the last ones once.
        QSignalSpy x(video, &VideoOutputSettingsModel::videoOutputXOffsetChanged);
        QSignalSpy point(video, &VideoOutputSettingsModel::videoOutputOffsetChanged);
        video->setVideoOutputXOffset(20);
        video->setVideoOutputXOffset(30);
        video->setVideoOutputOffset(QPoint(30, 8));
        // X is signalled for 20 and 30 only, because the third call keeps it at 30 and changes
        // just Y from -4 to 8. The combined offset changes all three times.
        QCOMPARE(x.count(), 2);
        QCOMPARE(point.count(), 3);
        QCOMPARE(f.camera->Operations(), Log());
        video->applyVideoOffsetSettings();
        QCOMPARE(f.camera->Arguments("SetVideoOffset"),
                 Log{Describe(static_cast<short>(30)) + "," + Describe(static_cast<short>(8))});
        // A read before Apply brings the camera's offsets back.
        QVERIFY(Refreshed(video));
        // The double recorded the offsets written by Apply without storing them in videoOffset, so
        // the read finds 10 and -4 again and replaces the 30 and 8.
        QCOMPARE(video->videoOutputOffset(), QPoint(10, -4));
    }

    void zoomRowsOutsideTheListWriteNothing() {
        SPanelFixture f;
        Board(f, 3, 0);
        f.camera->videoZoomFactor = 1;
        VideoOutputSettingsModel* video = f.Make().videoOutputSettings();
        QVERIFY(Refreshed(video));
        f.camera->Clear();
        QSignalSpy zoom(video, &VideoOutputSettingsModel::zoomFactorChanged);
        // The list has rows 0 to 3, so 4 is one past its end, -1 is no row, and 0 is the row
        // already selected.
        for (int row : {4, -1, 0})
            video->setSelectedZoomFactorIndex(row);
        QCOMPARE(f.camera->Operations(), Log());
        QCOMPARE(video->selectedZoomFactorIndex(), 0);
        QCOMPARE(zoom.count(), 0);
        video->setSelectedZoomFactorIndex(3);
        // Row 3 is "4x", whose code is also 3. The equality is special to this row, since row 1 of
        // the same list has code 4.
        QCOMPARE(f.camera->Arguments("SetVideoZoomFactor"), Log{Describe(static_cast<unsigned char>(3))});
        QCOMPARE(video->zoomScale(), 4.0f);
        QCOMPARE(zoom.count(), 1);
    }

private:
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-video-output"};
};

QTEST_GUILESS_MAIN(TestKdwVideoOutput)
#include "test_camuikdw_video_output.moc"

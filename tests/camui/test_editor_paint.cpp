// Painting of the window and display editors into images: the preview crop for each proportion,
// mirroring of the picture alone, the window's fill, outline and handles, the sub-window bands,
// the display rectangle and the active-area lines. References are drawn from the same preview.
#include "tyx/cam/ui/DisplayEditor.h"
#include "tyx/cam/ui/WindowEditor.h"

#include <QPainter>
#include <QTest>

#include <cstdlib>

using tyx::cam::ui::DisplayEditor;
using tyx::cam::ui::WindowEditor;

namespace {

const QRgb kGround = qRgb(255, 0, 255);
const QRgb kOutline = qRgb(0, 192, 0);

QImage Preview() {
    return QImage(QStringLiteral(":/tyxcamui/images/wspreview.png"));
}

QImage Blank(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(kGround);
    return image;
}

QImage Painted(QQuickPaintedItem& item) {
    QImage image = Blank(item.size().toSize());
    QPainter painter(&image);
    item.paint(&painter);
    return image;
}

// The preview's source part drawn into target, as an unmirrored picture.
QImage Reference(QSize size, QRect target, QRect source) {
    QImage image = Blank(size);
    QPainter painter(&image);
    painter.drawImage(target, Preview(), source);
    return image;
}

bool Near(int value, int expected) {
    return std::abs(value - expected) <= 2;
}

// A picture pixel under black or green at alpha 128.
bool Shaded(QRgb painted, QRgb picture, int green) {
    return Near(qRed(painted), qRed(picture) / 2) && Near(qGreen(painted), qGreen(picture) / 2 + green) &&
           Near(qBlue(painted), qBlue(picture) / 2);
}

bool RowsEqual(const QImage& a, const QImage& b, int fromRow, QRect columns = QRect()) {
    const int left = columns.isNull() ? 0 : columns.left();
    const int right = columns.isNull() ? a.width() - 1 : columns.right();
    for (int y = fromRow; y < a.height(); ++y) {
        for (int x = left; x <= right; ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
        }
    }
    return true;
}

// Whether row y of a is row y of b mirrored left to right, over the given columns.
bool Mirrored(const QImage& a, const QImage& b, int y, int from, int to, int last) {
    for (int x = from; x <= to; ++x) {
        if (a.pixel(x, y) != b.pixel(last - x, y))
            return false;
    }
    return true;
}

bool GreenInRow(const QImage& image, int y, int from, int to) {
    for (int x = from; x <= to; ++x) {
        if (image.pixel(x, y) == kOutline)
            return true;
    }
    return false;
}

} // namespace

class CamUiEditorPaintTest : public QObject {
    Q_OBJECT

private slots:
    void previewLoads() {
        QVERIFY(!Preview().isNull());
        QCOMPARE(Preview().size(), QSize(640, 512));
    }

    void windowCrop_data() {
        QTest::addColumn<QSize>("maxSize");
        QTest::addColumn<QRect>("source");
        // Where the picture lands in the 200 by 160 item: the largest rectangle of the area's
        // proportions, centred, so that the picture is not stretched.
        QTest::addColumn<QRect>("target");
        QTest::newRow("square") << QSize(256, 256) << QRect(64, 0, 512, 512) << QRect(20, 0, 160, 160);
        QTest::newRow("matching") << QSize(320, 256) << QRect(0, 0, 640, 512) << QRect(0, 0, 200, 160);
        QTest::newRow("wide") << QSize(320, 128) << QRect(0, 128, 640, 256) << QRect(0, 40, 200, 80);
        QTest::newRow("tall") << QSize(256, 512) << QRect(192, 0, 256, 512) << QRect(60, 0, 80, 160);
    }
    void windowCrop() {
        QFETCH(QSize, maxSize);
        QFETCH(QRect, source);
        QFETCH(QRect, target);
        WindowEditor editor;
        editor.setSize(QSizeF(200, 160));
        editor.setMaxSize(maxSize);
        editor.setWindow(QRect(0, 0, 1, 1));
        const QImage painted = Painted(editor);
        // Rows below the window's marks at the picture's top-left corner.
        QVERIFY(RowsEqual(painted, Reference(painted.size(), target, source), target.top() + 20));
    }

    void windowShapes() {
        WindowEditor editor;
        editor.setSize(QSizeF(320, 256));
        editor.setWindow(QRect(100, 100, 50, 50)); // visible 100 to 149, one to one
        const QImage painted = Painted(editor);
        const QImage picture = Reference(painted.size(), painted.rect(), Preview().rect());
        QVERIFY(Shaded(painted.pixel(125, 125), picture.pixel(125, 125), 64));
        QVERIFY(Shaded(painted.pixel(110, 140), picture.pixel(110, 140), 64));
        QCOMPARE(painted.pixel(60, 60), picture.pixel(60, 60));
        const struct {
            int x, y;
            bool outline;
        } pixels[] = {
            {100, 125, true},
            {149, 125, true},
            {125, 100, true},
            {125, 149, true},
            {150, 130, false},
            {99, 130, false},
            {110, 110, false},
            // Top-left corner: outer sides at x 95 and y 95, stubs at (104, 105), (105, 104).
            {95, 100, true},
            {100, 95, true},
            {104, 105, true},
            {105, 104, true},
            {94, 100, false},
            {102, 105, false},
            // Bottom-right corner: outer sides at 154, stubs at (145, 144), (144, 145).
            {154, 150, true},
            {150, 154, true},
            {145, 144, true},
            {144, 145, true},
            // Middles: mx = my = 124, lines 5 pixels off the edges.
            {124, 95, true},
            {129, 105, true},
            {119, 144, true},
            {124, 154, true},
            {95, 124, true},
            {105, 129, true},
            {144, 119, true},
            {154, 124, true},
            {131, 95, false},
            {95, 131, false},
        };
        for (const auto& p : pixels)
            QVERIFY2((painted.pixel(p.x, p.y) == kOutline) == p.outline,
                     qPrintable(QStringLiteral("pixel %1, %2").arg(p.x).arg(p.y)));
    }

    void subWindowBands() {
        WindowEditor editor;
        editor.setSize(QSizeF(640, 512));
        editor.setIsSubWindow(true);
        editor.setFullSize(QSize(640, 512));
        editor.setSubWindowPosition(QPoint(100, 50)); // the area spans 100 to 419 by 50 to 305
        editor.setWindow(QRect(0, 0, 16, 16));
        const QImage painted = Painted(editor);
        const QImage picture = Reference(painted.size(), painted.rect(), Preview().rect());
        const QPoint shaded[] = {{300, 20}, {50, 200},  {500, 200}, {300, 400},
                                 {99, 49},  {420, 200}, {300, 306}};
        for (const QPoint& p : shaded)
            QVERIFY2(Shaded(painted.pixel(p), picture.pixel(p), 0),
                     qPrintable(QStringLiteral("pixel %1, %2").arg(p.x()).arg(p.y())));
        const QPoint clear[] = {{300, 200}, {100, 305}, {419, 60}};
        for (const QPoint& p : clear)
            QCOMPARE(painted.pixel(p), picture.pixel(p));
    }

    void windowFlips_data() {
        QTest::addColumn<bool>("hFlip");
        QTest::addColumn<bool>("vFlip");
        QTest::newRow("horizontal") << true << false;
        QTest::newRow("vertical") << false << true;
        QTest::newRow("both") << true << true;
    }
    void windowFlips() {
        QFETCH(bool, hFlip);
        QFETCH(bool, vFlip);
        WindowEditor editor;
        editor.setSize(QSizeF(320, 256));
        editor.setWindow(QRect(0, 0, 16, 16));
        editor.setHFlip(hFlip);
        editor.setVFlip(vFlip);
        const QImage painted = Painted(editor);
        // The picture, mirrored about the centre (159, 127) of the item; the window stays put.
        QImage expected = Blank(painted.size());
        {
            QPainter painter(&expected);
            painter.translate(159, 127);
            painter.scale(hFlip ? -1 : 1, vFlip ? -1 : 1);
            painter.translate(-159, -127);
            painter.drawImage(expected.rect(), Preview());
        }
        const QImage plain = Reference(painted.size(), painted.rect(), Preview().rect());
        QVERIFY(RowsEqual(painted, expected, 30, QRect(0, 0, 318, 1)));
        // The window's outline runs at visible 0 and 15 whatever the flips.
        QCOMPARE(painted.pixel(0, 8), kOutline);
        QCOMPARE(painted.pixel(15, 8), kOutline);
        // About the centre (159, 127) pixel x lands on 317 − x and row y on 253 − y.
        if (hFlip && !vFlip)
            QVERIFY(Mirrored(painted, plain, 200, 20, 300, 317));
        if (vFlip && !hFlip)
            QCOMPARE(painted.copy(0, 200, 320, 1), plain.copy(0, 53, 320, 1));
    }

    void displayCrop_data() {
        QTest::addColumn<QSize>("fpaSize");
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("target");
        QTest::addColumn<QRect>("part");
        // Display 640 by 512, zoom 1, centred.
        QTest::newRow("square sensor")
            << QSize(512, 512) << QRect(0, 0, 512, 512) << QRect(64, 0, 512, 512) << QRect(64, 0, 512, 512);
        QTest::newRow("matching window")
            << QSize(640, 512) << QRect(0, 0, 640, 512) << QRect(0, 0, 640, 512) << QRect(0, 0, 640, 512);
        // Proportion 2.5: the source band 0, 128, 640 by 256, of which the window covers the
        // left half of the top quarter.
        QTest::newRow("wide window") << QSize(640, 512) << QRect(0, 0, 320, 128) << QRect(160, 192, 320, 128)
                                     << QRect(0, 128, 320, 64);
        QTest::newRow("window inside the sensor") << QSize(640, 512) << QRect(320, 256, 320, 256)
                                                  << QRect(160, 128, 320, 256) << QRect(320, 256, 320, 256);
    }
    void displayCrop() {
        QFETCH(QSize, fpaSize);
        QFETCH(QRect, window);
        QFETCH(QRect, target);
        QFETCH(QRect, part);
        DisplayEditor editor;
        editor.setSize(QSizeF(640, 512));
        editor.setDisplaySize(QSize(640, 512));
        editor.setFpaSize(fpaSize);
        editor.setWindow(window);
        const QImage painted = Painted(editor);
        const QImage expected = Reference(painted.size(), target, part);
        const QRect inner = target.adjusted(2, 2, -2, -2);
        QVERIFY(RowsEqual(painted.copy(inner), expected.copy(inner), 0));
        // Outside the picture the image is untouched; the outline runs along its edges.
        if (target.left() > 0) {
            QCOMPARE(painted.pixel(target.left() - 2, target.center().y()), kGround);
            QCOMPARE(painted.pixel(target.left(), target.center().y()), kOutline);
        }
    }

    void displayPlacement() {
        DisplayEditor editor;
        editor.setSize(QSizeF(640, 480));
        editor.setWindow(QRect(0, 0, 320, 240)); // display pixels 160 to 479 by 120 to 359
        const QImage painted = Painted(editor);
        QCOMPARE(painted.pixel(159, 200), kGround);
        QVERIFY(painted.pixel(161, 200) != kGround);
        QVERIFY(painted.pixel(478, 358) != kGround);
        QCOMPARE(painted.pixel(481, 200), kGround);
        QCOMPARE(painted.pixel(200, 119), kGround);
        QCOMPARE(painted.pixel(160, 200), kOutline);
        QCOMPARE(painted.pixel(200, 120), kOutline);
    }

    // The display keeps its proportions in a wider item (640 by 480 in 800 by 480: columns 80 to
    // 719), the picture is cut to it, and the display's outline turns red when the picture at its
    // zoom is larger than the display.
    void displayFitsInTheItem_data() {
        QTest::addColumn<float>("zoom");
        QTest::addColumn<QRgb>("edge");
        QTest::newRow("fits exactly") << 2.0f << kOutline;
        QTest::newRow("too large") << 3.0f << qRgb(230, 40, 40);
    }
    void displayFitsInTheItem() {
        QFETCH(float, zoom);
        QFETCH(QRgb, edge);
        DisplayEditor editor;
        editor.setSize(QSizeF(800, 480));
        editor.setWindow(QRect(0, 0, 320, 240));
        editor.setZoom(zoom);
        const QImage painted = Painted(editor);
        QCOMPARE(painted.pixel(40, 240), kGround);
        QCOMPARE(painted.pixel(760, 240), kGround);
        QCOMPARE(painted.pixel(80, 240), edge);
        QVERIFY(painted.pixel(400, 240) != kGround);
    }

    void displayFlip() {
        DisplayEditor editor;
        editor.setSize(QSizeF(640, 480));
        editor.setWindow(QRect(0, 0, 320, 240));
        const QImage plain = Painted(editor);
        editor.setHFlip(true);
        const QImage flipped = Painted(editor);
        // Mirrored about the centre 320 of the picture's rectangle 160 to 479.
        QVERIFY(Mirrored(flipped, plain, 200, 162, 477, 639));
        QCOMPARE(flipped.pixel(160, 200), kOutline);
        QCOMPARE(flipped.pixel(159, 200), kGround);
    }

    void ntscLines_data() {
        QTest::addColumn<DisplayEditor::EOFFSET_TYPE>("type");
        QTest::addColumn<bool>("show");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("centred") << DisplayEditor::OFFSET_CENTERED << true << QList<int>{16, 496};
        QTest::newRow("custom") << DisplayEditor::OFFSET_CUSTOM << true << QList<int>{480};
        QTest::newRow("same as the window") << DisplayEditor::OFFSET_SAME_AS_FPA << true << QList<int>{480};
        QTest::newRow("hidden") << DisplayEditor::OFFSET_CENTERED << false << QList<int>{};
    }
    void ntscLines() {
        QFETCH(DisplayEditor::EOFFSET_TYPE, type);
        QFETCH(bool, show);
        QFETCH(QList<int>, rows);
        DisplayEditor editor;
        editor.setSize(QSizeF(640, 512));
        editor.setDisplaySize(QSize(640, 512));
        editor.setOffsetType(type);
        editor.setShowNtscLines(show);
        const QImage painted = Painted(editor);
        for (const int row : {16, 480, 496})
            QCOMPARE(GreenInRow(painted, row, 2, 637), rows.contains(row));
    }

    void zeroSizedItemsPaintNothing() {
        QImage image = Blank(QSize(8, 8));
        QPainter painter(&image);
        WindowEditor window;
        window.paint(&painter);
        DisplayEditor display;
        display.paint(&painter);
        painter.end();
        QVERIFY(RowsEqual(image, Blank(QSize(8, 8)), 0));
    }
};

QTEST_MAIN(CamUiEditorPaintTest)
#include "test_editor_paint.moc"

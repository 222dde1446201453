// GraphView in an offscreen Qt Quick window and painted into images: its properties, series,
// pan by drag and zoom by wheel (QTest mouse events and wheel events sent to the window), and
// painting checked pixel by pixel.
#include "GraphViewProbe.h"
#include "SeriesData.h"

#include <QGuiApplication>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <set>

namespace {

// The six view bounds as one value, for comparing.
struct SBounds {
    double xMin, xMax, lMin, lMax, rMin, rMax;
    static SBounds of(const GraphView& v) {
        return {v.xViewMin(),     v.xViewMax(),      v.yLeftViewMin(),
                v.yLeftViewMax(), v.yRightViewMin(), v.yRightViewMax()};
    }
};

void setBounds(GraphView& v, double lo, double hi) {
    v.setXViewMin(lo);
    v.setXViewMax(hi);
    v.setYLeftViewMin(lo);
    v.setYLeftViewMax(hi);
    v.setYRightViewMin(lo);
    v.setYRightViewMax(hi);
}

void sendWheel(QWindow* window, QPointF pos, int delta, Qt::KeyboardModifiers modifiers) {
    QWheelEvent event(pos, window->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &event);
}

QImage paintInto(GraphView& view, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view.paint(&painter);
    painter.end();
    return image;
}

// A window with a plot whose last paint left a 102-pixel plot area showing 0 to 100. Without
// series painting changes neither.
struct SWindow {
    QQuickView view;
    GraphView* plot = new GraphView(view.contentItem());
    SWindow() {
        view.resize(300, 300);
        plot->setSize(QSizeF(300, 300));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        SGraphViewProbe::plotArea(*plot) = QRectF(50, 50, 102, 102);
        setBounds(*plot, 0, 100);
    }
};

} // namespace

class TestGraphView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QGuiApplication::setFont(QFont(QStringLiteral("DejaVu Sans"))); }

    void defaults() {
        GraphView v;
        QCOMPARE(v.plotType(), GraphView::PLOT_LINE);
        QVERIFY(v.showMarkers());
        QCOMPARE(v.xAxisFormat(), QStringLiteral("%d"));
        QCOMPARE(v.yAxisLeftFormat(), QStringLiteral("%d"));
        QCOMPARE(v.yAxisRightFormat(), QStringLiteral("%d"));
        QVERIFY(v.autoScale());
        QCOMPARE(v.xAxisMode(), GraphView::XAXIS_NORMAL);
        QVERIFY(!v.showRefLine());
        QCOMPARE(v.refLineColor(), QColor(192, 192, 192));
        QCOMPARE(v.refLinePos(), 0.0);
        QCOMPARE(v.xDisplayOffset(), 0.0);
        QCOMPARE(v.xViewMin(), 0.0);
        QCOMPARE(v.items()->size(), 0);
        QVERIFY(v.acceptedMouseButtons() == (Qt::LeftButton | Qt::MiddleButton));
    }

    void formatSetterIgnoresWhatDoesNotParse() {
        GraphView v;
        QSignalSpy changed(&v, &GraphView::xAxisFormatChanged);
        v.setXAxisFormat(QStringLiteral("%0.2f"));
        QCOMPARE(v.xAxisFormat(), QStringLiteral("%0.2f"));
        QCOMPARE(changed.count(), 1);
        for (const char* bad : {"%0.2q", "%0.2f ", "%0.101f", "%99999999999d"})
            v.setXAxisFormat(QString::fromUtf8(bad));
        QCOMPARE(v.xAxisFormat(), QStringLiteral("%0.2f"));
        QCOMPARE(changed.count(), 1);
    }

    void autoScaleSetsTheThreeFlags() {
        GraphView v;
        QSignalSpy combined(&v, &GraphView::autoScaleChanged);
        QSignalSpy x(&v, &GraphView::xAutoScaleChanged);
        v.setYLeftAutoScale(false);
        QCOMPARE(combined.count(), 1);
        v.setAutoScale(false); // two more flags change, then the combined value did not
        QCOMPARE(x.count(), 1);
        QCOMPARE(combined.count(), 3);
        v.setAutoScale(false);
        QCOMPARE(combined.count(), 3);
        v.setAutoScale(true); // three flags, then once more for the combined value
        QCOMPARE(combined.count(), 7);
        QVERIFY(v.autoScale());
    }

    void seriesList() {
        GraphView v;
        QObject ref;
        GraphViewItem* first = v.addLineItem(&ref);
        GraphViewItem* second = v.addLineItem(&ref);
        QCOMPARE(v.itemWithRef(&ref), first);
        QCOMPARE(v.itemWithRef(nullptr), nullptr);
        QVERIFY(!first->valid());
        QObject stranger;
        v.removeItem(nullptr);
        v.removeItem(reinterpret_cast<GraphViewItem*>(&stranger)); // not ours: nothing to dispose of
        QCOMPARE(v.items()->size(), 2);
        v.removeItem(first);
        QCOMPARE(v.items()->size(), 1);
        QCOMPARE(v.itemWithRef(&ref), second);
        v.removeAllItems();
        QCOMPARE(v.items()->size(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void destroyingTheReferenceRemovesItsSeries() {
        GraphView v;
        auto ref = std::make_unique<QObject>();
        QObject other;
        v.addLineItem(&other);
        v.addLineItem(ref.get());
        ref.reset();
        QCOMPARE(v.items()->size(), 1);
        QCOMPARE(v.itemWithRef(&other), v.items()->at(0));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void dragPans_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<double>("xMin");
        QTest::addColumn<double>("yMin");
        QTest::newRow("right 10") << int(Qt::NoModifier) << QPoint(110, 100) << -10.0 << 0.0;
        QTest::newRow("down 10") << int(Qt::NoModifier) << QPoint(100, 110) << 0.0 << 10.0;
        QTest::newRow("diagonal, Control keeps X")
            << int(Qt::ControlModifier) << QPoint(110, 110) << 0.0 << 10.0;
        QTest::newRow("diagonal, Shift keeps Y")
            << int(Qt::ShiftModifier) << QPoint(110, 110) << -10.0 << 0.0;
    }
    void dragPans() {
        QFETCH(int, modifiers);
        QFETCH(QPoint, to);
        QFETCH(double, xMin);
        QFETCH(double, yMin);
        SWindow w;
        QSignalSpy edited(w.plot, &GraphView::edited);
        QSignalSpy auto_(w.plot, &GraphView::autoScaleChanged);
        const auto mods = Qt::KeyboardModifiers(modifiers);
        QTest::mousePress(&w.view, Qt::LeftButton, mods, QPoint(100, 100));
        QTest::mouseEvent(QTest::MouseMove, &w.view, Qt::NoButton, mods, to);
        QTest::mouseRelease(&w.view, Qt::LeftButton, mods, to);
        const SBounds b = SBounds::of(*w.plot);
        QCOMPARE(b.xMin, xMin);
        QCOMPARE(b.xMax, xMin + 100);
        QCOMPARE(b.lMin, yMin);
        QCOMPARE(b.lMax, yMin + 100);
        QCOMPARE(b.rMin, yMin);
        QVERIFY(!w.plot->autoScale());
        QVERIFY(auto_.count() > 0);
        QCOMPARE(edited.count(), 1);
    }

    void pressOutsideThePlotAreaDoesNotPan() {
        SWindow w;
        QSignalSpy edited(w.plot, &GraphView::edited);
        QTest::mousePress(&w.view, Qt::MiddleButton, {}, QPoint(20, 20));
        QTest::mouseMove(&w.view, QPoint(40, 40));
        QTest::mouseRelease(&w.view, Qt::MiddleButton, {}, QPoint(40, 40));
        QCOMPARE(edited.count(), 0);
        QCOMPARE(w.plot->xViewMin(), 0.0);
    }

    void wheelZoomsAboutThePointer_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("zoomsX");
        QTest::addColumn<bool>("zoomsY");
        QTest::newRow("both") << int(Qt::NoModifier) << true << true;
        QTest::newRow("Control: Y only") << int(Qt::ControlModifier) << false << true;
        QTest::newRow("Shift: X only") << int(Qt::ShiftModifier) << true << false;
    }
    void wheelZoomsAboutThePointer() {
        QFETCH(int, modifiers);
        QFETCH(bool, zoomsX);
        QFETCH(bool, zoomsY);
        SWindow w;
        const QRectF area = SGraphViewProbe::plotArea(*w.plot);
        const QPointF p(80, 120);
        // The values under the pointer, by the handler's own mapping.
        auto xUnder = [&] {
            return w.plot->xViewMin() + (p.x() - area.x()) * (w.plot->xViewMax() - w.plot->xViewMin()) / 100;
        };
        auto yUnder = [&] {
            const double h = area.y() + area.height() - p.y();
            return w.plot->yLeftViewMin() + (w.plot->yLeftViewMax() - w.plot->yLeftViewMin()) / 100 * h;
        };
        const double x0 = xUnder(), y0 = yUnder();
        QSignalSpy edited(w.plot, &GraphView::edited);
        sendWheel(&w.view, p, 120, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(edited.count(), 1);
        const SBounds b = SBounds::of(*w.plot);
        QCOMPARE(b.xMax - b.xMin, zoomsX ? 90.0 : 100.0);
        QCOMPARE(b.lMax - b.lMin, zoomsY ? 90.0 : 100.0);
        QCOMPARE(b.rMax - b.rMin, zoomsY ? 90.0 : 100.0);
        QVERIFY(std::fabs(xUnder() - x0) < 1e-9);
        QVERIFY(std::fabs(yUnder() - y0) < 1e-9);
        QCOMPARE(w.plot->xAutoScale(), !zoomsX);
        QCOMPARE(w.plot->yLeftAutoScale(), !zoomsY);
        sendWheel(&w.view, p, -120, Qt::KeyboardModifiers(modifiers)); // towards the user: out by 1.1
        QVERIFY(std::fabs((w.plot->xViewMax() - w.plot->xViewMin()) - (zoomsX ? 99.0 : 100.0)) < 1e-9);
    }

    // A plot area of 2 pixels or less maps no pixel to a value: input leaves the view alone.
    void tinyPlotAreaIgnoresInput() {
        SWindow w;
        SGraphViewProbe::plotArea(*w.plot) = QRectF(50, 50, 2, 102);
        QSignalSpy edited(w.plot, &GraphView::edited);
        sendWheel(&w.view, QPointF(51, 100), 120, {});
        QTest::mousePress(&w.view, Qt::LeftButton, {}, QPoint(51, 100));
        QTest::mouseMove(&w.view, QPoint(60, 100));
        QTest::mouseRelease(&w.view, Qt::LeftButton, {}, QPoint(60, 100));
        QCOMPARE(edited.count(), 0);
        QCOMPARE(w.plot->xViewMax(), 100.0);
    }

    void nothingDrawableIsTransparent() {
        GraphView v;
        v.setSize(QSizeF(200, 150));
        QList<double> empty;
        QtTypedBuffer emptyBuffer(&empty);
        SSeriesData data(10, 0, 1, [](int i) { return i; });
        data.addTo(v, Qt::red)->setEnabled(false);
        GraphViewItem* invalid = data.addTo(v, Qt::red);
        invalid->setValid(false);
        GraphViewItem* hollow = v.addLineItem(nullptr);
        hollow->setXData(&emptyBuffer);
        hollow->setYData(&emptyBuffer);
        hollow->setValid(true);
        setBounds(v, 3, 4);
        const QImage image = paintInto(v, QSize(200, 150));
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(qAlpha(image.pixel(x, y)), 0);
        QCOMPARE(v.xViewMin(), 3.0);
        QCOMPARE(SGraphViewProbe::plotArea(v), QRectF());
    }

    // 100,000 samples over 500 pixel columns: one segment per column, drawn without antialiasing,
    // so every pixel of the plot area has one of the plot's own colours.
    void denseSeriesOneSegmentPerColumn() {
        GraphView v;
        v.setSize(QSizeF(600, 400));
        SSeriesData data(100000, 0, 1, [](int i) { return std::sin(i * 0.0005) * 40 + 50; });
        data.addTo(v, QColor(20, 100, 30));
        // Find the plot area first, then widen the item so that it is exactly 500 pixels.
        paintInto(v, QSize(600, 400));
        const double inner = SGraphViewProbe::plotArea(v).width();
        v.setSize(QSizeF(600 + (500 - inner), 400));
        const QImage image = paintInto(v, v.size().toSize());
        const QRectF area = SGraphViewProbe::plotArea(v);
        QCOMPARE(area.width(), 500.0);
        const std::set<QRgb> palette{qRgb(255, 255, 255), qRgb(250, 250, 250), qRgb(245, 245, 245),
                                     qRgb(234, 213, 213), qRgb(210, 233, 255), qRgb(128, 192, 255),
                                     qRgb(255, 128, 192), qRgb(20, 100, 30),   qRgb(0, 0, 0)};
        const int x0 = static_cast<int>(area.x()), y0 = static_cast<int>(area.y());
        int columnsWithSeries = 0;
        for (int x = x0; x < x0 + 500; ++x) {
            bool series = false;
            for (int y = y0; y < y0 + static_cast<int>(area.height()); ++y) {
                const QRgb pixel = image.pixel(x, y);
                if (!palette.count(pixel))
                    QFAIL(qPrintable(
                        QStringLiteral("blended pixel %1 at %2, %3").arg(pixel, 8, 16).arg(x).arg(y)));
                series |= pixel == qRgb(20, 100, 30);
            }
            columnsWithSeries += series;
        }
        QCOMPARE(columnsWithSeries, 500);
    }

    // Measured points are marked one by one even where the plot shows no markers: around every
    // sample a filled disc in the series colour, where the line alone covers far fewer pixels.
    void markPointsMarksEverySample() {
        const QColor colour(200, 30, 40);
        auto colouredAround = [&](bool mark) {
            GraphView v;
            v.setSize(QSizeF(500, 300));
            v.setShowMarkers(false);
            v.setRoundTicks(true);
            SSeriesData data(6, 7400, 1100, [](int i) { return 0.005 + 0.0017 * i + 0.0001 * i * i; });
            data.addTo(v, colour)->setMarkPoints(mark);
            const QImage image = paintInto(v, QSize(500, 300));
            const QRectF area = SGraphViewProbe::plotArea(v);
            QList<int> counts;
            for (int i = 0; i < data.x.size(); ++i) {
                const double px =
                    area.x() + (data.x[i] - v.xViewMin()) * area.width() / (v.xViewMax() - v.xViewMin());
                const double py = area.bottom() - (data.y[i] - v.yLeftViewMin()) * area.height() /
                                                      (v.yLeftViewMax() - v.yLeftViewMin());
                int count = 0;
                for (int y = int(py) - 4; y <= int(py) + 4; ++y)
                    for (int x = int(px) - 4; x <= int(px) + 4; ++x)
                        count += image.pixel(x, y) == colour.rgb();
                counts.append(count);
            }
            return counts;
        };
        const QList<int> marked = colouredAround(true), plain = colouredAround(false);
        for (qsizetype i = 0; i < marked.size(); ++i)
            QVERIFY2(marked[i] >= plain[i] + 15,
                     qPrintable(QStringLiteral("sample %1: %2 pixels marked, %3 plain")
                                    .arg(i)
                                    .arg(marked[i])
                                    .arg(plain[i])));
    }

    // The auto-scaled bounds are written back by paint, their signals delivered later, queued.
    void autoScaleWritesBackQueued() {
        GraphView v;
        v.setSize(QSizeF(400, 300));
        SSeriesData data(50, 0, 1, [](int i) { return i * 2.0; });
        data.addTo(v, Qt::blue);
        QSignalSpy xMax(&v, &GraphView::xViewMaxChanged);
        paintInto(v, QSize(400, 300));
        QCOMPARE(v.xViewMax(), 49.0);
        QCOMPARE(v.yLeftViewMax(), 98.0);
        QCOMPARE(xMax.count(), 0);
        QTRY_COMPARE(xMax.count(), 1);
        // A given range is drawn as it stands, and auto-scale returns to the data.
        v.setAutoScale(false);
        v.setXViewMin(10);
        v.setXViewMax(20);
        paintInto(v, QSize(400, 300));
        QCOMPARE(v.xViewMin(), 10.0);
        v.setAutoScale(true);
        QSignalSpy xMin(&v, &GraphView::xViewMinChanged);
        paintInto(v, QSize(400, 300));
        QCOMPARE(v.xViewMin(), 0.0);
        QTRY_COMPARE(xMin.count(), 1);
    }
};

QTEST_MAIN(TestGraphView)
#include "tst_graph_view.moc"

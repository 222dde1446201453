// GraphView::paint: ranges and layout come from GraphLayout, the reduction of dense series from
// GraphColumns; this file draws what they say and writes the ranges back.
#include "tyxir/graph/GraphView.h"
#include "tyxir/graph/internal/GraphColumns.h"
#include "tyxir/graph/internal/GraphLayout.h"

#include <QFontMetrics>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

using namespace tyx::ir::graph;

namespace {

// Draws the whole plot in one pass: it gathers a span per series, has the ranges and layout
// computed, then paints text, checkerboard, grid, zero and reference lines, series and border in
// that order. Series with few samples per pixel become polylines with optional markers, dense ones
// are reduced to line segments, and in bar mode each sample is a rectangle. Long lines on
// high-density screens go through an image at logical resolution. At the end the plot area and the
// auto-scaled bounds are stored for pan and zoom to start from.
const QColor kTitleColor(250, 250, 250);
const QColor kYLabelColor(255, 224, 224);
const QColor kXLabelColor(224, 224, 255);
// Indexed by column parity plus twice the row parity, so the two middle entries, odd in one
// direction only, share a tint.
const QColor kCheckerColors[4] = {QColor(255, 255, 255), QColor(250, 250, 250), QColor(250, 250, 250),
                                  QColor(245, 245, 245)};
const QColor kGridYColor(234, 213, 213);
const QColor kGridXColor(210, 233, 255);
const QColor kZeroXColor(128, 192, 255);
const QColor kZeroYColor(255, 128, 192);

// Below this device pixel ratio the lines are drawn directly at device resolution.
constexpr double kOffscreenRatio = 1.25;
// Visible samples above which drawing antialiased lines offscreen pays.
constexpr int kOffscreenSamples = 512;
// Marker sizes are diameters in pixels and are halved where drawEllipse wants radii.
constexpr double kBigMarker = 8;
constexpr double kSmallMarker = 4;
constexpr double kMarkerSpacing = 6;
constexpr double kPointMarker = 8;
// The share of the range added at either end of an auto-scaled round axis.
constexpr double kRoundMargin = 0.05;
// Title fonts are made smaller down to this size, in pixels, to fit their side.
constexpr int kSmallestTitlePixels = 9;

// Sizes are set in pixels, which fittingFont relies on: pixelSize() is -1 for a font sized in
// points, and its loop would never start.
struct SFonts {
    QFont tick, axisTitle, plotTitle;
    explicit SFonts(const QFont& base) : tick(base), axisTitle(base), plotTitle(base) {
        tick.setPixelSize(14);
        axisTitle.setPixelSize(14);
        axisTitle.setWeight(QFont::DemiBold);
        plotTitle.setPixelSize(15);
        plotTitle.setWeight(QFont::DemiBold);
    }
    const QFont& of(ETextRole role) const {
        return role == ETextRole::tick ? tick : role == ETextRole::axisTitle ? axisTitle : plotTitle;
    }
};

// Text drawn turned by angle degrees about the origin, inside the item rectangle `rect`.
void drawTurned(QPainter* painter, const QRectF& rect, double angle, int flags, const QString& text) {
    painter->save();
    painter->rotate(angle);
    // The painter is already turned, so the rectangle is mapped back through the inverse rotation
    // and the text lands on `rect` as seen by the item. At -90 degrees a rectangle at (0, 0), 20
    // wide and 100 tall, becomes one at (-100, 0), 100 wide and 20 tall, which gives the text its
    // full length.
    painter->drawText(QTransform().rotate(angle).inverted().mapRect(rect), flags, text);
    painter->restore();
}

// The font, or the largest smaller size of it, in which text is at most length wide.
QFont fittingFont(const QFont& font, const QString& text, double length) {
    QFont fitted = font;
    // Goes down a pixel at a time and stops at the smallest size even if the text is still too
    // wide.
    while (fitted.pixelSize() > kSmallestTitlePixels &&
           QFontMetrics(fitted).boundingRect(text).width() > length)
        fitted.setPixelSize(fitted.pixelSize() - 1);
    return fitted;
}

QColor seriesColor(const GraphViewItem* item) {
    return item->color().isValid() ? item->color() : QColor(Qt::black);
}

// The checkerboard cell index of a value: 0 or 1 by the parity of its step.
int parity(double value, double step, bool ticks) {
    if (!ticks)
        return 0;
    // The quotient can exceed the integer range for a tiny step, hence the saturating conversion
    // in place of a plain cast.
    const qint64 i = SaturatedInt64(std::floor(value / step));
    // The remainder of a negative number is negative in C++, so 2 is added before the second
    // remainder: step -1 gives -1, then 1, and the pattern goes on unbroken below zero.
    return static_cast<int>(((i % 2) + 2) % 2);
}

bool finiteScale(double scale) {
    return std::isfinite(scale) && scale != 0;
}

} // namespace

void GraphView::paint(QPainter* painter) {
    const QList<GraphViewItem*> series = m_items.toList<GraphViewItem>();
    QList<SSeriesSpan> spans;
    spans.reserve(series.size());
    // Undrawn series get a span too, so that series, spans and r.timeOffsets share one index
    // throughout.
    for (const GraphViewItem* item : series) {
        SSeriesSpan span;
        span.drawn = item->drawable() && item->enabled();
        span.rightAxis = item->axis() != GraphViewItem::AXIS_LEFT;
        span.xMin = item->xMin();
        span.xMax = item->xMax();
        span.yMin = item->yMin();
        span.yMax = item->yMax();
        // The buffer may be null in a series that is not drawable, so its size is read only for a
        // drawn one.
        span.count = span.drawn ? item->xData()->size() : 0;
        span.baseTime = item->baseTime();
        spans.append(span);
    }
    const SViewBounds view{m_xAutoScale,      m_yLeftAutoScale,
                           m_yRightAutoScale, m_xViewMin,
                           m_xViewMax,        m_yLeftViewMin,
                           m_yLeftViewMax,    m_yRightViewMin,
                           m_yRightViewMax,   m_roundTicks ? kRoundMargin : 0.0};
    const SRanges r = ComputeRanges(spans, m_xAxisMode, view);
    // Leaving here keeps m_plotArea and the view bounds from the last complete paint, and pan and
    // zoom go on using those.
    if (!r.drawable())
        return;
    for (qsizetype i = 0; i < series.size(); ++i)
        series[i]->m_timeOffset = r.timeOffsets[i];

    const SFonts fonts(painter->font());
    SLayoutInput in;
    in.bounds = boundingRect();
    in.plotTitle = m_plotTitle;
    in.xTitle = m_xAxisTitle;
    in.leftTitle = m_yAxisLeftTitle;
    in.rightTitle = m_yAxisRightTitle;
    in.xMode = m_xAxisMode;
    in.xFormat = m_xNumberFormat;
    in.leftFormat = m_yLeftNumberFormat;
    in.rightFormat = m_yRightNumberFormat;
    in.xDisplayOffset = m_xDisplayOffset;
    in.ranges = r;
    in.roundTicks = m_roundTicks;
    // The layout measures text with the very fonts used for drawing below; a font changed in one
    // place only would make labels miss their rectangles.
    const SLayout layout = ComputeLayout(in, [&fonts](ETextRole role, const QString& text) {
        return QSizeF(QFontMetrics(fonts.of(role)).boundingRect(text).size());
    });
    const double x = layout.area.x(), y = layout.area.y(), w = layout.area.width(), h = layout.area.height();

    // Titles and tick labels.
    painter->setPen(kTitleColor);
    if (!layout.plotTitleRect.isEmpty()) {
        painter->setFont(fonts.plotTitle);
        painter->drawText(layout.plotTitleRect, Qt::AlignCenter, m_plotTitle);
    }
    // Round axes never cut a title: one longer than its whole side is drawn smaller.
    auto titleFont = [&](const QString& title, double length) {
        return m_roundTicks ? fittingFont(fonts.axisTitle, title, length) : fonts.axisTitle;
    };
    if (!layout.xTitleRect.isEmpty()) {
        painter->setFont(titleFont(m_xAxisTitle, layout.xTitleRect.width()));
        painter->drawText(layout.xTitleRect, Qt::AlignCenter, m_xAxisTitle);
    }
    if (!layout.leftTitleRect.isEmpty()) {
        // A turned title runs along the side, so its available length is the rectangle's height.
        painter->setFont(titleFont(m_yAxisLeftTitle, layout.leftTitleRect.height()));
        drawTurned(painter, layout.leftTitleRect, -90, Qt::AlignCenter, m_yAxisLeftTitle);
    }
    if (!layout.rightTitleRect.isEmpty()) {
        painter->setFont(titleFont(m_yAxisRightTitle, layout.rightTitleRect.height()));
        drawTurned(painter, layout.rightTitleRect, 90, Qt::AlignCenter, m_yAxisRightTitle);
    }
    painter->setFont(fonts.tick);
    painter->setPen(kYLabelColor);
    for (const SLabel& label : layout.leftLabels)
        painter->drawText(label.rect, Qt::AlignRight | Qt::AlignVCenter, label.text);
    for (const SLabel& label : layout.rightLabels)
        painter->drawText(label.rect, Qt::AlignLeft | Qt::AlignVCenter, label.text);
    painter->setPen(kXLabelColor);
    for (const SLabel& label : layout.xLabels) {
        if (layout.xLabelsLevel)
            painter->drawText(label.rect, Qt::AlignHCenter | Qt::AlignTop, label.text);
        else
            drawTurned(painter, label.rect, -90, Qt::AlignRight | Qt::AlignVCenter, label.text);
    }
    m_gridX = layout.gridX;
    m_gridY = layout.gridY;

    // On high-density screens long antialiased lines are drawn at logical resolution offscreen.
    const double scaleX = layout.scaleX;
    // An item outside any window has no pixel ratio to ask for and counts as 1, which rules out
    // the offscreen path.
    const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    bool offscreen = false;
    const bool prePass = dpr >= kOffscreenRatio && m_plotType == PLOT_LINE;
    if (prePass) {
        qint64 total = 0;
        bool sparse = false;
        for (qsizetype k = 0; k < series.size(); ++k) {
            GraphViewItem* item = series[k];
            // Reset first, so that a series with no visible samples keeps -1 and is skipped in the
            // drawing loop.
            item->m_firstIndex = item->m_lastIndex = -1;
            if (!spans[k].drawn)
                continue;
            int i0 = 0, i1 = 0;
            if (!VisibleRange(*item->xData(), static_cast<double>(item->m_timeOffset), r.xLo, r.xHi, i0, i1))
                continue;
            item->m_firstIndex = i0;
            item->m_lastIndex = i1;
            total += i1 - i0 + 1;
            const double extent = (item->xData()->getAt(i1) - item->xData()->getAt(i0)) * scaleX;
            // The same test as in the drawing loop: fewer than three sample intervals per pixel
            // means a polyline. Over 400 pixels, 999 intervals are below 1200 and count as sparse.
            // Without a finite scale the extent is taken as 0 and nothing is sparse.
            if (i1 - i0 < 3 * static_cast<qint64>(std::isfinite(scaleX) ? SaturatedInt(extent) : 0))
                sparse = true;
        }
        // Both conditions are needed: a small total is cheap to draw directly, and dense series
        // are reduced to segments without antialiasing.
        offscreen = total > kOffscreenSamples && sparse;
    }
    QPainter* p = painter;
    double fx = x, fy = y, fw = w, fh = h;
    if (offscreen) {
        const QSize size(SaturatedInt(w), SaturatedInt(h));
        // The image is kept between paints and replaced only when the size changes. Its old
        // content need not be cleared, as the checkerboard covers the whole frame.
        if (m_offscreenImage.size() != size)
            m_offscreenImage = QImage(size, QImage::Format_RGB32);
        m_offscreenPainter.begin(&m_offscreenImage);
        p = &m_offscreenPainter;
        // From here on fx, fy, fw and fh describe the frame being drawn into. The image starts at
        // 0, 0, so grid positions, which are in item coordinates, are moved by shiftX and shiftY.
        fx = 0;
        fy = 0;
        fw = m_offscreenImage.width();
        fh = m_offscreenImage.height();
    }
    const double shiftX = fx - x, shiftY = fy - y;

    // Checkerboard between the grid lines, coloured by the data values so that it moves with a pan.
    const SAxisRange& gridAxis = r.left.hasSeries ? r.left : r.right;
    const STicks& gridTicks = r.left.hasSeries ? layout.left : layout.right;
    const double gridScale = r.left.hasSeries ? layout.scaleLeft : layout.scaleRight;
    QList<double> rows{fy + fh}, columns{fx};
    for (double gy : m_gridY)
        rows.append(gy + shiftY);
    rows.append(fy);
    for (double gx : m_gridX)
        columns.append(gx + shiftX);
    columns.append(fx + fw);
    for (qsizetype j = 0; j + 1 < rows.size(); ++j) {
        // Parity is taken at the middle of a cell, well away from the grid lines, where rounding
        // could tip a value into the neighbouring step. With step 10, the cell from 20 to 30 is
        // judged at 25 and gives 0, the next at 35 gives 1.
        const double cy = (rows[j] + rows[j + 1]) / 2;
        const double yValue = gridAxis.lo + ((fy + fh) - cy) / gridScale;
        const int iy = parity(yValue, gridTicks.step, gridTicks.count >= 0);
        for (qsizetype i = 0; i + 1 < columns.size(); ++i) {
            const double cx = (columns[i] + columns[i + 1]) / 2;
            const double xValue = r.xLo + (cx - fx - 1) / scaleX;
            const int ix = parity(xValue, layout.x.step, layout.x.count >= 0);
            p->fillRect(
                QRectF(QPointF(columns[i], rows[j + 1]), QPointF(columns[i + 1], rows[j])).normalized(),
                kCheckerColors[ix + 2 * iy]);
        }
    }

    // Grid lines, edges included.
    p->setPen(QPen(kGridYColor, 1, Qt::DotLine));
    for (double gy : rows)
        p->drawLine(SaturatedInt(fx + 1), SaturatedInt(gy), SaturatedInt(fx + fw - 1), SaturatedInt(gy));
    p->setPen(QPen(kGridXColor, 1, Qt::DotLine));
    for (double gx : columns)
        p->drawLine(SaturatedInt(gx), SaturatedInt(fy), SaturatedInt(gx), SaturatedInt(fy + fh));

    // Zero lines and the reference line; none on an axis without a finite scale.
    auto vertical = [&](double px, const QColor& color) {
        // The right edge is excluded, so a line at fx + fw is not drawn.
        if (px >= fx && px < fx + fw) {
            p->setPen(QPen(color, 1, Qt::DashLine));
            p->drawLine(SaturatedInt(px), SaturatedInt(fy), SaturatedInt(px), SaturatedInt(fy + fh));
        }
    };
    if (finiteScale(scaleX)) {
        // In normal mode the zero line stands where x plus the display offset is 0. With xLo = -20
        // and an offset of 5 it lies 15 units from the left edge, at x = -5.
        const double xZero = m_xAxisMode == XAXIS_NORMAL ? -(r.xLo + m_xDisplayOffset) : -r.xLo;
        vertical(SaturatedInt(std::round(xZero * scaleX)) + fx, kZeroXColor);
    }
    for (const auto& [axis, scale] :
         {std::pair{&r.left, layout.scaleLeft}, std::pair{&r.right, layout.scaleRight}}) {
        if (!axis->hasSeries || !finiteScale(scale))
            continue;
        // Measured up from the bottom edge: with lo = -10 and 4 pixels per unit the line is 40
        // pixels above it.
        const double py = (fy + fh) - SaturatedInt(std::round(scale * -axis->lo));
        if (py >= fy && py < fy + fh) {
            p->setPen(QPen(kZeroYColor, 1, Qt::DashLine));
            p->drawLine(SaturatedInt(fx), SaturatedInt(py), SaturatedInt(fx + fw), SaturatedInt(py));
        }
    }
    if (m_showRefLine && finiteScale(scaleX))
        vertical(SaturatedInt(std::round((m_refLinePos - r.xLo) * scaleX + fx)), m_refLineColor);
    // Clipping keeps series inside the plot area; offscreen, the edge of the image does the same.
    if (!offscreen)
        p->setClipRect(layout.area);

    // The series, in list order.
    for (qsizetype k = 0; k < series.size(); ++k) {
        GraphViewItem* item = series[k];
        if (!spans[k].drawn)
            continue;
        const SAxisRange& axis = spans[k].rightAxis ? r.right : r.left;
        const QtTypedBuffer& xs = *item->xData();
        const QtTypedBuffer& ys = *item->yData();
        const QColor color = seriesColor(item);
        SSampleMap map;
        map.x = fx;
        map.y = fy;
        map.w = fw;
        map.h = fh;
        map.xLo = r.xLo;
        map.yLo = axis.lo;
        map.sy = (fh - 2) / (axis.hi - axis.lo);
        // An axis whose ends coincide gives an infinite or NaN scale, and its series are left out.
        if (!std::isfinite(map.sy))
            continue;
        if (m_plotType == PLOT_BAR) {
            // Capped so that the count fits the int loop index.
            const int n = static_cast<int>(std::min<uint>(xs.size(), INT32_MAX));
            map.scaleX = (fw - 2) / (r.xHi - r.xLo);
            double width = fw - 2;
            if (n > 1) {
                // The average spacing over n rather than n - 1 leaves gaps between bars. Five
                // samples at x = 0 to 4 with 20 pixels per unit give bars 16 wide, 20 apart. A
                // single sample fills the whole width.
                width = ((xs.getAt(n - 1) - xs.getAt(0)) / n) * map.scaleX;
                // Written as a negation so that a NaN width also becomes 1.
                if (!(width >= 1.0))
                    width = 1.0;
            }
            p->setPen(Qt::NoPen);
            p->setBrush(color);
            for (int i = 0; i < n; ++i) {
                const double bh = (ys.getAt(i) - axis.lo) * map.sy + 1;
                p->drawRect(QRectF(map.px(xs.getAt(i)) - width / 2, (fy + fh) - bh, width, bh));
            }
            continue;
        }
        map.scaleX = scaleX;
        map.offset = static_cast<double>(item->m_timeOffset);
        int i0 = item->m_firstIndex, i1 = item->m_lastIndex;
        // The pre-pass has already found the visible range; without it the range is looked up now.
        if (prePass) {
            if (i0 < 0)
                continue;
        } else if (!VisibleRange(xs, map.offset, r.xLo, r.xHi, i0, i1)) {
            continue;
        }
        const int m = i1 - i0;
        // A flat x mapping gives span 0, which no m is below, so such a series takes the reducing
        // branch.
        const int span = map.flatX() ? 0 : SaturatedInt((xs.getAt(i1) - xs.getAt(i0)) * scaleX);
        if (m < 3 * static_cast<qint64>(span)) {
            // The pen is 2 wide while samples fill at most half of the pixel columns, for example
            // up to 200 samples over 400 pixels.
            p->setPen(QPen(color, m + 1 <= span / 2.0 ? 2 : 1));
            p->setBrush(color);
            p->setRenderHint(QPainter::Antialiasing, true);
            const bool markers = m < span && m_showMarkers;
            // Measured points: every one of them marked, the same size.
            const bool points = m < span && item->markPoints();
            m_points.clear();
            m_points.reserve(m + 1);
            QPointF lastSmall;
            bool haveSmall = false;
            for (int i = i0; i <= i1; ++i) {
                const double value = ys.getAt(i);
                const QPointF point(map.px(xs.getAt(i)), map.py(value));
                // Measured points take precedence over the ordinary markers, so a series with both
                // shows one kind.
                if (points) {
                    p->drawEllipse(point, kPointMarker / 2, kPointMarker / 2);
                } else if (markers) {
                    if (value == item->yMin() || value == item->yMax()) {
                        // Samples equal to the series' yMin or yMax get a big marker however close
                        // they are. Small ones are thinned: one 4 pixels across and 5 down from
                        // the last small marker is skipped, one 7 across is drawn.
                        p->drawEllipse(point, kBigMarker / 2, kBigMarker / 2);
                    } else if (!haveSmall || std::fabs(point.x() - lastSmall.x()) > kMarkerSpacing ||
                               std::fabs(point.y() - lastSmall.y()) > kMarkerSpacing) {
                        p->drawEllipse(point, kSmallMarker / 2, kSmallMarker / 2);
                        lastSmall = point;
                        haveSmall = true;
                    }
                }
                m_points.append(point);
            }
            // Set again after the markers, which are antialiased in any case. Over 400 pixels a
            // line of 599 points is smoothed and one of 600 is not.
            p->setRenderHint(QPainter::Antialiasing, m_points.size() < 1.5 * fw);
            p->setBrush(Qt::NoBrush);
            p->drawPolyline(m_points.constData(), static_cast<int>(m_points.size()));
        } else {
            // The list is a member reused for every series, so it is emptied before being filled
            // again.
            m_segments.clear();
            ReduceColumns(xs, ys, i0, i1, map, m_segments);
            p->setRenderHint(QPainter::Antialiasing, false);
            p->setPen(QPen(color, 1));
            p->drawLines(m_segments);
        }
    }

    // Finish: the offscreen lines into the plot area, then the border.
    p->setRenderHint(QPainter::Antialiasing, false);
    if (offscreen) {
        // The image's painter is ended before the image is drawn, so that all its drawing is
        // complete.
        m_offscreenPainter.end();
        painter->drawImage(layout.area, m_offscreenImage);
    } else {
        painter->setClipping(false);
    }
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(Qt::black);
    painter->setBrush(Qt::NoBrush);
    // Drawn last and unclipped, so the border lies whole on top of the series.
    painter->drawRect(layout.area);

    // What pan and zoom work on next.
    m_plotArea = QRectF(x + 1, y + 1, w - 2, h - 2);
    // An auto-scaled axis takes over the range just drawn, so a pan or zoom starts from what is on
    // screen. Bounds of the other axes belong to the user and stay untouched.
    if (m_xAutoScale) {
        writeBack(m_xViewMin, r.xLo, &GraphView::xViewMinChanged);
        writeBack(m_xViewMax, r.xHi, &GraphView::xViewMaxChanged);
    }
    if (m_yLeftAutoScale) {
        writeBack(m_yLeftViewMin, r.left.lo, &GraphView::yLeftViewMinChanged);
        writeBack(m_yLeftViewMax, r.left.hi, &GraphView::yLeftViewMaxChanged);
    }
    if (m_yRightAutoScale) {
        writeBack(m_yRightViewMin, r.right.lo, &GraphView::yRightViewMinChanged);
        writeBack(m_yRightViewMax, r.right.hi, &GraphView::yRightViewMaxChanged);
    }
}

// The ROI drawing shared by the image view and the export overlay.
#include "tyxir/imageview/internal/RoiDrawing.h"

#include "tyxir/imageview/DrawRoiSettings.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLineF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace tyx::ir::imageview {

namespace {

// The on-image statistic choices, by their stored numbers.
enum : std::uint32_t {
    // The values run on from 0 to kStatBottomRight = 14. A new entry in the middle would shift the
    // ones after it and change what stored numbers mean; StatisticText also uses the last entry as
    // its upper limit.
    kStatNone = 0,
    kStatMean,
    kStatMinimum,
    kStatMaximum,
    kStatSum,
    kStatStdDev,
    kStatNumPixels,
    kStatArea,
    kStatPixelArea,
    kStatLength,
    kStatCenter,
    kStatTopLeft,
    kStatTopRight,
    kStatBottomLeft,
    kStatBottomRight,
};

// Texts are looked up in the "RoiImageView" context. The comment tells equal source texts apart,
// such as the "N/A" of an area and that of a length.
QString Tr(const char* text, const char* comment = nullptr) {
    return QCoreApplication::translate("RoiImageView", text, comment);
}

// A zero vector is returned as zero, which avoids a division by zero when two corners coincide.
QPointF DrawingUnit(QPointF v) {
    const double length = std::hypot(v.x(), v.y());
    return length > 0 ? v / length : QPointF();
}

// QString::number ignores the locale and writes a point, as in 12.34 to "12.3", whereas FormatStat
// follows the default locale and may write a comma.
QString OneDecimal(double value) {
    return QString::number(value, 'f', 1);
}

} // namespace

// The unit's number selects which of the three precisions applies, with the count precision for
// units not listed. The cap is applied while the value is still unsigned, so a huge setting cannot
// turn negative in the conversion to int.
QString FormatStat(tyx::EUnit unit, double value, unsigned temperature, unsigned radiance, unsigned count) {
    unsigned precision = count;
    switch (int(unit)) {
    case 2:
    case 3:
    case 5:
        precision = temperature;
        break;
    case 1:
    case 4:
        precision = radiance;
        break;
    default:
        break;
    }
    return QLocale().toString(value, 'f', int(std::min(precision, kMaxStatPrecision)));
}

// Returns an empty string for no statistic or an unknown number, which DrawLabel takes as no
// second line. roi.stats is dereferenced before that test, so it must be set even when the ROI
// shows no statistic.
QString StatisticText(const SRoiLook& roi, const SLabelOptions& o) {
    const tyx::reduce::CStats& st = *roi.stats;
    const auto value = [&](double v) {
        return FormatStat(o.unit, v, o.temperaturePrecision, o.radiancePrecision, o.countPrecision);
    };
    const auto xy = [](int x, int y, const QString& text) { return text.arg(x).arg(y); };
    const std::uint32_t stat = roi.onImageStat;
    if (stat == kStatNone || stat > kStatBottomRight)
        return {};
    // These kinds show their value and position whichever statistic is chosen, with the mean as
    // the value and the position of the minimum as the place.
    if (roi.type == kCursor || roi.type == kCrosshair)
        return Tr("Value: %1 (%2, %3)").arg(value(st.mean)).arg(st.minPos.x).arg(st.minPos.y);
    // Only lines have a length to show; the other kinds get "N/A" for it even when the field of
    // view is valid.
    const bool filled = roi.type != kLine && roi.type != kMultiLine;
    switch (stat) {
    case kStatMean:
        return Tr("Mean: %1").arg(value(st.mean));
    case kStatMinimum:
        return Tr("Min: %1 (%2, %3)").arg(value(st.minValue)).arg(st.minPos.x).arg(st.minPos.y);
    case kStatMaximum:
        return Tr("Max: %1 (%2, %3)").arg(value(st.maxValue)).arg(st.maxPos.x).arg(st.maxPos.y);
    case kStatSum:
        return Tr("Sum: %1").arg(value(st.sum));
    case kStatStdDev:
        return Tr("Std. Dev.: %1").arg(value(st.stdDev));
    case kStatNumPixels:
        return Tr("Num Pixels: %1").arg(st.numPixels);
    case kStatArea:
        return Tr("Area: %1").arg(st.fovValid ? OneDecimal(st.area) : Tr("N/A", o.areaComment));
    case kStatPixelArea:
        return Tr("Pixel Area: %1").arg(st.fovValid ? OneDecimal(st.pixelArea) : Tr("N/A", "pixel area"));
    case kStatLength:
        return Tr("Length: %1").arg(st.fovValid && !filled ? OneDecimal(st.length) : Tr("N/A", "length"));
    case kStatCenter:
        // The three strings go into one arg call, which replaces all the markers in a single pass,
        // so no inserted text is searched for markers again.
        return Tr("Center: %1 (%2, %3)")
            .arg(value(st.centerValue), OneDecimal(st.centerX), OneDecimal(st.centerY));
    case kStatTopLeft:
        return xy(st.left, st.top, Tr("Top Left: (%1, %2)"));
    case kStatTopRight:
        return xy(st.right, st.top, Tr("Top Right: (%1, %2)"));
    case kStatBottomLeft:
        return xy(st.left, st.bottom, Tr("Bottom Left: (%1, %2)"));
    // Only kStatBottomRight gets here, as larger numbers were turned away above.
    default:
        return xy(st.right, st.bottom, Tr("Bottom Right: (%1, %2)"));
    }
}

// Takes the four corners in order around the box and joins the midpoints of its sides with four
// cubic arcs. It works from side directions, not from x and y, so a turned box gives a turned
// ellipse. When it returns false the path has not been touched.
bool CalcEllipsePath(const QList<QPointF>& c, QPainterPath& path) {
    if (c.size() < 4)
        return false;
    const double a = QLineF(c[0], c[1]).length();
    const double b = QLineF(c[1], c[2]).length();
    // A side of no length leaves nothing to draw, as with an ellipse just created, whose four
    // corners are still on one pixel.
    if (a == 0 || b == 0)
        return false;
    // Half the constant of circular cubic arcs: k x a and k x b are the control distances for
    // the half axes a / 2 and b / 2.
    constexpr double k = 0.2761423749154;
    const QPointF m01 = (c[0] + c[1]) / 2, m12 = (c[1] + c[2]) / 2;
    const QPointF m23 = (c[2] + c[3]) / 2, m30 = (c[3] + c[0]) / 2;
    const QPointF u01 = DrawingUnit(c[0] - c[1]), u12 = DrawingUnit(c[1] - c[2]);
    const QPointF u23 = DrawingUnit(c[2] - c[3]), u30 = DrawingUnit(c[3] - c[0]);
    path.moveTo(m30);
    // For corners (0, 0), (100, 0), (100, 100) and (0, 100) this arc runs from (0, 50) to (50, 0)
    // with control points near (0, 22.4) and (22.4, 0), each 27.6 from its end along the side.
    path.cubicTo(m30 - k * b * u30, m01 + k * a * u01, m01);
    path.cubicTo(m01 - k * a * u01, m12 + k * b * u12, m12);
    path.cubicTo(m12 - k * b * u12, m23 + k * a * u23, m23);
    path.cubicTo(m23 - k * a * u23, m30 + k * b * u30, m30);
    path.closeSubpath();
    return true;
}

// Sets the painter up to draw in the pixels of the stored image and returns the scale, averaged
// when the two axes differ. A zoom of 0 means fit to the view; that branch divides by the shown
// width and height, so neither may be 0.
double ApplyImageTransform(QPainter* painter, const SViewGeometry& g, QSize stored) {
    const QSize shown = g.adjustedImageSize();
    const double W = shown.width();
    const double H = shown.height();
    double s = 0;
    if (g.zoom != 0) {
        painter->translate(-g.pan.x(), -g.pan.y());
        painter->scale(g.zoom, g.zoom);
        s = g.zoom;
    } else {
        double sx = g.width / W;
        double sy = g.height / H;
        if (g.preserveAspectRatio) {
            // Fits the height first and falls back to the width if that is too wide. A 400 x 200
            // image in an 800 x 600 view would need 1200, so it becomes 800 x 400, and centring
            // moves it down by 100.
            double fw = g.height * W / H;
            double fh = g.height;
            if (fw > g.width) {
                fw = g.width;
                fh = g.width * H / W;
            }
            if (g.centerWhenStretched)
                painter->translate((g.width - fw) / 2, (g.height - fh) / 2);
            sx = fw / W;
            sy = fh / H;
        }
        painter->scale(sx, sy);
        s = (sx + sy) / 2;
    }
    if (g.flipX || g.flipY || g.swapXY) {
        // Painter calls act on coordinates in reverse order: the stored image's centre goes to the
        // origin, is turned, then mirrored, and lastly moved to the centre of the shown image. The
        // stored size is used at one end and the shown size at the other because a swap exchanges
        // width and height.
        painter->translate(W / 2, H / 2);
        // A turn by 90 degrees takes (x, y) to (-y, x), so a plain swap to (y, x) needs an extra
        // mirror in x. With flipX as well, the two mirrors cancel.
        const bool mirrorX = g.flipX != g.swapXY;
        if (g.flipY || mirrorX)
            painter->scale(mirrorX ? -1 : 1, g.flipY ? -1 : 1);
        if (g.swapXY)
            painter->rotate(90);
        painter->translate(-stored.width() / 2.0, -stored.height() / 2.0);
    }
    return s;
}

QRectF DrawCursorBox(QPainter* painter, QPointF p, double s) {
    QRectF box;
    if (s >= 1.5) {
        box = QRectF(p.x() - 0.5, p.y() - 0.5, s + 1, s + 1);
        painter->setRenderHint(QPainter::Antialiasing, true);
    } else {
        box = QRectF(p.x() - 1, p.y() - 1, 2, 2);
        painter->setRenderHint(QPainter::Antialiasing, false);
    }
    painter->drawRect(box);
    const QPointF c = box.center();
    painter->drawLine(QPointF(c.x(), box.bottom()), QPointF(c.x(), box.bottom() + 3));
    painter->drawLine(QPointF(c.x(), box.top()), QPointF(c.x(), box.top() - 3));
    painter->drawLine(QPointF(box.right(), c.y()), QPointF(box.right() + 3, c.y()));
    painter->drawLine(QPointF(box.left(), c.y()), QPointF(box.left() - 3, c.y()));
    return box;
}

// Line vertices are mapped from the centre of their pixel, so (3, 4) is taken as (3.5, 4.5); other
// kinds use the coordinates as they are.
QList<QPointF> MapRoiPoints(const SViewGeometry& g, const SRoiLook& roi) {
    const bool centres = roi.type == kLine || roi.type == kMultiLine;
    QList<QPointF> mapped;
    mapped.reserve(roi.points.size());
    for (const QPointF& p : roi.points)
        mapped.append(RealToVisibleF(g, centres ? p + QPointF(0.5, 0.5) : p));
    return mapped;
}

// The 1 added to each side counts both end pixels: x from 10 to 19 gives a width of 10, and a
// single point gives a 1 x 1 box instead of an empty one.
QRectF BoxOf(const QList<QPointF>& mapped) {
    if (mapped.isEmpty())
        return {};
    double x0 = mapped[0].x(), x1 = x0, y0 = mapped[0].y(), y1 = y0;
    for (const QPointF& p : mapped) {
        x0 = std::min(x0, p.x());
        x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y());
        y1 = std::max(y1, p.y());
    }
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

namespace {

// Returns the rectangle the label is placed against: the box of the points for shapes and lines,
// and the box actually drawn for the cursor kinds, whose size does not come from their points.
QRectF DrawOutline(QPainter* painter, const SViewGeometry& g, const SRoiLook& roi,
                   const QList<QPointF>& mapped, const QRectF& box, double s) {
    switch (roi.type) {
    case kRect:
    case kPolygon:
    case kFreehand:
    case kSquare:
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->drawPolygon(QPolygonF(mapped), Qt::OddEvenFill);
        return box;
    case kEllipse:
    case kCircle: {
        painter->setRenderHint(QPainter::Antialiasing, true);
        QPainterPath path;
        if (CalcEllipsePath(mapped, path))
            painter->strokePath(path, painter->pen());
        painter->setRenderHint(QPainter::Antialiasing, false);
        return box;
    }
    case kLine:
    case kMultiLine:
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->drawPolyline(QPolygonF(mapped));
        painter->setRenderHint(QPainter::Antialiasing, false);
        return box;
    case kCursor: {
        // With a single point, the top left of the box is that mapped point itself.
        const QRectF drawn = DrawCursorBox(painter, box.topLeft(), s);
        painter->setRenderHint(QPainter::Antialiasing, false);
        return drawn;
    }
    case kMeasurementCursor: {
        // Needs at least one point, as the first is read without a check.
        const QPointF q = mapped[0];
        painter->setRenderHint(QPainter::Antialiasing, false);
        const QRectF drawn(q.x() - 2, q.y() - 2, 4, 4);
        painter->drawRect(drawn);
        painter->drawLine(QPointF(q.x(), q.y() + 3), QPointF(q.x(), q.y() + 4));
        painter->drawLine(QPointF(q.x(), q.y() - 3), QPointF(q.x(), q.y() - 4));
        painter->drawLine(QPointF(q.x() + 3, q.y()), QPointF(q.x() + 4, q.y()));
        painter->drawLine(QPointF(q.x() - 3, q.y()), QPointF(q.x() - 4, q.y()));
        return drawn;
    }
    case kCrosshair: {
        const QRectF drawn = DrawCursorBox(painter, box.topLeft(), s);
        const QSize rs = g.realSize;
        const QPointF o = RealToVisibleF(g, QPointF(0, 0));
        // When pixels are magnified the lines run to the outer edge of the last pixel; at small
        // scales they stop at the last pixel's own position.
        const QPointF e = s >= 1.5 ? RealToVisibleF(g, QPointF(rs.width(), rs.height()))
                                   : RealToVisibleF(g, QPointF(rs.width() - 1, rs.height() - 1));
        const QPointF c = drawn.center();
        // The four lines start at the edges of the box and leave its inside open, so the marked
        // pixel stays visible.
        painter->drawLine(QPointF(c.x(), drawn.bottom()), QPointF(c.x(), e.y()));
        painter->drawLine(QPointF(c.x(), drawn.top()), QPointF(c.x(), o.y()));
        painter->drawLine(QPointF(drawn.right(), c.y()), QPointF(e.x(), c.y()));
        painter->drawLine(QPointF(drawn.left(), c.y()), QPointF(o.x(), c.y()));
        painter->setRenderHint(QPainter::Antialiasing, false);
        return drawn;
    }
    default:
        return box;
    }
}

} // namespace

// The points are mapped to view coordinates here, so the painter must not still carry the
// transform of ApplyImageTransform. The pen and the empty brush set here are what the drawing
// calls in DrawOutline rely on.
SOutlined DrawRoiOutline(QPainter* painter, const SViewGeometry& g, const SRoiLook& roi, double s) {
    const QList<QPointF> mapped = MapRoiPoints(g, roi);
    SOutlined out;
    out.box = BoxOf(mapped);
    painter->setPen(roi.color);
    painter->setBrush(Qt::NoBrush);
    out.labelAgainst = DrawOutline(painter, g, roi, mapped, out.box, s);
    return out;
}

bool HasLabel(const SRoiLook& roi, const SLabelOptions& o) {
    // The name and the statistic each need both the general option and the ROI's own setting.
    return (o.drawNames && roi.drawName) || (o.drawStat && roi.onImageStat != kStatNone);
}

// Opacity 0 gives 100, 0.5 gives 177 and 1 gives 255. Values outside that range wrap instead of
// being clamped: 2 gives 410, which becomes 154. NaN and infinity give 0.
int LabelTextAlpha(float opacity) {
    const double v = std::trunc(100.0 + 155.0 * double(opacity));
    if (!std::isfinite(v))
        return 0;
    // The low 8 bits of the integer part, also past the range of int.
    double low = std::fmod(v, 256.0);
    if (low < 0)
        low += 256.0;
    return int(low);
}

void DrawLabel(QPainter* painter, const SRoiLook& roi, const QRectF& r, const SLabelOptions& o) {
    // The painter's font at the label size; set only when it differs, as the labels of one
    // paint share it and each change of font costs a lookup.
    const int pixelSize = int(std::min<unsigned>(o.textPixelSize, 0x7FFFFFFF));
    if (painter->font().pixelSize() != pixelSize) {
        QFont font = painter->font();
        font.setPixelSize(pixelSize);
        painter->setFont(font);
    }
    const QFontMetrics metrics = painter->fontMetrics();
    const QString name = o.drawNames && roi.drawName ? roi.name : QString();
    const QString stat = o.drawStat ? StatisticText(roi, o) : QString();
    const QRect nameBox = name.isEmpty() ? QRect() : metrics.boundingRect(name);
    const QRect statBox = stat.isEmpty() ? QRect() : metrics.boundingRect(stat);
    // A missing line counts as -1 in both directions, so it never decides the width and takes one
    // pixel off the height. A name 15 high gives a label of 15 - 1 + 4 = 18, two such lines give
    // 34.
    const int nameW = name.isEmpty() ? -1 : nameBox.width();
    const int nameH = name.isEmpty() ? -1 : nameBox.height();
    const int statW = stat.isEmpty() ? -1 : statBox.width();
    const int statH = stat.isEmpty() ? -1 : statBox.height();
    const int w = std::max(nameW, statW) + 12;
    const int h = nameH + statH + 4;
    // Keeps a gap of 2 between label and ROI. Positions above or to the left are rounded down and
    // those below or to the right rounded up, so rounding cannot narrow the gap.
    const double top = std::floor(r.y() - (h + 2));
    const double middle = std::floor(r.y() + r.height() / 2 - h / 2.0);
    const double below = std::ceil(r.y() + r.height() + 2);
    const double left = std::floor(r.x());
    const double centre = std::floor(r.x() + r.width() / 2 - w / 2.0);
    const double right = std::ceil(r.x() + r.width() - w);
    QPointF at(left, top);
    // Positions 1 and 2 are above the ROI, 3 and 4 beside it and 5 to 7 below it; 0 and any
    // unknown number keep the top left set above.
    switch (roi.namePos) {
    case 1:
        at = {centre, top};
        break;
    case 2:
        at = {right, top};
        break;
    case 3:
        at = {std::floor(r.x() - (w + 2)), middle};
        break;
    case 4:
        at = {std::ceil(r.x() + r.width() + 2), middle};
        break;
    case 5:
        at = {left, below};
        break;
    case 6:
        at = {centre, below};
        break;
    case 7:
        at = {right, below};
        break;
    default:
        break;
    }
    const QRectF labelBox(at, QSizeF(w, h));
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QColor(255, 255, 255, LabelTextAlpha(o.textOpacity)));
    painter->setBrush(Qt::black);
    painter->setOpacity(o.textOpacity);
    painter->drawRoundedRect(labelBox, 4, 4, Qt::AbsoluteSize);
    // The opacity applies to the background box only. The text already has its alpha in the pen
    // colour and would otherwise be faded twice.
    painter->setOpacity(1);
    painter->setBrush(Qt::NoBrush);
    // The text starts 6 from the left edge and its rectangle is 3 wider than the measured text,
    // which leaves room for small differences between measuring and drawing.
    QRectF text(labelBox.x() + 6, labelBox.y() + 2, w - 9, h - 4);
    if (!name.isEmpty())
        painter->drawText(text, Qt::AlignLeft, name);
    text.translate(0, nameH);
    if (!stat.isEmpty())
        painter->drawText(text, Qt::AlignLeft, stat);
    // Gives the painter back the ROI's pen, with no brush and no antialiasing, as DrawRoiOutline
    // leaves it.
    painter->setPen(roi.color);
    painter->setRenderHint(QPainter::Antialiasing, false);
}

// The maximum gets a red triangle above it and the minimum a blue one below, each with its tip on
// the mapped position, so the two do not cover each other even on the same pixel. Their size is in
// view units and does not grow with the zoom.
void DrawMarkers(QPainter* painter, const SViewGeometry& g, QPoint maxPos, QPoint minPos) {
    const QPointF M = RealToVisibleF(g, QPointF(maxPos));
    const QPointF m = RealToVisibleF(g, QPointF(minPos));
    painter->setPen(Qt::white);
    painter->setBrush(QColor(255, 0, 0));
    const QPointF down[] = {M, {M.x() - 4, M.y() - 8}, {M.x() + 4, M.y() - 8}};
    painter->drawConvexPolygon(down, 3);
    painter->setBrush(QColor(0, 0, 255));
    const QPointF up[] = {m, {m.x() - 4, m.y() + 8}, {m.x() + 4, m.y() + 8}};
    painter->drawConvexPolygon(up, 3);
}

} // namespace tyx::ir::imageview

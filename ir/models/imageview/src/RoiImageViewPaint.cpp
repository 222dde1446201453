// The image view's drawing: the frame under the view's transform, then the bad-pixel layer, the
// picture-in-picture editor or the ROIs with their handles, labels and markers, then the
// auto-focus rectangle.
#include "tyxir/imageview/RoiImageView.h"
#include "tyxir/imageview/internal/RoiImageViewPrivate.h"

#include "tyxir/imageview/internal/RoiDrawing.h"
#include "tyxir/imageview/internal/ViewGeometry.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>

namespace geo = tyx::ir::imageview;

namespace {

// The rotate handle's glyph: the circular arrow of the host's icon font.
constexpr char16_t kPaintRotateGlyph = 0xF01E;
// Side, in item pixels, of the square in which the rotate glyph is centred. It matches the font's
// pixel size of 16, and the offsets 8 and 26 in DrawRotateGlyph are half of it and the box plus a
// gap of 10, so these numbers have to change together.
constexpr double kGlyphBox = 16.0;

// Gathers an ROI's drawing state into the plain record that the geo functions take. The statistics
// are not copied but pointed to, so the record must not outlive the ROI.
geo::SRoiLook LookOf(const RoiModel* roi) {
    geo::SRoiLook look;
    look.type = roi->type();
    look.points = roi->points();
    look.color = roi->color();
    look.name = roi->name();
    look.drawName = roi->drawName();
    look.drawMinMaxMarkers = roi->drawMinMaxMarkers();
    look.namePos = roi->namePos();
    look.onImageStat = roi->onImageStat();
    look.stats = &roi->stats();
    return look;
}

// Decides which kinds show handles and the rotate glyph when active or hovered. A kind not listed
// here gets neither, so a new editable kind has to be added.
bool HasHandles(std::uint32_t type) {
    switch (type) {
    case geo::kRect:
    case geo::kEllipse:
    case geo::kLine:
    case geo::kMultiLine:
    case geo::kPolygon:
    case geo::kSquare:
    case geo::kCircle:
        return true;
    default:
        return false;
    }
}

// Gives the direction of a vector with length 1, so (3, 4) becomes (0.6, 0.8). Two coinciding
// points give (0, 0) instead of a division by zero, and a handle built on them shrinks rather than
// getting NaN coordinates.
QPointF Unit(QPointF v) {
    const double length = std::hypot(v.x(), v.y());
    return length > 0 ? v / length : QPointF();
}

} // namespace

QString RoiImageView::FormatStatDouble(tyx::EUnit unit, double value, unsigned int temperaturePrecision,
                                       unsigned int radiancePrecision, unsigned int countPrecision) {
    return geo::FormatStat(unit, value, temperaturePrecision, radiancePrecision, countPrecision);
}

void RoiImageView::paint(QPainter* painter) {
    // Without an image nothing at all is painted, the auto-focus rectangle included.
    if (adjustedImageSize().isEmpty())
        return;
    const geo::SViewGeometry g = Geometry();
    // This save is matched by exactly one restore: in DrawBadPixelLayer when the picker is on, in
    // the else branch otherwise. A new branch has to keep that balance.
    painter->save();
    // From here until the restore the painter works in the image's own pixel coordinates. The
    // returned scale is passed on to the drawing of the cursor box and the ROI outlines.
    const double s = geo::ApplyImageTransform(painter, g, m_d->m_image.size());
    // While bad pixels are being picked, the image is scaled without smoothing, so that single
    // pixels keep hard edges.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, !m_d->m_badPixelPickerEnabled);
    painter->drawImage(QRectF(QPointF(0, 0), QSizeF(m_d->m_image.size())), m_d->m_image,
                       QRectF(m_d->m_image.rect()));
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (m_d->m_badPixelPickerEnabled) {
        DrawBadPixelLayer(painter, s);
    } else {
        // The ROIs and the window editor are placed with points already mapped to the item, so the
        // image transform must be off before they are drawn.
        painter->restore();
        if (m_d->m_pipRoiEditorEnabled)
            DrawPipEditor(painter);
        else if (m_d->m_rois && m_d->m_showRois)
            drawROIs(painter, s);
    }
    if (m_d->m_autoFocusRoiVisible)
        DrawAutoFocus(painter);
}

// Entered with the image transform still active, which the overlay needs, and restores the painter
// itself before drawing the cursor.
void RoiImageView::DrawBadPixelLayer(QPainter* painter, double s) {
    const QSize rs = realSize();
    if (!rs.isEmpty()) {
        // A new QImage holds uninitialised pixels, so the dirty flag is raised along with it to
        // force the clearing and refilling below.
        if (m_d->m_badPixelImage.size() != rs) {
            m_d->m_badPixelImageDirty = true;
            m_d->m_badPixelImage = QImage(rs, QImage::Format_RGBA8888_Premultiplied);
        }
        // The overlay is filled only after a new list or a new real size. Panning, zooming and new
        // frames of the same size reuse the finished image.
        if (m_d->m_badPixelImageDirty) {
            m_d->m_badPixelImageDirty = false;
            m_d->m_badPixelImage.fill(0);
            // Pixels outside the data are left out rather than warned about in every rebuild.
            for (const BadPixelInfo& pixel : m_d->m_badPixels)
                if (m_d->m_badPixelImage.valid(pixel.pos))
                    m_d->m_badPixelImage.setPixel(pixel.pos, pixel.partial ? 0xFFFF8000u : 0xFF0000FFu);
        }
        // The overlay has one pixel per real pixel, while the painter counts in image pixels. For
        // an image 320 wide and a real width of 640 the factor is 0.5, so the overlay's right edge
        // lands at 320. The cast to double matters: an integer division would give 0 here.
        painter->scale(double(m_d->m_image.width()) / rs.width(),
                       double(m_d->m_image.height()) / rs.height());
        painter->drawImage(QRectF(0, 0, rs.width(), rs.height()), m_d->m_badPixelImage);
    }
    // RealToVisibleF already yields item coordinates, so the cursor box would be transformed twice
    // if the image transform were still active.
    painter->restore();
    painter->setPen(QColor(0, 0, 255));
    painter->setBrush(Qt::NoBrush);
    geo::DrawCursorBox(painter, RealToVisibleF(QPointF(m_d->m_badPixelCursor)), s);
    painter->setRenderHint(QPainter::Antialiasing, false);
}

void RoiImageView::DrawPipEditor(QPainter* painter) {
    const QRect pip = pipRoi();
    // QRect's right() and bottom() name the last pixel inside: left 10 and width 5 give right 14.
    // The four corners keep their names from the unflipped rectangle, wherever the view's
    // orientation puts them on the screen.
    const QPointF tl = RealToVisibleF(QPointF(pip.left(), pip.top()));
    const QPointF br = RealToVisibleF(QPointF(pip.right(), pip.bottom()));
    const QPointF tr = RealToVisibleF(QPointF(pip.right(), pip.top()));
    const QPointF bl = RealToVisibleF(QPointF(pip.left(), pip.bottom()));
    // A flip can put the mapped top left to the right of or below the bottom right, which makes
    // width or height negative. Normalising gives the frame lines a proper left, top, right and
    // bottom.
    const QRectF f = QRectF(tl, QSizeF(br.x() - tl.x(), br.y() - tl.y())).normalized();
    painter->setPen(Qt::white);
    painter->setRenderHint(QPainter::Antialiasing, true);
    // Each line runs 5 pixels past the corners, so the four lines cross there.
    painter->drawLine(QPointF(f.left() - 5, f.top()), QPointF(f.right() + 5, f.top()));
    painter->drawLine(QPointF(f.left() - 5, f.bottom()), QPointF(f.right() + 5, f.bottom()));
    painter->drawLine(QPointF(f.left(), f.top() - 5), QPointF(f.left(), f.bottom() + 5));
    painter->drawLine(QPointF(f.right(), f.top() - 5), QPointF(f.right(), f.bottom() + 5));
    painter->setRenderHint(QPainter::Antialiasing, false);
    // During a drag the grabbed part counts, even if the pointer is by now over another one.
    const int code = m_d->m_editing ? m_d->m_editPart : m_d->m_hoverPart;
    const auto highlight = [painter](const QRectF& r) {
        painter->setOpacity(0.25);
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::white);
        painter->drawRect(r);
    };
    const struct {
        int code;
        QPointF corner;
    } corners[] = {{CP_TOP_LEFT, tl}, {CP_TOP_RIGHT, tr}, {CP_BOTTOM_LEFT, bl}, {CP_BOTTOM_RIGHT, br}};
    // The codes are matched against the unflipped names, so the highlight follows the mapped
    // corner in a flipped or turned view as well.
    for (const auto& c : corners)
        if (c.code == code)
            highlight(QRectF(c.corner.x() - 5, c.corner.y() - 5, 10, 10));
    // A drag tints the whole window whichever part is held, so a dragged corner gets its own
    // highlight and the window's.
    if (m_d->m_hoverPart == CP_BODY || m_d->m_editing)
        highlight(f);
}

void RoiImageView::DrawAutoFocus(QPainter* painter) {
    const QPointF a = RealToVisibleF(QPointF(m_d->m_autoFocusRoi.left(), m_d->m_autoFocusRoi.top()));
    const QPointF b = RealToVisibleF(QPointF(m_d->m_autoFocusRoi.right(), m_d->m_autoFocusRoi.bottom()));
    // Flips can swap the order of the mapped corners, hence the minimum and the absolute
    // difference: a.x 200 and b.x 50 give a rectangle at x 50 that is 150 wide.
    const QRectF r(float(std::min(a.x(), b.x())), float(std::min(a.y(), b.y())),
                   float(std::abs(a.x() - b.x())), float(std::abs(a.y() - b.y())));
    painter->setPen(QColor(255, 242, 0));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(r);
}

// Draws the ROIs in list order, so later ones lie on top. The result counts those that are not of
// type IMAGE, including ones without points: an IMAGE, a rectangle and an empty polygon give 2.
int RoiImageView::drawROIs(QPainter* painter, double s) {
    if (!m_d->m_rois)
        return 0;
    const geo::SViewGeometry g = Geometry();
    const QList<RoiModel*> rois = m_d->m_rois->models();
    RoiModel* active = m_d->m_rois->activeRoi();
    geo::SLabelOptions options;
    options.drawNames = m_d->m_drawRoiNames;
    options.drawStat = m_d->m_drawOnImageStat;
    options.textOpacity = m_d->m_textOpacity;
    options.textPixelSize = m_d->m_textPixelSize;
    options.temperaturePrecision = m_d->m_statTemperaturePrecision;
    options.radiancePrecision = m_d->m_statRadiancePrecision;
    options.countPrecision = m_d->m_statCountPrecision;
    // The document owning the list shows its values in its unit; read by property, as the list
    // has no document in tests of its own.
    if (const QObject* document = m_d->m_rois->parent())
        options.unit = tyx::EUnit(document->property("unit").toInt());
    int count = 0;
    for (RoiModel* roi : rois) {
        if (roi->type() == RoiModel::IMAGE)
            continue;
        ++count;
        const geo::SRoiLook look = LookOf(roi);
        if (look.points.isEmpty())
            continue;
        const geo::SOutlined outlined = geo::DrawRoiOutline(painter, g, look, s);
        // The hovered ROI shows its handles too, so they can be seen before the ROI is made
        // active.
        if ((roi == active || roi == m_d->m_hoverRoi) && HasHandles(look.type)) {
            DrawHandles(painter, roi);
            // A rotation can run in ROTATE mode or from the rotate handle in EDIT mode. In both
            // cases the glyph is hidden, since the box it is placed against changes with each
            // step.
            const bool rotating = m_d->m_editing && ((m_d->m_mode == EDIT && m_d->m_editPart == CP_ROTATE) ||
                                                     m_d->m_mode == ROTATE);
            if (!rotating)
                DrawRotateGlyph(painter, roi, outlined.box);
        }
        if (geo::HasLabel(look, options))
            geo::DrawLabel(painter, look, outlined.labelAgainst, options);
    }
    // The markers get a pass of their own after the loop, so no outline or label of a later ROI
    // covers them.
    if (m_d->m_drawMinMaxMarkers) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setOpacity(0.75);
        for (RoiModel* roi : rois)
            if (roi->drawMinMaxMarkers() && roi->type() != RoiModel::CURSOR &&
                roi->type() != RoiModel::CROSSHAIR)
                geo::DrawMarkers(painter, g, roi->maxPos(), roi->minPos());
        painter->setOpacity(1);
        painter->setRenderHint(QPainter::Antialiasing, false);
    }
    return count;
}

// Draws the handles in item pixels, so they keep their size at every zoom. The control points
// arrive in real coordinates and are mapped one by one, while brackets and bars are built from the
// mapped outline and therefore turn with a rotated ROI.
void RoiImageView::DrawHandles(QPainter* painter, RoiModel* roi) {
    const QColor colour = roi->color();
    const bool line = roi->type() == RoiModel::LINE || roi->type() == RoiModel::MULTI_LINE;
    const QList<QPointF> points = geo::MapRoiPoints(Geometry(), LookOf(roi));
    const auto plain = [painter, &colour] {
        painter->setPen(colour);
        painter->setBrush(Qt::NoBrush);
        painter->setOpacity(1);
    };
    plain();
    QList<SControlPoint> controls;
    GetControlPoints(roi, controls);
    for (const SControlPoint& c : controls) {
        // Points of a line name whole pixels, so half a pixel is added to reach the pixel's
        // middle: (10, 20) is mapped as (10.5, 20.5).
        const QPointF p = RealToVisibleF(line ? c.pos + QPointF(0.5, 0.5) : c.pos);
        const QRectF b(p.x() - 5, p.y() - 5, 11, 11);
        // The handle with index 0 of a line is drawn as a circle and the others as squares, which
        // tells the ends of the line apart.
        const bool round = line && c.index == 0;
        if (round)
            painter->setRenderHint(QPainter::Antialiasing, true);
        // The tint changes pen, brush and opacity, and plain() puts them back before the handle's
        // outline is drawn over it. The body handle is never tinted.
        if (roi == m_d->m_hoverRoi && c.index != CP_BODY && c.index == m_d->m_hoverPart) {
            painter->setOpacity(0.25);
            painter->setPen(Qt::NoPen);
            painter->setBrush(colour);
            if (round)
                painter->drawEllipse(b);
            else
                painter->drawRect(b);
            plain();
        }
        // The four corners in outline order, for the brackets and bars of the four-point kinds.
        const auto corner = [&points](int i) { return points.value(i); };
        // Draws an angle just outside corner k, with first and second as its neighbours. For k (0,
        // 0), first (100, 0) and second (0, 80), u is (-5, 0) and v is (0, -5), so the line runs
        // (5, -5), (-5, -5), (-5, 5): two arms of 10 pixels, 5 pixels off the edges.
        const auto bracket = [&](QPointF k, QPointF first, QPointF second) {
            const QPointF u = 5 * Unit(k - first);
            const QPointF v = 5 * Unit(k - second);
            const QPointF polyline[] = {k + v - u, k + v + u, k + u - v};
            painter->drawPolyline(polyline, 3);
        };
        // Draws a short bar outside the middle of the edge from a to b2. With a (0, 0), b2 (100,
        // 0) and awayFrom (0, 80), the middle is (50, 0), n is (0, -5), and the bar runs from (55,
        // -5) to (45, -5).
        const auto bar = [&](QPointF a, QPointF b2, QPointF awayFrom) {
            const QPointF m = (a + b2) / 2;
            const QPointF e = 5 * Unit(a - b2);
            const QPointF n = 5 * Unit(a - awayFrom);
            painter->drawLine(m + n - e, m + n + e);
        };
        // The outline indices go round the shape: 0 top left, 1 top right, 2 bottom right, 3
        // bottom left. Each bracket is given the two neighbours of its corner, each bar the two
        // ends of its edge and the corner next to the first end.
        switch (c.index) {
        case CP_TOP_LEFT:
            bracket(corner(0), corner(1), corner(3));
            break;
        case CP_TOP_RIGHT:
            bracket(corner(1), corner(0), corner(2));
            break;
        case CP_BOTTOM_RIGHT:
            bracket(corner(2), corner(3), corner(1));
            break;
        case CP_BOTTOM_LEFT:
            bracket(corner(3), corner(2), corner(0));
            break;
        case CP_TOP:
            bar(corner(0), corner(1), corner(3));
            break;
        case CP_RIGHT:
            bar(corner(1), corner(2), corner(0));
            break;
        case CP_BOTTOM:
            bar(corner(2), corner(3), corner(1));
            break;
        case CP_LEFT:
            bar(corner(3), corner(0), corner(2));
            break;
        case CP_BODY:
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->drawLine(QPointF(b.center().x(), b.top()), QPointF(b.center().x(), b.bottom()));
            painter->drawLine(QPointF(b.left(), b.center().y()), QPointF(b.right(), b.center().y()));
            painter->setRenderHint(QPainter::Antialiasing, false);
            break;
        default:
            if (round)
                painter->drawEllipse(b);
            else
                painter->drawRect(b);
            break;
        }
        if (round)
            painter->setRenderHint(QPainter::Antialiasing, false);
    }
}

void RoiImageView::DrawRotateGlyph(QPainter* painter, RoiModel* roi, const QRectF& r) {
    // Loaded when a glyph is first needed and kept for later paints. A font that fails to load is
    // kept as well, so the view then draws no glyph and does not try again at each paint.
    if (!m_d->m_glyphFont)
        m_d->m_glyphFont = new QRawFont(QStringLiteral(":/fonts/fontawesome-webfont.ttf"), 16.0,
                                        QFont::PreferDefaultHinting);
    if (!m_d->m_glyphFont->isValid())
        return;
    const QList<quint32> glyphs = m_d->m_glyphFont->glyphIndexesForString(QString(QChar(kPaintRotateGlyph)));
    // Glyph index 0 is the font's sign for a missing character, which would show up as an empty
    // box.
    if (glyphs.isEmpty() || glyphs[0] == 0)
        return;
    const QPointF c = r.center();
    // The glyph goes below the ROI unless the name is there, and otherwise on the side facing away
    // from the name. For a box at (100, 50) of size 40x30 it starts at (112, 90) below, or at
    // (112, 24) when the name is at the bottom.
    QPointF at(c.x() - 8, r.y() + r.height() + 10);
    switch (roi->namePos()) {
    case RoiModel::BOTTOM_LEFT:
    case RoiModel::BOTTOM:
    case RoiModel::BOTTOM_RIGHT:
        at = {c.x() - 8, r.y() - 26};
        break;
    case RoiModel::LEFT:
        at = {r.x() + r.width() + 10, c.y() - 8};
        break;
    case RoiModel::RIGHT:
        at = {r.x() - 26, c.y() - 8};
        break;
    default:
        break;
    }
    const QRectF bounds = m_d->m_glyphFont->boundingRect(glyphs[0]);
    QGlyphRun run;
    run.setRawFont(*m_d->m_glyphFont);
    run.setGlyphIndexes({glyphs[0]});
    // A glyph run is positioned by its baseline and not by its top, so the ascent is added to the
    // vertical margin. A glyph 14 wide gets a margin of 1 on either side.
    run.setPositions({QPointF((kGlyphBox - bounds.width()) / 2,
                              (kGlyphBox - bounds.height()) / 2 + m_d->m_glyphFont->ascent())});
    painter->setPen(roi->color());
    painter->drawGlyphRun(at, run);
}

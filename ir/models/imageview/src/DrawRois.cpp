// The export overlay: the view's state captured as DrawRoiSettings, and the frame with the ROIs of
// the worker's list drawn from it, by the same rules as the view's own drawing but without
// handles or rotation glyphs (no ROI is active or hovered in an export).
#include "tyxir/imageview/RoiImageView.h"
#include "tyxir/imageview/internal/RoiImageViewPrivate.h"

#include "tyxir/imageview/internal/RoiDrawing.h"
#include "tyxir/imageview/internal/ViewGeometry.h"

#include "tyx/reduce/Roi.h"

#include <QPainter>

namespace geo = tyx::ir::imageview;

namespace {

// The settings as the view's geometry: the output rectangle's size takes the item's place.
geo::SViewGeometry GeometryOf(const DrawRoiSettings& settings) {
    geo::SViewGeometry g;
    g.imageSize = settings.imageSize;
    g.realSize = settings.realSize;
    g.flipX = settings.flipX;
    g.flipY = settings.flipY;
    g.swapXY = settings.swapXY;
    g.zoom = settings.zoom;
    g.pan = settings.pan;
    // Only the size of the rectangle enters the geometry. Its top-left corner is applied
    // separately by DrawRois as a painter translation, so mapped points are relative to that
    // corner.
    g.width = settings.rect.width();
    g.height = settings.rect.height();
    g.preserveAspectRatio = settings.preserveAspectRatio;
    g.centerWhenStretched = settings.centerWhenStretched;
    return g;
}

// The result borrows the statistics of the record through a pointer and copies the points, so the
// record must outlive the look.
geo::SRoiLook LookOf(const tyx::reduce::SRoi& roi) {
    geo::SRoiLook look;
    look.type = roi.type;
    for (const tyx::reduce::SRoiPoint& p : roi.points)
        look.points.append(QPointF(p.x, p.y));
    // Red in bits 0-7, green 8-15, blue 16-23; always drawn opaque.
    look.color = QColor(int(roi.color & 0xFF), int((roi.color >> 8) & 0xFF), int((roi.color >> 16) & 0xFF));
    look.name = QString::fromUtf8(roi.name.c_str());
    look.drawName = roi.drawName;
    look.drawMinMaxMarkers = roi.drawMinMaxMarkers;
    look.namePos = roi.namePos;
    look.onImageStat = roi.onImageStat;
    look.stats = &roi.stats;
    return look;
}

} // namespace

// Copies the view's state first, with the whole item as output rectangle, then shrinks that
// rectangle to the picture. The zoom decides which of the two shrinking rules applies.
DrawRoiSettings RoiImageView::drawRoiSettings() const {
    DrawRoiSettings settings;
    settings.centerWhenStretched = m_d->m_centerWhenStretched;
    settings.drawMinMaxMarkers = m_d->m_drawMinMaxMarkers;
    settings.drawRoiNames = m_d->m_drawRoiNames;
    settings.drawOnImageStat = m_d->m_drawOnImageStat;
    settings.showRois = m_d->m_showRois;
    settings.flipX = m_d->m_flipX;
    settings.flipY = m_d->m_flipY;
    settings.swapXY = m_d->m_swapXY;
    settings.imageSize = m_d->m_image.size();
    settings.pan = m_d->m_pan;
    settings.preserveAspectRatio = m_d->m_preserveAspectRatio;
    settings.realSize = realSize();
    settings.textOpacity = m_d->m_textOpacity;
    settings.textPixelSize = m_d->m_textPixelSize;
    settings.statTemperaturePrecision = m_d->m_statTemperaturePrecision;
    settings.statRadiancePrecision = m_d->m_statRadiancePrecision;
    settings.statCountPrecision = m_d->m_statCountPrecision;
    settings.rect = boundingRect();
    settings.zoom = m_d->m_zoom;
    const QSize shown = adjustedImageSize();
    const double W = shown.width();
    const double H = shown.height();
    if (settings.zoom == 0) {
        // In fit mode the output is exactly the fitted image, without margins.
        if (settings.preserveAspectRatio && W > 0 && H > 0) {
            const QRectF r = settings.rect;
            // The same comparison as in the geometry's fit, so the fitted image later fills this
            // rectangle with zero offsets, centred or not. A 640 x 480 picture in an 800 x 400
            // item gives 533.3 for the left side, which is not above 800, so the output becomes
            // 533.3 x 400. In a 400 x 800 item it gives 1066.7, above 400, and the output becomes
            // 400 x 300.
            if (r.height() * W / H > r.width())
                settings.rect = QRectF(0, 0, r.width(), r.width() * H / W);
            else
                settings.rect = QRectF(0, 0, r.height() * W / H, r.height());
        }
        // The pan stays as captured, since the mappings read it only when the zoom is not 0.
        return settings;
    }
    // Along an axis where the zoomed image fits in the item the output holds all of it; along
    // the other it is the part the view shows.
    if (settings.rect.width() >= W * settings.zoom) {
        // setX moves the left edge and keeps the right one, which changes the width, so the width
        // has to be set after it.
        settings.rect.setX(0);
        settings.rect.setWidth(W * settings.zoom);
        // The output now begins at the picture's own edge. With a picture 400 wide after zooming
        // and a pan of -200, keeping the pan would shift the drawing 200 to the right, half out of
        // the output.
        settings.pan.setX(0);
    }
    // Decided apart from the width: a picture can lose its side margins here and still be cut,
    // with its pan kept, from top to bottom.
    if (settings.rect.height() >= H * settings.zoom) {
        settings.rect.setY(0);
        settings.rect.setHeight(H * settings.zoom);
        settings.pan.setY(0);
    }
    return settings;
}

// The answer is relative to the top-left corner of settings.rect, and (0, 0) when the settings
// cannot be mapped.
QPointF RoiImageView::RealToVisibleF(QPointF p, const DrawRoiSettings& settings) {
    return geo::RealToVisibleF(GeometryOf(settings), p);
}

// Takes the pixel index as a continuous coordinate, so a flip mirrors it to width - x, not width -
// 1 - x: column 0 of 640 lands on the right edge, 640.
QPointF RoiImageView::RealToVisible(QPoint p, const DrawRoiSettings& settings) {
    return RealToVisibleF(QPointF(p), settings);
}

// Paints in layers: the picture, then outlines with their labels, then markers. A null list leaves
// just the picture.
void RoiImageView::DrawRois(QPainter* painter, QImage& image, const DrawRoiSettings& settings,
                            tyx::reduce::CRoiList* list, tyx::EUnit unit) {
    if (settings.imageSize.isEmpty())
        return;
    const geo::SViewGeometry g = GeometryOf(settings);
    // The outer save covers the shift to the output rectangle, the inner one the image transform.
    // ROIs are drawn after the inner restore because the geometry already maps their points to
    // output coordinates.
    painter->save();
    painter->translate(settings.rect.topLeft());
    painter->save();
    // Takes the size of the bitmap passed in, which may differ from settings.imageSize. The pixel
    // size is kept for the outlines below.
    const double s = geo::ApplyImageTransform(painter, g, image.size());
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(QRectF(QPointF(0, 0), QSizeF(image.size())), image, QRectF(image.rect()));
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->restore();
    if (settings.showRois && list) {
        geo::SLabelOptions options;
        options.drawNames = settings.drawRoiNames;
        options.drawStat = settings.drawOnImageStat;
        options.textOpacity = settings.textOpacity;
        options.textPixelSize = settings.textPixelSize;
        options.temperaturePrecision = settings.statTemperaturePrecision;
        options.radiancePrecision = settings.statRadiancePrecision;
        options.countPrecision = settings.statCountPrecision;
        options.unit = unit;
        options.areaComment = "area";
        // Index 0, the whole-image ROI, has no outline or label.
        for (std::uint32_t i = 1; i < list->size(); ++i) {
            const tyx::reduce::SRoiPtr roi = list->at(i);
            if (!roi)
                continue;
            const geo::SRoiLook look = LookOf(*roi);
            if (look.points.isEmpty())
                continue;
            const geo::SOutlined outlined = geo::DrawRoiOutline(painter, g, look, s);
            if (geo::HasLabel(look, options))
                geo::DrawLabel(painter, look, outlined.labelAgainst, options);
        }
        // A second pass, so that no later outline or label covers a marker. It starts at index 0,
        // so the whole-image ROI can show its extremes too.
        if (settings.drawMinMaxMarkers) {
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->setOpacity(0.75);
            for (std::uint32_t i = 0; i < list->size(); ++i) {
                const tyx::reduce::SRoiPtr roi = list->at(i);
                if (roi && roi->drawMinMaxMarkers && roi->type != tyx::reduce::ROI_CURSOR &&
                    roi->type != tyx::reduce::ROI_CROSSHAIR)
                    geo::DrawMarkers(painter, g, QPoint(roi->stats.maxPos.x, roi->stats.maxPos.y),
                                     QPoint(roi->stats.minPos.x, roi->stats.minPos.y));
            }
            painter->setOpacity(1);
            painter->setRenderHint(QPainter::Antialiasing, false);
        }
    }
    painter->restore();
}

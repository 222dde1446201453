#pragma once
// The geometry of the ROI image view as plain functions over an explicit record, so that tables
// check it without a window. Four spaces meet here: item points (the item's own pixels), image
// points (the bitmap shown, unrotated), real points (what ROIs and the cursor refer to; the real
// size may differ from the bitmap's) and oriented points (real or image points after the flips
// and the quarter turn, as they lie on the screen before scaling).
//
// A geometry that cannot be mapped (an empty image or real size, or an item of zero width or
// height in fit mode) maps no item point inside the image: the item-to-real mappings then answer
// (-1, -1), and real-to-item answers (0, 0).
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <cmath>

namespace tyx::ir::imageview {

inline constexpr double kMinZoom = 0.1;
inline constexpr double kMaxZoom = 10.0;

struct SViewGeometry {
    QSize imageSize; // the bitmap, unrotated
    QSize realSize;  // the space of ROI points
    bool flipX = false, flipY = false, swapXY = false;
    double zoom = 0;              // 0 is fit mode; otherwise item pixels per oriented image pixel
    QPointF pan;                  // item pixels the scaled image is scrolled by (zoom mode only)
    double width = 0, height = 0; // the item
    bool preserveAspectRatio = true;
    bool centerWhenStretched = true;

    QSize adjustedImageSize() const { return swapXY ? imageSize.transposed() : imageSize; }
    QSize adjustedRealSize() const { return swapXY ? realSize.transposed() : realSize; }
    bool mappable() const;
};

// Real to oriented real points and back. The integer forms work on pixel indices: a flip mirrors
// column x of a width RW to RW - 1 - x, so that the two are inverses and stay inside the image.
QPoint RotateFlipR(const SViewGeometry& g, QPoint p);
QPoint RotateFlip(const SViewGeometry& g, QPoint p);

// The real pixel under an item point: oriented coordinates rounded down (so a point left of or
// above the image lies outside it), then un-oriented as pixel indices.
QPoint VisibleToReal(const SViewGeometry& g, QPointF v);
// The item rectangle between the mapped corners (left, top) and (right, bottom) of r.
QRectF RealToVisible(const SViewGeometry& g, const QRect& r);

// The pan clamped per axis: an image smaller than the item may sit anywhere inside it, a larger
// one cannot scroll past its edges. Fit mode answers p.
QPointF BoundPan(const SViewGeometry& g, QPointF p);
// The zoom, or in fit mode the mean of the two fitted scales (0 when nothing can be mapped).
double ActualZoom(const SViewGeometry& g);

// 0 stays 0 (fit mode); any other zoom is held within [kMinZoom, kMaxZoom].
double ClampZoom(double zoom);

// --- The mappings drawing and picking call for every point, inline so that loops over many
// points keep the geometry in registers. ---

namespace detail {

// The fitted image: its displayed size and its offset inside the item.
struct SFit {
    double dw = 0, dh = 0, ox = 0, oy = 0;
};

inline SFit Fit(const SViewGeometry& g, double iw, double ih) {
    SFit f;
    const double w = g.width;
    const double h = g.height;
    if (!g.preserveAspectRatio) {
        f.dw = w;
        f.dh = h;
        return f;
    }
    if ((iw / ih) * h > w) {
        f.dw = w;
        f.dh = (ih / iw) * w;
    } else {
        f.dw = (iw / ih) * h;
        f.dh = h;
    }
    if (g.centerWhenStretched) {
        f.ox = (w - f.dw) / 2;
        f.oy = (h - f.dh) / 2;
    }
    return f;
}

// Oriented item-to-real coordinates, before the orientation is undone.
inline QPointF VisibleToOriented(const SViewGeometry& g, QPointF v) {
    const QSize is = g.adjustedImageSize();
    const QSize rs = g.adjustedRealSize();
    const double iw = is.width();
    const double ih = is.height();
    double a = 0;
    double b = 0;
    if (g.zoom != 0) {
        a = (v.x() + g.pan.x()) / g.zoom;
        b = (v.y() + g.pan.y()) / g.zoom;
    } else if (!g.preserveAspectRatio) {
        a = iw * v.x() / g.width;
        b = ih * v.y() / g.height;
    } else {
        const SFit f = Fit(g, iw, ih);
        a = (v.x() - f.ox) * iw / f.dw;
        b = (v.y() - f.oy) * ih / f.dh;
    }
    if (is != rs) {
        a = a * rs.width() / iw;
        b = b * rs.height() / ih;
    }
    return {a, b};
}

} // namespace detail

inline bool SViewGeometry::mappable() const {
    if (imageSize.isEmpty() || realSize.isEmpty())
        return false;
    return zoom != 0 || (width > 0 && height > 0);
}

inline QPointF RotateFlipR(const SViewGeometry& g, QPointF p) {
    const QSize rs = g.adjustedRealSize();
    double a = g.swapXY ? p.y() : p.x();
    double b = g.swapXY ? p.x() : p.y();
    if (g.flipX)
        a = rs.width() - a;
    if (g.flipY)
        b = rs.height() - b;
    return {a, b};
}

inline QPointF RotateFlip(const SViewGeometry& g, QPointF p) {
    const QSize rs = g.adjustedRealSize();
    double a = p.x();
    double b = p.y();
    if (g.flipX)
        a = rs.width() - a;
    if (g.flipY)
        b = rs.height() - b;
    return g.swapXY ? QPointF(b, a) : QPointF(a, b);
}

inline QPointF RealToVisibleF(const SViewGeometry& g, QPointF p) {
    if (!g.mappable())
        return {};
    QPointF q = RotateFlipR(g, p);
    const QSize is = g.adjustedImageSize();
    const QSize rs = g.adjustedRealSize();
    const double iw = is.width();
    const double ih = is.height();
    if (is != rs) {
        q.setX(q.x() * iw / rs.width());
        q.setY(q.y() * ih / rs.height());
    }
    if (g.zoom != 0)
        return {q.x() * g.zoom - g.pan.x(), q.y() * g.zoom - g.pan.y()};
    if (!g.preserveAspectRatio)
        return {q.x() * g.width / iw, q.y() * g.height / ih};
    const detail::SFit f = detail::Fit(g, iw, ih);
    return {q.x() * f.dw / iw + f.ox, q.y() * f.dh / ih + f.oy};
}

inline QPointF VisibleToRealF(const SViewGeometry& g, QPointF v) {
    if (!g.mappable())
        return {-1, -1};
    return RotateFlip(g, detail::VisibleToOriented(g, v));
}

} // namespace tyx::ir::imageview

// The image view's mappings that are not needed per point of a drawing; the per-point ones are
// inline in the header.
#include "tyxir/imageview/internal/ViewGeometry.h"

#include <algorithm>
#include <cmath>

namespace tyx::ir::imageview {

namespace {

// An oriented coordinate rounded down to a pixel index; far-off values stay far off without
// overflowing an int.
int PixelIndex(double c) {
    constexpr double kFar = 1 << 30;
    return static_cast<int>(std::floor(std::clamp(c, -kFar, kFar)));
}

} // namespace

// Swaps the axes first, then flips within the oriented size. With swapXY, flipX and an adjusted
// width of 480, (10, 20) becomes (20, 10), then (459, 10).
QPoint RotateFlipR(const SViewGeometry& g, QPoint p) {
    const QSize rs = g.adjustedRealSize();
    int a = g.swapXY ? p.y() : p.x();
    int b = g.swapXY ? p.x() : p.y();
    if (g.flipX)
        a = rs.width() - 1 - a;
    if (g.flipY)
        b = rs.height() - 1 - b;
    return {a, b};
}

// The inverse of RotateFlipR, so the steps run backwards: flips first, swap last. (459, 10) gives
// back (10, 20).
QPoint RotateFlip(const SViewGeometry& g, QPoint p) {
    const QSize rs = g.adjustedRealSize();
    int a = p.x();
    int b = p.y();
    if (g.flipX)
        a = rs.width() - 1 - a;
    if (g.flipY)
        b = rs.height() - 1 - b;
    return g.swapXY ? QPoint(b, a) : QPoint(a, b);
}

QPoint VisibleToReal(const SViewGeometry& g, QPointF v) {
    if (!g.mappable())
        return {-1, -1};
    const QPointF o = detail::VisibleToOriented(g, v);
    // Must precede PixelIndex: clamp lets a NaN through, and converting that to int is undefined.
    if (!std::isfinite(o.x()) || !std::isfinite(o.y()))
        return {-1, -1};
    return RotateFlip(g, QPoint(PixelIndex(o.x()), PixelIndex(o.y())));
}

QRectF RealToVisible(const SViewGeometry& g, const QRect& r) {
    const QPointF a = RealToVisibleF(g, QPointF(r.left(), r.top()));
    // QRect's right() and bottom() are the last pixel inside, so a one-pixel rectangle maps to
    // zero size.
    const QPointF b = RealToVisibleF(g, QPointF(r.right(), r.bottom()));
    const auto single = [](double v) { return static_cast<double>(static_cast<float>(v)); };
    // A flip can exchange the corners, hence min and abs.
    return {single(std::min(a.x(), b.x())), single(std::min(a.y(), b.y())), single(std::abs(a.x() - b.x())),
            single(std::abs(a.y() - b.y()))};
}

QPointF BoundPan(const SViewGeometry& g, QPointF p) {
    if (g.zoom == 0)
        return p;
    const QSize is = g.adjustedImageSize();
    const auto axis = [](double pan, double scaled, double item) {
        // An image of 300 in an item of 500 may pan from -200 to 0; one of 800 from 0 to 300.
        if (scaled <= item) {
            pan = std::min(pan, 0.0);
            pan = std::max(pan, -(item - scaled));
        } else {
            pan = std::max(pan, 0.0);
            pan = std::min(pan, scaled - item);
        }
        return pan;
    };
    return {axis(p.x(), is.width() * g.zoom, g.width), axis(p.y(), is.height() * g.zoom, g.height)};
}

double ActualZoom(const SViewGeometry& g) {
    if (g.zoom != 0)
        return g.zoom;
    // Keeps an unmappable geometry from reaching the divisions below.
    if (!g.mappable())
        return 0;
    const QSize is = g.adjustedImageSize();
    const double iw = is.width();
    const double ih = is.height();
    // Each axis stretches separately here, so the mean stands for both: scales of 2 and 3 give
    // 2.5.
    if (!g.preserveAspectRatio)
        return (g.width / iw + g.height / ih) / 2;
    const detail::SFit f = detail::Fit(g, iw, ih);
    return (f.dw / iw + f.dh / ih) / 2;
}

double ClampZoom(double zoom) {
    // Zero selects the fitted zoom that ActualZoom computes, so it must not be raised to kMinZoom.
    if (zoom == 0)
        return 0;
    zoom = std::max(zoom, kMinZoom);
    return std::min(zoom, kMaxZoom);
}

} // namespace tyx::ir::imageview

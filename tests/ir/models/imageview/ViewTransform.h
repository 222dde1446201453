#pragma once
// The image view's real-to-item mapping as one QTransform, built from its parts: the axis
// exchange and the mirrorings, the real-to-image scale, then the zoom and pan or the fitted scale
// and centring. The peer the view's own mappings are checked and timed against.
#include "tyxir/imageview/internal/ViewGeometry.h"

#include <QTransform>

#include <algorithm>

namespace tyx::ir::imageview::test {

inline QTransform ViewTransform(const SViewGeometry& g) {
    const QSizeF real = g.adjustedRealSize();
    const QSizeF image = g.adjustedImageSize();
    QTransform t;
    if (g.swapXY)
        t *= QTransform(0, 1, 1, 0, 0, 0);
    if (g.flipX)
        t *= QTransform(-1, 0, 0, 1, real.width(), 0);
    if (g.flipY)
        t *= QTransform(1, 0, 0, -1, 0, real.height());
    t *= QTransform::fromScale(image.width() / real.width(), image.height() / real.height());
    if (g.zoom != 0) {
        t *= QTransform::fromScale(g.zoom, g.zoom);
        t *= QTransform::fromTranslate(-g.pan.x(), -g.pan.y());
    } else if (!g.preserveAspectRatio) {
        t *= QTransform::fromScale(g.width / image.width(), g.height / image.height());
    } else {
        const double s = std::min(g.width / image.width(), g.height / image.height());
        t *= QTransform::fromScale(s, s);
        if (g.centerWhenStretched)
            t *= QTransform::fromTranslate((g.width - image.width() * s) / 2,
                                           (g.height - image.height() * s) / 2);
    }
    return t;
}

} // namespace tyx::ir::imageview::test

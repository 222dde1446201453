#include "Preview.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tyx::cam::ui::internal {

QImage LoadPreview() {
    return QImage(QStringLiteral(":/tyxcamui/images/wspreview.png"));
}

int RoundAway(double value) {
    if (std::isnan(value))
        return 0;
    const double rounded = std::round(value);
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(rounded, lowest, highest));
}

QPoint ToPixel(QPointF position) {
    return QPoint(RoundAway(position.x()), RoundAway(position.y()));
}

QRect PreviewSource(QSize picture, bool square, double aspect) {
    const int pw = picture.width();
    const int ph = picture.height();
    if (square) {
        const int side = std::min(pw, ph);
        return QRect((pw - side) / 2, (ph - side) / 2, side, side);
    }
    if (!(aspect > 0) || !std::isfinite(aspect) || ph < 1 || std::abs(double(pw) / ph - aspect) <= 0.0001)
        return QRect(0, 0, pw, ph);
    const double hh = std::trunc(pw / aspect);
    if (ph >= hh) {
        const int band = static_cast<int>(hh);
        return QRect(0, (ph - band) / 2, pw, band);
    }
    const int band = static_cast<int>(std::trunc(aspect * ph));
    return QRect((pw - band) / 2, 0, band, ph);
}

QRectF FittedArea(QSizeF item, QSizeF area) {
    if (!(item.width() > 0 && item.height() > 0 && area.width() > 0 && area.height() > 0))
        return QRectF(QPointF(0, 0), item);
    const double scale = std::min(item.width() / area.width(), item.height() / area.height());
    const QSizeF fitted(area.width() * scale, area.height() * scale);
    return QRectF(QPointF((item.width() - fitted.width()) / 2, (item.height() - fitted.height()) / 2),
                  fitted);
}

} // namespace tyx::cam::ui::internal

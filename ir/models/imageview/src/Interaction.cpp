// The wheel-zoom steps, the turn of handle codes with a rotated ROI, and the axis lock of a
// floating vertex.
#include "tyxir/imageview/internal/Interaction.h"

#include <cmath>
#include <numbers>

namespace tyx::ir::imageview {

double WheelZoom(double z, int d) {
    const double step = z < 3 ? 0.1 : (z < 5 ? 0.2 : 0.5);
    // Evaluated in this order in double precision: the rounding of the sum decides the ceiling
    // (from 1.1 one notch gives just above 12 tenths, so 1.2 is skipped).
    const double t = ((d / 120.0) * step + z) * 10.0;
    if (d <= 0)
        return std::floor(t) / 10;
    double next = std::ceil(t) / 10;
    if (next >= 3 && next < 5) {
        const int n = int(next * 10);
        if (n % 2 != 0)
            next = (next * 10 - (n % 2)) / 10;
    }
    if (next > 5) {
        const int n = int(next * 10);
        if (n % 5 != 0)
            next = (next * 10 - (n % 5)) / 10;
    }
    return next;
}

int HandleStepsForAngle(double a) {
    constexpr double e = std::numbers::pi / 8;
    if (a >= -e && a <= e)
        return 0;
    if (a > e && a <= 3 * e)
        return 1;
    if (a > 3 * e && a <= 5 * e)
        return 2;
    if (a > 5 * e && a <= 7 * e)
        return 3;
    if (a > 7 * e || a < -7 * e)
        return 4;
    if (a >= -7 * e && a < -5 * e)
        return 5;
    if (a >= -5 * e && a < -3 * e)
        return 6;
    return 7;
}

QPointF AxisLocked(QPointF p, QPointF ref) {
    if (std::abs(p.y() - ref.y()) <= std::abs(p.x() - ref.x()))
        return {p.x(), ref.y()};
    return {ref.x(), p.y()};
}

} // namespace tyx::ir::imageview

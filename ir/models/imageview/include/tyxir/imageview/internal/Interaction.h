#pragma once
// The arithmetic of the image view's pointer and wheel handling as plain functions, so that
// tables check it without events.
#include <QPoint>
#include <QPointF>

namespace tyx::ir::imageview {

// The zoom after a wheel turn of d eighths of a degree (120 a notch) from zoom z: steps of 0.1
// below 3, 0.2 below 5 and 0.5 above, snapped to those steps on the way in. 0 means the turn
// changes nothing.
double WheelZoom(double z, int d);

// How many 45-degree steps clockwise a handle code turns with a four-point ROI whose first edge
// has the angle a (radians, image rows downwards): 0 to 7.
int HandleStepsForAngle(double a);

// The floating vertex p locked to the axis through ref nearer to it (horizontal on a tie).
QPointF AxisLocked(QPointF p, QPointF ref);

} // namespace tyx::ir::imageview

#pragma once
// The part codes that name what of an ROI is hit, drawn or dragged in the image view, and one
// handle of an ROI. Codes 0 and up are vertex indices; the negative codes name the handles of the
// four-point kinds (RECT, ELLIPSE, SQUARE, CIRCLE), whose outline runs point 0 (top-left), 1
// (top-right), 2 (bottom-right), 3 (bottom-left).
#include <QList>
#include <QPointF>

#include <cstdint>

enum : int {
    CP_BODY = -1,   // the whole ROI; also the centre handle of the four-point kinds
    CP_TOP = -2,    // midpoint of edge 0-1
    CP_LEFT = -3,   // midpoint of edge 0-3
    CP_BOTTOM = -4, // midpoint of edge 2-3
    CP_RIGHT = -5,  // midpoint of edge 1-2
    CP_TOP_LEFT = -6,
    CP_TOP_RIGHT = -7,
    CP_BOTTOM_LEFT = -8,
    CP_BOTTOM_RIGHT = -9,
    CP_ROTATE = -10, // the rotate handle; only a hit test yields it, no control-point list holds it
};

struct SControlPoint {
    std::int32_t index = 0; // a vertex index or a handle code
    QPointF pos;            // image coordinates
};

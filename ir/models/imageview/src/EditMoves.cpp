// Control points and drag steps of ROIs in the image view.
#include "tyxir/imageview/internal/EditMoves.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace tyx::ir::imageview {

namespace {

double Length(QPointF v) {
    return std::hypot(v.x(), v.y());
}

QPointF MoveUnit(QPointF v) {
    return v / Length(v);
}

double Dot(QPointF a, QPointF b) {
    return a.x() * b.x() + a.y() * b.y();
}

double Cross(QPointF a, QPointF b) {
    return a.x() * b.y() - a.y() * b.x();
}

// Where the line through a along u meets the line through b along v.
QPointF Meet(QPointF a, QPointF u, QPointF b, QPointF v) {
    return a + u * (Cross(b - a, v) / Cross(u, v));
}

bool Finite(const QList<QPointF>& points) {
    return std::all_of(points.begin(), points.end(),
                       [](QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); });
}

bool IsCorner(int part) {
    return part <= CP_TOP_LEFT && part >= CP_BOTTOM_RIGHT;
}

bool IsEdge(int part) {
    return part <= CP_TOP && part >= CP_RIGHT;
}

int CornerIndex(int part) {
    switch (part) {
    case CP_TOP_LEFT:
        return 0;
    case CP_TOP_RIGHT:
        return 1;
    case CP_BOTTOM_RIGHT:
        return 2;
    default:
        return 3;
    }
}

// The dragged edge's corners, each with its neighbour on the opposite edge.
struct SEdge {
    int e0, e1, nb0, nb1;
};

SEdge EdgeOf(int part) {
    switch (part) {
    case CP_TOP:
        return {0, 1, 3, 2};
    case CP_RIGHT:
        return {1, 2, 0, 3};
    case CP_BOTTOM:
        return {2, 3, 1, 0};
    default:
        return {0, 3, 1, 2};
    }
}

// A corner or edge of an axis-aligned rectangle being created; the delta is already the one to
// apply (averaged for keep-shape).
void CreationHandle(QList<QPointF>& p, const QList<QPointF>& o, int part, QPointF d) {
    switch (part) {
    case CP_BOTTOM_RIGHT:
        p[2] = o[2] - d;
        p[1].setX(p[2].x());
        p[3].setY(p[2].y());
        break;
    case CP_BOTTOM_LEFT:
        p[3] = o[3] - d;
        p[0].setX(p[3].x());
        p[2].setY(p[3].y());
        break;
    case CP_TOP_RIGHT:
        p[1] = o[1] - d;
        p[2].setX(p[1].x());
        p[0].setY(p[1].y());
        break;
    case CP_TOP_LEFT:
        p[0] = o[0] - d;
        p[3].setX(p[0].x());
        p[1].setY(p[0].y());
        break;
    case CP_RIGHT:
        p[1].setX(o[1].x() - d.x());
        p[2].setX(o[1].x() - d.x());
        break;
    case CP_BOTTOM:
        p[2].setY(o[2].y() - d.y());
        p[3].setY(o[2].y() - d.y());
        break;
    case CP_LEFT:
        p[0].setX(o[0].x() - d.x());
        p[3].setX(o[0].x() - d.x());
        break;
    case CP_TOP:
        p[0].setY(o[0].y() - d.y());
        p[1].setY(o[0].y() - d.y());
        break;
    }
}

// A corner of a possibly rotated rectangle: the opposite corner stays and every edge keeps its
// direction.
void EditCorner(QList<QPointF>& p, const QList<QPointF>& o, int i, QPointF d, bool keepShape) {
    const int j = (i + 2) % 4;
    QPointF corner = o[i] - d;
    if (keepShape) {
        const QPointF g = MoveUnit(o[i] - o[j]);
        corner = o[j] + g * Dot(corner - o[j], g);
    }
    p[i] = corner;
    p[j] = o[j];
    for (int k : {(i + 1) % 4, (i + 3) % 4})
        p[k] = Meet(corner, MoveUnit(o[k] - o[i]), o[j], MoveUnit(o[k] - o[j]));
}

// An edge of a possibly rotated rectangle, moved only across itself. With keep-shape the two side
// edges move outward by half the growth each, so width and height change alike.
void EditEdge(QList<QPointF>& p, const QList<QPointF>& o, int part, QPointF d, bool keepShape) {
    const SEdge e = EdgeOf(part);
    const QPointF m = (o[e.e0] + o[e.e1]) / 2;
    const QPointF f = (o[e.nb0] + o[e.nb1]) / 2;
    const QPointF n = MoveUnit(f - m);
    const QPointF moved = m + n * Dot((m - d) - m, n);
    const QPointF along = MoveUnit(o[e.e0] - o[e.e1]);
    if (!keepShape) {
        p[e.e0] = Meet(moved, along, o[e.nb0], MoveUnit(o[e.e0] - o[e.nb0]));
        p[e.e1] = Meet(moved, along, o[e.nb1], MoveUnit(o[e.e1] - o[e.nb1]));
        return;
    }
    const double growth = Dot(moved - m, MoveUnit(m - f));
    const QPointF opposite = MoveUnit(o[e.nb0] - o[e.nb1]);
    // Side line of corner e0 (through e0 and nb0), pushed outward along the edge direction.
    const QPointF side0 = o[e.e0] + along * (growth / 2);
    const QPointF side1 = o[e.e1] - along * (growth / 2);
    const QPointF dir0 = MoveUnit(o[e.e0] - o[e.nb0]);
    const QPointF dir1 = MoveUnit(o[e.e1] - o[e.nb1]);
    p[e.e0] = Meet(moved, along, side0, dir0);
    p[e.e1] = Meet(moved, along, side1, dir1);
    p[e.nb0] = Meet(o[e.nb0], opposite, side0, dir0);
    p[e.nb1] = Meet(o[e.nb1], opposite, side1, dir1);
}

// A rectangle with an edge of length 0 has no edge directions; nor has the keep-shape corner rule
// a diagonal when the corner lies on its opposite one.
bool Collapsed(const QList<QPointF>& o, int part, bool keepShape) {
    for (int k = 0; k < 4; ++k)
        if (Length(o[(k + 1) % 4] - o[k]) == 0)
            return true;
    return keepShape && IsCorner(part) && Length(o[CornerIndex(part)] - o[(CornerIndex(part) + 2) % 4]) == 0;
}

// Point 0 back at the top-left and the outline order kept, for a rectangle dragged inside out.
void Reorder(QList<QPointF>& p) {
    if (p[0].y() > p[3].y()) {
        std::swap(p[0], p[3]);
        std::swap(p[1], p[2]);
    }
    if (p[0].x() > p[1].x()) {
        std::swap(p[0], p[1]);
        std::swap(p[3], p[2]);
    }
}

bool SinglePointKind(RoiModel::ETYPE type) {
    return type == RoiModel::CURSOR || type == RoiModel::MEASUREMENT_CURSOR || type == RoiModel::CROSSHAIR;
}

// The bounds are worked out in 64 bits, so that far-off bounds or press pixels cannot overflow.
int Clamp(std::int64_t v, std::int64_t lo, std::int64_t hi) {
    // The upper bound first, then the lower one, which wins when the two cross.
    std::int64_t c = std::min(v, hi);
    c = std::max(c, lo);
    return static_cast<int>(std::clamp<std::int64_t>(c, INT_MIN, INT_MAX));
}

// The delta after the clamp that keeps the pointer near the image, or for a body drag the ROI
// from leaving it.
QPoint ClampDelta(const SEditState& s, QPoint pos) {
    const std::int64_t dx = std::int64_t(s.lastPos.x()) - pos.x();
    const std::int64_t dy = std::int64_t(s.lastPos.y()) - pos.y();
    const std::int64_t w = s.imageSize.width();
    const std::int64_t h = s.imageSize.height();
    if (s.editPart == CP_BODY && SinglePointKind(s.type) && s.editPoints.size() == 1) {
        // A single point reaches every pixel of the image, and no further.
        const auto x = static_cast<std::int64_t>(std::floor(std::clamp(s.editPoints[0].x(), -1e9, 1e9)));
        const auto y = static_cast<std::int64_t>(std::floor(std::clamp(s.editPoints[0].y(), -1e9, 1e9)));
        return {Clamp(dx, x - (w - 1), x), Clamp(dy, y - (h - 1), y)};
    }
    const std::int64_t m = s.type == RoiModel::CURSOR || s.type == RoiModel::CROSSHAIR ? 1 : 5;
    if (s.editPart == CP_BODY) {
        const QRect& b = s.boundsAtPress;
        const std::int64_t left = b.left(), top = b.top(), right = b.right(), bottom = b.bottom();
        return {Clamp(dx, left + m - w, right - m), Clamp(dy, top + m - h, bottom - m)};
    }
    const std::int64_t x = s.lastPos.x(), y = s.lastPos.y();
    return {Clamp(dx, x - w - m, x + m), Clamp(dy, y - h - m, y + m)};
}

constexpr std::array<int, 8> kRing = {CP_TOP_LEFT,     CP_TOP,    CP_TOP_RIGHT,   CP_RIGHT,
                                      CP_BOTTOM_RIGHT, CP_BOTTOM, CP_BOTTOM_LEFT, CP_LEFT};

int AlongRing(int code, int steps) {
    const auto at = std::find(kRing.begin(), kRing.end(), code);
    if (at == kRing.end())
        return code;
    return kRing[(static_cast<std::size_t>(at - kRing.begin()) + static_cast<std::size_t>(steps)) %
                 kRing.size()];
}

} // namespace

bool IsFourPointKind(RoiModel::ETYPE type) {
    return type == RoiModel::RECT || type == RoiModel::ELLIPSE || type == RoiModel::SQUARE ||
           type == RoiModel::CIRCLE;
}

QList<SControlPoint> ControlPointsOf(RoiModel::ETYPE type, const QList<QPointF>& points) {
    QList<SControlPoint> out;
    if (type == RoiModel::FREEHAND)
        return out;
    if (IsFourPointKind(type) && points.size() == 4) {
        const QPointF& p0 = points[0];
        const QPointF& p1 = points[1];
        const QPointF& p2 = points[2];
        const QPointF& p3 = points[3];
        out = {{CP_TOP_LEFT, p0},
               {CP_TOP_RIGHT, p1},
               {CP_BOTTOM_RIGHT, p2},
               {CP_BOTTOM_LEFT, p3},
               {CP_TOP, (p0 + p1) / 2},
               {CP_LEFT, (p0 + p3) / 2},
               {CP_BOTTOM, (p2 + p3) / 2},
               {CP_RIGHT, (p1 + p2) / 2},
               {CP_BODY, ((p1 + p2) / 2 + (p0 + p3) / 2) / 2}};
        return out;
    }
    out.reserve(points.size());
    for (qsizetype i = 0; i < points.size(); ++i)
        out.append({static_cast<std::int32_t>(i), points[i]});
    return out;
}

int NearestLineOf(RoiModel::ETYPE type, const QList<QPointF>& points, QPoint p) {
    const qsizetype n = points.size();
    if (n < 2)
        return 0;
    const QPointF at(p);
    double best = Length(at - (points[0] + points[1]) / 2);
    int result = 0;
    for (qsizetype i = 1; i + 1 < n; ++i) {
        const double dist = Length(at - (points[i] + points[i + 1]) / 2);
        if (dist < best) {
            best = dist;
            result = static_cast<int>(i);
        }
    }
    if (type == RoiModel::POLYGON && Length(at - (points[n - 1] + points[0]) / 2) < best)
        result = static_cast<int>(n - 1);
    return result;
}

int RotateFlipControlPoint(int code, bool swapXY, bool flipX, bool flipY) {
    if (code > CP_TOP || code < CP_BOTTOM_RIGHT)
        return code;
    // Each step is a table of exchanged pairs; a code not named stays.
    const auto exchange = [](int c, std::initializer_list<std::pair<int, int>> pairs) {
        for (const auto& [a, b] : pairs) {
            if (c == a)
                return b;
            if (c == b)
                return a;
        }
        return c;
    };
    if (swapXY)
        code = exchange(code, {{CP_TOP_RIGHT, CP_BOTTOM_LEFT}, {CP_TOP, CP_LEFT}, {CP_BOTTOM, CP_RIGHT}});
    if (flipX)
        code = exchange(
            code, {{CP_TOP_LEFT, CP_TOP_RIGHT}, {CP_BOTTOM_LEFT, CP_BOTTOM_RIGHT}, {CP_LEFT, CP_RIGHT}});
    if (flipY)
        code = exchange(
            code, {{CP_TOP_LEFT, CP_BOTTOM_LEFT}, {CP_TOP_RIGHT, CP_BOTTOM_RIGHT}, {CP_TOP, CP_BOTTOM}});
    return code;
}

int RotateControlPointBy45(int code) {
    return AlongRing(code, 1);
}

int RotateControlPointBy90(int code) {
    return AlongRing(code, 2);
}

std::optional<QList<QPointF>> EditMove(const SEditState& s, QPoint pos, Qt::KeyboardModifiers modifiers) {
    const QList<QPointF>& o = s.editPoints;
    const int part = s.editPart;
    const bool handle = IsCorner(part) || IsEdge(part);
    if (handle && (!IsFourPointKind(s.type) || o.size() != 4))
        return std::nullopt;
    if (part >= 0 && part >= o.size())
        return std::nullopt;
    if (part < 0 && part != CP_BODY && !handle)
        return std::nullopt;
    // Press points that are not finite give no finite move.
    if (!Finite(o))
        return std::nullopt;

    QPoint d = ClampDelta(s, pos);
    if (modifiers & Qt::ControlModifier)
        d.setY(0);
    if (modifiers & Qt::AltModifier)
        d.setX(0);
    const bool keepShape =
        (modifiers & Qt::ShiftModifier) || s.type == RoiModel::SQUARE || s.type == RoiModel::CIRCLE;

    QList<QPointF> p = o;
    if (part >= 0) {
        const QPointF moved = o[part] - QPointF(d);
        if (keepShape && (s.type == RoiModel::LINE || s.type == RoiModel::MULTI_LINE) && o.size() > 1) {
            const QPointF a = part == 0 ? o[1] : o[part - 1];
            p[part] = std::abs(moved.y() - a.y()) > std::abs(moved.x() - a.x()) ? QPointF(a.x(), moved.y())
                                                                                : QPointF(moved.x(), a.y());
        } else {
            p[part] = moved;
        }
    } else if (part == CP_BODY) {
        for (QPointF& point : p)
            point -= QPointF(d);
    } else {
        const auto creation = [&] {
            QPoint c = d;
            if (keepShape) {
                const int average = (c.x() + c.y()) / 2;
                c = {average, average};
            }
            QList<QPointF> r = o;
            CreationHandle(r, o, part, QPointF(c));
            return r;
        };
        if (!s.editMode || Collapsed(o, part, keepShape)) {
            p = creation();
        } else {
            if (IsCorner(part))
                EditCorner(p, o, CornerIndex(part), QPointF(d), keepShape);
            else
                EditEdge(p, o, part, QPointF(d), keepShape);
            // Edges that are not at right angles can give parallel lines that never meet.
            if (!Finite(p))
                p = creation();
        }
        Reorder(p);
    }
    if (!Finite(p))
        return std::nullopt;
    return p;
}

double PointerAngle(QPointF c, QPointF p) {
    const double dx = p.x() - c.x();
    const double dy = p.y() - c.y();
    if (dx == 0 && dy == 0)
        return std::numeric_limits<double>::quiet_NaN();
    double angle = std::atan(-dy / dx);
    if (dx < 0)
        angle += std::numbers::pi;
    if (angle < 0)
        angle += 2 * std::numbers::pi;
    return angle;
}

QList<QPointF> RotateMove(const QList<QPointF>& editPoints, QPointF c, double startAngle, QPoint pos) {
    const double theta = startAngle - PointerAngle(c, QPointF(pos));
    if (!std::isfinite(theta))
        return editPoints;
    const double cs = std::cos(theta);
    const double sn = std::sin(theta);
    QList<QPointF> out;
    out.reserve(editPoints.size());
    for (const QPointF& q : editPoints) {
        const double x = q.x() - c.x();
        const double y = q.y() - c.y();
        out.append(c + QPointF(cs * x - sn * y, sn * x + cs * y));
    }
    if (!Finite(out))
        return editPoints;
    return out;
}

} // namespace tyx::ir::imageview

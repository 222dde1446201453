#pragma once
// The pointer-independent geometry of ROI editing in the image view, as plain functions over an
// explicit edit state: the control points of an ROI, the segment nearest a pixel, the remapping
// of handle codes for the view's orientation, and one drag step of a handle, a vertex or the
// whole ROI, or of a rotation. Each step rebuilds the points from those at the press, so the
// result does not depend on the pointer's path.
#include "tyxir/imageview/ControlPoints.h"
#include "tyxir/rois/RoiModel.h"

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <optional>

namespace tyx::ir::imageview {

// The control points of an ROI of a kind with these points, in hit-test precedence: for the
// four-point kinds the corners, then the edge midpoints, then the centre; none for FREEHAND; one
// per vertex otherwise.
QList<SControlPoint> ControlPointsOf(RoiModel::ETYPE type, const QList<QPointF>& points);
// The index of the segment (i, i + 1) whose midpoint is nearest p (the earlier on ties); for a
// POLYGON n - 1 stands for the closing segment. 0 with fewer than two points.
int NearestLineOf(RoiModel::ETYPE type, const QList<QPointF>& points, QPoint p);

// A handle code as it shows on screen under the view's axis exchange and mirrorings (applied in
// that order). Vertex indices, CP_BODY and CP_ROTATE come back unchanged.
int RotateFlipControlPoint(int code, bool swapXY, bool flipX, bool flipY);
// The handle one (45) or two (90) places further clockwise on the ring of corners and edges.
int RotateControlPointBy45(int code);
int RotateControlPointBy90(int code);

bool IsFourPointKind(RoiModel::ETYPE type);

// What a drag step needs of the press.
struct SEditState {
    RoiModel::ETYPE type = RoiModel::RECT;
    bool editMode = true; // EDIT: rotated-rectangle rules; otherwise a creation drag (axis-aligned)
    int editPart = CP_BODY;
    QPoint lastPos;            // the press pixel
    QRect boundsAtPress;       // RoiModel::bounds() at the press
    QList<QPointF> editPoints; // the points at the press
    QSize imageSize;           // the clamping frame, not swapped for quarter turns
};

// The points after a drag of the state's part to pixel pos. Nothing (std::nullopt) when the
// state does not fit its part (a vertex or handle the points do not have) or when no finite
// points come out, so that no move writes a non-finite coordinate.
std::optional<QList<QPointF>> EditMove(const SEditState& state, QPoint pos, Qt::KeyboardModifiers modifiers);

// The angle of p about c in [0, 2 pi), counter-clockwise on an unmirrored screen; NaN when p is c.
double PointerAngle(QPointF c, QPointF p);
// The press points turned about c by the pointer's angle at pos less startAngle. A pointer on the
// centre (or a start angle that is not finite) leaves the press points as they were.
QList<QPointF> RotateMove(const QList<QPointF>& editPoints, QPointF c, double startAngle, QPoint pos);

} // namespace tyx::ir::imageview

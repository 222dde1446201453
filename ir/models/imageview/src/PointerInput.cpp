// The image view's mouse handling: presses that create, select, reshape and rotate ROIs, insert
// and remove vertices, pan, move the bad-pixel picker's cursor and grab the picture-in-picture
// window; the moves that carry each gesture on; the releases that end it. A gesture writes only
// into the ROI it began on and ends when that ROI leaves the list or stops being the active one.
#include "tyxir/imageview/RoiImageView.h"
#include "tyxir/imageview/internal/RoiImageViewPrivate.h"

#include "tyxir/imageview/internal/EditMoves.h"
#include "tyxir/imageview/internal/Interaction.h"
#include "tyxir/imageview/internal/ViewGeometry.h"

#include <QMouseEvent>

#include <cmath>

namespace geo = tyx::ir::imageview;

namespace {

// What a creation mode makes: the kind, how many copies of the press pixel it starts with, and
// the part the drag moves until the release.
struct SCreation {
    RoiModel::ETYPE type;
    int points;
    int part;
};

// Two-point kinds keep point 0 on the press pixel and drag point 1, while the four-corner kinds
// drag the bottom right corner. Freehand's part 0 is never moved, because MoveFreehand appends
// points instead. ADD_RECT has no case of its own and takes the default.
SCreation CreationOf(RoiImageView::EMODE mode) {
    switch (mode) {
    case RoiImageView::ADD_ELLIPSE:
        return {RoiModel::ELLIPSE, 4, CP_BOTTOM_RIGHT};
    case RoiImageView::ADD_LINE:
        return {RoiModel::LINE, 2, 1};
    case RoiImageView::ADD_CURSOR:
        return {RoiModel::CURSOR, 1, CP_BODY};
    case RoiImageView::ADD_MULTI_LINE:
        return {RoiModel::MULTI_LINE, 2, 1};
    case RoiImageView::ADD_POLYGON:
        return {RoiModel::POLYGON, 2, 1};
    case RoiImageView::ADD_FREEHAND:
        return {RoiModel::FREEHAND, 1, 0};
    case RoiImageView::ADD_MEASUREMENT_CURSOR:
        return {RoiModel::MEASUREMENT_CURSOR, 1, CP_BODY};
    case RoiImageView::ADD_SQUARE:
        return {RoiModel::SQUARE, 4, CP_BOTTOM_RIGHT};
    case RoiImageView::ADD_CIRCLE:
        return {RoiModel::CIRCLE, 4, CP_BOTTOM_RIGHT};
    case RoiImageView::ADD_CROSSHAIR:
        return {RoiModel::CROSSHAIR, 1, CP_BODY};
    default:
        return {RoiModel::RECT, 4, CP_BOTTOM_RIGHT};
    }
}

// In these modes one gesture spans many clicks: m_editing stays set across the releases until
// EndBuild, so the right button and ReleaseLeft treat them apart from drags.
bool IsBuildMode(RoiImageView::EMODE mode) {
    return mode == RoiImageView::ADD_MULTI_LINE || mode == RoiImageView::ADD_POLYGON;
}

// std::round takes halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3; a plain cast would
// pull both towards zero.
QPoint Rounded(QPointF p) {
    return {int(std::round(p.x())), int(std::round(p.y()))};
}

} // namespace

// The modes whose drag is an ordinary edit step of one part; the Shift key re-evaluates their
// edit at once.
bool RoiImageView::IsDragEditMode(EMODE mode) {
    // Freehand, the two build modes, ROTATE and ADD_REMOVE_POINT are left out because
    // mouseMoveEvent sends them to FollowPointer or RotateStep instead of DoEditMove.
    switch (mode) {
    case EDIT:
    case ADD_RECT:
    case ADD_ELLIPSE:
    case ADD_LINE:
    case ADD_CURSOR:
    case ADD_MEASUREMENT_CURSOR:
    case ADD_SQUARE:
    case ADD_CIRCLE:
    case ADD_CROSSHAIR:
        return true;
    default:
        return false;
    }
}

// The item position is rounded before it is mapped, so an image pixel is always derived from a
// whole view position, the same one StartPan records.
QPoint RoiImageView::PointerPixel(QPointF itemPos) const {
    return VisibleToReal(QPointF(Rounded(itemPos)));
}

// The upper limits are exclusive: with a width of 640, x = 639 is inside and x = 640 is not.
bool RoiImageView::InImage(QPoint r) const {
    const QSize rs = realSize();
    return r.x() >= 0 && r.y() >= 0 && r.x() < rs.width() && r.y() < rs.height();
}

// Pointer events over a view that maps nothing (no image, no real size, or no area in fit mode)
// change nothing.
bool RoiImageView::PointerMaps() const {
    return width() > 0 && height() > 0 && Geometry().mappable();
}

// May return null, so callers check before writing. It also returns null while an inserted vertex
// is dragged, because PressAddRemove clears m_editRoi and tracks that ROI in m_addRemoveRoi.
RoiModel* RoiImageView::GestureRoi() const {
    if (!m_d->m_rois)
        return nullptr;
    RoiModel* active = m_d->m_rois->activeRoi();
    // Outside a gesture the edit steps act on the active ROI; inside one only on the ROI the
    // gesture began on, and only while it is still the active one.
    if (!m_d->m_editing)
        return active;
    return m_d->m_editRoi && m_d->m_editRoi.data() == active ? active : nullptr;
}

// Drops the hover and vertex-insert ROIs that the list no longer holds, then ends a gesture that
// has no ROI left to write into. The drags of the bad-pixel cursor and of the picture-in-picture
// window also use m_editing but own no ROI, so they are left running.
void RoiImageView::EndGestureIfRoiGone() {
    if (m_d->m_rois) {
        const QList<RoiModel*> models = m_d->m_rois->models();
        if (m_d->m_hoverRoi && !models.contains(m_d->m_hoverRoi.data()))
            m_d->m_hoverRoi = nullptr;
        if (m_d->m_addRemoveRoi && !models.contains(m_d->m_addRemoveRoi.data()))
            m_d->m_addRemoveRoi = nullptr;
    }
    if (!m_d->m_editing || m_d->m_badPixelPickerEnabled || m_d->m_pipRoiEditorEnabled)
        return;
    // An insert gesture has no m_editRoi, so GestureRoi would report it as lost. Its own pointer,
    // already cleared above if the ROI left the list, decides instead.
    const bool inserting = !m_d->m_addRemoveRoi.isNull();
    if (inserting || GestureRoi())
        return;
    m_d->m_editing = false;
    m_d->m_editRoi = nullptr;
    update();
    UpdateCursor();
}

// Here m_lastPos holds a view position, while the edit gestures store an image pixel in it.
// mouseMoveEvent therefore handles panning first and subtracts view positions only.
void RoiImageView::StartPan(QPointF itemPos) {
    m_d->m_lastPos = Rounded(itemPos);
    m_d->m_panAtPress = m_d->m_pan;
    m_d->m_panning = true;
}

void RoiImageView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    forceActiveFocus(Qt::MouseFocusReason);
    if (!PointerMaps())
        return;
    const QPointF item = event->position();
    const QPoint r = PointerPixel(item);
    switch (event->button()) {
    case Qt::MiddleButton:
        StartPan(item);
        UpdateCursor();
        return;
    case Qt::RightButton:
        if (m_d->m_badPixelPickerEnabled) {
            UpdateCursor();
            return;
        }
        if (!m_d->m_entered)
            return;
        // EndBuild updates the cursor itself, so the other branch is needed only when no building
        // is under way.
        if (m_d->m_editing && IsBuildMode(m_d->m_mode) && m_d->m_rois)
            EndBuild();
        else
            UpdateCursor();
        return;
    case Qt::LeftButton:
        PressLeft(event, r);
        return;
    default:
        UpdateCursor();
        return;
    }
}

// The order of the tests sets the precedence: the bad-pixel picker, then the picture-in-picture
// editor, then panning, and only then the mode. ReleaseLeft and mouseMoveEvent test the two
// editors in the same order, so a gesture is carried on and ended by the branch that began it.
void RoiImageView::PressLeft(QMouseEvent* event, QPoint r) {
    if (m_d->m_badPixelPickerEnabled) {
        if (!m_d->m_entered)
            return;
        if (r != m_d->m_badPixelCursor) {
            m_d->m_badPixelCursor = r;
            emit badPixelCursorChanged();
        }
        // Set even when the cursor was already on this pixel, so that a drag from there still
        // moves it.
        m_d->m_editing = true;
        return;
    }
    if (m_d->m_pipRoiEditorEnabled) {
        if (!m_d->m_entered)
            return;
        int part = 0;
        if (PipRoiHitTest(r, part)) {
            // MovePip adds the whole offset since the press to this copy, so m_pipRoi can be
            // clamped on each move without losing the original size.
            m_d->m_pipRoiAtPress = m_d->m_pipRoi;
            m_d->m_lastPos = r;
            m_d->m_editPart = part;
            m_d->m_editing = true;
            update();
        } else if (m_d->m_spaceDown) {
            StartPan(event->position());
        } else {
            // A press beside the window closes the editor, unless the space key is down, which
            // makes it a pan.
            m_d->m_pipRoiEditorEnabled = false;
            emit pipRoiEditorEnabledChanged();
            update();
        }
        return;
    }
    if (!m_d->m_showRois || !m_d->m_rois || m_d->m_spaceDown) {
        StartPan(event->position());
        return;
    }
    switch (m_d->m_mode) {
    case EDIT:
        // A press that arrives while an edit is running must not replace the points and bounds
        // taken at its start.
        if (!m_d->m_editing)
            PressEdit(r, event->position());
        UpdateCursor();
        return;
    case ROTATE: {
        RoiModel* roi = nullptr;
        int part = 0;
        // A hit on any part of the ROI starts the turn here, whereas in EDIT only the CP_ROTATE
        // part does.
        if (RoiHitTest(r, roi, part)) {
            m_d->m_rois->setActiveRoi(roi);
            m_d->m_rois->singleSelectRoi(roi);
            StartRotation(roi, r);
        }
        UpdateCursor();
        return;
    }
    case ADD_MULTI_LINE:
    case ADD_POLYGON:
        PressBuild(r, event->modifiers());
        break;
    case ADD_REMOVE_POINT:
        PressAddRemove(r);
        break;
    case SELECT:
        UpdateCursor();
        return;
    default:
        // The drag-created kinds and freehand start only over the image.
        if (!m_d->m_entered)
            return;
        CreateRoi(r);
        break;
    }
    update();
    UpdateCursor();
}

void RoiImageView::PressEdit(QPoint r, QPointF itemPos) {
    RoiModel* roi = nullptr;
    int part = 0;
    if (!RoiHitTest(r, roi, part)) {
        // A press that hits no ROI selects the image ROI and drags the view.
        RoiModel* image = m_d->m_rois->imageRoi();
        m_d->m_rois->setActiveRoi(image);
        m_d->m_rois->singleSelectRoi(image);
        StartPan(itemPos);
        return;
    }
    // The ROI must become active before the gesture runs, because GestureRoi accepts m_editRoi
    // only while it is the active one.
    m_d->m_rois->setActiveRoi(roi);
    m_d->m_rois->singleSelectRoi(roi);
    if (part == CP_ROTATE) {
        // StartRotation does not set the part. In EDIT, mouseMoveEvent looks at it to choose
        // RotateStep over DoEditMove, so it has to be set here.
        m_d->m_editPart = CP_ROTATE;
        StartRotation(roi, r);
        return;
    }
    m_d->m_editPoints = roi->points();
    m_d->m_boundsAtPress = roi->bounds();
    m_d->m_editPart = part;
    m_d->m_lastPos = m_d->m_editPos = r;
    m_d->m_addRemoveRoi = nullptr;
    m_d->m_editRoi = roi;
    m_d->m_editing = true;
    update();
}

// Makes the ROI with all its points on the press pixel and starts the gesture that spreads them. A
// rectangle pressed at (10, 20) begins as four copies of (10, 20). If no ROI can be created, the
// gesture state stays as it was.
void RoiImageView::CreateRoi(QPoint r) {
    const SCreation c = CreationOf(m_d->m_mode);
    RoiModel* roi = m_d->m_rois->createRoi(c.type);
    if (!roi)
        return;
    setDefaultsOnRoi(roi);
    m_d->m_editPoints = QList<QPointF>(c.points, QPointF(r));
    roi->setPoints(m_d->m_editPoints);
    m_d->m_rois->setActiveRoi(roi);
    m_d->m_rois->singleSelectRoi(roi);
    m_d->m_addRemoveRoi = nullptr;
    m_d->m_editRoi = roi;
    m_d->m_editing = true;
    m_d->m_editPart = c.part;
    m_d->m_lastPos = m_d->m_editPos = r;
    switch (c.type) {
    case RoiModel::RECT:
    case RoiModel::SQUARE:
    case RoiModel::LINE:
    case RoiModel::CURSOR:
    case RoiModel::MEASUREMENT_CURSOR:
    case RoiModel::CROSSHAIR:
        m_d->m_boundsAtPress = roi->bounds();
        break;
    default:
        break;
    }
}

// The last point of a building floats under the pointer. The first press at A gives [A, A] with
// part 1; a press at B fixes that point and appends a new floating one, giving [A, B, B] with part
// 2; a press at C gives [A, B, C, C] with part 3.
void RoiImageView::PressBuild(QPoint r, Qt::KeyboardModifiers modifiers) {
    if (!m_d->m_editing) {
        if (m_d->m_entered)
            CreateRoi(r);
        return;
    }
    // Later vertices of a multi-line need the pointer over the image, while those of a polygon may
    // also be placed outside it.
    if (m_d->m_mode == ADD_MULTI_LINE && !m_d->m_entered)
        return;
    RoiModel* roi = GestureRoi();
    // A gesture of another kind left pending by a mode change has no floating vertex to place.
    if (!roi || m_d->m_editPart < 1 || m_d->m_editPart >= m_d->m_editPoints.size())
        return;
    QPointF p(r);
    // With Shift the new vertex shares x or y with the one before it: a press at (10, 3) after (0,
    // 0) is placed at (10, 0), since the horizontal distance is the larger.
    if (m_d->m_mode == ADD_MULTI_LINE && (modifiers & Qt::ShiftModifier))
        p = geo::AxisLocked(p, m_d->m_editPoints[m_d->m_editPart - 1]);
    m_d->m_editPoints[m_d->m_editPart] = p;
    m_d->m_editPoints.append(p);
    roi->setPoints(m_d->m_editPoints);
    m_d->m_editPart += 1;
    m_d->m_lastPos = m_d->m_editPos = r;
}

// Drops the floating vertex and keeps the ROI only if enough placed vertices remain. After presses
// at A and B the points [A, B, B] become [A, B], which is enough for a multi-line but not for a
// polygon, so the polygon is removed.
void RoiImageView::EndBuild() {
    // Read before setMode(EDIT) can change m_mode, as the minimum number of vertices below depends
    // on it.
    const bool polygon = m_d->m_mode == ADD_POLYGON;
    if (m_d->m_autoEditAfterAdd)
        setMode(EDIT);
    m_d->m_editing = false;
    // GestureRoi cannot be used here: with m_editing already false it would return whichever ROI
    // is active, even one this building did not begin on.
    RoiModel* roi = m_d->m_editRoi && m_d->m_rois && m_d->m_editRoi.data() == m_d->m_rois->activeRoi()
                        ? m_d->m_editRoi.data()
                        : nullptr;
    m_d->m_editRoi = nullptr;
    if (m_d->m_editPart >= 0 && m_d->m_editPart < m_d->m_editPoints.size())
        m_d->m_editPoints.removeAt(m_d->m_editPart);
    if (roi) {
        if (m_d->m_editPoints.size() < (polygon ? 3 : 2))
            m_d->m_rois->removeRoi(roi);
        else
            roi->setPoints(m_d->m_editPoints);
    }
    update();
    UpdateCursor();
}

// Adding a vertex starts a drag that lasts until the release, while removing one is done at once
// and starts no gesture.
void RoiImageView::PressAddRemove(QPoint r) {
    RoiModel* roi = nullptr;
    int index = 0;
    bool add = false;
    if (!AddRemovePointHitTest(r, roi, index, add))
        return;
    QList<QPointF> points = roi->points();
    if (add) {
        // The index names the vertex before the new one: index 1 in [A, B, C] gives [A, B, new,
        // C], and the drag then moves part 2.
        points.insert(index + 1, QPointF(r));
        m_d->m_editPoints = points;
        m_d->m_addRemoveRoi = roi;
        // Marks this as an insert gesture: MoveInsertedVertex writes through m_addRemoveRoi, and
        // EndGestureIfRoiGone reads the same pointer.
        m_d->m_editRoi = nullptr;
        roi->setPoints(m_d->m_editPoints);
        m_d->m_editPart = index + 1;
        m_d->m_lastPos = r;
        m_d->m_boundsAtPress = roi->bounds();
        m_d->m_editing = true;
        return;
    }
    // The smallest number of vertices that may remain. The strict comparison below leaves a
    // triangle or a two-point multi-line untouched, while a polygon of four can lose one.
    const qsizetype keep = roi->type() == RoiModel::MULTI_LINE ? 2 : 3;
    if (points.size() > keep && index >= 0 && index < points.size()) {
        points.removeAt(index);
        roi->setPoints(points);
    }
}

// Records the state that RotateStep works from: the centre, the angle at the press and the points
// before the turn. QRect's right and bottom are inclusive, so 1 is added to get the size: left 10
// and right 19 give the centre 10 + 10 * 0.5 = 15.
void RoiImageView::StartRotation(RoiModel* roi, QPoint r) {
    const QRect b = roi->bounds();
    // The centre in single precision, as the rotation has always been measured about it.
    const float cx = float(b.left()) + float(b.right() - b.left() + 1) * 0.5f;
    const float cy = float(b.top()) + float(b.bottom() - b.top() + 1) * 0.5f;
    m_d->m_rotateCenter = QPointF(double(cx), double(cy));
    // NaN when pressed on the centre itself: the rotation then starts where the pointer leaves it.
    m_d->m_rotateStartAngle = geo::PointerAngle(m_d->m_rotateCenter, QPointF(r));
    m_d->m_lastPos = r;
    m_d->m_boundsAtPress = b;
    m_d->m_editPoints = roi->points();
    m_d->m_addRemoveRoi = nullptr;
    m_d->m_editRoi = roi;
    m_d->m_editing = true;
}

void RoiImageView::RotateStep(QPoint r) {
    // While there is no start angle, a move only measures it and turns nothing. If the pointer is
    // still on the centre the angle stays NaN and the next move tries again.
    if (!std::isfinite(m_d->m_rotateStartAngle)) {
        m_d->m_rotateStartAngle = geo::PointerAngle(m_d->m_rotateCenter, QPointF(r));
        return;
    }
    DoRotateMove(r);
}

// A pan takes the move for itself, so an edit or a building does not advance under it. Otherwise
// the hover state is refreshed first and the gesture, if there is one, is carried on.
void RoiImageView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!PointerMaps())
        return;
    const QPointF item = event->position();
    const QPoint r = PointerPixel(item);
    if (m_d->m_panning) {
        // Computed from the pan at the press, so rounding does not add up over the moves. Dragging
        // 5 to the right from a pan of 100 asks for 95, which shifts the image along with the
        // pointer.
        setPan(m_d->m_panAtPress + QPointF(m_d->m_lastPos - Rounded(item)));
        DoHoverMove(item, r);
        return;
    }
    DoHoverMove(item, r);
    if (m_d->m_badPixelPickerEnabled) {
        if (m_d->m_entered && m_d->m_editing && r != m_d->m_badPixelCursor) {
            m_d->m_badPixelCursor = r;
            emit badPixelCursorChanged();
        }
        return;
    }
    if (m_d->m_pipRoiEditorEnabled) {
        if (m_d->m_editing)
            MovePip(r);
        return;
    }
    if (!m_d->m_editing)
        return;
    if (IsDragEditMode(m_d->m_mode)) {
        // In these modes the part alone tells a turn, begun on the rotate handle, from an ordinary
        // edit.
        if (m_d->m_editPart == CP_ROTATE)
            RotateStep(r);
        else
            DoEditMove(r, event->modifiers());
        return;
    }
    if (m_d->m_mode == ROTATE)
        RotateStep(r);
    else
        FollowPointer(r, event->modifiers());
}

// The gestures that follow the pointer with or without a held button: the floating vertex of a
// building, a freehand stroke, an inserted vertex.
void RoiImageView::FollowPointer(QPoint r, Qt::KeyboardModifiers modifiers) {
    switch (m_d->m_mode) {
    case ADD_MULTI_LINE:
    case ADD_POLYGON:
        MoveFloatingVertex(r, modifiers);
        break;
    case ADD_FREEHAND:
        MoveFreehand(r);
        break;
    case ADD_REMOVE_POINT:
        MoveInsertedVertex(r);
        break;
    default:
        break;
    }
}

void RoiImageView::MoveFloatingVertex(QPoint r, Qt::KeyboardModifiers modifiers) {
    if (m_d->m_editPart < 0 || m_d->m_editPart >= m_d->m_editPoints.size())
        return;
    RoiModel* roi = GestureRoi();
    if (!roi)
        return;
    QPointF q(r);
    // The lock is taken against the vertex before the floating one, or against vertex 1 if the
    // floating one is the first.
    if ((modifiers & Qt::ShiftModifier) && m_d->m_editPoints.size() > 1)
        q = geo::AxisLocked(q, m_d->m_editPoints[m_d->m_editPart > 0 ? m_d->m_editPart - 1 : 1]);
    // A pointer that stays on the vertex's pixel posts nothing.
    if (q == m_d->m_editPoints[m_d->m_editPart])
        return;
    m_d->m_editPoints[m_d->m_editPart] = q;
    roi->setPoints(m_d->m_editPoints);
    update();
}

// Appends one point for each new pixel the pointer reaches. m_lastPos starts at the press pixel,
// which is already the first point, so a resting pointer adds no duplicates.
void RoiImageView::MoveFreehand(QPoint r) {
    if (r == m_d->m_lastPos)
        return;
    RoiModel* roi = GestureRoi();
    if (!roi)
        return;
    m_d->m_lastPos = r;
    m_d->m_editPoints.append(QPointF(r));
    roi->setPoints(m_d->m_editPoints);
    update();
}

void RoiImageView::MoveInsertedVertex(QPoint r) {
    // The part is checked against the current point list because the line below indexes it
    // directly.
    if (!m_d->m_addRemoveRoi || m_d->m_editPart < 0 || m_d->m_editPart >= m_d->m_editPoints.size())
        return;
    m_d->m_editPoints[m_d->m_editPart] = QPointF(r);
    m_d->m_addRemoveRoi->setPoints(m_d->m_editPoints);
    update();
}

// Applies the offset since the press to the window as it was then, not to the last result. A
// window squeezed against the border gets its full size back when the same drag returns.
void RoiImageView::MovePip(QPoint r) {
    const QPoint d = r - m_d->m_lastPos;
    QRect w = m_d->m_pipRoiAtPress;
    switch (m_d->m_editPart) {
    case CP_BODY:
        w.translate(d);
        break;
    case CP_TOP_LEFT:
        // Setting one edge leaves the opposite one in place, so the window changes size. An edge
        // dragged past its opposite gives an inverted rectangle, which ReleaseLeft normalizes.
        w.setLeft(w.left() + d.x());
        w.setTop(w.top() + d.y());
        break;
    case CP_TOP_RIGHT:
        w.setRight(w.right() + d.x());
        w.setTop(w.top() + d.y());
        break;
    case CP_BOTTOM_LEFT:
        w.setLeft(w.left() + d.x());
        w.setBottom(w.bottom() + d.y());
        break;
    case CP_BOTTOM_RIGHT:
        w.setRight(w.right() + d.x());
        w.setBottom(w.bottom() + d.y());
        break;
    case CP_TOP:
        w.setTop(w.top() + d.y());
        break;
    case CP_LEFT:
        w.setLeft(w.left() + d.x());
        break;
    case CP_BOTTOM:
        w.setBottom(w.bottom() + d.y());
        break;
    case CP_RIGHT:
        w.setRight(w.right() + d.x());
        break;
    default:
        break;
    }
    // Right and bottom may reach the size itself, one past the last pixel.
    const QSize rs = realSize();
    // The first four lines hold each edge at its own border, the last four at the far one, for a
    // window dragged wholly outside. With a width of 640, left 700 and right 799 both end at 640.
    w.setLeft(std::max(w.left(), 0));
    w.setTop(std::max(w.top(), 0));
    w.setRight(std::min(w.right(), rs.width()));
    w.setBottom(std::min(w.bottom(), rs.height()));
    w.setRight(std::max(w.right(), 0));
    w.setBottom(std::max(w.bottom(), 0));
    w.setLeft(std::min(w.left(), rs.width()));
    w.setTop(std::min(w.top(), rs.height()));
    m_d->m_pipRoi = w;
    emit pipRoiChanged();
    update();
}

void RoiImageView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (!PointerMaps())
        return;
    switch (event->button()) {
    case Qt::MiddleButton:
        m_d->m_panning = false;
        UpdateCursor();
        return;
    case Qt::LeftButton:
        // The left button can pan as well, so its release clears the flag before ReleaseLeft ends
        // any edit.
        m_d->m_panning = false;
        ReleaseLeft();
        return;
    default:
        UpdateCursor();
        return;
    }
}

// Also called by mouseUngrabEvent, so it relies on the stored state alone and must cope with there
// being no gesture to end.
void RoiImageView::ReleaseLeft() {
    if (m_d->m_badPixelPickerEnabled) {
        m_d->m_editing = false;
        return;
    }
    if (m_d->m_pipRoiEditorEnabled) {
        if (m_d->m_editing) {
            // Puts the edges back in order if one was dragged past its opposite.
            m_d->m_pipRoi = m_d->m_pipRoi.normalized();
            m_d->m_editing = false;
            update();
        }
        return;
    }
    if (!m_d->m_showRois || !m_d->m_rois)
        return;
    switch (m_d->m_mode) {
    case EDIT:
        // m_editRoi may keep its value, as GestureRoi ignores it once m_editing is false.
        m_d->m_editing = false;
        update();
        break;
    case ADD_FREEHAND:
        if (m_d->m_editing)
            EndFreehand();
        break;
    case ADD_REMOVE_POINT:
    case ROTATE:
        if (m_d->m_editing) {
            m_d->m_editing = false;
            update();
        }
        break;
    // The release after each click must not end a building, so m_editing stays set here.
    case ADD_MULTI_LINE:
    case ADD_POLYGON:
    case SELECT:
        break;
    default:
        if (m_d->m_editing) {
            m_d->m_editing = false;
            if (m_d->m_autoEditAfterAdd)
                setMode(EDIT);
        }
        break;
    }
    UpdateCursor();
}

void RoiImageView::EndFreehand() {
    // Taken while m_editing is still true; afterwards GestureRoi would return any active ROI, and
    // the removal below could hit one that this stroke did not draw.
    RoiModel* roi = GestureRoi();
    m_d->m_editing = false;
    m_d->m_editRoi = nullptr;
    // A click without a drag leaves a single point, and fewer than three enclose no area, so such
    // a stroke is removed.
    if (roi && m_d->m_editPoints.size() < 3)
        m_d->m_rois->removeRoi(roi);
    if (m_d->m_autoEditAfterAdd)
        setMode(EDIT);
    update();
}

void RoiImageView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Accepted and otherwise ignored, so this event itself neither places a vertex nor starts a
    // gesture.
    event->accept();
}

// Losing the grab (a popup, the window hidden) ends the gesture as its release would, so no
// drag goes on without a held button.
void RoiImageView::mouseUngrabEvent() {
    if (m_d->m_panning) {
        m_d->m_panning = false;
        UpdateCursor();
    }
    // A building survives this, because ReleaseLeft leaves m_editing set in the build modes.
    if (m_d->m_editing)
        ReleaseLeft();
}

// The image view's interaction without a held button: hover tracking with the hit tests, the
// pointer shape, wheel zoom, the keys of the two tools and of ROI editing, and focus.
#include "tyxir/imageview/RoiImageView.h"
#include "tyxir/imageview/internal/RoiImageViewPrivate.h"

#include "tyxir/imageview/Cursors.h"
#include "tyxir/imageview/internal/EditMoves.h"
#include "tyxir/imageview/internal/Interaction.h"

#include <QCursor>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QWheelEvent>

#include <cmath>

namespace geo = tyx::ir::imageview;

namespace {

// The keyboard modifiers that count as held keys (the keypad flag marks where a key is).
Qt::KeyboardModifiers HeldModifiers(const QKeyEvent* event) {
    // Without the mask an arrow pressed on the keypad would count as modified, and keyPressEvent
    // would ignore it.
    return event->modifiers() & ~Qt::KeypadModifier;
}

} // namespace

// --- Hover ---

void RoiImageView::hoverEnterEvent(QHoverEvent* event) {
    event->accept();
    if (!PointerMaps())
        return;
    // m_entered means the pointer is over the image, not just over the item, so entering on an
    // empty margin emits nothing until DoHoverMove sees an image pixel.
    if (InImage(VisibleToReal(event->position())) && !m_d->m_entered) {
        m_d->m_entered = true;
        emit entered();
    }
    UpdateCursor();
}

void RoiImageView::hoverLeaveEvent(QHoverEvent* event) {
    event->accept();
    // The flag pairs each exited() with an earlier entered(): a pointer that left the image but
    // stayed on the item has already been reported by DoHoverMove.
    if (m_d->m_entered) {
        m_d->m_entered = false;
        emit exited();
    }
    UpdateCursor();
}

void RoiImageView::hoverMoveEvent(QHoverEvent* event) {
    event->accept();
    if (!PointerMaps())
        return;
    const QPointF p = event->position();
    const QPoint r = VisibleToReal(p);
    DoHoverMove(p, r);
    if (!m_d->m_panning && !m_d->m_badPixelPickerEnabled && !m_d->m_pipRoiEditorEnabled && m_d->m_editing)
        FollowPointer(r, event->modifiers());
}

// Brings the hover state up to date from one pointer position, given in item pixels (p) and real
// pixels (r). Outside the image the two stored positions keep their last values, but the hit tests
// still run, since handles can be reached there.
void RoiImageView::DoHoverMove(QPointF p, QPoint r) {
    if (InImage(r)) {
        if (!m_d->m_entered) {
            m_d->m_entered = true;
            emit entered();
            UpdateCursor();
        }
        if (p != m_d->m_hoverPos) {
            m_d->m_hoverPos = p;
            emit hoverPosChanged();
        }
        // Compared apart from the item position: when zoomed in, several item positions fall on
        // one real pixel, and then only hoverPosChanged() is emitted.
        if (r != m_d->m_cursorPos) {
            m_d->m_cursorPos = r;
            emit cursorPosChanged();
        }
    } else if (m_d->m_entered) {
        m_d->m_entered = false;
        emit exited();
        UpdateCursor();
    }
    if (m_d->m_pipRoiEditorEnabled) {
        // PipRoiHitTest leaves part untouched on a miss, so this 0 is what stands for "nothing
        // hit"; UpdateCursor tests for it.
        int part = 0;
        PipRoiHitTest(r, part);
        if (part != m_d->m_hoverPart) {
            m_d->m_hoverPart = part;
            update();
            UpdateCursor();
        }
        return;
    }
    RoiModel* roi = nullptr;
    if (m_d->m_mode == ADD_REMOVE_POINT) {
        // The starting values matter: without an ROI list the hit test returns before it writes
        // its outputs, and these then clear the old hover.
        int index = 0;
        bool add = false;
        AddRemovePointHitTest(r, roi, index, add);
        if (roi == m_d->m_hoverRoi.data() && index == m_d->m_hoverPart && add == m_d->m_hoverAddPoint)
            return;
        m_d->m_hoverRoi = roi;
        m_d->m_hoverPart = index;
        m_d->m_hoverAddPoint = add;
    } else {
        int part = 0;
        RoiHitTest(r, roi, part);
        // Nothing is repainted while the pointer stays on the same part. A miss gives a null ROI
        // with CP_BODY, so the ROI has to be compared as well as the part.
        if (roi == m_d->m_hoverRoi.data() && part == m_d->m_hoverPart)
            return;
        m_d->m_hoverRoi = roi;
        m_d->m_hoverPart = part;
    }
    update();
    UpdateCursor();
}

// --- Pointer shape ---

void RoiImageView::UpdateCursor() {
    const auto hand = [this] { setCursor(m_d->m_panning ? Qt::ClosedHandCursor : Qt::OpenHandCursor); };
    const auto handOrUnset = [&] {
        // Zoom 0 holds no factor of its own (wheelEvent asks actualZoom() instead), and the view
        // then offers no panning hand.
        if (m_d->m_zoom == 0)
            unsetCursor();
        else
            hand();
    };
    // The shape of a part of an ROI: four-point kinds turn the handle with the ROI's own
    // rotation, then every handle is remapped for the view's orientation.
    const auto shapeOf = [this](int code, RoiModel* roi) {
        if (roi && code >= CP_BOTTOM_RIGHT && code <= CP_TOP && geo::IsFourPointKind(roi->type())) {
            const QList<QPointF> p = roi->points();
            if (p.size() >= 2) {
                // The angle is that of the edge from point 0 to point 1: (0,0) to (10,0) gives 0,
                // and (0,0) to (0,10) gives pi/2, as y grows downward. Each of the k passes turns
                // the code by 45 degrees.
                const int k = geo::HandleStepsForAngle(std::atan2(p[1].y() - p[0].y(), p[1].x() - p[0].x()));
                for (int i = 0; i < k; ++i)
                    code = RotateControlPointBy45(code);
            }
        }
        // Codes from 0 up are indexes of single points, which have no direction to remap.
        if (code < 0)
            code = RotateFlipControlPoint(code);
        setCursor(CursorForControlPoint(code));
    };

    // The two tools come before the ROI modes, in the same order as in keyPressEvent, so the shape
    // matches what the keys act on.
    if (m_d->m_badPixelPickerEnabled) {
        if (m_d->m_entered)
            setCursor(Qt::CrossCursor);
        else
            unsetCursor();
        return;
    }
    if (m_d->m_pipRoiEditorEnabled) {
        // During a drag the grabbed part decides the shape, even if the pointer has moved over
        // another part.
        const int code = m_d->m_editing ? m_d->m_editPart : m_d->m_hoverPart;
        if (!m_d->m_editing && code == 0) {
            if (m_d->m_zoom == 0 || !m_d->m_spaceDown)
                unsetCursor();
            else
                hand();
            return;
        }
        setCursor(CursorForControlPoint(RotateFlipControlPoint(code)));
        return;
    }
    RoiModel* active = m_d->m_rois ? m_d->m_rois->activeRoi() : nullptr;
    if (m_d->m_mode == EDIT) {
        if (m_d->m_editing) {
            shapeOf(m_d->m_editPart, active);
            return;
        }
        // A held Space outranks the hovered ROI, so the hand shows that a press would pan and not
        // edit.
        if (!m_d->m_hoverRoi || m_d->m_spaceDown) {
            handOrUnset();
            return;
        }
        shapeOf(m_d->m_hoverPart, m_d->m_hoverRoi.data());
        return;
    }
    if (!m_d->m_editing)
        setCursor(Qt::CrossCursor);
    else
        shapeOf(m_d->m_editPart, active);
}

// --- Wheel ---

void RoiImageView::wheelEvent(QWheelEvent* event) {
    event->accept();
    if (!PointerMaps())
        return;
    const int d = event->angleDelta().y();
    const QPointF at = event->position();
    // The real pixel must be taken before setZoomImpl changes the mapping; it is the anchor for
    // the pan below.
    const QPoint r = VisibleToReal(at);
    const double z = m_d->m_zoom != 0 ? m_d->m_zoom : actualZoom();
    const double next = geo::WheelZoom(z, d);
    if (next == 0)
        return;
    setZoomImpl(next);
    // The pixel under the pointer stays there.
    const QPointF v = RealToVisibleF(QPointF(r));
    // v is where the anchor pixel lands after the zoom. If it lands at x = 130 with the pointer at
    // 100, the pan grows by 30 and brings it back.
    setPan(m_d->m_pan + (v - at));
}

// --- Keys ---

void RoiImageView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool modified = HeldModifiers(event) != Qt::NoModifier;
    if (m_d->m_badPixelPickerEnabled) {
        const QSize rs = realSize();
        QPoint c = m_d->m_badPixelCursor;
        // A modified key is switched on as 0, which matches no case, so it falls to default and is
        // ignored.
        switch (modified ? 0 : key) {
        case Qt::Key_Left:
            if (c.x() != 0)
                c.rx() -= 1;
            break;
        case Qt::Key_Up:
            if (c.y() != 0)
                c.ry() -= 1;
            break;
        case Qt::Key_Right:
            if (c.x() < rs.width() - 1)
                c.rx() += 1;
            break;
        case Qt::Key_Down:
            if (c.y() < rs.height() - 1)
                c.ry() += 1;
            break;
        case Qt::Key_Space:
            event->accept();
            emit badPixelToggle();
            return;
        default:
            event->ignore();
            return;
        }
        event->accept();
        // An arrow at the image border is still accepted, so it does not reach the parents, but it
        // emits no signal.
        if (c != m_d->m_badPixelCursor) {
            m_d->m_badPixelCursor = c;
            emit badPixelCursorChanged();
            update();
        }
        return;
    }
    if (m_d->m_pipRoiEditorEnabled) {
        const QSize rs = realSize();
        QRect w = m_d->m_pipRoi;
        bool moved = false;
        switch (modified ? 0 : key) {
        case Qt::Key_Left:
            moved = w.left() != 0;
            if (moved)
                w.translate(-1, 0);
            break;
        case Qt::Key_Up:
            moved = w.top() != 0;
            if (moved)
                w.translate(0, -1);
            break;
        case Qt::Key_Right:
            moved = w.right() < rs.width();
            if (moved)
                w.translate(1, 0);
            break;
        case Qt::Key_Down:
            moved = w.bottom() < rs.height();
            if (moved)
                w.translate(0, 1);
            break;
        default:
            event->ignore();
            return;
        }
        event->accept();
        if (moved) {
            m_d->m_pipRoi = w;
            emit pipRoiChanged();
            update();
        }
        return;
    }
    // Shift is handled before the modifier test, because its own press already carries the Shift
    // flag and would be turned away there. Repeating the move at the last edit position applies
    // keep-shape at once, without waiting for the pointer. Rotation is left out, as RotateMove
    // takes no modifiers.
    if (key == Qt::Key_Shift) {
        if (m_d->m_editing && m_d->m_editPart != CP_ROTATE && IsDragEditMode(m_d->m_mode))
            DoEditMove(m_d->m_editPos, event->modifiers());
        event->ignore();
        return;
    }
    // Key combinations are left to the parents; the keys below act only when pressed alone.
    if (modified) {
        event->ignore();
        return;
    }
    switch (key) {
    case Qt::Key_Tab:
        selectNextRoi();
        break;
    case Qt::Key_Backspace:
        deleteSelectedRois();
        break;
    case Qt::Key_Left:
        nudgeRoi(-1, 0);
        break;
    case Qt::Key_Up:
        nudgeRoi(0, -1);
        break;
    case Qt::Key_Right:
        nudgeRoi(1, 0);
        break;
    case Qt::Key_Down:
        nudgeRoi(0, 1);
        break;
    case Qt::Key_Space:
        // The parents see Space too; the view only remembers it for panning.
        m_d->m_spaceDown = true;
        UpdateCursor();
        event->ignore();
        return;
    default:
        event->ignore();
        return;
    }
    event->accept();
}

void RoiImageView::keyReleaseEvent(QKeyEvent* event) {
    const int key = event->key();
    // Space comes before the tool checks, so its release ends the pan state even if a tool was
    // switched on while it was held.
    if (key == Qt::Key_Space) {
        event->accept();
        m_d->m_spaceDown = false;
        UpdateCursor();
        return;
    }
    // By now the event's modifiers no longer hold Shift, so the repeated move returns to the free
    // shape, except for SQUARE and CIRCLE, which EditMove always keeps in shape.
    if (key == Qt::Key_Shift && !m_d->m_badPixelPickerEnabled && !m_d->m_pipRoiEditorEnabled &&
        m_d->m_editing && m_d->m_editPart != CP_ROTATE && IsDragEditMode(m_d->m_mode))
        DoEditMove(m_d->m_editPos, event->modifiers());
    event->ignore();
}

void RoiImageView::focusInEvent(QFocusEvent* event) {
    event->accept();
}

// A Space released while another item had the focus never reaches the view: losing the focus
// ends the pan state, so a later left press edits instead of panning.
void RoiImageView::focusOutEvent(QFocusEvent* event) {
    event->accept();
    if (m_d->m_spaceDown) {
        m_d->m_spaceDown = false;
        UpdateCursor();
    }
}

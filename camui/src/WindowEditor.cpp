#include "tyx/cam/ui/WindowEditor.h"

#include "Preview.h"

#include <QCursor>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tyx::cam::ui {

using internal::RoundAway;

namespace {

// Drags are computed on 64-bit edges so that a far-off pointer cannot overflow before clamping.
using Edge = long long;

Edge Snap(Edge value, int increment) {
    return static_cast<Edge>(std::llround(double(value) / increment)) * increment;
}

int ToInt(Edge value) {
    return static_cast<int>(
        std::clamp<Edge>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The centred start of a span of length size in an area of length area, reduced to the increment.
int CentredStart(int area, int size, int increment) {
    const int k = (area - size) / 2;
    return k - k % increment;
}

// The handle corners of the control points 1 to 8, as offsets from the window's edges.
struct Handle {
    WindowEditor::ControlPoint point;
    enum { LEFT, MIDDLE, RIGHT } x;
    enum { TOP, CENTRE, BOTTOM } y;
};

constexpr Handle kHandles[] = {
    {WindowEditor::CP_TOP, Handle::MIDDLE, Handle::TOP},
    {WindowEditor::CP_LEFT, Handle::LEFT, Handle::CENTRE},
    {WindowEditor::CP_BOTTOM, Handle::MIDDLE, Handle::BOTTOM},
    {WindowEditor::CP_RIGHT, Handle::RIGHT, Handle::CENTRE},
    {WindowEditor::CP_TOP_LEFT, Handle::LEFT, Handle::TOP},
    {WindowEditor::CP_BOTTOM_RIGHT, Handle::RIGHT, Handle::BOTTOM},
    {WindowEditor::CP_TOP_RIGHT, Handle::RIGHT, Handle::TOP},
    {WindowEditor::CP_BOTTOM_LEFT, Handle::LEFT, Handle::BOTTOM},
};

} // namespace

WindowEditor::WindowEditor(QQuickItem* parent)
    : QQuickPaintedItem(parent), m_preview(internal::LoadPreview()) {
    setFocus(true);
    setKeepMouseGrab(true);
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
}

QSize WindowEditor::ReferenceArea() const {
    if (!m_isSubWindow)
        return m_maxSize;
    return QSize(std::max(m_fullSize.width(), m_maxSize.width()),
                 std::max(m_fullSize.height(), m_maxSize.height()));
}

QRectF WindowEditor::PictureArea() const {
    return internal::FittedArea(QSizeF(width(), height()), QSizeF(ReferenceArea()));
}

QPoint WindowEditor::RealToVisible(const QPoint& real) const {
    const QRectF picture = PictureArea();
    const QSize area = ReferenceArea();
    if (!(picture.width() > 0 && picture.height() > 0))
        return QPoint();
    // The shift is added in double precision: a far-off point must not overflow int first.
    const QPoint shift = m_isSubWindow ? m_subWindowPosition : QPoint();
    return QPoint(
        RoundAway(picture.left() + (double(real.x()) + shift.x()) * picture.width() / area.width()),
        RoundAway(picture.top() + (double(real.y()) + shift.y()) * picture.height() / area.height()));
}

QRect WindowEditor::RealToVisible(const QRect& real) const {
    const QRectF picture = PictureArea();
    const QSize area = ReferenceArea();
    if (!(picture.width() > 0 && picture.height() > 0))
        return QRect();
    const QPoint shift = m_isSubWindow ? m_subWindowPosition : QPoint();
    const double fx = picture.width() / area.width(), fy = picture.height() / area.height();
    return QRect(RoundAway(picture.left() + (double(real.left()) + shift.x()) * fx),
                 RoundAway(picture.top() + (double(real.top()) + shift.y()) * fy),
                 RoundAway(real.width() * fx), RoundAway(real.height() * fy));
}

QPoint WindowEditor::VisibleToReal(const QPoint& visible) const {
    const QRectF picture = PictureArea();
    const QSize area = ReferenceArea();
    if (!(picture.width() > 0 && picture.height() > 0))
        return QPoint();
    const QPoint shift = m_isSubWindow ? m_subWindowPosition : QPoint();
    const double fx = area.width() / picture.width(), fy = area.height() / picture.height();
    return QPoint(ToInt(Edge(RoundAway((visible.x() - picture.left()) * fx)) - shift.x()),
                  ToInt(Edge(RoundAway((visible.y() - picture.top()) * fy)) - shift.y()));
}

QRect WindowEditor::VisibleToReal(const QRect& visible) const {
    const QRectF picture = PictureArea();
    const QSize area = ReferenceArea();
    if (!(picture.width() > 0 && picture.height() > 0))
        return QRect();
    const QPoint shift = m_isSubWindow ? m_subWindowPosition : QPoint();
    const double fx = area.width() / picture.width(), fy = area.height() / picture.height();
    return QRect(ToInt(Edge(RoundAway((visible.left() - picture.left()) * fx)) - shift.x()),
                 ToInt(Edge(RoundAway((visible.top() - picture.top()) * fy)) - shift.y()),
                 RoundAway(visible.width() * fx), RoundAway(visible.height() * fy));
}

QRect WindowEditor::GetCPRect(ControlPoint point) const {
    if (point == CP_MOVE)
        return m_window;
    const auto handle = std::find_if(std::begin(kHandles), std::end(kHandles),
                                     [point](const Handle& h) { return h.point == point; });
    if (handle == std::end(kHandles))
        return QRect();
    const QRect& w = m_window;
    const int x = handle->x == Handle::LEFT     ? w.left() - 5
                  : handle->x == Handle::MIDDLE ? w.left() + w.width() / 2 - 5
                                                : w.right() - 4;
    const int y = handle->y == Handle::TOP      ? w.top() - 5
                  : handle->y == Handle::CENTRE ? w.top() + w.height() / 2 - 5
                                                : w.bottom() - 4;
    return QRect(x, y, 10, 10);
}

WindowEditor::ControlPoint WindowEditor::CPHitTest(const QPoint& visible) const {
    if (!(width() > 0 && height() > 0))
        return CP_NONE;
    for (int n = CP_TOP; n <= CP_MOVE; ++n) {
        const auto point = static_cast<ControlPoint>(n);
        if (point == CP_MOVE && m_centeredOnly)
            continue;
        QRect r = RealToVisible(GetCPRect(point));
        // Handles smaller than 10 visible pixels are widened so that they stay grabbable.
        if (r.width() <= 9) {
            r.moveLeft(r.left() - (10 - r.width()) / 2);
            r.setWidth(10);
        }
        if (r.height() <= 9) {
            r.moveTop(r.top() - (10 - r.height()) / 2);
            r.setHeight(10);
        }
        if (r.contains(visible))
            return point;
    }
    return CP_NONE;
}

Qt::CursorShape WindowEditor::CursorForControlPoint(ControlPoint point) {
    switch (point) {
    case CP_TOP:
    case CP_BOTTOM:
        return Qt::SizeVerCursor;
    case CP_LEFT:
    case CP_RIGHT:
        return Qt::SizeHorCursor;
    case CP_TOP_LEFT:
    case CP_BOTTOM_RIGHT:
        return Qt::SizeFDiagCursor;
    case CP_TOP_RIGHT:
    case CP_BOTTOM_LEFT:
        return Qt::SizeBDiagCursor;
    case CP_MOVE:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

bool WindowEditor::isWindowValid() const {
    const QRect& w = m_window;
    const int ix = m_increment.x(), iy = m_increment.y();
    if (m_centeredOnly && (w.left() != CentredStart(m_maxSize.width(), w.width(), ix) ||
                           w.top() != CentredStart(m_maxSize.height(), w.height(), iy)))
        return false;
    if (w.width() < m_minSize.width() || w.height() < m_minSize.height())
        return false;
    if (Edge(w.right()) + 1 > m_maxSize.width() || Edge(w.bottom()) + 1 > m_maxSize.height())
        return false;
    return w.left() % ix == 0 && w.top() % iy == 0 && w.width() % ix == 0 && w.height() % iy == 0;
}

QRect WindowEditor::Centred(QRect window) const {
    window.moveTo(CentredStart(m_maxSize.width(), window.width(), m_increment.x()),
                  CentredStart(m_maxSize.height(), window.height(), m_increment.y()));
    return window;
}

void WindowEditor::setWindow(const QRect& window) {
    if (window == m_window || window.left() < 0 || window.top() < 0 || window.width() < 1 ||
        window.height() < 1)
        return;
    const QRect next = m_centeredOnly ? Centred(window) : window;
    const bool wasValid = isWindowValid();
    m_window = next;
    emit windowChanged();
    if (isWindowValid() != wasValid)
        emit isWindowValidChanged();
    update();
}

void WindowEditor::setHFlip(bool on) {
    internal::SetRepainted(*this, m_hFlip, on, &WindowEditor::hFlipChanged);
}

void WindowEditor::setVFlip(bool on) {
    internal::SetRepainted(*this, m_vFlip, on, &WindowEditor::vFlipChanged);
}

void WindowEditor::setIsSubWindow(bool on) {
    internal::SetRepainted(*this, m_isSubWindow, on, &WindowEditor::isSubWindowChanged);
}

void WindowEditor::setFullSize(const QSize& size) {
    internal::SetRepainted(*this, m_fullSize, size, &WindowEditor::fullSizeChanged);
}

void WindowEditor::setSubWindowPosition(const QPoint& position) {
    internal::SetRepainted(*this, m_subWindowPosition, position, &WindowEditor::subWindowPositionChanged);
}

void WindowEditor::setMinSize(const QSize& size) {
    if (size.width() < 1 || size.height() < 1 || size == m_minSize)
        return;
    m_minSize = size;
    emit minSizeChanged();
}

void WindowEditor::setMaxSize(const QSize& size) {
    if (size.width() < 1 || size.height() < 1 || size == m_maxSize)
        return;
    m_maxSize = size;
    emit maxSizeChanged();
}

void WindowEditor::setIncrement(const QPoint& increment) {
    if (increment.x() < 1 || increment.y() < 1 || increment == m_increment)
        return;
    m_increment = increment;
    emit incrementChanged();
}

void WindowEditor::setCenteredOnly(bool on) {
    if (m_centeredOnly == on)
        return;
    const bool wasValid = isWindowValid();
    m_centeredOnly = on;
    emit centeredOnlyChanged();
    if (isWindowValid() != wasValid)
        emit isWindowValidChanged();
    update();
}

QRect WindowEditor::Dragged(QPoint position) const {
    Edge dx = Edge(position.x()) - m_pressPoint.x(), dy = Edge(position.y()) - m_pressPoint.y();
    if (m_centeredOnly) {
        dx *= 2;
        dy *= 2;
    }
    Edge l = m_windowAtPress.left(), t = m_windowAtPress.top();
    Edge r = m_windowAtPress.right(), b = m_windowAtPress.bottom();
    const ControlPoint p = m_activePoint;
    if (p == CP_TOP || p == CP_TOP_LEFT || p == CP_TOP_RIGHT || p == CP_MOVE)
        t += dy;
    if (p == CP_LEFT || p == CP_TOP_LEFT || p == CP_BOTTOM_LEFT || p == CP_MOVE)
        l += dx;
    if (p == CP_BOTTOM || p == CP_BOTTOM_RIGHT || p == CP_BOTTOM_LEFT || p == CP_MOVE)
        b += dy;
    if (p == CP_RIGHT || p == CP_BOTTOM_RIGHT || p == CP_TOP_RIGHT || p == CP_MOVE)
        r += dx;
    if (r < l)
        std::swap(l, r);
    if (b < t)
        std::swap(t, b);

    const int ix = m_increment.x(), iy = m_increment.y();
    const Edge mw = m_minSize.width(), mh = m_minSize.height();
    const Edge maxW = m_maxSize.width(), maxH = m_maxSize.height();
    if (m_centeredOnly) {
        const Edge w = std::min(std::max(Snap(r - l + 1, ix), mw), maxW);
        const Edge h = std::min(std::max(Snap(b - t + 1, iy), mh), maxH);
        return Centred(QRect(0, 0, ToInt(w), ToInt(h)));
    }
    if (p == CP_MOVE) {
        const Edge w = r - l + 1, h = b - t + 1;
        l = std::max<Edge>(Snap(l, ix), 0);
        t = std::max<Edge>(Snap(t, iy), 0);
        if (l + w - 1 > maxW - 1)
            l = maxW - w;
        if (t + h - 1 > maxH - 1)
            t = maxH - h;
        return QRect(ToInt(l), ToInt(t), ToInt(w), ToInt(h));
    }
    l = Snap(l, ix);
    t = Snap(t, iy);
    r = l + Snap(r - l + 1, ix) - 1;
    b = t + Snap(b - t + 1, iy) - 1;
    l = std::max<Edge>(l, 0);
    t = std::max<Edge>(t, 0);
    r = std::min(r, maxW - 1);
    b = std::min(b, maxH - 1);
    if (r - l + 1 < mw) {
        if (l + mw > maxW)
            l = maxW - mw;
        r = l + mw - 1;
    }
    if (b - t + 1 < mh) {
        if (t + mh > maxH)
            t = maxH - mh;
        b = t + mh - 1;
    }
    return QRect(QPoint(ToInt(l), ToInt(t)), QPoint(ToInt(r), ToInt(b)));
}

void WindowEditor::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    forceActiveFocus();
    const QPoint position = internal::ToPixel(event->position());
    const ControlPoint hit = CPHitTest(position);
    if (hit == CP_NONE)
        return;
    m_activePoint = hit;
    m_tracking = true;
    emit trackingChanged();
    m_windowAtPress = m_window;
    m_pressPoint = VisibleToReal(position);
    grabMouse();
}

void WindowEditor::mouseMoveEvent(QMouseEvent* event) {
    if (!m_tracking)
        return;
    event->accept();
    setWindow(Dragged(VisibleToReal(internal::ToPixel(event->position()))));
}

void WindowEditor::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_tracking)
        return;
    event->accept();
    m_tracking = false;
    emit trackingChanged();
    ungrabMouse();
}

void WindowEditor::mouseUngrabEvent() {}

void WindowEditor::hoverEnterEvent(QHoverEvent* event) {
    event->accept();
}

void WindowEditor::hoverMoveEvent(QHoverEvent* event) {
    const ControlPoint hit = CPHitTest(internal::ToPixel(event->position()));
    if (hit == CP_NONE)
        unsetCursor();
    else
        setCursor(CursorForControlPoint(hit));
}

void WindowEditor::hoverLeaveEvent(QHoverEvent*) {
    unsetCursor();
}

void WindowEditor::focusInEvent(QFocusEvent* event) {
    event->accept();
}

void WindowEditor::focusOutEvent(QFocusEvent* event) {
    event->accept();
}

void WindowEditor::paint(QPainter* painter) {
    // The picture keeps the proportions of the reference area; the item's spare band stays empty.
    const QRect target = PictureArea().toAlignedRect();
    if (target.width() < 1 || target.height() < 1)
        return;
    const QSize area = ReferenceArea();
    const QRect source = internal::PreviewSource(m_preview.size(), area.width() == area.height(),
                                                 double(area.width()) / area.height());
    const bool flipped = m_hFlip || m_vFlip;
    if (flipped) {
        painter->save();
        const QPoint centre((target.left() + target.right()) / 2, (target.top() + target.bottom()) / 2);
        painter->translate(centre);
        painter->scale(m_hFlip ? -1 : 1, m_vFlip ? -1 : 1);
        painter->translate(-centre);
    }
    painter->drawImage(target, m_preview, source);
    if (flipped)
        painter->restore();

    if (m_isSubWindow) {
        // The four bands of the picture outside the area the window must stay in.
        const QRect inside = RealToVisible(QRect(QPoint(0, 0), m_maxSize));
        const int l = target.left(), t = target.top(), r = target.right() + 1, b = target.bottom() + 1;
        const QColor shade(0, 0, 0, 128);
        painter->fillRect(QRect(QPoint(l, t), QPoint(r - 1, inside.top() - 1)), shade);
        painter->fillRect(QRect(QPoint(l, inside.top()), QPoint(inside.left() - 1, inside.bottom())), shade);
        painter->fillRect(QRect(QPoint(inside.right() + 1, inside.top()), QPoint(r - 1, inside.bottom())),
                          shade);
        painter->fillRect(QRect(QPoint(l, inside.bottom() + 1), QPoint(r - 1, b - 1)), shade);
    }

    const QRect v = RealToVisible(m_window);
    const int l = v.left(), t = v.top(), r = v.right(), b = v.bottom();
    painter->fillRect(v, QColor(0, 128, 0, 128));
    painter->setPen(QPen(QColor(0, 192, 0), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRect(QPoint(l, t), QPoint(r - 1, b - 1)));

    // Corner handles: the two outer sides of the 10-pixel square around the corner and two short
    // stubs at its inner corner; sx and sy point away from the window.
    const struct {
        int x, y, sx, sy;
    } corners[] = {{l, t, -1, -1}, {r, t, 1, -1}, {r, b, 1, 1}, {l, b, -1, 1}};
    for (const auto& c : corners) {
        const QPoint outer(c.x + 5 * c.sx, c.y + 5 * c.sy);
        const QPoint inner(c.x - 5 * c.sx, c.y - 5 * c.sy);
        painter->drawLine(outer, QPoint(outer.x(), inner.y()));
        painter->drawLine(outer, QPoint(inner.x(), outer.y()));
        painter->drawLine(inner, QPoint(inner.x() + 2 * c.sx, inner.y()));
        painter->drawLine(inner, QPoint(inner.x(), inner.y() + 2 * c.sy));
    }
    const int mx = (l + r) / 2, my = (t + b) / 2;
    for (const int y : {t - 5, t + 5, b - 5, b + 5})
        painter->drawLine(mx - 5, y, mx + 5, y);
    for (const int x : {l - 5, l + 5, r - 5, r + 5})
        painter->drawLine(x, my - 5, x, my + 5);
}

} // namespace tyx::cam::ui

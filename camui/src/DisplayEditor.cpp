#include "tyx/cam/ui/DisplayEditor.h"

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

// Truncates toward zero, held inside the int range (a huge zoom must not overflow).
int Truncate(double value) {
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(value), double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

// The display rows of an older video standard's active area, drawn across 640 display pixels.
constexpr int kNtscWidth = 640;
constexpr int kNtscCentredRows[] = {16, 496};
constexpr int kNtscRow = 480;

} // namespace

DisplayEditor::DisplayEditor(QQuickItem* parent)
    : QQuickPaintedItem(parent), m_preview(internal::LoadPreview()) {
    setFocus(true);
    setKeepMouseGrab(true);
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
}

QPoint DisplayEditor::offsetMin() const {
    if (m_zoom > 0)
        return QPoint(-Truncate(float(m_window.width()) * m_zoom),
                      -Truncate(float(m_window.height()) * m_zoom));
    return QPoint(-m_window.width(), -m_window.height());
}

QPoint DisplayEditor::offsetMax() const {
    return QPoint(m_displaySize.width(), m_displaySize.height());
}

bool DisplayEditor::PictureFits() const {
    const QRect picture = DisplayRect();
    return picture.width() <= m_displaySize.width() && picture.height() <= m_displaySize.height();
}

bool DisplayEditor::isValid() const {
    const QPoint low = offsetMin();
    return PictureFits() && low.x() <= m_offset.x() && m_offset.x() <= m_displaySize.width() &&
           low.y() <= m_offset.y() && m_offset.y() <= m_displaySize.height() &&
           m_offset.x() % m_increment.x() == 0 && m_offset.y() % m_increment.y() == 0;
}

void DisplayEditor::setHFlip(bool on) {
    internal::SetRepainted(*this, m_hFlip, on, &DisplayEditor::hFlipChanged);
}

void DisplayEditor::setVFlip(bool on) {
    internal::SetRepainted(*this, m_vFlip, on, &DisplayEditor::vFlipChanged);
}

void DisplayEditor::setOffsetType(EOFFSET_TYPE type) {
    internal::SetRepainted(*this, m_offsetType, type, &DisplayEditor::offsetTypeChanged);
}

void DisplayEditor::setShowNtscLines(bool on) {
    internal::SetRepainted(*this, m_showNtscLines, on, &DisplayEditor::showNtscLinesChanged);
}

void DisplayEditor::setWindow(const QRect& window) {
    if (window == m_window || window.left() < 0 || window.top() < 0 || window.width() < 1 ||
        window.height() < 1)
        return;
    m_window = window;
    emit windowChanged();
    emit offsetMinChanged();
    emit isValidChanged();
    update();
}

void DisplayEditor::setFpaSize(const QSize& size) {
    if (size == m_fpaSize || size.width() < 1 || size.height() < 1)
        return;
    m_fpaSize = size;
    emit fpaSizeChanged();
    update();
}

void DisplayEditor::setDisplaySize(const QSize& size) {
    if (size == m_displaySize || size.width() < 1 || size.height() < 1)
        return;
    m_displaySize = size;
    emit displaySizeChanged();
    emit offsetMaxChanged();
    emit isValidChanged();
    update();
}

void DisplayEditor::setIncrement(const QPoint& increment) {
    if (increment == m_increment || increment.x() < 1 || increment.y() < 1)
        return;
    m_increment = increment;
    emit incrementChanged();
    emit isValidChanged();
}

void DisplayEditor::setZoom(float zoom) {
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    emit zoomChanged();
    emit offsetMinChanged();
    emit isValidChanged();
    update();
}

void DisplayEditor::setOffset(const QPoint& offset) {
    if (offset == m_offset)
        return;
    m_offset = offset;
    emit offsetChanged();
    emit isValidChanged();
    update();
}

float DisplayEditor::EffectiveZoom() const {
    if (m_zoom != 0)
        return m_zoom;
    const double ww = m_window.width(), wh = m_window.height();
    const double dw = m_displaySize.width(), dh = m_displaySize.height();
    const double hf = wh / ww * dw;
    const double wf = ww / wh * dh;
    const double fw = wf > dw ? dw : wf;
    const double fh = wf > dw ? hf : std::min(hf, dh);
    return float((fw / ww + fh / wh) / 2);
}

QRect DisplayEditor::DisplayRect() const {
    const float z = EffectiveZoom();
    const int sw = Truncate(double(m_window.width()) * z);
    const int sh = Truncate(double(m_window.height()) * z);
    switch (m_offsetType) {
    case OFFSET_SAME_AS_FPA:
        return QRect(m_window.left(), m_window.top(), sw, sh);
    case OFFSET_CUSTOM:
        return QRect(m_offset.x(), m_offset.y(), sw, sh);
    default:
        return QRect(m_displaySize.width() / 2 - sw / 2, m_displaySize.height() / 2 - sh / 2, sw, sh);
    }
}

QRectF DisplayEditor::DisplayArea() const {
    // The display, and below it the active-area lines when they are shown, keep their proportions.
    QSize extent = m_displaySize;
    if (m_showNtscLines) {
        const int lastRow = m_offsetType == OFFSET_CENTERED ? kNtscCentredRows[1] : kNtscRow;
        extent = extent.expandedTo(QSize(kNtscWidth, lastRow + 1));
    }
    const QRectF fitted = internal::FittedArea(QSizeF(width(), height()), QSizeF(extent));
    return QRectF(fitted.topLeft(), QSizeF(fitted.width() / extent.width() * m_displaySize.width(),
                                           fitted.height() / extent.height() * m_displaySize.height()));
}

QPoint DisplayEditor::DisplayToVisible(const QPoint& display) const {
    const QRectF area = DisplayArea();
    if (!(area.width() > 0 && area.height() > 0))
        return QPoint();
    return QPoint(RoundAway(area.left() + double(display.x()) * area.width() / m_displaySize.width()),
                  RoundAway(area.top() + double(display.y()) * area.height() / m_displaySize.height()));
}

QRect DisplayEditor::DisplayToVisible(const QRect& display) const {
    const QRectF area = DisplayArea();
    if (!(area.width() > 0 && area.height() > 0))
        return QRect();
    const double fx = area.width() / m_displaySize.width(), fy = area.height() / m_displaySize.height();
    return QRect(RoundAway(area.left() + display.left() * fx), RoundAway(area.top() + display.top() * fy),
                 RoundAway(display.width() * fx), RoundAway(display.height() * fy));
}

QPoint DisplayEditor::VisibleToDisplay(const QPoint& visible) const {
    const QRectF area = DisplayArea();
    if (!(area.width() > 0 && area.height() > 0))
        return QPoint();
    return QPoint(RoundAway((visible.x() - area.left()) * m_displaySize.width() / area.width()),
                  RoundAway((visible.y() - area.top()) * m_displaySize.height() / area.height()));
}

void DisplayEditor::mousePressEvent(QMouseEvent* event) {
    if (m_offsetType != OFFSET_CUSTOM || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    forceActiveFocus();
    m_tracking = true;
    emit trackingChanged();
    m_offsetAtPress = m_offset;
    m_pressPoint = VisibleToDisplay(internal::ToPixel(event->position()));
    grabMouse();
}

void DisplayEditor::mouseMoveEvent(QMouseEvent* event) {
    if (!m_tracking)
        return;
    event->accept();
    const QPoint position = VisibleToDisplay(internal::ToPixel(event->position()));
    const QPoint low = offsetMin();
    const auto place = [](long long start, long long delta, int increment, int lowest, int highest) {
        const long long snapped = std::llround(double(start + delta) / increment) * increment;
        return static_cast<int>(std::clamp<long long>(snapped, lowest, highest));
    };
    const QPoint next(place(m_offsetAtPress.x(), 0LL + position.x() - m_pressPoint.x(), m_increment.x(),
                            low.x(), m_displaySize.width()),
                      place(m_offsetAtPress.y(), 0LL + position.y() - m_pressPoint.y(), m_increment.y(),
                            low.y(), m_displaySize.height()));
    setOffset(next);
}

void DisplayEditor::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_tracking)
        return;
    event->accept();
    m_tracking = false;
    emit trackingChanged();
    ungrabMouse();
}

void DisplayEditor::mouseUngrabEvent() {}

void DisplayEditor::hoverEnterEvent(QHoverEvent* event) {
    event->accept();
}

void DisplayEditor::hoverMoveEvent(QHoverEvent* event) {
    event->accept();
    setCursor(m_offsetType == OFFSET_CUSTOM ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

void DisplayEditor::hoverLeaveEvent(QHoverEvent*) {
    unsetCursor();
}

void DisplayEditor::focusInEvent(QFocusEvent* event) {
    event->accept();
}

void DisplayEditor::focusOutEvent(QFocusEvent* event) {
    event->accept();
}

void DisplayEditor::paint(QPainter* painter) {
    if (!(width() >= 1 && height() >= 1))
        return;
    const QRect source = internal::PreviewSource(m_preview.size(), m_fpaSize.width() == m_fpaSize.height(),
                                                 double(m_window.width()) / m_window.height());
    // The part of the source that the window covers, in single precision as the camera sees it.
    const float fpaW = m_fpaSize.width(), fpaH = m_fpaSize.height();
    const QRect part(Truncate(m_window.left() / fpaW * source.width() + source.left()),
                     Truncate(m_window.top() / fpaH * source.height() + source.top()),
                     Truncate(m_window.width() / fpaW * source.width()),
                     Truncate(m_window.height() / fpaH * source.height()));

    const QRect visible = DisplayToVisible(DisplayRect());
    const QRect display = DisplayToVisible(QRect(QPoint(0, 0), m_displaySize));
    const bool flipped = m_hFlip || m_vFlip;
    painter->save();
    // The output shows only what lies on it.
    painter->setClipRect(display);
    if (flipped) {
        const QPointF centre(visible.left() + visible.width() * 0.5, visible.top() + visible.height() * 0.5);
        painter->translate(centre);
        painter->scale(m_hFlip ? -1 : 1, m_vFlip ? -1 : 1);
        painter->translate(-centre);
    }
    painter->drawImage(visible, m_preview, part);
    painter->restore();

    const QColor green(0, 192, 0);
    painter->setBrush(Qt::NoBrush);
    // The outline of the output, grey while the picture fits it and red when it does not, then
    // the picture's own outline.
    painter->setPen(QPen(PictureFits() ? QColor(160, 160, 160) : QColor(230, 40, 40), 1));
    painter->drawRect(display.adjusted(0, 0, -1, -1));
    painter->setPen(QPen(green, 1));
    painter->drawRect(visible);
    if (!m_showNtscLines)
        return;
    painter->setPen(QPen(green, 1, Qt::DashLine));
    const auto line = [&](int row) {
        painter->drawLine(DisplayToVisible(QPoint(0, row)), DisplayToVisible(QPoint(kNtscWidth, row)));
    };
    if (m_offsetType == OFFSET_CENTERED) {
        for (const int row : kNtscCentredRows)
            line(row);
    } else {
        line(kNtscRow);
    }
}

} // namespace tyx::cam::ui

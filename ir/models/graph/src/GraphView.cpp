// GraphView's state: properties, series and pan and zoom. Painting is GraphViewPaint.cpp.
#include "tyxir/graph/GraphView.h"

#include <QJSEngine>
#include <QMetaObject>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

// Keeps the plot's properties, its list of series and its view bounds, and turns pointer input
// into new bounds. Property setters go through shared helpers that compare, store, emit and then
// ask for a repaint where one is needed. Series report back through updated and requestRemove,
// which end in a repaint or in removal from m_items. Pan and zoom measure against m_plotArea,
// which paint leaves behind, and they write the bounds directly. They also switch auto-scaling
// off, since paint would otherwise write its own ranges over theirs through writeBack.
GraphView::GraphView(QQuickItem* parent) : QQuickPaintedItem(parent) {
    // The engine must never collect the embedded list it is handed through `items`.
    QJSEngine::setObjectOwnership(&m_items, QJSEngine::CppOwnership);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::MiddleButton);
    setFocus(true);
}

GraphView::~GraphView() = default;

// The member is stored before the signal goes out, so a slot that reads the property back sees the
// new value. With whileRefLine the repaint is skipped while the reference line is hidden, as
// nothing visible has changed. A NaN double never compares equal, so setting NaN is announced
// every time.
template <class T> void GraphView::setValue(T& member, const T& value, Signal changed, ERepaint repaint) {
    if (member == value)
        return;
    member = value;
    emit(this->*changed)();
    if (repaint == ERepaint::always || (repaint == ERepaint::whileRefLine && m_showRefLine))
        update();
}

void GraphView::setPlotType(EPLOT_TYPE type) {
    setValue(m_plotType, type, &GraphView::plotTypeChanged);
}
void GraphView::setPlotTitle(const QString& title) {
    setValue(m_plotTitle, title, &GraphView::plotTitleChanged);
}
void GraphView::setXAxisTitle(const QString& title) {
    setValue(m_xAxisTitle, title, &GraphView::xAxisTitleChanged);
}
void GraphView::setYAxisLeftTitle(const QString& title) {
    setValue(m_yAxisLeftTitle, title, &GraphView::yAxisLeftTitleChanged);
}
void GraphView::setYAxisRightTitle(const QString& title) {
    setValue(m_yAxisRightTitle, title, &GraphView::yAxisRightTitleChanged);
}
void GraphView::setShowMarkers(bool show) {
    setValue(m_showMarkers, show, &GraphView::showMarkersChanged);
}
void GraphView::setXAxisMode(EXAXIS_MODE mode) {
    setValue(m_xAxisMode, mode, &GraphView::xAxisModeChanged);
}
void GraphView::setXViewMin(double value) {
    setValue(m_xViewMin, value, &GraphView::xViewMinChanged);
}
void GraphView::setXViewMax(double value) {
    setValue(m_xViewMax, value, &GraphView::xViewMaxChanged);
}
void GraphView::setYLeftViewMin(double value) {
    setValue(m_yLeftViewMin, value, &GraphView::yLeftViewMinChanged);
}
void GraphView::setYLeftViewMax(double value) {
    setValue(m_yLeftViewMax, value, &GraphView::yLeftViewMaxChanged);
}
void GraphView::setYRightViewMin(double value) {
    setValue(m_yRightViewMin, value, &GraphView::yRightViewMinChanged);
}
void GraphView::setYRightViewMax(double value) {
    setValue(m_yRightViewMax, value, &GraphView::yRightViewMaxChanged);
}
void GraphView::setRefLinePos(double pos) {
    setValue(m_refLinePos, pos, &GraphView::refLinePosChanged, ERepaint::whileRefLine);
}
void GraphView::setRefLineColor(const QColor& color) {
    setValue(m_refLineColor, color, &GraphView::refLineColorChanged, ERepaint::whileRefLine);
}
void GraphView::setShowRefLine(bool show) {
    setValue(m_showRefLine, show, &GraphView::showRefLineChanged);
}
// Announced without a repaint. paint reads the offset for the layout and the zero line, so a new
// value shows with the next repaint, whatever asks for it.
void GraphView::setXDisplayOffset(double offset) {
    setValue(m_xDisplayOffset, offset, &GraphView::xDisplayOffsetChanged, ERepaint::never);
}

void GraphView::setRoundTicks(bool on) {
    setValue(m_roundTicks, on, &GraphView::roundTicksChanged);
}

// The text and its parsed form change together or not at all.
void GraphView::setFormat(QString& member, SNumberFormat& parsed, const QString& format, Signal changed) {
    if (member == format)
        return;
    // Parsing goes into a copy, so a rejected format leaves the old text and the old number format
    // in force and emits nothing.
    SNumberFormat next = parsed;
    if (!ParseFormat(format.toUtf8().constData(), next.kind, next.precision))
        return;
    parsed = next;
    member = format;
    emit(this->*changed)();
    update();
}

void GraphView::setXAxisFormat(const QString& format) {
    setFormat(m_xAxisFormat, m_xNumberFormat, format, &GraphView::xAxisFormatChanged);
}
void GraphView::setYAxisLeftFormat(const QString& format) {
    setFormat(m_yAxisLeftFormat, m_yLeftNumberFormat, format, &GraphView::yAxisLeftFormatChanged);
}
void GraphView::setYAxisRightFormat(const QString& format) {
    setFormat(m_yAxisRightFormat, m_yRightNumberFormat, format, &GraphView::yAxisRightFormatChanged);
}

// One axis flag feeds two properties, its own and the combined autoScale, so both signals go out.
void GraphView::setAutoScaleFlag(bool& member, bool on, Signal changed) {
    if (member == on)
        return;
    member = on;
    emit(this->*changed)();
    emit autoScaleChanged();
    update();
}

void GraphView::setXAutoScale(bool on) {
    setAutoScaleFlag(m_xAutoScale, on, &GraphView::xAutoScaleChanged);
}
void GraphView::setYLeftAutoScale(bool on) {
    setAutoScaleFlag(m_yLeftAutoScale, on, &GraphView::yLeftAutoScaleChanged);
}
void GraphView::setYRightAutoScale(bool on) {
    setAutoScaleFlag(m_yRightAutoScale, on, &GraphView::yRightAutoScaleChanged);
}

void GraphView::setAutoScale(bool on) {
    if (m_xAutoScale == on && m_yLeftAutoScale == on && m_yRightAutoScale == on)
        return;
    // The combined state is taken before the three setters run. Each flag that flips already emits
    // autoScaleChanged, at a moment when the others may still hold their old value; the closing
    // emit comes when all three have settled.
    const bool before = autoScale();
    setXAutoScale(on);
    setYLeftAutoScale(on);
    setYRightAutoScale(on);
    if (autoScale() != before)
        emit autoScaleChanged();
}

// No repaint is asked for here: the series emits updated itself as soon as a change leaves it
// drawable, and that reaches itemUpdated.
GraphViewItem* GraphView::addLineItem(QObject* ref) {
    auto* item = new GraphViewItem(ref, nullptr);
    connect(item, &GraphViewItem::updated, this, &GraphView::itemUpdated);
    connect(item, &GraphViewItem::requestRemove, this, &GraphView::itemRequestRemove);
    m_items.push_back(item);
    return item;
}

// Linear search that returns the first match, so of several series with the same ref the earliest
// in the list wins. A null ref finds a series that was added without one.
GraphViewItem* GraphView::itemWithRef(QObject* ref) {
    for (GraphViewItem* item : m_items.toList<GraphViewItem>())
        if (item->ref() == ref)
            return item;
    return nullptr;
}

void GraphView::removeItem(GraphViewItem* item) {
    if (item == nullptr)
        return;
    // Only a series of this plot is deleted; any other object is not ours to dispose of.
    if (m_items.remove(item))
        item->deleteLater();
    update();
}

void GraphView::removeAllItems() {
    m_items.removeAll();
    update();
}

void GraphView::itemUpdated(GraphViewItem*) {
    update();
}

// Reached when the series' ref object is destroyed. The series has to leave the list at once,
// because its ref() is now a stale pointer that itemWithRef would go on comparing.
void GraphView::itemRequestRemove(GraphViewItem* item) {
    m_items.remove(item);
    update();
}

// Pan and zoom divide by width - 2 and height - 2, so anything up to 2 is refused here to keep
// both divisors positive.
bool GraphView::plotAreaUsable() const {
    return m_plotArea.width() > 2 && m_plotArea.height() > 2;
}

namespace {

// Halves away from zero, as the pointer positions are taken.
QPoint rounded(const QPointF& p) {
    return QPoint(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
}

} // namespace

void GraphView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    forceActiveFocus(Qt::MouseFocusReason);
    const QPoint p = rounded(event->position());
    if (!plotAreaUsable() || !m_plotArea.contains(QPointF(p)))
        return;
    // A pan begins only with a press inside the plot area; after any other press mouseMoveEvent
    // finds no active pan. The bounds are saved because every later move is computed from them.
    m_panActive = true;
    m_pressPos = p;
    m_viewAtPress = {m_xViewMin,     m_xViewMax,      m_yLeftViewMin,
                     m_yLeftViewMax, m_yRightViewMin, m_yRightViewMax};
}

void GraphView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!m_panActive || !plotAreaUsable())
        return;
    const QPoint p = rounded(event->position());
    double dx = m_pressPos.x() - p.x();
    double dy = m_pressPos.y() - p.y();
    // Control holds x still and Shift holds y still; wheelEvent uses the same keys.
    if (event->modifiers() & Qt::ControlModifier)
        dx = 0;
    if (event->modifiers() & Qt::ShiftModifier)
        dy = 0;
    const double w = m_plotArea.width() - 2, h = m_plotArea.height() - 2;
    const SViewAtPress& at = m_viewAtPress;
    // The shift is the whole distance since the press, applied to the saved bounds, so rounding
    // does not add up over many moves. The current span serves as the scale because a pan moves
    // both ends alike. With w = 400 and a view of 0 to 100, a drag of 40 pixels to the right gives
    // dx = -40 and a shift of -10, hence -10 to 90.
    const double xShift = dx * (m_xViewMax - m_xViewMin) / w;
    m_xViewMin = at.xMin + xShift;
    m_xViewMax = at.xMax + xShift;
    const double leftShift = dy * (m_yLeftViewMax - m_yLeftViewMin) / h;
    // Subtracted where x is added, because pixel y grows downwards while values grow upwards.
    m_yLeftViewMin = at.yLeftMin - leftShift;
    m_yLeftViewMax = at.yLeftMax - leftShift;
    const double rightShift = dy * (m_yRightViewMax - m_yRightViewMin) / h;
    m_yRightViewMin = at.yRightMin - rightShift;
    m_yRightViewMax = at.yRightMax - rightShift;
    // The signals follow once all six bounds are written, so no slot sees a half-moved view.
    emit xViewMinChanged();
    emit xViewMaxChanged();
    emit yLeftViewMinChanged();
    emit yLeftViewMaxChanged();
    emit yRightViewMinChanged();
    emit yRightViewMaxChanged();
    setAutoScale(false);
    emit edited();
    update();
}

void GraphView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    m_panActive = false;
}

void GraphView::wheelEvent(QWheelEvent* event) {
    event->accept();
    const QPointF p = event->position();
    if (!plotAreaUsable() || !m_plotArea.contains(p))
        return;
    // 120 per notch: away from the user zooms in by 0.9, towards the user out by 1.1.
    const double f = 1 + (event->angleDelta().y() / -120.0) * 0.1;
    const bool zoomX = !(event->modifiers() & Qt::ControlModifier);
    const bool zoomY = !(event->modifiers() & Qt::ShiftModifier);
    const double w = m_plotArea.width() - 2, h = m_plotArea.height() - 2;
    // Scales both bounds about the anchor, so the value under the pointer stays where it is. For 0
    // to 100 with anchor 25 and f = 0.9 the result is 2.5 to 92.5, and 25 still lies a quarter of
    // the way along.
    auto zoom = [f](double& min, double& max, double anchor) {
        min = anchor + f * (min - anchor);
        max = anchor + f * (max - anchor);
    };
    if (zoomX)
        zoom(m_xViewMin, m_xViewMax, m_xViewMin + (p.x() - m_plotArea.x()) * (m_xViewMax - m_xViewMin) / w);
    if (zoomY) {
        const double fromBottom = m_plotArea.y() + m_plotArea.height() - p.y();
        zoom(m_yLeftViewMin, m_yLeftViewMax,
             m_yLeftViewMin + (m_yLeftViewMax - m_yLeftViewMin) / h * fromBottom);
        zoom(m_yRightViewMin, m_yRightViewMax,
             m_yRightViewMin + (m_yRightViewMax - m_yRightViewMin) / h * fromBottom);
    }
    // Unlike a pan, a zoom ends auto-scaling just for the axes it touched, so with Control held x
    // goes on following its data.
    auto clearAuto = [this](bool& flag, Signal changed) {
        if (!flag)
            return;
        flag = false;
        emit(this->*changed)();
        emit autoScaleChanged();
        update();
    };
    if (zoomX) {
        clearAuto(m_xAutoScale, &GraphView::xAutoScaleChanged);
        emit xViewMinChanged();
        emit xViewMaxChanged();
    }
    if (zoomY) {
        clearAuto(m_yLeftAutoScale, &GraphView::yLeftAutoScaleChanged);
        emit yLeftViewMinChanged();
        emit yLeftViewMaxChanged();
        clearAuto(m_yRightAutoScale, &GraphView::yRightAutoScaleChanged);
        emit yRightViewMinChanged();
        emit yRightViewMaxChanged();
    }
    emit edited();
    update();
}

// paint may run on the scene graph's render thread. Queuing delivers the signal on this object's
// own thread, and no handler runs in the middle of painting.
void GraphView::emitQueued(Signal changed) {
    QMetaObject::invokeMethod(this, changed, Qt::QueuedConnection);
}

// Used by paint to publish the ranges it has just drawn. It asks for no repaint, since the picture
// already shows these values; going through setValue could make each paint request another.
void GraphView::writeBack(double& member, double value, Signal changed) {
    // != rather than a fuzzy compare: NaN never equals, so a NaN bound is announced every time.
    if (member != value) {
        member = value;
        emitQueued(changed);
    }
}

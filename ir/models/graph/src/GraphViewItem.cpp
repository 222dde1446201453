#include "tyxir/graph/GraphViewItem.h"

GraphViewItem::GraphViewItem(QObject* parent) : QObject(parent) {}

GraphViewItem::GraphViewItem(QObject* ref, QObject* parent) : QObject(parent), m_ref(ref) {
    if (ref)
        connect(ref, &QObject::destroyed, this, &GraphViewItem::refDestroyed);
}

bool GraphViewItem::drawable() const {
    return m_valid && m_xData && m_yData && m_xData->size() == m_yData->size() && m_xData->size() != 0;
}

void GraphViewItem::notify() {
    if (drawable())
        emit updated(this);
}

template <class T> void GraphViewItem::setPlain(T& member, const T& value, Signal changed) {
    // != rather than a fuzzy compare: NaN is never equal, so setting it always counts as a change.
    if (member != value) {
        member = value;
        emit(this->*changed)();
        notify();
    }
}

void GraphViewItem::setAxis(EAXIS axis) {
    setPlain(m_axis, axis, &GraphViewItem::axisChanged);
}
void GraphViewItem::setColor(const QColor& color) {
    setPlain(m_color, color, &GraphViewItem::colorChanged);
}
void GraphViewItem::setYMin(double value) {
    setPlain(m_yMin, value, &GraphViewItem::yMinChanged);
}
void GraphViewItem::setYMax(double value) {
    setPlain(m_yMax, value, &GraphViewItem::yMaxChanged);
}
void GraphViewItem::setXMin(double value) {
    setPlain(m_xMin, value, &GraphViewItem::xMinChanged);
}
void GraphViewItem::setXMax(double value) {
    setPlain(m_xMax, value, &GraphViewItem::xMaxChanged);
}
void GraphViewItem::setAutoMinMax(bool on) {
    setPlain(m_autoMinMax, on, &GraphViewItem::autoMinMaxChanged);
}
void GraphViewItem::setBaseTime(qulonglong time) {
    setPlain(m_baseTime, static_cast<quint64>(time), &GraphViewItem::baseTimeChanged);
}
void GraphViewItem::setMarkPoints(bool on) {
    setPlain(m_markPoints, on, &GraphViewItem::markPointsChanged);
}

// `enabled` is no part of drawable, yet its change announces drawableChanged as well, so that what
// lists the drawn series by that signal also sees a series switched on or off. A series that stops
// being drawable (made invalid) still asks its plot for a repaint, or the plot would go on showing
// it.
void GraphViewItem::setFlag(bool& member, bool value, Signal changed) {
    if (member == value)
        return;
    const bool wasDrawable = drawable();
    member = value;
    emit(this->*changed)();
    if (drawable() || wasDrawable)
        emit drawableChanged();
    if (wasDrawable && !drawable())
        emit updated(this);
    notify();
}

void GraphViewItem::setValid(bool valid) {
    setFlag(m_valid, valid, &GraphViewItem::validChanged);
}
void GraphViewItem::setEnabled(bool enabled) {
    setFlag(m_enabled, enabled, &GraphViewItem::enabledChanged);
}

void GraphViewItem::setBuffer(QtTypedBuffer*& member, QtTypedBuffer* buffer, void (GraphViewItem::*slot)(),
                              Signal changed, void (GraphViewItem::*calc)()) {
    if (buffer == member)
        return;
    const bool hadBuffer = member != nullptr;
    if (member)
        disconnect(member, &QtTypedBuffer::updated, this, slot);
    if (buffer)
        connect(buffer, &QtTypedBuffer::updated, this, slot);
    member = buffer;
    emit(this->*changed)();
    if (!hadBuffer && m_valid && drawable())
        emit drawableChanged();
    if (buffer && m_autoMinMax)
        (this->*calc)();
    notify();
}

void GraphViewItem::setXData(QtTypedBuffer* buffer) {
    setBuffer(m_xData, buffer, &GraphViewItem::xBufferUpdated, &GraphViewItem::xDataChaged,
              &GraphViewItem::calcMinMaxX);
}
void GraphViewItem::setYData(QtTypedBuffer* buffer) {
    setBuffer(m_yData, buffer, &GraphViewItem::yBufferUpdated, &GraphViewItem::yDataChaged,
              &GraphViewItem::calcMinMaxY);
}

void GraphViewItem::xBufferUpdated() {
    if (m_xData && m_autoMinMax)
        calcMinMaxX();
    notify();
}
void GraphViewItem::yBufferUpdated() {
    if (m_yData && m_autoMinMax)
        calcMinMaxY();
    notify();
}

void GraphViewItem::calcRange(QtTypedBuffer* buffer, double& min, Signal minChanged, double& max,
                              Signal maxChanged) {
    if (!buffer)
        return;
    // MinMax writes both results in every case (0 and 0 for no samples or TYPE_ERROR).
    double lo = 0, hi = 0;
    tyx::MinMax(buffer->typedData(), buffer->size(), lo, hi);
    if (lo != min) {
        min = lo;
        emit(this->*minChanged)();
        notify();
    }
    if (hi != max) {
        max = hi;
        emit(this->*maxChanged)();
        notify();
    }
}

void GraphViewItem::calcMinMaxX() {
    calcRange(m_xData, m_xMin, &GraphViewItem::xMinChanged, m_xMax, &GraphViewItem::xMaxChanged);
}
void GraphViewItem::calcMinMaxY() {
    calcRange(m_yData, m_yMin, &GraphViewItem::yMinChanged, m_yMax, &GraphViewItem::yMaxChanged);
}
void GraphViewItem::calcMinMax() {
    calcMinMaxX();
    calcMinMaxY();
}

void GraphViewItem::refDestroyed() {
    // m_ref keeps the stale pointer; the plot removes the series on this signal.
    emit requestRemove(this);
}

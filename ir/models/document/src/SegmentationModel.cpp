// The segmentation model: the range as values and as fractions of the image range.
#include "tyxir/document/SegmentationModel.h"

#include "RangeFraction.h"

#include "tyxir/document/DocumentModel.h"

using tyx::ir::document::RangeFraction;
using tyx::ir::document::RangeValue;

// As the worker is looked up through the parent, the parent must be a DocumentModel with a worker
// by now for the pushes to be connected.
SegmentationModel::SegmentationModel(QObject* parent) : QObject(parent) {
    if (DocumentModelWorker* w = worker()) {
        connect(w, &DocumentModelWorker::initSegmentation, this, &SegmentationModel::initSegmentationWorker,
                Qt::QueuedConnection);
        connect(w, &DocumentModelWorker::imageRangeUpdated, this, &SegmentationModel::imageRangeUpdatedWorker,
                Qt::QueuedConnection);
    }
}

DocumentModelWorker* SegmentationModel::worker() const {
    auto* doc = qobject_cast<DocumentModel*>(parent());
    return doc ? doc->worker() : nullptr;
}

// Both limits and the switch always travel together.
void SegmentationModel::Send() {
    if (DocumentModelWorker* w = worker())
        w->SetSegmentation(m_enabled, m_minValue, m_maxValue);
}

// Bundles references to one limit's value and fraction with their signals, so the code below
// serves both limits. Assigning through the result changes the members, even when the bundle is
// const.
SegmentationModel::SBound SegmentationModel::Bound(bool maximum) {
    if (maximum)
        return {m_maxValue, m_maxValueScaled, 1.0, &SegmentationModel::maxValueChanged,
                &SegmentationModel::maxValueScaledChanged};
    return {m_minValue, m_minValueScaled, 0.0, &SegmentationModel::minValueChanged,
            &SegmentationModel::minValueScaledChanged};
}

// Derives the fraction from the value: 70 in a range of 20 to 120 gives 0.5. It never sends, as
// the worker receives values only.
void SegmentationModel::Rescale(bool maximum) {
    const SBound b = Bound(maximum);
    const double scaled = RangeFraction(b.value, m_imageRangeMin, m_imageRangeMax, b.whenEmpty);
    if (scaled == b.scaled)
        return;
    b.scaled = scaled;
    emit(this->*b.scaledChanged)();
}

// The value leads and the fraction follows.
void SegmentationModel::SetValue(bool maximum, double value) {
    const SBound b = Bound(maximum);
    if (value == b.value)
        return;
    b.value = value;
    Send();
    emit(this->*b.valueChanged)();
    Rescale(maximum);
}

// The fraction leads: 0.25 in a range of 20 to 120 gives the value 45. The fraction is stored as
// given, not recomputed, so rounding cannot shift it under the user's hand.
void SegmentationModel::SetScaled(bool maximum, double scaled) {
    const SBound b = Bound(maximum);
    if (scaled == b.scaled)
        return;
    b.scaled = scaled;
    emit(this->*b.scaledChanged)();
    const double value = RangeValue(scaled, m_imageRangeMin, m_imageRangeMax);
    if (value == b.value)
        return;
    b.value = value;
    emit(this->*b.valueChanged)();
    Send();
}

void SegmentationModel::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    Send();
    emit enabledChanged();
}

void SegmentationModel::setMinValue(double value) {
    SetValue(false, value);
}

void SegmentationModel::setMaxValue(double value) {
    SetValue(true, value);
}

void SegmentationModel::setMinValueScaled(double value) {
    SetScaled(false, value);
}

void SegmentationModel::setMaxValueScaled(double value) {
    SetScaled(true, value);
}

// Adopts the worker's state without sending it back. Both fractions are rescaled last, once the
// new limits are stored.
void SegmentationModel::initSegmentationWorker(bool enabled, double minValue, double maxValue) {
    if (enabled != m_enabled) {
        m_enabled = enabled;
        emit enabledChanged();
    }
    if (minValue != m_minValue) {
        m_minValue = minValue;
        emit minValueChanged();
    }
    if (maxValue != m_maxValue) {
        m_maxValue = maxValue;
        emit maxValueChanged();
    }
    Rescale(false);
    Rescale(true);
}

// The limits keep their values and only the fractions move: with the range grown from 20–120 to
// 20–220, a limit of 70 goes from 0.5 to 0.25.
void SegmentationModel::imageRangeUpdatedWorker(double minValue, double maxValue) {
    if (minValue == m_imageRangeMin && maxValue == m_imageRangeMax)
        return;
    m_imageRangeMin = minValue;
    m_imageRangeMax = maxValue;
    // Both ends of the range must be stored before either fraction is computed.
    Rescale(false);
    Rescale(true);
}

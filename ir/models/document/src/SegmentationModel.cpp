// The segmentation model: the range as values and as fractions of the image range.
#include "tyxir/document/SegmentationModel.h"

#include "RangeFraction.h"

#include "tyxir/document/DocumentModel.h"

using tyx::ir::document::RangeFraction;
using tyx::ir::document::RangeValue;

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

void SegmentationModel::Send() {
    if (DocumentModelWorker* w = worker())
        w->SetSegmentation(m_enabled, m_minValue, m_maxValue);
}

void SegmentationModel::RescaleMin() {
    const double scaled = RangeFraction(m_minValue, m_imageRangeMin, m_imageRangeMax, 0.0);
    if (scaled == m_minValueScaled)
        return;
    m_minValueScaled = scaled;
    emit minValueScaledChanged();
}

void SegmentationModel::RescaleMax() {
    const double scaled = RangeFraction(m_maxValue, m_imageRangeMin, m_imageRangeMax, 1.0);
    if (scaled == m_maxValueScaled)
        return;
    m_maxValueScaled = scaled;
    emit maxValueScaledChanged();
}

void SegmentationModel::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    Send();
    emit enabledChanged();
}

void SegmentationModel::setMinValue(double value) {
    if (value == m_minValue)
        return;
    m_minValue = value;
    Send();
    emit minValueChanged();
    RescaleMin();
}

void SegmentationModel::setMaxValue(double value) {
    if (value == m_maxValue)
        return;
    m_maxValue = value;
    Send();
    emit maxValueChanged();
    RescaleMax();
}

void SegmentationModel::setMinValueScaled(double value) {
    if (value == m_minValueScaled)
        return;
    m_minValueScaled = value;
    emit minValueScaledChanged();
    const double v = RangeValue(value, m_imageRangeMin, m_imageRangeMax);
    if (v == m_minValue)
        return;
    m_minValue = v;
    emit minValueChanged();
    Send();
}

void SegmentationModel::setMaxValueScaled(double value) {
    if (value == m_maxValueScaled)
        return;
    m_maxValueScaled = value;
    emit maxValueScaledChanged();
    const double v = RangeValue(value, m_imageRangeMin, m_imageRangeMax);
    if (v == m_maxValue)
        return;
    m_maxValue = v;
    emit maxValueChanged();
    Send();
}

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
    RescaleMin();
    RescaleMax();
}

void SegmentationModel::imageRangeUpdatedWorker(double minValue, double maxValue) {
    if (minValue == m_imageRangeMin && maxValue == m_imageRangeMax)
        return;
    m_imageRangeMin = minValue;
    m_imageRangeMax = maxValue;
    RescaleMin();
    RescaleMax();
}

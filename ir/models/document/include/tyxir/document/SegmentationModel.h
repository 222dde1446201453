#pragma once
// SegmentationModel, a document's segmentation for QML: whether it is on and its value range,
// both as values (in the document's unit) and as fractions of the current image range. Setters
// store, post SetSegmentation and notify; the worker's pushes are stored and announced only.
#include "tyxir/Export.h"

#include <QObject>

class DocumentModelWorker;

class TYXIR_EXPORT SegmentationModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(double minValue READ minValue WRITE setMinValue NOTIFY minValueChanged)
    Q_PROPERTY(double maxValue READ maxValue WRITE setMaxValue NOTIFY maxValueChanged)
    Q_PROPERTY(double minValueScaled READ minValueScaled WRITE setMinValueScaled NOTIFY minValueScaledChanged)
    Q_PROPERTY(double maxValueScaled READ maxValueScaled WRITE setMaxValueScaled NOTIFY maxValueScaledChanged)

public:
    // The parent is the document; without one the model posts nothing.
    explicit SegmentationModel(QObject* parent = nullptr);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    double minValue() const { return m_minValue; }
    void setMinValue(double value);
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double value);
    double minValueScaled() const { return m_minValueScaled; }
    void setMinValueScaled(double value);
    double maxValueScaled() const { return m_maxValueScaled; }
    void setMaxValueScaled(double value);

    DocumentModelWorker* worker() const;

signals:
    void enabledChanged();
    void minValueChanged();
    void maxValueChanged();
    void minValueScaledChanged();
    void maxValueScaledChanged();

private slots:
    void initSegmentationWorker(bool enabled, double minValue, double maxValue);
    void imageRangeUpdatedWorker(double minValue, double maxValue);

private:
    // One end of the range: its value, its fraction, the fraction of an empty image range and
    // the two change signals.
    struct SBound {
        double& value;
        double& scaled;
        double whenEmpty;
        void (SegmentationModel::*valueChanged)();
        void (SegmentationModel::*scaledChanged)();
    };
    SBound Bound(bool maximum);
    void Send();
    // The fraction from the value, announced when it changed; nothing is posted.
    void Rescale(bool maximum);
    void SetValue(bool maximum, double value);
    void SetScaled(bool maximum, double scaled);

    bool m_enabled = false;
    double m_minValue = 0.0;
    double m_maxValue = 0.0;
    double m_minValueScaled = 0.0;
    double m_maxValueScaled = 1.0;
    double m_imageRangeMin = 0.0;
    double m_imageRangeMax = 0.0;
};

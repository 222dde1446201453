#pragma once
// UserCalibrationMeasurementModel, the value a calibration-point row measured on one page. Its
// row owns it (QObject parent and the row's measurement list). GUI thread only.
#include "tyxir/Export.h"

#include <QObject>

class UserCalibrationRowModel;

class TYXIR_EXPORT UserCalibrationMeasurementModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int pageIndex READ pageIndex NOTIFY pageIndexChanged)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)

public:
    UserCalibrationMeasurementModel(int pageIndex, UserCalibrationRowModel* row);

    UserCalibrationRowModel* row() const;
    int pageIndex() const { return m_pageIndex; }
    // Renumbers the measurement after a page before it went; always announced, so views that
    // show the page by position follow.
    void setPageIndex(int index);
    // The measured counts.
    double value() const { return m_value; }
    void setValue(double value);

signals:
    void pageIndexChanged();
    void valueChanged();

private:
    int m_pageIndex;
    double m_value = 0.0;
};

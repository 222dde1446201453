#pragma once
// UserCalibrationMeasurementModel, what a calibration-point row measured on one page: whether a
// point exists there, whether it is enabled and its counts. On an attached row every change is
// written into the row's point of the page (created and removed with exists) and the page, the
// graphs and the dirty flag follow; on an edit copy it only holds the values. Its row owns it
// (QObject parent and the row's measurement list). GUI thread only.
#include "tyxir/Export.h"

#include <QObject>

class UserCalibrationPageModel;
class UserCalibrationRowModel;

class TYXIR_EXPORT UserCalibrationMeasurementModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("tyxir/usercal/UserCalibrationPageModel.h")
    Q_MOC_INCLUDE("tyxir/usercal/UserCalibrationRowModel.h")
    Q_PROPERTY(UserCalibrationRowModel* row READ row CONSTANT)
    Q_PROPERTY(int pageIndex READ pageIndex NOTIFY pageIndexChanged)
    Q_PROPERTY(UserCalibrationPageModel* page READ page CONSTANT)
    Q_PROPERTY(bool exists READ exists WRITE setExists NOTIFY existsChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)

public:
    // Takes exists, enabled and value from the row's points of the page.
    UserCalibrationMeasurementModel(int pageIndex, UserCalibrationRowModel* row);

    UserCalibrationRowModel* row() const;
    int pageIndex() const { return m_pageIndex; }
    // The page model at pageIndex of the row's model, null without one.
    UserCalibrationPageModel* page() const;
    // Renumbers the measurement after a page before it went; always announced, so views that
    // show the page by position follow.
    void setPageIndex(int index);
    bool exists() const { return m_exists; }
    bool enabled() const { return m_enabled; }
    // The measured counts.
    double value() const { return m_value; }

    void setExists(bool exists);
    void setEnabled(bool enabled);
    // Rewrites the point and refreshes even when the value is the one it has.
    void setValue(double value);
    // Plain stores with their signals, for the row's assign.
    void Store(bool exists, bool enabled, double value);

signals:
    void pageIndexChanged();
    void existsChanged();
    void enabledChanged();
    void valueChanged();

private:
    int m_pageIndex;
    bool m_exists = false;
    bool m_enabled = false;
    double m_value = 0.0;
};

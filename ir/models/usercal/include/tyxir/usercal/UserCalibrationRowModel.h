#pragma once
// UserCalibrationRowModel, one calibration-point row: a blackbody temperature with its
// emissivity and reflected radiance, and one measured value per page. A row whose parent is the
// calibration model is attached (it writes through to the calibration); a row without parent
// is an edit copy that keeps a reference to the model for its radiance. GUI thread only.
#include "tyxir/Export.h"
#include "tyxir/usercal/UserCalibrationReflectedRadianceModel.h"

#include "tyxui/ObjectListModel.h"

#include <QObject>
#include <QPointer>

class UserCalibrationModel;

class TYXIR_EXPORT UserCalibrationRowModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ObjectListModel* measurements READ measurements CONSTANT)
    Q_PROPERTY(UserCalibrationReflectedRadianceModel* reflectedRadiance READ reflectedRadiance CONSTANT)
    Q_PROPERTY(double emissivity READ emissivity NOTIFY emissivityChanged)

public:
    explicit UserCalibrationRowModel(QObject* parent = nullptr);

    ObjectListModel* measurements() { return &m_measurements; }
    UserCalibrationReflectedRadianceModel* reflectedRadiance() { return &m_reflectedRadiance; }
    double emissivity() const { return m_emissivity; }

    // True for an edit copy (no QObject parent).
    bool detached() const { return parent() == nullptr; }
    // The model reference, or else the parent when it is the calibration model.
    UserCalibrationModel* refCal() const;
    void setRefCal(UserCalibrationModel* model);
    // One measurement per page: new ones for the pages count grows by, the last ones dropped
    // when it shrinks.
    void resizeMeasurements(int count);

signals:
    void emissivityChanged();

private:
    UserCalibrationReflectedRadianceModel m_reflectedRadiance{this};
    double m_emissivity = 0.99;
    QPointer<UserCalibrationModel> m_refCal;
    ObjectListModel m_measurements{true, this};
};

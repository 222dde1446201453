#pragma once
// UserCalibrationRowModel, one calibration-point row: a blackbody temperature (°C) with its
// emissivity and reflected radiance, and one measured value per page. A row whose parent is the
// calibration model is attached: it holds the calibration points it made (shared with the
// calibration) and writes every edit through to them. A row without parent is an edit copy
// that holds values only and keeps a reference to the model for its radiance. GUI thread only.
#include "tyxir/Export.h"
#include "tyxir/usercal/UserCalibrationReflectedRadianceModel.h"

#include "tyx/RCalFile.h"
#include "tyxui/ObjectListModel.h"

#include <QList>
#include <QObject>
#include <QPointer>

class UserCalibrationModel;
class UserCalibrationPageModel;

class TYXIR_EXPORT UserCalibrationRowModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(double temperature READ temperature WRITE setTemperature NOTIFY temperatureChanged)
    Q_PROPERTY(double emissivity READ emissivity WRITE setEmissivity NOTIFY emissivityChanged)
    Q_PROPERTY(double radiance READ radiance NOTIFY radianceChanged)
    Q_PROPERTY(UserCalibrationReflectedRadianceModel* reflectedRadiance READ reflectedRadiance CONSTANT)
    Q_PROPERTY(ObjectListModel* measurements READ measurements CONSTANT)

public:
    using PointPtr = tyx::TSharedPtr<tyx::CRCalFile::SCalPoint>;

    // Defaults, no measurements.
    explicit UserCalibrationRowModel(QObject* parent = nullptr);
    // A row over points of the calibration: values from the first point, one measurement per
    // page when the parent is the calibration model.
    UserCalibrationRowModel(QList<PointPtr>& points, QObject* parent);
    ~UserCalibrationRowModel() override;

    double temperature() const { return m_temperature; }
    double emissivity() const { return m_emissivity; }
    double radiance() const { return m_radiance; }
    UserCalibrationReflectedRadianceModel* reflectedRadiance() { return &m_reflectedRadiance; }
    ObjectListModel* measurements() { return &m_measurements; }
    const QList<PointPtr>& points() const { return m_points; }

    void setTemperature(double celsius);
    void setEmissivity(double emissivity);
    // Stores the emissivity as the model's default hands it to every row, signalling it; the
    // points are the caller's.
    void TakeEmissivity(double emissivity);

    // A new edit copy (the caller owns it) with this row's values and no points.
    Q_INVOKABLE UserCalibrationRowModel* clone() const;
    // Writes an edited copy back into this attached row; a copy with another page count or of
    // another editor, or a row that is not attached, changes nothing.
    Q_INVOKABLE void assign(UserCalibrationRowModel* value);

    // True for an edit copy (no QObject parent).
    bool detached() const { return parent() == nullptr; }
    // The model reference, or else the parent when it is the calibration model.
    UserCalibrationModel* refCal() const;
    void setRefCal(UserCalibrationModel* model);
    // The calibration model when the row is attached to it, else null.
    UserCalibrationModel* attachedModel() const;
    // The radiance of the first point, or without points the model's radiance of the row's values.
    void UpdateRadiance();
    // One measurement per page: new ones for the pages count grows by, the last ones dropped
    // when it shrinks; a negative count does nothing.
    void resizeMeasurements(int count);

    // The row's points on a page, a new point there from the row's values, and the removal of
    // the row's points of a page from the page and the row.
    QList<PointPtr> PointsOf(int page) const;
    PointPtr AddPoint(int page, double counts, bool enabled);
    void RemovePointsOf(int page);
    // Forgets every point (already taken out of their pages); the measurements then exist no more.
    void ClearPoints();
    // The row's reflected-radiance set written into one point.
    void WriteReflection(tyx::CRCalFile::SCalPoint& point, bool update) const;

signals:
    void temperatureChanged();
    void emissivityChanged();
    void radianceChanged();

private:
    UserCalibrationReflectedRadianceModel m_reflectedRadiance{this};
    double m_temperature = 22.0;
    double m_emissivity = 0.99;
    double m_radiance = 0.0;
    QPointer<UserCalibrationModel> m_refCal;
    QList<PointPtr> m_points;
    ObjectListModel m_measurements{true, this};
};

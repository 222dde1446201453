#pragma once
// UserCalibrationReflectedRadianceModel, one set of reflected-radiance settings: none, a
// constant radiance, or a radiance calculated from the surroundings' temperature (°C) and
// emissivity; and the resulting radiance, W/(sr·cm²). A set lives in a row (parent the row), as
// the calibration model's default (parent the model), or as a free copy from clone() (no parent,
// owned by the caller, with the references of the set it came from). GUI thread only.
#include "tyxir/Export.h"

#include "tyx/RCalFile.h"

#include <QObject>
#include <QPointer>

class UserCalibrationModel;
class UserCalibrationRowModel;

class TYXIR_EXPORT UserCalibrationReflectedRadianceModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ETYPE type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(double temperature READ temperature WRITE setTemperature NOTIFY temperatureChanged)
    Q_PROPERTY(double emissivity READ emissivity WRITE setEmissivity NOTIFY emissivityChanged)
    Q_PROPERTY(double constant READ constant WRITE setConstant NOTIFY constantChanged)
    Q_PROPERTY(double radiance READ radiance NOTIFY radianceChanged)

public:
    // The numbers of the calibration file's reflected-radiance types.
    enum ETYPE {
        None = tyx::CRCalFile::ReflNone,
        Constant = tyx::CRCalFile::ReflConstant,
        Calculate = tyx::CRCalFile::ReflCalculate,
    };
    Q_ENUM(ETYPE)

    explicit UserCalibrationReflectedRadianceModel(QObject* parent = nullptr);

    ETYPE type() const { return m_type; }
    double temperature() const { return m_temperature; }
    double emissivity() const { return m_emissivity; }
    double constant() const { return m_constant; }
    double radiance() const { return m_radiance; }

    // Each stores and signals a change and updates the radiance where the value takes part.
    void setType(ETYPE value);
    void setTemperature(double value);
    void setEmissivity(double value);
    void setConstant(double value);

    Q_INVOKABLE UserCalibrationReflectedRadianceModel* clone() const;
    Q_INVOKABLE void assign(UserCalibrationReflectedRadianceModel* value);
    // Copies value's settings without touching calibration points; true when the radiance had to
    // be updated. The model's default set then also stores its settings.
    Q_INVOKABLE bool applyDefault(UserCalibrationReflectedRadianceModel* value);

    // The radiance by the type; a calculated one needs the set's model and is left as it is
    // without one.
    void UpdateRadiance();
    UserCalibrationModel* refCal() const;
    UserCalibrationRowModel* refRow() const;
    bool detached() const;

    // Two doubles differ when one is below the other or either is NaN.
    static bool Differ(double a, double b) { return a < b || a > b || a != a || b != b; }

signals:
    void typeChanged();
    void temperatureChanged();
    void emissivityChanged();
    void constantChanged();
    void radianceChanged();

private:
    // Stores a differing value and emits changed; true when it did.
    bool Store(double& field, double value, void (UserCalibrationReflectedRadianceModel::*changed)());
    bool IsModelDefault() const;
    double TargetEmissivity() const;
    void StoreSettings() const;

    ETYPE m_type = None;
    double m_temperature = 22.0; // °C
    double m_emissivity = 0.99;
    double m_constant = 0.0; // W/(sr·cm²)
    double m_radiance = 0.0;
    QPointer<UserCalibrationModel> m_refCal;
    QPointer<UserCalibrationRowModel> m_refRow;
};

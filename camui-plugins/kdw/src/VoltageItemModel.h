#pragma once
// VoltageItemModel: one of the camera's named supply and bias voltages in the manufacturing tab:
// the SDK's name of it, the name shown, the value in volts, whether the camera lets it be set, and
// the lowest and highest value it accepts (rounded to millivolts).
//
// Setting `volts` writes the camera at once, on the GUI thread, and only for an editable voltage.
// A value outside the limits is refused without a write (a wrong voltage can damage the camera),
// and the value shown changes only when the camera takes the write. A refused or failed value
// signals anyway, so that a view bound to `volts` shows the value kept, not the one typed.
#include <QObject>
#include <QPointer>
#include <QString>

class KdwCameraModel;

class VoltageItemModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString sdkName READ sdkName CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    Q_PROPERTY(float volts READ volts WRITE setVolts NOTIFY voltsChanged)
    Q_PROPERTY(bool editable READ editable CONSTANT)
    Q_PROPERTY(double minVolts READ minVolts CONSTANT)
    Q_PROPERTY(double maxVolts READ maxVolts CONSTANT)

public:
    VoltageItemModel(KdwCameraModel* cameraModel, QString sdkName, QString displayName, float volts,
                     bool editable, double minVolts, double maxVolts, QObject* parent);
    ~VoltageItemModel() override;

    // A limit as the camera reports it, rounded to three decimals with halves away from zero.
    static double RoundToMillivolts(double volts);

    QString sdkName() const { return m_sdkName; }
    QString displayName() const { return m_displayName; }
    float volts() const { return m_volts; }
    bool editable() const { return m_editable; }
    double minVolts() const { return m_minVolts; }
    double maxVolts() const { return m_maxVolts; }

    // Nothing for a voltage that is not editable or for the value held. A value outside the limits
    // (compared in millivolts, as they are shown) is not written; otherwise it is written and kept
    // when the camera answers 0. voltsChanged follows every write and every refusal.
    void setVolts(float volts);

signals:
    void voltsChanged();

private:
    const QPointer<KdwCameraModel> m_cameraModel;
    const QString m_sdkName;
    const QString m_displayName;
    float m_volts;
    const bool m_editable;
    const double m_minVolts;
    const double m_maxVolts;
};

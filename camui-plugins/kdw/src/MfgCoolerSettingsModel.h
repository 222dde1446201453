#pragma once
// MfgCoolerSettingsModel: the manufacturing tab's thermo-electric cooler: its type, the
// temperature of what it cools and the camera's internal temperature, its power, the PID gains
// and offset of its regulation, and its set-point.
//
// A settings model (SettingsModel). The read runs on the pool with the SDK handle. The type text
// always signals ("N/A" when the type cannot be read, empty for a type the SDK does not name); the
// cooled temperature is the detector's (FPA) for a detector cooler (type 1) and the flag's for any
// other or an unreadable type. The four regulation values are one group: a failed read keeps all
// four. The setters only hold the user's values; applySettings writes the power, the regulation
// (P, I, D, offset) and the set-point, without reading back.
#include "SettingsModel.h"

#include <QString>

class MfgCoolerSettingsModel : public SettingsModel {
    Q_OBJECT
    Q_PROPERTY(QString coolerType READ coolerType NOTIFY coolerTypeChanged)
    Q_PROPERTY(bool coolerEnabled READ coolerEnabled WRITE setCoolerEnabled NOTIFY coolerEnabledChanged)
    Q_PROPERTY(float actualTemp READ actualTemp NOTIFY actualTempChanged)
    Q_PROPERTY(float internalTemp READ internalTemp NOTIFY internalTempChanged)
    Q_PROPERTY(float kP READ kP WRITE setKP NOTIFY kPChanged)
    Q_PROPERTY(float kOff READ kOff WRITE setKOff NOTIFY kOffChanged)
    Q_PROPERTY(float kI READ kI WRITE setKI NOTIFY kIChanged)
    Q_PROPERTY(float kD READ kD WRITE setKD NOTIFY kDChanged)
    Q_PROPERTY(float setpoint READ setpoint WRITE setSetpoint NOTIFY setpointChanged)

public:
    // The regulation of the cooler, in the camera's own units.
    struct SCoolerSetup {
        float p = 0.0f, i = 0.0f, d = 0.0f, offset = 0.0f;
    };
    struct MfgCoolerSettingsResult {
        QString coolerType = QStringLiteral("N/A");
        bool detectorCooler = false;
        tyx::nullable<bool> coolerEnabled;
        tyx::nullable<float> actualTemp;
        tyx::nullable<float> internalTemp;
        tyx::nullable<SCoolerSetup> setup;
        tyx::nullable<float> setpoint;
    };

    explicit MfgCoolerSettingsModel(QObject* parent);
    ~MfgCoolerSettingsModel() override;

    // Dropped while a read runs.
    void refresh() override;
    // Writes the power, the regulation and the set-point.
    Q_INVOKABLE void applySettings();

    // The read, on any thread: it uses only the handle.
    static MfgCoolerSettingsResult Read(void* handle);

    QString coolerType() const { return m_coolerType; }
    bool coolerEnabled() const { return m_coolerEnabled; }
    float actualTemp() const { return m_actualTemp; }
    float internalTemp() const { return m_internalTemp; }
    float kP() const { return m_setup.p; }
    float kOff() const { return m_setup.offset; }
    float kI() const { return m_setup.i; }
    float kD() const { return m_setup.d; }
    float setpoint() const { return m_setpoint; }

    // Held until applySettings; nothing is sent.
    void setCoolerEnabled(bool enabled);
    void setKP(float value);
    void setKOff(float value);
    void setKI(float value);
    void setKD(float value);
    void setSetpoint(float setpoint);

signals:
    void coolerTypeChanged();
    void coolerEnabledChanged();
    void actualTempChanged();
    void internalTempChanged();
    void kPChanged();
    void kOffChanged();
    void kIChanged();
    void kDChanged();
    void setpointChanged();

private:
    void apply(const MfgCoolerSettingsResult& result);

    CPoolRead<MfgCoolerSettingsResult> m_read;
    QString m_coolerType = QStringLiteral("N/A");
    bool m_coolerEnabled = false;
    float m_actualTemp = 0.0f;
    float m_internalTemp = 0.0f;
    SCoolerSetup m_setup;
    float m_setpoint = 0.0f;
};

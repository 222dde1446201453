#pragma once
// SetupCoolerSettingsModel: the Setup tab's cooler panel for cameras with a thermoelectric cooler,
// which cools either the detector or the NUC flag: the kind of cooler, its power switch, the
// temperature of what it cools and the camera's internal temperature (both polled once a second
// while the panel is shown), and the set-point.
//
// A settings model (SettingsModel). The read runs on the pool with the SDK handle; the cooled
// part's temperature is the detector's (FPA) for a detector cooler (type 1) and the flag's for any
// other or an unreadable type, in the read and in the poll alike. The poll skips a tick while the
// previous poll still runs. The switch and the set-point are only held by their setters;
// applySettings writes both, the switch first.
#include "SettingsModel.h"

#include "tyx/Array.h"

#include <QString>

class SetupCoolerSettingsModel : public SettingsModel {
    Q_OBJECT
    Q_PROPERTY(QString coolerType READ coolerType NOTIFY coolerTypeChanged)
    Q_PROPERTY(bool coolerEnabled READ coolerEnabled WRITE setCoolerEnabled NOTIFY coolerEnabledChanged)
    Q_PROPERTY(float actualTemp READ actualTemp NOTIFY actualTempChanged)
    Q_PROPERTY(float internalTemp READ internalTemp NOTIFY internalTempChanged)
    Q_PROPERTY(float setpoint READ setpoint WRITE setSetpoint NOTIFY setpointChanged)

public:
    // The SDK's cooler type of a detector cooler.
    static constexpr unsigned char kDetectorCooler = 1;
    static constexpr int kPollIntervalMs = 1000;

    // What a read found: the type's text ("N/A" when unreadable, empty for a type the SDK does not
    // name), whether it is a detector cooler, and the values that were read.
    struct SetupCoolerSettingsResult {
        QString coolerType = QStringLiteral("N/A");
        bool detectorCooler = false;
        tyx::nullable<bool> coolerEnabled;
        tyx::nullable<float> actualTemp;
        tyx::nullable<float> internalTemp; // °C
        tyx::nullable<float> setpoint;
    };
    struct TemperaturesUpdateResult {
        tyx::nullable<float> actualTemp;
        tyx::nullable<float> internalTemp; // °C
    };

    explicit SetupCoolerSettingsModel(QObject* parent);
    ~SetupCoolerSettingsModel() override;

    // Dropped while a read runs.
    void refresh() override;
    // Writes the switch, then the set-point; the next read shows what the camera took.
    Q_INVOKABLE void applySettings();

    QString coolerType() const { return m_coolerType; }
    bool coolerEnabled() const { return m_coolerEnabled; }
    float actualTemp() const { return m_actualTemp; }
    float internalTemp() const { return m_internalTemp; }
    float setpoint() const { return m_setpoint; }

    // Held until applySettings; nothing is sent.
    void setCoolerEnabled(bool enabled);
    void setSetpoint(float setpoint);

    // Starts (the first poll one period later) or stops the temperature poll; the Setup tab model
    // stops it while the tab is hidden. Showing and hiding the panel does the same.
    void setPolling(bool on);
    bool polling() const { return m_poll.running(); }

    // The read and the poll, on any thread: they use only what they are given.
    static SetupCoolerSettingsResult Read(void* handle);
    static TemperaturesUpdateResult Poll(void* handle, bool detectorCooler);

signals:
    void coolerTypeChanged();
    void coolerEnabledChanged();
    void actualTempChanged();
    void internalTempChanged();
    void setpointChanged();

protected:
    void visibleSet(bool visible) override;

private:
    void apply(const SetupCoolerSettingsResult& result);
    void applyTemperatures(const TemperaturesUpdateResult& result);

    CPoolRead<SetupCoolerSettingsResult> m_read;
    CPoll<TemperaturesUpdateResult> m_poll;
    QString m_coolerType = QStringLiteral("N/A");
    // Until a read tells the type, polls read the flag temperature.
    bool m_detectorCooler = false;
    bool m_coolerEnabled = false;
    float m_actualTemp = 0.0f;
    float m_internalTemp = 0.0f;
    float m_setpoint = 0.0f;
};

#pragma once
// MfgVoltageSettingsModel: the manufacturing tab's list of the camera's named supply and bias
// voltages, one VoltageItemModel per voltage in the camera's order.
//
// A settings model (SettingsModel) whose list stays usable while it reads again: once up,
// `hasRefreshed` stays up. The read lists the names, then reads each voltage's display name,
// value, editable flag and limits; a failed read of one of these leaves its preset (an empty name,
// 0 V, not editable, limits 0 and 0), and a list that cannot be read gives no voltages. Every
// read replaces all the items; the list owns them and disposes of those it drops once the event
// loop has run, so a view must not keep them across a read. There is no apply: each item writes
// its own voltage.
#include "SettingsModel.h"

#include "tyxui/ObjectListModel.h"

#include <QString>

#include <vector>

class MfgVoltageSettingsModel : public SettingsModel {
    Q_OBJECT
    Q_PROPERTY(ObjectListModel* voltageListModel READ voltageListModel CONSTANT)

public:
    // The size of the buffer a display name is read into, its terminating zero included.
    static constexpr int kDisplayNameSize = 100;

    // One voltage as read; the limits are rounded to millivolts.
    struct SVoltage {
        QString sdkName;
        QString displayName;
        float volts = 0.0f;
        bool editable = false;
        double minVolts = 0.0;
        double maxVolts = 0.0;
    };
    struct MfgVoltageSettingsResult {
        std::vector<SVoltage> voltages;
    };

    explicit MfgVoltageSettingsModel(QObject* parent);
    ~MfgVoltageSettingsModel() override;

    // Dropped while a read runs.
    void refresh() override;

    // The read, on any thread: it uses only the handle.
    static MfgVoltageSettingsResult Read(void* handle);

    ObjectListModel* voltageListModel() { return &m_voltages; }

private:
    void apply(const MfgVoltageSettingsResult& result);

    CPoolRead<MfgVoltageSettingsResult> m_read;
    ObjectListModel m_voltages{true}; // owning: it disposes of what it drops
};

#pragma once
// MfgVoltageSettingsModel: the manufacturing tab's detector voltages. A settings model (SettingsModel): its
// values, reads and setters come with the panel it serves.
#include "SettingsModel.h"

class MfgVoltageSettingsModel : public SettingsModel {
    Q_OBJECT

public:
    explicit MfgVoltageSettingsModel(QObject* parent) : SettingsModel(parent) {}
};

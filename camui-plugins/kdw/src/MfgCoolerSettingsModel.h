#pragma once
// MfgCoolerSettingsModel: the manufacturing tab's cooler settings. A settings model (SettingsModel): its
// values, reads and setters come with the panel it serves.
#include "SettingsModel.h"

class MfgCoolerSettingsModel : public SettingsModel {
    Q_OBJECT

public:
    explicit MfgCoolerSettingsModel(QObject* parent) : SettingsModel(parent) {}
};

#pragma once
// SetupCoolerSettingsModel: the Setup tab's cooler panel. A settings model (SettingsModel): its values,
// reads and setters come with the panel it serves.
#include "SettingsModel.h"

class SetupCoolerSettingsModel : public SettingsModel {
    Q_OBJECT

public:
    explicit SetupCoolerSettingsModel(QObject* parent) : SettingsModel(parent) {}
};

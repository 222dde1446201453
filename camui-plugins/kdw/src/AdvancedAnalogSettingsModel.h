#pragma once
// AdvancedAnalogSettingsModel: the Advanced tab's analog settings. A settings model (SettingsModel): its
// values, reads and setters come with the panel it serves.
#include "SettingsModel.h"

class AdvancedAnalogSettingsModel : public SettingsModel {
    Q_OBJECT

public:
    explicit AdvancedAnalogSettingsModel(QObject* parent) : SettingsModel(parent) {}
};

#pragma once
// SetupFilterWheelSettingsModel: the Setup tab's filter wheel: which filter sits in which slot. A settings
// model (SettingsModel): its values, reads and setters come with the panel it serves.
#include "SettingsModel.h"

class SetupFilterWheelSettingsModel : public SettingsModel {
    Q_OBJECT

public:
    explicit SetupFilterWheelSettingsModel(QObject* parent) : SettingsModel(parent) {}
};

#pragma once
// FlagSettingsModel: the camera's flag (the shutter used for corrections) and its temperature control. A
// settings model (SettingsModel): its values, reads and setters come with the panel it serves.
#include "SettingsModel.h"

class FlagSettingsModel : public SettingsModel {
    Q_OBJECT

public:
    explicit FlagSettingsModel(QObject* parent) : SettingsModel(parent) {}
};

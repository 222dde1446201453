#pragma once
// AdvancedSaturationSettingsModel: the Advanced tab's saturation settings. A settings model (SettingsModel):
// its values, reads and setters come with the panel it serves.
#include "SettingsModel.h"

class AdvancedSaturationSettingsModel : public SettingsModel {
    Q_OBJECT

public:
    explicit AdvancedSaturationSettingsModel(QObject* parent) : SettingsModel(parent) {}
};

#pragma once
// AdvancedMiscSettingsModel: the Advanced tab's miscellaneous settings. A settings model (SettingsModel):
// its values, reads and setters come with the panel it serves.
#include "SettingsModel.h"

class AdvancedMiscSettingsModel : public SettingsModel {
    Q_OBJECT

public:
    explicit AdvancedMiscSettingsModel(QObject* parent) : SettingsModel(parent) {}
};

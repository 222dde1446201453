#pragma once
// MfgMiscSettingsModel: the manufacturing tab's miscellaneous settings. A settings model (SettingsModel):
// its values, reads and setters come with the panel it serves.
#include "SettingsModel.h"

class MfgMiscSettingsModel : public SettingsModel {
    Q_OBJECT

public:
    explicit MfgMiscSettingsModel(QObject* parent) : SettingsModel(parent) {}
};

#pragma once
// MfgNucSettingsModel: the manufacturing tab's NUC settings. A settings model (SettingsModel): its values,
// reads and setters come with the panel it serves.
#include "SettingsModel.h"

class MfgNucSettingsModel : public SettingsModel {
    Q_OBJECT

public:
    explicit MfgNucSettingsModel(QObject* parent) : SettingsModel(parent) {}
};

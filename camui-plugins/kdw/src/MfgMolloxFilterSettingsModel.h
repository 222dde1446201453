#pragma once
// MfgMolloxFilterSettingsModel: the manufacturing tab's filter slots. A settings model (SettingsModel): its
// values, reads and setters come with the panel it serves.
#include "SettingsModel.h"

class MfgMolloxFilterSettingsModel : public SettingsModel {
    Q_OBJECT

public:
    explicit MfgMolloxFilterSettingsModel(QObject* parent) : SettingsModel(parent) {}
};

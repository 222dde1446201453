#pragma once
// AdvancedLockinSettingsModel: the Advanced tab's lock-in settings. A settings model (SettingsModel): its
// values, reads and setters come with the panel it serves.
#include "SettingsModel.h"

class AdvancedLockinSettingsModel : public SettingsModel {
    Q_OBJECT

public:
    explicit AdvancedLockinSettingsModel(QObject* parent) : SettingsModel(parent) {}
};

#pragma once
// SetupGeneralModel: the Setup tab's general panel: sequencing mode, active preset and the presets. A
// settings model (SettingsModel): its values, reads and setters come with the panel it serves.
#include "SettingsModel.h"

class SetupGeneralModel : public SettingsModel {
    Q_OBJECT

public:
    explicit SetupGeneralModel(QObject* parent) : SettingsModel(parent) {}
};

#pragma once
// SyncSettingsModel: the frame synchronisation settings of the Setup tab's general panel. A settings model
// (SettingsModel): its values, reads and setters come with the panel it serves.
#include "SettingsModel.h"

class SyncSettingsModel : public SettingsModel {
    Q_OBJECT

public:
    explicit SyncSettingsModel(QObject* parent) : SettingsModel(parent) {}
};

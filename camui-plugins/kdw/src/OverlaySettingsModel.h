#pragma once
// OverlaySettingsModel: what the camera's video overlay shows. A settings model (SettingsModel): its values,
// reads and setters come with the panel it serves.
#include "SettingsModel.h"

class OverlaySettingsModel : public SettingsModel {
    Q_OBJECT

public:
    explicit OverlaySettingsModel(QObject* parent) : SettingsModel(parent) {}
};

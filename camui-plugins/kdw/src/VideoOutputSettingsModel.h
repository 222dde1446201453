#pragma once
// VideoOutputSettingsModel: the camera's video output settings (format, zoom, orientation). A settings model
// (SettingsModel): its values, reads and setters come with the panel it serves.
#include "SettingsModel.h"

class VideoOutputSettingsModel : public SettingsModel {
    Q_OBJECT

public:
    explicit VideoOutputSettingsModel(QObject* parent) : SettingsModel(parent) {}
};

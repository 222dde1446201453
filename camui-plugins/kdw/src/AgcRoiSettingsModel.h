#pragma once
// AgcRoiSettingsModel: the region the video's automatic gain control measures. A settings model
// (SettingsModel): its values, reads and setters come with the panel it serves.
#include "SettingsModel.h"

class AgcRoiSettingsModel : public SettingsModel {
    Q_OBJECT

public:
    explicit AgcRoiSettingsModel(QObject* parent) : SettingsModel(parent) {}
};

#pragma once
// OrnavoModel: the manufacturing tab's tools: one-shot factory operations; its read reads nothing and only
// enables the section. A settings model (SettingsModel): its values, reads and setters come with the panel
// it serves.
#include "SettingsModel.h"

class OrnavoModel : public SettingsModel {
    Q_OBJECT

public:
    explicit OrnavoModel(QObject* parent) : SettingsModel(parent) {}
};

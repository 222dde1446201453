#pragma once
// MfgTabModel: the manufacturing tab. Its values come with the tab's view; until then its refresh completes
// an empty read.
#include "MfgRoicConfigModel.h"
#include "PatternTabModel.h"

class MfgTabModel : public PatternTabModel {
    Q_OBJECT
    Q_PROPERTY(MfgRoicConfigModel* roicConfig READ roicConfig CONSTANT)

public:
    explicit MfgTabModel(QObject* parent) : PatternTabModel(parent) {}

    MfgRoicConfigModel* roicConfig() const { return m_roicConfig; }

private:
    MfgRoicConfigModel* m_roicConfig = new MfgRoicConfigModel(this);
};

#pragma once
// MfgTabModel: the manufacturing tab. Its values come with the tab's view; until then its refresh completes
// an empty read.
#include "PatternTabModel.h"

class MfgTabModel : public PatternTabModel {
    Q_OBJECT

public:
    explicit MfgTabModel(QObject* parent) : PatternTabModel(parent) {}
};

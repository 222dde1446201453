#pragma once
// StatusTabModel: the Status tab. Its values come with the tab's view; until then its refresh completes an
// empty read.
#include "PatternTabModel.h"

class StatusTabModel : public PatternTabModel {
    Q_OBJECT

public:
    explicit StatusTabModel(QObject* parent) : PatternTabModel(parent) {}
};

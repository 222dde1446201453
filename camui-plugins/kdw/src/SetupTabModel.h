#pragma once
// SetupTabModel: the Setup tab. Its values come with the tab's view; until then its refresh completes an
// empty read.
#include "PatternTabModel.h"

class SetupTabModel : public PatternTabModel {
    Q_OBJECT

public:
    explicit SetupTabModel(QObject* parent) : PatternTabModel(parent) {}
};

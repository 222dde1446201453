#pragma once
// AdvancedTabModel: the Advanced tab. Its values come with the tab's view; until then its refresh completes
// an empty read.
#include "PatternTabModel.h"

class AdvancedTabModel : public PatternTabModel {
    Q_OBJECT

public:
    explicit AdvancedTabModel(QObject* parent) : PatternTabModel(parent) {}
};

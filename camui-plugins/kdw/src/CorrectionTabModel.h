#pragma once
// CorrectionTabModel: the Correction tab (NUCs and bad pixels). Its values come with the tab's view; until
// then its refresh completes an empty read.
#include "PatternTabModel.h"

class CorrectionTabModel : public PatternTabModel {
    Q_OBJECT

public:
    explicit CorrectionTabModel(QObject* parent) : PatternTabModel(parent) {}
};

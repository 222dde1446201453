#pragma once
// VideoTabModel: the Video tab. Its values come with the tab's view; until then its refresh completes an
// empty read.
#include "PatternTabModel.h"

class VideoTabModel : public PatternTabModel {
    Q_OBJECT

public:
    explicit VideoTabModel(QObject* parent) : PatternTabModel(parent) {}
};

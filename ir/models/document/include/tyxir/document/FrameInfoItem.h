#pragma once
// One entry of the frame information, as texts: name, value, type and unit.
#include <QString>

struct FrameInfoItem {
    QString name;
    QString value;
    QString type;
    QString unit;
};

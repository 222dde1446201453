#pragma once
// One entry of the frame information, as texts: name, value, type and unit.
#include "tyxir/Export.h"
#include <QString>

struct TYXIR_EXPORT FrameInfoItem {
    QString name;
    QString value;
    QString type;
    QString unit;

    friend bool operator==(const FrameInfoItem&, const FrameInfoItem&) = default;
};

#pragma once
// KdwCameraPresetModel: the settings of one preset (0 to 3) of the Setup tab's general panel. Its values and
// operations come with the view that uses it.
#include <QObject>

class KdwCameraPresetModel : public QObject {
    Q_OBJECT

public:
    explicit KdwCameraPresetModel(QObject* parent) : QObject(parent) {}
};

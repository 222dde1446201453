#pragma once
// MfgRoicConfigModel: the manufacturing tab's read-out circuit configuration. Its values and operations come
// with the view that uses it.
#include <QObject>

class MfgRoicConfigModel : public QObject {
    Q_OBJECT

public:
    explicit MfgRoicConfigModel(QObject* parent) : QObject(parent) {}
};

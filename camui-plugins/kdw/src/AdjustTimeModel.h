#pragma once
// AdjustTimeModel: the camera clock dialog. Its values and operations come with the view that uses it.
#include <QObject>

class AdjustTimeModel : public QObject {
    Q_OBJECT

public:
    explicit AdjustTimeModel(QObject* parent) : QObject(parent) {}
};

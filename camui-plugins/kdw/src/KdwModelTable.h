#pragma once
// KdwModelTable: the camera model table that the manufacturing tab picks a camera identity from; views
// create it themselves. Its values and operations come with the view that uses it.
#include <QObject>

class KdwModelTable : public QObject {
    Q_OBJECT

public:
    explicit KdwModelTable(QObject* parent = nullptr) : QObject(parent) {}
};

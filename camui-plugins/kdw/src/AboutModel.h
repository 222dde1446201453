#pragma once
// AboutModel: the About dialog of the connected camera. Its values and operations come with the view that
// uses it.
#include <QObject>

class AboutModel : public QObject {
    Q_OBJECT

public:
    explicit AboutModel(QObject* parent) : QObject(parent) {}
};

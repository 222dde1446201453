#pragma once
// NucProcessModel: the "Perform NUC" procedure. Its values and operations come with the view that uses it.
#include <QObject>

class NucProcessModel : public QObject {
    Q_OBJECT

public:
    explicit NucProcessModel(QObject* parent) : QObject(parent) {}
};

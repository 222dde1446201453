#pragma once
// NucListModel: the camera's store of NUCs, behind the NUC list dialog. Its values and operations come with
// the view that uses it.
#include <QObject>

class NucListModel : public QObject {
    Q_OBJECT

public:
    explicit NucListModel(QObject* parent) : QObject(parent) {}
};

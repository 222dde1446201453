#pragma once
// NucInfoModel: the description of one NUC of the NUC list. Its values and operations come with the view
// that uses it.
#include <QObject>

class NucInfoModel : public QObject {
    Q_OBJECT

public:
    explicit NucInfoModel(QObject* parent) : QObject(parent) {}
};

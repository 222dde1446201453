#pragma once
// LoadNucOptionsModel: the options of loading a NUC into a preset. Its values and operations come with the
// view that uses it.
#include <QObject>

class LoadNucOptionsModel : public QObject {
    Q_OBJECT

public:
    explicit LoadNucOptionsModel(QObject* parent) : QObject(parent) {}
};

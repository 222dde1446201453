#pragma once
// EditFilterNamesModel: the dialog that edits the camera's filter names. Its values and operations come with
// the view that uses it.
#include <QObject>

class EditFilterNamesModel : public QObject {
    Q_OBJECT

public:
    explicit EditFilterNamesModel(QObject* parent) : QObject(parent) {}
};

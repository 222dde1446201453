#pragma once
// BaseTabModel, the base of the seven tab models of the Kdw camera view. It adds refresh() to
// QObject's virtual operations, invokable from QML: the main view refreshes a tab when it is
// shown, and KdwCameraModel::refreshAllVisible() refreshes them all. Every tab model overrides
// it; the base only logs that it was reached.
#include <QObject>

class BaseTabModel : public QObject {
    Q_OBJECT

public:
    explicit BaseTabModel(QObject* parent);
    ~BaseTabModel() override;

    Q_INVOKABLE virtual void refresh();
};

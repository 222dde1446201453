/*
 * Offers a list of graphs to views under two roles, the object itself and its name; delegates
 * reach them by the strings in roleNames.
 */
#include "tyxir/usercal/UserCalibrationGraphListModel.h"

#include "tyxir/usercal/UserCalibrationGraph.h"

UserCalibrationGraphListModel::UserCalibrationGraphListModel(QObject* parent)
    : ObjectListModel(true, parent) {}

QVariant UserCalibrationGraphListModel::data(const QModelIndex& index, int role) const {
    QObject* object = index.isValid() ? at(index.row()) : nullptr;
    if (object == nullptr)
        return {};
    switch (role) {
    case ItemRole:
        return QVariant::fromValue(object);
    case NameRole:
        // An object of another class yields an empty value here, though ItemRole still returns it.
        if (auto* graph = qobject_cast<UserCalibrationGraph*>(object))
            return graph->name();
        return {};
    default:
        return {};
    }
}

QHash<int, QByteArray> UserCalibrationGraphListModel::roleNames() const {
    return {{ItemRole, "item"}, {NameRole, "name"}};
}

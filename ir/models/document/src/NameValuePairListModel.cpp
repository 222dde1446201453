/*
 * Read-only list model of string pairs, exposed to views as a name role and a value role. Update()
 * replaces the whole row set and then signals, while the look-ups by name resolve to a row index
 * first and read the pair through FieldAt().
 */
#include "tyxir/document/NameValuePairListModel.h"

NameValuePairListModel::NameValuePairListModel(QObject* parent) : TRowListModel<StringPair>(parent) {}

QVariant NameValuePairListModel::data(const QModelIndex& index, int role) const {
    // A null row stands for an index outside the list and yields an invalid QVariant.
    const StringPair* row = rowAt(index.row());
    if (row == nullptr)
        return {};
    switch (role) {
    case ROLE_NAME:
        return row->first;
    // The tooltip shows the same text as the value.
    case ROLE_VALUE:
    case Qt::ToolTipRole:
        return row->second;
    default:
        return {};
    }
}

QHash<int, QByteArray> NameValuePairListModel::roleNames() const {
    return {{ROLE_NAME, "name"}, {ROLE_VALUE, "value"}};
}

QString NameValuePairListModel::valueByName(QString name) const {
    return valueAt(indexOfName(name));
}

QString NameValuePairListModel::valueAt(int index) const {
    return FieldAt(index, &StringPair::second);
}

QString NameValuePairListModel::nameAt(int index) const {
    return FieldAt(index, &StringPair::first);
}

int NameValuePairListModel::indexOf(QString name) const {
    return indexOfName(name);
}

// `updated` follows the replacement, so its handlers already read the new rows.
void NameValuePairListModel::Update(QList<StringPair> data) {
    ReplaceRows(data);
    emit updated();
}

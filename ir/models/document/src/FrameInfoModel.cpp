#include "tyxir/document/FrameInfoModel.h"

FrameInfoModel::FrameInfoModel(QObject* parent) : TRowListModel<FrameInfoItem>(parent) {}

QVariant FrameInfoModel::data(const QModelIndex& index, int role) const {
    const FrameInfoItem* row = rowAt(index.row());
    if (row == nullptr)
        return {};
    switch (role) {
    case ROLE_NAME:
        return row->name;
    case ROLE_VALUE:
    case Qt::ToolTipRole:
        return row->value;
    case ROLE_TYPE:
        return row->type;
    case ROLE_UNIT:
        return row->unit;
    default:
        return {};
    }
}

QHash<int, QByteArray> FrameInfoModel::roleNames() const {
    return {{ROLE_NAME, "name"}, {ROLE_VALUE, "value"}, {ROLE_TYPE, "type"}, {ROLE_UNIT, "unit"}};
}

QString FrameInfoModel::valueByName(QString name) const {
    return valueAt(indexOfName(name));
}

QString FrameInfoModel::valueAt(int index) const {
    return FieldAt(index, &FrameInfoItem::value);
}

QString FrameInfoModel::nameAt(int index) const {
    return FieldAt(index, &FrameInfoItem::name);
}

QString FrameInfoModel::typeAt(int index) const {
    return FieldAt(index, &FrameInfoItem::type);
}

QString FrameInfoModel::unitAt(int index) const {
    return FieldAt(index, &FrameInfoItem::unit);
}

int FrameInfoModel::indexOf(QString name) const {
    return indexOfName(name);
}

void FrameInfoModel::Update(QList<FrameInfoItem> data, std::uint64_t frameNumber, std::uint64_t timestamp,
                            std::uint8_t preset) {
    const bool namesChanged = ReplaceRows(data);
    m_frameNumber = frameNumber;
    m_timestamp = timestamp;
    m_preset = preset;
    emit updated();
    if (namesChanged)
        emit this->namesChanged();
}

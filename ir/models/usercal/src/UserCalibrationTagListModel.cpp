/*
 * Presents an array of name/value pairs, held by reference, as a Qt list model that views can read
 * and edit. Each edit changes the array between the matching row signals, then reports to the
 * UserCalibrationModel found through the parent chain. Text is UTF-8 in the array and QString
 * towards Qt, converted at that border. Lookups by name end in a row index, and the first match
 * wins. Code that replaces the array's content from outside has to call ArrayReplaced, or views
 * keep showing old rows.
 */
#include "tyxir/usercal/UserCalibrationTagListModel.h"

#include "tyxir/usercal/UserCalibrationModel.h"

namespace {

tyx::CString ToText(const QString& text) {
    return tyx::CString(text.toUtf8().constData());
}

QString FromText(const tyx::CString& text) {
    return QString::fromUtf8(text.c_str());
}

} // namespace

// Only a reference to the tags is kept, so the array has to outlive this model.
UserCalibrationTagListModel::UserCalibrationTagListModel(tyx::TArray<tyx::SNameValuePair>& tags,
                                                         QObject* parent)
    : QAbstractListModel(parent), m_tags(tags) {
    emit sizeChanged();
}

// The parent is either the calibration model itself or an object one level below it. With another
// parent the result is null, and edits still work but mark nothing.
UserCalibrationModel* UserCalibrationTagListModel::Owner() const {
    QObject* owner = parent();
    if (auto* model = qobject_cast<UserCalibrationModel*>(owner))
        return model;
    // A page's list: the page model's parent owns the calibration.
    return owner != nullptr ? qobject_cast<UserCalibrationModel*>(owner->parent()) : nullptr;
}

void UserCalibrationTagListModel::MarkDirty() {
    if (UserCalibrationModel* model = Owner())
        model->setDirty(true);
}

void UserCalibrationTagListModel::MarkHasCal() {
    if (UserCalibrationModel* model = Owner())
        model->setHasCal(true);
}

int UserCalibrationTagListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : size();
}

QVariant UserCalibrationTagListModel::data(const QModelIndex& index, int role) const {
    // The row is checked against the array as it is now, since an index made before a removal can
    // point past the end.
    if (!index.isValid() || !InRange(index.row()))
        return {};
    const tyx::SNameValuePair& tag = m_tags[static_cast<std::size_t>(index.row())];
    switch (role) {
    case ROLE_NAME:
        return FromText(tag.name);
    case ROLE_VALUE:
    case Qt::ToolTipRole:
        return FromText(tag.value);
    default:
        return {};
    }
}

// Only the name and value roles can be written; Qt::EditRole is refused. The old text is not
// compared, so writing the same text again still notifies and marks the calibration dirty.
bool UserCalibrationTagListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !InRange(index.row()) || (role != ROLE_NAME && role != ROLE_VALUE))
        return false;
    tyx::SNameValuePair& tag = m_tags[static_cast<std::size_t>(index.row())];
    (role == ROLE_NAME ? tag.name : tag.value) = ToText(value.toString());
    emit dataChanged(index, index, {role});
    MarkDirty();
    return true;
}

QHash<int, QByteArray> UserCalibrationTagListModel::roleNames() const {
    return {{ROLE_NAME, "name"}, {ROLE_VALUE, "value"}};
}

QString UserCalibrationTagListModel::valueByName(QString name) const {
    return valueAt(indexOf(name));
}

QString UserCalibrationTagListModel::valueAt(int index) const {
    return InRange(index) ? FromText(m_tags[static_cast<std::size_t>(index)].value) : QString();
}

QString UserCalibrationTagListModel::nameAt(int index) const {
    return InRange(index) ? FromText(m_tags[static_cast<std::size_t>(index)].name) : QString();
}

// Compares the UTF-8 form exactly, so case matters. Duplicate names are possible, through add or a
// rename, and then only the first is found. The -1 for an unknown name is passed on by
// valueByName, setValueByName and removeByName, which leave it to the range check.
int UserCalibrationTagListModel::indexOf(QString name) const {
    const tyx::CString text = ToText(name);
    for (int i = 0; i < size(); ++i)
        if (m_tags[static_cast<std::size_t>(i)].name == text)
            return i;
    return -1;
}

bool UserCalibrationTagListModel::setValueAt(int index, QString value) {
    if (!InRange(index))
        return false;
    setData(this->index(index), value, ROLE_VALUE);
    MarkDirty();
    return true;
}

bool UserCalibrationTagListModel::setNameAt(int index, QString name) {
    if (!InRange(index))
        return false;
    setData(this->index(index), name, ROLE_NAME);
    MarkDirty();
    return true;
}

bool UserCalibrationTagListModel::setValueByName(QString name, QString value) {
    return setValueAt(indexOf(name), value);
}

// The new row's number is the size before the push, as beginInsertRows must announce it before the
// array grows. Marking is left to the callers.
void UserCalibrationTagListModel::Append(const QString& name, const QString& value) {
    const int row = size();
    beginInsertRows(QModelIndex(), row, row);
    m_tags.push_back(tyx::SNameValuePair{ToText(name), ToText(value)});
    endInsertRows();
    emit sizeChanged();
}

int UserCalibrationTagListModel::add(QString name, QString value) {
    Append(name, value);
    MarkDirty();
    MarkHasCal();
    return size() - 1;
}

// A replaced tag keeps its place: with the name found at row 2, row 2 is removed and the new pair
// inserted at row 2. Views see a removal and an insertion, so a selection on that row is lost. An
// unknown name is appended, and the row returned is then the last one.
int UserCalibrationTagListModel::addOrReplace(QString name, QString value) {
    int row = indexOf(name);
    if (row >= 0) {
        beginRemoveRows(QModelIndex(), row, row);
        m_tags.remove(static_cast<std::size_t>(row));
        endRemoveRows();
        emit sizeChanged();
        beginInsertRows(QModelIndex(), row, row);
        m_tags.insert(static_cast<std::size_t>(row), tyx::SNameValuePair{ToText(name), ToText(value)});
        endInsertRows();
        emit sizeChanged();
    } else {
        Append(name, value);
        row = size() - 1;
    }
    MarkDirty();
    MarkHasCal();
    return row;
}

bool UserCalibrationTagListModel::rename(QString origName, QString newName) {
    const int row = indexOf(origName);
    if (row < 0)
        return false;
    setData(index(row), newName, ROLE_NAME);
    MarkDirty();
    return true;
}

// Marks the calibration dirty but, unlike add, leaves its hasCal state alone.
bool UserCalibrationTagListModel::removeAt(int index) {
    if (!InRange(index))
        return false;
    beginRemoveRows(QModelIndex(), index, index);
    m_tags.remove(static_cast<std::size_t>(index));
    endRemoveRows();
    emit sizeChanged();
    MarkDirty();
    return true;
}

bool UserCalibrationTagListModel::removeByName(QString name) {
    return removeAt(indexOf(name));
}

// Goes through removeAt so that views are told of each row. An empty list emits nothing and does
// not become dirty.
void UserCalibrationTagListModel::removeAll() {
    while (!m_tags.empty())
        removeAt(0);
}

// Changes no tag and marks nothing dirty; the reset makes views drop their indexes and read all
// rows again.
void UserCalibrationTagListModel::ArrayReplaced() {
    beginResetModel();
    endResetModel();
    emit sizeChanged();
}

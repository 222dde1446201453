/*
 * Presents a list of strings as a one-column model, with the same text for display and editing.
 * Changes are announced to views through the base class first; then sizeChanged() is emitted if
 * the count differs, and stringListChanged() last. Unlike a set, the list may hold equal strings.
 */
#include "tyxui/StringListModel.h"

#include <algorithm>

StringListModel::StringListModel(QObject* parent) : QAbstractListModel(parent) {}

StringListModel::StringListModel(const QStringList& strings, QObject* parent)
    : QAbstractListModel(parent), m_strings(strings) {}

StringListModel::~StringListModel() = default;

int StringListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_strings.size());
}

QVariant StringListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() != 0 || index.parent().isValid())
        return {};
    if (index.row() < 0 || index.row() >= size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return m_strings.at(index.row());
}

QHash<int, QByteArray> StringListModel::roleNames() const {
    return {{Qt::DisplayRole, "display"}};
}

int StringListModel::size() const {
    return static_cast<int>(m_strings.size());
}

QString StringListModel::at(int index) const {
    if (index < 0 || index >= size())
        return {};
    return m_strings.at(index);
}

// Finds the first exact, case-sensitive match, or -1.
int StringListModel::indexOf(const QString& text) const {
    return static_cast<int>(m_strings.indexOf(text));
}

bool StringListModel::contains(const QString& text) const {
    return m_strings.contains(text);
}

bool StringListModel::isEmpty() const {
    return m_strings.isEmpty();
}

QStringList StringListModel::stringList() const {
    return m_strings;
}

// Replaces everything by a model reset, so views drop their per-row state; an equal list is
// ignored to spare them that.
void StringListModel::setStringList(const QStringList& strings) {
    if (strings == m_strings)
        return;
    // Compared before the assignment, which overwrites the old size.
    const bool sizeChanges = strings.size() != m_strings.size();
    beginResetModel();
    m_strings = strings;
    endResetModel();
    if (sizeChanges)
        emit sizeChanged();
    emit stringListChanged();
}

void StringListModel::push_back(const QString& text) {
    insertAt(size(), text);
}

void StringListModel::append(const QString& text) {
    insertAt(size(), text);
}

void StringListModel::push_front(const QString& text) {
    insertAt(0, text);
}

// An index outside the list is clamped, so a negative one inserts at the front and one too large
// appends.
void StringListModel::insertAt(int index, const QString& text) {
    index = std::clamp(index, 0, size());
    beginInsertRows(QModelIndex(), index, index);
    m_strings.insert(index, text);
    endInsertRows();
    emit sizeChanged();
    emit stringListChanged();
}

// False means only a bad index; setting the text already there succeeds without any signal.
bool StringListModel::setAt(int index, const QString& text) {
    if (index < 0 || index >= size())
        return false;
    if (m_strings.at(index) == text)
        return true;
    m_strings[index] = text;
    const QModelIndex changed = this->index(index);
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
    emit stringListChanged();
    return true;
}

bool StringListModel::removeAt(int index) {
    if (index < 0 || index >= size())
        return false;
    beginRemoveRows(QModelIndex(), index, index);
    m_strings.removeAt(index);
    endRemoveRows();
    emit sizeChanged();
    emit stringListChanged();
    return true;
}

// Removes every equal string, each as its own row removal since matches need not be adjacent, but
// emits the two property signals once at the end.
bool StringListModel::remove(const QString& text) {
    bool removed = false;
    // The search resumes at the same index because the next string has moved into it: removing "a"
    // from a, a, b finds row 0 twice, then nothing.
    for (int index = indexOf(text); index >= 0; index = static_cast<int>(m_strings.indexOf(text, index))) {
        beginRemoveRows(QModelIndex(), index, index);
        m_strings.removeAt(index);
        endRemoveRows();
        removed = true;
    }
    if (removed) {
        emit sizeChanged();
        emit stringListChanged();
    }
    return removed;
}

void StringListModel::removeAll() {
    // An empty list has no last row to name, so beginRemoveRows() must not be reached.
    if (m_strings.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, size() - 1);
    m_strings.clear();
    endRemoveRows();
    emit sizeChanged();
    emit stringListChanged();
}

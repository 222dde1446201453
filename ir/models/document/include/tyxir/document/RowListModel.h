#pragma once
// TRowListModel, the list model under the source and frame information lists: rows identified
// by position only, replaced by diffing so that views keep their rows while only values change.
// A row that moved is reported as changed rows, never as a move, and the model never resets.
#include "tyxir/document/FrameInfoItem.h"
#include "tyxir/document/StringPair.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <algorithm>

inline const QString& RowName(const StringPair& row) {
    return row.first;
}
inline const QString& RowName(const FrameInfoItem& row) {
    return row.name;
}

template <class Item> class TRowListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // The parent index is not consulted: the list is flat.
    int rowCount(const QModelIndex& = QModelIndex()) const override {
        return static_cast<int>(m_rows.size());
    }
    // The current rows, for the filters.
    const QList<Item>& rawData() const { return m_rows; }

protected:
    // Removes the rows past next's length, replaces each differing row with one dataChanged of all
    // roles, appends next's extra rows. Answers whether the count or any row's name changed.
    bool ReplaceRows(const QList<Item>& next) {
        bool namesChanged = false;
        if (next.size() < m_rows.size()) {
            beginRemoveRows(QModelIndex(), static_cast<int>(next.size()),
                            static_cast<int>(m_rows.size() - 1));
            m_rows.resize(next.size());
            endRemoveRows();
            namesChanged = true;
        }
        const qsizetype common = std::min(next.size(), m_rows.size());
        for (qsizetype i = 0; i < common; ++i) {
            if (m_rows[i] == next[i])
                continue;
            namesChanged = namesChanged || RowName(m_rows[i]) != RowName(next[i]);
            m_rows[i] = next[i];
            const QModelIndex changed = index(static_cast<int>(i));
            emit dataChanged(changed, changed, {});
        }
        if (next.size() > m_rows.size()) {
            beginInsertRows(QModelIndex(), static_cast<int>(m_rows.size()),
                            static_cast<int>(next.size() - 1));
            m_rows.append(next.mid(m_rows.size()));
            endInsertRows();
            namesChanged = true;
        }
        return namesChanged;
    }
    // The row at index; null unless 0 <= index < row count.
    const Item* rowAt(int index) const {
        return index >= 0 && index < m_rows.size() ? &m_rows[index] : nullptr;
    }
    // One text field of the row at index; empty unless 0 <= index < row count.
    QString FieldAt(int index, QString Item::*field) const {
        const Item* row = rowAt(index);
        return row ? row->*field : QString();
    }
    // The first row of exactly that name (letter case counts); -1 when there is none.
    int indexOfName(const QString& name) const {
        for (qsizetype i = 0; i < m_rows.size(); ++i)
            if (RowName(m_rows[i]) == name)
                return static_cast<int>(i);
        return -1;
    }

    QList<Item> m_rows;
};

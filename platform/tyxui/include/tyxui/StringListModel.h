#pragma once
// StringListModel: an ordered list of strings presented to QML as a list model.
//
// Rows are the strings in list order; QML delegates read them through the role "display" (and
// "modelData", the name QML gives the only role of a model). Edits announce exactly the rows
// they touch (setStringList resets the model); sizeChanged follows every change of the size and
// stringListChanged every change of the contents.
#include "tyxui/Export.h"
#include <QAbstractListModel>
#include <QStringList>

class TYXUI_EXPORT StringListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int size READ size NOTIFY sizeChanged)
    Q_PROPERTY(int count READ size NOTIFY sizeChanged)
    Q_PROPERTY(QStringList stringList READ stringList WRITE setStringList NOTIFY stringListChanged)

public:
    explicit StringListModel(QObject* parent = nullptr);
    explicit StringListModel(const QStringList& strings, QObject* parent = nullptr);
    ~StringListModel() override;

    // QAbstractItemModel.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Reading. at() answers an empty string for an index out of range; indexOf -1 when absent.
    // Comparisons are exact and case-sensitive.
    Q_INVOKABLE int size() const;
    Q_INVOKABLE QString at(int index) const;
    Q_INVOKABLE int indexOf(const QString& text) const;
    Q_INVOKABLE bool contains(const QString& text) const;
    bool isEmpty() const;
    QStringList stringList() const;

    // Editing. insertAt puts the text before `index`, clamped to 0 .. size(). remove takes out
    // every occurrence of the text and answers whether there was one; removeAt answers whether
    // the index was in range; setAt replaces one row.
    void setStringList(const QStringList& strings);
    Q_INVOKABLE void push_back(const QString& text);
    Q_INVOKABLE void append(const QString& text);
    Q_INVOKABLE void push_front(const QString& text);
    Q_INVOKABLE void insertAt(int index, const QString& text);
    Q_INVOKABLE bool setAt(int index, const QString& text);
    Q_INVOKABLE bool removeAt(int index);
    Q_INVOKABLE bool remove(const QString& text);
    Q_INVOKABLE void removeAll();

signals:
    void sizeChanged();
    void stringListChanged();

private:
    QStringList m_strings;
};

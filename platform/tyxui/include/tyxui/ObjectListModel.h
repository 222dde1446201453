#pragma once
// ObjectListModel: an ordered list of QObject pointers presented to QML as a list model.
//
// Rows are the objects in list order. QML delegates read a row's object through the roles
// "modelData" and "item", and the list itself through the properties `size` and
// `count` and the invokable at(), indexOf() and rowCount(); views that fill a list themselves
// add and take out rows through the invokable append, insert and remove. Every change is
// announced with the usual row signals, followed by sizeChanged when the size changed.
//
// An owning list disposes of what it removes (remove, removeAt, removeRange, removeAll) and of
// what it still holds when it is destroyed. Disposal is deferred (deleteLater): an object is
// still readable after the call that removed it returns and is gone once its thread's event loop
// has run. A non-owning list never deletes. detach, detachAt and detachAll take objects out
// without disposing of them, whatever the list's kind.
//
// Members are marked C++-owned for the QML engine (QJSEngine::CppOwnership), so no engine ever
// collects an object the list hands to QML; the list marks itself the same way. An object that
// is destroyed elsewhere while in the list leaves the list at once. A null pointer, or an object
// the list already holds, is not added a second time.
//
// Both guards cost an allocation or more per member, which dominates filling and emptying a list
// of thousands; a list can leave them to its owner. setWatchesMembers(false) suits a list whose
// members take themselves out when destroyed (and are otherwise taken out before their owner
// destroys them). setMarksOnHandOut(true) suits a list that is its members' one way to QML: a
// member is marked when at() or data() hands it out, and at once only when it comes in owned by
// an engine.
#include "tyxui/Export.h"
#include <QAbstractListModel>
#include <QList>

#include <memory>

class TYXUI_EXPORT ObjectListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int size READ size NOTIFY sizeChanged)
    Q_PROPERTY(int count READ size NOTIFY sizeChanged)
    Q_PROPERTY(bool owning READ owning CONSTANT)

public:
    enum ERole { ModelDataRole = Qt::UserRole, ItemRole };
    Q_ENUM(ERole)

    explicit ObjectListModel(bool owning = false, QObject* parent = nullptr);
    explicit ObjectListModel(QObject* parent);
    ~ObjectListModel() override;

    bool owning() const;
    // Whether a member destroyed while in the list leaves it on its own (true at start). Turning
    // it off releases the members held; turning it on watches them.
    bool watchesMembers() const;
    void setWatchesMembers(bool watches);
    // Whether members are marked C++-owned only when the list hands them out (false at start).
    bool marksOnHandOut() const;
    void setMarksOnHandOut(bool onHandOut);

    // QAbstractItemModel.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Reading. at() answers null for an index out of range (-1 included); indexOf -1 when absent.
    Q_INVOKABLE int size() const;
    Q_INVOKABLE QObject* at(int index) const;
    Q_INVOKABLE int indexOf(QObject* object) const;
    Q_INVOKABLE bool contains(QObject* object) const;
    bool isEmpty() const;
    const QList<QObject*>& objects() const;

    // Adding. insert and insertAt put the object before `index`, clamped to 0 .. size().
    void push_back(QObject* object);
    Q_INVOKABLE void append(QObject* object);
    // Appends the objects in order with one row signal; nulls, objects already held and repeats
    // are left out, as single additions leave them. A list of thousands needs no membership scan
    // per object.
    void append(const QList<QObject*>& objects);
    void push_front(QObject* object);
    Q_INVOKABLE void insert(int index, QObject* object);
    void insertAt(int index, QObject* object);

    // Moves the row at `from` so that it stands at `to` afterwards; false for an index out of range.
    bool move(int from, int to);

    // Taking out and disposing (owning list). remove answers whether the object was in the list;
    // removeAt whether the index was in range. removeRange takes out rows from..to inclusive,
    // clamped to the list.
    Q_INVOKABLE bool remove(QObject* object);
    bool removeAt(int index);
    void removeRange(int from, int to);
    void removeAll();

    // Taking out without disposing. detachAt answers the object taken out, null when out of range.
    bool detach(QObject* object);
    QObject* detachAt(int index);
    void detachAll();

    // The objects as pointers of class T, in list order (plain casts: the caller knows the type).
    template <class T> QList<T*> toList() const {
        QList<T*> list;
        list.reserve(objects().size());
        for (QObject* object : objects())
            list.push_back(static_cast<T*>(object));
        return list;
    }
    template <class T> static QList<T*> toList(const ObjectListModel& model) { return model.toList<T>(); }
    template <class T> static QList<T*> toList(const ObjectListModel* model) {
        return model != nullptr ? model->toList<T>() : QList<T*>();
    }

signals:
    void sizeChanged();

private:
    struct SData;
    std::unique_ptr<SData> m_d;

    void Adopt(QObject* object);
    QObject* HandOut(QObject* object) const;
    void Release(QObject* object);
    void TakeRows(int first, int last, bool dispose);

private slots:
    // Connected by index to each member's destroyed(QObject*): a connection without a slot
    // object of its own, so lists of thousands of members stay cheap to fill and empty.
    void ObjectDestroyed(QObject* object);
};

/*
 * Presents a list of distinct QObject pointers as a one-column model for QML. Additions pass
 * through Adopt(), which settles JavaScript ownership and connects to destroyed(); removals by
 * call pass through TakeRows(), which undoes that connection and, if asked, schedules deletion. A
 * member destroyed elsewhere comes in through ObjectDestroyed() and loses its row. Changes to the
 * list sit between the begin and end calls of the base class, and sizeChanged() follows once the
 * rows are consistent again.
 */
#include "tyxui/ObjectListModel.h"

#include <QJSEngine>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <utility>

struct ObjectListModel::SData {
    // When set, removed members are deleted, as are those still held when the list dies; the
    // detach methods are the way to take one out alive.
    bool owning = false;
    bool watching = true;
    // When set, marking a member as C++-owned waits until HandOut() returns it.
    bool marksOnHandOut = false;
    // The members, in row order; each appears once.
    QList<QObject*> objects;
};

ObjectListModel::ObjectListModel(bool owning, QObject* parent)
    : QAbstractListModel(parent), m_d(std::make_unique<SData>()) {
    m_d->owning = owning;
    // Keeps the QML engine from garbage-collecting the list itself.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

ObjectListModel::ObjectListModel(QObject* parent) : ObjectListModel(false, parent) {}

ObjectListModel::~ObjectListModel() {
    // No row signals here: views of a list being destroyed learn it from destroyed().
    const QList<QObject*> objects = std::exchange(m_d->objects, {});
    for (QObject* object : objects) {
        // Disconnected first, so that deleting the member does not call back into
        // ObjectDestroyed().
        Release(object);
        if (!m_d->owning)
            continue;
        // An object living on another thread must be deleted there.
        if (object->thread() == QThread::currentThread())
            delete object;
        else
            object->deleteLater();
    }
}

bool ObjectListModel::owning() const {
    return m_d->owning;
}

bool ObjectListModel::watchesMembers() const {
    return m_d->watching;
}

void ObjectListModel::setWatchesMembers(bool watches) {
    if (watches == m_d->watching)
        return;
    // Release() and Adopt() both test the watching flag, so members are released before it falls
    // and adopted after it rises; the other order would leave the connections unchanged.
    if (!watches) {
        for (QObject* object : std::as_const(m_d->objects))
            Release(object);
    }
    m_d->watching = watches;
    if (watches) {
        for (QObject* object : std::as_const(m_d->objects))
            Adopt(object);
    }
}

bool ObjectListModel::marksOnHandOut() const {
    return m_d->marksOnHandOut;
}

void ObjectListModel::setMarksOnHandOut(bool onHandOut) {
    if (onHandOut == m_d->marksOnHandOut)
        return;
    m_d->marksOnHandOut = onHandOut;
    // Members not yet handed out are marked now that every way out no longer does it.
    if (!onHandOut) {
        for (QObject* object : std::as_const(m_d->objects))
            QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    }
}

int ObjectListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_d->objects.size());
}

QVariant ObjectListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() != 0 || index.parent().isValid())
        return {};
    QObject* object = at(index.row());
    if (object == nullptr)
        return {};
    switch (role) {
    case ModelDataRole:
    case ItemRole:
        return QVariant::fromValue(object); // at() handed it out
    default:
        return {};
    }
}

QHash<int, QByteArray> ObjectListModel::roleNames() const {
    return {{ModelDataRole, "modelData"}, {ItemRole, "item"}};
}

int ObjectListModel::size() const {
    return static_cast<int>(m_d->objects.size());
}

// Gives null for an index out of range, which data() and detachAt() rely on.
QObject* ObjectListModel::at(int index) const {
    if (index < 0 || index >= size())
        return nullptr;
    return HandOut(m_d->objects.at(index));
}

int ObjectListModel::indexOf(QObject* object) const {
    if (object == nullptr)
        return -1;
    return static_cast<int>(m_d->objects.indexOf(object));
}

bool ObjectListModel::contains(QObject* object) const {
    return indexOf(object) >= 0;
}

bool ObjectListModel::isEmpty() const {
    return m_d->objects.isEmpty();
}

// A reference to the live list, not a copy: insertions and removals show through it, so a loop
// over it must not change the model.
const QList<QObject*>& ObjectListModel::objects() const {
    return m_d->objects;
}

void ObjectListModel::push_back(QObject* object) {
    insert(size(), object);
}

void ObjectListModel::append(QObject* object) {
    insert(size(), object);
}

// Adds the new members as one block of rows, skipping nulls, members already held and repeats
// within the argument. With a and b held, appending b, c, c, d adds c and d as rows 2 to 3. The
// set spares a search of the whole list for each object.
void ObjectListModel::append(const QList<QObject*>& objects) {
    QSet<QObject*> held;
    held.reserve(m_d->objects.size() + objects.size());
    for (QObject* object : std::as_const(m_d->objects))
        held.insert(object);
    QList<QObject*> added;
    added.reserve(objects.size());
    for (QObject* object : objects) {
        if (object == nullptr || held.contains(object))
            continue;
        held.insert(object);
        added.push_back(object);
    }
    if (added.isEmpty())
        return;
    const int first = size();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(added.size()) - 1);
    if (m_d->objects.isEmpty())
        m_d->objects = std::move(added);
    else
        m_d->objects.append(added);
    for (qsizetype i = first; i < m_d->objects.size(); ++i)
        Adopt(m_d->objects.at(i));
    endInsertRows();
    emit sizeChanged();
}

void ObjectListModel::push_front(QObject* object) {
    insert(0, object);
}

void ObjectListModel::insertAt(int index, QObject* object) {
    insert(index, object);
}

// A null or already held object is ignored, which keeps members unique. The index is clamped: 9 in
// a list of three appends at row 3.
void ObjectListModel::insert(int index, QObject* object) {
    if (object == nullptr || contains(object))
        return;
    index = std::clamp(index, 0, size());
    beginInsertRows(QModelIndex(), index, index);
    m_d->objects.insert(index, object);
    Adopt(object);
    endInsertRows();
    emit sizeChanged();
}

bool ObjectListModel::move(int from, int to) {
    if (from < 0 || from >= size() || to < 0 || to >= size())
        return false;
    // Leaves before beginMoveRows(), which refuses to move a row onto itself.
    if (from == to)
        return true;
    // beginMoveRows names the row before which the moved row lands, counted before the move.
    const int destination = to > from ? to + 1 : to;
    // Moving row 0 to 2 passes 3 here, while moving row 2 to 0 passes 0. The size stays the same,
    // so sizeChanged() is not emitted.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), destination);
    m_d->objects.move(from, to);
    endMoveRows();
    return true;
}

bool ObjectListModel::remove(QObject* object) {
    const int index = indexOf(object);
    if (index < 0)
        return false;
    TakeRows(index, index, m_d->owning);
    return true;
}

bool ObjectListModel::removeAt(int index) {
    if (index < 0 || index >= size())
        return false;
    TakeRows(index, index, m_d->owning);
    return true;
}

// Both ends are included and cut to the list: 3 to 99 in a list of five removes rows 3 and 4, and
// a range wholly outside removes nothing.
void ObjectListModel::removeRange(int from, int to) {
    from = std::max(from, 0);
    to = std::min(to, size() - 1);
    if (from > to)
        return;
    TakeRows(from, to, m_d->owning);
}

void ObjectListModel::removeAll() {
    if (!isEmpty())
        TakeRows(0, size() - 1, m_d->owning);
}

// Unlike remove(), never schedules deletion, even in an owning list, so the object is the caller's
// to manage from here on.
bool ObjectListModel::detach(QObject* object) {
    const int index = indexOf(object);
    if (index < 0)
        return false;
    TakeRows(index, index, false);
    return true;
}

QObject* ObjectListModel::detachAt(int index) {
    // Fetched before the row goes; at() also marks the object in hand-out mode, so it leaves the
    // list C++-owned.
    QObject* object = at(index);
    if (object != nullptr)
        TakeRows(index, index, false);
    return object;
}

void ObjectListModel::detachAll() {
    if (!isEmpty())
        TakeRows(0, size() - 1, false);
}

namespace {

// The signal QObject::destroyed(QObject*) and this list's slot, by meta-object index.
int DestroyedSignal() {
    static const int index = QObject::staticMetaObject.indexOfSignal("destroyed(QObject*)");
    return index;
}
int DestroyedSlot() {
    static const int index = ObjectListModel::staticMetaObject.indexOfSlot("ObjectDestroyed(QObject*)");
    return index;
}

} // namespace

void ObjectListModel::Adopt(QObject* object) {
    // The engine must never collect a member, and a member deleted elsewhere must not stay
    // behind as a dangling row.
    if (!m_d->marksOnHandOut || QJSEngine::objectOwnership(object) == QJSEngine::JavaScriptOwnership)
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    // A direct connection removes the row while the object is still being destroyed; a queued one
    // would leave a stale pointer in the list until the event loop ran.
    if (m_d->watching)
        QMetaObject::connect(object, DestroyedSignal(), this, DestroyedSlot(), Qt::DirectConnection);
}

QObject* ObjectListModel::HandOut(QObject* object) const {
    if (m_d->marksOnHandOut)
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

void ObjectListModel::Release(QObject* object) {
    if (m_d->watching)
        QMetaObject::disconnectOne(object, DestroyedSignal(), this, DestroyedSlot());
}

// Takes the rows first to last, both included, which callers must have checked to be a valid,
// non-empty range. The members are disconnected before any deletion, so their later destroyed()
// does not reach this list.
void ObjectListModel::TakeRows(int first, int last, bool dispose) {
    beginRemoveRows(QModelIndex(), first, last);
    // Taking every row takes the list as it is, without copying it.
    const bool every = first == 0 && last == size() - 1;
    const QList<QObject*> taken =
        every ? std::exchange(m_d->objects, {}) : m_d->objects.mid(first, last - first + 1);
    if (!every)
        m_d->objects.remove(first, last - first + 1);
    // Latest connection first: Qt unlinks connections in the reverse order of their making at
    // about half the cost of the forward order.
    for (auto it = taken.crbegin(); it != taken.crend(); ++it)
        Release(*it);
    endRemoveRows();
    emit sizeChanged();
    // Deferred, so that callers can still read the objects right after the call returns.
    if (dispose) {
        for (QObject* object : taken)
            object->deleteLater();
    }
}

// Runs from within the object's destructor, so the pointer serves only as an address to search for
// and must not be used as a live object.
void ObjectListModel::ObjectDestroyed(QObject* object) {
    const int index = static_cast<int>(m_d->objects.indexOf(object));
    if (index < 0)
        return;
    beginRemoveRows(QModelIndex(), index, index);
    m_d->objects.removeAt(index);
    endRemoveRows();
    emit sizeChanged();
}

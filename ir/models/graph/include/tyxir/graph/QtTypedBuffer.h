#pragma once
// QtTypedBuffer: one numeric QList that belongs to somebody else, lent to QML and to plots as a
// typed buffer (element type, count, size in bytes, element access as double, raw pointer)
// without ever copying it. The buffer holds a pointer to the list; the owner keeps the list alive
// while the buffer is used and emits updated() on the buffer after it changed the list's
// contents: the buffer itself never emits it. GUI thread only, no locks.
//
// getAt() reads the list's current storage and never detaches it, so reading is constant-time and
// a list that shares storage with a copy stays shared; data(), the typed pointers and setAt()
// detach first. An index at or beyond size() reads 0.0 and stores nothing.
//
// setAt() into an integer type truncates toward zero into an intermediate integer (32-bit for the
// 8-, 16- and 32-bit signed types, unsigned 64-bit for TYPE_UINT64, signed 64-bit for the others)
// and keeps its low bits: 300.0 into TYPE_UINT8 gives 44, -1.5 into TYPE_UINT16 gives 65535. NaN
// gives 0 and a value beyond the intermediate's range saturates to it first, so no conversion is
// ever undefined. The floating-point types store the value rounded to their precision, NaN
// included.
#include "tyx/TypedBuffer.h"
#include "tyxir/Export.h"

#include <QList>
#include <QObject>

// The element types a buffer can lend, in the order of ETYPE: X(enumerator, element type, name of
// the typed pointer accessor).
#define TYX_QT_TYPED_BUFFER_ELEMENTS(X)                                                                      \
    X(TYPE_INT8, signed char, int8)                                                                          \
    X(TYPE_UINT8, unsigned char, uint8)                                                                      \
    X(TYPE_INT16, short, int16)                                                                              \
    X(TYPE_UINT16, unsigned short, uint16)                                                                   \
    X(TYPE_INT32, int, int32)                                                                                \
    X(TYPE_UINT32, unsigned int, uint32)                                                                     \
    X(TYPE_INT64, long long, int64)                                                                          \
    X(TYPE_UINT64, unsigned long long, uint64)                                                               \
    X(TYPE_FLT32, float, flt32)                                                                              \
    X(TYPE_FLT64, double, flt64)

class TYXIR_EXPORT QtTypedBuffer : public QObject {
    Q_OBJECT
    Q_PROPERTY(ETYPE type READ type CONSTANT)
    Q_PROPERTY(uint size READ size NOTIFY updated)
    Q_PROPERTY(uint sizeInBytes READ sizeInBytes NOTIFY updated)

public:
    // The numbers 0 to 9 are those of tyx::EDataType.
    enum ETYPE : qint32 {
        TYPE_INT8 = 0,
        TYPE_UINT8 = 1,
        TYPE_INT16 = 2,
        TYPE_UINT16 = 3,
        TYPE_INT32 = 4,
        TYPE_UINT32 = 5,
        TYPE_INT64 = 6,
        TYPE_UINT64 = 7,
        TYPE_FLT32 = 8,
        TYPE_FLT64 = 9,
        TYPE_ERROR = 10,
    };
    Q_ENUM(ETYPE)

    // A buffer of TYPE_ERROR without a list.
    explicit QtTypedBuffer(QObject* parent = nullptr);
    // A typed buffer over the list (not owned); a null list gives a typed buffer without a list.
#define TYX_QT_TYPED_BUFFER_CONSTRUCTOR(type, Element, name)                                                 \
    explicit QtTypedBuffer(QList<Element>* list, QObject* parent = nullptr);
    TYX_QT_TYPED_BUFFER_ELEMENTS(TYX_QT_TYPED_BUFFER_CONSTRUCTOR)
#undef TYX_QT_TYPED_BUFFER_CONSTRUCTOR

    ETYPE type() const;
    // The element count, cut to 32 bits; 0 without a list.
    uint size() const;
    // size() times the element width, cut to 32 bits.
    uint sizeInBytes() const;

    Q_INVOKABLE double getAt(uint i) const;
    Q_INVOKABLE void setAt(uint i, double value);

    // The detached list's first element (for an empty list, whatever the list's own pointer is);
    // null without a list. Valid until the list changes.
    void* data();
    // data() when the buffer is of the accessor's own type, else null.
#define TYX_QT_TYPED_BUFFER_ACCESSOR(type, Element, name) Element* name();
    TYX_QT_TYPED_BUFFER_ELEMENTS(TYX_QT_TYPED_BUFFER_ACCESSOR)
#undef TYX_QT_TYPED_BUFFER_ACCESSOR
    // {data(), the type as a tyx::EDataType} for the core library's typed-data routines;
    // {null, tyx::DataTypeError} for TYPE_ERROR.
    tyx::STypedData typedData();

    // Zero-filled growth or truncation of the list; emits nothing.
    void resize(uint n);

signals:
    void updated();

private:
    template <class T> double readAt(uint i) const;
    // Calls f with the list as its QList<T>; fallback when there is no list.
    template <class F, class R> R visit(F&& f, R fallback) const;

    ETYPE m_type;
    void* m_list; // the QList of m_type's element type, or null
};

// getAt is inlined into its callers, always (the compiler would keep a ten-way switch out of line):
// a plot reads every sample through it, and inlined the type switch leaves the reading loop, so
// a caller keeps its running values in registers and reading costs about what reading the list
// itself does.
template <class T> Q_ALWAYS_INLINE double QtTypedBuffer::readAt(uint i) const {
    // Through a const list: reading never detaches shared storage.
    const QList<T>* list = static_cast<const QList<T>*>(m_list);
    return list && static_cast<qsizetype>(i) < list->size() ? static_cast<double>(list->at(i)) : 0.0;
}

Q_ALWAYS_INLINE double QtTypedBuffer::getAt(uint i) const {
    switch (m_type) {
#define TYX_QT_TYPED_BUFFER_READ(type, Element, name)                                                        \
    case type:                                                                                               \
        return readAt<Element>(i);
        TYX_QT_TYPED_BUFFER_ELEMENTS(TYX_QT_TYPED_BUFFER_READ)
#undef TYX_QT_TYPED_BUFFER_READ
    case TYPE_ERROR:
        break;
    }
    return 0.0;
}

#include "tyxir/graph/QtTypedBuffer.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace {

// The buffer's types hand their numbers to the core library's typed-data routines unchanged.
constexpr bool same(QtTypedBuffer::ETYPE ours, tyx::EDataType core) {
    return static_cast<int>(ours) == static_cast<int>(core);
}
static_assert(same(QtTypedBuffer::TYPE_INT8, tyx::Int8) && same(QtTypedBuffer::TYPE_UINT8, tyx::UInt8) &&
              same(QtTypedBuffer::TYPE_INT16, tyx::Int16) && same(QtTypedBuffer::TYPE_UINT16, tyx::UInt16) &&
              same(QtTypedBuffer::TYPE_INT32, tyx::Int32) && same(QtTypedBuffer::TYPE_UINT32, tyx::UInt32) &&
              same(QtTypedBuffer::TYPE_INT64, tyx::Int64) && same(QtTypedBuffer::TYPE_UINT64, tyx::UInt64) &&
              same(QtTypedBuffer::TYPE_FLT32, tyx::Flt32) && same(QtTypedBuffer::TYPE_FLT64, tyx::Flt64));

// The integer a value is truncated into before an integer element keeps its low bits.
template <class T> struct SIntermediate {
    using type = std::conditional_t<std::is_signed_v<T> && sizeof(T) <= 4, std::int32_t, std::int64_t>;
};
template <> struct SIntermediate<unsigned long long> { using type = std::uint64_t; };

// value truncated toward zero into I; NaN gives 0 and values beyond I's range saturate, because
// converting them directly would be undefined.
template <class I> I saturatingTruncate(double value) {
    if (std::isnan(value))
        return 0;
    const double t = std::trunc(value);
    // 2^digits is the first value above I's range and exact in a double.
    const double above = std::ldexp(1.0, std::numeric_limits<I>::digits);
    const double lowest = std::is_signed_v<I> ? -above : 0.0;
    if (t >= above)
        return std::numeric_limits<I>::max();
    if (t < lowest)
        return std::numeric_limits<I>::min();
    return static_cast<I>(t);
}

template <class T> T toElement(double value) {
    if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(value);
    else
        return static_cast<T>(saturatingTruncate<typename SIntermediate<T>::type>(value));
}

} // namespace

template <class F, class R> R QtTypedBuffer::visit(F&& f, R fallback) const {
    if (!m_list)
        return fallback;
    switch (m_type) {
#define TYX_QT_TYPED_BUFFER_CASE(type, Element, name)                                                        \
    case type:                                                                                               \
        return f(*static_cast<QList<Element>*>(m_list));
        TYX_QT_TYPED_BUFFER_ELEMENTS(TYX_QT_TYPED_BUFFER_CASE)
#undef TYX_QT_TYPED_BUFFER_CASE
    case TYPE_ERROR:
        break;
    }
    return fallback;
}

QtTypedBuffer::QtTypedBuffer(QObject* parent) : QObject(parent), m_type(TYPE_ERROR), m_list(nullptr) {}

#define TYX_QT_TYPED_BUFFER_CONSTRUCTOR(type, Element, name)                                                 \
    QtTypedBuffer::QtTypedBuffer(QList<Element>* list, QObject* parent)                                      \
        : QObject(parent), m_type(type), m_list(list) {}
TYX_QT_TYPED_BUFFER_ELEMENTS(TYX_QT_TYPED_BUFFER_CONSTRUCTOR)
#undef TYX_QT_TYPED_BUFFER_CONSTRUCTOR

QtTypedBuffer::ETYPE QtTypedBuffer::type() const {
    return m_type;
}

uint QtTypedBuffer::size() const {
    return visit([](const auto& list) { return static_cast<uint>(list.size()); }, 0u);
}

uint QtTypedBuffer::sizeInBytes() const {
    return visit(
        [](const auto& list) {
            using Element = typename std::decay_t<decltype(list)>::value_type;
            return static_cast<uint>(list.size()) * static_cast<uint>(sizeof(Element));
        },
        0u);
}

void QtTypedBuffer::setAt(uint i, double value) {
    visit(
        [i, value](auto& list) {
            using Element = typename std::decay_t<decltype(list)>::value_type;
            if (static_cast<qsizetype>(i) < list.size())
                list[i] = toElement<Element>(value);
            return 0;
        },
        0);
}

void* QtTypedBuffer::data() {
    return visit([](auto& list) -> void* { return list.data(); }, static_cast<void*>(nullptr));
}

#define TYX_QT_TYPED_BUFFER_ACCESSOR(type, Element, name)                                                    \
    Element* QtTypedBuffer::name() {                                                                         \
        return m_type == type ? static_cast<Element*>(data()) : nullptr;                                     \
    }
TYX_QT_TYPED_BUFFER_ELEMENTS(TYX_QT_TYPED_BUFFER_ACCESSOR)
#undef TYX_QT_TYPED_BUFFER_ACCESSOR

tyx::STypedData QtTypedBuffer::typedData() {
    if (m_type == TYPE_ERROR)
        return tyx::STypedData(nullptr, tyx::DataTypeError);
    return tyx::STypedData(data(), static_cast<tyx::EDataType>(m_type));
}

void QtTypedBuffer::resize(uint n) {
    visit(
        [n](auto& list) {
            list.resize(static_cast<qsizetype>(n));
            return 0;
        },
        0);
}

#pragma once
// The fields of a reduce object, walked by name. Every record lists its persistent fields once,
// in its Describe operation, and the same walk serves saving, loading and comparing: a writer
// visitor turns each field into text, a reader visitor fills each field from text and checks its
// range. Caches and pointers that are rebuilt on use are not fields.
#include "tyx/Array.h"
#include "tyx/DateTime.h"
#include "tyx/Pixel.h"
#include "tyx/String.h"
#include "tyx/reduce/Export.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

namespace tyx::reduce {

class TYXREDUCE_EXPORT IFieldVisitor {
public:
    virtual ~IFieldVisitor();
    // True while the visitor fills the fields (loading); false while it reads them.
    virtual bool reading() const = 0;
    // Integers of every width travel as 64-bit values; a reader refuses values outside [min, max].
    virtual void Integer(std::string_view name, std::int64_t& value, std::int64_t min, std::int64_t max) = 0;
    virtual void Unsigned64(std::string_view name, std::uint64_t& value) = 0;
    virtual void Bool(std::string_view name, bool& value) = 0;
    virtual void Real(std::string_view name, double& value) = 0;
    virtual void Real32(std::string_view name, float& value) = 0;
    virtual void Text(std::string_view name, CString& value) = 0;
    virtual void Guid(std::string_view name, SGuid& value) = 0;
    // Raw bytes (little-endian samples of an array). A reader answers false when the field is
    // absent or unreadable (the bytes are then not to be used).
    virtual bool Blob(std::string_view name, std::string& bytes) = 0;
    // Marks the walk as failed (a reader's value that does not fit its field).
    virtual void Fail() = 0;
};

template <class T> void Field(IFieldVisitor& v, std::string_view name, T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        v.Bool(name, value);
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        v.Unsigned64(name, value);
    } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
        using U = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>,
                                              std::type_identity<T>>::type;
        std::int64_t x = static_cast<std::int64_t>(static_cast<U>(value));
        v.Integer(name, x, static_cast<std::int64_t>(std::numeric_limits<U>::min()),
                  static_cast<std::int64_t>(std::numeric_limits<U>::max()));
        if (v.reading())
            value = static_cast<T>(static_cast<U>(x));
    } else if constexpr (std::is_same_v<T, double>) {
        v.Real(name, value);
    } else if constexpr (std::is_same_v<T, float>) {
        v.Real32(name, value);
    } else if constexpr (std::is_same_v<T, CString>) {
        v.Text(name, value);
    } else if constexpr (std::is_same_v<T, SGuid>) {
        v.Guid(name, value);
    } else {
        static_assert(sizeof(T) == 0, "no field form for this type");
    }
}

// A date-time travels as its 100 ns ticks.
inline void Field(IFieldVisitor& v, std::string_view name, tyx::CDateTime& value) {
    std::int64_t ticks = value.ticks();
    v.Integer(name, ticks, std::numeric_limits<std::int64_t>::min(),
              std::numeric_limits<std::int64_t>::max());
    if (v.reading())
        value.SetTimestamp(ticks, 0);
}

// An array of plain samples as one blob; a reader refuses a blob that is not a whole number of
// samples.
template <class T> void Field(IFieldVisitor& v, std::string_view name, TArray<T>& values) {
    static_assert(std::is_trivially_copyable_v<T>, "blob fields hold plain samples");
    std::string bytes;
    if (!v.reading())
        bytes.assign(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
    if (!v.Blob(name, bytes) || !v.reading())
        return;
    if (bytes.size() % sizeof(T) != 0) {
        v.Fail();
        return;
    }
    values.resize(bytes.size() / sizeof(T));
    if (!bytes.empty())
        std::memcpy(values.data(), bytes.data(), bytes.size());
}

// Fixed arrays: one field per element, named "name.i".
// The names "name.0", "name.1", ... are written into one buffer in turn: records are walked on
// every workspace write, and a string built per element was most of a walk's cost.
template <class T, std::size_t N> void Field(IFieldVisitor& v, std::string_view name, T (&values)[N]) {
    std::string element(name);
    element += '.';
    const std::size_t stem = element.size();
    for (std::size_t i = 0; i < N; ++i) {
        element.resize(stem);
        char digits[20];
        std::size_t count = 0;
        std::size_t rest = i;
        do {
            digits[count++] = char('0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        while (count != 0)
            element += digits[--count];
        Field(v, std::string_view(element), values[i]);
    }
}

} // namespace tyx::reduce

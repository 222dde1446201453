#pragma once
// Text to number and number to text, independent of the process locale.
//
// Two families:
// - The value classes (CBool, CInt8 … CUInt64, CFlt32, CFlt64): ToString writes the value's text,
//   Parse reads back exactly what ToString writes. Parse(text, value) answers false and leaves
//   the value untouched for text that is not a whole number of the type (surrounding blanks
//   are allowed, anything else is not); Parse(text) answers the value, 0 (false) on failure.
//   Integers are written in decimal; Parse also reads "0x" hexadecimal. Floats are written as
//   the shortest text that reads back to the same value ("nan", "inf", "-inf" for the special
//   values). Booleans are written "true"/"false" and read from "true"/"false", "yes"/"no",
//   "on"/"off" and "1"/"0" in any letter case; the empty text reads as false.
// - The stoX functions read the number at the start of a text, like their standard namesakes,
//   but never throw: the index out (when given) receives the count of bytes read, 0 when the
//   text does not start with a number, and the answer is then 0. Integers out of range are
//   clamped to the type. Base 0 takes the base from the prefix ("0x" 16, "0" 8, else 10).
#include "tyx/Export.h"
#include <cstddef>
#include <cstdint>

namespace tyx {

class CString;

template <class T> class TYX_EXPORT TNumber {
public:
    using value_type = T;

    constexpr TNumber() noexcept = default;
    constexpr TNumber(T value) noexcept : m_value(value) {}
    constexpr operator T() const noexcept { return m_value; }
    constexpr T value() const noexcept { return m_value; }

    CString ToString() const;
    static CString ToString(T value);
    static bool Parse(const char* text, T& value) noexcept;
    static bool Parse(const CString& text, T& value) noexcept;
    static T Parse(const char* text) noexcept;
    static T Parse(const CString& text) noexcept;

private:
    T m_value{};
};

// Integers also read hexadecimal digits alone (an optional "0x" prefix, no sign).
template <class T> class TYX_EXPORT TIntegerNumber : public TNumber<T> {
public:
    using TNumber<T>::TNumber;
    static bool ParseHex(const char* text, T& value) noexcept;
    static bool ParseHex(const CString& text, T& value) noexcept;
    // 0 on failure.
    static T ParseHex(const char* text) noexcept;
    static T ParseHex(const CString& text) noexcept;
    // Upper-case hexadecimal digits without prefix.
    static CString ToHexString(T value);
};

class TYX_EXPORT CBool : public TNumber<bool> {
public:
    using TNumber<bool>::TNumber;
};
class TYX_EXPORT CInt8 : public TIntegerNumber<std::int8_t> {
public:
    using TIntegerNumber<std::int8_t>::TIntegerNumber;
};
class TYX_EXPORT CUInt8 : public TIntegerNumber<std::uint8_t> {
public:
    using TIntegerNumber<std::uint8_t>::TIntegerNumber;
};
class TYX_EXPORT CInt16 : public TIntegerNumber<std::int16_t> {
public:
    using TIntegerNumber<std::int16_t>::TIntegerNumber;
};
class TYX_EXPORT CUInt16 : public TIntegerNumber<std::uint16_t> {
public:
    using TIntegerNumber<std::uint16_t>::TIntegerNumber;
};
class TYX_EXPORT CInt32 : public TIntegerNumber<std::int32_t> {
public:
    using TIntegerNumber<std::int32_t>::TIntegerNumber;
};
class TYX_EXPORT CUInt32 : public TIntegerNumber<std::uint32_t> {
public:
    using TIntegerNumber<std::uint32_t>::TIntegerNumber;
};
class TYX_EXPORT CInt64 : public TIntegerNumber<std::int64_t> {
public:
    using TIntegerNumber<std::int64_t>::TIntegerNumber;
};
class TYX_EXPORT CUInt64 : public TIntegerNumber<std::uint64_t> {
public:
    using TIntegerNumber<std::uint64_t>::TIntegerNumber;
};
class TYX_EXPORT CFlt32 : public TNumber<float> {
public:
    using TNumber<float>::TNumber;
};
class TYX_EXPORT CFlt64 : public TNumber<double> {
public:
    using TNumber<double>::TNumber;
};

// The number at the start of a text (see above); null text reads as "".
TYX_EXPORT int stoi(const char* text, std::size_t* index = nullptr, int base = 10) noexcept;
TYX_EXPORT int stoi(const CString& text, std::size_t* index = nullptr, int base = 10) noexcept;
TYX_EXPORT long stol(const char* text, std::size_t* index = nullptr, int base = 10) noexcept;
TYX_EXPORT long stol(const CString& text, std::size_t* index = nullptr, int base = 10) noexcept;
TYX_EXPORT unsigned long stoul(const char* text, std::size_t* index = nullptr, int base = 10) noexcept;
TYX_EXPORT unsigned long stoul(const CString& text, std::size_t* index = nullptr, int base = 10) noexcept;
TYX_EXPORT long long stoll(const char* text, std::size_t* index = nullptr, int base = 10) noexcept;
TYX_EXPORT long long stoll(const CString& text, std::size_t* index = nullptr, int base = 10) noexcept;
TYX_EXPORT unsigned long long stoull(const char* text, std::size_t* index = nullptr, int base = 10) noexcept;
TYX_EXPORT unsigned long long stoull(const CString& text, std::size_t* index = nullptr,
                                     int base = 10) noexcept;
TYX_EXPORT float stof(const char* text, std::size_t* index = nullptr) noexcept;
TYX_EXPORT float stof(const CString& text, std::size_t* index = nullptr) noexcept;
TYX_EXPORT double stod(const char* text, std::size_t* index = nullptr) noexcept;
TYX_EXPORT double stod(const CString& text, std::size_t* index = nullptr) noexcept;
// A boolean word ("true", "yes", "on", "false", "no", "off", any case) or a number (true when not
// 0) at the start of the text; false when there is neither.
TYX_EXPORT bool stob(const char* text, std::size_t* index = nullptr) noexcept;
TYX_EXPORT bool stob(const CString& text, std::size_t* index = nullptr) noexcept;

// Text forms: "true"/"false", decimal integers, the shortest round-trip text of a float.
TYX_EXPORT CString to_string(bool value);
TYX_EXPORT CString to_string(int value);
TYX_EXPORT CString to_string(unsigned value);
TYX_EXPORT CString to_string(long value);
TYX_EXPORT CString to_string(unsigned long value);
TYX_EXPORT CString to_string(long long value);
TYX_EXPORT CString to_string(unsigned long long value);
TYX_EXPORT CString to_string(float value);
TYX_EXPORT CString to_string(double value);

} // namespace tyx

#include "tyx/String.h"

/*
 * Converts between numbers and text, with two kinds of reading and one of writing. The strict kind
 * (Parse and ParseHex) accepts a text only when all of it, apart from outer blanks, is one value
 * that fits the type, and it leaves the output argument untouched on failure. The lenient kind
 * (the sto functions) reads a number at the front, reports through index how many bytes it used,
 * and clamps what does not fit. Writing goes through writeNumber, except for hexadecimal output.
 * Nothing is kept between calls.
 */
#include "tyx/Numbers.h"

#include "tyx/String.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

// Every conversion here goes through std::from_chars and std::to_chars, which never consult the
// process locale.
namespace tyx {
namespace {

bool isBlank(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

inline char lowerAscii(char c) noexcept {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only a is folded to lower case, so word must already be lower case or it can never match.
// Comparing lengths first keeps a[i] and word[i] in bounds, as a need not be zero-terminated.
bool equalsNoCase(const char* a, std::size_t n, const char* word) noexcept {
    if (std::strlen(word) != n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (lowerAscii(a[i]) != word[i])
            return false;
    return true;
}

// The text without leading and trailing blanks.
void trim(const char*& first, const char*& last) noexcept {
    while (first < last && isBlank(*first))
        ++first;
    // The bound against first matters for a text of blanks only: the first loop has then moved
    // first up to last, and the range stays empty instead of running backwards.
    while (last > first && isBlank(last[-1]))
        --last;
}

// Asks for at least one character after the "0x". A bare "0x" is therefore read as the decimal
// digit 0 followed by a stray x, which the strict readers refuse.
bool hasHexPrefix(const char* p, const char* last) noexcept {
    return last - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
}

// Reads a whole integer of type T from [first, last): an optional sign, then decimal digits or a
// "0x" prefix and hexadecimal digits.
template <class T> bool parseWholeInteger(const char* first, const char* last, T& value) noexcept {
    trim(first, last);
    if (first == last)
        return false;
    bool negative = false;
    const char* p = first;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    int base = 10;
    if (hasHexPrefix(p, last)) {
        base = 16;
        p += 2;
    }
    // A second sign is refused here, so "+-5" and "0x-5" both fail.
    if (p == last || *p == '+' || *p == '-')
        return false;
    // The digits are read without their sign into the widest unsigned type, and the range of T is
    // checked afterwards. One code path thus serves all widths, including the most negative value,
    // whose magnitude does not fit the signed type.
    std::uint64_t magnitude = 0;
    const auto r = std::from_chars(p, last, magnitude, base);
    // Stopping before last means trailing characters, as in "12abc", and makes the whole text
    // invalid.
    if (r.ec != std::errc() || r.ptr != last)
        return false;
    if constexpr (std::is_signed_v<T>) {
        // A negative number may be one larger in magnitude than a positive one. For int8_t the
        // limit is 127, or 128 after a minus: "-128" passes, "128" does not.
        const auto limit = static_cast<std::uint64_t>(std::numeric_limits<T>::max()) + (negative ? 1u : 0u);
        if (magnitude > limit)
            return false;
        // The negation is done in uint64_t, where it wraps instead of overflowing. For "-128" it
        // gives 2^64 - 128, whose low byte is -128 as int8_t.
        value = negative ? static_cast<T>(0 - magnitude) : static_cast<T>(magnitude);
    } else {
        // "-0" is accepted for unsigned types, while "-1" is refused and not wrapped round.
        if (negative && magnitude != 0)
            return false;
        if (magnitude > std::numeric_limits<T>::max())
            return false;
        value = static_cast<T>(magnitude);
    }
    return true;
}

// Takes fixed and scientific notation, and also "inf" and "nan" because from_chars does, so what
// writeNumber produces for those values can be read back. Hexadecimal floats are not recognised.
template <class T> bool parseWholeFloat(const char* first, const char* last, T& value) noexcept {
    trim(first, last);
    if (first == last)
        return false;
    // from_chars takes no leading '+'.
    if (*first == '+') {
        ++first;
        if (first == last || *first == '-' || *first == '+')
            return false;
    }
    T v{};
    const auto r = std::from_chars(first, last, v, std::chars_format::general);
    // This test comes before the range test, so trailing characters refuse the text even when the
    // number itself is out of range.
    if (r.ptr != last)
        return false;
    // from_chars reports overflow and underflow with the same code and leaves v unchanged, so the
    // two have to be told apart here. Reading again as double settles it for float: "1e-50" gives
    // a double below 1 and is stored as zero, while "1e50" gives a large one and is refused.
    if (r.ec == std::errc::result_out_of_range) {
        // Overflow is refused; underflow to zero or a denormal is a real value of the text.
        const bool negative = *first == '-';
        double d = 0;
        const auto r2 = std::from_chars(first, last, d, std::chars_format::general);
        if (r2.ec == std::errc() && std::isfinite(d) && std::fabs(d) < 1.0) {
            value = static_cast<T>(d);
            return true;
        }
        if (r2.ec == std::errc::result_out_of_range) {
            // Too small for a double as well: zero with the sign of the text.
            const char* m = first + (negative ? 1 : 0);
            bool tiny = false;
            for (const char* q = m; q < last; ++q)
                if (*q == 'e' || *q == 'E') {
                    // The sign of the exponent decides: "1e-400" becomes zero, "1e400" is refused.
                    tiny = q + 1 < last && q[1] == '-';
                    break;
                }
            if (tiny) {
                value = negative ? -T(0) : T(0);
                return true;
            }
        }
        return false;
    }
    if (r.ec != std::errc())
        return false;
    value = v;
    return true;
}

// The whole trimmed text must be one of the eight words, in upper or lower case. Other numbers,
// such as "2", are refused, unlike in stob, and so is an empty text.
bool parseWholeBool(const char* first, const char* last, bool& value) noexcept {
    trim(first, last);
    const std::size_t n = static_cast<std::size_t>(last - first);
    for (const char* word : {"true", "yes", "on", "1"})
        if (equalsNoCase(first, n, word)) {
            value = true;
            return true;
        }
    for (const char* word : {"false", "no", "off", "0"})
        if (equalsNoCase(first, n, word)) {
            value = false;
            return true;
        }
    return false;
}

// Picks the reader by type at compile time. bool must be tested first, because it also counts as
// an integral type and would otherwise be read as a number.
template <class T> bool parseWhole(const char* text, std::size_t n, T& value) noexcept {
    if (!text)
        return false;
    if constexpr (std::is_same_v<T, bool>)
        return parseWholeBool(text, text + n, value);
    else if constexpr (std::is_floating_point_v<T>)
        return parseWholeFloat(text, text + n, value);
    else
        return parseWholeInteger(text, text + n, value);
}

template <class T> CString writeNumber(T value) {
    if constexpr (std::is_same_v<T, bool>) {
        return CString(value ? "true" : "false");
    } else if constexpr (std::is_floating_point_v<T>) {
        // NaN and infinity are handled before to_chars so that their spelling is fixed and a NaN
        // never shows a sign.
        if (std::isnan(value))
            return CString("nan");
        if (std::isinf(value))
            return CString(value < 0 ? "-inf" : "inf");
        char buf[64];
        // Without a precision, to_chars writes the shortest digits that read back to the same
        // value: 0.1 gives "0.1". The longest double takes 24 characters, so the buffer cannot
        // overflow. No terminator is written, hence the explicit length.
        const auto r = std::to_chars(buf, buf + sizeof buf, value);
        return CString(buf, r.ptr - buf);
    } else {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, value);
        return CString(buf, r.ptr - buf);
    }
}

// Reads the bit pattern of T, with or without "0x", so signed types accept their full unsigned
// range. For int8_t, "FF" is read as 255 and stored as -1, while "100" does not fit eight bits and
// is refused.
template <class T> bool parseHex(const char* text, T& value) noexcept {
    if (!text)
        return false;
    const char* first = text;
    const char* last = text + std::strlen(text);
    trim(first, last);
    if (hasHexPrefix(first, last))
        first += 2;
    if (first == last || *first == '+' || *first == '-')
        return false;
    using U = std::make_unsigned_t<T>;
    U v = 0;
    const auto r = std::from_chars(first, last, v, 16);
    if (r.ec != std::errc() || r.ptr != last)
        return false;
    value = static_cast<T>(v);
    return true;
}

// The leading number of a text, in the way of strtoll/strtoull, without errno or locale.
template <class T> T leadingInteger(const char* text, std::size_t* index, int base) noexcept {
    // Cleared first, so each early return below reports that nothing was read. A caller can thus
    // tell a failure from a real 0.
    if (index)
        *index = 0;
    if (!text || base < 0 || base == 1 || base > 36)
        return 0;
    const char* p = text;
    while (isBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    const char* last = p + std::strlen(p);
    // The digit after the prefix is checked so that "0xg" is not taken as hexadecimal. It then
    // yields the 0 before the x, with index 1.
    if ((base == 0 || base == 16) && hasHexPrefix(p, last) &&
        std::isxdigit(static_cast<unsigned char>(p[2]))) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        // With base 0 a leading zero means octal: "010" gives 8, and "08" gives 0 with index 1,
        // since 8 is no octal digit.
        base = (*p == '0') ? 8 : 10;
    }
    std::uint64_t magnitude = 0;
    auto r = std::from_chars(p, last, magnitude, base);
    if (r.ptr == p)
        return 0;
    bool overflow = r.ec == std::errc::result_out_of_range;
    // Measured from text, not p, so blanks, sign and prefix count: " -42abc" returns -42 with
    // index 4. On overflow from_chars has still passed over all the digits, so index covers them
    // too.
    if (index)
        *index = static_cast<std::size_t>(r.ptr - text);
    T result;
    if constexpr (std::is_signed_v<T>) {
        const auto limit = static_cast<std::uint64_t>(std::numeric_limits<T>::max()) + (negative ? 1u : 0u);
        if (overflow || magnitude > limit)
            return negative ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
        result = negative ? static_cast<T>(0 - magnitude) : static_cast<T>(magnitude);
    } else {
        if (overflow || magnitude > std::numeric_limits<T>::max())
            return std::numeric_limits<T>::max();
        // As strtoul does, a minus sign negates in the unsigned type.
        result = negative ? static_cast<T>(0 - static_cast<T>(magnitude)) : static_cast<T>(magnitude);
    }
    return result;
}

template <class T> T leadingFloat(const char* text, std::size_t* index) noexcept {
    if (index)
        *index = 0;
    if (!text)
        return 0;
    const char* p = text;
    while (isBlank(*p))
        ++p;
    const char* start = p;
    if (*p == '+')
        ++p;
    // A sign after a plus is refused. A lone minus stays in place because from_chars reads it
    // itself.
    if (*p == '+' || (*p == '-' && start != p))
        return 0;
    const char* last = p + std::strlen(p);
    T v{};
    auto r = std::from_chars(p, last, v, std::chars_format::general);
    if (r.ptr == p)
        return 0;
    if (index)
        *index = static_cast<std::size_t>(r.ptr - text);
    if (r.ec == std::errc::result_out_of_range) {
        double d = 0;
        std::from_chars(p, last, d, std::chars_format::general);
        // Large magnitudes clamp to infinity, small ones go to zero, like strtod.
        const bool negative = *p == '-';
        const char* e = std::strpbrk(p, "eE");
        // The e must lie before r.ptr to belong to the number. Otherwise a letter later in the
        // text could be mistaken for its exponent.
        const bool tiny = e && e < r.ptr && e[1] == '-';
        if (tiny)
            return negative ? -T(0) : T(0);
        return negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    }
    return v;
}

} // namespace

template <class T> CString TNumber<T>::ToString() const {
    return writeNumber(m_value);
}

template <class T> CString TNumber<T>::ToString(T value) {
    return writeNumber(value);
}

template <class T> bool TNumber<T>::Parse(const char* text, T& value) noexcept {
    // A null text must not reach strlen. It goes on with length 0, and parseWhole refuses it.
    return parseWhole(text, text ? std::strlen(text) : 0, value);
}

template <class T> bool TNumber<T>::Parse(const CString& text, T& value) noexcept {
    return parseWhole(text.c_str(), text.length(), value);
}

template <class T> T TNumber<T>::Parse(const char* text) noexcept {
    T value{};
    // A failed parse and a parsed zero look the same here. Callers that must tell them apart need
    // the overload that returns bool.
    return Parse(text, value) ? value : T{};
}

template <class T> T TNumber<T>::Parse(const CString& text) noexcept {
    T value{};
    return Parse(text, value) ? value : T{};
}

template <class T> bool TIntegerNumber<T>::ParseHex(const char* text, T& value) noexcept {
    return parseHex(text, value);
}

template <class T> bool TIntegerNumber<T>::ParseHex(const CString& text, T& value) noexcept {
    return parseHex(text.c_str(), value);
}

template <class T> T TIntegerNumber<T>::ParseHex(const char* text) noexcept {
    T value{};
    return parseHex(text, value) ? value : T{};
}

template <class T> T TIntegerNumber<T>::ParseHex(const CString& text) noexcept {
    return ParseHex(text.c_str());
}

// Casting to the unsigned type makes a negative value appear as its bit pattern: int8_t -1 gives
// "FF", not "-1". There is no prefix and no padding, and ParseHex reads the result back to the
// same value.
template <class T> CString TIntegerNumber<T>::ToHexString(T value) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<std::make_unsigned_t<T>>(value), 16);
    CString s(buf, r.ptr - buf);
    s.MakeUpper();
    return s;
}

// The template bodies are in this source file, so other sources can link only against the types
// instantiated here. A new number type needs its own line.
template class TNumber<bool>;
template class TNumber<std::int8_t>;
template class TNumber<std::uint8_t>;
template class TNumber<std::int16_t>;
template class TNumber<std::uint16_t>;
template class TNumber<std::int32_t>;
template class TNumber<std::uint32_t>;
template class TNumber<std::int64_t>;
template class TNumber<std::uint64_t>;
template class TNumber<float>;
template class TNumber<double>;
// bool, float and double are absent because make_unsigned_t, used by the hexadecimal members, does
// not accept them.
template class TIntegerNumber<std::int8_t>;
template class TIntegerNumber<std::uint8_t>;
template class TIntegerNumber<std::int16_t>;
template class TIntegerNumber<std::uint16_t>;
template class TIntegerNumber<std::int32_t>;
template class TIntegerNumber<std::uint32_t>;
template class TIntegerNumber<std::int64_t>;
template class TIntegerNumber<std::uint64_t>;

// Unlike std::stoi, this throws nothing. Text without a number gives 0 with index 0, and a value
// out of range gives the nearest limit of int.
int stoi(const char* text, std::size_t* index, int base) noexcept {
    return leadingInteger<int>(text, index, base);
}
int stoi(const CString& text, std::size_t* index, int base) noexcept {
    return stoi(text.c_str(), index, base);
}
long stol(const char* text, std::size_t* index, int base) noexcept {
    return leadingInteger<long>(text, index, base);
}
long stol(const CString& text, std::size_t* index, int base) noexcept {
    return stol(text.c_str(), index, base);
}
// A minus sign wraps: "-1" gives the largest unsigned long. A magnitude that is too large gives
// that maximum as well, with or without a minus.
unsigned long stoul(const char* text, std::size_t* index, int base) noexcept {
    return leadingInteger<unsigned long>(text, index, base);
}
unsigned long stoul(const CString& text, std::size_t* index, int base) noexcept {
    return stoul(text.c_str(), index, base);
}
long long stoll(const char* text, std::size_t* index, int base) noexcept {
    return leadingInteger<long long>(text, index, base);
}
long long stoll(const CString& text, std::size_t* index, int base) noexcept {
    return stoll(text.c_str(), index, base);
}
unsigned long long stoull(const char* text, std::size_t* index, int base) noexcept {
    return leadingInteger<unsigned long long>(text, index, base);
}
unsigned long long stoull(const CString& text, std::size_t* index, int base) noexcept {
    return stoull(text.c_str(), index, base);
}
float stof(const char* text, std::size_t* index) noexcept {
    return leadingFloat<float>(text, index);
}
float stof(const CString& text, std::size_t* index) noexcept {
    return stof(text.c_str(), index);
}
double stod(const char* text, std::size_t* index) noexcept {
    return leadingFloat<double>(text, index);
}
double stod(const CString& text, std::size_t* index) noexcept {
    return stod(text.c_str(), index);
}

// Tries a word first and a number second. "yes!" gives true with index 3, and "0.5" gives true
// because it is not zero. An unknown word gives false with index 0, which sets it apart from "no"
// with index 2.
bool stob(const char* text, std::size_t* index) noexcept {
    if (index)
        *index = 0;
    if (!text)
        return false;
    const char* p = text;
    while (isBlank(*p))
        ++p;
    const char* word = p;
    // The whole run of letters is taken as the word, so "online" is not read as "on".
    while ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z'))
        ++p;
    const std::size_t n = static_cast<std::size_t>(p - word);
    if (n) {
        for (const char* w : {"true", "yes", "on"})
            if (equalsNoCase(word, n, w)) {
                if (index)
                    *index = static_cast<std::size_t>(p - text);
                return true;
            }
        for (const char* w : {"false", "no", "off"})
            if (equalsNoCase(word, n, w)) {
                if (index)
                    *index = static_cast<std::size_t>(p - text);
                return false;
            }
        return false;
    }
    std::size_t used = 0;
    // Starts again from text rather than p, so that used counts the leading blanks.
    const double v = leadingFloat<double>(text, &used);
    if (index)
        *index = used;
    return used != 0 && v != 0;
}
bool stob(const CString& text, std::size_t* index) noexcept {
    return stob(text.c_str(), index);
}

CString to_string(bool value) {
    return writeNumber(value);
}
CString to_string(int value) {
    return writeNumber(value);
}
CString to_string(unsigned value) {
    return writeNumber(value);
}
CString to_string(long value) {
    return writeNumber(value);
}
CString to_string(unsigned long value) {
    return writeNumber(value);
}
CString to_string(long long value) {
    return writeNumber(value);
}
CString to_string(unsigned long long value) {
    return writeNumber(value);
}
// The value stays a float. Widened to double, 0.1f would be written as "0.10000000149011612"
// instead of "0.1".
CString to_string(float value) {
    return writeNumber(value);
}
CString to_string(double value) {
    return writeNumber(value);
}

} // namespace tyx

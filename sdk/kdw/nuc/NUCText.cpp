// The text conversions of the NUC header, independent of the process locale: unsigned decimals
// with strtoul's rules (leading white space, a sign, base 10, overflow to the largest value, then
// cut to the field's width), floats with atof's rules in the "C" locale, and the line reader.
#include "NUCInternal.h"
#include "kdw/kdwNUC.hpp"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace kdw::nuc {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// strtoul(text, nullptr, 10) on a 64-bit unsigned long, in the "C" locale.
std::uint64_t ParseUnsigned(const char* text) {
    while (IsSpace(*text))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    std::uint64_t value = 0;
    bool overflow = false;
    for (; *text >= '0' && *text <= '9'; ++text) {
        const auto digit = static_cast<std::uint64_t>(*text - '0');
        if (value > (UINT64_MAX - digit) / 10)
            overflow = true;
        else
            value = value * 10 + digit;
    }
    if (overflow)
        return UINT64_MAX;
    return negative ? 0 - value : value;
}

locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool EqualNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (Lower(*a) != Lower(*b))
            return false;
    return *a == *b;
}

float ParseFloat(const char* text) {
    const locale_t locale = CLocale();
    const double value = locale ? strtod_l(text, nullptr, locale) : std::strtod(text, nullptr);
    // Beyond single precision the conversion is undefined in C++; the hardware gives infinity.
    if (value > FLT_MAX)
        return HUGE_VALF;
    if (value < -FLT_MAX)
        return -HUGE_VALF;
    return static_cast<float>(value);
}

bool EndsWithNoCase(const char* text, const char* suffix) {
    const std::size_t length = std::strlen(text);
    const std::size_t suffixLength = std::strlen(suffix);
    return length >= suffixLength && EqualNoCase(text + length - suffixLength, suffix);
}

bool JoinPath(char* out, const char* base, std::size_t baseLength, const char* extension) {
    const std::size_t extensionLength = std::strlen(extension);
    if (baseLength + extensionLength > kMaxPath)
        return false;
    std::memcpy(out, base, baseLength);
    std::memcpy(out + baseLength, extension, extensionLength + 1);
    return true;
}

CTextBuffer::~CTextBuffer() {
    std::free(m_text);
}

void CTextBuffer::Append(const char* text, std::size_t length) {
    if (m_failed)
        return;
    if (m_length + length + 1 > m_capacity) {
        std::size_t capacity = m_capacity ? m_capacity : 1024;
        while (m_length + length + 1 > capacity)
            capacity *= 2;
        char* grown = static_cast<char*>(std::realloc(m_text, capacity));
        if (!grown) {
            m_failed = true;
            return;
        }
        m_text = grown;
        m_capacity = capacity;
    }
    std::memcpy(m_text + m_length, text, length);
    m_length += length;
    m_text[m_length] = '\0';
}

void CTextBuffer::Append(const char* text) {
    Append(text, std::strlen(text));
}

void CTextBuffer::AppendUnsigned(std::uint32_t value) {
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    Append(digits, static_cast<std::size_t>(result.ptr - digits));
}

void CTextBuffer::AppendFixed6(float value) {
    // to_chars with a precision prints as printf does, but never with the locale's decimal mark.
    // The largest float needs 39 digits before the point.
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, static_cast<double>(value),
                                      std::chars_format::fixed, 6);
    Append(digits, static_cast<std::size_t>(result.ptr - digits));
}

long long RemainingBytes(FILE* file) {
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(file);
    if (end < 0 || std::fseek(file, here, SEEK_SET) != 0)
        return -1;
    return end - here;
}

} // namespace kdw::nuc

std::uint32_t atoul(const char* text) {
    return static_cast<std::uint32_t>(kdw::nuc::ParseUnsigned(text));
}
std::uint16_t atous(const char* text) {
    return static_cast<std::uint16_t>(kdw::nuc::ParseUnsigned(text));
}
std::uint8_t atouc(const char* text) {
    return static_cast<std::uint8_t>(kdw::nuc::ParseUnsigned(text));
}

bool atob(const char* text) {
    using kdw::nuc::EqualNoCase;
    if (EqualNoCase(text, "true") || EqualNoCase(text, "yes"))
        return true;
    if (EqualNoCase(text, "false") || EqualNoCase(text, "no"))
        return false;
    // atol's value is non-zero exactly when its leading digits hold a non-zero digit.
    while (kdw::nuc::IsSpace(*text))
        ++text;
    if (*text == '+' || *text == '-')
        ++text;
    for (; *text >= '0' && *text <= '9'; ++text)
        if (*text != '0')
            return true;
    return false;
}

const char* btoa(bool value) {
    return value ? "true" : "false";
}

int _getChar(FILE* file) {
    int c = std::fgetc(file);
    while (c == '\r')
        c = std::fgetc(file);
    return c;
}

int _getLine(FILE* file, char* line, int size) {
    if (size < 2)
        return -1;
    int length = 0;
    int c = _getChar(file);
    if (c == EOF) {
        line[0] = '\0';
        return -1;
    }
    while (c != EOF && c != '\n') {
        line[length++] = static_cast<char>(c);
        if (length >= size - 1)
            break;
        c = _getChar(file);
    }
    line[length] = '\0';
    return length;
}

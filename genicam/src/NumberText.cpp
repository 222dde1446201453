#include "NumberText.h"

#include <cctype>
#include <charconv>
#include <cstring>

namespace tyx::cam::gic::detail {

namespace {
int DigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

const char* SkipSpace(const char* p) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        ++p;
    return p;
}
} // namespace

std::int64_t ParseInt(const char* text) {
    if (!text)
        return 0;
    const char* p = SkipSpace(text);
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    int base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16) {
        base = 16;
        p += 2;
    } else if (p[0] == '0') {
        base = 8;
    }
    // Accumulate the magnitude in unsigned arithmetic and saturate like strtoll.
    const std::uint64_t limit = negative ? 9223372036854775808ull : 9223372036854775807ull;
    std::uint64_t magnitude = 0;
    bool overflow = false;
    for (int d; (d = DigitValue(*p)) < base; ++p) {
        if (overflow)
            continue;
        if (magnitude > (limit - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(base))
            overflow = true;
        else
            magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    }
    if (overflow)
        return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

double ParseFloat(const char* text) {
    if (!text)
        return 0.0;
    const char* p = SkipSpace(text);
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    double value = 0.0;
    const auto result = std::from_chars(p, p + std::strlen(p), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on overflow or underflow; strtod answers HUGE_VAL or 0.
        std::size_t n = static_cast<std::size_t>(result.ptr - p);
        const char* e = static_cast<const char*>(std::memchr(p, 'e', n));
        if (!e)
            e = static_cast<const char*>(std::memchr(p, 'E', n));
        const bool tiny = e && e[1] == '-';
        value = tiny ? 0.0 : HUGE_VAL;
    } else if (result.ec != std::errc()) {
        return 0.0;
    }
    return negative ? -value : value;
}

std::uint64_t ParseHex(const char* text) {
    if (!text)
        return 0;
    const char* p = SkipSpace(text);
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        p += 2;
    std::uint64_t value = 0;
    bool overflow = false;
    for (int d; (d = DigitValue(*p)) < 16; ++p) {
        if (value > (std::numeric_limits<std::uint64_t>::max() >> 4))
            overflow = true;
        value = (value << 4) | static_cast<std::uint64_t>(d);
    }
    return overflow ? std::numeric_limits<std::uint64_t>::max() : value;
}

} // namespace tyx::cam::gic::detail

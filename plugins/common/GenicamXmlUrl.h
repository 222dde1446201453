#pragma once
// The local form of a device's first GenICam URL, which the GigE Vision and GenTL plug-ins both
// read: "Local:<file name>;<address>;<length>", the numbers hexadecimal with an optional "0x", and
// anything after the length's digits (a "?SchemaVersion=" query, say) not looked at. The scheme's
// case is not looked at either. Some cameras write blanks after the colon and after the
// semicolons: every field is read without its surrounding blanks.
#include <cstdint>
#include <string>
#include <string_view>

namespace tyx::cam {

struct SLocalXmlUrl {
    std::string fileName;
    std::uint64_t address = 0;
    std::uint64_t length = 0;
};

namespace detail {

inline std::string_view TrimUrlBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A hexadecimal number at the start of text, after an optional "0x"; the first character that is
// no hexadecimal digit ends it. False without digits (a sign is no digit) or beyond 64 bits.
// Digit by digit rather than std::from_chars, whose digit table would be a global symbol that
// every plug-in using this header exports.
inline bool ParseUrlHex(std::string_view text, std::uint64_t& value) {
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    std::uint64_t result = 0;
    std::size_t digits = 0;
    for (const char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            break;
        if (result > (~std::uint64_t{0} >> 4))
            return false;
        result = result << 4 | static_cast<std::uint64_t>(digit);
        ++digits;
    }
    if (digits == 0)
        return false;
    value = result;
    return true;
}

} // namespace detail

// False for another scheme, fewer than two semicolons after it, or a number without digits or
// beyond 64 bits; location is changed only on success. The file name runs up to the next-to-last
// semicolon, so it may hold semicolons itself. Limits of a transport's own are its caller's.
inline bool ParseLocalXmlUrl(std::string_view url, SLocalXmlUrl& location) {
    constexpr std::string_view kScheme = "local:";
    if (url.size() < kScheme.size())
        return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i) {
        const char c = url[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kScheme[i])
            return false;
    }
    const std::string_view rest = url.substr(kScheme.size());
    const std::size_t last = rest.rfind(';');
    if (last == std::string_view::npos || last == 0)
        return false;
    const std::size_t first = rest.rfind(';', last - 1);
    if (first == std::string_view::npos)
        return false;
    std::uint64_t address = 0, length = 0;
    if (!detail::ParseUrlHex(detail::TrimUrlBlanks(rest.substr(first + 1, last - first - 1)), address) ||
        !detail::ParseUrlHex(detail::TrimUrlBlanks(rest.substr(last + 1)), length))
        return false;
    location.fileName = std::string(detail::TrimUrlBlanks(rest.substr(0, first)));
    location.address = address;
    location.length = length;
    return true;
}

} // namespace tyx::cam

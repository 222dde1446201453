// The local URL of the device description.
#include "tyx/gev/XmlUrl.h"

#include <cstring>
#include <strings.h>

namespace {

constexpr char kLocalScheme[] = "Local:";
constexpr std::size_t kSchemeLength = sizeof kLocalScheme - 1;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A hexadecimal number at the start of text (after blanks and an optional "0x"); what follows the
// digits (a "?SchemaVersion=" query, say) is not looked at. False without digits or above 32 bits.
bool ReadHex(const std::string& text, std::uint64_t& value) {
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) {
        return false;
    }
    if (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0) {
        i += 2;
    }
    value = 0;
    std::size_t digits = 0;
    for (; i < text.size() && HexDigit(text[i]) >= 0; ++i, ++digits) {
        value = value * 16 + static_cast<std::uint64_t>(HexDigit(text[i]));
        if (value > 0xFFFFFFFFu) {
            return false;
        }
    }
    return digits > 0;
}

} // namespace

bool ParseXmlUrl(const std::string& url, SXmlLocation& location) {
    if (url.size() < kSchemeLength || strncasecmp(url.c_str(), kLocalScheme, kSchemeLength) != 0) {
        return false;
    }
    const std::size_t last = url.rfind(';');
    if (last == std::string::npos || last == 0) {
        return false;
    }
    const std::size_t first = url.rfind(';', last - 1);
    if (first == std::string::npos) {
        return false;
    }
    std::uint64_t address = 0;
    std::uint64_t length = 0;
    if (!ReadHex(url.substr(first + 1, last - first - 1), address) ||
        !ReadHex(url.substr(last + 1), length) || length > kMaxXmlBytes ||
        address + length > 0x100000000ull) {
        return false;
    }
    location.fileName = url.substr(kSchemeLength, first - kSchemeLength);
    location.address = static_cast<std::uint32_t>(address);
    location.length = static_cast<std::uint32_t>(length);
    return true;
}

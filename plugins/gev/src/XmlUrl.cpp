// The local URL of the device description.
#include "tyx/gev/XmlUrl.h"

#include "tyx/Numbers.h"

#include <cstring>
#include <strings.h>

namespace {

constexpr char kLocalScheme[] = "Local:";
constexpr std::size_t kSchemeLength = sizeof kLocalScheme - 1;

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
    // At least one digit, and no sign: the core reader would take one.
    const char c = i < text.size() ? text[i] : '\0';
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
        return false;
    }
    std::size_t read = 0;
    value = tyx::stoull(text.c_str() + i, &read, 16); // held at its maximum when too long
    return read > 0 && value <= 0xFFFFFFFFu;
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

// ParseGenicamUrl and DownlaodXml: where a port keeps its GenICam XML, and fetching it.
#include "tyx/gentl/GenTLGenICam.h"

#include <exception>
#include <string_view>

namespace {

// The index at which the file name starts: after "Local:".
constexpr std::size_t kSchemePrefixLength = 6;

// An unsigned 64-bit hexadecimal number at the start of text, after an optional "0x"; what follows
// the digits is ignored. False without digits or beyond 64 bits.
bool ParseHex(std::string_view text, std::uint64_t& value) {
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    // Digit by digit rather than std::from_chars, whose digit table would be a unique global
    // symbol that every plug-in with this layer exports.
    std::uint64_t result = 0;
    std::size_t digits = 0;
    for (char c : text) {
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

} // namespace

bool ParseGenicamUrl(const std::string& url, std::string& fileName, std::uint64_t& address,
                     std::uint64_t& length) {
    const std::size_t last = url.rfind(';');
    if (last == std::string::npos || last == 0)
        return false;
    const std::size_t first = url.rfind(';', last - 1);
    if (first == std::string::npos || first < kSchemePrefixLength)
        return false;
    std::uint64_t parsedAddress = 0, parsedLength = 0;
    const std::string_view text(url);
    if (!ParseHex(text.substr(first + 1, last - first - 1), parsedAddress) ||
        !ParseHex(text.substr(last + 1), parsedLength) || parsedLength > kMaxGenicamXmlLength)
        return false;
    fileName = url.substr(kSchemePrefixLength, first - kSchemePrefixLength);
    address = parsedAddress;
    length = parsedLength;
    return true;
}

bool DownlaodXml(CGenTL& gentl, void* port, tyx::CMemFile* file, std::uint64_t address,
                 std::uint64_t length) {
    if (!file || length > kMaxGenicamXmlLength)
        return false;
    try {
        if (!file->SetSize(static_cast<std::int64_t>(length)))
            return false;
        gentl.gcReadPort(port, address, file->data(), static_cast<std::size_t>(length));
    } catch (...) {
        return false;
    }
    const char nul = '\0';
    file->Seek(0, tyx::SEEK_FROM_END);
    if (file->Write(&nul, 1) != 1)
        return false;
    file->SeekToBegin();
    return true;
}
